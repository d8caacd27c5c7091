/*
 * Gives a frameless window edge resizing, title-strip dragging and maximising from the mouse
 * events passed to it. Press looks for an edge zone first and the strip second; on Wayland the
 * compositor takes over, elsewhere m_Resizing or m_Dragging is set and Move acts on it until
 * Release. m_Maximised changes only through SetMaximised, which reports each change, while
 * m_MaximisedByHand marks a window filled by geometry alone. WindowStateChanged brings both in
 * line with the window's real state.
 */
#include "controls/FramelessWindowFrame.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "controls/FramelessHelper.h"
#include "model/UiScale.h"

namespace {

Qt::CursorShape CursorFor(int zone)
{
    switch (zone) {
    case FramelessWindowFrame::ZoneCorner:
        return Qt::SizeFDiagCursor;
    case FramelessWindowFrame::ZoneLeft:
    case FramelessWindowFrame::ZoneRight:
        return Qt::SizeHorCursor;
    case FramelessWindowFrame::ZoneTop:
    case FramelessWindowFrame::ZoneBottom:
        return Qt::SizeVerCursor;
    default:
        return Qt::ArrowCursor;
    }
}

Qt::Edges EdgesFor(int zone)
{
    switch (zone) {
    case FramelessWindowFrame::ZoneCorner:
        return Qt::RightEdge | Qt::BottomEdge;
    case FramelessWindowFrame::ZoneLeft:
        return Qt::LeftEdge;
    case FramelessWindowFrame::ZoneRight:
        return Qt::RightEdge;
    case FramelessWindowFrame::ZoneTop:
        return Qt::TopEdge;
    // Press asks only for a real zone, so what is left here is the bottom edge.
    default:
        return Qt::BottomEdge;
    }
}

} // namespace

FramelessWindowFrame::FramelessWindowFrame(QWidget* window) : m_Window(window)
{
    FramelessHelper::MarkOwnMove(window);
}

bool FramelessWindowFrame::InStrip(const QPoint& pos, bool testX) const
{
    // Both ends are exclusive. With testX the resize margins at the left and right are left out as
    // well.
    const bool inY = pos.y() > ScaleF(kStripTop) && pos.y() < ScaleF(kStripBottom);
    if (!testX)
        return inY;
    return inY && pos.x() > ScaleF(kEdge) && pos.x() < m_Window->width() - ScaleF(kEdge);
}

int FramelessWindowFrame::ZoneAt(const QPoint& g) const
{
    const QPoint topLeft = m_Window->mapToGlobal(QPoint(0, 0));
    const QPoint bottomRight = m_Window->mapToGlobal(QPoint(m_Window->width() - 1, m_Window->height() - 1));
    const double edge = ScaleF(kEdge);
    const double corner = ScaleF(kCorner);
    const int left = topLeft.x(), top = topLeft.y();
    const int right = bottomRight.x(), bottom = bottomRight.y();
    // The corner overlaps the right and bottom edges, so it has to be tested before them. The
    // sides come before top and bottom: the top left corner counts as left.
    if (g.x() >= right - corner && g.x() <= right && g.y() >= bottom - corner && g.y() <= bottom)
        return ZoneCorner;
    if (g.x() >= left && g.x() <= left + edge)
        return ZoneLeft;
    if (g.x() >= right - edge && g.x() <= right)
        return ZoneRight;
    if (g.y() >= top && g.y() <= top + edge)
        return ZoneTop;
    if (g.y() >= bottom - edge && g.y() <= bottom)
        return ZoneBottom;
    return ZoneNone;
}

bool FramelessWindowFrame::HitTestEdge(const QPoint& globalPos)
{
    // The zone is kept as well as shown by the cursor: Press and ResizeTo use the one found last.
    m_Zone = ZoneAt(globalPos);
    m_Window->setCursor(CursorFor(m_Zone));
    return m_Zone != ZoneNone;
}

bool FramelessWindowFrame::Press(const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const bool system = FramelessHelper::UsesSystemMove();
    // A maximised window has no edges to pull, so a press there can only hit the strip.
    if (!m_Maximised && HitTestEdge(event->globalPos())) {
        if (system) {
            QWindow* handle = m_Window->windowHandle();
            return handle && handle->startSystemResize(EdgesFor(m_Zone));
        }
        m_Resizing = true;
        return true;
    }
    if (!InStrip(event->pos(), true))
        return false;
    if (system) {
        QWindow* handle = m_Window->windowHandle();
        return handle && handle->startSystemMove();
    }
    m_TopDragCount = 0;
    m_Dragging = true;
    m_WindowPosAtPress = m_Window->pos();
    m_PressPos = event->globalPos();
    const int available = AvailableGeometry().width();
    // Keeps the pointer at the same share of the width when a maximised window is dragged loose at
    // its minimum width. With a minimum of 800, a press at 960 of 1920 gives 400, the middle
    // again. Without a screen the width is 0 and must not be divided by.
    m_DragOffset = available > 0 ? int(double(m_Window->minimumWidth()) * event->pos().x() / available) : 0;
    return true;
}

void FramelessWindowFrame::Move(const QMouseEvent* event)
{
    // The window manager may have taken the release.
    if (m_Resizing && !(event->buttons() & Qt::LeftButton))
        Release();
    if (!m_Maximised) {
        if (m_Resizing && m_Zone != ZoneNone)
            ResizeTo(event->globalPos());
        else if (!m_Resizing)
            HitTestEdge(event->globalPos());
    }
    if (!m_Dragging || m_TopDragCount != 0)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        m_Dragging = false;
        return;
    }
    DragTo(event);
    if (event->globalPos().y() <= kTopMaximiseY) {
        // Ends the effect of this press: further moves return early until the next one, or DragTo
        // would restore the window just maximised.
        m_TopDragCount = 1;
        ToggleFromFrame();
    }
}

