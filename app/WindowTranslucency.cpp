#include "app/WindowTranslucency.h"

#include <QByteArray>
#include <QGuiApplication>

#include "controls/FramelessHelper.h"

#ifdef ZRV_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

#ifdef ZRV_HAVE_XCB
// A compositing manager owns the selection "_NET_WM_CM_S<screen>".
bool CompositorRunning()
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    bool running = false;
    if (!xcb_connection_has_error(connection)) {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            running = owner && owner->owner != XCB_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return running;
}
#endif

} // namespace

bool PlatformShowsTranslucency()
{
#ifdef ZRV_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return CompositorRunning();
#endif
    return true;
}

bool PlatformSetsWindowOpacity(const QString& platformName)
{
    return !platformName.startsWith(QLatin1String("wayland"));
}

bool PlatformSetsWindowOpacity() { return PlatformSetsWindowOpacity(FramelessHelper::PlatformName()); }
