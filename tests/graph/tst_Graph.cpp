// Response-curve graph: geometry, what each view draws, mouse editing, and the curve caches.
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>

#include "GraphTestSupport.h"
#include "channels/EqPlotMaps.h"
#include "channels/SplineCurveHelper.h"
#include "controls/Circlewidget.h"
#include "model/GlobalConstants.h"
#include "model/UiScale.h"
#include "tests/lang/LangTestSupport.h"

namespace {

// Drives the response-curve graph with synthetic pointer events and direct writes to the global
// model, then checks the model bytes, the eqChanged signal, the engine's handle positions and the
// rendered pixels. A typical test shapes g_LiveProgram, makes a graph, hovers, presses, drags and
// releases, and reads the bytes back. The hover matters, since a press with no point hovered
// before it is ignored. Tests of the kept curves compare a graph that lived through a change with
// one newly made for the same model. Globals are shared by all tests, so init() rebuilds the plain
// model before each one.
const QColor kDisc("#324c63");
const QColor kSelect("#399efc");
const QColor kWhite("#ffffff");
const QColor kGrid("#2b415b");

// Writes both crossover sides of one output straight into the live program, without telling any
// graph. Frequencies are 16-bit values in hertz, while type and slope take one byte each. Slope 0
// turns a side off, which PlainModel() relies on, and type stays 0 throughout.
void SetCrossoverBytes(int ch, int hp, int hpSlope, int lp, int lpSlope)
{
    uint8_t* o = OutputBytes(g_LiveProgram, ch);
    WriteS16(o + kOutHpFreq, hp);
    o[kOutHpType] = 0;
    o[kOutHpSlope] = uint8_t(hpSlope);
    WriteS16(o + kOutLpFreq, lp);
    o[kOutLpType] = 0;
    o[kOutLpSlope] = uint8_t(lpSlope);
}

// Factory bands (0 dB), crossovers off, nothing shown, every output in its own group.
void PlainModel()
{
    // Comes first because it fills the whole model; the loop then replaces the parts the tests
    // need in a known state.
    InitParameterModel();
    for (int ch = 0; ch < kOutputCount; ++ch) {
        SetCrossoverBytes(ch, 20, 0, 20000, 0);
        g_ChannelLineShown[ch] = 0;
        // Each channel's group is its own number, so no two channels share one and an edit stays
        // on its channel.
        g_LinkGroup[ch] = ch;
    }
    g_DataLocked = 0;
    g_CurrentChannel = 0;
}

// Every output boosted and cut its own way, with both crossover sides on.
void ShapedModel()
{
    PlainModel();
    for (int ch = 0; ch < kOutputCount; ++ch) {
        for (int band = 0; band < kOutputBandCount; ++band) {
            // The remainder runs from 0 to 8, so gains run from 552 to 648, which is -4.8 to +4.8
            // dB around 600. Band 0 of channel 0 gives (0 - 4) * 12 = -48, hence 552.
            const int gain = 600 + ((band * 7 + ch * 13) % 9 - 4) * 12;
            WriteS16(BandBytes(g_LiveProgram, ch, band) + kBandGain, gain);
        }
        // Channel 0 gets 40 Hz and 16000 Hz, channel 5 gets 165 Hz and 8500 Hz, so the two sides
        // stay well apart on every output.
        SetCrossoverBytes(ch, 40 + 25 * ch, 3, 16000 - 1500 * ch, 3);
    }
}

QImage Image(CCFStatic& graph)
{
    return Render(&graph);
}

// The rendering as painted, premultiplied, so that no faint pixel is rounded away.
QImage Exact(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so the image holds just what the graph
    // and its child widgets paint over the transparent fill.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int Count(const QImage& image, const QColor& colour, int tolerance = 10)
{
    return CountNear(image, image.rect(), colour, tolerance);
}

} // namespace

class GraphTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseSkinAtScale(1.0f); }
    // Runs before every data row as well, so a row never sees bytes edited by the row before it.
    void init() { PlainModel(); }
    // geometry() sets the scale directly and a failed check leaves the test early, so the scale is
    // put back here, where it happens either way.
    void cleanup() { g_UiScale = 1.0f; }

    void geometry_data();
    void geometry();
    void markersHoldTheirText_data();
    void markersHoldTheirText();
    void gainTextsClearOfMarkers_data();
    void gainTextsClearOfMarkers();
    void splineOfTheCurve();
    void splineFollowsCatmullRom();

    void lockedView();
    void selectedBand();
    void noSelectionHidesRingTextAndHandles();
    void currentChannelMarkedShownDrawsTheSame();
    void graphicModeHasNoBandwidthHandles();
    void ringIsNotRestartedByRepaints();

    void hoverPriorityAndCursors();
    void crossoverPressAndDrag_data();
    void crossoverPressAndDrag();
    void graphicModeDragKeepsTheFrequency();
    void pressEditsThePointUnderThePointer();
    void bandwidthHandleOutAndBack_data();
    void bandwidthHandleOutAndBack();
    void dragsPastThePlotClamp_data();
    void dragsPastThePlotClamp();
    void pressOnEmptySpaceEditsNothing();

    void changedBytesShowAtTheNextRepaint();
    void dragOnAnUnlinkedChannelKeepsTheOthers();
    void resizeRebuildsTheCurves();
    void everyChangeShowsAsFreshlyDrawn_data();
    void everyChangeShowsAsFreshlyDrawn();
    void badBytesAreDrawnClampedAndKept();
};

void GraphTest::geometry_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QRect>("plot");
    QTest::newRow("700 x 300") << 700 << 300 << 1.0f << QRect(QPoint(40, 10), QPoint(685, 270));
    // The margins stay the same at both scales: 40 px left, 10 px above, and a last plot column
    // and row at width - 15 and height - 30. For 1050 x 450 that gives 1035 and 420.
    QTest::newRow("1050 x 450 at 1.5") << 1050 << 450 << 1.5f << QRect(QPoint(40, 10), QPoint(1035, 420));
}

