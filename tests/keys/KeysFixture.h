#pragma once
// A shown, active main window installed as the application's event filter, with keys
// and wheel events sent the way Qt delivers them (through the application, so the
// filter sees them first), and the real pages' boxes found by what they are.
#include <QApplication>
#include <QList>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

#include "app/MXQ736.h"
#include "channels/HLP_Dlg.h"
#include "channels/MainGain_Dlg.h"
#include "channels/OutEQControls.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"

// Records the wheel events that reach a widget past the application's filters.
class WheelRecorder : public QObject {
public:
    explicit WheelRecorder(QObject* target) { target->installEventFilter(this); }
    QList<QPoint> deltas;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel)
            deltas.append(static_cast<QWheelEvent*>(event)->angleDelta());
        return false;
    }
};

struct KeysWindow {
    std::unique_ptr<MXQ736> window{new MXQ736};

    KeysWindow()
    {
        qApp->installEventFilter(window.get());
        window->show();
        Activate(window.get());
    }
    ~KeysWindow() { qApp->removeEventFilter(window.get()); }

    static bool Activate(QWidget* top)
    {
        top->show();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        return QTest::qWaitForWindowActive(top);
    }

    OutEQControls* row(int band) const // band 1..31
    {
        for (OutEQControls* r : window->findChildren<OutEQControls*>()) {
            if (r->Band() == band - 1)
                return r;
        }
        return nullptr;
    }
    NumSpin* bandSpin(int band, const char* name) const
    {
        OutEQControls* r = row(band);
        return r ? r->findChild<NumSpin*>(QLatin1String(name)) : nullptr;
    }
    QList<NumSpin*> masterSpins() const { return window->findChild<MainGain_Dlg*>()->findChildren<NumSpin*>(); }
    NumSpin* crossover(const char* name) const
    {
        return window->findChild<HLP_Dlg*>()->findChild<NumSpin*>(QLatin1String(name));
    }
    PixmapSlider* masterSlider() const { return window->findChild<MainGain_Dlg*>()->findChild<PixmapSlider*>(); }
};

// A key press and release delivered to the focus widget.
inline void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// A wheel event over the middle of a widget; true when some receiver accepted it.
inline bool SendWheel(QWidget* over, QPoint angleDelta, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    const QPointF local(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent event(local, over->mapToGlobal(local.toPoint()), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      phase, false);
    QApplication::sendEvent(over, &event);
    return event.isAccepted();
}
