// Firmware upgrades end to end: file, upgrade worker, HID layer and the virtual loader.
#include <QtTest>

#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <mutex>

#include "device/link/DataCommunication.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/HID_UsbTool.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/firmware/UpgradeStart.h"
#include "device/firmware/UpgradeFrameBuilder.h"
#include "device/firmware/UpgradeTiming.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"
#include "tests/firmware/FirmwareFiles.h"

using namespace fw;

// QFETCH and addColumn need these types registered with Qt's meta-type system. Registering
// FaultSpec also makes QVector<FaultSpec> usable as a column type.
Q_DECLARE_METATYPE(FaultSpec)
Q_DECLARE_METATYPE(LoaderTiming)

namespace {

constexpr double kScale = 0.08;  // restart wait 520 ms, shortest reply limit 240 ms
// The GUI thread's re-open: the worker waits for its answer this long and 160 ms more, so a
// re-open that the unit answers at once still has seconds for a slow GUI thread.
constexpr int kReopenLimitMs = 4000;

QString Repeat(char c, int n) { return QString(n, QChar(c)); }

// Requests are counted from 1, the restart command being the first. The meaning of value depends
// on the kind; for UnknownStatus it is the status letter the unit answers with.
FaultSpec Fault(UnitFault kind, int request, int value = 0)
{
    FaultSpec f;
    f.kind = kind;
    f.request = request;
    f.value = value;
    return f;
}

// Records what is written and never answers.
class RecordingDevice : public ReportDevice {
public:
    // Reports success so that the sender carries on to its next report. The lock is needed because
    // the test reads the list from its own thread.
    bool writeReport(const QByteArray& report, int) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_written.append(report);
        return true;
    }
    // Sleeps 5 ms at most, whatever the caller asked for, so a polling caller neither spins nor is
    // held up when it is told to stop.
    ReadResult readReport(QByteArray&, int timeoutMs) override
    {
        QThread::msleep(ulong(std::min(timeoutMs, 5)));
        return ReadResult::Timeout;
    }
    void drain() override {}
    void close() override {}
    QString path() const override { return QStringLiteral("recording"); }
    // Returns a copy taken under the lock, so the caller can walk through it while more reports
    // may still arrive.
    QVector<QByteArray> written() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_written;
    }

private:
    mutable std::mutex m_mutex;
    QVector<QByteArray> m_written;
};

}  // namespace

// Runs each upgrade against a fresh virtual unit. init() builds the unit, start() opens it,
// connects the link's signals to the counters below and launches the upgrade, and waitEnd() runs
// the event loop until one of the two end signals arrives. The tests then compare what the unit
// received with what the signals reported, and cleanup() takes everything down in reverse.
class TestUpgradeTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void upgrades_data();
    void upgrades();
    void upgradeFromTheLoadedFile();
    void failures_data();
    void failures();
    void wrongCheckByteIsRefusedByTheLoader();
    void restartWaitsBeforeTheReopen();
    void stopCutsTheReopenWaitShort();
    void stopDuringTheWake();
    void nothingToSend();
    void wakePatternComesFirst();

private:
    bool open();
    FirmwareTransfer transferOf(const QByteArray& file);
    void start(const FirmwareTransfer& transfer, bool answerReopen = true);
    bool waitEnd(int ms = 30000);

    QTemporaryDir settingsDir_;
    std::unique_ptr<VirtualBackend> backend_;
    std::unique_ptr<DataCommunication> link_;
    HID_UsbTool tool_;
    // Owned by backend_, so it is valid from init() until cleanup() resets the backend.
    VirtualUnit* unit_ = nullptr;
    QList<int> progress_;
    QStringList texts_;
    // done_ and closed_ are counters, not flags, so that an end signalled twice fails the
    // comparisons with 1.
    int done_ = 0;
    int closed_ = 0;
    int reopens_ = 0;
    // The value of g_UpgradeCommand at each re-open request, in order.
    QList<int> commandAtReopen_;
    QElapsedTimer clock_;
    // Milliseconds on clock_ at the first re-open request; -1 until there is one.
    qint64 firstReopenAt_ = -1;
};

