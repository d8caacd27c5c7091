// Cost of the main window's application-wide filter, median and worst per event in
// microseconds: an event it lets pass at once, a key no stage uses (every stage
// searched), a wheel event with nothing focused, a column jump and a step on a band
// box. Offscreen, private settings, the real skin. Build it Release for figures:
// keys_bench [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/MXQ736.h"
#include "bench/support/BenchStart.h"
#include "channels/OutEQControls.h"
#include "controls/NumSpin.h"

namespace {

void Report(const char* name, int runs, const std::function<void()>& once)
{
    std::vector<double> us;
    us.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        once();
        us.push_back(double(clock.nsecsElapsed()) / 1e3);
    }
    std::sort(us.begin(), us.end());
    std::printf("%-44s median %9.2f us  worst %9.2f us\n", name, us[us.size() / 2], us.back());
}

NumSpin* BandBox(MXQ736& window, int band, const char* name)
{
    for (OutEQControls* row : window.findChildren<OutEQControls*>()) {
        if (row->Band() == band)
            return row->findChild<NumSpin*>(QLatin1String(name));
    }
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    BenchStart start(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;

    MXQ736 window;
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    while (!window.windowHandle() || !window.windowHandle()->isExposed() || !window.isActiveWindow())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    QPaintEvent paint(QRect(0, 0, 10, 10));
    Report("paint event (passes at once)", runs, [&] { window.eventFilter(&window, &paint); });

    window.findChild<QPushButton*>(QStringLiteral("QBtn_Encry"))->setFocus();
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    Report("key no stage uses", runs, [&] { window.eventFilter(&window, &other); });
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    Report("wheel with nothing focused", runs, [&] { window.eventFilter(&window, &wheel); });

    NumSpin* freq = BandBox(window, 10, "QSpin_Freq");
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    Report("Right: column jump from band 11 frequency", runs, [&] {
        freq->setFocus(Qt::OtherFocusReason);
        window.eventFilter(&window, &right);
    });
    NumSpin* gain = BandBox(window, 10, "QSpin_EQDB");
    gain->setFocus(Qt::OtherFocusReason);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    bool toggle = false;
    Report("Up/Down: step band 11 gain, pages redrawn", runs, [&] {
        window.eventFilter(&window, (toggle = !toggle) ? &up : &down);
    });
    Report("BuildFocusList", runs, [&] { window.BuildFocusList(); });
    return 0;
}
