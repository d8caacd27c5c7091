// Start-up time: from the application object to the shown main window, beside an empty
// dialog of the window's size shown in the same run. Offscreen, splash time 0, private
// settings. Build it Release for figures: startup_bench [runs]
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSettings>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/MXQ736.h"
#include "app/Startup.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"

namespace {

// Show the widget first: windowHandle() stays null until a native window exists, and the loop has
// no time limit. The last pass handles events still queued at exposure, so their cost falls inside
// the measured time.
void WaitExposed(QWidget& widget)
{
    while (!widget.windowHandle() || !widget.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

double Ms(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// Sorts its own copy, so the caller's order stays. An even count gives the upper middle value: 20
// runs read index 10, the eleventh smallest. The list must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // The temporary QSettings is destroyed at the end of this statement, which writes the value
    // out before the start-up steps run. The paths above must already be set, or it would go to
    // the user's own settings.
    QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeySplashMs, 0);
    InitParameterModel();

    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QSplashScreen* splash = RunStartupSteps();
    const double startupMs = Ms(clock);
    // The peer comes first, so the window gets no warmer caches than it.
    double peerFirstMs = 0;
    {
        QElapsedTimer peerClock;
        peerClock.start();
        QDialog peer;
        peer.resize(1280, 730);
        peer.show();
        WaitExposed(peer);
        peerFirstMs = Ms(peerClock);
    }
    // Read after the block has destroyed the peer, so the gap to startupMs is the peer's whole
    // turn: 120 ms and 180 ms give 60 ms to take off the total.
    const double beforeWindowMs = Ms(clock);
    double firstWindowMs = 0;
    {
        QElapsedTimer windowClock;
        windowClock.start();
        MXQ736 window;
        qApp->installEventFilter(&window);
        window.show();
        splash->finish(&window);
        WaitExposed(window);
        // Read while the window still exists, so destroying it is not part of this figure.
        firstWindowMs = Ms(windowClock);
        qApp->removeEventFilter(&window);
    }
    // Application object to shown window, without the peer's turn.
    const double firstTotalMs = Ms(clock) - (beforeWindowMs - startupMs);
    delete splash;

    // atoi() gives 0 for text that is no number, and max() lifts that to 1, so the medians have at
    // least one value.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    std::vector<double> windows, peers;
    // Window and peer take turns, so a change in machine load during the runs touches both
    // medians.
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer run;
        run.start();
        {
            MXQ736 window;
            window.show();
            WaitExposed(window);
            windows.push_back(Ms(run));
        }
        // Restarted once the window is gone, so its destruction is not charged to the peer.
        run.restart();
        {
            QDialog peer;
            peer.resize(1280, 730);
            peer.show();
            WaitExposed(peer);
            peers.push_back(Ms(run));
        }
    }
    std::printf("application object to shown main window: %.1f ms (start-up steps %.1f ms, window %.1f ms)\n",
                firstTotalMs, startupMs, firstWindowMs);
    std::printf("empty 1280 x 730 dialog (peer), first show: %.1f ms; window - peer: %.1f ms\n", peerFirstMs,
                firstWindowMs - peerFirstMs);
    std::printf("again, median of %d: window %.1f ms, peer %.1f ms, difference %.1f ms\n", runs, Median(windows),
                Median(peers), Median(windows) - Median(peers));
    std::printf("goal: window shown within 300 ms of the application object: %s\n",
                firstTotalMs <= 300 ? "met" : "missed");
    return 0;
}