void GraphTest::geometry()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(float, scale);
    QFETCH(QRect, plot);
    g_UiScale = scale;
    auto graph = MakeGraph(w, h);
    QCOMPARE(graph->PlotRect(), plot);
    QCOMPARE(graph->Engine().PlotWidth(), plot.width());
    QCOMPARE(graph->Engine().PlotHeight(), plot.height());
    // GainToY() counts from the top of the plot, while the baseline is in widget coordinates, so
    // the 10 px top margin is added.
    QCOMPARE(graph->Engine().Baseline(), GainToY(0, plot.height()) + 10);

    const QImage image = Image(*graph);
    // The plot's left border, and the 1 kHz and 100 Hz grid lines above the curve.
    QVERIFY(SameColour(image.pixelColor(40, 30), kGrid));
    for (double f : {100.0, 1000.0}) {
        // The exact position is cut to a whole pixel after the 40 px margin is added; the line is
        // expected in that column.
        const int x = int(FreqToXF(f, plot.width()) + 40);
        QVERIFY2(SameColour(image.pixelColor(x, plot.top() + 5), kGrid), qPrintable(QString::number(f)));
        // Two columns further the grid colour must be gone, so an area filled with that colour
        // cannot pass for a line.
        QVERIFY(!SameColour(image.pixelColor(x + 2, plot.top() + 5), kGrid));
    }
    // The +6 dB line, a quarter of the plot down.
    const int y6 = plot.top() + plot.height() * 2 / 8;
    QVERIFY(SameColour(image.pixelColor(plot.left() + 3, y6), kGrid));
    // Every band and both crossover sides have a disc.
    QCOMPARE(graph->Engine().BandCount(), 31);
    // Steps of 8 land on bands 0, 8, 16 and 24, and on 32, the low-pass side.
    for (int point = 0; point <= 32; point += 8) {
        const QPoint c = Centre(graph->Engine().HandleRect(point));
        // The 3 x 3 probe sits 4 to 6 px left of the centre, inside the disc but beside the number
        // written in its middle.
        QVERIFY2(CountNear(image, QRect(c - QPoint(6, 1), QSize(3, 3)), kDisc, 3) > 0, qPrintable(QString::number(point)));
    }
}

void GraphTest::markersHoldTheirText_data()
{
    QTest::addColumn<float>("scale");
    for (float scale : {1.0f, 1.15f, 1.25f, 1.48f, 1.5f, 1.75f})
        QTest::addRow("%.2f", double(scale)) << scale;
}

// Each round marker holds its number or letter in the disc font, and the gain axis texts
// stay inside the graph, clear of the H marker at 20 Hz on the plot's left edge.
void GraphTest::markersHoldTheirText()
{
    QFETCH(float, scale);
    UseSkinAtScale(scale);
    auto graph = MakeGraph(ScaleTrunc(700), ScaleTrunc(300));
    // Polishing applies the style sheet's font. Measured before that, the texts could have other
    // sizes than the painted ones.
    graph->ensurePolished();
    const EQFilter& engine = graph->Engine();
    const QFontMetrics disc(graph->DiscFont());
    for (int point = 0; point <= engine.LowPassIndex(); ++point) {
        // Points count from 0 while the numbers on the discs count from 1. The two crossover sides
        // follow the last band and carry letters.
        const QString caption = point == engine.HighPassIndex()  ? QStringLiteral("H")
                                : point == engine.LowPassIndex() ? QStringLiteral("L")
                                                                 : QString::number(point + 1);
        const QRectF marker = engine.HandleRect(point);
        QVERIFY2(disc.horizontalAdvance(caption) <= marker.width() && disc.height() <= marker.height(),
                 qPrintable(QStringLiteral("%1: %2x%3 text in a %4x%5 marker")
                                .arg(caption)
                                .arg(disc.horizontalAdvance(caption))
                                .arg(disc.height())
                                .arg(marker.width())
                                .arg(marker.height())));
    }
    const QRect h = engine.HandleRect(engine.HighPassIndex()).toAlignedRect();
    // PlainModel() leaves the high-pass at 20 Hz, the low end of the axis, so its marker is
    // centred on the plot's left edge and reaches into the margin that holds the gain texts.
    QCOMPARE(engine.HandleCentre(engine.HighPassIndex()).x(), graph->PlotRect().left());
    // Nine texts label the ends of the eight 3 dB steps.
    for (int i = 0; i <= 8; ++i) {
        const QRect text = graph->DbTextRect(i);
        QVERIFY2(!text.intersects(h), qPrintable(QString::number(i)));
        QVERIFY2(text.left() >= 0 && text.right() < graph->PlotRect().left(), qPrintable(QString::number(i)));
    }
    UseSkinAtScale(1.0f);
}

void GraphTest::gainTextsClearOfMarkers_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<double>("fontTimes");
    QTest::addColumn<int>("selected");
    // A larger font as at a screen of more dots per inch, where point sizes grow.
    for (float scale : {0.98f, 1.0f, 1.15f, 1.25f, 1.5f, 1.75f})
        for (double times : {1.0, 1.5})
            for (int selected : {-1, 0, 30, 31, 32})
                QTest::addRow("%.2f font x%.1f selected %d", double(scale), times, selected) << scale << times << selected;
}

