// The virtual unit as the program's device: selection at start, claims, plug and unplug.
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <QtTest>

#include "app/DefaultDeviceBackend.h"
#include "device/hid/DeviceClaim.h"
#include "device/link/FrameCodec.h"
#include "device/link/ReportChunker.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/DeviceMonitor.h"
#include "device/hid/HID_UsbTool.h"
#include "device/hid/HidapiBackend.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"

// The tests share one tool_ and the global current backend and device paths. init() clears the
// paths, and cleanup() closes the tool and removes the backend, so that a test does not start from
// the unit of the one before.
class TestVirtualBackend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void environmentSelectsTheBackend_data();
    void environmentSelectsTheBackend();
    void programFindsTheVirtualUnit();
    void twoUnitsTwoInstances();
    void unplugIsAnnouncedAndEndsReads();
    void unplugInTheWorkerThreadReachesTheGuiThread();
    void readStopsWhenTheThreadIsAskedTo();
    void reopenFindsTheUnitAgain();
    void defaultUnitLeavesNoLockFolder_data();
    void defaultUnitLeavesNoLockFolder();

private:
    QTemporaryDir settingsDir_;
    // Owns the backend of the running test; SetDeviceBackend gets only the raw pointer, so this
    // must stay alive while that pointer is installed.
    std::unique_ptr<VirtualBackend> backend_;
    HID_UsbTool tool_;
};

void TestVirtualBackend::initTestCase()
{
    // Sends the standard paths to test locations, so that the user's own files are not touched.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    HID_UsbTool::SetReopenTimeLimit(300);
}

void TestVirtualBackend::init()
{
    g_DevicePath.clear();
    g_DevicePaths.clear();
}

void TestVirtualBackend::cleanup()
{
    // The order matters: the port is closed while its unit still exists, then the global pointer
    // is cleared, and only then is the backend destroyed. Qt Test calls this after a failed test
    // as well.
    tool_.CloseUSB();
    SetDeviceBackend(nullptr);
    backend_.reset();
    qunsetenv("ZRV_VIRTUAL_UNIT");
}

void TestVirtualBackend::environmentSelectsTheBackend_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("isVirtual");
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestVirtualBackend::environmentSelectsTheBackend()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, isVirtual);
    // Null marks the row in which the variable does not exist; an empty value is still a set
    // variable, so isEmpty() would mix up the two cases.
    if (value.isNull())
        qunsetenv("ZRV_VIRTUAL_UNIT");
    else
        qputenv("ZRV_VIRTUAL_UNIT", value);
    QCOMPARE(VirtualUnitRequested(), isVirtual);
    const std::unique_ptr<DeviceBackend> backend = CreateDefaultDeviceBackend();
    // The two casts check both sides: exactly one of the backend types must match in each row.
    QCOMPARE(dynamic_cast<VirtualBackend*>(backend.get()) != nullptr, isVirtual);
    QCOMPARE(dynamic_cast<HidapiBackend*>(backend.get()) != nullptr, !isVirtual);
}

void TestVirtualBackend::programFindsTheVirtualUnit()
{
    // What the program does at start with ZRV_VIRTUAL_UNIT=1: the default backend.
    qputenv("ZRV_VIRTUAL_UNIT", "1");
    InitDeviceBackend();
    QVERIFY(dynamic_cast<VirtualBackend*>(CurrentDeviceBackend()));

    QVERIFY(tool_.ConnectDevice());
    QCOMPARE(g_DevicePath, VirtualBackend::UnitPath(0));
    ReportDevice* device = HID_UsbTool::Device();
    QVERIFY(device);
    QCOMPARE(device->path(), VirtualBackend::UnitPath(0));
    // A report of zeros holds no request, so the unit takes it and has nothing to answer; the read
    // with no waiting time then ends in Timeout.
    QVERIFY(device->writeReport(QByteArray(kReportSize, '\0'), 100));
    QByteArray report;
    QCOMPARE(device->readReport(report, 0), ReadResult::Timeout);
}

