/*
 * Finds and opens HID units through hidapi and reports plug events through udev. The constructor
 * initialises the library, and if that fails enumeration stays empty and opening fails.
 * Enumeration adds the USB location read from sysfs to each node, and open() checks the identity
 * again before it hands the handle to a HidapiDevice.
 */
#include "device/HidapiBackend.h"

#include <hidapi/hidapi.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "device/DeviceGlobals.h"
#include "device/DeviceLog.h"
#include "device/HidapiDevice.h"
#include "device/UdevHotplug.h"

namespace {

QString WideText(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

// Only the directory of a USB device has both files; the interface directories below it do not.
bool IsUsbDeviceDir(const QString& dir)
{
    return QFileInfo::exists(dir + QStringLiteral("/busnum")) && QFileInfo::exists(dir + QStringLiteral("/devpath"));
}

} // namespace

HidapiBackend::HidapiBackend(QObject* parent) : DeviceBackend(parent)
{
    initialised_ = hid_init() == 0;
    if (!initialised_)
        qCWarning(DeviceLog, "hidapi could not be initialised; no unit can be found");
}

HidapiBackend::~HidapiBackend()
{
    if (initialised_)
        hid_exit();
}

QList<HidDeviceInfo> HidapiBackend::enumerate(uint16_t vendorId, uint16_t productId)
{
    QList<HidDeviceInfo> found;
    if (!initialised_)
        return found;
    // hidapi treats an id of 0 as a wildcard. The list belongs to the caller, so the strings are
    // copied out before it is freed.
    hid_device_info* list = hid_enumerate(vendorId, productId);
    QSet<QString> seen;
    for (const hid_device_info* d = list; d; d = d->next) {
        const QString path = QString::fromLocal8Bit(d->path);
        // A node with several top-level collections is listed once per collection.
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        HidDeviceInfo info;
        info.path = path;
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        info.release = d->release_number;
        info.serial = WideText(d->serial_number);
        info.usbLocation = UsbLocationOfNode(path);
        found.append(info);
    }
    hid_free_enumeration(list);
    return found;
}

std::unique_ptr<ReportDevice> HidapiBackend::open(const QString& path, OpenError* error)
{
    *error = OpenError::None;
    hid_device* handle = initialised_ ? hid_open_path(QFile::encodeName(path).constData()) : nullptr;
    if (!handle) {
        // Existence is tested first, because a missing node would also count as not readable and
        // be reported as a permission problem.
        if (!QFileInfo::exists(path))
            *error = OpenError::NotFound;
        else if (!QFileInfo(path).isWritable() || !QFileInfo(path).isReadable())
            *error = OpenError::PermissionDenied;
        else
            *error = OpenError::Failed;
        return nullptr;
    }
    // Node names are reused: a remembered path may now belong to another device.
    const hid_device_info* info = hid_get_device_info(handle);
    // The info belongs to the handle and must not be freed here. When hidapi returns none, the
    // check is skipped and the device is accepted.
    if (info && (info->vendor_id != g_HidIds.vendorId || info->product_id != g_HidIds.productId)) {
        hid_close(handle);
        *error = OpenError::NotFound;
        return nullptr;
    }
    return std::make_unique<HidapiDevice>(handle, path);
}

bool HidapiBackend::startHotplug()
{
    // Created and connected once, so calling this again after a failed start does not deliver
    // events twice.
    if (!hotplug_) {
        hotplug_ = new UdevHotplug(this);
        connect(hotplug_, &UdevHotplug::deviceArrived, this, &DeviceBackend::deviceArrived);
        connect(hotplug_, &UdevHotplug::deviceRemoved, this, &DeviceBackend::deviceRemoved);
    }
    return hotplug_->start();
}

QString HidapiBackend::UsbLocationOfNode(const QString& node, const QString& sysRoot)
{
    const QString name = QFileInfo(node).fileName();
    if (name.isEmpty())
        return QString();
    QString dir = QFileInfo(sysRoot + QStringLiteral("/class/hidraw/") + name + QStringLiteral("/device")).canonicalFilePath();
    const QString stop = QFileInfo(sysRoot).canonicalFilePath();
    // Climbs from the HID device towards the sysfs root until a USB device directory is met. A
    // path ending in 1-2/1-2:1.0/<id> gives "1-2"; a node that is not on USB gives an empty
    // string.
    while (!dir.isEmpty() && dir != stop && dir != QStringLiteral("/")) {
        if (IsUsbDeviceDir(dir))
            return QFileInfo(dir).fileName();
        dir = QFileInfo(dir).path();
    }
    return QString();
}
