#include "app/SessionCloser.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPropertyAnimation>
#include <QTimer>

#include "app/LoadDisplayDlg.h"
#include "app/MXQ736.h"
#include "app/Startup.h"
#include "controls/MessagePresenter.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/hid/DeviceGlobals.h"
#include "presets/PresetFileBtn.h"
#include "ui_MXQ736.h"

namespace {
constexpr int kStallLimitMs = 30000;
int s_StallLimitMs = kStallLimitMs;
// The overlay hides itself after its idle time without progress: it is told again sooner.
constexpr int kOverlayRefreshMs = LoadDisplayDlg::kIdleHideMs / 2;
constexpr int kMsgWarning = 1;
constexpr int kModeAutoClose = 7;
constexpr int kNoticeMs = 2200;
} // namespace

SessionCloser::SessionCloser(MXQ736& window) : QObject(&window), m_Window(window) {}

void SessionCloser::SetStallLimit(int ms) { s_StallLimitMs = ms > 0 ? ms : kStallLimitMs; }

void SessionCloser::MarkBegun()
{
    if (!m_Clock.isValid())
        m_Clock.start();
}

// A confirmed factory restore is loaded first, so its download is part of what goes out.
// The user is told what was not sent once the link has ended, before closing ends.
void SessionCloser::Close()
{
    MarkBegun();
    m_Running = true;
    m_Window.LoadConfirmedFactoryData();
    const End why = LinkRuns() ? Drain() : End::Done;
    const DataCommunication::Work unsent = Unsent();
    const bool left = why != End::Done && (!unsent.IsEmpty() || m_Window.ui->QB_File_Menu->WholeUnitSavePending());
    const QString notice = left ? ReportUnsent(why, unsent) : QString();
    if (m_Window.m_WaitDlg)
        m_Window.m_WaitDlg->hide();
    m_Overlay = false;
    m_Window.StopCommunication();
    m_Window.m_UsbTool.CloseUSB();
    if (MessagePresenter* presenter = MessagePresenter::instance(); presenter && !notice.isEmpty())
        presenter->showMessage(notice, kMsgWarning, kModeAutoClose, kNoticeMs);
    m_Running = false;
}

bool SessionCloser::LinkRuns() const { return m_Window.Link() && g_UsbLinked && !g_UpgradeMode; }

