// glyphpeek-utf8: the conversion on byte strings split at every position,
// a dump larger than one read carried through pipes while signals interrupt
// it, the exit status of the built program beside glyphpeeks of our own, and
// the built program and glyphpeek ending at once on a closed pipe.
#include "run_tool.h"
#include "sjis_to_utf8.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

const std::string PROMPT = "Input offset : ";
const std::string INKED_SJIS = "\x81\xA1", BLANK_SJIS = "\x81\x40";
const std::string INKED = "\xE2\x96\x88\xE2\x96\x88", BLANK = "  "; // two U+2588; two spaces
const std::string FFFD = "\xEF\xBF\xBD";

// The UTF-8 of bytes fed in the pieces that cut splits them at.
std::string convert(const std::string &bytes, bool line_after_prompt, std::vector<std::size_t> cuts)
{
    S_UTF8 u;
    std::string err, out;
    if (!utf8_open(&u, line_after_prompt, &err))
        ADD_FAILURE() << err;
    cuts.push_back(bytes.size());
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        utf8_convert(&u, bytes.data() + from, cut - from, &out);
        from = cut;
    }
    utf8_finish(&u, &out);
    utf8_close(&u);
    return out;
}

struct S_CASE {
    const char *what;
    std::string sjis;
    bool line_after_prompt;
    std::string utf8;
};

TEST(Convert, EveryPieceSplitGivesTheSameText)
{
    const S_CASE cases[] = {
        {"report and a glyph: cells only after the first prompt",
         "FontName : [A]\n\x83t\x83H\x83\x93\x83g\n" /* フォント */ + INKED_SJIS + BLANK_SJIS + "\n" + PROMPT +
             INKED_SJIS + BLANK_SJIS + INKED_SJIS + "\n" + PROMPT + "\n",
         false,
         "FontName : [A]\n\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xB3\xE3\x83\x88\n\xE2\x96\xA0\xE3\x80\x80\n" + PROMPT +
             INKED + BLANK + INKED + "\n" + PROMPT + "\n"},
        {"a name of cells is text, not cells",
         "FontName : [" + INKED_SJIS + BLANK_SJIS + "]\n" + PROMPT + INKED_SJIS + "\n", false,
         "FontName : [\xE2\x96\xA0\xE3\x80\x80]\n" + PROMPT + INKED + "\n"},
        {"a name whose last byte is a lead byte keeps its ]",
         "FontName : [ABCDEFG\x83]\n" + PROMPT, false, "FontName : [ABCDEFG" + FFFD + "]\n" + PROMPT},
        {"a name of one lead byte", "FontName : [\x81]\n", false, "FontName : [" + FFFD + "]\n"},
        {"the name line starts a line: elsewhere 83 5D is the pair it reads as",
         "x FontName : [\x83]\n", false, "x FontName : [\xE3\x82\xBE\n" /* ゾ */},
        {"pairs that mean nothing: one U+FFFD each; a lead byte before a byte that cannot follow it",
         "\x85\x40|\x81\n|\xFD|", false, FFFD + "|" + FFFD + "\n|" + FFFD + "|"},
        {"half-width katakana are single bytes", "\xB1\xB2", false, "\xEF\xBD\xB1\xEF\xBD\xB2"},
        {"a lead byte left at the end", PROMPT + INKED_SJIS + "\x81", false, PROMPT + INKED + FFFD},
        {"a prompt split by a lead byte is no prompt",
         "Input \x81\x40offset : " + INKED_SJIS, false, "Input \xE3\x80\x80offset : \xE2\x96\xA0"},
        {"no echo: each prompt ends its line, the last line feed is not doubled",
         PROMPT + INKED_SJIS + "\n" + PROMPT + "Out of range : offset[9] (0 - 0)\n" + PROMPT + "\n", true,
         PROMPT + "\n" + INKED + "\n" + PROMPT + "\nOut of range : offset[9] (0 - 0)\n" + PROMPT + "\n"},
        {"no echo: rows of a glyph 0 dots wide stay rows", PROMPT + "\n\n" + PROMPT + "\n", true,
         PROMPT + "\n\n\n" + PROMPT + "\n"},
        {"no echo: prompts with nothing between them", PROMPT + PROMPT + "x", true,
         PROMPT + "\n" + PROMPT + "\nx"},
        {"on a terminal the prompt's line stays open", PROMPT + "\n", false, PROMPT + "\n"},
    };
    for (const S_CASE &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(convert(c.sjis, c.line_after_prompt, {}), c.utf8) << "in one piece";
        for (std::size_t at = 0; at <= c.sjis.size(); at++)
            EXPECT_EQ(convert(c.sjis, c.line_after_prompt, {at}), c.utf8) << "split at " << at;
        std::vector<std::size_t> every;
        for (std::size_t at = 1; at < c.sjis.size(); at++)
            every.push_back(at);
        EXPECT_EQ(convert(c.sjis, c.line_after_prompt, every), c.utf8) << "a byte at a time";
    }
}

/* ---- a dump through pipes ---- */

extern "C" void interrupted(int) {}

