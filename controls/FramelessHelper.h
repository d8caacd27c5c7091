#pragma once
// Moving a frameless window by its title strip. The window forwards its mouse events;
// the owner decides where the strip is. On Wayland, where a client cannot place its own
// window, the press hands the move to the compositor instead. The window is marked so that
// a style's own window dragging (KDE's Breeze) leaves it alone.
#include <QPoint>
#include <QString>

class QMouseEvent;
class QWidget;

class FramelessHelper {
public:
    explicit FramelessHelper(QWidget* window);

    // A left press inside the strip starts a move; returns whether one started.
    bool Press(const QMouseEvent* event, bool inStrip);
    // Follows the pointer while the left button is held.
    void Move(const QMouseEvent* event);
    void Release() { m_Dragging = false; }
    bool IsDragging() const { return m_Dragging; }

    // The press is inside a strip of the given design height (times g_UiScale when scaled).
    static bool InTopStrip(const QMouseEvent* event, double height, bool scaled = true);

    // Marks a window the program moves itself, so that no style starts a move of its own.
    static void MarkOwnMove(QWidget* window);
    // The dynamic property the mark sets.
    static const char* const kNoWindowGrabProperty;

    // True on Wayland: moves and resizes go to the compositor.
    static bool UsesSystemMove();
    // True where a window manager runs (always on Wayland): it maximises and restores.
    static bool HasWindowManager();
    // Tests: 1 a window manager, 0 none, -1 asks the display again.
    static void SetWindowManagerOverride(int present);
    // Platform name used instead of the running one (tests); empty restores it.
    static void SetPlatformNameOverride(const QString& name);
    static QString PlatformName();

private:
    QWidget* m_Window;
    bool m_Dragging = false;
    QPoint m_DragOffset;
};
