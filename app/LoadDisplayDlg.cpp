#include "app/LoadDisplayDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "app/InputHold.h"
#include "app/StatusHold.h"
#include "app/WindowTranslucency.h"
#include "controls/QCustomProgressbar.h"
#include "controls/X11Display.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"

namespace {

LoadDisplayDlg::TranslucencyProbe s_translucencyProbe = nullptr;

bool CanBeTranslucent() { return s_translucencyProbe ? s_translucencyProbe() : PlatformShowsTranslucency(); }

// A point in Qt's coordinates in the display's pixels: Qt keeps each screen's origin and
// divides the distances from it by the screen's pixel ratio.
QPoint NativePixels(const QPoint& point)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        return point;
    const QPoint origin = screen->geometry().topLeft();
    return origin + (point - origin) * screen->devicePixelRatio();
}

// Where a point of the screen lies in the window. On X11 the server says where the window
// is: Qt's idea of a top-level window's position can be behind the window manager's moves.
QPointF LocalPos(const QWindow* window, const QPointF& screenPos)
{
    if (const std::optional<QPoint> origin = X11Display::RootPosition(X11Display::Window(window->winId()))) {
        const qreal ratio = window->devicePixelRatio();
        return QPointF(NativePixels(screenPos.toPoint()) - *origin) / ratio + (screenPos - screenPos.toPoint());
    }
    return screenPos - window->mapToGlobal(QPoint());
}

} // namespace

void LoadDisplayDlg::SetTranslucencyProbe(TranslucencyProbe probe) { s_translucencyProbe = probe; }

LoadDisplayDlg::LoadDisplayDlg(QWidget* parent)
    : QDialog(parent), m_Progress(new QCustomProgressbar(this)), m_HideTimer(new QTimer(this)),
      m_InputHold(new InputHold(this)), m_Translucent(CanBeTranslucent())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LoadDisplayDlg"));
    resize(1280, 720);
    m_Progress->setObjectName(QStringLiteral("QLoading_widget"));
    m_Progress->setGeometry(510, 180, 260, 260);
    m_Progress->setMinimumSize(260, 260);
    setWindowTitle(SingleLineTitle(tr("数据加载中")));
    setAttribute(Qt::WA_TranslucentBackground, m_Translucent);
    // It never takes the keyboard: the window beneath keeps it, held while the overlay holds
    // input and its own again as the overlay fades.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_HideTimer->setSingleShot(true);
    connect(m_HideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void LoadDisplayDlg::SetOverlayRect(const QRect& rect)
{
    m_OverlayRect = rect;
    setGeometry(rect);
    const int side = ScaleTrunc(200);
    m_Progress->setFixedSize(side, side);
    m_Progress->move(width() / 2 - side / 2, height() / 2 - side / 2);
}

void LoadDisplayDlg::SetBackdrop(QWidget* window) { m_Backdrop = window; }

void LoadDisplayDlg::StartFadeIn()
{
    StopFadeOut();
    if (isHidden())
        UpdateTranslucency();
    if (!m_Translucent || !PlatformSetsWindowOpacity())
        return;
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoadDisplayDlg::Open()
{
    StartFadeIn();
    show();
}

bool LoadDisplayDlg::IsHoldingInput() const { return m_InputHold->IsHolding(); }

void LoadDisplayDlg::setMaxRange(int maxPos)
{
    m_Maximum = maxPos;
    m_Progress->SetMaximum(maxPos);
}

void LoadDisplayDlg::HideWidget() { hide(); }

void LoadDisplayDlg::setPersent(int mPos)
{
    // A new transfer may start while the last one still fades out.
    StopFadeOut();
    if (isHidden())
        show();
    HoldInput();
    m_Progress->SetValue(mPos);
    m_HideTimer->start(kIdleHideMs);
    if (mPos != m_Maximum)
        return;
    emit loadOver();
    StatusHold::Instance().Clear();
    m_HideTimer->stop();
    StartFadeOut();
}

// The operation has ended: the windows beneath take input again while the overlay fades,
// through it (PassOn).
void LoadDisplayDlg::StartFadeOut()
{
    m_InputHold->Stop();
    if (!m_Translucent || !PlatformSetsWindowOpacity()) {
        HideWidget();
        return;
    }
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeOutMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        HideWidget();
        // Hidden, the window gets its opacity back, so it is never shown invisible.
        setWindowOpacity(1.0);
    });
    m_FadeOut = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoadDisplayDlg::StopFadeOut()
{
    if (m_FadeOut) {
        m_FadeOut->stop();
        setWindowOpacity(1.0);
    }
}

bool LoadDisplayDlg::IsFadingOut() const { return m_FadeOut && m_FadeOut->state() == QAbstractAnimation::Running; }

// Up and not fading out, the overlay holds the input of the windows beneath.
void LoadDisplayDlg::HoldInput()
{
    if (isVisible() && !IsFadingOut())
        m_InputHold->Start();
}

// The program's window the pointer is over beneath the overlay, as the X server stacks
// them; elsewhere the window the overlay lies over.
QWindow* LoadDisplayDlg::WindowBeneath(const QPoint& globalPos) const
{
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && w->windowHandle())
            windows.append(w);
    }
    if (!X11Display::Available()) {
        const bool over = m_Backdrop && windows.contains(m_Backdrop) && m_Backdrop->frameGeometry().contains(globalPos);
        return over ? m_Backdrop->windowHandle() : nullptr;
    }
    QList<X11Display::Window> ids;
    for (QWidget* w : windows)
        ids.append(X11Display::Window(w->internalWinId()));
    const X11Display::Window uppermost =
        X11Display::UppermostAt(NativePixels(globalPos), ids, X11Display::Window(internalWinId()));
    const int at = uppermost ? ids.indexOf(uppermost) : -1;
    return at >= 0 ? windows[at]->windowHandle() : nullptr;
}