// Signals the threads below must not take: they are for the pump's reads
// and writes.
void block_alarm()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TEST(Pump, ADumpOfManyReadsInterruptedBySignals)
{
    std::signal(SIGPIPE, SIG_IGN);
    // Glyphs of 16 x 16, the prompts between them, more than 64 KiB.
    std::string sjis = "FontName : [BIG]\n", utf8 = sjis;
    for (int g = 0; g < 300; g++) {
        sjis += PROMPT;
        utf8 += PROMPT;
        for (int r = 0; r < 16; r++) {
            for (int x = 0; x < 16; x++) {
                bool inked = (g + r + x) % 3 == 0;
                sjis += inked ? INKED_SJIS : BLANK_SJIS;
                utf8 += inked ? INKED : BLANK;
            }
            sjis += '\n';
            utf8 += '\n';
        }
    }
    sjis += PROMPT + "\n";
    utf8 += PROMPT + "\n";
    ASSERT_GT(sjis.size(), 65536u);

    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    // Small pipes, slow on both sides, so that the pump waits in read and
    // in write.
    fcntl(in[1], F_SETPIPE_SZ, 4096);
    fcntl(out[1], F_SETPIPE_SZ, 4096);
    std::thread feeder([&] {
        block_alarm();
        for (std::size_t done = 0; done < sjis.size(); done += 4000) {
            std::size_t n = std::min<std::size_t>(4000, sjis.size() - done);
            if (write(in[1], sjis.data() + done, n) != static_cast<ssize_t>(n))
                break;
            usleep(1000);
        }
        close(in[1]);
    });
    std::string received;
    std::thread drainer([&] {
        block_alarm();
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0; usleep(2000))
            received.append(buf, n);
    });

    struct sigaction sa = {};
    sa.sa_handler = interrupted; // no SA_RESTART: reads and writes fail with EINTR
    ASSERT_EQ(sigaction(SIGALRM, &sa, nullptr), 0);
    struct itimerval every = {{0, 300}, {0, 300}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);

    S_UTF8 u;
    std::string err;
    ASSERT_TRUE(utf8_open(&u, false, &err)) << err;
    bool written = utf8_pump(&u, in[0], out[1]);
    utf8_close(&u);

    struct itimerval stop = {};
    setitimer(ITIMER_REAL, &stop, nullptr);
    // A pump that stopped early must not leave the feeder waiting for room.
    close(in[0]);
    close(out[1]);
    feeder.join();
    drainer.join();
    close(out[0]);
    EXPECT_TRUE(written);
    EXPECT_TRUE(received == utf8) << hex_difference(utf8, received);
}

/* ---- the exit status ---- */

TEST(ExitStatus, GlyphpeeksStatusUnlessOurOutputWasLost)
{
    struct {
        int code;
        bool written;
        int status;
    } cases[] = {
        {0, true, 0}, {0, false, 1}, {1, true, 1}, {1, false, 1}, {255, true, 255}, {255, false, 255},
        {127, true, 127},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8_exit_status(c.code << 8, c.written), c.status) << c.code << (c.written ? "" : ", lost");
}

// glyphpeek-utf8 copied into a folder of its own, beside a glyphpeek that
// is the given shell script, or none.
class Companion : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        char templ[] = "/tmp/glyphpeek-utf8-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        ASSERT_TRUE(write_file(dir + "/glyphpeek-utf8", read_file(GLYPHPEEK_UTF8_BIN)));
        chmod((dir + "/glyphpeek-utf8").c_str(), 0755);
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    void tool(const std::string &script)
    {
        ASSERT_TRUE(write_file(dir + "/glyphpeek", "#!/bin/sh\n" + script + "\n"));
        chmod((dir + "/glyphpeek").c_str(), 0755);
    }
    Result run(const std::string &stdout_path = "")
    {
        return run_tool({"env", "PATH=/usr/bin:/bin", dir + "/glyphpeek-utf8", "a.fon"}, "", dir, dir, stdout_path);
    }
};

TEST_F(Companion, EndsWithGlyphpeeksStatus)
{
    tool("printf 'FontName : [%s]\\n' \"$1\"; exit 3");
    Result r = run();
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "FontName : [a.fon]\n");
}

TEST_F(Companion, DiesOfGlyphpeeksSignal)
{
    tool("printf 'x'; kill -TERM $$");
    Result r = run();
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_EQ(r.out, "x");
}

