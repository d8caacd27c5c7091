#include "app/SessionCloser.h"

#include <algorithm>

#include <QCoreApplication>
#include <QTimer>

#include "app/ClosingView.h"
#include "app/LoadDisplayDlg.h"
#include "app/Startup.h"
#include "controls/MessagePresenter.h"
#include "controls/RangeWarnings.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/hid/DeviceGlobals.h"

namespace {
constexpr int kStallLimitMs = 30000;
int s_StallLimitMs = kStallLimitMs;
// The overlay hides itself after its idle time without progress: it is told again sooner.
constexpr int kOverlayRefreshMs = LoadDisplayDlg::kIdleHideMs / 2;
constexpr int kMsgWarning = 1;
// A link's end has no fade: the overlay comes once its drain has lasted this long.
constexpr int kLinkEndOverlayMs = 250;

QByteArray TerminalText(const QString& text)
{
    return text.split(QLatin1Char('\n')).join(QStringLiteral("; ")).toUtf8();
}
} // namespace

SessionCloser::SessionCloser(ClosingView& view, QObject* parent) : QObject(parent), m_View(view) {}

void SessionCloser::SetStallLimit(int ms) { s_StallLimitMs = ms > 0 ? ms : kStallLimitMs; }

void SessionCloser::MarkBegun()
{
    if (!m_Clock.isValid())
        m_Clock.start();
}

// The user is told once the link has ended, before closing ends.
void SessionCloser::Close(DataCommunication* link, std::function<bool()> savePending)
{
    MarkBegun();
    m_Running = true;
    UpgradeLeft upgrade;
    upgrade.cut = link && g_UpgradeMode;
    upgrade.notStarted = m_UpgradeNotStarted || (!g_UpgradeMode && g_UpgradeInProgress);
    const qint64 toOverlay = std::max<qint64>(0, CloseFadeDurationMs() - m_Clock.elapsed());
    const Drained drained = DrainAndEnd(link, std::move(savePending), toOverlay, [this] { emit endLink(); });
    // A notice of values out of range waits for the event loop, which closing does not reach.
    RangeWarnings::Flush();
    int kind = kMsgWarning;
    QStringList lines = Report("Closing", drained, upgrade, kind);
    if (!m_Carried.isEmpty()) {
        lines = m_Carried + lines;
        kind = kMsgWarning;
        m_Carried.clear();
    }
    if (!lines.isEmpty())
        m_View.ShowClosingNotice(lines.join(QLatin1Char('\n')), kind);
    m_Running = false;
    emit ended();
}

// The presenter keeps what lands while the link drains, as while closing; a close asked
// meanwhile leaves it so for the closing that follows.
SessionCloser::LinkEnd SessionCloser::EndLink(DataCommunication* link, std::function<bool()> savePending,
                                              const std::function<void()>& endLink)
{
    m_Running = true;
    m_EndingLink = true;
    m_CloseAsked = false;
    MessagePresenter::setClosing(true);
    const Drained drained = DrainAndEnd(link, std::move(savePending), kLinkEndOverlayMs, endLink);
    LinkEnd end;
    end.kind = kMsgWarning;
    end.lines = Report("Ending the link", drained, UpgradeLeft(), end.kind);
    end.closeAsked = m_CloseAsked;
    m_EndingLink = false;
    m_CloseAsked = false;
    m_Running = false;
    if (end.closeAsked)
        m_Carried = end.lines;
    else
        MessagePresenter::setClosing(false);
    return end;
}

SessionCloser::Drained SessionCloser::DrainAndEnd(DataCommunication* link, std::function<bool()> savePending,
                                                  qint64 toOverlay, const std::function<void()>& endLink)
{
    m_Link = link;
    m_SavePending = savePending ? std::move(savePending) : [] { return false; };
    // A save cut off before the drain began was not waiting for it.
    m_SaveAtStart = LinkRuns() && m_SavePending();
    Drained drained;
    drained.why = LinkRuns() ? Drain(toOverlay) : End::Done;
    if (LinkRuns())
        Look();
    drained.fileLeft = m_SaveAtStart && m_SavePending();
    m_View.HideOverlay();
    m_Overlay = false;
    endLink();
    m_Link = nullptr;
    return drained;
}

bool SessionCloser::LinkRuns() const { return m_Link && g_UsbLinked && !g_UpgradeMode; }

// Reads bring nothing to the unit: they are waited for only while a whole-unit save waits
// for them.
bool SessionCloser::Waits(const DataCommunication::Work& work) const
{
    return work.ChangesUnit() || (work.Reads() && m_SaveAtStart && m_SavePending());
}

void SessionCloser::Look()
{
    m_LastWork = m_Link->WorkLeft();
    m_LastLacking = m_Link->SettingsLacking();
}

