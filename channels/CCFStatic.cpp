#include "channels/CCFStatic.h"

#include <algorithm>
#include <cstring>

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

#include "channels/EqPlotMaps.h"
#include "channels/SplineCurveHelper.h"
#include "controls/Circlewidget.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/UiScale.h"

namespace {

constexpr double kGridFreqs[27] = {20,   30,   40,   50,   60,   70,   80,   90,    100,
                                   200,  300,  400,  500,  600,  700,  800,  900,   1000,
                                   2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

struct FreqLabel {
    double freq;
    const char* text;
    int shift;
};
constexpr FreqLabel kFreqLabels[9] = {{30, "30", 7},    {100, "100", 10}, {200, "200", 10},
                                      {500, "500", 10}, {1000, "1K", 7},  {2000, "2K", 7},
                                      {5000, "5K", 7},  {10000, "10K", 7}, {20000, "20K", 12}};

QColor ChannelColor(int channel)
{
    return QColor(g_ChannelColors.value(qBound(0, channel, kOutputCount - 1)));
}

} // namespace

CCFStatic::CCFStatic(QWidget* parent)
    : QLabel(parent)
    , m_main(new EQFilter(nullptr))
    , m_other(new EQFilter(nullptr))
    , m_ring(new Circlewidget(this))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    m_discFont.setFamily(QStringLiteral("Arial"));
    m_discFont.setPixelSize(qMax(1, ScaleTrunc(12)));
    const char* db[9] = {"+12", "+9", "+6", "+3", "0", "-3", "-6", "-9", "-12"};
    for (int i = 0; i < 9; ++i)
        m_dbTexts[i] = QString::fromLatin1(db[i]);
    m_logo = QPixmap(g_ThemeFolders.value(ThemeOutput) + QStringLiteral("logo"));
    for (int i = 0; i < 27; ++i)
        m_gridFreq[i] = kGridFreqs[i];
    // The engine edits as the graph shows: both start parametric until the window says.
    m_main->SetGraphicMode(m_graphic, false);
    m_ring->SetColor(m_selectColor);
    m_ring->setGeometry(QRect());
    // Presses and moves over the ring belong to the graph beneath it.
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
}

CCFStatic::~CCFStatic()
{
    delete m_main;
    delete m_other;
}

void CCFStatic::Setup(const QRect& area, int kind, int channel)
{
    m_kind = kind;
    m_channel = channel;
    if (kind == EQFilter::kOutputKind) {
        m_bandCount = kOutputBandCount;
    } else if (kind == EQFilter::kInputKind) {
        m_bandCount = kInputBandCount;
    } else {
        m_bandCount = 0;
    }
    m_hpIndex = m_bandCount;
    m_lpIndex = m_bandCount > 0 ? m_bandCount + 1 : 0;
    m_width = area.width();
    m_height = area.height();
    m_plot = QRect(QPoint(EQFilter::kPlotLeft, EQFilter::kPlotTop), QPoint(m_width - 15, m_height - 30));
    m_clip = m_plot;
    m_main->Setup(m_plot, channel, kind);
    for (int i = 0; i < 27; ++i)
        m_gridX[i] = FreqToXF(m_gridFreq[i], m_plot.width()) + EQFilter::kPlotLeft;
}

void CCFStatic::UpdateCurve(int select)
{
    m_selected = m_hovered = select;
    m_main->Reload();
    update();
}

void CCFStatic::ReSetup(int select)
{
    m_selected = m_hovered = select;
    m_main->Setup(m_plot, m_channel, m_kind);
    update();
}

void CCFStatic::SetGraphicMode(bool graphic, bool reset)
{
    m_graphic = graphic;
    m_main->SetGraphicMode(graphic, reset);
    ReSetup(m_selected);
}

void CCFStatic::ResetEQ()
{
    m_main->ResetBands();
    ReSetup(m_selected);
}

void CCFStatic::SetBypass(bool restore)
{
    m_main->SetBypass(restore);
    ReSetup(m_selected);
}

void CCFStatic::SetBypassFlag(bool on)
{
    m_main->SetBypassFlag(on);
}

