// Times the equaliser response engine: one channel's full response, all six channels as the
// graph recomputes them on a repaint, and one drag step. Prints microseconds per operation.
#include <QElapsedTimer>
#include <QRect>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "channels/EQFilter.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"

namespace {

const QRect kPlot(40, 10, 900, 300);

// Every band boosted or cut and both crossover sides at their steepest, so that nothing is
// flat; the gains alternate with the pass so that no band result can be reused.
void FillModel(int pass)
{
    for (int ch = 0; ch < kOutputCount; ++ch) {
        for (int band = 0; band < kOutputBandCount; ++band) {
            uint8_t* b = BandBytes(g_LiveProgram, ch, band);
            WriteS16(b + kBandGain, 480 + (band * 37 + ch * 11 + pass) % 241);
            WriteS16(b + kBandWidth, (band * 53 + ch) % 296);
        }
        uint8_t* o = OutputBytes(g_LiveProgram, ch);
        WriteS16(o + kOutHpFreq, 40 + 10 * ch);
        o[kOutHpType] = uint8_t(ch % 3);
        o[kOutHpSlope] = 7;
        WriteS16(o + kOutLpFreq, 12000 - 500 * ch);
        o[kOutLpType] = uint8_t((ch + 1) % 3);
        o[kOutLpSlope] = 7;
    }
}

struct Figures {
    double median;
    double best;
};

template <typename Op>
Figures Time(int runs, Op op)
{
    std::vector<double> us;
    us.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        op(i);
        us.push_back(t.nsecsElapsed() / 1000.0);
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us.front()};
}

void Print(const char* what, const Figures& f)
{
    std::printf("%-46s median %8.1f us   best %8.1f us\n", what, f.median, f.best);
}

} // namespace

int main()
{
    InitParameterModel();
    EQFilter engine;
    engine.SetGraphicMode(false, false);
    const int runs = 2000;

    FillModel(0);
    engine.Setup(kPlot, 0, EQFilter::kOutputKind);
    Print("one channel, full response (Setup)", Time(runs, [&](int i) {
              FillModel(i + 1);
              engine.Setup(kPlot, 0, EQFilter::kOutputKind);
          }));
    // Only the timed part: the model is refilled outside the measurement.
    Print("one channel, Recompute only", Time(runs, [&](int i) {
              (void)i;
              engine.Recompute();
          }));
    Print("six channels, one engine re-targeted", Time(runs, [&](int i) {
              FillModel(i + 1);
              for (int ch = 0; ch < kOutputCount; ++ch)
                  engine.Setup(kPlot, ch, EQFilter::kOutputKind);
          }));
    Print("model refill alone (subtract from the above)", Time(runs, [&](int i) { FillModel(i + 1); }));

    engine.Setup(kPlot, 0, EQFilter::kOutputKind);
    const QPoint c = engine.HandleCentre(17);
    engine.SetGrip(c.x(), c.y(), 17);
    Print("one drag step of one band", Time(runs, [&](int i) {
              engine.DragBand(c.x() + (i % 40) - 20, c.y() + (i % 60) - 30, 17);
          }));
    return 0;
}
