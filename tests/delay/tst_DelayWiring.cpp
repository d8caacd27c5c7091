#include <QtTest>

#include <QLineEdit>

#include "DelayTestSupport.h"
#include "channels/CH_GainPhaseForm.h"
#include "controls/MuteButton.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "tests/shell/ShellFixture.h"

using namespace delaytest;

namespace {

void Click(QWidget* w)
{
    const QPoint at = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

MuteButton* ShownButtonOf(const QList<MuteButton*>& buttons, int channel)
{
    for (MuteButton* b : buttons)
        if (!b->isHidden() && b->ChannelIndex == channel)
            return b;
    return nullptr;
}

} // namespace

// The main window holds the speaker page and the delay form, opens the time-alignment
// window from a speaker and keeps the three in step.
class TestDelayWiring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ResetDelayModel();
        fixture = std::make_unique<ShellFixture>();
        UseLanguage(2);
    }
    void cleanupTestCase() { fixture.reset(); }

    void speakerOpensTheWindowAndSelects()
    {
        ResetDelayModel();
        SetDelay(2, 48);
        MXQ736 window;
        auto* page = window.findChild<SpeakerForm*>();
        auto* form = window.findChild<DelayForm*>();
        QVERIFY(page && form);
        QCOMPARE(page->parentWidget()->objectName(), QStringLiteral("widget_Speaker"));
        QCOMPARE(form->parentWidget()->objectName(), QStringLiteral("QDelayFrom_Widget"));
        QCOMPARE(g_SpeakerForm, page);
        // Only the outputs' buttons show from the start.
        int shown = 0;
        for (MuteButton* b : page->SpeakerBtnsA + page->SpeakerBtnsB)
            shown += b->isHidden() ? 0 : 1;
        QCOMPARE(shown, 6);

        Click(ShownButtonOf(page->SpeakerBtnsA, 2));
        QTRY_VERIFY(g_DelayDlg);
        QPointer<DelayDlg> dlg = g_DelayDlg;
        QCOMPARE(g_CurrentChannel, 2);
        QCOMPARE(dlg->CurRoute, 2);
        QVERIFY(dlg->GainPhaseForms[2]->SwitchButton()->IsChecked());
        QVERIFY(!dlg->GainPhaseForms[0]->SwitchButton()->IsChecked());
        QCOMPARE(form->findChild<NumSpin*>("QSpin_MS_Delay")->text(), QStringLiteral("1.000"));

        // A strip's switch selects through the main window.
        QTest::qWait(250);
        QTest::mouseClick(dlg->GainPhaseForms[4]->SwitchButton(), Qt::LeftButton);
        QCOMPARE(g_CurrentChannel, 4);
        QVERIFY(ShownButtonOf(page->SpeakerBtnsA, 4)->IsSelected());
        QVERIFY(!ShownButtonOf(page->SpeakerBtnsA, 2)->IsSelected());

        // A delay edit of the current output in the window shows on the form.
        NumSpin* box = nullptr;
        for (NumSpin* b : dlg->DelayBoxes)
            if (!b->isHidden() && b->RouteIndex == 4)
                box = b;
        box->findChild<QLineEdit*>()->setText(QStringLiteral("2.500"));
        box->ApplyText();
        QCOMPARE(Delay(4), 120);
        QCOMPARE(form->findChild<PixmapSlider*>("QSlider_CH_Delay")->Value(), 120);

        // A mute in the window shows on the page.
        Click(ShownButtonOf(dlg->SpeakerBtns, 1));
        QTRY_COMPARE(OnByte(1), 0);
        QVERIFY(ShownButtonOf(page->SpeakerBtnsA, 1)->IsMuted());

        // Closed as a window manager closes it, then opened again from a speaker.
        dlg->close();
        QTRY_VERIFY(dlg.isNull());
        QVERIFY(!window.DelayDlgOpen());
        Click(ShownButtonOf(page->SpeakerBtnsA, 3));
        QTRY_VERIFY(g_DelayDlg);
        QVERIFY(window.DelayDlgOpen());
        QCOMPARE(g_DelayDlg->CurRoute, 3);
        delete g_DelayDlg;
    }

private:
    std::unique_ptr<ShellFixture> fixture;
};

QTEST_MAIN(TestDelayWiring)
#include "tst_DelayWiring.moc"
