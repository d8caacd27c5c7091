/*
 * Does report I/O on one hidapi handle kept in an atomic pointer. Reads, writes and drains load
 * the pointer and give up when it is null; close() swaps it for null, so the handle is closed once
 * even though the destructor calls close() again. Nothing here waits for a call in progress, so
 * users must be done before close().
 */
#include "device/hid/HidapiDevice.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace {
constexpr int kDataSize = kReportSize - 1;
constexpr int kMaxDrainReports = 1024;
} // namespace

HidapiDevice::HidapiDevice(hid_device* handle, const QString& path) : handle_(handle), path_(path) {}

HidapiDevice::~HidapiDevice()
{
    close();
}

bool HidapiDevice::writeReport(const QByteArray& report, int timeoutMs)
{
    // hidraw writes block in the kernel, which applies its own USB time limit.
    Q_UNUSED(timeoutMs);
    hid_device* handle = handle_.load();
    if (!handle || report.size() != kReportSize)
        return false;
    const int written = hid_write(handle, reinterpret_cast<const unsigned char*>(report.constData()), kReportSize);
    return written >= 0;
}

ReadResult HidapiDevice::readReport(QByteArray& report, int timeoutMs)
{
    report.fill('\0', kReportSize);
    hid_device* handle = handle_.load();
    if (!handle)
        return ReadResult::Error;
    auto* data = reinterpret_cast<unsigned char*>(report.data()) + 1;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // With 120 ms, slices start with 120, 70 and 20 ms left; the third fits within one slice,
        // so it is the last. A limit of 0 polls once without waiting.
        const int left = std::max(0, timeoutMs - int(clock.elapsed()));
        const int n = hid_read_timeout(handle, data, kDataSize, std::min(left, kReadSliceMs));
        if (n > 0)
            return ReadResult::Ok;
        if (n < 0)
            return ClassifyFailedRead(path_);
        if (left <= kReadSliceMs || QThread::currentThread()->isInterruptionRequested())
            return ReadResult::Timeout;
    }
}

ReadResult HidapiDevice::ClassifyFailedRead(const QString& node, int graceMs)
{
    // hidapi gives no error code; a vanished node means the unit was unplugged.
    constexpr int kPollMs = 10;
    QElapsedTimer clock;
    clock.start();
    // The node is looked up before the clock, so even a grace of 0 detects one that has already
    // gone.
    while (QFileInfo::exists(node)) {
        if (clock.elapsed() >= graceMs)
            return ReadResult::Error;
        QThread::msleep(kPollMs);
    }
    return ReadResult::Removed;
}

void HidapiDevice::drain()
{
    hid_device* handle = handle_.load();
    if (!handle)
        return;
    unsigned char data[kDataSize];
    // Stops at the first empty or failed read; the cap keeps a unit that sends without pause from
    // holding the caller here.
    for (int i = 0; i < kMaxDrainReports; ++i) {
        if (hid_read_timeout(handle, data, kDataSize, 0) <= 0)
            break;
    }
}

void HidapiDevice::close()
{
    if (hid_device* handle = handle_.exchange(nullptr))
        hid_close(handle);
}
