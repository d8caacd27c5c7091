/*
 * Checks the outgoing half of the link: request frames are built from known program images,
 * compared byte for byte, and then cut into fixed-size reports. Images fills the live, sent,
 * stored and system data with different patterns, so the payload of a write request reveals which
 * image and offset it was copied from. The tests then follow a frame through its header fields,
 * payload, check byte and end byte, and on to the zero-padded reports. Out-of-range items,
 * channels and groups are expected to give zero payloads of the normal length.
 */
#include <QtTest>

#include <cstring>

#include "device/link/FrameCodec.h"
#include "device/link/ReportChunker.h"
#include "model/ByteOrder.h"

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// Distinct byte patterns per image, so a payload shows where it was copied from.
struct Images {
    ProgramBlock live{};
    ProgramBlock sent{};
    ProgramBlock user[kUserProgramCount]{};
    uint8_t system[kSystemRecordSize]{};

    // The fill uses no random values, so separate Images objects hold identical bytes.
    // payloadSources_data() and payloadSources() rely on this: each has its own static copy, and
    // the expected slices come from one while the frame is built from the other.
    Images()
    {
        Fill(live, 0x11);
        Fill(sent, 0x23);
        // The stored programs start at 0x40, 0x50 and so on up to 0x90, which keeps them apart
        // from the live (0x11) and sent (0x23) images at equal offsets.
        for (int g = 0; g < kUserProgramCount; ++g)
            Fill(user[g], uint8_t(0x40 + 16 * g));
        for (int i = 0; i < kSystemRecordSize; ++i)
            system[i] = uint8_t(0xC0 ^ i);
    }
    static void Fill(ProgramBlock& p, uint8_t seed)
    {
        // The step of 7 is odd, so a value repeats only after 256 bytes and a slice taken from a
        // wrong nearby offset does not match.
        for (int i = 0; i < kProgramSize; ++i)
            p.bytes()[i] = uint8_t(seed + i * 7);
    }
    // Hands out pointers into this object, so it must outlive the BuildWriteRequest() call that
    // uses them.
    PayloadSources sources() const
    {
        PayloadSources s;
        s.live = &live;
        s.sent = &sent;
        s.user = user;
        s.sentSystem = system;
        return s;
    }
};

QByteArray Slice(const uint8_t* p, int offset, int n)
{
    return QByteArray(reinterpret_cast<const char*>(p + offset), n);
}

// Removes the 14 header bytes in front and the check and end bytes behind; a 24-byte frame leaves
// 8 bytes.
QByteArray Payload(const QByteArray& frame)
{
    return frame.mid(kFrameHeaderSize, frame.size() - kFrameOverhead);
}

} // namespace

// Qt Test runs the private slots, and a slot named with _data fills the table of rows for the slot
// of the same name.
class TestFrameCodec : public QObject {
    Q_OBJECT
private slots:
    void workedExamples_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        // The byte before the final AA is the XOR of everything from the kind byte on: A2 ^ 01 ^
        // 09 ^ 03 ^ 08 = A1. The version read differs in its id alone, 04 for 03, which turns the
        // check byte into A6.
        QTest::newRow("status poll") << BuildReadRequest(kClassSystem, kSysIdStatus)
                                     << Hex("7C7C7CEEA20100090300000008000000000000000000A1AA");
        QTest::newRow("version read") << BuildReadRequest(kClassSystem, kSysIdVersion)
                                      << Hex("7C7C7CEEA20100090400000008000000000000000000A6AA");

        static Images img;
        // Items are 8 bytes long, so item 31 starts at byte 248. The change goes into the sent
        // image, because that is where live output writes take their payload from.
        uint8_t* item31 = img.sent.outputs[0].bytes + 31 * kItemSize;
        const uint8_t on[8] = {1, 0, 0x58, 0x02, 0, 0, 0, 0};
        std::memcpy(item31, on, 8);
        QTest::newRow("item 31 write") << BuildWriteRequest(kClassOutput, 0, 31, 0, false, img.sources())
                                       << Hex("7C7C7CEEA1010004001F000008000100580200000000E8AA");

