// Runs a program and checks how it ended: its exit code, and its standard error against a
// pattern (ECMAScript, searched; an empty pattern matches anything).
//   exit_code_check [--sigchld-ignored] CODE PATTERN PROGRAM [ARGUMENTS...]
// With --sigchld-ignored the program starts with SIGCHLD ignored, as some shells and service
// managers leave it. Exits 0 when both hold, 1 when not.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

namespace {

[[noreturn]] void Run(int errorPipe[2], bool sigchldIgnored, char** argv)
{
    dup2(errorPipe[1], STDERR_FILENO);
    close(errorPipe[0]);
    close(errorPipe[1]);
    if (sigchldIgnored)
        signal(SIGCHLD, SIG_IGN);
    execvp(argv[0], argv);
    std::fprintf(stderr, "exit_code_check: cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
}

// All the program writes on its standard error, passed on to ours.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(buffer, size_t(n));
        fwrite(buffer, 1, size_t(n), stderr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    const bool sigchldIgnored = argc > 1 && std::strcmp(argv[1], "--sigchld-ignored") == 0;
    first += sigchldIgnored;
    if (argc < first + 3) {
        std::fprintf(stderr, "usage: exit_code_check [--sigchld-ignored] CODE PATTERN PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const int expected = std::atoi(argv[first]);
    const std::regex pattern(argv[first + 1]);
    int errorPipe[2];
    if (pipe(errorPipe) != 0) {
        std::perror("exit_code_check: pipe");
        return 1;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("exit_code_check: fork");
        return 1;
    }
    if (child == 0)
        Run(errorPipe, sigchldIgnored, argv + first + 2);
    close(errorPipe[1]);
    const std::string errors = ReadAll(errorPipe[0]);
    close(errorPipe[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("exit_code_check: waitpid");
            return 1;
        }
    }
    if (!WIFEXITED(status)) {
        std::fprintf(stderr, "exit_code_check: %s ended by signal %d, not with exit code %d\n", argv[first + 2],
                     WIFSIGNALED(status) ? WTERMSIG(status) : 0, expected);
        return 1;
    }
    bool ok = true;
    if (WEXITSTATUS(status) != expected) {
        std::fprintf(stderr, "exit_code_check: exit code %d, expected %d\n", WEXITSTATUS(status), expected);
        ok = false;
    }
    if (!std::regex_search(errors, pattern)) {
        std::fprintf(stderr, "exit_code_check: standard error does not match: %s\n", argv[first + 1]);
        ok = false;
    }
    return ok ? 0 : 1;
}
