#pragma once
// Virtual units in place of hardware (ZRV_VIRTUAL_UNIT=1). Each unit keeps its state
// while unplugged; an open device is a port onto the unit that reports Removed once
// the unit is unplugged. Plugging a unit back gives it a new path, like a new hidraw node.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QTemporaryDir>

#include "device/DeviceBackend.h"

class VirtualBackend : public DeviceBackend {
    Q_OBJECT
public:
    using UnitFactory = std::function<std::unique_ptr<ReportDevice>()>;

    // unitCount units made by factory (the built-in virtual unit when empty), all plugged in.
    explicit VirtualBackend(int unitCount = 1, UnitFactory factory = UnitFactory(), QObject* parent = nullptr);
    ~VirtualBackend() override;

    QList<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
    std::unique_ptr<ReportDevice> open(const QString& path, OpenError* error) override;
    QString claimFile(const QString& path) const override;

    int unitCount() const { return int(units_.size()); }
    // The unit behind a port (owned here), and its current path (empty while unplugged).
    ReportDevice* unit(int index) const;
    QString unitPath(int index) const;
    HidDeviceInfo unitInfo(int index) const;

    // Unplug: announced removal; ports onto the unit report Removed from then on.
    void unplug(int index);
    // Plug in again under a new path (announced arrival), keeping location and serial.
    void plug(int index);
    // Release number the unit reports (the loader reports another one).
    void setRelease(int index, uint16_t release);

private:
    struct Unit;
    Unit* find(const QString& path) const;

    std::vector<std::unique_ptr<Unit>> units_;
    QTemporaryDir lockDir_;
    int nextNode_ = 0;
};
