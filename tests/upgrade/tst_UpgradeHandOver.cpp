// Firmware upgrades from the main window's options menu to the unit's loader and back, on
// virtual units with scaled timing: the dialogs worked as a person works them, the
// hand-over to the upgrade link, every way it ends and the hot-plug rules on the way.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include "app/OptionsMenuBtn.h"
#include "app/ShutdownSignals.h"
#include "app/Startup.h"
#include "app/StatusHold.h"
#include "device/hid/DeviceClaim.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/firmware/UpgradeTiming.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "tests/connection/LinkedWindow.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/protocol/LinkTestSupport.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/StopSignalDefaults.h"
#include "tests/support/UnitFaults.h"
#include "tests/upgrade/UpgradeTestSupport.h"
#include "upgrade/UpgradeDlg.h"
#include "upgrade/UpgradeProcessDlg.h"

Q_DECLARE_METATYPE(FaultSpec)

namespace {

constexpr double kTimeScale = 0.08;  // restart wait 520 ms, wake 80 ms
constexpr int kOpenDelayMs = 400;    // from the start to the upgrade link (and the dialog's close)
// The worker waits for the GUI thread's re-open this long and 160 ms more: seconds for a
// slow GUI thread even when the unit is back at once.
constexpr int kReopenLimitMs = 4000;
const QString kDone = QString::fromUtf8("固件更新完成");
const QString kFailed = QString::fromUtf8("固件更新失败");

QString Shown(const QString& text) { return QString::fromUtf8("固件升级中，当前进度：%1").arg(text); }

// What the person does with the dialogs of one upgrade, and what the dialogs showed.
struct UpgradeRun {
    QString file;                 // typed into the path box
    QString unitChoice;           // entry of the unit menu when several units are found
    std::function<void()> inGap;  // with the progress dialog up, before the upgrade link opens
    int waitMs = 20000;           // how long the progress dialog may stay up

