// Runs a test in folders of its own: a fresh folder below ROOT holds its temporary folder
// (TMPDIR) and its home (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME). When the test ends, what it
// left in its temporary folder is named and fails the run; then the folder goes.
//   own_folders ROOT PROGRAM [ARGUMENTS...]
#include <dirent.h>
#include <ftw.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

pid_t s_child = 0;

void Forward(int signalNumber)
{
    if (s_child > 0)
        kill(s_child, signalNumber);
}

bool MakeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    std::fprintf(stderr, "own_folders: cannot make %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void RemoveTree(const std::string& path) { nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

// Qt makes its runtime folder ("runtime-" and the user's name) in the temporary folder
// when XDG_RUNTIME_DIR is not set; it is meant to stay while the user is logged in.
std::vector<std::string> LeftIn(const std::string& folder)
{
    std::vector<std::string> left;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return left;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name.rfind("runtime-", 0) != 0)
            left.push_back(name);
    }
    closedir(dir);
    return left;
}

[[noreturn]] void RunChild(const std::string& tmp, const std::string& home, pid_t parent, char** argv)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    execvp(argv[0], argv);
    std::fprintf(stderr, "own_folders: cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
}

int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: own_folders ROOT PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const std::string root = argv[1];
    if (!MakeFolder(root))
        return 1;
    std::string base = root + "/XXXXXX";
    if (!mkdtemp(base.data())) {
        std::fprintf(stderr, "own_folders: cannot make a folder in %s: %s\n", root.c_str(), std::strerror(errno));
        return 1;
    }
    const std::string tmp = base + "/tmp";
    const std::string home = base + "/home";
    if (!MakeFolder(tmp) || !MakeFolder(home) || !MakeFolder(home + "/.config") || !MakeFolder(home + "/.local")
        || !MakeFolder(home + "/.local/share")) {
        RemoveTree(base);
        return 1;
    }
    const pid_t parent = getpid();
    s_child = fork();
    if (s_child < 0) {
        std::perror("own_folders: fork");
        RemoveTree(base);
        return 1;
    }
    if (s_child == 0)
        RunChild(tmp, home, parent, argv + 2);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        signal(signalNumber, Forward);
    int status = 0;
    while (waitpid(s_child, &status, 0) < 0 && errno == EINTR) {
    }
    int code = ExitCodeOf(status);
    const std::vector<std::string> left = LeftIn(tmp);
    for (const std::string& name : left)
        std::fprintf(stderr, "own_folders: left in the temporary folder: %s\n", name.c_str());
    if (!left.empty() && code == 0)
        code = 1;
    RemoveTree(base);
    return code;
}
