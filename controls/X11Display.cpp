/*
 * Asks the X server about windows over Qt's own xcb connection. Each query sends a request, blocks
 * for its reply and frees what came back, and a failed query turns into an empty result such as 0,
 * a null rectangle or no value. Frame lookups first climb from a window to its ancestor just below
 * the root, since a window manager may have wrapped it in a frame. Builds without ZRV_HAVE_XCB get
 * the same functions with fixed empty answers, so callers need no conditional code.
 */
#include "controls/X11Display.h"

#include <atomic>

#ifdef ZRV_HAVE_XCB
#include <QX11Info>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace X11Display {

namespace {
// Stays 0 in builds without xcb, where nothing waits for the server.
std::atomic<int> s_roundTrips{0};
} // namespace

int RoundTrips() { return s_roundTrips.load(); }

#ifdef ZRV_HAVE_XCB
namespace {

// Every reply the functions below wait for is counted.
template <typename Reply>
Reply* Counted(Reply* reply)
{
    // The argument has already blocked for its reply by now, so failed queries, which arrive as
    // null, are counted too.
    ++s_roundTrips;
    return reply;
}

xcb_connection_t* Connection() { return QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr; }

// The atom of a name the display knows, else XCB_ATOM_NONE; errors come back here.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, const QByteArray& name)
{
    xcb_generic_error_t* error = nullptr;
    // The argument 1 means only if it exists: the server is not made to create an atom for a name
    // nobody has used.
    xcb_intern_atom_reply_t* reply = Counted(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), &error));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // xcb allocates replies and errors with malloc, so the caller frees both; free accepts the
    // null one.
    std::free(reply);
    std::free(error);
    return atom;
}

} // namespace

bool Available()
{
    xcb_connection_t* connection = Connection();
    // An xcb connection that has failed stays failed, so from then on the queries return their
    // empty results without asking.
    return connection && !xcb_connection_has_error(connection);
}

Window RootWindow() { return Available() ? Window(QX11Info::appRootWindow()) : 0; }

int ScreenNumber() { return Available() ? QX11Info::appScreen() : 0; }

Window SelectionOwner(const QByteArray& selection)
{
    if (!Available())
        return 0;
    xcb_connection_t* connection = Connection();
    const xcb_atom_t atom = ExistingAtom(connection, selection);
    // A name without an atom cannot have an owner, which saves the second round trip.
    if (atom == XCB_ATOM_NONE)
        return 0;
    xcb_generic_error_t* error = nullptr;
    xcb_get_selection_owner_reply_t* reply =
        Counted(xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom), &error));
    const Window owner = reply ? reply->owner : 0;
    std::free(reply);
    std::free(error);
    return owner;
}

Window WindowProperty(Window window, const QByteArray& property)
{
    if (!Available() || window == 0)
        return 0;
    xcb_connection_t* connection = Connection();
    const xcb_atom_t atom = ExistingAtom(connection, property);
    if (atom == XCB_ATOM_NONE)
        return 0;
    xcb_generic_error_t* error = nullptr;
    // Reads one 32-bit unit from offset 0 without deleting the property, so of a longer list only
    // the first window is returned.
    xcb_get_property_reply_t* reply = Counted(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), &error));
    Window named = 0;
    // A missing property or one of another type also yields a reply, so type, format and length
    // are checked before the bytes are copied.
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&named, xcb_get_property_value(reply), sizeof(named));
    std::free(reply);
    std::free(error);
    return named;
}

namespace {

// The window's outermost ancestor below the root; 0 when the window is unknown.
Window Outermost(xcb_connection_t* connection, Window window)
{
    Window outer = window;
    // Costs one round trip per level. For a client directly inside a frame, the first query finds
    // the frame and the second finds the root as its parent, so the frame is returned.
    for (;;) {
        xcb_generic_error_t* error = nullptr;
        xcb_query_tree_reply_t* tree =
            Counted(xcb_query_tree_reply(connection, xcb_query_tree(connection, outer), &error));
        std::free(error);
        if (!tree)
            return 0;
        const Window parent = tree->parent;
        // A parent of 0 means the window is the root itself, which is then returned.
        const bool top = parent == 0 || parent == tree->root;
        std::free(tree);
        if (top)
            return outer;
        outer = parent;
    }
}

QRect Geometry(xcb_get_geometry_reply_t* geometry)
{
    const int border = geometry->border_width;
    // X reports the position of the border's outer corner but a size without the border, so a
    // width of 100 with a border of 2 becomes 104.
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}

} // namespace

