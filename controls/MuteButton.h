#pragma once
// Push button painted from a normal and a muted set of pictures that tells a single
// click from a double click itself; it never emits clicked().
#include <QColor>
#include <QTimer>

#include "controls/PictureButton.h"

class MuteButton : public PictureButton {
    Q_OBJECT
public:
    explicit MuteButton(QWidget* parent = nullptr);

    // Scale every picture into w x h design pixels; call before SetPixmaps.
    void SetIconSize(int w, int h);
    void SetPixmaps(const QString& normal, const QString& hover, const QString& selected,
                    const QString& mutedNormal, const QString& mutedHover,
                    const QString& mutedSelected);
    void SetDisabledPixmaps(const QString& disabled, const QString& disabledSelected);
    void SetMuted(bool muted, bool notify = true);
    bool IsMuted() const { return m_Muted; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_IsSelected; }

    // Kept for symmetry with the image push button; the button draws no text.
    void SetText(const QString& text, const QString& checkedText = QString());
    void SetTextColors(const QColor& normal, const QColor& hover, const QColor& checked,
                       const QColor& checkedHover = QColor());

    // The output channel the button stands for.
    int ChannelIndex = -1;

signals:
    void mouseClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void PaintPictures(const QPoint& origin) override;

private slots:
    void slotTimerTimeOut();

private:
    QPixmap loadPicture(const QString& path, const QSize& size) const;
    const QPixmap& currentPicture() const;

    bool m_Muted = false;
    QString m_Text;
    QString m_CheckedText;
    QPixmap m_HoverPic;
    QPixmap m_Selected;
    QPixmap m_DisabledSelected;
    QPixmap m_MutedNormal;
    QPixmap m_MutedHover;
    QPixmap m_MutedSelected;
    QColor m_NormalColor{"#000"};
    QColor m_HoverColor{"#F00"};
    QColor m_CheckedColor{"#FFF"};
    QColor m_CheckedHoverColor;
    bool m_IsSelected = false;
    bool m_FixedIconSize = false;
    QSize m_IconSize{-1, -1};
    QTimer m_ClickTimer;
};
