// Hot-plug announcements: what the main window is told, against a fake backend.
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeBackend.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/DeviceMonitor.h"
#include "device/hid/HID_UsbTool.h"

// Each test starts with a new fake backend holding one interface, "/dev/hidraw3", which tool_ has
// connected to. The tests emit the backend's own signals and expect a started DeviceMonitor to
// pass them on, then ask IsDeviceInUse() about a path. The installed backend, g_DevicePath and
// g_UsbLinked are globals, so init() sets them up afresh every time.
class TestDeviceMonitor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void arrivalIsAnnounced();
    void removalTellsWhetherTheDeviceIsInUse_data();
    void removalTellsWhetherTheDeviceIsInUse();
    void removalOfTheDeviceInUseAfterClose();

private:
    QTemporaryDir settingsDir_;
    std::unique_ptr<FakeBackend> fake_;
    HID_UsbTool tool_;
};

void TestDeviceMonitor::initTestCase()
{
    // Together with the temporary settings path, this keeps the test away from the user's real
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
}

void TestDeviceMonitor::init()
{
    fake_ = std::make_unique<FakeBackend>();
    // The backend must be installed before ConnectDevice(), which finds its device there. Clearing
    // the path keeps a device remembered from the previous test out of the choice.
    SetDeviceBackend(fake_.get());
    g_DevicePath.clear();
    fake_->add(FakeBackend::Info("/dev/hidraw3"));
    QVERIFY(tool_.ConnectDevice());
    g_UsbLinked = true;
}

void TestDeviceMonitor::cleanup()
{
    // The order matters: the tool lets go of its device while the backend still exists, and the
    // global pointer is reset before the object behind it is destroyed.
    tool_.CloseUSB();
    SetDeviceBackend(nullptr);
    fake_.reset();
}

void TestDeviceMonitor::arrivalIsAnnounced()
{
    DeviceMonitor monitor;
    QVERIFY(monitor.start());
    QVERIFY(monitor.start()); // starting twice does not double the announcements
    QSignalSpy arrived(&monitor, &DeviceMonitor::deviceArrived);
    QSignalSpy removed(&monitor, &DeviceMonitor::deviceRemoved);

    emit fake_->deviceArrived("/dev/hidraw8");
    // A count of one covers the repeated start() as well: a second connection would have produced
    // two announcements.
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toString(), QStringLiteral("/dev/hidraw8"));
    QCOMPARE(removed.count(), 0);
}

void TestDeviceMonitor::removalTellsWhetherTheDeviceIsInUse_data()
{
    QTest::addColumn<QString>("removedPath");
    QTest::addColumn<bool>("linked");
    // The removal signal is expected in every row; only the answer of IsDeviceInUse() differs. It
    // takes a running link and a matching path, compared without regard to case, and an empty path
    // never matches.
    QTest::addColumn<bool>("inUse");
    QTest::newRow("the device in use") << "/dev/hidraw3" << true << true;
    QTest::newRow("differs only in case") << "/DEV/HIDRAW3" << true << true;
    QTest::newRow("another device") << "/dev/hidraw4" << true << false;
    QTest::newRow("no link running") << "/dev/hidraw3" << false << false;
    QTest::newRow("empty path") << "" << true << false;
}

void TestDeviceMonitor::removalTellsWhetherTheDeviceIsInUse()
{
    QFETCH(QString, removedPath);
    QFETCH(bool, linked);
    QFETCH(bool, inUse);
    g_UsbLinked = linked;
    DeviceMonitor monitor;
    QVERIFY(monitor.start());
    QSignalSpy removed(&monitor, &DeviceMonitor::deviceRemoved);

    emit fake_->deviceRemoved(removedPath);
    // Checked right after the emit, without an event loop, so the monitor has to relay the signal
    // synchronously.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), removedPath);
    QCOMPARE(DeviceMonitor::IsDeviceInUse(removedPath), inUse);
}

void TestDeviceMonitor::removalOfTheDeviceInUseAfterClose()
{
    // Shows that the path counts as in use beforehand, so the check after CloseUSB() proves a
    // change.
    QVERIFY(DeviceMonitor::IsDeviceInUse("/dev/hidraw3"));
    tool_.CloseUSB();
    QVERIFY(!DeviceMonitor::IsDeviceInUse("/dev/hidraw3"));
}

// No widgets are involved, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDeviceMonitor)
#include "tst_DeviceMonitor.moc"
