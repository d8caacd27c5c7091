/*
 * Picks the Qt platform from three environment variables and writes the choice to QT_QPA_PLATFORM,
 * unless the result is empty.
 */
#include "app/SessionPlatform.h"

#include <QtGlobal>

QByteArray SessionPlatformFor(const QByteArray& chosenPlatform, const QByteArray& display,
                              const QByteArray& waylandDisplay)
{
    // Trimming makes a variable that holds only spaces count as unset.
    if (!chosenPlatform.trimmed().isEmpty())
        return QByteArray();
    if (!display.trimmed().isEmpty())
        return QByteArrayLiteral("xcb");
    if (!waylandDisplay.trimmed().isEmpty())
        return QByteArrayLiteral("wayland");
    return QByteArray();
}

void ChooseSessionPlatform()
{
    const QByteArray platform =
        SessionPlatformFor(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}
