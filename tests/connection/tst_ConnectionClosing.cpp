// Closing the main window with a link: the last edit and a typed value reach the unit,
// the drain waits for the link's events and ends at its limit, and nothing is shown.
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <cstring>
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
#include "model/presetfile/PresetJsonFile.h"
#include "presets/PresetFileBtn.h"
#include "tests/connection/ConnectionCase.h"
#include "tests/connection/LinkedWindow.h"
#include "tests/support/StopSignalDefaults.h"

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

// Output channels on which the unit's live program and the window's differ.
QList<int> ChannelsApart(VirtualUnit* unit)
{
    const ProgramBlock held = unit->liveProgram();
    QList<int> apart;
    for (int ch = 0; ch < kOutputCount; ++ch)
        if (std::memcmp(held.outputs[ch].bytes, g_LiveProgram.outputs[ch].bytes, sizeof(OutputChannelRecord)) != 0)
            apart << ch;
    return apart;
}

// Every band gain of every output away from its flat value, differently per band.
void MarkBands(ProgramBlock& program)
{
    for (int ch = 0; ch < kOutputCount; ++ch)
        for (int band = 0; band < kOutputBandCount; ++band)
            WriteS16(program.outputs[ch].bytes + kItemSize * band + kBandGain, 560 + (ch + band) % 30);
}

// The unit answers every read of the given group's channels late, within the silence limit.
void SlowReads(VirtualUnit* unit, int group, int delayMs)
{
    for (int ch = 0; ch < kOutputCount; ++ch) {
        FaultSpec slow;
        slow.kind = UnitFault::Delay;
        slow.value = delayMs;
        slow.onClass = kClassOutput;
        slow.onId = ch;
        slow.onGroup = group;
        unit->addFault(slow);
    }
}

bool Received(VirtualUnit* unit, int mark, int kind, int cls, int id, int group)
{
    for (const QByteArray& frame : unit->requestLog().since(mark)) {
        FrameHeader h;
        if (ReadFrameHeader(frame, h) && h.kind == kind && h.cls == cls && h.id == id && h.group == group)
            return true;
    }
    return false;
}

} // namespace

