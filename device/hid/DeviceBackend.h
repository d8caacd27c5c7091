#pragma once
// Where units come from: the hidapi/hidraw backend, the virtual unit, or a test fake.
// The program picks the default at start with SetDefaultDeviceBackendFactory.
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "device/hid/HidDeviceInfo.h"
#include "device/hid/ReportDevice.h"

enum class OpenError {
    None,
    NotFound,          // no such device (any more)
    PermissionDenied,  // the device exists but this user may not open it
    Busy,              // another instance holds the device
    Failed,            // any other failure
};

class DeviceBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeviceBackend() override = default;

    // Present HID interfaces with the given vendor and product ids, in enumeration order.
    virtual QList<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) = 0;
    // Opens the device for report I/O; nullptr (and *error set) on failure.
    virtual std::unique_ptr<ReportDevice> open(const QString& path, OpenError* error) = 0;
    // File whose exclusive lock claims the device at path across instances.
    virtual QString claimFile(const QString& path) const = 0;
    // True when claimFile() is the device node itself (never created, opened read-write).
    virtual bool claimFileIsDevice() const { return false; }
    // Removes the claim files this backend made; the default backend's run at process exit.
    virtual void removeClaimFiles() {}
    // Starts announcing arrivals and removals; false when hot-plug cannot be watched.
    virtual bool startHotplug() { return true; }

signals:
    void deviceArrived(const QString& path);
    void deviceRemoved(const QString& path);
};

// The backend in use: the one installed with SetDeviceBackend, else the default made on first use.
DeviceBackend* CurrentDeviceBackend();
// Installs a backend (not owned); nullptr goes back to the default. Close the device first.
void SetDeviceBackend(DeviceBackend* backend);
// Makes the default backend on first use (set it before); without one the default is the
// hidapi backend.
using DeviceBackendFactory = std::unique_ptr<DeviceBackend> (*)();
void SetDefaultDeviceBackendFactory(DeviceBackendFactory factory);
