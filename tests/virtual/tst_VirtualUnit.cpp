/*
 * Exercises a VirtualUnit alone, at the level of reports and frames, without the program's
 * backend. A test builds its own unit, opens it, sends requests through SendFrame or Exchange, and
 * compares the trace of the replies with the unit's own copy of its state, so a write is judged by
 * what was stored and not just by its acknowledgement. The unit must be open before it takes
 * traffic, and a fault must be added before the request it is meant to hit. What the tests share
 * is the global parameter model, filled once at the start.
 */
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "UnitSession.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "resources/SoundData/SoundDataResource.h"

// Needed at global scope before FaultSpec can be the type of a test data column.
Q_DECLARE_METATYPE(FaultSpec)

namespace {

// fromHex skips characters that are not hex digits, so a typing error shortens a frame instead of
// raising an error.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// Copies exactly n bytes, zeros included, so the result stays valid when p points into a temporary
// block, as in calls on unit.liveProgram().
QByteArray Bytes(const uint8_t* p, int n) { return QByteArray(reinterpret_cast<const char*>(p), n); }

// Leaves `request` at its default, with which the fault hits the next request; tests that aim at a
// certain request set it afterwards.
FaultSpec Fault(UnitFault kind, int value = 0, const QByteArray& data = QByteArray(), bool thenGood = false)
{
    FaultSpec f;
    f.kind = kind;
    f.value = value;
    f.data = data;
    f.thenGood = thenGood;
    return f;
}

// Built once at the first call; the reference stays valid for the rest of the run, in the worker
// thread too.
const QByteArray& StatusPoll()
{
    static const QByteArray poll = BuildReadRequest(kClassSystem, kSysIdStatus);
    return poll;
}

} // namespace

class TestVirtualUnit : public QObject {
    Q_OBJECT
private slots:
    // Must run before the tests, which use the model's globals g_DefaultProgram and g_SentProgram.
    void initTestCase() { InitParameterModel(); }

    // The unit is never opened here: identity, version and volume can be asked of a closed unit.
    void identityAndDefaults()
    {
        VirtualUnit unit(QStringLiteral("virtual:test"));
        const UnitIdentity id = unit.identity();
        QCOMPARE(int(id.vendorId), 0x0483);
        QCOMPARE(int(id.productId), 0x5750);
        QCOMPARE(int(id.releaseNumber), 0x0200);
        QCOMPARE(unit.path(), QStringLiteral("virtual:test"));
        QVERIFY(!id.loaderMode);
        QCOMPARE(unit.versionText(), QStringLiteral("MPKV-FV2.00"));
        QCOMPARE(unit.reportTime(), std::chrono::microseconds(1000));
        QCOMPARE(unit.volume(), 27);
    }

    // A factory restore's state: the program's built-in default sound data.
    void startsFromTheFactoryData()
    {
        PresetJsonFile::Image factory;
        QVERIFY(ReadSoundData(factory));
        VirtualUnit unit;
        const ProgramBlock live = unit.liveProgram();
        QCOMPARE(Bytes(live.name, 16), Bytes(factory.programs[0].name, 16));
        QCOMPARE(Bytes(live.music.bytes, 112), Bytes(factory.programs[0].music.bytes, 112));
        // `outputs` is one contiguous array, so starting at its first channel and taking the size
        // of the whole array compares all channels in one go.
        QCOMPARE(Bytes(live.outputs[0].bytes, int(sizeof live.outputs)),
                 Bytes(factory.programs[0].outputs[0].bytes, int(sizeof live.outputs)));
        // The program's own factory outputs: mixes and crossovers by speaker type.
        QCOMPARE(Bytes(live.outputs[0].bytes, int(sizeof live.outputs)),
                 Bytes(g_DefaultProgram.outputs[0].bytes, int(sizeof live.outputs)));
        // In the factory image entry 0 is the live program and the stored ones follow from 1, the
        // same numbering as the group in a request.
        for (int g = 1; g <= kUserProgramCount; ++g) {
            const ProgramBlock stored = unit.storedProgram(g);
            QCOMPARE(Bytes(stored.name, 16), Bytes(factory.programs[g].name, 16));
            QCOMPARE(Bytes(stored.outputs[0].bytes, int(sizeof stored.outputs)),
                     Bytes(factory.programs[g].outputs[0].bytes, int(sizeof stored.outputs)));
        }
        const QByteArray system = unit.systemRecords();
        // The first 40 bytes are the five 8-byte records. The 48-byte record of id 18 starts at
        // byte 40, so the name checked next lies 8 bytes into it.
        QCOMPARE(system.left(40), Bytes(factory.system, 40));
        QCOMPARE(system.mid(48, 9), QByteArray("ZRV-K720M"));
    }