void TestUpgradeTransfer::initTestCase()
{
    // Keeps the run away from the user's own settings and data folders. QSettings::setPath affects
    // only objects created afterwards, so this comes before any test.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    HID_UsbTool::SetReopenTimeLimit(kReopenLimitMs);
}

void TestUpgradeTransfer::init()
{
    // These globals outlive a test, so paths found by the previous one have to go before a new
    // search.
    g_DevicePath.clear();
    g_DevicePaths.clear();
    progress_.clear();
    texts_.clear();
    commandAtReopen_.clear();
    done_ = closed_ = reopens_ = 0;
    firstReopenAt_ = -1;
    backend_ = std::make_unique<VirtualBackend>(1);
    SetDeviceBackend(backend_.get());
    unit_ = backend_->unit(0);
    unit_->setReportTime(std::chrono::microseconds(0));
    LoaderTiming t;
    // 50 ms is well below the scaled restart wait of 520 ms, so by default the loader is back
    // before the re-open is requested.
    t.bootMs = 50;
    unit_->setLoaderTiming(t);
}

// The order matters: the session stops before its link is destroyed, the device is closed while
// its backend still exists, and the backend is unregistered before it is freed. link_ is null for
// a test that uses a local link.
void TestUpgradeTransfer::cleanup()
{
    if (link_)
        QVERIFY(link_->StopSession());
    link_.reset();
    tool_.CloseUSB();
    SetDeviceBackend(nullptr);
    backend_.reset();
}

bool TestUpgradeTransfer::open()
{
    if (!tool_.FindDevices())
        return false;
    // The upgrade has its own device list and index. It starts as a copy of the search result, and
    // upgrades() later checks that entry 0 follows the loader to a new node name.
    g_UpgradeDevicePaths = g_DevicePaths;
    g_UpgradeDeviceIndex = 0;
    g_DevicePath = g_UpgradeDevicePaths.at(0);
    return tool_.OpenDevice();
}

// Stops the whole program on a refused file, since that means the test's own data is wrong.
// QVERIFY cannot be used here because it returns without a value.
FirmwareTransfer TestUpgradeTransfer::transferOf(const QByteArray& file)
{
    const FirmwareParse p = ParseFirmware(file);
    if (!p.ok())
        qFatal("test file refused: %s", qPrintable(FirmwareErrorText(p.error)));
    return p.transfer;
}

// Settings and connections are complete before StartUpgrade, so no early signal is missed. With
// this as context object, the lambdas run in the test's thread through the event loop, which is
// why the counters need no lock. Passing false for answerReopen leaves the worker waiting for its
// device.
void TestUpgradeTransfer::start(const FirmwareTransfer& transfer, bool answerReopen)
{
    QVERIFY(open());
    link_ = std::make_unique<DataCommunication>();
    link_->Settings().upgradeTimeScale = kScale;
    link_->Settings().readSliceMs = 10;
    DataCommunication* link = link_.get();
    connect(link, &DataCommunication::submitPersent, this, [this](int p) { progress_ << p; });
    connect(link, &DataCommunication::showHexProcess, this, [this](const QString& t) { texts_ << t; });
    connect(link, &DataCommunication::closeUpDateHex, this, [this] { ++done_; });
    connect(link, &DataCommunication::USB_Closed, this, [this] { ++closed_; });
    connect(link, &DataCommunication::ReOpenUSB, this, [this, link, answerReopen] {
        ++reopens_;
        // Recorded before the answer below, because after it the worker may move on to another
        // command.
        commandAtReopen_ << g_UpgradeCommand.load();
        if (firstReopenAt_ < 0)
            firstReopenAt_ = clock_.elapsed();
        if (answerReopen)
            link->ReopenUpgradeDevice();
    });
    // Started before the upgrade, so the time of the first re-open includes the wake pattern.
    clock_.start();
    QVERIFY(StartUpgrade(*link, HID_UsbTool::Device(), transfer));
}

