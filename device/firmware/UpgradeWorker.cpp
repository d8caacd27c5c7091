/*
 * Carries out the upgrade as a strict exchange: one command goes out, and the next waits until it
 * has been answered. The loop refills its queue from the frame builder, sends the head and acts on
 * the Outcome; the head is popped only on Answered, so a resend is simply another round with the
 * same frame. A restart swaps the device for a re-opened one in mid-transfer. Failures are posted
 * as Closed and success as UpgradeDone, while a stop ends the loop without either.
 */
#include "device/firmware/UpgradeWorker.h"

#include <algorithm>
#include <thread>

#include "device/link/FrameCodec.h"
#include "device/hid/ReportDevice.h"
#include "device/firmware/UpgradeGlobals.h"

namespace {

using Clock = std::chrono::steady_clock;

// The wake pattern: 0x43, 0x11 repeated over the 64 data bytes.
QByteArray WakeReport()
{
    // Byte 0 stays zero and the data begins at byte 1, so odd positions carry 0x43 and the last
    // byte is 0x11.
    QByteArray report(kReportSize, '\0');
    for (int i = 1; i < kReportSize; ++i)
        report[i] = char((i % 2) ? 0x43 : 0x11);
    return report;
}

// Rounds down: with less than a millisecond left it gives 0, which UpgradeRead takes as the
// deadline passed.
int MsUntil(Clock::time_point t)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return int(std::max<long long>(0, left));
}

// Whole milliseconds from now until at least t.
int MsAfter(Clock::time_point t)
{
    // Rounds up, so a pause of this length does not end before t: 1200 microseconds give 2 ms.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(t - Clock::now()).count();
    return int(std::max<long long>(0, (left + 999) / 1000));
}

}  // namespace

UpgradeWorker::UpgradeWorker(std::shared_ptr<LinkSession> session, ReportDevice* device,
                             const LinkSettings& settings, const FirmwareTransfer& transfer,
                             const UpgradeTiming& timing)
    : m_session(std::move(session)),
      m_device(device),
      m_settings(settings),
      m_timing(timing),
      m_builder(transfer)
{
}

// The worker is destroyed and the command cleared before the session is marked finished, so
// whoever sees it finished finds no command left behind by this run.
void UpgradeWorker::Run(std::shared_ptr<LinkSession> session, ReportDevice* device, LinkSettings settings,
                        FirmwareTransfer transfer, UpgradeTiming timing)
{
    {
        UpgradeWorker worker(session, device, settings, transfer, timing);
        worker.loop();
    }
    g_UpgradeCommand = 0;
    session->markFinished();
}

void UpgradeWorker::post(LinkEvent::Kind kind, int progress)
{
    LinkEvent event;
    event.kind = kind;
    event.progress = progress;
    m_session->post(event);
}

void UpgradeWorker::loop()
{
    // A report left from earlier traffic would be taken as the answer to the first command and
    // fail on its id.
    m_device->drain();
    for (;;) {
        if (m_session->stopRequested())
            return;
        // Nothing left to send before the finishing command was answered: a transfer
        // without images, which cannot end well.
        if (m_queue.empty() && !m_builder.BuildNext(m_queue)) {
            post(LinkEvent::Closed);
            return;
        }
        const UpgradeFrame head = m_queue.front();
        g_UpgradeCommand = head.command;
        Outcome outcome = UpgradeExchange(head);
        // restart() turns this outcome into Answered, Failed or Stopped, so the switch does not
        // get to see Restart itself.
        if (outcome == Outcome::Restart)
            outcome = restart();
        switch (outcome) {
        case Outcome::Answered:
            m_queue.pop_front();
            // The resend limit counts per command, not over the whole transfer.
            m_resends = 0;
            break;
        case Outcome::Resend:
            break;
        case Outcome::Failed:
            post(LinkEvent::Closed);
            return;
        case Outcome::Restart:
        case Outcome::Finished:
        case Outcome::Stopped:
            return;
        }
    }
}

UpgradeWorker::Outcome UpgradeWorker::UpgradeExchange(const UpgradeFrame& head)
{
    if (head.command == kCmdWake)
        return sendWake();
    const Outcome written = UpgradeWrite(head);
    if (written != Outcome::Answered)
        return written;
    return UpgradeRead(head.command);
}

// One report per frame. A failed write is not an outcome of its own: the reply then does
// not come, or the read sees the unit gone.
UpgradeWorker::Outcome UpgradeWorker::UpgradeWrite(const UpgradeFrame& head)
{
    // The frame starts at byte 1, so at most kReportSize - 1 bytes fit; a longer one would make
    // the report grow.
    if (head.frame.isEmpty() || head.frame.size() >= kReportSize)
        return Outcome::Failed;
    QByteArray report(kReportSize, '\0');
    report.replace(1, head.frame.size(), head.frame);
    m_device->writeReport(report, m_settings.writeTimeoutMs);
    return Outcome::Answered;
}

