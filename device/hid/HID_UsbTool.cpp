/*
 * Connecting chooses a free path into g_DevicePath, locks it, opens it and only then replaces the
 * device and claim kept in the statics below. Each enumeration also records what it saw under each
 * path, and a re-open uses that record to recognise the upgrade unit when it returns under another
 * path. The statics and the path globals have no lock of their own, so calls that change them must
 * not overlap.
 */
#include "device/hid/HID_UsbTool.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QSettings>
#include <QThread>

#include <memory>

#include "device/hid/DeviceClaim.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/DeviceLog.h"
#include "model/GlobalConstants.h"
#include "model/SettingsCommit.h"

namespace {

constexpr int kReopenPollMs = 100;

std::unique_ptr<ReportDevice> s_device;
DeviceClaim s_claim;
OpenError s_lastError = OpenError::None;
int s_reopenTimeLimitMs = 8000;
// What the last enumerations said about each path: used to find a unit again.
QHash<QString, HidDeviceInfo> s_knownDevices;

bool IsUnit(const HidDeviceInfo& info)
{
    return info.vendorId == g_HidIds.vendorId && info.productId == g_HidIds.productId
        && info.release == g_HidIds.release;
}

// Records are overwritten but never removed, so a unit that has gone can still be looked up by its
// old path. The result is not filtered by release number: FindDevices() does that, while a re-open
// also accepts a unit that now reports another release.
QList<HidDeviceInfo> EnumerateUnits()
{
    const QList<HidDeviceInfo> found = CurrentDeviceBackend()->enumerate(g_HidIds.vendorId, g_HidIds.productId);
    for (const HidDeviceInfo& info : found)
        s_knownDevices.insert(info.path, info);
    return found;
}

const char* ErrorText(OpenError error)
{
    switch (error) {
    case OpenError::None: return "no error";
    case OpenError::NotFound: return "not found";
    case OpenError::PermissionDenied: return "permission denied (is the udev rule installed?)";
    case OpenError::Busy: return "in use by another instance";
    case OpenError::Failed: break;
    }
    return "failed";
}

// The device is closed before the lock is dropped, so another instance cannot claim a unit that is
// still open here.
void DropDevice()
{
    if (s_device) {
        s_device->close();
        s_device.reset();
    }
    s_claim.release();
}

// The unit to take after a restart: same USB location, else same serial, else the old
// path. Serial and path only count where a location cannot tell units apart.
QString PickUnitAgain(const QList<HidDeviceInfo>& found, const HidDeviceInfo& wanted, HID_UsbTool& tool)
{
    // When both locations are known, the location pass has already decided. A unit at "1-3" with
    // the wanted serial is therefore not taken for the one last seen at "1-2".
    auto locationsAgree = [&](const HidDeviceInfo& d) {
        return wanted.usbLocation.isEmpty() || d.usbLocation.isEmpty();
    };
    // Returns the first match in enumeration order that nobody holds, or an empty path, which
    // sends the search on to the next, weaker criterion.
    auto take = [&](auto matches) -> QString {
        for (const HidDeviceInfo& d : found) {
            if (matches(d) && tool.IsPathFree(d.path))
                return d.path;
        }
        return QString();
    };
    QString path;
    if (!wanted.usbLocation.isEmpty())
        path = take([&](const HidDeviceInfo& d) { return d.usbLocation == wanted.usbLocation; });
    if (path.isEmpty() && !wanted.serial.isEmpty())
        path = take([&](const HidDeviceInfo& d) { return d.serial == wanted.serial && locationsAgree(d); });
    if (path.isEmpty())
        path = take([&](const HidDeviceInfo& d) { return d.path == wanted.path && locationsAgree(d); });
    return path;
}

} // namespace

HID_UsbTool::HID_UsbTool(QObject* parent) : QObject(parent) {}

