#pragma once
// Rotary knob turned by dragging around its centre; the angle runs clockwise from
// straight below.
#include <QPixmap>
#include <QWidget>

class CustomDial : public QWidget {
    Q_OBJECT
public:
    explicit CustomDial(QWidget* parent = nullptr);

    void SetBackgroundPixmap(const QString& path);
    void SetHandlePixmap(const QString& path);
    void SetAngleRange(int from, int to);
    void SetRange(int minimum, int maximum);
    void SetValue(int v);
    void SetFocusBuddy(QWidget* buddy);
    int Value() const { return m_Value; }
    int Angle() const { return m_Angle; }
    // Angle of a point in widget coordinates: 90 left, 180 above, 270 right, 360 below.
    int AngleAt(const QPoint& pos) const;

signals:
    void valueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int clampedAngle(int angle) const;

    bool m_Pressed = false;
    int m_MinAngle = 0;
    int m_MaxAngle = 360;
    int m_Value = 0;
    int m_Angle = 0;
    int m_LastAngle = 0;
    int m_Minimum = 0;
    int m_Maximum = 100;
    QString m_BackgroundPath;
    QString m_HandlePath;
    QPixmap m_Background;
    QPixmap m_HandlePic;
    QWidget* m_FocusBuddy = nullptr;
};
