// The painters that draw a one-pixel frame on their widget's edges show all four edges at
// any device pixel ratio, also where the widget starts at half a device pixel (a strip at
// logical y 75 under a factor of 1.5 lies at device y 112.5).
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QtTest>

#include <functional>
#include <memory>

#include "channels/CH_OutRoute.h"
#include "delay/DelayButton.h"
#include "input/MixControl.h"
#include "model/ParameterModel.h"

namespace {

struct Painter {
    const char* name;
    std::function<QWidget*()> make;
    QColor line;
};

const QList<Painter>& Painters()
{
    static const QList<Painter> painters = {
        {"selected output strip", [] { return new CH_OutRoute; }, QColor("#3798f2")},
        {"mix cell", [] { return new MixControl; }, QColor("#3b4756")},
        {"mix cell disabled",
         [] {
             auto* cell = new MixControl;
             cell->setEnabled(false);
             return cell;
         },
         QColor("#1b2228")},
        {"delay button", [] { return new DelayButton; }, QColor("#485e6e")},
    };
    return painters;
}

bool Near(QRgb pixel, const QColor& colour)
{
    return qAbs(qRed(pixel) - colour.red()) <= 8 && qAbs(qGreen(pixel) - colour.green()) <= 8
           && qAbs(qBlue(pixel) - colour.blue()) <= 8;
}

// How many pixels of the device row (or column) in [from, to) show the colour.
int CountOnLine(const QImage& image, bool row, int at, int from, int to, const QColor& colour)
{
    int count = 0;
    for (int i = from; i < to; ++i)
        count += Near(row ? image.pixel(i, at) : image.pixel(at, i), colour) ? 1 : 0;
    return count;
}

} // namespace

class tst_FrameEdges : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitParameterModel(); }

    void edgesShow_data()
    {
        QTest::addColumn<int>("painter");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QPoint>("offset");
        for (int i = 0; i < Painters().size(); ++i) {
            for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
                for (const QPoint& offset : {QPoint(0, 0), QPoint(75, 75), QPoint(1, 3)})
                    QTest::addRow("%s at %.2f, offset %d,%d", Painters()[i].name, ratio, offset.x(), offset.y())
                        << i << ratio << offset;
            }
        }
    }

    // Each edge of the frame covers most of the device pixels of one line inside the
    // widget's device area next to that edge.
    void edgesShow()
    {
        QFETCH(int, painter);
        QFETCH(double, ratio);
        QFETCH(QPoint, offset);
        const Painter& row = Painters().at(painter);
        g_CurrentChannel = 0;
        std::unique_ptr<QWidget> widget(row.make());
        widget->setFixedSize(90, 60);
        QPixmap target(qCeil((offset.x() + 100) * ratio), qCeil((offset.y() + 70) * ratio));
        target.setDevicePixelRatio(ratio);
        target.fill(Qt::magenta);
        // Only the widget's own painting: its children do not cover the edges then.
        widget->render(&target, offset, QRegion(), QWidget::DrawWindowBackground);
        const QImage image = target.toImage();
        // The device pixels wholly inside the widget.
        const int left = qCeil(offset.x() * ratio);
        const int top = qCeil(offset.y() * ratio);
        const int right = qFloor((offset.x() + widget->width()) * ratio) - 1;
        const int bottom = qFloor((offset.y() + widget->height()) * ratio) - 1;
        // Its frame ends a pixel before the widget's right and bottom edges (the strips
        // and cells leave a gap to their neighbour): look at the line of each edge and the
        // one next to it.
        const int gap = qCeil(ratio) + 1;
        const auto edge = [&](bool isRow, int from, int to, int lineFrom, int lineTo) {
            int best = 0;
            for (int at = from; at <= to; ++at)
                best = qMax(best, CountOnLine(image, isRow, at, lineFrom, lineTo, row.line));
            return best;
        };
        const int width = right - left + 1;
        const int height = bottom - top + 1;
        const int margin = gap + 1;
        QVERIFY2(edge(true, top, top, left + margin, right - margin) >= (width - 2 * margin) * 9 / 10, "top edge");
        QVERIFY2(edge(true, bottom - gap, bottom, left + margin, right - margin) >= (width - 2 * margin) * 9 / 10,
                 "bottom edge");
        QVERIFY2(edge(false, left, left, top + margin, bottom - margin) >= (height - 2 * margin) * 9 / 10,
                 "left edge");
        QVERIFY2(edge(false, right - gap, right, top + margin, bottom - margin) >= (height - 2 * margin) * 9 / 10,
                 "right edge");
    }
};

QTEST_MAIN(tst_FrameEdges)
#include "tst_FrameEdges.moc"
