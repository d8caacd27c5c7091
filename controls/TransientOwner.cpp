#include "controls/TransientOwner.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "controls/X11Display.h"

namespace {

QPointer<QWidget> s_mainWindow;
QRect s_freeAreaOverride;

bool StaysOnTop(const QWidget* window) { return window->windowFlags() & Qt::WindowStaysOnTopHint; }

// Places every dialog over its owner each time it is shown: its size is final by then,
// and its native window not yet mapped. A dialog the window manager closed is hidden
// only, and shown again later. Once the server shows the dialog (first exposed, or moved
// by the window manager) it has it where the window manager put it, in the frame it put
// around it: when that is not where it belongs, the dialog is placed again.
class PlaceOnShow : public QObject {
public:
    static void Install()
    {
        static QPointer<PlaceOnShow> s_filter;
        if (s_filter || !qApp)
            return;
        s_filter = new PlaceOnShow(qApp);
        qApp->installEventFilter(s_filter);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType())
            Place(static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::Expose && watched->isWindowType())
            PlaceAgain(static_cast<QWindow*>(watched));
        else if (event->type() == QEvent::Move && event->spontaneous() && watched->isWidgetType()
                 && static_cast<QWidget*>(watched)->isWindow() && static_cast<QWidget*>(watched)->windowHandle())
            PlaceAgain(static_cast<QWidget*>(watched)->windowHandle());
        return false;
    }

private:
    using QObject::QObject;
    static constexpr const char* kPending = "placeOverOwnerTriesLeft";
    static constexpr const char* kWaits = "placeOverOwnerWaitsLeft";
    static constexpr const char* kPlacedSize = "placeOverOwnerFrameSize";
    static constexpr int kTries = 3;
    // How often, and how long apart, a window exposed before the server maps it is looked
    // at again: no event may follow once it is mapped.
    static constexpr int kWaitsMax = 100;
    static constexpr int kWaitMs = 20;

    static void Place(QWidget* window)
    {
        const QWidget* owner = window->isWindow() ? TransientOwner::PlacedOwnerOf(window) : nullptr;
        if (!owner)
            return;
        TransientOwner::PlaceOver(window, owner);
        if (QWindow* handle = window->windowHandle()) {
            handle->setProperty(kPending, kTries);
            handle->setProperty(kWaits, kWaitsMax);
            handle->setProperty(kPlacedSize, QVariant());
        }
    }

    static void LookAgainLater(QWindow* handle)
    {
        const int waits = handle->property(kWaits).toInt();
        if (waits <= 0)
            return;
        handle->setProperty(kWaits, waits - 1);
        QTimer::singleShot(kWaitMs, handle, [handle] { PlaceAgain(handle); });
    }

    static void PlaceAgain(QWindow* handle)
    {
        const QVariant pending = handle->property(kPending);
        if (!pending.isValid())
            return;
        QWidget* window = QWidget::find(handle->winId());
        const QWidget* owner = window && window->isVisible() ? TransientOwner::PlacedOwnerOf(window) : nullptr;
        // Qt may expose a window before the server maps it: it is looked at again shortly.
        if (owner && X11Display::Available() && !X11Display::Viewable(X11Display::Window(handle->winId()))) {
            LookAgainLater(handle);
            return;
        }
        const QRect frame = owner ? TransientOwner::FrameOf(window) : QRect();
        if (frame.isNull()) {
            handle->setProperty(kPending, QVariant());
            return;
        }
        // Where it belongs: watched on, for a frame the window manager puts around it later.
        if (frame.topLeft() == TransientOwner::PlaceFor(frame.size(), owner)) {
            handle->setProperty(kPlacedSize, frame.size());
            return;
        }
        // Moved in a frame of the size it was placed in: by the user, and left there.
        if (frame.size() == handle->property(kPlacedSize).toSize())
            return;
        const int triesLeft = pending.toInt();
        if (triesLeft <= 0) {
            handle->setProperty(kPending, QVariant());
            return;
        }
        // Placed again until the server has it there; a few times only, so that a window
        // manager that keeps it elsewhere is not fought. Qt is first told where the server
        // has it: a move to where Qt believes it already is sends nothing.
        handle->setProperty(kPending, triesLeft - 1);
        window->move(frame.topLeft());
        TransientOwner::PlaceOver(window, owner);
    }
};

bool CanOwn(const QWidget* candidate, const QWidget* window)
{
    if (!candidate || candidate == window || !candidate->isWindow() || !candidate->isVisible())
        return false;
    const Qt::WindowType type = candidate->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && !StaysOnTop(candidate);
}

