/*
 * Defines the shared device state: no units, nothing open or linked.
 */
#include "device/hid/DeviceGlobals.h"

QStringList g_DevicePaths;
QStringList g_UpgradeDevicePaths;
int g_UpgradeDeviceIndex = 0;
std::atomic<bool> g_DeviceOpen{false};
std::atomic<bool> g_UsbLinked{false};
