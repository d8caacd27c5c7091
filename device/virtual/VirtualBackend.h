#pragma once
// Virtual units in place of hardware (ZRV_VIRTUAL_UNIT=1). The backend owns the units;
// an open device is a port onto one of them, and closing the port closes the unit, not
// destroys it. A unit's own plug and unplug are announced as arrival and removal.
#include <memory>
#include <vector>

#include <QTemporaryDir>

#include "device/hid/DeviceBackend.h"

class VirtualUnit;

class VirtualBackend : public DeviceBackend {
    Q_OBJECT
public:
    explicit VirtualBackend(int unitCount = 1, QObject* parent = nullptr);
    ~VirtualBackend() override;

    QList<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
    std::unique_ptr<ReportDevice> open(const QString& path, OpenError* error) override;
    QString claimFile(const QString& path) const override;
    // Lock files live in a folder of their own under XDG_RUNTIME_DIR (the temp folder when
    // unset), removed with the backend or by removeClaimFiles.
    void removeClaimFiles() override;

    int unitCount() const { return int(units_.size()); }
    VirtualUnit* unit(int index) const;
    // Path of unit index ("virtual:zrv-k720m-<index>"), serial "VIRTUAL<index+1>",
    // USB location "virtual-<index+1>".
    static QString UnitPath(int index);

private:
    VirtualUnit* find(const QString& path) const;

    std::vector<std::unique_ptr<VirtualUnit>> units_;
    QTemporaryDir lockDir_;
};
