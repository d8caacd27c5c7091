#pragma once
// Round channel-gain box: a spin box without arrows painted as a ring gauge whose filled
// sector is the value's share of the maximum, with the number in the middle. The number
// is value / step - offset (value / step with the no-offset flag set).
#include <QSpinBox>

class QRegExpValidator;

class CHGainSpin : public QSpinBox {
    Q_OBJECT
public:
    explicit CHGainSpin(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    void SetStep(int step);
    void SetOffset(int offset);
    // Programmatic set, limited to the range; spinValue_Changed only when notify is true.
    void SetValue(int value, bool notify);
    // One step (from the typed number when the text was edited), then spinValue_Changed.
    void StepUp();
    void StepDown();
    // Takes the edited number as the value and emits spinValue_Changed; does nothing when
    // the text was not edited since the value was last set.
    void ApplyText();

    // Raw value of a typed number, limited to the range.
    int ValueFromString(const QString& text) const;
    // Angle in degrees of the filled sector for the current value, 0..360.
    int Sweep() const;
    int Step() const { return m_step; }
    int Offset() const { return m_offset; }
    bool IsTextEdited() const { return m_textEdited; }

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
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int Divisor() const { return m_step != 0 ? m_step : 1; }
    void Step(int count);
    void SetValueQuietly(int value);

    QRegExpValidator* m_validator = nullptr;
    int m_maximum = 100;
    int m_minimum = 0;
    int m_step = 1;
    int m_offset = 0;
    bool m_textEdited = false;
};
