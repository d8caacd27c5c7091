// Indicators: progress pie angle and reset, circle marker frames and size, pulsing widgets.
#include "ControlTestSupport.h"

#include "controls/ChannelAnimationFrame.h"
#include "controls/Circlewidget.h"
#include "controls/QCustomProgressbar.h"
#include "controls/SignalWidget.h"
#include "model/UiScale.h"

#include <QDir>
#include <QtMath>
#include <QtTest>

namespace {
const QColor kBack("#404040");
const QColor kFront("#ff0000");

// A point on the pie at a clockwise angle from 12 o'clock.
QPoint OnPie(int degrees, int side = 100, int radius = 40)
{
    // Sine goes to x and cosine to y, subtracted because y grows downwards; this makes angles run
    // clockwise from the top. With the defaults, 0 degrees is (50, 10) and 80 degrees is (89, 43).
    const double a = qDegreesToRadians(double(degrees));
    return QPoint(int(side / 2 + radius * std::sin(a)), int(side / 2 - radius * std::cos(a)));
}

// Calls the frames by hand, without a timer, and records the opacity after each one. The starting
// value is not part of the result. W needs nextAnimationFrame() and Opacity().
template <typename W>
QVector<int> Frames(int n)
{
    W widget;
    QVector<int> out;
    for (int i = 0; i < n; ++i) {
        widget.nextAnimationFrame();
        out << widget.Opacity();
    }
    return out;
}
} // namespace