    bool started = false;          // the firmware dialog emitted openProcess()
    bool upgradeDlgClosed = false;  // and was closed by the options menu afterwards
    bool progressShown = false;
    bool progressEnded = false;  // the progress dialog was closed by the end of the upgrade
    QString lastText;            // its status line then
    int barValue = -1;
    int barMaximum = -1;
};

// The firmware dialog: path typed, upgrade clicked; after a start the options menu
// closes it while the upgrade runs (nested, as in exec()).
int WorkUpgradeDialog(UpgradeDlg* dlg, UpgradeRun& run)
{
    dlg->show();
    Child<QLineEdit>(dlg, "m_EHexFile")->setText(run.file);
    QSignalSpy started(dlg, &UpgradeDlg::openProcess);
    QTest::mouseClick(Child<QPushButton>(dlg, "QButton_Upgrade"), Qt::LeftButton);
    run.started = !started.isEmpty();
    if (!run.started) {
        dlg->close();
        return QDialog::Rejected;
    }
    run.upgradeDlgClosed = QTest::qWaitFor([dlg] { return !dlg->isVisible(); }, run.waitMs + 5000);
    return QDialog::Rejected;
}

// The progress dialog, up until the hand-over ends the upgrade.
int WatchProgress(UpgradeProcessDlg* dlg, UpgradeRun& run)
{
    run.progressShown = true;
    dlg->show();
    if (run.inGap)
        run.inGap();
    auto* label = Child<QLabel>(dlg, "Qlabel_Upgrade_Text");
    auto* bar = Child<QProgressBar>(dlg, "QUpgrade_Bar");
    run.progressEnded = QTest::qWaitFor(
        [&] {
            run.lastText = label->text();
            run.barValue = bar->value();
            run.barMaximum = bar->maximum();
            return !dlg->isVisible();
        },
        run.waitMs);
    return QDialog::Accepted;
}

// Options menu → "固件更新" → the firmware dialog → the progress dialog → the end.
void UpgradeFromOptionsMenu(MXQ736* window, ScriptedPresenter& presenter, UpgradeRun& run)
{
    presenter.triggerMenuChoice = true;
    presenter.menuChoices = QStringList{QString::fromUtf8("固件更新")};
    if (!run.unitChoice.isEmpty())
        presenter.menuChoices << run.unitChoice;
    presenter.onDialog = [&run](QDialog* d) -> int {
        if (auto* upgrade = qobject_cast<UpgradeDlg*>(d))
            return WorkUpgradeDialog(upgrade, run);
        if (auto* progress = qobject_cast<UpgradeProcessDlg*>(d))
            return WatchProgress(progress, run);
        return ScriptedPresenter::kNoResult;
    };
    window->findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu"))->click();
    presenter.onDialog = nullptr;
    presenter.triggerMenuChoice = false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window linked to unit index of the backend, read and verified, with upgrade timing scaled.
bool LinkAndRead(LinkedWindow& w)
{
    w.window->LinkSettingsForLinks().upgradeTimeScale = kTimeScale;
    w.window->ConnectUSB(false);
    return w.waitLinkedAndRead();
}

void FastLoader(VirtualUnit* unit, int bootMs = 50)
{
    LoaderTiming t;
    t.bootMs = bootMs;
    unit->setLoaderTiming(t);
}

FaultSpec FaultAt(UnitFault kind, int request, int value = 0)
{
    FaultSpec f;
    f.kind = kind;
    f.request = request;
    f.value = value;
    return f;
}

// The gains of the first three bands of output 0 moved, on a unit that answers each request
// this much late.
void EditBandsOnASlowUnit(VirtualUnit* unit, int replyMs)
{
    SlowUnit(*unit, replyMs);
    for (int band = 0; band < 3; ++band)
        WriteS16(g_LiveProgram.outputs[0].bytes + kItemSize * band + kBandGain, 600 + band);
}

// The unit holds the window's output 0 (read through the unit's copy).
bool UnitHoldsOutput0(VirtualUnit* unit)
{
    const ProgramBlock held = unit->liveProgram();
    return std::memcmp(held.outputs[0].bytes, g_LiveProgram.outputs[0].bytes, sizeof(OutputChannelRecord)) == 0;
}

// Paint events of a widget, by time.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget* w) { w->installEventFilter(this); clock.start(); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            at << clock.elapsed();
        return false;
    }
    int countBetween(qint64 from, qint64 to) const
    {
        int n = 0;
        for (qint64 t : at)
            n += t > from && t < to;
        return n;
    }
    QElapsedTimer clock;
    QList<qint64> at;
};

} // namespace

class tst_UpgradeHandOver : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;
    QTemporaryDir files;
    QString mcuFile;       // MCU only: '6' '7' '8' '8' '8' '9'
    QString panelMcuFile;  // panel and MCU: '6' '6' '1' '2' '2' '2' '3' '7' '8' '8' '9'
    QByteArray panelMcu;
    QString badFile;  // no tags

    ScriptedPresenter& presenter() { return shell->presenter; }

