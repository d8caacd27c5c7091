#pragma once
// A progress gauge drawn from two skin pictures: the back stretched over the widget and
// the front's left part as wide as the share done. It shows no text; the percentage goes
// out as showCurPos for whoever shows it.
#include <QPixmap>
#include <QProgressBar>

class RadiusProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit RadiusProgressBar(QWidget* parent = nullptr);

    void SetMaxValue(int max);
    void SetCurValue(int v);

    // The percentage shown for the current value ("12.50%").
    QString PercentText() const;
    // Width of the front picture's drawn part for a widget width.
    int FrontWidth(int widgetWidth) const;

signals:
    void showCurPos(QString);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int MaxValue = 100;
    int CurValue = 0;
    double PercentFactor = 0;
    QPixmap m_Back;
    QPixmap m_Front;
};
