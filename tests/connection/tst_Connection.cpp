// The main window's link to the unit: attempts, the initial read, hot-plug, ending the
// link, status replies with their holds, program names and a recall during a slow read.
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include "app/LoadDisplayDlg.h"
#include "app/MXQ736.h"
#include "app/StatusHold.h"
#include "channels/PhaseGainForm.h"
#include "controls/CHGainSpin.h"
#include "controls/myPushButton.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/hid/DeviceBackend.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/DeviceMonitor.h"
#include "device/link/DataCommunication.h"
#include "device/link/FrameCodec.h"
#include "device/link/LinkGlobals.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetFileBtn.h"
#include "tests/connection/ConnectionCase.h"
#include "tests/connection/LinkedWindow.h"
#include "tests/hid/FakeBackend.h"
#include "tests/protocol/LinkTestSupport.h"

namespace {

// Both texts are compared as whole strings, so a change of one character in the window's wording
// fails the tests that use them.
const QString kNotConnected = QString::fromUtf8("未连接设备");
const QString kDisconnected = QString::fromUtf8("USB连接已断开");

// Compares the unit's live outputs with the model's live copy and with its sent copy, then the
// system records. The first difference ends the check and is named in `why`, which stays untouched
// when everything matches. The live program's name and music records take no part.
bool UnitEqualsModel(VirtualUnit* unit, QString* why)
{
    const ProgramBlock live = unit->liveProgram();
    if (std::memcmp(live.outputs, g_LiveProgram.outputs, sizeof live.outputs) != 0) {
        *why = QStringLiteral("live outputs");
        return false;
    }
    // The sent copy has to match too: a value that stands only in the live copy would count as an
    // edit still owed to the unit.
    if (std::memcmp(live.outputs, g_SentProgram.outputs, sizeof live.outputs) != 0) {
        *why = QStringLiteral("sent outputs");
        return false;
    }
    const QByteArray sys = unit->systemRecords();
    // Just the first 40 bytes are compared, so a difference further on does not show here.
    if (std::memcmp(sys.constData(), g_SystemRecords, 40) != 0) {
        *why = QStringLiteral("system records");
        return false;
    }
    return true;
}

// Counts exact matches among the messages kept since the presenter was last cleared, so a test can
// demand one notice and not two.
int CountMessages(const ScriptedPresenter& p, const QString& text)
{
    return p.messageTexts().count(text);
}

// A factory unit whose model differs from the program's factory model.
void MakeUnitDifferent(VirtualUnit* unit)
{
    // This is a copy; the unit takes the changes only with setLiveProgram() at the end.
    ProgramBlock live = unit->liveProgram();
    // Outputs count from 0, so index 2 is channel 3. Offset 31 * 8 + 2 = 250 is byte 2 of item 31,
    // the items being 8 bytes long.
    WriteS16(live.outputs[2].bytes + 31 * 8 + 2, 555); // channel 3 gain
    live.outputs[4].bytes[0 * 8 + 2] = 0x70;          // a band gain of channel 5
    unit->setLiveProgram(live);
}

} // namespace

