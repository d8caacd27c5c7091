// Refresh times of the main window's pages, as ratios to one 60 Hz frame (16.67 ms),
// median and worst of the runs. Offscreen, private settings, the real skin.
// Cases: the time-alignment window's first opening from a speaker (it loads the speaker
// pictures), its later openings, and a channel selection while it is open.
// Build it Release for figures: refresh_bench [runs]
// Under callgrind, --toggle-collect='*FirstOpening*', '*OpenDelayDialog*' or
// '*SelectWithDialogOpen*' counts only one case.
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
    std::printf("%-38s median %6.2f frames  worst %6.2f frames  (goal <= %.0f)\n", name, median, worst, goal);
}

// One opening from a speaker, until the window is shown.
Q_NEVER_INLINE void OpenDelayDialog(MXQ736& window, int route)
{
    window.SLOT_ShowDelayDlg(route);
    WaitExposed(g_DelayDlg);
}

Q_NEVER_INLINE double FirstOpening(MXQ736& window)
{
    QElapsedTimer clock;
    clock.start();
    window.SLOT_ShowDelayDlg(0);
    WaitExposed(g_DelayDlg);
    const double ms = Ms(clock);
    delete g_DelayDlg;
    QCoreApplication::processEvents();
    return ms;
}

Q_NEVER_INLINE void SelectWithDialogOpen(MXQ736& window, int route)
{
    window.SelectOutputChannel(route);
    QCoreApplication::processEvents();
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

    const double first = FirstOpening(window);
    std::vector<double> opening;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        OpenDelayDialog(window, i % kOutputCount);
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
        SelectWithDialogOpen(window, (i + 1) % kOutputCount);
        selection.push_back(Ms(clock));
    }
    delete g_DelayDlg;

    std::printf("refresh_bench, %d runs, 1 frame = %.2f ms\n", runs, kFrameMs);
    std::printf("%-38s %6.2f frames\n", "time-alignment window: first opening", first / kFrameMs);
    Report("time-alignment window: opening", opening, 6);
    Report("time-alignment window: selection", selection, 1);
    return 0;
}