QRect OuterFrame(Window window)
{
    if (!Available() || window == 0)
        return QRect();
    xcb_connection_t* connection = Connection();
    const Window outer = Outermost(connection, window);
    if (outer == 0)
        return QRect();
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* geometry =
        Counted(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, outer), &error));
    std::free(error);
    if (!geometry)
        return QRect();
    const QRect frame = Geometry(geometry);
    std::free(geometry);
    return frame;
}

// Returns the entry of windows whose outermost ancestor is uppermost at the position, ignoring the
// one that holds left. The result is 0 when nothing is there or when a window outside the list is
// on top.
Window UppermostAt(const QPoint& rootPosition, const QList<Window>& windows, Window left)
{
    if (!Available())
        return 0;
    xcb_connection_t* connection = Connection();
    QList<Window> outers;
    // Null and unknown windows are kept as 0 so that indexes in outers still match those in
    // windows; no child of the root has the id 0.
    for (Window window : windows)
        outers.append(window ? Outermost(connection, window) : 0);
    const Window leftOuter = left ? Outermost(connection, left) : 0;
    xcb_generic_error_t* error = nullptr;
    xcb_query_tree_reply_t* tree =
        Counted(xcb_query_tree_reply(connection, xcb_query_tree(connection, RootWindow()), &error));
    std::free(error);
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    Window found = 0;
    // The root's children from the top of the stack down.
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i) {
        const Window child = children[i];
        if (child == leftOuter || !Viewable(child))
            continue;
        xcb_get_geometry_reply_t* geometry =
            Counted(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, child), &error));
        std::free(error);
        error = nullptr;
        const bool there = geometry && Geometry(geometry).contains(rootPosition);
        std::free(geometry);
        if (there) {
            // The first hit ends the search even if it is not in the list: another program's
            // window covers whatever lies beneath it.
            const int at = outers.indexOf(child);
            found = at >= 0 ? windows[at] : 0;
            break;
        }
    }
    std::free(tree);
    return found;
}

std::optional<QPoint> RootPosition(Window window)
{
    if (!Available() || window == 0)
        return std::nullopt;
    xcb_connection_t* connection = Connection();
    xcb_generic_error_t* error = nullptr;
    // Translates the window's own origin, inside its border, to root coordinates. Unlike
    // OuterFrame, this gives the position of the window and not of the frame around it.
    xcb_translate_coordinates_reply_t* reply = Counted(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, RootWindow(), 0, 0), &error));
    std::free(error);
    std::optional<QPoint> position;
    if (reply)
        position = QPoint(reply->dst_x, reply->dst_y);
    std::free(reply);
    return position;
}

bool Viewable(Window window)
{
    if (!Available() || window == 0)
        return false;
    xcb_connection_t* connection = Connection();
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply =
        Counted(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), &error));
    std::free(error);
    // Viewable means that the window and all its ancestors are mapped; a mapped window inside an
    // unmapped frame does not count.
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

#else

bool Available() { return false; }
Window RootWindow() { return 0; }
int ScreenNumber() { return 0; }
Window SelectionOwner(const QByteArray&) { return 0; }
Window WindowProperty(Window, const QByteArray&) { return 0; }
QRect OuterFrame(Window) { return QRect(); }
Window UppermostAt(const QPoint&, const QList<Window>&, Window) { return 0; }
std::optional<QPoint> RootPosition(Window) { return std::nullopt; }
bool Viewable(Window) { return false; }

#endif

} // namespace X11Display