bool HID_UsbTool::FindDevices()
{
    g_DevicePaths.clear();
    for (const HidDeviceInfo& info : EnumerateUnits()) {
        if (IsUnit(info) && !g_DevicePaths.contains(info.path))
            g_DevicePaths.append(info.path);
    }
    if (g_DevicePaths.isEmpty()) {
        ResetClaimSettings();
        g_DeviceOpen = false;
        return false;
    }
    return true;
}

bool HID_UsbTool::IsPathFree(const QString& path)
{
    if (path.isEmpty())
        return false;
    return DeviceClaim::isFree(CurrentDeviceBackend()->claimFile(path));
}

bool HID_UsbTool::SelectDevice()
{
    // A path whose claim file cannot be opened also counts as free, so a vanished unit may pass
    // here. OpenDevice() then reports the failure and ConnectDevice() goes on to its walk.
    if (!g_DevicePath.isEmpty() && IsPathFree(g_DevicePath))
        return true;
    if (!FindDevices())
        return false;
    for (const QString& path : qAsConst(g_DevicePaths)) {
        if (IsPathFree(path)) {
            g_DevicePath = path;
            return true;
        }
    }
    g_DevicePath.clear();
    return false;
}

bool HID_UsbTool::OpenDevice()
{
    DeviceBackend* backend = CurrentDeviceBackend();
    const QString path = g_DevicePath;
    DeviceClaim claim;
    // The new claim and device stay in locals until both succeed, so a failure leaves the current
    // ones untouched. Opening the path already claimed here fails as Busy, because the lock
    // conflicts with this process's own.
    OpenError error = path.isEmpty() ? OpenError::NotFound
                                     : claim.acquire(backend->claimFile(path), backend->claimFileIsDevice());
    std::unique_ptr<ReportDevice> device;
    if (error == OpenError::None)
        device = backend->open(path, &error);
    if (!device) {
        // A backend that returns no device without setting an error is recorded as Failed, since
        // None would read as a success.
        s_lastError = error == OpenError::None ? OpenError::Failed : error;
        qCWarning(DeviceLog).noquote() << "Cannot open" << path << "-" << ErrorText(s_lastError);
        return false;
    }
    // Input reports already queued would otherwise be read as if they answered the first command.
    device->drain();
    // Must come before the two moves: it releases whatever s_claim holds, which would otherwise be
    // the new lock.
    DropDevice();
    s_device = std::move(device);
    s_claim = std::move(claim);
    s_lastError = OpenError::None;
    g_DeviceOpen = true;
    StoreClaimedPath();
    return true;
}

bool HID_UsbTool::ConnectDevice()
{
    if (SelectDevice() && OpenDevice())
        return true;
    auto walk = [this] {
        for (const QString& path : QStringList(g_DevicePaths)) {
            if (OpenPath(path))
                return true;
        }
        return false;
    };
    if (walk())
        return true;
    // The list may be from an older enumeration (the unit was replugged): look again once.
    if (FindDevices() && walk())
        return true;
    // OpenPath() leaves the last path it tried in g_DevicePath even when the open fails.
    g_DevicePath.clear();
    return false;
}

bool HID_UsbTool::OpenPath(const QString& path)
{
    if (!IsPathFree(path))
        return false;
    g_DevicePath = path;
    return OpenDevice();
}

bool HID_UsbTool::CloseUSB()
{
    if (s_device)
        qCDebug(DeviceLog, "CloseUSB");
    DropDevice();
    g_UsbLinked = false;
    g_DeviceOpen = false;
    RemoveClaimedPath();
    return true;
}

// Only the device moves out. The claim stays locked, so other instances still see the path as held
// until CloseUSB(), BeginReopen() or the next successful open drops it.
std::unique_ptr<ReportDevice> HID_UsbTool::ReleaseDevice()
{
    g_DeviceOpen = false;
    return std::move(s_device);
}

