#pragma once
// Exclusive claim of one device across running instances: a non-blocking flock on a
// file (the device node or a lock file). The kernel drops it when the holder exits,
// so a crashed instance never blocks the device.
#include <QString>

#include "device/hid/DeviceBackend.h"

class DeviceClaim {
public:
    DeviceClaim() = default;
    ~DeviceClaim();
    DeviceClaim(const DeviceClaim&) = delete;
    DeviceClaim& operator=(const DeviceClaim&) = delete;
    DeviceClaim(DeviceClaim&& other) noexcept;
    DeviceClaim& operator=(DeviceClaim&& other) noexcept;

    // Takes the lock on file. isDevice: the file is a device node (opened read-write,
    // never created); otherwise a lock file created with its folder when missing.
    OpenError acquire(const QString& file, bool isDevice);
    void release();
    bool held() const { return fd_ >= 0; }

    // True unless someone holds the lock. Creates and writes nothing; a file that cannot
    // be opened counts as free (opening it will then report why).
    static bool isFree(const QString& file);

private:
    int fd_ = -1;
};
