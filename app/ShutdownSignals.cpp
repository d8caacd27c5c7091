/*
 * Carries stop signals from the handler into Qt's event loop. The handler writes the signal number
 * to one end of a socket pair; the notifier on the other end calls ReadSignal, which emits it. The
 * descriptors and saved actions are process-wide, shared by InstallHandlers, the handler and the
 * one active object, whose destructor resets them so that a later object can install again.
 */
#include "app/ShutdownSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_SignalFds[2] = {-1, -1};
ShutdownSignals* s_Instance = nullptr;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = int(sizeof kSignals / sizeof kSignals[0]);
// The action each signal had when the handlers were installed, and whether ours replaced it.
struct sigaction g_FoundActions[kSignalCount];
bool g_Replaced[kSignalCount] = {};

extern "C" void OnShutdownSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    // The interrupted code may be about to read errno, which write() can change.
    const int saved = errno;
    // The end is non-blocking, so a full pair loses the byte instead of hanging the interrupted
    // thread.
    [[maybe_unused]] const ssize_t written = ::write(g_SignalFds[0], &byte, 1);
    errno = saved;
}

void CloseFds()
{
    for (int& fd : g_SignalFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
} // namespace

bool ShutdownSignals::InstallHandlers()
{
    if (g_SignalFds[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_SignalFds) != 0)
        return false;
    ::fcntl(g_SignalFds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_SignalFds[1], F_SETFL, O_NONBLOCK);
    struct sigaction action = {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A signal the program was started with ignored (nohup, a background job of a script)
    // stays ignored.
    for (int i = 0; i < kSignalCount; ++i) {
        // The first call only queries, so an ignored signal is not caught even briefly.
        g_Replaced[i] = ::sigaction(kSignals[i], nullptr, &g_FoundActions[i]) == 0
            && g_FoundActions[i].sa_handler != SIG_IGN && ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
    return true;
}

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent)
{
    if (s_Instance || !InstallHandlers())
        return;
    s_Instance = this;
    m_Notifier = new QSocketNotifier(g_SignalFds[1], QSocketNotifier::Read, this);
    connect(m_Notifier, &QSocketNotifier::activated, this, &ShutdownSignals::ReadSignal);
}

ShutdownSignals::~ShutdownSignals()
{
    if (s_Instance != this)
        return;
    s_Instance = nullptr;
    // The old actions go back before the pair closes; otherwise a signal in between would make the
    // handler write to a closed descriptor.
    for (int i = 0; i < kSignalCount; ++i) {
        if (g_Replaced[i])
            ::sigaction(kSignals[i], &g_FoundActions[i], nullptr);
        g_Replaced[i] = false;
    }
    delete m_Notifier;
    CloseFds();
}

void ShutdownSignals::ReadSignal()
{
    unsigned char byte = 0;
    // The non-blocking read ends the loop once the pair is empty; two waiting bytes give two
    // emissions.
    while (::read(g_SignalFds[1], &byte, 1) == 1) {
        m_Received = true;
        emit received(byte);
    }
}
