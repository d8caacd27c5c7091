#include "controls/TransientOwner.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QPointer<QWidget> s_mainWindow;
QRect s_freeAreaOverride;

// Places its window over the owner when the window is shown next (its size is final by
// then, and the native window not yet mapped), then goes.
class PlaceOnShow : public QObject {
public:
    PlaceOnShow(QWidget* window, QWidget* owner) : QObject(window), m_Owner(owner)
    {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }

    static void For(QWidget* window, QWidget* owner)
    {
        delete window->findChild<PlaceOnShow*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
        new PlaceOnShow(window, owner);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            if (m_Owner)
                TransientOwner::PlaceOver(static_cast<QWidget*>(watched), m_Owner);
            deleteLater();
        }
        return false;
    }

private:
    static constexpr const char* kName = "placeOverOwner";
    QPointer<QWidget> m_Owner;
};

bool CanOwn(const QWidget* candidate, const QWidget* window)
{
    if (!candidate || candidate == window || !candidate->isWindow() || !candidate->isVisible())
        return false;
    const Qt::WindowType type = candidate->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && !(candidate->windowFlags() & Qt::WindowStaysOnTopHint);
}

} // namespace

void TransientOwner::SetMainWindow(QWidget* window) { s_mainWindow = window; }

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

void TransientOwner::Attach(QWidget* window, QWidget* owner)
{
    // A window that stays on top by itself (the wait overlay) takes no owner: Qt counts an
    // owner active while a hidden window it owns keeps the focus.
    if (!window || !window->isWindow() || window->parentWidget() || (window->windowFlags() & Qt::WindowStaysOnTopHint))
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
    if (!window->isVisible()) {
        // Placed now, so that Qt does not centre it on the screen, and again once shown.
        PlaceOver(window, owner);
        PlaceOnShow::For(window, owner);
    }
}

void TransientOwner::PlaceOver(QWidget* window, const QWidget* owner)
{
    if (!window || !owner)
        return;
    const QRect ownerFrame = owner->window()->frameGeometry();
    window->move(CentredOver(ownerFrame, window->frameGeometry().size(), FreeAreaOf(owner->window())));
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
    if (!s_freeAreaOverride.isNull())
        return s_freeAreaOverride;
    const QScreen* screen = owner ? QGuiApplication::screenAt(owner->frameGeometry().center()) : nullptr;
    if (!screen && owner)
        screen = owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void TransientOwner::SetFreeAreaOverride(const QRect& area) { s_freeAreaOverride = area; }