// Returns on success or on a lost link, so the caller must check which of the two counters moved.
// False means neither signal came in time.
bool TestUpgradeTransfer::waitEnd(int ms)
{
    return QTest::qWaitFor([this] { return done_ > 0 || closed_ > 0; }, ms);
}

void TestUpgradeTransfer::upgrades_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("commands");
    QTest::addColumn<LoaderTiming>("timing");
    QTest::addColumn<QString>("restartPath");

    // '6' restarts, ':' erases and each ';' carries a chunk. The image has 262139 bytes: 5957
    // chunks of 44 bytes make 262108, and one last chunk takes the remaining 31, which gives 5958.
    const QString dsp = "6:" + Repeat(';', 5958);
    LoaderTiming normal;
    normal.bootMs = 50;
    LoaderTiming silentRestart = normal;
    silentRestart.answerRestart = false;
    LoaderTiming slowBoot = normal;
    slowBoot.bootMs = 700;  // longer than the restart wait: the re-open waits for it

    QTest::newRow("DSP only") << LargeFile(-1, -1) << dsp + "9" << normal << QString();
    // Panel and MCU data go out in chunks of 48 bytes after a 4-byte header. The 100 bytes here
    // need three '8' commands (48 + 48 + 4) between the header '7' and the finish '9'.
    QTest::newRow("DSP and MCU") << LargeFile(4 + 100, -1) << dsp + "78889" << normal << QString();
    // A panel image costs a second restart: '6' twice, then header '1', three chunks '2' and the
    // check '3'. The closing '9' is sent even without an MCU image.
    QTest::newRow("panel only") << SmallFile(-1, 4 + 100) << "66122239" << normal << QString();
    QTest::newRow("panel and MCU") << SmallFile(4 + 60, 4 + 100) << "6612223" + QString("7889") << normal
                                   << QString();
    QTest::newRow("MCU only") << SmallFile(4 + 100, -1) << "678889" << normal << QString();
    QTest::newRow("MCU only, loader under a new node name")
        << SmallFile(4 + 100, -1) << "678889" << normal << QString("virtual:zrv-k720m-0-loader");
    // The unit disappears without answering '6'. The upgrade is expected to take that as a restart
    // and go on.
    QTest::newRow("restart gone before its answer") << SmallFile(4 + 100, -1) << "678889" << silentRestart
                                                    << QString();
    QTest::newRow("panel and MCU, loader under a new node name")
        << SmallFile(4 + 60, 4 + 100) << "66122237889" << normal << QString("virtual:loader");
    QTest::newRow("loader slower than the restart wait") << SmallFile(4 + 100, -1) << "678889" << slowBoot
                                                         << QString();
}

