#pragma once
// The wait overlay: lies over the main window, dims it and shows the progress of a
// numbered transfer; fades out at the maximum and hides when progress stops for 3 s.
// Where the platform shows no translucent window it paints a picture of the window
// beneath, dimmed, and shows and hides at once; it asks at each showing, as a desktop's
// compositor may start or stop at any time. Where windows have no opacity it does not fade.
// It is never modal: while it is up for an operation, however it was shown, the windows
// beneath it get no input (InputHold). The hold ends as the fade-out starts; the overlay
// stays on top while it fades and passes the presses, releases and wheel turns that land
// on it to the window beneath, so that a click there reaches it. It never takes the
// keyboard, so keys reach the window beneath once the hold ends. Escape does not hide it;
// a close the window system asks of it is the window beneath's, carried out once the
// operation has ended.
#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QRect>

class InputHold;
class QCustomProgressbar;
class QPropertyAnimation;
class QTimer;
class QWindow;

class LoadDisplayDlg : public QDialog {
    Q_OBJECT
public:
    explicit LoadDisplayDlg(QWidget* parent = nullptr);

    // Covers this rectangle (the main window's) and centres the indicator in it.
    void SetOverlayRect(const QRect& rect);
    QRect OverlayRect() const { return m_OverlayRect; }
    int Maximum() const { return m_Maximum; }
    QCustomProgressbar* Progress() const { return m_Progress; }
    // The window the overlay lies over.
    void SetBackdrop(QWidget* window);
    // Fades the overlay in, or leaves it opaque where it cannot be translucent.
    void StartFadeIn();
    // Fades in and shows the overlay; it returns at once. The overlay hides itself as ever
    // (maximum, idle timer, HideWidget); hidden() tells when.
    void Open();
    bool IsHoldingInput() const;
    bool IsTranslucent() const { return m_Translucent; }
    // Before each showing: translucent or not as the desktop can show it now.
    void setVisible(bool visible) override;
    void reject() override;

    // Asked when an overlay is made and each time it is shown; nullptr puts back the
    // platform's answer.
    using TranslucencyProbe = bool (*)();
    static void SetTranslucencyProbe(TranslucencyProbe probe);

    static constexpr int kIdleHideMs = 3000;
    static constexpr int kFadeInMs = 300;
    static constexpr int kFadeOutMs = 200;

signals:
    void reseTopHint(bool onTop);
    void loadOver();
    // Each time the overlay hides.
    void hidden();

public slots:
    // One answered frame: shows the overlay, advances the indicator, restarts the idle
    // timer; at the maximum fades out and clears the status hold.
    void setPersent(int mPos);
    void setMaxRange(int maxPos);
    void HideWidget();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateTranslucency();
    void StopFadeOut();
    void StartFadeOut();
    bool IsFadingOut() const;
    void HoldInput();
    QWindow* WindowBeneath(const QPoint& globalPos) const;
    bool PassOn(QEvent* event);

    QCustomProgressbar* m_Progress;
    QTimer* m_HideTimer;
    InputHold* m_InputHold;
    QPointer<QPropertyAnimation> m_FadeOut;
    int m_Maximum = 0;
    QRect m_OverlayRect;
    bool m_Translucent;
    QPointer<QWidget> m_Backdrop;
    QPixmap m_BackdropPicture;
    QPoint m_BackdropOffset;
    // The window a press on the fading overlay went to, until its buttons are released.
    QPointer<QWindow> m_PassingTo;
};
