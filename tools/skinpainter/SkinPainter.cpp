/*
 * Draws the skin's pictures in code from their registry entries. SkinPainter::Paint makes a
 * transparent image of the wanted size and passes one painter to the function for the picture's
 * role; glyphs go through a second switch, by symbol, in PaintGlyph. Those functions combine the
 * small shape helpers further up. The painter is the state they share: helpers leave their pen and
 * brush behind, so a drawing step must set its own before it paints. A few functions also look at
 * the picture's name or folder to choose a variant.
 */
#include "tools/skinpainter/SkinPainter.h"

#include <QConicalGradient>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// Palette of the skin.
const QColor kWindow(0x12, 0x17, 0x1b);
const QColor kPanel(0x17, 0x1d, 0x23);
const QColor kTitle(0x62, 0x77, 0x90);
const QColor kAccent(0x3a, 0xa3, 0xf5);
const QColor kAccentDeep(0x0e, 0x9e, 0xe7);
const QColor kFill(0x22, 0x2d, 0x37);
const QColor kFillHover(0x27, 0x34, 0x40);
const QColor kEdge(0x3b, 0x4f, 0x5f);
const QColor kEdgeDim(0x2a, 0x35, 0x40);
const QColor kWell(0x10, 0x15, 0x19);
const QColor kInk(0x9a, 0xab, 0xbd);
const QColor kInkBright(0xdd, 0xe6, 0xee);
const QColor kRed(0xf4, 0x2c, 0x2e);
const QColor kMuteRed(0xe5, 0x48, 0x4d);
const QColor kAmber(0xf0, 0xa4, 0x26);
const QColor kGreen(0x2f, 0xbf, 0x71);
const QColor kMenuInk(0x2d, 0x3a, 0x46);
const QColor kMenuAccent(0x0b, 0x7c, 0xc4);

// This test and the three after it overlap: SelFocus is both selected and focused, SelMute
// selected and muted, DisabledSel selected and disabled. Code that branches on them has to ask for
// the narrower case first, as ButtonGround does.
bool IsSel(SkinState s)
{
    return s == SkinState::Sel || s == SkinState::SelFocus || s == SkinState::SelMute
        || s == SkinState::DisabledSel;
}
bool IsFocus(SkinState s)
{
    return s == SkinState::Focus || s == SkinState::SelFocus || s == SkinState::FocusMute;
}
bool IsMute(SkinState s)
{
    return s == SkinState::NormalMute || s == SkinState::FocusMute || s == SkinState::SelMute;
}
bool IsDisabled(SkinState s) { return s == SkinState::Disabled || s == SkinState::DisabledSel; }

