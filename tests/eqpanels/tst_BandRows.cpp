/*
 * Drives a single equaliser band row the way a user would, through its spin boxes and bypass
 * button, and checks both the parameter records and the signals that result. Most edits are table
 * rows: a case prepares the model, a Row is built and refreshed from it, the action runs, and the
 * fields of channels 0 and 1 are compared together with the signal log. Separate tests cover
 * highlighting, the data lock, clamped display and the direct setters. The records are globals
 * shared by all tests, so the factory model is restored before each one.
 */
#include <QtTest>

#include <QHBoxLayout>

#include <functional>
#include <vector>

#include "PanelFixture.h"
#include "channels/OutEQControls.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// The expected signal texts below spell this number out as "eqChanged(5)", so both have to change
// together.
constexpr int kBand = 5;

// The widget under test with a recorder for its signals. The connections capture this, so a Row
// must stay where it was built and not be copied or moved.
struct Row {
    OutEQControls row;
    QStringList log; // signals in order
    Row()
    {
        row.SetBandIndex(kBand);
        QObject::connect(&row, &OutEQControls::eqChanged, [this](int b) { log << QStringLiteral("eqChanged(%1)").arg(b); });
        QObject::connect(&row, &OutEQControls::submit_DB_Changed, [this] { log << QStringLiteral("submit_DB_Changed"); });
        QObject::connect(&row, &OutEQControls::clearLastBGCol, [this] { log << QStringLiteral("clearLastBGCol"); });
    }
    // Looks the child up by object name and yields null if the name is unknown, so the names used
    // in the cases have to match those the row gives its children.
    NumSpin* spin(const char* name) { return row.findChild<NumSpin*>(QLatin1String(name)); }
    myPushButton* bypass() { return row.findChild<myPushButton*>(QStringLiteral("QB_ByPass")); }
};

// Gains are raw values in tenths of a dB around 600: 480 is -12 dB, 600 is 0 dB, 720 is +12 dB.
int Gain(int ch) { return BandField(g_LiveProgram, ch, kBand, kBandGain); }
int SavedGain(int ch) { return BandField(g_BandBypassBackup, ch, kBand, kBandGain); }
int ZeroedGain(int ch) { return BandField(g_EqBypassBackup, ch, kBand, kBandGain); }
void SetGain(int ch, int g) { SetBandField(g_LiveProgram, ch, kBand, kBandGain, g); }

// One behaviour of a row: model set-up, user action, and the state of channels 0 and 1
// of band 5 afterwards (-1: not checked).
struct BandCase {
    const char* name;
    std::function<void()> setup;
    // Runs after the row was refreshed from the prepared model.
    std::function<void(Row&)> act;
    int gain0, gain1;
    // With a gain of 650, the first bypass click stores 650 here and sets the live gain to 600;
    // the second click brings 650 back and leaves this copy as it is.
    int saved0, saved1;   // g_BandBypassBackup
    // Receives the zeroed gain, 600, on the first click and still holds it after the restore.
    int zeroed0, zeroed1; // g_EqBypassBackup
    int freq0, freq1, width0, width1;
    // The button is checked while the band has an effect: in these cases it is false exactly when
    // channel 0 ends at 600.
    bool bypassChecked;
    // The exact order of signals. It is empty when an edit changes nothing, as with a step down
    // from the lower limit 480, which also leaves the linked channel alone.
    QStringList signalLog;
};

// A gain edit emits a second signal after eqChanged; frequency, width and bypass edits emit
// eqChanged alone.
const QStringList kGainStep{"eqChanged(5)", "submit_DB_Changed"};
const QStringList kOneChange{"eqChanged(5)"};

void Step(Row& r, const char* spin, int times = 1)
{
    for (int i = 0; i < times; ++i)
        r.spin(spin)->StepUp();
}

