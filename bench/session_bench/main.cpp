// Steps 2 to 8 of the session walk on the virtual unit (1 ms per report), each timed
// from its first input event until the unit holds the model, against the wire floor of
// the frames the step sent: its reports at 1 ms each plus the link's pause after every
// exchange. Status polls between the step's frames are not counted in the floor.
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/MXQ736.h"
#include "device/DataCommunication.h"
#include "device/FrameCodec.h"
#include "device/VirtualUnit.h"
#include "model/ParameterModel.h"
#include "tests/session/SessionWalk.h"

namespace {

constexpr int kWalks = 5;
constexpr double kReportMs = 1.0;

int Reports(int frameBytes) { return (frameBytes + 63) / 64; }

// Payload of the unit's answer to a request.
int AnswerPayload(const FrameHeader& h)
{
    if (h.kind == kKindWrite)
        return 0;
    if (h.cls == kClassOutput)
        return h.sub == kWholeRecordIndex || h.sub == 0 ? int(sizeof(OutputChannelRecord)) : kItemSize;
    if (h.cls == kClassMusic)
        return h.sub == kWholeRecordIndex || h.sub == 0 ? int(sizeof(MusicRecord)) : kItemSize;
    if (h.id == kSysIdName)
        return 16;
    if (h.id == kSysIdStatus)
        return 30;
    if (h.id == kSysIdUnitInfo)
        return 48;
    return kItemSize;
}

struct Floor {
    int frames = 0;
    double ms = 0;
};

// The requests the unit received from index `from` on, status polls left out.
Floor WireFloor(const VirtualUnit& unit, int countBefore, double pauseMs)
{
    const QVector<QByteArray> log = unit.requestLog();
    const int fresh = unit.requestCount() - countBefore;
    Floor f;
    for (int i = std::max(0, int(log.size()) - fresh); i < log.size(); ++i) {
        FrameHeader h;
        if (!ReadFrameHeader(log[i], h) || (h.kind == kKindRead && h.cls == kClassSystem && h.id == kSysIdStatus))
            continue;
        ++f.frames;
        f.ms += (Reports(log[i].size()) + Reports(kFrameOverhead + AnswerPayload(h))) * kReportMs + pauseMs;
    }
    return f;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    InitParameterModel();
    QApplication app(argc, argv);

    const QList<SessionWalk::Step> steps = SessionWalk::TimedSteps();
    std::vector<std::vector<double>> times(steps.size()), floors(steps.size());
    std::vector<int> frames(steps.size());
    int failures = 0;
    for (int walk = 0; walk < kWalks; ++walk) {
        SessionWalk session({2, 1.0f});
        session.SetSettleMs(0);
        if (!session.Start()) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        session.Run(SessionWalk::Steps().first());
        session.WaitIdle();
        const double pause = session.Window()->LinkSettingsForLinks().exchangePauseMs;
        for (int s = 0; s < steps.size(); ++s) {
            const int before = session.Unit()->requestCount();
            QElapsedTimer t;
            t.start();
            session.Run(steps[s]);
            session.WaitUntilUnitHolds(30000);
            times[s].push_back(t.nsecsElapsed() / 1e6);
            const Floor f = WireFloor(*session.Unit(), before, pause);
            floors[s].push_back(f.ms);
            frames[s] = f.frames;
            session.WaitIdle();
        }
        failures += session.Failures().size();
    }
    std::printf("%d walks, virtual unit at %.0f ms per report, %s\n", kWalks, kReportMs,
                failures ? "some step checks failed (not a benchmark figure)" : "every step as in the test");
    std::printf("%-40s %10s %8s %10s %7s\n", "step", "median ms", "frames", "floor ms", "ratio");
    for (int s = 0; s < steps.size(); ++s) {
        const double m = Median(times[s]);
        const double f = Median(floors[s]);
        std::printf("%-40s %10.1f %8d %10.1f %7.2f\n", qPrintable(steps[s].name), m, frames[s], f, f > 0 ? m / f : 0.0);
    }
    return 0;
}
