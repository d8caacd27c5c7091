// The two gain and phase editors: the delay window's strip and the main page's form.
#include <QtTest>

#include <memory>

#include "StripTestSupport.h"
#include "channels/CH_GainPhaseForm.h"
#include "controls/NumSpin.h"
#include "controls/RangeWarnings.h"
#include "controls/myPushButton.h"
#include "../support/FakeOutputHost.h"
#include "../support/ScriptedPresenter.h"

using Ints = QList<int>;
Q_DECLARE_METATYPE(Ints)

namespace {

// One editor of the gain of output `channel`, built the way its window builds it.
struct Editor {
    explicit Editor(const QString& kind, int channel)
    {
        if (kind == QLatin1String("strip")) {
            strip.reset(new CH_GainPhaseForm);
            strip->SetChannel(channel);
            strip->RefreshData();
        }
    }
    EntrySpin* box() const { return strip->GainBox(); }
    myPushButton* phase() const { return strip->PhaseButton(); }
    void refresh() { strip->RefreshData(); }
    QString shown() const { return box()->text(); }

    std::unique_ptr<CH_GainPhaseForm> strip;
};

Ints Gains()
{
    Ints out;
    for (int i = 0; i < kOutputCount; ++i)
        out << LiveGain(i);
    return out;
}

Ints OnBytes()
{
    Ints out;
    for (int i = 0; i < kOutputCount; ++i)
        out << LiveOut(i)[kOutOn];
    return out;
}

} // namespace

class TestGainEditors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        UseSkinAtScale(1.0f);
        FillSpeakerTypeNames();
    }
    void init()
    {
        ResetModel();
        SetLinkGroups({0, 1, 2, 3, 4, 5});
        g_CurrentChannel = 0;
        RangeWarnings::Flush();
    }

    void gainLink_data();
    void gainLink();
    void phaseIsNeverLinked_data();
    void phaseIsNeverLinked();
    void subwooferShowsLevels_data();
    void subwooferShowsLevels();
    void stripSelectsItsOutput();
    void stripOutOfRangeGainShowsClampedWithOneWarning();
    void stripOnTheCurrentChannelRefreshesTheForm();
};