bool CCFStatic::BypassFlag() const
{
    return m_main->BypassFlag();
}

// Graphic mode edits gains only: its bands have no bandwidth handles to draw or to grab.
bool CCFStatic::ShowsBandwidthHandles() const
{
    return !m_main->GraphicMode();
}

// Low-pass before high-pass before any band; among bands the lowest number, and a band's
// bandwidth handles before its disc.
CCFStatic::Hit CCFStatic::HitTest(const QPoint& p) const
{
    Hit hit;
    if (m_bandCount <= 0)
        return hit;
    const QPointF at(p);
    for (int band = 0; band < m_bandCount; ++band) {
        if (ShowsBandwidthHandles()) {
            const bool left = m_main->LeftQHandle(band).contains(p);
            if (left || m_main->RightQHandle(band).contains(p)) {
                hit = {band, HitKind::Bandwidth, left};
                break;
            }
        }
        if (m_main->HandleRect(band).contains(at)) {
            hit = {band, HitKind::Band, false};
            break;
        }
    }
    if (m_main->HandleRect(m_hpIndex).contains(at))
        hit = {m_hpIndex, HitKind::Crossover, false};
    if (m_main->HandleRect(m_lpIndex).contains(at))
        hit = {m_lpIndex, HitKind::Crossover, false};
    return hit;
}

void CCFStatic::paintEvent(QPaintEvent*)
{
    if (m_bandCount <= 0 || m_plot.width() <= 0 || m_plot.height() <= 0)
        return;
    QPainter painter(this);
    DrawGrid(painter);
    if (g_DataLocked)
        DrawLocked(painter);
    else
        DrawCurves(painter);
}

const QPixmap& CCFStatic::ScaledLogo()
{
    const QSize size(int(0.7 * m_plot.width()), int(0.7 * m_plot.height()));
    if (!m_cachesOn || size != m_scaledLogoFor) {
        m_scaledLogoFor = size;
        m_scaledLogo = m_logo.isNull() ? QPixmap()
                                       : m_logo.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return m_scaledLogo;
}

void CCFStatic::DrawGrid(QPainter& painter)
{
    const int pw = m_plot.width();
    const int ph = m_plot.height();
    painter.save();
    const QPixmap& logo = ScaledLogo();
    if (!logo.isNull())
        painter.drawPixmap(pw / 2 - logo.width() / 2 + 40, ph / 2 - logo.height() / 2 + 6, logo);

    painter.setPen(QPen(m_gridColor, 1));
    painter.drawRect(m_plot);
    for (int i = 1; i <= 26; ++i) {
        const int x = int(m_gridX[i]);
        painter.drawLine(x, m_plot.top() + 1, x, m_plot.bottom());
    }
    for (int i = 1; i <= 7; ++i) {
        const int y = m_plot.top() + ph * i / 8;
        painter.drawLine(m_plot.left(), y, m_plot.right(), y);
    }

    painter.setPen(m_textColor);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QList<QRect> covers = AxisTextCovers();
    for (int i = 0; i <= 8; ++i) {
        const QRect r = DbTextRect(i, covers);
        painter.drawText(QPoint(r.x(), r.y() + metrics.ascent()), m_dbTexts[i]);
    }
    const int y = m_plot.bottom() - m_plot.top() + 26;
    for (const FreqLabel& label : kFreqLabels) {
        const QString text = QString::fromLatin1(label.text);
        const int x = qMin(int(FreqToXF(label.freq, pw) + 40 - label.shift), width() - metrics.horizontalAdvance(text));
        painter.drawText(QPoint(x, y), text);
    }
    painter.restore();
}

// Axis texts stay left of the plot and inside the widget however large the font. One
// beside a marker at the plot's left edge, the selected point's text or its
// ring moves left of it, as far as the widget's edge, and where that is not far enough, above
// or below it.
QRect CCFStatic::DbTextRect(int i) const { return DbTextRect(i, AxisTextCovers()); }

// What a gain axis text keeps clear of: the markers shown, the selected point's text and
// its ring; nothing while the data is locked.
QList<QRect> CCFStatic::AxisTextCovers() const
{
    QList<QRect> covers;
    if (g_DataLocked)
        return covers;
    for (int point = 0; point <= m_lpIndex; ++point) {
        const bool crossover = point == m_hpIndex || point == m_lpIndex;
        if (crossover ? !m_hideCrossoverDiscs : point < m_bandCount && !m_hideBandDiscs)
            covers.append(m_main->HandleRect(point).toAlignedRect());
    }
    covers.append(PointTextRect());
    covers.append(m_ringRect);
    return covers;
}

QRect CCFStatic::DbTextRect(int i, const QList<QRect>& covers) const
{
    if (i < 0 || i > 8)
        return QRect();
    const QFontMetrics metrics(font());
    const int w = metrics.horizontalAdvance(m_dbTexts[i]);
    const int base = m_plot.top() + m_plot.height() * i / 8 + 5;
    QRect r(qMin(15, m_plot.left() - 2 - w), base - metrics.ascent(), w, metrics.height());
    for (const QRect& cover : covers) {
        if (cover.isEmpty() || !cover.intersects(r))
            continue;
        r.moveRight(qMax(w - 1, cover.left() - 3));
        if (!cover.intersects(r))
            continue;
        if (cover.center().y() >= r.center().y())
            r.moveBottom(cover.top() - 2);
        else
            r.moveTop(cover.bottom() + 2);
    }
    return r;
}

QRect CCFStatic::PointTextRect() const
{
    if (m_selected < 0 || g_DataLocked)
        return QRect();
    return TextRect(m_main->LabelRect(m_selected), m_main->BandText(m_selected)).toAlignedRect();
}

void CCFStatic::DrawLocked(QPainter& painter)
{
    painter.save();
    painter.setClipRect(m_clip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ChannelColor(m_channel), 2));
    const int y = m_plot.top() + m_plot.height() / 2;
    painter.drawLine(m_plot.left(), y, m_plot.right(), y);
    painter.restore();
    PlaceRing(QRect(), m_ringText);
}

