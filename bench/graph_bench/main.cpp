// Frame rate of the response-curve graph while a band is dragged: one frame is one mouse
// move and one synchronous repaint, six curves shown, a fixed 600-step path. Two sizes
// (700 x 300 at scale 1.0, 1050 x 450 at 1.5) and two cases: the current channel alone in
// its group (the other curves come from the cache) and all six linked (every curve changes
// each frame). The same runs with the caches off measure the work of recomputing every
// other curve and rescaling the logo on each paint. Build Release; runs offscreen.
// graph_bench [text] runs only the cases whose row contains the text, for example
// "linked" or "1050x450": a profiler then sees one case. A second argument sets the number
// of frames (600 by default), shorter runs for callgrind; a third caps the painting threads
// (1: all on the GUI thread). Beside the wall figures: the processor time of every thread of
// the process per frame, and of the GUI thread alone.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "channels/CCFStatic.h"
#include "channels/ParallelJobs.h"
#include "channels/EQFilter.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"

namespace {

int kSteps = 600;
constexpr int kWarmUp = 30;
constexpr int kBand = 17;
constexpr double kDisplayHz = 60.0;
constexpr double kDisplayFrameMs = 1000.0 / kDisplayHz;

// Every output boosted and cut its own way, both crossover sides on and steep.
void ShapedModel(bool allLinked)
{
    InitParameterModel();
    for (int ch = 0; ch < kOutputCount; ++ch) {
        for (int band = 0; band < kOutputBandCount; ++band) {
            uint8_t* b = BandBytes(g_LiveProgram, ch, band);
            WriteS16(b + kBandGain, 600 + ((band * 7 + ch * 13) % 9 - 4) * 15);
            WriteS16(b + kBandWidth, 60 + (band * 17 + ch * 5) % 120);
        }
        uint8_t* o = OutputBytes(g_LiveProgram, ch);
        WriteS16(o + kOutHpFreq, 40 + 15 * ch);
        o[kOutHpType] = uint8_t(ch % 3);
        o[kOutHpSlope] = 5;
        WriteS16(o + kOutLpFreq, 15000 - 1200 * ch);
        o[kOutLpType] = uint8_t((ch + 1) % 3);
        o[kOutLpSlope] = 5;
        g_ChannelLineShown[ch] = 1;
        g_LinkGroup[ch] = allLinked ? 0 : ch;
    }
    g_CurrentChannel = 0;
    g_DataLocked = 0;
}

struct Figures {
    double medianFps;
    double worstMs;
};

struct Run2 {
    Figures wall;       // as a display sees it, other processes' load included
    double processMs;   // processor time of every thread per frame, the mean
    double processMax;  // and the most one frame took
    double guiMs;       // the GUI thread's alone, the median
};

double CpuMs(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

Figures Summary(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {1000.0 / ms[ms.size() / 2], ms.back()};
}

Run2 Run(int w, int h, float scale, bool allLinked, bool caches)
{
    g_UiScale = scale;
    ThemeLoader(0);
    ShapedModel(allLinked);
    CCFStatic graph;
    graph.resize(w, h);
    graph.Setup(graph.rect(), EQFilter::kOutputKind, 0);
    graph.SetGraphicMode(false, false);
    graph.SetCachesEnabled(caches);
    // As the main window does on each step: linked channels take the band's frequency and
    // bandwidth.
    QObject::connect(&graph, &CCFStatic::eqChanged, [](int point, bool) {
        if (point < 0 || point >= kOutputBandCount)
            return;
        const uint8_t* own = BandBytes(g_LiveProgram, 0, point);
        for (int ch = 1; ch < kOutputCount; ++ch) {
            if (g_LinkGroup[ch] != g_LinkGroup[0])
                continue;
            uint8_t* other = BandBytes(g_LiveProgram, ch, point);
            other[0] = own[0], other[1] = own[1], other[4] = own[4], other[5] = own[5];
        }
    });
    graph.show();
    QCoreApplication::processEvents();

    const QRectF handle = graph.Engine().HandleRect(kBand);
    const QPoint start((int(handle.x()) + int(handle.x() + handle.width())) / 2,
                       (int(handle.y()) + int(handle.y() + handle.height())) / 2);
    auto send = [&graph](QEvent::Type type, const QPoint& p, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(type, p, graph.mapToGlobal(p), b, bs, Qt::NoModifier);
        QApplication::sendEvent(&graph, &e);
    };
    send(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);

    // Sideways over about an octave and up and down over about 8 dB, scaled with the plot.
    const double ax = 0.1 * graph.PlotRect().width();
    const double ay = 0.15 * graph.PlotRect().height();
    std::vector<double> wall, process, gui;
    wall.reserve(kSteps);
    process.reserve(kSteps);
    gui.reserve(kSteps);
    for (int i = -kWarmUp; i < kSteps; ++i) {
        const double t = 2 * M_PI * (i + kWarmUp) / kSteps;
        const QPoint p = start + QPoint(int(std::lround(ax * std::sin(3 * t))), int(std::lround(ay * std::sin(5 * t))));
        QElapsedTimer timer;
        const double processStart = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double guiStart = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        timer.start();
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        graph.repaint();
        const double elapsed = timer.nsecsElapsed() / 1e6;
        if (i >= 0) {
            wall.push_back(elapsed);
            gui.push_back(CpuMs(CLOCK_THREAD_CPUTIME_ID) - guiStart);
            process.push_back(CpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart);
        }
    }
    send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    double sum = 0;
    for (double ms : process)
        sum += ms;
    return {Summary(wall), sum / process.size(), *std::max_element(process.begin(), process.end()), Median(gui)};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitAppResources();

    struct Size {
        int w, h;
        float scale;
    };
    const Size sizes[] = {{700, 300, 1.0f}, {1050, 450, 1.5f}};
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (argc > 2)
        kSteps = std::max(10, atoi(argv[2]));
    if (argc > 3)
        LimitParallelThreads(atoi(argv[3]));
    std::printf("graph_bench: %d drag frames per run (move event + synchronous repaint), six curves shown, "
                "up to %d painting threads\n",
                kSteps, ParallelThreadCount());
    std::printf("wall: as a 60 Hz display sees it; all threads: processor time of the whole process per frame "
                "(mean, most); gui: the GUI thread's alone (median)\n");
    std::printf("%-13s %-22s %-6s | %9s %7s %9s %7s | %8s %8s %7s | %7s\n", "size", "case", "caches", "wall fps",
                "x60Hz", "worst ms", "/16.7", "all ms", "most ms", "/16.7", "gui ms");
    for (const Size& s : sizes) {
        for (bool linked : {false, true}) {
            for (bool caches : {true, false}) {
                const QByteArray row = QStringLiteral("%1x%2@%3 %4 caches %5")
                                           .arg(s.w)
                                           .arg(s.h)
                                           .arg(double(s.scale), 0, 'f', 1)
                                           .arg(linked ? "all six linked" : "current channel alone")
                                           .arg(caches ? "on" : "off")
                                           .toLatin1();
                if (!row.contains(only))
                    continue;
                const Run2 r = Run(s.w, s.h, s.scale, linked, caches);
                std::printf("%4dx%-4d@%.1f %-22s %-6s | %9.1f %7.2f %9.2f %7.2f | %8.2f %8.2f %7.2f | %7.2f\n",
                            s.w, s.h, double(s.scale), linked ? "all six linked" : "current channel alone",
                            caches ? "on" : "off", r.wall.medianFps, r.wall.medianFps / kDisplayHz, r.wall.worstMs,
                            r.wall.worstMs / kDisplayFrameMs, r.processMs, r.processMax,
                            r.processMs / kDisplayFrameMs, r.guiMs);
                std::fflush(stdout);
            }
        }
    }
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
