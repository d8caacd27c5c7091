// Refresh times of the main window's pages, as ratios to one 60 Hz frame (16.67 ms),
// median and worst of the runs. Offscreen, private settings, the real skin.
// Cases: the time-alignment window's opening from a speaker, and a channel selection
// while it is open. Build it Release for figures: refresh_bench [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/MXQ736.h"
#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "delay/DelayDlg.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

double Ms(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

void WaitExposed(QWidget* widget)
{
    while (!widget->windowHandle() || !widget->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

void Report(const char* name, std::vector<double> ms, double goal)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2] / kFrameMs;
    const double worst = ms.back() / kFrameMs;
    std::printf("%-36s median %6.2f frames  worst %6.2f frames  (goal <= %.0f)\n", name, median, worst, goal);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    InitParameterModel();
    QApplication app(argc, argv);
    InitAppResources();
    ThemeLoader(0);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    MXQ736 window;
    window.show();
    WaitExposed(&window);

    std::vector<double> opening;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        window.SLOT_ShowDelayDlg(i % kOutputCount);
        WaitExposed(g_DelayDlg);
        opening.push_back(Ms(clock));
        delete g_DelayDlg;
        QCoreApplication::processEvents();
    }

    window.SLOT_ShowDelayDlg(0);
    WaitExposed(g_DelayDlg);
    std::vector<double> selection;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        window.SelectOutputChannel((i + 1) % kOutputCount);
        QCoreApplication::processEvents();
        selection.push_back(Ms(clock));
    }
    delete g_DelayDlg;

    std::printf("refresh_bench, %d runs, 1 frame = %.2f ms\n", runs, kFrameMs);
    Report("time-alignment window: opening", opening, 6);
    Report("time-alignment window: selection", selection, 1);
    return 0;
}