// A rectangle in the display's pixels in Qt's coordinates of the screen: Qt keeps each
// screen's origin and divides the distances from it by the screen's pixel ratio.
QRect FromNativePixels(const QRect& native, const QScreen* screen)
{
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    if (qFuzzyCompare(ratio, 1.0))
        return native;
    const QPoint origin = screen->geometry().topLeft();
    const QPoint topLeft = origin + (native.topLeft() - origin) / ratio;
    return QRect(topLeft, native.size() / ratio);
}

// The free area of the screen the owner's frame is on, or the override.
QRect FreeAreaAt(const QRect& ownerFrame, const QWidget* owner)
{
    if (!s_freeAreaOverride.isNull())
        return s_freeAreaOverride;
    const QScreen* screen = owner ? QGuiApplication::screenAt(ownerFrame.center()) : nullptr;
    if (!screen && owner)
        screen = owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

void TransientOwner::SetMainWindow(QWidget* window)
{
    s_mainWindow = window;
    PlaceOnShow::Install();
}

QWidget* TransientOwner::MainWindow() { return s_mainWindow.data(); }

QWidget* TransientOwner::OwnerFor(const QWidget* window)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (CanOwn(modal, window))
        return modal;
    QWidget* active = QApplication::activeWindow();
    if (CanOwn(active, window))
        return active;
    QWidget* main = MainWindow();
    return main != window ? main : nullptr;
}

QWidget* TransientOwner::PlacedOwnerOf(const QWidget* window)
{
    if (!window || !window->isWindow() || StaysOnTop(window))
        return nullptr;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Dialog && type != Qt::Window)
        return nullptr;
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    const QWindow* handle = window->windowHandle();
    const QWindow* owner = handle ? handle->transientParent() : nullptr;
    if (!owner)
        return nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate != window && candidate->windowHandle() == owner)
            return candidate;
    }
    return nullptr;
}

void TransientOwner::Attach(QWidget* window, QWidget* owner)
{
    PlaceOnShow::Install();
    // A window that stays on top by itself (the wait overlay) takes no owner: Qt counts an
    // owner active while a hidden window it owns keeps the focus.
    if (!window || !window->isWindow() || window->parentWidget() || StaysOnTop(window))
        return;
    if (!owner)
        owner = OwnerFor(window);
    if (!owner || owner->window() == window)
        return;
    owner = owner->window();
    // X11 window managers honour the owner of dialog windows only. The type is changed
    // without setWindowFlags, which would polish every child again.
    if (window->windowType() == Qt::Window && !window->isVisible()) {
        const Qt::WindowFlags flags = (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog;
        window->overrideWindowFlags(flags);
        if (window->windowHandle())
            window->windowHandle()->setFlags(flags);
    }
    window->winId();
    owner->winId();
    if (window->windowHandle() && owner->windowHandle())
        window->windowHandle()->setTransientParent(owner->windowHandle());
    // Placed now, so that Qt does not centre it on the screen, and again once shown.
    if (!window->isVisible())
        PlaceOver(window, owner);
}

void TransientOwner::PlaceOver(QWidget* window, const QWidget* owner)
{
    if (!window || !owner)
        return;
    window->move(PlaceFor(window->frameGeometry().size(), owner));
}

QPoint TransientOwner::PlaceFor(const QSize& frameSize, const QWidget* owner)
{
    const QRect ownerFrame = FrameOf(owner);
    return CentredOver(ownerFrame, frameSize, FreeAreaAt(ownerFrame, owner));
}

QRect TransientOwner::FrameOf(const QWidget* window)
{
    if (!window)
        return QRect();
    const QWidget* top = window->window();
    if (top->internalWinId() && X11Display::Available()) {
        const QRect native = X11Display::OuterFrame(X11Display::Window(top->internalWinId()));
        if (!native.isNull())
            return FromNativePixels(native, top->screen());
    }
    return top->frameGeometry();
}

QPoint TransientOwner::CentredOver(const QRect& ownerFrame, const QSize& size, const QRect& area)
{
    QPoint topLeft(ownerFrame.x() + (ownerFrame.width() - size.width()) / 2,
                   ownerFrame.y() + (ownerFrame.height() - size.height()) / 2);
    if (area.isEmpty())
        return topLeft;
    topLeft.setX(qMax(area.left(), qMin(topLeft.x(), area.right() + 1 - size.width())));
    topLeft.setY(qMax(area.top(), qMin(topLeft.y(), area.bottom() + 1 - size.height())));
    return topLeft;
}

QRect TransientOwner::FreeAreaOf(const QWidget* owner)
{
    return owner ? FreeAreaAt(FrameOf(owner), owner) : FreeAreaAt(QRect(), nullptr);
}

void TransientOwner::SetFreeAreaOverride(const QRect& area) { s_freeAreaOverride = area; }
