#pragma once
// Questions to the X display the application itself runs on, asked on Qt's own connection
// (so a -display argument counts as DISPLAY does). Off X11, or in a build without X11, every
// answer is "none".
#include <QByteArray>
#include <QList>
#include <QRect>
#include <cstdint>
#include <optional>

namespace X11Display {

using Window = std::uint32_t;

// The application runs on X11 and its connection is there.
bool Available();
// The root window of the application's screen, and that screen's number.
Window RootWindow();
int ScreenNumber();
// The owner of a selection, 0 when the display has none or nobody owns it.
Window SelectionOwner(const QByteArray& selection);
// The window a WINDOW property of the window names; 0 when the property or the window is
// missing (a window that is gone costs an error reply, nothing else).
Window WindowProperty(Window window, const QByteArray& property);
// Where the server has the window's outermost ancestor below the root, in root
// coordinates: the window manager's frame around the window, or the window itself where
// none runs. Null when the window is unknown.
QRect OuterFrame(Window window);
// Where the server has the window's top-left corner, in root coordinates (inside the
// window manager's frame, where one runs); none when the window is unknown.
std::optional<QPoint> RootPosition(Window window);
// The server shows the window: it and all its ancestors are mapped.
bool Viewable(Window window);
// Of the windows, the one the server shows uppermost at a root position (in the display's
// pixels), each with its window manager's frame; the window `left` and its frame count as
// not there. 0 when another window, or none, is uppermost there.
Window UppermostAt(const QPoint& rootPosition, const QList<Window>& windows, Window left);
// Tests: how many requests so far waited for the server's reply.
int RoundTrips();

} // namespace X11Display
