// Pixmap slider: orientation, size, value mapping, presses, drags, focus and painting.
#include "ControlTestSupport.h"

#include "controls/PixmapSlider.h"
#include "model/UiScale.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Four clearly different plain colours, so that one pixel of a rendered slider tells which picture
// was painted there.
const QColor kGroove("#202020");
const QColor kFilled("#00ff00");
const QColor kHandle("#ff0000");
const QColor kActive("#0000ff");
} // namespace

// The tests work with real picture files: initTestCase writes them once and setUp loads them into
// a fresh slider. The pixel positions in the tests rely on a groove of 200 by 20 px, or the
// reverse, and a handle of 20 by 20.
class PixmapSliderTest : public QObject {
    Q_OBJECT
    TestPictures pics;
    QString hGroove, hFilled, vGroove, vFilled, square, handle, active;

    // Range 0..100, value 50; travel 180 px, the handle centre at 10 + trunc(v * 1.8).
    void setUp(PixmapSlider& s, bool vertical)
    {
        s.SetGroovePixmaps(vertical ? vGroove : hGroove, vertical ? vFilled : hFilled);
        s.SetHandlePixmaps(handle, active);
        s.SetMargins(0, 0, 0, 0);
        s.SetRange(0, 100);
        s.SetValue(50, false);
    }
    // Turns a position along the slider into a point in the middle of its 20 px thickness, so one
    // table can serve both directions.
    static QPoint along(bool vertical, int p) { return vertical ? QPoint(10, p) : QPoint(p, 10); }

private slots:
    void initTestCase()
    {
        hGroove = pics.write("groove_h", {200, 20}, kGroove);
        hFilled = pics.write("filled_h", {200, 20}, kFilled);
        vGroove = pics.write("groove_v", {20, 200}, kGroove);
        vFilled = pics.write("filled_v", {20, 200}, kFilled);
        square = pics.write("groove_sq", {30, 30}, kGroove);
        handle = pics.write("handle", {20, 20}, kHandle);
        active = pics.write("handle_active", {20, 20}, kActive);
    }
    // Qt Test runs this after a failed test too, so the scale set by orientationAndSize does not
    // leak into the pixel positions of the tests that follow.
    void cleanup() { g_UiScale = 1.0f; }

    // A square groove counts as vertical. At scale 1.15 the expected size is 220 by 22, which is
    // 1.1 times the picture and not 230 by 23.
    void orientationAndSize_data()
    {
        QTest::addColumn<QString>("groove");
        QTest::addColumn<float>("scale");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << "groove_h" << 1.0f << false << QSize(200, 20);
        QTest::newRow("wide 1.15") << "groove_h" << 1.15f << false << QSize(220, 22);
        QTest::newRow("tall") << "groove_v" << 1.0f << true << QSize(20, 200);
        QTest::newRow("square") << "groove_sq" << 1.0f << true << QSize(30, 30);
    }
    void orientationAndSize()
    {
        QFETCH(QString, groove);
        QFETCH(float, scale);
        QFETCH(bool, vertical);
        QFETCH(QSize, size);
        g_UiScale = scale;
        PixmapSlider s;
        // section('/', 0, -2) cuts the file name off a known path and leaves the folder, to which
        // the row's picture name is added.
        s.SetGroovePixmaps(hGroove.section('/', 0, -2) + "/" + groove, QString());
        QCOMPARE(s.IsVertical(), vertical);
        QCOMPARE(s.size(), size);
        QCOMPARE(s.maximumSize(), size);
    }