void FramelessWindowFrame::DragTo(const QMouseEvent* event)
{
    if (m_Maximised) {
        const QPoint restored(m_PressPos.x() - m_DragOffset, m_PressPos.y() - 2);
        // Cleared before showNormal, because a WindowStateChanged that follows from it would read
        // the flag as still maximised.
        m_MaximisedByHand = false;
        if (StateMaximised())
            m_Window->showNormal();
        m_Window->resize(m_Window->minimumSize());
        m_Window->move(restored);
        SetMaximised(false);
        // Later moves of the same drag are measured from the restored place, so the window goes on
        // from there without a jump.
        m_WindowPosAtPress = restored;
        if (onRestoredByDrag)
            onRestoredByDrag();
        return;
    }
    // Window at (100, 100), press at (150, 110), pointer now at (170, 120): the window goes to
    // (120, 110).
    m_Window->move(event->globalPos() + m_WindowPosAtPress - m_PressPos);
}

void FramelessWindowFrame::ResizeTo(const QPoint& g)
{
    QRect rect(m_Window->mapToGlobal(QPoint(0, 0)),
               m_Window->mapToGlobal(QPoint(m_Window->width() - 1, m_Window->height() - 1)));
    const bool top = m_Zone == ZoneTop;
    const bool left = m_Zone == ZoneLeft;
    const bool right = m_Zone == ZoneRight || m_Zone == ZoneCorner;
    const bool bottom = m_Zone == ZoneBottom || m_Zone == ZoneCorner;
    // The top and left edges stop before the minimum size is reached, or the window would start to
    // shift instead of shrink. With a right edge at 999 and a minimum width of 400, x 598 still
    // moves the left edge and 599 does not. The right and bottom need no such test: setGeometry
    // holds the size at the minimum while the top left corner stays put.
    if (top && m_Window->minimumHeight() < rect.bottom() - g.y())
        rect.setTop(g.y());
    if (left && m_Window->minimumWidth() < rect.right() - g.x())
        rect.setLeft(g.x());
    if (right)
        rect.setRight(g.x() - 1);
    if (bottom)
        rect.setBottom(g.y() - 1);
    m_Window->setGeometry(rect);
}

void FramelessWindowFrame::Release()
{
    m_Dragging = false;
    m_Resizing = false;
    if (m_Zone != ZoneNone)
        m_Window->setCursor(Qt::ArrowCursor);
}

bool FramelessWindowFrame::DoubleClick(const QMouseEvent* event)
{
    // A double click counts over the whole width of the strip, side margins included.
    if (event->button() != Qt::LeftButton || !InStrip(event->pos(), false))
        return false;
    ToggleFromFrame();
    return true;
}

void FramelessWindowFrame::ToggleFromFrame()
{
    // A handler replaces the built-in toggle entirely; ToggleMaximised is not called as well.
    if (onToggleMaximise)
        onToggleMaximise();
    else
        ToggleMaximised();
}

void FramelessWindowFrame::ToggleMaximised()
{
    if (m_Maximised) {
        // Maximised by the window manager or by hand, whichever it was.
        const bool byHand = m_MaximisedByHand;
        m_MaximisedByHand = false;
        if (StateMaximised())
            m_Window->showNormal();
        // A window manager restores its own geometry; only a window filled by hand needs the saved
        // one.
        if (byHand)
            m_Window->setGeometry(m_NormalGeometry);
        SetMaximised(false);
        return;
    }
    // Saved before either route changes the geometry.
    m_NormalGeometry = m_Window->geometry();
    if (FramelessHelper::HasWindowManager()) {
        // Sized by hand, a window as large as the monitor is taken for a full-screen one
        // (mutter), which then ignores the restore.
        m_Window->showMaximized();
    } else {
        m_MaximisedByHand = true;
        m_Window->setGeometry(AvailableGeometry());
    }
    SetMaximised(true);
}

void FramelessWindowFrame::WindowStateChanged()
{
    // A real maximised or full-screen state replaces the one made by hand.
    if (StateMaximised())
        m_MaximisedByHand = false;
    // A window filled by hand has no maximised window state, so without the flag any state change
    // would count as a restore.
    SetMaximised(StateMaximised() || m_MaximisedByHand);
}

bool FramelessWindowFrame::StateMaximised() const
{
    return m_Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void FramelessWindowFrame::SetMaximised(bool maximised)
{
    // ToggleMaximised and WindowStateChanged can both report the same change; the callback runs
    // for the first one only.
    if (maximised == m_Maximised)
        return;
    // Set before the callback, so that the owner sees the new state in it.
    m_Maximised = maximised;
    if (maximised) {
        // Whatever was under way belongs to the normal window.
        m_Resizing = false;
        if (m_Zone != ZoneNone) {
            m_Zone = ZoneNone;
            m_Window->setCursor(Qt::ArrowCursor);
        }
    }
    if (onMaximisedChanged)
        onMaximisedChanged();
}

QRect FramelessWindowFrame::AvailableGeometry() const
{
    if (!m_AvailableOverride.isNull())
        return m_AvailableOverride;
    const QScreen* screen = m_Window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void FramelessWindowFrame::CentreOnAvailable()
{
    const QRect area = AvailableGeometry();
    // An area 1920 wide and a window 800 wide give 960 - 400 = 560. A window larger than the area
    // starts at the area's top left corner, which keeps its title strip on the screen.
    const int x = area.x() + qMax(0, area.width() / 2 - m_Window->width() / 2);
    const int y = area.y() + qMax(0, area.height() / 2 - m_Window->height() / 2);
    m_Window->move(x, y);
}
