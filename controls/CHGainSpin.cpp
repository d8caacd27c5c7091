/*
 * Holds a raw value, shows it as a scaled and shifted number and paints it as a ring.
 * textFromValue and ValueFromString convert in opposite directions with the same step, offset and
 * NoOffset flag. Steps and applied text report through spinValue_Changed, while SetValue leaves
 * that to its caller.
 */
#include "controls/CHGainSpin.h"

#include <algorithm>

#include <QLineEdit>
#include <QPainter>
#include <QRegExpValidator>

namespace {

constexpr int kRingWidth = 3;
const QColor kGroove(0x26, 0x33, 0x3b);
const QColor kFillDisabled(0x32, 0x41, 0x4c);
const QColor kFill(49, 154, 244);
const QColor kCentre(26, 33, 39);

} // namespace

CHGainSpin::CHGainSpin(QWidget* parent)
    : EntrySpin(parent)
{
    // Takes an optional minus and one or two digits, so -99 to 99 can be typed.
    m_validator = new QRegExpValidator(QRegExp(QStringLiteral("-?[0-9]?[0-9]")), this);
    QSpinBox::setRange(m_minimum, m_maximum);
    connect(this, &QWidget::customContextMenuRequested, this, &CHGainSpin::RightButtonMenuClicked);
}

void CHGainSpin::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    QSpinBox::setRange(minimum, maximum);
}

void CHGainSpin::SetStep(int step) { m_step = step; }

void CHGainSpin::SetOffset(int offset) { m_offset = offset; }

void CHGainSpin::SetValue(int value, bool notify)
{
    SetValueQuietly(value);
    if (notify)
        emit spinValue_Changed();
}

int CHGainSpin::ValueFromString(const QString& text) const
{
    bool ok = false;
    // With step 10 and offset 60, the text -6 gives (-6 + 60) * 10 = 540. Text that is no number
    // counts as 0 and gives 600, before the limits apply.
    qint64 n = text.trimmed().toInt(&ok, 10);
    if (!ok)
        n = 0;
    if (!NoOffset)
        n += m_offset;
    const qint64 v = n * qint64(m_step);
    return int(std::max<qint64>(minimum(), std::min<qint64>(v, maximum())));
}

int CHGainSpin::Sweep() const
{
    if (m_maximum <= 0)
        return 0;
    return int(std::clamp<qint64>(qint64(value()) * 360 / m_maximum, 0, 360));
}

void CHGainSpin::RightButtonMenuClicked(QPoint mPos) { emit rightButtonClicked(mapToGlobal(mPos)); }

QString CHGainSpin::textFromValue(int value) const
{
    // Division drops the remainder, so at step 10 raw 545 shows the same number as 540.
    const int shown = value / Divisor();
    return QString::number(NoOffset ? qint64(shown) : qint64(shown) - m_offset);
}

QValidator::State CHGainSpin::validate(QString& text, int& pos) const
{
    return m_validator->validate(text, pos);
}

void CHGainSpin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int sweep = Sweep();
    const int side = std::min(width(), height());
    const QRect outer(0, 0, side, side);
    const QRect inner(kRingWidth, kRingWidth, side - 2 * kRingWidth, side - 2 * kRingWidth);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGroove);
    painter.drawEllipse(outer);
    // Qt angles run counter-clockwise from three o'clock: the sector ends at six o'clock.
    painter.setBrush(isEnabled() ? kFill : kFillDisabled);
    // drawPie counts in sixteenths of a degree. A sweep of 90 starts at 180, nine o'clock, and
    // ends at six, so a growing value fills clockwise from the bottom.
    painter.drawPie(outer, (270 - sweep) * 16, sweep * 16);
    painter.setBrush(kCentre);
    painter.drawEllipse(inner);
}

void CHGainSpin::ReportValue() { emit spinValue_Changed(); }

void CHGainSpin::FocusGained() { emit spinClicked(); }

void CHGainSpin::focusOutEvent(QFocusEvent* event)
{
    ApplyText();
    QSpinBox::focusOutEvent(event);
}

void CHGainSpin::Step(int count)
{
    if (count == 0)
        return;
    // Text typed but not yet applied is the base: with -3 typed at step 10 and offset 60, one step
    // up gives 570 + 10 = 580.
    const qint64 base = IsTextEdited() ? ValueFromString(lineEdit()->text()) : value();
    const qint64 step = qint64(m_step) * count;
    const qint64 next = count > 0 ? std::min<qint64>(base + step, m_maximum)
                                  : std::max<qint64>(base + step, m_minimum);
    SetValueQuietly(int(std::max<qint64>(INT32_MIN, std::min<qint64>(next, INT32_MAX))));
    // Reports even when the limit left the value unchanged, so receivers have to compare.
    ReportValue();
}
