#pragma once
// Hot-plug announcements for the main window: arrival and removal of HID devices, with
// the device path (the same path enumeration gives). Comes from udev for hidraw devices,
// or from the virtual unit's own plug and unplug. Runs in the GUI thread.
#include <QObject>
#include <QString>

class DeviceBackend;

class DeviceMonitor : public QObject {
    Q_OBJECT
public:
    // Watches backend (the current one when null); create it after the backend is chosen.
    explicit DeviceMonitor(QObject* parent = nullptr, DeviceBackend* backend = nullptr);

    // Starts the announcements; false when hot-plug cannot be watched (the program still works).
    bool start();

    // True when path is the device of the running link: g_DevicePath (ignoring case)
    // while g_DeviceOpen and g_UsbLinked are set.
    static bool IsDeviceInUse(const QString& path);

signals:
    void deviceArrived(const QString& path);
    void deviceRemoved(const QString& path);

private:
    DeviceBackend* backend_;
    bool started_ = false;
};