UpgradeWorker::Outcome UpgradeWorker::UpgradeRead(int command)
{
    // Posted once the command has been written, and again for each resend. The erase has the
    // longest reply limit, 40 s at scale 1.
    if (command == kCmdErase)
        post(LinkEvent::UpgradeErasing);
    // Set once for the command, so read slices that time out do not extend it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_timing.replyLimitMs(command));
    for (;;) {
        if (m_session->stopRequested())
            return Outcome::Stopped;
        const int left = MsUntil(deadline);
        if (left <= 0)
            return Outcome::Failed;
        // Short slices let a stop be noticed during a long wait; the last slice is cut to the time
        // left.
        const ReadResult result = m_device->readReport(m_report, std::min(m_settings.readSliceMs, left));
        if (result == ReadResult::Timeout)
            continue;
        // During a restart the unit leaves the bus, before or after its answer.
        if (result == ReadResult::Removed && command == kCmdRestart)
            return Outcome::Restart;
        // A read can also fail because the link is being stopped; that must end quietly and not as
        // a failure.
        if (result != ReadResult::Ok)
            return m_session->stopRequested() ? Outcome::Stopped : Outcome::Failed;
        return takeReply(command);
    }
}

// The reply must arrive whole in the one report and echo the command.
UpgradeWorker::Outcome UpgradeWorker::takeReply(int command)
{
    m_collector.reset();
    if (m_collector.takeInputReport(m_report) != CollectResult::Frame)
        return Outcome::Failed;
    const ReplyFrame& reply = m_collector.frame();
    // Counted before id and status are checked, so a refused frame that is sent again counts
    // twice, while a restart that ends in removal without a reply is not counted.
    post(LinkEvent::UpgradeProgress, ++m_progress);
    if (reply.id != command)
        return Outcome::Failed;
    const bool answer = reply.status == kStatusAck || reply.status == kStatusData;
    // The finishing command is not sent again: any status but an acknowledgement or data fails the
    // upgrade.
    if (command == kCmdFinish) {
        if (!answer)
            return Outcome::Failed;
        post(LinkEvent::UpgradeDone, m_builder.transfer().session.frameTotal);
        return Outcome::Finished;
    }
    if (answer)
        return command == kCmdRestart ? Outcome::Restart : Outcome::Answered;
    // Busy fails at once; other refusals are repeated. With a limit of 3 the command goes out up
    // to four times, and the fourth refusal fails.
    if (reply.status == kStatusBusy || ++m_resends > m_settings.resendLimit)
        return Outcome::Failed;
    return Outcome::Resend;
}

// One wake report per interval for the wake length; nothing is answered.
UpgradeWorker::Outcome UpgradeWorker::sendWake()
{
    post(LinkEvent::UpgradeWaking);
    const QByteArray report = WakeReport();
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds(m_timing.wakeLengthMs());
    const auto interval = std::chrono::milliseconds(m_timing.wakeIntervalMs());
    // Times are counted from the start and not from the last write, so slow writes do not stretch
    // the pattern. At scale 1 reports are due at 0, 20 and so on to 980 ms, 50 in all.
    for (auto next = start; next < end; next += interval) {
        if (!m_session->pause(MsAfter(next)))
            return Outcome::Stopped;
        // Nothing answers the wake pattern, so here a failed write must count as a failure itself.
        if (!m_device->writeReport(report, m_settings.writeTimeoutMs))
            return m_session->stopRequested() ? Outcome::Stopped : Outcome::Failed;
    }
    // Waits out the interval after the last report, so the first command does not follow early.
    return m_session->pause(MsAfter(end)) ? Outcome::Answered : Outcome::Stopped;
}

// The unit boots into its loader; then the GUI thread re-opens it by its USB location.
UpgradeWorker::Outcome UpgradeWorker::restart()
{
    if (!m_session->pause(m_timing.restartWaitMs()))
        return Outcome::Stopped;
    ReportDevice* device = nullptr;
    // The wait covers the re-open's own limit plus 2 s at scale 1, so a slow re-open can still
    // answer in time.
    if (!m_session->requestReopen(m_timing.reopenAnswerMs(), &device))
        return m_session->stopRequested() ? Outcome::Stopped : Outcome::Failed;
    // The request was answered, but no unit could be opened.
    if (!device)
        return Outcome::Failed;
    // From here on the exchange runs on the new device. Answered makes the loop drop the restart
    // frame, and the builder's steps carry on where they were.
    m_device = device;
    m_device->drain();
    return Outcome::Answered;
}
