// Finding, claiming, opening, closing and re-opening units against a fake backend.
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeBackend.h"
#include "device/DeviceClaim.h"
#include "device/DeviceGlobals.h"
#include "device/HID_UsbTool.h"

// Runs one HID_UsbTool object against a FakeBackend that supplies the attached units and decides
// how each open ends. A test lists its units with add, calls the tool, then checks three places
// where the outcome shows: the global path variables, the claim key in QSettings and the lock on
// the path's claim file. Those globals and the settings outlive a single test, so init resets them
// and cleanup closes the tool while its backend still exists. A competing program instance is
// played by a separate DeviceClaim or by a forked child holding the lock.
Q_DECLARE_METATYPE(OpenError)

namespace {

struct LogLine {
    QtMsgType type;
    QString category;
    QString text;
};
// A global, because a Qt message handler is a plain function pointer and cannot carry its own
// state. Lines stay here after a capture ends, until the next LogCapture clears them.
QList<LogLine> g_logLines;

void CollectLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_logLines.append({type, QString::fromLatin1(context.category), text});
}

// What would be printed while it lives, through the filter rules in force.
struct LogCapture {
    // Put back by the destructor, so a check that fails and returns early still restores normal
    // output. While the capture lives, messages are collected only and not passed on to this
    // handler.
    QtMessageHandler previous;
    LogCapture()
    {
        g_logLines.clear();
        previous = qInstallMessageHandler(CollectLine);
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
};

} // namespace

class TestHidUsbTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enumerationFiltersAndKeepsOrder();
    void noUnitLeavesOnlyTheModelName();
    void openDrainsClaimsAndStoresPath();
    void secondInstanceTakesTheOtherUnit();
    void secondInstanceFailsWithOneUnit();
    void claimOfCrashedInstanceDoesNotBlock();
    void isPathFreeWritesNothing();
    void openFailureMovesToNextPath();
    void openErrorsAreToldApart_data();
    void openErrorsAreToldApart();
    void openingAnOpenPathFails();
    void connectLooksAgainWhenTheListIsStale();
    void closeLeavesNoClaim();
    void closePrintsNothingUnlessAsked();
    void openFailureWarns();
    void reopenFindsTheUnitUnderANewName_data();
    void reopenFindsTheUnitUnderANewName();
    void reopenDoesNotTakeAnotherUnitWithTheSameSerial();
    void reopenGivesUpAfterTheTimeLimit();
    void reopenWithBadIndexDropsTheDevice();

private:
    QSettings claimSettings() const;
    // Claim held as another running instance would hold it.
    DeviceClaim claimAsOtherInstance(const QString& path);

    QTemporaryDir settingsDir_;
    std::unique_ptr<FakeBackend> fake_;
    // The same object serves every test, so what it holds open must be closed in cleanup. Declared
    // last, it is also destroyed before fake_ and the settings folder.
    HID_UsbTool tool_;
};

void TestHidUsbTool::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(settingsDir_.isValid());
    // setPath does not affect QSettings objects that already exist, so it has to run before init
    // creates the first one of the tests.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    // Tests whose unit never returns run ReopenDevice up to this limit, so it sets how long they
    // take. It must still leave room for the three enumerations of the "by location, late" row.
    HID_UsbTool::SetReopenTimeLimit(300);
}

void TestHidUsbTool::init()
{
    fake_ = std::make_unique<FakeBackend>();
    QVERIFY(fake_->dir.isValid());
    SetDeviceBackend(fake_.get());
    // A path or index left by an earlier test would steer ConnectDevice or ReopenDevice in the
    // next one.
    g_DevicePath.clear();
    g_DevicePaths.clear();
    g_UpgradeDevicePaths.clear();
    g_UpgradeDeviceIndex = 0;
    // isPathFreeWritesNothing expects no key at all, so the settings must start empty.
    QSettings(g_SettingsOrganisation, g_SettingsAppUsb).clear();
}

