// The output strips of the main window's channel column.
#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "StripTestSupport.h"
#include "channels/CH_Map_Button.h"
#include "channels/CH_OutRoute.h"
#include "controls/NumLabel.h"
#include "controls/myPushButton.h"
#include "model/SpeakerRules.h"
#include "../controls/ControlTestSupport.h"
#include "../support/FakeOutputHost.h"
#include "../support/ScriptedPresenter.h"

using Ints = QList<int>;
// Lets Ints travel inside a QVariant, which is how addColumn and QFETCH hold their data columns.
Q_DECLARE_METATYPE(Ints)

namespace {

// Chooses a type on a strip's type button through its menu.
void ChooseType(CH_OutRoute& strip, int type)
{
    // Nothing hands the presenter to the strip, so it has to be alive while the click is handled.
    // The tests compare results right after this helper returns, so the whole follow-up of the
    // choice must run inside the click.
    ScriptedPresenter presenter;
    presenter.triggerMenuChoice = true;
    presenter.onMenu = [type](QMenu* menu) { return ScriptedPresenter::ActionWithData(menu, type); };
    QTest::mouseClick(strip.TypeButton(), Qt::LeftButton);
}

// Returns the types indexed by output, so that one comparison also shows that the other outputs
// kept theirs.
Ints Types()
{
    Ints out;
    for (int i = 0; i < kOutputCount; ++i)
        out << SpeakerType(i);
    return out;
}

// Fills an output with recognisable settings.
void Mark(int ch, uint8_t seed)
{
    // Gives the bands neighbouring but different gains between 560 and 639: seed 7 puts 567 in
    // band 0 and 568 in band 1.
    for (int band = 0; band < kOutputBandCount; ++band)
        WriteS16(BandBytes(g_LiveProgram, ch, band) + kBandGain, 560 + (seed + band) % 80);
    // The lowest bit of the seed decides the on byte, so an odd and an even seed give outputs that
    // differ here: seed 3 writes 1, seed 8 writes 0.
    LiveOut(ch)[kOutOn] = seed & 1;
    LiveOut(ch)[kOutPhase] = 1;
    LiveOut(ch)[kOutLink] = seed;
    LiveOut(ch)[kOutEqMode] = 1;
    WriteS16(LiveOut(ch) + kOutHpFreq, 100 + seed);
    WriteS16(LiveOut(ch) + kOutLpFreq, 9000 + seed);
    LiveOut(ch)[kOutDelay] = seed;
}

// Reads kOutHpFreq of an output from the copy of the live program kept for one host call, not from
// the program as it ended up. The call index must be valid, so check the result of indexOf before
// passing it in.
int HpAtCall(const FakeOutputHost& host, int call, int ch)
{
    // The outputs lie 296 bytes apart, so output 2 starts 592 bytes after kProgramOutputOffset.
    const auto* p = reinterpret_cast<const uint8_t*>(host.liveAtCall.at(call).constData());
    return ReadS16(p + kProgramOutputOffset + 296 * ch + kOutHpFreq);
}

// Six strips in a column, as the main window holds them.
struct Column {
    Column()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < kOutputCount; ++i) {
            strips[i] = new CH_OutRoute(&window);
            layout->addWidget(strips[i]);
            strips[i]->SetRouteID(i);
        }
        window.resize(250, 300);
    }
    QWidget window;
    CH_OutRoute* strips[kOutputCount] = {};
};

} // namespace