int CCFStatic::SourceBytes(int channel, uint8_t* out) const
{
    std::memset(out, 0, kSourceBytes);
    if (m_kind == EQFilter::kInputKind) {
        std::memcpy(out, g_LiveProgram.music.bytes, kInputBandCount * kItemSize);
        std::memcpy(out + kInputBandCount * kItemSize, g_LiveProgram.music.bytes + kMusicHpFreq, kItemSize);
    } else if (channel >= 0 && channel < kOutputCount) {
        std::memcpy(out, BandBytes(g_LiveProgram, channel, 0), kOutputBandCount * kItemSize);
        std::memcpy(out + kOutputBandCount * kItemSize, OutputBytes(g_LiveProgram, channel) + kOutHpFreq, kItemSize);
    }
    return kSourceBytes;
}

// The curve of another channel is rebuilt only when its model bytes or the plot size
// changed since it was last built. True when it was rebuilt. Without the caches the one
// spare engine is set up for it, as on every paint.
bool CCFStatic::RefreshOtherCurve(int channel)
{
    OtherCurve& curve = m_others[channel];
    if (!m_cachesOn) {
        m_other->Setup(m_plot, channel, m_kind);
        curve.path = SplineCurveHelper(m_other->Curve(), 0.5, 2, false);
        curve.stroke = curve.path;
        curve.valid = false;
        return true;
    }
    uint8_t source[kSourceBytes];
    SourceBytes(channel, source);
    const bool sameGeometry = curve.valid && curve.kind == m_kind && curve.plot == m_plot.size();
    if (sameGeometry && std::memcmp(curve.source, source, kSourceBytes) == 0)
        return false;
    if (!curve.engine)
        curve.engine = std::make_unique<EQFilter>(nullptr);
    if (sameGeometry)
        curve.engine->Reload();
    else
        curve.engine->Setup(m_plot, channel, m_kind);
    curve.path = SplineCurveHelper(curve.engine->Curve(), 0.5, 2, false);
    curve.stroke = PlotPart(curve.path);
    std::memcpy(curve.source, source, kSourceBytes);
    curve.kind = m_kind;
    curve.plot = m_plot.size();
    curve.valid = true;
    return true;
}