// The temporary directory serves as theme root for the progress bar and is removed together with
// the test object.
class IndicatorsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // Folder and file names have to match what the bar looks for below its theme root. The
        // pictures are as large as the bar in the tests, so picture and widget coordinates agree.
        QDir(dir.path()).mkpath("Processbar");
        QImage back(100, 100, QImage::Format_ARGB32);
        back.fill(kBack);
        back.save(dir.path() + "/Processbar/progress_back.png");
        QImage front(100, 100, QImage::Format_ARGB32);
        front.fill(kFront);
        front.save(dir.path() + "/Processbar/progress_front.png");
    }
    // Undoes the scale set by circleDotSize, after each data row as well.
    void cleanup() { g_UiScale = 1.0f; }

    void progressAngle_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("angle");
        // 5 x 360 / 19 = 94.7, truncated to 94.
        QTest::newRow("5 of 19") << 19 << 5 << 94;
        QTest::newRow("half") << 100 << 50 << 180;
        QTest::newRow("none") << 100 << 0 << 0;
        // A maximum of zero must give angle 0 and not divide by it.
        QTest::newRow("zero maximum") << 0 << 3 << 0;
    }
    void progressAngle()
    {
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(int, angle);
        QCustomProgressbar bar;
        bar.SetMaximum(maximum);
        bar.SetValue(value);
        QCOMPARE(bar.Angle(), angle);
        bar.resize(100, 100);
        // Runs the painting once for each angle, with no theme root set; the picture itself is not
        // checked.
        bar.grab();
    }

    void progressPieFromTwelveClockwise()
    {
        QCustomProgressbar bar;
        bar.SetThemeRoot(dir.path() + "/");
        bar.resize(100, 100);
        bar.SetMaximum(19);
        bar.SetValue(5);
        // The pie covers 0 to 94 degrees, so 10 and 80 lie inside, 110 outside. The point at 350
        // catches the wrong direction: drawn anticlockwise, the pie would cover it.
        const QImage image = Render(&bar);
        QVERIFY(SameColour(image.pixelColor(OnPie(10)), kFront));
        QVERIFY(SameColour(image.pixelColor(OnPie(80)), kFront));
        QVERIFY(SameColour(image.pixelColor(OnPie(110)), kBack));
        QVERIFY(SameColour(image.pixelColor(OnPie(350)), kBack));
    }

    void progressFullThenReset()
    {
        QCustomProgressbar bar;
        bar.SetThemeRoot(dir.path() + "/");
        bar.resize(100, 100);
        bar.SetMaximum(19);
        bar.SetValue(19);
        QCOMPARE(bar.Angle(), 360);
        // Rendered before any event loop runs, while the bar is still full; waiting first would
        // let the reset happen.
        QVERIFY(SameColour(Render(&bar).pixelColor(OnPie(200)), kFront));
        // The bar returns to 0 by itself after reaching its maximum, so a caller cannot rely on
        // reading the full value later.
        QTRY_COMPARE(bar.Value(), 0);
        QVERIFY(SameColour(Render(&bar).pixelColor(OnPie(200)), kBack));
    }

    void circleRingFrames()
    {
        Circlewidget circle;
        circle.resize(40, 40);
        // Grows from 5 to 20 and restarts; 0.7 up to radius 13, then a tenth less per step.
        for (int radius = 6; radius <= 20; ++radius) {
            circle.nextAnimationFrame();
            QCOMPARE(circle.RingRadius(), radius);
            // Opacity is counted in tenths: 7 up to radius 13, 6 at radius 14, down to 0 at radius
            // 20.
            QCOMPARE(circle.RingOpacity(), radius <= 13 ? 7 : 7 - (radius - 13));
        }
        circle.nextAnimationFrame();
        QCOMPARE(circle.RingRadius(), 5);
        QCOMPARE(circle.RingOpacity(), 7);
    }

    void circleDotSize_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::newRow("1.0: 16 px from -8") << 1.0f << 12 << 16;
        // 16 x 1.15 = 18.4, truncated to 18. Half of that is 9, so from the centre at 20 the left
        // edge falls on 11.
        QTest::newRow("1.15: 18 px from -9") << 1.15f << 11 << 18;
    }
    void circleDotSize()
    {
        QFETCH(float, scale);
        QFETCH(int, left);
        QFETCH(int, width);
        g_UiScale = scale;
        QWidget holder;
        Circlewidget circle(&holder);
        circle.resize(40, 40);
        circle.SetColor(QColor("#ff0000"));
        const QImage image = Render(&circle);
        // Through the centre row: solid from the left edge to the right edge of the dot,
        // allowing a pixel of antialiased outline either side.
        int first = -1, last = -1;
        // Finds the first and last clearly visible pixel of the row; the alpha limit skips the
        // faint edge. If nothing is drawn both stay -1 and the checks below fail.
        for (int x = 0; x < 40; ++x)
            if (image.pixelColor(x, 20).alpha() > 100) {
                if (first < 0)
                    first = x;
                last = x;
            }
        QVERIFY2(qAbs(first - left) <= 1, qPrintable(QString::number(first)));
        QVERIFY2(qAbs(last - (left + width)) <= 1, qPrintable(QString::number(last)));
        // Read a quarter of the width left of the centre, x = 16 at both scales, well inside the
        // dot.
        QVERIFY(SameColour(image.pixelColor(20 - width / 4, 20), QColor("#ff0000")));
    }

    void circleCaption()
    {
        Circlewidget circle;
        circle.resize(40, 40);
        circle.SetColor(QColor("#ff0000"));
        circle.SetTextColor(QColor("#00ff00"));
        // Without a text no pixel may have the text colour, so the count after SetText comes from
        // the caption.
        QCOMPARE(CountPixels(&circle, QColor("#00ff00")), 0);
        circle.SetText("8");
        QVERIFY(CountPixels(&circle, QColor("#00ff00")) > 3);
        QCOMPARE(circle.Color(), QColor("#ff0000"));
    }

    void circleStopsWithoutGeometry()
    {
        Circlewidget circle;
        circle.setGeometry(0, 0, 0, 0);
        circle.SetAnimating(true);
        // SetAnimating does not look at the size. The next frame does, and switches the animation
        // off when the widget has no area.
        QVERIFY(circle.IsAnimating());
        circle.nextAnimationFrame();
        QVERIFY(!circle.IsAnimating());

        Circlewidget sized;
        sized.resize(40, 40);
        sized.SetAnimating(true);
        // The ring starts at 5, so a larger radius shows that the timer has produced at least one
        // frame.
        QTRY_VERIFY(sized.RingRadius() > 5);
        sized.SetAnimating(false);
        const int frozen = sized.RingRadius();
        // Lets the event loop run, so a timer still active would change the radius.
        QTest::qWait(200);
        QCOMPARE(sized.RingRadius(), frozen);
    }

    void circleCursorModes()
    {
        Circlewidget circle;
        circle.SetCursorMode(1);
        QCOMPARE(circle.cursor().shape(), Qt::SizeHorCursor);
        // Modes 0 and 7 set no cursor and keep the previous one. Each is tried after a mode that
        // does set one, to tell keeping from resetting.
        circle.SetCursorMode(0);
        QCOMPARE(circle.cursor().shape(), Qt::SizeHorCursor);
        circle.SetCursorMode(2);
        QCOMPARE(circle.cursor().shape(), Qt::SizeAllCursor);
        circle.SetCursorMode(3);
        QCOMPARE(circle.cursor().shape(), Qt::SizeVerCursor);
        circle.SetCursorMode(7);
        QCOMPARE(circle.cursor().shape(), Qt::SizeVerCursor);
    }

    void pulseFrames()
    {
        // One cycle is 18 frames, 10 down to 2 and 2 up to 10. Both ends appear twice because the
        // turn takes a frame of its own; the last two values start the next cycle.
        const QVector<int> expected{10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 9};
        QCOMPARE(Frames<SignalWidget>(expected.size()), expected);
        QCOMPARE(Frames<ChannelAnimationFrame>(expected.size()), expected);
    }

    void pulsePainting()
    {
        QWidget holder;
        SignalWidget disc(&holder);
        disc.resize(20, 20);
        QVERIFY(SameColour(PixelOf(&disc, {10, 10}), QColor("#05ff01")));
        // The corner is transparent because the disc is round; the other widget fills its whole
        // rectangle.
        QCOMPARE(PixelOf(&disc, {0, 0}).alpha(), 0);
        ChannelAnimationFrame frame;
        frame.resize(20, 20);
        QVERIFY(SameColour(PixelOf(&frame, {0, 0}), QColor("#053154")));
        // Nine frames lead to the lowest value, 2 of 10. That is an alpha of about 51 out of 255,
        // below the limit of 80.
        for (int i = 0; i < 9; ++i)
            frame.nextAnimationFrame();
        QCOMPARE(frame.Opacity(), 2);
        QVERIFY(PixelOf(&frame, {0, 0}).alpha() < 80);
    }

    void pulseAnimatesAndFreezes()
    {
        SignalWidget disc;
        disc.SetAnimating(true);
        // The first frame still gives 10, as pulseFrames shows, so this waits for at least the
        // second.
        QTRY_VERIFY(disc.Opacity() < 10);
        disc.SetAnimating(false);
        QVERIFY(!disc.IsAnimating());
        const int frozen = disc.Opacity();
        QTest::qWait(400);
        // Stopping keeps the opacity reached; it does not jump back to full.
        QCOMPARE(disc.Opacity(), frozen);
    }
};

QTEST_MAIN(IndicatorsTest)
#include "tst_Indicators.moc"
