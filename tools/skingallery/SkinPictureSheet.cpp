/*
 * Draws a contact sheet of the registry's pictures, grouped by skin and folder, with the name and
 * size under each. Render loads the pictures into tiles and then walks the same layout twice: once
 * without a painter to learn the height, once with a painter on an image of exactly that height. A
 * picture that fails to load, or loads at another size than the registry gives, stays on the sheet
 * and is marked in red.
 */
#include "tools/skingallery/SkinPictureSheet.h"

#include "tools/skinpainter/SkinRegistry.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QMap>
#include <QPainter>

namespace {

const QColor kSheet(0x12, 0x17, 0x1b);
const QColor kTile(0x17, 0x1d, 0x23);
const QColor kMenuGround(0xc7, 0xcd, 0xd1);
const int kPad = 8;
const int kGap = 10;

QFont LabelFont(int px, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Pictures that sit on the light menu are shown on its colour.
bool OnMenuGround(const SkinPicture& pic)
{
    return pic.folder == QLatin1String("Menu_ico/") || pic.name == QLatin1String("QMenu_right_arrow");
}

// The pointer refers to the registry's own entry, so the list behind SkinRegistry::Pictures() must
// outlive the tiles.
struct Tile {
    const SkinPicture* pic;
    QImage image;
    QSize size;
};

Tile MakeTile(const SkinPicture& pic)
{
    Tile t{&pic, QImageReader(pic.ResourcePath()).read(), QSize()};
    const QFontMetrics name(LabelFont(11));
    const int textW = qMax(name.horizontalAdvance(pic.name), name.horizontalAdvance(QStringLiteral("0000 x 0000")));
    // As wide as the picture or the wider label, plus padding. The extra 30 px hold two text
    // lines: a picture 20 high gives a tile of 20 + 16 + 30 = 66, and the second line ends at 64.
    t.size = QSize(qMax(pic.size.width(), textW) + 2 * kPad, pic.size.height() + 2 * kPad + 30);
    return t;
}

void DrawTile(QPainter& p, const Tile& t, const QPoint& at)
{
    const SkinPicture& pic = *t.pic;
    const QRect box(at, t.size);
    p.fillRect(box, kTile);
    const QRect area(at.x() + (t.size.width() - pic.size.width()) / 2, at.y() + kPad, pic.size.width(), pic.size.height());
    p.fillRect(area.adjusted(-3, -3, 3, 3), OnMenuGround(pic) ? kMenuGround : kSheet);
    // A picture of the wrong size is still drawn below, but it counts as failed for the frame and
    // the text.
    const bool ok = !t.image.isNull() && t.image.size() == pic.size;
    if (!t.image.isNull())
        p.drawImage(area.topLeft(), t.image);
    p.setPen(ok ? QColor(0x2a, 0x35, 0x40) : QColor(Qt::red));
    // drawRect with a 1-pixel pen covers one pixel more than the width and height it is given,
    // hence the -1.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setFont(LabelFont(11));
    p.setPen(QColor(0xcb, 0xd3, 0xdb));
    const int y = area.bottom() + kPad;
    p.drawText(QRect(at.x(), y, t.size.width(), 15), Qt::AlignHCenter | Qt::AlignTop, pic.name);
    p.setPen(ok ? QColor(0x62, 0x77, 0x90) : QColor(Qt::red));
    const QString info = ok ? QStringLiteral("%1 x %2").arg(pic.size.width()).arg(pic.size.height())
                            : QStringLiteral("NOT LOADED AT %1 x %2").arg(pic.size.width()).arg(pic.size.height());
    p.drawText(QRect(at.x(), y + 14, t.size.width(), 15), Qt::AlignHCenter | Qt::AlignTop, info);
}

// Flows the tiles of one folder into rows; returns the height used.
int LayoutFolder(QPainter* p, const QString& title, const QVector<Tile>& tiles, int top, int width)
{
    int y = top;
    // A null painter makes this a dry run that only measures; sharing the code keeps the measured
    // and the drawn rows equal.
    if (p) {
        p->setFont(LabelFont(13, true));
        p->setPen(QColor(0x3a, 0xa3, 0xf5));
        p->drawText(QRect(kGap, y, width - 2 * kGap, 20), Qt::AlignLeft | Qt::AlignVCenter, title);
    }
    y += 24;
    int x = kGap, rowH = 0;
    for (const Tile& t : tiles) {
        // The x > kGap test lets a tile wider than the sheet stay first in its row instead of
        // leaving an empty row above it.
        if (x > kGap && x + t.size.width() > width - kGap) {
            x = kGap;
            y += rowH + kGap;
            rowH = 0;
        }
        if (p)
            DrawTile(*p, t, QPoint(x, y));
        x += t.size.width() + kGap;
        rowH = qMax(rowH, t.size.height());
    }
    return y + rowH + 2 * kGap - top;
}

} // namespace

QImage SkinPictureSheet::Render(int width)
{
    QMap<QString, QVector<Tile>> folders;
    // QMap iterates sorted by key, so this list keeps the folders in the order in which the
    // registry first names them.
    QStringList order;
    for (const SkinPicture& pic : SkinRegistry::Pictures()) {
        const QString key = QStringLiteral(":/Theme/") + pic.skin + QLatin1Char('/') + pic.folder;
        if (!folders.contains(key))
            order << key;
        folders[key].append(MakeTile(pic));
    }
    int height = 0;
    for (const QString& key : order)
        height += LayoutFolder(nullptr, key, folders[key], height, width);
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(kSheet);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    int y = 0;
    for (const QString& key : order)
        y += LayoutFolder(&p, key, folders[key], y, width);
    return img;
}
