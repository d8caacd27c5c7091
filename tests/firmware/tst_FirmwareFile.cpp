/*
 * Tests how a firmware file is read, cut into DSP, MCU and panel images and loaded into the
 * upgrade globals. The parse tests build files in memory and give each expected image as an offset
 * and a length in that same file, so the images are compared byte for byte. The read tests put
 * real files, links, a folder and a pipe in front of ReadFirmwareFile. The load tests go through
 * LoadFirmwareFile and look at the globals, which carry over from one load to the next; each of
 * them therefore starts with a load that succeeds.
 */
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>

#include <QTemporaryDir>

#include "device/firmware/UpgradeGlobals.h"
#include "model/GlobalConstants.h"
#include "tests/firmware/FirmwareFiles.h"

using namespace fw;

// QtTest keeps column values as QVariant, so the types used in addColumn and QFETCH must be
// declared as metatypes, outside any namespace.
Q_DECLARE_METATYPE(FirmwareError)

namespace {

// Where each expected image lies in the file: offset and length (length 0: absent).
struct Cut {
    // The defaults mean "absent": mid(0, 0) gives an empty array, which equals an empty image.
    int from = 0;
    int size = 0;
};

}  // namespace
Q_DECLARE_METATYPE(Cut)

class TestFirmwareFile : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void refused_data();
    void refused();
    void familyComesFromTheFirstByte();
    void largeLayoutSkipsTheUnreadBytes();
    void checkByte_data();
    void checkByte();
    void read_data();
    void read();
    void readRefusesTooLargeFiles();
    void readDoesNotBlockOnAPipe();
    void loadKeepsThePreviousTransferOnReadErrors();
    void loadResetsTheTransferWhenNothingIsFound();
    void loadResetsTheCheckBytes();

private:
    QTemporaryDir dir_;
    QString write(const QString& name, const QByteArray& data);
};