void TestVirtualBackend::twoUnitsTwoInstances()
{
    backend_ = std::make_unique<VirtualBackend>(2);
    SetDeviceBackend(backend_.get());
    // The other instance holds the first unit.
    DeviceClaim other;
    // `other` lives until the end of the test, so the first unit stays claimed during both
    // connection attempts.
    QCOMPARE(other.acquire(backend_->claimFile(VirtualBackend::UnitPath(0)), false), OpenError::None);

    QVERIFY(tool_.ConnectDevice());
    // The claimed first unit is passed over, and the path of the one really opened is published in
    // g_DevicePath.
    QCOMPARE(g_DevicePath, VirtualBackend::UnitPath(1));
    QVERIFY(backend_->unit(1)->isOpen());
    QVERIFY(!backend_->unit(0)->isOpen());

    tool_.CloseUSB();
    QVERIFY(!backend_->unit(1)->isOpen()); // closing the port closes the unit
    backend_->unit(1)->unplug();
    // Cleared by hand so that the last check shows that a failed connection writes no path. With
    // unit 0 claimed and unit 1 unplugged there is nothing left to open.
    g_DevicePath.clear();
    QVERIFY(!tool_.ConnectDevice());
    QVERIFY(g_DevicePath.isEmpty());
}

void TestVirtualBackend::unplugIsAnnouncedAndEndsReads()
{
    backend_ = std::make_unique<VirtualBackend>(1);
    SetDeviceBackend(backend_.get());
    DeviceMonitor monitor;
    QVERIFY(monitor.start());
    QSignalSpy arrived(&monitor, &DeviceMonitor::deviceArrived);
    QSignalSpy removed(&monitor, &DeviceMonitor::deviceRemoved);
    QVERIFY(tool_.ConnectDevice());
    g_UsbLinked = true;

    backend_->unit(0)->unplug();
    // No event loop has run since unplug(), so the signal must have been delivered directly within
    // that call.
    QCOMPARE(removed.count(), 1);
    const QString path = removed.at(0).at(0).toString();
    QCOMPARE(path, VirtualBackend::UnitPath(0));
    QVERIFY(DeviceMonitor::IsDeviceInUse(path));
    QByteArray report;
    // The tool still holds its device after the removal; reads on it tell Removed and writes fail,
    // instead of waiting for their time limit.
    QCOMPARE(HID_UsbTool::Device()->readReport(report, 10), ReadResult::Removed);
    QVERIFY(!HID_UsbTool::Device()->writeReport(QByteArray(kReportSize, '\0'), 10));

    // Plugging in again does not revive the old handle, so it is closed before the next
    // connection.
    tool_.CloseUSB();
    backend_->unit(0)->plug();
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toString(), VirtualBackend::UnitPath(0));
    QVERIFY(tool_.ConnectDevice());
}

void TestVirtualBackend::unplugInTheWorkerThreadReachesTheGuiThread()
{
    backend_ = std::make_unique<VirtualBackend>(1);
    SetDeviceBackend(backend_.get());
    DeviceMonitor monitor;
    QVERIFY(monitor.start());
    QThread* seenIn = nullptr;
    QString seenPath;
    // With `this` as the context object, the lambda runs in the thread this object lives in, even
    // when the signal is emitted in the worker. Both captured variables are thus touched by one
    // thread only and need no lock.
    connect(&monitor, &DeviceMonitor::deviceRemoved, this, [&](const QString& path) {
        seenIn = QThread::currentThread();
        seenPath = path;
    });
    QVERIFY(tool_.ConnectDevice());
    ReportDevice* device = HID_UsbTool::Device();
    VirtualUnit* unit = backend_->unit(0);
    // Makes the unit disappear at the request the worker is about to send. It is added before the
    // worker starts, so there is no race with the write.
    unit->addFault({UnitFault::RemoveAt, 0, 0, QByteArray(), false});
    std::atomic<bool> wrote{false};
    // The unit is pulled while the worker is sending a request.
    std::unique_ptr<QThread> worker(QThread::create([device, &wrote] {
        const QVector<QByteArray> reports = FrameReports(BuildReadRequest(kClassSystem, kSysIdStatus));
        // A read request fits into one report, so the first one is the complete request and
        // triggers the fault.
        wrote = !reports.isEmpty() && device->writeReport(reports.first(), 100);
    }));
    worker->start();
    QVERIFY(worker->wait(60000));
    // The write itself succeeds; the removal shows only in the signal and in the next read.
    QVERIFY(wrote);
    // Runs the event loop until the queued call has arrived; a plain QCOMPARE would look before it
    // is delivered.
    QTRY_COMPARE(seenPath, VirtualBackend::UnitPath(0));
    QCOMPARE(seenIn, QThread::currentThread());
    QByteArray report;
    QCOMPARE(device->readReport(report, 10), ReadResult::Removed);
}