        // Clears the fill pattern first; otherwise its bytes would follow "Custom" in the payload,
        // where the expected frame has zeros.
        std::memset(img.live.name, 0, kNameFieldSize);
        std::memcpy(img.live.name, "Custom", 6);
        img.sent.name[0] = 'X';  // the name comes from the live program, not the sent copy
        QTest::newRow("name write") << BuildWriteRequest(kClassSystem, kSysIdName, 0, 0, false, img.sources())
                                    << Hex("7C7C7CEEA1010009000000001000437573746F6D000000000000000000008AAA");
    }
    void workedExamples()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        QCOMPARE(frame.toHex(), expected.toHex());
    }

    // Where each write request takes its payload from.
    void payloadSources_data()
    {
        static Images img;
        const uint8_t* sentOut2 = img.sent.outputs[2].bytes;
        const QByteArray zeros8(8, '\0');

        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QByteArray>("expected");

        // A channel is 296 bytes, or 37 items of 8. Item 36 is therefore the last one, at byte
        // 288, and item 37 must give zeros instead of bytes from the next channel.
        QTest::newRow("out live whole") << 4 << 2 << 0 << 0 << true << Slice(sentOut2, 0, 296);
        QTest::newRow("out live band 0") << 4 << 2 << 0 << 0 << false << Slice(sentOut2, 0, 8);
        QTest::newRow("out live item 36") << 4 << 2 << 36 << 0 << false << Slice(sentOut2, 288, 8);
        QTest::newRow("out live item 37") << 4 << 2 << 37 << 0 << false << zeros8;
        QTest::newRow("out live channel 6") << 4 << 6 << 0 << 0 << true << QByteArray(296, '\0');
        // Stored groups count from 1, so group 3 reads user[2]; group 0 stands for the live set
        // and group 7 lies past the end.
        QTest::newRow("out stored 3 whole") << 4 << 5 << 0 << 3 << true
                                            << Slice(img.user[2].outputs[5].bytes, 0, 296);
        QTest::newRow("out stored 6 item") << 4 << 1 << 9 << 6 << false
                                           << Slice(img.user[5].outputs[1].bytes, 0, 8);
        QTest::newRow("out group 7") << 4 << 0 << 0 << 7 << true << QByteArray(296, '\0');
        QTest::newRow("music live whole") << 3 << 0 << 0 << 0 << true << Slice(img.sent.music.bytes, 0, 112);
        // The music record is 112 bytes, or 14 items: item 11 starts at byte 88, and item 14 is
        // the first one out of range.
        QTest::newRow("music live item 11") << 3 << 0 << 11 << 0 << false << Slice(img.sent.music.bytes, 88, 8);
        QTest::newRow("music live item 14") << 3 << 0 << 14 << 0 << false << zeros8;
        QTest::newRow("music stored 1") << 3 << 0 << 0 << 1 << true << Slice(img.user[0].music.bytes, 0, 112);
        QTest::newRow("music group 9") << 3 << 0 << 0 << 9 << true << QByteArray(112, '\0');
        // The name payload has 15 characters and a forced zero in the 16th byte, even though the
        // image holds a pattern byte there.
        QTest::newRow("name live") << 9 << 0 << 0 << 0 << false << Slice(img.live.name, 0, 15) + '\0';
        QTest::newRow("name stored 4") << 9 << 0 << 0 << 4 << false << Slice(img.user[3].name, 0, 15) + '\0';
        QTest::newRow("name group 7") << 9 << 0 << 0 << 7 << false << QByteArray(16, '\0');
        QTest::newRow("sys 2") << 9 << 2 << 0 << 0 << false << Slice(img.system, 0, 8);
        QTest::newRow("sys 5") << 9 << 5 << 0 << 0 << false << Slice(img.system, 8, 8);
        QTest::newRow("sys 6") << 9 << 6 << 0 << 0 << false << Slice(img.system, 16, 8);
        // Ids 7 and 52 share the 8 system bytes at offset 24, and the next row shows that the
        // group does not matter for id 52.
        QTest::newRow("sys 7") << 9 << 7 << 0 << 0 << false << Slice(img.system, 24, 8);
        QTest::newRow("sys 52") << 9 << 52 << 0 << 0 << false << Slice(img.system, 24, 8);
        QTest::newRow("sys 52 group 3") << 9 << 52 << 0 << 3 << false << Slice(img.system, 24, 8);
        QTest::newRow("sys 8") << 9 << 8 << 0 << 0 << false << Slice(img.system, 32, 8);
        // An id with no place in the system record still produces a full 8-byte payload, of zeros.
        QTest::newRow("sys 18") << 9 << 18 << 0 << 0 << false << zeros8;
        QTest::newRow("sys 96") << 9 << 96 << 0 << 0 << false << zeros8;
        QTest::newRow("class 10") << 10 << 0 << 0 << 0 << false << QByteArray(16, '\0');
        QTest::newRow("class 5") << 5 << 0 << 0 << 0 << true << zeros8;
    }
    void payloadSources()
    {
        static Images img;
        QFETCH(int, cls);
        QFETCH(int, id);
        QFETCH(int, sub);
        QFETCH(int, group);
        QFETCH(bool, whole);
        QFETCH(QByteArray, expected);
        const QByteArray frame = BuildWriteRequest(cls, id, sub, group, whole, img.sources());
        // The size check comes first, since the comparisons below index from the end of the frame
        // and trust its length field.
        QCOMPARE(frame.size(), expected.size() + kFrameOverhead);
        FrameHeader h;
        QVERIFY(ReadFrameHeader(frame, h));
        QCOMPARE(int(h.kind), int(kKindWrite));
        QCOMPARE(int(h.address), 1);
        QCOMPARE(int(h.length), expected.size());
        QCOMPARE(int(h.cls), cls);
        QCOMPARE(int(h.id), id);
        QCOMPARE(int(h.sub), sub);
        QCOMPARE(int(h.group), group);
        QCOMPARE(Payload(frame).toHex(), expected.toHex());
        const auto* f = reinterpret_cast<const uint8_t*>(frame.constData());
        // The check byte is second to last. It is recomputed here over the finished frame, so rows
        // with zero payloads are covered as well.
        QCOMPARE(f[frame.size() - 2], FrameCheckByte(f, h.length));
        QCOMPARE(f[frame.size() - 1], kFrameEnd);
    }

    void readRequestsCarryZeroPayload()
    {
        const QByteArray frame = BuildReadRequest(kClassOutput, 3, kWholeRecordIndex, 5);
        QCOMPARE(frame.size(), 24);
        QCOMPARE(Payload(frame), QByteArray(8, '\0'));
        // The header shows the field order: kind A2, address 01, group 05, class 04, id 03,
        // sub-index 77, two zero bytes, then length 0008 with its low byte first.
        QCOMPARE(frame.toHex(), Hex("7C7C7CEEA20105040377000008000000000000000000DEAA").toHex());
    }

    void chunking_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("reports");
        // The report count is the frame length divided by 64 and rounded up: 312 bytes fill four
        // reports and leave 56 for a fifth, while 64 bytes must not cause an extra empty one.
        QTest::newRow("item write") << 24 << 1;
        QTest::newRow("input block") << 128 << 2;
        QTest::newRow("output channel") << 312 << 5;
        QTest::newRow("one report exactly") << 64 << 1;
        QTest::newRow("send buffer") << kSendBufferSize << 7;
    }
    void chunking()
    {
        QFETCH(int, length);
        QFETCH(int, reports);
        QByteArray frame(length, '\0');
        // Position-dependent bytes make a swapped or repeated chunk show up in the joined result.
        for (int i = 0; i < length; ++i)
            frame[i] = char(i * 13 + 1);
        const QVector<QByteArray> out = FrameReports(frame);
        QCOMPARE(out.size(), reports);
        QByteArray joined;
        for (const QByteArray& r : out) {
            QCOMPARE(r.size(), kReportSize);
            QCOMPARE(r.at(0), '\0');
            joined += r.mid(1);
        }
        // Joined without their report IDs, the reports must give back the frame followed by
        // nothing but zero padding.
        QCOMPARE(joined.left(length), frame);
        QCOMPARE(joined.mid(length), QByteArray(64 * reports - length, '\0'));
    }

    void chunkerRefusesWhatDoesNotFit()
    {
        ReportChunker chunker;
        // One byte over the buffer size is refused outright, not cut short, and the chunker then
        // has no report to give. An empty frame is refused too.
        QVERIFY(!chunker.setFrame(QByteArray(kSendBufferSize + 1, '\x7C')));
        QByteArray report;
        QVERIFY(!chunker.nextReport(report));
        QVERIFY(!chunker.setFrame(QByteArray()));
        QVERIFY(FrameReports(QByteArray(kSendBufferSize + 1, '\1')).isEmpty());
    }

    void wholeChannelWriteGoesOutInFiveReports()
    {
        static Images img;
        const QByteArray frame = BuildWriteRequest(kClassOutput, 0, 0, 0, true, img.sources());
        QCOMPARE(frame.size(), 312);
        const QVector<QByteArray> out = FrameReports(frame);
        QCOMPARE(out.size(), 5);
        // Four reports carry bytes 0 to 255. The fifth holds the last 56 after its report ID, so
        // the padding starts at index 57 and runs for 8 bytes.
        QCOMPARE(out[4].mid(1, 56), frame.mid(256));
        QCOMPARE(out[4].mid(57), QByteArray(8, '\0'));
    }

    void writePayloadLengths()
    {
        // The whole flag changes the length for classes 3 and 4. Class 9 has 16 bytes for id 0 and
        // 8 for id 5 even with the flag set, and an unknown class falls back to 8.
        QCOMPARE(WritePayloadLength(3, 0, true), 112);
        QCOMPARE(WritePayloadLength(3, 0, false), 8);
        QCOMPARE(WritePayloadLength(4, 1, true), 296);
        QCOMPARE(WritePayloadLength(4, 1, false), 8);
        QCOMPARE(WritePayloadLength(9, 0, false), 16);
        QCOMPARE(WritePayloadLength(9, 5, true), 8);
        QCOMPARE(WritePayloadLength(10, 0, false), 16);
        QCOMPARE(WritePayloadLength(77, 0, true), 8);
    }
};

QTEST_GUILESS_MAIN(TestFrameCodec)
#include "tst_FrameCodec.moc"
