/*
 * A spin box for whole numbers whose text, parsing and stepping depend on a kind. Settings gathers
 * the kind, step, offset and limits, and the Kind functions use them to turn a value into text,
 * text into a value, and a value into its neighbour. Typed text passes validate and is read by
 * ValueFromString; a step starts from that text if it was edited, sets the result and reports it
 * with the box's RouteIndex. Focus changes also colour a linked label.
 */
#include "controls/NumSpin.h"

#include <cmath>

#include <QLineEdit>
#include <QRegExpValidator>
#include <QStyleOptionSpinBox>
#include <QStylePainter>

#include "controls/NumLabel.h"
#include "controls/RangeWarnings.h"

namespace {

// Limits x before the cast, as converting a double outside the int range is undefined; the
// fraction is dropped towards zero: 2.9 gives 2, -2.9 gives -2, 5e9 gives 1000000000.
int ToInt(double x) { return int(std::trunc(std::max(-1e9, std::min(x, 1e9)))); }

} // namespace

NumSpin::NumSpin(QWidget* parent)
    : EntrySpin(parent)
{
    setAlignment(Qt::AlignCenter);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setFocusPolicy(Qt::ClickFocus);
    // Nine digits at most keep the whole part inside an int. Each part is optional, so an empty
    // text or a lone minus passes too, and either a point or a comma separates decimals.
    m_validator = new QRegExpValidator(QRegExp(QStringLiteral("-?[0-9]{0,9}([.,][0-9]{0,9})?")), this);
    m_minimum = minimum();
    m_maximum = maximum();
}

void NumSpin::SetKind(int kind, bool refresh)
{
    m_kind = kind;
    // The kind has to be stored first, because textFromValue reads it.
    if (refresh)
        SetValueQuietly(value());
}

void NumSpin::SetRange(int minimum, int maximum)
{
    // SetValueChecked compares with these copies, while Settings reads the limits of the box
    // itself; set both together.
    m_minimum = minimum;
    m_maximum = maximum;
    QSpinBox::setRange(minimum, maximum);
}

void NumSpin::SetStep(double step)
{
    m_step = step;
    // The box gets the whole part only, while KindStep works with m_step: a step of 0.5 stays 0.5
    // there but is 0 here.
    setSingleStep(ToInt(step));
}

void NumSpin::SetOffset(double offset) { m_offset = ToInt(offset); }

// The same sheet again would only polish the box once more.
void NumSpin::SetTextColor(const QString& colour)
{
    const QString sheet = QStringLiteral("color:") + colour;
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

void NumSpin::SetLinkedLabel(NumLabel* label, bool enable)
{
    m_linkedLabel = label;
    m_labelLinked = enable;
}

// Fusion outlines the step buttons even when there are none: its line then lands on the
// top left pixel. The line edit covers that pixel with the box's base anyway.
void NumSpin::paintEvent(QPaintEvent*)
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    QStylePainter painter(this);
    if (!option.frame && option.buttonSymbols == QAbstractSpinBox::NoButtons)
        painter.setClipRegion(QRegion(rect()).subtracted(QRect(0, 0, 1, 1)));
    painter.drawComplexControl(QStyle::CC_SpinBox, option);
}

void NumSpin::SetValueChecked(int value)
{
    // Keeps the value as it was given, even one outside the range; such a value adds a warning and
    // is still passed on.
    m_lastValue = value;
    if (value > m_maximum || value < m_minimum)
        RangeWarnings::Add(WarningText(value));
    SetValueQuietly(value);
}

int NumSpin::ValueFromString(const QString& text) const
{
    const QString special = specialValueText();
    // Qt shows the special text in place of the minimum, so reading it back gives the minimum.
    if (!special.isEmpty() && text.trimmed() == special.trimmed())
        return minimum();
    return KindValue(Settings(), StripAffixes(text));
}

QString NumSpin::WarningText(int value) const
{
    return KindWarningLabel(m_kind) + tr("Pos数据错误：") + QString::number(value);
}

QString NumSpin::textFromValue(int value) const { return KindText(Settings(), value); }

QValidator::State NumSpin::validate(QString& text, int& pos) const
{
    Q_UNUSED(pos);
    const QString specials[] = {specialValueText(), KindReadsOffText(m_kind) ? KindOffText() : QString()};
    for (const QString& special : specials) {
        // Every text starts with an empty one, so an empty entry would count as a begun special;
        // it goes on to the number check, which accepts it.
        if (special.isEmpty() || text.isEmpty())
            continue;
        if (text == special)
            return QValidator::Acceptable;
        if (special.startsWith(text))
            return QValidator::Intermediate;
    }
    // The number, with the kind's unit (whole or begun) allowed at its end.
    QString body = StripAffixes(text);
    const QString unit = KindUnit(m_kind);
    // Tries the longest piece of the unit first and cuts once: with the unit "ms", both "12ms" and
    // a half-typed "12m" leave "12".
    for (int n = unit.size(); n > 0; --n) {
        if (body.endsWith(unit.left(n))) {
            body.chop(n);
            break;
        }
    }
    // The validator works on the stripped copy with a cursor of its own, so the caller's text and
    // pos stay untouched.
    int at = 0;
    return m_validator->validate(body, at);
}

void NumSpin::ReportValue() { emit spinValue_Changed(value(), RouteIndex); }

void NumSpin::FocusGained()
{
    if (m_labelLinked && m_linkedLabel)
        m_linkedLabel->Highlight();
    emit spinClicked(RouteIndex);
}

void NumSpin::focusOutEvent(QFocusEvent* event)
{
    // A focus-out event can come while the box is still the focus widget, as when a popup menu
    // opens. clearFocus below then drops the focus, and the event this causes runs the branch.
    if (!hasFocus()) {
        ApplyText();
        if (m_labelLinked && m_linkedLabel)
            m_linkedLabel->Unhighlight();
        emit spinFocusOut();
    }
    clearFocus();
    QSpinBox::focusOutEvent(event);
}

KindSettings NumSpin::Settings() const
{
    KindSettings s;
    s.kind = m_kind;
    s.step = m_step;
    s.offset = m_offset;
    s.minimum = minimum();
    s.maximum = maximum();
    s.specialText = specialValueText();
    return s;
}

QString NumSpin::StripAffixes(const QString& text) const
{
    QString body = text;
    const QString pre = prefix();
    const QString suf = suffix();
    if (!pre.isEmpty() && body.startsWith(pre))
        body.remove(0, pre.size());
    if (!suf.isEmpty() && body.endsWith(suf))
        body.chop(suf.size());
    return body;
}

// Text typed but not yet applied counts: with the value 10 and "25" typed, a step starts from 25.
int NumSpin::BaseValue() const
{
    return IsTextEdited() ? ValueFromString(lineEdit()->text()) : value();
}

void NumSpin::Step(int count)
{
    if (count == 0)
        return;
    const bool up = count > 0;
    int v = BaseValue();
    m_stepUp = up;
    m_lastValue = v;
    const KindSettings s = Settings();
    // Widened before qAbs, since the lowest int has no positive counterpart.
    const qint64 n = qAbs(qint64(count));
    for (qint64 i = 0; i < n; ++i) {
        const int next = KindStep(s, v, up);
        // An unchanged value means KindStep can go no further, so a large count ends early.
        if (next == v)
            break;
        v = next;
    }
    SetValueQuietly(v);
    // Reported once for the whole count, even when the value did not move.
    ReportValue();
}
