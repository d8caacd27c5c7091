/*
 * Defines the device layer's log category, with debug messages off by default.
 */
#include "device/hid/DeviceLog.h"

Q_LOGGING_CATEGORY(DeviceLog, "zrv.device", QtInfoMsg)
