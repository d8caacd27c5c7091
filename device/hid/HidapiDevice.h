#pragma once
// A unit opened through hidapi on hidraw. Reports go out as 65 bytes with report ID 0;
// hidraw delivers unnumbered input reports without the ID byte, so reads land in
// bytes 1..64 and byte 0 is set to 0. Reads wait in slices of at most kReadSliceMs and
// give up early (Timeout) when the calling thread is asked to stop.
#include <atomic>

#include <hidapi/hidapi.h>

#include "device/hid/ReportDevice.h"

class HidapiDevice : public ReportDevice {
public:
    static constexpr int kReadSliceMs = 50;

    HidapiDevice(hid_device* handle, const QString& path);
    ~HidapiDevice() override;
    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    bool writeReport(const QByteArray& report, int timeoutMs) override;
    ReadResult readReport(QByteArray& report, int timeoutMs) override;
    void drain() override;
    void close() override;
    QString path() const override { return path_; }

    // A failed read on node: Removed once the node is gone, Error when it is still there
    // after graceMs. hidraw wakes a blocked reader of an unplugged unit before it removes
    // the node, so the node is given a moment to go.
    static ReadResult ClassifyFailedRead(const QString& node, int graceMs = kRemovalGraceMs);
    static constexpr int kRemovalGraceMs = 250;

private:
    std::atomic<hid_device*> handle_;
    const QString path_;
};