    // A closed unit answers a read with Error, not with Timeout or Removed, so a caller can tell
    // these cases apart. A second open fails until the first is closed.
    void openIsExclusive()
    {
        VirtualUnit unit;
        QByteArray report;
        QCOMPARE(unit.readReport(report, 0), ReadResult::Error);
        QVERIFY(!unit.writeReport(QByteArray(kReportSize, '\0'), 20));
        QVERIFY(unit.open());
        QVERIFY(!unit.open());
        unit.close();
        QVERIFY(unit.open());
    }

    // Version read, the 19 reads of a connection, an item write and a status poll.
    void scriptedSession()
    {
        VirtualUnit unit;
        // Drops the default 1000 microseconds per report, which would only slow the test down.
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        ReplyAction action;

        ReplyFrame r = Exchange(unit, BuildReadRequest(kClassSystem, kSysIdVersion), &action);
        QCOMPARE(action, ReplyAction::Data);
        QCOMPARE(ReplyVersionText(r), QStringLiteral("MPKV-FV2.00"));

        const QByteArray sys = unit.systemRecords();
        // Where each record lies in systemRecords(): the entries join without gaps and end at byte
        // 88. Offset order is not id order, as id 52 sits at 24, before id 8 at 32.
        const struct { int id, offset, size; } records[] = {
            {2, 0, 8}, {5, 8, 8}, {6, 16, 8}, {52, 24, 8}, {8, 32, 8}, {18, 40, 48}};
        for (const auto& rec : records) {
            r = Exchange(unit, BuildReadRequest(kClassSystem, rec.id), &action);
            QCOMPARE(action, ReplyAction::Data);
            QCOMPARE(r.payload.toHex(), sys.mid(rec.offset, rec.size).toHex());
        }
        for (int g = 0; g <= kUserProgramCount; ++g) {
            r = Exchange(unit, BuildReadRequest(kClassSystem, kSysIdName, 0, g), &action);
            QCOMPARE(action, ReplyAction::Data);
            // Group 0 is the live program, and the groups from 1 up are the stored ones.
            const ProgramBlock p = g == 0 ? unit.liveProgram() : unit.storedProgram(g);
            QCOMPARE(r.payload, Bytes(p.name, 16));
            QCOMPARE(int(r.group), g);
        }
        const ProgramBlock live = unit.liveProgram();
        for (int ch = 0; ch < kOutputCount; ++ch) {
            const QByteArray request = BuildReadRequest(kClassOutput, ch, kWholeRecordIndex, 0);
            QVERIFY(SendFrame(unit, request));
            QVector<ReplyFrame> frames;
            int reports = 0;
            // 296 payload bytes plus 14 before and 2 after make 312, which take five reports: four
            // without a complete frame, then the one that completes it.
            QCOMPARE(ReadTrace(unit, request, 50, &frames, &reports), QStringLiteral("....S"));
            QCOMPARE(reports, 5);
            QCOMPARE(frames[0].payload, Bytes(live.outputs[ch].bytes, 296));
            QCOMPARE(int(frames[0].sub), int(kWholeRecordIndex));
        }
        // One version read and six records make 7; the names and the channels add the other 13.
        QCOMPARE(unit.requestCount(), 20);

        // ModelPayloadSources takes the item's bytes from this global. The write carries all eight
        // bytes of item 31, so the others must already match the unit, or the comparison of the
        // whole program below fails.
        WriteS16(g_SentProgram.outputs[2].bytes + kOutGain, 512);
        r = Exchange(unit, BuildWriteRequest(kClassOutput, 2, 31, 0, false, ModelPayloadSources()), &action);
        QCOMPARE(action, ReplyAction::Acknowledged);
        QCOMPARE(int(r.length), 0);
        ProgramBlock expected = live;
        WriteS16(expected.outputs[2].bytes + kOutGain, 512);
        // Comparing the complete block shows that the gain changed and that no other byte of the
        // program did.
        QVERIFY(std::memcmp(unit.liveProgram().bytes(), expected.bytes(), kProgramSize) == 0);

        r = Exchange(unit, StatusPoll(), &action);
        QCOMPARE(action, ReplyAction::Data);
        QCOMPARE(int(r.length), 30);
        QCOMPARE(int(uint8_t(r.payload[0])), 1);    // main source
        QCOMPARE(int(uint8_t(r.payload[1])), 255);  // mixer source
        // The volume is two bytes with the high one first, 0x001B for 27, while 16-bit fields in
        // the records have the low byte first.
        QCOMPARE(int(uint8_t(r.payload[8])), 0);    // volume, high byte first
        QCOMPARE(int(uint8_t(r.payload[9])), 27);
        QCOMPARE(int(uint8_t(r.payload[14])), 1);   // main output on
    }