// Clicks real CH_OutRoute widgets and compares three results: the global model, the exact list of
// calls the strip makes on its host, and what the widgets show. FakeOutputHost stands in for the
// main window and keeps the live program as it was at each call, so a test can check the order of
// model changes and notifications, not just the outcome.
class TestOutputStrips : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Language 2 is the one whose Chinese type names the text comparisons below expect.
        UseSkinAtScale(1.0f);
        g_Language = 2;
        FillSpeakerTypeNames();
    }
    void init()
    {
        // Runs before each test function and each data row, so no row sees the model left by the
        // previous one. Mode 0 is the front mode on which the group numbers expected in
        // typeChangeOrder rest.
        ResetModel();
        g_DelayLinkMode = 0;
    }

    void typeChangeOrder_data();
    void typeChangeOrder();
    void autoPairing_data();
    void autoPairing();
    void pairCopiesTheSettingsAndTheCrossoverIsRemembered();
    void muteTogglesItsOwnByte_data();
    void muteTogglesItsOwnByte();
    void onlyTheCurrentStripPaintsItsFrame();
    void captionAndBinding();
    void lockAndLinkState();
    void retranslateFollowsTheNames();
};

// The follow-up of a type chosen on strip `route`: every host call in order, the types
// after it and the gain of the strip's output when the current channel was refreshed.
void TestOutputStrips::typeChangeOrder_data()
{
    // A gainAtRefresh of -1 skips the check at the refresh, either because no refresh is expected
    // or because the strip's own output is not the current channel.
    QTest::addColumn<Ints>("types");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("delayOpen");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<Ints>("typesAfter");
    QTest::addColumn<int>("gainAtRefresh");

    // The strip's own refresh comes first, then the partner's two calls, then the shared rebuild,
    // and the strip's own RememberFreqs last.
    QTest::newRow("current channel, left type, window shut")
        << Ints{6, 12, 0, 0, 0, 0} << 2 << 2 << false << 1
        << QStringList{"RefreshFromModel(true)", "RefreshStrip(3)", "RememberFreqs(3)", "SpeakerRebuildButtons()",
                       "SpeakerSelectChannel(2)", "RememberFreqs(2)"}
        << Ints{6, 12, 1, 7, 0, 0} << 600;
    // An open delay window adds just one call, directly before the speaker layout is rebuilt.
    QTest::newRow("current channel, left type, window open")
        << Ints{6, 12, 0, 0, 0, 0} << 2 << 2 << true << 1
        << QStringList{"RefreshFromModel(true)", "RefreshStrip(3)", "RememberFreqs(3)",
                       "DelayRebuildSpeakerButtons()", "SpeakerRebuildButtons()", "SpeakerSelectChannel(2)",
                       "RememberFreqs(2)"}
        << Ints{6, 12, 1, 7, 0, 0} << 600;
    // The current channel is output 3 while the choice is made on output 2. The refresh still
    // happens because the partner is current; SpeakerSelectChannel gets the current channel,
    // whereas the last RememberFreqs gets the strip's own output.
    QTest::newRow("the partner is the current channel")
        << Ints{6, 12, 0, 0, 0, 0} << 2 << 3 << true << 13
        << QStringList{"RefreshFromModel(true)", "RefreshStrip(3)", "RememberFreqs(3)",
                       "DelayRebuildSpeakerButtons()", "SpeakerRebuildButtons()", "SpeakerSelectChannel(3)",
                       "RememberFreqs(2)"}
        << Ints{6, 12, 13, 16, 0, 0} << -1;
    QTest::newRow("subwoofer on the current channel shows 360")
        << Ints{6, 12, 0, 0, 0, 0} << 4 << 4 << true << 22
        << QStringList{"RefreshFromModel(true)", "RefreshStrip(5)", "RememberFreqs(5)",
                       "DelayRebuildSpeakerButtons()", "SpeakerRebuildButtons()", "SpeakerSelectChannel(4)",
                       "RememberFreqs(4)"}
        << Ints{6, 12, 0, 0, 22, 23} << 360;
    // Neither the strip's output nor a partner is current, so RefreshFromModel is absent. The
    // speaker calls are made all the same, with current channel 0.
    QTest::newRow("another channel, right type: no partner")
        << Ints{6, 12, 0, 0, 0, 0} << 1 << 0 << false << 9
        << QStringList{"SpeakerRebuildButtons()", "SpeakerSelectChannel(0)", "RememberFreqs(1)"}
        << Ints{6, 9, 0, 0, 0, 0} << -1;
    // Output 5 has no following output to pair with, so the three partner calls are missing
    // although 27 is a left type.
    QTest::newRow("left type on the last output: no partner")
        << Ints{0, 0, 0, 0, 0, 0} << 5 << 5 << true << 27
        << QStringList{"RefreshFromModel(true)", "DelayRebuildSpeakerButtons()", "SpeakerRebuildButtons()",
                       "SpeakerSelectChannel(5)", "RememberFreqs(5)"}
        << Ints{0, 0, 0, 0, 0, 27} << 600;
    // Clearing a type still resets the gain to 600 and leaves type 12 on the next output alone.
    QTest::newRow("none chosen") << Ints{6, 12, 0, 0, 0, 0} << 0 << 0 << false << 0
                                 << QStringList{"RefreshFromModel(true)", "SpeakerRebuildButtons()",
                                                "SpeakerSelectChannel(0)", "RememberFreqs(0)"}
                                 << Ints{0, 12, 0, 0, 0, 0} << 600;
}

