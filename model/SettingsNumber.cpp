/*
 * Reads an integer setting through its text form and falls back to the default on bad input.
 */
#include "model/SettingsNumber.h"

#include <QSettings>

int ReadIntSetting(const QSettings& settings, const QString& key, int defaultValue, int minValue, int maxValue)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // Parsed as 64 bits so that 4294967297 fails the range check instead of narrowing to 1.
    const qlonglong n = value.toString().toLongLong(&ok, 10);
    if (!ok || n < minValue || n > maxValue)
        return defaultValue;
    return int(n);
}
