#pragma once
// Drop-down list whose read-only, centred text opens the list when clicked; optionally
// drawn from a normal and a hover picture. Wheel steps only while it has the focus.
#include <QComboBox>
#include <QPixmap>

class PopupLineEdit;

class ComBoxBtn : public QComboBox {
    Q_OBJECT
public:
    explicit ComBoxBtn(QWidget* parent = nullptr);

    void SetRadius(int radius);
    void SetPixmaps(const QString& normal, const QString& hover);
    void SetLineEditObjectName(const QString& name);
    PopupLineEdit* popupLineEdit() const { return m_LineEdit; }
    // Wide enough for its longest item text beside the drop-down arrow, in its font.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

public slots:
    void popupTop();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int WidthForItems() const;

    quint8 m_Hover = 0;
    QPixmap m_Normal;
    QPixmap m_HoverPic;
    PopupLineEdit* m_LineEdit = nullptr;
};