void TestHidUsbTool::cleanup()
{
    // The open device came from the fake backend, so it is closed first, then the backend is
    // unset, and only then destroyed. QtTest runs cleanup after a failed test too, so an early
    // return cannot leave a unit open.
    tool_.CloseUSB();
    SetDeviceBackend(nullptr);
    fake_.reset();
}

// QSettings cannot be copied. Returning it by value works because the return expression is a
// temporary, which C++17 builds directly in the caller. Each call gives a new object on the same
// stored keys.
QSettings TestHidUsbTool::claimSettings() const
{
    return QSettings(g_SettingsOrganisation, g_SettingsAppUsb);
}

DeviceClaim TestHidUsbTool::claimAsOtherInstance(const QString& path)
{
    DeviceClaim claim;
    // With false, a missing claim file is created; with true it would be an error. The lock
    // belongs to the returned object, so the caller must keep that object for as long as the unit
    // is to look taken.
    claim.acquire(fake_->claimFile(path), false);
    return claim;
}

// Six entries leave two. Release 0x0100, the other product and the other vendor are dropped, and
// the second hidraw5 is merged into the first. hidraw5 stays ahead of hidraw0, so the order is
// that of the backend and not sorted by name.
void TestHidUsbTool::enumerationFiltersAndKeepsOrder()
{
    fake_->add(FakeBackend::Info("/dev/hidraw5"));
    fake_->add(FakeBackend::Info("/dev/hidraw1", 0x0100));               // loader release
    fake_->add(FakeBackend::Info("/dev/hidraw2", 0x0200, {}, {}, 0x0483, 0x5751)); // other product
    fake_->add(FakeBackend::Info("/dev/hidraw3", 0x0200, {}, {}, 0x1234, 0x5750)); // other vendor
    fake_->add(FakeBackend::Info("/dev/hidraw0"));
    fake_->add(FakeBackend::Info("/dev/hidraw5")); // second collection of the same node

    QVERIFY(tool_.FindDevices());
    QCOMPARE(g_DevicePaths, QStringList({"/dev/hidraw5", "/dev/hidraw0"}));
}

void TestHidUsbTool::noUnitLeavesOnlyTheModelName()
{
    // A unit is attached, but FindDevices does not accept its release 0x0300, so the result is the
    // same as with nothing plugged in.
    fake_->add(FakeBackend::Info("/dev/hidraw1", 0x0300));
    {
        QSettings s = claimSettings();
        s.setValue(g_SettingsKeyPath, "/dev/hidraw9");
        // An unrelated key, to show that a search without result empties the whole settings group
        // and not just the path key.
        s.setValue("Other", 1);
    }
    // Pretends a link was still marked open; FindDevices must take the mark back when it finds no
    // unit.
    g_DeviceOpen = true;

    QVERIFY(!tool_.FindDevices());
    QVERIFY(g_DevicePaths.isEmpty());
    QVERIFY(!g_DeviceOpen);
    QSettings s = claimSettings();
    QCOMPARE(s.allKeys(), QStringList({g_SettingsKeyName}));
    QCOMPARE(s.value(g_SettingsKeyName).toString(), QStringLiteral("ZRV-K720M"));
    QVERIFY(!tool_.ConnectDevice());
    QVERIFY(g_DevicePath.isEmpty());
    QVERIFY(!HID_UsbTool::Device());
}

// init left the path list empty, so this single ConnectDevice call has to search, claim and open.
// Afterwards the claim exists twice, as the path in the settings and as the lock, and IsPathFree
// says no even to the instance that holds it.
void TestHidUsbTool::openDrainsClaimsAndStoresPath()
{
    fake_->add(FakeBackend::Info("/dev/hidraw4"));
    QVERIFY(tool_.ConnectDevice());
    QCOMPARE(g_DevicePath, QStringLiteral("/dev/hidraw4"));
    QVERIFY(g_DeviceOpen);
    ReportDevice* device = HID_UsbTool::Device();
    QVERIFY(device);
    QCOMPARE(device->path(), QStringLiteral("/dev/hidraw4"));
    QVERIFY(fake_->lastDevice->pending.isEmpty()); // stale input discarded
    QCOMPARE(claimSettings().value(g_SettingsKeyPath).toString(), QStringLiteral("/dev/hidraw4"));
    QVERIFY(!tool_.IsPathFree("/dev/hidraw4"));
    QVERIFY(!DeviceClaim::isFree(fake_->claimFile("/dev/hidraw4")));
}

