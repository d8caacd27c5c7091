#pragma once
// Legend button: a round colour marker and a left-aligned caption in the colour of its
// state (normal, hover, checked), with a checked state of its own.
#include <QColor>
#include <QPushButton>

class LineButton : public QPushButton {
    Q_OBJECT
public:
    explicit LineButton(QWidget* parent = nullptr);

    void SetColors(const QColor& normal, const QColor& hover, const QColor& checked);
    void SetText(const QString& text);
    void SetTextIndent(int indent);
    void SetChecked(bool checked);
    bool IsChecked() const { return m_Checked; }
    void SetTextTopMargin(int margin);
    void SetFontPixelSize(int size);

    // The caption it draws and where it lands.
    QString Caption() const { return m_Text.isEmpty() ? text() : m_Text; }
    QRect DrawnTextBounds() const;

    // The output channel of the button.
    int ChannelIndex = -1;

signals:
    void mouseEntered();
    void mouseLeaved();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor stateColor() const;
    QFont textFont() const;
    QRect textRect() const;

    bool m_Hover = false;
    bool m_Checked = false;
    QString m_Text;
    QColor m_NormalColor{"#9aa3b3"};
    QColor m_HoverColor{"#3798f2"};
    QColor m_CheckedColor{"#FFF"};
    QColor m_CheckedHoverColor;
    int m_TextTop = 0;
    int m_TextIndent = 0;
    int m_FontPixelSize = 12;
};