bool HID_UsbTool::ReopenDevice()
{
    if (!BeginReopen())
        return false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (TryReopenOnce())
            return true;
        // Checked after the attempt, so even a limit of 0 gives one try. The last sleep is cut to
        // the time left: at 7960 of 8000 ms it lasts 40 ms, and one more attempt follows.
        const qint64 left = s_reopenTimeLimitMs - clock.elapsed();
        if (left <= 0)
            break;
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, kReopenPollMs)));
    }
    EndReopenFailed();
    return false;
}

bool HID_UsbTool::BeginReopen()
{
    RemoveClaimedPath();
    // The claim has to go before the search starts. IsPathFree() counts this instance's own lock
    // too, so a unit that came back under its old path would be passed over.
    DropDevice();
    g_DeviceOpen = false;
    return g_UpgradeDeviceIndex >= 0 && g_UpgradeDeviceIndex < g_UpgradeDevicePaths.size();
}

bool HID_UsbTool::TryReopenOnce()
{
    if (g_UpgradeDeviceIndex < 0 || g_UpgradeDeviceIndex >= g_UpgradeDevicePaths.size())
        return false;
    const QString oldPath = g_UpgradeDevicePaths.at(g_UpgradeDeviceIndex);
    HidDeviceInfo wanted = s_knownDevices.value(oldPath);
    // A path never enumerated gives an empty record; filling in the path leaves the last criterion
    // of PickUnitAgain() to work with.
    wanted.path = oldPath;
    const QString path = PickUnitAgain(EnumerateUnits(), wanted, *this);
    if (path.isEmpty())
        return false;
    // Stays changed if the open fails; EndReopenFailed() puts the old path back.
    g_DevicePath = path;
    if (!OpenDevice())
        return false;
    // A further restart then searches from the new path, whose record the enumeration above has
    // just stored.
    g_UpgradeDevicePaths[g_UpgradeDeviceIndex] = path;
    return true;
}

void HID_UsbTool::EndReopenFailed()
{
    if (g_UpgradeDeviceIndex < 0 || g_UpgradeDeviceIndex >= g_UpgradeDevicePaths.size())
        return;
    const QString oldPath = g_UpgradeDevicePaths.at(g_UpgradeDeviceIndex);
    qCWarning(DeviceLog).noquote() << "The unit did not come back after its restart:" << oldPath;
    g_DevicePath = oldPath;
}

HidDeviceInfo HID_UsbTool::KnownDevice(const QString& path)
{
    return s_knownDevices.value(path);
}

void HID_UsbTool::ResetClaimSettings()
{
    QSettings settings(g_SettingsOrganisation, g_SettingsAppUsb);
    // This drops the stored path together with the other keys, so the name has to be written
    // again.
    settings.clear();
    settings.setValue(g_SettingsKeyName, g_ModelName);
    CommitSettings(settings);
}

bool HID_UsbTool::StoreClaimedPath()
{
    QSettings settings(g_SettingsOrganisation, g_SettingsAppUsb);
    if (settings.status() == QSettings::NoError) {
        settings.setValue(g_SettingsKeyPath, g_DevicePath);
        CommitSettings(settings);
    }
    return true;
}

void HID_UsbTool::RemoveClaimedPath()
{
    QSettings settings(g_SettingsOrganisation, g_SettingsAppUsb);
    if (!settings.value(g_SettingsKeyPath).toString().isEmpty()) {
        settings.remove(g_SettingsKeyPath);
        CommitSettings(settings);
    }
}

ReportDevice* HID_UsbTool::Device()
{
    return s_device.get();
}

OpenError HID_UsbTool::LastOpenError()
{
    return s_lastError;
}

int HID_UsbTool::ReopenTimeLimit()
{
    return s_reopenTimeLimitMs;
}

void HID_UsbTool::SetReopenTimeLimit(int ms)
{
    // A negative limit becomes 0, which still allows one attempt.
    s_reopenTimeLimitMs = qMax(0, ms);
}
