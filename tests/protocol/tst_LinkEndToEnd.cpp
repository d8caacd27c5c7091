/*
 * Runs the link code against a virtual unit and compares both ends afterwards. Apart from one test
 * that drives ProtocolWorker directly, the tests use a LinkFixture: they connect, change the
 * global model or set request flags, wait, and check the unit's data, its request log and the
 * fixture's signal counts. Connecting takes 20 requests: the version read, which has no progress
 * number, then 19 numbered reads, the last six for output channels 0 to 5. Faults and waits rely
 * on this numbering: request 9 is progress 8, request 20 is progress 19.
 */
#include <QtTest>

#include <chrono>

#include <QSettings>
#include <QTemporaryDir>

#include "LinkFixture.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/HID_UsbTool.h"
#include "device/link/ProtocolWorker.h"
#include "device/virtual/VirtualBackend.h"
#include "model/TextHelpers.h"

namespace {

uint8_t* LiveItem(int ch, int item) { return g_LiveProgram.outputs[ch].bytes + kItemSize * item; }

// Kinds of the requests the unit received, as "R9.4" / "W4.0".
QStringList RequestKinds(const VirtualUnit& unit)
{
    QStringList out;
    // A frame whose header cannot be read is left out, so entry i is request i + 1 only as long as
    // the frames before it are readable.
    for (const QByteArray& frame : unit.requestLog().frames) {
        FrameHeader h;
        if (ReadFrameHeader(frame, h))
            out << QStringLiteral("%1%2.%3").arg(h.kind == kKindWrite ? "W" : "R").arg(h.cls).arg(h.id);
    }
    return out;
}

// Copies the live program and gives its bands gains that depend on the seed: seed 3, channel 2,
// band 5 gives 560 + 10 = 570. The values stay within 560 to 639, and two different seeds less
// than 80 apart differ in each band, so a program read from or written to the wrong place shows.
// The name is copied as well; callers set their own where it matters.
ProgramBlock Marked(uint8_t seed)
{
    ProgramBlock p = g_LiveProgram;
    for (int ch = 0; ch < kOutputCount; ++ch)
        for (int band = 0; band < kOutputBandCount; ++band)
            WriteS16(p.outputs[ch].bytes + 8 * band + kBandGain, 560 + (seed + ch + band) % 80);
    return p;
}

} // namespace

class TestLinkEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void connectReadsTheWholeUnit();
    void nothingIsWrittenBeforeTheReadAll();
    void wrongVersionClosesTheLink_data();
    void wrongVersionClosesTheLink();
    void editsReachTheUnit();
    void editsDuringTheReadAllAreKept();
    void editDuringASlowReadBack_data();
    void editDuringASlowReadBack();
    void editAndRecallInOneTurn_data();
    void editAndRecallInOneTurn();
    void storeRecallAndDelete();
    void downloads_data();
    void downloads();
    void readAllStoredPrograms();
    void faults_data();
    void faults();
    void resendLimit();
    void pollingStartsAfterAnAcknowledgedLastRead();
    void acknowledgedVersionReadClosesTheLink();
    void modalWaitInAHandlerKeepsTheOrder();
    void deadUnitIsReportedWithinTheLimit();
    void refusedFrameIsDroppedWithoutAReply();
    void stopDuringAPendingReadAndReconnect();
    void oldSessionSignalsAreDropped();
    void sessionOnTheClaimedDevice();
    void workerStuckPastTheStopKeepsItsDevice();
};

void TestLinkEndToEnd::connectReadsTheWholeUnit()
{
    LinkFixture f;
    ProgramBlock stored = f.unit->storedProgram(4);
    std::memcpy(stored.name, "Club\0", 5);
    f.unit->setStoredProgram(4, stored);
    f.unit->setLiveProgram(Marked(3));
    QSignalSpy bars(f.link.get(), &DataCommunication::showProcessBar);
    // The bar is up before the first step reaches it.
    int stepsAtBar = -1;
    connect(f.link.get(), &DataCommunication::showProcessBar, [&] { stepsAtBar = f.progress.size(); });
    QVERIFY(f.connectUnit());
    QCOMPARE(stepsAtBar, 0);
    QCOMPARE(g_DeviceVersion, QStringLiteral("MPKV-FV2.00"));
    QCOMPARE(g_VersionReplyOk, 1);
    QCOMPARE(bars.count(), 1);
    QList<int> expected;
    for (int i = 1; i <= 19; ++i)
        expected << i;
    QCOMPARE(f.progress, expected);
    QCOMPARE(f.link->GetProgress(), 19);
    const ProgramBlock live = f.unit->liveProgram();
    QVERIFY(std::memcmp(live.outputs, g_LiveProgram.outputs, sizeof live.outputs) == 0);
    // Equal copies are what keeps the detector from writing back what was just read. The last
    // check of this test, that no write was sent, depends on it.
    QVERIFY(std::memcmp(g_SentProgram.outputs, g_LiveProgram.outputs, sizeof live.outputs) == 0);
    QVERIFY(std::memcmp(f.unit->systemRecords().constData(), g_SystemRecords, kSystemRecordSize) == 0);
    QVERIFY(std::memcmp(g_SentSystemRecords, g_SystemRecords, kSystemRecordSize) == 0);
    QCOMPARE(CharBufferToString(g_UserPrograms[3].name, 16), QStringLiteral("Club"));
    QVERIFY(f.waitIdle());
    QVERIFY(!RequestKinds(*f.unit).join(' ').contains('W'));
}

