// Runs a built program the way the end-to-end tables do: given arguments,
// standard input and working folder, its standard output, standard error
// and exit status captured. Shared by every program's table.
#ifndef GLYPHPEEK_RUN_TOOL_H
#define GLYPHPEEK_RUN_TOOL_H

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), bytes.size());
    return out.good();
}

struct Result {
    std::string out, err;
    int status; // the exit status, or 128 + the signal that ended it
    int signal; // the signal that ended it, or 0 when it exited
};

// Runs argv in dir with input on standard input; scratch is a folder for the
// captured streams. argv[0] is one word, a path or a program on PATH, spaces
// and all. stdout_path, when given, replaces the captured standard output
// (as /dev/full), and out is then empty; stdin_path, when given, is opened
// as standard input instead of input (as /dev/zero, or a directory).
inline Result run_tool(std::vector<std::string> argv, const std::string &input, const std::string &dir,
                       const std::string &scratch, const std::string &stdout_path = "",
                       const std::string &stdin_path = "")
{
    std::string in = scratch + "/.stdin", out = scratch + "/.stdout", err = scratch + "/.stderr";
    if (stdin_path.empty())
        write_file(in, input);
    else
        in = stdin_path;
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> args;
        for (auto &a : argv)
            args.push_back(&a[0]);
        args.push_back(nullptr);
        int fd0 = open(in.c_str(), O_RDONLY);
        int fd1 = open(stdout_path.empty() ? out.c_str() : stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int fd2 = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd0 < 0 || fd1 < 0 || fd2 < 0 || dup2(fd0, 0) < 0 || dup2(fd1, 1) < 0 || dup2(fd2, 2) < 0 ||
            chdir(dir.c_str()) != 0)
            _exit(126);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.out = stdout_path.empty() ? read_file(out) : "";
    r.err = read_file(err);
    return r;
}

// The command's words: split at spaces, a 'quoted' word kept whole.
inline std::vector<std::string> split_words(const std::string &command)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, in_word = false;
    for (char c : command) {
        if (c == '\'') {
            quoted = !quoted;
            in_word = true;
        } else if (c == ' ' && !quoted) {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word)
        words.push_back(word);
    return words;
}

// The command that runs a built program: the words of the environment
// variable env where it is set ("valgrind -q --error-exitcode=1
// build/fontx", 'quoted' words whole), else the program's own path, one
// word whatever it holds.
inline std::vector<std::string> tool_command(const char *env, const std::string &built)
{
    const char *cmd = std::getenv(env);
    return cmd != nullptr ? split_words(cmd) : std::vector<std::string>{built};
}

// Whether dir holds path.
inline bool exists_in(const std::string &dir, const std::string &path)
{
    struct stat st;
    return stat((dir + "/" + path).c_str(), &st) == 0;
}

// Files in dir whose names start with prefix: a failed write leaves none
// of its temporary files.
inline int files_starting(const std::string &dir, const std::string &prefix)
{
    int n = 0;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            n += std::string(e->d_name).compare(0, prefix.size(), prefix) == 0;
        closedir(d);
    }
    return n;
}

// On a mismatch: both sides as hex around the first differing byte.
inline std::string hex_difference(const std::string &expected, const std::string &actual)
{
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        at++;
    std::size_t from = at < 16 ? 0 : at - 16;
    auto dump = [from](const std::string &s) {
        std::string line;
        char hex[4];
        for (std::size_t i = from; i < s.size() && i < from + 48; i++) {
            std::snprintf(hex, sizeof hex, "%02x ", static_cast<unsigned char>(s[i]));
            line += hex;
        }
        return line;
    };
    return "first difference at byte " + std::to_string(at) + " (expected " + std::to_string(expected.size()) +
           " bytes, got " + std::to_string(actual.size()) + ")\nexpected from byte " + std::to_string(from) + ": " +
           dump(expected) + "\nactual   from byte " + std::to_string(from) + ": " + dump(actual);
}

#endif