void TestOutputStrips::typeChangeOrder()
{
    QFETCH(Ints, types);
    QFETCH(int, route);
    QFETCH(int, current);
    QFETCH(bool, delayOpen);
    QFETCH(int, chosen);
    QFETCH(int, gainAtRefresh);
    SetSpeakerTypes(types);
    // A starting gain of 123 differs from both 600 and 360, so either result proves that the
    // choice wrote the gain.
    for (int i = 0; i < kOutputCount; ++i)
        SetLiveGain(i, 123);
    g_CurrentChannel = current;
    Column column;
    // Created after the column, so host.calls holds nothing from building and binding the strips.
    FakeOutputHost host;
    host.delayOpen = delayOpen;
    Ints partnerTypeAtRefresh;
    QList<Ints> delayGroupsAtSpeakerRebuild;
    // Samples the model in the middle of the follow-up, when the host is called; comparing after
    // the click would hide a wrong order of steps.
    host.onCall = [&](const QString& call) {
        if (call.startsWith("RefreshFromModel"))
            partnerTypeAtRefresh << (route < 5 ? SpeakerType(route + 1) : -1);
        // Copies the group numbers out of the global array, because later steps could change them
        // before the comparison.
        if (call.startsWith("SpeakerRebuildButtons"))
            delayGroupsAtSpeakerRebuild << Ints(g_DelayLinkGroup, g_DelayLinkGroup + kOutputCount);
    };

    ChooseType(*column.strips[route], chosen);

    // Compares the complete list, so an extra, missing or reordered call fails the row.
    QTEST(host.calls, "calls");
    QTEST(Types(), "typesAfter");
    // Types 22 to 24 set the gain to 360; the other choices, type 0 included, set it to 600.
    QCOMPARE(LiveGain(route), (chosen >= 22 && chosen <= 24) ? 360 : 600);
    if (gainAtRefresh >= 0) {
        // Uses the copy taken at the refresh: the new gain must already be in place then, or the
        // refreshed window would show the old 123.
        const int at = host.calls.indexOf("RefreshFromModel(true)");
        QCOMPARE(host.GainAtCall(at, route), gainAtRefresh);
        // The strip's own refresh comes before the partner is filled.
        if (route < 5)
            QCOMPARE(partnerTypeAtRefresh.value(0), types.at(route + 1));
    }
    // The delay link groups follow the new types before the speaker layout is rebuilt
    // (front mode: front left 0, front right 1, front centre 2, others their own).
    QCOMPARE(delayGroupsAtSpeakerRebuild.size(), 1);
    // The groups sampled during the rebuild are checked against the final types, which shows that
    // the partner's type was already counted as well.
    const Ints after = Types();
    for (int i = 0; i < kOutputCount; ++i) {
        const int t = after.at(i);
        // An output whose type is in none of the three position groups gets a number of its own,
        // 104 for output 4, so it is linked with no other output.
        const int expected = g_SpeakerPositionGroups[0].contains(t)   ? 0
                             : g_SpeakerPositionGroups[1].contains(t) ? 1
                             : g_SpeakerPositionGroups[4].contains(t) ? 2
                                                                      : 100 + i;
        QCOMPARE(delayGroupsAtSpeakerRebuild.at(0).at(i), expected);
    }
    QCOMPARE(column.strips[route]->TypeButton()->text(), g_SpeakerTypeNames.at(chosen));
}