// Changes made before the start look like edits to the detector, and a write sent before the reads
// finish would overwrite the unit with stale values. The first 20 requests, the version read and
// the 19 of the read-all, must therefore be reads.
void TestLinkEndToEnd::nothingIsWrittenBeforeTheReadAll()
{
    LinkFixture f;
    // Edits and requests left from before the connection.
    LiveItem(2, 4)[2] ^= 1;
    g_SystemRecords[kSysMainSource] ^= 1;
    f.link->StartSession(f.unit.get());
    g_CommandPending = g_DownloadAllPending = true;  // set after the start: must wait for the read-all too
    QVERIFY(QTest::qWaitFor([&] { return f.channelsRead > 0; }, LinkFixture::kReadAllMs));
    const QStringList kinds = RequestKinds(*f.unit);
    QVERIFY(kinds.size() >= 20);
    QCOMPARE(kinds.first(), QStringLiteral("R9.4"));
    QVERIFY(!kinds.mid(0, 20).join(' ').contains('W'));
}

// The version is matched by its first nine characters: MPKV-FV2.17 agrees with MPKV-FV2.00 up to
// and including the dot, while a text of eight characters cannot match.
void TestLinkEndToEnd::wrongVersionClosesTheLink_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("matches");
    QTest::newRow("last two characters differ") << "MPKV-FV2.17" << true;
    QTest::newRow("ninth character differs") << "MPKV-FV3.00" << false;
    QTest::newRow("shorter than nine") << "MPKV-FV2" << false;
}

void TestLinkEndToEnd::wrongVersionClosesTheLink()
{
    QFETCH(QString, version);
    QFETCH(bool, matches);
    LinkFixture f;
    f.unit->setVersionText(version);
    QCOMPARE(f.connectUnit(), matches);
    QCOMPARE(g_DeviceVersion, matches ? version : QString());
    if (!matches) {
        // The pause gives a second report or a further request time to appear; without it the
        // checks for exactly one would pass too early.
        QTest::qWait(100);
        QCOMPARE(f.closed, 1);
        QCOMPARE(RequestKinds(*f.unit), QStringList{"R9.4"});
    }
}

void TestLinkEndToEnd::editsReachTheUnit()
{
    LinkFixture f;
    QVERIFY(f.connectUnit());
    StringToGbkBuffer(g_LiveProgram.name, 14, QStringLiteral("Night"));
    WriteS16(LiveItem(1, 7) + kBandGain, 640);                 // band
    WriteS16(g_LiveProgram.outputs[3].bytes + kOutGain, 500);  // channel gain
    WriteS16(g_LiveProgram.outputs[0].bytes + kOutHpFreq, 80); // crossover
    g_LiveProgram.outputs[5].bytes[kOutMix + 3] = 42;          // mix levels
    g_LiveProgram.outputs[5].bytes[kOutMix + 12] = 17;
    g_SystemRecords[kSysMainSource] = 2;                       // system records
    WriteS16(g_SystemRecords + kSysMainVolume, 20);
    QVERIFY(f.waitIdle());
    QString why;
    QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
    // The name set above does not survive the edits: the model goes from Night to Custom.
    QCOMPARE(CharBufferToString(g_LiveProgram.name, 16), QStringLiteral("Custom"));
    QCOMPARE(f.closed, 0);
}

void TestLinkEndToEnd::editsDuringTheReadAllAreKept()
{
    LinkFixture f;
    f.unit->setReportTime(std::chrono::milliseconds(2));
    f.link->StartSession(f.unit.get());
    // Edit channel 0 while the read-all is still reading the last channels.
    QVERIFY(QTest::qWaitFor([&] { return f.progress.size() >= 14; }, LinkFixture::kReadAllMs));
    // Progress 14 is the reply for channel 0, so this edit comes after its read, and nothing later
    // in the read-all may put the unit's value back.
    WriteS16(LiveItem(0, 3) + kBandGain, 611);
    QVERIFY(QTest::qWaitFor([&] { return f.channelsRead > 0; }, LinkFixture::kReadAllMs));
    QVERIFY(f.waitIdle());
    QCOMPARE(int(ReadS16(f.unit->liveProgram().outputs[0].bytes + 8 * 3 + kBandGain)), 611);
}

