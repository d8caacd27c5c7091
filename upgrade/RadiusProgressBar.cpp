/*
 * Keeps its own copies of the value and maximum, and on each paint turns them into a clipped front
 * picture and a percentage text.
 */
#include "upgrade/RadiusProgressBar.h"

#include <QPainter>

#include <algorithm>

#include "model/GlobalConstants.h"

RadiusProgressBar::RadiusProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setMinimum(0);
    const QString root = g_ThemeFolders.value(ThemeRoot);
    m_Back = QPixmap(root + QStringLiteral("Processbar/radius_back"));
    m_Front = QPixmap(root + QStringLiteral("Processbar/radius_front"));
}

void RadiusProgressBar::SetMaxValue(int max)
{
    MaxValue = max;
    // A maximum of 0 or less would divide by zero: the gauge then stays empty at 0.00%.
    PercentFactor = max > 0 ? 100.0 / max : 0.0;
    setMaximum(std::max(0, max));
}

void RadiusProgressBar::SetCurValue(int v)
{
    CurValue = v;
    // Paints at once instead of queueing, so a visible gauge has sent showCurPos before this
    // returns; a hidden one sends nothing.
    repaint();
}

QString RadiusProgressBar::PercentText() const
{
    return QStringLiteral("%1%").arg(CurValue * PercentFactor, 0, 'f', 2);
}

int RadiusProgressBar::FrontWidth(int widgetWidth) const
{
    if (MaxValue <= 0 || CurValue <= 0)
        return 0;
    if (CurValue >= MaxValue)
        return widgetWidth;
    // Multiplied in 64 bits so the product cannot overflow, then rounded down: 200 pixels at 1 of
    // 3 gives 66.
    return int(qint64(widgetWidth) * CurValue / MaxValue);
}

void RadiusProgressBar::paintEvent(QPaintEvent*)
{
    const QString text = PercentText();
    QPainter painter(this);
    painter.drawPixmap(rect(), m_Back);
    const int front = FrontWidth(width());
    // The front picture's left part, unscaled.
    if (front > 0)
        painter.drawPixmap(0, 0, m_Front, 0, 0, front, height());
    // Ended before the signal, so a connected slot never runs while this painter is active.
    painter.end();
    emit showCurPos(text);
}
