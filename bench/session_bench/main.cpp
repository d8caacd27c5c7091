// Steps 2 to 8 of the session walk on the virtual unit (1 ms per report), without the
// walk's checks. Every input that changes the model is timed from its event (and from
// the change, noted at the first event after it) until the unit holds the model, against
// the wire floor: the least time the wire needs until the unit holds the change (and the
// program what the unit answered). Over the frames the unit received after the change
// (status polls not counted) that is every frame's reports both ways and the link's pause
// between two exchanges, but of a write at the end only its own reports: the unit holds
// the change once they have arrived, so its answer and the pause after it are not
// counted. The link does one exchange after another, so nothing beats the floor and no
// ratio is below 1. Per step: the sums over its inputs, median of the walks.
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "model/ParameterModel.h"
#include "tests/session/SessionWalk.h"

namespace {

constexpr int kWalks = 5;
constexpr double kReportMs = 1.0;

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
    std::vector<std::vector<double>> times(steps.size()), fromChange(steps.size()), floors(steps.size());
    std::vector<SessionWalk::Timing> last(steps.size());
    for (int walk = 0; walk < kWalks; ++walk) {
        SessionWalk session({2, 1.0f});
        session.SetSettleMs(0);
        if (!session.Start()) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        session.Run(SessionWalk::Steps().first());
        session.WaitIdle();
        session.SetTiming(true, kReportMs);
        for (int s = 0; s < steps.size(); ++s) {
            session.ResetStepTiming();
            session.Run(steps[s]);
            session.WaitIdle();
            last[s] = session.StepTiming();
            times[s].push_back(last[s].ms);
            fromChange[s].push_back(last[s].fromChangeMs);
            floors[s].push_back(last[s].floorMs);
        }
    }
    std::printf("%d walks, virtual unit at %.0f ms per report; per step the inputs that changed the model\n",
                kWalks, kReportMs);
    std::printf("%-38s %6s %6s %9s %9s %9s %6s %6s\n", "step", "inputs", "frames", "floor ms", "input ms",
                "change ms", "ratio", "ratio");
    std::printf("%-38s %6s %6s %9s %9s %9s %6s %6s\n", "", "", "", "", "(median)", "(median)", "input", "change");
    for (int s = 0; s < steps.size(); ++s) {
        const double m = Median(times[s]);
        const double c = Median(fromChange[s]);
        const double f = Median(floors[s]);
        std::printf("%-38s %6d %6d %9.1f %9.1f %9.1f %6.2f %6.2f\n", qPrintable(steps[s].name), last[s].inputs,
                    last[s].frames, f, m, c, f > 0 ? m / f : 0.0, f > 0 ? c / f : 0.0);
    }
    std::printf("input: from the input event; change: from the model change, so without the delays the\n"
                "controls make by design (the step buttons' first step comes 100 ms after the press)\n");
    return 0;
}
