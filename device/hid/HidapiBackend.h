#pragma once
// Units on hidraw through hidapi; hot-plug from udev. The claim lock is taken on the
// hidraw node itself, so it holds across users as well as instances.
#include "device/hid/DeviceBackend.h"

class UdevHotplug;

class HidapiBackend : public DeviceBackend {
    Q_OBJECT
public:
    explicit HidapiBackend(QObject* parent = nullptr);
    ~HidapiBackend() override;

    QList<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
    std::unique_ptr<ReportDevice> open(const QString& path, OpenError* error) override;
    QString claimFile(const QString& path) const override { return path; }
    bool claimFileIsDevice() const override { return true; }
    bool startHotplug() override;

    // Port path of the USB device a hidraw node belongs to ("1-2.3"), from sysfs; empty if unknown.
    static QString UsbLocationOfNode(const QString& node, const QString& sysRoot = QStringLiteral("/sys"));

private:
    bool initialised_ = false;
    UdevHotplug* hotplug_ = nullptr;
};
