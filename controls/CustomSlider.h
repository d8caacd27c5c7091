#pragma once
// Slider that hands the keyboard focus to a buddy when pressed and takes wheel steps
// only while it has the focus.
#include <QSlider>

class CustomSlider : public QSlider {
    Q_OBJECT
public:
    explicit CustomSlider(QWidget* parent = nullptr);

    void SetValue(int v);
    void SetRange(int minimum, int maximum);
    void SetFocusBuddy(QWidget* buddy, bool use);
    void StepUp();
    void StepDown();

signals:
    void sliderClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int m_Value = 0;
    int m_Minimum = 0;
    int m_Maximum = 0;
    bool m_BuddyEnabled = false;
    QWidget* m_Buddy = nullptr;
};
