// The power-off delay dialog: box, slider, plus and minus, wheel steps and its global.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include "InputTestSupport.h"
#include "controls/CustomButton.h"
#include "controls/PixmapSlider.h"
#include "input/DelayOFFDlg.h"
#include "tests/controls/ControlTestSupport.h"

namespace {

// Drives DelayOFFDlg through its child widgets and checks that the delay byte in g_SystemRecords,
// the spin box and the slider agree after a change. Init() resets the model before each test and
// data row, leaving the delay at 0, so a test that needs another start value stores it before
// constructing the dialog. Tests that depend on keyboard focus or real mouse events go through
// ShowActive first.
QSpinBox* Box(DelayOFFDlg& dlg) { return Child<QSpinBox>(&dlg, "QSP_DelayOff"); }
PixmapSlider* Slider(DelayOFFDlg& dlg) { return Child<PixmapSlider>(&dlg, "QSlider_DelayOFF"); }
CustomButton* Plus(DelayOFFDlg& dlg) { return Child<CustomButton>(&dlg, "QBtn_DelayAdd"); }
CustomButton* Minus(DelayOFFDlg& dlg) { return Child<CustomButton>(&dlg, "QBtn_DelayRedu"); }

// Widens the byte to int because QCOMPARE wants the same type on both sides.
int Stored() { return g_SystemRecords[kSysPowerOffDelay]; }

// Most steps a press can have given by elapsed ms: 100 ms, then 200, 400, ...
int MostSteps(qint64 ms) { return (ms >= 100 ? 1 : 0) + int(ms / 200); }

// Must return void: QVERIFY leaves the function with a plain return when its check fails.
void ShowActive(DelayOFFDlg& dlg)
{
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
}

} // namespace

class PowerOffDelayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseSkinAtScale(1.0f); }
    void init() { ResetInputModel(); }

    void showsTheStoredDelay_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << 0;
        QTest::newRow("37") << 37;
        QTest::newRow("255") << 255;
    }
    void showsTheStoredDelay()
    {
        QFETCH(int, stored);
        // Stored before construction, since the dialog takes its first value from the record. 255
        // is the largest value the byte can hold.
        g_SystemRecords[kSysPowerOffDelay] = uint8_t(stored);
        DelayOFFDlg dlg;
        QCOMPARE(Box(dlg)->text(), QString::number(stored) + QStringLiteral("秒"));
        QCOMPARE(Slider(dlg)->Value(), stored);
        QCOMPARE(Stored(), stored);
        // The language is switched before the second dialog is built, so its suffix comes from
        // construction and not from a retranslation.
        LanguageScope english(1);
        DelayOFFDlg translated;
        QCOMPARE(Box(translated)->text(), QString::number(stored) + QStringLiteral("s"));
    }

    void everyWayStopsAtTheEnds_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        // Each action is run from both ends. From 0, "minus" must stay at 0 and not wrap to 255;
        // from 255, "plus" must not wrap to 0.
        const struct {
            const char* action;
            int fromZero, fromMax;
        } rows[] = {
            {"plus", 1, 255}, {"minus", 0, 254}, {"StepUp", 1, 255}, {"StepDown", 0, 254},
            {"slider up", 1, 255}, {"slider down", 0, 254}, {"box up", 1, 255}, {"box down", 0, 254},
        };
        for (const auto& r : rows) {
            QTest::newRow(qPrintable(QStringLiteral("%1 from 0").arg(r.action))) << 0 << r.action << r.fromZero;
            QTest::newRow(qPrintable(QStringLiteral("%1 from 255").arg(r.action))) << 255 << r.action << r.fromMax;
        }
    }
    void everyWayStopsAtTheEnds()
    {
        QFETCH(int, start);
        QFETCH(QString, action);
        QFETCH(int, expected);
        g_SystemRecords[kSysPowerOffDelay] = uint8_t(start);
        DelayOFFDlg dlg;
        // Emitting mouseClicked directly gives one step without a press that could repeat. "slider
        // up" from 255 asks for 256 and must end at 255; "slider down" from 0 asks for -1 and must
        // end at 0.
        if (action == "plus")
            emit Plus(dlg)->mouseClicked();
        else if (action == "minus")
            emit Minus(dlg)->mouseClicked();
        else if (action == "StepUp")
            dlg.StepUp();
        else if (action == "StepDown")
            dlg.StepDown();
        else if (action == "slider up")
            Slider(dlg)->SetValue(start + 1, true);
        else if (action == "slider down")
            Slider(dlg)->SetValue(start - 1, true);
        else if (action == "box up")
            Box(dlg)->stepBy(1);
        else if (action == "box down")
            Box(dlg)->stepBy(-1);
        QCOMPARE(Stored(), expected);
        QCOMPARE(Box(dlg)->value(), expected);
        QCOMPARE(Slider(dlg)->Value(), expected);
    }

    void typingMovesTheSliderAtOnce()
    {
        DelayOFFDlg dlg;
        ShowActive(dlg);
        QSpinBox* box = Box(dlg);
        box->setFocus(Qt::MouseFocusReason);
        // Selecting the old number makes the typed digits replace it instead of joining it.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("30"));
        // Focus is still in the box and Enter was not pressed, so the value was stored by the
        // typing itself.
        QVERIFY(box->hasFocus());
        QCOMPARE(Stored(), 30);
        QCOMPARE(Slider(dlg)->Value(), 30);
    }

    void heldPlusRepeats()
    {
        DelayOFFDlg dlg;
        ShowActive(dlg);
        // Started before the press, so the elapsed time is at least the time held and MostSteps
        // stays an upper limit.
        QElapsedTimer clock;
        clock.start();
        QTest::mousePress(Plus(dlg), Qt::LeftButton);
        // The checks fall at about 150, 300 and 500 ms, where at most 1, 2 and 3 steps are
        // allowed.
        for (int wait : {150, 150, 200}) {
            QTest::qWait(wait);
            QVERIFY2(Stored() <= MostSteps(clock.elapsed()),
                     qPrintable(QStringLiteral("%1 at %2 ms").arg(Stored()).arg(clock.elapsed())));
        }
        // The lower limit gets a long timeout because timers may run late on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(Stored() >= 4, 5000);
        QTest::mouseRelease(Plus(dlg), Qt::LeftButton);
        const int atRelease = Stored();
        QTest::qWait(500);
        // A repeat still running would add two or more steps in 500 ms; one step around the
        // release is tolerated.
        QVERIFY(Stored() <= atRelease + 1);
        QCOMPARE(Box(dlg)->value(), Stored());
        QCOMPARE(Slider(dlg)->Value(), Stored());
    }

    void wheelStepsOnlyTheFocusedBox()
    {
        g_SystemRecords[kSysPowerOffDelay] = 10;
        DelayOFFDlg dlg;
        ShowActive(dlg);
        QSpinBox* box = Box(dlg);
        // Showing the dialog may have focused the box, so focus is removed before the first wheel
        // event.
        box->clearFocus();
        QVERIFY(!box->hasFocus());
        SendWheel(box, 120);
        QCOMPARE(Stored(), 10);
        // The wheel must not give the box focus either, or a second notch would change the value.
        QVERIFY(!box->hasFocus());
        box->setFocus(Qt::MouseFocusReason);
        SendWheel(box, 120);
        QCOMPARE(Stored(), 11);
        QCOMPARE(Slider(dlg)->Value(), 11);
    }

    void globalPointsAtTheOpenDialog()
    {
        QVERIFY(!g_DelayOffDlg);
        {
            DelayOFFDlg dlg;
            QCOMPARE(g_DelayOffDlg, &dlg);
        }
        // The inner block has ended, so the dialog's destructor must have cleared the global.
        QVERIFY(!g_DelayOffDlg);
    }

    void closeKeepsTheValue()
    {
        DelayOFFDlg dlg;
        ShowActive(dlg);
        dlg.StepUp();
        dlg.StepUp();
        QTest::mouseClick(Child<QPushButton>(&dlg, "QB_CloseDlg"), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        // Closing does not undo steps: two from the reset value of 0 leave 2.
        QCOMPARE(Stored(), 2);
    }
};

QTEST_MAIN(PowerOffDelayTest)
#include "tst_PowerOffDelay.moc"