// Goes on while the unit answers and something it is sent completes: it ends when nothing
// is left, when the unit has been silent for "LinkDrainMs", when nothing has completed for
// the stall limit, or with the link. Once closing has lasted as long as the fade, the wait
// overlay shows the drain (at once when the overlay is up already). It sleeps until the next
// event; a precise timer wakes it at the nearest of its limits.
SessionCloser::End SessionCloser::Drain()
{
    const int silentMs = LinkDrainMs();
    QDeadlineTimer silence(silentMs, Qt::PreciseTimer);
    QDeadlineTimer stall(s_StallLimitMs, Qt::PreciseTimer);
    const qint64 toOverlay = m_Window.m_WaitDlg && m_Window.m_WaitDlg->isVisible()
        ? 0
        : std::max<qint64>(0, CloseFadeDurationMs() - m_Clock.elapsed());
    const QDeadlineTimer overlay(toOverlay, Qt::PreciseTimer);
    int answers = m_Window.Link()->AnswerCount();
    int completed = m_Window.Link()->CompletedCount();
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (LinkRuns()) {
        DataCommunication* link = m_Window.Link();
        m_LastWork = link->WorkLeft();
        if (m_LastWork.IsEmpty())
            return End::Done;
        if (link->AnswerCount() != answers) {
            answers = link->AnswerCount();
            silence.setRemainingTime(silentMs, Qt::PreciseTimer);
        }
        if (link->CompletedCount() != completed) {
            completed = link->CompletedCount();
            stall.setRemainingTime(s_StallLimitMs, Qt::PreciseTimer);
        }
        if (silence.hasExpired())
            return End::Silent;
        if (stall.hasExpired())
            return End::Stalled;
        if (!m_Overlay && overlay.hasExpired())
            ShowOverlay();
        AdvanceOverlay();
        qint64 next = std::min(silence.remainingTime(), stall.remainingTime());
        next = std::min(next, m_Overlay ? m_OverlayRefresh.remainingTime() : overlay.remainingTime());
        wake.start(int(std::max<qint64>(1, next)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    return End::LinkEnded;
}

// What the drain waited for: the link's work now, or as last seen when the link has ended
// meanwhile (its queue went with it) with what the model still holds.
DataCommunication::Work SessionCloser::Unsent() const
{
    if (LinkRuns())
        return m_Window.Link()->WorkLeft();
    DataCommunication::Work work = m_LastWork;
    work.model = BufDataProce::PendingWork();
    return work;
}

// One line on the terminal; returns the text for the user.
QString SessionCloser::ReportUnsent(End why, const DataCommunication::Work& unsent) const
{
    const int queued = unsent.queued;
    const int changed = unsent.model.Count();
    const bool fileLeft = m_Window.ui->QB_File_Menu->WholeUnitSavePending();
    const QByteArray reason = why == End::Silent ? QByteArray("the unit stopped answering")
        : why == End::Stalled
        ? "nothing sent to the unit completed for " + QByteArray::number(s_StallLimitMs) + " ms"
        : QByteArray("the link to the unit ended");
    qWarning("Closing: %s; not sent to the unit: %d queued requests, %d changed items%s", reason.constData(), queued,
             changed, fileLeft ? "; the whole-unit preset file was not written" : "");
    QString text = why == End::Silent ? tr("设备没有响应。")
        : why == End::Stalled         ? tr("设备长时间未完成任何请求。")
                                      : tr("与设备的连接已断开。");
    if (queued + changed > 0)
        text += QLatin1Char('\n') + tr("%1 项设置未发送到设备。").arg(queued + changed);
    if (fileLeft)
        text += QLatin1Char('\n') + tr("整机场景文件未保存。");
    return text;
}

// The window comes back from its fade under the overlay, whose indicator counts what has
// gone out of what was left when it appeared.
void SessionCloser::ShowOverlay()
{
    LoadDisplayDlg* overlay = m_Window.m_WaitDlg;
    if (!overlay)
        return;
    m_Overlay = true;
    if (m_Window.m_CloseFade)
        m_Window.m_CloseFade->stop();
    if (m_Window.windowOpacity() < 1.0)
        m_Window.setWindowOpacity(1.0);
    m_OverlayTotal = m_LastWork.Count() + 1;
    m_OverlayStep = 0;
    m_OverlayRefresh.setRemainingTime(kOverlayRefreshMs);
    overlay->setMaxRange(m_OverlayTotal);
    overlay->SetOverlayRect(m_Window.geometry());
    overlay->setPersent(0);
}

// On each pass: the indicator moves on by what has gone out (never back, never to its
// maximum, where the overlay would fade out; the maximum grows when a sequence is queued)
// and the overlay's idle timer restarts.
void SessionCloser::AdvanceOverlay()
{
    LoadDisplayDlg* overlay = m_Window.m_WaitDlg;
    if (!m_Overlay || !overlay)
        return;
    const int left = m_LastWork.Count();
    if (m_OverlayStep + left + 1 > m_OverlayTotal) {
        m_OverlayTotal = m_OverlayStep + left + 1;
        overlay->setMaxRange(m_OverlayTotal);
    }
    const int step = std::clamp(m_OverlayTotal - left - 1, m_OverlayStep, m_OverlayTotal - 1);
    if (step == m_OverlayStep && !m_OverlayRefresh.hasExpired())
        return;
    m_OverlayStep = step;
    m_OverlayRefresh.setRemainingTime(kOverlayRefreshMs);
    overlay->setPersent(m_OverlayStep);
}

void SessionCloser::OnStopSignal(int signalNumber)
{
    if (!g_UpgradeMode) {
        m_Window.ShutDown();
        return;
    }
    m_StopHeld = true;
    qWarning("Signal %d during the firmware upgrade: the program ends when the upgrade has ended", signalNumber);
}

bool SessionCloser::EndHeldStop(bool upgradeFailed)
{
    if (!m_StopHeld || g_UpgradeMode || m_Window.IsShutDown())
        return false;
    m_StopHeld = false;
    if (upgradeFailed)
        qWarning("The firmware upgrade failed; the unit may still be in its loader");
    m_Window.FinishUpgradeProcess();
    m_Window.ShutDown();
    return true;
}
