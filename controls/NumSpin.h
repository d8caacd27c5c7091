#pragma once
// Numeric entry box: its integer value is the raw model value, its text shows that value
// in the unit of its value kind (NumSpinKind). No arrow buttons; the wheel acts only
// while the box has the focus. Typed text reaches the model only through ApplyText,
// and only when the user edited the text.
#include <QPointer>
#include "controls/EntrySpin.h"
#include "controls/NumSpinKind.h"

class NumLabel;
class QRegExpValidator;

class NumSpin : public EntrySpin {
    Q_OBJECT
public:
    explicit NumSpin(QWidget* parent = nullptr);

    void SetKind(int kind, bool refresh);
    void SetRange(int minimum, int maximum);
    void SetStep(double step);
    void SetOffset(double offset);
    void SetTextColor(const QString& colour);
    void SetLinkedLabel(NumLabel* label, bool enable);

    // Programmatic set: a value outside the range queues a range warning, then the value
    // is set limited to the range. Emits no spinValue_Changed.
    void SetValueChecked(int value);

    // StepUp and StepDown step by the kind's rule, then emit spinValue_Changed, also when
    // the value did not change; ApplyText reports through spinValue_Changed too.
    // Raw value of a text read by the kind, limited to the range.
    int ValueFromString(const QString& text) const override;
    // The range warning line for a value: the kind's label, "Pos数据错误：", the value.
    QString WarningText(int value) const;

    int Kind() const { return m_kind; }
    double Step() const { return m_step; }
    int Offset() const { return m_offset; }
    int LastValue() const { return m_lastValue; }
    bool LastStepWasUp() const { return m_stepUp; }

    // Route argument of the signals; owners driving several boxes through one slot set it.
    int RouteIndex = -1;

signals:
    void spinValue_Changed(int value, int Route = -1);
    void spinClicked(int Route = -1);
    void spinFocusOut();

protected:
    QString textFromValue(int value) const override;
    QValidator::State validate(QString& text, int& pos) const override;

    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void ReportValue() override;
    void FocusGained() override;

private:
    KindSettings Settings() const;
    QString StripAffixes(const QString& text) const;
    int BaseValue() const;
    void Step(int count) override;

    QRegExpValidator* m_validator = nullptr;
    QPointer<NumLabel> m_linkedLabel;
    int m_lastValue = 0;
    int m_kind = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    double m_step = 1.0;
    int m_offset = 0;
    bool m_stepUp = false;
    bool m_labelLinked = false;
};
