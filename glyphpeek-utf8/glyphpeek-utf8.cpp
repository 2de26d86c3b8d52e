// glyphpeek-utf8: runs glyphpeek with the same arguments and standard input
// and turns its Shift_JIS output into UTF-8 as it arrives, so that it reads
// right on a UTF-8 terminal. Glyph cells are drawn two columns wide whatever
// the terminal makes of ambiguous-width characters: an inked dot as two full
// blocks, a blank one as two spaces. Where standard input is not a terminal,
// nothing echoes the ordinals, so each prompt ends with a line feed and every
// glyph starts on a line of its own. Ends with glyphpeek's exit status.
#include "sjis_to_utf8.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// glyphpeek beside this program, else the one on PATH.
static std::string tool_path()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string beside = std::string(self, std::strrchr(self, '/') + 1) + "glyphpeek";
        if (access(beside.c_str(), X_OK) == 0)
            return beside;
    }
    return "glyphpeek";
}

// Starts glyphpeek with our arguments, its standard output the write end of
// a pipe; returns the read end, or -1. A glyphpeek that cannot be run ends
// its side with status 127.
static int start_tool(char *argv[], pid_t *pid)
{
    std::string tool = tool_path();
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("glyphpeek-utf8: pipe");
        return -1;
    }
    // With standard output closed, the pipe could take descriptor 1 itself,
    // and the child would close its own output as it set it up: both ends
    // go above the standard three first.
    for (int &fd : fds)
        if (fd <= 2) {
            int above = fcntl(fd, F_DUPFD, 3);
            if (above < 0) {
                std::perror("glyphpeek-utf8: pipe");
                return -1;
            }
            close(fd);
            fd = above;
        }
    *pid = fork();
    if (*pid < 0) {
        std::perror("glyphpeek-utf8: fork");
        return -1;
    }
    if (*pid == 0) {
        // SIGPIPE as glyphpeek expects it, not as we or our caller keep it:
        // ignored or blocked, it would let glyphpeek outlive a closed pipe.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
        std::signal(SIGPIPE, SIG_DFL);
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        argv[0] = const_cast<char *>(tool.c_str());
        execvp(argv[0], argv);
        std::fprintf(stderr, "glyphpeek-utf8: cannot run %s: %s\n", tool.c_str(), std::strerror(errno));
        _exit(127);
    }
    close(fds[1]);
    return fds[0];
}

int main(int, char *argv[])
{
    // The conversion is opened first: without it there is nothing to run.
    S_UTF8 u;
    std::string err;
    if (!utf8_open(&u, !isatty(0), &err)) {
        std::fprintf(stderr, "glyphpeek-utf8: %s\n", err.c_str());
        return 1;
    }

    // A closed pipe on our output is a failed write to report, not a
    // silent death that would leave glyphpeek running.
    std::signal(SIGPIPE, SIG_IGN);

    pid_t pid;
    int from = start_tool(argv, &pid);
    if (from < 0)
        return 1;

    // Each read is passed on at once, so a prompt is on screen before
    // glyphpeek waits for input.
    bool written = utf8_pump(&u, from, 1);
    if (!written) {
        // Our output is lost: glyphpeek is stopped now, as its next write
        // into the pipe closed below would stop it; one waiting for input
        // would not get to that write.
        int why = errno;
        kill(pid, SIGPIPE);
        std::fprintf(stderr, "glyphpeek-utf8: standard output: %s\n", std::strerror(why));
    }
    close(from);
    utf8_close(&u);

    // End as glyphpeek ended: with its status, or by its signal; the broken
    // pipe that our failed output dealt it is not ours to pass on.
    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 1;
    if (!written && WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE)
        return 1;
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        std::raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return utf8_exit_status(status, written);
}