// Each row: outputs 0..2 as given (types, link groups, gains, on bytes), output `edited`
// changed by `action` ("up", "down" or a typed text), `current` the current channel.
void TestGainEditors::gainLink_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<Ints>("types");
    QTest::addColumn<Ints>("groups");
    QTest::addColumn<Ints>("gains");
    QTest::addColumn<Ints>("on");
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("action");
    QTest::addColumn<Ints>("gainsAfter");
    QTest::addColumn<Ints>("onAfter");
    QTest::addColumn<QStringList>("calls");

    const Ints types{6, 12, 1, 7, 0, 0};
    const Ints pair{0, 0, 2, 3, 4, 5};
    const Ints three{0, 0, 0, 3, 4, 5};
    const Ints on{1, 1, 1, 1, 1, 1};
    const Ints rest{600, 600, 600};

    QTest::newRow("strip: partners at 655 and 640 stop at 660")
        << "strip" << types << three << Ints{600, 655, 640} + rest << on << 0 << 0 << "up"
        << Ints{610, 660, 650} + rest << on
        << QStringList{"RefreshGainForm()", "RefreshGainForm()", "DelayRefreshGainPhaseForm(1)",
                       "RefreshGainForm()", "DelayRefreshGainPhaseForm(2)"};
    QTest::newRow("strip: 500 raised to 560 takes the partner from 640 to 660")
        << "strip" << types << pair << Ints{500, 640, 600} + rest << on << 0 << 0 << "-4"
        << Ints{560, 660, 600} + rest << on
        << QStringList{"RefreshGainForm()", "RefreshGainForm()", "DelayRefreshGainPhaseForm(1)"};
    QTest::newRow("strip: 100 to 0 takes the partner from 50 to 0")
        << "strip" << types << pair << Ints{100, 50, 600} + rest << on << 1 << 0 << "-60"
        << Ints{50, 0, 600} + rest << on
        << QStringList{"RefreshGainForm()", "DelayRefreshGainPhaseForm(0)"};
    QTest::newRow("strip: a subwoofer pair stops at 600")
        << "strip" << Ints{22, 23, 1, 7, 0, 0} << pair << Ints{560, 580, 600} + rest << on << 0 << 0 << "up"
        << Ints{600, 600, 600} + rest << on
        << QStringList{"RefreshGainForm()", "RefreshGainForm()", "DelayRefreshGainPhaseForm(1)"};
    QTest::newRow("strip: a type 6 shifts its subwoofer partner up to 600")
        << "strip" << Ints{6, 22, 1, 7, 0, 0} << pair << Ints{600, 595, 600} + rest << on << 0 << 3 << "up"
        << Ints{610, 600, 600} + rest << on << QStringList{"RefreshGainForm()", "DelayRefreshGainPhaseForm(1)"};
    QTest::newRow("strip: a subwoofer shifts its type 6 partner up to 660")
        << "strip" << Ints{22, 6, 1, 7, 0, 0} << pair << Ints{560, 640, 600} + rest << on << 0 << 3 << "up"
        << Ints{600, 660, 600} + rest << on << QStringList{"RefreshGainForm()", "DelayRefreshGainPhaseForm(1)"};
    QTest::newRow("strip: only its own muted output is switched on")
        << "strip" << types << pair << Ints{600, 600, 600} + rest << Ints{0, 0, 1, 1, 1, 1} << 0 << 3 << "up"
        << Ints{610, 610, 600} + rest << Ints{1, 0, 1, 1, 1, 1}
        << QStringList{"RefreshStrip(0)", "SpeakerRefreshMuteState()", "DelayRebuildSpeakerButtons()",
                       "RefreshGainForm()", "DelayRefreshGainPhaseForm(1)"};
    QTest::newRow("strip: the value it holds changes nothing")
        << "strip" << types << pair << Ints{600, 600, 600} + rest << Ints{0, 0, 1, 1, 1, 1} << 0 << 0 << "0"
        << Ints{600, 600, 600} + rest << Ints{0, 0, 1, 1, 1, 1} << QStringList{};
    QTest::newRow("strip: step down at 0 changes nothing")
        << "strip" << types << pair << Ints{0, 300, 600} + rest << on << 0 << 0 << "down"
        << Ints{0, 300, 600} + rest << on << QStringList{};
}

void TestGainEditors::gainLink()
{
    QFETCH(QString, editor);
    QFETCH(Ints, types);
    QFETCH(Ints, groups);
    QFETCH(Ints, gains);
    QFETCH(Ints, on);
    QFETCH(int, edited);
    QFETCH(int, current);
    QFETCH(QString, action);
    SetSpeakerTypes(types);
    SetLinkGroups(groups);
    for (int i = 0; i < kOutputCount; ++i) {
        SetLiveGain(i, gains.at(i));
        LiveOut(i)[kOutOn] = uint8_t(on.at(i));
    }
    g_CurrentChannel = current;
    Editor e(editor, edited);
    FakeOutputHost host;
    host.delayOpen = true;
    const ProgramBlock before = g_LiveProgram;

    if (action == QLatin1String("up"))
        e.box()->StepUp();
    else if (action == QLatin1String("down"))
        e.box()->StepDown();
    else
        TypeInto(e.box(), action);

    QTEST(Gains(), "gainsAfter");
    QTEST(OnBytes(), "onAfter");
    QTEST(host.calls, "calls");
    // Nothing but gains and on bytes moved.
    ProgramBlock expected = before;
    for (int i = 0; i < kOutputCount; ++i) {
        WriteS16(expected.outputs[i].bytes + kOutGain, LiveGain(i));
        expected.outputs[i].bytes[kOutOn] = LiveOut(i)[kOutOn];
    }
    QVERIFY(std::memcmp(&expected, &g_LiveProgram, sizeof expected) == 0);
}

void TestGainEditors::phaseIsNeverLinked_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("strip of the current channel") << "strip" << 2 << QStringList{"RefreshGainForm()"};
    QTest::newRow("strip of another channel") << "strip" << 0 << QStringList{};
}

