// Frame codec costs and exchanges with the virtual unit against the wire's own limit.
#include <chrono>
#include <cstdio>

#include "device/link/FrameCodec.h"
#include "device/link/ReplyCollector.h"
#include "device/link/ReplyDispatcher.h"
#include "device/link/ReportChunker.h"
#include "device/virtual/VirtualUnit.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

ProgramBlock g_images[8];
uint8_t g_system[kSystemRecordSize];

// The structure holds pointers into the static images, so it can be returned by value and used
// after this function ends. Live and sent are separate images, as are the user data.
PayloadSources Sources()
{
    PayloadSources s;
    s.live = &g_images[0];
    s.sent = &g_images[1];
    s.user = &g_images[2];
    s.sentSystem = g_system;
    return s;
}

// The figure is the mean over n calls, with the loop itself included; f gets the running index so
// that a caller can vary its arguments.
template <typename F>
void PerCall(const char* what, int n, F f)
{
    const auto t = Clock::now();
    for (int i = 0; i < n; ++i)
        f(i);
    std::printf("%-40s %10.1f ns\n", what, Seconds(t) * 1e9 / n);
}

// One request/answer exchange the way the worker does it; returns the reports read.
int Exchange(VirtualUnit& unit, const QByteArray& request)
{
    // A new collector and dispatcher for this exchange, so that no half-collected frame is carried
    // over from the one before.
    ReplyCollector collector;
    ReplyDispatcher dispatcher;
    ReportChunker chunker;
    QByteArray report;
    chunker.setFrame(request);
    while (chunker.nextReport(report))
        unit.writeReport(report, 20);
    int reports = 0;
    // Ends when the dispatcher takes a complete frame as the answer, or when a read gives anything
    // but Ok, such as after the 5000 ms wait. Reports of frames it passes over are counted too.
    while (unit.readReport(report, 5000) == ReadResult::Ok) {
        ++reports;
        if (collector.takeInputReport(report) == CollectResult::Frame
            && dispatcher.dispatch(collector.frame(), request) != ReplyAction::KeepReading)
            break;
    }
    return reports;
}

// The limit is the time the reports alone need on the wire. One report out and five in at 1 ms
// give 6 ms; a measured 7.5 ms then prints as 80% of limit, so 100% means that nothing is lost
// between reports. The count of incoming reports is that of the last exchange.
void ExchangeRate(const char* what, VirtualUnit& unit, const QByteArray& request, int n)
{
    const double perReport = std::chrono::duration<double>(unit.reportTime()).count();
    const int out = int(FrameReports(request).size());
    int in = 0;
    const auto t = Clock::now();
    for (int i = 0; i < n; ++i)
        in = Exchange(unit, request);
    const double each = Seconds(t) / n;
    const double limit = (out + in) * perReport;
    std::printf("%-40s %8.2f ms each, wire limit %5.2f ms (%d out, %d in), %4.0f%% of limit\n", what,
                each * 1e3, limit * 1e3, out, in, 100.0 * limit / each);
}

} // namespace

int main()
{
    // Results are stored in a volatile so that the optimiser cannot drop the calls being timed.
    volatile int sink = 0;
    std::printf("Frame codec\n");
    PerCall("build item write (24 bytes)", 200000,
            [&](int i) { sink = BuildWriteRequest(4, i % 6, i % 37, 0, false, Sources()).size(); });
    PerCall("build whole channel write (312 bytes)", 100000,
            [&](int i) { sink = BuildWriteRequest(4, i % 6, 0, 0, true, Sources()).size(); });
    PerCall("build read request", 200000, [&](int i) { sink = BuildReadRequest(9, i & 63).size(); });
    // The reply is fetched once, with a report time of zero, so that the collecting test below
    // replays stored reports and times no unit. Reading stops at the first read that is not Ok.
    const QVector<QByteArray> channelReply = [] {
        VirtualUnit unit;
        unit.setReportTime(std::chrono::microseconds(0));
        unit.open();
        for (const QByteArray& r : FrameReports(BuildReadRequest(4, 0, kWholeRecordIndex)))
            unit.writeReport(r, 20);
        QVector<QByteArray> reports;
        QByteArray report;
        while (unit.readReport(report, 5) == ReadResult::Ok)
            reports.append(report);
        return reports;
    }();
    PerCall("collect a 5-report channel reply", 100000, [&](int) {
        ReplyCollector c;
        for (const QByteArray& r : channelReply)
            sink = int(c.takeInputReport(r));
    });

    std::printf("\nVirtual unit at 1 ms per report\n");
    VirtualUnit unit;
    unit.open();
    ExchangeRate("status poll", unit, BuildReadRequest(9, 3), 200);
    ExchangeRate("item write", unit, BuildWriteRequest(4, 2, 31, 0, false, Sources()), 200);
    ExchangeRate("whole channel read", unit, BuildReadRequest(4, 1, kWholeRecordIndex), 50);
    ExchangeRate("whole channel write", unit, BuildWriteRequest(4, 1, 0, 3, true, Sources()), 50);

    // Replays the reads of a connection: 1 version request, 6 ids, 7 names and 6 channels make 20
    // requests. With 14 + 30 reports coming back, the limit is 64 ms at 1 ms per report.
    const auto t = Clock::now();
    Exchange(unit, BuildReadRequest(9, 4));
    for (int id : {2, 5, 6, 52, 8, 18})
        Exchange(unit, BuildReadRequest(9, id));
    for (int g = 0; g <= 6; ++g)
        Exchange(unit, BuildReadRequest(9, 0, 0, g));
    for (int ch = 0; ch < 6; ++ch)
        Exchange(unit, BuildReadRequest(4, ch, kWholeRecordIndex));
    // 14 single-report replies plus 6 five-report replies, one report out each.
    std::printf("%-40s %8.2f ms, wire limit %5.2f ms\n", "version check and the 19 reads", Seconds(t) * 1e3,
                (20 + 14 + 6 * 5) * 1.0);
    return sink < 0;
}
