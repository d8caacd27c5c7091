#pragma once
// Finds, claims, opens, closes and re-opens the unit. The object holds no state: the
// device state is global (DeviceGlobals.h) and the open device is owned by this layer.
//
// Claims: an instance holds an exclusive lock on the device it has open (DeviceClaim),
// released on close or when the process ends. The settings keys "USB"/"Path" and "Name"
// are kept for compatibility; the lock alone decides whether a path is free.
//
// The open device (Device()) is used by the protocol worker between its start and its
// stop; close and re-open only after the worker has stopped using it (during a firmware
// upgrade the worker waits in its blocking re-open request).
#include <QObject>
#include <memory>
#include <QString>

#include "device/hid/DeviceBackend.h"
#include "device/hid/HidDeviceInfo.h"
#include "device/hid/ReportDevice.h"

class HID_UsbTool : public QObject {
    Q_OBJECT
public:
    explicit HID_UsbTool(QObject* parent = nullptr);

    // Rebuilds g_DevicePaths with the units present (vendor, product and release of
    // g_HidIds, in enumeration order). None: claim settings reset, g_DeviceOpen cleared.
    bool FindDevices();
    // True when no instance (this one included) holds path. Writes nothing.
    bool IsPathFree(const QString& path);
    // Keeps g_DevicePath when set and free, otherwise enumerates and takes the first free unit.
    bool SelectDevice();
    // Opens and claims g_DevicePath; on failure nothing changes (see LastOpenError()).
    bool OpenDevice();
    // SelectDevice + OpenDevice; otherwise every free unit in turn.
    bool ConnectDevice();
    // Opens path when it is free.
    bool OpenPath(const QString& path);
    // Closes the device, drops the claim, clears g_UsbLinked and g_DeviceOpen. Always true.
    bool CloseUSB();
    // After a restart into the loader: closes the device and opens the upgrade unit
    // (g_UpgradeDevicePaths[g_UpgradeDeviceIndex]) again, found by its USB location,
    // then serial, then old path, waiting up to ReopenTimeLimit() for it to appear.
    // On success g_DevicePath and the upgrade entry hold the new path.
    bool ReopenDevice();
    // ReopenDevice in steps, for a caller that must not block: BeginReopen closes the
    // device (false when no upgrade unit is chosen), TryReopenOnce makes one attempt,
    // EndReopenFailed gives up.
    bool BeginReopen();
    bool TryReopenOnce();
    void EndReopenFailed();
    // The enumeration record of a device seen by this process (empty fields when unseen).
    static HidDeviceInfo KnownDevice(const QString& path);

    void ResetClaimSettings();
    bool StoreClaimedPath();
    void RemoveClaimedPath();

    // The open unit, or nullptr. Owned here: valid until CloseUSB(), ReopenDevice() or
    // the next successful open; never closed or deleted by its users.
    static ReportDevice* Device();
    // Hands the open unit over to the caller, who closes it; the tool no longer holds one.
    static std::unique_ptr<ReportDevice> ReleaseDevice();
    // Why the last open failed (None after a success).
    static OpenError LastOpenError();
    static int ReopenTimeLimit();
    static void SetReopenTimeLimit(int ms);
};
