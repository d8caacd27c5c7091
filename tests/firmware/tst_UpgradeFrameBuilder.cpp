/*
 * Tests the frames that the builder makes from a parsed firmware file. Drain calls the builder
 * until it has nothing more to give and records one letter per frame next to the frames
 * themselves. The sequence tests compare that string for each mix of sections. The others pick
 * frames by their index in it and check headers, payloads, padding and addresses. The files are
 * put through ParseFirmware first, so the session values it sets are part of what is tested.
 */
#include <QtTest>

#include "device/link/FrameCodec.h"
#include "device/firmware/UpgradeFrameBuilder.h"
#include "model/ByteOrder.h"
#include "tests/firmware/FirmwareFiles.h"

using namespace fw;

namespace {

struct Drained {
    QString commands;  // 'w' for the wake pattern
    std::deque<UpgradeFrame> frames;
};

Drained Drain(const FirmwareTransfer& t)
{
    UpgradeFrameBuilder builder(t);
    Drained d;
    std::deque<UpgradeFrame> q;
    while (builder.BuildNext(q)) {
        for (const UpgradeFrame& f : q) {
            d.commands += f.command == kCmdWake ? QChar('w') : QChar(f.command);
            d.frames.push_back(f);
        }
        // The builder fills the same queue on each round; frames left in it would be recorded
        // twice.
        q.clear();
    }
    return d;
}

QByteArray PayloadOf(const UpgradeFrame& f)
{
    FrameHeader h;
    ReadFrameHeader(f.frame, h);
    // The header's length cuts off the bytes behind the payload. The wake entry has no frame
    // bytes, so callers pick later frames.
    return f.frame.mid(kFrameHeaderSize, h.length);
}

QString Repeat(char c, int n) { return QString(n, QChar(c)); }

}  // namespace

class TestUpgradeFrameBuilder : public QObject {
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void framesAreLoaderCommands();
    void chunksCarryTheImage();
    void dspChunksCarryTheirAddress();
};

void TestUpgradeFrameBuilder::sequences_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("commands");
    // The DSP image has 262139 bytes, which is 5957 * 44 + 31.
    const int dspChunks = 5957 + 1;  // whole chunks and the 31-byte last one
    QTest::newRow("MCU only") << SmallFile(100, -1) << "w67" + Repeat('8', 2) + "9";
    QTest::newRow("MCU of exactly two chunks") << SmallFile(100, -1).left(4 + 4 + 96) << "w67889";
    // A body of 97 bytes needs three chunks of 48, the last one with a single image byte.
    QTest::newRow("panel only") << SmallFile(-1, 4 + 97) << "w661" + Repeat('2', 3) + "39";
    // Here '7' follows the panel's '3' directly. In the last row, a large file without DSP, a '6'
    // comes between them; the parser sets mcuStep to 1 for this file and to 0 for that one.
    QTest::newRow("panel and MCU") << SmallFile(4 + 10, 4 + 50) << QString("w66122378") + "9";
    QTest::newRow("DSP only") << LargeFile(-1, -1) << "w6:" + Repeat(';', dspChunks) + "9";
    QTest::newRow("DSP and MCU") << LargeFile(4 + 49, -1) << "w6:" + Repeat(';', dspChunks) + "78" + "89";
    QTest::newRow("DSP and panel") << LargeFile(-1, 4 + 48) << "w6612" + QString("36:") + Repeat(';', dspChunks) + "9";
    QTest::newRow("large: DSP, MCU and panel")
        << LargeFile(4 + 1, 4 + 1) << "w66123" + QString("6:") + Repeat(';', dspChunks) + "789";
    QTest::newRow("large: MCU and panel, no DSP") << LargeFile(4 + 1, 4 + 1, false) << "w66123" + QString("6789");
}

void TestUpgradeFrameBuilder::sequences()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, commands);
    const FirmwareParse p = ParseFirmware(file);
    QVERIFY2(p.ok(), qPrintable(FirmwareErrorText(p.error)));
    QCOMPARE(Drain(p.transfer).commands, commands);
}

