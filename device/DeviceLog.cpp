/*
 * Info messages and above pass by default; debug lines need a rule.
 */
#include "device/DeviceLog.h"

Q_LOGGING_CATEGORY(DeviceLog, "zrv.device", QtInfoMsg)
