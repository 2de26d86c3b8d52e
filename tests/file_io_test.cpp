// Files written a piece at a time through a temporary file: what ends in
// place, and that a failure, an unfinished write or an ending signal leaves
// no temporary file and the old file as it was.
#include "file_io.h"

#include "run_tool.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class OutFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/fontx-out-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        path = dir + "/out.bdf";
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    int temporary_files() { return files_starting(dir, ".fontx-"); }

    std::string dir, path;
};

// Pieces in order make the file; the mode of the file replaced is kept.
TEST_F(OutFile, PiecesMakeTheFileInPlaceOfTheOld)
{
    ASSERT_TRUE(write_file(path, "old"));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    S_OUT_FILE f;
    ASSERT_TRUE(out_open(&f, path)) << f.err;
    EXPECT_EQ(temporary_files(), 1);
    std::string all;
    for (int i = 0; i < 100; i++) {
        std::string piece(1000 + i, static_cast<char>('a' + i % 26));
        EXPECT_TRUE(out_write(&f, piece.data(), piece.size()));
        all += piece;
    }
    EXPECT_EQ(read_file(path), "old") << "the old file stands until the new one is whole";
    std::string err;
    EXPECT_TRUE(out_finish(&f, &err)) << err;
    EXPECT_EQ(read_file(path), all);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(temporary_files(), 0);
}

// A write that fails (a file larger than the limit) is said at the end; the
// writes after it do nothing, the old file stays, and no temporary file.
TEST_F(OutFile, AFailedWriteLeavesTheOldFileAndNoOther)
{
    ASSERT_TRUE(write_file(path, "old"));
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        S_OUT_FILE f;
        std::string piece(3000, 'x'), err;
        bool opened = out_open(&f, path), first = out_write(&f, piece.data(), piece.size()),
             second = out_write(&f, piece.data(), piece.size()), third = out_write(&f, piece.data(), piece.size());
        bool finished = out_finish(&f, &err);
        _exit(opened && first && !second && !third && !finished && err == "File too large" ? 0 : 1);
    }
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(temporary_files(), 0);
}

// A write past ulimit -f, SIGXFSZ not ignored: the kernel's signal ends
// the program, and the temporary file goes with it.
TEST_F(OutFile, AWritePastTheFileSizeLimitLeavesNoFile)
{
    ASSERT_TRUE(write_file(path, "old"));
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit limit = {4096, 4096}, no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        setrlimit(RLIMIT_FSIZE, &limit);
        S_OUT_FILE f;
        std::string piece(3000, 'x'), err;
        if (!out_open(&f, path))
            _exit(2);
        for (int i = 0; i < 3; i++)
            out_write(&f, piece.data(), piece.size());
        out_finish(&f, &err);
        _exit(3);
    }
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(temporary_files(), 0);
}

// A write never finished, and one whose folder is missing.
TEST_F(OutFile, AnUnfinishedWriteLeavesNoFile)
{
    {
        S_OUT_FILE f;
        ASSERT_TRUE(out_open(&f, path)) << f.err;
        EXPECT_TRUE(out_write(&f, "abc", 3));
        EXPECT_EQ(temporary_files(), 1);
    }
    EXPECT_EQ(temporary_files(), 0);
    EXPECT_FALSE(exists_in(dir, "out.bdf"));

    S_OUT_FILE f;
    EXPECT_FALSE(out_open(&f, dir + "/none/out.bdf"));
    EXPECT_FALSE(out_write(&f, "abc", 3));
    std::string err;
    EXPECT_FALSE(out_finish(&f, &err));
    EXPECT_EQ(err, "No such file or directory");
}

// A signal that ends the program in the middle of a write: the program
// dies of the signal, as it would have, with its temporary file removed and
// the old file as it was. A signal ignored stays ignored.
TEST_F(OutFile, AnEndingSignalRemovesTheTemporaryFile)
{
    ASSERT_TRUE(write_file(path, "old"));
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGALRM, SIGUSR1, SIGXCPU, SIGABRT}) {
        pid_t pid = fork();
        if (pid == 0) {
            struct rlimit no_core = {0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            S_OUT_FILE f;
            if (!out_open(&f, path) || !out_write(&f, "new", 3))
                _exit(2);
            raise(sig);
            _exit(3);
        }
        int status;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig << ", status " << status;
        EXPECT_EQ(read_file(path), "old") << "signal " << sig;
        EXPECT_EQ(temporary_files(), 0) << "signal " << sig;
    }

    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGHUP, SIG_IGN);
        S_OUT_FILE f;
        std::string err;
        if (!out_open(&f, path) || !out_write(&f, "new", 3))
            _exit(2);
        raise(SIGHUP);
        _exit(out_finish(&f, &err) ? 0 : 1);
    }
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(temporary_files(), 0);
}

// Output gathered into pieces reaches the sink whole and in order, a put
// larger than a piece too, and no piece is larger than PIECE_BYTES but such
// a put.
TEST(Pieces, EveryByteInOrder)
{
    struct S_SEEN {
        std::string bytes;
        std::vector<std::size_t> pieces;
    } seen;
    S_SINK record = [](const char *bytes, std::size_t n, void *context) {
        S_SEEN *s = static_cast<S_SEEN *>(context);
        s->bytes.append(bytes, n);
        s->pieces.push_back(n);
        return true;
    };
    S_PIECES out(record, &seen);
    std::string expected;
    for (int i = 0; i < 20000; i++) {
        std::string line = std::to_string(i) + " line\n";
        out.put(line);
        expected += line;
    }
    std::string large(PIECE_BYTES + 1, 'L');
    out.put(large);
    expected += large;
    out.room(10);
    out.at[0] = 'Z';
    out.at++;
    expected += 'Z';
    EXPECT_TRUE(out.flush());
    EXPECT_TRUE(seen.bytes == expected) << hex_difference(expected, seen.bytes);
    for (std::size_t n : seen.pieces)
        EXPECT_TRUE(n <= PIECE_BYTES || n == large.size()) << n;
    EXPECT_GT(seen.pieces.size(), 2u);
}

} // namespace
