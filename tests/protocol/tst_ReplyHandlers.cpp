/*
 * Hands hand-made reply frames to DataCommunication::HandleReply and checks where the payload
 * lands in the global model and which signals follow. One table covers status, channel, name,
 * system and input replies, each row bringing its own check to run after the call. Separate tests
 * cover the sent copy of a single channel and the version reply, which decides between reading
 * everything and closing. Results are read from globals, so each run starts from a reset model
 * with marker values in the status array.
 */
#include <QtTest>

#include <functional>

#include "LinkTestSupport.h"
#include "model/TextHelpers.h"

using Check = std::function<bool()>;
// Needed to keep a function in a test column. The checks capture nothing and read the globals when
// called, so they see the state after HandleReply.
Q_DECLARE_METATYPE(Check)

namespace {

// The length is taken from the payload, so a short reply is short in both places and its header
// stays consistent.
ReplyFrame Reply(char status, int cls, int id, int sub, int group, const QByteArray& payload)
{
    ReplyFrame r;
    r.status = uint8_t(status);
    r.cls = uint8_t(cls);
    r.id = uint8_t(id);
    r.sub = uint8_t(sub);
    r.group = uint8_t(group);
    r.payload = payload;
    r.length = uint16_t(payload.size());
    return r;
}

QByteArray Fill(int n, char c) { return QByteArray(n, c); }

bool Same(const uint8_t* a, const uint8_t* b, int n) { return std::memcmp(a, b, size_t(n)) == 0; }

bool All(const uint8_t* p, int n, uint8_t v)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != v)
            return false;
    return true;
}

} // namespace

class TestReplyHandlers : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetModel();
        g_VersionReplyOk = 0;
        // 99 marks an untouched entry, which lets a row prove how far a status reply wrote.
        for (int i = 0; i < kDeviceStatusCount; ++i)
            g_DeviceStatus[i] = 99;
    }
    void replies_data();
    void replies();
    void outputReplyMarksOnlyItsChannelSent();
    void versionReply_data();
    void versionReply();
};

void TestReplyHandlers::replies_data()
{
    QTest::addColumn<ReplyFrame>("reply");
    QTest::addColumn<QStringList>("signalNames");
    QTest::addColumn<Check>("check");

    // Twelve bytes fill entries 0 to 11, and entry 12 must keep its 99. A short status reply still
    // raises the signal.
    QTest::newRow("short status reply") << Reply('S', 9, 3, 0, 0, Fill(12, 5)) << QStringList{"reLampDataOver"}
                                        << Check([] { return g_DeviceStatus[11] == 5 && g_DeviceStatus[12] == 99; });
    // A 'Q' reply with no payload must neither change the status nor report new data.
    QTest::newRow("status acknowledged without data") << Reply('Q', 9, 3, 0, 0, QByteArray()) << QStringList()
                                                      << Check([] { return g_DeviceStatus[0] == 99; });
    // Sub 0 decides the target: although group 3 is named, the data goes to the live and sent
    // copies and g_UserPrograms[2] stays as it was. This is the form a recall asks for.
    QTest::newRow("live channel from a stored group without 0x77")
        << Reply('S', 4, 2, 0, 3, Fill(296, 7)) << QStringList()
        << Check([] {
               return All(g_LiveProgram.outputs[2].bytes, 296, 7) && All(g_SentProgram.outputs[2].bytes, 296, 7)
                   && !All(g_UserPrograms[2].outputs[2].bytes, 296, 7);
           });
    // Groups count from 1 and the array from 0, so group 6 is index 5. The last channel of the
    // last program announces that the stored programs are complete.
    QTest::newRow("stored channel 5 of program 6") << Reply('S', 4, 5, 0x77, 6, Fill(296, 9))
                                                   << QStringList{"readOutAllData"}
                                                   << Check([] { return All(g_UserPrograms[5].outputs[5].bytes, 296, 9); });
    // Group 0 with 0x77 is the live program. Its last channel raises reDataOver, while the row for
    // channel 1 below expects no signal.
    QTest::newRow("live channel 5") << Reply('S', 4, 5, 0x77, 0, Fill(296, 3)) << QStringList{"reDataOver"}
                                    << Check([] { return All(g_LiveProgram.outputs[5].bytes, 296, 3); });
    // The copy must stop at the payload length: bytes 0 to 19 change and byte 20 does not,
    // although a full channel has 296.
    QTest::newRow("short channel reply") << Reply('S', 4, 1, 0x77, 0, Fill(20, 4)) << QStringList()
                                         << Check([] {
                                                return All(g_LiveProgram.outputs[1].bytes, 20, 4)
                                                    && g_LiveProgram.outputs[1].bytes[20] != 4;
                                            });
    // Channel ids end at 5, so id 6 must be ignored. The check relies on the live and sent
    // programs being equal after the reset.
    QTest::newRow("channel id above 5") << Reply('S', 4, 6, 0x77, 0, Fill(296, 1)) << QStringList()
                                        << Check([] { return Same(g_LiveProgram.bytes(), g_SentProgram.bytes(), kProgramSize); });
    // Of the 16 payload bytes the first 13 come back as text; the three exclamation marks must be
    // cut off.
    QTest::newRow("name of stored program 2") << Reply('S', 9, 0, 0, 2, QByteArray("Evening drive!!!", 16))
                                              << QStringList()
                                              << Check([] {
                                                     return CharBufferToString(g_UserPrograms[1].name, 16)
                                                         == QStringLiteral("Evening drive");
                                                 });
    // Group 7 lies past the six stored programs, and its name must not end up in the live program.
    QTest::newRow("name of group 7 is ignored") << Reply('S', 9, 0, 0, 7, Fill(16, 'A')) << QStringList()
                                                << Check([] { return g_LiveProgram.name[0] != 'A'; });
    // Id 6 covers bytes 16 to 23 of the system records. Both copies are updated, because a value
    // just read from the device is not an unsent edit.
    QTest::newRow("system id 6 into live and sent") << Reply('S', 9, 6, 0, 0, Fill(8, 11)) << QStringList()
                                                    << Check([] {
                                                           return All(g_SystemRecords + 16, 8, 11)
                                                               && All(g_SentSystemRecords + 16, 8, 11);
                                                       });
    QTest::newRow("system id 7 is the program number") << Reply('S', 9, 7, 0, 0, Fill(8, 2)) << QStringList()
                                                       << Check([] { return All(g_SentSystemRecords + 24, 8, 2); });
    // Id 18 starts at byte 40, so ten bytes end at 49 and byte 50 must stay untouched.
    QTest::newRow("short unit information") << Reply('S', 9, 18, 0, 0, Fill(10, 6)) << QStringList()
                                            << Check([] {
                                                   return All(g_SystemRecords + 40, 10, 6) && g_SystemRecords[50] != 6;
                                               });
    // With 0x77 the input block of group 4 goes to index 3, and the live block must not change.
    QTest::newRow("stored input block") << Reply('S', 3, 0, 0x77, 4, Fill(112, 8)) << QStringList()
                                        << Check([] {
                                               return All(g_UserPrograms[3].music.bytes, 112, 8)
                                                   && !All(g_LiveProgram.music.bytes, 112, 8);
                                           });
}

