#pragma once
// One HID interface as an enumeration backend reports it.
#include <cstdint>

#include <QString>

struct HidDeviceInfo {
    QString path;         // device path (the hidraw node for the hidapi backend)
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t release = 0;
    QString serial;       // empty when the device has none
    QString usbLocation;  // USB port path of the parent USB device, e.g. "1-2.3"; empty if unknown
};