    // Value 33 gives 33 * 1.8 = 59.4, cut to 59, so the centre is 10 + 59 = 69. The vertical
    // slider has its maximum at the top, so value 0 sits at 10 + 180 = 190.
    void valueMapping_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("centre");
        QTest::newRow("h min") << false << 0 << 10;
        QTest::newRow("h mid") << false << 50 << 100;
        QTest::newRow("h 33") << false << 33 << 69;
        QTest::newRow("h max") << false << 100 << 190;
        QTest::newRow("v max at top") << true << 100 << 10;
        QTest::newRow("v mid") << true << 50 << 100;
        QTest::newRow("v min at bottom") << true << 0 << 190;
    }
    void valueMapping()
    {
        QFETCH(bool, vertical);
        QFETCH(int, value);
        QFETCH(int, centre);
        PixmapSlider s;
        setUp(s, vertical);
        s.SetValue(value, false);
        // The handle picture is centred there.
        const QImage image = Render(&s);
        const QPoint at = along(vertical, centre);
        QVERIFY(SameColour(image.pixelColor(at), kHandle));
        // The handle reaches 10 px to either side of its centre, so 11 px away it must be gone. At
        // the ends one of the two points falls off the picture (10 - 11 = -1) and is skipped.
        for (int outside : {centre - 11, centre + 11})
            if (outside >= 0 && outside < 200)
                QVERIFY(!SameColour(image.pixelColor(along(vertical, outside)), kHandle));
    }

    // At value 50 the handle covers 90 to 109, so 40 and 160 lie clear of it. In both directions
    // the filled picture shows on the side of coordinate 0, although the vertical minimum is at
    // the bottom.
    void filledPart_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("filledAt");
        QTest::addColumn<int>("grooveAt");
        QTest::newRow("horizontal: left of the handle") << false << 40 << 160;
        QTest::newRow("vertical: above the handle") << true << 40 << 160;
    }
    void filledPart()
    {
        QFETCH(bool, vertical);
        QFETCH(int, filledAt);
        QFETCH(int, grooveAt);
        PixmapSlider s;
        setUp(s, vertical);
        const QImage image = Render(&s);
        QVERIFY(SameColour(image.pixelColor(along(vertical, filledAt)), kFilled));
        QVERIFY(SameColour(image.pixelColor(along(vertical, grooveAt)), kGroove));
    }

    // A press beside the handle moves the value one step towards the pointer, not to the pointer.
    // Up is more on the vertical slider, so a press at 30 gives 49 in one direction and 51 in the
    // other. A press on the handle, 90 to 109, steps nothing.
    void pressBesideHandleSteps_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("pressAt");
        QTest::addColumn<int>("expected");
        QTest::newRow("h right") << false << 170 << 51;
        QTest::newRow("h left") << false << 30 << 49;
        QTest::newRow("h on handle") << false << 105 << 50;
        QTest::newRow("v above") << true << 30 << 51;
        QTest::newRow("v below") << true << 170 << 49;
        QTest::newRow("v on handle") << true << 95 << 50;
    }
    void pressBesideHandleSteps()
    {
        QFETCH(bool, vertical);
        QFETCH(int, pressAt);
        QFETCH(int, expected);
        PixmapSlider s;
        setUp(s, vertical);
        QSignalSpy changed(&s, &PixmapSlider::valueChanged);
        QSignalSpy clicked(&s, &PixmapSlider::sliderClicked);
        QTest::mouseClick(&s, Qt::LeftButton, {}, along(vertical, pressAt));
        QCOMPARE(s.Value(), expected);
        // A press on the handle emits no valueChanged, while sliderClicked comes in either case.
        QCOMPARE(changed.count(), expected == 50 ? 0 : 1);
        // Without a change the list is empty and has no entry 0 to read.
        if (expected != 50)
            QCOMPARE(changed.at(0).at(0).toInt(), expected);
        QCOMPARE(clicked.count(), 1);
    }

    void otherButtonsAndLockedIgnored()
    {
        PixmapSlider s;
        setUp(s, false);
        QSignalSpy changed(&s, &PixmapSlider::valueChanged);
        QTest::mouseClick(&s, Qt::RightButton, {}, QPoint(170, 10));
        s.SetLocked(true);
        QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(170, 10));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(s.Value(), 50);
        s.SetLocked(false);
        // The same click at the same place now steps, so it was the button and the lock that held
        // the value before, not the position.
        QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(170, 10));
        QCOMPARE(s.Value(), 51);
    }

    // A centre at 55 maps back to (55 - 10) / 1.8 = 25, or vertically to (190 - 55) / 1.8 = 75.
    // During a drag the widget holds the mouse, so positions outside it such as -50 and 400 can
    // arrive; they end at the range limits.
    void drag_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("expected");
        QTest::newRow("h to 55") << false << 55 << 25;
        QTest::newRow("h past the right end") << false << 400 << 100;
        QTest::newRow("h past the left end") << false << -50 << 0;
        QTest::newRow("v up to 55") << true << 55 << 75;
        QTest::newRow("v past the top") << true << -50 << 100;
        QTest::newRow("v past the bottom") << true << 400 << 0;
    }
    void drag()
    {
        QFETCH(bool, vertical);
        QFETCH(int, to);
        QFETCH(int, expected);
        PixmapSlider s;
        setUp(s, vertical);
        s.show();
        QSignalSpy changed(&s, &PixmapSlider::valueChanged);
        // At value 50 this is the handle's exact centre: the press starts a drag with no offset
        // and makes no step.
        SendMouse(&s, QEvent::MouseButtonPress, along(vertical, 100), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(s.Value(), 50);
        SendMove(&s, along(vertical, to), Qt::LeftButton);
        QCOMPARE(s.Value(), expected);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(changed.last().at(0).toInt(), expected);
        SendMouse(&s, QEvent::MouseButtonRelease, along(vertical, to), Qt::LeftButton, Qt::NoButton);
        SendMove(&s, along(vertical, 100), Qt::NoButton);
        QCOMPARE(s.Value(), expected);
    }

    void dragKeepsGrabOffset()
    {
        // Grabbing the handle 5 px right of its centre keeps that offset.
        PixmapSlider s;
        setUp(s, false);
        SendMouse(&s, QEvent::MouseButtonPress, {105, 10}, Qt::LeftButton, Qt::LeftButton);
        // The centre goes to 60 - 5 = 55, which is value 25; without the offset, 60 would give
        // about 27.8.
        SendMove(&s, {60, 10}, Qt::LeftButton);
        QCOMPARE(s.Value(), 25);
    }

    void dragStopsWithoutLeftButton()
    {
        // The release never arrived (another window took it): moves no longer drag.
        PixmapSlider s;
        setUp(s, false);
        SendMouse(&s, QEvent::MouseButtonPress, {100, 10}, Qt::LeftButton, Qt::LeftButton);
        SendMove(&s, {55, 10}, Qt::NoButton);
        // The move without a button has ended the drag: holding the button again does not revive
        // it without a new press on the handle.
        SendMove(&s, {190, 10}, Qt::LeftButton);
        QCOMPARE(s.Value(), 50);
    }

    void setValueAndSteps()
    {
        PixmapSlider s;
        setUp(s, false);
        QSignalSpy changed(&s, &PixmapSlider::valueChanged);
        s.SetValue(70, false);
        s.SetValue(500, false);
        QCOMPARE(s.Value(), 100);
        QCOMPARE(changed.count(), 0);
        // A step reports its value even when it is held at the limit, as here at 100. The four
        // signals are this step, SetValue(-5, true), the step down held at 0 and the step up to 1.
        s.StepUp();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 100);
        s.SetValue(-5, true);
        QCOMPARE(s.Value(), 0);
        s.StepDown();
        QCOMPARE(s.Value(), 0);
        s.StepUp();
        QCOMPARE(s.Value(), 1);
        QCOMPARE(changed.count(), 4);
    }

    void emptyRangeAndTravel()
    {
        PixmapSlider s;
        setUp(s, false);
        // The span is zero here, so turning the value into a pixel must not divide by it.
        s.SetRange(5, 5);
        s.SetValue(9, true);
        QCOMPARE(s.Value(), 5);
        s.grab();
        QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(170, 10));
        SendMouse(&s, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        SendMove(&s, {150, 10}, Qt::LeftButton);
        QCOMPARE(s.Value(), 5);

        // A handle as long as the groove leaves no travel.
        PixmapSlider t;
        t.SetGroovePixmaps(hGroove, hFilled);
        // 200 px of handle on 200 px of groove make the travel zero, which is the divisor when a
        // pixel becomes a value. Which value results is left open; it must just stay within the
        // range.
        t.SetHandlePixmaps(hGroove, QString());
        t.SetRange(0, 10);
        t.SetValue(3, false);
        t.grab();
        QTest::mouseClick(&t, Qt::LeftButton, {}, QPoint(150, 10));
        SendMove(&t, {20, 10}, Qt::LeftButton);
        QVERIFY(t.Value() >= 0 && t.Value() <= 10);
    }

    void fullIntRange_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::newRow("horizontal") << false;
        QTest::newRow("vertical") << true;
    }
    void fullIntRange()
    {
        // The widest range must not overflow anywhere (the sanitizer build checks).
        QFETCH(bool, vertical);
        PixmapSlider s;
        setUp(s, vertical);
        s.SetRange(INT_MIN, INT_MAX);
        // A step at INT_MAX or INT_MIN is held there, and adding before checking would overflow.
        // The span of the range, 4294967295, does not fit an int either.
        s.SetValue(INT_MAX, false);
        s.StepUp();
        QCOMPARE(s.Value(), INT_MAX);
        s.SetValue(INT_MIN, false);
        s.StepDown();
        QCOMPARE(s.Value(), INT_MIN);
        Render(&s);
        // From INT_MIN this press steps up by one in both directions. One pixel of travel stands
        // for some 24 million values, so the handle stays where it is and the next press still
        // hits it.
        QTest::mouseClick(&s, Qt::LeftButton, {}, along(vertical, 150));
        // Near the minimum: the handle is at the left or bottom end; drag it along.
        SendMouse(&s, QEvent::MouseButtonPress, along(vertical, vertical ? 190 : 10), Qt::LeftButton,
                  Qt::LeftButton);
        SendMove(&s, along(vertical, 400), Qt::LeftButton);
        QCOMPARE(s.Value(), vertical ? INT_MIN : INT_MAX);
        SendMove(&s, along(vertical, -400), Qt::LeftButton);
        QCOMPARE(s.Value(), vertical ? INT_MAX : INT_MIN);
    }

    void activeLookAndFocus()
    {
        QWidget top;
        PixmapSlider* s = new PixmapSlider(&top);
        QWidget* other = new QWidget(&top);
        other->setFocusPolicy(Qt::StrongFocus);
        setUp(*s, false);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QApplication::setActiveWindow(&top);
        QVERIFY(SameColour(PixelOf(s, {100, 10}), kHandle));
        // The click lands on the handle, so the value stays 50 and the handle stays under pixel
        // (100, 10); what changes there is its picture, with the focus.
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(100, 10));
        QVERIFY(s->hasFocus());
        QVERIFY(s->IsActive());
        QVERIFY(SameColour(PixelOf(s, {100, 10}), kActive));
        other->setFocus();
        QVERIFY(!s->IsActive());
        QVERIFY(SameColour(PixelOf(s, {100, 10}), kHandle));
    }

    void focusBuddy()
    {
        QWidget top;
        PixmapSlider* s = new PixmapSlider(&top);
        QWidget* buddy = new QWidget(&top);
        buddy->setFocusPolicy(Qt::StrongFocus);
        setUp(*s, false);
        s->SetFocusBuddy(buddy, true);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QApplication::setActiveWindow(&top);
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(170, 10));
        QVERIFY(buddy->hasFocus());
        QCOMPARE(s->Value(), 51);
        // The slider held the focus for a moment only, so its handle is not active.
        QVERIFY(!s->IsActive());
        // This click comes while the buddy already has the focus, and must step and hand the focus
        // back just the same.
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(170, 10));
        QVERIFY(buddy->hasFocus());
        QCOMPARE(s->Value(), 52);
    }
};

QTEST_MAIN(PixmapSliderTest)
#include "tst_PixmapSlider.moc"
