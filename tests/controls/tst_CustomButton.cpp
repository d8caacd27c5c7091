// Press-and-hold button: step counts while held, and the cases that end a hold.
// Timers never fire early, so counts are checked against upper bounds at sampled times
// and reached with generous time-outs; nothing depends on the machine being fast.
#include "ControlTestSupport.h"

#include "controls/CustomButton.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Most steps a press can have given by elapsed ms: 100 ms, then 200, 400, ...
int MostSteps(qint64 ms, bool held)
{
    // Integer division gives one repeat per full 200 ms. Held for 450 ms: 1 + 450 / 200 = 3 steps;
    // at 600 ms it is 1 + 3 = 4. With held false the most is one step, however much time has
    // passed.
    return (ms >= 100 ? 1 : 0) + (held ? int(ms / 200) : 0);
}
// Milliseconds. The QTRY macros return as soon as their condition holds, so this full time is
// spent only when a test fails.
const int kLongWait = 5000;
} // namespace

class CustomButtonTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are initialised in this order, and box and button take their parents from the
        // ones above, so top has to come first. As children they are deleted with top when the
        // fixture goes out of scope.
        QWidget top;
        QWidget* box = new QWidget(&top);
        CustomButton* button = new CustomButton(box);
        Fixture()
        {
            auto* layout = new QVBoxLayout(&top);
            layout->addWidget(box);
            // The layout installs itself on box, which is how box->layout() on the next line finds
            // it. The button sits one level below the window so that holdStops can hide its
            // container alone.
            new QVBoxLayout(box);
            box->layout()->addWidget(button);
            top.resize(120, 80);
            top.show();
        }
    };