namespace {

// Two different gains, so the value found at the end tells whether the read-back or the edit won.
constexpr int kUnitGain = 328;
constexpr int kEditedGain = 123;

int UnitGain(const ProgramBlock& p, int ch) { return ReadS16(p.outputs[ch].bytes + kOutGain); }

} // namespace

// The channels are read in ascending order. With channel 0 late, channel 3 is still to be read and
// the unit's 328 replaces the edit; with channel 5 late, channel 3 has been read already and the
// edit's 123 is kept and sent.
void TestLinkEndToEnd::editDuringASlowReadBack_data()
{
    QTest::addColumn<bool>("recall");
    QTest::addColumn<int>("slowChannel");  // the channel read the unit answers late
    QTest::addColumn<int>("expected");     // channel 3's gain afterwards, in unit and model
    QTest::newRow("recall, edit before its channel is read") << true << 0 << kUnitGain;
    QTest::newRow("recall, edit after its channel is read") << true << 5 << kEditedGain;
    QTest::newRow("read-all, edit before its channel is read") << false << 0 << kUnitGain;
    QTest::newRow("read-all, edit after its channel is read") << false << 5 << kEditedGain;
}

// The unit answers one channel read of a read-back late, within the reply limit, and
// channel 3's gain is edited meanwhile: afterwards the model and the unit agree.
void TestLinkEndToEnd::editDuringASlowReadBack()
{
    QFETCH(bool, recall);
    QFETCH(int, slowChannel);
    QFETCH(int, expected);
    constexpr int kChannel = 3;
    constexpr int kPlace = 5;
    LinkFixture f;
    // The delay of 2000 ms has to stay below this limit, or the late reply would end the link
    // instead of holding the read-back open.
    f.link->Settings().replyTimeoutMs = 5000;
    ProgramBlock read = recall ? f.unit->storedProgram(kPlace) : f.unit->liveProgram();
    WriteS16(read.outputs[kChannel].bytes + kOutGain, kUnitGain);
    FaultSpec slow;
    slow.kind = UnitFault::Delay;
    slow.value = 2000;
    slow.onClass = kClassOutput;
    slow.onId = slowChannel;
    // Stored programs are read with their place as the group, the live one with group 0. The
    // recall's reads carry 5, which also keeps the channel reads made while connecting from
    // matching.
    slow.onGroup = recall ? kPlace : 0;
    const int mark = f.unit->requestCount();
    // Progress number of the first channel read: after the mute of a recall, after the
    // system records and names of the read-all.
    const int firstRead = recall ? 2 : 14;
    if (recall) {
        std::memcpy(read.name, "Five\0", 5);
        f.unit->setStoredProgram(kPlace, read);
        QVERIFY(f.connectUnit());
        QVERIFY(f.waitIdle());
        f.unit->addFault(slow);
        f.progress.clear();
        std::memcpy(g_LiveProgram.name, read.name, 16);
        g_McuPresetSlot = kPlace;
        // Setting both copies keeps the program number from being a change of its own; the
        // detector would otherwise send a write for it besides the recall.
        g_SystemRecords[kSysProgramNumber] = g_SentSystemRecords[kSysProgramNumber] = kPlace;
        g_ReadUnitPresetPending = g_CommandPending = true;
    } else {
        f.unit->setLiveProgram(read);
        f.unit->addFault(slow);
        f.link->StartSession(f.unit.get());
    }
    auto slowReadReceived = [&] {
        for (const QByteArray& frame : f.unit->requestLog().since(mark)) {
            FrameHeader h;
            if (ReadFrameHeader(frame, h) && h.kind == kKindRead && h.cls == kClassOutput && h.id == slowChannel
                && h.group == slow.onGroup)
                return true;
        }
        return false;
    };
    const int before = f.channelsRead;
    // The slow read has reached the unit and the reply before it has been handled.
    QVERIFY(QTest::qWaitFor([&] { return slowReadReceived() && f.progress.contains(firstRead + slowChannel - 1); },
                            5000));
    // In a read-all with channel 5 late, the wait above ends at progress 18, the reply for channel
    // 4; in a recall with channel 0 late, it ends at progress 1, the mute.
    WriteS16(g_LiveProgram.outputs[kChannel].bytes + kOutGain, kEditedGain);
    // Guards the test's own timing: had the late reply been handled already, the edit would not
    // have fallen into the gap that the row describes.
    QVERIFY2(!f.progress.contains(firstRead + slowChannel), "the late reply came before the edit");
    QVERIFY(QTest::qWaitFor([&] { return f.channelsRead > before || f.closed > 0; }, 10000));
    QVERIFY(f.waitIdle());
    QCOMPARE(f.closed, 0);
    QString why;
    QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
    QCOMPARE(UnitGain(g_LiveProgram, kChannel), expected);
    QCOMPARE(UnitGain(f.unit->liveProgram(), kChannel), expected);
}

