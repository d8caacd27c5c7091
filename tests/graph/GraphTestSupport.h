#pragma once
// Shared pieces of the graph tests: a graph of a given size on the current model, pointer
// gestures with the button held, and colour counts in a rendering.
#include <QImage>
#include <QMouseEvent>
#include <QPoint>
#include <memory>

#include "channels/CCFStatic.h"
#include "channels/EQFilter.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "tests/controls/ControlTestSupport.h"

inline std::unique_ptr<CCFStatic> MakeGraph(int w = 700, int h = 300, int channel = 0)
{
    auto graph = std::make_unique<CCFStatic>();
    graph->resize(w, h);
    graph->Setup(graph->rect(), EQFilter::kOutputKind, channel);
    return graph;
}

// Pixels of a rendering at least 40 % covered whose colour is within tolerance of colour,
// inside area. (Faint edge pixels carry too little colour to be told apart.)
inline int CountNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 10)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() >= 100 && qAbs(c.red() - colour.red()) <= tolerance
                && qAbs(c.green() - colour.green()) <= tolerance && qAbs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

inline QPoint Centre(const QRectF& r)
{
    return QPoint((int(r.x()) + int(r.x() + r.width())) / 2, (int(r.y()) + int(r.y() + r.height())) / 2);
}

inline void Hover(QWidget* w, const QPoint& p)
{
    SendMove(w, p, Qt::NoButton);
}

inline void Press(QWidget* w, const QPoint& p)
{
    SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
}

inline void DragTo(QWidget* w, const QPoint& p)
{
    SendMove(w, p, Qt::LeftButton);
}

inline void Release(QWidget* w, const QPoint& p)
{
    SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

inline void SetBandBytes(int ch, int band, int freq, int gain, int width)
{
    uint8_t* b = BandBytes(g_LiveProgram, ch, band);
    WriteS16(b + kBandFreq, freq);
    WriteS16(b + kBandGain, gain);
    WriteS16(b + kBandWidth, width);
}

inline int BandGainAt(int ch, int band)
{
    return ReadS16(BandBytes(g_LiveProgram, ch, band) + kBandGain);
}
inline int BandFreqAt(int ch, int band)
{
    return ReadS16(BandBytes(g_LiveProgram, ch, band) + kBandFreq);
}
inline int BandWidthAt(int ch, int band)
{
    return ReadS16(BandBytes(g_LiveProgram, ch, band) + kBandWidth);
}
