// Refresh times of the main window's pages, as ratios to one 60 Hz frame (16.67 ms),
// median and worst of the runs. Offscreen, private settings, the real skin.
// Cases: the main window's full refresh and channel selection, linked to the virtual unit
// and with a shaped equaliser on every output; the time-alignment window's first opening
// from a speaker (it loads the speaker pictures), its later openings, and a channel
// selection while it is open.
// Build it Release for figures: refresh_bench [runs]
// Under callgrind, --toggle-collect='*FullRefresh*', '*SelectInMainWindow*',
// '*FirstOpening*', '*OpenDelayDialog*' or '*SelectWithDialogOpen*' counts only one case.
#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/MXQ736.h"
#include "bench/support/BenchStart.h"
#include "delay/DelayDlg.h"
#include "device/DataCommunication.h"
#include "device/DeviceBackend.h"
#include "device/DeviceGlobals.h"
#include "device/HID_UsbTool.h"
#include "device/VirtualBackend.h"
#include "model/ByteOrder.h"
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
    if (goal > 0)
        std::printf("%-38s median %6.2f frames  worst %6.2f frames  (goal <= %.0f)\n", name, median, worst, goal);
    else
        std::printf("%-38s median %6.2f frames  worst %6.2f frames\n", name, median, worst);
}

// Every output gets bands away from 0 dB and its curve shown, so each curve has
// something to compute.
void ShapeEqualisers()
{
    for (int ch = 0; ch < kOutputCount; ++ch) {
        for (int band = 0; band < kOutputBandCount; ++band)
            WriteS16(BandBytes(g_LiveProgram, ch, band) + kBandGain, 600 + ((band + ch) % 9 - 4) * 15);
        g_ChannelLineShown[ch] = 1;
    }
}

// Links the window to the virtual unit and waits for the initial read; false on failure.
bool LinkToUnit(MXQ736& window)
{
    window.ConnectUSB(true);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        DataCommunication* link = window.Link();
        if (!g_UsbLinked || !link)
            return false;
        if (link->IsIdle())
            return true;
    }
    return false;
}

Q_NEVER_INLINE void FullRefresh(MXQ736& window)
{
    window.RefreshFromModel(false);
    QCoreApplication::processEvents();
}

Q_NEVER_INLINE void SelectInMainWindow(MXQ736& window, int route)
{
    window.SelectOutputChannel(route);
    QCoreApplication::processEvents();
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
    BenchStart start(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    VirtualBackend unit(1);
    SetDeviceBackend(&unit);
    MXQ736 window;
    window.show();
    WaitExposed(&window);
    const bool linked = LinkToUnit(window);
    ShapeEqualisers();
    FullRefresh(window);

    std::vector<double> full;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        FullRefresh(window);
        full.push_back(Ms(clock));
    }
    std::vector<double> mainSelection;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        SelectInMainWindow(window, (i + 1) % kOutputCount);
        mainSelection.push_back(Ms(clock));
    }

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

    window.StopCommunication();
    HID_UsbTool().CloseUSB();
    std::printf("refresh_bench, %d runs, 1 frame = %.2f ms, %s\n", runs, kFrameMs,
                linked ? "linked to the virtual unit" : "NOT linked (the virtual unit did not answer)");
    Report("main window: full refresh", full, 0);
    Report("main window: channel selection", mainSelection, 1);
    std::printf("%-38s %6.2f frames\n", "time-alignment window: first opening", first / kFrameMs);
    Report("time-alignment window: opening", opening, 6);
    Report("time-alignment window: selection", selection, 1);
    return 0;
}
