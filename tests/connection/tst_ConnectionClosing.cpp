// Closing the main window with a link: the last edit and a typed value reach the unit,
// the drain waits for the link's events and ends at its limit, and nothing is shown.
#include <QAbstractEventDispatcher>
#include <QDir>
#include <QMutex>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

#include "app/LoadDisplayDlg.h"
#include "app/MXQ736.h"
#include "app/OptionsMenuBtn.h"
#include "app/SessionCloser.h"
#include "app/ShutdownSignals.h"
#include "app/Startup.h"
#include "channels/MainGain_Dlg.h"
#include "channels/OutEQControls.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/HID_UsbTool.h"
#include "device/link/FrameCodec.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "model/TextHelpers.h"
#include "model/presetfile/PresetJsonFile.h"
#include "presets/PresetFileBtn.h"
#include "tests/connection/ConnectionCase.h"
#include "tests/connection/LinkedWindow.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StopSignalDefaults.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/UnitFaults.h"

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

// Stored programs on which the unit and the window differ.
QList<int> StoredApart(VirtualUnit* unit)
{
    QList<int> apart;
    for (int g = 1; g <= kUserProgramCount; ++g) {
        const ProgramBlock held = unit->storedProgram(g);
        if (std::memcmp(held.outputs, g_UserPrograms[g - 1].outputs, sizeof held.outputs) != 0)
            apart << g;
    }
    return apart;
}

int UnitMainOn(VirtualUnit* unit) { return uint8_t(unit->systemRecords().at(kSysMainOn)); }

// The unit answers nothing from now on.
void SilentUnit(VirtualUnit* unit)
{
    FaultSpec silent;
    silent.kind = UnitFault::Silence;
    silent.lasting = true;
    unit->addFault(silent);
}

// The gains of the first n bands of output 0 moved, each an edit the window sends with the
// program's name after it.
void EditBands(int n)
{
    for (int band = 0; band < n; ++band) {
        uint8_t* gain = g_LiveProgram.outputs[0].bytes + kItemSize * band + kBandGain;
        WriteS16(gain, ReadS16(gain) == 610 ? 611 : 610);
    }
}

// A whole-unit preset file whose stored programs and outputs all differ from the model's;
// the model is left as it was.
bool WriteWholeUnitFile(const QString& path)
{
    const ProgramBlock live = g_LiveProgram;
    ProgramBlock stored[kUserProgramCount];
    std::copy(g_UserPrograms, g_UserPrograms + kUserProgramCount, stored);
    for (int ch = 0; ch < kOutputCount; ++ch)
        WriteS16(g_LiveProgram.outputs[ch].bytes + kOutGain, 500 + ch);
    for (int g = 0; g < kUserProgramCount; ++g)
        for (int ch = 0; ch < kOutputCount; ++ch)
            WriteS16(g_UserPrograms[g].outputs[ch].bytes + kOutGain, 400 + 10 * g + ch);
    const bool saved = PresetJsonFile().SaveFile(path, false);
    g_LiveProgram = live;
    std::copy(stored, stored + kUserProgramCount, g_UserPrograms);
    return saved;
}

bool ReceivedMute(VirtualUnit* unit, int mark)
{
    for (const QByteArray& frame : unit->requestLog().since(mark)) {
        FrameHeader h;
        if (ReadFrameHeader(frame, h) && h.kind == kKindWrite && h.cls == kClassSystem && h.id == 5
            && uint8_t(frame.at(14 + kSysMainOn - kSysId5)) == 0)
            return true;
    }
    return false;
}

// Settings (8-byte items of the live records, the live program's name) on which the unit
// and the window differ.
int SettingsApart(VirtualUnit* unit)
{
    const ProgramBlock held = unit->liveProgram();
    const QByteArray system = unit->systemRecords();
    int apart = std::memcmp(held.name, g_LiveProgram.name, kNameFieldSize) != 0;
    for (int offset : {kSysId2, kSysId5, kSysId6, kSysId52, kSysId8})
        apart += std::memcmp(system.constData() + offset, g_SystemRecords + offset, kItemSize) != 0;
    for (int item = 0; item < kMusicItemCount; ++item)
        apart += std::memcmp(held.music.bytes + kItemSize * item, g_LiveProgram.music.bytes + kItemSize * item,
                             kItemSize) != 0;
    for (int ch = 0; ch < kOutputCount; ++ch)
        for (int item = 0; item < kOutputItemCount; ++item)
            apart += std::memcmp(held.outputs[ch].bytes + kItemSize * item,
                                 g_LiveProgram.outputs[ch].bytes + kItemSize * item, kItemSize) != 0;
    return apart;
}

// The warnings printed while an instance lives (each passed on as well).
class WarningLog {
public:
    WarningLog()
    {
        s_log = this;
        m_previous = qInstallMessageHandler(&WarningLog::Take);
    }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }
    QStringList Lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    // The first number the line that matches `prefix` gives after it; -1 when none does.
    int NumberAfter(const QString& prefix) const
    {
        const QRegularExpression number(QRegularExpression::escape(prefix) + QStringLiteral("(\\d+)"));
        for (const QString& line : Lines()) {
            const QRegularExpressionMatch m = number.match(line);
            if (m.hasMatch())
                return m.captured(1).toInt();
        }
        return -1;
    }

private:
    static void Take(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg) {
            QMutexLocker lock(&s_log->m_mutex);
            s_log->m_lines << text;
        }
        s_log->m_previous(type, context, text);
    }
    static inline WarningLog* s_log = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// The end of closing in one log, in the order it happens: the link ended ("end link", once