// The other shown channels' curves brought up to date and, with the caches on, every layer
// drawn again that changed: each other curve, and the current one when laid over the
// picture it blends as stroking it there would. A drag on a channel alone in its group then
// strokes only its own curve, one on some linked channels strokes the changed curves side
// by side, and a repaint with nothing changed strokes none. Each layer is laid over the
// picture on its own, in order, so that every pixel blends as the strokes themselves would.
// When every other curve changed, as in a drag on all channels linked, no layer would be
// used again: the curves are then stroked straight onto the picture, which costs the least
// processor time. So are they where a layer would not blend as the stroke.
void CCFStatic::UpdateCurveLayers(bool currentLayered)
{
    bool allChanged = true;
    bool anyShown = false;
    for (int i = 0; i < kOutputCount; ++i) {
        m_othersShown[i] = g_ChannelLineShown[i] && i != m_channel;
        if (m_othersShown[i]) {
            anyShown = true;
            allChanged &= RefreshOtherCurve(i);
        }
    }
    RefreshCurrentCurve();
    m_strokeOthers = !m_cachesOn;
    if (!m_cachesOn)
        return;
    const qreal ratio = devicePixelRatioF();
    m_layers.SetGeometry((QSizeF(size()) * ratio).toSize(), ratio, m_clip);
    for (int i = 0; i < kOutputCount; ++i)
        m_layers.SetCurve(i, m_othersShown[i] ? &m_others[i].stroke : nullptr, ChannelColor(i));
    const QColor colour = ChannelColor(m_channel);
    m_strokeOthers = !currentLayered || (anyShown && allChanged);
    if (m_strokeOthers) {
        m_layers.SetCurve(kCurrentLayer, nullptr, colour);
        return;
    }
    // Alone, a changed current curve is stroked straight onto the picture, which costs less
    // than a layer to clear and lay over; beside other changed curves it takes a thread.
    const bool useLayer = currentLayered
        && (m_layers.AnyDirty() || m_layers.Holds(kCurrentLayer, m_curveStroke, colour));
    m_layers.SetCurve(kCurrentLayer, useLayer ? &m_curveStroke : nullptr, colour);
    m_layers.Update();
}

// A layer over the painter's device blends as a stroke onto it when the device is a raster
// image of 32-bit pixels, painted unscaled.
bool CCFStatic::LayersBlendAsDrawn(QPainter& painter)
{
    if (painter.deviceTransform().type() > QTransform::TxTranslate)
        return false;
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return false;
    const QImage::Format format = static_cast<const QImage*>(engine->paintDevice())->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Unscaled, only the parts of the layer its curves can reach; they are transparent elsewhere.
void CCFStatic::DrawLayer(QPainter& painter, const QImage& layer, const std::vector<QRect>& reach)
{
    const qreal ratio = layer.devicePixelRatio();
    if (ratio != 1.0) {
        painter.drawImage(m_clip, layer, QRectF(QPointF(m_clip.topLeft()) * ratio, QSizeF(m_clip.size()) * ratio));
        return;
    }
    for (const QRect& r : reach) {
        const QRect part = r.intersected(m_clip);
        if (!part.isEmpty())
            painter.drawImage(part.topLeft(), layer, part);
    }
}

void CCFStatic::DrawOtherCurves(QPainter& painter)
{
    if (!m_strokeOthers) {
        for (int i = 0; i < kOutputCount; ++i)
            DrawLayer(painter, m_layers.Image(i), m_layers.Reach(i));
        return;
    }
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < kOutputCount; ++i) {
        if (!m_othersShown[i])
            continue;
        painter.setPen(QPen(ChannelColor(i), 2));
        painter.drawPath(m_others[i].stroke);
    }
}

