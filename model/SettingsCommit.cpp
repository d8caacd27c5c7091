/*
 * Flushes a QSettings object to its file and reduces the outcome to true or false.
 */
#include "model/SettingsCommit.h"

#include <QSettings>

bool CommitSettings(QSettings& settings)
{
    // Has to run before status(), which would otherwise miss errors from this write.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    const char* what = settings.status() == QSettings::AccessError ? "could not be written" : "is not readable";
    qWarning("The settings file %s %s; the choice is not kept", qPrintable(settings.fileName()), what);
    return false;
}
