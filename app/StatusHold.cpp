/*
 * Keeps one deadline and a single-shot timer: Hold sets or extends the deadline, CheckExpired
 * clears the hold once it has passed, and g_StatusUpdateHold is updated along with the held state.
 */
#include "app/StatusHold.h"

#include <QElapsedTimer>
#include <algorithm>

bool g_StatusUpdateHold = false;

namespace {
qint64 MonotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
} // namespace

StatusHold::StatusHold() : m_Clock(MonotonicMs)
{
    m_Timer.setSingleShot(true);
    connect(&m_Timer, &QTimer::timeout, this, &StatusHold::CheckExpired);
}

StatusHold& StatusHold::Instance()
{
    static StatusHold hold;
    return hold;
}

void StatusHold::Hold(int ms)
{
    const qint64 deadline = Now() + std::max(0, ms);
    // With a hold until 1500, Hold(200) at 1100 would end at 1300, so 1500 stays. After Clear the
    // old deadline no longer counts.
    m_Deadline = m_Held ? std::max(m_Deadline, deadline) : deadline;
    m_Held = true;
    g_StatusUpdateHold = true;
    m_Timer.start(int(std::max<qint64>(0, m_Deadline - Now())));
}

void StatusHold::Clear()
{
    m_Timer.stop();
    m_Held = false;
    g_StatusUpdateHold = false;
}

void StatusHold::CheckExpired()
{
    if (!m_Held)
        return;
    // A coarse timer can fire slightly early, so the clock decides.
    const qint64 left = m_Deadline - Now();
    if (left > 0) {
        m_Timer.start(int(left));
        return;
    }
    Clear();
}

void StatusHold::SetClock(std::function<qint64()> clock)
{
    m_Clock = clock ? std::move(clock) : std::function<qint64()>(MonotonicMs);
}
