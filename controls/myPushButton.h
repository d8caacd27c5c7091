#pragma once
// Push button drawn from up to six state pictures and its own text, with a checked
// state of its own that clicks do not change.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QStringList>

#include "controls/PictureButton.h"

class myPushButton : public PictureButton {
    Q_OBJECT
public:
    explicit myPushButton(QWidget* parent = nullptr);

    void SetPixmaps(const QString& normal, const QString& hover, const QString& checked,
                    const QString& checkedHover, const QString& disabled,
                    const QString& disabledChecked);
    void SetText(const QString& text, const QString& checkedText = QString());
    void SetTextColors(const QColor& normal, const QColor& hover, const QColor& checked,
                       const QColor& checkedHover = QColor());
    void SetDisabledTextColor(const QColor& colour);
    void SetFontPixelSize(int size);
    void SetTextTopMargin(int margin);
    void SetTextLeftMargin(int margin);
    int TextLeftMargin() const { return m_TextLeft; }
    void SetTextWidthCut(int cut);
    void SetTextBottom(int bottom);
    void SetTextAlignLeft();
    void SetChecked(bool checked, bool notify = true);
    bool IsChecked() const { return m_Checked; }
    int FontPixelSize() const { return m_FontPixelSize; }
    int TextTopMargin() const { return m_TextTop; }
    void SetQuietWhenDisabled(bool quiet);

    // True when the button draws its texts itself (it has pictures and is not blank).
    bool DrawsOwnText() const;
    // The texts it draws unchecked and checked, each once, and where one of them lands.
    QStringList DrawnTexts() const;
    QRect DrawnTextBounds(const QString& text) const;

    // Receives the keyboard focus when the button is pressed with the left button.
    QWidget* FocusBuddy = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void PaintPictures(const QPoint& origin) override;

private:
    QRect textRect() const;
    QFont textFont() const;
    int textAlignment() const;
    void drawState(QPainter& painter, const QPoint& origin);

    bool m_Checked = false;
    QString m_Text;
    QString m_CheckedText;
    QPixmap m_HoverPic;
    QPixmap m_CheckedPic;
    QPixmap m_CheckedHover;
    QPixmap m_DisabledChecked;
    QColor m_NormalColor{"#000"};
    QColor m_HoverColor{"#F00"};
    QColor m_CheckedColor{"#FFF"};
    QColor m_CheckedHoverColor;
    QColor m_DisabledColor{"#000"};
    bool m_AlignLeft = false;
    int m_TextTop = 0;
    int m_TextLeft = 0;
    int m_TextWidthCut = 0;
    int m_TextBottom = 0;
    int m_FontPixelSize = 12;
    bool m_QuietWhenDisabled = false;
};
