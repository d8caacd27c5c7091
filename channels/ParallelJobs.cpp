/*
 * Spreads a batch of numbered jobs over the calling thread and a set of sleeping helper threads.
 * RunParallel runs a batch inline when one thread is enough; otherwise it publishes the job under
 * a mutex, wakes the helpers and works beside them. All of them draw job numbers from one atomic
 * counter, so a fast thread takes more jobs and no number runs twice.
 */
#include "channels/ParallelJobs.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxThreads = 4;
std::atomic<int> g_threadLimit{kMaxThreads};

// Helper threads that sleep between batches. A batch is open from its start until the
// caller has run out of jobs; a helper that wakes later leaves it alone, so the caller waits
// only for the helpers still inside a job, never for one the system has not woken yet.
class Helpers {
public:
    explicit Helpers(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] { Loop(); });
    }

    ~Helpers()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    void Run(int count, const std::function<void(int)>& job)
    {
        std::lock_guard<std::mutex> oneBatch(m_batch);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = &job;
            m_count = count;
            // No helper can still be drawing numbers here, because the previous Run left only
            // after m_inside had fallen to 0.
            m_next = 0;
            m_open = true;
            ++m_generation;
        }
        m_wake.notify_all();
        Work();
        std::unique_lock<std::mutex> lock(m_mutex);
        // Once this is false under the mutex no helper can enter, so m_inside only falls. The wait
        // keeps the caller's job object alive until the last helper has left it.
        m_open = false;
        m_done.wait(lock, [this] { return m_inside == 0; });
        m_job = nullptr;
    }

private:
    void Work()
    {
        // Each thread overshoots once: 3 jobs on two threads draw 0 to 4, and the draws 3 and 4
        // end the loops.
        for (int i = m_next.fetch_add(1); i < m_count; i = m_next.fetch_add(1))
            (*m_job)(i);
    }

    void Loop()
    {
        unsigned seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop)
                return;
            seen = m_generation;
            if (!m_open)
                continue;
            ++m_inside;
            lock.unlock();
            Work();
            lock.lock();
            if (--m_inside == 0)
                m_done.notify_all();
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_batch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int)>* m_job = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};
    unsigned m_generation = 0;
    int m_inside = 0;
    bool m_open = false;
    bool m_stop = false;
};

} // namespace

int ParallelThreadCount()
{
    return qBound(1, QThread::idealThreadCount(), g_threadLimit.load());
}

void LimitParallelThreads(int most)
{
    g_threadLimit = qBound(1, most, kMaxThreads);
}

void RunParallel(int count, const std::function<void(int)>& job)
{
    if (std::min(count, ParallelThreadCount()) <= 1) {
        for (int i = 0; i < count; ++i)
            job(i);
        return;
    }
    // Built at the first parallel batch, so the number of helpers is fixed by the limit in force
    // then.
    static Helpers helpers(ParallelThreadCount() - 1);
    helpers.Run(count, job);
}
