// Edits on the strips and the gain form reach the virtual unit through the link.
#include <QtTest>

#include <QMenu>

#include "StripTestSupport.h"
#include "../protocol/LinkFixture.h"
#include "channels/CH_Map_Button.h"
#include "channels/CH_OutRoute.h"
#include "channels/PhaseGainForm.h"
#include "controls/CustomButton.h"
#include "controls/myPushButton.h"
#include "model/SpeakerRules.h"
#include "../support/FakeOutputHost.h"
#include "../support/ScriptedPresenter.h"

// Runs clicks on free-standing strips and a PhaseGainForm against a virtual unit joined by
// LinkFixture. The widgets change the live model, the link carries the changes over, and the test
// then compares the unit's own memory with the model.
class TestStripsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        UseSkinAtScale(1.0f);
        g_Language = 2;
        FillSpeakerTypeNames();
    }
    void typeMuteAndLinkedGainReachTheUnit();
};

void TestStripsEndToEnd::typeMuteAndLinkedGainReachTheUnit()
{
    LinkFixture f;
    QVERIFY(f.connectUnit());
    // Lets the traffic of connecting settle, so that the widgets are filled from a steady model.
    QVERIFY(f.waitIdle());
    FakeOutputHost host;
    ScriptedPresenter presenter;
    presenter.triggerMenuChoice = true;
    g_CurrentChannel = 0;
    CH_OutRoute strips[kOutputCount];
    for (int i = 0; i < kOutputCount; ++i) {
        strips[i].SetRouteID(i);
        strips[i].RefreshData();
    }
    PhaseGainForm form;
    form.RefreshData();

    // Front left tweeter on output 2: output 3 becomes its right partner with its settings.
    presenter.onMenu = [](QMenu* menu) { return ScriptedPresenter::ActionWithData(menu, 1); };
    QTest::mouseClick(strips[2].TypeButton(), Qt::LeftButton);
    QCOMPARE(SpeakerType(2), 1);
    QCOMPARE(SpeakerType(3), 7);
    // Output 1 muted on its strip.
    QTest::mouseClick(strips[1].MuteButton(), Qt::LeftButton);
    QCOMPARE(int(LiveOut(1)[kOutOn]), 0);
    // Outputs 0 and 4 linked; one press of the form's plus button raises both.
    SetLiveGain(0, 600);
    SetLiveGain(4, 655);
    SetSpeakerType(0, 6);
    SetSpeakerType(4, 12);
    // Puts outputs 0 and 4 in one group; the form is refreshed afterwards to take up the new
    // gains, types and links.
    SetLinkGroups({0, 1, 2, 3, 0, 5});
    form.RefreshData();
    auto* plus = Child<CustomButton>(&form, "QBtn_DelayAdd");
    QTest::mousePress(plus, Qt::LeftButton);
    // One step adds 10, so output 0 goes from 600 to 610. Output 4 stops at 660 instead of
    // reaching 665.
    QTRY_COMPARE(LiveGain(0), 610);
    QTest::mouseRelease(plus, Qt::LeftButton);
    QCOMPARE(LiveGain(4), 660);

    // The edits travel through the event loop, so the unit may only be read once the link is idle
    // again.
    QVERIFY(f.waitIdle());
    QString why;
    QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
    const ProgramBlock unit = f.unit->liveProgram();
    const QByteArray sys = f.unit->systemRecords();
    QCOMPARE(int(uint8_t(sys.at(kSysSpeakerTypes + 2))), 1);
    QCOMPARE(int(uint8_t(sys.at(kSysSpeakerTypes + 3))), 7);
    QCOMPARE(int(unit.outputs[1].bytes[kOutOn]), 0);
    QCOMPARE(int(ReadS16(unit.outputs[0].bytes + kOutGain)), 610);
    QCOMPARE(int(ReadS16(unit.outputs[4].bytes + kOutGain)), 660);
    // Output 3 was never edited directly: this value came from output 2 by pairing.
    QCOMPARE(int(ReadS16(unit.outputs[3].bytes + kOutHpFreq)), 5000);
    QCOMPARE(f.closed, 0);
}

QTEST_MAIN(TestStripsEndToEnd)
#include "tst_StripsEndToEnd.moc"