QString TestFirmwareFile::write(const QString& name, const QByteArray& data)
{
    // An existing file of the same name is cut to the new content, so a test may use one name
    // repeatedly. The QFile closes on return, and the data is on disk when the caller reads it.
    const QString path = dir_.filePath(name);
    QFile f(path);
    // A failed write ends the whole run, since later checks would then judge the wrong file.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestFirmwareFile::parse_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Cut>("dsp");
    QTest::addColumn<Cut>("mcu");
    QTest::addColumn<Cut>("panel");
    // Expected to be 1 when there is a DSP image, or when a small file holds both MCU and panel; 0
    // otherwise, even for a large file with MCU and panel but no DSP.
    QTest::addColumn<int>("mcuStep");
    // Totals follow from the file size, not from a count of the frames. Without DSP, 1000 bytes
    // give 999 / 48 = 20, plus 6 for an MCU image alone or plus 9 once there is a panel image: 26
    // and 29. With DSP, the first 262148 bytes count 5957 and the rest is divided by 48, so 300000
    // bytes give 5957 + 788 + 6 = 6751, or 6754 with a panel.
    QTest::addColumn<int>("total");

    const Cut none;
    const int big = 300000;
    // The image starts behind the four-byte tag and ends at 0x3FFFF, five bytes before the place
    // of the MCU tag at 0x40004.
    const Cut dsp{4, 0x3FFFB};
    const Cut bigMcu{0x40008, big - 0x40008};

    QTest::newRow("ten bytes, MCU only") << SmallFile(6, -1) << none << Cut{4, 6} << none << 0 << 6;
    QTest::newRow("MCU only, 1000 bytes") << SmallFile(996, -1) << none << Cut{4, 996} << none << 0 << 26;
    QTest::newRow("panel only, 1000 bytes") << SmallFile(-1, 996) << none << none << Cut{4, 996} << 0 << 29;
    QTest::newRow("MCU then panel") << SmallFile(496, 496) << none << Cut{4, 496} << Cut{504, 496} << 1 << 29;
    // Only tags of the file's own family count, so the D tag is ordinary image data here.
    QTest::newRow("W file with a D panel tag only")
        << Put(SmallFile(196, -1), 100, "DPAN") << none << Cut{4, 196} << none << 0 << 10;
    QTest::newRow("empty panel counts as absent")
        << SmallFile(20, 0) << none << Cut{4, 20} << none << 0 << 6;
    // The panel tag directly follows the MCU tag, which leaves no MCU bytes; the panel image then
    // starts at 8 and has 100 - 8 = 92 bytes.
    QTest::newRow("empty MCU in front of the panel")
        << Put(SmallFile(-1, 96), 0, "WMCUWPAN") << none << none << Cut{8, 92} << 0 << 11;
    // Once the panel tag has been passed, an MCU tag is only data: the panel image keeps all its
    // 96 bytes.
    QTest::newRow("MCU tag inside the panel image")
        << Put(SmallFile(-1, 96), 40, "WMCU") << none << none << Cut{4, 96} << 0 << 11;
    // One byte short of the large layout, so this is the longest file that is still cut as a small
    // one.
    QTest::newRow("small file with a DSP tag has no DSP image")
        << Put(SmallFile(kLargeLayoutSize - 5, -1), 100, "WDSP")
        << none << Cut{4, kLargeLayoutSize - 5} << none << 0 << (kLargeLayoutSize - 1) / 48 + 6;
    QTest::newRow("large, DSP only, smallest") << LargeFile(-1, -1) << dsp << none << none << 1 << 5963;
    QTest::newRow("large, DSP and MCU") << LargeFile(big - 0x40008, -1) << dsp << bigMcu << none << 1 << 6751;
    // The 1004 is the panel's tag plus its 1000 bytes, which keeps the file at exactly 300000
    // bytes with the panel image starting at 299000.
    QTest::newRow("large, DSP, MCU and panel")
        << LargeFile(big - 0x40008 - 1004, 1000) << dsp << Cut{0x40008, big - 0x40008 - 1004}
        << Cut{big - 1000, 1000} << 1 << 6754;
    // A tag at 1000 is enough to make the MCU present, but its image still starts at the fixed
    // offset 0x40008, not behind the tag.
    QTest::newRow("MCU tag inside the DSP image")
        << Put(LargeFile(-1, -1) + Filler(big - kLargeLayoutSize), 1000, "WMCU")
        << dsp << Cut{0x40008, big - 0x40008} << none << 1 << 6751;
    QTest::newRow("panel tag inside the DSP region is data")
        << Put(LargeFile(-1, -1) + Filler(big - kLargeLayoutSize), 1000, "WPAN") << dsp << none << none << 1 << 6751;
    QTest::newRow("large, DSP and panel")
        << LargeFile(-1, big - 0x40008) << dsp << none << Cut{0x40008, big - 0x40008} << 1 << 6754;
    // The panel image already starts at 0x40008, so no room is left for an MCU image although its
    // tag is found.
    QTest::newRow("large, DSP and panel, MCU tag in the DSP image")
        << Put(LargeFile(-1, big - 0x40008), 500, "WMCU") << dsp << none << Cut{0x40008, big - 0x40008} << 1 << 6754;
    QTest::newRow("large without DSP tag")
        << LargeFile(big - 0x40008, -1, false) << none << bigMcu << none << 0 << (big - 5) / 48 + 6;
    QTest::newRow("large without DSP tag, MCU and panel")
        << LargeFile(big - 0x40008 - 1004, 1000, false) << none << Cut{0x40008, big - 0x40008 - 1004}
        << Cut{big - 1000, 1000} << 0 << (big - 5) / 48 + 9;
}

void TestFirmwareFile::parse()
{
    QFETCH(QByteArray, data);
    QFETCH(Cut, dsp);
    QFETCH(Cut, mcu);
    QFETCH(Cut, panel);
    QFETCH(int, mcuStep);
    QFETCH(int, total);

    const FirmwareParse p = ParseFirmware(data);
    QCOMPARE(FirmwareErrorText(p.error), QString());
    const FirmwareTransfer& t = p.transfer;
    QCOMPARE(t.dsp, data.mid(dsp.from, dsp.size));
    QCOMPARE(t.mcu, data.mid(mcu.from, mcu.size));
    QCOMPARE(t.panel, data.mid(panel.from, panel.size));
    QCOMPARE(t.sections[kSectionDsp], dsp.size > 0 ? 1 : 0);
    QCOMPARE(t.sections[kSectionMcu], mcu.size > 0 ? 1 : 0);
    QCOMPARE(t.sections[kSectionPanel], panel.size > 0 ? 1 : 0);
    QCOMPARE(t.session.mcuStep, mcuStep);
    QCOMPARE(t.session.frameTotal, total);
    QCOMPARE(t.session.dspStep, 0);
    QCOMPARE(t.session.dspAddress, 0u);
    QCOMPARE(t.session.panelStep, 0);
    QCOMPARE(int(t.session.wakePending), 1);
    QCOMPARE(t.session.mcuCheck, FirmwareCheckByte(t.mcu));
    QCOMPARE(t.session.panelCheck, FirmwareCheckByte(t.panel));
}

