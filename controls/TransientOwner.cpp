#include "controls/TransientOwner.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QHash>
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

QRect FromNativePixels(const QRect& native, const QScreen* screen);

// Places every dialog over its owner each time it is shown: its size is final by then,
// and its native window not yet mapped. A dialog the window manager closed is hidden
// only, and shown again later. On X11 the dialog is being placed until the server shows
// it where it belongs, in the frame the window manager put around it: the size of that
// frame is known only then, and a frame elsewhere is placed again. From then on the
// dialog is the user's and the desktop's: it stays wherever they move it, and its events
// cost no questions to the server.
class PlaceOnShow : public QObject {
public:
    static PlaceOnShow* Instance() { return s_filter; }

    static void Install()
    {
        if (s_filter || !qApp)
            return;
        s_filter = new PlaceOnShow(qApp);
        qApp->installEventFilter(s_filter);
    }

    bool Placing(const QWindow* handle) const { return m_placing.contains(handle); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            Place(static_cast<QWidget*>(watched));
        } else if ((type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)
                   && watched->isWindowType() && !m_placing.isEmpty()) {
            Check(static_cast<QWindow*>(watched));
        }
        return false;
    }

private:
    using QObject::QObject;

    struct Placement {
        int showing = 0;
        QDeadlineTimer deadline;
        int lookMs = kFirstLookMs;
        int triesLeft = kTries;
        QRect movedFrom; // the frame when last placed again, null before
    };

    // Frames that are not where they belong are placed again a few times only, so that a
    // window manager that keeps the dialog elsewhere is not fought.
    static constexpr int kTries = 3;
    // The server is looked at again until then, ever less often: Qt may expose a window
    // before the server maps it, and no event may follow once it is mapped.
    static constexpr int kFirstLookMs = 20;
    static constexpr int kLongestLookMs = 320;
    static constexpr int kPlacingMs = 10000;

    static QPointer<PlaceOnShow> s_filter;
    QHash<const QWindow*, Placement> m_placing;
    int m_showings = 0;

    void Place(QWidget* window)
    {
        const QWidget* owner = window->isWindow() ? TransientOwner::PlacedOwnerOf(window) : nullptr;
        if (!owner)
            return;
        TransientOwner::PlaceOver(window, owner);
        QWindow* handle = window->windowHandle();
        if (!handle || !X11Display::Available())
            return;
        if (!m_placing.contains(handle))
            connect(handle, &QObject::destroyed, this, [this, handle] { m_placing.remove(handle); });
        Placement& placing = m_placing[handle];
        placing = Placement();
        placing.showing = ++m_showings;
        placing.deadline.setRemainingTime(kPlacingMs);
        LookLater(handle, placing.showing);
    }

    void Done(const QWindow* handle)
    {
        if (m_placing.remove(handle))
            disconnect(handle, &QObject::destroyed, this, nullptr);
    }

    bool Current(const QWindow* handle, int showing) const
    {
        const auto it = m_placing.constFind(handle);
        return it != m_placing.constEnd() && it->showing == showing;
    }

    // Looks at the server again later, for as long as this showing is being placed.
    void LookLater(QWindow* handle, int showing)
    {
        if (!Current(handle, showing))
            return;
        Placement& placing = m_placing[handle];
        if (placing.deadline.hasExpired()) {
            Done(handle);
            return;
        }
        const int ms = placing.lookMs;
        placing.lookMs = qMin(2 * ms, kLongestLookMs);
        QTimer::singleShot(ms, handle, [this, handle, showing] {
            if (!Current(handle, showing))
                return;
            Check(handle);
            LookLater(handle, showing);
        });
    }

    void Check(QWindow* handle)
    {
        auto it = m_placing.find(handle);
        if (it == m_placing.end())
            return;
        QWidget* window = QWidget::find(handle->winId());
        const QWidget* owner = window && window->isVisible() ? TransientOwner::PlacedOwnerOf(window) : nullptr;
        if (!owner) {
            Done(handle);
            return;
        }
        if (!X11Display::Viewable(X11Display::Window(handle->winId())))
            return;
        const QRect frame = TransientOwner::FrameOf(window);
        const QPoint place = TransientOwner::PlaceFor(frame.size(), owner);
        if (frame.isNull() || frame.topLeft() == place) {
            Done(handle);
            return;
        }
        // Placed again, and the window manager has not answered yet.
        if (frame == it->movedFrom)
            return;
        if (it->triesLeft <= 0) {
            Done(handle);
            return;
        }
        const std::optional<QPoint> at = X11Display::RootPosition(X11Display::Window(handle->winId()));
        if (!at) {
            Done(handle);
            return;
        }
        --it->triesLeft;
        it->movedFrom = frame;
        // The window itself is moved as far as the frame has to go: Qt may not know the
        // frame yet. Qt is first told where the server has the window: a move to where Qt
        // believes it already is sends nothing.
        const QRect shown(FromNativePixels(QRect(*at, QSize(1, 1)), window->screen()).topLeft(), window->size());
        window->setGeometry(shown);
        window->setGeometry(shown.translated(place - frame.topLeft()));
    }
};

QPointer<PlaceOnShow> PlaceOnShow::s_filter;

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

bool TransientOwner::Placing(const QWidget* window)
{
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && PlaceOnShow::Instance() && PlaceOnShow::Instance()->Placing(handle);
}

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
