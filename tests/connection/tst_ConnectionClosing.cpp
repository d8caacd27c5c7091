// Closing the main window with a link: the last edit and a typed value reach the unit,
// the drain waits for the link's events and ends at its limit, and nothing is shown.
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include "app/LoadDisplayDlg.h"
#include "app/MXQ736.h"
#include "app/ShutdownSignals.h"
#include "app/Startup.h"
#include "channels/OutEQControls.h"
#include "controls/NumSpin.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/HID_UsbTool.h"
#include "device/link/FrameCodec.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "tests/connection/ConnectionCase.h"
#include "tests/connection/LinkedWindow.h"

namespace {

// Passes of the GUI thread's event loop (each wake-up or call that finds nothing).
class LoopPasses : public QObject {
public:
    LoopPasses()
    {
        QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
        connect(d, &QAbstractEventDispatcher::awake, this, [this] { ++passes; });
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ++passes; });
    }
    int passes = 0;
};

const uint8_t* UnitOutput(VirtualUnit* unit, int channel, ProgramBlock& copy)
{
    copy = unit->liveProgram();
    return copy.outputs[channel].bytes;
}

} // namespace

class tst_ConnectionClosing : public QObject, private ConnectionCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }
    void init() { StartTest(); }

    // An edit made just before the window closes still reaches the unit; the worker is
    // joined, the device closed and its claim free.
    void closingWithALinkSendsTheLastEdit()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        w.window->ConnectUSB(false);
        QVERIFY(w.waitLinkedAndRead());
        const QString own = g_DevicePath;
        WriteS16(g_LiveProgram.outputs[1].bytes + 31 * 8 + 2, 432);
        w.window->ShutDown();
        QVERIFY(!w.window->Link());
        QVERIFY(!g_UsbLinked);
        QVERIFY(HID_UsbTool().IsPathFree(own));
        QCOMPARE(int(ReadS16(backend.unit(0)->liveProgram().outputs[1].bytes + 31 * 8 + 2)), 432);
        QCOMPARE(shell->exitCodes.last(), 0);
    }

    // A value typed without Return is applied and sent by every way out, before the link
    // ends; the window then goes without any child's signal reaching it.
    void closingAppliesTheTypedValue_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("box");
        for (const char* path : {"close button", "window manager", "SIGTERM"})
            for (const char* box : {"band gain", "crossover frequency"})
                QTest::addRow("%s, %s", path, box) << QString::fromLatin1(path) << QString::fromLatin1(box);
    }
    void closingAppliesTheTypedValue()
    {
        QFETCH(QString, path);
        QFETCH(QString, box);
        const bool band = box == QLatin1String("band gain");
        VirtualBackend backend(1);
        auto w = std::make_unique<LinkedWindow>(&backend);
        MXQ736* window = w->window.get();
        ShutdownSignals stopSignals;
        QVERIFY(stopSignals.IsActive());
        connect(&stopSignals, &ShutdownSignals::received, window, &MXQ736::ShutDown);
        qApp->installEventFilter(window);
        window->show();
        window->ConnectUSB(false);
        QVERIFY(w->waitLinkedAndRead());
        QVERIFY(w->waitIdle());
        QTRY_VERIFY_WITH_TIMEOUT(!window->WaitDialog()->isVisible(), 8000);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));

        NumSpin* spin = band ? window->findChildren<OutEQControls*>().at(4)->findChild<NumSpin*>("QSpin_EQDB")
                             : window->findChild<NumSpin*>("QSP_LoFreq");
        QVERIFY(spin);
        spin->setFocus(Qt::MouseFocusReason);
        QVERIFY(spin->hasFocus());
        spin->selectAll();
        QTest::keyClicks(spin, band ? QStringLiteral("-5.5") : QStringLiteral("5000"));
        const int offset = band ? 4 * 8 + kBandGain : kOutLpFreq;
        const int expected = band ? 545 : 5000;
        QVERIFY(ReadS16(OutputBytes(g_LiveProgram, 0) + offset) != expected);

        const int exits = shell->exitCodes.size();
        if (path == QLatin1String("close button"))
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnMenu_Close")), Qt::LeftButton);
        else if (path == QLatin1String("window manager"))
            window->close();
        else
            ::raise(SIGTERM);
        QVERIFY(QTest::qWaitFor([&] { return shell->exitCodes.size() > exits; }, 10000));
        QVERIFY(window->IsShutDown());
        QVERIFY(!g_UsbLinked);
        ProgramBlock unit;
        QCOMPARE(int(ReadS16(UnitOutput(backend.unit(0), 0, unit) + offset)), expected);
        QCOMPARE(int(ReadS16(OutputBytes(g_LiveProgram, 0) + offset)), expected);
        QVERIFY(shell->presenter.messages.isEmpty());
        // Torn down as the program does after its loop: nothing reaches the half-gone
        // window (the sanitizers end the test at once if anything does).
        window->hide();
        w.reset();
    }

    // The drain at closing sleeps between the link's events instead of spinning.
    void closingDrainWaitsForEvents()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        w.window->LinkSettingsForLinks().replyTimeoutMs = 3000;
        w.window->ConnectUSB(false);
        QVERIFY(w.waitLinkedAndRead());
        QVERIFY(w.waitIdle());
        VirtualUnit* unit = backend.unit(0);
        FaultSpec slow;
        slow.kind = UnitFault::Delay;
        slow.value = 800;
        unit->addFault(slow);
        WriteS16(g_LiveProgram.outputs[2].bytes + 31 * 8 + 2, 444);
        LoopPasses loop;
        w.window->ShutDown();
        ProgramBlock copy;
        QCOMPARE(int(ReadS16(UnitOutput(unit, 2, copy) + 31 * 8 + 2)), 444);
        // About one pass per reply and timer; a spinning loop makes thousands.
        QVERIFY2(loop.passes < 200, qPrintable(QString::number(loop.passes)));
    }

    // A unit that has stopped answering holds the close for the drain's limit, not for the
    // reply limit, whatever the phase of the clock when closing begins.
    void closingWithASilentUnitEndsAtTheDrainLimit_data()
    {
        QTest::addColumn<int>("phase");
        for (int phase = 0; phase < 1000; phase += 125)
            QTest::addRow("at %d ms", phase) << phase;
    }
    void closingWithASilentUnitEndsAtTheDrainLimit()
    {
        QFETCH(int, phase);
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyLinkDrainMs, 1000);
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        w.window->LinkSettingsForLinks().replyTimeoutMs = 5000;
        w.window->ConnectUSB(false);
        QVERIFY(w.waitLinkedAndRead());
        QVERIFY(w.waitIdle());
        VirtualUnit* unit = backend.unit(0);
        FaultSpec silent;
        silent.kind = UnitFault::Silence;
        silent.onClass = kClassOutput;
        silent.onId = 2;
        unit->addFault(silent);
        const int mark = unit->requestCount();
        WriteS16(g_LiveProgram.outputs[2].bytes + kOutGain, 444);
        auto writeReceived = [&] {
            for (const QByteArray& frame : unit->requestLog().since(mark)) {
                FrameHeader h;
                if (ReadFrameHeader(frame, h) && h.kind == kKindWrite && h.cls == kClassOutput && h.id == 2)
                    return true;
            }
            return false;
        };
        QVERIFY(QTest::qWaitFor(writeReceived, 5000));
        // Start closing at the given millisecond of the monotonic clock the timers run on.
        QElapsedTimer clock;
        clock.start();
        std::this_thread::sleep_for(std::chrono::milliseconds((phase - clock.msecsSinceReference() % 1000 + 1000) % 1000));
        clock.start();
        w.window->ShutDown();
        const qint64 took = clock.elapsed();
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).remove(g_SettingsKeyLinkDrainMs);
        QVERIFY(!g_UsbLinked);
        QVERIFY2(took >= 950 && took < 4000, qPrintable(QString::number(took)));
        QVERIFY(shell->presenter.messages.isEmpty());
    }

    // Once closing has begun nothing is shown: a link lost in the drain ends it without the
    // notice, a transfer queued just before it goes out without the overlay.
    void closingShowsNothing_data()
    {
        QTest::addColumn<QString>("during");
        QTest::newRow("link lost") << "link lost";
        QTest::newRow("transfer queued") << "transfer queued";
    }
    void closingShowsNothing()
    {
        QFETCH(QString, during);
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyLinkDrainMs, 10000);
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        w.window->ConnectUSB(false);
        QVERIFY(w.waitLinkedAndRead());
        QVERIFY(w.waitIdle());
        VirtualUnit* unit = backend.unit(0);
        ShowCounter overlay(w.window->WaitDialog());
        shell->presenter.clear();
        WriteS16(g_LiveProgram.outputs[2].bytes + 31 * 8 + 2, 321);
        if (during == QLatin1String("link lost")) {
            FaultSpec unplug;
            unplug.kind = UnitFault::RemoveAt;
            unit->addFault(unplug);
        } else {
            g_CommandPending = g_DownloadSinglePending = true;
        }
        QElapsedTimer clock;
        clock.start();
        w.window->ShutDown();
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).remove(g_SettingsKeyLinkDrainMs);
        QVERIFY(!g_UsbLinked);
        QVERIFY(shell->presenter.messages.isEmpty());
        QVERIFY(shell->presenter.dialogs.isEmpty());
        QCOMPARE(overlay.shows, 0);
        if (during == QLatin1String("link lost")) {
            QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        } else {
            QVERIFY(!g_DownloadSinglePending);
            ProgramBlock copy;
            QCOMPARE(int(ReadS16(UnitOutput(unit, 2, copy) + 31 * 8 + 2)), 321);
        }
        // Progress posted meanwhile is not shown either.
        QCoreApplication::processEvents();
        QCOMPARE(overlay.shows, 0);
    }
};

QTEST_MAIN(tst_ConnectionClosing)
#include "tst_ConnectionClosing.moc"
