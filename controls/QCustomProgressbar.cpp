#include "controls/QCustomProgressbar.h"

#include "controls/ControlPictures.h"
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
    update();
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
    return int(qint64(m_Value) * 360 / m_Maximum);
}

void QCustomProgressbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_Angle = Angle();
    const int side = qMin(width(), height());
    const QRect outer(0, 0, side, side);
    const QRectF caption(ScaleF(20), ScaleF(20), side - ScaleF(40), side - ScaleF(40));

    painter.setPen(Qt::NoPen);
    const QPixmap back = LoadScaledPicture(m_ThemeRoot + "Processbar/progress_back");
    painter.drawPixmap(outer, back, outer);
    const QPixmap front = LoadScaledPicture(m_ThemeRoot + "Processbar/progress_front");
    if (!front.isNull()) {
        painter.setBrush(QBrush(front));
        painter.drawPie(outer, (90 - m_Angle) * 16, m_Angle * 16);
    }

    QFont font("Microsoft YaHei");
    font.setPointSize(g_UiScale <= 1.0f ? 11 : 10);
    painter.setFont(font);
    painter.setPen(QColor("#DDDDDD"));
    painter.drawText(caption, Qt::AlignCenter, tr("数据处理中"));
}