void TestOutputStrips::autoPairing_data()
{
    QTest::addColumn<Ints>("types");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<Ints>("typesAfter");
    QTest::addColumn<bool>("copied");
    // The next output already has type 7, so the types alone cannot show whether pairing ran. The
    // copied column does: its settings are overwritten even though its type stays.
    QTest::newRow("one output already carrying the right type does not stop it")
        << Ints{0, 0, 0, 7, 0, 0} << 2 << 1 << Ints{0, 0, 1, 7, 0, 0} << true;
    // A single output elsewhere with type 7 does not count as the partner, so afterwards outputs 3
    // and 4 both carry it.
    QTest::newRow("the right type elsewhere: the next output carries it too")
        << Ints{0, 0, 0, 0, 7, 0} << 2 << 1 << Ints{0, 0, 1, 7, 7, 0} << true;
    // With type 7 already on outputs 3 and 4, output 2 keeps both its type 6 and its settings.
    QTest::newRow("two outputs carrying the right type stop it")
        << Ints{0, 0, 6, 7, 7, 0} << 1 << 1 << Ints{0, 1, 6, 7, 7, 0} << false;
    QTest::newRow("left type on output 5") << Ints{0, 0, 0, 0, 0, 0} << 5 << 6 << Ints{0, 0, 0, 0, 0, 6} << false;
    QTest::newRow("right type") << Ints{0, 0, 0, 0, 0, 0} << 0 << 12 << Ints{12, 0, 0, 0, 0, 0} << false;
    QTest::newRow("none") << Ints{0, 9, 0, 0, 0, 0} << 0 << 0 << Ints{0, 9, 0, 0, 0, 0} << false;
    QTest::newRow("subwoofer pair") << Ints{0, 0, 0, 0, 0, 0} << 3 << 22 << Ints{0, 0, 0, 22, 23, 0} << true;
    QTest::newRow("rear mid-low pair") << Ints{0, 0, 0, 0, 0, 0} << 0 << 30 << Ints{30, 31, 0, 0, 0, 0} << true;
    QTest::newRow("centre has no partner") << Ints{0, 0, 0, 0, 0, 0} << 0 << 19 << Ints{19, 0, 0, 0, 0, 0}
                                           << false;
}

void TestOutputStrips::autoPairing()
{
    QFETCH(Ints, types);
    QFETCH(int, route);
    QFETCH(int, chosen);
    QFETCH(bool, copied);
    SetSpeakerTypes(types);
    // Gives the next output settings unlike those of the strip's output, so that a copy is visible
    // as a changed record. Output 5 has no next record to mark.
    if (route < 5)
        Mark(route + 1, 7);
    // Taken by value before the click. The empty record for output 5 only completes the expression
    // and is not compared.
    const OutputChannelRecord partnerBefore = route < 5 ? g_LiveProgram.outputs[route + 1] : OutputChannelRecord{};
    Column column;
    FakeOutputHost host;
    ChooseType(*column.strips[route], chosen);
    QTEST(Types(), "typesAfter");
    if (route < 5) {
        // Speaker types are kept in the system records, not in this one, so a difference here
        // means copied settings and not merely a new type.
        const bool same = std::memcmp(&partnerBefore, &g_LiveProgram.outputs[route + 1], sizeof partnerBefore) == 0;
        QCOMPARE(!same, copied);
        // The partner's strip is refreshed once when it was filled, and not at all when pairing
        // did not happen.
        QCOMPARE(host.Count("RefreshStrip"), copied ? 1 : 0);
    }
}