void CCFStatic::DrawCurrentCurve(QPainter& painter, const QColor& colour)
{
    const QImage layer = m_layers.Image(kCurrentLayer);
    if (m_cachesOn && !layer.isNull()) {
        DrawLayer(painter, layer, m_layers.Reach(kCurrentLayer));
        return;
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 2));
    painter.drawPath(m_curveStroke);
}

// A curve's segments that can touch the plot: a segment whose ends both lie more than the
// pen's reach above or below the plot is left out, so that steep crossover slopes far
// outside are not stroked only to be clipped. The pixels inside the plot are the same.
QPainterPath CCFStatic::PlotPart(const QPainterPath& path) const
{
    const double top = m_clip.top() - 3;
    const double bottom = m_clip.bottom() + 4;
    QPainterPath part;
    bool open = false;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element a = path.elementAt(i - 1);
        const QPainterPath::Element b = path.elementAt(i);
        if (b.isMoveTo() || (a.y < top && b.y < top) || (a.y > bottom && b.y > bottom)) {
            open = false;
            continue;
        }
        if (!open)
            part.moveTo(a.x, a.y);
        part.lineTo(b.x, b.y);
        open = true;
    }
    return part;
}

void CCFStatic::RefreshCurrentCurve()
{
    if (m_cachesOn && m_curvePathFrom == m_main->Curve())
        return;
    m_curvePathFrom = m_main->Curve();
    m_curvePath = SplineCurveHelper(m_curvePathFrom, 0.5, 2, false);
    m_curveStroke = m_cachesOn ? PlotPart(m_curvePath) : m_curvePath;
}

void CCFStatic::DrawCurves(QPainter& painter)
{
    const QColor colour = ChannelColor(m_channel);
    UpdateCurveLayers(LayersBlendAsDrawn(painter));
    painter.save();
    painter.setClipRect(m_clip);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.save();
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.setOpacity(0.2);
    painter.drawPolygon(m_main->Outline(), EQFilter::kOutlineSize, Qt::OddEvenFill);
    painter.restore();
    if (m_selected < 0)
        PlaceRing(QRect(), m_ringText);

    DrawOtherCurves(painter);
    DrawCurrentCurve(painter, colour);

    painter.setClipping(false);
    painter.setFont(m_discFont);
    if (!m_hideBandDiscs) {
        for (int band = 0; band < m_bandCount; ++band)
            DrawBandMarker(painter, band, band != m_selected);
    }
    if (!m_hideCrossoverDiscs) {
        DrawBandMarker(painter, m_hpIndex, m_hpIndex != m_selected);
        DrawBandMarker(painter, m_lpIndex, m_lpIndex != m_selected);
    }

    if (m_selected >= 0) {
        painter.setClipRect(m_clip);
        painter.setPen(m_bandTextColor);
        painter.setFont(font());
        painter.drawText(PointTextRect(), Qt::AlignCenter, m_main->BandText(m_selected));
        if (m_selected < m_hpIndex && ShowsBandwidthHandles()) {
            painter.setPen(QPen(m_selectColor, 1));
            painter.drawRect(m_main->LeftQHandle(m_selected));
            painter.drawRect(m_main->RightQHandle(m_selected));
        }
    }
    painter.restore();
}

// The point's text box, grown to a text that does not fit it (a large font) and kept
// inside the plot from left to right.
QRectF CCFStatic::TextRect(const QRectF& box, const QString& text) const
{
    const QFontMetricsF metrics(font());
    const double dx = qMax(0.0, metrics.horizontalAdvance(text) + 2 - box.width()) / 2;
    const double dy = qMax(0.0, metrics.height() - box.height()) / 2;
    QRectF r = box.adjusted(-dx, -dy, dx, dy);
    if (r.right() > m_plot.right() + 1)
        r.moveRight(m_plot.right() + 1);
    if (r.left() < m_plot.left())
        r.moveLeft(m_plot.left());
    return r;
}

