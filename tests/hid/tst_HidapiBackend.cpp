// What can be checked of the hidapi backend without a unit, and the claim lock itself.
#include <unistd.h>

#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "device/hid/DeviceClaim.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/HidapiBackend.h"
#include "device/hid/HidapiDevice.h"
#include "device/hid/UdevHotplug.h"

// Checks the hidapi classes with made-up inputs: a small sysfs tree in a temporary folder, an
// ordinary file in place of a device node, and paths that do not exist. The two tests that touch
// the real system, enumeration and hotplug, compare answers only with each other or with the ids
// asked for, so they pass with or without hardware. The DeviceClaim tests lock files in a
// temporary folder of their own. Each test builds its own objects, so their order does not matter.
Q_DECLARE_METATYPE(OpenError)

class TestHidapiBackend : public QObject {
    Q_OBJECT

private slots:
    void enumeratesWithoutError();
    void openingAMissingNodeSaysNotFound();
    void claimIsTheNodeItself();
    void usbLocationFromSysfs_data();
    void usbLocationFromSysfs();
    void hotplugStartsOrFailsCleanly();
    void failedReadTellsRemovalFromError();

    void claimIsExclusive();
    void claimOfAMissingNodeSaysNotFound();
    void claimOfAForbiddenNodeSaysPermissionDenied();
    void freeTestCreatesNothing();
};

void TestHidapiBackend::enumeratesWithoutError()
{
    HidapiBackend backend;
    const QList<HidDeviceInfo> found = backend.enumerate(g_HidIds.vendorId, g_HidIds.productId);
    // Runs zero times when no unit is attached; with one attached it checks that the backend
    // filters by both ids.
    for (const HidDeviceInfo& info : found) {
        QCOMPARE(info.vendorId, g_HidIds.vendorId);
        QCOMPARE(info.productId, g_HidIds.productId);
        QVERIFY(!info.path.isEmpty());
    }
    // Asking twice is fine too (enumeration keeps no state).
    QCOMPARE(backend.enumerate(g_HidIds.vendorId, g_HidIds.productId).size(), found.size());
}

void TestHidapiBackend::openingAMissingNodeSaysNotFound()
{
    HidapiBackend backend;
    // Starts as None, so a failed open that forgot to set the error would be noticed.
    OpenError error = OpenError::None;
    QVERIFY(!backend.open("/dev/hidraw-no-such-node", &error));
    QCOMPARE(error, OpenError::NotFound);
}

// The lock is taken on the device node, so there is no separate lock file that the claim could
// create.
void TestHidapiBackend::claimIsTheNodeItself()
{
    HidapiBackend backend;
    QCOMPARE(backend.claimFile("/dev/hidraw3"), QStringLiteral("/dev/hidraw3"));
    QVERIFY(backend.claimFileIsDevice());
}

void TestHidapiBackend::usbLocationFromSysfs_data()
{
    QTest::addColumn<QString>("deviceDir"); // where hidrawN/device points, under devices/
    QTest::addColumn<QString>("usbDevice"); // the USB device folder (gets busnum and devpath)
    QTest::addColumn<QString>("location");
    QTest::newRow("root port") << "pci0000:00/usb1/1-2/1-2:1.0/0003:0483:5750.0001" << "pci0000:00/usb1/1-2" << "1-2";
    QTest::newRow("behind a hub") << "pci0000:00/usb3/3-1/3-1.4/3-1.4:1.0/0003:0483:5750.0007" << "pci0000:00/usb3/3-1/3-1.4" << "3-1.4";
    QTest::newRow("not on usb") << "platform/i2c-0/0018:04F3:0001.0002" << "" << "";
}

