/*
 * Sends one request at a time to the device until the session stops or the link is lost. loop()
 * copies the head request, exchange() writes it as reports and then reads reports until the
 * dispatcher settles what the answer means. An accepted answer takes the request off the queue and
 * goes to the GUI thread as an event. Writing and reading share one time limit, counted from the
 * start of the exchange.
 */
#include "device/link/ProtocolWorker.h"

#include "device/hid/ReportDevice.h"
#include "device/link/FrameCodec.h"

#include <algorithm>

ProtocolWorker::ProtocolWorker(std::shared_ptr<LinkSession> session, ReportDevice* device,
                               const LinkSettings& settings)
    : m_session(std::move(session)), m_device(device), m_settings(settings)
{
}

void ProtocolWorker::Run(std::shared_ptr<LinkSession> session, ReportDevice* device, LinkSettings settings)
{
    {
        // The inner scope destroys the worker before markFinished() reports the end. The session
        // is copied in, not moved, because it is still needed afterwards.
        ProtocolWorker worker(session, device, settings);
        worker.loop();
    }
    session->markFinished();
}

void ProtocolWorker::loop()
{
    m_device->drain();
    while (m_session->waitForRequest()) {
        QueuedRequest head;
        // The queue may have been emptied since the wait ended; waiting again also notices a stop.
        if (!m_session->head(head))
            continue;
        if (head.frame.isEmpty()) {
            m_session->removeHead();
            continue;
        }
        // Asking before the exchange lets the GUI thread queue more requests while this thread
        // waits for the unit.
        m_session->askAhead(m_settings.lookahead);
        const Outcome outcome = exchange(head);
        if (outcome == Outcome::Lost) {
            // Only a lost link is reported; after a stop, post() would drop the event anyway.
            LinkEvent closed;
            closed.kind = LinkEvent::Closed;
            m_session->post(closed);
            return;
        }
        if (outcome == Outcome::Stopped || !m_session->pause(m_settings.exchangePauseMs))
            return;
    }
}

int ProtocolWorker::remainingMs() const
{
    const auto elapsed = std::chrono::steady_clock::now() - m_start;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // With a limit of 5000 ms and 5200 ms elapsed, the difference of -200 becomes 0, which the
    // callers take as time-out.
    return int(std::max<long long>(0, m_settings.replyTimeoutMs - ms));
}

ProtocolWorker::Outcome ProtocolWorker::exchange(const QueuedRequest& request)
{
    m_start = std::chrono::steady_clock::now();
    if (!m_chunker.setFrame(request.frame)) {
        m_session->removeHead();  // empty or too long: cannot be sent, so nothing answers it
        return Outcome::Done;
    }
    const Outcome written = writeRequest();
    if (written != Outcome::Done)
        return written;
    return readReply(request);
}

ProtocolWorker::Outcome ProtocolWorker::writeRequest()
{
    while (m_chunker.nextReport(m_report)) {
        if (m_session->stopRequested())
            return Outcome::Stopped;
        const int remaining = remainingMs();
        // The shorter limit counts: with 300 ms left, a write limit of 1000 ms becomes 300. A
        // failed write during a stop is not counted as a lost link.
        if (remaining <= 0 || !m_device->writeReport(m_report, std::min(m_settings.writeTimeoutMs, remaining)))
            return m_session->stopRequested() ? Outcome::Stopped : Outcome::Lost;
    }
    return Outcome::Done;
}

ProtocolWorker::Outcome ProtocolWorker::readReply(const QueuedRequest& request)
{
    for (;;) {
        if (m_session->stopRequested())
            return Outcome::Stopped;
        const int remaining = remainingMs();
        if (remaining <= 0)
            return Outcome::Lost;
        const ReadResult result = m_device->readReport(m_report, std::min(m_settings.readSliceMs, remaining));
        // An empty slice is no failure; remainingMs() decides when to give up.
        if (result == ReadResult::Timeout)
            continue;
        if (result != ReadResult::Ok)
            return m_session->stopRequested() ? Outcome::Stopped : Outcome::Lost;
        if (m_collector.takeInputReport(m_report) != CollectResult::Frame)
            continue;
        switch (m_dispatcher.dispatch(m_collector.frame(), request.frame)) {
        case ReplyAction::KeepReading:
            // Goes on with the for loop. A busy status or an answer to another request does not
            // extend the time limit.
            continue;
        case ReplyAction::Acknowledged:
        case ReplyAction::Data: {
            // Removed before the event is posted, so the GUI thread no longer finds the answered
            // request in the queue.
            m_session->removeHead();
            LinkEvent event;
            event.reply = m_collector.frame();
            // A private copy, so no payload buffer is shared between the threads.
            event.reply.payload = QByteArray(event.reply.payload.constData(), event.reply.payload.size());
            event.progress = request.progress;
            event.readBack = request.readBack;
            FrameHeader asked;
            // dispatch() has already read this header to match the reply, so here the kind alone
            // decides.
            event.read = ReadFrameHeader(request.frame, asked) && asked.kind == kKindRead;
            if (!event.read)
                event.written = QByteArray(request.frame.constData(), request.frame.size());
            m_session->post(event);
            return Outcome::Done;
        }
        case ReplyAction::Resend:
            // The request is still first in the queue, so loop() sends it again after the pause,
            // with a new time limit.
            return Outcome::Done;
        case ReplyAction::LinkLost:
            return Outcome::Lost;
        }
    }
}