void TestHidUsbTool::secondInstanceTakesTheOtherUnit()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1"));
    fake_->add(FakeBackend::Info("/dev/hidraw2"));
    DeviceClaim other = claimAsOtherInstance("/dev/hidraw1");
    QVERIFY(other.held());
    // The other instance's settings claim may even name another path: the lock decides.
    claimSettings().setValue(g_SettingsKeyPath, "/dev/hidraw2");

    QVERIFY(tool_.ConnectDevice());
    QCOMPARE(g_DevicePath, QStringLiteral("/dev/hidraw2"));
    // The lock is tested before the open: the taken hidraw1 never reaches the backend.
    QCOMPARE(fake_->opened, QStringList({"/dev/hidraw2"}));
}

void TestHidUsbTool::secondInstanceFailsWithOneUnit()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1"));
    g_DevicePath = "/dev/hidraw1"; // remembered from an earlier link
    DeviceClaim other = claimAsOtherInstance("/dev/hidraw1");

    // When the only unit is taken, SelectDevice must also forget the remembered path, or a later
    // OpenDevice would aim at the other instance's unit.
    QVERIFY(!tool_.SelectDevice());
    QVERIFY(g_DevicePath.isEmpty());
    QVERIFY(!tool_.ConnectDevice());
    QVERIFY(g_DevicePath.isEmpty());
    QVERIFY(!g_DeviceOpen);
    QVERIFY(fake_->opened.isEmpty());

    other.release();
    QVERIFY(tool_.ConnectDevice());
    QCOMPARE(g_DevicePath, QStringLiteral("/dev/hidraw1"));
}

void TestHidUsbTool::claimOfCrashedInstanceDoesNotBlock()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1"));
    // The name is encoded before the fork, so that the child needs nothing but direct system calls
    // and runs no Qt code.
    const QByteArray file = QFile::encodeName(fake_->claimFile("/dev/hidraw1"));
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    // Another instance: takes the lock, says so, and waits to be killed.
    const pid_t other = ::fork();
    QVERIFY(other >= 0);
    // The child must never return into the test run. It pauses until it is killed, or leaves
    // through _exit, which skips destructors and exit handlers.
    if (other == 0) {
        const int fd = ::open(file.constData(), O_RDWR | O_CREAT, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(ready[1], "x", 1) == 1)
            ::pause();
        ::_exit(1);
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child reports its lock. The parent has closed its own write end, so if the
    // child exits without locking, read returns 0 and locked becomes false instead of the test
    // hanging.
    const bool locked = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    // The answers are stored and checked only after the kill. A failing QVERIFY here would return
    // at once and leave the child paused with the lock held.
    const bool freeWhileHeld = tool_.IsPathFree("/dev/hidraw1");
    const bool connectedWhileHeld = tool_.ConnectDevice();

    ::kill(other, SIGKILL); // the holder dies without letting go
    // Waiting for the child makes sure it is really gone, and its lock with it, before the path is
    // tested again.
    int status = 0;
    ::waitpid(other, &status, 0);
    QVERIFY(locked);
    QVERIFY(!freeWhileHeld);
    QVERIFY(!connectedWhileHeld);
    QVERIFY(tool_.IsPathFree("/dev/hidraw1"));
    QVERIFY(tool_.ConnectDevice());
}