// Fading out, a press that lands on the overlay goes to the window beneath, and so do
// the moves and releases until its buttons are up, and wheel turns.
bool LoadDisplayDlg::PassOn(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint globalPos = wheel->globalPosition().toPoint();
        QWindow* target = IsFadingOut() ? WindowBeneath(globalPos) : nullptr;
        if (!target)
            return false;
        QWheelEvent passed(LocalPos(target, wheel->globalPosition()), wheel->globalPosition(),
                           wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                           wheel->phase(), wheel->inverted(), wheel->source());
        passed.setTimestamp(wheel->timestamp());
        QCoreApplication::sendEvent(target, &passed);
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool firstPress = type != QEvent::MouseButtonRelease && type != QEvent::MouseMove
        && mouse->buttons() == mouse->button();
    if (firstPress)
        m_PassingTo = IsFadingOut() ? WindowBeneath(mouse->globalPos()) : nullptr;
    QPointer<QWindow> target = m_PassingTo;
    if (!target)
        return false;
    if (mouse->buttons() == Qt::NoButton)
        m_PassingTo = nullptr;
    const QPointF local = LocalPos(target, mouse->screenPos());
    QMouseEvent passed(type, local, local, mouse->screenPos(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                       mouse->source());
    passed.setTimestamp(mouse->timestamp());
    QCoreApplication::sendEvent(target, &passed);
    return true;
}

bool LoadDisplayDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && PassOn(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The overlay ends with its operation, not with Escape.
void LoadDisplayDlg::reject() {}

// A close the window system asks of the overlay is the program's: the window beneath
// closes once the operation has ended.
void LoadDisplayDlg::closeEvent(QCloseEvent* event)
{
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    if (m_Backdrop)
        m_InputHold->AskClose(m_Backdrop);
}

void LoadDisplayDlg::setVisible(bool visible)
{
    const bool wasHidden = isHidden();
    if (visible && wasHidden) {
        UpdateTranslucency();
        m_PassingTo = nullptr;
    }
    QDialog::setVisible(visible);
    if (visible) {
        HoldInput();
    } else if (!wasHidden) {
        m_InputHold->Stop();
        emit hidden();
    }
}

// A native window keeps the visual it was made with, so a change of mind makes it anew.
void LoadDisplayDlg::UpdateTranslucency()
{
    const bool translucent = CanBeTranslucent();
    if (translucent == m_Translucent)
        return;
    m_Translucent = translucent;
    if (testAttribute(Qt::WA_WState_Created))
        destroy();
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setAttribute(Qt::WA_NoSystemBackground, translucent);
}

// Opaque, the overlay shows the window beneath as it was when the overlay came up.
void LoadDisplayDlg::showEvent(QShowEvent* event)
{
    m_BackdropPicture = QPixmap();
    if (!m_Translucent && m_Backdrop) {
        m_BackdropPicture = m_Backdrop->grab();
        m_BackdropOffset = m_Backdrop->geometry().topLeft() - geometry().topLeft();
    }
    // Its native window may be new (UpdateTranslucency).
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    QDialog::showEvent(event);
}

void LoadDisplayDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_BackdropPicture.isNull())
        painter.drawPixmap(m_BackdropOffset, m_BackdropPicture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(0.3);
    painter.fillRect(QRect(QPoint(0, 0), m_OverlayRect.size()), QColor(QStringLiteral("#000000")));
}
