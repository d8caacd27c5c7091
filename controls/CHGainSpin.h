#pragma once
// Round channel-gain box: a spin box without arrows painted as a ring gauge whose filled
// sector is the value's share of the maximum, with the number in the middle. The number
// is value / step - offset (value / step with the no-offset flag set).
#include "controls/EntrySpin.h"

class QRegExpValidator;

class CHGainSpin : public EntrySpin {
    Q_OBJECT
public:
    explicit CHGainSpin(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    void SetStep(int step);
    void SetOffset(int offset);
    // Programmatic set, limited to the range; spinValue_Changed only when notify is true.
    void SetValue(int value, bool notify);
    // StepUp, StepDown and ApplyText report through spinValue_Changed.
    // Raw value of a typed number, limited to the range.
    int ValueFromString(const QString& text) const override;
    // Angle in degrees of the filled sector for the current value, 0..360.
    int Sweep() const;
    int Step() const { return m_step; }
    int Offset() const { return m_offset; }

    // When set the offset is left out (the level of subwoofer types).
    bool NoOffset = false;

signals:
    void spinClicked();
    void spinValue_Changed();
    void rightButtonClicked(QPoint globalPos);

public slots:
    void RightButtonMenuClicked(QPoint mPos);

protected:
    QString textFromValue(int value) const override;
    QValidator::State validate(QString& text, int& pos) const override;

    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void ReportValue() override;
    void FocusGained() override;

private:
    int Divisor() const { return m_step != 0 ? m_step : 1; }
    void Step(int count) override;

    QRegExpValidator* m_validator = nullptr;
    int m_maximum = 100;
    int m_minimum = 0;
    int m_step = 1;
    int m_offset = 0;
};
