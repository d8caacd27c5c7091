/*
 * Simulates pluggable HID units in memory. The backend owns the units, and open() hands out ports
 * that borrow a unit and remember its generation at that moment. Unplugging raises the generation,
 * so old ports report removal even after the unit is plugged in again under a new path.
 */
#include "device/VirtualBackend.h"

#include <QThread>

#include <algorithm>

#include "device/DeviceGlobals.h"

struct VirtualBackend::Unit {
    std::unique_ptr<ReportDevice> device;
    HidDeviceInfo info;
    bool plugged = true;
    // Shared with the ports: bumped on every unplug so stale ports see it.
    std::shared_ptr<std::atomic<int>> generation = std::make_shared<std::atomic<int>>(0);
};

namespace {

// Upper limit of one wait inside a read, and so roughly how late an unplug or a thread
// interruption is noticed.
constexpr int kSliceMs = 50;

// An open handle onto a virtual unit; closing it leaves the unit alone.
class VirtualPort : public ReportDevice {
public:
    VirtualPort(ReportDevice* unit, std::shared_ptr<std::atomic<int>> generation, const QString& path)
        : unit_(unit), generation_(std::move(generation)), openedAt_(generation_->load()), path_(path)
    {
    }

    bool writeReport(const QByteArray& report, int timeoutMs) override
    {
        return usable() && unit_->writeReport(report, timeoutMs);
    }

    // Splits the wait into slices so that it can look for an unplug in between: 120 ms becomes 50,
    // 50 and 20. A negative timeout counts as 0 and still polls once. A closed port gives Error,
    // and an interrupted thread gets Timeout early.
    ReadResult readReport(QByteArray& report, int timeoutMs) override
    {
        int left = std::max(0, timeoutMs);
        for (;;) {
            if (!unit_)
                return ReadResult::Error;
            if (!plugged())
                return ReadResult::Removed;
            const int slice = std::min(left, kSliceMs);
            const ReadResult r = unit_->readReport(report, slice);
            // Checked again after the wait, so a report that came in while the unit was pulled is
            // dropped in favour of Removed.
            if (r != ReadResult::Timeout)
                return plugged() ? r : ReadResult::Removed;
            left -= slice;
            if (left <= 0 || QThread::currentThread()->isInterruptionRequested())
                return ReadResult::Timeout;
        }
    }

    void drain() override
    {
        if (usable())
            unit_->drain();
    }

    // Only lets go of the borrowed pointer; the unit and its other ports carry on.
    void close() override { unit_ = nullptr; }
    QString path() const override { return path_; }

private:
    bool plugged() const { return generation_->load() == openedAt_; }
    bool usable() const { return unit_ && plugged(); }

    // Owned by the backend, which must therefore outlive any use of the port.
    ReportDevice* unit_;
    // Must stay declared before openedAt_, whose initialiser reads through this member.
    std::shared_ptr<std::atomic<int>> generation_;
    int openedAt_;
    QString path_;
};

} // namespace

// A unit is kept only if the factory delivers a device, so the other methods can use it without a
// null test. A failed one still uses up its node number and serial, and without a factory the
// backend stays empty.
VirtualBackend::VirtualBackend(int unitCount, UnitFactory factory, QObject* parent) : DeviceBackend(parent)
{
    for (int i = 0; i < unitCount; ++i) {
        auto unit = std::make_unique<Unit>();
        unit->device = factory ? factory() : nullptr;
        unit->info.path = QStringLiteral("virtual:/hidraw%1").arg(nextNode_++);
        unit->info.vendorId = g_HidIds.vendorId;
        unit->info.productId = g_HidIds.productId;
        unit->info.release = g_HidIds.release;
        unit->info.serial = QStringLiteral("VIRTUAL%1").arg(i + 1);
        unit->info.usbLocation = QStringLiteral("virtual-%1").arg(i + 1);
        if (unit->device)
            units_.push_back(std::move(unit));
    }
}

VirtualBackend::~VirtualBackend() = default;

QList<HidDeviceInfo> VirtualBackend::enumerate(uint16_t vendorId, uint16_t productId)
{
    QList<HidDeviceInfo> found;
    for (const auto& unit : units_) {
        // Both ids must match exactly; 0 is no wildcard here.
        if (unit->plugged && unit->info.vendorId == vendorId && unit->info.productId == productId)
            found.append(unit->info);
    }
    return found;
}

std::unique_ptr<ReportDevice> VirtualBackend::open(const QString& path, OpenError* error)
{
    Unit* unit = find(path);
    if (!unit) {
        *error = OpenError::NotFound;
        return nullptr;
    }
    *error = OpenError::None;
    // Ports share the unit, so this keeps a new one from starting with reports left over from
    // earlier use.
    unit->device->drain();
    return std::make_unique<VirtualPort>(unit->device.get(), unit->generation, path);
}

QString VirtualBackend::claimFile(const QString& path) const
{
    QString name = path;
    // Makes the path usable as a file name: "virtual:/hidraw0" becomes "virtual__hidraw0.lock".
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char(':'), QLatin1Char('_'));
    return lockDir_.filePath(name + QStringLiteral(".lock"));
}

ReportDevice* VirtualBackend::unit(int index) const
{
    return index >= 0 && index < unitCount() ? units_[size_t(index)]->device.get() : nullptr;
}

QString VirtualBackend::unitPath(int index) const
{
    if (index < 0 || index >= unitCount() || !units_[size_t(index)]->plugged)
        return QString();
    return units_[size_t(index)]->info.path;
}

HidDeviceInfo VirtualBackend::unitInfo(int index) const
{
    // Unlike unitPath, this also answers for an unplugged unit, with its last path.
    return index >= 0 && index < unitCount() ? units_[size_t(index)]->info : HidDeviceInfo();
}

void VirtualBackend::unplug(int index)
{
    if (index < 0 || index >= unitCount() || !units_[size_t(index)]->plugged)
        return;
    Unit& unit = *units_[size_t(index)];
    unit.plugged = false;
    // Flag and generation change before the signal, so slots already find the unit gone and its
    // ports stale.
    ++*unit.generation;
    emit deviceRemoved(unit.info.path);
}

void VirtualBackend::plug(int index)
{
    if (index < 0 || index >= unitCount() || units_[size_t(index)]->plugged)
        return;
    Unit& unit = *units_[size_t(index)];
    // Each plug takes a new node name, so a remembered path no longer opens, while serial and USB
    // location still identify the unit. The generation is left alone: a port opened at 0 sees 1
    // after the unplug and stays removed.
    unit.info.path = QStringLiteral("virtual:/hidraw%1").arg(nextNode_++);
    unit.plugged = true;
    emit deviceArrived(unit.info.path);
}

void VirtualBackend::setRelease(int index, uint16_t release)
{
    // Seen by the next enumeration; no signal is sent.
    if (index >= 0 && index < unitCount())
        units_[size_t(index)]->info.release = release;
}

// Skips unplugged units, whose old path would otherwise still match.
VirtualBackend::Unit* VirtualBackend::find(const QString& path) const
{
    for (const auto& unit : units_) {
        if (unit->plugged && unit->info.path == path)
            return unit.get();
    }
    return nullptr;
}
