/*
 * Checks the virtual unit's firmware loader directly, frame by frame, without the upgrade worker.
 * Small builders make the command frames, and a helper sends one frame and turns the replies into
 * a short text, in which Q stands for accepted, E for refused and an empty text for silence. Most
 * tests first take the unit through a restart into loader mode, which means closing and reopening
 * it, because the loader's commands depend on that state. The loader also keeps state between
 * commands, such as the next address and the headers received, so the order of frames within a
 * test matters.
 */
#include <QtTest>

#include <atomic>
#include <chrono>
#include <mutex>

#include "device/FrameCodec.h"
#include "model/ByteOrder.h"
#include "tests/frames/UnitSession.h"

namespace {

// The length field comes from the payload, so a test can build a well-formed frame whose payload
// has the wrong size for its command.
QByteArray Command(char id, const QByteArray& payload)
{
    FrameHeader h;
    h.kind = kKindWrite;
    h.cls = kClassSystem;
    h.id = uint8_t(id);
    h.length = uint16_t(payload.size());
    return BuildFrame(h, reinterpret_cast<const uint8_t*>(payload.constData()));
}

QByteArray Restart() { return Command('6', QByteArray(16, '\0')); }

// The 48-byte payload is a 4-byte address and 44 bytes of data, with zeros after shorter data.
// More than 44 bytes would make the payload longer.
QByteArray DspChunk(uint32_t address, const QByteArray& data)
{
    QByteArray p(48, '\0');
    WriteU32(reinterpret_cast<uint8_t*>(p.data()), address);
    p.replace(4, data.size(), data);
    return Command(';', p);
}

// Panel and MCU chunks carry no address and are filled up with 0xFF. The data must not exceed 48
// bytes, or the payload grows.
QByteArray Chunk(char id, const QByteArray& data)
{
    QByteArray p(48, char(0xFF));
    p.replace(0, data.size(), data);
    return Command(id, p);
}

// Sends one command and returns the status letters of what came back ("" when nothing).
QString Ask(VirtualUnit& unit, const QByteArray& frame, int idleMs = 30)
{
    // A text of its own keeps a failed write apart from a unit that stays silent.
    if (!SendFrame(unit, frame))
        return QStringLiteral("<write failed>");
    return ReadTrace(unit, frame, idleMs);
}

// A unit that has gone through its restart into the loader and been opened again.
void EnterLoader(VirtualUnit& unit)
{
    LoaderTiming t;
    t.bootMs = 10;
    unit.setLoaderTiming(t);
    QVERIFY(unit.open());
    // The long idle time lets the trace run on from the answer to the removal.
    QCOMPARE(Ask(unit, Restart(), 5000), QStringLiteral("Q<removed>"));
    QTRY_VERIFY_WITH_TIMEOUT(unit.isPlugged(), 2000);
    // The handle from before the restart is dead but still counts as open, and open() fails until
    // it is closed.
    unit.close();
    QVERIFY(unit.open());
    QVERIFY(unit.identity().loaderMode);
}

}  // namespace

