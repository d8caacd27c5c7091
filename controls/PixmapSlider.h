#pragma once
// Slider painted from a groove, a filled-groove and two handle pictures. Vertical when
// the groove picture is at least as tall as wide (maximum at the top).
#include <QPixmap>
#include <QRect>
#include <QWidget>

class PixmapSlider : public QWidget {
    Q_OBJECT
public:
    explicit PixmapSlider(QWidget* parent = nullptr);

    void SetGroovePixmaps(const QString& groove, const QString& filled);
    void SetHandlePixmaps(const QString& normal, const QString& active);
    // Ends of the travel in design pixels.
    void SetMargins(int left, int top, int right, int bottom);
    void SetRange(int minimum, int maximum);
    void SetValue(int v, bool notify);
    void StepUp();
    void StepDown();
    void SetFocusBuddy(QWidget* buddy, bool use);
    void SetLocked(bool locked);

    int Value() const { return m_Value; }
    int Minimum() const { return m_Minimum; }
    int Maximum() const { return m_Maximum; }
    bool IsVertical() const { return m_Vertical; }
    bool IsActive() const { return m_Active; }
    // Handle centre along the axis for a value (device pixels).
    int PositionOfValue(int v) const;
    // Value under a coordinate along the axis, not reversed.
    int ValueOfPosition(int p) const;

signals:
    void sliderClicked();
    void valueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int travel() const;
    int handleCentre() const;
    int clampCoordinate(int p) const;
    int axisCoordinate(const QPoint& p) const { return m_Vertical ? p.y() : p.x(); }
    int valueFromCoordinate(int p) const;
    void stepTowards(int p);
    void takeFocus();
    QRect handleRect() const;
    QRect filledRect() const;
    int reversed(int v) const;
    int stepped(int delta) const;

    bool m_Active = false;
    bool m_StepMode = false;
    bool m_Dragging = false;
    bool m_Locked = false;
    int m_DragOffset = 0;
    bool m_Vertical = false;
    int m_SingleStep = 1;
    int m_Value = 0;
    int m_Maximum = 0;
    int m_Minimum = 0;
    bool m_BuddyEnabled = false;
    QWidget* m_Buddy = nullptr;
    QPixmap m_Groove;
    QPixmap m_Filled;
    QPixmap m_Handle;
    QPixmap m_ActiveHandle;
    QRect m_GrooveRect;
    int m_Left = 0;
    int m_Right = 0;
    int m_Top = 0;
    int m_Bottom = 0;
};
