/*
 * Lets HID code run without hardware. A test scripts the interfaces with add(); enumerate()
 * filters them by vendor and product, and open() looks one up by path and either answers its
 * scripted error or hands out a FakeReportDevice. That device records what is written and serves
 * reads from a queue the test can fill. The backend also logs enumerations and open attempts, so
 * tests can check how it was used.
 */
#pragma once
// Test backend: a scripted list of HID interfaces and in-memory report devices, with
// claim lock files in a temporary folder.
#include <functional>

#include <QList>
#include <QTemporaryDir>

#include "device/hid/DeviceBackend.h"

struct FakeUnit {
    HidDeviceInfo info;
    OpenError openError = OpenError::None; // what open() answers; None opens
};

class FakeReportDevice : public ReportDevice {
public:
    explicit FakeReportDevice(const QString& path) : path_(path) {}
    bool writeReport(const QByteArray& report, int) override
    {
        // Recorded even after close(), when the call reports failure, so a test can see late
        // writes too.
        written.append(report);
        return !closed;
    }
    ReadResult readReport(QByteArray& report, int) override
    {
        // An empty queue times out at once; the timeout argument is ignored, so tests never wait
        // here.
        if (pending.isEmpty())
            return ReadResult::Timeout;
        report = pending.takeFirst();
        return ReadResult::Ok;
    }
    void drain() override
    {
        ++drains;
        pending.clear();
    }
    void close() override { closed = true; }
    QString path() const override { return path_; }

    QList<QByteArray> written;
    QList<QByteArray> pending;
    int drains = 0;
    bool closed = false;

private:
    QString path_;
};

class FakeBackend : public DeviceBackend {
    Q_OBJECT
public:
    QList<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override
    {
        ++enumerations;
        // Runs before the list is scanned and gets the call number, starting at 1, so a test can
        // add or remove units on a chosen call and have that same call report the change.
        if (beforeEnumerate)
            beforeEnumerate(enumerations);
        QList<HidDeviceInfo> found;
        for (const FakeUnit& u : units) {
            if (u.info.vendorId == vendorId && u.info.productId == productId)
                found.append(u.info);
        }
        return found;
    }

    std::unique_ptr<ReportDevice> open(const QString& path, OpenError* error) override
    {
        // Logged before the lookup, so failed and unknown paths count as attempts.
        opened.append(path);
        for (const FakeUnit& u : units) {
            if (u.info.path != path)
                continue;
            *error = u.openError;
            if (u.openError != OpenError::None)
                return nullptr;
            auto device = std::make_unique<FakeReportDevice>(path);
            // A caller that skips drain() gets this report as its first read.
            device->pending.append(QByteArray(kReportSize, '\x11')); // stale input to be drained
            // The caller owns the device; this pointer is only valid for as long as the caller
            // keeps it.
            lastDevice = device.get();
            return device;
        }
        *error = OpenError::NotFound;
        return nullptr;
    }

    QString claimFile(const QString& path) const override
    {
        QString name = path;
        // Slashes are replaced to make one flat file name: "/dev/hidraw3" becomes
        // "_dev_hidraw3.lock" inside dir.
        return dir.filePath(name.replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".lock"));
    }

    static HidDeviceInfo Info(const QString& path, uint16_t release = 0x0200, const QString& location = QString(),
                              const QString& serial = QString(), uint16_t vid = 0x0483, uint16_t pid = 0x5750)
    {
        HidDeviceInfo info;
        info.path = path;
        info.vendorId = vid;
        info.productId = pid;
        info.release = release;
        info.usbLocation = location;
        info.serial = serial;
        return info;
    }

    void add(const HidDeviceInfo& info, OpenError error = OpenError::None) { units.append({info, error}); }

    QList<FakeUnit> units;
    QStringList opened;
    int enumerations = 0;
    std::function<void(int)> beforeEnumerate;
    FakeReportDevice* lastDevice = nullptr;
    QTemporaryDir dir;
};