void TestUpgradeTransfer::upgrades()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, commands);
    QFETCH(LoaderTiming, timing);
    QFETCH(QString, restartPath);
    unit_->setLoaderTiming(timing);
    unit_->setRestartPath(restartPath);
    const FirmwareTransfer t = transferOf(file);

    start(t);
    QVERIFY(waitEnd());
    QCOMPARE(closed_, 0);
    QCOMPARE(done_, 1);
    QCOMPARE(QString::fromLatin1(unit_->upgradeCommands()), commands);
    QVERIFY(unit_->upgradeFinished());
    QCOMPARE(unit_->loaderDspImage(), t.dsp);
    // The loader keeps whole 48-byte chunks, so panel and MCU images are compared with their
    // padded form. The DSP image is compared at its exact length.
    QCOMPARE(unit_->loaderPanelImage(), Padded(t.panel));
    QCOMPARE(unit_->loaderMcuImage(), Padded(t.mcu));

    // Every answered command counts; the frame total comes last.
    const int answered = commands.size() - (timing.answerRestart ? 0 : commands.count('6'));
    // For "678889" progress runs from 1 to 6 and then gives the frame total, seven values in all.
    // When the restart is not answered, its '6' does not count and six values remain.
    QCOMPARE(progress_.size(), answered + 1);
    for (int i = 0; i < answered; ++i)
        QCOMPARE(progress_.at(i), i + 1);
    QCOMPARE(progress_.last(), t.session.frameTotal);
    QCOMPARE(texts_.first(), QString("连接Usb"));
    QCOMPARE(texts_.contains("擦除中..."), !t.dsp.isEmpty());
    // Every restart leads to one re-open request, so an upgrade with a panel image asks twice.
    QCOMPARE(reopens_, commands.count('6'));
    for (int c : commandAtReopen_)
        QCOMPARE(c, int('6'));
    if (!restartPath.isEmpty()) {
        QCOMPARE(g_UpgradeDevicePaths.at(0), restartPath);
        QCOMPARE(HID_UsbTool::Device()->path(), restartPath);
    }
    // The end signal can arrive before the command is cleared, hence the polling.
    QTRY_COMPARE(g_UpgradeCommand.load(), 0);
}

// Takes the path without explicit arguments: LoadFirmwareFile keeps the parsed file, and
// StartUpgrade finds both transfer and device by itself.
void TestUpgradeTransfer::upgradeFromTheLoadedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("firmware.bin");
    const QByteArray file = SmallFile(4 + 200, 4 + 90);
    {
        // The inner scope closes the file, which flushes it to disk before it is loaded.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(file), qint64(file.size()));
    }
    QVERIFY(LoadFirmwareFile(path));
    QVERIFY(open());
    link_ = std::make_unique<DataCommunication>();
    link_->Settings().upgradeTimeScale = kScale;
    connect(link_.get(), &DataCommunication::ReOpenUSB, link_.get(), &DataCommunication::ReopenUpgradeDevice);
    connect(link_.get(), &DataCommunication::closeUpDateHex, this, [this] { ++done_; });
    connect(link_.get(), &DataCommunication::USB_Closed, this, [this] { ++closed_; });
    QVERIFY(StartUpgrade(*link_));
    QVERIFY(waitEnd());
    QCOMPARE(done_, 1);
    // The loader holds the file's bytes: MCU from offset 4, panel behind its tag.
    const int panelTag = file.indexOf("WPAN");
    // left() cuts off the loader's padding. The search above takes the first "WPAN", so the MCU
    // bytes must not contain that tag.
    QCOMPARE(unit_->loaderMcuImage().left(panelTag - 4), file.mid(4, panelTag - 4));
    QCOMPARE(unit_->loaderPanelImage().left(file.size() - panelTag - 4), file.mid(panelTag + 4));
    // 90 panel bytes need two '2' chunks and 200 MCU bytes need five '8' chunks.
    QCOMPARE(QString::fromLatin1(unit_->upgradeCommands()), "661223" + QString("7") + "888889");
}