void TestOutputStrips::pairCopiesTheSettingsAndTheCrossoverIsRemembered()
{
    SetSpeakerTypes({0, 0, 0, 0, 0, 0});
    // The mix levels compared below hold for this mixer type.
    g_SystemRecords[kSysMixerType] = 0;
    // Seeds 3 and 8 make the two outputs differ in band gains, on byte, kOutLink, both frequencies
    // and delay before the choice.
    Mark(1, 3);
    Mark(2, 8);
    // Output 0 takes no part in the pairing, so the copy is shown to work away from the current
    // channel.
    g_CurrentChannel = 0;
    Column column;
    FakeOutputHost host;
    ChooseType(*column.strips[1], 2); // front left mid: partner 8 on output 2
    QCOMPARE(SpeakerType(2), 8);
    const uint8_t* from = LiveOut(1);
    const uint8_t* to = LiveOut(2);
    // The bands stand at the start of the output record, so one comparison covers them all.
    QVERIFY(std::memcmp(from, to, kItemSize * kOutputBandCount) == 0);
    for (int offset : {int(kOutOn), int(kOutPhase), int(kOutLink), int(kOutEqMode)})
        QCOMPARE(int(to[offset]), int(from[offset]));
    QCOMPARE(ReadS16(to + kOutGain), ReadS16(from + kOutGain));
    QVERIFY(std::memcmp(from + kOutHpFreq, to + kOutHpFreq, 8) == 0);
    // Mark left 103 on output 1 and 108 on output 2, so 250 can only come from the choice.
    QCOMPARE(ReadS16(to + kOutHpFreq), 250); // type 2's default, copied
    QCOMPARE(int(to[kOutDelay]), 8);          // the delay is not copied
    // Mix levels of the partner's own type (front right, mixer type 0).
    QCOMPARE((Ints{to[kOutMix], to[kOutMix + 1], to[kOutMix + 5], to[kOutMix + 7]}), (Ints{0, 100, 100, 100}));
    // Both crossovers are remembered as they are live at the time.
    const int partnerCall = host.calls.indexOf("RememberFreqs(2)");
    const int ownCall = host.calls.indexOf("RememberFreqs(1)");
    // indexOf gives -1 for a missing call. This check stops the test before HpAtCall would index
    // with it, and also fixes the order: the partner first, then the strip's own output.
    QVERIFY(partnerCall >= 0 && ownCall > partnerCall);
    // Reads the copies made at the two calls: 250 has to be in the live program before
    // RememberFreqs runs, or the old 108 would be remembered for the partner.
    QCOMPARE(HpAtCall(host, partnerCall, 2), 250);
    QCOMPARE(HpAtCall(host, ownCall, 1), 250);
    QVERIFY(host.calls.indexOf("RefreshStrip(2)") < partnerCall);
}

void TestOutputStrips::muteTogglesItsOwnByte_data()
{
    // An on byte of 0 means muted, so the mute button is checked exactly when onBefore is 0.
    QTest::addColumn<int>("onBefore");
    QTest::addColumn<bool>("delayOpen");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("muted, window open") << 0 << true
                                        << QStringList{"SpeakerRefreshMuteState()", "DelayRefreshMuteState()"};
    QTest::newRow("sounding, window open") << 1 << true
                                           << QStringList{"SpeakerRefreshMuteState()", "DelayRefreshMuteState()"};
    QTest::newRow("muted, window shut") << 0 << false << QStringList{"SpeakerRefreshMuteState()"};
}

