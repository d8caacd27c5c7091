/*
 * Passes the backend's arrival and removal signals on as its own, and tells whether a path is the
 * linked unit.
 */
#include "device/hid/DeviceMonitor.h"

#include "device/hid/DeviceBackend.h"
#include "device/hid/DeviceGlobals.h"

DeviceMonitor::DeviceMonitor(QObject* parent, DeviceBackend* backend)
    : QObject(parent), backend_(backend ? backend : CurrentDeviceBackend())
{
}

bool DeviceMonitor::start()
{
    // Connecting again on a second start() would announce each event twice.
    if (!started_) {
        connect(backend_, &DeviceBackend::deviceArrived, this, &DeviceMonitor::deviceArrived);
        connect(backend_, &DeviceBackend::deviceRemoved, this, &DeviceMonitor::deviceRemoved);
        started_ = true;
    }
    return backend_->startHotplug();
}

bool DeviceMonitor::IsDeviceInUse(const QString& path)
{
    return !path.isEmpty() && g_DeviceOpen && g_UsbLinked
        && path.compare(g_DevicePath, Qt::CaseInsensitive) == 0;
}
