/*
 * SetValue stores a value and asks for a repaint, and paintEvent turns it through Angle into the
 * sweep of the front picture. Reaching the maximum also arms a one-shot timer that sets the value
 * back to zero. The pictures are cached until SetThemeRoot marks them stale.
 */
#include "controls/QCustomProgressbar.h"

#include "model/TextHelpers.h"
#include "model/UiScale.h"

#include <QPainter>
#include <QTimer>

namespace {
const int kResetMs = 50;
}

QCustomProgressbar::QCustomProgressbar(QWidget* parent) : QWidget(parent) {}

void QCustomProgressbar::SetValue(int value)
{
    m_Value = value;
    if (m_Value == m_Maximum)
        QTimer::singleShot(kResetMs, this, &QCustomProgressbar::ResetPersent);
    update();
}

void QCustomProgressbar::SetMaximum(int maximum) { m_Maximum = maximum; }

void QCustomProgressbar::SetThemeRoot(const QString& root)
{
    m_ThemeRoot = root;
    m_PicturesLoaded = false;
    update();
}

// Loaded at the first paint after the root is set, when the skin and the scale are in place.
void QCustomProgressbar::loadPictures()
{
    m_PicturesLoaded = true;
    m_Back = ScaledPixmap(m_ThemeRoot + "Processbar/progress_back");
    m_Front = ScaledPixmap(m_ThemeRoot + "Processbar/progress_front");
}

void QCustomProgressbar::ResetPersent()
{
    m_Value = 0;
    update();
}

int QCustomProgressbar::Angle() const
{
    if (m_Maximum == 0)
        return 0;
    // Multiplied in 64 bits so that a large value cannot overflow before the division; 25 of 100
    // gives 90.
    return int(qint64(m_Value) * 360 / m_Maximum);
}

void QCustomProgressbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int angle = Angle();
    const int side = qMin(width(), height());
    const QRect outer(0, 0, side, side);
    const QRectF caption(ScaleF(20), ScaleF(20), side - ScaleF(40), side - ScaleF(40));

    painter.setPen(Qt::NoPen);
    if (!m_PicturesLoaded)
        loadPictures();
    painter.drawPixmap(outer, m_Back, outer);
    if (!m_Front.isNull()) {
        painter.setBrush(QBrush(m_Front));
        // Qt counts sixteenths of a degree counter-clockwise from 3 o'clock. For 90 degrees the
        // pie runs from 0 to 90, so it always ends at 12 o'clock.
        painter.drawPie(outer, (90 - angle) * 16, angle * 16);
    }

    QFont font("Microsoft YaHei");
    font.setPointSize(g_UiScale <= 1.0f ? 11 : 10);
    painter.setFont(font);
    painter.setPen(QColor("#DDDDDD"));
    painter.drawText(caption, Qt::AlignCenter, tr("数据处理中"));
}