void TestUpgradeFrameBuilder::framesAreLoaderCommands()
{
    const Drained d = Drain(ParseFirmware(SmallFile(4 + 20, 4 + 20)).transfer);
    QCOMPARE(d.frames.front().frame, QByteArray());
    // The DSP commands are not listed because this file has no DSP image. A command not listed
    // would be looked up as length 0.
    const QMap<int, int> lengths{{'6', 16}, {'1', 4}, {'2', 48}, {'3', 1}, {'7', 4}, {'8', 48}, {'9', 1}};
    // Starts at 1 because the wake entry in front has no bytes and so no header.
    for (size_t i = 1; i < d.frames.size(); ++i) {
        const UpgradeFrame& f = d.frames[i];
        FrameHeader h;
        QVERIFY(ReadFrameHeader(f.frame, h));
        QCOMPARE(int(h.kind), int(kKindWrite));
        QCOMPARE(int(h.address), int(kDeviceAddress));
        QCOMPARE(int(h.group), 0);
        QCOMPARE(int(h.cls), int(kClassSystem));
        QCOMPARE(int(h.id), f.command);
        QCOMPARE(int(h.sub), 0);
        QCOMPARE(int(h.length), lengths.value(f.command));
        QVERIFY(f.frame.size() <= 64);
        // The check byte is the last but one byte of the frame.
        QCOMPARE(uint8_t(f.frame.at(f.frame.size() - 2)), FrameCheckByte(reinterpret_cast<const uint8_t*>(f.frame.constData()), h.length));
        if (f.command == '6')
            QCOMPARE(PayloadOf(f), QByteArray(16, '\0'));
    }
}

void TestUpgradeFrameBuilder::chunksCarryTheImage()
{
    const QByteArray file = SmallFile(4 + 48 + 20, 4 + 48);
    const FirmwareParse p = ParseFirmware(file);
    const Drained d = Drain(p.transfer);
    // Fixes the order first, since the indices below depend on it: 3 to 5 are the panel's header,
    // chunk and check byte, 6 to 9 the same for the MCU with two chunks.
    QCOMPARE(d.commands, QString("w661237889"));
    const QByteArray mcu = p.transfer.mcu;
    const QByteArray panel = p.transfer.panel;
    QCOMPARE(PayloadOf(d.frames[3]), panel.left(4));
    QCOMPARE(PayloadOf(d.frames[4]), panel.mid(4));  // exactly 48: no padding
    QCOMPARE(PayloadOf(d.frames[5]), QByteArray(1, char(p.transfer.session.panelCheck)));
    QCOMPARE(PayloadOf(d.frames[6]), mcu.left(4));
    QCOMPARE(PayloadOf(d.frames[7]), mcu.mid(4, 48));
    // The MCU image has 72 bytes: 4 of header, 48 in the first chunk and 20 here, filled up to 48
    // with 28 bytes of 0xFF.
    QCOMPARE(PayloadOf(d.frames[8]), mcu.mid(52) + QByteArray(28, char(0xFF)));
    QCOMPARE(PayloadOf(d.frames[9]), QByteArray(1, char(p.transfer.session.mcuCheck)));
}

void TestUpgradeFrameBuilder::dspChunksCarryTheirAddress()
{
    const FirmwareParse p = ParseFirmware(LargeFile(-1, -1));
    const Drained d = Drain(p.transfer);
    QByteArray image;
    uint32_t expected = 0;
    // The wake entry and the commands '6' and ':' come first, so the DSP chunks start at index 3.
    size_t i = 3;
    // Looks one frame ahead, so the loop stops with i on the last chunk, which has another form.
    // The others hold a four-byte address and 44 image bytes.
    for (; d.frames[i + 1].command == kCmdDspChunk; ++i, expected += 44) {
        const QByteArray payload = PayloadOf(d.frames[i]);
        QCOMPARE(ReadU32(reinterpret_cast<const uint8_t*>(payload.constData())), expected);
        image += payload.mid(4);
    }
    QCOMPARE(expected, 5957u * 44);
    const QByteArray last = PayloadOf(d.frames[i]);
    // The last chunk has no address: its 31 image bytes start at once, and 17 zeros, not 0xFF,
    // fill it up to 48.
    QCOMPARE(last.mid(31), QByteArray(17, '\0'));
    image += last.left(31);
    QCOMPARE(image, p.transfer.dsp);
    // Without an MCU image the closing check byte is the bare seed.
    QCOMPARE(PayloadOf(d.frames[i + 1]), QByteArray(1, '\x12'));
}

QTEST_GUILESS_MAIN(TestUpgradeFrameBuilder)
#include "tst_UpgradeFrameBuilder.moc"
