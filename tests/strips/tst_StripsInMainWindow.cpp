// The output strips and the gain and phase form in the main window.
#include <QtTest>

#include <QLabel>
#include <QLayout>

#include "StripTestSupport.h"
#include "app/SetLanguage.h"
#include "channels/CH_Map_Button.h"
#include "channels/CH_OutRoute.h"
#include "channels/PhaseGainForm.h"
#include "controls/CHGainSpin.h"
#include "controls/NumLabel.h"
#include "controls/myPushButton.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Collects the strips in layout order, skipping other items. Without a layout the list is empty,
// so callers that index it rely on the window having filled the column.
QList<CH_OutRoute*> Strips(const MXQ736& window)
{
    QList<CH_OutRoute*> strips;
    QLayout* column = Child<QWidget>(&window, "QCH_TypeRoute_Widget")->layout();
    for (int i = 0; column && i < column->count(); ++i)
        if (auto* strip = qobject_cast<CH_OutRoute*>(column->itemAt(i)->widget()))
            strips << strip;
    return strips;
}

} // namespace

// Checks the strips and the form inside a real MXQ736 window, where a click passes through the
// window's own handling instead of a fake host. The fixture lasts for the whole run and so
// outlives the windows, which are locals of the tests.
class TestStripsInMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> fixture;

private slots:
    void initTestCase() { fixture.reset(new ShellFixture); }
    void init()
    {
        ResetModel();
        g_CurrentChannel = 0;
    }
    void cleanupTestCase() { fixture.reset(); }

    void stripsAndFormInTheirPlaces();
    void captionClickSelectsTheChannel();
    void formGainSwitchesTheStripOn();
    void languageSwitchReachesStripsAndForm();
};

void TestStripsInMainWindow::stripsAndFormInTheirPlaces()
{
    // Set before the window is built, so the strips can take their texts from these types.
    SetSpeakerTypes({6, 12, 1, 7, 22, 23});
    MXQ736 window;
    window.RefreshFromModel(false);
    const QList<CH_OutRoute*> strips = Strips(window);
    // A wrong count ends the test here, before the loop indexes the list.
    QCOMPARE(strips.size(), kOutputCount);
    for (int i = 0; i < kOutputCount; ++i) {
        // The position in the column must equal the output number.
        QCOMPARE(strips[i]->RouteID(), i);
        QCOMPARE(strips[i]->Caption()->text(), QStringLiteral("CH-%1").arg(i + 1));
        QCOMPARE(strips[i]->TypeButton()->text(), g_SpeakerTypeNames.at(SpeakerType(i)));
    }
    QWidget* holder = Child<QWidget>(&window, "QCH_GainPhase_Widget");
    QCOMPARE(holder->layout()->count(), 1);
    // The cast gives null for any other widget, which the next line catches.
    auto* form = qobject_cast<PhaseGainForm*>(holder->layout()->itemAt(0)->widget());
    QVERIFY(form);
    QCOMPARE(Child<QLabel>(form, "Label_CurCHName")->text(), QStringLiteral("CH-1"));
}

void TestStripsInMainWindow::captionClickSelectsTheChannel()
{
    SetSpeakerTypes({6, 12, 1, 7, 22, 23});
    SetLinkGroups({0, 1, 2, 2, 4, 5});
    MXQ736 window;
    window.show();
    const QList<CH_OutRoute*> strips = Strips(window);
    QTest::mouseClick(strips[3]->Caption(), Qt::LeftButton);
    // The strip only asks for a selection; that the global changes shows the window carried it
    // out.
    QCOMPARE(g_CurrentChannel, 3);
    const QString bold = QStringLiteral("color:#3894ef;font-weight:bold;");
    QCOMPARE(strips[3]->Caption()->styleSheet(), bold);
    QCOMPARE(strips[2]->Caption()->styleSheet(), bold); // its link partner
    QVERIFY(strips[0]->Caption()->styleSheet() != bold);
    // Searches inside the form, so a label of the same name elsewhere in the window cannot be
    // picked up.
    QCOMPARE(Child<QLabel>(Child<PhaseGainForm>(&window, "PhaseGainForm"), "Label_CurCHName")->text(), QStringLiteral("CH-4"));

    // Output 5 is alone in its group, so the move must clear the highlight from output 3 and from
    // its partner 2.
    QTest::mouseClick(strips[5]->Caption(), Qt::LeftButton);
    QCOMPARE(g_CurrentChannel, 5);
    QVERIFY(strips[3]->Caption()->styleSheet() != bold);
    QVERIFY(strips[2]->Caption()->styleSheet() != bold);
    QCOMPARE(Child<QLabel>(Child<PhaseGainForm>(&window, "PhaseGainForm"), "label_Gain_Title")->text(), QStringLiteral("音量"));
}

void TestStripsInMainWindow::formGainSwitchesTheStripOn()
{
    SetSpeakerTypes({6, 12, 0, 0, 0, 0});
    // Outputs 0 and 1 share a group and both start muted; output 0 is current after init.
    SetLinkGroups({0, 0, 2, 3, 4, 5});
    LiveOut(0)[kOutOn] = 0;
    LiveOut(1)[kOutOn] = 0;
    MXQ736 window;
    window.RefreshFromModel(false);
    const QList<CH_OutRoute*> strips = Strips(window);
    QVERIFY(strips[0]->MuteButton()->IsChecked());
    QVERIFY(strips[1]->MuteButton()->IsChecked());
    // One gain step on the current channel switches on the whole linked pair, in the buttons as
    // well as in the on byte.
    Child<CHGainSpin>(Child<PhaseGainForm>(&window, "PhaseGainForm"), "QSP_CH_Gain")->StepUp();
    QVERIFY(!strips[0]->MuteButton()->IsChecked());
    QVERIFY(!strips[1]->MuteButton()->IsChecked());
    QCOMPARE(int(LiveOut(1)[kOutOn]), 1);
}

void TestStripsInMainWindow::languageSwitchReachesStripsAndForm()
{
    SetSpeakerTypes({19, 0, 0, 0, 0, 0});
    MXQ736 window;
    // The list is taken once, so the texts below belong to the same widgets, relabelled in place
    // and not rebuilt.
    const QList<CH_OutRoute*> strips = Strips(window);
    g_Language = 1;
    SetLanguage::GetInstance()->ChangeLanguage(1);
    QCOMPARE(strips[0]->TypeButton()->text(), QStringLiteral("F/C-Tweeter"));
    QCOMPARE(Child<QLabel>(Child<PhaseGainForm>(&window, "PhaseGainForm"), "label_Phase_Title")->text(), QStringLiteral("Phase"));
    // Goes back to language 2, which checks the return path and leaves the global language as it
    // was for other tests.
    g_Language = 2;
    SetLanguage::GetInstance()->ChangeLanguage(2);
    QCOMPARE(strips[0]->TypeButton()->text(), QStringLiteral("前中置高频"));
    QCOMPARE(Child<QLabel>(Child<PhaseGainForm>(&window, "PhaseGainForm"), "label_Phase_Title")->text(), QStringLiteral("相位"));
}

QTEST_MAIN(TestStripsInMainWindow)
#include "tst_StripsInMainWindow.moc"
