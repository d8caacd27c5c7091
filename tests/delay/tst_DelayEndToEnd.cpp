/*
 * Runs linked delay edits through the dialog and the delay form against a virtual unit and checks
 * that the model and the unit end up the same. The test connects a LinkFixture and lets it go
 * idle, links the outputs in pairs, edits three of them and waits for idle again before it reads
 * the unit's own copy. The pages and the link work on the same model globals, so these are set up
 * before the dialog is built.
 */
#include <QtTest>

#include <QLineEdit>

#include "DelayTestSupport.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "tests/protocol/LinkFixture.h"
#include "tests/support/ScriptedPresenter.h"

using namespace delaytest;

namespace {

int UnitDelay(const LinkFixture& f, int ch)
{
    const ProgramBlock live = f.unit->liveProgram();
    return ReadS16(live.outputs[ch].bytes + kOutDelay);
}

NumSpin* ShownBoxOf(DelayDlg* dlg, int channel)
{
    for (NumSpin* box : dlg->DelayBoxes)
        if (!box->isHidden() && box->RouteIndex == channel)
            return box;
    return nullptr;
}

} // namespace

// Linked delay edits in the dialog and on the delay form reach the virtual unit.
class TestDelayEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void linkedEditsReachTheUnit();

private:
    QTemporaryDir m_Dir;
    ScriptedPresenter m_Presenter;
};

void TestDelayEndToEnd::initTestCase()
{
    UseTestSettings(m_Dir);
    UseSkinAtScale(1.0f);
    UseLanguage(2);
}

void TestDelayEndToEnd::linkedEditsReachTheUnit()
{
    LinkFixture f;
    f.link->Settings().replyTimeoutMs = 5000;  // no time-out is meant here, even on a loaded machine
    QVERIFY(f.connectUnit());
    QVERIFY(f.waitIdle());
    g_DelayUnit = 4;
    g_DataLocked = 0;
    g_DelayLinkMode = 2;
    RebuildDelayLinkGroups(2); // factory types: 0-2, 1-3, 4-5
    for (int i = 0; i < kOutputCount; ++i)
        SetDelay(i, 10 * i);
    QVERIFY(f.waitIdle());

    FakeDelayHost host;
    DelayForm form;
    host.form = &form;
    host.ShowDelayDlg(0);

    NumSpin* box = ShownBoxOf(host.dialog, 0);
    box->findChild<QLineEdit*>()->setText(QStringLiteral("2.500"));
    box->ApplyText();
    host.SelectOutputChannel(1);
    form.findChild<PixmapSlider*>("QSlider_CH_Delay")->SetValue(200, true);
    NumSpin* sub = ShownBoxOf(host.dialog, 5);
    sub->findChild<QLineEdit*>()->setText(QStringLiteral("0"));
    sub->ApplyText();

    // The delays start at 0, 10, 20, 30, 40, 50. 2.500 ms is 120 steps and takes output 2 from 20
    // to 140. 200 on output 1 is +190, so output 3 goes from 30 to 220. 0 on output 5 is -50, and
    // output 4 is held at 0 instead of -10.
    const QList<int> expected{120, 200, 140, 220, 0, 0};
    for (int i = 0; i < kOutputCount; ++i)
        QCOMPARE(Delay(i), expected[i]);
    QVERIFY(f.waitIdle());
    QCOMPARE(f.closed, 0);
    for (int i = 0; i < kOutputCount; ++i) {
        QCOMPARE(UnitDelay(f, i), expected[i]);
        const ProgramBlock live = f.unit->liveProgram();
        QVERIFY(std::memcmp(live.outputs[i].bytes + 8 * 31, OutputBytes(g_LiveProgram, i) + 8 * 31, 8) == 0);
    }
    host.dialog->close();
    // The closed dialog is deleted later, from the event loop, hence the wait.
    QTRY_VERIFY(host.dialog.isNull());
}

QTEST_MAIN(TestDelayEndToEnd)
#include "tst_DelayEndToEnd.moc"
