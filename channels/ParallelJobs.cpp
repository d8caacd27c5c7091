#include "channels/ParallelJobs.h"

#include <QAtomicInt>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>

namespace {

constexpr int kMaxThreads = 4;

QThreadPool& Pool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::max(1, ParallelThreadCount() - 1));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

} // namespace

int ParallelThreadCount()
{
    return qBound(1, QThread::idealThreadCount(), kMaxThreads);
}

void RunParallel(int count, const std::function<void(int)>& job)
{
    const int helpers = std::min(count, ParallelThreadCount()) - 1;
    if (helpers <= 0) {
        for (int i = 0; i < count; ++i)
            job(i);
        return;
    }
    // Every thread, the caller too, takes the next job until none is left: a helper that
    // starts late finds nothing to do, and the caller never waits for work not begun.
    QAtomicInt next(0);
    QSemaphore done;
    auto work = [&] {
        for (int i = next.fetchAndAddRelaxed(1); i < count; i = next.fetchAndAddRelaxed(1))
            job(i);
    };
    for (int i = 0; i < helpers; ++i)
        Pool().start([&] {
            work();
            done.release();
        });
    work();
    done.acquire(helpers);
}