void TestLinkEndToEnd::editAndRecallInOneTurn_data()
{
    QTest::addColumn<int>("offset");  // in output channel 3
    QTest::addColumn<int>("stored");  // the value in the recalled program
    QTest::addColumn<int>("edited");
    QTest::newRow("gain") << int(kOutGain) << kUnitGain << kEditedGain;
    QTest::newRow("band gain") << 4 * kItemSize + kBandGain << 650 << 520;
}

// An edit and a recall requested in the same GUI turn: the recall's read-back is queued
// first and the edit's write is not queued behind it, so the unit ends up holding what
// the window shows.
void TestLinkEndToEnd::editAndRecallInOneTurn()
{
    QFETCH(int, offset);
    QFETCH(int, stored);
    QFETCH(int, edited);
    constexpr int kChannel = 3;
    constexpr int kPlace = 2;
    LinkFixture f;
    ProgramBlock program = f.unit->storedProgram(kPlace);
    WriteS16(program.outputs[kChannel].bytes + offset, stored);
    std::memcpy(program.name, "Two\0", 4);
    f.unit->setStoredProgram(kPlace, program);
    QVERIFY(f.connectUnit());
    QVERIFY(f.waitIdle());
    const int before = f.channelsRead;
    // No event loop runs between this edit and the flags below, so the detector first sees them
    // together.
    WriteS16(g_LiveProgram.outputs[kChannel].bytes + offset, edited);
    std::memcpy(g_LiveProgram.name, program.name, 16);
    g_McuPresetSlot = kPlace;
    g_SystemRecords[kSysProgramNumber] = g_SentSystemRecords[kSysProgramNumber] = kPlace;
    g_ReadUnitPresetPending = g_CommandPending = true;
    QVERIFY(QTest::qWaitFor([&] { return f.channelsRead > before || f.closed > 0; }, LinkFixture::kReadAllMs));
    QVERIFY(f.waitIdle());
    QCOMPARE(f.closed, 0);
    QString why;
    QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
    QCOMPARE(int(ReadS16(g_LiveProgram.outputs[kChannel].bytes + offset)), stored);
}

void TestLinkEndToEnd::storeRecallAndDelete()
{
    LinkFixture f;
    QVERIFY(f.connectUnit());
    // Store the live program as program 3, the way the stored-program dialog does.
    WriteS16(LiveItem(2, 9) + kBandGain, 590);
    QVERIFY(f.waitIdle());
    StringToGbkBuffer(g_LiveProgram.name, 14, QStringLiteral("Stage"));
    g_McuPresetSlot = 3;
    std::memcpy(g_UserPrograms[2].name, g_LiveProgram.name, 16);
    // Taken from the sent copy, which after the wait above holds what the unit has, the edited
    // band included.
    std::memcpy(g_UserPrograms[2].outputs, g_SentProgram.outputs, sizeof g_SentProgram.outputs);
    g_SystemRecords[kSysProgramNumber] = g_SentSystemRecords[kSysProgramNumber] = 3;
    g_WriteUnitPresetPending = g_CommandPending = true;
    QVERIFY(f.waitIdle());
    ProgramBlock stored = f.unit->storedProgram(3);
    QVERIFY(std::memcmp(stored.outputs, g_LiveProgram.outputs, sizeof stored.outputs) == 0);
    QCOMPARE(CharBufferToString(stored.name, 16), QStringLiteral("Stage"));
    QCOMPARE(CharBufferToString(f.unit->liveProgram().name, 16), QStringLiteral("Stage"));

    // Recall program 5, which the unit holds with other values.
    const ProgramBlock other = Marked(11);
    ProgramBlock five = other;
    std::memcpy(five.name, "Five\0", 5);
    f.unit->setStoredProgram(5, five);
    std::memcpy(g_LiveProgram.name, five.name, 16);
    g_McuPresetSlot = 5;
    g_SystemRecords[kSysProgramNumber] = g_SentSystemRecords[kSysProgramNumber] = 5;
    g_ReadUnitPresetPending = g_CommandPending = true;
    const int before = f.channelsRead;
    QVERIFY(QTest::qWaitFor([&] { return f.channelsRead > before; }, LinkFixture::kReadAllMs));
    QVERIFY(f.waitIdle());
    QVERIFY(std::memcmp(g_LiveProgram.outputs, other.outputs, sizeof other.outputs) == 0);
    QCOMPARE(CharBufferToString(f.unit->liveProgram().name, 16), QStringLiteral("Five"));
    // A recall mutes the unit first, so the main switch must be on again at the end.
    QCOMPARE(int(f.unit->systemRecords()[kSysMainOn]), 1);

    // Delete program 3.
    std::memset(g_UserPrograms[2].name, 0, 16);
    // Deletion is requested by the number alone, without g_CommandPending. The name in the model
    // is cleared beforehand, and the live program must keep its own.
    g_DeleteProgramId = 3;
    QVERIFY(f.waitIdle());
    QCOMPARE(CharBufferToString(f.unit->storedProgram(3).name, 16), QString());
    QCOMPARE(CharBufferToString(g_LiveProgram.name, 16), QStringLiteral("Five"));
    QCOMPARE(f.closed, 0);
}

