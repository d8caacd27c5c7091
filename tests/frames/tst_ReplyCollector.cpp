/*
 * Checks the incoming half of the link: input reports go into a collector that finds and verifies
 * a frame, a dispatcher compares that frame with the pending request and picks an action, and
 * small readers copy values out of the payload. Helpers build well-formed replies, damage them or
 * cut them into reports at chosen places. The main table feeds such reports in order and writes
 * one letter per report, so a row shows both when a frame completes and what is done with it.
 * Further tests cover partial state, the resend count and the limits of the readers.
 */
#include <QtTest>

#include "device/link/FrameCodec.h"
#include "device/link/ReplyCollector.h"
#include "device/link/ReplyDispatcher.h"
#include "device/link/ReplyFrame.h"
#include "device/hid/ReportDevice.h"

using Reports = QVector<QByteArray>;

namespace {

// The status letter travels in the header's kind field, the place where requests carry A1 or A2.
// BuildFrame() adds the sync bytes, check byte and end byte, so the result is valid until a test
// damages it.
QByteArray Reply(uint8_t status, int cls, int id, int sub = 0, int group = 0,
                 const QByteArray& payload = QByteArray())
{
    FrameHeader h;
    h.kind = status;
    h.address = 0x5C;  // not examined in replies
    h.group = uint8_t(group);
    h.cls = uint8_t(cls);
    h.id = uint8_t(id);
    h.sub = uint8_t(sub);
    h.length = uint16_t(payload.size());
    return BuildFrame(h, reinterpret_cast<const uint8_t*>(payload.constData()));
}

// Class 9, id 3 and group 0 echo the status poll, so this reply matches it. The frame is 14 + 12 +
// 2 = 28 bytes and fits in one report.
QByteArray StatusReply() { return Reply('S', 9, 3, 0, 0, QByteArray::fromHex("0102030405060708090a0b0c")); }

QByteArray Pattern(int n, int seed)
{
    QByteArray p(n, '\0');
    // Values wrap at 256, so long patterns repeat, but neighbouring bytes always differ by 3.
    for (int i = 0; i < n; ++i)
        p[i] = char(seed + 3 * i);
    return p;
}

// Frame with a length field that claims `length` while carrying nothing after the header.
QByteArray Claiming(int length)
{
    QByteArray f = Reply('S', 9, 3);
    // The length is stored low byte first: 0x0190 becomes 90 01. The check byte is left as it was
    // for length 0.
    f[12] = char(length & 0xFF);
    f[13] = char(length >> 8);
    return f;
}

// One input report per chunk: report ID, then the chunk, zero-padded to 64 bytes.
Reports Each(std::initializer_list<QByteArray> chunks)
{
    // Every chunk starts a report of its own, so a frame placed in a chunk begins at a known
    // position and zeros follow it. Stream() instead lets frames run across report borders.
    Reports out;
    for (const QByteArray& c : chunks) {
        Q_ASSERT(c.size() <= 64);
        out.append(QByteArray(1, '\0') + c + QByteArray(64 - c.size(), '\0'));
    }
    return out;
}

// A byte stream cut into consecutive input reports.
Reports Stream(const QByteArray& bytes)
{
    Reports out;
    for (int at = 0; at < bytes.size(); at += 64) {
        const QByteArray c = bytes.mid(at, 64);
        out.append(QByteArray(1, '\0') + c + QByteArray(64 - c.size(), '\0'));
    }
    return out;
}

// Takes the frame by value, so the caller's good copy stays usable in the same row. Flipping one
// bit is certain to change the byte: fromEnd 2 hits the check byte, and 1 hits the end byte.
QByteArray Corrupt(QByteArray frame, int fromEnd)
{
    frame[frame.size() - fromEnd] = char(frame.at(frame.size() - fromEnd) ^ 0x01);
    return frame;
}

QChar ActionLetter(ReplyAction a)
{
    switch (a) {
    case ReplyAction::KeepReading: return 'K';
    case ReplyAction::Acknowledged: return 'A';
    case ReplyAction::Data: return 'D';
    case ReplyAction::Resend: return 'R';
    case ReplyAction::LinkLost: return 'L';
    }
    // Reached for a value outside the enumerators; the '?' then makes the trace comparison fail.
    return '?';
}

} // namespace