// No gain axis text lies under a marker, the ring of the selected one or its text, with
// the crossover and the first band at the plot's left edge.
void GraphTest::gainTextsClearOfMarkers()
{
    QFETCH(float, scale);
    QFETCH(double, fontTimes);
    QFETCH(int, selected);
    UseSkinAtScale(scale);
    SetCrossoverBytes(0, 20, 0, 20000, 0);
    auto graph = MakeGraph(ScaleTrunc(700), ScaleTrunc(300));
    graph->ensurePolished();
    QFont font = graph->font();
    // QFontInfo gives the pixel size in use even where the font was set in points, for which
    // QFont::pixelSize() would return -1. The lower bound of 1 is there because Qt refuses a pixel
    // size of 0.
    font.setPixelSize(qMax(1, int(QFontInfo(font).pixelSize() * fontTimes)));
    graph->setFont(font);
    graph->UpdateCurve(selected);
    // The ring takes its place on a paint.
    Image(*graph);
    Image(*graph);
    const EQFilter& engine = graph->Engine();
    // Collects everything that may cover an axis text, each with a name for the message. Empty
    // rectangles are passed over in the check below.
    QList<QPair<QString, QRect>> covers;
    for (int point = 0; point <= engine.LowPassIndex(); ++point)
        covers.append({QStringLiteral("marker %1").arg(point), engine.HandleRect(point).toAlignedRect()});
    covers.append({QStringLiteral("point text"), graph->PointTextRect()});
    if (selected >= 0)
        covers.append({QStringLiteral("ring"), graph->Ring()->geometry()});
    // Overlaps are gathered rather than checked one by one, so a failing row reports every text
    // and marker that collide.
    QStringList faults;
    for (int i = 0; i <= 8; ++i) {
        const QRect text = graph->DbTextRect(i);
        for (const auto& cover : covers)
            if (!cover.second.isEmpty() && cover.second.intersects(text))
                faults << QStringLiteral("text %1 under %2").arg(i).arg(cover.first);
    }
    // Comes before the check because a failing QVERIFY2 returns at once, and the next test would
    // then start at this row's scale.
    UseSkinAtScale(1.0f);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void GraphTest::splineOfTheCurve()
{
    ShapedModel();
    auto graph = MakeGraph();
    Image(*graph);
    const QPolygonF& curve = graph->Engine().Curve();
    // 241 grid points make 240 spans. With two segments a span yields start, middle and end, so
    // 240 * 3 = 720 points, and span k begins at index 3 * k.
    QCOMPARE(curve.size(), 241);
    const QVector<QPointF> points = SplineCurvePoints(curve, 0.5, 2, false);
    QCOMPARE(points.size(), 720);
    // Every grid point is on the spline, at the end of one span and the start of the next.
    for (int k = 0; k < 240; ++k) {
        QVERIFY2(points[3 * k] == curve[k], qPrintable(QString::number(k)));
        if (k > 0)
            QVERIFY2(points[3 * k - 1] == curve[k], qPrintable(QString::number(k)));
    }
    // The stroked path uses 719 of them and ends half a grid step before 20 kHz; the shared
    // points are kept once: 1 + 240 * 2 - 1 elements.
    const QPainterPath& path = graph->CurvePath();
    QCOMPARE(path.elementCount(), 480);
    QVERIFY(path.elementAt(0).isMoveTo());
    const QPainterPath::Element last = path.elementAt(479);
    // Index 717 starts the last span, 718 is its middle and 719 its end, so the path stops at the
    // middle.
    QCOMPARE(QPointF(last.x, last.y), points[718]);
    QVERIFY(last.x > curve[239].x() && last.x < curve[240].x());
}

void GraphTest::splineFollowsCatmullRom()
{
    // Span 1 of (0,0) (1,0) (2,0) (3,4): tangents (1,0) and (1,2); its middle dips to -0.25.
    const QPolygonF points(QVector<QPointF>{QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(3, 4)});
    // Each expected middle follows from the Hermite form at one half: the mean of the two end
    // points plus an eighth of the first tangent minus the second. For span 1 that is (1.5, 0) +
    // ((1, 0) - (1, 2)) / 8 = (1.5, -0.25). Three spans of three points give the size 9, with the
    // middles at 1, 4 and 7.
    const QVector<QPointF> spline = SplineCurvePoints(points, 0.5, 2, false);
    QCOMPARE(spline.size(), 9);
    QCOMPARE(spline[4], QPointF(1.5, -0.25));
    // The open ends repeat their end points: the first span stays on the x axis.
    QCOMPARE(spline[1], QPointF(0.4375, 0.0));
    // Span 2 from (2,0) to (3,4), tangents (1,2) and (0.5,2) (the end repeated): its middle.
    QCOMPARE(spline[7], QPointF(2.5625, 2.0));
    // A single point has no span, so the path has to come back empty.
    QVERIFY(SplineCurveHelper(QPolygonF(QVector<QPointF>{QPointF(1, 1)}), 0.5, 2, false).isEmpty());
}

void GraphTest::lockedView()
{
    // The shaped curve differs from a flat line; on the plain model a curve drawn by mistake would
    // hide on the middle line.
    ShapedModel();
    g_DataLocked = 1;
    auto graph = MakeGraph();
    // Selects a band while locked: the ring, its text and its colour must stay away even then.
    graph->UpdateCurve(17);
    const QImage image = Image(*graph);
    const QRect plot = graph->PlotRect();
    // For the 300 px graph this is 10 + 261 / 2 = 140, the row of the flat line that stands in for
    // the curve.
    const int mid = plot.top() + plot.height() / 2;
    const QColor colour(g_ChannelColors[0]);
    for (int x : {plot.left() + 5, 300, plot.right() - 5})
        QVERIFY2(SameColour(image.pixelColor(x, mid), colour, 12), qPrintable(QString::number(x)));
    QCOMPARE(CountNear(image, image.rect(), kDisc, 3), 0);
    QCOMPARE(Count(image, kWhite), 0);
    QCOMPARE(Count(image, kSelect), 0);
    QVERIFY(graph->Ring()->geometry().isEmpty());
    // The channel's curve is not drawn: nothing of its colour off the middle line.
    QCOMPARE(CountNear(image, QRect(plot.left(), plot.top(), plot.width(), mid - plot.top() - 3), colour, 12), 0);
}

void GraphTest::selectedBand()
{
    auto graph = MakeGraph();
    graph->UpdateCurve(17);
    const QImage image = Image(*graph);
    const EQFilter& e = graph->Engine();
    const QRectF handle = e.HandleRect(17);
    // The ring is the handle grown by 12 px on each side, so a handle 17 px wide makes the 41 px
    // ring checked below.
    QCOMPARE(graph->Ring()->geometry(),
             QRect(int(handle.x() - 12), int(handle.y() - 12), int(handle.width() + 24), int(handle.height() + 24)));
    QCOMPARE(graph->Ring()->geometry().size(), QSize(41, 41));
    QVERIFY(graph->Ring()->IsAnimating());
    // The text, the dashed line above the ring and both bandwidth handles.
    QVERIFY(CountNear(image, e.LabelRect(17).toRect(), kWhite) > 20);
    const int x = int(handle.x() + handle.width() / 2);
    // A strip three pixels wide around the handle's centre column, starting at the top of the
    // plot, catches the dashed line however its position was rounded.
    QVERIFY(CountNear(image, QRect(x - 1, 10, 3, int(handle.y()) - 14), kSelect) > 5);
    QVERIFY(CountNear(image, e.LeftQHandle(17).adjusted(-1, -1, 1, 1), kSelect) > 6);
    QVERIFY(CountNear(image, e.RightQHandle(17).adjusted(-1, -1, 1, 1), kSelect) > 6);
    // No disc under the ring; the neighbours keep theirs.
    QCOMPARE(CountNear(image, QRect(Centre(handle) - QPoint(3, 3), QSize(7, 7)), kDisc, 3), 0);
    // Band 12 shows that the missing disc belongs to the selection and is not a general absence of
    // discs.
    QVERIFY(CountNear(image, QRect(Centre(e.HandleRect(12)) - QPoint(6, 1), QSize(3, 3)), kDisc, 3) > 0);
}

void GraphTest::noSelectionHidesRingTextAndHandles()
{
    auto graph = MakeGraph();
    graph->UpdateCurve(17);
    // Confirms the selection colour was there at first, so that finding none later proves
    // something was removed.
    QVERIFY(Count(Image(*graph), kSelect) > 0);
    graph->UpdateCurve(-1);
    const QImage image = Image(*graph);
    QVERIFY(graph->Ring()->geometry().isEmpty());
    QCOMPARE(Count(image, kSelect), 0);
    QCOMPARE(CountNear(image, graph->Engine().LabelRect(17).toRect(), kWhite), 0);
    QCOMPARE(graph->SelectedPoint(), -1);
    QCOMPARE(graph->HoveredPoint(), -1);
}

void GraphTest::currentChannelMarkedShownDrawsTheSame()
{
    ShapedModel();
    // Channel 3 is both the graph's channel and marked as shown. Were its curve stroked twice, the
    // half-covered edge pixels would come out stronger and the last comparison would fail.
    g_ChannelLineShown[3] = 1;
    auto graph = MakeGraph(700, 300, 3);
    const QImage alone = Image(*graph);
    g_ChannelLineShown[2] = 1;
    // A control: marking a different channel must change the picture, otherwise the equality below
    // would also hold for a graph that ignores the flags.
    QVERIFY(Image(*graph) != alone);
    g_ChannelLineShown[2] = 0;
    g_ChannelLineShown[3] = 0;
    QCOMPARE(Image(*graph), alone);
}

void GraphTest::graphicModeHasNoBandwidthHandles()
{
    auto graph = MakeGraph();
    graph->SetGraphicMode(true, false);
    graph->UpdateCurve(17);
    const QImage image = Image(*graph);
    const EQFilter& e = graph->Engine();
    // The engine still returns rectangles for the bandwidth handles in graphic mode, so the test
    // can look there and find them unpainted.
    QCOMPARE(CountNear(image, e.LeftQHandle(17).adjusted(-1, -1, 1, 1), kSelect), 0);
    QCOMPARE(CountNear(image, e.RightQHandle(17).adjusted(-1, -1, 1, 1), kSelect), 0);
    QVERIFY(CountNear(image, e.LabelRect(17).toRect(), kWhite) > 20);
}

// Repaints must leave a running ring alone. Placing it again or restarting its timer on every
// paint would hold the animation back for as long as the graph is redrawn often.
void GraphTest::ringIsNotRestartedByRepaints()
{
    auto graph = MakeGraph();
    graph->UpdateCurve(17);
    Image(*graph);
    auto* timer = graph->Ring()->findChild<QTimer*>();
    QVERIFY(timer && timer->isActive());
    int moves = 0;
    // Counts moves and resizes of the ring. Returning false lets each event continue to the ring,
    // so watching does not change its behaviour.
    struct Counter : QObject {
        int* n;
        explicit Counter(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* ev) override
        {
            if (ev->type() == QEvent::Move || ev->type() == QEvent::Resize)
                ++*n;
            return false;
        }
    } counter(&moves);
    Image(*graph); // the first placement's move and resize reach the hidden ring now
    graph->Ring()->installEventFilter(&counter);
    QTest::qSleep(30); // no events: the timer cannot fire meanwhile
    for (int i = 0; i < 3; ++i)
        Image(*graph);
    // An undisturbed timer has used up at least the 30 ms slept above, whereas a restarted one
    // would again have its full interval ahead.
    QVERIFY2(timer->remainingTime() < 45, qPrintable(QString::number(timer->remainingTime())));
    QCOMPARE(moves, 0);
    graph->Ring()->removeEventFilter(&counter);
}

// Which point a pointer picks where handles overlap, and the cursor it gets.
void GraphTest::hoverPriorityAndCursors()
{
    // One row of the table: model() writes the bytes before the graph is made, and pointer() then
    // takes the position from that graph's engine, so no pixel positions are written out by hand.
    struct Case {
        const char* name;
        int height;
        bool graphic;
        std::function<void()> model;
        std::function<QPoint(const EQFilter&)> pointer;
        int expected;
        Qt::CursorShape cursor;
    };
    const auto centreOf = [](int point) {
        return [point](const EQFilter& e) { return Centre(e.HandleRect(point)); };
    };
    // Band 4's disc on band 3's right bandwidth handle; band 2's disc on band 3's left one.
    const auto onRightHandle = [] {
        EQFilter e;
        e.Setup(QRect(QPoint(40, 10), QPoint(685, 270)), 0, EQFilter::kOutputKind);
        const QPoint q = e.RightQHandle(3).center();
        const int gain = int(std::lround(double(YToGain(q.y() - 10, 261)) * 10)) + 600;
        SetBandBytes(0, 4, XToFreq(q.x() - 40, 646) + 1, gain, 133);
    };
    const auto onLeftHandle = [] {
        EQFilter e;
        e.Setup(QRect(QPoint(40, 10), QPoint(685, 270)), 0, EQFilter::kOutputKind);
        const QPoint q = e.LeftQHandle(3).center();
        const int gain = int(std::lround(double(YToGain(q.y() - 10, 261)) * 10)) + 600;
        SetBandBytes(0, 2, XToFreq(q.x() - 40, 646) + 1, gain, 133);
    };
    const auto rightHandle = [](const EQFilter& e) { return e.RightQHandle(3).center(); };
    const auto leftHandle = [](const EQFilter& e) { return e.LeftQHandle(3).center(); };
    // The expected points fit a search that tries the low-pass, then the high-pass, then the bands
    // from 0 upwards, each with its disc and, outside graphic mode, its bandwidth handles. So band
    // 3's handle wins over band 4's disc, but band 2's disc wins over band 3's handle. The cursor
    // tells the allowed movement: both ways for a disc, up and down in graphic mode, sideways for
    // crossovers and bandwidth.
    const Case cases[] = {
        {"two bands in one place: the lower number", 300, false,
         [] { SetBandBytes(0, 5, 1000, 660, 133); SetBandBytes(0, 9, 1000, 660, 133); }, centreOf(5), 5,
         Qt::SizeAllCursor},
        {"two bands in one place, graphic mode", 300, true,
         [] { SetBandBytes(0, 5, 1000, 660, 133); SetBandBytes(0, 9, 1000, 660, 133); }, centreOf(5), 5,
         Qt::SizeVerCursor},
        {"a band under the low-pass handle", 300, false,
         [] { SetCrossoverBytes(0, 20, 3, 5000, 3); SetBandBytes(0, 20, 5000, 510, 133); }, centreOf(32), 32,
         Qt::SizeHorCursor},
        {"a band under the high-pass handle", 300, false,
         [] { SetCrossoverBytes(0, 200, 3, 20000, 3); SetBandBytes(0, 8, 200, 540, 133); }, centreOf(31), 31,
         Qt::SizeHorCursor},
        {"high-pass and low-pass overlapping", 120, false, [] { SetCrossoverBytes(0, 1000, 3, 1000, 3); },
         [](const EQFilter& e) { return QPoint(Centre(e.HandleRect(32)).x(), int(e.HandleRect(32).y()) + 2); }, 32,
         Qt::SizeHorCursor},
        {"a bandwidth handle over the next band's disc", 300, false, onRightHandle, rightHandle, 3,
         Qt::SizeHorCursor},
        {"the same in graphic mode: the disc", 300, true, onRightHandle, rightHandle, 4, Qt::SizeVerCursor},
        {"a disc over the next band's bandwidth handle", 300, false, onLeftHandle, leftHandle, 2,
         Qt::SizeAllCursor},
    };
    for (const Case& c : cases) {
        // Clears what the previous row wrote; the row's own model() then changes only what it
        // needs.
        PlainModel();
        c.model();
        auto graph = MakeGraph(700, c.height);
        graph->SetGraphicMode(c.graphic, false);
        const QPoint p = c.pointer(graph->Engine());
        Hover(graph.get(), p);
        QVERIFY2(graph->HoveredPoint() == c.expected,
                 qPrintable(QStringLiteral("%1: %2").arg(c.name).arg(graph->HoveredPoint())));
        QCOMPARE(graph->SelectedPoint(), c.expected);
        QVERIFY2(graph->cursor().shape() == c.cursor, c.name);
        // The ring lies over the selected point and is a widget with its own cursor, so it has to
        // show the same shape as the graph.
        QVERIFY2(graph->Ring()->cursor().shape() == c.cursor, c.name);
        // Off every handle: the point stays selected, the cursor returns to the arrow.
        Hover(graph.get(), QPoint(60, 30));
        QVERIFY2(graph->SelectedPoint() == c.expected, c.name);
        QCOMPARE(graph->cursor().shape(), Qt::ArrowCursor);
    }
}

void GraphTest::crossoverPressAndDrag_data()
{
    QTest::addColumn<int>("point");
    QTest::addColumn<int>("dx");
    // Each side is dragged towards the other, by a distance that keeps them from meeting, so no
    // limit affects the result.
    QTest::newRow("H") << 31 << 25;
    QTest::newRow("L") << 32 << -25;
}

void GraphTest::crossoverPressAndDrag()
{
    QFETCH(int, point);
    QFETCH(int, dx);
    SetCrossoverBytes(0, 200, 3, 5000, 3);
    auto graph = MakeGraph();
    QSignalSpy changed(graph.get(), &CCFStatic::eqChanged);
    const QPoint p = Centre(graph->Engine().HandleRect(point));
    Hover(graph.get(), p);
    Press(graph.get(), p);
    // The press alone announces the point once, before anything has moved.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), (QVariantList{point, false}));
    const int offset = point == 31 ? kOutHpFreq : kOutLpFreq;
    const int before = ReadS16(OutputBytes(g_LiveProgram, 0) + offset);

    DragTo(graph.get(), p + QPoint(dx, 0));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1), (QVariantList{point, false}));
    const int moved = ReadS16(OutputBytes(g_LiveProgram, 0) + offset);
    QVERIFY(moved != before);
    // The bytes in the model and the engine's own frequency must agree after the drag, since the
    // curve and the handles are drawn from the engine.
    QCOMPARE(moved, point == 31 ? graph->Engine().HighPassFrequency() : graph->Engine().LowPassFrequency());
    // Up and down only: the frequency stays, nothing is announced.
    DragTo(graph.get(), p + QPoint(dx, 30));
    DragTo(graph.get(), p + QPoint(dx, -30));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(ReadS16(OutputBytes(g_LiveProgram, 0) + offset), moved);
    Release(graph.get(), p + QPoint(dx, -30));
    QCOMPARE(graph->Engine().DragIndex(), -1);
    QCOMPARE(graph->SelectedPoint(), point);
    // Moves after the release only hover.
    DragTo(graph.get(), p + QPoint(3 * dx, 0));
    QCOMPARE(changed.count(), 2);
}

