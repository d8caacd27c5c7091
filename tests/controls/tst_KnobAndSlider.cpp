// Knob, click slider and menu rows.
#include "ControlTestSupport.h"

#include "controls/CustomDial.h"
#include "controls/CustomSlider.h"
#include "controls/LinkMenuItem.h"
#include "controls/MyMenuItem.h"

#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidgetAction>
#include <QtTest>

// Qt Test runs the private slots as tests; a slot ending in _data fills the rows that the slot of
// the same name reads with QFETCH. The class has no fields, so the tests hand nothing on to one
// another.
class KnobAndSliderTest : public QObject {
    Q_OBJECT

private slots:
    // Angles run clockwise from straight down, measured from the centre (50, 50) of the dial, and
    // straight down itself counts as 360, not 0. Fractions are cut: (45, 99) lies 5 px left of and
    // 49 px below the centre, atan(5 / 49) is 5.8 degrees and the row wants 5.
    void dialMouseAngle_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("angle");
        QTest::newRow("left") << QPoint(0, 50) << 90;
        QTest::newRow("above") << QPoint(50, 0) << 180;
        QTest::newRow("right") << QPoint(99, 50) << 270;
        QTest::newRow("below") << QPoint(50, 99) << 360;
        QTest::newRow("upper left") << QPoint(10, 10) << 135;
        QTest::newRow("lower right") << QPoint(90, 90) << 315;
        QTest::newRow("right of below") << QPoint(55, 99) << 354;
        QTest::newRow("left of below") << QPoint(45, 99) << 5;
    }
    void dialMouseAngle()
    {
        QFETCH(QPoint, at);
        QFETCH(int, angle);
        CustomDial dial;
        dial.resize(100, 100);
        QCOMPARE(dial.AngleAt(at), angle);
    }

    // With 0..100 spread over 0..360 degrees, value 50 lies at 180. The reversed range (200, 100)
    // is ignored, as it would put value 50 at 150. So is (-5, 400), which leaves the circle: value
    // 0 still lies at 30, the start set before. SetValue emits no valueChanged.
    void dialSetValueAndAngleRange()
    {
        CustomDial dial;
        QSignalSpy changed(&dial, &CustomDial::valueChanged);
        dial.SetValue(50);
        QCOMPARE(dial.Angle(), 180);
        dial.SetAngleRange(200, 100);
        dial.SetValue(50);
        QCOMPARE(dial.Angle(), 180);
        dial.SetAngleRange(30, 330);
        dial.SetValue(100);
        QCOMPARE(dial.Angle(), 330);
        dial.SetAngleRange(-5, 400);
        dial.SetValue(0);
        QCOMPARE(dial.Angle(), 30);
        QCOMPARE(changed.count(), 0);
    }

    // The press at (99, 50) fits the dial's 270 degrees, and moving up the right edge to (99, 5)
    // lowers the pointer angle to about 227. Once the button is up, a move back to the start must
    // not turn the dial.
    void dialDrag()
    {
        CustomDial dial;
        dial.resize(100, 100);
        QSignalSpy changed(&dial, &CustomDial::valueChanged);
        dial.SetValue(75); // 270: straight right
        SendMouse(&dial, QEvent::MouseButtonPress, {99, 50}, Qt::LeftButton, Qt::LeftButton);
        // Anticlockwise towards the top, in small steps.
        for (int y = 45; y >= 5; y -= 5)
            SendMove(&dial, {99, y}, Qt::LeftButton);
        QVERIFY(dial.Angle() < 270);
        QVERIFY(dial.Value() < 75);
        QVERIFY(changed.count() > 0);
        QCOMPARE(changed.last().at(0).toInt(), dial.Value());
        SendMouse(&dial, QEvent::MouseButtonRelease, {99, 5}, Qt::LeftButton, Qt::NoButton);
        const int value = dial.Value();
        SendMove(&dial, {99, 50}, Qt::NoButton);
        QCOMPARE(dial.Value(), value);
    }

    // The pointer goes through 5, 11, 354 and 348 degrees while the dial stands at 360. From 5 to
    // 11 it would pass the end and is held. From 11 to 354 the pointer crosses straight down,
    // which must not count as a turn. From 354 to 348 is a plain turn back, so the value drops and
    // one signal comes.
    void dialDoesNotJumpPastBelow()
    {
        CustomDial dial;
        dial.resize(100, 100);
        dial.SetValue(100); // 360
        QSignalSpy changed(&dial, &CustomDial::valueChanged);
        SendMouse(&dial, QEvent::MouseButtonPress, {45, 99}, Qt::LeftButton, Qt::LeftButton);
        SendMove(&dial, {40, 99}, Qt::LeftButton);
        QCOMPARE(dial.Angle(), 360);
        SendMove(&dial, {55, 99}, Qt::LeftButton);
        QCOMPARE(dial.Angle(), 360);
        QCOMPARE(dial.Value(), 100);
        QCOMPARE(changed.count(), 0);
        SendMove(&dial, {60, 99}, Qt::LeftButton);
        QVERIFY(dial.Angle() < 360);
        QCOMPARE(changed.count(), 1);
    }

    void dialTurnsOnlyWhileLeftHeld()
    {
        CustomDial dial;
        dial.resize(100, 100);
        dial.SetValue(3); // 10 degrees
        QSignalSpy changed(&dial, &CustomDial::valueChanged);
        // Last angle 5 at the release; a later move with another button must not turn it.
        SendMouse(&dial, QEvent::MouseButtonPress, {45, 99}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(&dial, QEvent::MouseButtonRelease, {45, 99}, Qt::LeftButton, Qt::NoButton);
        // This drag goes from 11 to 17 degrees, so a dial that still followed the pointer would
        // leave its 10.
        SendMouse(&dial, QEvent::MouseButtonPress, {40, 99}, Qt::RightButton, Qt::RightButton);
        SendMove(&dial, {40, 99}, Qt::RightButton);
        SendMove(&dial, {35, 99}, Qt::RightButton);
        QCOMPARE(dial.Angle(), 10);
        QCOMPARE(changed.count(), 0);
    }

    // A value range of 0..0 has no span to divide by, and value 5 must come out as angle 0. After
    // SetAngleRange(100, 100) a drag from 90 to about 95 degrees leaves the value at 0, and grab()
    // paints the dial in that state.
    void dialEmptyRanges()
    {
        CustomDial dial;
        dial.resize(100, 100);
        dial.SetRange(0, 0);
        dial.SetValue(5);
        QCOMPARE(dial.Angle(), 0);
        dial.SetRange(0, 10);
        dial.SetAngleRange(100, 100);
        SendMouse(&dial, QEvent::MouseButtonPress, {0, 50}, Qt::LeftButton, Qt::LeftButton);
        SendMove(&dial, {0, 45}, Qt::LeftButton);
        QCOMPARE(dial.Value(), 0);
        dial.grab();
    }

    void dialPressGivesBuddyFocus()
    {
        QWidget top;
        CustomDial* dial = new CustomDial(&top);
        dial->resize(100, 100);
        QWidget* buddy = new QWidget(&top);
        buddy->setFocusPolicy(Qt::StrongFocus);
        dial->SetFocusBuddy(buddy);
        // A widget gets the keyboard focus only in the active window, so the window is shown and
        // activated before the click.
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QApplication::setActiveWindow(&top);
        QTest::mouseClick(dial, Qt::LeftButton);
        QVERIFY(buddy->hasFocus());
    }

    void dialDefaultNeedlePointsDown()
    {
        QWidget holder;
        // The dial is declared after its parent and so destroyed first; the other way round the
        // parent would delete an object on the stack.
        CustomDial dial(&holder);
        dial.resize(60, 60);
        const QImage down = Render(&dial);
        // The centre is (30, 30), so the two pixels lie 10 px below and 10 px above it, and the
        // opaque one tells where the needle points.
        QVERIFY(down.pixelColor(30, 40).alpha() > 200);
        QCOMPARE(down.pixelColor(30, 20).alpha(), 0);
        dial.SetValue(50); // 180: up
        const QImage up = Render(&dial);
        QVERIFY(up.pixelColor(30, 20).alpha() > 200);
        QCOMPARE(up.pixelColor(30, 40).alpha(), 0);
    }

    void sliderClickAndBuddy()
    {
        QWidget top;
        CustomSlider* slider = new CustomSlider(&top);
        slider->setGeometry(0, 0, 20, 100);
        QWidget* buddy = new QWidget(&top);
        buddy->setFocusPolicy(Qt::StrongFocus);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QApplication::setActiveWindow(&top);
        // Without a buddy the slider takes the focus, with one the focus passes on to it. Both
        // left clicks are counted and the right click is not, hence 2.
        QSignalSpy clicked(slider, &CustomSlider::sliderClicked);
        QTest::mouseClick(slider, Qt::LeftButton);
        QVERIFY(slider->hasFocus());
        slider->SetFocusBuddy(buddy, true);
        QTest::mouseClick(slider, Qt::LeftButton);
        QVERIFY(buddy->hasFocus());
        QTest::mouseClick(slider, Qt::RightButton);
        QCOMPARE(clicked.count(), 2);
    }

    void sliderSteps()
    {
        CustomSlider slider;
        slider.SetRange(0, 10);
        slider.SetValue(5);
        slider.StepUp();
        QCOMPARE(slider.value(), 6);
        slider.StepDown();
        slider.StepDown();
        QCOMPARE(slider.value(), 4);
        slider.SetValue(10);
        slider.StepUp();
        QCOMPARE(slider.value(), 10);
    }

    // Without the focus the slider lets the wheel event go on to its parent, which counts it. With
    // the focus it takes the event itself, so the count stays at 1.
    void sliderWheelOnlyWithFocus()
    {
        WheelCounter top;
        auto* layout = new QVBoxLayout(&top);
        CustomSlider* slider = new CustomSlider(&top);
        QWidget* other = new QWidget(&top);
        other->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(slider);
        layout->addWidget(other);
        slider->SetRange(0, 100);
        slider->SetValue(50);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QApplication::setActiveWindow(&top);
        other->setFocus();
        SendWheel(slider, 120);
        QCOMPARE(slider->value(), 50);
        QCOMPARE(top.wheels, 1);
        slider->setFocus();
        SendWheel(slider, 120);
        QVERIFY(slider->value() != 50);
        QCOMPARE(top.wheels, 1);
    }

    // qobject_cast and className() go by the meta-object, so both classes need their own Q_OBJECT;
    // without it className() would give the name of the base class.
    void menuRowsAreTheirOwnClasses()
    {
        MyMenuItem caption;
        LinkMenuItem link;
        QWidget plain;
        QVERIFY(qobject_cast<MyMenuItem*>(&caption));
        QVERIFY(!qobject_cast<MyMenuItem*>(&plain));
        QVERIFY(!qobject_cast<MyMenuItem*>(static_cast<QWidget*>(&link)));
        QVERIFY(qobject_cast<LinkMenuItem*>(&link));
        QVERIFY(!qobject_cast<LinkMenuItem*>(&plain));
        QCOMPARE(QString(caption.metaObject()->className()), QString("MyMenuItem"));
        QCOMPARE(QString(link.metaObject()->className()), QString("LinkMenuItem"));
    }

    void menuRowInWidgetAction()
    {
        QMenu menu;
        auto* row = new MyMenuItem;
        row->setMinimumHeight(28);
        auto* action = new QWidgetAction(&menu);
        // The action takes ownership of the row and the menu owns the action, so nothing here is
        // deleted by hand.
        action->setDefaultWidget(row);
        menu.addAction(action);
        QCOMPARE(row->minimumSize(), QSize(0, 28));
        QVERIFY(qobject_cast<MyMenuItem*>(action->defaultWidget()));
    }
};

QTEST_MAIN(KnobAndSliderTest)
#include "tst_KnobAndSlider.moc"