class TestReplyCollector : public QObject {
    Q_OBJECT
private slots:
    // Each report gives '.' (no frame yet), 'x' (frame dropped) or the dispatch of a
    // checked frame: K keep reading, A acknowledged, D data, R resend, L link lost.
    void collectAndDispatch_data()
    {
        const QByteArray poll = BuildReadRequest(kClassSystem, kSysIdStatus);
        const QByteArray channelRead = BuildReadRequest(kClassOutput, 2, kWholeRecordIndex, 0);
        // Built with the read kind; the rows that use it depend on its class 4, id 2, sub-index 31
        // and group 0.
        const QByteArray itemWrite = BuildReadRequest(kClassOutput, 2, 31, 0);
        const QByteArray musicRead = BuildReadRequest(kClassMusic, 0, 0, 0);
        const QByteArray oddClass = BuildReadRequest(5, 1);
        const QByteArray status = StatusReply();
        const QByteArray channel = Reply('S', 4, 2, kWholeRecordIndex, 0, Pattern(296, 9));

        QTest::addColumn<Reports>("reports");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<QByteArray>("payload");

        // An empty payload column, as in many rows below, means the payload is not compared.
        QTest::newRow("clean reply") << Each({status}) << poll << "D" << status.mid(14, 12);
        // The prefix holds pairs of 7C and loose EE bytes but no run of three 7C followed by EE,
        // so collecting must not start before the real frame.
        QTest::newRow("garbage prefix") << Each({QByteArray::fromHex("127C7C00EE7C7C557CEE") + status}) << poll
                                        << "D" << status.mid(14, 12);
        QTest::newRow("zero reports first") << Each({{}, {}, status}) << poll << "..D" << QByteArray();
        // With 62 filler bytes, two of the three 7C end the first report and the third opens the
        // next, so the count has to survive the report border.
        QTest::newRow("sync run split 2|1") << Stream(QByteArray(62, '\x11') + status) << poll << ".D"
                                            << status.mid(14, 12);
        // One filler byte less puts the whole run of three at the end of the first report and the
        // EE at the start of the second.
        QTest::newRow("sync run split 3|EE") << Stream(QByteArray(61, '\x11') + status) << poll << ".D"
                                             << QByteArray();
        // 55 filler bytes leave room for 9 bytes of the frame, which cuts the 14-byte header after
        // the id.
        QTest::newRow("split in the header") << Stream(QByteArray(55, '\x11') + status) << poll << ".D"
                                             << status.mid(14, 12);
        // The zero byte between the second and third 7C restarts the count, so the EE comes after
        // a run of one and no frame is found.
        QTest::newRow("sync count reset by other byte")
            << Each({QByteArray(62, '\x11') + "\x7C\x7C", QByteArray(1, '\0') + status.mid(2)}) << poll << ".."
            << QByteArray();
        // Exactly three 7C must precede the EE. A fourth one spoils the frame, but the next row
        // shows that a following good frame is still found.
        QTest::newRow("four 0x7C") << Each({QByteArray(1, '\x7C') + status}) << poll << "." << QByteArray();
        QTest::newRow("four 0x7C then good") << Each({QByteArray(1, '\x7C') + status, status}) << poll << ".D"
                                             << QByteArray();
        // 296 payload bytes and 16 around them make 312, so four reports give no result and the
        // fifth completes the frame.
        QTest::newRow("reply over 5 reports") << Stream(channel) << channelRead << "....D" << Pattern(296, 9);
        // A dropped frame must leave the collector ready for a good one in the very next report.
        QTest::newRow("bad check then good") << Each({Corrupt(status, 2), status}) << poll << "xD" << QByteArray();
        QTest::newRow("bad end then good") << Each({Corrupt(status, 1), status}) << poll << "xD" << QByteArray();
        // R leaves the request pending and reading goes on; Q then completes it.
        QTest::newRow("R then Q") << Each({Reply('R', 4, 2, 31), Reply('Q', 4, 2, 31)}) << itemWrite << "KA"
                                  << QByteArray();
        // 0x0190 is 400, more than fits, so the frame is dropped as soon as its header is in,
        // without waiting for payload that might not come.
        QTest::newRow("length 0x0190") << Each({Claiming(0x0190), status}) << poll << "xD" << QByteArray();
        QTest::newRow("length 0xFFFF") << Each({Claiming(0xFFFF)}) << poll << "x" << QByteArray();
        // 387 payload bytes plus the 13 stored around them make 400. On the wire the frame has 403
        // bytes: six full reports and 19 bytes in a seventh.
        QTest::newRow("longest that fits") << Stream(Reply('S', 4, 2, kWholeRecordIndex, 0, Pattern(387, 1)))
                                           << channelRead << "......D" << Pattern(387, 1);
        // A valid reply with another id is passed over, and the request stays pending until its
        // own echo arrives.
        QTest::newRow("mismatched id then echo") << Each({Reply('S', 9, 4, 0, 0, "MPKV"), status}) << poll << "KD"
                                                 << status.mid(14, 12);
        QTest::newRow("mismatched group") << Each({Reply('S', 9, 3, 0, 2)}) << poll << "K" << QByteArray();
        QTest::newRow("mismatched class") << Each({Reply('Q', 3, 3)}) << poll << "K" << QByteArray();
        // For class 4 the sub-index must match too, so 30 does not answer 31. For class 3, in the
        // next row, 5 answers a request for 0.
        QTest::newRow("class 4 sub-index checked") << Each({Reply('Q', 4, 2, 30)}) << itemWrite << "K"
                                                   << QByteArray();
        QTest::newRow("class 3 sub-index free") << Stream(Reply('S', 3, 0, 5, 0, Pattern(112, 2))) << musicRead
                                                << ".D" << Pattern(112, 2);
        QTest::newRow("Q answers a poll") << Each({Reply('Q', 9, 3)}) << poll << "A" << QByteArray();
        QTest::newRow("unknown letter") << Each({Reply('Z', 9, 3)}) << poll << "R" << QByteArray();
        // Three resends are granted for the same request, and the fourth unknown letter in a row
        // ends with the link given up.
        QTest::newRow("unknown letter too often")
            << Each({Reply('Z', 9, 3), Reply('Z', 9, 3), Reply('Z', 9, 3), Reply('Z', 9, 3)}) << poll << "RRRL"
            << QByteArray();
        // The reply echoes the request, yet class 5 has no data handling, so S leads to a resend.
        QTest::newRow("S of an unhandled class") << Each({Reply('S', 5, 1)}) << oddClass << "R" << QByteArray();
        // Two frames of 28 bytes fit in one report, but a report yields one result at most. The
        // second copy is discarded and the second D comes from the next report.
        QTest::newRow("bytes after a frame are discarded") << Each({status + status, status}) << poll << "DD"
                                                           << QByteArray();
        QTest::newRow("empty payload") << Each({Reply('Q', 9, 3)}) << poll << "A" << QByteArray();
    }
    void collectAndDispatch()
    {
        QFETCH(Reports, reports);
        QFETCH(QByteArray, request);
        QFETCH(QString, trace);
        QFETCH(QByteArray, payload);
        ReplyCollector collector;
        ReplyDispatcher dispatcher;
        QString got;
        for (const QByteArray& report : reports) {
            QCOMPARE(report.size(), kReportSize);
            switch (collector.takeInputReport(report)) {
            case CollectResult::NeedMore: got += '.'; break;
            case CollectResult::Dropped: got += 'x'; break;
            // The frame is dispatched before the next report is taken, because the collector hands
            // out its own frame object, which later reports may refill.
            case CollectResult::Frame: got += ActionLetter(dispatcher.dispatch(collector.frame(), request)); break;
            }
        }
        QCOMPARE(got, trace);
        // The collector is asked after the loop, so this compares the last frame of the row.
        if (!payload.isEmpty()) {
            QCOMPARE(collector.frame().payload.toHex(), payload.toHex());
            QCOMPARE(int(collector.frame().length), payload.size());
        }
    }