// Built once on first use. The data function passes just an index through QTest, and edits() looks
// the case up again, so the std::function members need no meta type.
const std::vector<BandCase>& Cases()
{
    // Linked gain steps are relative, each channel moving from its own value. In the second case
    // channel 0 goes 600, 601, 602 while channel 1 goes 719, 720 and stays there, and both steps
    // still signal.
    static const std::vector<BandCase> cases = {
        {"linked gain step, partner near the top",
         [] { LinkChannels({0, 1}); SetGain(1, 719); },
         [](Row& r) { Step(r, "QSpin_EQDB"); },
         601, 720, -1, -1, -1, -1, -1, -1, -1, -1, true, kGainStep},
        {"linked gain step, partner at the limit keeps it",
         [] { LinkChannels({0, 1}); SetGain(1, 719); },
         [](Row& r) { Step(r, "QSpin_EQDB", 2); },
         602, 720, -1, -1, -1, -1, -1, -1, -1, -1, true, kGainStep + kGainStep},
        {"unlinked gain step leaves the other channel",
         [] { SetGain(1, 650); },
         [](Row& r) { Step(r, "QSpin_EQDB"); },
         601, 650, -1, -1, -1, -1, -1, -1, -1, -1, true, kGainStep},
        {"equal gain changes nothing",
         [] { LinkChannels({0, 1}); SetGain(0, 480); SetGain(1, 500); },
         [](Row& r) { r.spin("QSpin_EQDB")->StepDown(); },
         480, 500, -1, -1, -1, -1, -1, -1, -1, -1, true, {}},
        {"frequency edit changes its own channel only",
         [] { LinkChannels({0, 1}); SetBandField(g_LiveProgram, 1, kBand, kBandFreq, 300); },
         [](Row& r) {
             // Stored as typed, without moving to a grid frequency. The link does not carry it
             // over: channel 1 keeps its 300.
             TypeInto(r.spin("QSpin_Freq"), QStringLiteral("1234"));
         },
         600, 600, -1, -1, -1, -1, 1234, 300, -1, -1, false, kOneChange},
        {"bandwidth edit changes its own channel only",
         [] {
             // The widths start apart, 40 and 7, so a copied value (41) and a copied step (8)
             // would both be noticed on channel 1.
             LinkChannels({0, 1});
             SetBandField(g_LiveProgram, 0, kBand, kBandWidth, 40);
             SetBandField(g_LiveProgram, 1, kBand, kBandWidth, 7);
         },
         [](Row& r) { Step(r, "QSpin_EQBW"); },
         600, 600, -1, -1, -1, -1, -1, -1, 41, 7, false, kOneChange},
        {"bypass saves and zeroes the band",
         [] { SetGain(0, 650); },
         [](Row& r) { r.bypass()->click(); },
         600, -1, 650, -1, 600, -1, -1, -1, -1, -1, false, kOneChange},
        {"second bypass click restores the saved gain",
         [] { SetGain(0, 650); },
         [](Row& r) { r.bypass()->click(); r.bypass()->click(); },
         650, -1, 650, -1, 600, -1, -1, -1, -1, -1, true, kOneChange + kOneChange},
        {"bypass at 0 dB with a 0 dB backup stays at 0 dB",
         [] { SetBandField(g_BandBypassBackup, 0, kBand, kBandGain, 600); },
         [](Row& r) { r.bypass()->click(); },
         600, -1, 600, -1, -1, -1, -1, -1, -1, -1, false, kOneChange},
        {"linked bypass saves both channels",
         [] { LinkChannels({0, 1}); SetGain(0, 650); SetGain(1, 700); },
         [](Row& r) { r.bypass()->click(); },
         600, 600, 650, 700, 600, 600, -1, -1, -1, -1, false, kOneChange},
        {"linked restore gives each channel its own gain",
         [] { LinkChannels({0, 1}); SetGain(0, 650); SetGain(1, 700); },
         [](Row& r) { r.bypass()->click(); r.bypass()->click(); },
         650, 700, 650, 700, 600, 600, -1, -1, -1, -1, true, kOneChange + kOneChange},
    };
    return cases;
}

