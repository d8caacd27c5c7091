// The main window's end of the link at closing: what the model still holds for the unit
// goes out while the unit answers, and a stop signal waits for a firmware upgrade.
#include "app/MXQ736.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPropertyAnimation>
#include <QTimer>

#include "app/LoadDisplayDlg.h"
#include "app/Startup.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/hid/DeviceGlobals.h"
#include "device/link/BufDataProce.h"
#include "device/link/DataCommunication.h"
#include "presets/PresetFileBtn.h"
#include "ui_MXQ736.h"

namespace {
constexpr int kCloseDrainLimitMs = 30000;
int s_CloseDrainLimitMs = kCloseDrainLimitMs;
} // namespace

void MXQ736::SetCloseDrainLimit(int ms) { s_CloseDrainLimitMs = ms > 0 ? ms : kCloseDrainLimitMs; }

// Ending the program with a link: the drain first, then the worker is joined and the
// device closed.
void MXQ736::EndLink()
{
    if (m_Link && g_UsbLinked && !g_UpgradeMode) {
        const DrainEnd why = DrainLink();
        if (why != DrainEnd::Done)
            ReportUnsent(why);
    }
    if (m_WaitDlg)
        m_WaitDlg->hide();
    m_DrainOverlay = false;
    StopCommunication();
    m_UsbTool.CloseUSB();
}

bool MXQ736::LinkHasWork() const { return m_Link && g_UsbLinked && !m_Link->IsIdle(); }

// Goes on while the unit answers: it ends when nothing is left, when the unit has been
// silent for "LinkDrainMs", at the overall limit or with the link. Once the closing has
// lasted as long as the fade, the wait overlay shows the drain (at once when the overlay
// is up already). It sleeps until the next event; a precise timer wakes it at the nearest
// of its limits.
MXQ736::DrainEnd MXQ736::DrainLink()
{
    const int silentMs = LinkDrainMs();
    const QDeadlineTimer overall(s_CloseDrainLimitMs, Qt::PreciseTimer);
    QDeadlineTimer silence(silentMs, Qt::PreciseTimer);
    const qint64 toOverlay = m_WaitDlg && m_WaitDlg->isVisible()
        ? 0
        : std::max<qint64>(0, CloseFadeDurationMs() - m_ClosingClock.elapsed());
    const QDeadlineTimer overlay(toOverlay, Qt::PreciseTimer);
    int answers = m_Link->AnswerCount();
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (LinkHasWork()) {
        if (m_Link->AnswerCount() != answers) {
            answers = m_Link->AnswerCount();
            silence.setRemainingTime(silentMs, Qt::PreciseTimer);
            AdvanceDrainOverlay();
        }
        if (silence.hasExpired())
            return DrainEnd::Silent;
        if (overall.hasExpired())
            return DrainEnd::TimeLimit;
        if (!m_DrainOverlay && overlay.hasExpired())
            ShowDrainOverlay();
        qint64 next = std::min(silence.remainingTime(), overall.remainingTime());
        if (!m_DrainOverlay)
            next = std::min(next, overlay.remainingTime());
        wake.start(int(std::max<qint64>(1, next)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    return g_UsbLinked && m_Link ? DrainEnd::Done : DrainEnd::LinkEnded;
}

// One line on the terminal with what did not reach the unit (or the file).
void MXQ736::ReportUnsent(DrainEnd why) const
{
    const int queued = m_Link && g_UsbLinked ? m_Link->QueuedRequestCount() : 0;
    const int changed = BufDataProce::PendingItemCount();
    const bool save = ui->QB_File_Menu->WholeUnitSavePending();
    if (queued == 0 && changed == 0 && !save)
        return;
    const char* reason = why == DrainEnd::Silent      ? "the unit stopped answering"
                         : why == DrainEnd::TimeLimit ? "the time limit for closing was reached"
                                                      : "the link to the unit ended";
    qWarning("Closing: %s; not sent to the unit: %d queued requests, %d changed items%s", reason, queued, changed,
             save ? "; the whole-unit preset file was not written" : "");
}

// The window comes back from its fade under the overlay, whose indicator counts what has
// gone out of what was left when it appeared.
void MXQ736::ShowDrainOverlay()
{
    if (!m_WaitDlg)
        return;
    m_DrainOverlay = true;
    if (m_CloseFade)
        m_CloseFade->stop();
    if (windowOpacity() < 1.0)
        setWindowOpacity(1.0);
    m_DrainTotal = m_Link->QueuedRequestCount() + BufDataProce::PendingItemCount() + 1;
    m_DrainStep = 0;
    m_WaitDlg->setMaxRange(m_DrainTotal);
    m_WaitDlg->SetOverlayRect(geometry());
    m_WaitDlg->setPersent(0);
}

// Each answer: the indicator moves on by what has gone out (never back, never to its
// maximum, where the overlay would fade out) and the overlay's idle timer restarts.
void MXQ736::AdvanceDrainOverlay()
{
    if (!m_DrainOverlay || !m_WaitDlg || !m_Link)
        return;
    const int left = m_Link->QueuedRequestCount() + BufDataProce::PendingItemCount();
    m_DrainStep = std::clamp(m_DrainTotal - left, m_DrainStep, m_DrainTotal - 1);
    m_WaitDlg->setPersent(m_DrainStep);
}

void MXQ736::OnStopSignal(int signalNumber)
{
    if (!g_UpgradeMode) {
        ShutDown();
        return;
    }
    m_StopHeld = true;
    qWarning("Signal %d during the firmware upgrade: the program ends when the upgrade has ended", signalNumber);
}

bool MXQ736::EndHeldStop(bool upgradeFailed)
{
    if (!m_StopHeld || g_UpgradeMode || m_ShutDown)
        return false;
    m_StopHeld = false;
    if (upgradeFailed)
        qWarning("The firmware upgrade failed; the unit may still be in its loader");
    FinishUpgradeProcess();
    ShutDown();
    return true;
}