void TestHidUsbTool::isPathFreeWritesNothing()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1"));
    QVERIFY(tool_.IsPathFree("/dev/hidraw1"));
    // An empty path is never reported as free.
    QVERIFY(!tool_.IsPathFree(QString()));
    QVERIFY(claimSettings().allKeys().isEmpty());
    QVERIFY(!QFile::exists(fake_->claimFile("/dev/hidraw1")));
}

void TestHidUsbTool::openFailureMovesToNextPath()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1"), OpenError::Failed);
    fake_->add(FakeBackend::Info("/dev/hidraw2"), OpenError::PermissionDenied);
    fake_->add(FakeBackend::Info("/dev/hidraw3"));

    QVERIFY(tool_.ConnectDevice());
    QCOMPARE(g_DevicePath, QStringLiteral("/dev/hidraw3"));
    // A plain Failed is tried a second time, so hidraw1 appears twice; PermissionDenied moves on
    // at once, so hidraw2 appears once. With the successful hidraw3 that makes four opens.
    QCOMPARE(fake_->opened, QStringList({"/dev/hidraw1", "/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw3"}));
    // Failed opens leave no claim behind.
    QVERIFY(tool_.IsPathFree("/dev/hidraw1"));
    QVERIFY(tool_.IsPathFree("/dev/hidraw2"));
    QCOMPARE(claimSettings().value(g_SettingsKeyPath).toString(), QStringLiteral("/dev/hidraw3"));
}

void TestHidUsbTool::openErrorsAreToldApart_data()
{
    // OpenError can be a column type only because it is declared as a metatype at the top.
    QTest::addColumn<OpenError>("error");
    QTest::newRow("permission") << OpenError::PermissionDenied;
    QTest::newRow("not found") << OpenError::NotFound;
    QTest::newRow("other") << OpenError::Failed;
}

void TestHidUsbTool::openErrorsAreToldApart()
{
    QFETCH(OpenError, error);
    fake_->add(FakeBackend::Info("/dev/hidraw1"), error);
    QVERIFY(!tool_.ConnectDevice());
    QCOMPARE(HID_UsbTool::LastOpenError(), error);
    QVERIFY(!g_DeviceOpen);
    QVERIFY(!HID_UsbTool::Device());
    QVERIFY(!claimSettings().contains(g_SettingsKeyPath));
}

void TestHidUsbTool::openingAnOpenPathFails()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1"));
    QVERIFY(tool_.ConnectDevice());
    ReportDevice* first = HID_UsbTool::Device();
    // The key is removed by hand while the unit stays open. If the refused open below wrote a
    // claim, the key would be back.
    claimSettings().remove(g_SettingsKeyPath);

    QVERIFY(!tool_.OpenDevice());
    QCOMPARE(HID_UsbTool::LastOpenError(), OpenError::Busy);
    // The refused open must leave the existing device in place, not close or replace it.
    QCOMPARE(HID_UsbTool::Device(), first);
    QVERIFY(g_DeviceOpen);
    QVERIFY(!claimSettings().contains(g_SettingsKeyPath)); // failed open wrote no claim
    QVERIFY(!tool_.OpenPath("/dev/hidraw1"));
}

void TestHidUsbTool::connectLooksAgainWhenTheListIsStale()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1"));
    QVERIFY(tool_.ConnectDevice());
    tool_.CloseUSB();
    // Replugged: the node name changed, g_DevicePath and the list still name the old one.
    fake_->units.clear();
    fake_->add(FakeBackend::Info("/dev/hidraw6"));

    // The remembered hidraw1 is no longer attached, so ConnectDevice has to enumerate again to
    // reach hidraw6.
    QVERIFY(tool_.ConnectDevice());
    QCOMPARE(g_DevicePath, QStringLiteral("/dev/hidraw6"));
}