// A negative expectation skips the check; raw fields in the table are not negative, so -1 is free
// for this.
void CompareIfSet(int actual, int expected, const char* what)
{
    if (expected >= 0)
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1: %2, expected %3").arg(what).arg(actual).arg(expected)));
}

// Returns the whole style sheet, so callers search it for a colour instead of comparing it.
QString ColourOf(const NumSpin* spin) { return spin->styleSheet(); }

} // namespace

class TestBandRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PanelModel();
        UseSkinAtScale(1.0f);
    }
    // Also runs before each table row, which clears links, lock and gains left by the previous
    // case.
    void init() { PanelModel(); }

    void edits_data();
    void edits();
    void graphicModeKeepsFrequencyAndWidthDim();
    void highlightClearsTheLastRowFirst();
    void lockShowsFactoryValuesAndWritesNothing();
    void outOfRangeValuesShowClampedAndStay();
    void uncalledSettersStoreAndReport();

private:
    ScriptedPresenter m_presenter;
};

void TestBandRows::edits_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < Cases().size(); ++i)
        QTest::newRow(Cases()[i].name) << int(i);
}

void TestBandRows::edits()
{
    QFETCH(int, index);
    const BandCase& c = Cases()[size_t(index)];
    // Has to precede RefreshData, because the row displays what it read at that moment and steps
    // start from there.
    c.setup();
    Row r;
    r.row.channel = 0;
    r.row.RefreshData();
    c.act(r);

    CompareIfSet(Gain(0), c.gain0, "gain of channel 0");
    CompareIfSet(Gain(1), c.gain1, "gain of channel 1");
    CompareIfSet(SavedGain(0), c.saved0, "saved gain of channel 0");
    CompareIfSet(SavedGain(1), c.saved1, "saved gain of channel 1");
    CompareIfSet(ZeroedGain(0), c.zeroed0, "bypass backup of channel 0");
    CompareIfSet(ZeroedGain(1), c.zeroed1, "bypass backup of channel 1");
    CompareIfSet(BandField(g_LiveProgram, 0, kBand, kBandFreq), c.freq0, "frequency of channel 0");
    CompareIfSet(BandField(g_LiveProgram, 1, kBand, kBandFreq), c.freq1, "frequency of channel 1");
    CompareIfSet(BandField(g_LiveProgram, 0, kBand, kBandWidth), c.width0, "width of channel 0");
    CompareIfSet(BandField(g_LiveProgram, 1, kBand, kBandWidth), c.width1, "width of channel 1");
    QCOMPARE(r.bypass()->IsChecked(), c.bypassChecked);
    QCOMPARE(r.log, c.signalLog);
    // The gain spin shows the channel's gain after every edit.
    QCOMPARE(r.spin("QSpin_EQDB")->value(), Gain(0));
}

void TestBandRows::graphicModeKeepsFrequencyAndWidthDim()
{
    // Mode 1 is graphic, 0 parametric. The test sets this byte and calls SetFreqBWEnabled itself,
    // as a pair.
    OutputBytes(g_LiveProgram, 0)[kOutEqMode] = 1;
    Row r;
    r.row.RefreshData();
    r.row.SetFreqBWEnabled(false);
    r.row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.row));
    r.row.activateWindow();
    // Focus events reach a widget only in the active window, and the highlight asserted below
    // depends on the gain spin getting focus.
    QVERIFY(QTest::qWaitForWindowActive(&r.row));

    r.spin("QSpin_EQDB")->setFocus();
    QVERIFY(r.row.IsHighlighted());
    for (const char* name : {"QSpin_Freq", "QSpin_EQBW"}) {
        QVERIFY(!r.spin(name)->isEnabled());
        // Highlighting recolours the row, but the two disabled spins have to keep the dim colour,
        // both now and after ClearBGCol.
        QVERIFY2(ColourOf(r.spin(name)).contains(QLatin1String("#374a5e")), name);
    }
    QVERIFY(ColourOf(r.spin("QSpin_EQDB")).contains(QLatin1String("#399efc")));
    r.row.ClearBGCol();
    for (const char* name : {"QSpin_Freq", "QSpin_EQBW"})
        QVERIFY2(ColourOf(r.spin(name)).contains(QLatin1String("#374a5e")), name);
    QVERIFY(!r.row.IsHighlighted());

    // Back to parametric: enabled and in the normal colour.
    OutputBytes(g_LiveProgram, 0)[kOutEqMode] = 0;
    r.row.SetFreqBWEnabled(true);
    // Highlights the row again so that the spins are recoloured in their enabled state.
    r.row.ChangeBGCol();
    QVERIFY(r.spin("QSpin_Freq")->isEnabled());
    QVERIFY(ColourOf(r.spin("QSpin_Freq")).contains(QLatin1String("#576878")));
}

