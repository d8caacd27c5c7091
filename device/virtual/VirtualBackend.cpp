/*
 * Offers simulated units through the DeviceBackend interface. Opening a path reserves the unit
 * that has it and returns a VirtualPort, which passes reads and writes on to that unit. The port
 * holds a plain pointer, so it must not be used after the backend is gone. Plug and unplug reports
 * of the units become the arrival and removal signals.
 */
#include "device/virtual/VirtualBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>

#include "device/virtual/VirtualUnit.h"

namespace {

constexpr int kSliceMs = 50;

// An open handle onto a virtual unit. Reads wait in short slices so that a stop request
// of the reading thread is seen quickly.
class VirtualPort : public ReportDevice {
public:
    // The path is copied here because a unit can take a new one when it restarts; the port goes on
    // reporting the path it had at opening.
    explicit VirtualPort(VirtualUnit* unit) : unit_(unit), path_(unit->path()) {}
    ~VirtualPort() override { close(); }
    VirtualPort(const VirtualPort&) = delete;
    VirtualPort& operator=(const VirtualPort&) = delete;

    bool writeReport(const QByteArray& report, int timeoutMs) override
    {
        // One load serves both the test and the call, so a close() from another thread in between
        // cannot turn the pointer into null.
        VirtualUnit* unit = unit_.load();
        return unit && unit->writeReport(report, timeoutMs);
    }

    ReadResult readReport(QByteArray& report, int timeoutMs) override
    {
        VirtualUnit* unit = unit_.load();
        if (!unit)
            return ReadResult::Error;
        int left = std::max(0, timeoutMs);
        for (;;) {
            // A timeout of 120 ms is read as slices of 50, 50 and 20 ms; a timeout of 0 still
            // makes one read.
            const int slice = std::min(left, kSliceMs);
            const ReadResult result = unit->readReport(report, slice);
            left -= slice;
            if (result != ReadResult::Timeout || left <= 0
                || QThread::currentThread()->isInterruptionRequested())
                return result;
        }
    }

    void drain() override
    {
        if (VirtualUnit* unit = unit_.load())
            unit->drain();
    }

    void close() override
    {
        // The exchange lets one caller at most get the pointer. A second close, such as the
        // destructor's, then does nothing and cannot close the unit under a newer port.
        if (VirtualUnit* unit = unit_.exchange(nullptr))
            unit->close();
    }

    QString path() const override { return path_; }

private:
    std::atomic<VirtualUnit*> unit_;
    const QString path_;
};

QString SafeFileName(QString name)
{
    // The path "virtual:zrv-k720m-0" becomes "virtual_zrv-k720m-0".
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return name;
}

QString LockFolderTemplate()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The variable counts only when it names an existing folder. QTemporaryDir replaces the six X
    // with characters of its own.
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("zrv-virtual-unit-XXXXXX"));
}

} // namespace

VirtualBackend::VirtualBackend(int unitCount, QObject* parent) : DeviceBackend(parent), lockDir_(LockFolderTemplate())
{
    for (int i = 0; i < unitCount; ++i) {
        auto unit = std::make_unique<VirtualUnit>(UnitPath(i));
        // May run in the thread using the unit; connections to the GUI thread are queued.
        unit->setPresenceCallback([this](const QString& path, bool present) {
            if (present)
                emit deviceArrived(path);
            else
                emit deviceRemoved(path);
        });
        units_.push_back(std::move(unit));
    }
}

VirtualBackend::~VirtualBackend()
{
    // Setting the callback waits for one that is still running, so no unit can emit through this
    // object once the loop is done.
    for (auto& unit : units_)
        unit->setPresenceCallback(nullptr);
}

QList<HidDeviceInfo> VirtualBackend::enumerate(uint16_t vendorId, uint16_t productId)
{
    QList<HidDeviceInfo> found;
    for (int i = 0; i < unitCount(); ++i) {
        const VirtualUnit& unit = *units_[size_t(i)];
        const UnitIdentity id = unit.identity();
        if (!unit.isPlugged() || id.vendorId != vendorId || id.productId != productId)
            continue;
        HidDeviceInfo info;
        info.path = id.path;
        info.vendorId = id.vendorId;
        info.productId = id.productId;
        info.release = id.releaseNumber;
        // The serial comes from the unit's position, so it stays the same when a restart changes
        // the path.
        info.serial = QStringLiteral("VIRTUAL%1").arg(i + 1);
        info.usbLocation = QStringLiteral("virtual-%1").arg(i + 1);
        found.append(info);
    }
    return found;
}

std::unique_ptr<ReportDevice> VirtualBackend::open(const QString& path, OpenError* error)
{
    VirtualUnit* unit = find(path);
    if (!unit || !unit->isPlugged()) {
        *error = OpenError::NotFound;
        return nullptr;
    }
    // The unit accepts one handle at a time; this call reserves it until the port closes.
    if (!unit->open()) {
        *error = OpenError::Busy;
        return nullptr;
    }
    *error = OpenError::None;
    return std::make_unique<VirtualPort>(unit);
}

QString VirtualBackend::claimFile(const QString& path) const
{
    return lockDir_.filePath(SafeFileName(path) + QStringLiteral(".lock"));
}

void VirtualBackend::removeClaimFiles()
{
    lockDir_.remove();
}

VirtualUnit* VirtualBackend::unit(int index) const
{
    return index >= 0 && index < unitCount() ? units_[size_t(index)].get() : nullptr;
}

QString VirtualBackend::UnitPath(int index)
{
    return QStringLiteral("virtual:zrv-k720m-%1").arg(index);
}

VirtualUnit* VirtualBackend::find(const QString& path) const
{
    // Compares with the path each unit has now, so a path from before a restart may no longer be
    // found.
    for (const auto& unit : units_) {
        if (unit->path() == path)
            return unit.get();
    }
    return nullptr;
}