class tst_ConnectionClosing : public QObject, private ConnectionCase {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UndoInheritedStopSignalIgnore();
        StartCase();
    }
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

    // Closing right after work that takes the unit seconds: the drain goes on while the
    // unit answers, with the wait overlay over the window, and finishes it.
    void closingFinishesWhatTheUnitAnswers_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("reset EQ on six linked outputs") << "reset";
        QTest::newRow("whole-unit save in its read") << "save";
        QTest::newRow("edit held behind a recall") << "recall";
    }
    void closingFinishesWhatTheUnitAnswers()
    {
        QFETCH(QString, work);
        constexpr int kPlace = 4;
        constexpr int kEdited = 345;
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        ProgramBlock marked = unit->liveProgram();
        MarkBands(marked);
        unit->setLiveProgram(marked);
        ProgramBlock stored = unit->storedProgram(kPlace);
        WriteS16(stored.outputs[0].bytes + kOutGain, 222);
        std::memcpy(stored.name, "Four\0", 5);
        unit->setStoredProgram(kPlace, stored);
        LinkedWindow w(&backend);
        MXQ736* window = w.window.get();
        window->ConnectUSB(false);
        QVERIFY(w.waitLinkedAndRead());
        QVERIFY(w.waitIdle());
        QTRY_VERIFY_WITH_TIMEOUT(!window->WaitDialog()->isVisible(), 8000);
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("Unit.jsah"));
        const int mark = unit->requestCount();
        if (work == QLatin1String("reset")) {
            // 186 band writes, each followed by the program name.
            for (int ch = 0; ch < kOutputCount; ++ch)
                g_LinkGroup[ch] = g_LinkGroup[0];
            shell->presenter.messageAnswers << 1;
            QVERIFY(QMetaObject::invokeMethod(window, "on_QBtn_EQ_Reset_clicked"));
            QCOMPARE(ChannelsApart(unit).size(), kOutputCount);
        } else if (work == QLatin1String("save")) {
            // 36 reads of the stored programs, more than a second in all.
            for (int g = 1; g <= kUserProgramCount; ++g)
                SlowReads(unit, g, 50);
            shell->presenter.fileAnswers << files.filePath(QStringLiteral("Unit"));
            window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"))->OnSaveAllPreset();
            QVERIFY(QTest::qWaitFor([&] { return Received(unit, mark, kKindRead, kClassOutput, 0, 1); }, 10000));
        } else {
            // The recall's six reads take the unit about two seconds; the gain of channel 0 is
            // edited once its read has come back, so the edit waits for the rest.
            SlowReads(unit, kPlace, 350);
            std::memcpy(g_LiveProgram.name, stored.name, 16);
            g_McuPresetSlot = kPlace;
            g_SystemRecords[kSysProgramNumber] = g_SentSystemRecords[kSysProgramNumber] = kPlace;
            g_ReadUnitPresetPending = g_CommandPending = true;
            QVERIFY(QTest::qWaitFor([&] { return ReadS16(g_LiveProgram.outputs[0].bytes + kOutGain) == 222; }, 10000));
            WriteS16(g_LiveProgram.outputs[0].bytes + kOutGain, kEdited);
        }
        const int messages = shell->presenter.messages.size();
        // The drain runs timers: this one looks at the overlay while it goes on.
        int overlaySeen = 0;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] { overlaySeen += window->WaitDialog()->isVisible(); });
        look.start(20);
        window->ShutDown();
        look.stop();
        QVERIFY(!g_UsbLinked);
        QCOMPARE(ChannelsApart(unit), QList<int>{});
        QCOMPARE(shell->presenter.messages.size(), messages);
        if (work == QLatin1String("save")) {
            QVERIFY(QFileInfo(file).isFile());
            QVERIFY(PresetJsonFile().CheckFile(file, false));
        } else if (work == QLatin1String("recall")) {
            ProgramBlock copy;
            QCOMPARE(int(ReadS16(UnitOutput(unit, 0, copy) + kOutGain)), kEdited);
        }
        QVERIFY(overlaySeen > 0);
        QVERIFY(!window->WaitDialog()->isVisible());
    }

    // A unit that keeps answering, slowly, holds the close for the overall limit at most;
    // what is left is named on the terminal.
    void closingEndsAtTheOverallLimit()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        QVERIFY(w.linkAndSettle());
        VirtualUnit* unit = backend.unit(0);
        unit->setReportTime(std::chrono::milliseconds(30));
        MarkBands(g_LiveProgram);
        MXQ736::SetCloseDrainLimit(1500);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Closing: the time limit for closing was reached; not "
                                                               "sent to the unit: \\d+ queued requests, [1-9]\\d* "
                                                               "changed items$")));
        QElapsedTimer clock;
        clock.start();
        w.window->ShutDown();
        const qint64 took = clock.elapsed();
        MXQ736::SetCloseDrainLimit(0);
        QVERIFY(!g_UsbLinked);
        QVERIFY(!ChannelsApart(unit).isEmpty());
        QVERIFY2(took >= 1450 && took < 10000, qPrintable(QString::number(took)));
    }

    // The drain at closing sleeps between the link's events instead of spinning.
    void closingDrainWaitsForEvents()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        w.window->LinkSettingsForLinks().replyTimeoutMs = 3000;
        QVERIFY(w.linkAndSettle());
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
        QVERIFY(w.linkAndSettle());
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
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Closing: the unit stopped answering; not sent to the "
                                                               "unit: [1-9]\\d* queued requests, \\d+ changed items$")));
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
        QSettings settings(g_SettingsOrganisation, g_SettingsAppSetting);
        settings.setValue(g_SettingsKeyLinkDrainMs, 10000);
        // A drain shorter than the closing fade shows no overlay either.
        settings.setValue(g_SettingsKeyCloseFadeMs, 10000);
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        QVERIFY(w.linkAndSettle());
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
        settings.remove(g_SettingsKeyLinkDrainMs);
        settings.setValue(g_SettingsKeyCloseFadeMs, 0);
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
