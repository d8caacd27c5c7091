// Curve layers: what they show is what one painter stroking the curves in order shows, pixel
// for pixel, after any change; and the job runner runs every job once.
#include <QAtomicInt>
#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "channels/CurveLayers.h"
#include "channels/ParallelJobs.h"

namespace {

const QColor kColours[] = {QColor("#ff4f4f"), QColor("#ffd04f"), QColor("#4fff7a"), QColor("#4fc3ff"),
                           QColor("#b04fff")};
constexpr int kCurves = 5;

// A wavy line across the width, steep in places and leaving the clip at the top and bottom.
QPainterPath Wave(const QSize& size, int curve, double shift)
{
    QPainterPath path;
    const double mid = size.height() * (0.2 + 0.15 * curve);
    for (int i = 0; i <= 400; ++i) {
        const double x = 5 + (size.width() - 10) * i / 400.0;
        const double y = mid + size.height() * 0.45 * std::sin(i / (17.0 + 3 * curve) + shift)
            + (i > 350 ? (i - 350) * 12.0 : 0);
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

QImage Transparent(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// One painter stroking the shown curves in order, as the graph did before it had layers.
QImage Stroked(QImage image, const QRect& clip, const std::vector<QPainterPath>& paths, const std::vector<bool>& shown,
               const QColor* colours)
{
    QPainter painter(&image);
    painter.setClipRect(clip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!shown[i])
            continue;
        painter.setPen(QPen(colours[i], 2));
        painter.drawPath(paths[i]);
    }
    return image;
}

// A picture of partly transparent stripes to lay a layer over.
QImage Picture(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256, 128 + (x * y) % 128));
    return image;
}

// True when every pixel outside the rects is transparent.
bool TransparentOutside(const QImage& image, const std::vector<QRect>& rects)
{
    QImage outside = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&outside);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : rects)
        painter.fillRect(r, Qt::transparent);
    painter.end();
    for (int y = 0; y < outside.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(outside.constScanLine(y));
        if (std::any_of(row, row + outside.width(), [](QRgb p) { return qAlpha(p) != 0; }))
            return false;
    }
    return true;
}

// The shown layers laid one by one, in order, through their reach onto a transparent image,
// as the graph lays them over its picture.
QImage LaidInOrder(const CurveLayers& layers, int count, const QSize& size)
{
    QImage image = Transparent(size);
    QPainter painter(&image);
    for (int i = 0; i < count; ++i) {
        const QImage layer = layers.Image(i);
        if (layer.isNull())
            continue;
        for (const QRect& r : layers.Reach(i))
            if (!r.isEmpty())
                painter.drawImage(r.topLeft(), layer, r);
    }
    return image;
}

} // namespace

class CurveLayersTest : public QObject {
    Q_OBJECT
private slots:
    void layersInOrderAreOnePainter_data();
    void layersInOrderAreOnePainter();
    void layerOverAPictureIsTheStroke();
    void runsEveryJobOnce_data();
    void runsEveryJobOnce();
};

void CurveLayersTest::layersInOrderAreOnePainter_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("clip");
    QTest::newRow("graph at 1.0") << QSize(700, 300) << QRect(40, 10, 646, 261);
    QTest::newRow("graph at 1.5") << QSize(1050, 450) << QRect(40, 10, 996, 411);
    QTest::newRow("low graph") << QSize(300, 40) << QRect(10, 5, 280, 30);
}

// Each step changes the layers one way, and the layers laid in order must then be what one
// painter draws from scratch: a curve moved, several moved, one hidden and shown again, a colour,
// the size and clip.
void CurveLayersTest::layersInOrderAreOnePainter()
{
    QFETCH(QSize, size);
    QFETCH(QRect, clip);
    std::vector<QPainterPath> paths;
    for (int i = 0; i < kCurves; ++i)
        paths.push_back(Wave(size, i, 0));
    std::vector<bool> shown(kCurves, true);
    QColor colours[kCurves];
    std::copy(std::begin(kColours), std::end(kColours), colours);
    CurveLayers layers(kCurves);
    layers.SetGeometry(size, 1.0, clip);
    auto check = [&](const char* step) {
        for (int i = 0; i < kCurves; ++i)
            layers.SetCurve(i, shown[size_t(i)] ? &paths[size_t(i)] : nullptr, colours[i]);
        layers.Update();
        const QImage expected = Stroked(Transparent(size), clip, paths, shown, colours);
        for (int i = 0; i < kCurves; ++i)
            QVERIFY2(!shown[size_t(i)] || layers.Image(i).size() == size, step);
        QVERIFY2(LaidInOrder(layers, kCurves, size) == expected, step);
        // Only the reach is cleared and laid over: nothing may lie outside it.
        for (int i = 0; i < kCurves; ++i)
            QVERIFY2(!shown[size_t(i)] || TransparentOutside(layers.Image(i), layers.Reach(i)), step);
    };
    check("first");
    paths[2] = Wave(size, 2, 0.7);
    check("one curve moved");
    for (int i = 0; i < kCurves; ++i)
        paths[size_t(i)] = Wave(size, i, 1.3 + i);
    check("every curve moved");
    shown[1] = false;
    check("one hidden");
    paths[1] = Wave(size, 1, 2.9);
    check("moved while hidden");
    shown[1] = true;
    check("shown again");
    colours[3] = QColor("#ffffff");
    check("a colour");
    check("nothing changed");
    size = size + QSize(37, 21);
    clip = clip.adjusted(0, 0, 37, 21);
    layers.SetGeometry(size, 1.0, clip);
    check("larger");
}

// The current curve's layer laid over a picture gives the pixels of stroking it there.
void CurveLayersTest::layerOverAPictureIsTheStroke()
{
    const QSize size(700, 300);
    const QRect clip(40, 10, 646, 261);
    CurveLayers layers(1);
    layers.SetGeometry(size, 1.0, clip);
    for (double shift : {0.0, 0.4, 2.2}) {
        const std::vector<QPainterPath> path{Wave(size, 3, shift)};
        layers.SetCurve(0, &path[0], kColours[0]);
        layers.Update();
        QVERIFY(layers.Holds(0, path[0], kColours[0]));
        QVERIFY(!layers.Holds(0, path[0], kColours[1]));
        QImage laid = Picture(size);
        QPainter(&laid).drawImage(QPoint(), layers.Image(0));
        QCOMPARE(laid, Stroked(Picture(size), clip, path, {true}, kColours));
        QImage reachLaid = Picture(size);
        QPainter painter(&reachLaid);
        for (const QRect& r : layers.Reach(0))
            if (!r.isEmpty())
                painter.drawImage(r.topLeft(), layers.Image(0), r);
        painter.end();
        QCOMPARE(reachLaid, laid);
    }
    layers.SetCurve(0, nullptr, kColours[0]);
    QVERIFY(layers.Image(0).isNull());
}

void CurveLayersTest::runsEveryJobOnce_data()
{
    QTest::addColumn<int>("count");
    for (int count : {0, 1, 2, 7, 100})
        QTest::addRow("%d jobs", count) << count;
}

void CurveLayersTest::runsEveryJobOnce()
{
    QFETCH(int, count);
    std::vector<QAtomicInt> runs(static_cast<size_t>(count));
    for (int round = 0; round < 3; ++round)
        RunParallel(count, [&](int i) { runs[size_t(i)].fetchAndAddRelaxed(1); });
    for (int i = 0; i < count; ++i)
        QCOMPARE(runs[size_t(i)].loadRelaxed(), 3);
}

QTEST_MAIN(CurveLayersTest)
#include "tst_CurveLayers.moc"