// The main window clears the row it last handled when another row is highlighted; the
// clearing has to come before the new row reports its band.
void TestBandRows::highlightClearsTheLastRowFirst()
{
    QWidget page;
    auto* layout = new QHBoxLayout(&page);
    std::vector<OutEQControls*> rows;
    for (int b = 0; b < 8; ++b) {
        rows.push_back(new OutEQControls(&page));
        rows.back()->SetBandIndex(b);
        rows.back()->RefreshData();
        layout->addWidget(rows.back());
    }
    QStringList log;
    // Plays the main window's memory of the last handled row, starting with row 3.
    int lastBand = 3;
    for (OutEQControls* row : rows) {
        connect(row, &OutEQControls::clearLastBGCol, [&] {
            // Logs the state before clearing, so the text proves that the old row was still
            // highlighted when the request came.
            log << QStringLiteral("clear %1 (highlighted %2)").arg(lastBand).arg(rows[size_t(lastBand)]->IsHighlighted());
            rows[size_t(lastBand)]->ClearBGCol();
        });
        connect(row, &OutEQControls::eqChanged, [&](int b) {
            log << QStringLiteral("eqChanged(%1) (highlighted %2)").arg(b).arg(rows[size_t(b)]->IsHighlighted());
            // Updated after the report. If the new row reported first, lastBand would already name
            // it and the clear request would wipe the wrong row.
            lastBand = b;
        });
    }
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));

    rows[3]->ChangeBGCol();
    // Drops whatever highlighting row 3 has logged, so that the comparison covers the mouse press
    // alone.
    log.clear();
    QVERIFY(rows[3]->IsHighlighted());
    // A left press on row 7's bypass button focuses its gain spin first.
    QTest::mousePress(rows[7]->findChild<myPushButton*>(QStringLiteral("QB_ByPass")), Qt::LeftButton);
    // A press without release does not click the button, so the entries come from the change of
    // focus and not from a bypass.
    QCOMPARE(log, (QStringList{"clear 3 (highlighted 1)", "eqChanged(7) (highlighted 1)"}));
    QVERIFY(!rows[3]->IsHighlighted());
    QVERIFY(rows[7]->IsHighlighted());
    QCOMPARE(rows[7]->findChild<NumLabel*>(QStringLiteral("QLabel_EQ_Number"))->TextColor(), QStringLiteral("#399efc"));
    QCOMPARE(rows[3]->findChild<NumLabel*>(QStringLiteral("QLabel_EQ_Number"))->TextColor(), QStringLiteral("#576878"));
}

