// glyphpeek-utf8: runs glyphpeek with the same arguments and standard input
// and turns its Shift_JIS output into UTF-8 as it arrives, so that it reads
// right on a UTF-8 terminal. Glyph cells are drawn two columns wide whatever
// the terminal makes of ambiguous-width characters: an inked dot as two full
// blocks, a blank one as two spaces. Ends with glyphpeek's exit status.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <string>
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

static bool write_all(const std::string &s)
{
    for (std::size_t done = 0; done < s.size();) {
        ssize_t n = write(1, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The state of the conversion across reads of the pipe.
struct S_UTF8 {
    iconv_t cd;          // Shift_JIS (code page 932) to UTF-8
    bool viewing;        // past the first prompt: 81A1 and 8140 are cells
    std::size_t matched; // bytes of the prompt matched so far
    std::string held;    // a lead byte whose trail byte has not come yet
};

static const char PROMPT[] = "Input offset : ";

static bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Converts one character of one or two bytes.
static void convert_char(S_UTF8 *u, const char *c, std::size_t len, std::string *out)
{
    if (len == 1 && static_cast<unsigned char>(c[0]) < 0x80) {
        *out += c[0];
        u->matched = c[0] == PROMPT[u->matched] ? u->matched + 1 : c[0] == PROMPT[0];
        if (u->matched == sizeof PROMPT - 1) {
            u->viewing = true;
            u->matched = 0;
        }
        return;
    }
    u->matched = 0;
    if (u->viewing && len == 2 && c[0] == '\x81' && (c[1] == '\xA1' || c[1] == '\x40')) {
        *out += c[1] == '\xA1' ? "\xE2\x96\x88\xE2\x96\x88" : "  "; // two U+2588, or two spaces
        return;
    }
    char utf8[8];
    char *in = const_cast<char *>(c), *o = utf8;
    std::size_t inleft = len, outleft = sizeof utf8;
    if (iconv(u->cd, &in, &inleft, &o, &outleft) == static_cast<std::size_t>(-1)) {
        iconv(u->cd, nullptr, nullptr, nullptr, nullptr);
        *out += "\xEF\xBF\xBD"; // U+FFFD for a byte pair that means nothing
        return;
    }
    out->append(utf8, o - utf8);
}

static void convert(S_UTF8 *u, const char *buf, std::size_t n, std::string *out)
{
    std::string bytes = u->held + std::string(buf, n);
    u->held.clear();
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t len = is_lead(bytes[i]) ? 2 : 1;
        if (i + len > bytes.size()) {
            u->held = bytes.substr(i);
            break;
        }
        convert_char(u, &bytes[i], len, out);
        i += len;
    }
}

int main(int, char *argv[])
{
    std::string tool = tool_path();
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("glyphpeek-utf8: pipe");
        return 1;
    }
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("glyphpeek-utf8: fork");
        return 1;
    }
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        argv[0] = const_cast<char *>(tool.c_str());
        execvp(argv[0], argv);
        std::fprintf(stderr, "glyphpeek-utf8: cannot run %s: %s\n", tool.c_str(), std::strerror(errno));
        _exit(127);
    }
    close(fds[1]);

    S_UTF8 u = {iconv_open("UTF-8", "CP932"), false, 0, ""};
    if (u.cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("glyphpeek-utf8: iconv_open CP932");
        return 1;
    }
    // Each read is passed on at once, so a prompt is on screen before
    // glyphpeek waits for input.
    char buf[1 << 16];
    bool writing = true;
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        std::string out;
        convert(&u, buf, n, &out);
        writing = writing && write_all(out);
    }
    if (!u.held.empty())
        writing = writing && write_all("\xEF\xBF\xBD");
    close(fds[0]);
    iconv_close(u.cd);

    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 1;
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        std::raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    int code = WEXITSTATUS(status);
    return code == 0 && !writing ? 1 : code;
}