private slots:
    void shortClickGivesOneStepAfterTheFirstInterval()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.top));
        // Two different signals are watched: the button's own step signal and the ordinary click
        // signal of QPushButton.
        QSignalSpy steps(f.button, &CustomButton::mouseClicked);
        QSignalSpy plain(f.button, &QPushButton::clicked);
        QElapsedTimer clock;
        clock.start();
        QTest::mousePress(f.button, Qt::LeftButton);
        QTest::mouseRelease(f.button, Qt::LeftButton);
        // No event loop has run since the press, so no timer can have fired yet. The release has
        // already happened, and the step still comes: letting go does not cancel the first one.
        QCOMPARE(steps.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(steps.count(), 1, kLongWait);
        // Accepts the step up to 5 ms short of the nominal 100 ms.
        QVERIFY(clock.elapsed() >= 95);
        // Covers several 200 ms intervals, so a repeat still running after the release would show
        // up as a second step.
        QTest::qWait(600);
        QCOMPARE(steps.count(), 1);
        QCOMPARE(plain.count(), 0);
    }

    void holdRepeatsEvery200ms()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.top));
        QSignalSpy steps(f.button, &CustomButton::mouseClicked);
        // Time of each step since the press; the spy holds only how many there were.
        QVector<qint64> at;
        QElapsedTimer clock;
        connect(f.button, &CustomButton::mouseClicked, this, [&] { at << clock.elapsed(); });
        clock.start();
        QTest::mousePress(f.button, Qt::LeftButton);
        // Nominal sample times are 150, 300, 500 and 650 ms, where MostSteps allows 1, 2, 3 and 4
        // steps. Longer waits only raise the limit.
        for (int wait : {150, 150, 200, 150}) {
            QTest::qWait(wait);
            // Count first, clock second: time passing between the two reads can only loosen the
            // limit. The other way round, a step arriving late could look like one too many.
            const int count = steps.count();
            QVERIFY2(count <= MostSteps(clock.elapsed(), true),
                     qPrintable(QString("%1 steps at %2 ms").arg(count).arg(clock.elapsed())));
        }
        // The lower bound. The fourth step is due at 600 ms, and a slow machine gets the long
        // time-out to reach it.
        QTRY_VERIFY_WITH_TIMEOUT(steps.count() >= 4, kLongWait);
        QTest::mouseRelease(f.button, Qt::LeftButton);
        const int atRelease = steps.count();
        const qint64 released = clock.elapsed();
        QTest::qWait(700);
        QCOMPARE(steps.count(), atRelease);
        QVERIFY(atRelease <= MostSteps(released, true));
        // First step at 100 ms, then on the 200 ms grid.
        QVERIFY(at[0] >= 95);
        // Times are measured from the press, not from the step before: at[1] must be at least 195
        // ms, at[2] 395 ms, at[3] 595 ms. There is no upper limit, so late steps pass.
        for (int i = 1; i < at.size(); ++i)
            QVERIFY2(at[i] >= 200 * i - 5, qPrintable(QString("step %1 at %2").arg(i).arg(at[i])));
    }

    void holdOf450msGivesThreeSteps()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.top));
        QSignalSpy steps(f.button, &CustomButton::mouseClicked);
        QElapsedTimer clock;
        clock.start();
        QTest::mousePress(f.button, Qt::LeftButton);
        QTest::qWait(450);
        QTest::mouseRelease(f.button, Qt::LeftButton);
        const qint64 released = clock.elapsed();
        QTest::qWait(500);
        // The limit uses the release time, not the present one, so a step given during the wait
        // above counts against it.
        QVERIFY(steps.count() <= MostSteps(released, true));
        // Steps fall at 100, 200 and 400 ms, the next at 600 ms. The exact count is checked only
        // if the release really came before that, with 10 ms to spare.
        if (released < 590)
            QCOMPARE(steps.count(), 3);
    }

    void rightClickGivesNoStep()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.top));
        QSignalSpy steps(f.button, &CustomButton::mouseClicked);
        QSignalSpy right(f.button, &CustomButton::rightButtonClicked);
        QTest::mouseClick(f.button, Qt::RightButton, {}, QPoint(4, 5));
        QCOMPARE(right.count(), 1);
        // The signal carries the global position, so the local point has to be mapped before
        // comparing.
        QCOMPARE(right.at(0).at(0).toPoint(), f.button->mapToGlobal(QPoint(4, 5)));
        QTest::qWait(400);
        QCOMPARE(steps.count(), 0);
    }

    void doubleClickActsAsSecondPress()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.top));
        QSignalSpy steps(f.button, &CustomButton::mouseClicked);
        const QPoint at(3, 3);
        // Within the first interval: the press restarts the timers, one step in all.
        SendDoubleClick(f.button, Qt::LeftButton, at);
        QTRY_COMPARE_WITH_TIMEOUT(steps.count(), 1, kLongWait);
        // Long enough for a second step to appear if both presses had left a timer running.
        QTest::qWait(400);
        QCOMPARE(steps.count(), 1);

        // After the first step: the second press gives a second step.
        SendMouse(f.button, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(f.button, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE_WITH_TIMEOUT(steps.count(), 2, kLongWait);
        // Here the double-click event comes without a plain press before it. The count reaches 3
        // only if the button handles that event as a press.
        SendMouse(f.button, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(f.button, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE_WITH_TIMEOUT(steps.count(), 3, kLongWait);
        QTest::qWait(400);
        QCOMPARE(steps.count(), 3);
    }

    void holdStops_data()
    {
        // The string selects the branch in holdStops. A row without a matching branch would leave
        // the hold running and fail the final count.
        QTest::addColumn<QString>("how");
        QTest::newRow("button hidden") << "hide";
        QTest::newRow("container hidden") << "hide container";
        QTest::newRow("button disabled") << "disable";
        QTest::newRow("window disabled") << "disable window";
        QTest::newRow("modal dialog opens") << "modal";
        QTest::newRow("button released elsewhere") << "release elsewhere";
    }
    void holdStops()
    {
        QFETCH(QString, how);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.top));
        QSignalSpy steps(f.button, &CustomButton::mouseClicked);
        QTest::mousePress(f.button, Qt::LeftButton);
        // A short click gives one step too, so only the second shows that the repeat is running
        // before it is interrupted.
        QTRY_VERIFY_WITH_TIMEOUT(steps.count() >= 2, kLongWait);

        // Declared outside the branches so that it stays open during the wait below. In the other
        // rows it is not shown.
        QDialog dialog;
        if (how == "hide")
            f.button->hide();
        else if (how == "hide container")
            f.box->hide();
        else if (how == "disable")
            f.button->setEnabled(false);
        else if (how == "disable window")
            f.top.setEnabled(false);
        else if (how == "modal") {
            // Modality has to be set before show() to take effect.
            dialog.setModal(true);
            dialog.show();
        } else if (how == "release elsewhere")
            QTest::mouseRelease(&f.top, Qt::LeftButton, {}, QPoint(1, 1));
        // Steps up to here are allowed; from here on the number must stay the same for more than
        // three repeat intervals.
        const int stopped = steps.count();
        QTest::qWait(700);
        QCOMPARE(steps.count(), stopped);
        // Closed before the release below, because an open modal dialog blocks input to the
        // window. That release balances the press, so the next row does not start with the left
        // button still down.
        dialog.close();
        QTest::mouseRelease(&f.top, Qt::LeftButton, {}, QPoint(1, 1));
    }
};

QTEST_MAIN(CustomButtonTest)
#include "tst_CustomButton.moc"
