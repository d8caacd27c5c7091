#pragma once
// Move, edge resize and maximise of a frameless main window. The window forwards its mouse
// events. On xcb and offscreen the window is moved and resized by hand (the title strip,
// five edge zones, a drag to the top of the screen); on Wayland the strip and the zones
// hand the move or resize to the compositor. Where a window manager runs, maximising is
// the window state it keeps; without one the window is sized to the available area. The
// window also forwards its state changes: a maximise or restore done by the window manager
// counts as one of the program's own.
#include <QPoint>
#include <QRect>
#include <functional>

class QMouseEvent;
class QWidget;

class FramelessWindowFrame {
public:
    enum Zone { ZoneTop = 0, ZoneBottom = 1, ZoneLeft = 2, ZoneRight = 3, ZoneCorner = 6, ZoneNone = 8 };

    explicit FramelessWindowFrame(QWidget* window);

    // A left press: the title strip starts a drag, an edge zone of the normal window a
    // resize (a zone wins over the strip). True when either started.
    bool Press(const QMouseEvent* event);
    // A move without the left button held ends a drag: the window manager took the release.
    void Move(const QMouseEvent* event);
    void Release();
    // A double click in the title strip toggles maximise; true when it did.
    bool DoubleClick(const QMouseEvent* event);

    // The zone under a global point; sets the window's cursor for it. True for a zone.
    bool HitTestEdge(const QPoint& globalPos);
    // Maximised: back to the normal geometry; otherwise the normal geometry is remembered
    // and the window fills the available area.
    void ToggleMaximised();
    // The window's state changed, whoever changed it: a maximised (or full-screen) state
    // makes the window maximised, a normal one restores it, unless it was sized to the
    // available area by hand.
    void WindowStateChanged();

    // The available area of the window's screen, or the override when one is set.
    QRect AvailableGeometry() const;
    void SetAvailableGeometryOverride(const QRect& area) { m_AvailableOverride = area; }
    // Centres the window in the available area, keeping its top-left corner inside it.
    void CentreOnAvailable();

    bool IsMaximised() const { return m_Maximised; }
    bool IsDragging() const { return m_Dragging; }
    bool IsResizing() const { return m_Resizing; }
    int CurrentZone() const { return m_Zone; }
    QRect NormalGeometry() const { return m_NormalGeometry; }
    void SetNormalGeometry(const QRect& geometry) { m_NormalGeometry = geometry; }

    // Called where the window's maximise button would be clicked: a double click in the
    // strip and a drag to the top of the screen.
    std::function<void()> onToggleMaximise;
    // Called when a drag restored the maximised window.
    std::function<void()> onRestoredByDrag;
    // Called whenever IsMaximised changes, by the program or from outside.
    std::function<void()> onMaximisedChanged;

    // Design sizes, times g_UiScale: the strip lies between 2 and 40 from the top and 2
    // from either side; edges are 2 wide, the corner 6.
    static constexpr double kStripTop = 2;
    static constexpr double kStripBottom = 40;
    static constexpr double kEdge = 2;
    static constexpr double kCorner = 6;
    // A drag whose pointer reaches this global y maximises the window (once per press).
    static constexpr int kTopMaximiseY = 3;

private:
    bool InStrip(const QPoint& pos, bool testX) const;
    int ZoneAt(const QPoint& globalPos) const;
    void ResizeTo(const QPoint& globalPos);
    void DragTo(const QMouseEvent* event);
    void ToggleFromFrame();
    bool StateMaximised() const;
    void SetMaximised(bool maximised);

    QWidget* m_Window;
    QRect m_NormalGeometry;
    QRect m_AvailableOverride;
    QPoint m_PressPos;
    QPoint m_WindowPosAtPress;
    bool m_Dragging = false;
    bool m_Resizing = false;
    bool m_Maximised = false;
    // Maximised by sizing the window to the available area (no window manager).
    bool m_MaximisedByHand = false;
    int m_DragOffset = 0;
    int m_TopDragCount = 0;
    int m_Zone = ZoneNone;
};
