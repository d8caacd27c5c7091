/*
 * Operates the panels against a simulated unit and checks what the unit ends up holding, not only
 * what the model holds. Each test connects its own LinkFixture, builds a panel, edits or refreshes
 * it, and waits for the link to go idle before it looks at the unit. Two tests expect an edit to
 * arrive; the third counts write requests and expects none. The presenter and the host are
 * members, so they are shared by all tests.
 */
#include <QtTest>

#include "PanelFixture.h"
#include "channels/HLP_Dlg.h"
#include "channels/MainGain_Dlg.h"
#include "channels/OutEQControls.h"
#include "controls/myPushButton.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/protocol/LinkFixture.h"
#include "tests/support/FakeOutputHost.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Write requests the unit received after request number `mark`.
int WritesSince(const VirtualUnit& unit, int mark)
{
    int writes = 0;
    // Frames without a readable header and requests of another kind are passed over, so reads
    // after the mark do not count.
    for (const QByteArray& frame : unit.requestLog().since(mark)) {
        FrameHeader h;
        if (ReadFrameHeader(frame, h) && h.kind == kKindWrite)
            ++writes;
    }
    return writes;
}

// Takes the value from the unit's own program, so a change made only in the model does not show
// here.
int UnitHp(const LinkFixture& f, int ch) { return ReadS16(f.unit->liveProgram().outputs[ch].bytes + kOutHpFreq); }

} // namespace

class TestPanelsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PanelModel();
        UseSkinAtScale(1.0f);
    }

    void linkedHighPassSwitchOffReachesTheUnit();
    void volumeStepReachesTheUnit();
    void refreshOfAnUnknownSlopeSendsNothing();

private:
    ScriptedPresenter m_presenter;
    FakeOutputHost m_host;
};

void TestPanelsEndToEnd::linkedHighPassSwitchOffReachesTheUnit()
{
    LinkFixture f;
    ProgramBlock program = f.unit->liveProgram();
    SetCrossover(program, 0, 80, 0, 3, 20000, 0, 3);
    SetCrossover(program, 1, 120, 0, 3, 20000, 0, 3);
    f.unit->setLiveProgram(program);
    QVERIFY(f.connectUnit());
    ResetLinkGroups();
    LinkChannels({0, 1});
    g_CurrentChannel = 0;
    HLP_Dlg panel;
    panel.RememberFreqs(-1);
    panel.RefreshData(true);
    // Channel 1 still has its own 120 after linking and refreshing, so the 20 checked below on
    // both channels comes from the click.
    QCOMPARE(HpOf(1), 120);

    panel.findChild<myPushButton*>(QStringLiteral("QB_HiFreq_switch"))->click();
    QVERIFY(f.waitIdle());
    QCOMPARE(UnitHp(f, 0), 20);
    QCOMPARE(UnitHp(f, 1), 20);
    QString why;
    QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
}

void TestPanelsEndToEnd::volumeStepReachesTheUnit()
{
    LinkFixture f;
    QVERIFY(f.connectUnit());
    // The host outlives the single test, so earlier calls must go before the exact call list is
    // compared below.
    m_host.Clear();
    MainGain_Dlg panel;
    panel.RefreshData();
    const int before = ReadS16(g_SystemRecords + kSysMainVolume);
    // The step needs room: the test expects exactly before + 1.
    QVERIFY(before < 35);
    panel.findChild<NumSpin*>(QStringLiteral("QSP_Gain"))->StepUp();
    QVERIFY(f.waitIdle());
    const QByteArray sys = f.unit->systemRecords();
    QCOMPARE(int(ReadS16(reinterpret_cast<const uint8_t*>(sys.constData()) + kSysMainVolume)), before + 1);
    QCOMPARE(m_host.Calls(QStringLiteral("HoldStatusUpdate")), QStringList{"HoldStatusUpdate(800)"});
}

// Slope 8 has no item in the slope list; the refresh after the read-all shows an empty
// combo and must not turn it into a write.
void TestPanelsEndToEnd::refreshOfAnUnknownSlopeSendsNothing()
{
    LinkFixture f;
    ProgramBlock program = f.unit->liveProgram();
    SetCrossover(program, 2, 100, 1, 8, 8000, 3, 2);
    f.unit->setLiveProgram(program);
    QVERIFY(f.connectUnit());
    QVERIFY(f.waitIdle());
    // Taken once the traffic of connecting has settled, so only requests caused by the panels are
    // counted.
    const int mark = f.unit->requestCount();
    ResetLinkGroups();
    LinkChannels({2, 3});
    g_CurrentChannel = 2;
    HLP_Dlg panel;
    OutEQControls row;
    row.channel = 2;
    panel.RememberFreqs(-1);
    panel.RefreshData(true);
    panel.Retranslate();
    row.RefreshData();
    QVERIFY(f.waitIdle());
    QCOMPARE(WritesSince(*f.unit, mark), 0);
    QCOMPARE(int(f.unit->liveProgram().outputs[2].bytes[kOutHpSlope]), 8);
    QCOMPARE(int(f.unit->liveProgram().outputs[2].bytes[kOutLpType]), 3);
}

QTEST_MAIN(TestPanelsEndToEnd)
#include "tst_PanelsEndToEnd.moc"
