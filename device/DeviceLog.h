#pragma once
// The device layer's logging category, "zrv.device": warnings and up by default; its
// debug lines show with QT_LOGGING_RULES="zrv.device.debug=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(DeviceLog)
