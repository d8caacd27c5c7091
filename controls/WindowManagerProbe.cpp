#include "controls/WindowManagerProbe.h"

#include <QGuiApplication>

#ifdef ZRV_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {

#ifdef ZRV_HAVE_XCB
// The window a _NET_SUPPORTING_WM_CHECK property of the given window names, or XCB_NONE.
// The query goes through its own connection, so a window that is gone costs an error
// reply here and nothing on Qt's connection.
xcb_window_t CheckWindowOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = XCB_NONE;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&named, xcb_get_property_value(reply), sizeof(named));
    std::free(reply);
    return named;
}

bool X11WindowManagerRunning()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    bool running = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(sizeof(kName) - 1), kName), nullptr);
        if (screens.rem > 0 && atom && atom->atom != XCB_ATOM_NONE) {
            const xcb_window_t child = CheckWindowOf(connection, screens.data->root, atom->atom);
            running = child != XCB_NONE && CheckWindowOf(connection, child, atom->atom) == child;
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return running;
}
#endif

} // namespace

bool WindowManagerRunning()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
#ifdef ZRV_HAVE_XCB
    if (platform == QLatin1String("xcb"))
        return X11WindowManagerRunning();
#endif
    return false;
}