    void collectedStateIsCarriedAcrossReports()
    {
        ReplyCollector collector;
        const QByteArray status = StatusReply();
        QCOMPARE(collector.appendBytes(reinterpret_cast<const uint8_t*>(status.constData()), 2),
                 CollectResult::NeedMore);
        // The first two calls stop inside the sync run and inside the header, to look at the state
        // in between.
        QCOMPARE(collector.syncCount(), 2);
        QCOMPARE(collector.appendBytes(reinterpret_cast<const uint8_t*>(status.constData()) + 2, 10),
                 CollectResult::NeedMore);
        QVERIFY(collector.synchronised());
        // Twelve bytes are in, but the three sync bytes are counted separately and not stored,
        // which leaves 12 - 3 = 9.
        QCOMPARE(collector.collectedLength(), 9);  // frame bytes 3..11
        QCOMPARE(collector.appendBytes(reinterpret_cast<const uint8_t*>(status.constData()) + 12,
                                       status.size() - 12),
                 CollectResult::Frame);
        // Completing a frame resets the search state at once, while frame() still gives the
        // finished reply.
        QVERIFY(!collector.synchronised());
        QCOMPARE(collector.collectedLength(), 0);
        const ReplyFrame& f = collector.frame();
        QCOMPARE(int(f.status), int('S'));
        QCOMPARE(int(f.cls), 9);
        QCOMPARE(int(f.id), 3);
        QCOMPARE(int(f.length), 12);
    }