void TestBandRows::lockShowsFactoryValuesAndWritesNothing()
{
    // Factory and live values differ in all three fields (1000/5000, 600/660, 20/90), so each spin
    // reveals which program it was read from.
    SetBandField(g_DefaultProgram, 2, kBand, kBandFreq, 1000);
    SetBandField(g_DefaultProgram, 2, kBand, kBandGain, 600);
    SetBandField(g_DefaultProgram, 2, kBand, kBandWidth, 20);
    SetBandField(g_LiveProgram, 2, kBand, kBandFreq, 5000);
    SetBandField(g_LiveProgram, 2, kBand, kBandGain, 660);
    SetBandField(g_LiveProgram, 2, kBand, kBandWidth, 90);
    // The link extends the check to channel 3: a write to the partner would change the image too.
    LinkChannels({2, 3});
    // Set before the refresh, which decides what the row displays.
    g_DataLocked = 1;
    Row r;
    r.row.channel = 2;
    r.row.RefreshData();
    QCOMPARE(r.spin("QSpin_Freq")->value(), 1000);
    QCOMPARE(r.spin("QSpin_EQDB")->value(), 600);
    QCOMPARE(r.spin("QSpin_EQBW")->value(), 20);
    // The factory gain is 600, so the button shows the band as having no effect although the live
    // gain is 660.
    QVERIFY(!r.bypass()->IsChecked());

    const QByteArray before = ModelImage();
    Step(r, "QSpin_EQDB");
    Step(r, "QSpin_Freq");
    TypeInto(r.spin("QSpin_EQBW"), QStringLiteral("2.5"));
    r.bypass()->click();
    // The second click would take the restore path, so both directions of the bypass are tried
    // under the lock.
    r.bypass()->click();
    // The setters are called directly as well, since they reach the model without going through a
    // spin box.
    r.row.SetBandFreq(777);
    r.row.SetBandBW(3);
    QVERIFY(ModelImage() == before);
    QCOMPARE(r.log, QStringList());
    // The spins still show the factory band.
    QCOMPARE(r.spin("QSpin_Freq")->value(), 1000);
    QCOMPARE(r.spin("QSpin_EQDB")->value(), 600);
    QCOMPARE(r.spin("QSpin_EQBW")->value(), 20);
}

void TestBandRows::outOfRangeValuesShowClampedAndStay()
{
    SetBandField(g_LiveProgram, 0, kBand, kBandGain, 900);
    SetBandField(g_LiveProgram, 0, kBand, kBandFreq, 25000);
    // Taken before the row exists, so a clamped value written back during construction or refresh
    // would show up as a difference.
    const QByteArray before = ModelImage();
    Row r;
    r.row.RefreshData();
    // The display stops at the limits, 720 for 900 and 20000 for 25000, while the model keeps the
    // stored numbers.
    QCOMPARE(r.spin("QSpin_EQDB")->value(), 720);
    QCOMPARE(r.spin("QSpin_Freq")->value(), 20000);
    QVERIFY(ModelImage() == before);
    // One notice for the whole refresh.
    m_presenter.clear();
    // Waits in the event loop, because the notice arrives after RefreshData has returned; the
    // clear() above would otherwise have removed it. Both rejected values must appear in that one
    // message.
    QTRY_COMPARE(m_presenter.messages.size(), 1);
    QVERIFY(m_presenter.messages.first().text.contains(QLatin1String("900")));
    QVERIFY(m_presenter.messages.first().text.contains(QLatin1String("25000")));
}

void TestBandRows::uncalledSettersStoreAndReport()
{
    Row r;
    const int freq = BandField(g_LiveProgram, 0, kBand, kBandFreq);
    // Storing the value already present is no change and must stay silent.
    r.row.SetBandFreq(freq);
    QCOMPARE(r.log, QStringList());
    r.row.SetBandFreq(freq + 10);
    r.row.SetBandBW(33);
    QCOMPARE(BandField(g_LiveProgram, 0, kBand, kBandFreq), freq + 10);
    QCOMPARE(BandField(g_LiveProgram, 0, kBand, kBandWidth), 33);
    r.row.submit_EQ_Changed();
    // Two signals come from the setters that changed something and one from submit_EQ_Changed,
    // which reports without any change.
    QCOMPARE(r.log, (QStringList{"eqChanged(5)", "eqChanged(5)", "eqChanged(5)"}));
}

// Widgets, focus and window activation need a full QApplication.
QTEST_MAIN(TestBandRows)
#include "tst_BandRows.moc"