void TestHidUsbTool::closeLeavesNoClaim()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1"));
    QVERIFY(tool_.ConnectDevice());
    // Set by hand, so that the check below shows CloseUSB clearing it.
    g_UsbLinked = true;

    QVERIFY(tool_.CloseUSB());
    QVERIFY(!HID_UsbTool::Device());
    QVERIFY(!g_DeviceOpen);
    QVERIFY(!g_UsbLinked);
    QVERIFY(!claimSettings().contains(g_SettingsKeyPath));
    QVERIFY(tool_.IsPathFree("/dev/hidraw1"));
    QVERIFY(DeviceClaim::isFree(fake_->claimFile("/dev/hidraw1")));
    QVERIFY(tool_.CloseUSB()); // closing again is harmless
}

// The close line is a debug line of the device category: off unless the rules turn it on.
void TestHidUsbTool::closePrintsNothingUnlessAsked()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1"));
    QVERIFY(tool_.ConnectDevice());
    {
        // Starts after the connect, so that only what CloseUSB prints is counted.
        LogCapture capture;
        QVERIFY(tool_.CloseUSB());
        QVERIFY(g_logLines.isEmpty());
    }
    QLoggingCategory::setFilterRules(QStringLiteral("zrv.device.debug=true"));
    QVERIFY(tool_.ConnectDevice());
    {
        LogCapture capture;
        QVERIFY(tool_.CloseUSB());
        // Closing what is closed says nothing.
        QVERIFY(tool_.CloseUSB());
        QCOMPARE(g_logLines.size(), 1);
        QCOMPARE(g_logLines.first().type, QtDebugMsg);
        QCOMPARE(g_logLines.first().category, QStringLiteral("zrv.device"));
        QCOMPARE(g_logLines.first().text, QStringLiteral("CloseUSB"));
    }
    // Filter rules hold for the whole process, so the override is taken back before the later
    // tests.
    QLoggingCategory::setFilterRules(QString());
}

void TestHidUsbTool::openFailureWarns()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1"), OpenError::PermissionDenied);
    LogCapture capture;
    QVERIFY(!tool_.ConnectDevice());
    QVERIFY(!g_logLines.isEmpty());
    // The number of lines is left open, but each must be a warning naming the path. qAsConst keeps
    // the loop from detaching the shared list.
    for (const LogLine& line : qAsConst(g_logLines)) {
        QCOMPARE(line.type, QtWarningMsg);
        QCOMPARE(line.category, QStringLiteral("zrv.device"));
        QVERIFY2(line.text.startsWith(QStringLiteral("Cannot open /dev/hidraw1")), qPrintable(line.text));
    }
}

// Each row leaves ReopenDevice a different clue: the USB location, the location together with a
// serial, the serial alone, or neither. In the last case the unit must return under its old name,
// hidraw2.
void TestHidUsbTool::reopenFindsTheUnitUnderANewName_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("newPath");
    QTest::addColumn<int>("appearsAt"); // enumeration at which the unit is back

    QTest::newRow("by location") << "1-2.3" << "" << "/dev/hidraw7" << 1;
    QTest::newRow("by location, late") << "1-2.3" << "SN1" << "/dev/hidraw7" << 3;
    QTest::newRow("by serial") << "" << "SN1" << "/dev/hidraw7" << 2;
    QTest::newRow("by old path") << "" << "" << "/dev/hidraw2" << 2;
}