    void resendCountFollowsTheHeadRequest()
    {
        ReplyDispatcher d;
        const QByteArray poll = BuildReadRequest(kClassSystem, kSysIdStatus);
        const QByteArray version = BuildReadRequest(kClassSystem, kSysIdVersion);
        ReplyFrame odd;
        odd.status = 'Z';
        odd.cls = 9;
        odd.id = 3;
        QCOMPARE(d.dispatch(odd, poll), ReplyAction::Resend);
        QCOMPARE(d.dispatch(odd, poll), ReplyAction::Resend);
        // The letter Z is unknown, so both replies ask for a resend and the count grows for the
        // poll.
        QCOMPARE(d.resendCount(), 2);
        ReplyFrame ack = odd;
        ack.status = 'Q';
        QCOMPARE(d.dispatch(ack, poll), ReplyAction::Acknowledged);
        // An accepted answer clears the count, so earlier trouble does not use up the resends of a
        // later request.
        QCOMPARE(d.resendCount(), 0);
        QCOMPARE(d.dispatch(odd, poll), ReplyAction::Resend);
        odd.id = 4;
        QCOMPARE(d.dispatch(odd, version), ReplyAction::Resend);
        // The poll had already reached 1 again; a different request starts its own count, so the
        // result is 1 and not 2.
        QCOMPARE(d.resendCount(), 1);
        // A request too short to hold a header cannot be matched, so even an unknown letter leads
        // to reading on and not to a resend.
        QCOMPARE(d.dispatch(odd, QByteArray("short")), ReplyAction::KeepReading);
    }

    void versionText_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("text");
        QTest::newRow("eleven bytes") << QByteArray("MPKV-FV2.00") << "MPKV-FV2.00";
        QTest::newRow("more than eleven") << QByteArray("MPKV-FV2.00XYZ") << "MPKV-FV2.00";
        // The explicit size of 12 keeps the bytes after the zero in the payload. The text must
        // stop at that zero, just as it stops after eleven characters above.
        QTest::newRow("zero inside") << QByteArray("MPKV\0-FV2.00", 12) << "MPKV";
        QTest::newRow("short") << QByteArray("MPKV-F") << "MPKV-F";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void versionText()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, text);
        ReplyFrame r;
        r.payload = payload;
        r.length = uint16_t(payload.size());
        QCOMPARE(ReplyVersionText(r), text);
    }

    void nameReply_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("field");
        // 13 characters are kept, bytes 13 and 14 become zero, and byte 15 of the field is left
        // alone.
        QTest::newRow("sixteen bytes") << QByteArray("ABCDEFGHIJKLMNOP") << QByteArray("ABCDEFGHIJKLM\0\0\x7F", 16);
        QTest::newRow("short name") << QByteArray("Rock") << QByteArray("Rock\0\0\0\0\0\0\0\0\0\0\0\x7F", 16);
        QTest::newRow("empty") << QByteArray() << QByteArray(15, '\0') + '\x7F';
    }
    void nameReply()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, field);
        ReplyFrame r;
        r.payload = payload;
        uint8_t name[16];
        // Presetting the field to 0x7F separates bytes that were cleared from bytes that were not
        // written; the last one must still be 0x7F.
        memset(name, 0x7F, sizeof name);
        ApplyReplyName(r, name);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(name), 16).toHex(), field.toHex());
    }

    void boundedPayloadReads()
    {
        ReplyFrame r;
        r.payload = Pattern(12, 1);
        int32_t status[30];
        // The values are read as unsigned bytes, so -1 cannot come from a payload and marks
        // untouched entries.
        for (int32_t& v : status)
            v = -1;
        // The test leaves length unset, so the expected counts rest on the payload size. Twelve
        // bytes fill entries 0 to 11, the last being 1 + 3 * 11 = 34, and entry 12 stays -1.
        QCOMPARE(ReplyStatusValues(r, status, 30), 12);
        QCOMPARE(status[11], int32_t(uint8_t(1 + 33)));
        QCOMPARE(status[12], -1);
        r.payload = Pattern(40, 1);
        // With 40 bytes on offer the capacity of 30 decides, so the array is not overrun.
        QCOMPARE(ReplyStatusValues(r, status, 30), 30);

        uint8_t record[48];
        memset(record, 0xEE, sizeof record);
        r.payload = Pattern(20, 5);
        // A short payload is copied without padding: byte 19 is 5 + 3 * 19 = 62, and byte 20 keeps
        // its 0xEE. A payload of 100 bytes is cut at the 48 the caller allows.
        QCOMPARE(CopyReplyPayload(r, record, 48), 20);
        QCOMPARE(int(record[19]), int(uint8_t(5 + 57)));
        QCOMPARE(int(record[20]), 0xEE);
        r.payload = Pattern(100, 5);
        QCOMPARE(CopyReplyPayload(r, record, 48), 48);
    }
};

QTEST_GUILESS_MAIN(TestReplyCollector)
#include "tst_ReplyCollector.moc"
