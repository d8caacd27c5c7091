/*
 * Watches hidraw nodes through a udev monitor whose socket wakes the Qt event loop. start() sets
 * up the monitor and its notifier, readEvents() turns add and remove events into signals, and
 * stop() undoes any part that exists, which also makes it the cleanup for a failed start.
 */
#include "device/UdevHotplug.h"

#include <libudev.h>

#include <QDebug>
#include <QSocketNotifier>

#include <cstring>

#include "device/DeviceLog.h"

namespace {
constexpr int kMaxEventsPerWake = 64;
}

UdevHotplug::UdevHotplug(QObject* parent) : QObject(parent) {}

UdevHotplug::~UdevHotplug()
{
    stop();
}

bool UdevHotplug::start()
{
    if (monitor_)
        return true;
    udev_ = udev_new();
    // The "udev" source delivers events after the rules have run, so node permissions are already
    // applied when an arrival is reported.
    if (udev_)
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(monitor_) < 0) {
        qCWarning(DeviceLog, "Hot-plug: udev monitor unavailable; plug events will not be seen");
        stop();
        return false;
    }
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UdevHotplug::readEvents);
    return true;
}

void UdevHotplug::stop()
{
    // The notifier goes first because it watches the monitor's descriptor, which closes with the
    // monitor.
    delete notifier_;
    notifier_ = nullptr;
    if (monitor_)
        udev_monitor_unref(monitor_);
    monitor_ = nullptr;
    if (udev_)
        udev_unref(udev_);
    udev_ = nullptr;
}

void UdevHotplug::readEvents()
{
    // The monitor socket is non-blocking: receive until it is empty.
    for (int i = 0; i < kMaxEventsPerWake && monitor_; ++i) {
        udev_device* dev = udev_monitor_receive_device(monitor_);
        if (!dev)
            return;
        const char* action = udev_device_get_action(dev);
        // Both strings belong to dev, so the path is copied before the unref. Events without a
        // node are skipped.
        const char* node = udev_device_get_devnode(dev);
        if (action && node) {
            const QString path = QString::fromLocal8Bit(node);
            if (std::strcmp(action, "add") == 0)
                emit deviceArrived(path);
            else if (std::strcmp(action, "remove") == 0)
                emit deviceRemoved(path);
        }
        udev_device_unref(dev);
    }
}
