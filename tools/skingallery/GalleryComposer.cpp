/*
 * Renders the sections at one shared width, adds up their heights, and then draws a title bar and
 * the finished picture of each below the one before.
 */
#include "tools/skingallery/GalleryComposer.h"

#include <QPainter>

QImage GalleryComposer::Compose(const QVector<GallerySection>& sections, int width)
{
    const int titleH = 40;
    QVector<QImage> parts;
    int height = 0;
    for (const GallerySection& s : sections) {
        parts.append(s.render(width));
        height += titleH + parts.last().height();
    }
    // An image of height 0 would be null and could not be painted on, so an empty section list
    // still gets one row of pixels.
    QImage out(width, qMax(1, height), QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(0x12, 0x17, 0x1b));
    QPainter p(&out);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(20);
    f.setBold(true);
    int y = 0;
    for (int i = 0; i < sections.size(); ++i) {
        p.fillRect(QRect(0, y, width, titleH), QColor(0x1c, 0x24, 0x2c));
        p.fillRect(QRect(0, y + titleH - 2, width, 2), QColor(0x0e, 0x9e, 0xe7));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(12, y, width - 24, titleH), Qt::AlignLeft | Qt::AlignVCenter, sections[i].title);
        y += titleH;
        p.drawImage(0, y, parts[i]);
        y += parts[i].height();
    }
    return out;
}
