#pragma once
// Vertical level meter: a gradient bar that falls one unit every 20 ms and a white peak
// line that falls one unit every 100 ms after each higher value. GUI thread only.
#include <QWidget>

class QTimer;

class RTA_ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit RTA_ProgressBar(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    void SetValue(int v);

    int Value() const { return m_value; }
    int BarLevel() const { return m_barLevel; }
    int PeakLevel() const { return m_peakLevel; }
    const QTimer* BarTimer() const { return m_barTimer; }
    const QTimer* PeakTimer() const { return m_peakTimer; }

private slots:
    void RTALine_Buffer();
    void RTA_Buffer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_barTimer = nullptr;
    QTimer* m_peakTimer = nullptr;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 60;
    int m_barLevel = 0;
    int m_peakLevel = 0;
    int m_width = 0;
    int m_height = 0;
    double m_pixelsPerUnit = 0.0;
};
