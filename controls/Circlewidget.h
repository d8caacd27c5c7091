#pragma once
// Pulsing marker: a solid dot with a caption and an expanding, fading ring around it.
#include <QColor>
#include <QWidget>

class QTimer;

class Circlewidget : public QWidget {
    Q_OBJECT
public:
    explicit Circlewidget(QWidget* parent = nullptr);

    void SetColor(const QColor& colour);
    QColor Color() const { return m_RingColor; }
    void SetTextColor(const QColor& colour);
    void SetText(const QString& text);
    void SetAnimating(bool on);
    bool IsAnimating() const;
    // 1 horizontal, 2 all directions, 3 vertical; other values leave the cursor.
    void SetCursorMode(int mode);
    int RingRadius() const { return m_Radius; }
    // Ring opacity in tenths.
    int RingOpacity() const { return m_Opacity; }

signals:
    void clicked();

public slots:
    void nextAnimationFrame();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_Radius = 5;
    int m_Opacity = 7;
    QString m_Text;
    QColor m_RingColor{"#22e5d2"};
    QColor m_TextColor{"#031a17"};
    QTimer* m_Timer = nullptr;
};