// The location is the name of the nearest folder above the device that holds busnum and devpath.
// For the hub row the climb goes from 0003:0483:5750.0007 over 3-1.4:1.0 to 3-1.4, where it stops.
void TestHidapiBackend::usbLocationFromSysfs()
{
    QFETCH(QString, deviceDir);
    QFETCH(QString, usbDevice);
    QFETCH(QString, location);
    QTemporaryDir sys;
    QDir root(sys.path());
    QVERIFY(root.mkpath("devices/" + deviceDir + "/hidraw/hidraw5"));
    QVERIFY(root.mkpath("class/hidraw/hidraw5"));
    if (!usbDevice.isEmpty()) {
        // The files stay empty, so the answer has to come from the folder name and not from their
        // contents.
        for (const char* name : {"busnum", "devpath"}) {
            QFile f(sys.filePath("devices/" + usbDevice + "/" + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The USB bus itself also has busnum and devpath: the nearest folder must win.
        QFile bus(sys.filePath("devices/pci0000:00/usb1/busnum"));
        // The hub row lies under usb3, so without this the usb1 folder would be missing there and
        // the open below would fail.
        root.mkpath("devices/pci0000:00/usb1");
        QVERIFY(bus.open(QIODevice::WriteOnly));
    }
    // As in sysfs, the class entry only links to the device. The link must be resolved before
    // climbing, since the folders above class/hidraw/hidraw5 hold no busnum.
    QVERIFY(QFile::link(sys.filePath("devices/" + deviceDir), sys.filePath("class/hidraw/hidraw5/device")));

    QCOMPARE(HidapiBackend::UsbLocationOfNode("/dev/hidraw5", sys.path()), location);
    QCOMPARE(HidapiBackend::UsbLocationOfNode("/dev/hidraw6", sys.path()), QString());
}

void TestHidapiBackend::hotplugStartsOrFailsCleanly()
{
    UdevHotplug hotplug;
    // Starting may fail where udev is not available. Either result is accepted, as long as
    // running() and a second start agree with it.
    const bool started = hotplug.start();
    QCOMPARE(hotplug.running(), started);
    QCOMPARE(hotplug.start(), started);
    QSignalSpy arrived(&hotplug, &UdevHotplug::deviceArrived);
    QCoreApplication::processEvents();
    // Devices that were already attached must not be reported as arrivals.
    QCOMPARE(arrived.count(), 0);
}

// On unplug hidraw fails the blocked read first and removes the node just after.
void TestHidapiBackend::failedReadTellsRemovalFromError()
{
    QTemporaryDir dir;
    const QString node = dir.filePath(QStringLiteral("hidraw9"));
    QFile file(node);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QCOMPARE(HidapiDevice::ClassifyFailedRead(dir.filePath(QStringLiteral("gone")), 0), ReadResult::Removed);
    QCOMPARE(HidapiDevice::ClassifyFailedRead(node, 30), ReadResult::Error);

    // The file vanishes about 40 ms later. ClassifyFailedRead called without a second argument
    // must keep looking at least that long; a single look would still find the file and answer
    // Error.
    std::thread remover([node] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        QFile::remove(node);
    });
    const ReadResult result = HidapiDevice::ClassifyFailedRead(node);
    // Joined before the comparison, because a failing QCOMPARE returns at once, and destroying a
    // thread that is still joinable ends the program.
    remover.join();
    QCOMPARE(result, ReadResult::Removed);
}

void TestHidapiBackend::claimIsExclusive()
{
    QTemporaryDir dir;
    // The locks folder does not exist yet, so acquire has to create it along with the file.
    const QString file = dir.filePath("locks/unit.lock");
    DeviceClaim first;
    QCOMPARE(first.acquire(file, false), OpenError::None);
    QVERIFY(first.held());
    QVERIFY(!DeviceClaim::isFree(file));

    DeviceClaim second;
    // The lock excludes a second claim within the same process too, which lets tests play two
    // instances.
    QCOMPARE(second.acquire(file, false), OpenError::Busy);
    QVERIFY(!second.held());

    // Moving hands the lock over without letting go of it: the file stays taken and only the new
    // owner can release it.
    DeviceClaim moved = std::move(first);
    QVERIFY(!first.held());
    QVERIFY(!DeviceClaim::isFree(file));
    moved.release();
    QVERIFY(DeviceClaim::isFree(file));
    // A claim that was refused once can be used again.
    QCOMPARE(second.acquire(file, false), OpenError::None);
}

void TestHidapiBackend::claimOfAMissingNodeSaysNotFound()
{
    QTemporaryDir dir;
    DeviceClaim claim;
    QCOMPARE(claim.acquire(dir.filePath("hidraw9"), true), OpenError::NotFound);
    QVERIFY(!QFile::exists(dir.filePath("hidraw9"))); // device nodes are never created
    QCOMPARE(claim.acquire(QString(), true), OpenError::NotFound);
}

void TestHidapiBackend::claimOfAForbiddenNodeSaysPermissionDenied()
{
    // Root passes the permission check on files, so the open would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0)
        QSKIP("root may open any file");
    QTemporaryDir dir;
    const QString node = dir.filePath("hidraw9");
    QFile f(node);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Reading alone is not enough: acquire needs write access to the node, so a file its owner may
    // only read is refused.
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner));
    DeviceClaim claim;
    QCOMPARE(claim.acquire(node, true), OpenError::PermissionDenied);
}

void TestHidapiBackend::freeTestCreatesNothing()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("sub/unit.lock");
    // A missing lock file counts as free, and asking creates neither the file nor its folder.
    QVERIFY(DeviceClaim::isFree(file));
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QDir(dir.filePath("sub")).exists());
}

QTEST_GUILESS_MAIN(TestHidapiBackend)
#include "tst_HidapiBackend.moc"