// Goes on while something the unit lacks is left, the unit answers and something it is sent
// completes: it ends when nothing is left, when the unit has been silent for "LinkDrainMs",
// when nothing has completed for the stall limit, or with the link. After toOverlay ms the
// wait overlay shows the drain (at once when the overlay is up already). It sleeps until the
// next event; a precise timer wakes it at the nearest of its limits.
SessionCloser::End SessionCloser::Drain(qint64 toOverlayMs)
{
    const int silentMs = LinkDrainMs();
    QDeadlineTimer silence(silentMs, Qt::PreciseTimer);
    QDeadlineTimer stall(s_StallLimitMs, Qt::PreciseTimer);
    const QDeadlineTimer overlay(m_View.OverlayVisible() ? 0 : toOverlayMs, Qt::PreciseTimer);
    int answers = m_Link->AnswerCount();
    int completed = m_Link->CompletedCount();
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (LinkRuns()) {
        Look();
        if (!Waits(m_LastWork))
            return End::Done;
        if (m_Link->AnswerCount() != answers) {
            answers = m_Link->AnswerCount();
            silence.setRemainingTime(silentMs, Qt::PreciseTimer);
        }
        if (m_Link->CompletedCount() != completed) {
            completed = m_Link->CompletedCount();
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

// Terminal lines (each begins with who), and the lines for the user: why the drain gave up
// and what the unit lacks then, the file left unwritten, an upgrade cut off or not started,
// and every outcome kept meanwhile (kind: a single one's own).
QStringList SessionCloser::Report(const char* who, const Drained& drained, UpgradeLeft upgrade, int& kind) const
{
    QStringList lines;
    const End why = drained.why;
    const bool fileLeft = drained.fileLeft;
    const UnitItems::Lacking lacking = why == End::Done ? UnitItems::Lacking() : m_LastLacking;
    if (why == End::LinkEnded || lacking.Count() > 0 || fileLeft) {
        const QByteArray reason = why == End::Silent ? QByteArray("the unit stopped answering")
            : why == End::Stalled
            ? "nothing sent to the unit completed for " + QByteArray::number(s_StallLimitMs) + " ms"
            : why == End::LinkEnded ? QByteArray("the link to the unit ended")
                                    : QByteArray("the link to the unit is closed");
        qWarning("%s: %s; not sent to the unit: %d settings; sent and not confirmed: %d settings%s", who,
                 reason.constData(), lacking.unsent, lacking.unconfirmed,
                 fileLeft ? "; the whole-unit preset file was not written" : "");
        if (why != End::Done)
            lines << (why == End::Silent    ? tr("设备没有响应。")
                          : why == End::Stalled ? tr("设备长时间未完成任何请求。")
                                                : tr("与设备的连接已断开。"));
        if (lacking.unsent > 0)
            lines << tr("%1 项设置未发送到设备。").arg(lacking.unsent);
        if (lacking.unconfirmed > 0)
            lines << tr("%1 项设置已发送，但设备未确认。").arg(lacking.unconfirmed);
        if (fileLeft)
            lines << tr("整机场景文件未保存。");
    }
    if (upgrade.cut) {
        qWarning("%s: the firmware upgrade was cut off; the unit may still be in its loader", who);
        lines << tr("固件更新未完成。");
    }
    if (upgrade.notStarted) {
        qWarning("%s: the firmware upgrade was not started", who);
        lines << tr("固件更新未开始。");
    }
    const QList<MessagePresenter::Kept> kept = MessagePresenter::takeKept();
    for (const MessagePresenter::Kept& message : kept) {
        qWarning("%s: %s", who, TerminalText(message.text).constData());
        lines << message.text;
    }
    if (lines.size() == 1 && kept.size() == 1)
        kind = kept.first().kind;
    return lines;
}

// The overlay's indicator counts what has gone out of what was left when it appeared.
void SessionCloser::ShowOverlay()
{
    m_Overlay = true;
    m_OverlayTotal = m_LastWork.Count() + 1;
    m_OverlayStep = 0;
    m_OverlayRefresh.setRemainingTime(kOverlayRefreshMs);
    m_View.ShowOverlay(m_OverlayTotal);
}

// On each pass: the indicator moves on by what has gone out (never back, never to its
// maximum, where the overlay would fade out; the maximum grows when a sequence is queued)
// and the overlay's idle timer restarts.
void SessionCloser::AdvanceOverlay()
{
    if (!m_Overlay)
        return;
    const int left = m_LastWork.Count();
    const bool grown = m_OverlayStep + left + 1 > m_OverlayTotal;
    if (grown)
        m_OverlayTotal = m_OverlayStep + left + 1;
    const int step = std::clamp(m_OverlayTotal - left - 1, m_OverlayStep, m_OverlayTotal - 1);
    if (!grown && step == m_OverlayStep && !m_OverlayRefresh.hasExpired())
        return;
    m_OverlayStep = step;
    m_OverlayRefresh.setRemainingTime(kOverlayRefreshMs);
    m_View.SetOverlayStep(m_OverlayStep, m_OverlayTotal);
}

void SessionCloser::OnStopSignal(int signalNumber)
{
    if (UpgradeUnderWay()) {
        m_StopHeld = true;
        qWarning("Signal %d during the firmware upgrade: the program ends when the upgrade has ended", signalNumber);
        return;
    }
    if (EndingLink()) {
        m_CloseAsked = true;
        return;
    }
    emit closeRequested();
}

bool SessionCloser::EndHeldStop(UpgradeEnd how)
{
    if (!m_StopHeld || UpgradeUnderWay())
        return false;
    m_StopHeld = false;
    if (how == UpgradeEnd::Failed)
        qWarning("The firmware upgrade failed; the unit may still be in its loader");
    m_UpgradeNotStarted = how == UpgradeEnd::NotStarted;
    return true;
}