void TestLinkEndToEnd::downloads_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("all");
    QTest::addColumn<int>("frames");
    QTest::newRow("one program") << true << false << 8;
    QTest::newRow("whole unit") << false << true << 55;
}

void TestLinkEndToEnd::downloads()
{
    QFETCH(bool, single);
    QFETCH(bool, all);
    QFETCH(int, frames);
    LinkFixture f;
    QVERIFY(f.connectUnit());
    QSignalSpy downs(f.link.get(), &DataCommunication::sendDownPresetFile);
    // The download is announced before its first step, and its steps count up one by one.
    int stepsAtDown = -1;
    // Only the first announcement is noted, and the progress list is emptied before the event loop
    // runs again, so 0 means that no step came before it.
    connect(f.link.get(), &DataCommunication::sendDownPresetFile, [&](bool) {
        if (stepsAtDown < 0)
            stepsAtDown = f.progress.size();
    });
    // What a preset load leaves in the model.
    ProgramBlock loaded = Marked(27);
    std::memcpy(g_LiveProgram.outputs, loaded.outputs, sizeof loaded.outputs);
    // With both copies equal the detector finds no edits, so the new values can reach the unit
    // only through the download.
    g_SentProgram = g_LiveProgram;
    if (all) {
        g_SystemRecords[kSysMainSource] = 3;
        g_SystemRecords[kSysSpeakerTypes + 2] = 9;
        std::memcpy(g_SentSystemRecords, g_SystemRecords, kSystemRecordSize);
        for (int g = 0; g < kUserProgramCount; ++g) {
            // Entry g belongs to place g + 1 and gets the name P1, P2 and so on, with seeds 40, 41
            // and up, so programs stored in each other's places would be noticed.
            g_UserPrograms[g] = Marked(uint8_t(40 + g));
            StringToGbkBuffer(g_UserPrograms[g].name, 14, QStringLiteral("P%1").arg(g + 1));
        }
    }
    g_DownloadSinglePending = single;
    g_DownloadAllPending = all;
    g_CommandPending = true;
    f.progress.clear();
    QVERIFY(f.waitIdle());
    QCOMPARE(downs.count(), 1);
    QCOMPARE(stepsAtDown, 0);
    QCOMPARE(f.link->GetProgress(), frames);
    QCOMPARE(f.progress.size(), frames);
    QCOMPARE(f.progress.last(), frames);
    QList<int> steps;
    for (int i = 1; i <= frames; ++i)
        steps << i;
    QCOMPARE(f.progress, steps);
    QString why;
    QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
    QCOMPARE(int(f.unit->systemRecords()[kSysMainOn]), 1);
    if (all) {
        for (int g = 1; g <= kUserProgramCount; ++g) {
            const ProgramBlock p = f.unit->storedProgram(g);
            QVERIFY(std::memcmp(p.outputs, g_UserPrograms[g - 1].outputs, sizeof p.outputs) == 0);
            QCOMPARE(CharBufferToString(p.name, 16), QStringLiteral("P%1").arg(g));
        }
    }
}

void TestLinkEndToEnd::readAllStoredPrograms()
{
    LinkFixture f;
    for (int g = 1; g <= kUserProgramCount; ++g)
        f.unit->setStoredProgram(g, Marked(uint8_t(60 + g)));
    QVERIFY(f.connectUnit());
    QSignalSpy done(f.link.get(), &DataCommunication::readOutAllData);
    // Connecting reads the names of the stored programs but not their channels, so the gains
    // compared below can only have come through this request.
    g_ReadAllProgramsPending = true;
    QVERIFY(done.wait(LinkFixture::kReadAllMs));
    for (int g = 1; g <= kUserProgramCount; ++g)
        QVERIFY(std::memcmp(g_UserPrograms[g - 1].outputs, f.unit->storedProgram(g).outputs,
                            sizeof g_UserPrograms[0].outputs) == 0);
    QCOMPARE(done.count(), 1);
}

