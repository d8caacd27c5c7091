// The unit's log and its other getters are read from a second thread while a link streams
// edits: every look is a copy of its own (run under ThreadSanitizer, a shared buffer that
// the unit's worker goes on appending to shows up as a race).
#include <QtTest>

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <thread>

#include "LinkFixture.h"

namespace {

// What the reading thread saw; read by the test after the thread has ended.
struct Looks {
    int looks = 0;
    int lastCount = 0;
    int lastWrites = 0;
    QString fault;  // the first thing that was wrong
};

bool IsRequest(const QByteArray& frame)
{
    FrameHeader h;
    return frame.startsWith("\x7C\x7C\x7C\xEE") && ReadFrameHeader(frame, h)
        && (h.kind == kKindRead || h.kind == kKindWrite) && int(frame.size()) == h.length + kFrameOverhead;
}

int WritesIn(const QVector<QByteArray>& frames)
{
    int writes = 0;
    for (const QByteArray& frame : frames) {
        FrameHeader h;
        if (ReadFrameHeader(frame, h) && h.kind == kKindWrite)
            ++writes;
    }
    return writes;
}

// Takes the log until `stop`, checks each look against the one before and then spoils
// its own copy, which must leave the unit's log as it was.
void LookAtTheLog(const VirtualUnit& unit, int mark, const std::atomic<bool>& stop, Looks& out)
{
    while (!stop.load()) {
        RequestLog log = unit.requestLog();
        const int writes = WritesIn(log.since(mark));
        for (const QByteArray& frame : log.frames)
            if (!IsRequest(frame) && out.fault.isEmpty())
                out.fault = QStringLiteral("a logged frame is not a request: ") + QString::fromLatin1(frame.toHex());
        if (out.fault.isEmpty() && (log.count < out.lastCount || writes < out.lastWrites))
            out.fault = QStringLiteral("the count went back from %1/%2 to %3/%4")
                            .arg(out.lastCount).arg(out.lastWrites).arg(log.count).arg(writes);
        if (out.fault.isEmpty() && (log.frames.size() > log.count || log.frames.size() > 4096))
            out.fault = QStringLiteral("%1 frames for a count of %2").arg(log.frames.size()).arg(log.count);
        out.lastCount = log.count;
        out.lastWrites = writes;
        ++out.looks;
        for (QByteArray& frame : log.frames)
            frame.fill('\0');
        QByteArray commands = unit.upgradeCommands();
        commands.append('x');
        QByteArray records = unit.systemRecords();
        records.fill('\0');
        std::vector<uint32_t> addresses = unit.dspAddresses();
        addresses.push_back(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the worker gets the lock between looks
    }
}

} // namespace

class TestUnitLogWhileLinked : public QObject {
    Q_OBJECT
private slots:
    void logTakenWhileEditsStream();
};

void TestUnitLogWhileLinked::logTakenWhileEditsStream()
{
    LinkFixture f;
    f.link->Settings().replyTimeoutMs = 5000;  // the link is not under test: no time-out on a loaded machine
    QVERIFY(f.connectUnit());
    const int mark = f.unit->requestCount();
    std::atomic<bool> stop{false};
    Looks looks;
    std::thread reader([&] { LookAtTheLog(*f.unit, mark, stop, looks); });

    QRandomGenerator rng(5);
    QElapsedTimer clock;
    clock.start();
    int edits = 0;
    while (clock.elapsed() < 3000 && f.closed == 0) {
        uint8_t* out = g_LiveProgram.outputs[rng.bounded(kOutputCount)].bytes;
        WriteS16(out + 8 * rng.bounded(kOutputBandCount) + kBandGain, 480 + rng.bounded(241));
        ++edits;
        QTest::qWait(2 + rng.bounded(8));
    }
    stop = true;
    reader.join();

    QVERIFY2(looks.fault.isEmpty(), qPrintable(looks.fault));
    QVERIFY(edits > 20);
    QVERIFY(looks.looks > 20);
    QVERIFY(looks.lastWrites > 0);
    QVERIFY(f.waitIdle(20000));
    QCOMPARE(f.closed, 0);
    QString why;
    QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
    const RequestLog log = f.unit->requestLog();
    QVERIFY(log.count >= looks.lastCount);
    QVERIFY(WritesIn(log.since(mark)) >= looks.lastWrites);
}

QTEST_MAIN(TestUnitLogWhileLinked)
#include "tst_UnitLogWhileLinked.moc"
