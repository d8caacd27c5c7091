// A waiter's condition variable deleted without a hand-over: a race that the
// ThreadSanitizer suppressions must still report (they cover Qt's own code only).
#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

struct Session {
    std::mutex mutex;
    std::condition_variable wake;
    bool go = false;
};

} // namespace

int main()
{
    auto* session = new Session;
    std::thread waiter([session] {
        std::unique_lock<std::mutex> lock(session->mutex);
        session->wake.wait(lock, [session] { return session->go; });
    });
    usleep(100000);
    {
        std::lock_guard<std::mutex> lock(session->mutex);
        session->go = true;
    }
    session->wake.notify_one();
    usleep(200000);
    delete session;
    waiter.join();
    return 0;
}