// A row gives a fault, the request it hits and whether the connection must survive it. By default
// that is request 9, a name read in the middle of the read-all, so a surviving link has to recover
// and still finish the remaining steps.
void TestLinkEndToEnd::faults_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("thenGood");
    QTest::addColumn<bool>("survives");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("replyMs");
    const int shortLimit = LinkFixture::kShortReplyMs;
    const int generous = LinkFixture::kGenerousReplyMs;
    auto row = [](const char* name, UnitFault k, int v, bool good, bool survives, int replyMs,
                  QByteArray data = QByteArray(), int request = 9) {
        QTest::newRow(name) << int(k) << v << good << survives << data << request << replyMs;
    };
    // Rows whose reply never comes in time wait a short limit; the others a generous one.
    row("short delay", UnitFault::Delay, 150, false, true, generous);
    row("delay beyond the limit", UnitFault::Delay, 2000, false, false, shortLimit);
    row("silence", UnitFault::Silence, 0, false, false, shortLimit);
    row("busy frames", UnitFault::BusyFrames, 4, false, true, generous);
    row("reply split inside the sync run", UnitFault::SplitReply, 2, false, true, generous);
    row("reply split inside the header", UnitFault::SplitReply, 7, false, true, generous);
    // The prefix holds at most two sync bytes in a row and ends in 00, so it cannot lengthen the
    // reply's own run of three.
    row("garbage prefix", UnitFault::GarbagePrefix, 0, false, true, generous,
        QByteArray::fromHex("127C7C00EE7C557C00"));
    // A trailing 0x7C makes four sync bytes in front of the reply's 0xEE.
    row("garbage ending in a sync byte", UnitFault::GarbagePrefix, 0, false, false, shortLimit,
        QByteArray::fromHex("12EE7C"));
    row("zero reports", UnitFault::ZeroReports, 3, false, true, generous);
    row("four sync bytes, then good", UnitFault::FourSyncRun, 0, true, true, generous);
    // A damaged reply is dropped and the wait goes on: with a good one behind it the link lives,
    // while alone it runs into the time-out.
    row("bad check byte, then good", UnitFault::BadCheck, 0, true, true, generous);
    row("bad check byte only", UnitFault::BadCheck, 0, false, false, shortLimit);
    row("bad end byte, then good", UnitFault::BadEnd, 0, true, true, generous);
    // The status makes the link send the same request again, and the second answer is good;
    // resendLimit() covers where that stops.
    row("unknown status: resent", UnitFault::UnknownStatus, 'Z', false, true, generous);
    // The name of stored program 1 never arrives: the window would show and save another.
    row("acknowledged instead of data", UnitFault::AckForData, 0, false, false, generous);
    row("stray frame", UnitFault::StrayFrame, 0, false, true, generous);
    row("late reply", UnitFault::LateReply, 0, false, false, shortLimit);
    row("unplugged", UnitFault::RemoveAt, 0, false, false, generous);
    // An answer that echoes another request is not taken for this one, so the wait runs out.
    row("answer to another request only", UnitFault::WrongEcho, 0, false, false, shortLimit);
    row("wrong version text", UnitFault::WrongVersion, 0, false, false, generous, QByteArray("MPKV-FV1.00"), 1);
    row("version differing in its last two characters", UnitFault::WrongVersion, 0, false, true, generous,
        QByteArray("MPKV-FV2.42"), 1);
}

void TestLinkEndToEnd::faults()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(bool, thenGood);
    QFETCH(bool, survives);
    QFETCH(QByteArray, data);
    QFETCH(int, request);
    QFETCH(int, replyMs);
    LinkFixture f;
    f.link->Settings().replyTimeoutMs = replyMs;
    FaultSpec fault;
    fault.data = data;
    fault.kind = UnitFault(kind);
    fault.request = request;  // 9: the read of a stored program's name
    fault.value = value;
    fault.thenGood = thenGood;
    f.unit->addFault(fault);
    const bool connected = f.connectUnit();
    QTest::qWait(50);
    if (survives) {
        QVERIFY(connected);
        QCOMPARE(f.closed, 0);
        QVERIFY(std::memcmp(f.unit->liveProgram().outputs, g_LiveProgram.outputs, sizeof g_LiveProgram.outputs) == 0);
        // Resends and extra frames must not add steps: the progress still has 19 entries.
        QCOMPARE(f.progress.size(), 19);
    } else {
        QVERIFY(!connected);
        QVERIFY(QTest::qWaitFor([&] { return f.closed > 0; }, 3000));
        QTest::qWait(100);
        QCOMPARE(f.closed, 1);
        QCOMPARE(f.channelsRead, 0);
    }
}

void TestLinkEndToEnd::resendLimit()
{
    LinkFixture f;
    // The four faults hit the first sending, request 9, and its three resends, requests 10 to 12,
    // so it is the limit itself that closes the link.
    for (int n = 9; n <= 12; ++n) {
        FaultSpec fault;
        fault.kind = UnitFault::UnknownStatus;
        fault.request = n;
        f.unit->addFault(fault);
    }
    QVERIFY(!f.connectUnit());
    QVERIFY(QTest::qWaitFor([&] { return f.closed > 0; }, 3000));
    QTest::qWait(50);
    QCOMPARE(f.closed, 1);
    // The name read went out once and was sent again three times.
    const QVector<QByteArray> log = f.unit->requestLog().frames;
    QVERIFY(log.size() >= 12);
    // The log counts from 0, so entry 8 is request 9 and entry 11 its last resend.
    QCOMPARE(log[9], log[8]);
    QCOMPARE(log[11], log[8]);
}