void TestGainEditors::phaseIsNeverLinked()
{
    QFETCH(QString, editor);
    QFETCH(int, current);
    SetLinkGroups({0, 1, 2, 2, 4, 5});
    g_CurrentChannel = current;
    Editor e(editor, 2);
    FakeOutputHost host;
    host.delayOpen = false;

    QTest::mouseClick(e.phase(), Qt::LeftButton);
    QCOMPARE(int(LiveOut(2)[kOutPhase]), 1);
    QCOMPARE(int(LiveOut(3)[kOutPhase]), 0);
    QVERIFY(e.phase()->IsChecked());
    QTEST(host.calls, "calls");

    host.Clear();
    QTest::mouseClick(e.phase(), Qt::LeftButton);
    QCOMPARE(int(LiveOut(2)[kOutPhase]), 0);
    QVERIFY(!e.phase()->IsChecked());
}

void TestGainEditors::subwooferShowsLevels_data()
{
    QTest::addColumn<QString>("editor");
    QTest::newRow("strip") << "strip";
}

void TestGainEditors::subwooferShowsLevels()
{
    QFETCH(QString, editor);
    SetSpeakerType(1, 24);
    SetLiveGain(1, 360);
    Editor e(editor, 1);
    QCOMPARE(e.shown(), QStringLiteral("9"));
    FakeOutputHost host;
    e.box()->StepUp();
    QCOMPARE(LiveGain(1), 400);
    QCOMPARE(e.shown(), QStringLiteral("10"));

    // Back to a full-range type: dB in 0.1 dB steps.
    SetSpeakerType(1, 6);
    SetLiveGain(1, 600);
    e.refresh();
    QCOMPARE(e.shown(), QStringLiteral("0dB"));
    e.box()->StepUp();
    QCOMPARE(LiveGain(1), 610);
}

void TestGainEditors::stripSelectsItsOutput()
{
    CH_GainPhaseForm strip;
    QCOMPARE(strip.objectName(), QStringLiteral("CH_GainPhaseForm"));
    strip.SetChannel(4);
    FakeOutputHost host;
    QTest::mouseClick(strip.SwitchButton(), Qt::LeftButton);
    QCOMPARE(host.calls, QStringList{"SelectOutputChannel(4)"});
    // The caption stays in both states; only the look changes.
    strip.SetSelected(true);
    QVERIFY(strip.SwitchButton()->IsChecked());
    strip.SetSelected(false);
    QVERIFY(!strip.SwitchButton()->IsChecked());
    QCOMPARE(strip.sizeHint(), QSize(85, 73));
}

void TestGainEditors::stripOutOfRangeGainShowsClampedWithOneWarning()
{
    ScriptedPresenter presenter;
    SetSpeakerType(3, 22);
    SetLiveGain(3, 640);
    CH_GainPhaseForm strip;
    strip.SetChannel(3);
    strip.RefreshData();
    QCOMPARE(strip.GainBox()->value(), 600);
    QCOMPARE(strip.GainBox()->text(), QStringLiteral("15"));
    QCOMPARE(RangeWarnings::Pending().size(), 1);
    RangeWarnings::Flush();
    QCOMPARE(presenter.messages.size(), 1);
    // The refresh writes nothing.
    QCOMPARE(LiveGain(3), 640);
}

void TestGainEditors::stripOnTheCurrentChannelRefreshesTheForm()
{
    SetLinkGroups({0, 1, 2, 3, 4, 5});
    g_CurrentChannel = 5;
    SetSpeakerType(5, 12);
    SetLiveGain(5, 600);
    CH_GainPhaseForm strip;
    strip.SetChannel(5);
    strip.RefreshData();
    FakeOutputHost host;
    host.delayOpen = true;
    strip.GainBox()->StepDown();
    QCOMPARE(LiveGain(5), 590);
    QCOMPARE(host.calls, QStringList{"RefreshGainForm()"});
}

QTEST_MAIN(TestGainEditors)
#include "tst_GainEditors.moc"