void TestFirmwareFile::refused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<FirmwareError>("error");

    QTest::newRow("empty") << QByteArray() << FirmwareError::TooShort;
    // Four tag bytes and five image bytes; one more byte would be accepted, as the first row of
    // parse_data shows.
    QTest::newRow("nine bytes") << SmallFile(5, -1) << FirmwareError::TooShort;
    QTest::newRow("no tag") << Put(Filler(1000), 0, "WABC") << FirmwareError::NoSection;
    QTest::newRow("tags of the other family") << Put(Put(Filler(1000), 0, "WABC"), 8, "DMCU")
                                              << FirmwareError::NoSection;
    // The first byte makes this a D file, so the intact WPAN tag further on does not count.
    QTest::newRow("D file with W tags") << Put(SmallFile(500, 500), 0, "DMCX") << FirmwareError::NoSection;
    QTest::newRow("small file with a DSP tag only")
        << Put(Filler(kLargeLayoutSize - 1), 0, "WDSP") << FirmwareError::NoSection;
    // The filler starts with byte 3, which is not 'W', so the D tags apply. The tag fills the last
    // four bytes and nothing follows it.
    QTest::newRow("panel tag at the end, nothing else") << Put(Filler(10), 6, "DPAN") << FirmwareError::NoImageData;
    QTest::newRow("MCU tag with panel tag right behind it") << Put(Filler(10), 0, "WMCUXXWPAN")
                                                            << FirmwareError::TruncatedImage;
    // Four bytes are just the image header; an image needs at least one byte more. An empty image
    // behind a tag is a different case and counts as absent.
    QTest::newRow("MCU image of four bytes") << SmallFile(4, 0) << FirmwareError::TruncatedImage;
    QTest::newRow("panel image of three bytes") << SmallFile(100, 3) << FirmwareError::TruncatedImage;
    QTest::newRow("large, panel image of one byte") << LargeFile(-1, 1) << FirmwareError::TruncatedImage;
    QTest::newRow("above 16 MiB") << Put(QByteArray(kFirmwareFileLimit + 1, 'x'), 0, "WMCU")
                                  << FirmwareError::TooLarge;
}

void TestFirmwareFile::refused()
{
    QFETCH(QByteArray, data);
    QFETCH(FirmwareError, error);
    const FirmwareParse p = ParseFirmware(data);
    QCOMPARE(int(p.error), int(error));
    QVERIFY(!FirmwareErrorText(p.error).isEmpty());
    // A refused file must not leave a partial result behind: no image and no frame count.
    QVERIFY(p.transfer.empty());
    QCOMPARE(p.transfer.session.frameTotal, 0);
}

void TestFirmwareFile::familyComesFromTheFirstByte()
{
    for (char first : {'D', 'x', '\0', char(0xFF)}) {
        // The tag stands at 50, yet the expected image starts at 4 and includes the tag itself: in
        // a small file the tag only says that the section exists.
        const QByteArray data = Put(Put(Filler(100), 0, QByteArray(1, first)), 50, "DMCU");
        const FirmwareParse p = ParseFirmware(data);
        QVERIFY(p.ok());
        QCOMPARE(p.family, int(kFamilyD));
        QCOMPARE(p.transfer.mcu, data.mid(4));
    }
    QCOMPARE(ParseFirmware(SmallFile(100, -1)).family, int(kFamilyW));
}

void TestFirmwareFile::largeLayoutSkipsTheUnreadBytes()
{
    QByteArray data = LargeFile(200, -1);
    const FirmwareParse before = ParseFirmware(data);
    // Overwrites the five bytes between the end of the DSP image and the MCU tag. None of them is
    // zero, because the literal is taken as a C string and would end there.
    data = Put(data, kDspImageEnd, "\x01\x02\x03\x04\x05");
    const FirmwareParse after = ParseFirmware(data);
    QVERIFY(before.ok() && after.ok());
    QCOMPARE(after.transfer.dsp, before.transfer.dsp);
    QCOMPARE(after.transfer.mcu, before.transfer.mcu);
    QCOMPARE(after.transfer.session.mcuCheck, before.transfer.session.mcuCheck);
}