void TestOutputStrips::muteTogglesItsOwnByte()
{
    QFETCH(int, onBefore);
    QFETCH(bool, delayOpen);
    // Links outputs 0, 1 and 2, so that the click on strip 1 can show that muting does not spread
    // through a link group.
    SetLinkGroups({0, 0, 0, 3, 4, 5});
    for (int i = 0; i < kOutputCount; ++i)
        LiveOut(i)[kOutOn] = uint8_t(onBefore);
    Column column;
    // Brings the mute buttons in line with the on bytes written above.
    for (CH_OutRoute* strip : column.strips)
        strip->RefreshData();
    QCOMPARE(column.strips[1]->MuteButton()->IsChecked(), onBefore == 0);
    // Copies of the whole program and of the system records, against which any side effect of the
    // click would show.
    const ProgramBlock before = g_LiveProgram;
    const QByteArray sysBefore(reinterpret_cast<const char*>(g_SystemRecords), kSystemRecordSize);
    FakeOutputHost host;
    host.delayOpen = delayOpen;

    QTest::mouseClick(column.strips[1]->MuteButton(), Qt::LeftButton);

    QCOMPARE(int(LiveOut(1)[kOutOn]), 1 - onBefore);
    QCOMPARE(column.strips[1]->MuteButton()->IsChecked(), onBefore == 1);
    // Builds the expected program from the old one with a single byte flipped, so a change to any
    // other byte, such as the on byte of a linked output, fails the comparison.
    ProgramBlock expected = before;
    expected.outputs[1].bytes[kOutOn] = uint8_t(1 - onBefore);
    QVERIFY(std::memcmp(&expected, &g_LiveProgram, sizeof expected) == 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(g_SystemRecords), kSystemRecordSize), sysBefore);
    QTEST(host.calls, "calls");
    // The linked neighbour's button must not move either.
    QCOMPARE(column.strips[0]->MuteButton()->IsChecked(), onBefore == 0);
}

void TestOutputStrips::onlyTheCurrentStripPaintsItsFrame()
{
    g_CurrentChannel = 1;
    SetLinkGroups({0, 0, 2, 3, 4, 5});
    Column column;
    // The strips get their final sizes from the layout once the window is shown; the pixel
    // positions below depend on them.
    column.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&column.window));
    column.strips[0]->SetSelected(true); // a link partner: bold caption, no frame
    const QColor frame("#3798f2");
    const QColor fill("#19232e");
    // Three strips cover the three cases: 0 is a link partner, 1 is the current channel and 2 is
    // neither.
    for (int i = 0; i < 3; ++i) {
        CH_OutRoute* strip = column.strips[i];
        const QImage image = Render(strip);
        const int w = strip->width();
        const int h = strip->height();
        if (i == 1) {
            QVERIFY(SameColour(image.pixelColor(0, 0), frame));
            // The frame ends one pixel short of the right and bottom edges: at a width of 250 its
            // right side is at x = 248 and column 249 stays transparent.
            QVERIFY(SameColour(image.pixelColor(w - 2, h - 2), frame));
            QVERIFY(SameColour(image.pixelColor(w / 2, h - 2), frame));
            QVERIFY(SameColour(image.pixelColor(2, h / 2), fill));
            // Nothing beyond the frame's rectangle.
            QCOMPARE(image.pixelColor(w - 1, h / 2).alpha(), 0);
        } else {
            // No frame along the top and bottom edges, no fill in the margin.
            for (int x = 0; x < w - 1; ++x) {
                // These are the rows in which the current strip has its frame.
                QVERIFY(!SameColour(image.pixelColor(x, 0), frame));
                QVERIFY(!SameColour(image.pixelColor(x, h - 2), frame));
            }
            QCOMPARE(image.pixelColor(2, h / 2).alpha(), 0);
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        }
    }
    QCOMPARE(column.strips[0]->Caption()->styleSheet(), QStringLiteral("color:#3894ef;font-weight:bold;"));
    QCOMPARE(column.strips[1]->Caption()->styleSheet(), QStringLiteral("color:#3894ef;font-weight:bold;"));
    // A strip that was never highlighted has no style sheet at all, while one that was deselected
    // gets the explicit normal style checked below.
    QCOMPARE(column.strips[2]->Caption()->styleSheet(), QString());
    column.strips[0]->SetSelected(false);
    QCOMPARE(column.strips[0]->Caption()->styleSheet(), QStringLiteral("color:#83a0bf;font-weight:normal;"));
}

