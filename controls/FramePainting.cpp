#include "controls/FramePainting.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QRect>

void DrawInnerFrame(QPainter& painter, const QRect& rect, const QColor& line, const QBrush& fill)
{
    if (rect.isEmpty())
        return;
    if (fill.style() != Qt::NoBrush)
        painter.fillRect(rect, fill);
    const int w = rect.width();
    const int h = rect.height();
    painter.fillRect(QRect(rect.left(), rect.top(), w, 1), line);
    painter.fillRect(QRect(rect.left(), rect.bottom(), w, 1), line);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, h), line);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, h), line);
}
