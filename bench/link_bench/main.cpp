// Figures of the device link against the virtual unit (1 ms per report), each beside its
// floor: the wire time plus the pause after every exchange.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "device/BufDataProce.h"
#include "device/DataCommunication.h"
#include "device/FrameCodec.h"
#include "device/LinkGlobals.h"
#include "device/VirtualUnit.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"

namespace {

constexpr double kReportMs = 1.0;

// Rounds up to whole 64-byte reports: a frame of 312 bytes, overhead included, takes (312 + 63) /
// 64 = 5.
int Reports(int payloadLength) { return (payloadLength + kFrameOverhead + 63) / 64; }

// Runs the event loop until done() or the time limit; false on time-out.
bool SpinUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds succeeds without running
    // any events.
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Waits at least this long while events keep running; the last event handled can carry it past the
// end.
void SpinFor(double ms)
{
    QElapsedTimer t;
    t.start();
    while (t.nsecsElapsed() < qint64(ms * 1e6))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Counts over the whole request log, so callers take the difference of two counts. Byte 4 of a
// frame holds its kind; shorter frames are skipped.
int CountWrites(const VirtualUnit& unit)
{
    int n = 0;
    for (const QByteArray& frame : unit.requestLog().frames)
        if (frame.size() > 4 && uint8_t(frame[4]) == kKindWrite)
            ++n;
    return n;
}

// Edits that do not rename the program: items 31 and 36 of the six outputs, in turn.
void EditNext(int& counter)
{
    // Six gain edits, then six of the other item: counter 7 gives channel 1 and, as 7 / 6 is odd,
    // the byte. The same field comes round after 12 edits with a different value, so an edit is
    // never a rewrite of the old value.
    const int ch = counter % kOutputCount;
    uint8_t* out = g_LiveProgram.outputs[ch].bytes;
    if ((counter / kOutputCount) % 2 == 0)
        WriteS16(out + kOutGain, 100 + counter % 500);
    else
        out[kOutItem36b1] = uint8_t(counter);
    ++counter;
}

void Print(const char* what, double value, const char* unit, double floor, double ratio)
{
    std::printf("%-44s %9.2f %-6s floor %9.2f  ratio %.3f\n", what, value, unit, floor, ratio);
}

struct Bench {
    // Declared before the link, so it is destroyed after it: the link holds a pointer to the unit
    // once the session starts.
    VirtualUnit unit;
    DataCommunication link;
    LinkSettings settings;
    bool connected = false;

    Bench()
    {
        InitParameterModel();
        unit.open();
        unit.setReportTime(std::chrono::microseconds(int(kReportMs * 1000)));
        QObject::connect(&link, &DataCommunication::reDataOver, [this] { connected = true; });
        settings = link.Settings();
    }
    double pauseMs() const { return settings.exchangePauseMs; }
    // One report out, one back, then the pause.
    double itemFloorMs() const { return 2 * kReportMs + pauseMs(); }

    void connectionTime()
    {
        // Version read, then system ids 2, 5, 6, 52, 8 (L 8) and 18 (L 48), seven names
        // (L 16) and six whole channels (L 296); requests are one report each.
        double wire = 2 * kReportMs;
        for (int i = 0; i < 5; ++i)
            wire += (1 + Reports(8)) * kReportMs;
        wire += (1 + Reports(48)) * kReportMs;
        for (int i = 0; i < 7; ++i)
            wire += (1 + Reports(16)) * kReportMs;
        for (int i = 0; i < 6; ++i)
            wire += (1 + Reports(296)) * kReportMs;
        // There are 20 exchanges but 19 pauses, since the clock stops at the last reply. If the 14
        // short replies fit one report and a channel takes five, the wire part is 14 * 2 + 6 * 6 =
        // 64 ms.
        const double floor = wire + 19 * pauseMs();
        QElapsedTimer t;
        t.start();
        link.StartSession(&unit);
        // The result is not needed here: after a time-out the flag stays false, and main() tests
        // it.
        SpinUntil([this] { return connected; }, 10000);
        const double ms = t.nsecsElapsed() / 1e6;
        Print("(a) connection, version to 19th reply", ms, "ms", floor, ms / floor);
        SpinFor(50);
    }

    void editLatency()
    {
        // A fixed seed gives the same waits from run to run, so that figures can be compared.
        std::mt19937 rng(5);
        std::vector<double> samples;
        int counter = 0;
        for (int i = 0; i < 200; ++i) {
            // A random wait of up to two exchanges lets the edit fall at different points of the
            // link's cycle instead of in step with it.
            SpinFor(std::uniform_real_distribution<double>(0, 2 * itemFloorMs())(rng));
            const int before = CountWrites(unit);
            QElapsedTimer t;
            t.start();
            WriteS16(g_LiveProgram.outputs[0].bytes + kOutGain, 100 + (counter++ % 500));
            // After a time-out the sample still goes in, at about 5000 ms, and shows up in the
            // worst figure.
            SpinUntil([&] { return CountWrites(unit) > before; }, 5000);
            samples.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(samples.begin(), samples.end());
        // An edit waits for the exchange on the wire and its pause, then its own report goes out.
        const double worstFloor = itemFloorMs() + kReportMs;
        // An edit arriving at a random moment waits half an exchange on average. With a pause of 2
        // ms an exchange takes 4 ms, so the median floor is 3 ms and the worst 5 ms.
        const double medianFloor = itemFloorMs() / 2 + kReportMs;
        const double median = samples[samples.size() / 2];
        Print("(b) edit to write frame out, median", median, "ms", medianFloor, median / medianFloor);
        const double p95 = samples[samples.size() * 95 / 100];
        Print("(b) edit to write frame out, 95th centile", p95, "ms", worstFloor, p95 / worstFloor);
        Print("(b) edit to write frame out, worst", samples.back(), "ms", worstFloor, samples.back() / worstFloor);
    }

    double stream(bool busyGui)
    {
        int counter = 0;
        QTimer editor;
        editor.setTimerType(Qt::PreciseTimer);
        QObject::connect(&editor, &QTimer::timeout, [&] { EditNext(counter); });
        bool running = true;
        std::function<void()> busyTask = [&] {
            // A slow page: 50 ms without returning to the event loop, editing as it goes.
            QElapsedTimer t;
            t.start();
            qint64 next = 0;
            while (t.elapsed() < 50) {
                // Edits fall due at 0, 2, 4 ms and so on, the same pace as the timer of the idle
                // case, so that the two streams differ only in how the event loop is held up.
                if (t.elapsed() >= next) {
                    EditNext(counter);
                    next += 2;
                }
            }
            if (running)
                QTimer::singleShot(0, busyTask);
        };
        if (busyGui)
            QTimer::singleShot(0, busyTask);
        else
            editor.start(2);
        SpinFor(200);  // reach the steady state
        const int before = CountWrites(unit);
        QElapsedTimer t;
        t.start();
        SpinFor(3000);
        const int items = CountWrites(unit) - before;
        // Measured, not taken as 3 s, because a 50 ms task can make the wait overrun.
        const double seconds = t.nsecsElapsed() / 1e9;
        running = false;
        editor.stop();
        // A queued shot still refers to busyTask and running, which are locals; this wait lets it
        // run out before they go.
        SpinFor(300);
        return items / seconds;
    }

    void throughput()
    {
        // Here the floor is the highest possible rate, so the ratio is turned over and above 1
        // still means slower: a 4 ms exchange allows 250 per second, and 200 measured gives 1.25.
        const double floor = 1000.0 / itemFloorMs();
        const double idle = stream(false);
        Print("(c) items per second, sustained stream", idle, "1/s", floor, floor / idle);
        const double busy = stream(true);
        Print("(d) items per second, GUI busy 50 ms tasks", busy, "1/s", floor, floor / busy);
        // Rates turned back into times: 200 per second against 250 is 5 - 4 = 1 ms more per item.
        std::printf("    (d) against (c): %.2f ms per item more\n", 1000.0 / busy - 1000.0 / idle);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench bench;
    std::printf("virtual unit: %.1f ms per report, pause %d ms after each exchange, look-ahead %d\n", kReportMs,
                bench.settings.exchangePauseMs, bench.settings.lookahead);
    bench.connectionTime();
    if (!bench.connected) {
        std::printf("connection failed\n");
        return 1;
    }
    bench.editLatency();
    bench.throughput();
    bench.link.StopSession();
    return 0;
}