void TestVirtualBackend::readStopsWhenTheThreadIsAskedTo()
{
    backend_ = std::make_unique<VirtualBackend>(1);
    SetDeviceBackend(backend_.get());
    QVERIFY(tool_.ConnectDevice());
    ReportDevice* device = HID_UsbTool::Device();
    // Starts with a value other than the expected one, so a reader that never stored its result
    // cannot pass.
    std::atomic<ReadResult> result{ReadResult::Ok};
    std::unique_ptr<QThread> reader(QThread::create([device, &result] {
        QByteArray report;
        result = device->readReport(report, 600000);
    }));
    reader->start();
    // Gives the reader time to be inside the blocking read when the request to stop comes.
    QThread::msleep(20);
    reader->requestInterruption();
    QVERIFY(reader->wait(60000)); // far below the read's own time limit
    // A stopped read is reported like one in which no report came, so the caller has to ask the
    // thread itself whether it was interrupted.
    QCOMPARE(result.load(), ReadResult::Timeout);
}

void TestVirtualBackend::reopenFindsTheUnitAgain()
{
    backend_ = std::make_unique<VirtualBackend>(2);
    SetDeviceBackend(backend_.get());
    QVERIFY(tool_.FindDevices());
    // Stands for an upgrade that chose the second of two units: the list, the index and the
    // current path all name unit 1.
    g_UpgradeDevicePaths = g_DevicePaths;
    g_UpgradeDeviceIndex = 1;
    g_DevicePath = g_UpgradeDevicePaths.at(1);
    QVERIFY(tool_.OpenDevice());
    // Out and in again leaves the open handle dead while the path is valid, so a reopen has to
    // open the unit anew.
    backend_->unit(1)->unplug();
    backend_->unit(1)->plug();

    QVERIFY(tool_.ReopenDevice());
    QCOMPARE(g_DevicePath, VirtualBackend::UnitPath(1));
    QVERIFY(backend_->unit(1)->isOpen());
    // The first unit was free all the time; reopening must not settle for it.
    QVERIFY(!backend_->unit(0)->isOpen());
}

void TestVirtualBackend::defaultUnitLeavesNoLockFolder_data()
{
    QTest::addColumn<bool>("runtimeDir");
    QTest::newRow("XDG_RUNTIME_DIR set") << true;
    QTest::newRow("XDG_RUNTIME_DIR unset") << false;
}

// A child claims the default virtual unit and returns from main with it still open.
void TestVirtualBackend::defaultUnitLeavesNoLockFolder()
{
    QFETCH(bool, runtimeDir);
    QTemporaryDir runtime;
    QTemporaryDir temp;
    QVERIFY(runtime.isValid() && temp.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZRV_VIRTUAL_UNIT"), QStringLiteral("1"));
    // Both places where the lock may go are temporary folders of this test, so whatever the child
    // leaves behind can be found.
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    if (runtimeDir)
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    else
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess child;
    child.setProcessEnvironment(env);
    // Starts this same program again; main() recognises the argument and runs ClaimDefaultUnit
    // instead of the tests.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--claim-default-unit"),
                                                          settingsDir_.path()});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // Exit code 1 means that the child could not connect, 2 that its lock file did not exist while
    // it held the unit.
    QCOMPARE(child.exitCode(), 0);
    const QString lockFile = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    const QString base = runtimeDir ? runtime.path() : temp.path();
    // The added slash keeps a neighbour such as /tmp/ab from passing as a path inside /tmp/a.
    QVERIFY2(lockFile.startsWith(base + QLatin1Char('/')), qPrintable(lockFile));
    // The child has seen this file exist, so its absence now means it was removed at exit, not
    // that it was never made.
    QVERIFY(!QFileInfo::exists(lockFile));
    // Looks for hidden entries and folders too, and in both places, whichever of them the row
    // uses.
    QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

namespace {

// Child of defaultUnitLeavesNoLockFolder: prints the lock file it holds, then ends normally.
int ClaimDefaultUnit(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // A new process does not inherit the path set in initTestCase, so the parent hands it over as
    // the second argument.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[2]));
    InitDeviceBackend();
    HID_UsbTool tool;
    if (!tool.ConnectDevice())
        return 1;
    const QString lockFile = CurrentDeviceBackend()->claimFile(g_DevicePath);
    if (!QFileInfo::exists(lockFile))
        return 2;
    // Not flushed here; the normal return from main does that, so a child that crashes may print
    // nothing.
    std::printf("%s\n", lockFile.toLocal8Bit().constData());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Checked before QTest::qExec sees the arguments, which would reject this option. Each branch
    // creates its own QCoreApplication, as a process may have only one at a time.
    if (argc == 3 && std::strcmp(argv[1], "--claim-default-unit") == 0)
        return ClaimDefaultUnit(argc, argv);
    QCoreApplication app(argc, argv);
    TestVirtualBackend test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_VirtualBackend.moc"