void GraphTest::graphicModeDragKeepsTheFrequency()
{
    auto graph = MakeGraph();
    graph->SetGraphicMode(true, false);
    const EQFilter& e = graph->Engine();
    // Where the parametric mode has the right bandwidth handle, graphic mode has nothing.
    const QPoint q = e.RightQHandle(17).center();
    Hover(graph.get(), q);
    // A hit here would let a press start a bandwidth drag that graphic mode does not offer.
    QCOMPARE(graph->HoveredPoint(), -1);
    const QPoint p = Centre(e.HandleRect(17));
    Hover(graph.get(), p);
    QSignalSpy changed(graph.get(), &CCFStatic::eqChanged);
    Press(graph.get(), p);
    QVERIFY(!e.LeftDrag() && !e.RightDrag());
    for (int step = 1; step <= 6; ++step)
        DragTo(graph.get(), p + QPoint(40 * step, -5 * step));
    Release(graph.get(), p + QPoint(240, -30));
    // The pointer went 240 px sideways, yet frequency and width keep their factory values of 1000
    // Hz and 133.
    QCOMPARE(BandFreqAt(0, 17), 1000);
    QCOMPARE(BandWidthAt(0, 17), 133);
    // 30 px up on a plot of 261 px for 24 dB is about 2.8 dB, so the gain ends near 628.
    QVERIFY(BandGainAt(0, 17) > 620);
    // At least the press and one drag step are announced. The exact number is left open, and each
    // signal has to name band 17.
    QVERIFY(changed.count() >= 2);
    for (const QList<QVariant>& args : changed)
        QCOMPARE(args, (QVariantList{17, false}));
}