void TestHidUsbTool::reopenFindsTheUnitUnderANewName()
{
    QFETCH(QString, location);
    QFETCH(QString, serial);
    QFETCH(QString, newPath);
    QFETCH(int, appearsAt);

    // A second unit that stays attached throughout, with another location and serial. ReopenDevice
    // must not settle for it while the wanted one is away.
    fake_->add(FakeBackend::Info("/dev/hidraw1", 0x0200, "1-1", "OTHER"));
    fake_->add(FakeBackend::Info("/dev/hidraw2", 0x0200, location, serial));
    QVERIFY(tool_.FindDevices());
    // ReopenDevice finds its unit through this list and the index, so both are filled before the
    // unit disappears.
    g_UpgradeDevicePaths = g_DevicePaths;
    g_UpgradeDeviceIndex = 1;
    g_DevicePath = g_UpgradeDevicePaths.at(1);
    QVERIFY(tool_.OpenDevice());

    // The unit restarts into its loader: gone for a while, then back with another release.
    const int base = fake_->enumerations;
    fake_->units.removeLast();
    fake_->beforeEnumerate = [&](int n) {
        // Counted from base, because FindDevices has enumerated already. With base 5 and appearsAt
        // 3 the unit is added when n is 8, so two searches miss it and the third finds it.
        if (n - base == appearsAt)
            fake_->add(FakeBackend::Info(newPath, 0x0100, location, serial));
    };

    // FindDevices drops release 0x0100, but here it must be accepted, as the unit comes back with
    // it.
    QVERIFY(tool_.ReopenDevice());
    QCOMPARE(g_DevicePath, newPath);
    // The slot in the upgrade list follows the new name, so the index still leads to the same
    // unit.
    QCOMPARE(g_UpgradeDevicePaths.at(1), newPath);
    QVERIFY(g_DeviceOpen);
    QCOMPARE(HID_UsbTool::Device()->path(), newPath);
    QVERIFY(!tool_.IsPathFree(newPath));
    QVERIFY(tool_.IsPathFree("/dev/hidraw1"));
}

// Both units report the serial SAME and differ only in location, 1-1 and 1-2. When the location is
// known, a matching serial elsewhere is not enough, so hidraw1 must not even be opened.
void TestHidUsbTool::reopenDoesNotTakeAnotherUnitWithTheSameSerial()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1", 0x0200, "1-1", "SAME"));
    fake_->add(FakeBackend::Info("/dev/hidraw2", 0x0200, "1-2", "SAME"));
    QVERIFY(tool_.FindDevices());
    g_UpgradeDevicePaths = g_DevicePaths;
    g_UpgradeDeviceIndex = 1;
    g_DevicePath = g_DevicePaths.at(1);
    QVERIFY(tool_.OpenDevice());
    fake_->units.removeLast(); // never comes back

    QVERIFY(!tool_.ReopenDevice());
    QVERIFY(!g_DeviceOpen);
    QVERIFY(!HID_UsbTool::Device());
    QVERIFY(!fake_->opened.contains("/dev/hidraw1"));
}

void TestHidUsbTool::reopenGivesUpAfterTheTimeLimit()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1", 0x0200, "1-1"));
    QVERIFY(tool_.FindDevices());
    g_UpgradeDevicePaths = g_DevicePaths;
    g_UpgradeDeviceIndex = 0;
    g_DevicePath = g_DevicePaths.at(0);
    QVERIFY(tool_.OpenDevice());
    fake_->units.clear();
    const int base = fake_->enumerations;

    QVERIFY(!tool_.ReopenDevice());
    QVERIFY(fake_->enumerations - base > 1); // it kept looking
    QVERIFY(!g_DeviceOpen);
    QVERIFY(!claimSettings().contains(g_SettingsKeyPath));
}

void TestHidUsbTool::reopenWithBadIndexDropsTheDevice()
{
    fake_->add(FakeBackend::Info("/dev/hidraw1"));
    QVERIFY(tool_.ConnectDevice());
    g_UpgradeDevicePaths = QStringList({"/dev/hidraw1"});
    // One past the end of a list with a single entry.
    g_UpgradeDeviceIndex = 1;
    const int base = fake_->enumerations;

    QVERIFY(!tool_.ReopenDevice());
    QVERIFY(!HID_UsbTool::Device());
    QVERIFY(!g_DeviceOpen);
    QVERIFY(!claimSettings().contains(g_SettingsKeyPath));
    QVERIFY(tool_.IsPathFree("/dev/hidraw1"));
    // The index is rejected before any search, yet the open device and its claim are still given
    // up.
    QCOMPARE(fake_->enumerations, base);
}

// Creates only a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestHidUsbTool)
#include "tst_HidUsbTool.moc"
