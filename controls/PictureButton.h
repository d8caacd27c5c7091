#pragma once
// Flat push button drawn from pictures over its style sheet's look: the hover and blank
// states, the right-button and leave signals, the fixed size and the placing of the
// pictures. Subclasses load and choose the pictures.
#include <QPixmap>
#include <QPoint>
#include <QPushButton>

class PictureButton : public QPushButton {
    Q_OBJECT
public:
    // A blank button shows only its style sheet's look and takes no input.
    void SetBlank(bool blank);
    bool IsBlank() const { return m_Blank; }

signals:
    void mouseEntered();
    void mouseLeaved();
    void rightButtonClicked(QPoint globalPos);
    void doubleClicked();

protected:
    explicit PictureButton(QWidget* parent);

    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    bool IsHovered() const { return m_Hover; }
    // Fixes the button to the pictures' size.
    void FixSize(const QSize& size);
    // Draws the pictures with their top left corner at origin; called when there are
    // pictures and the button is not blank.
    virtual void PaintPictures(const QPoint& origin) = 0;

    // The normal picture places the others; the disabled one when there is no normal one.
    QPixmap m_Normal;
    QPixmap m_Disabled;

private:
    void paintBase(bool withLabel);

    bool m_Hover = false;
    bool m_Blank = false;
};