// The column sent holds every command the unit received, so its last letter is where the upgrade
// gave up. An unanswered chunk ends it at once, without a resend.
void TestUpgradeTransfer::failures_data()
{
    // MCU only: request 1 '6', 2 '7', 3..5 '8', 6 '9'.
    QTest::addColumn<QVector<FaultSpec>>("faults");
    QTest::addColumn<int>("bootMs");
    QTest::addColumn<QString>("sent");

    QTest::newRow("no answer to a chunk") << QVector<FaultSpec>{Fault(UnitFault::Silence, 3)} << 50 << "678";
    QTest::newRow("no answer to the restart") << QVector<FaultSpec>{Fault(UnitFault::Silence, 1)} << 50 << "6";
    QTest::newRow("no answer to the finish") << QVector<FaultSpec>{Fault(UnitFault::Silence, 6)} << 50 << "678889";
    QTest::newRow("answer to another command") << QVector<FaultSpec>{Fault(UnitFault::WrongEcho, 2)} << 50 << "67";
    QTest::newRow("bad check byte in the answer") << QVector<FaultSpec>{Fault(UnitFault::BadCheck, 3)} << 50
                                                  << "678";
    QTest::newRow("busy answer") << QVector<FaultSpec>{Fault(UnitFault::BusyFrames, 4, 1)} << 50 << "6788";
    QTest::newRow("unit pulled during a chunk") << QVector<FaultSpec>{Fault(UnitFault::RemoveAt, 4)} << 50
                                                << "6788";
    // A negative boot time means that the unit never returns after the restart.
    QTest::newRow("loader never comes back") << QVector<FaultSpec>{} << -1 << "6";
    // A refused finish is not repeated: '9' appears once, here and in the next row.
    QTest::newRow("finish answered with another status")
        << QVector<FaultSpec>{Fault(UnitFault::UnknownStatus, 6, 'E')} << 50 << "678889";
    QTest::newRow("finish answered 'not complete'")
        << QVector<FaultSpec>{Fault(UnitFault::UnknownStatus, 6, 'R')} << 50 << "678889";
    // A refused chunk is sent again. The first '8' and three resends are requests 3 to 6, all
    // refused, which makes "678888".
    QTest::newRow("chunk refused again and again")
        << QVector<FaultSpec>{Fault(UnitFault::UnknownStatus, 3, 'E'), Fault(UnitFault::UnknownStatus, 4, 'E'),
                              Fault(UnitFault::UnknownStatus, 5, 'E'), Fault(UnitFault::UnknownStatus, 6, 'E')}
        << 50 << "678888";
}

void TestUpgradeTransfer::failures()
{
    QFETCH(QVector<FaultSpec>, faults);
    QFETCH(int, bootMs);
    QFETCH(QString, sent);
    for (const FaultSpec& f : faults)
        unit_->addFault(f);
    LoaderTiming t;
    t.bootMs = bootMs;
    unit_->setLoaderTiming(t);

    start(transferOf(SmallFile(4 + 100, -1)));
    QVERIFY(waitEnd());
    // Gives a second or late end signal time to arrive, so the exact counts below mean something.
    QTest::qWait(50);
    QCOMPARE(closed_, 1);
    QCOMPARE(done_, 0);
    QCOMPARE(QString::fromLatin1(unit_->upgradeCommands()), sent);
    // Stopping must also succeed after the upgrade has already failed; cleanup() then does it once
    // more.
    QVERIFY(link_->StopSession());
    QVERIFY(!link_->IsRunning());
}

void TestUpgradeTransfer::wrongCheckByteIsRefusedByTheLoader()
{
    FirmwareTransfer t = transferOf(SmallFile(4 + 100, 4 + 30));
    // One flipped bit makes the check byte differ from the one the loader computes over the panel
    // data.
    t.session.panelCheck ^= 0x01;
    start(t);
    QVERIFY(waitEnd());
    QCOMPARE(closed_, 1);
    QCOMPARE(done_, 0);
    // '3' refused, sent again up to the resend limit, then the link is given up.
    QCOMPARE(QString::fromLatin1(unit_->upgradeCommands()), "6612" + Repeat('3', 4));
}

void TestUpgradeTransfer::restartWaitsBeforeTheReopen()
{
    start(transferOf(SmallFile(4 + 100, -1)));
    QVERIFY(waitEnd());
    QCOMPARE(done_, 1);
    // The wake pattern and the restart wait come first.
    const UpgradeTiming timing(kScale);
    // The clock also covers the start-up of the upgrade, which can only add time, so a lower bound
    // is enough.
    QVERIFY2(firstReopenAt_ >= timing.wakeLengthMs() + timing.restartWaitMs(), qPrintable(QString::number(firstReopenAt_)));
}

