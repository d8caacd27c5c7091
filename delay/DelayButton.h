#pragma once
// Push button showing the delay of one output in the display unit g_DelayUnit (no page
// places one). Shows "0.000 ms" while the data lock is set.
#include <QFont>
#include <QPoint>
#include <QPushButton>
#include <QString>

class DelayButton : public QPushButton {
    Q_OBJECT
public:
    explicit DelayButton(QWidget* parent = nullptr);

    // Value and unit text from the output's delay in g_DelayUnit; other units keep them.
    void RefreshText();

    QString ValueText() const { return m_ValueText; }
    QString UnitText() const { return m_UnitText; }
    int UnitWidth() const { return m_UnitWidth; }
    int Channel() const { return m_Channel; }
    // The font of the value and unit texts: 10 px times the scale.
    QFont textFont() const;

signals:
    void rightButtonClicked(QPoint globalPos);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void CustomRightButtonClicked(QPoint mPos);

private:
    QString m_ValueText = QStringLiteral("0.000");
    QString m_UnitText = QStringLiteral("ms");
    int m_Channel = 0;
    bool m_Hovered = false;
    int m_UnitWidth = 13;
};