void TestOutputStrips::captionAndBinding()
{
    CH_OutRoute strip;
    QCOMPARE(strip.objectName(), QStringLiteral("CH_OutRoute"));
    QCOMPARE(strip.Caption()->text(), QStringLiteral("TextLabel"));
    // A strip that has not been bound to an output has channel -1.
    QCOMPARE(strip.TypeButton()->channel, -1);
    QCOMPARE(strip.TypeButton()->size(), QSize(81, 22));
    QCOMPARE(strip.MuteButton()->size(), QSize(24, 24));
    QVERIFY(strip.Caption()->IsClickable());

    // Set before SetRouteID, which puts the name of the output's type on the button.
    SetSpeakerTypes({0, 0, 0, 18, 0, 0});
    g_CurrentChannel = 0;
    strip.SetRouteID(3);
    // Captions count from one, so route 3 reads CH-4.
    QCOMPARE(strip.Caption()->text(), QStringLiteral("CH-4"));
    QCOMPARE(strip.TypeButton()->channel, 3);
    QCOMPARE(strip.TypeButton()->kind, 4);
    QCOMPARE(strip.TypeButton()->text(), QStringLiteral("后右全频"));
    QCOMPARE(strip.Caption()->styleSheet(), QString());

    strip.show();
    FakeOutputHost host;
    QTest::mouseClick(strip.Caption(), Qt::LeftButton);
    // A click on the caption changes nothing else through the host: the strip only asks for the
    // selection.
    QCOMPARE(host.calls, QStringList{"SelectOutputChannel(3)"});

    g_UiScale = 1.5f;
    CH_OutRoute scaled;
    // The scaled size is cut off, not rounded: 81 * 1.5 = 121.5 gives 121, and 22 * 1.5 gives 33.
    // The scale is read while the strip is built, so it is set before.
    QCOMPARE(scaled.TypeButton()->size(), QSize(121, 33));
    g_UiScale = 1.0f;
}

void TestOutputStrips::lockAndLinkState()
{
    Column column;
    // A linked strip does not open its type menu; the presenter would have recorded a position for
    // it.
    for (CH_OutRoute* strip : column.strips)
        strip->SetLinked(true);
    ScriptedPresenter presenter;
    QTest::mouseClick(column.strips[2]->TypeButton(), Qt::LeftButton);
    QCOMPARE(presenter.menuPositions.size(), 0);
    // Undone so that the button is enabled when the slot is tried below.
    for (CH_OutRoute* strip : column.strips)
        strip->SetLinked(false);

    // The unused link slot: only while the configuration is unlocked.
    FakeOutputHost host;
    g_CurrentChannel = 4;
    // Gives output 2 a group number other than its own index.
    g_LinkGroup[2] = 3;
    g_OutputConfigLocked = 1;
    column.strips[2]->SLOT_Link_Changed();
    QVERIFY(column.strips[2]->TypeButton()->isEnabled());
    g_OutputConfigLocked = 0;
    column.strips[2]->SLOT_Link_Changed();
    QVERIFY(!column.strips[2]->TypeButton()->isEnabled());
    // Both runs notify the host, locked or not, and pass the current channel 4 rather than the
    // strip's route 2. The extra parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(host.calls, (QStringList{"SpeakerSelectChannel(4)", "SpeakerSelectChannel(4)"}));
}

void TestOutputStrips::retranslateFollowsTheNames()
{
    SetSpeakerTypes({24, 0, 0, 0, 0, 0});
    Column column;
    // Changes one name in the global table only; the button keeps its old text until the strip is
    // told to read the table again.
    QStringList names = g_SpeakerTypeNames;
    names[24] = QStringLiteral("Sub");
    g_SpeakerTypeNames = names;
    column.strips[0]->Retranslate();
    QCOMPARE(column.strips[0]->TypeButton()->text(), QStringLiteral("Sub"));
    // Restores the global table for later tests and gives UpdateTypeName a different text to pick
    // up.
    FillSpeakerTypeNames();
    column.strips[0]->UpdateTypeName();
    QCOMPARE(column.strips[0]->TypeButton()->text(), QStringLiteral("超低频"));
}

// The strips are widgets and need the application object this creates. The moc file is included
// after it because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestOutputStrips)
#include "tst_OutputStrips.moc"