void TestLinkEndToEnd::pollingStartsAfterAnAcknowledgedLastRead()
{
    LinkFixture f;
    FaultSpec fault;
    fault.kind = UnitFault::AckForData;
    fault.request = 20;  // the read of output channel 5
    f.unit->addFault(fault);
    f.link->StartSession(f.unit.get());
    // More than 24 means at least five requests after the 20 of the connect, enough to see that
    // only status polls follow.
    QVERIFY(QTest::qWaitFor([&] { return f.unit->requestCount() > 24; }, LinkFixture::kReadAllMs));
    // The window holds no channel 5 of the unit's, so the link is reported closed; until the
    // window ends it, the unit is polled.
    QCOMPARE(f.closed, 1);
    QCOMPARE(f.channelsRead, 0);
    for (const QString& kind : RequestKinds(*f.unit).mid(20))
        QCOMPARE(kind, QStringLiteral("R9.3"));
}

// An acknowledgement without the version text counts as a failed check: nothing else is requested
// and the version stays empty.
void TestLinkEndToEnd::acknowledgedVersionReadClosesTheLink()
{
    LinkFixture f;
    FaultSpec fault;
    fault.kind = UnitFault::AckForData;
    fault.request = 1;
    f.unit->addFault(fault);
    QVERIFY(!f.connectUnit());
    QTest::qWait(100);
    QCOMPARE(f.closed, 1);
    QCOMPARE(RequestKinds(*f.unit), QStringList{"R9.4"});
    QVERIFY(g_DeviceVersion.isEmpty());
}