void CCFStatic::DrawBandMarker(QPainter& painter, int point, bool notSelected)
{
    QString caption;
    if (point == m_hpIndex)
        caption = QStringLiteral("H");
    else if (point == m_lpIndex)
        caption = QStringLiteral("L");
    else
        caption = QString::number(point + 1);
    const QRectF handle = m_main->HandleRect(point);
    if (notSelected) {
        painter.setPen(m_discColor);
        painter.setBrush(m_discColor);
        painter.drawEllipse(handle);
        painter.setPen(m_captionColor);
        painter.drawText(handle, Qt::AlignCenter, caption);
        return;
    }
    painter.setPen(QPen(m_selectColor, 1, Qt::DashLine));
    const int x = int(handle.x() + handle.width() / 2);
    painter.drawLine(x, EQFilter::kPlotTop, x, m_plot.bottom());
    const QRect ring(int(handle.x() - 12), int(handle.y() - 12), int(handle.width() + 24),
                     int(handle.height() + 24));
    PlaceRing(ring, caption);
}

// The ring is moved and captioned only when that changes, and started only when stopped,
// so that repaints during a pointer move do not restart its animation.
void CCFStatic::PlaceRing(const QRect& rect, const QString& text)
{
    if (rect != m_ringRect) {
        m_ringRect = rect;
        m_ring->setGeometry(rect);
    }
    if (text != m_ringText) {
        m_ringText = text;
        m_ring->SetText(text);
        m_ring->update();
    }
    if (!rect.isNull() && !m_ring->IsAnimating())
        m_ring->SetAnimating(true);
}

void CCFStatic::mousePressEvent(QMouseEvent* event)
{
    if (m_hovered < 0)
        return;
    // The press edits what lies under it, whatever a row or the keyboard selected last.
    const Hit hit = HitTest(event->pos());
    if (hit.point < 0) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_main->SetLeftDrag(hit.kind == HitKind::Bandwidth && hit.left);
    m_main->SetRightDrag(hit.kind == HitKind::Bandwidth && !hit.left);
    m_hovered = m_selected = hit.point;
    m_main->SetDragIndex(hit.point);
    m_main->SetGrip(event->pos().x(), event->pos().y(), hit.point);
    emit eqChanged(hit.point, false);
    update();
    QLabel::mousePressEvent(event);
}

void CCFStatic::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    const int point = m_main->DragIndex();
    if (point >= 0 && (event->buttons() & Qt::LeftButton)) {
        const uint8_t* crossover = m_kind == EQFilter::kInputKind
            ? g_LiveProgram.music.bytes + kMusicHpFreq
            : OutputBytes(g_LiveProgram, qBound(0, m_channel, kOutputCount - 1)) + kOutHpFreq;
        const int hpFreq = ReadS16(crossover);
        const int lpFreq = ReadS16(crossover + 4);
        if (m_main->LeftDrag() || m_main->RightDrag())
            m_changed = m_main->DragQ(pos.x(), pos.y(), point) != 0;
        else if (point == m_hpIndex)
            m_changed = m_main->MoveCrossover(pos.x(), pos.y(), lpFreq, point);
        else if (point == m_lpIndex)
            m_changed = m_main->MoveCrossover(pos.x(), pos.y(), hpFreq, point);
        else
            m_changed = m_main->DragBand(pos.x(), pos.y(), point) != 0;
        if (m_changed) {
            emit eqChanged(point, false);
            update();
        }
    } else {
        const Hit hit = HitTest(pos);
        switch (hit.kind) {
        case HitKind::Bandwidth:
        case HitKind::Crossover:
            setCursor(Qt::SizeHorCursor);
            m_ring->SetCursorMode(1);
            break;
        case HitKind::Band:
            setCursor(m_graphic ? Qt::SizeVerCursor : Qt::SizeAllCursor);
            m_ring->SetCursorMode(m_graphic ? 3 : 2);
            break;
        case HitKind::None:
            setCursor(Qt::ArrowCursor);
            break;
        }
        if (hit.point >= 0)
            m_hovered = m_selected = hit.point;
        update();
    }
    QLabel::mouseMoveEvent(event);
}

void CCFStatic::mouseReleaseEvent(QMouseEvent* event)
{
    m_main->SetDragIndex(-1);
    QLabel::mouseReleaseEvent(event);
}