// The last hovered point may be another band: a band row or the keyboard selected it.
void GraphTest::pressEditsThePointUnderThePointer()
{
    auto graph = MakeGraph();
    const QPoint p = Centre(graph->Engine().HandleRect(7));
    Hover(graph.get(), p);
    // Moves hover and selection to band 3 while the pointer rests on band 7, so the press has to
    // look up the point again from its position.
    graph->UpdateCurve(3);
    QCOMPARE(graph->HoveredPoint(), 3);
    QSignalSpy changed(graph.get(), &CCFStatic::eqChanged);
    Press(graph.get(), p);
    DragTo(graph.get(), p + QPoint(0, -40));
    Release(graph.get(), p + QPoint(0, -40));
    // 40 px up is about 3.7 dB, which puts band 7 near 637 and leaves band 3 at its factory 600
    // and 40 Hz.
    QVERIFY(BandGainAt(0, 7) > 630);
    QCOMPARE(BandGainAt(0, 3), 600);
    QCOMPARE(BandFreqAt(0, 3), 40);
    QCOMPARE(changed.first(), (QVariantList{7, false}));
    QCOMPARE(graph->SelectedPoint(), 7);
}

void GraphTest::bandwidthHandleOutAndBack_data()
{
    QTest::addColumn<bool>("left");
    QTest::newRow("left handle") << true;
    QTest::newRow("right handle") << false;
}