    // The unit decodes the documented frames byte for byte, whatever builder made them.
    void decodesDocumentedFrames()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        // Class 4, id 0, item 31, group 0, length 8: the payload belongs at byte 8 * 31 = 248 of
        // the first output.
        QVERIFY(SendFrame(unit, Hex("7C7C7CEEA1010004001F000008000100580200000000E8AA")));
        // There is no request to compare with, so the '!' after the acknowledgement is expected
        // here.
        QCOMPARE(ReadTrace(unit, QByteArray(), 20), QStringLiteral("Q!"));
        const ProgramBlock live = unit.liveProgram();
        QCOMPARE(Bytes(live.outputs[0].bytes + 248, 8).toHex(), QByteArray("0100580200000000"));

        QVERIFY(SendFrame(unit, Hex("7C7C7CEEA1010009000000001000437573746F6D000000000000000000008AAA")));
        QCOMPARE(ReadTrace(unit, QByteArray(), 20), QStringLiteral("Q!"));
        QCOMPARE(Bytes(unit.liveProgram().name, 16), QByteArray("Custom").leftJustified(16, '\0'));

        // A damaged request is ignored.
        QVERIFY(SendFrame(unit, Hex("7C7C7CEEA20100090300000008000000000000000000A0AA")));
        QCOMPARE(ReadTrace(unit, QByteArray(), 20), QString());
        // The damaged frame gets no reply and is not counted as a request either.
        QCOMPARE(unit.requestCount(), 2);
    }

    void writesAreApplied_data()
    {
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("whole");
        // Class 4 addresses outputs, 3 the input block and 9 the system records. `whole` sends the
        // complete record; otherwise a single item goes out.
        QTest::newRow("live channel whole") << 4 << 3 << 0 << 0 << true;
        QTest::newRow("stored channel whole") << 4 << 5 << 0 << 6 << true;
        QTest::newRow("live band") << 4 << 1 << 7 << 0 << false;
        QTest::newRow("live input block") << 3 << 0 << 0 << 0 << true;
        QTest::newRow("live input item") << 3 << 0 << 11 << 0 << false;
        QTest::newRow("stored name") << 9 << 0 << 0 << 2 << false;
        QTest::newRow("system 2") << 9 << 2 << 0 << 0 << false;
        QTest::newRow("system 7 alias") << 9 << 7 << 0 << 0 << false;
        QTest::newRow("system 8") << 9 << 8 << 0 << 0 << false;
    }
    void writesAreApplied()
    {
        QFETCH(int, cls);
        QFETCH(int, id);
        QFETCH(int, sub);
        QFETCH(int, group);
        QFETCH(bool, whole);
        static ProgramBlock sent, user[kUserProgramCount], live;
        static uint8_t system[kSystemRecordSize];
        for (int i = 0; i < kProgramSize; ++i) {
            // Each source has its own pattern, so a payload taken from the wrong one shows: byte 1
            // is 8 in `sent`, 4 in `live`, 18 in `user` and 0x81 in `system`.
            sent.bytes()[i] = uint8_t(i * 5 + 3);
            live.bytes()[i] = uint8_t(i * 3 + 1);
            for (ProgramBlock& p : user)
                p.bytes()[i] = uint8_t(i * 11 + 7);
        }
        for (int i = 0; i < kSystemRecordSize; ++i)
            system[i] = uint8_t(0x80 + i);
        PayloadSources src;
        src.live = &live;
        src.sent = &sent;
        src.user = user;
        src.sentSystem = system;

        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        const QByteArray request = BuildWriteRequest(cls, id, sub, group, whole, src);
        // Cuts the 14 bytes before the payload and the 2 after it, so the expected bytes come from
        // the frame that was really sent.
        const QByteArray payload = request.mid(14, request.size() - 16);
        QVERIFY(SendFrame(unit, request));
        QCOMPARE(ReadTrace(unit, request, 20), QStringLiteral("Q"));

        const ProgramBlock p = group == 0 ? unit.liveProgram() : unit.storedProgram(group);
        // Finds the place where the bytes must have landed. A whole record starts at 0 and an item
        // at 8 * sub, so band 7 lies at byte 56 and input item 11 at 88. System id 2 lies at 0 and
        // id 8 at 32, while id 7 lands at 24, the place of id 52.
        QByteArray stored;
        if (cls == 4)
            stored = Bytes(p.outputs[id].bytes + (whole ? 0 : 8 * sub), payload.size());
        else if (cls == 3)
            stored = Bytes(p.music.bytes + (whole ? 0 : 8 * sub), payload.size());
        else if (id == 0)
            stored = Bytes(p.name, 16);
        else
            stored = unit.systemRecords().mid(id == 2 ? 0 : id == 7 ? 24 : 32, 8);
        QCOMPARE(stored.toHex(), payload.toHex());
    }

    // Reading a stored channel with index 0 has a side effect: the unit also copies that channel
    // into the live program. Reading it with kWholeRecordIndex returns the data and leaves the
    // live program alone.
    void recallReadsStoredChannelIntoLive()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        // This is a copy, so the change reaches the unit only through setStoredProgram.
        ProgramBlock stored = unit.storedProgram(3);
        stored.outputs[4].bytes[0] = 0x5A;
        unit.setStoredProgram(3, stored);
        ReplyAction action;
        const ReplyFrame r = Exchange(unit, BuildReadRequest(kClassOutput, 4, 0, 3), &action);
        QCOMPARE(action, ReplyAction::Data);
        QCOMPARE(r.payload, Bytes(stored.outputs[4].bytes, 296));
        QCOMPARE(int(unit.liveProgram().outputs[4].bytes[0]), 0x5A);

        // The whole-record index only reads.
        stored.outputs[1].bytes[0] = 0x6B;
        unit.setStoredProgram(3, stored);
        Exchange(unit, BuildReadRequest(kClassOutput, 1, kWholeRecordIndex, 3), &action);
        QCOMPARE(action, ReplyAction::Data);
        QVERIFY(unit.liveProgram().outputs[1].bytes[0] != 0x6B);
    }

    void programNumberFollowsTheUnitsOwnOperations_data()
    {
        QTest::addColumn<QVector<QByteArray>>("requests");
        QTest::addColumn<int>("number");   // the current program after them
        QTest::addColumn<int>("field");    // the 16-bit field at system bytes 38..39
        // Static and therefore zero-filled, which makes all names and channels equal: the rows
        // differ in the order and the targets of their requests, not in content.
        static ProgramBlock programs[1 + kUserProgramCount];
        static uint8_t system[kSystemRecordSize];
        // Byte 24 is the place of record 52. A final number of 5 can thus come only from the
        // explicit number write, since no row addresses place 5.
        system[24] = 5;  // what an id 52 write carries
        PayloadSources src;
        src.live = &programs[0];
        src.sent = &programs[0];
        src.user = programs + 1;
        src.sentSystem = system;
        // Writes the name of one place; group 0 names the live program.
        const auto name = [&](int group) { return BuildWriteRequest(kClassSystem, kSysIdName, 0, group, false, src); };
        // Writes every output channel whole into one place, as a store does for groups from 1 up
        // and a download for group 0.
        const auto channels = [&](int group) {
            QVector<QByteArray> out;
            for (int ch = 0; ch < kOutputCount; ++ch)
                out << BuildWriteRequest(kClassOutput, ch, 0, group, true, src);
            return out;
        };
        // Index 0 with a stored group makes each read copy its channel into the live program, so
        // the whole series loads that place.
        const auto recall = [&](int group) {
            QVector<QByteArray> out;
            for (int ch = 0; ch < kOutputCount; ++ch)
                out << BuildReadRequest(kClassOutput, ch, 0, group);
            return out;
        };
        const QByteArray volume = BuildWriteRequest(kClassSystem, kSysIdVolume, 0, 0, false, src);
        const QByteArray number = BuildWriteRequest(kClassSystem, kSysIdProgram, 0, 0, false, src);
        // The unit starts with program 1 current and the field at 0x1234.
        QTest::newRow("store into 3") << (QVector<QByteArray>{name(3), name(0)} + channels(3)) << 3 << 0x1234;
        // Here the live name follows a complete recall and belongs to it, so the number stays 4
        // instead of falling to 0.
        QTest::newRow("recall of 4") << (recall(4) << name(0) << volume) << 4 << 0x1234;
        // Live channels followed by a live name form a program that has no place: the number
        // becomes 0 and the field is cleared with it.
        QTest::newRow("download, then the file's name")
            << (QVector<QByteArray>{volume} + channels(0) + QVector<QByteArray>{volume, name(0)}) << 0 << 0;
        // The same as a store but without the live name, so only the place changes and program 1
        // stays current.
        QTest::newRow("a stored place written") << (QVector<QByteArray>{name(2)} + channels(2)) << 1 << 0x1234;
        // The live name comes after the channels and a volume write, not between name and
        // channels, so it counts as a new name for the live program and not as part of a store.
        QTest::newRow("a stored place, then the live name")
            << (QVector<QByteArray>{name(2)} + channels(2) << volume << name(0)) << 0 << 0;
        // The names of the place and of the live program would begin a store, but a number write
        // follows instead of channels, and its 5 decides.
        QTest::newRow("delete of 2") << QVector<QByteArray>{name(2), name(0), number} << 5 << 0x1234;
        QTest::newRow("live items only") << QVector<QByteArray>{BuildWriteRequest(kClassOutput, 1, 31, 0, false, src)}
                                         << 1 << 0x1234;
    }

    // A store or a recall makes that place the current program; a live program named
    // otherwise is a program of its own.
    void programNumberFollowsTheUnitsOwnOperations()
    {
        QFETCH(QVector<QByteArray>, requests);
        QFETCH(int, number);
        QFETCH(int, field);
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        QByteArray system = unit.systemRecords();
        // Sets the start that the rows rely on: program 1 is current, and the field is nonzero so
        // that clearing it can be seen. Its low byte comes first, so 0x34, 0x12 reads back as
        // 0x1234.
        system[24] = 1;
        system[38] = 0x34;
        system[39] = 0x12;
        unit.setSystemRecords(system);
        for (const QByteArray& request : requests) {
            ReplyAction action;
            Exchange(unit, request, &action);
            // Each request must be answered before the next one goes out, so the series arrives in
            // the order of the row.
            QVERIFY(action != ReplyAction::KeepReading);
        }
        system = unit.systemRecords();
        QCOMPARE(int(uint8_t(system[24])), number);
        QCOMPARE(int(ReadS16(reinterpret_cast<const uint8_t*>(system.constData()) + 38)), field);
    }

    void personAtTheUnit()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        unit.turnVolume(5);
        QCOMPARE(unit.volume(), 32);
        // 32 + 10 would be 42; turning stops at the upper limit of 35, and below at 0.
        unit.turnVolume(10);
        QCOMPARE(unit.volume(), 35);
        unit.turnVolume(-50);
        QCOMPARE(unit.volume(), 0);
        // 261 is 256 + 5: a value cut to one byte would become 5, but the unit limits it to 35
        // first.
        unit.setVolume(261);
        QCOMPARE(unit.volume(), 35);
        unit.selectSource(3);
        unit.selectMixerSource(2);
        unit.setMuted(true);
        const ReplyFrame r = Exchange(unit, StatusPoll());
        // Source 3 and mixer source 2 are the first two status bytes; further on, 0x0023 is the
        // volume of 35, and byte 14 turns 0 when the unit is muted.
        QCOMPARE(r.payload.left(2).toHex(), QByteArray("0302"));
        QCOMPARE(r.payload.mid(8, 2).toHex(), QByteArray("0023"));
        QCOMPARE(int(r.payload[14]), 0);
        QCOMPARE(r.payload, unit.statusPayload());
    }

    void unplugAndPlug()
    {
        VirtualUnit unit(QStringLiteral("virtual:plug"));
        unit.setReportTime(std::chrono::microseconds(0));
        QStringList events;
        std::mutex eventsMutex;
        unit.setPresenceCallback([&](const QString& path, bool present) {
            std::lock_guard<std::mutex> lock(eventsMutex);
            events << path + (present ? QStringLiteral(" +") : QStringLiteral(" -"));
        });
        QVERIFY(unit.open());
        // Leaves a reply waiting, so the read after unplug() shows that a removal comes before
        // reports still pending.
        QVERIFY(SendFrame(unit, StatusPoll()));
        unit.unplug();
        QByteArray report;
        QCOMPARE(unit.readReport(report, 10), ReadResult::Removed);
        QVERIFY(!unit.writeReport(FrameReports(StatusPoll()).front(), 20));
        // Opening fails while the unit is unplugged, even though the earlier handle has not been
        // closed.
        QVERIFY(!unit.open());
        unit.plug();
        QCOMPARE(unit.readReport(report, 10), ReadResult::Removed);  // the old handle stays dead
        // Only closing gives up the dead handle; after that the plugged unit can be opened and
        // answers again.
        unit.close();
        QVERIFY(unit.open());
        QCOMPARE(Exchange(unit, StatusPoll()).status, kStatusData);
        QCOMPARE(events, QStringList({"virtual:plug -", "virtual:plug +"}));
    }

    void removalWakesBlockedReader()
    {
        VirtualUnit unit;
        QVERIFY(unit.open());
        // -1 is no result of a read, so a value that was never stored cannot pass for Removed.
        std::atomic<int> result{-1};
        std::thread reader([&] {
            QByteArray report;
            result = int(unit.readReport(report, 5000));
        });
        // Lets the reader block first. It waits up to 5000 ms and would then store Timeout, so
        // Removed proves that unplug() woke it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        unit.unplug();
        reader.join();
        QCOMPARE(result.load(), int(ReadResult::Removed));
    }

    void drainDiscardsPendingReports()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        QVERIFY(SendFrame(unit, BuildReadRequest(kClassOutput, 0, kWholeRecordIndex)));
        // With no report time the complete answer is queued as soon as the request is written, so
        // the count is exact without waiting.
        QCOMPARE(unit.pendingReports(), 5);
        unit.drain();
        QCOMPARE(unit.pendingReports(), 0);
        QByteArray report;
        QCOMPARE(unit.readReport(report, 5), ReadResult::Timeout);
    }

    void wireTimeIsSpentPerReport()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::milliseconds(3));
        QVERIFY(unit.open());
        const auto start = std::chrono::steady_clock::now();
        // A whole channel is read because its long answer makes the time per report add up.
        const QByteArray request = BuildReadRequest(kClassOutput, 0, kWholeRecordIndex);
        QVERIFY(SendFrame(unit, request));
        QCOMPARE(ReadTrace(unit, request, 100), QStringLiteral("....S"));
        // One report out and five back, 3 ms each at least.
        QVERIFY(std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(18));
    }

    // Every fault knob once, on a status poll unless the row says otherwise.
    void faults_data()
    {
        QTest::addColumn<FaultSpec>("fault");
        QTest::addColumn<int>("systemId");
        QTest::addColumn<QString>("trace");
        // A delay of 0 changes nothing, so this row shows the plain trace that the others depart
        // from.
        QTest::newRow("none") << Fault(UnitFault::Delay, 0) << 3 << "S";
        QTest::newRow("silence") << Fault(UnitFault::Silence) << 3 << "";
        // Each busy frame shows as R, and the real answer follows without a new request.
        QTest::newRow("two busy frames") << Fault(UnitFault::BusyFrames, 2) << 3 << "RRS";
        QTest::newRow("split at 10") << Fault(UnitFault::SplitReply, 10) << 3 << ".S";
        QTest::newRow("split at 1") << Fault(UnitFault::SplitReply, 1) << 3 << ".S";
        QTest::newRow("split in the sync run") << Fault(UnitFault::SplitReply, 2) << 3 << ".S";
        // The status answer is 30 + 16 = 46 bytes and ends before byte 64, so nothing is left for
        // a second report.
        QTest::newRow("split at 64") << Fault(UnitFault::SplitReply, 64) << 3 << "S";
        QTest::newRow("garbage prefix") << Fault(UnitFault::GarbagePrefix) << 3 << "S";
        // 70 bytes do not fit into one report, so the first one holds no part of the frame; the
        // shorter prefix in the row above shares its report with the answer.
        QTest::newRow("long garbage prefix") << Fault(UnitFault::GarbagePrefix, 0, QByteArray(70, '\x33')) << 3 << ".S";
        QTest::newRow("zero reports") << Fault(UnitFault::ZeroReports, 3) << 3 << "...S";
        // The collector does not take a frame after four sync bytes for a valid one, nor does it
        // report it as dropped: the trace shows only a report without a frame.
        QTest::newRow("four sync bytes") << Fault(UnitFault::FourSyncRun) << 3 << ".";
        QTest::newRow("four sync bytes then good") << Fault(UnitFault::FourSyncRun, 0, {}, true) << 3 << ".S";
        // The collector recognises this frame but drops it, so the caller gets an 'x' and no
        // status letter.
        QTest::newRow("bad check") << Fault(UnitFault::BadCheck) << 3 << "x";
        QTest::newRow("bad check then good") << Fault(UnitFault::BadCheck, 0, {}, true) << 3 << "xS";
        QTest::newRow("bad end") << Fault(UnitFault::BadEnd) << 3 << "x";
        // The value is the status letter itself; the collector passes on a letter it does not know
        // and leaves the decision to the dispatcher.
        QTest::newRow("unknown status") << Fault(UnitFault::UnknownStatus, 'Z') << 3 << "Z";
        QTest::newRow("ack for data") << Fault(UnitFault::AckForData) << 3 << "Q";
        // The one row that reads id 4, the version, since this fault changes the version text.
        QTest::newRow("wrong version") << Fault(UnitFault::WrongVersion, 0, "MPKV-FV1") << 4 << "S";
        // The stray frame comes first and does not echo the request, and the proper answer follows
        // it.
        QTest::newRow("stray frame") << Fault(UnitFault::StrayFrame) << 3 << "Q!S";
        QTest::newRow("late reply") << Fault(UnitFault::LateReply) << 3 << "";
        QTest::newRow("removal") << Fault(UnitFault::RemoveAt) << 3 << "<removed>";
        QTest::newRow("wrong echo") << Fault(UnitFault::WrongEcho) << 3 << "S!";
        // The frame is well formed although its payload is cut to 5 bytes, so only a look at the
        // payload, made below, reveals it.
        QTest::newRow("short data") << Fault(UnitFault::ShortData, 5) << 3 << "S";
    }
    void faults()
    {
        QFETCH(FaultSpec, fault);
        QFETCH(int, systemId);
        QFETCH(QString, trace);
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        unit.addFault(fault);
        const QByteArray request = BuildReadRequest(kClassSystem, systemId);
        QVector<ReplyFrame> frames;
        QVERIFY(SendFrame(unit, request));
        QCOMPARE(ReadTrace(unit, request, 30, &frames), trace);
        if (fault.kind == UnitFault::WrongVersion)
            QCOMPARE(ReplyVersionText(frames.front()), QStringLiteral("MPKV-FV1"));
        if (fault.kind == UnitFault::ShortData)
            QCOMPARE(frames.front().payload, unit.statusPayload().left(5));
        // The unit is gone after this fault, so the follow-up request below could not be sent.
        if (fault.kind == UnitFault::RemoveAt) {
            QVERIFY(!unit.isPlugged());
            return;
        }
        // The next request is answered normally, behind a held-back reply.
        QVERIFY(SendFrame(unit, request));
        // A late reply waits for the next request and goes out ahead of its answer. Both polls are
        // the same, so each frame echoes the request and no '!' appears.
        QCOMPARE(ReadTrace(unit, request, 30),
                 fault.kind == UnitFault::LateReply ? QStringLiteral("SS") : QStringLiteral("S"));
    }

    void delayedReplyArrivesAfterItsDelay()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        unit.addFault(Fault(UnitFault::Delay, 300));
        QVERIFY(SendFrame(unit, StatusPoll()));
        QByteArray report;
        // Running into the time limit does not use up the delayed answer; the longer read that
        // follows still gets it.
        QCOMPARE(unit.readReport(report, 20), ReadResult::Timeout);
        QCOMPARE(unit.readReport(report, 3000), ReadResult::Ok);
    }

    void lateReplyPrecedesTheNextAnswer()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        unit.addFault(Fault(UnitFault::LateReply));
        QVERIFY(SendFrame(unit, StatusPoll()));
        const QByteArray version = BuildReadRequest(kClassSystem, kSysIdVersion);
        QVERIFY(SendFrame(unit, version));
        // The late status reply now meets a request for the version, so it no longer echoes the
        // request and is marked.
        QCOMPARE(ReadTrace(unit, version, 30), QStringLiteral("S!S"));
    }

    void faultsTargetTheirRequest()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        FaultSpec f = Fault(UnitFault::BusyFrames, 1);
        // Requests are counted from 1, so this is the poll sent with i == 2.
        f.request = 3;
        unit.addFault(f);
        QStringList traces;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(SendFrame(unit, StatusPoll()));
            traces << ReadTrace(unit, StatusPoll(), 20);
        }
        QCOMPARE(traces, QStringList({"S", "S", "RS", "S"}));
    }

    void removalAtRequestN()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        FaultSpec f = Fault(UnitFault::RemoveAt);
        f.request = 2;
        unit.addFault(f);
        QCOMPARE(Exchange(unit, StatusPoll()).status, kStatusData);
        // The request is still written in full; the removal shows only at the next read.
        QVERIFY(SendFrame(unit, StatusPoll()));
        QByteArray report;
        QCOMPARE(unit.readReport(report, 10), ReadResult::Removed);
        QVERIFY(!unit.isPlugged());
    }

    // A unit that keeps answering with an unknown letter gets the request three more times.
    void unhandledAnswersEndInLinkLoss()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        // One fault per request, since a fault is used up by the request it hits.
        for (int n = 1; n <= 4; ++n) {
            FaultSpec f = Fault(UnitFault::UnknownStatus, 'Z');
            f.request = n;
            unit.addFault(f);
        }
        ReplyCollector collector;
        // Kept across all passes because it counts the unhandled answers; a new one per pass would
        // ask for a resend each time.
        ReplyDispatcher dispatcher;
        QList<ReplyAction> actions;
        QByteArray report;
        // Sends again only while the last answer asked for it. The limit of 5 is one more than the
        // four expected sends, so a missing LinkLost makes the comparison fail instead of looping
        // for ever.
        for (int pass = 0; pass < 5 && (actions.isEmpty() || actions.last() == ReplyAction::Resend); ++pass) {
            QVERIFY(SendFrame(unit, StatusPoll()));
            while (unit.readReport(report, 100) == ReadResult::Ok)
                if (collector.takeInputReport(report) == CollectResult::Frame)
                    actions << dispatcher.dispatch(collector.frame(), StatusPoll());
        }
        QCOMPARE(actions, QList<ReplyAction>({ReplyAction::Resend, ReplyAction::Resend, ReplyAction::Resend,
                                              ReplyAction::LinkLost}));
        QCOMPARE(unit.requestCount(), 4);
    }

    // The log keeps the last 4096 frames; a count taken earlier still marks the right ones
    // after old frames were dropped.
    void requestsSinceAMarkOnceTheLogIsFull()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        QVERIFY(unit.open());
        // 4200 is 104 more than the log holds, so the oldest frames are gone before the mark is
        // taken.
        for (int i = 0; i < 4200; ++i) {
            QVERIFY(SendFrame(unit, StatusPoll()));
            // Throws the reply away so that thousands of them do not pile up in the queue.
            unit.drain();
        }
        const int mark = unit.requestCount();
        QCOMPARE(mark, 4200);
        QVector<QByteArray> sent;
        for (int ch = 0; ch < 3; ++ch) {
            sent << BuildReadRequest(kClassOutput, ch, kWholeRecordIndex, 0);
            QVERIFY(SendFrame(unit, sent.last()));
            unit.drain();
        }
        const RequestLog log = unit.requestLog();
        // The count goes on after the log is full: 4203 requests with 4096 kept means that 107
        // were dropped.
        QCOMPARE(log.count, 4203);
        QCOMPARE(log.frames.size(), 4096);
        // A mark is a request count, not an index into the kept frames: 4203 - 4200 leaves the
        // last three.
        QCOMPARE(log.since(mark), sent);
        QCOMPARE(log.since(mark + 2), sent.mid(2));
        QVERIFY(log.since(log.count).isEmpty());
        QCOMPARE(log.since(0), log.frames);  // older than the oldest kept: all that is kept
        QCOMPARE(log.frames.first(), StatusPoll());
    }

    // A worker-like thread polls while another plays with the unit and finally pulls the plug.
    void concurrentUse()
    {
        VirtualUnit unit;
        // A short but nonzero time per report, so that the calls of the other thread can fall into
        // a running exchange.
        unit.setReportTime(std::chrono::microseconds(50));
        QVERIFY(unit.open());
        std::atomic<int> answered{0};
        std::atomic<bool> removed{false};
        std::thread worker([&] {
            ReplyCollector collector;
            QByteArray report;
            while (!removed) {
                // A failed write means that the plug was pulled between two exchanges; a removal
                // during an answer is seen by the read below.
                if (!SendFrame(unit, StatusPoll())) {
                    removed = true;
                    break;
                }
                for (;;) {
                    const ReadResult r = unit.readReport(report, 500);
                    if (r == ReadResult::Removed) {
                        removed = true;
                        break;
                    }
                    // A timeout leaves the inner loop only, and the poll is sent again.
                    if (r != ReadResult::Ok)
                        break;
                    if (collector.takeInputReport(report) == CollectResult::Frame) {
                        ++answered;
                        break;
                    }
                }
            }
        });
        // Ends after 50 answers, or after 200 rounds on a slow machine, so it cannot hang when no
        // answers come.
        for (int i = 0; i < 200 && answered < 50; ++i) {
            // Alternates between -1 and +1, so the volume moves between 26 and 27 and never
            // reaches a limit.
            unit.turnVolume(i % 2 ? 1 : -1);
            unit.selectSource(1 + i % 3);
            (void)unit.liveProgram();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Unplugging is what ends the worker's loop, so it has to come before join().
        unit.unplug();
        worker.join();
        // Checked only after join(): a failing QVERIFY returns at once, and destroying a
        // std::thread that is still joinable ends the program.
        QVERIFY(removed);
        QVERIFY(answered > 0);
    }
};

// Creates only a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestVirtualUnit)
#include "tst_VirtualUnit.moc"