void TestReplyHandlers::replies()
{
    QFETCH(ReplyFrame, reply);
    QFETCH(QStringList, signalNames);
    QFETCH(Check, check);
    DataCommunication link;
    // Five signals are recorded, more than the rows expect, so an unexpected one fails the row as
    // well.
    QStringList seen;
    connect(&link, &DataCommunication::reLampDataOver, [&] { seen << "reLampDataOver"; });
    connect(&link, &DataCommunication::readOutAllData, [&] { seen << "readOutAllData"; });
    connect(&link, &DataCommunication::reDataOver, [&] { seen << "reDataOver"; });
    connect(&link, &DataCommunication::readSysDataOver, [&] { seen << "readSysDataOver"; });
    connect(&link, &DataCommunication::readOutDataOver, [&] { seen << "readOutDataOver"; });
    link.HandleReply(reply, 0);
    QVERIFY(check());
    QCOMPARE(seen, signalNames);
}

// A reply for channel 3 must update the sent copy of that channel alone. Copying the whole program
// would make the unsent edit on channel 0 look as if it had been sent.
void TestReplyHandlers::outputReplyMarksOnlyItsChannelSent()
{
    DataCommunication link;
    g_LiveProgram.outputs[0].bytes[kOutGain] ^= 1;  // an edit not yet sent
    link.HandleReply(Reply('S', 4, 3, 0x77, 0, Fill(296, 2)), 17);
    QVERIFY(g_SentProgram.outputs[0].bytes[kOutGain] != g_LiveProgram.outputs[0].bytes[kOutGain]);
    QVERIFY(Same(g_SentProgram.outputs[3].bytes, g_LiveProgram.outputs[3].bytes, 296));
}

void TestReplyHandlers::versionReply_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("matches");
    QTest::newRow("exact") << QByteArray("MPKV-FV2.00") << "MPKV-FV2.00" << true;
    // The first nine bytes decide the match, and at most eleven are kept as the version, so "XYZ"
    // is dropped.
    QTest::newRow("eleven bytes without zero, more after") << QByteArray("MPKV-FV2.99XYZ") << "MPKV-FV2.99" << true;
    // The explicit size of 12 is needed because QByteArray would otherwise stop at the zero. Nine
    // characters precede it, which is just enough to match.
    QTest::newRow("zero byte ends the text") << QByteArray("MPKV-FV2.\0ab", 12) << "MPKV-FV2." << true;
    // The seventh byte is X instead of V, so the reply is refused and no version text is stored.
    QTest::newRow("differs within nine") << QByteArray("MPKV-FX2.00") << QString() << false;
    QTest::newRow("shorter than nine") << QByteArray("MPKV") << QString() << false;
    QTest::newRow("empty") << QByteArray() << QString() << false;
}

// A match sets g_VersionReplyOk, shows the progress bar and starts the read. Otherwise USB_Closed
// is emitted once, nothing is queued and the version stays empty.
void TestReplyHandlers::versionReply()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, version);
    QFETCH(bool, matches);
    DataCommunication link;
    QSignalSpy closed(&link, &DataCommunication::USB_Closed);
    QSignalSpy bars(&link, &DataCommunication::showProcessBar);
    link.HandleReply(Reply('S', 9, 4, 0, 0, payload), 0);
    QCOMPARE(g_DeviceVersion, version);
    QCOMPARE(g_VersionReplyOk, matches ? 1 : 0);
    QCOMPARE(closed.count(), matches ? 0 : 1);
    QCOMPARE(bars.count(), matches ? 1 : 0);
    // 19 is the size of the full read: 6 system reads, 7 names and 6 live channels.
    QCOMPARE(link.QueuedRequests().size(), matches ? 19 : 0);
}

QTEST_GUILESS_MAIN(TestReplyHandlers)
#include "tst_ReplyHandlers.moc"
