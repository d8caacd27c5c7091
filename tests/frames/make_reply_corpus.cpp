// Writes the fuzz seed corpus: the input-report bytes of real virtual-unit answers, one file
// per exchange (a chunk-size byte, then bytes 1..64 of each report).
#include "device/link/FrameCodec.h"
#include "device/link/ReportChunker.h"
#include "device/virtual/VirtualUnit.h"
#include "tests/support/SeedCorpus.h"

namespace {

struct Seed {
    QByteArray request;
    FaultSpec fault;
    bool faulty;
};

// The defaults give a fault with value 0 and no good answer asked for afterwards.
FaultSpec Fault(UnitFault kind, int value = 0, bool thenGood = false)
{
    FaultSpec f;
    f.kind = kind;
    f.value = value;
    f.thenGood = thenGood;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    const QString dir = SeedCorpusDir(argc, argv, &exitCode);
    // An empty path means there is nowhere to write, so the exit code filled in by SeedCorpusDir
    // is returned.
    if (dir.isEmpty())
        return exitCode;
    QVector<Seed> seeds;
    // The default FaultSpec is a filler here; faulty = false keeps it from reaching the unit.
    auto add = [&](const QByteArray& r) { seeds.append({r, FaultSpec(), false}); };
    auto addFaulty = [&](const QByteArray& r, const FaultSpec& f) { seeds.append({r, f, true}); };
    add(BuildReadRequest(kClassSystem, kSysIdVersion));
    for (int id : {2, 5, 6, 52, 8, 18, 3})
        add(BuildReadRequest(kClassSystem, id));
    // Group 0 is the live program and 1 to 6 are the stored ones.
    for (int g = 0; g <= 6; ++g)
        add(BuildReadRequest(kClassSystem, kSysIdName, 0, g));
    add(BuildReadRequest(kClassOutput, 0, kWholeRecordIndex, 0));
    add(BuildReadRequest(kClassOutput, 5, kWholeRecordIndex, 6));
    add(BuildReadRequest(kClassMusic, 0, kWholeRecordIndex, 0));
    // One block each for live and sent, and the remaining six for the stored programs that
    // src.user points at.
    ProgramBlock images[8] = {};
    uint8_t system[kSystemRecordSize] = {};
    PayloadSources src;
    src.live = &images[0];
    src.sent = &images[1];
    src.user = &images[2];
    src.sentSystem = system;
    add(BuildWriteRequest(kClassOutput, 1, 31, 0, false, src));
    const QByteArray poll = BuildReadRequest(kClassSystem, kSysIdStatus);
    addFaulty(poll, Fault(UnitFault::BusyFrames, 2));
    addFaulty(poll, Fault(UnitFault::SplitReply, 2));
    addFaulty(poll, Fault(UnitFault::GarbagePrefix));
    addFaulty(poll, Fault(UnitFault::FourSyncRun, 0, true));
    addFaulty(poll, Fault(UnitFault::BadCheck, 0, true));
    addFaulty(poll, Fault(UnitFault::UnknownStatus, 'Z'));
    addFaulty(poll, Fault(UnitFault::StrayFrame));
    addFaulty(BuildReadRequest(kClassOutput, 3, kWholeRecordIndex, 0), Fault(UnitFault::SplitReply, 100));

    VirtualUnit unit;
    unit.setReportTime(std::chrono::microseconds(0));
    if (!unit.open())
        return 1;
    int n = 0;
    for (const Seed& seed : seeds) {
        // The fault has to be queued before the request goes out, because it shapes the answer to
        // that request.
        if (seed.faulty)
            unit.addFault(seed.fault);
        for (const QByteArray& report : FrameReports(seed.request))
            unit.writeReport(report, 20);
        // The fuzz target computes 1 + 63 % 64 = 64 from this byte, so its chunked pass also sees
        // whole reports.
        QByteArray stream(1, char(63));  // whole reports
        QByteArray report;
        // Reads until no report arrives in time, which also empties the unit before the next seed.
        // mid(1) drops the report ID, since the fuzz target puts its own zero byte in front.
        while (unit.readReport(report, 5) == ReadResult::Ok)
            stream += report.mid(1);
        // The counter is padded to two digits, so the 27 seeds become reply_00 to reply_26.
        if (!WriteSeed(QStringLiteral("%1/reply_%2").arg(dir).arg(n++, 2, 10, QLatin1Char('0')), stream))
            return 1;
    }
    return 0;
}