class TestVirtualLoader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitParameterModel(); }

    void restartLeavesAndComesBackInLoaderMode()
    {
        VirtualUnit unit(QStringLiteral("virtual:old"));
        unit.setReportTime(std::chrono::microseconds(0));
        std::mutex m;
        QStringList events;
        unit.setPresenceCallback([&](const QString& path, bool present) {
            // The callback can come from another thread than the test's, so the list is locked
            // here and again where it is read.
            std::lock_guard<std::mutex> lock(m);
            events << (present ? "+" : "-") + path;
        });
        LoaderTiming t;
        // Leaves time for the write below to fail while the unit is still away.
        t.bootMs = 100;
        unit.setLoaderTiming(t);
        unit.setRestartPath(QStringLiteral("virtual:new"));
        QVERIFY(unit.open());
        QCOMPARE(Ask(unit, Restart(), 5000), QStringLiteral("Q<removed>"));
        QVERIFY(!unit.writeReport(QByteArray(kReportSize, '\0'), 20));
        QTRY_VERIFY_WITH_TIMEOUT(unit.isPlugged(), 2000);
        QVERIFY(unit.identity().loaderMode);
        QCOMPARE(unit.path(), QStringLiteral("virtual:new"));
        QVERIFY(!unit.open());  // the old handle must be closed first
        unit.close();
        QVERIFY(unit.open());
        QCOMPARE(unit.restartCount(), 1);
        QCOMPARE(unit.upgradeCommands(), QByteArray("6"));
        std::lock_guard<std::mutex> lock(m);
        // The unit leaves under its old path and returns under the new one, with one event for
        // each.
        QCOMPARE(events, QStringList({"-virtual:old", "+virtual:new"}));
    }

    void restartWithoutAnswerOrReturn()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        LoaderTiming t;
        t.answerRestart = false;
        t.removeAfterMs = 20;
        t.bootMs = -1;
        unit.setLoaderTiming(t);
        QVERIFY(unit.open());
        QCOMPARE(Ask(unit, Restart(), 5000), QStringLiteral("<removed>"));
        // Far longer than the 20 ms removal delay, so a unit that did come back would be seen.
        QTest::qWait(100);
        QVERIFY(!unit.isPlugged());
    }

    void loaderKeepsTheImages()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        EnterLoader(unit);
        QCOMPARE(Ask(unit, Command(':', QByteArray(16, '\0'))), QStringLiteral("Q"));
        QByteArray dsp;
        // The last address is 5956 * 44 = 262064. The next, 262108, leaves just 31 bytes up to
        // 0x3FFFB, so the loop ends after 5957 chunks and the tail is sent separately.
        for (uint32_t a = 0; a + 44 < 0x3FFFB; a += 44) {
            const QByteArray data(44, char(a / 44));
            // No idle time, since thousands of exchanges would add up. A plain comparison reports
            // the address of the chunk that failed.
            if (Ask(unit, DspChunk(a, data), 0) != QLatin1String("Q"))
                QFAIL(qPrintable(QString("chunk at %1").arg(a)));
            dsp += data;
        }
        const QByteArray tail(31, 't');
        // The final chunk has no address: its 31 data bytes come first and 17 zeros fill the
        // payload to 48. It therefore adds nothing to the recorded addresses, which stay at 5957.
        QCOMPARE(Ask(unit, Chunk(';', tail + QByteArray(17, '\0'))), QStringLiteral("Q"));
        dsp += tail;
        QCOMPARE(unit.loaderDspImage(), dsp);
        QCOMPARE(unit.dspAddresses().size(), size_t(5957));
        QCOMPARE(unit.dspAddresses().back(), 5956u * 44);

        const QByteArray mcu = QByteArray("HEAD") + QByteArray(50, 'm');
        QCOMPARE(Ask(unit, Command('7', mcu.left(4))), QStringLiteral("Q"));
        QCOMPARE(Ask(unit, Chunk('8', mcu.mid(4, 48))), QStringLiteral("Q"));
        QCOMPARE(Ask(unit, Chunk('8', mcu.mid(52))), QStringLiteral("Q"));
        // The check starts at 0x12 and takes in the bytes after the 4-byte header by XOR. Here the
        // fifty equal bytes cancel in pairs, so the result is 0x12 again.
        int check = 0x12;
        for (int i = 4; i < mcu.size(); ++i)
            check ^= uint8_t(mcu.at(i));
        QCOMPARE(Ask(unit, Command('9', QByteArray(1, char(check)))), QStringLiteral("Q"));
        QVERIFY(unit.upgradeFinished());
        // Finishing takes the unit out of loader mode, yet its images can still be read.
        QVERIFY(!unit.identity().loaderMode);
        // Two chunks of 48 bytes hold 50 data bytes and 46 bytes of padding.
        QCOMPARE(unit.loaderMcuImage(), mcu + QByteArray(46, char(0xFF)));
    }

    // Each frame in before must be accepted, so that the E can be put down to the last frame
    // alone.
    void loaderRefuses_data()
    {
        QTest::addColumn<QVector<QByteArray>>("before");
        QTest::addColumn<QByteArray>("frame");
        const QByteArray erase = Command(':', QByteArray(16, '\0'));
        const QByteArray panelHead = Command('1', "HEAD");
        QTest::newRow("chunk before erase") << QVector<QByteArray>{} << DspChunk(0, QByteArray(44, 'a'));
        QTest::newRow("wrong address") << QVector<QByteArray>{erase} << DspChunk(44, QByteArray(44, 'a'));
        // After the chunk at 0 the loader expects address 44, so the same chunk again is refused.
        QTest::newRow("repeated address") << QVector<QByteArray>{erase, DspChunk(0, "x")} << DspChunk(0, "x");
        QTest::newRow("short chunk") << QVector<QByteArray>{erase} << Command(';', QByteArray(20, '\0'));
        QTest::newRow("panel chunk before its header") << QVector<QByteArray>{} << Chunk('2', "abc");
        QTest::newRow("MCU chunk before its header") << QVector<QByteArray>{} << Chunk('8', "abc");
        QTest::newRow("bad panel check") << QVector<QByteArray>{panelHead, Chunk('2', "abc")}
                                         << Command('3', QByteArray(1, '\0'));
        QTest::newRow("bad MCU check") << QVector<QByteArray>{Command('7', "HEAD"), Chunk('8', "abc")}
                                       << Command('9', QByteArray(1, '\x12'));
        // 0x12 is the check's start value, right for no MCU data at all, so what is refused here
        // is the unfinished DSP image.
        QTest::newRow("finish with the DSP image incomplete") << QVector<QByteArray>{erase, DspChunk(0, "x")}
                                                              << Command('9', QByteArray(1, '\x12'));
        QTest::newRow("header of the wrong length") << QVector<QByteArray>{} << Command('1', "HEADER");
        QTest::newRow("unknown command") << QVector<QByteArray>{} << Command('<', QByteArray(16, '\0'));
    }

    void loaderRefuses()
    {
        QFETCH(QVector<QByteArray>, before);
        QFETCH(QByteArray, frame);
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        EnterLoader(unit);
        for (const QByteArray& f : before)
            QCOMPARE(Ask(unit, f), QStringLiteral("Q"));
        QCOMPARE(Ask(unit, frame), QStringLiteral("E"));
        QVERIFY(!unit.upgradeFinished());
    }

    void loaderIgnoresTheNormalProtocol()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        EnterLoader(unit);
        // Ordinary read requests get no reply at all, not even the E of a refused loader command.
        QCOMPARE(Ask(unit, BuildReadRequest(kClassSystem, kSysIdVersion)), QString());
        QCOMPARE(Ask(unit, BuildReadRequest(kClassOutput, 0, kWholeRecordIndex)), QString());
    }

    void wrongEchoFault()
    {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        EnterLoader(unit);
        FaultSpec f;
        f.kind = UnitFault::WrongEcho;
        // Added after the restart, so it strikes the header command and not the way into the
        // loader.
        unit.addFault(f);
        QVector<ReplyFrame> frames;
        const QByteArray head = Command('7', "HEAD");
        QVERIFY(SendFrame(unit, head));
        // The '!' marks a reply whose id is not that of the request. The status is still Q, so a
        // caller that looks at the status alone would miss it.
        QCOMPARE(ReadTrace(unit, head, 30, &frames), QStringLiteral("Q!"));
        QCOMPARE(int(frames.at(0).id), int('8'));
    }
};

QTEST_GUILESS_MAIN(TestVirtualLoader)
#include "tst_VirtualLoader.moc"
