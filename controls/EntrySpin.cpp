#include "controls/EntrySpin.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "controls/NumberSelection.h"

EntrySpin::EntrySpin(QWidget* parent)
    : QSpinBox(parent)
{
    // Typed text stays pending until it is applied.
    setKeyboardTracking(false);
    // The box's own display updates come with the line edit's signals blocked, so every
    // text change seen here is an edit.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { m_textEdited = true; });
    m_selection = new NumberSelection(this);
}

void EntrySpin::StepUp() { Step(1); }

void EntrySpin::StepDown() { Step(-1); }

void EntrySpin::ApplyText()
{
    if (!m_textEdited)
        return;
    SetValueQuietly(ValueFromString(lineEdit()->text()));
    ReportValue();
}

int EntrySpin::valueFromText(const QString& text) const { return ValueFromString(text); }

void EntrySpin::stepBy(int steps) { Step(steps); }

QAbstractSpinBox::StepEnabled EntrySpin::stepEnabled() const
{
    // Every way of stepping runs the subclass's rule, which knows its own ends.
    if (isReadOnly() || !isEnabled())
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

void EntrySpin::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSpinBox::wheelEvent(event);
}

void EntrySpin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ApplyText();
        m_selection->SelectAll();
        event->ignore();
        emit editingFinished();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

void EntrySpin::focusInEvent(QFocusEvent* event)
{
    if (hasFocus())
        FocusGained();
    QSpinBox::focusInEvent(event);
}

void EntrySpin::SetValueQuietly(int value)
{
    QSpinBox::setValue(value);
    m_textEdited = false;
}
