// Runs a test in folders of its own: a fresh folder below ROOT holds its temporary folder
// (TMPDIR), its runtime folder (XDG_RUNTIME_DIR) and its home (HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME). When the test ends, processes it left running are named and killed, and
// what it left in its temporary or runtime folder is named; either fails the run. Then the
// folder goes.
//   own_folders ROOT PROGRAM [ARGUMENTS...]
// The exit code is the test's own; 128 + the signal for a test killed by one, or for a run
// stopped by SIGINT, SIGTERM or SIGHUP (passed on to the test) that the test did not fail;
// 1 for a test that passed but left something behind, or when the runner cannot make its
// folders, start the test or wait for it; 127 when the program cannot be run.
#include <dirent.h>
#include <ftw.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFailed = 1;
constexpr int kCannotRun = 127;
// The stop signals the runner passes on to the test.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t s_child = 0;
volatile sig_atomic_t s_stopSignal = 0;

void Forward(int signalNumber)
{
    s_stopSignal = signalNumber;
    if (s_child > 0)
        kill(s_child, signalNumber);
}

void SetHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

bool MakeFolder(const std::string& path)
{
    if ((mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && chmod(path.c_str(), 0700) == 0)
        return true;
    std::fprintf(stderr, "own_folders: cannot make %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void RemoveTree(const std::string& path)
{
    if (nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) != 0)
        std::fprintf(stderr, "own_folders: cannot remove %s: %s\n", path.c_str(), std::strerror(errno));
}

// Qt makes its runtime folder in the temporary folder, named "runtime-" and the user's name,
// when a program runs without XDG_RUNTIME_DIR; it is meant to stay while the user is logged in.
std::string QtRuntimeName()
{
    const passwd* user = getpwuid(getuid());
    return std::string("runtime-") + (user ? user->pw_name : "");
}

// What is in the folder, but for the name allowed to stay; false when it cannot be read.
bool LeftIn(const std::string& folder, const std::string& allowed, std::vector<std::string>& left)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != allowed)
            left.push_back(name);
    }
    const bool read = errno == 0;
    closedir(dir);
    return read;
}

// Names what the test left in one of its folders; true when it left nothing.
bool LeftNothing(const std::string& folder, const char* what, const std::string& allowed)
{
    std::vector<std::string> left;
    if (!LeftIn(folder, allowed, left)) {
        std::fprintf(stderr, "own_folders: cannot read the %s folder %s: %s\n", what, folder.c_str(),
                     std::strerror(errno));
        return false;
    }
    for (const std::string& name : left)
        std::fprintf(stderr, "own_folders: left in the %s folder: %s\n", what, name.c_str());
    return left.empty();
}

struct Process {
    pid_t pid;
    char state;
    std::string name;
};

// The runner's children as /proc lists them: the test's own processes it left behind are
// handed to the runner, their subreaper, when their parent ends.
std::vector<Process> Children()
{
    std::vector<Process> children;
    DIR* dir = opendir("/proc");
    if (!dir)
        return children;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(dir)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream file("/proc/" + std::string(entry->d_name) + "/stat");
        std::string stat;
        std::getline(file, stat);
        // pid (name) state ppid ...; the name may hold spaces and parentheses.
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == self)
            children.push_back({pid, state, stat.substr(open + 1, close - open - 1)});
    }
    closedir(dir);
    return children;
}

// Kills what the test left running, and what that left in turn; true when nothing was left.
bool EndLeftProcesses()
{
    bool none = true;
    for (int round = 0; round < 100; ++round) {
        int status = 0;
        while (waitpid(-1, &status, WNOHANG) > 0) {
        }
        bool found = false;
        for (const Process& p : Children()) {
            if (p.state == 'Z')
                continue;
            found = true;
            std::fprintf(stderr, "own_folders: still running when the test ended: %d (%s)\n", int(p.pid),
                         p.name.c_str());
            kill(p.pid, SIGKILL);
            while (waitpid(p.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        if (!found)
            return none;
        none = false;
    }
    return false;
}

// The stop signals, blocked while the test starts.
sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kStopSignals)
        sigaddset(&set, signalNumber);
    return set;
}

[[noreturn]] void RunChild(const std::string& base, pid_t parent, const sigset_t& mask, char** argv)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A stop passed on before the program runs ends it.
    for (int signalNumber : kStopSignals)
        SetHandler(signalNumber, SIG_DFL);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (getppid() != parent)
        _exit(kCannotRun);
    const std::string home = base + "/home";
    setenv("TMPDIR", (base + "/tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    execvp(argv[0], argv);
    std::fprintf(stderr, "own_folders: cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(kCannotRun);
}

// The test's end: its exit code, or 128 + the signal that killed it; a failed wait fails.
int WaitFor(pid_t child, const char* program)
{
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended != child) {
        std::fprintf(stderr, "own_folders: cannot wait for %s: %s\n", program, std::strerror(errno));
        return kFailed;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "own_folders: %s was killed by signal %d (%s)\n", program, WTERMSIG(status),
                     strsignal(WTERMSIG(status)));
        return 128 + WTERMSIG(status);
    }
    return kFailed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: own_folders ROOT PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    // An ignored SIGCHLD, inherited, would have the kernel reap the test before the runner
    // sees how it ended.
    SetHandler(SIGCHLD, SIG_DFL);
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("own_folders: cannot become the subreaper of the test's processes");
        return kFailed;
    }
    const std::string root = argv[1];
    if (!MakeFolder(root))
        return kFailed;
    std::string base = root + "/XXXXXX";
    if (!mkdtemp(base.data())) {
        std::fprintf(stderr, "own_folders: cannot make a folder in %s: %s\n", root.c_str(), std::strerror(errno));
        return kFailed;
    }
    const std::string tmp = base + "/tmp";
    const std::string runtime = base + "/runtime";
    const std::string home = base + "/home";
    for (const std::string& folder : {tmp, runtime, home, home + "/.config", home + "/.local", home + "/.local/share"}) {
        if (!MakeFolder(folder)) {
            RemoveTree(base);
            return kFailed;
        }
    }
    for (int signalNumber : kStopSignals)
        SetHandler(signalNumber, Forward);
    const sigset_t stops = StopSignals();
    sigset_t mask;
    sigprocmask(SIG_BLOCK, &stops, &mask);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("own_folders: fork");
        RemoveTree(base);
        return kFailed;
    }
    if (child == 0)
        RunChild(base, parent, mask, argv + 2);
    s_child = child;
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    int code = WaitFor(child, argv[2]);
    // Its number may be another process's from now on.
    s_child = 0;
    bool clean = EndLeftProcesses();
    clean = LeftNothing(tmp, "temporary", QtRuntimeName()) && clean;
    clean = LeftNothing(runtime, "runtime", std::string()) && clean;
    if (code == 0 && s_stopSignal) {
        std::fprintf(stderr, "own_folders: stopped by signal %d\n", int(s_stopSignal));
        code = 128 + s_stopSignal;
    }
    if (code == 0 && !clean)
        code = kFailed;
    RemoveTree(base);
    return code;
}