QFont UiFont(qreal px, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    // Qt refuses pixel sizes of 0 and below, so 0.3, which rounds to 0, is raised to 1; 10.5
    // becomes 11.
    f.setPixelSize(qMax(1, qRound(px)));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Round caps reach half the pen width beyond the end points, so strokes drawn with this pen come
// out slightly longer than their coordinates. Places that need exact ends build a flat-capped QPen
// instead.
QPen Pen(const QColor& c, qreal w = 1.0)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// Rectangle whose 1-pixel outline falls on whole pixels.
QRectF Inner(const QSize& s, qreal inset = 0.5)
{
    // A pen is centred on its path. For a 20 x 20 picture the default inset gives a rectangle from
    // 0.5 to 19.5, whose 1-pixel stroke fills exactly pixels 0 and 19. Callers with thicker pens
    // pass a larger inset so the stroke is not cut off at the border.
    return QRectF(inset, inset, s.width() - 2 * inset, s.height() - 2 * inset);
}

// The gradient is fixed to the coordinates of r, not to the shape it fills, so it should get the
// same rectangle that is painted; beyond r the end colours simply continue.
QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// An invalid colour, QColor(), means no outline. Pen and brush stay set on the painter afterwards.
void RoundBox(QPainter& p, const QRectF& r, qreal radius, const QBrush& fill, const QColor& edge)
{
    p.setPen(edge.isValid() ? QPen(edge, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

// Fill and edge of a button by state.
void ButtonGround(QPainter& p, const QSize& size, SkinState s, qreal radius = 3)
{
    const QRectF r = Inner(size);
    // The order matters. Disabled comes first, or DisabledSel would take the bright selected
    // ground; SelFocus comes before IsSel, which is true for it as well, and would otherwise lose
    // its lighter edge.
    if (IsDisabled(s)) {
        RoundBox(p, r, radius, QColor(0x1a, 0x20, 0x27), kEdgeDim);
    } else if (s == SkinState::SelFocus) {
        RoundBox(p, r, radius, Vertical(r, QColor(0x1d, 0xa6, 0xec), QColor(0x0e, 0x86, 0xc8)), QColor(0x9a, 0xd5, 0xff));
    } else if (IsSel(s)) {
        RoundBox(p, r, radius, Vertical(r, QColor(0x12, 0x94, 0xda), QColor(0x0b, 0x74, 0xb4)), kAccent);
    } else if (IsFocus(s)) {
        RoundBox(p, r, radius, Vertical(r, QColor(0x2b, 0x39, 0x46), kFillHover), kAccent);
    } else {
        RoundBox(p, r, radius, Vertical(r, QColor(0x26, 0x31, 0x3c), kFill), kEdge);
    }
    // Thin top highlight gives the ground a crisp edge.
    if (!IsDisabled(s) && size.height() >= 14) {
        // The line stops one corner radius short at both ends so it stays off the rounded corners:
        // at 80 x 28 with radius 3 it runs from x 3.5 to 76.5 at y 1.5. A selected ground is
        // brighter and needs the stronger alpha of 60 for the line to show.
        p.setPen(QPen(QColor(255, 255, 255, IsSel(s) ? 60 : 18), 1));
        p.drawLine(QPointF(r.left() + radius, r.top() + 1), QPointF(r.right() - radius, r.top() + 1));
    }
}

// Phase inverted: a dark ground with a red edge, matching the red text of that state.
void WarnGround(QPainter& p, const QSize& size, bool focus)
{
    const QRectF r = Inner(size);
    // Focus changes nothing but the edge, to a lighter red, so the ground of the inverted state
    // stays the same.
    RoundBox(p, r, 3, Vertical(r, QColor(0x33, 0x20, 0x24), QColor(0x28, 0x1a, 0x1e)), focus ? QColor(0xff, 0x6b, 0x6d) : kRed);
}

void DialogGround(QPainter& p, const QSize& size, int titleHeight = 26)
{
    const QRectF all(0, 0, size.width(), size.height());
    p.fillRect(all, Vertical(all, QColor(0x1a, 0x21, 0x28), QColor(0x14, 0x19, 0x1e)));
    const QRectF title(0, 0, size.width(), titleHeight);
    p.fillRect(title, Vertical(title, QColor(0x22, 0x2b, 0x34), QColor(0x1c, 0x24, 0x2c)));
    p.setPen(QPen(QColor(0x2c, 0x38, 0x44), 1));
    // Half a pixel above titleHeight, the line fills the last pixel row of the title bar: row 25
    // for the default height of 26.
    p.drawLine(QPointF(0, titleHeight - 0.5), QPointF(size.width(), titleHeight - 0.5));
    // Accent hairline along the top.
    QLinearGradient line(0, 0, size.width(), 0);
    // The end stops keep the same blue and only drop alpha to 0, so the line fades out at both
    // sides without turning grey.
    line.setColorAt(0, QColor(14, 158, 231, 0));
    line.setColorAt(0.5, QColor(14, 158, 231, 200));
    line.setColorAt(1, QColor(14, 158, 231, 0));
    p.fillRect(QRectF(0, 0, size.width(), 1), line);
    p.setPen(QPen(QColor(0x34, 0x42, 0x50), 1));
    p.setBrush(Qt::NoBrush);
    // The border comes last because the title fill and the accent line run the full width and
    // would cover it.
    p.drawRect(Inner(size));
}

void PanelGround(QPainter& p, const QSize& size)
{
    const QRectF r = Inner(size);
    RoundBox(p, r, 3, kPanel, QColor(0x25, 0x2f, 0x39));
}

void Triangle(QPainter& p, const QRectF& r, SkinGlyph dir, const QColor& c)
{
    QPolygonF t;
    const QPointF m = r.center();
    // Any direction other than right or left ends in the default and points down, SkinGlyph::None
    // included. The triangle touches all four sides of r, so the caller sets its proportions
    // through r.
    switch (dir) {
    case SkinGlyph::ArrowRight: t << r.topLeft() << QPointF(r.right(), m.y()) << r.bottomLeft(); break;
    case SkinGlyph::ArrowLeft: t << r.topRight() << QPointF(r.left(), m.y()) << r.bottomRight(); break;
    default: t << r.topLeft() << r.topRight() << QPointF(m.x(), r.bottom()); break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(t);
}

// Classic loudspeaker symbol in a box, facing +x before rotation.
void SpeakerSymbol(QPainter& p, const QRectF& box, const QColor& c, int waves, qreal wavesScale = 1.0)
{
    // The box gives its left edge, vertical centre and height; its width is not read. Magnet and
    // cone take 0.22 and 0.36 of the height, so with a height of 12 the body is 6.96 wide and the
    // waves lie to the right of that.
    const qreal h = box.height();
    const qreal magW = h * 0.22, magH = h * 0.42;
    const qreal x0 = box.left();
    const qreal cy = box.center().y();
    QPainterPath body;
    body.addRect(QRectF(x0, cy - magH / 2, magW, magH));
    QPolygonF cone;
    cone << QPointF(x0 + magW, cy - magH / 2) << QPointF(x0 + magW + h * 0.36, cy - h / 2)
         << QPointF(x0 + magW + h * 0.36, cy + h / 2) << QPointF(x0 + magW, cy + magH / 2);
    body.addPolygon(cone);
    // With winding fill and simplified() the magnet and the cone become one outline. Painted as
    // two shapes, their smoothed edges would leave a faint seam where they meet.
    body.setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(body.simplified());
    p.setBrush(Qt::NoBrush);
    const qreal cx = x0 + magW + h * 0.36;
    for (int i = 1; i <= waves; ++i) {
        // The arcs share the cone's mouth as their centre and grow by 0.22 of the height per wave:
        // at height 12 and scale 1 the radii are 2.64 and 5.28. Qt counts arc angles in sixteenths
        // of a degree, so this spans from -45 to +45 degrees around +x.
        const qreal rr = h * 0.22 * i * wavesScale;
        p.setPen(Pen(c, qMax(1.0, h * 0.09)));
        p.drawArc(QRectF(cx - rr, cy - rr, 2 * rr, 2 * rr), -45 * 16, 90 * 16);
    }
}

// r is the reach along x and along y, not the length of an arm, so the cross fills a square of
// side 2r plus the round caps.
void Cross(QPainter& p, const QPointF& c, qreal r, const QColor& col, qreal w)
{
    p.setPen(Pen(col, w));
    p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
}

void CheckMark(QPainter& p, const QRectF& r, const QColor& col, qreal w)
{
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.18, r.top() + r.height() * 0.52);
    path.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.76);
    path.lineTo(r.left() + r.width() * 0.84, r.top() + r.height() * 0.26);
    p.setPen(Pen(col, w));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The given point is the tip. Both head strokes go head pixels sideways and as many down, so they
// stand at 45 degrees; DownArrow is the same with its tip at the bottom.
void UpArrow(QPainter& p, const QPointF& top, qreal len, qreal head, const QColor& col, qreal w)
{
    p.setPen(Pen(col, w));
    p.drawLine(top, top + QPointF(0, len));
    p.drawLine(top, top + QPointF(-head, head));
    p.drawLine(top, top + QPointF(head, head));
}

void DownArrow(QPainter& p, const QPointF& bottom, qreal len, qreal head, const QColor& col, qreal w)
{
    p.setPen(Pen(col, w));
    p.drawLine(bottom, bottom - QPointF(0, len));
    p.drawLine(bottom, bottom + QPointF(-head, -head));
    p.drawLine(bottom, bottom + QPointF(head, -head));
}

void Padlock(QPainter& p, const QRectF& r, const QColor& body, const QColor& shackle)
{
    const qreal w = r.width();
    const QRectF b(r.left() + w * 0.18, r.top() + r.height() * 0.45, w * 0.64, r.height() * 0.48);
    p.setPen(Pen(shackle, qMax(1.5, w * 0.09)));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(r.left() + w * 0.3, r.top() + r.height() * 0.12, w * 0.4, r.height() * 0.62);
    // The shackle is the upper half of an ellipse whose centre lies at 0.12 + 0.31 = 0.43 of the
    // height. The body begins at 0.45, so two short legs bridge the gap.
    p.drawArc(arc, 0, 180 * 16);
    p.drawLine(QPointF(arc.left(), arc.center().y()), QPointF(arc.left(), b.top()));
    p.drawLine(QPointF(arc.right(), arc.center().y()), QPointF(arc.right(), b.top()));
    // Painted after the shackle so that the body covers the round ends of its legs.
    RoundBox(p, b, w * 0.06, body, QColor());
    // The keyhole is painted in the window colour and not cut out, so it looks like a hole on
    // grounds close to that colour.
    p.setBrush(kWindow);
    p.setPen(Qt::NoPen);
    const qreal k = w * 0.07;
    p.drawEllipse(QPointF(b.center().x(), b.center().y() - k * 0.5), k, k);
    p.drawRect(QRectF(b.center().x() - k * 0.45, b.center().y(), k * 0.9, b.height() * 0.28));
}

void UsbTrident(QPainter& p, const QRectF& r, const QColor& c, qreal w)
{
    // Sizes come from the height alone and the width only fixes the centre line. At a height of 20
    // the branches stand 5.2 to either side, even if r is narrower than that.
    const qreal cx = r.center().x();
    const qreal top = r.top(), bottom = r.bottom();
    const qreal h = r.height();
    p.setPen(Pen(c, w));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(cx, top + h * 0.14), QPointF(cx, bottom - h * 0.12));
    Triangle(p, QRectF(cx - h * 0.1, top, h * 0.2, h * 0.16), SkinGlyph::None, c);
    QPolygonF up;
    up << QPointF(cx - h * 0.1, top + h * 0.16) << QPointF(cx, top) << QPointF(cx + h * 0.1, top + h * 0.16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(up);
    p.setPen(Pen(c, w));
    p.setBrush(Qt::NoBrush);
    // left branch ending in a dot, right branch ending in a square
    p.drawPolyline(QPolygonF() << QPointF(cx, bottom - h * 0.34) << QPointF(cx - h * 0.26, bottom - h * 0.5)
                               << QPointF(cx - h * 0.26, top + h * 0.4));
    p.drawPolyline(QPolygonF() << QPointF(cx, bottom - h * 0.22) << QPointF(cx + h * 0.26, bottom - h * 0.38)
                               << QPointF(cx + h * 0.26, top + h * 0.32));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Both end marks cover the ends of their branches: the dot reaches down to 0.43 of the height
    // where its branch stops at 0.4, and the square ends at 0.32, exactly where the right branch
    // stops.
    p.drawEllipse(QPointF(cx - h * 0.26, top + h * 0.36), h * 0.07, h * 0.07);
    p.drawRect(QRectF(cx + h * 0.2, top + h * 0.2, h * 0.12, h * 0.12));
    p.drawEllipse(QPointF(cx, bottom - h * 0.08), h * 0.09, h * 0.09);
}

void Gear(QPainter& p, const QPointF& c, qreal r, const QColor& col)
{
    QPainterPath path;
    const int teeth = 8;
    // The circle is cut into 16 steps of 22.5 degrees, even ones at the full radius and odd ones
    // at 0.76 of it. Each step adds both of its end points, so the change of radius between steps
    // draws the flanks of the teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = M_PI * i / teeth;
        const qreal a1 = M_PI * (i + 1) / teeth;
        const qreal rr = (i % 2 == 0) ? r : r * 0.76;
        const QPointF p0 = c + QPointF(rr * qCos(a0), rr * qSin(a0));
        const QPointF p1 = c + QPointF(rr * qCos(a1), rr * qSin(a1));
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    // A painter path fills by the odd-even rule unless told otherwise, so this inner circle
    // becomes a real hole that shows the ground.
    path.addEllipse(c, r * 0.34, r * 0.34);
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawPath(path);
}

void CircularArrow(QPainter& p, const QPointF& c, qreal r, const QColor& col, qreal w)
{
    p.setPen(Pen(col, w));
    p.setBrush(Qt::NoBrush);
    // Qt measures angles counter-clockwise from the right. The arc starts at 60 degrees and covers
    // 280, ending at 340, which leaves a gap of 80 degrees on the right.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 60 * 16, 280 * 16);
    // This is the arc's starting point at 60 degrees, where the head goes; the sine is negated
    // because y grows downwards. For r = 10 it lies 5 right of and 8.66 above the centre.
    const QPointF end = c + QPointF(r * qCos(qDegreesToRadians(60.0)), -r * qSin(qDegreesToRadians(60.0)));
    QPolygonF head;
    head << end + QPointF(-r * 0.15, -r * 0.55) << end + QPointF(r * 0.55, r * 0.1) << end + QPointF(-r * 0.45, r * 0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawPolygon(head);
}

// The tab takes the left 38 percent and slopes down to the body's top edge at 48 percent. The
// outline begins 12 percent below the top of r, so the shape looks lower than the rectangle it is
// given.
void FolderShape(QPainter& p, const QRectF& r, const QColor& col)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top() + r.height() * 0.12);
    path.lineTo(r.left() + r.width() * 0.38, r.top() + r.height() * 0.12);
    path.lineTo(r.left() + r.width() * 0.48, r.top() + r.height() * 0.28);
    path.lineTo(r.right(), r.top() + r.height() * 0.28);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawPath(path);
}

void Chip(QPainter& p, const QRectF& chip, qreal pin, qreal arrowWidth)
{
    // The pins stand at 0.2, 0.4, 0.6 and 0.8 of each side and stick out by pin pixels, so callers
    // must leave that margin around the chip. They are drawn before the body, which hides their
    // inner ends.
    p.setPen(Pen(QColor(0x4d, 0x60, 0x72), 2));
    for (int i = 0; i < 4; ++i) {
        const qreal t = chip.left() + chip.width() * (0.2 + 0.2 * i);
        p.drawLine(QPointF(t, chip.top() - pin), QPointF(t, chip.top()));
        p.drawLine(QPointF(t, chip.bottom()), QPointF(t, chip.bottom() + pin));
        const qreal u = chip.top() + chip.height() * (0.2 + 0.2 * i);
        p.drawLine(QPointF(chip.left() - pin, u), QPointF(chip.left(), u));
        p.drawLine(QPointF(chip.right(), u), QPointF(chip.right() + pin, u));
    }
    RoundBox(p, chip, 5, Vertical(chip, QColor(0x2a, 0x36, 0x42), QColor(0x1e, 0x27, 0x30)), QColor(0x52, 0x66, 0x7a));
    UpArrow(p, QPointF(chip.center().x(), chip.top() + chip.height() * 0.2), chip.height() * 0.6, chip.height() * 0.17,
            kAccent, arrowWidth);
}

void PaintDialog(QPainter& p, const SkinPicture& pic)
{
    DialogGround(p, pic.size);
    // The plain ground is enough for the other dialogs; this name alone gets the status band and
    // the chip.
    if (pic.name != QLatin1String("Upgradeing_BG"))
        return;
    // The status line (y 196..217) is drawn in black: give it a light band.
    const QRectF band(6, 194, pic.size.width() - 12, 26);
    RoundBox(p, band, 3, QColor(0xc4, 0xcf, 0xd9), QColor(0x9f, 0xb0, 0xbf));
    // Half the width less 34 centres the chip, which is 68 wide, whatever the dialog's width is.
    Chip(p, QRectF(pic.size.width() / 2.0 - 34, 62, 68, 68), 6, 4);
}

// ---- glyphs ----------------------------------------------------------------

void PaintWindowGlyph(QPainter& p, const SkinPicture& pic)
{
    const QSize s = pic.size;
    const bool focus = IsFocus(pic.state);
    const bool close = pic.glyph == SkinGlyph::Close;
    // Without focus no ground is painted, so the picture stays transparent around its strokes.
    // Close gets a red ground, the other symbols a neutral one.
    if (focus) {
        const QRectF r = Inner(s);
        RoundBox(p, r, 3, close ? QColor(0xd9, 0x3f, 0x3b) : QColor(0x2c, 0x3a, 0x47), QColor());
    }
    const QColor ink = focus ? QColor(Qt::white) : kInk;
    // Whole-pixel geometry keeps the 1-pixel strokes crisp.
    const int c = s.width() / 2;
    // k is half the symbol's size and never below 3. A picture 20 wide gives c = 10 and k = 4, so
    // the close cross runs from 6 to 14.
    const int k = qMax(3, int(s.width() * 0.2));
    p.setBrush(Qt::NoBrush);
    switch (pic.glyph) {
    case SkinGlyph::Close:
        p.setPen(Pen(ink, 1.3));
        p.drawLine(QPointF(c - k, c - k), QPointF(c + k, c + k));
        p.drawLine(QPointF(c - k, c + k), QPointF(c + k, c - k));
        break;
    case SkinGlyph::Minimise:
        p.setPen(QPen(ink, 1, Qt::SolidLine, Qt::FlatCap));
        // Two 1-pixel lines side by side make a sharp bar 2 pixels high: at 20 px they lie at y
        // 13.5 and 14.5 and fill rows 13 and 14. Flat caps keep the ends from spilling over.
        p.drawLine(QPointF(c - k, c + k - 0.5), QPointF(c + k, c + k - 0.5));
        p.drawLine(QPointF(c - k, c + k + 0.5), QPointF(c + k, c + k + 0.5));
        break;
    case SkinGlyph::Maximise:
        p.setPen(QPen(ink, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(QRectF(c - k + 0.5, c - k + 0.5, 2 * k - 1, 2 * k - 1));
        p.drawLine(QPointF(c - k + 0.5, c - k + 1.5), QPointF(c + k - 0.5, c - k + 1.5));
        break;
    default: { // Restore: a window in front of another
        p.setPen(QPen(ink, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // At 20 px f is 5: the front window spans 6.5 to 11.5 across and 9.5 to 14.5 down. The
        // rear one is shifted 3 right and 3 up, and its line stops one pixel short of the front
        // window on both ends, so the two do not run together.
        const int f = 2 * k - 3; // side of each window
        const qreal x0 = c - k + 0.5, y0 = c - k + 3.5;
        p.drawRect(QRectF(x0, y0, f, f));
        p.drawPolyline(QPolygonF() << QPointF(x0 + 3, y0 - 1) << QPointF(x0 + 3, y0 - 3) << QPointF(x0 + 3 + f, y0 - 3)
                                   << QPointF(x0 + 3 + f, y0 + f - 3) << QPointF(x0 + f + 1, y0 + f - 3));
        break;
    }
    }
}

void PaintStepGlyph(QPainter& p, const SkinPicture& pic)
{
    const QSize s = pic.size;
    const bool focus = IsFocus(pic.state);
    // The smaller side decides, less one pixel for the outline, so the circle stays round and
    // centred in a picture that is not square.
    const qreal d = qMin(s.width(), s.height()) - 1.0;
    const QRectF circle((s.width() - d) / 2.0, (s.height() - d) / 2.0, d, d);
    p.setPen(QPen(focus ? kAccent : QColor(0x4d, 0x60, 0x72), 1));
    p.setBrush(focus ? QColor(0x1d, 0x3a, 0x52) : QColor(0x1c, 0x24, 0x2c));
    p.drawEllipse(circle);
    const QColor ink = focus ? QColor(Qt::white) : kInk;
    const QPointF c = circle.center();
    const qreal k = d * 0.26;
    // Flat caps make the bar exactly 2k long, and small circles get a thinner stroke. Minus is
    // this bar alone; plus adds the upright one.
    p.setPen(QPen(ink, d >= 12 ? 1.5 : 1.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(c.x() - k, c.y()), QPointF(c.x() + k, c.y()));
    if (pic.glyph == SkinGlyph::Plus)
        p.drawLine(QPointF(c.x(), c.y() - k), QPointF(c.x(), c.y() + k));
}

void PaintMessageIcon(QPainter& p, const SkinPicture& pic)
{
    // Everything scales with the width, so these pictures are expected to be square. r leaves 6
    // percent free on each side.
    const qreal d = pic.size.width();
    const QRectF r(d * 0.06, d * 0.06, d * 0.88, d * 0.88);
    const QPointF c = r.center();
    auto disc = [&](const QColor& col) {
        // The light centre sits 0.2 d above the middle of the disc, which makes it look lit from
        // above.
        QRadialGradient g(c - QPointF(0, d * 0.2), d * 0.6);
        g.setColorAt(0, col.lighter(118));
        g.setColorAt(1, col.darker(112));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(r);
    };
    const QColor white(Qt::white);
    switch (pic.glyph) {
    case SkinGlyph::Info:
        disc(kAccentDeep);
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        p.drawEllipse(QPointF(c.x(), r.top() + d * 0.24), d * 0.055, d * 0.055);
        p.drawRoundedRect(QRectF(c.x() - d * 0.05, r.top() + d * 0.36, d * 0.1, d * 0.36), d * 0.03, d * 0.03);
        break;
    case SkinGlyph::Error:
        disc(kMuteRed);
        Cross(p, c, d * 0.17, white, d * 0.085);
        break;
    case SkinGlyph::Warning: {
        QPainterPath tri;
        tri.moveTo(c.x(), r.top() + d * 0.02);
        tri.lineTo(r.right(), r.bottom() - d * 0.06);
        tri.lineTo(r.left(), r.bottom() - d * 0.06);
        tri.closeSubpath();
        // The thick amber pen with round joins rounds off the triangle's corners; a bare fill
        // would leave them sharp.
        p.setPen(QPen(kAmber, d * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kAmber);
        p.drawPath(tri);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1a, 0x14, 0x08));
        p.drawRoundedRect(QRectF(c.x() - d * 0.045, r.top() + d * 0.3, d * 0.09, d * 0.3), d * 0.03, d * 0.03);
        p.drawEllipse(QPointF(c.x(), r.top() + d * 0.7), d * 0.05, d * 0.05);
        break;
    }
    case SkinGlyph::Success:
        disc(kGreen);
        CheckMark(p, r.adjusted(d * 0.2, d * 0.2, -d * 0.2, -d * 0.2), white, d * 0.085);
        break;
    case SkinGlyph::Failure:
        disc(kMuteRed);
        UpArrow(p, QPointF(c.x(), r.top() + d * 0.2), d * 0.46, d * 0.14, white, d * 0.07);
        // The slash is drawn twice, first dark and 0.1 d wide, then white and 0.05 d wide. At d =
        // 50 this leaves a dark rim of 1.25 px on either side, which sets the white slash off from
        // the white arrow beneath.
        p.setPen(Pen(QColor(0x40, 0x0c, 0x0e), d * 0.1));
        p.drawLine(QPointF(r.left() + d * 0.24, r.bottom() - d * 0.24), QPointF(r.right() - d * 0.24, r.top() + d * 0.24));
        p.setPen(Pen(white, d * 0.05));
        p.drawLine(QPointF(r.left() + d * 0.24, r.bottom() - d * 0.24), QPointF(r.right() - d * 0.24, r.top() + d * 0.24));
        break;
    case SkinGlyph::Unlinked: {
        p.setPen(QPen(QColor(0x4d, 0x60, 0x72), d * 0.04));
        p.setBrush(QColor(0x1c, 0x24, 0x2c));
        p.drawEllipse(r);
        UsbTrident(p, r.adjusted(d * 0.26, d * 0.16, -d * 0.26, -d * 0.16), kInk, d * 0.05);
        p.setPen(Pen(kMuteRed, d * 0.07));
        p.drawLine(QPointF(r.left() + d * 0.2, r.top() + d * 0.2), QPointF(r.right() - d * 0.2, r.bottom() - d * 0.2));
        break;
    }
    default: // Lock
        p.setPen(QPen(QColor(0x4d, 0x60, 0x72), d * 0.04));
        p.setBrush(QColor(0x1c, 0x24, 0x2c));
        p.drawEllipse(r);
        Padlock(p, r.adjusted(d * 0.2, d * 0.16, -d * 0.2, -d * 0.2), kAccent, kInkBright);
        break;
    }
}

// Menu icons stand on the light grey menu: dark ink with a blue detail.
void PaintMenuIcon(QPainter& p, const SkinPicture& pic)
{
    // Like the message icons, these scale with the width and expect a square picture. Pen widths
    // are fixed in pixels, so a much larger icon would look thin.
    const qreal d = pic.size.width();
    const QPointF c(d / 2, d / 2);
    const QColor ink = kMenuInk, acc = kMenuAccent;
    switch (pic.glyph) {
    case SkinGlyph::Mixer:
        for (int i = 0; i < 3; ++i) {
            // The three tracks stand at 0.22, 0.5 and 0.78 of the width, which is 3.52, 8 and
            // 12.48 at 16 px. The knobs sit at different heights so that they read as faders.
            const qreal x = d * (0.22 + 0.28 * i);
            p.setPen(Pen(ink, 1.3));
            p.drawLine(QPointF(x, d * 0.12), QPointF(x, d * 0.88));
            const qreal y = d * (i == 1 ? 0.32 : (i == 0 ? 0.62 : 0.52));
            p.setPen(Qt::NoPen);
            p.setBrush(acc);
            p.drawRoundedRect(QRectF(x - d * 0.13, y - d * 0.08, d * 0.26, d * 0.16), 1, 1);
        }
        break;
    case SkinGlyph::Upgrade:
        p.setPen(Pen(ink, 1.3));
        p.drawPolyline(QPolygonF() << QPointF(d * 0.14, d * 0.62) << QPointF(d * 0.14, d * 0.86)
                                   << QPointF(d * 0.86, d * 0.86) << QPointF(d * 0.86, d * 0.62));
        UpArrow(p, QPointF(c.x(), d * 0.12), d * 0.56, d * 0.22, acc, 1.6);
        break;
    case SkinGlyph::Gear: Gear(p, c, d * 0.44, ink); break;
    case SkinGlyph::Reset: CircularArrow(p, c, d * 0.32, acc, 1.6); break;
    case SkinGlyph::Timer:
        p.setPen(Pen(ink, 1.3));
        p.setBrush(Qt::NoBrush);
        // The dial is moved down by 0.04 d to make room for the button above it; both hands start
        // at this shifted centre and have to move with it.
        p.drawEllipse(QPointF(c.x(), c.y() + d * 0.04), d * 0.36, d * 0.36);
        p.drawLine(QPointF(c.x() - d * 0.1, d * 0.05), QPointF(c.x() + d * 0.1, d * 0.05));
        p.setPen(Pen(acc, 1.5));
        p.drawLine(QPointF(c.x(), c.y() + d * 0.04), QPointF(c.x(), c.y() - d * 0.2));
        p.drawLine(QPointF(c.x(), c.y() + d * 0.04), QPointF(c.x() + d * 0.16, c.y() + d * 0.12));
        break;
    case SkinGlyph::Globe:
        p.setPen(Pen(ink, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, d * 0.4, d * 0.4);
        // The narrow ellipse has the same height as the outer circle and stands for the meridians
        // seen at an angle.
        p.drawEllipse(c, d * 0.16, d * 0.4);
        p.drawLine(QPointF(c.x() - d * 0.4, c.y()), QPointF(c.x() + d * 0.4, c.y()));
        p.setPen(Pen(acc, 1.2));
        p.drawLine(QPointF(c.x(), c.y() - d * 0.4), QPointF(c.x(), c.y() + d * 0.4));
        break;
    case SkinGlyph::About:
        p.setPen(Pen(ink, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, d * 0.4, d * 0.4);
        p.setPen(Qt::NoPen);
        p.setBrush(acc);
        p.drawEllipse(QPointF(c.x(), d * 0.3), d * 0.07, d * 0.07);
        p.drawRect(QRectF(c.x() - d * 0.06, d * 0.42, d * 0.12, d * 0.32));
        break;
    case SkinGlyph::Open:
        FolderShape(p, QRectF(d * 0.08, d * 0.16, d * 0.84, d * 0.68), ink);
        p.setPen(Qt::NoPen);
        p.setBrush(acc);
        p.drawRect(QRectF(d * 0.16, d * 0.5, d * 0.68, d * 0.26));
        break;
    default: { // Save: a diskette
        const QRectF r(d * 0.12, d * 0.12, d * 0.76, d * 0.76);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(r, 1.5, 1.5);
        p.setBrush(acc);
        // The paint order builds the diskette from back to front: dark case, blue shutter at the
        // top edge, pale label below.
        p.drawRect(QRectF(r.left() + d * 0.14, r.top(), d * 0.44, d * 0.26));
        p.setBrush(QColor(0xe4, 0xe9, 0xec));
        p.drawRect(QRectF(r.left() + d * 0.12, r.top() + d * 0.44, d * 0.52, d * 0.26));
        break;
    }
    }
}

void PaintSmallGlyph(QPainter& p, const SkinPicture& pic)
{
    const QSize s = pic.size;
    const QRectF all(0, 0, s.width(), s.height());
    switch (pic.glyph) {
    case SkinGlyph::ArrowRight:
    case SkinGlyph::ArrowLeft:
    case SkinGlyph::ArrowDown: {
        // The names pick the ink by the ground the arrow stands on: dark on the light menu, greys
        // on the dark controls.
        QColor c = kInk;
        if (pic.name == QLatin1String("QMenu_right_arrow"))
            c = kMenuInk;
        else if (pic.name == QLatin1String("ComboBox_arrow"))
            c = QColor(0x82, 0x92, 0xa4);
        else if (pic.name == QLatin1String("Delay_Uint_ico"))
            c = QColor(0xcb, 0xd2, 0xdb);
        // The half-pixel inset keeps the smoothed edges of the triangle inside the picture.
        Triangle(p, all.adjusted(0.5, 0.5, -0.5, -0.5), pic.glyph, c);
        break;
    }
    case SkinGlyph::Usb: {
        const bool on = IsSel(pic.state);
        // The inset matches the pen: a stroke 1.5 wide reaches 0.75 outwards and stays clear of
        // the border.
        const QRectF r = Inner(s, 1.5);
        if (on) {
            // The ring is filled with translucent blue, from alpha 90 in the middle to 20 at the
            // rim, so whatever lies behind the picture still shows through.
            QRadialGradient g(r.center(), r.width() / 2);
            g.setColorAt(0, QColor(14, 158, 231, 90));
            g.setColorAt(1, QColor(14, 158, 231, 20));
            p.setBrush(g);
        } else {
            p.setBrush(QColor(0x1c, 0x24, 0x2c));
        }
        p.setPen(QPen(on ? kAccent : QColor(0x46, 0x58, 0x69), 1.5));
        p.drawEllipse(r);
        UsbTrident(p, r.adjusted(s.width() * 0.28, s.height() * 0.18, -s.width() * 0.28, -s.height() * 0.18),
                   on ? QColor(Qt::white) : QColor(0x7d, 0x8e, 0x9f), 1.6);
        break;
    }
    case SkinGlyph::Channel:
        SpeakerSymbol(p, QRectF(3, 4, s.width() - 6, s.height() - 8), QColor(0x83, 0xa0, 0xbf), 1);
        break;
    case SkinGlyph::SpeakerOn:
    case SkinGlyph::SpeakerMuted: {
        const bool muted = pic.glyph == SkinGlyph::SpeakerMuted;
        const bool focus = IsFocus(pic.state);
        const QRectF r = Inner(s);
        RoundBox(p, r, 3, muted ? QColor(0x3a, 0x1c, 0x20) : (focus ? QColor(0x1d, 0x3a, 0x52) : QColor(0x1c, 0x24, 0x2c)),
                 muted ? QColor(0x9a, 0x33, 0x38) : (focus ? kAccent : QColor(0x3b, 0x4f, 0x5f)));
        const QColor ink = muted ? QColor(0xff, 0x7a, 0x7e) : (focus ? QColor(Qt::white) : QColor(0xb7, 0xc6, 0xd4));
        // These positions are fixed pixels and do not follow the picture's size. The cone ends at
        // x = 10.96 and the second wave reaches 16.24; when muted, no waves are drawn and the
        // cross takes their side, from 14.9 to 20.1.
        SpeakerSymbol(p, QRectF(4, 6, 10, 12), ink, muted ? 0 : 2);
        if (muted)
            Cross(p, QPointF(17.5, 12), 2.6, ink, 1.5);
        break;
    }
    case SkinGlyph::Read:
    case SkinGlyph::Write: {
        const QColor ink(0xc0, 0xc9, 0xd1);
        const qreal d = s.width();
        // Read and Write share the tray and the shaft from 0.08 to 0.7 of the width; the side that
        // carries the head tells them apart. At 16 px the shaft runs from 1.28 to 11.2.
        p.setPen(Pen(ink, 1.2));
        p.drawPolyline(QPolygonF() << QPointF(1, d * 0.62) << QPointF(1, d - 1) << QPointF(d - 1, d - 1) << QPointF(d - 1, d * 0.62));
        if (pic.glyph == SkinGlyph::Read)
            DownArrow(p, QPointF(d / 2, d * 0.7), d * 0.62, d * 0.26, kAccent, 1.4);
        else
            UpArrow(p, QPointF(d / 2, d * 0.08), d * 0.62, d * 0.26, kAccent, 1.4);
        break;
    }
    case SkinGlyph::Effect3D: {
        const QRectF r = Inner(s);
        RoundBox(p, r, 3, QColor(0x1c, 0x24, 0x2c), QColor(0x5a, 0x6d, 0x80));
        p.setPen(QColor(0xa7, 0xaf, 0xb6));
        p.setFont(UiFont(11, true));
        p.drawText(all, Qt::AlignCenter, QStringLiteral("3D"));
        break;
    }
    case SkinGlyph::HighPass:
    case SkinGlyph::LowPass: {
        QPainterPath path;
        const qreal w = s.width(), h = s.height();
        // y grows downwards, so h - 1.5 is the low end of the curve and 3 the high one. High-pass
        // climbs from left to right; low-pass is its mirror image.
        if (pic.glyph == SkinGlyph::HighPass) {
            path.moveTo(2, h - 1.5);
            path.cubicTo(w * 0.32, h - 2, w * 0.38, 3, w * 0.62, 3);
            path.lineTo(w - 2, 3);
        } else {
            path.moveTo(2, 3);
            path.lineTo(w * 0.38, 3);
            path.cubicTo(w * 0.62, 3, w * 0.68, h - 2, w - 2, h - 1.5);
        }
        // Title decoration: the colour of the titles, not an accent.
        p.setPen(Pen(kTitle, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        break;
    }
    case SkinGlyph::Folder: {
        const bool focus = IsFocus(pic.state);
        // The state is reduced to Focus or Normal, so the folder button never takes a selected or
        // disabled ground.
        ButtonGround(p, s, focus ? SkinState::Focus : SkinState::Normal);
        FolderShape(p, QRectF(6, 8, s.width() - 12, s.height() - 15), focus ? QColor(Qt::white) : QColor(0xb7, 0xc6, 0xd4));
        break;
    }
    case SkinGlyph::Chip: {
        const qreal w = s.width(), h = s.height();
        // The height also uses w, which keeps the chip square in a picture of any shape. Its pins
        // need another 6 px around it.
        Chip(p, QRectF(w * 0.2, h * 0.24, w * 0.6, w * 0.6), 6, 4);
        break;
    }
    // A glyph that none of the painters knows leaves the picture fully transparent.
    default:
        break;
    }
}

void PaintGlyph(QPainter& p, const SkinPicture& pic)
{
    switch (pic.glyph) {
    case SkinGlyph::Close:
    case SkinGlyph::Minimise:
    case SkinGlyph::Maximise:
    case SkinGlyph::Restore: PaintWindowGlyph(p, pic); break;
    case SkinGlyph::Plus:
    case SkinGlyph::Minus: PaintStepGlyph(p, pic); break;
    case SkinGlyph::Info:
    case SkinGlyph::Error:
    case SkinGlyph::Warning:
    case SkinGlyph::Success:
    case SkinGlyph::Failure:
    case SkinGlyph::Unlinked:
    case SkinGlyph::Lock: PaintMessageIcon(p, pic); break;
    case SkinGlyph::Mixer:
    case SkinGlyph::Upgrade:
    case SkinGlyph::Gear:
    case SkinGlyph::Reset:
    case SkinGlyph::Timer:
    case SkinGlyph::Globe:
    case SkinGlyph::About:
    case SkinGlyph::Open:
    case SkinGlyph::Save: PaintMenuIcon(p, pic); break;
    // Arrows, channel and speaker symbols and the remaining small pictures all end up here, so a
    // new glyph with no case above is handled by PaintSmallGlyph.
    default: PaintSmallGlyph(p, pic); break;
    }
}

// ---- controls --------------------------------------------------------------

void PaintButtonFrame(QPainter& p, const SkinPicture& pic)
{
    // Asked before the normal ground because a selected phase button on the output strip means an
    // inverted signal and must not look like an ordinary blue selection.
    if (pic.folder == QLatin1String("Output/") && pic.name.startsWith(QLatin1String("Phase")) && IsSel(pic.state)) {
        WarnGround(p, pic.size, IsFocus(pic.state));
        return;
    }
    ButtonGround(p, pic.size, pic.state);
}

void PaintResetFrame(QPainter& p, const SkinPicture& pic)
{
    ButtonGround(p, pic.size, pic.state);
    const qreal h = pic.size.height();
    // The arrow is centred at a fixed x of 11 whatever the button's width, which leaves the rest
    // of the button for its caption.
    CircularArrow(p, QPointF(11, h / 2), h * 0.2, IsFocus(pic.state) ? kAccent : QColor(0xa9, 0xb6, 0xc3), 1.5);
}

void PaintComboFrame(QPainter& p, const SkinPicture& pic)
{
    const bool focus = IsFocus(pic.state);
    const QRectF r = Inner(pic.size);
    // No fill, so the colour of the widget itself shows inside the frame.
    RoundBox(p, r, 3, Qt::NoBrush, focus ? kAccent : QColor(0x3b, 0x4d, 0x5e));
    const qreal h = pic.size.height();
    // The arrow is 8 x 5 and ends 6 px before the right edge of the frame, in line with its
    // vertical middle.
    Triangle(p, QRectF(r.right() - 14, h / 2 - 2, 8, 5), SkinGlyph::ArrowDown, focus ? kAccent : QColor(0x82, 0x92, 0xa4));
}

void PaintCheck(QPainter& p, const SkinPicture& pic, bool round)
{
    const QSize s = pic.size;
    const QRectF r = Inner(s, 1.5);
    const bool on = IsSel(pic.state);
    p.setPen(QPen(on ? kAccent : QColor(0x5a, 0x6e, 0x80), 1.2));
    // Both arms are wrapped in QBrush because the choice operator needs a common type for a
    // gradient and a colour.
    p.setBrush(on ? QBrush(Vertical(r, QColor(0x15, 0xa4, 0xee), QColor(0x0a, 0x83, 0xc6))) : QBrush(QColor(0x13, 0x19, 0x1e)));
    if (round) {
        p.drawEllipse(r);
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            // The dot's radius is 0.17 of the width, about 3 px in a picture of 18.
            p.drawEllipse(r.center(), s.width() * 0.17, s.width() * 0.17);
        }
    } else {
        p.drawRoundedRect(r, 3, 3);
        if (on)
            CheckMark(p, r.adjusted(1.5, 1.5, -1.5, -1.5), Qt::white, 1.8);
    }
}

void PaintModeRadio(QPainter& p, const SkinPicture& pic)
{
    const QRectF r = Inner(pic.size, 2.5);
    // Focus lights up just the ring; the dot below depends on the selection alone, so hovering
    // cannot be mistaken for being chosen.
    const bool on = IsSel(pic.state), focus = IsFocus(pic.state);
    p.setPen(QPen(on || focus ? kAccent : QColor(0x5a, 0x6e, 0x80), 1.5));
    p.setBrush(QColor(0x13, 0x19, 0x1e));
    p.drawEllipse(r);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(r.center(), 3.6, 3.6);
    }
}

void PaintBandBypass(QPainter& p, const SkinPicture& pic)
{
    const QRectF r = Inner(pic.size, 1.5);
    const bool on = IsSel(pic.state), focus = IsFocus(pic.state);
    p.setPen(QPen(on || focus ? kAccent : QColor(0x4a, 0x5d, 0x70), 1.2));
    // The blue tint is for focus while off. Once selected, the glowing dot needs the dark ground
    // around it.
    p.setBrush(focus && !on ? QColor(0x1d, 0x3a, 0x52) : QColor(0x13, 0x19, 0x1e));
    p.drawEllipse(r);
    if (on) {
        QRadialGradient g(r.center(), r.width() / 2);
        g.setColorAt(0, QColor(0x8f, 0xd3, 0xff));
        g.setColorAt(1, kAccentDeep);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(r.center(), 4, 4);
    }
}

void PaintSwitch(QPainter& p, const SkinPicture& pic)
{
    const QSize s = pic.size;
    const bool on = IsSel(pic.state);
    const bool disabled = IsDisabled(pic.state);
    // At 44 x 22 the track runs from 1.5 to 42.5 and is 15 high with a corner radius of 7.5, so
    // its ends are half circles.
    const QRectF track(1.5, 3.5, s.width() - 3, s.height() - 7);
    const qreal rad = track.height() / 2;
    QColor fill, edge, knob;
    // Disabled is asked before on, so DisabledSel is dimmed too; its fill keeps a dull blue so
    // that the switch still reads as on.
    if (disabled) {
        fill = on ? QColor(0x1b, 0x40, 0x58) : QColor(0x1c, 0x22, 0x28);
        edge = QColor(0x2c, 0x36, 0x40);
        knob = QColor(0x5a, 0x68, 0x75);
    } else if (on) {
        fill = kAccentDeep;
        edge = kAccent;
        knob = Qt::white;
    } else {
        fill = QColor(0x26, 0x30, 0x3a);
        edge = QColor(0x48, 0x5b, 0x6d);
        knob = QColor(0x9a, 0xab, 0xbd);
    }
    RoundBox(p, track, rad, fill, edge);
    const qreal kd = track.height() - 4;
    // The knob keeps 2 px from the track's edge on every side. At 44 x 22 it is 11 wide and starts
    // at 29.5 when on and at 3.5 when off.
    const qreal kx = on ? track.right() - 2 - kd : track.left() + 2;
    p.setPen(Qt::NoPen);
    p.setBrush(knob);
    p.drawEllipse(QRectF(kx, track.top() + 2, kd, kd));
    // A small mark on the empty side tells on from off without colour.
    p.setPen(Pen(on ? QColor(255, 255, 255, disabled ? 90 : 200) : QColor(0x6a, 0x7b, 0x8c), 1.3));
    const qreal cy = track.center().y();
    // The mark goes on the side the knob has left: a bar at x = 10 when on, a small ring at x = 33
    // when off, again for 44 x 22.
    if (on) {
        const qreal x = track.left() + rad + 1;
        p.drawLine(QPointF(x, cy - 3), QPointF(x, cy + 3));
    } else {
        const qreal x = track.right() - rad - 2;
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x, cy), 2.6, 2.6);
    }
}

void PaintGroove(QPainter& p, const SkinPicture& pic)
{
    const QSize s = pic.size;
    const bool lit = IsSel(pic.state);
    const bool vertical = s.height() > s.width();
    // If either side is 8 px or less the line is 3 thick, else 4. A 200 x 6 groove gets a line
    // from y 1.5 to 4.5, with 2 px free at each end. A square picture counts as horizontal.
    const qreal t = s.height() <= 8 || s.width() <= 8 ? 3 : 4;
    QRectF r = vertical ? QRectF((s.width() - t) / 2.0, 2, t, s.height() - 4) : QRectF(2, (s.height() - t) / 2.0, s.width() - 4, t);
    QBrush fill;
    if (lit) {
        // The gradient starts at the low end of the slider, which is the bottom for an upright one
        // and the left for a flat one.
        QLinearGradient g = vertical ? QLinearGradient(r.bottomLeft(), r.topLeft()) : QLinearGradient(r.topLeft(), r.topRight());
        g.setColorAt(0, kAccentDeep);
        g.setColorAt(1, kAccent);
        fill = g;
    } else {
        fill = QColor(0x2b, 0x37, 0x42);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, t / 2, t / 2);
}

void PaintHandle(QPainter& p, const SkinPicture& pic)
{
    const QRectF r = Inner(pic.size, 0.75);
    // The light spot is moved up by a fifth of the height, so the handle looks raised and lit from
    // above.
    QRadialGradient g(r.center() - QPointF(0, r.height() * 0.2), r.width() * 0.7);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(0xc8, 0xdd, 0xee));
    p.setPen(QPen(kAccentDeep, 1.2));
    p.setBrush(g);
    p.drawEllipse(r);
    // The centre dot has a fixed size of 5 px and would fill most of a small handle, so it needs a
    // width of at least 14.
    if (pic.size.width() >= 14) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccentDeep);
        p.drawEllipse(r.center(), 2.5, 2.5);
    }
}

void PaintProgressRing(QPainter& p, const SkinPicture& pic)
{
    const qreal d = pic.size.width();
    const QRectF outer(2, 2, d - 4, d - 4);
    const qreal ring = d * 0.075;
    // Two circles in one path fill as a ring by the odd-even rule, so the middle stays
    // transparent. The ring is 0.075 of the width thick: 12 px in a picture of 160.
    QPainterPath annulus;
    annulus.addEllipse(outer);
    annulus.addEllipse(outer.adjusted(ring, ring, -ring, -ring));
    p.setPen(Qt::NoPen);
    if (IsSel(pic.state)) {
        // The sweep begins at the top, 90 degrees, and runs counter-clockwise as Qt's angles do.
        // The light blue of the last stop meets the accent of the first one there.
        QConicalGradient g(outer.center(), 90);
        g.setColorAt(0, kAccent);
        g.setColorAt(0.5, kAccentDeep);
        g.setColorAt(1, QColor(0x7c, 0xc8, 0xff));
        p.setBrush(g);
    } else {
        p.setBrush(QColor(0x1f, 0x28, 0x31));
    }
    p.drawPath(annulus);
    // The thin outlines on both rims belong to the empty ring only; the lit one shows its gradient
    // without them.
    if (!IsSel(pic.state)) {
        p.setPen(QPen(QColor(0x2c, 0x38, 0x44), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(outer);
        p.drawEllipse(outer.adjusted(ring, ring, -ring, -ring));
    }
}

void PaintProgressBar(QPainter& p, const SkinPicture& pic)
{
    const QRectF r = Inner(pic.size);
    // Half the height as corner radius turns both ends of the bar into half circles.
    const qreal rad = r.height() / 2;
    if (IsSel(pic.state))
        RoundBox(p, r, rad, Vertical(r, kAccent, kAccentDeep), QColor(0x6c, 0xbf, 0xfb));
    else
        RoundBox(p, r, rad, kWell, QColor(0x2f, 0x3b, 0x47));
}

// ---- pictures --------------------------------------------------------------

void PaintSpeaker(QPainter& p, const SkinPicture& pic)
{
    const QSize s = pic.size;
    const SkinState st = pic.state;
    const bool sel = IsSel(st), focus = IsFocus(st), mute = IsMute(st);
    const QRectF plate = Inner(s);
    QColor fill, edge, ink;
    // Selected is asked before focus, so SelFocus looks the same as Sel. Mute then turns the
    // colours red within the branch, so a muted speaker still shows whether it is selected or
    // focused.
    if (sel) {
        fill = mute ? QColor(0x5a, 0x22, 0x28) : kAccentDeep;
        edge = mute ? kMuteRed : QColor(0x8f, 0xd3, 0xff);
        ink = Qt::white;
    } else if (focus) {
        fill = mute ? QColor(0x3d, 0x1e, 0x23) : QColor(0x1d, 0x3a, 0x52);
        edge = mute ? QColor(0xff, 0x7a, 0x7e) : kAccent;
        ink = mute ? QColor(0xff, 0x9a, 0x9d) : QColor(Qt::white);
    } else {
        fill = mute ? QColor(0x2a, 0x1a, 0x1e) : QColor(0x1f, 0x29, 0x33);
        edge = mute ? QColor(0x8a, 0x33, 0x38) : QColor(0x4a, 0x5e, 0x71);
        ink = mute ? QColor(0xd0, 0x6a, 0x6e) : QColor(0xb7, 0xc6, 0xd4);
    }
    RoundBox(p, plate, 4, fill, edge);

    const QString& n = pic.name;
    const QPointF c = plate.center();
    // The picture's name decides the shape: these draw a round driver from the front, all others a
    // loudspeaker seen from the side.
    if (n.startsWith(QLatin1String("Pass")) || n.contains(QLatin1String("_Pass"))) {
        // Subwoofer: a round driver seen from the front.
        const qreal r = s.height() * 0.36;
        // Ring, cone and cap all hang on this radius of 0.36 of the height: 18, 9.9 and 3.96 px in
        // a picture 50 high.
        p.setPen(QPen(ink, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r, r);
        p.setPen(QPen(ink, 1));
        p.drawEllipse(c, r * 0.55, r * 0.55);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(c, r * 0.22, r * 0.22);
        // L/R subwoofers carry a side tick.
        if (n.startsWith(QLatin1String("L_")) || n.startsWith(QLatin1String("R_"))) {
            const qreal x = n.startsWith(QLatin1String("L_")) ? plate.left() + 4 : plate.right() - 4;
            p.setPen(Pen(ink, 1.6));
            p.drawLine(QPointF(x, c.y() - 4), QPointF(x, c.y() + 4));
        }
    } else {
        // Facing: into the cabin for the sides, rearwards for the front centre,
        // forwards for the rear centre.
        qreal angle = 0;
        // The painter turns clockwise for positive angles because y points down, so 90 makes the
        // symbol face the bottom, which is the rear of the car. Folders that match neither test
        // keep 0 and face right.
        if (pic.folder.endsWith(QLatin1String("Right/")))
            angle = 180;
        else if (pic.folder.endsWith(QLatin1String("Center/")))
            angle = (n.startsWith(QLatin1String("C_"))) ? 90 : -90;
        const bool tweeter = n.contains(QLatin1String("Hight"));
        // Names with this text get a smaller body with three tighter waves; the others get a
        // larger body and one wide wave.
        const qreal h = tweeter ? s.height() * 0.5 : s.height() * 0.74;
        // The turn must be undone before the mute cross is drawn, or the cross would leave the top
        // right corner.
        p.save();
        p.translate(c);
        p.rotate(angle);
        // SpeakerSymbol starts at the left edge of its box, so this width only sets how far left
        // of the centre the symbol begins. It allows for the waves as well as for the body of 0.58
        // h, so the whole looks centred.
        const qreal width = h * 0.58 + h * (tweeter ? 0.95 : 0.45);
        SpeakerSymbol(p, QRectF(-width / 2, -h / 2, width, h), ink, tweeter ? 3 : 1, tweeter ? 0.75 : 1.2);
        p.restore();
    }
    if (mute)
        Cross(p, QPointF(plate.right() - 5.5, plate.top() + 5.5), 2.2, sel ? QColor(Qt::white) : kMuteRed, 1.5);
}

QPainterPath CarBody(const QRectF& r)
{
    // Top view, front at the top: rounded nose, slight waist, squarer tail.
    const qreal l = r.left(), t = r.top(), w = r.width(), h = r.height();
    // The outline runs clockwise from the middle of the nose. The second half repeats the first
    // with mirrored fractions, 0.86 against 0.14 and 0.985 against 0.015, so a change on one side
    // has to be made on the other too.
    QPainterPath path;
    path.moveTo(l + w * 0.5, t);
    path.cubicTo(l + w * 0.86, t, l + w, t + h * 0.04, l + w, t + h * 0.16);
    path.cubicTo(l + w, t + h * 0.4, l + w * 0.97, t + h * 0.62, l + w * 0.985, t + h * 0.88);
    path.cubicTo(l + w * 0.99, t + h * 0.98, l + w * 0.84, t + h, l + w * 0.5, t + h);
    path.cubicTo(l + w * 0.16, t + h, l + w * 0.01, t + h * 0.98, l + w * 0.015, t + h * 0.88);
    path.cubicTo(l + w * 0.03, t + h * 0.62, l, t + h * 0.4, l, t + h * 0.16);
    path.cubicTo(l, t + h * 0.04, l + w * 0.14, t, l + w * 0.5, t);
    path.closeSubpath();
    return path;
}

void PaintCarInto(QPainter& p, const QRectF& body, qreal alpha)
{
    // All parts are fractions of the body, so the car scales with it. The mirrors reach 9 percent
    // of the width past both sides, and callers must leave that much room.
    const qreal w = body.width(), h = body.height();
    const qreal l = body.left(), t = body.top();
    // Opacity acts on each shape as it is drawn, not on the finished car, so below 1.0 the
    // overlapping parts shine through one another. It is set back to 1.0 at the end because later
    // drawing uses the same painter.
    p.setOpacity(alpha);
    // Wheels peek out under the body.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0b, 0x0e, 0x11));
    // Drawn before the shell, which hides most of each wheel: the right ones run from 0.955 to
    // 1.035 of the width, so just 3.5 percent sticks out.
    for (qreal fy : {0.17, 0.78}) {
        p.drawRoundedRect(QRectF(l - w * 0.035, t + h * fy, w * 0.08, h * 0.13), 3, 3);
        p.drawRoundedRect(QRectF(l + w * 0.955, t + h * fy, w * 0.08, h * 0.13), 3, 3);
    }
    // Mirrors.
    p.setBrush(QColor(0x3a, 0x4a, 0x5a));
    p.drawRoundedRect(QRectF(l - w * 0.09, t + h * 0.29, w * 0.11, h * 0.035), 2, 2);
    p.drawRoundedRect(QRectF(l + w * 0.98, t + h * 0.29, w * 0.11, h * 0.035), 2, 2);
    // Body.
    const QPainterPath shell = CarBody(body);
    // The gradient runs across the body, lightest along the middle, which makes the surface look
    // curved.
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0, QColor(0x25, 0x30, 0x3b));
    g.setColorAt(0.5, QColor(0x33, 0x41, 0x4f));
    g.setColorAt(1, QColor(0x25, 0x30, 0x3b));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x55, 0x6a, 0x7f), 1.2));
    p.drawPath(shell);
    // Glass: windscreen, roof, rear window.
    const QRectF cabin(l + w * 0.12, t + h * 0.25, w * 0.76, h * 0.55);
    QPainterPath glass;
    glass.moveTo(cabin.left() + cabin.width() * 0.06, cabin.top() + cabin.height() * 0.1);
    glass.cubicTo(cabin.left() + cabin.width() * 0.3, cabin.top() - h * 0.02, cabin.right() - cabin.width() * 0.3,
                  cabin.top() - h * 0.02, cabin.right() - cabin.width() * 0.06, cabin.top() + cabin.height() * 0.1);
    glass.lineTo(cabin.right(), cabin.bottom() - cabin.height() * 0.04);
    glass.cubicTo(cabin.right() - cabin.width() * 0.25, cabin.bottom() + h * 0.01, cabin.left() + cabin.width() * 0.25,
                  cabin.bottom() + h * 0.01, cabin.left(), cabin.bottom() - cabin.height() * 0.04);
    glass.closeSubpath();
    QLinearGradient gg(cabin.topLeft(), cabin.bottomLeft());
    gg.setColorAt(0, QColor(0x1a, 0x27, 0x33));
    gg.setColorAt(1, QColor(0x12, 0x1a, 0x22));
    p.setBrush(gg);
    p.setPen(QPen(QColor(0x48, 0x5d, 0x72), 1));
    p.drawPath(glass);
    // Roof panel inside the glass.
    const QRectF roof(cabin.left() + cabin.width() * 0.1, cabin.top() + cabin.height() * 0.24, cabin.width() * 0.8, cabin.height() * 0.56);
    // The body's gradient is used again. It is tied to the body's coordinates, so the shading of
    // the roof lines up with that of the bonnet.
    p.setBrush(g);
    p.setPen(QPen(QColor(0x4a, 0x5e, 0x71), 1));
    p.drawRoundedRect(roof, w * 0.06, w * 0.06);
    // Bonnet and boot lines.
    p.setPen(QPen(QColor(0x44, 0x56, 0x69), 1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(l + w * 0.34, t + h * 0.035), QPointF(l + w * 0.3, t + h * 0.2));
    p.drawLine(QPointF(l + w * 0.66, t + h * 0.035), QPointF(l + w * 0.7, t + h * 0.2));
    p.drawLine(QPointF(l + w * 0.16, t + h * 0.905), QPointF(l + w * 0.84, t + h * 0.905));
    // Lights.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xcf, 0xe6, 0xf7, 170));
    p.drawRoundedRect(QRectF(l + w * 0.1, t + h * 0.02, w * 0.16, h * 0.014), 2, 2);
    p.drawRoundedRect(QRectF(l + w * 0.74, t + h * 0.02, w * 0.16, h * 0.014), 2, 2);
    p.setBrush(QColor(0xc8, 0x3a, 0x3e, 190));
    p.drawRoundedRect(QRectF(l + w * 0.08, t + h * 0.975, w * 0.18, h * 0.012), 2, 2);
    p.drawRoundedRect(QRectF(l + w * 0.74, t + h * 0.975, w * 0.18, h * 0.012), 2, 2);
    p.setOpacity(1.0);
}

void PaintCar(QPainter& p, const SkinPicture& pic)
{
    const QSize s = pic.size;
    // A fifth of the width stays free on each side, more than the mirrors need, and 4 px at the
    // top and bottom.
    const QRectF body(s.width() * 0.2, 4, s.width() * 0.6, s.height() - 8);
    PaintCarInto(p, body, 1.0);
}

void PaintDelayPlan(QPainter& p, const SkinPicture& pic)
{
    // The plan uses fixed pixel positions and does not scale with the picture. The car spans x 280
    // to 540, so its middle is 410 and the dashed line at 410.5 fills the pixel column beside it;
    // moving one means moving the other.
    DialogGround(p, pic.size, 30);
    // Car plan under the speaker pictures and boxes.
    PaintCarInto(p, QRectF(280, 48, 260, 636), 0.55);
    // Centre line of the listening axis.
    p.setPen(QPen(QColor(0x2a, 0x36, 0x42), 1, Qt::DashLine));
    p.drawLine(QPointF(410.5, 40), QPointF(410.5, 688));
}

void PaintSplash(QPainter& p, const SkinPicture& pic)
{
    const QSize s = pic.size;
    const QRectF all(0, 0, s.width(), s.height());
    QLinearGradient bg(all.topLeft(), all.bottomRight());
    bg.setColorAt(0, QColor(0x16, 0x1d, 0x24));
    bg.setColorAt(1, QColor(0x0c, 0x10, 0x13));
    p.fillRect(all, bg);
    // Faint grid like the response graph.
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    // Added to whole numbers, the 0.5 puts each line in the middle of one pixel so it stays sharp.
    // With steps of 48 the upright lines fall on 40, 88, 136 and so on.
    for (int x = 40; x < s.width(); x += 48)
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, s.height()));
    for (int y = 34; y < s.height(); y += 48)
        p.drawLine(QPointF(0, y + 0.5), QPointF(s.width(), y + 0.5));
    // Response curves across the lower half.
    const QColor curves[] = {QColor(0x0e, 0x9e, 0xe7), QColor(0x3a, 0xa3, 0xf5), QColor(0x32, 0xb7, 0xe1)};
    for (int k = 0; k < 3; ++k) {
        QPainterPath path;
        for (int x = 0; x <= s.width(); x += 3) {
            const qreal u = qreal(x) / s.width();
            // A sine under a bell curve centred at u = 0.5 + 0.1 k, plus a faster ripple that u(1
            // - u) brings to zero at both edges. Each further curve lies 10 px higher. The first
            // one starts at x = 0 with both sines zero, so at y = 330.
            const qreal y = 330 + 26 * qSin(u * 6.1 + k * 0.9) * qExp(-qPow((u - 0.5 - 0.1 * k) * 2.2, 2))
                + 14 * qSin(u * 17 + k) * u * (1 - u) - k * 10;
            if (x == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        QColor c = curves[k];
        // The first curve is stronger and thicker than the other two, which stay in the background
        // although they are drawn after it.
        c.setAlpha(k == 0 ? 200 : 90);
        p.setPen(QPen(c, k == 0 ? 2.0 : 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    // Model name and line.
    p.setPen(Qt::white);
    p.setFont(UiFont(58, true));
    p.drawText(QRectF(56, 120, 520, 76), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZRV-K720M"));
    p.fillRect(QRectF(60, 204, 64, 3), kAccentDeep);
    p.setPen(QColor(0xb8, 0xc4, 0xcf));
    p.setFont(UiFont(19));
    p.drawText(QRectF(60, 218, 480, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Car Audio Digital Signal Processor"));
    // Bottom band; the version label's square (587, 238, 50 x 50) stays empty.
    p.fillRect(QRectF(0, s.height() - 34, s.width(), 34), QColor(0x0b, 0x0f, 0x12, 220));
    for (int i = 0; i < 6; ++i) {
        QColor dot = kAccentDeep;
        // The alpha rises from 70 at the first dot to 220 at the last, so the row brightens to the
        // right.
        dot.setAlpha(70 + 30 * i);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QPointF(64 + 14 * i, s.height() - 17), 3, 3);
    }
    QLinearGradient top(0, 0, s.width(), 0);
    top.setColorAt(0, QColor(14, 158, 231, 0));
    top.setColorAt(0.5, QColor(14, 158, 231, 220));
    top.setColorAt(1, QColor(14, 158, 231, 0));
    p.fillRect(QRectF(0, 0, s.width(), 2), top);
}

// The maker mark: three level bars on a blue rounded square (24 px in the logo).
void PaintMark(QPainter& p, const QRectF& mark)
{
    const qreal unit = mark.height() / 24;
    RoundBox(p, mark, 5 * unit, Vertical(mark, kAccent, QColor(0x0a, 0x7d, 0xbd)), QColor());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The width is split into seven columns: bars in the second, fourth and sixth, gaps in the
    // others. At 24 px a bar is 3.43 wide, the heights are 8.4, 16.8 and 12, and all stand 4 px
    // above the bottom edge.
    const qreal bw = mark.width() / 7;
    const qreal heights[] = {0.35, 0.7, 0.5};
    for (int i = 0; i < 3; ++i) {
        const qreal bh = mark.height() * heights[i];
        p.drawRoundedRect(QRectF(mark.left() + bw * (1 + 2 * i), mark.bottom() - 4 * unit - bh, bw, bh), unit, unit);
    }
}

void PaintLogo(QPainter& p, const SkinPicture& pic)
{
    const QSize s = pic.size;
    // The mark is square and sized by the picture's height; both texts are placed from its right
    // edge. The second one begins at a fixed 33 px, so a wider first text or font would run into
    // it.
    const QRectF mark(2, 2, s.height() - 4, s.height() - 4);
    PaintMark(p, mark);
    p.setPen(Qt::white);
    p.setFont(UiFont(16, true));
    p.drawText(QRectF(mark.right() + 7, 0, s.width() - mark.right() - 7, s.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("KV"));
    p.setPen(kTitle);
    p.setFont(UiFont(9, true));
    p.drawText(QRectF(mark.right() + 33, 1, 60, s.height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DSP"));
}

// The program's icon for the desktop: the maker mark alone.
void PaintAppIcon(QPainter& p, const SkinPicture& pic)
{
    // The margin grows with the icon: 1 px at 32, 8 px at 256.
    const qreal margin = pic.size.height() / 32.0;
    PaintMark(p, QRectF(margin, margin, pic.size.width() - 2 * margin, pic.size.height() - 2 * margin));
}

void PaintWatermark(QPainter& p, const SkinPicture& pic)
{
    // An alpha of 46 out of 255 lets the ground dominate, so the text stays faint on any panel.
    p.setPen(QColor(0x62, 0x77, 0x90, 46));
    p.setFont(UiFont(22, true));
    p.drawText(QRectF(0, 0, pic.size.width(), pic.size.height()), Qt::AlignCenter, QStringLiteral("ZRV-K720M"));
}

void PaintStrip(QPainter& p, const SkinPicture& pic)
{
    const QSize s = pic.size;
    // The box leaves 2 px free above and below, so strips stacked without spacing still look
    // separate.
    const QRectF r(0.5, 2.5, s.width() - 1, s.height() - 5);
    RoundBox(p, r, 3, Vertical(r, QColor(0x1e, 0x26, 0x2e), QColor(0x19, 0x20, 0x27)), QColor(0x2b, 0x37, 0x43));
    p.fillRect(QRectF(1, 6, 2, s.height() - 12), QColor(0x3a, 0x4b, 0x5c));
}

void PaintValueBox(QPainter& p, const SkinPicture& pic)
{
    RoundBox(p, Inner(pic.size), 3, kWell, QColor(0x30, 0x3d, 0x49));
}

void PaintInfoBox(QPainter& p, const SkinPicture& pic)
{
    const QSize s = pic.size;
    const QColor slate(0x2a, 0x38, 0x46);
    // The first 30 px are a solid header and the rest stays transparent within an outline of the
    // same colour.
    p.fillRect(QRectF(0, 0, s.width(), 30), slate);
    p.setPen(QPen(slate, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(Inner(s));
}

void PaintPhase(QPainter& p, const SkinPicture& pic)
{
    const bool inverted = IsSel(pic.state);
    // Centre and radius are fixed pixels, so the art covers x 37 to 113 and y 22 to 98 whatever
    // the picture's size; a smaller picture would cut it off.
    const QPointF c(75, 60);
    const qreal r = 38;
    QRadialGradient g(c, r);
    g.setColorAt(0, QColor(0x19, 0x22, 0x2b));
    g.setColorAt(1, QColor(0x12, 0x18, 0x1d));
    p.setBrush(g);
    p.setPen(QPen(inverted ? QColor(0x7a, 0x2a, 0x2e) : QColor(0x2f, 0x4a, 0x62), 1.5));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(0x2a, 0x36, 0x42), 1));
    p.drawLine(QPointF(c.x() - r + 4, c.y()), QPointF(c.x() + r - 4, c.y()));
    // One full sine period over 61 points, 54.72 wide and 15.96 high to either side of the centre.
    // With sign 1 it rises first, because the y axis points down and the term is subtracted; -1
    // flips it.
    auto wave = [&](qreal sign) {
        QPainterPath path;
        for (int i = 0; i <= 60; ++i) {
            const qreal u = i / 60.0;
            const QPointF pt(c.x() - r * 0.72 + u * r * 1.44, c.y() - sign * qSin(u * 2 * M_PI) * r * 0.42);
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        return path;
    };
    p.setBrush(Qt::NoBrush);
    // The inverted picture shows the normal wave faint and dashed first, then the flipped one in
    // red on top, so the two can be compared.
    if (inverted) {
        p.setPen(QPen(QColor(0x62, 0x77, 0x90, 110), 1, Qt::DashLine));
        p.drawPath(wave(1));
        p.setPen(Pen(kRed, 2.2));
        p.drawPath(wave(-1));
    } else {
        p.setPen(Pen(kAccent, 2.2));
        p.drawPath(wave(1));
    }
}

} // namespace

QImage SkinPainter::Paint(const SkinPicture& pic)
{
    QImage img(pic.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill, areas that a painter leaves free
    // would show garbage instead of the widget behind.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // There is no default case: a role without an entry yields a fully transparent picture, so a
    // new role needs its own line here.
    switch (pic.role) {
    case SkinRole::Splash: PaintSplash(p, pic); break;
    case SkinRole::Logo: PaintLogo(p, pic); break;
    case SkinRole::AppIcon: PaintAppIcon(p, pic); break;
    case SkinRole::Watermark: PaintWatermark(p, pic); break;
    case SkinRole::DialogBackground: PaintDialog(p, pic); break;
    case SkinRole::PanelBackground: PanelGround(p, pic.size); break;
    case SkinRole::StripBackground: PaintStrip(p, pic); break;
    case SkinRole::ValueBox: PaintValueBox(p, pic); break;
    case SkinRole::InfoBox: PaintInfoBox(p, pic); break;
    case SkinRole::DelayPlan: PaintDelayPlan(p, pic); break;
    case SkinRole::Car: PaintCar(p, pic); break;
    case SkinRole::Speaker: PaintSpeaker(p, pic); break;
    case SkinRole::ButtonFrame: PaintButtonFrame(p, pic); break;
    case SkinRole::ResetFrame: PaintResetFrame(p, pic); break;
    case SkinRole::ComboFrame: PaintComboFrame(p, pic); break;
    case SkinRole::CheckBox: PaintCheck(p, pic, false); break;
    case SkinRole::RadioBox: PaintCheck(p, pic, true); break;
    case SkinRole::ModeRadio: PaintModeRadio(p, pic); break;
    case SkinRole::BandBypass: PaintBandBypass(p, pic); break;
    case SkinRole::Switch: PaintSwitch(p, pic); break;
    case SkinRole::SliderGroove: PaintGroove(p, pic); break;
    case SkinRole::SliderHandle: PaintHandle(p, pic); break;
    case SkinRole::ProgressRing: PaintProgressRing(p, pic); break;
    case SkinRole::ProgressBar: PaintProgressBar(p, pic); break;
    case SkinRole::PhaseArt: PaintPhase(p, pic); break;
    case SkinRole::Glyph: PaintGlyph(p, pic); break;
    }
    // Painting is closed before the image is returned, because p would otherwise still be active
    // on img while it is handed over.
    p.end();
    return img;
}
