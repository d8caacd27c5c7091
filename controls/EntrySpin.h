#pragma once
// Spin box whose typed text stays pending until it is applied (Return/Enter or a step),
// and only when the user edited it. The wheel acts only while the box has the focus; the
// number is kept selected as NumberSelection does, so typing replaces it.
// Subclasses read the text, step and report the value.
#include <QSpinBox>

class NumberSelection;

class EntrySpin : public QSpinBox {
    Q_OBJECT
public:
    // One step (from the typed text when it was edited), then the value is reported.
    void StepUp();
    void StepDown();
    // Takes the edited text as the value and reports it; does nothing when the text was
    // not edited since the value was last set.
    void ApplyText();

    // Raw value of a typed text, limited to the range.
    virtual int ValueFromString(const QString& text) const = 0;
    bool IsTextEdited() const { return m_textEdited; }

protected:
    explicit EntrySpin(QWidget* parent);

    int valueFromText(const QString& text) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    // Sets the value and marks the text as not edited; reports nothing.
    void SetValueQuietly(int value);
    // Emits the subclass's value signal.
    virtual void ReportValue() = 0;
    // Called on focus-in while the box has the focus.
    virtual void FocusGained() = 0;

private:
    virtual void Step(int count) = 0;

    NumberSelection* m_selection = nullptr;
    bool m_textEdited = false;
};