void GraphTest::bandwidthHandleOutAndBack()
{
    QFETCH(bool, left);
    // One octave wide: no other band's handle lies on this band's (at the factory 1.38
    // octaves band 12's right handle covers band 17's left one, and wins).
    SetBandBytes(0, 17, 1000, 600, 95);
    auto graph = MakeGraph();
    const EQFilter& e = graph->Engine();
    const QPoint q = (left ? e.LeftQHandle(17) : e.RightQHandle(17)).center();
    Hover(graph.get(), q);
    QCOMPARE(graph->HoveredPoint(), 17);
    QCOMPARE(graph->cursor().shape(), Qt::SizeHorCursor);
    QSignalSpy changed(graph.get(), &CCFStatic::eqChanged);
    Press(graph.get(), q);
    QCOMPARE(e.LeftDrag(), left);
    QCOMPARE(e.RightDrag(), !left);
    // Outwards is left for the left handle and right for the right one, and both directions must
    // widen the band.
    const QPoint out = q + QPoint(left ? -20 : 20, 0);
    DragTo(graph.get(), q);
    // Handles sit on whole pixels, so a drag to the handle's own centre may come back one unit off
    // the 95 that was set.
    QVERIFY2(qAbs(BandWidthAt(0, 17) - 95) <= 1, qPrintable(QString::number(BandWidthAt(0, 17))));
    DragTo(graph.get(), out);
    QVERIFY(BandWidthAt(0, 17) > 95 + 20);
    DragTo(graph.get(), q);
    Release(graph.get(), q);
    QVERIFY2(qAbs(BandWidthAt(0, 17) - 95) <= 1, qPrintable(QString::number(BandWidthAt(0, 17))));
    QCOMPARE(BandFreqAt(0, 17), 1000);
    QCOMPARE(BandGainAt(0, 17), 600);
    // One signal for the press and one for each of the three drags.
    QCOMPARE(changed.count(), 4);
}

void GraphTest::dragsPastThePlotClamp_data()
{
    QTest::addColumn<int>("point");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");
    // Offsets count from the start of the output's bytes, where band 17 begins after 17 items of
    // kItemSize. Crossover rows use their own offsets, so one read in the test serves both kinds.
    const int gain = kItemSize * 17 + kBandGain;
    const int freq = kItemSize * 17 + kBandFreq;
    // Gain is stored in tenths of a decibel around 600: 600 + 120 = 720 is +12 dB and 480 is -12
    // dB.
    QTest::newRow("band above the plot: +12 dB") << 17 << QPoint(0, -500) << gain << 720;
    QTest::newRow("band below the plot: -12 dB") << 17 << QPoint(0, 500) << gain << 480;
    QTest::newRow("band right of the plot: 20 kHz") << 17 << QPoint(2000, 0) << freq << 20000;
    QTest::newRow("band left of the plot: 20 Hz") << 17 << QPoint(-2000, 0) << freq << 20;
    QTest::newRow("H past L stops at L") << 31 << QPoint(2000, 0) << int(kOutHpFreq) << 5000;
    QTest::newRow("H left of the plot: 20 Hz") << 31 << QPoint(-2000, 0) << int(kOutHpFreq) << 20;
    QTest::newRow("L past H stops at H") << 32 << QPoint(-2000, 0) << int(kOutLpFreq) << 200;
    QTest::newRow("L right of the plot: 20 kHz") << 32 << QPoint(2000, 0) << int(kOutLpFreq) << 20000;
}

