#pragma once
// Device state shared by the device layer, the main window and the protocol worker.
// Written in the GUI thread; the worker reads the two atomic flags.
#include <atomic>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "model/GlobalConstants.h" // g_DevicePath: path of the unit in use, empty when none

// HID attributes of the unit.
struct HidIds {
    uint16_t vendorId;
    uint16_t productId;
    uint16_t release;
};
constexpr HidIds g_HidIds{0x0483, 0x5750, 0x0200};
constexpr int g_HidReportLength = 65;

extern QStringList g_DevicePaths;         // units found by the last enumeration
extern QStringList g_UpgradeDevicePaths;  // device list kept for a firmware upgrade
extern int g_UpgradeDeviceIndex;          // entry of g_UpgradeDevicePaths being upgraded
extern std::atomic<bool> g_DeviceOpen;    // the device is open and usable
extern std::atomic<bool> g_UsbLinked;     // a connection to the unit is running