void TestFirmwareFile::checkByte_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("check");
    QTest::newRow("empty") << QByteArray() << 0x12;
    // The four header bytes stay out of the sum, so the result is the bare seed 0x12.
    QTest::newRow("header only") << QByteArray("\xFF\xFF\xFF\xFF", 4) << 0x12;
    // 0x12 ^ 0x01 ^ 0x02 = 0x11; the header bytes AA to DD have no influence.
    QTest::newRow("two body bytes") << QByteArray("\xAA\xBB\xCC\xDD\x01\x02", 6) << 0x11;
    QTest::newRow("body cancels the seed") << QByteArray("abcd\x12", 5) << 0x00;
    QTest::newRow("high bytes") << QByteArray("abcd\xF0\x0F\x80", 7) << (0x12 ^ 0xF0 ^ 0x0F ^ 0x80);
    // Twenty body bytes make two groups of eight and a tail of four; the left(4 + 9) row below has
    // one group and a single byte.
    QByteArray counting("abcd");
    for (int b = 1; b <= 20; ++b)
        counting += char(b);
    // 1 ^ 2 ^ ... ^ 20 is 20, 1 ^ ... ^ 9 is 1.
    QTest::newRow("body of whole words and a tail") << counting << (0x12 ^ 20);
    QTest::newRow("one byte past a word") << counting.left(4 + 9) << (0x12 ^ 1);
    QTest::newRow("high bytes in a word")
        << QByteArray("abcd\xF0\x0F\x80\x01\x02\x03\x04\x05\xFE", 13)
        << (0x12 ^ 0xF0 ^ 0x0F ^ 0x80 ^ 0x01 ^ 0x02 ^ 0x03 ^ 0x04 ^ 0x05 ^ 0xFE);
}

void TestFirmwareFile::checkByte()
{
    QFETCH(QByteArray, image);
    QFETCH(int, check);
    QCOMPARE(FirmwareCheckByte(image), check);
    // Only the row with two body bytes has this size. With the tag it makes ten bytes, the
    // shortest length that is not refused as too short.
    if (image.size() == 6) {
        // The same image as the MCU section of a ten-byte file.
        const FirmwareParse p = ParseFirmware("WMCU" + image);
        QCOMPARE(p.transfer.session.mcuCheck, check);
    }
}

void TestFirmwareFile::read_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<FirmwareError>("error");
    QTest::newRow("regular file") << "file" << FirmwareError::None;
    QTest::newRow("link to a regular file") << "link" << FirmwareError::None;
    QTest::newRow("exactly 16 MiB") << "limit" << FirmwareError::None;
    // Reading an empty file succeeds; it is the parser that refuses the content as too short.
    QTest::newRow("empty file") << "empty" << FirmwareError::None;
    QTest::newRow("missing") << "missing" << FirmwareError::OpenFailed;
    // The test function has no branch for this kind, so the path simply stays empty.
    QTest::newRow("empty path") << "nopath" << FirmwareError::OpenFailed;
    QTest::newRow("folder") << "folder" << FirmwareError::NotRegularFile;
    QTest::newRow("device node") << "device" << FirmwareError::NotRegularFile;
}

void TestFirmwareFile::read()
{
    QFETCH(QString, kind);
    QFETCH(FirmwareError, error);
    QVERIFY(dir_.isValid());
    QByteArray content = SmallFile(300, 200);
    QString path;
    if (kind == "file") {
        path = write("a.bin", content);
    } else if (kind == "link") {
        path = dir_.filePath("link.bin");
        QVERIFY(QFile::link(write("target.bin", content), path));
    } else if (kind == "limit") {
        // Exactly at the limit must still pass; one byte more is refused in
        // readRefusesTooLargeFiles.
        content = Put(QByteArray(kFirmwareFileLimit, '\0'), 0, "WMCU");
        path = write("limit.bin", content);
    } else if (kind == "empty") {
        content.clear();
        path = write("empty.bin", content);
    } else if (kind == "missing") {
        path = dir_.filePath("nothing.bin");
    } else if (kind == "folder") {
        path = dir_.path();
    } else if (kind == "device") {
        path = "/dev/null";
    }
    // The old content shows whether a failed read leaves the caller's buffer alone.
    QByteArray data("old");
    QCOMPARE(int(ReadFirmwareFile(path, data)), int(error));
    QCOMPARE(data, error == FirmwareError::None ? content : QByteArray("old"));
}