void GraphTest::dragsPastThePlotClamp()
{
    QFETCH(int, point);
    QFETCH(QPoint, move);
    QFETCH(int, offset);
    QFETCH(int, expected);
    // Sets the limits used by the H and L rows: the high-pass cannot pass 5000 Hz, nor the
    // low-pass go below 200 Hz.
    SetCrossoverBytes(0, 200, 3, 5000, 3);
    auto graph = MakeGraph();
    const QPoint p = Centre(graph->Engine().HandleRect(point));
    Hover(graph.get(), p);
    Press(graph.get(), p);
    // Goes out in two moves, as a real drag would, so the second one starts from a value the first
    // may already have clamped.
    DragTo(graph.get(), p + move / 2);
    DragTo(graph.get(), p + move);
    Release(graph.get(), p + move);
    QCOMPARE(int(ReadS16(OutputBytes(g_LiveProgram, 0) + offset)), expected);
    Image(*graph); // the handle pushed to the edge still paints
}

void GraphTest::pressOnEmptySpaceEditsNothing()
{
    auto graph = MakeGraph();
    QSignalSpy changed(graph.get(), &CCFStatic::eqChanged);
    // Nothing hovered yet: a press does nothing at all.
    Press(graph.get(), Centre(graph->Engine().HandleRect(17)));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(graph->Engine().DragIndex(), -1);
    Release(graph.get(), Centre(graph->Engine().HandleRect(17)));
    // Hovered before, pressed beside every handle: no drag starts.
    Hover(graph.get(), Centre(graph->Engine().HandleRect(17)));
    // The factory bands lie on the 0 dB line near row 140, so row 40 is well clear of the discs.
    Press(graph.get(), QPoint(300, 40));
    QCOMPARE(graph->Engine().DragIndex(), -1);
    DragTo(graph.get(), QPoint(300, 20));
    // Neither the press nor the move with the button held may announce anything, although band 17
    // is still the selected point.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(BandGainAt(0, 17), 600);
}

// Edits made elsewhere (links, presets, replies) reach the other curves at the next paint.
void GraphTest::changedBytesShowAtTheNextRepaint()
{
    ShapedModel();
    for (int ch = 0; ch < kOutputCount; ++ch)
        g_ChannelLineShown[ch] = 1;
    auto graph = MakeGraph();
    const QImage before = Image(*graph);
    struct Edit {
        const char* name;
        int offset;
        int value;
    };
    // The frequency and bandwidth edits show only because band 9 is not flat: on channel 2
    // ShapedModel() gives it 600 + (89 % 9 - 4) * 12 = 648, or +4.8 dB. The crossover edits move
    // 90 Hz to 300 Hz and 13000 Hz to 2000 Hz.
    const Edit edits[] = {{"a band gain", kItemSize * 9 + kBandGain, 700},
                          {"a band frequency", kItemSize * 9 + kBandFreq, 300},
                          {"a bandwidth", kItemSize * 9 + kBandWidth, 20},
                          {"the high-pass", kOutHpFreq, 300},
                          {"the low-pass", kOutLpFreq, 2000}};
    for (const Edit& edit : edits) {
        uint8_t* bytes = OutputBytes(g_LiveProgram, 2) + edit.offset;
        const int old = ReadS16(bytes);
        WriteS16(bytes, edit.value);
        const QImage after = Image(*graph);
        QVERIFY2(after != before, edit.name);
        QVERIFY2(after == Image(*MakeGraph()), edit.name);
        // Putting the old bytes back must bring back the first picture, so a kept curve may not
        // outlive the bytes it was drawn from.
        WriteS16(bytes, old);
        QVERIFY2(Image(*graph) == before, edit.name);
    }
}

// A drag on a channel alone in its group redraws only its own curve; the others come from
// their layer and look as freshly drawn.
void GraphTest::dragOnAnUnlinkedChannelKeepsTheOthers()
{
    ShapedModel();
    for (int ch = 0; ch < kOutputCount; ++ch)
        g_ChannelLineShown[ch] = 1;
    auto graph = MakeGraph();
    Image(*graph);
    const QPoint p = Centre(graph->Engine().HandleRect(12));
    Hover(graph.get(), p);
    Press(graph.get(), p);
    for (int step = 1; step <= 3; ++step) {
        DragTo(graph.get(), p + QPoint(7 * step, -9 * step));
        // Painting after every move makes the graph use its kept curves during the drag, not just
        // once at the end.
        Image(*graph);
    }
    Release(graph.get(), p + QPoint(21, -27));
    // A newly made graph has no selected point, so the ring, text and handles left by the drag
    // have to go before the two are compared.
    graph->UpdateCurve(-1);
    QCOMPARE(Image(*graph), Image(*MakeGraph()));
}

void GraphTest::resizeRebuildsTheCurves()
{
    ShapedModel();
    for (int ch = 0; ch < kOutputCount; ++ch)
        g_ChannelLineShown[ch] = 1;
    auto graph = MakeGraph();
    Image(*graph);
    graph->resize(1050, 450);
    // resize() changes only the widget; Setup() hands the new rectangle to the graph. Both are
    // needed, here and when going back.
    graph->Setup(graph->rect(), EQFilter::kOutputKind, 0);
    QCOMPARE(Image(*graph), Image(*MakeGraph(1050, 450)));
    graph->resize(700, 300);
    graph->Setup(graph->rect(), EQFilter::kOutputKind, 0);
    QCOMPARE(Image(*graph), Image(*MakeGraph(700, 300)));
}