private slots:
    void initTestCase()
    {
        UndoInheritedStopSignalIgnore();
        ResetModel();
        shell = std::make_unique<ShellFixture>();
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyUpgradeOpenMs, kOpenDelayMs);
        HID_UsbTool::SetReopenTimeLimit(kReopenLimitMs);
        mcuFile = WriteFile(files.filePath(QStringLiteral("mcu.bin")), fw::SmallFile(4 + 100, -1));
        panelMcu = fw::SmallFile(4 + 60, 4 + 100);
        panelMcuFile = WriteFile(files.filePath(QStringLiteral("panel_mcu.bin")), panelMcu);
        badFile = WriteFile(files.filePath(QStringLiteral("bad.bin")), QByteArray(50, 'x'));
    }

    void init()
    {
        ResetModel();
        g_UsbLinked = false;
        g_DeviceOpen = false;
        g_DevicePath.clear();
        g_UpgradeMode = 0;
        g_UpgradeInProgress = 0;
        g_FirmwareFileName.clear();
        StatusHold::Instance().Clear();
        presenter().clear();
        presenter().answerFor = nullptr;
    }

    // Every end of an upgrade started from the options menu: one message, the progress
    // dialog closed, the flags clear, nothing left linked.
    void upgradeEnds_data()
    {
        QTest::addColumn<QString>("gap");  // what happens while the progress dialog waits for the link
        QTest::addColumn<QVector<FaultSpec>>("faults");  // request numbers from the first upgrade command
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("commands");

        const QVector<FaultSpec> none;
        QTest::newRow("success") << "" << none << "panel+mcu" << kDone << "66122237889";
        QTest::newRow("'9' answered 'R'") << "" << QVector<FaultSpec>{FaultAt(UnitFault::UnknownStatus, 6, 'R')}
                                          << "mcu" << kFailed << "678889";
        QTest::newRow("unit pulled during a chunk") << "" << QVector<FaultSpec>{FaultAt(UnitFault::RemoveAt, 4)}
                                                    << "mcu" << kFailed << "6788";
        QTest::newRow("claimed by a second instance") << "claim" << none << "mcu" << kFailed << "";
        QTest::newRow("gone before the open") << "unplug" << none << "mcu" << kFailed << "";
        QTest::newRow("an arrival in the gap") << "arrival" << none << "mcu" << kDone << "678889";
        QTest::newRow("edits on a unit 20 ms late") << "edits 20" << none << "mcu" << kDone << "678889";
        QTest::newRow("edits on a unit 400 ms late") << "edits 400" << none << "mcu" << kDone << "678889";
    }
    void upgradeEnds()
    {
        QFETCH(QString, gap);
        QFETCH(QVector<FaultSpec>, faults);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(QString, commands);

        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        FastLoader(unit);
        LinkedWindow w(&backend);
        QVERIFY(LinkAndRead(w));
        const QString path = g_DevicePath;
        // Edits the OK finds on their way: they reach the unit before the upgrade starts.
        const bool edits = gap.startsWith(QLatin1String("edits"));
        if (edits)
            EditBandsOnASlowUnit(unit, gap.section(QLatin1Char(' '), 1).toInt());
        bool heldBeforeOpen = false;

        DeviceClaim secondInstance;
        int requestsBeforeOpen = -1;
        bool linkedInGap = false;
        UpgradeRun run;
        run.file = file == QLatin1String("mcu") ? mcuFile : panelMcuFile;
        run.inGap = [&] {
            // The normal link has ended: no request reaches the unit from here to the open.
            requestsBeforeOpen = unit->requestCount();
            heldBeforeOpen = UnitHoldsOutput0(unit);
            if (edits)
                unit->clearFaults();
            for (FaultSpec f : faults) {
                f.request += requestsBeforeOpen;
                unit->addFault(f);
            }
            if (gap == QLatin1String("claim"))
                QCOMPARE(secondInstance.acquire(backend.claimFile(path), false), OpenError::None);
            else if (gap == QLatin1String("unplug"))
                unit->unplug();
            else if (gap == QLatin1String("arrival")) {
                unit->unplug();
                unit->plug();
            }
            // The notices reach the window at once; the open waits for the event loop.
            linkedInGap = g_UsbLinked || w.window->Link();
            // Anything queued by them runs too. A link seen now counts only before the
            // upgrade link opens: on a loaded machine the open delay may already be over.
            QCoreApplication::processEvents();
            linkedInGap = linkedInGap || (!g_UpgradeMode && (g_UsbLinked || w.window->Link()));
        };
        UpgradeFromOptionsMenu(w.window.get(), presenter(), run);
        secondInstance.release();

        QVERIFY(run.started);
        QVERIFY(run.progressShown);
        QVERIFY2(run.progressEnded, "the progress dialog stayed up");
        QVERIFY(run.upgradeDlgClosed);
        QVERIFY(!linkedInGap);
        if (edits)
            QVERIFY(heldBeforeOpen);
        QCOMPARE(presenter().messageTexts(), QStringList{message});
        QCOMPARE(presenter().messages[0].kind, message == kDone ? 5 : 4);
        QCOMPARE(presenter().messages[0].mode, 0);
        QCOMPARE(QString::fromLatin1(unit->upgradeCommands()), commands);
        if (commands.isEmpty())
            QCOMPARE(unit->requestCount(), requestsBeforeOpen);
        QCOMPARE(g_UpgradeMode, 0);
        QCOMPARE(g_UpgradeInProgress, 0);
        QVERIFY(!g_UsbLinked);
        QVERIFY(!w.window->Link());
        QVERIFY(!w.window->UpgradeProgressDialog());
        QVERIFY(!w.window->findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu"))->UpgradeDialog());
        QVERIFY(HID_UsbTool().IsPathFree(g_UpgradeDevicePaths.value(g_UpgradeDeviceIndex)));
        if (message != kDone)
            return;
        // The loader holds the file's images; the dialog showed the whole total.
        QVERIFY(unit->upgradeFinished());
        const FirmwareParse parsed = ParseFirmware(file == QLatin1String("mcu") ? fw::SmallFile(4 + 100, -1) : panelMcu);
        QCOMPARE(unit->loaderMcuImage(), fw::Padded(parsed.transfer.mcu));
        QCOMPARE(unit->loaderPanelImage(), fw::Padded(parsed.transfer.panel));
        QCOMPARE(run.lastText, Shown(QStringLiteral("100.00%")));
        QCOMPARE(run.barMaximum, parsed.transfer.session.frameTotal);
        QCOMPARE(run.barValue, parsed.transfer.session.frameTotal);
        // The unit runs its firmware again and links as before.
        presenter().clear();
        w.window->SLOT_LinkUSB_Func(true);
        QVERIFY(w.waitLinkedAndRead());
        QVERIFY(presenter().messages.isEmpty());
    }

    // The restart into the loader removes the unit: that removal only marks the device
    // closed, the upgrade link survives and re-opens it.
    void restartRemovalKeepsTheLink()
    {
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        FastLoader(unit);
        LinkedWindow w(&backend);
        QVERIFY(LinkAndRead(w));
        struct Seen {
            int command;
            bool linked;
            bool open;
            bool link;
        };
        QList<Seen> removals;
        // Connected after the window's monitor, so this sees the state the window left.
        connect(&backend, &DeviceBackend::deviceRemoved, this, [&](const QString&) {
            removals.append({g_UpgradeCommand.load(), bool(g_UsbLinked), bool(g_DeviceOpen), w.window->Link() != nullptr});
        });
        UpgradeRun run;
        run.file = mcuFile;
        UpgradeFromOptionsMenu(w.window.get(), presenter(), run);
        QVERIFY(run.progressEnded);
        QCOMPARE(presenter().messageTexts(), QStringList{kDone});
        QCOMPARE(unit->restartCount(), 1);
        QCOMPARE(removals.size(), 1);
        QCOMPARE(removals[0].command, int('6'));
        QVERIFY(removals[0].linked);
        QVERIFY(!removals[0].open);
        QVERIFY(removals[0].link);
    }

    // A stop signal from the upgrade's OK on waits for the upgrade: the unit takes the whole
    // image and leaves its loader, and only then the program ends; a second signal waits the
    // same way. The signal may come while the link the OK ends still sends what the unit
    // lacks, in the second before the upgrade link opens, or during the transfer. When the
    // upgrade then cannot start, the program ends and says so.
    void stopSignalWaitsForTheUpgrade_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<int>("times");
        QTest::newRow("SIGTERM") << "transfer" << int(SIGTERM) << 1;
        QTest::newRow("SIGINT") << "transfer" << int(SIGINT) << 1;
        QTest::newRow("SIGHUP") << "transfer" << int(SIGHUP) << 1;
        QTest::newRow("SIGTERM twice") << "transfer" << int(SIGTERM) << 2;
        QTest::newRow("SIGTERM while the OK's link drains") << "drain" << int(SIGTERM) << 1;
        QTest::newRow("SIGTERM before the upgrade link opens") << "gap" << int(SIGTERM) << 1;
        QTest::newRow("SIGHUP before the upgrade link opens") << "gap" << int(SIGHUP) << 1;
        QTest::newRow("SIGTERM before an upgrade link that fails to open") << "gap, unplugged" << int(SIGTERM) << 1;
    }
    void stopSignalWaitsForTheUpgrade()
    {
        QFETCH(QString, when);
        QFETCH(int, signalNumber);
        QFETCH(int, times);
        const bool opens = when != QLatin1String("gap, unplugged");
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        FastLoader(unit);
        LinkedWindow w(&backend);
        QVERIFY(LinkAndRead(w));
        // Reply limits long enough for the late chunks below (a chunk's is 1.5 s).
        w.window->LinkSettingsForLinks().upgradeTimeScale = 0.3;
        ShutdownSignals stopSignals;
        QVERIFY(stopSignals.IsActive());
        connect(&stopSignals, &ShutdownSignals::received, w.window.get(), &MXQ736::OnStopSignal);
        int received = 0;
        connect(&stopSignals, &ShutdownSignals::received, this, [&received] { ++received; });
        QList<int> exits;
        bool finishedAtExit = false;
        bool linkedAtExit = true;
        QStringList toldAtExit;
        MXQ736::SetExitHandler([&](int code) {
            exits << code;
            finishedAtExit = unit->upgradeFinished();
            linkedAtExit = g_UsbLinked;
            toldAtExit = presenter().messageTexts();
        });
        for (int i = 0; i < times; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                   "^Signal %1 during the firmware upgrade: the program ends when the "
                                                   "upgrade has ended$").arg(signalNumber)));
        if (opens) {
            QTest::ignoreMessage(QtWarningMsg, "Closing: 固件更新完成");
        } else {
            QTest::ignoreMessage(QtWarningMsg, "Closing: the firmware upgrade was not started");
            QTest::ignoreMessage(QtWarningMsg, "Closing: 固件更新失败");
        }
        auto raiseSignals = [&] {
            for (int i = 0; i < times; ++i) {
                ::raise(signalNumber);
                QVERIFY(QTest::qWaitFor([&] { return received > i; }, 20000));
            }
        };
        // The drain of the normal link: edits on a slow unit, the signal once it sends them.
        bool raisedInDrain = false;
        QTimer inDrain;
        const int mark = unit->requestCount();
        if (when == QLatin1String("drain")) {
            EditBandsOnASlowUnit(unit, 400);
            connect(&inDrain, &QTimer::timeout, this, [&] {
                if (raisedInDrain || !g_UsbLinked || g_UpgradeMode || !g_UpgradeInProgress || !w.window->Link()
                    || unit->requestCount() < mark + 2)
                    return;
                raisedInDrain = true;
                ::raise(signalNumber);
            });
            inDrain.start(10);
        }
        bool heldBeforeOpen = false;
        UpgradeRun run;
        run.file = mcuFile;
        run.inGap = [&] {
            inDrain.stop();
            heldBeforeOpen = UnitHoldsOutput0(unit);
            unit->clearFaults();
            if (when.startsWith(QLatin1String("gap"))) {
                raiseSignals();
                if (!opens)
                    unit->unplug();
                return;
            }
            // The second and third chunks ('6' '7' '8' '8' '8' '9') are answered late, so the
            // transfer is surely on when the signal comes after the first chunk.
            const int requestsBeforeOpen = unit->requestCount();
            for (int request : {4, 5})
                unit->addFault(FaultAt(UnitFault::Delay, requestsBeforeOpen + request, 400));
            if (!QTest::qWaitFor([&] { return unit->upgradeCommands().contains('8'); }, 20000))
                return;
            if (when == QLatin1String("transfer"))
                raiseSignals();
        };
        UpgradeFromOptionsMenu(w.window.get(), presenter(), run);
        MXQ736::SetExitHandler([this](int code) { shell->exitCodes.append(code); });
        QTRY_COMPARE_WITH_TIMEOUT(received, times, 5000);
        if (when == QLatin1String("drain")) {
            QVERIFY(raisedInDrain);
            QVERIFY(heldBeforeOpen);
        }
        QVERIFY(run.progressEnded);
        QCOMPARE(exits, QList<int>{0});
        // The link has ended and the notice is up before the program leaves.
        QVERIFY(!linkedAtExit);
        QCOMPARE(toldAtExit, presenter().messageTexts());
        QVERIFY(w.window->IsShutDown());
        QCOMPARE(g_UpgradeMode, 0);
        QCOMPARE(g_UpgradeInProgress, 0);
        QVERIFY(!g_UsbLinked);
        if (!opens) {
            // Nothing reached the unit; the program ended telling that the upgrade failed
            // and never started.
            QVERIFY(unit->upgradeCommands().isEmpty());
            QCOMPARE(presenter().messageTexts(), QStringList{QStringLiteral("固件更新未开始。\n固件更新失败")});
            QCOMPARE(presenter().messages.first().mode, 7);
            return;
        }
        QCOMPARE(QString::fromLatin1(unit->upgradeCommands()), QStringLiteral("678889"));
        QVERIFY(unit->upgradeFinished());
        QVERIFY(finishedAtExit);
        // The end of the upgrade is told by the closing notice alone.
        QCOMPARE(presenter().messageTexts(), QStringList{QStringLiteral("固件更新完成")});
        QCOMPARE(presenter().messages.first().mode, 7);
        QCOMPARE(presenter().messages.first().kind, 5);
    }

    // A second unit with the unit's ids that never answered the version read in this run:
    // the question names it by path and USB location; "no" sends it nothing.
    // A file that is not firmware is refused while the link to the unit runs on.
    void refusedFileKeepsTheLink()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        QVERIFY(LinkAndRead(w));
        DataCommunication* link = w.window->Link();
        UpgradeRun run;
        run.file = badFile;
        UpgradeFromOptionsMenu(w.window.get(), presenter(), run);
        QVERIFY(!run.started);
        QCOMPARE(presenter().messageTexts(), QStringList{QString::fromUtf8("固件文件错误")});
        QVERIFY(g_UsbLinked);
        QCOMPARE(w.window->Link(), link);
        QCOMPARE(g_UpgradeInProgress, 0);
        QVERIFY(w.waitIdle());
    }

    void unconfirmedUnit_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << 1;
        QTest::newRow("no") << 0;
    }
    void unconfirmedUnit()
    {
        QFETCH(int, answer);
        VirtualBackend backend(2);
        for (int i = 0; i < 2; ++i)
            FastLoader(backend.unit(i));
        LinkedWindow w(&backend);
        QVERIFY(LinkAndRead(w));
        QCOMPARE(g_DevicePath, VirtualBackend::UnitPath(0));
        QStringList questions;
        presenter().answerFor = [&](const QString& text, int kind, int mode) {
            if (kind == 1 && mode == 1) {
                questions << text;
                return answer;
            }
            return 1;
        };
        UpgradeRun run;
        run.file = mcuFile;
        run.unitChoice = QStringLiteral("USB2");
        UpgradeFromOptionsMenu(w.window.get(), presenter(), run);

        QVERIFY(run.started);
        QCOMPARE(g_UpgradeDeviceIndex, 1);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].contains(VirtualBackend::UnitPath(1)), qPrintable(questions[0]));
        QVERIFY2(questions[0].contains(QStringLiteral("virtual-2")), qPrintable(questions[0]));
        QVERIFY(backend.unit(0)->upgradeCommands().isEmpty());
        QCOMPARE(g_UpgradeInProgress, 0);
        QVERIFY(!g_UsbLinked);
        if (!answer) {
            QVERIFY(!run.progressShown);
            QCOMPARE(backend.unit(1)->requestCount(), 0);
            QCOMPARE(presenter().messages.size(), 1);  // the question alone
            return;
        }
        QVERIFY(run.progressEnded);
        QCOMPARE(presenter().messageTexts().mid(1), QStringList{kDone});
        QCOMPARE(QString::fromLatin1(backend.unit(1)->upgradeCommands()), QStringLiteral("678889"));
        QVERIFY(backend.unit(1)->upgradeFinished());
    }

    // The unit is unplugged while the upgrade waits for it to restart and never comes
    // back: the retries end within the reopen limit with the failure, and the main
    // window keeps painting meanwhile.
    void unplugInTheRestartWait()
    {
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        FastLoader(unit, -1);
        LinkedWindow w(&backend);
        QVERIFY(LinkAndRead(w));
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        PaintLog paints(w.window.get());
        // A short timer shows the GUI thread is free; every fifth tick asks for a repaint.
        QList<qint64> ticks;
        QTimer ticker;
        ticker.setInterval(30);
        connect(&ticker, &QTimer::timeout, w.window.get(), [&] {
            ticks << paints.clock.elapsed();
            if (ticks.size() % 5 == 0)
                w.window->update();
        });
        ticker.start();
        qint64 removedAt = -1;
        qint64 failedAt = -1;
        connect(&backend, &DeviceBackend::deviceRemoved, this, [&](const QString&) {
            if (removedAt < 0)
                removedAt = paints.clock.elapsed();
        });
        presenter().answerFor = [&](const QString& text, int, int) {
            if (text == kFailed && failedAt < 0)
                failedAt = paints.clock.elapsed();
            return 1;
        };
        UpgradeRun run;
        run.file = mcuFile;
        const UpgradeTiming timing(kTimeScale);
        run.waitMs = kOpenDelayMs + timing.wakeLengthMs() + timing.restartWaitMs() + kReopenLimitMs + 3000;
        UpgradeFromOptionsMenu(w.window.get(), presenter(), run);
        ticker.stop();

        QVERIFY2(run.progressEnded, "the upgrade did not end within the reopen limit");
        QCOMPARE(presenter().messageTexts(), QStringList{kFailed});
        QCOMPARE(QString::fromLatin1(unit->upgradeCommands()), QStringLiteral("6"));
        QVERIFY(removedAt >= 0);
        QVERIFY(failedAt > removedAt);
        // While the device was being looked for (after the restart wait) the GUI thread
        // ran its timers and painted the window.
        const qint64 retriesFrom = removedAt + timing.restartWaitMs() + 100;
        int ticksThen = 0;
        for (qint64 t : ticks)
            ticksThen += t > retriesFrom && t < failedAt;
        const QString seen = QStringLiteral("%1 ticks, %2 paints between %3 and %4 ms")
                                 .arg(ticksThen)
                                 .arg(paints.countBetween(retriesFrom, failedAt))
                                 .arg(retriesFrom)
                                 .arg(failedAt);
        QVERIFY2(ticksThen >= 5, qPrintable(seen));
        QVERIFY2(paints.countBetween(retriesFrom, failedAt) >= 1, qPrintable(seen));
        QCOMPARE(g_UpgradeMode, 0);
        QCOMPARE(g_UpgradeInProgress, 0);
        QVERIFY(!g_UsbLinked);
        QVERIFY(!w.window->Link());
    }
};

QTEST_MAIN(tst_UpgradeHandOver)
#include "tst_UpgradeHandOver.moc"