void TestUpgradeTransfer::stopCutsTheReopenWaitShort()
{
    HID_UsbTool::SetReopenTimeLimit(60000);  // the answer would take a minute
    // With the re-open request left unanswered, the worker stays in its wait until it is stopped.
    start(transferOf(SmallFile(4 + 100, -1)), false);
    QVERIFY(QTest::qWaitFor([this] { return reopens_ > 0; }, 10000));
    QElapsedTimer stop;
    stop.start();
    QVERIFY(link_->StopSession());
    QVERIFY(stop.elapsed() < 15000);  // not the minute
    HID_UsbTool::SetReopenTimeLimit(kReopenLimitMs);
    // A requested stop reports neither a finished upgrade nor a lost link.
    QCOMPARE(closed_, 0);
    QCOMPARE(done_, 0);
}

// Sets up the link itself because start() would fix the short time scale.
void TestUpgradeTransfer::stopDuringTheWake()
{
    link_.reset();
    QVERIFY(open());
    link_ = std::make_unique<DataCommunication>();
    link_->Settings().upgradeTimeScale = 30;  // a thirty-second wake
    QVERIFY(StartUpgrade(*link_, HID_UsbTool::Device(), transferOf(SmallFile(4 + 100, -1))));
    // 100 ms lands well inside the wake, so the stop must come before the first command is sent.
    QTest::qWait(100);
    QElapsedTimer stop;
    stop.start();
    QVERIFY(link_->StopSession());
    QVERIFY(stop.elapsed() < 10000);
    QCOMPARE(unit_->upgradeCommands(), QByteArray());
}

// An empty transfer is still accepted by StartUpgrade. The refusal arrives later as USB_Closed,
// and not even the restart command goes out.
void TestUpgradeTransfer::nothingToSend()
{
    start(FirmwareTransfer());
    QVERIFY(waitEnd(5000));
    QCOMPARE(closed_, 1);
    QCOMPARE(done_, 0);
    QCOMPARE(unit_->upgradeCommands(), QByteArray());
}

// The slot defined below this line still runs, since moc lists slots from the class declaration.
QTEST_GUILESS_MAIN(TestUpgradeTransfer)
#include "tst_UpgradeTransfer.moc"

void TestUpgradeTransfer::wakePatternComesFirst()
{
    // Declared before the link, so it outlives the link that writes to it.
    RecordingDevice device;
    DataCommunication link;
    link.Settings().upgradeTimeScale = kScale;
    link.Settings().readSliceMs = 10;
    int closed = 0;
    connect(&link, &DataCommunication::USB_Closed, this, [&closed] { ++closed; });
    QVERIFY(StartUpgrade(link, &device, transferOf(SmallFile(4 + 100, -1))));
    QVERIFY(QTest::qWaitFor([&closed] { return closed > 0; }, 10000));  // the restart is never answered
    QVERIFY(link.StopSession());

    const QVector<QByteArray> written = device.written();
    const UpgradeTiming timing(kScale);
    // One report per interval over the wake length, then the restart command.
    QCOMPARE(written.size() - 1, timing.wakeLengthMs() / timing.wakeIntervalMs());
    QByteArray wake(kReportSize, '\0');
    // Byte 0 stays zero and the two values alternate from byte 1. The report size has to be odd,
    // or the last pair would run past the end.
    for (int i = 1; i < kReportSize; i += 2) {
        wake[i] = char(0x43);
        wake[i + 1] = char(0x11);
    }
    for (int i = 0; i + 1 < written.size(); ++i)
        QCOMPARE(written.at(i), wake);
    // Then the restart command alone, in one report.
    QCOMPARE(written.last().mid(1, 32), UpgradeFrameBuilder::BuildCommand('6', QByteArray(16, '\0')));
}
