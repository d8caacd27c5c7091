/*
 * Carries requests from the GUI thread to the protocol worker and events back. The worker sleeps
 * on m_wake for requests, answers and the stop; the GUI thread is woken by a queued onLinkNotify
 * call and then takes events and asks. An ask stays outstanding until answered() is called, and no
 * second one is made before that. A stop is final, since nothing sets m_stop back to false.
 */
#include "device/link/LinkSession.h"

#include <QMetaObject>

#include "device/hid/ReportDevice.h"

#include <chrono>

LinkSession::LinkSession(QObject* target) : m_target(target) {}

LinkSession::~LinkSession()
{
    if (m_adopted)
        m_adopted->close();
}

void LinkSession::adoptDevice(std::unique_ptr<ReportDevice> device)
{
    m_adopted = std::move(device);
}

void LinkSession::append(const std::vector<QueuedRequest>& block)
{
    if (block.empty())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.insert(m_queue.end(), block.begin(), block.end());
    // pause() and requestReopen() wait on the same condition variable; their predicates send them
    // back to sleep.
    m_wake.notify_all();
}

bool LinkSession::head(QueuedRequest& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty())
        return false;
    // The request is copied and stays in the queue until removeHead(), so an exchange can be
    // repeated.
    out = m_queue.front();
    return true;
}

void LinkSession::removeHead()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // clear() or requestStop() may have emptied the queue since head() was called.
    if (!m_queue.empty())
        m_queue.pop_front();
}

void LinkSession::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
}

int LinkSession::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_queue.size());
}

QList<QueuedRequest> LinkSession::snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<QueuedRequest> list;
    for (const QueuedRequest& r : m_queue)
        list.append(r);
    return list;
}

bool LinkSession::askLocked()
{
    // The caller holds m_mutex. m_asked keeps repeated calls down to one ask, while m_askPosted is
    // the part that takeAsk() uses up.
    if (!m_detectorOn || m_asked || m_stop)
        return false;
    m_asked = true;
    m_askPosted = true;
    notifyLocked();
    return true;
}

bool LinkSession::waitForRequest()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Each wake-up goes through askLocked() again, so if answered() came without a new request,
    // the next ask goes out from here.
    while (!m_stop && m_queue.empty()) {
        askLocked();
        m_wake.wait(lock);
    }
    return !m_stop;
}

void LinkSession::askAhead(int lookahead)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (int(m_queue.size()) < lookahead)
        askLocked();
}

bool LinkSession::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Only m_stop ends the pause early; an append() or answered() meanwhile does not shorten it.
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop; });
    return !m_stop;
}

void LinkSession::post(LinkEvent event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stop)
        return;
    m_events.push_back(std::move(event));
    notifyLocked();
}

bool LinkSession::stopRequested() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

void LinkSession::markFinished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = true;
    m_done.notify_all();
}

bool LinkSession::requestReopen(int ms, ReportDevice** device)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stop)
        return false;
    m_reopenAsked = true;
    // Cleared before the wait, so the answer to an earlier request cannot satisfy this one.
    m_reopenAnswered = false;
    LinkEvent event;
    event.kind = LinkEvent::UpgradeReopen;
    m_events.push_back(event);
    notifyLocked();
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop || m_reopenAnswered; });
    // After a time-out, this makes answerReopen() ignore an answer that comes late.
    m_reopenAsked = false;
    if (m_stop || !m_reopenAnswered)
        return false;
    *device = m_reopened;
    return true;
}

void LinkSession::answerReopen(ReportDevice* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_reopenAsked)
        return;
    m_reopened = device;
    m_reopenAnswered = true;
    m_wake.notify_all();
}

bool LinkSession::takeEvent(LinkEvent& event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared whether or not an event is found, so the next post or ask queues a new call.
    m_notifyPending = false;
    if (m_events.empty())
        return false;
    event = std::move(m_events.front());
    m_events.pop_front();
    return true;
}

bool LinkSession::takeAsk()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool asked = m_askPosted;
    m_askPosted = false;
    return asked;
}

void LinkSession::answered()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_asked = false;
    m_wake.notify_all();
}

void LinkSession::enableDetector()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_detectorOn = true;
    // A worker already asleep in waitForRequest() has to wake up to make its first ask.
    m_wake.notify_all();
}

void LinkSession::requestStop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    // Without a target, notifyLocked() queues no more calls; one queued earlier may still arrive,
    // and finds m_events empty.
    m_target = nullptr;
    m_events.clear();
    m_queue.clear();
    m_wake.notify_all();
}

bool LinkSession::waitFinished(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The flag is tested before sleeping, so a worker that has already finished gives true at
    // once.
    return m_done.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_finished; });
}

void LinkSession::notifyLocked()
{
    // The caller holds m_mutex. One pending call stands for all events posted before it runs, so
    // the receiver has to take events until none is left.
    if (!m_target || m_notifyPending)
        return;
    m_notifyPending = true;
    // Queued, so the slot runs later from the target's event loop and not here, where m_mutex is
    // held.
    QMetaObject::invokeMethod(m_target, "onLinkNotify", Qt::QueuedConnection);
}