// the window has ended it), each message shown ("notice") and the exit asked for ("exit").
class ClosingLog {
public:
    ClosingLog(MXQ736* window, ShellFixture& shell) : m_Shell(shell)
    {
        QObject::connect(window->findChild<SessionCloser*>(), &SessionCloser::endLink, &m_Receiver, [this] {
            m_Lines << (g_UsbLinked ? QStringLiteral("end link, still linked") : QStringLiteral("end link"));
        });
        shell.presenter.onMessage = [this](const ScriptedPresenter::Message&) { m_Lines << QStringLiteral("notice"); };
        shell.onExit = [this](int code) { m_Lines << QStringLiteral("exit %1").arg(code); };
    }
    ~ClosingLog()
    {
        m_Shell.presenter.onMessage = nullptr;
        m_Shell.onExit = nullptr;
    }
    QStringList Lines() const { return m_Lines; }

    // The link ends, then the notice is shown, then the program leaves.
    static QStringList Told() { return {"end link", "notice", "exit 0"}; }
    static QStringList Silent() { return {"end link", "exit 0"}; }

private:
    ShellFixture& m_Shell;
    QObject m_Receiver;
    QStringList m_Lines;
};

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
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
        ClosingLog log(w.window.get(), *shell);
        w.window->ShutDown();
        QCOMPARE(log.Lines(), ClosingLog::Silent());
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
        ClosingLog log(window, *shell);
        if (path == QLatin1String("close button"))
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnMenu_Close")), Qt::LeftButton);
        else if (path == QLatin1String("window manager"))
            window->close();
        else
            ::raise(SIGTERM);
        QVERIFY(QTest::qWaitFor([&] { return shell->exitCodes.size() > exits; }, 10000));
        QCOMPARE(log.Lines(), ClosingLog::Silent());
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

    // Closing right after work that takes the unit seconds, on a unit that answers at its
    // pace: the drain goes on for as long as the unit answers, with the wait overlay over the
    // window, and finishes it; a whole-unit sequence ends with the main output on again.
    // The limit on time without progress is shortened below what the slow rows take in all.
    void closingFinishesWhatTheUnitAnswers_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<int>("replyMs");
        QTest::newRow("reset EQ on six linked outputs") << "reset" << 0;
        QTest::newRow("whole-unit save in its read") << "save" << 0;
        QTest::newRow("edit held behind a recall") << "recall" << 0;
        QTest::newRow("band edits, 100 ms a reply") << "bands" << 100;
        QTest::newRow("band edits, 900 ms a reply") << "bands" << 900;
        QTest::newRow("whole-unit preset download, 100 ms a reply") << "download" << 100;
        QTest::newRow("CH-type configuration, 500 ms a reply") << "config" << 500;
    }
    void closingFinishesWhatTheUnitAnswers()
    {
        QFETCH(QString, work);
        QFETCH(int, replyMs);
        constexpr int kPlace = 4;
        constexpr int kEdited = 345;
        constexpr int kNoProgressLimitMs = 4000;
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyLinkDrainMs, 3000);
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
        if (replyMs > 0)
            SlowUnit(*unit, replyMs);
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
            QTest::ignoreMessage(QtWarningMsg, "Closing: 保存整机场景成功");
        } else if (work == QLatin1String("recall")) {
            // The recall's six reads take the unit about two seconds; the gain of channel 0 is
            // edited once its read has come back, so the edit waits for the rest.
            SlowReads(unit, kPlace, 350);
            std::memcpy(g_LiveProgram.name, stored.name, 16);
            g_McuPresetSlot = kPlace;
            g_SystemRecords[kSysProgramNumber] = g_SentSystemRecords[kSysProgramNumber] = kPlace;
            g_ReadUnitPresetPending = g_CommandPending = true;
            QVERIFY(QTest::qWaitFor([&] { return ReadS16(g_LiveProgram.outputs[0].bytes + kOutGain) == 222; }, 10000));
            WriteS16(g_LiveProgram.outputs[0].bytes + kOutGain, kEdited);
        } else if (work == QLatin1String("bands")) {
            // A band and the name per edit: longer in all than the limit without progress.
            EditBands(replyMs < 500 ? 25 : 3);
        } else if (work == QLatin1String("download")) {
            // Loaded from the file menu; closed once the unit's output has been muted.
            QVERIFY(WriteWholeUnitFile(file));
            shell->presenter.fileAnswers << file;
            window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"))->OnOpenAllPreset();
            QVERIFY(QTest::qWaitFor([&] { return ReceivedMute(unit, mark); }, 10000));
            QVERIFY(!StoredApart(unit).isEmpty());
        } else {
            // The outputs as last sent differ from the unit's; the configuration writes them.
            for (int ch = 0; ch < kOutputCount; ++ch)
                WriteS16(g_LiveProgram.outputs[ch].bytes + kOutGain, 520 + ch);
            g_SentProgram = g_LiveProgram;
            QVERIFY(QMetaObject::invokeMethod(window->Link(), "SetCHType_Config", Q_ARG(int, 4)));
            QVERIFY(QTest::qWaitFor([&] { return ReceivedMute(unit, mark); }, 10000));
        }
        const int messages = shell->presenter.messages.size();
        // The drain runs timers: this one looks at the overlay while it goes on.
        int overlaySeen = 0;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] { overlaySeen += window->WaitDialog()->isVisible(); });
        look.start(20);
        SessionCloser::SetStallLimit(kNoProgressLimitMs);
        ClosingLog log(window, *shell);
        window->ShutDown();
        SessionCloser::SetStallLimit(0);
        look.stop();
        QCOMPARE(log.Lines(), work == QLatin1String("save") ? ClosingLog::Told() : ClosingLog::Silent());
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).remove(g_SettingsKeyLinkDrainMs);
        QVERIFY(!g_UsbLinked);
        QCOMPARE(ChannelsApart(unit), QList<int>{});
        QCOMPARE(UnitMainOn(unit), int(g_SystemRecords[kSysMainOn]));
        QCOMPARE(QString::fromLatin1(reinterpret_cast<const char*>(unit->liveProgram().name)),
                 QString::fromLatin1(reinterpret_cast<const char*>(g_LiveProgram.name)));
        if (work == QLatin1String("save")) {
            // The save's outcome landed while closing: it is told in the closing notice.
            QCOMPARE(shell->presenter.messages.size(), messages + 1);
            QCOMPARE(shell->presenter.messages.last().text, QStringLiteral("保存整机场景成功"));
            QVERIFY(QFileInfo(file).isFile());
            QVERIFY(PresetJsonFile().CheckFile(file, false));
        } else {
            QCOMPARE(shell->presenter.messages.size(), messages);
        }
        if (work == QLatin1String("recall")) {
            ProgramBlock copy;
            QCOMPARE(int(ReadS16(UnitOutput(unit, 0, copy) + kOutGain)), kEdited);
        } else if (work == QLatin1String("download") || work == QLatin1String("config")) {
            QCOMPARE(UnitMainOn(unit), 1);
            if (work == QLatin1String("download"))
                QCOMPARE(StoredApart(unit), QList<int>{});
        }
        QVERIFY(overlaySeen > 0);
        QVERIFY(!window->WaitDialog()->isVisible());
    }

    // Closing asked for again while the drain goes on, in any way, leaves the window and its
    // overlay until the drain has ended; so does a reply slower than the overlay's own idle
    // time.
    void theWindowStaysUntilClosingHasEnded_data()
    {
        QTest::addColumn<QString>("again");
        for (const char* again : {"close button", "window manager", "Escape", "SIGTERM", "SIGHUP"})
            QTest::newRow(again) << QString::fromLatin1(again);
        QTest::newRow("none, a reply slower than the overlay's idle time") << QString();
    }
    void theWindowStaysUntilClosingHasEnded()
    {
        QFETCH(QString, again);
        const bool slowReply = again.isEmpty();
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting)
            .setValue(g_SettingsKeyLinkDrainMs, slowReply ? LoadDisplayDlg::kIdleHideMs + 3000 : 3000);
        VirtualBackend backend(1);
        auto w = std::make_unique<LinkedWindow>(&backend);
        MXQ736* window = w->window.get();
        ShutdownSignals stopSignals;
        QVERIFY(stopSignals.IsActive());
        connect(&stopSignals, &ShutdownSignals::received, window, &MXQ736::OnStopSignal);
        qApp->installEventFilter(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(w->linkAndSettle());
        QTRY_VERIFY_WITH_TIMEOUT(!window->WaitDialog()->isVisible(), 8000);
        VirtualUnit* unit = backend.unit(0);
        if (slowReply) {
            FaultSpec slow;
            slow.kind = UnitFault::Delay;
            slow.value = LoadDisplayDlg::kIdleHideMs + 500;
            slow.onClass = kClassOutput;
            unit->addFault(slow);
            EditBands(2);
        } else {
            SlowUnit(*unit, 60);
            EditBands(10);
        }
        const int mark = unit->requestCount();
        const int exits = shell->exitCodes.size();
        bool askedAgain = false;
        int hidden = 0;
        int overlayGone = 0;
        bool overlayShown = false;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            if (!window->IsShutDown() || shell->exitCodes.size() != exits)
                return;
            hidden += !window->isVisible();
            if (window->WaitDialog()->isVisible())
                overlayShown = true;
            else
                overlayGone += overlayShown;
            if (askedAgain || slowReply || unit->requestCount() < mark + 6)
                return;
            askedAgain = true;
            if (again == QLatin1String("close button"))
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnMenu_Close")), Qt::LeftButton);
            else if (again == QLatin1String("window manager"))
                window->close();
            else if (again == QLatin1String("Escape"))
                QTest::keyClick(window, Qt::Key_Escape);
            else
                ::raise(again == QLatin1String("SIGTERM") ? SIGTERM : SIGHUP);
        });
        look.start(20);
        ClosingLog log(window, *shell);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnMenu_Close")), Qt::LeftButton);
        look.stop();
        QCOMPARE(log.Lines(), ClosingLog::Silent());
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).remove(g_SettingsKeyLinkDrainMs);
        QVERIFY(window->IsShutDown());
        QCOMPARE(shell->exitCodes.size(), exits + 1);
        QVERIFY(askedAgain || slowReply);
        QCOMPARE(hidden, 0);
        QVERIFY(overlayShown);
        QCOMPARE(overlayGone, 0);
        QCOMPARE(ChannelsApart(unit), QList<int>{});
        QVERIFY(shell->presenter.messages.isEmpty());
        window->hide();
        w.reset();
    }

    // Whatever the window holds for the unit, closing waits for it and, when the unit has
    // stopped answering, names it on the terminal and in a message that closes itself: the
    // drain and its report count the same work, gate or not. The read of the stored programs
    // is waited for by the whole-unit save it serves.
    void closingWaitsForWhatItReports_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("told");
        for (const char* held : {"queued request", "system record", "byte of the program number", "input item",
                                 "output band", "output item", "program name", "deleted program",
                                 "one-program download", "whole-unit download", "store", "recall",
                                 "edits behind the command gate"})
            QTest::newRow(held) << QString::fromLatin1(held) << QStringLiteral("[1-9]\\d* 项设置");
        QTest::newRow("read of the stored programs for a whole-unit save")
            << QStringLiteral("read of the stored programs") << QStringLiteral("^设备没有响应。\n整机场景文件未保存。$");
    }
    void closingWaitsForWhatItReports()
    {
        QFETCH(QString, held);
        QFETCH(QString, told);
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyLinkDrainMs, 400);
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        QVERIFY(w.linkAndSettle());
        QTRY_VERIFY_WITH_TIMEOUT(!w.window->WaitDialog()->isVisible(), 8000);
        VirtualUnit* unit = backend.unit(0);
        SilentUnit(unit);
        QTemporaryDir files;
        if (held == QLatin1String("queued request")) {
            // A value the unit does not hold, taken as a detector pass takes it.
            g_SystemRecords[kSysId2 + 3] ^= 1;
            g_SentSystemRecords[kSysId2 + 3] = g_SystemRecords[kSysId2 + 3];
            w.window->Link()->SendSYSID(2);
        }
        else if (held == QLatin1String("system record"))
            g_SystemRecords[kSysSpeakerTypes + 1] ^= 1;
        else if (held == QLatin1String("byte of the program number"))
            g_SystemRecords[kSysProgramNumber + 3] ^= 1;
        else if (held == QLatin1String("input item"))
            g_LiveProgram.music.bytes[kItemSize * 10] ^= 1;
        else if (held == QLatin1String("output band"))
            EditBands(1);
        else if (held == QLatin1String("output item"))
            WriteS16(g_LiveProgram.outputs[3].bytes + kOutGain, 333);
        else if (held == QLatin1String("program name")) {
            // A new name, as a loaded file gives it; the unit holds the old one.
            std::memset(g_LiveProgram.name, 0, kNameFieldSize);
            StringToGbkBuffer(g_LiveProgram.name, kNameFieldSize - 1, QStringLiteral("Tune"));
            g_SendNamePending = true;
        }
        else if (held == QLatin1String("read of the stored programs")) {
            shell->presenter.fileAnswers << files.filePath(QStringLiteral("Unit"));
            w.window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"))->OnSaveAllPreset();
            QVERIFY(g_ReadAllProgramsPending);
        }
        else if (held == QLatin1String("deleted program")) {
            // The stored program's name emptied, as the delete does first.
            std::memset(g_UserPrograms[1].name, 0, kNameFieldSize);
            g_DeleteProgramId = 2;
        }
        else if (held == QLatin1String("one-program download") || held == QLatin1String("whole-unit download")) {
            // A loaded file's value, in both copies: only the download carries it.
            WriteS16(g_LiveProgram.outputs[2].bytes + kOutGain, 444);
            g_SentProgram = g_LiveProgram;
            g_CommandPending = true;
            if (held == QLatin1String("one-program download"))
                g_DownloadSinglePending = true;
            else
                g_DownloadAllPending = true;
        }
        else if (held == QLatin1String("store"))
            g_McuPresetSlot = 3, g_CommandPending = g_WriteUnitPresetPending = true;
        else if (held == QLatin1String("recall"))
            g_McuPresetSlot = 3, g_CommandPending = g_ReadUnitPresetPending = true;
        else {
            // A whole-unit operation being prepared: the gate is set, its command not yet.
            EditBands(3);
            g_CommandPending = true;
        }
        shell->presenter.clear();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Closing: the unit stopped answering; not sent to the "
                                                               "unit: \\d+ settings; sent and not confirmed: \\d+ "
                                                               "settings")));
        ClosingLog log(w.window.get(), *shell);
        w.window->ShutDown();
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).remove(g_SettingsKeyLinkDrainMs);
        QCOMPARE(log.Lines(), ClosingLog::Told());
        QVERIFY(!g_UsbLinked);
        QCOMPARE(shell->presenter.messages.size(), 1);
        const ScriptedPresenter::Message& notice = shell->presenter.messages.first();
        QVERIFY2(notice.text.contains(QRegularExpression(told)), qPrintable(notice.text));
        QCOMPARE(notice.mode, 7);
        QCOMPARE(notice.autoCloseMs, 2200);
    }

    // Every outcome that lands while closing, and that the user would otherwise be told, is
    // told before the program ends: in the closing notice and on the terminal. A whole-unit
    // save is under way at close in the first rows; its file is written only in the row
    // that says so.
    void closingTellsWhatLandsMeanwhile_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("told");  // a line of the notice
        QTest::addColumn<QString>("line");  // the terminal line, from its start
        const QString saveFailed = QStringLiteral("保存整机场景错误");
        QTest::newRow("save, its folder removed after it was chosen")
            << "folder removed" << saveFailed << "Closing: " + saveFailed;
        QTest::newRow("save, a full disk") << "disk full" << saveFailed << "Closing: " + saveFailed;
        QTest::newRow("save, a read answered with a bare Q") << "bare Q" << saveFailed << "Closing: " + saveFailed;
        QTest::newRow("save, written") << "written" << "保存整机场景成功" << "Closing: 保存整机场景成功";
        QTest::newRow("save, cut off with the link")
            << "unplugged" << "整机场景文件未保存。" << "Closing: the link to the unit ended";
        QTest::newRow("link lost") << "link lost" << "与设备的连接已断开。" << "Closing: the link to the unit ended";
        QTest::newRow("factory restore that fails") << "restore fails" << "恢复出厂设置失败" << "Closing: 恢复出厂设置失败";
        QTest::newRow("value out of range shown") << "out of range" << "数据错误：9999" << "Closing: ";
        QTest::newRow("upgrade ended, a stop signal held")
            << "upgrade done" << "固件更新完成" << "Closing: 固件更新完成";
        QTest::newRow("upgrade failed, a stop signal held")
            << "upgrade failed" << "固件更新失败" << "Closing: 固件更新失败";
        QTest::newRow("upgrade cut off by the program's end")
            << "upgrade cut" << "固件更新未完成。" << "Closing: the firmware upgrade was cut off";
    }
    void closingTellsWhatLandsMeanwhile()
    {
        QFETCH(QString, event);
        QFETCH(QString, told);
        QFETCH(QString, line);
        TemporaryHome home;
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        LinkedWindow w(&backend);
        MXQ736* window = w.window.get();
        QVERIFY(w.linkAndSettle());
        QTRY_VERIFY_WITH_TIMEOUT(!window->WaitDialog()->isVisible(), 8000);
        QTemporaryDir files;
        const QString folder = files.filePath(QStringLiteral("Chosen"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/Unit.jsah");
        const bool save = QStringList{"folder removed", "disk full", "bare Q", "written", "unplugged"}.contains(event);
        const bool upgrade = event.startsWith(QLatin1String("upgrade"));
        std::unique_ptr<FileSizeLimit> full;
        shell->presenter.clear();
        if (save) {
            // The stored programs take the unit about two seconds to read.
            for (int g = 1; g <= kUserProgramCount; ++g)
                SlowReads(unit, g, 50);
            FaultSpec fault;
            fault.kind = event == QLatin1String("bare Q") ? UnitFault::AckForData : UnitFault::RemoveAt;
            fault.onClass = kClassOutput;
            fault.onId = 2;
            fault.onGroup = 4;
            if (event == QLatin1String("bare Q") || event == QLatin1String("unplugged"))
                unit->addFault(fault);
            const int mark = unit->requestCount();
            shell->presenter.fileAnswers << folder + QStringLiteral("/Unit");
            window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"))->OnSaveAllPreset();
            QVERIFY(QTest::qWaitFor([&] { return Received(unit, mark, kKindRead, kClassOutput, 0, 1); }, 10000));
            if (event == QLatin1String("folder removed"))
                QVERIFY(QDir(folder).removeRecursively());
            if (event == QLatin1String("disk full")) {
                full = std::make_unique<FileSizeLimit>(1024);
                QVERIFY(full->IsSet());
            }
        } else if (event == QLatin1String("link lost")) {
            SlowUnit(*unit, 50);
            FaultSpec unplug;
            unplug.kind = UnitFault::RemoveAt;
            unplug.onClass = kClassOutput;
            unit->addFault(unplug);
            EditBands(4);
        } else if (event == QLatin1String("restore fails")) {
            shell->presenter.messageAnswers << 1;
            window->findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu"))->ResetFactoryFunc();
            QVERIFY(WriteAll(MXQ736::FactoryDefaultFileTarget(), "not a preset file"));
            shell->presenter.clear();
        } else if (event == QLatin1String("out of range")) {
            // A page shows a value out of range while the drain runs.
            NumSpin* spin = window->findChildren<OutEQControls*>().at(0)->findChild<NumSpin*>("QSpin_EQDB");
            QVERIFY(spin);
            QTimer::singleShot(0, spin, [spin] { spin->SetValueChecked(9999); });
            SlowUnit(*unit, 50);
            EditBands(2);
        } else {
            // The link stands for the upgrade link; a stop signal comes during the upgrade.
            g_UpgradeMode = 1;
            if (event != QLatin1String("upgrade cut")) {
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Signal 15 during the firmware")));
                window->OnStopSignal(SIGTERM);
                QVERIFY(!window->IsShutDown());
            }
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(line)));
        const int exits = shell->exitCodes.size();
        ClosingLog log(window, *shell);
        if (event == QLatin1String("upgrade done")) {
            window->SLOT_Close_UpdateHex_Func();
        } else if (event == QLatin1String("upgrade failed")) {
            QTest::ignoreMessage(QtWarningMsg, "The firmware upgrade failed; the unit may still be in its loader");
            window->SLOT_USB_UnLink(true);
        } else {
            window->ShutDown();
        }
        full.reset();
        g_UpgradeMode = 0;
        QCOMPARE(log.Lines(), ClosingLog::Told());
        QVERIFY(window->IsShutDown());
        QCOMPARE(shell->exitCodes.size(), exits + 1);
        QVERIFY(!g_UsbLinked);
        QCOMPARE(shell->presenter.messages.size(), 1);
        const ScriptedPresenter::Message& notice = shell->presenter.messages.first();
        QVERIFY2(notice.text.split(QLatin1Char('\n')).filter(told).size() == 1, qPrintable(notice.text));
        QCOMPARE(notice.mode, 7);
        QCOMPARE(notice.autoCloseMs, 2200);
        if (save)
            QCOMPARE(QFileInfo::exists(file), event == QLatin1String("written"));
        if (upgrade)
            QVERIFY(shell->presenter.dialogs.isEmpty());
    }

    // Closing during the connection's reads waits for none of them: they bring nothing to the
    // unit, so the unit lacks none of the user's settings and nothing is told.
    void closingDuringTheConnectionsReads_data()
    {
        QTest::addColumn<int>("replyMs");
        QTest::newRow("300 ms a reply") << 300;
        QTest::newRow("1000 ms a reply") << 1000;
    }
    void closingDuringTheConnectionsReads()
    {
        QFETCH(int, replyMs);
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        SlowUnit(*unit, replyMs);
        LinkedWindow w(&backend);
        w.window->ConnectUSB(false);
        QVERIFY(g_UsbLinked);
        QVERIFY(QTest::qWaitFor([&] { return unit->requestCount() > 0; }, 10000));
        shell->presenter.clear();
        WarningLog log;
        ClosingLog closing(w.window.get(), *shell);
        w.window->ShutDown();
        QCOMPARE(closing.Lines(), ClosingLog::Silent());
        QVERIFY(!g_UsbLinked);
        // The version read and the 19 reads after it did not all go out.
        QVERIFY2(unit->requestCount() < 20, qPrintable(QString::number(unit->requestCount())));
        QVERIFY2(log.Lines().filter(QStringLiteral("Closing:")).isEmpty(), qPrintable(log.Lines().join('\n')));
        QVERIFY(shell->presenter.messages.isEmpty());
    }

    // A slow unit given up on lacks what closing tells, no more: the settings apart from the
    // window's, counted on the unit itself, on the terminal and in the notice.
    void givingUpOnASlowUnitTellsWhatIsApart_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<int>("replyMs");
        QTest::newRow("band edits, 1200 ms a reply") << "bands" << 1200;
        QTest::newRow("band edits, 2000 ms a reply") << "bands" << 2000;
        QTest::newRow("reset EQ on six linked outputs, 1200 ms a reply") << "reset" << 1200;
    }
    void givingUpOnASlowUnitTellsWhatIsApart()
    {
        QFETCH(QString, work);
        QFETCH(int, replyMs);
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        ProgramBlock marked = unit->liveProgram();
        MarkBands(marked);
        unit->setLiveProgram(marked);
        LinkedWindow w(&backend);
        MXQ736* window = w.window.get();
        QVERIFY(w.linkAndSettle());
        QTRY_VERIFY_WITH_TIMEOUT(!window->WaitDialog()->isVisible(), 8000);
        QCOMPARE(SettingsApart(unit), 0);
        SlowUnit(*unit, replyMs);
        const int mark = unit->requestCount();
        if (work == QLatin1String("bands")) {
            EditBands(25);
        } else {
            for (int ch = 0; ch < kOutputCount; ++ch)
                g_LinkGroup[ch] = g_LinkGroup[0];
            shell->presenter.messageAnswers << 1;
            QVERIFY(QMetaObject::invokeMethod(window, "on_QBtn_EQ_Reset_clicked"));
        }
        // The first write is on its way and unanswered.
        QVERIFY(QTest::qWaitFor([&] { return Received(unit, mark, kKindWrite, kClassOutput, 0, 0); }, 10000));
        shell->presenter.clear();
        WarningLog log;
        ClosingLog closing(window, *shell);
        w.window->ShutDown();
        QCOMPARE(closing.Lines(), ClosingLog::Told());
        QVERIFY(!g_UsbLinked);
        const int apart = SettingsApart(unit);
        QVERIFY(apart > 1);
        QCOMPARE(log.NumberAfter(QStringLiteral("; not sent to the unit: ")), apart);
        QCOMPARE(shell->presenter.messages.size(), 1);
        const QString text = shell->presenter.messages.first().text;
        QVERIFY2(text.contains(QStringLiteral("%1 项设置未发送到设备。").arg(apart)), qPrintable(text));
    }

    // A factory restore confirmed just before the window closes is loaded and reaches the
    // unit, with the edits made before it given up to it.
    void closingRightAfterAFactoryRestoreIsConfirmed()
    {
        TemporaryHome home;
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        QVERIFY(w.linkAndSettle());
        QTRY_VERIFY_WITH_TIMEOUT(!w.window->WaitDialog()->isVisible(), 8000);
        VirtualUnit* unit = backend.unit(0);
        EditBands(3);
        const int mark = unit->requestCount();
        shell->presenter.clear();
        shell->presenter.messageAnswers << 1;
        w.window->findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu"))->ResetFactoryFunc();
        QCOMPARE(shell->presenter.messages.size(), 1);
        ClosingLog log(w.window.get(), *shell);
        w.window->ShutDown();
        QCOMPARE(log.Lines(), ClosingLog::Silent());
        QVERIFY(!g_UsbLinked);
        QVERIFY(Received(unit, mark, kKindWrite, kClassOutput, kOutputCount - 1, kUserProgramCount));
        QCOMPARE(ChannelsApart(unit), QList<int>{});
        QCOMPARE(StoredApart(unit), QList<int>{});
        QCOMPARE(UnitMainOn(unit), 1);
        QCOMPARE(unit->systemRecords().mid(kSysSpeakerTypes, kOutputCount),
                 QByteArray(reinterpret_cast<const char*>(g_SystemRecords + kSysSpeakerTypes), kOutputCount));
        QCOMPARE(shell->presenter.messages.size(), 1);
    }

    // A whole-unit download cut off because the unit fell silent leaves the unit's output
    // muted; the next connection shows it so.
    void nextConnectionShowsTheUnitsMainOutput()
    {
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("Unit.jsah"));
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        {
            LinkedWindow w(&backend);
            QVERIFY(w.linkAndSettle());
            QTRY_VERIFY_WITH_TIMEOUT(!w.window->WaitDialog()->isVisible(), 8000);
            QCOMPARE(UnitMainOn(unit), 1);
            QVERIFY(WriteWholeUnitFile(file));
            SlowUnit(*unit, 100);
            const int mark = unit->requestCount();
            shell->presenter.fileAnswers << file;
            w.window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"))->OnOpenAllPreset();
            QVERIFY(QTest::qWaitFor([&] { return ReceivedMute(unit, mark); }, 10000));
            SilentUnit(unit);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Closing: the unit stopped answering")));
            ClosingLog log(w.window.get(), *shell);
            w.window->ShutDown();
            QCOMPARE(log.Lines(), ClosingLog::Told());
            QVERIFY(!g_UsbLinked);
        }
        QCOMPARE(UnitMainOn(unit), 0);
        unit->clearFaults();
        g_SystemRecords[kSysMainOn] = g_SentSystemRecords[kSysMainOn] = 1;
        LinkedWindow again(&backend);
        QVERIFY(again.linkAndSettle());
        QCOMPARE(int(g_SystemRecords[kSysMainOn]), 0);
        QVERIFY(!again.window->findChild<MainGain_Dlg*>()->findChild<myPushButton*>(QStringLiteral("QButton_GainMute"))->IsChecked());
        QCOMPARE(UnitMainOn(unit), 0);
    }

    // A unit that answers while nothing sent to it completes (its status polls go on while
    // the command gate holds the edits back) holds the close for the stall limit at most;
    // what is left is named on the terminal and to the user.
    void closingEndsWhenNothingCompletes()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        QVERIFY(w.linkAndSettle());
        VirtualUnit* unit = backend.unit(0);
        MarkBands(g_LiveProgram);
        g_CommandPending = true;
        const int mark = unit->requestCount();
        QVERIFY(QTest::qWaitFor([&] { return unit->requestCount() > mark + 3; }, 10000));
        SessionCloser::SetStallLimit(1500);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Closing: nothing sent to the unit completed for 1500 "
                                                               "ms; not sent to the unit: [1-9]\\d* settings; sent and "
                                                               "not confirmed: 0 settings$")));
        shell->presenter.clear();
        const int polls = unit->requestCount();
        ClosingLog log(w.window.get(), *shell);
        w.window->ShutDown();
        SessionCloser::SetStallLimit(0);
        QCOMPARE(log.Lines(), ClosingLog::Told());
        QVERIFY(!g_UsbLinked);
        QCOMPARE(ChannelsApart(unit).size(), kOutputCount);
        // The unit answered all along.
        QVERIFY(unit->requestCount() > polls + 3);
        QCOMPARE(shell->presenter.messages.size(), 1);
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
        ClosingLog log(w.window.get(), *shell);
        LoopPasses loop;
        w.window->ShutDown();
        QCOMPARE(log.Lines(), ClosingLog::Silent());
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
                                                               "unit: 0 settings; sent and not confirmed: 1 settings$")));
        ClosingLog log(w.window.get(), *shell);
        clock.start();
        w.window->ShutDown();
        const qint64 took = clock.elapsed();
        QCOMPARE(log.Lines(), ClosingLog::Told());
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).remove(g_SettingsKeyLinkDrainMs);
        QVERIFY(!g_UsbLinked);
        QVERIFY2(took >= 950 && took < 4000, qPrintable(QString::number(took)));
        // Told to the user as well, in a message that closes itself.
        QCOMPARE(shell->presenter.messages.size(), 1);
        QCOMPARE(shell->presenter.messages.first().autoCloseMs, 2200);
    }

    // A link the user ends (the USB button, the firmware upgrade's OK) first sends what the
    // unit lacks, as closing does, while each reply comes within the drain's limit; what could
    // not be sent is told in the message that ends the link. A close asked while the link
    // drains is carried out after it and tells; a stop signal after the upgrade's OK is held.
    void aLinkTheUserEndsSendsWhatTheUnitLacks_data()
    {
        QTest::addColumn<QString>("end");     // "usb" or "upgrade"
        QTest::addColumn<int>("replyMs");
        QTest::addColumn<QString>("unit");    // "" answers, "silent" falls silent, "save": a whole-unit save under way
        QTest::addColumn<QString>("during");  // asked while the link drains
        for (const char* end : {"usb", "upgrade"}) {
            for (int replyMs : {20, 400})
                QTest::addRow("%s, %d ms a reply", end, replyMs) << end << replyMs << "" << "";
            QTest::addRow("%s, the unit falls silent", end) << end << 20 << "silent" << "";
            QTest::addRow("%s, a whole-unit save written", end) << end << 0 << "save" << "";
            QTest::addRow("%s, a whole-unit save cut off", end) << end << 0 << "save silent" << "";
        }
        for (const char* during : {"window manager", "SIGTERM", "quit", "USB button", "unplug and replug"})
            QTest::addRow("usb, %s while it drains", during) << "usb" << 400 << "" << during;
        QTest::newRow("usb, SIGTERM while it drains, the unit falls silent") << "usb" << 400 << "silent" << "SIGTERM";
        QTest::newRow("upgrade, SIGTERM while it drains") << "upgrade" << 400 << "" << "SIGTERM";
        QTest::newRow("upgrade, window manager while it drains") << "upgrade" << 400 << "" << "window manager";
    }
    void aLinkTheUserEndsSendsWhatTheUnitLacks()
    {
        QFETCH(QString, end);
        QFETCH(int, replyMs);
        QFETCH(QString, unit);
        QFETCH(QString, during);
        const bool usb = end == QLatin1String("usb");
        const bool silent = unit.endsWith(QLatin1String("silent"));
        const bool save = unit.startsWith(QLatin1String("save"));
        const bool replug = during == QLatin1String("unplug and replug");
        const bool closes = !during.isEmpty() && during != QLatin1String("USB button") && !replug && usb;
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyLinkDrainMs, 1000);
        VirtualBackend backend(1);
        VirtualUnit* virtualUnit = backend.unit(0);
        auto w = std::make_unique<LinkedWindow>(&backend);
        MXQ736* window = w->window.get();
        ShutdownSignals stopSignals;
        QVERIFY(stopSignals.IsActive());
        connect(&stopSignals, &ShutdownSignals::received, window, &MXQ736::OnStopSignal);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(w->linkAndSettle());
        QTRY_VERIFY_WITH_TIMEOUT(!window->WaitDialog()->isVisible(), 8000);
        QCOMPARE(SettingsApart(virtualUnit), 0);
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("Unit.jsah"));
        const int mark = virtualUnit->requestCount();
        if (save) {
            // The stored programs take the unit about two seconds to read.
            for (int g = 1; g <= kUserProgramCount; ++g)
                SlowReads(virtualUnit, g, 50);
            shell->presenter.fileAnswers << files.filePath(QStringLiteral("Unit"));
            window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"))->OnSaveAllPreset();
            QVERIFY(QTest::qWaitFor([&] { return Received(virtualUnit, mark, kKindRead, kClassOutput, 0, 1); }, 10000));
        } else {
            SlowUnit(*virtualUnit, replyMs);
            EditBands(3);
            // The first edit is on its way.
            QVERIFY(QTest::qWaitFor([&] { return Received(virtualUnit, mark, kKindWrite, kClassOutput, 0, 0); }, 10000));
        }
        if (silent)
            SilentUnit(virtualUnit);
        shell->presenter.clear();
        WarningLog log;
        const int exits = shell->exitCodes.size();
        // What is asked while the link drains, under the drain's overlay.
        bool asked = false;
        bool askedWhileDraining = false;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            if (asked || during.isEmpty() || !window->WaitDialog()->isVisible())
                return;
            asked = true;
            askedWhileDraining = g_UsbLinked && window->Link() && !window->IsShutDown();
            if (during == QLatin1String("window manager"))
                window->close();
            else if (during == QLatin1String("SIGTERM"))
                ::raise(SIGTERM);
            else if (during == QLatin1String("quit"))
                window->ShutDown();
            else if (replug) {
                // The link is lost; the unit that comes back is not linked under the drain.
                virtualUnit->unplug();
                virtualUnit->plug();
            } else {
                window->SLOT_LinkUSB_Func(false);
                window->SLOT_LinkUSB_Func(true);
            }
        });
        look.start(10);
        if (usb) {
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("QBtn_LinkUSB")), Qt::LeftButton);
        } else {
            // As the firmware dialog's OK does it.
            g_UpgradeInProgress = 1;
            QVERIFY(window->EndNormalLink());
        }
        QVERIFY(!g_UsbLinked);
        QVERIFY(!window->Link());
        if (!during.isEmpty()) {
            QVERIFY(asked);
            QVERIFY(askedWhileDraining);
            // Whatever was posted meanwhile (the close, the signal) has run.
            QTest::qWait(50);
        }
        look.stop();
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).remove(g_SettingsKeyLinkDrainMs);
        const bool held = !usb && during == QLatin1String("SIGTERM");
        if (held) {
            // The stop waits for the upgrade; when it does not start, the program ends and
            // tells it.
            QVERIFY(!window->IsShutDown());
            QVERIFY(log.Lines().filter(QStringLiteral("Signal 15 during the firmware upgrade")).size() == 1);
            g_UpgradeInProgress = 0;
            window->UpgradeNotStarted();
            QVERIFY(window->IsShutDown());
            QCOMPARE(shell->exitCodes.size(), exits + 1);
            QCOMPARE(shell->presenter.messageTexts(), QStringList{QStringLiteral("固件更新未开始。")});
            QCOMPARE(log.Lines().filter(QStringLiteral("Closing: the firmware upgrade was not started")).size(), 1);
        }
        g_UpgradeInProgress = 0;
        const int apart = SettingsApart(virtualUnit);
        if (!silent && !replug) {
            QCOMPARE(apart, 0);
            QCOMPARE(ChannelsApart(virtualUnit), QList<int>{});
        }
        if (closes) {
            QVERIFY(window->IsShutDown());
            QCOMPARE(shell->exitCodes.size(), exits + 1);
            if (silent) {
                // Told by the closing notice alone.
                QCOMPARE(shell->presenter.messages.size(), 1);
                QVERIFY2(shell->presenter.messages.first().text.contains(QStringLiteral("项设置")),
                         qPrintable(shell->presenter.messages.first().text));
            } else {
                QVERIFY(shell->presenter.messages.isEmpty());
            }
        } else if (!held) {
            QVERIFY(!window->IsShutDown());
            QCOMPARE(shell->exitCodes.size(), exits);
            QStringList lines;
            if (usb)
                lines << QStringLiteral("USB连接已断开");
            if (replug)
                lines << QStringLiteral("与设备的连接已断开。");
            if (silent) {
                lines << QStringLiteral("设备没有响应。");
                if (save)
                    lines << QStringLiteral("整机场景文件未保存。");
            }
            if (save && !silent)
                lines << QStringLiteral("保存整机场景成功");
            if (lines.isEmpty()) {
                QVERIFY(shell->presenter.messages.isEmpty());
            } else {
                QCOMPARE(shell->presenter.messages.size(), 1);
                const ScriptedPresenter::Message& told = shell->presenter.messages.first();
                QStringList shown = told.text.split(QLatin1Char('\n'));
                // What the unit lacks, each setting once: not sent, and sent but not confirmed.
                int counted = 0;
                for (const QString& line : shown.filter(QRegularExpression(QStringLiteral("^\\d+ 项设置"))))
                    counted += line.section(QLatin1Char(' '), 0, 0).toInt();
                // A write on its way when the unit went may have reached it unconfirmed.
                if (replug)
                    QVERIFY2(counted == apart || counted == apart + 1, qPrintable(told.text));
                else
                    QCOMPARE(counted, apart);
                shown.erase(std::remove_if(shown.begin(), shown.end(),
                                           [](const QString& line) { return line.contains(QStringLiteral("项设置")); }),
                            shown.end());
                QCOMPARE(shown, lines);
                QCOMPARE(told.mode, 7);
                QCOMPARE(told.autoCloseMs, 2200);
                if (lines == QStringList{QStringLiteral("USB连接已断开")})
                    QCOMPARE(told.kind, 6);
                else if (silent)
                    QCOMPARE(told.kind, 1);
            }
            if (silent)
                QCOMPARE(log.NumberAfter(QStringLiteral("Ending the link: the unit stopped answering; not sent to the unit: "))
                             + log.NumberAfter(QStringLiteral("; sent and not confirmed: ")),
                         apart);
            if (save)
                QCOMPARE(QFileInfo::exists(file), !silent);
            // The link can be made again.
            shell->presenter.clear();
            virtualUnit->clearFaults();
            QVERIFY(w->linkAndSettle());
            QVERIFY(shell->presenter.messages.isEmpty());
        }
        window->hide();
        w.reset();
    }

    // Once closing has begun nothing else is shown: a link lost in the drain ends it without
    // the disconnection notice (only what was not sent is told), a transfer queued just
    // before it goes out without the overlay.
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
            // The unit may go with the write on its way or still unsent (a poll under way).
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Closing: the link to the unit ended; "
                                                                                 "not sent to the unit: (0 settings; sent "
                                                                                 "and not confirmed: 1|1 settings; sent and "
                                                                                 "not confirmed: 0) settings$")));
        } else {
            g_CommandPending = g_DownloadSinglePending = true;
        }
        ClosingLog log(w.window.get(), *shell);
        QElapsedTimer clock;
        clock.start();
        w.window->ShutDown();
        settings.remove(g_SettingsKeyLinkDrainMs);
        QCOMPARE(log.Lines(), during == QLatin1String("link lost") ? ClosingLog::Told() : ClosingLog::Silent());
        settings.setValue(g_SettingsKeyCloseFadeMs, 0);
        QVERIFY(!g_UsbLinked);
        QVERIFY(shell->presenter.dialogs.isEmpty());
        QCOMPARE(overlay.shows, 0);
        if (during == QLatin1String("link lost")) {
            // The write is named, whether it was on its way or not.
            QCOMPARE(shell->presenter.messages.size(), 1);
            QVERIFY2(shell->presenter.messages.first().text.contains(QStringLiteral("1 ")),
                     qPrintable(shell->presenter.messages.first().text));
            QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        } else {
            QVERIFY(shell->presenter.messages.isEmpty());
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
