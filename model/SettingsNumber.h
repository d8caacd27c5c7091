#pragma once
#include <QString>

class QSettings;

// A whole number stored under key, or defaultValue when the key is missing, is not a
// decimal whole number (surrounding blanks allowed) or lies outside [minValue, maxValue].
// Every numeric setting is read through this, so a huge stored value never wraps.
int ReadIntSetting(const QSettings& settings, const QString& key, int defaultValue, int minValue, int maxValue);
