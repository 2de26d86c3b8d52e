#include "file_io.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

bool write_all(int fd, const std::string &bytes) { return write_all(fd, bytes.data(), bytes.size()); }

bool write_all(int fd, const char *bytes, std::size_t size)
{
    for (std::size_t done = 0; done < size;) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO; // no progress, and no reason given
            return false;
        }
        done += n;
    }
    return true;
}

// The folder that holds path, as a path of its own.
static std::string folder_of(const std::string &path)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Gives the temporary file the owner and group of the file it replaces,
// which only root may; an ordinary user may still give it the group where
// it is one of the user's own.
static void keep_owner(int fd, const struct stat &old)
{
    if (fchown(fd, old.st_uid, old.st_gid) == 0 || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0)
        return;
    // Neither: the file is this user's, as a new one would be, and that is
    // no reason to fail the write.
}

// Syncs the folder, so that the name the rename gave survives a crash. A
// folder this user cannot open, or a file system that cannot sync one,
// leaves nothing to do; errno tells of a failed sync.
static bool sync_folder(const std::string &folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return true;
    bool ok = fsync(fd) == 0 || errno == EINVAL;
    int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

// Why a file of this mode cannot be replaced by a rename.
static std::string not_replaceable(mode_t mode)
{
    return S_ISDIR(mode) ? std::strerror(EISDIR) : "not a regular file (- writes to standard output)";
}

std::string unreplaceable(const std::string &path)
{
    struct stat st;
    return path != "-" && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? not_replaceable(st.st_mode) : "";
}

// The temporary file a signal removes, one at a time: a path in a buffer of
// its own, which a signal handler may read.
static char signal_temp[4096];
static volatile sig_atomic_t signal_temp_set = 0;
// Every signal whose default ends the program and that a handler may
// catch, but those of a fault in the program itself (SIGSEGV and its
// like), which a sanitizer or a debugger wants as they are: SIGXFSZ is
// what a write past ulimit -f gets, SIGABRT what abort() raises.
static const int ENDING_SIGNALS[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGALRM, SIGUSR1,
                                     SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGABRT};

// Removes the temporary file, then ends the program by the same signal, as
// it would have ended without the handler.
static void remove_temp_and_die(int sig)
{
    if (signal_temp_set)
        unlink(signal_temp);
    signal(sig, SIG_DFL);
    raise(sig);
}

// The signals that would end the program remove the temporary file first;
// a signal ignored (as under nohup) stays ignored.
static void catch_ending_signals()
{
    for (int sig : ENDING_SIGNALS) {
        struct sigaction old, sa = {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN || old.sa_handler == remove_temp_and_die)
            continue;
        sa.sa_handler = remove_temp_and_die;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

// Blocks, or unblocks, the ending signals around the making of the
// temporary file and the taking of its name.
static void block_ending_signals(bool block, sigset_t *saved)
{
    if (block) {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : ENDING_SIGNALS)
            sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, saved);
    } else {
        sigprocmask(SIG_SETMASK, saved, nullptr);
    }
}

// Removes the temporary file, if any, and forgets it.
static void remove_temp(S_OUT_FILE *f)
{
    if (!f->temp.empty() && f->fd >= 0)
        close(f->fd);
    f->fd = -1;
    if (!f->temp.empty()) {
        unlink(f->temp.c_str());
        signal_temp_set = 0;
        f->temp.clear();
    }
}

// Keeps the first failure, with errno's reason unless why is given.
static bool failed(S_OUT_FILE *f, const std::string &why = "")
{
    if (f->err.empty())
        f->err = why.empty() ? std::strerror(errno) : why;
    remove_temp(f);
    return false;
}

S_OUT_FILE::~S_OUT_FILE() { remove_temp(this); }

bool out_open(S_OUT_FILE *f, const std::string &path)
{
    f->err.clear();
    if (path == "-") {
        std::fflush(stdout);
        f->fd = 1;
        return true;
    }
    // Through a symbolic link, what it points to is replaced, not the link;
    // a device, a pipe or a folder is never replaced by a file.
    f->target = path;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char *real = realpath(path.c_str(), nullptr);
        if (real == nullptr)
            return failed(f, "a symbolic link to nothing");
        f->target = real;
        std::free(real);
    }
    bool exists = stat(f->target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return failed(f, not_replaceable(st.st_mode));

    // A short name of its own in the same folder, which a rename can move
    // into place: OUT's name and a suffix would not fit where OUT's own
    // name is near the longest a folder takes.
    f->folder = folder_of(f->target);
    std::string temp = (f->folder == "/" ? "" : f->folder) + "/.fontx-XXXXXX";
    catch_ending_signals();
    sigset_t saved;
    block_ending_signals(true, &saved);
    int fd = mkstemp(&temp[0]);
    int made = errno;
    if (fd >= 0) {
        f->fd = fd;
        f->temp = temp;
        if (temp.size() < sizeof signal_temp) {
            std::memcpy(signal_temp, temp.c_str(), temp.size() + 1);
            signal_temp_set = 1;
        }
    }
    block_ending_signals(false, &saved);
    if (fd < 0) {
        // A missing folder says so plainly; otherwise the folder is at fault
        // (read-only, full), which OUT itself may not be.
        return failed(f, made == ENOENT ? std::strerror(made)
                                        : std::string("cannot make a temporary file beside it: ") + std::strerror(made));
    }
    // A file replaced keeps its mode; a new one gets the usual mode, as the
    // shell's > would give it.
    mode_t mask = umask(0);
    umask(mask);
    mode_t mode = exists ? st.st_mode & 07777 : 0666 & ~mask;
    // The owner first: a change of owner clears the set-user-ID bit.
    if (exists)
        keep_owner(fd, st);
    return fchmod(fd, mode) == 0 || failed(f);
}

bool out_write(S_OUT_FILE *f, const char *bytes, std::size_t n)
{
    if (f->fd < 0)
        return false;
    return write_all(f->fd, bytes, n) || failed(f);
}

bool out_sink(const char *bytes, std::size_t n, void *out_file)
{
    return out_write(static_cast<S_OUT_FILE *>(out_file), bytes, n);
}

bool out_finish(S_OUT_FILE *f, std::string *err)
{
    if (f->fd == 1 && f->temp.empty()) {
        f->fd = -1;
        return true;
    }
    bool ok = f->fd >= 0 && fsync(f->fd) == 0;
    if (ok) {
        // Some file systems (NFS) report a failed write only here.
        int fd = f->fd;
        f->fd = -1;
        ok = close(fd) == 0 && std::rename(f->temp.c_str(), f->target.c_str()) == 0;
    }
    if (!ok) {
        if (f->fd >= 0 || f->err.empty())
            failed(f);
        *err = f->err;
        remove_temp(f);
        return false;
    }
    signal_temp_set = 0;
    f->temp.clear();
    if (!sync_folder(f->folder)) {
        *err = std::string("written, but its folder could not be synced: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool stdout_sink(const char *bytes, std::size_t n, void *)
{
    return std::fwrite(bytes, 1, n, stdout) == n;
}

bool write_replacing(const std::string &path, const std::string &bytes, std::string *err)
{
    S_OUT_FILE f;
    out_open(&f, path);
    out_write(&f, bytes.data(), bytes.size());
    return out_finish(&f, err);
}

bool finish_stdout(std::string *err)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        *err = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}
