/*
 * Turns a held left button into a series of mouseClicked signals with two timers started together
 * on the press. The first fires once; the second repeats until the release, or until the button is
 * hidden, disabled or blocked by a modal window. The window is watched while either timer runs.
 */
#include "controls/CustomButton.h"

#include <QGuiApplication>
#include <QMouseEvent>

namespace {
const int kFirstStepMs = 100;
const int kRepeatMs = 200;
}

CustomButton::CustomButton(QWidget* parent) : QPushButton(parent)
{
    m_FirstStep.setTimerType(Qt::PreciseTimer);
    m_Repeat.setTimerType(Qt::PreciseTimer);
    connect(&m_FirstStep, &QTimer::timeout, this, &CustomButton::slotTimerTimeOut);
    connect(&m_Repeat, &QTimer::timeout, this, &CustomButton::SLOT_PressTimeOut);
}

void CustomButton::mousePressEvent(QMouseEvent* event)
{
    // The press is not passed to QPushButton, so the mouse never puts the button down and its
    // release emits no clicked().
    if (event->button() != Qt::LeftButton)
        return;
    m_FirstStep.start(kFirstStepMs);
    m_Repeat.start(kRepeatMs);
    watchWindow(true);
}

void CustomButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->pos()));
    // Only the repeat stops here, so a tap of 50 ms still gives its step at 100 ms. A hold of 450
    // ms gives steps at 100, 200 and 400 ms.
    m_Repeat.stop();
    if (!m_FirstStep.isActive())
        watchWindow(false);
}

void CustomButton::slotTimerTimeOut()
{
    // QTimer repeats by default, so the first step has to stop itself.
    m_FirstStep.stop();
    if (!m_Repeat.isActive())
        watchWindow(false);
    emit mouseClicked();
}

void CustomButton::SLOT_PressTimeOut()
{
    // The release can be lost (a window took the mouse); stop once the button is up.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) || !isVisible() || !isEnabled()) {
        m_Repeat.stop();
        if (!m_FirstStep.isActive())
            watchWindow(false);
        return;
    }
    emit mouseClicked();
}

void CustomButton::hideEvent(QHideEvent* event)
{
    stopAll();
    QPushButton::hideEvent(event);
}

void CustomButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        stopAll();
    QPushButton::changeEvent(event);
}

bool CustomButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_WatchedWindow && event->type() == QEvent::WindowBlocked)
        stopAll();
    return QPushButton::eventFilter(watched, event);
}

void CustomButton::stopAll()
{
    m_FirstStep.stop();
    m_Repeat.stop();
    watchWindow(false);
}

// While a press is pending, a modal window that blocks ours ends it.
void CustomButton::watchWindow(bool on)
{
    // The old filter goes first, so at most one window is watched; the QPointer turns null if that
    // window is destroyed.
    if (m_WatchedWindow) {
        m_WatchedWindow->removeEventFilter(this);
        m_WatchedWindow = nullptr;
    }
    if (on) {
        m_WatchedWindow = window();
        m_WatchedWindow->installEventFilter(this);
    }
}