void TestFirmwareFile::readRefusesTooLargeFiles()
{
    const QString path = dir_.filePath("huge.bin");
    {
        // The block closes the file before it is read. Resizing without writing gives the size
        // without filling 16 MiB on disk.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(kFirmwareFileLimit) + 1));  // sparse
    }
    QByteArray data;
    QCOMPARE(int(ReadFirmwareFile(path, data)), int(FirmwareError::TooLarge));
    QVERIFY(data.isEmpty());
}

void TestFirmwareFile::readDoesNotBlockOnAPipe()
{
    const QString path = dir_.filePath("fifo.bin");
    // Nothing opens the other end of the pipe. An ordinary blocking open for reading would wait
    // for a writer and hang the test here.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QByteArray data;
    QCOMPARE(int(ReadFirmwareFile(path, data)), int(FirmwareError::NotRegularFile));
}

void TestFirmwareFile::loadKeepsThePreviousTransferOnReadErrors()
{
    const QByteArray first = SmallFile(300, 200);
    QVERIFY(LoadFirmwareFile(write("first.bin", first)));
    const FirmwareTransfer before = CurrentFirmwareTransfer();
    QCOMPARE(before.mcu, first.mid(4, 300));

    // Nine bytes and an empty file: both can be read but are too short to parse. The loaded images
    // must survive this, while the remembered file name is cleared.
    for (const QByteArray& bad : {QByteArray("WMCU12345"), QByteArray()}) {
        g_FirmwareFileName = "remembered.bin";
        FirmwareError error = FirmwareError::None;
        QVERIFY(!LoadFirmwareFile(write("bad.bin", bad), &error));
        QCOMPARE(int(error), int(FirmwareError::TooShort));
        QCOMPARE(g_FirmwareFileName, QString());
        const FirmwareTransfer after = CurrentFirmwareTransfer();
        QCOMPARE(after.mcu, before.mcu);
        QCOMPARE(after.panel, before.panel);
        QCOMPARE(after.session.frameTotal, before.session.frameTotal);
        QCOMPARE(after.session.mcuStep, 1);
    }
    g_FirmwareFileName = "remembered.bin";
    // A file that cannot be opened has the same effect; this call also leaves out the optional
    // error argument.
    QVERIFY(!LoadFirmwareFile(dir_.filePath("missing.bin")));
    QCOMPARE(g_FirmwareFileName, QString());
    QCOMPARE(g_McuFirmware, before.mcu);
}

void TestFirmwareFile::loadResetsTheTransferWhenNothingIsFound()
{
    QVERIFY(LoadFirmwareFile(write("good.bin", SmallFile(300, 200))));
    g_FirmwareFileName = "remembered.bin";
    FirmwareError error = FirmwareError::None;
    // Long enough but without a tag. Unlike a file that is too short, this one drops the loaded
    // images and keeps the remembered file name.
    QVERIFY(!LoadFirmwareFile(write("untagged.bin", Filler(500)), &error));
    QCOMPARE(int(error), int(FirmwareError::NoSection));
    QCOMPARE(g_FirmwareFileName, QString("remembered.bin"));
    QVERIFY(g_DspFirmware.isEmpty() && g_McuFirmware.isEmpty() && g_PanelFirmware.isEmpty());
    for (int s : g_FirmwareSections)
        QCOMPARE(s, 0);
    QCOMPARE(g_UpgradeSession.frameTotal, 0);
    QCOMPARE(g_UpgradeSession.mcuStep, 0);
    // The reset session is not all zeros: the wake flag is set again.
    QCOMPARE(int(g_UpgradeSession.wakePending), 1);
}

void TestFirmwareFile::loadResetsTheCheckBytes()
{
    // Changes one byte of the MCU body from 0x35 to 0x77. The plain filler body cancels out to 0,
    // so its check byte would equal the seed; with the change it is 0x12 ^ 0x42 = 0x50.
    const QByteArray both = Put(SmallFile(300, 200), 10, "\x77");
    QVERIFY(LoadFirmwareFile(write("both.bin", both)));
    // Without this the comparison after the second load would prove nothing.
    QVERIFY(g_UpgradeSession.mcuCheck != kFirmwareCheckSeed);
    QVERIFY(LoadFirmwareFile(write("panel.bin", SmallFile(-1, 200))));
    QCOMPARE(g_UpgradeSession.mcuCheck, kFirmwareCheckSeed);
    QCOMPARE(g_FirmwareSections[kSectionMcu], 0);
    QCOMPARE(g_FirmwareSections[kSectionPanel], 1);
}

QTEST_GUILESS_MAIN(TestFirmwareFile)
#include "tst_FirmwareFile.moc"