void TestLinkEndToEnd::modalWaitInAHandlerKeepsTheOrder()
{
    LinkFixture f;
    QStringList order;
    // Like a modal wait dialog: a nested event loop until the last progress number.
    QObject::connect(f.link.get(), &DataCommunication::showProcessBar, [&] {
        // The slot does not return until this loop ends, so the later progress signals are
        // delivered from inside it; they must come complete and in order all the same.
        QEventLoop loop;
        QObject::connect(f.link.get(), &DataCommunication::submitPersent, &loop, [&](int p) {
            if (p == f.link->GetProgress())
                loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        order << QStringLiteral("dialog closed");
    });
    QObject::connect(f.link.get(), &DataCommunication::reDataOver, [&] { order << QStringLiteral("channels read"); });
    QVERIFY(f.connectUnit());
    QList<int> expected;
    for (int i = 1; i <= 19; ++i)
        expected << i;
    QCOMPARE(f.progress, expected);
    // quit() takes effect only once control is back in the nested loop, so the report that the
    // channels are read, which goes with the last step, must arrive before the code behind the
    // dialog continues.
    QCOMPARE(order, (QStringList{"channels read", "dialog closed"}));
    QVERIFY(f.waitIdle());
    QCOMPARE(f.closed, 0);
}

void TestLinkEndToEnd::deadUnitIsReportedWithinTheLimit()
{
    LinkFixture f;
    // With 5000 ms, a second time-out in a row would end after 10000 ms at the earliest, above the
    // 9500 allowed below, so waiting twice for a silent unit fails the test.
    f.link->Settings().replyTimeoutMs = 5000;
    QVERIFY(f.connectUnit());
    FaultSpec fault;
    fault.kind = UnitFault::Silence;
    f.unit->addFault(fault);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(QTest::qWaitFor([&] { return f.closed > 0; }, 20000));
    // After one reply time-out, not two.
    QVERIFY2(timer.elapsed() < 9500, qPrintable(QString::number(timer.elapsed())));
    QTest::qWait(50);
    QCOMPARE(f.closed, 1);
}

// A frame the send buffer cannot hold is dropped; no answer is awaited for it.
void TestLinkEndToEnd::refusedFrameIsDroppedWithoutAReply()
{
    // Drives the worker from the test's own thread, without DataCommunication, so the queue can be
    // checked after each exchange.
    VirtualUnit unit;
    QVERIFY(unit.open());
    auto session = std::make_shared<LinkSession>();
    LinkSettings settings;
    settings.replyTimeoutMs = 300;
    settings.readSliceMs = 20;
    ProtocolWorker worker(session, &unit, settings);
    // One byte more than the send buffer holds. The poll queued behind it shows afterwards that
    // the worker can go on.
    const QueuedRequest tooLong{QByteArray(kSendBufferSize + 1, '\x11'), 0};
    session->append({tooLong, QueuedRequest{BuildReadRequest(kClassSystem, kSysIdStatus), 0}});

    QCOMPARE(worker.exchange(tooLong), ProtocolWorker::Outcome::Done);
    // The request has left the queue although nothing was sent; staying at the head, it would
    // block the poll.
    QCOMPARE(session->size(), 1);
    QCOMPARE(unit.requestCount(), 0);

    QueuedRequest poll;
    QVERIFY(session->head(poll));
    QCOMPARE(worker.exchange(poll), ProtocolWorker::Outcome::Done);
    QCOMPARE(session->size(), 0);
    QCOMPARE(unit.requestCount(), 1);
}

void TestLinkEndToEnd::stopDuringAPendingReadAndReconnect()
{
    LinkFixture f;
    // A long limit makes the difference visible: the stop must interrupt the pending read and not
    // wait for it to run out.
    f.link->Settings().replyTimeoutMs = 5000;
    FaultSpec fault;
    fault.kind = UnitFault::Silence;
    fault.request = 1;
    f.unit->addFault(fault);
    f.link->StartSession(f.unit.get());
    QTest::qWait(100);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(f.link->StopSession());
    QVERIFY(timer.elapsed() < 2500);  // well before the 5 s reply time-out
    QVERIFY(!f.link->IsRunning());
    QVERIFY(f.connectUnit());
    QCOMPARE(f.closed, 0);
}

void TestLinkEndToEnd::oldSessionSignalsAreDropped()
{
    LinkFixture f;
    QVERIFY(f.connectUnit());
    VirtualUnit second(QStringLiteral("virtual:second"));
    second.open();
    // The first unit dies right after the switch; its loss must not reach the new session.
    f.unit->unplug();
    // Started without stopping the first session, so a loss report from the old worker may still
    // be on its way.
    f.link->StartSession(&second);
    const int before = f.channelsRead;
    QVERIFY(QTest::qWaitFor([&] { return f.channelsRead > before; }, LinkFixture::kReadAllMs));
    QTest::qWait(100);
    QCOMPARE(f.closed, 0);
    // The second unit is destroyed before the fixture, as it was declared later, so the session on
    // it has to end here.
    f.link->StopSession();
}

void TestLinkEndToEnd::sessionOnTheClaimedDevice()
{
    QTemporaryDir settingsDir;
    // Where native settings are files, this keeps the test out of the user's own; the directory is
    // removed at the end.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    VirtualBackend backend;
    // The tool gets its devices from this backend, so it is set first, and taken back at the end
    // before the local object is gone.
    SetDeviceBackend(&backend);
    HID_UsbTool hid;
    LinkFixture f;
    // Without an argument the session runs on the device that the tool has opened, so the call
    // fails until ConnectDevice() has succeeded.
    QVERIFY(!f.link->StartSession());  // nothing open yet
    QVERIFY(hid.ConnectDevice());
    QVERIFY(f.link->StartSession());
    QVERIFY(QTest::qWaitFor([&] { return f.channelsRead > 0; }, LinkFixture::kReadAllMs));
    // Item 31 plus two bytes is the place that kOutGain names: 31 * 8 + 2 = 250.
    WriteS16(LiveItem(4, 31) + 2, 321);
    QVERIFY(f.waitIdle());
    QCOMPARE(int(ReadS16(backend.unit(0)->liveProgram().outputs[4].bytes + kOutGain)), 321);
    // Stop first, then close: the worker no longer touches the device.
    QVERIFY(f.link->StopSession());
    hid.CloseUSB();
    QVERIFY(!g_DeviceOpen);
    QCOMPARE(f.closed, 0);
    SetDeviceBackend(nullptr);
}

void TestLinkEndToEnd::workerStuckPastTheStopKeepsItsDevice()
{
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    VirtualBackend backend;
    SetDeviceBackend(&backend);
    HID_UsbTool hid;
    {
        LinkFixture f;
        // 50 ms is far less than the 4 s that a report will take, so the stop gives up before the
        // worker ends.
        f.link->Settings().stopJoinMs = 50;
        QVERIFY(hid.ConnectDevice());
        QVERIFY(f.link->StartSession());
        QVERIFY(QTest::qWaitFor([&] { return f.channelsRead > 0; }, LinkFixture::kReadAllMs));
        // Every report now takes 4 s on the wire: the stop cannot wait for the worker.
        backend.unit(0)->setReportTime(std::chrono::milliseconds(4000));
        // Gives the worker time to get into a slow report; stopped between two reports, it might
        // end in time.
        QTest::qWait(100);
        QVERIFY(!f.link->StopSession());
        hid.CloseUSB();
        // The tool has let go of the device although the unit is still open: the worker keeps it
        // until it ends.
        QVERIFY(!HID_UsbTool::Device());
        // The device is not closed under the worker: it closes when the worker ends.
        QVERIFY(backend.unit(0)->isOpen());
        QVERIFY(QTest::qWaitFor([&] { return !backend.unit(0)->isOpen(); }, 20000));
        QTest::qWait(200);
    }
    SetDeviceBackend(nullptr);
}

QTEST_GUILESS_MAIN(TestLinkEndToEnd)
#include "tst_LinkEndToEnd.moc"
