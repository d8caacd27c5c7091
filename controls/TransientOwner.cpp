#include "controls/TransientOwner.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

QPointer<QWidget> s_mainWindow;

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
}