// The base is private, yet its protected helpers stay usable in the slots. Tests declare the
// backend before the LinkedWindow: locals are destroyed in reverse order, so the window ends its
// link while the backend still exists.
class tst_Connection : public QObject, private ConnectionCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }
    // Qt Test calls this before each data row as well as before each plain test, so globals
    // changed by one row do not leak into the next.
    void init() { StartTest(); }

    // ConnectUSB(true) has to fail without a word and ConnectUSB(false) with one notice. The
    // silent attempt comes first, so the count of 1 afterwards belongs to the second attempt
    // alone.
    void attemptsWithoutUnit()
    {
        FakeBackend none;
        LinkedWindow w(&none);
        w.window->ConnectUSB(true);
        QVERIFY(shell->presenter.messages.isEmpty());
        w.window->ConnectUSB(false);
        QCOMPARE(shell->presenter.messages.size(), 1);
        QCOMPARE(shell->presenter.messages[0].text, kNotConnected);
        QCOMPARE(shell->presenter.messages[0].kind, 2);
        QCOMPARE(shell->presenter.messages[0].mode, 7);
        QCOMPARE(shell->presenter.messages[0].autoCloseMs, 2000);
        QVERIFY(!g_UsbLinked);
        QVERIFY(!w.window->Link());
    }

    // The fake unit carries the ids from g_HidIds, so it is found and only its opening fails. The
    // user must then read the access message, with another kind and a longer display time than the
    // notice for a missing unit.
    void permissionDeniedIsNamed()
    {
        FakeBackend backend;
        FakeUnit unit;
        unit.info = {QStringLiteral("/dev/hidraw7"), g_HidIds.vendorId, g_HidIds.productId, g_HidIds.release,
                     QString(), QStringLiteral("1-2")};
        unit.openError = OpenError::PermissionDenied;
        backend.units.append(unit);
        LinkedWindow w(&backend);
        w.window->ConnectUSB(true);
        QVERIFY(shell->presenter.messages.isEmpty());
        w.window->ConnectUSB(false);
        QCOMPARE(shell->presenter.messages.size(), 1);
        QCOMPARE(shell->presenter.messages[0].text, QString::fromUtf8("无法打开设备：没有访问权限"));
        QCOMPARE(shell->presenter.messages[0].kind, 3);
        QCOMPARE(shell->presenter.messages[0].autoCloseMs, 2200);
        QVERIFY(!g_UsbLinked);
    }

    // The unit is made to differ from the factory model first; without that the final comparison
    // would pass even if nothing had been read.
    void connectReadsTheUnit()
    {
        VirtualBackend backend(1);
        MakeUnitDifferent(backend.unit(0));
        LinkedWindow w(&backend);
        // The lock, the shared link group and the window title are spoilt on purpose before
        // linking. The checks below then show that connecting sets all three again, and not that
        // they were right from the start.
        g_OutputConfigLocked = 1;
        g_LinkGroup[1] = g_LinkGroup[0];
        w.window->setWindowTitle(QStringLiteral("x"));
        w.window->ConnectUSB(false);
        // The link is up as soon as ConnectUSB() returns, while the reads still run; the model may
        // be compared only after waitLinkedAndRead().
        QVERIFY(g_UsbLinked);
        QVERIFY(w.waitLinkedAndRead());
        QString why;
        QVERIFY2(UnitEqualsModel(backend.unit(0), &why), qPrintable(why));
        QCOMPARE(int(g_OutputConfigLocked), 0);
        QVERIFY(g_LinkGroup[1] != g_LinkGroup[0]);
        QCOMPARE(w.window->windowTitle(), g_ModelName);
        QVERIFY(w.window->findChild<QLabel*>("QLabel_CurEffName")->text().startsWith(QString::fromUtf8("当前音效：")));
        QVERIFY(shell->presenter.messages.isEmpty());
        // A second attempt and an arrival while linked change nothing.
        DataCommunication* link = w.window->Link();
        w.window->ConnectUSB(false);
        w.window->OnDeviceArrival();
        QCOMPARE(w.window->Link(), link);
        QVERIFY(shell->presenter.messages.isEmpty());
    }

    // Each row names one way a link can end, whether it does end, and how many disconnection
    // notices the user gets. The silent unlink ends the link with 0 notices, and the removal of
    // another device leaves it alone.
    void removalTable_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("linkEnds");
        QTest::addColumn<int>("disconnectMessages");
        QTest::newRow("own path, plain case") << "own" << true << 1;
        QTest::newRow("own path, other letter case") << "case" << true << 1;
        QTest::newRow("another device") << "other" << false << 0;
        QTest::newRow("unplugged: removal and link loss, one message") << "unplug" << true << 1;
        QTest::newRow("USB button off") << "button" << true << 1;
        QTest::newRow("silent unlink") << "silent" << true << 0;
    }
    void removalTable()
    {
        QFETCH(QString, how);
        QFETCH(bool, linkEnds);
        QFETCH(int, disconnectMessages);
        // Two units, so that the "other" row can report the removal of a path that exists but is
        // not the linked one. Either unit may have been linked, which is why the rows compare
        // UnitPath() with `own` instead of assuming unit 0.
        VirtualBackend backend(2);
        LinkedWindow w(&backend);
        w.window->ConnectUSB(true);
        QVERIFY(w.waitLinkedAndRead());
        // Kept from before the link ends, because the check that the path is free again needs it
        // afterwards.
        const QString own = g_DevicePath;
        if (how == "own")
            w.window->OnDeviceRemoval(own);
        else if (how == "case")
            w.window->OnDeviceRemoval(own.toUpper());
        else if (how == "other")
            w.window->OnDeviceRemoval(VirtualBackend::UnitPath(1) == own ? VirtualBackend::UnitPath(0)
                                                                          : VirtualBackend::UnitPath(1));
        else if (how == "unplug")
            backend.unit(VirtualBackend::UnitPath(0) == own ? 0 : 1)->unplug();
        else if (how == "button")
            w.window->SLOT_LinkUSB_Func(false);
        else if (how == "silent")
            w.window->SLOT_USB_UnLink(false);
        // Only rows that end the link wait for it. The row that keeps it has nothing to wait for
        // and relies on the pause below.
        if (linkEnds)
            QVERIFY(QTest::qWaitFor([&] { return !g_UsbLinked && !w.window->Link(); }, 8000));
        QTest::qWait(50);  // room for a second message or a late end, which must not come
        QCOMPARE(!g_UsbLinked, linkEnds);
        QCOMPARE(w.window->Link() == nullptr, linkEnds);
        QCOMPARE(CountMessages(shell->presenter, kDisconnected), disconnectMessages);
        if (linkEnds) {
            // An ended link must also have closed the device, given up its claim on the path and
            // emptied the program name; a claim left behind would block the next connection.
            QVERIFY(!g_DeviceOpen);
            QVERIFY(HID_UsbTool().IsPathFree(own));
            QVERIFY(w.window->findChild<QLabel*>("QLabel_CurEffName")->text().isEmpty());
        }
        // Ending a link that is not there does nothing.
        shell->presenter.clear();
        if (linkEnds) {
            // The argument true asks for the notice, as false is the silent form, so an unwanted
            // message would show up here.
            w.window->SLOT_USB_UnLink(true);
            QVERIFY(shell->presenter.messages.isEmpty());
        }
    }

    // The link comes up before the version is known, so a unit with the wrong version appears as a
    // link that ends again, with the usual notice shown once.
    void wrongVersionEndsTheLink()
    {
        VirtualBackend backend(1);
        backend.unit(0)->setVersionText(QStringLiteral("MPKV-FV9.99"));
        LinkedWindow w(&backend);
        w.window->ConnectUSB(false);
        QVERIFY(QTest::qWaitFor([] { return !g_UsbLinked; }, 8000));
        QCOMPARE(CountMessages(shell->presenter, kDisconnected), 1);
        QVERIFY(!w.window->Link());
    }

    // Loses the unit in the middle of the initial read and expects the plugged-in unit to be
    // linked and read from the start, without another call to ConnectUSB().
    void unplugMidReadThenPlugBack()
    {
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        FaultSpec fault;
        fault.kind = UnitFault::RemoveAt;
        // Request 8 falls inside the initial read, which is a version read and 19 more, so the
        // model is only partly filled when the unit goes.
        fault.request = 8;
        unit->addFault(fault);
        LinkedWindow w(&backend);
        auto* monitor = w.window->findChild<DeviceMonitor*>();
        QVERIFY(monitor);
        // The spy is set up before connecting, so it cannot miss the removal that the fault
        // causes.
        QSignalSpy removals(monitor, &DeviceMonitor::deviceRemoved);
        w.window->ConnectUSB(false);
        QVERIFY(QTest::qWaitFor([] { return !g_UsbLinked; }, 8000));
        // The unit left while the worker wrote to it, so its removal notice is queued and
        // may come after the link's own loss; as from the system, it comes before the unit
        // is back (plugged in here, it would end the new link).
        QVERIFY(QTest::qWaitFor([&] { return removals.count() == 1; }, 8000));
        QCOMPARE(CountMessages(shell->presenter, kDisconnected), 1);
        unit->clearFaults();
        // Changed while it is away: the model can match the unit afterwards only if the new link
        // reads it afresh and does not build on what the broken read left.
        MakeUnitDifferent(unit);
        unit->plug();
        QVERIFY(w.waitLinkedAndRead());
        QString why;
        QVERIFY2(UnitEqualsModel(unit, &why), qPrintable(why));
    }

    // The same arrival is reported twice with only the upgrade flag changed between. The second
    // call, which links, shows that the flag alone held back the first.
    void arrivalDuringUpgradeConnectsNothing()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        g_UpgradeInProgress = 1;
        w.window->OnDeviceArrival();
        QVERIFY(!g_UsbLinked);
        g_UpgradeInProgress = 0;
        w.window->OnDeviceArrival();
        QVERIFY(g_UsbLinked);
        QVERIFY(w.waitLinkedAndRead());
    }

    // Status replies: holds, ranges and short replies, on a fake clock.
    void statusHoldsOnAFakeClock()
    {
        qint64 now = 0;
        StatusHold& hold = StatusHold::Instance();
        // StatusHold is one shared object and this clock refers to the local `now`. Setting a null
        // clock at the end detaches it, so that later tests do not read a variable that is gone.
        hold.SetClock([&now] { return now; });
        hold.Hold(800);
        now = 500;
        // The first hold would end at 0 + 800 = 800; this one moves the end to 500 + 800 = 1300.
        // So it still holds at 900 and 1299, and is over at exactly 1300.
        hold.Hold(800);
        now = 900;
        hold.CheckExpired();
        QVERIFY(g_StatusUpdateHold);
        now = 1299;
        hold.CheckExpired();
        QVERIFY(g_StatusUpdateHold);
        now = 1300;
        hold.CheckExpired();
        QVERIFY(!g_StatusUpdateHold);
        // A shorter hold never shortens a longer one.
        now = 2000;
        // The ends are 2000 + 1000 = 3000 and 2000 + 100 = 2100. The later one counts, so the
        // status is still held at 2500; Clear() then drops it without waiting for 3000.
        hold.Hold(1000);
        hold.Hold(100);
        now = 2500;
        hold.CheckExpired();
        QVERIFY(g_StatusUpdateHold);
        hold.Clear();
        QVERIFY(!g_StatusUpdateHold);
        hold.SetClock(nullptr);
    }

    // The rows mark the limits: sources 1 to 3 pass while 0, 4 and 255 do not, volume passes up to
    // 35, and an on byte of 2 is refused. A refused value leaves its own setting as it was and
    // does not stop the others.
    void statusReplies_data()
    {
        QTest::addColumn<QList<int>>("status"); // {count, b0, b1, b8, b9, b14}
        QTest::addColumn<QList<int>>("expect"); // {source, mixer, volume, on}
        // The model starts at source 1, mixer 255, volume 20, on 1.
        QTest::newRow("volume 35") << QList<int>{30, 1, 255, 0, 35, 1} << QList<int>{1, 255, 35, 1};
        QTest::newRow("volume 36 ignored") << QList<int>{30, 1, 255, 0, 36, 1} << QList<int>{1, 255, 20, 1};
        // The volume is b8 * 256 + b9, here 1 * 256 + 5 = 261. Reading the low byte alone would
        // give 5, which is in range and would be taken wrongly.
        QTest::newRow("volume 261 ignored") << QList<int>{30, 1, 255, 1, 5, 1} << QList<int>{1, 255, 20, 1};
        QTest::newRow("source 2, mixer 3, muted") << QList<int>{30, 2, 3, 0, 20, 0} << QList<int>{2, 3, 20, 0};
        QTest::newRow("source 0 ignored") << QList<int>{30, 0, 255, 0, 20, 1} << QList<int>{1, 255, 20, 1};
        QTest::newRow("source 4 ignored") << QList<int>{30, 4, 255, 0, 20, 1} << QList<int>{1, 255, 20, 1};
        QTest::newRow("source 255 ignored") << QList<int>{30, 255, 255, 0, 20, 1} << QList<int>{1, 255, 20, 1};
        QTest::newRow("mixer 0 ignored") << QList<int>{30, 1, 0, 0, 20, 1} << QList<int>{1, 255, 20, 1};
        QTest::newRow("on byte 2 ignored") << QList<int>{30, 1, 255, 0, 20, 2} << QList<int>{1, 255, 20, 1};
        // Twelve bytes reach b8 and b9 but not b14, so volume 30 is taken while the 0 in b14 is
        // ignored and the output stays on. Source and mixer are taken as well.
        QTest::newRow("12-byte reply: volume only") << QList<int>{12, 3, 3, 0, 30, 0} << QList<int>{3, 3, 30, 1};
        // Two bytes hold the source and the mixer only; volume 30 and the 0 in b14 lie past the
        // count.
        QTest::newRow("2-byte reply: no volume") << QList<int>{2, 2, 1, 0, 30, 0} << QList<int>{2, 1, 20, 1};
    }
    // Fills the status globals by hand and calls the slot that handles a finished status reply, so
    // no link or unit is needed.
    void statusReplies()
    {
        QFETCH(QList<int>, status);
        QFETCH(QList<int>, expect);
        FakeBackend none;
        LinkedWindow w(&none);
        g_SystemRecords[kSysMainSource] = 1;
        g_SystemRecords[kSysMixerSource] = 255;
        WriteS16(g_SystemRecords + kSysMainVolume, 20);
        g_SystemRecords[kSysMainOn] = 1;
        std::memcpy(g_SentSystemRecords, g_SystemRecords, kSystemRecordSize);
        // Bytes left from an earlier full reply must not count.
        for (int i = 0; i < kDeviceStatusCount; ++i)
            g_DeviceStatus[i] = 0x33;
        g_DeviceStatusCount = status[0];
        g_DeviceStatus[0] = status[1];
        g_DeviceStatus[1] = status[2];
        g_DeviceStatus[8] = status[3];
        g_DeviceStatus[9] = status[4];
        g_DeviceStatus[14] = status[5];
        w.window->SLOT_ReLampDataOver();
        // An accepted value must land in both copies. If only the live one changed, it would look
        // like an edit by the user and go back to the unit.
        for (const uint8_t* rec : {g_SystemRecords, g_SentSystemRecords}) {
            QCOMPARE(int(rec[kSysMainSource]), expect[0]);
            QCOMPARE(int(rec[kSysMixerSource]), expect[1]);
            QCOMPARE(int(ReadS16(rec + kSysMainVolume)), expect[2]);
            QCOMPARE(int(rec[kSysMainOn]), expect[3]);
        }
    }

    void statusDuringAHoldChangesNothing()
    {
        FakeBackend none;
        LinkedWindow w(&none);
        WriteS16(g_SystemRecords + kSysMainVolume, 20);
        std::memcpy(g_SentSystemRecords, g_SystemRecords, kSystemRecordSize);
        g_DeviceStatusCount = kDeviceStatusCount;
        // Source, mixer and on state repeat the model's values, so the volume, 7 against 20, is
        // the one thing this reply could change.
        g_DeviceStatus[0] = g_SystemRecords[kSysMainSource];
        g_DeviceStatus[1] = g_SystemRecords[kSysMixerSource];
        g_DeviceStatus[8] = 0;
        g_DeviceStatus[9] = 7;
        g_DeviceStatus[14] = g_SystemRecords[kSysMainOn];
        // Sixty seconds is far longer than the test runs, so the hold cannot expire by itself
        // between the two calls.
        w.window->HoldStatusUpdate(60000);
        w.window->SLOT_ReLampDataOver();
        QCOMPARE(int(ReadS16(g_SystemRecords + kSysMainVolume)), 20);
        // The wait dialog's end of progress clears the hold.
        StatusHold::Instance().Clear();
        // The same reply is handled again and now takes effect, which shows that the hold stopped
        // it before and not its contents.
        w.window->SLOT_ReLampDataOver();
        QCOMPARE(int(ReadS16(g_SystemRecords + kSysMainVolume)), 7);
        QCOMPARE(int(ReadS16(g_SentSystemRecords + kSysMainVolume)), 7);
    }

    // The unit's own volume change arrives through the status poll and is not sent back.
    void statusFromTheUnitEndToEnd()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        w.window->ConnectUSB(false);
        QVERIFY(w.waitLinkedAndRead());
        backend.unit(0)->setVolume(31);
        QVERIFY(QTest::qWaitFor([] { return ReadS16(g_SystemRecords + kSysMainVolume) == 31; }, 5000));
        QCOMPARE(int(ReadS16(g_SentSystemRecords + kSysMainVolume)), 31);
        // Once the link is idle, anything wrongly sent back would have reached the unit; its own
        // record must still say 31.
        QVERIFY(w.waitIdle());
        QCOMPARE(int(ReadS16(reinterpret_cast<const uint8_t*>(backend.unit(0)->systemRecords().constData())
                              + kSysMainVolume)),
                 31);
    }

    // Numbers 1 to 6 show the stored program's name; 0, 7 and 255 fall back to the live one. An
    // empty live name and "Custom" are both shown as the translated word for custom.
    void programNames_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("liveName");
        QTest::addColumn<QString>("shown");
        const QString custom = QString::fromUtf8("自定义");
        QTest::newRow("n 0: live") << 0 << "Live" << "Live";
        QTest::newRow("n 1: stored 1") << 1 << "Live" << "Stored1";
        for (int n = 2; n <= 5; ++n)
            QTest::addRow("n %d: stored %d", n, n) << n << "Live" << QStringLiteral("Stored%1").arg(n);
        QTest::newRow("n 6: stored 6") << 6 << "Live" << "Stored6";
        QTest::newRow("n 7: live") << 7 << "Live" << "Live";
        QTest::newRow("n 255: live") << 255 << "Live" << "Live";
        QTest::newRow("empty name") << 0 << "" << custom;
        QTest::newRow("Custom") << 0 << "Custom" << custom;
    }
    void programNames()
    {
        QFETCH(int, number);
        QFETCH(QString, liveName);
        QFETCH(QString, shown);
        FakeBackend none;
        LinkedWindow w(&none);
        // The field is cleared first because the copy brings no terminating zero, and the rest of
        // a longer name would otherwise remain behind a shorter one.
        std::memset(g_LiveProgram.name, 0, sizeof g_LiveProgram.name);
        std::memcpy(g_LiveProgram.name, liveName.toLatin1().constData(), size_t(liveName.size()));
        // Index i holds program i + 1. Each name carries its number, so a lookup that is off by
        // one shows the wrong text.
        for (int i = 0; i < kUserProgramCount; ++i) {
            std::memset(g_UserPrograms[i].name, 0, sizeof g_UserPrograms[i].name);
            const QByteArray name = "Stored" + QByteArray::number(i + 1);
            std::memcpy(g_UserPrograms[i].name, name.constData(), size_t(name.size()));
        }
        g_SystemRecords[kSysProgramNumber] = uint8_t(number);
        w.window->ShowCurEffName();
        QCOMPARE(w.window->findChild<QLabel*>("QLabel_CurEffName")->text(), QString::fromUtf8("当前音效：") + shown);
    }

    // A unit linked again while the removal notice is up keeps its device path: its
    // next removal is recognised.
    void linkStartedDuringTheRemovalNotice()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        w.window->ConnectUSB(false);
        QVERIFY(w.waitLinkedAndRead());
        const QString own = g_DevicePath;
        // The presenter calls this while the notice is up, inside OnDeviceRemoval(), so the new
        // link starts before the removal has finished. Whatever the removal does after the notice
        // must leave the new link's path alone.
        shell->presenter.answerFor = [&](const QString& text, int, int) {
            if (text == kDisconnected)
                w.window->OnDeviceArrival();
            return 1;
        };
        w.window->OnDeviceRemoval(own);
        // Taken out before the second removal, which would otherwise be linked again from its own
        // notice.
        shell->presenter.answerFor = nullptr;
        QVERIFY(g_UsbLinked);
        QCOMPARE(g_DevicePath, own);
        QVERIFY(w.waitLinkedAndRead());
        shell->presenter.clear();
        w.window->OnDeviceRemoval(own);
        QVERIFY(!g_UsbLinked);
        QVERIFY(!w.window->Link());
        QCOMPARE(CountMessages(shell->presenter, kDisconnected), 1);
    }

    // Progress and a transfer start that the ended link had posted never bring the
    // overlay back.
    void staleProgressIsNotShown()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        w.window->ConnectUSB(false);
        QVERIFY(w.waitLinkedAndRead());
        LoadDisplayDlg* overlay = w.window->WaitDialog();
        // The overlay of the initial read has to be gone before the counter is attached, or its
        // hiding and showing would mix with what is tested.
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->isVisible(), 8000);
        shell->presenter.clear();
        ShowCounter shows(overlay);
        DataCommunication* link = w.window->Link();
        // Both signals are raised and the link is ended before the event loop runs again, so what
        // they posted arrives when the link is already gone. The counter also catches an overlay
        // that appears only for a moment, which isVisible() afterwards would miss.
        emit link->showProcessBar();
        emit link->submitPersent(5);
        w.window->SLOT_USB_UnLink(false);
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QCOMPARE(shows.shows, 0);
        QVERIFY(!overlay->isVisible());
        QVERIFY(shell->presenter.dialogs.isEmpty());
    }

    // A link whose session does not start is a link that closed: the notice, no link
    // left, and the next arrival connects.
    void sessionThatDoesNotStart()
    {
        VirtualBackend backend(1);
        LinkedWindow w(&backend);
        // No device is open, so the session has nothing to run on.
        w.window->StartLink();
        QVERIFY(!g_UsbLinked);
        QVERIFY(!w.window->Link());
        QCOMPARE(CountMessages(shell->presenter, kDisconnected), 1);
        w.window->OnDeviceArrival();
        QVERIFY(g_UsbLinked);
        QVERIFY(w.waitLinkedAndRead());
    }

    // Recalling stored program 5 from a unit that answers the first channel read late,
    // within the reply limit: CH-4's gain typed meanwhile is replaced by the recalled one,
    // in the window as in the unit.
    void editDuringASlowRecall()
    {
        // Channels count from 0, so 3 is CH-4. The recalled gain 328 and the typed 123 differ, so
        // the final value tells which of them won.
        constexpr int kChannel = 3;
        constexpr int kRecalled = 328;
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        ProgramBlock five = unit->storedProgram(5);
        WriteS16(five.outputs[kChannel].bytes + kOutGain, kRecalled);
        // Copies the four letters and one zero, which ends the name in front of anything the field
        // held before.
        std::memcpy(five.name, "Five\0", 5);
        unit->setStoredProgram(5, five);
        LinkedWindow w(&backend);
        w.window->LinkSettingsForLinks().replyTimeoutMs = 5000;
        QVERIFY(w.linkAndSettle());
        FaultSpec slow;
        slow.kind = UnitFault::Delay;
        // The 2500 ms delay leaves time for the edit and stays below the 5000 ms reply limit, so
        // the link does not take the unit for silent.
        slow.value = 2500;
        slow.onClass = kClassOutput;
        slow.onId = 0;
        slow.onGroup = 5;
        unit->addFault(slow);
        const int mark = unit->requestCount();
        shell->presenter.clear();

        MCUPreset_Load_Save_Dlg recall;
        recall.SetMode(true);
        // Button index 4 stands for stored program 5, the buttons counting from 0.
        recall.SlotButtons()[4]->click();
        // Looks only at requests after `mark`, so the reads of the initial connection cannot be
        // mistaken for the recall's. A match means the unit has the request and is holding its
        // answer back.
        auto slowReadReceived = [&] {
            for (const QByteArray& frame : unit->requestLog().since(mark)) {
                FrameHeader h;
                if (ReadFrameHeader(frame, h) && h.kind == kKindRead && h.cls == kClassOutput && h.group == 5)
                    return true;
            }
            return false;
        };
        QVERIFY(QTest::qWaitFor(slowReadReceived, 5000));
        w.window->SelectOutputChannel(kChannel);
        auto* gain = w.window->findChild<PhaseGainForm*>(QStringLiteral("PhaseGainForm"))
                         ->findChild<CHGainSpin*>(QStringLiteral("QSP_CH_Gain"));
        gain->SetValue(123, true);
        // The typed gain must be in the model first; otherwise finding 328 at the end would not
        // prove that the recall replaced it.
        QCOMPARE(int(ReadS16(g_LiveProgram.outputs[kChannel].bytes + kOutGain)), 123);

        QVERIFY(w.waitIdle(10000));
        QVERIFY(g_UsbLinked);
        QVERIFY(shell->presenter.messages.isEmpty());
        QString why;
        QVERIFY2(UnitEqualsModel(unit, &why), qPrintable(why));
        QCOMPARE(int(ReadS16(g_LiveProgram.outputs[kChannel].bytes + kOutGain)), kRecalled);
        // The model alone is not enough: the box on the page must have been refreshed with the
        // recalled value too.
        QCOMPARE(gain->value(), kRecalled);
    }

    // The window's answer when the last read of a whole-unit save or of a recall brings no
    // data: the save says it failed and writes nothing; the recall ends the link once the
    // unit plays again.
    void wholeReadWithoutData_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("whole-unit save") << true;
        QTest::newRow("recall") << false;
    }
    void wholeReadWithoutData()
    {
        QFETCH(bool, save);
        constexpr int kPlace = 5;
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        LinkedWindow w(&backend);
        QVERIFY(w.linkAndSettle());
        FaultSpec ack;
        ack.kind = UnitFault::AckForData;
        ack.onClass = kClassOutput;
        ack.onId = kOutputCount - 1;
        // The last output of the group is the last read in both cases: a whole-unit save goes on
        // to the last stored program, while a recall reads only program 5. Everything before it
        // succeeds, so the failure comes at the latest point.
        ack.onGroup = save ? kUserProgramCount : kPlace;
        unit->addFault(ack);
        shell->presenter.clear();
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("Unit.jsah"));
        if (save) {
            shell->presenter.fileAnswers << file;
            w.window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"))->OnSaveAllPreset();
            QVERIFY(QTest::qWaitFor([&] { return !shell->presenter.messages.isEmpty(); }, 20000));
            // The list must hold the failure message alone, so a success message or a
            // disconnection notice beside it fails the test.
            QCOMPARE(shell->presenter.messageTexts(), QStringList{QString::fromUtf8("保存整机场景错误")});
            QVERIFY(!QFileInfo::exists(file));
            QVERIFY(w.waitIdle());
            // A failed save costs the user the file but not the connection, unlike the recall
            // below.
            QVERIFY(g_UsbLinked);
            return;
        }
        MCUPreset_Load_Save_Dlg recall;
        recall.SetMode(true);
        recall.SlotButtons()[kPlace - 1]->click();
        QVERIFY(QTest::qWaitFor([] { return !g_UsbLinked; }, 20000));
        QCOMPARE(CountMessages(shell->presenter, kDisconnected), 1);
        // Read after the link has ended: a unit left muted by the broken recall would show 0 here,
        // with no link left to turn it on.
        QCOMPARE(int(unit->systemRecords()[kSysMainOn]), 1);
    }
};

QTEST_MAIN(tst_Connection)
#include "tst_Connection.moc"