TEST_F(Companion, ExitsOneWhenItsOutputCannotBeWritten)
{
    tool("printf 'FontName : [A]\\n'");
    EXPECT_EQ(run("/dev/full").status, 1);
    // glyphpeek's own failure comes first where it has ended before our
    // write fails: its output comes from a child that writes only once the
    // fifo's writer, glyphpeek, is gone.
    tool("mkfifo ended; { cat ended; printf 'FontName : [A]\\n'; } & exec 3>ended; exit 255");
    EXPECT_EQ(run("/dev/full").status, 255) << "glyphpeek's own failure comes first";

    // A glyphpeek that would draw for ever is stopped at the first failed
    // write, and its death by the broken pipe is not ours to pass on.
    tool("while :; do printf 'Input offset : '; done");
    Result r = run("/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "glyphpeek-utf8: standard output: No space left on device\n");

    // One that waits for input after its failed output is stopped too; left
    // waiting, this test would run past its timeout.
    tool("printf 'FontName : [A]\\n'; exec sleep 100");
    r = run("/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "glyphpeek-utf8: standard output: No space left on device\n");

    // Standard output closed: the pipe from glyphpeek must not take its
    // place, or glyphpeek's drawing would go nowhere without a word.
    tool("printf 'FontName : [A]\\n'");
    r = run_tool({"env", "PATH=/usr/bin:/bin", "sh", "-c", "exec >&-; exec \"$0\" a.fon", dir + "/glyphpeek-utf8"}, "",
                 dir, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "glyphpeek-utf8: standard output: Bad file descriptor\n");
}

/* ---- a closed pipe for standard output ---- */

// How the caller hands SIGPIPE down: kept as it should be, ignored (as
// under `trap '' PIPE`), or blocked.
enum E_SIGPIPE { PIPE_DEFAULT, PIPE_IGNORED, PIPE_BLOCKED };

struct S_CLOSED_RUN {
    bool ended;      // before its input did
    int status;      // as in Result
    std::string err;
    bool input_read; // after it ended, someone still read its input
};

// The built glyphpeek-utf8 on a font of one glyph, its standard output a
// pipe nobody reads, its standard input a pipe held open, so that
// glyphpeek waits at its prompt for input that does not come.
S_CLOSED_RUN run_into_closed_pipe(E_SIGPIPE sigpipe)
{
    S_CLOSED_RUN r = {false, -1, "", false};
    char templ[] = "/tmp/glyphpeek-utf8-XXXXXX";
    if (mkdtemp(templ) == nullptr) {
        ADD_FAILURE() << "mkdtemp";
        return r;
    }
    std::string font = std::string(templ) + "/one.fon";
    // Double-byte, 8 x 1 dots, one block of the one code 8140.
    write_file(font, std::string("FONTX2ONE\0\0\0\0\0\x08\x01\x01\x01\x40\x81\x40\x81\x81", 23));

    std::signal(SIGPIPE, SIG_IGN); // the input's write end tells of a reader left by EPIPE
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2";
        return r;
    }
    close(out[0]);
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGPIPE, sigpipe == PIPE_IGNORED ? SIG_IGN : SIG_DFL);
        if (sigpipe == PIPE_BLOCKED) {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGPIPE);
            sigprocmask(SIG_BLOCK, &set, nullptr);
        }
        if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0)
            _exit(126);
        execl(GLYPHPEEK_UTF8_BIN, GLYPHPEEK_UTF8_BIN, font.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        ADD_FAILURE() << "fork";
        return r;
    }

    // Standard error ends when the wrapper and glyphpeek have both ended.
    // The bound only keeps a run that waits for input from hanging the test.
    char buf[256];
    for (;;) {
        struct pollfd p = {err[0], POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0)
            break;
        ssize_t n = read(err[0], buf, sizeof buf);
        if (n <= 0) {
            r.ended = n == 0;
            break;
        }
        r.err.append(buf, n);
    }
    close(err[0]);
    if (!r.ended)
        close(in[1]); // lets a run left waiting end
    int status = 0;
    waitpid(pid, &status, 0);
    // Only once it is reaped are its files, and glyphpeek's, surely closed.
    if (r.ended) {
        r.input_read = write(in[1], "0\n", 2) == 2;
        close(in[1]);
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    unlink(font.c_str());
    rmdir(templ);
    return r;
}

TEST(ClosedPipe, StopsGlyphpeekWaitingForInputAndSaysWhy)
{
    const struct {
        const char *what;
        E_SIGPIPE sigpipe;
    } cases[] = {
        {"SIGPIPE as it should be", PIPE_DEFAULT},
        {"SIGPIPE ignored by the caller", PIPE_IGNORED},
        {"SIGPIPE blocked by the caller", PIPE_BLOCKED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        S_CLOSED_RUN r = run_into_closed_pipe(c.sigpipe);
        EXPECT_TRUE(r.ended) << "still running while its input is open";
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "glyphpeek-utf8: standard output: Broken pipe\n");
        EXPECT_FALSE(r.input_read) << "glyphpeek is left reading the input";
    }
}

TEST_F(Companion, Exits127WhenGlyphpeekCannotBeRun)
{
    Result r = run();
    EXPECT_EQ(r.status, 127);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("glyphpeek-utf8: cannot run glyphpeek: "), std::string::npos) << r.err;
}

TEST(BuiltCompanion, RunsTheGlyphpeekBesideIt)
{
    char templ[] = "/tmp/glyphpeek-utf8-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    Result r = run_tool({GLYPHPEEK_UTF8_BIN, "missing.fon"}, "", templ, templ);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "File open error : file[missing.fon]\n");
    for (const char *captured : {"/.stdin", "/.stdout", "/.stderr"})
        unlink((std::string(templ) + captured).c_str());
    EXPECT_EQ(rmdir(templ), 0) << templ;
}

} // namespace