// Declared at file scope because Q_DECLARE_METATYPE has to stand outside any function or class.
// The declaration lets Qt Test carry the values in a data column.
enum class Change { CurrentBand, OtherBand, LinkedDrag, PartlyLinkedDrag, Selection, Hidden, Shown, Larger, Smaller };
Q_DECLARE_METATYPE(Change)

void GraphTest::everyChangeShowsAsFreshlyDrawn_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("a band of the current channel") << Change::CurrentBand;
    QTest::newRow("a band of another shown channel") << Change::OtherBand;
    QTest::newRow("a drag on six linked channels") << Change::LinkedDrag;
    QTest::newRow("a drag with two unlinked") << Change::PartlyLinkedDrag;
    QTest::newRow("a channel selection") << Change::Selection;
    QTest::newRow("a channel hidden") << Change::Hidden;
    QTest::newRow("a channel shown") << Change::Shown;
    QTest::newRow("a larger graph") << Change::Larger;
    QTest::newRow("a smaller graph") << Change::Smaller;
}

// The curves are kept drawn between paints: after each kind of change the graph shows the
// change, pixel for pixel as a graph made for the new state draws it.
void GraphTest::everyChangeShowsAsFreshlyDrawn()
{
    QFETCH(Change, change);
    ShapedModel();
    for (int ch = 0; ch < kOutputCount; ++ch) {
        g_ChannelLineShown[ch] = 1;
        // Puts all outputs in one group, so a drag on channel 0 concerns every curve unless a case
        // below takes channels out.
        g_LinkGroup[ch] = 0;
    }
    // Channel 4 starts hidden only in the case that shows it later; in the other cases it is
    // visible from the start.
    g_ChannelLineShown[4] = change != Change::Shown;
    auto graph = MakeGraph();
    const QImage before = Exact(*graph);
    QSize size(700, 300);
    int channel = 0;
    // Drags band 12 in three steps and paints after each, so the kept curves are refreshed while
    // the gesture is still running.
    auto drag = [&graph] {
        const QPoint p = Centre(graph->Engine().HandleRect(12));
        Hover(graph.get(), p);
        Press(graph.get(), p);
        for (int step = 1; step <= 3; ++step) {
            DragTo(graph.get(), p + QPoint(7 * step, -9 * step));
            Exact(*graph);
        }
        Release(graph.get(), p + QPoint(21, -27));
    };
    switch (change) {
    case Change::CurrentBand:
        WriteS16(BandBytes(g_LiveProgram, 0, 20) + kBandGain, 700);
        break;
    case Change::OtherBand:
        WriteS16(BandBytes(g_LiveProgram, 3, 20) + kBandGain, 700);
        break;
    case Change::LinkedDrag:
        drag();
        break;
    case Change::PartlyLinkedDrag:
        // Channels 2 and 5 leave the group, so 0, 1, 3 and 4 move together while these two keep
        // their curves.
        g_LinkGroup[2] = 2;
        g_LinkGroup[5] = 5;
        drag();
        break;
    case Change::Selection:
        // Changes the global channel along with the graph's own, and keeps the number for the
        // fresh graph made at the end.
        channel = g_CurrentChannel = 3;
        graph->Setup(graph->rect(), EQFilter::kOutputKind, channel);
        break;
    case Change::Hidden:
        g_ChannelLineShown[4] = 0;
        break;
    case Change::Shown:
        g_ChannelLineShown[4] = 1;
        break;
    case Change::Larger:
    case Change::Smaller:
        size = change == Change::Larger ? QSize(1050, 450) : QSize(600, 250);
        graph->resize(size);
        graph->Setup(graph->rect(), EQFilter::kOutputKind, 0);
        break;
    }
    // Clears the selection a drag leaves behind, since the fresh graph has none.
    graph->UpdateCurve(-1);
    const QImage after = Exact(*graph);
    // Proves the change was visible at all; otherwise two equally stale pictures could agree.
    QVERIFY(after != before);
    QCOMPARE(after, Exact(*MakeGraph(size.width(), size.height(), channel)));
    // A second paint with nothing changed reuses what was drawn.
    graph->update();
    QCOMPARE(Exact(*graph), after);
}

// Bytes from the unit or a file outside the ranges are drawn as their nearest valid value;
// the model keeps what it was given.
void GraphTest::badBytesAreDrawnClampedAndKept()
{
    ShapedModel();
    // Channel 0 is current and channel 1 merely shown, so bad values are tried on both kinds of
    // curve.
    g_ChannelLineShown[1] = 1;
    struct Bad {
        int ch, band, freq, width;
        int clampedFreq, clampedWidth;
    };
    // The rows bound the valid values: frequencies 0 and -100 are drawn as 20 and 30000 as 20000,
    // widths 400 and 9999 as 295 and -3 as 0.
    const Bad bad[] = {{0, 4, 0, 133, 20, 133}, {0, 6, 1000, 400, 1000, 295}, {0, 8, 125, -3, 125, 0},
                       {1, 2, -100, 133, 20, 133}, {1, 12, 30000, 9999, 20000, 295}};
    // Draws the reference from valid values first. The gain of 650, +5 dB, is the same in both
    // passes and makes frequency and width matter, as a flat band would look alike with any of
    // them.
    for (const Bad& b : bad)
        SetBandBytes(b.ch, b.band, b.clampedFreq, 650, b.clampedWidth);
    const QImage clamped = Image(*MakeGraph());
    for (const Bad& b : bad)
        SetBandBytes(b.ch, b.band, b.freq, 650, b.width);
    // Copied before the graph exists, so the comparison at the end covers its setup as well as
    // painting and selecting.
    const ProgramBlock given = g_LiveProgram;
    auto graph = MakeGraph();
    QCOMPARE(Image(*graph), clamped);
    // Band 6 has the stored width 400, so selecting it also makes the text and bandwidth handles
    // cope with a value out of range.
    graph->UpdateCurve(6);
    Image(*graph);
    QVERIFY(graph->Engine().BandText(6).contains(QStringLiteral("Hz")));
    QVERIFY(std::memcmp(&given, &g_LiveProgram, sizeof given) == 0);
}

QTEST_MAIN(GraphTest)
#include "tst_Graph.moc"
