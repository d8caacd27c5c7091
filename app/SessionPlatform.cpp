#include "app/SessionPlatform.h"

#include <QtGlobal>

QByteArray SessionPlatformFor(const QByteArray& chosenPlatform, const QByteArray& display)
{
    if (!chosenPlatform.trimmed().isEmpty() || display.trimmed().isEmpty())
        return QByteArray();
    return QByteArrayLiteral("xcb");
}

void ChooseSessionPlatform()
{
    const QByteArray platform = SessionPlatformFor(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}
