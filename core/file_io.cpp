#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

bool write_all(int fd, const std::string &bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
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

bool write_replacing(const std::string &path, const std::string &bytes, std::string *err)
{
    if (path == "-") {
        std::fflush(stdout);
        if (!write_all(1, bytes)) {
            *err = std::strerror(errno);
            return false;
        }
        return true;
    }
    // Through a symbolic link, what it points to is replaced, not the link;
    // a device, a pipe or a folder is never replaced by a file.
    std::string target = path;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char *real = realpath(path.c_str(), nullptr);
        if (real == nullptr) {
            *err = "a symbolic link to nothing";
            return false;
        }
        target = real;
        std::free(real);
    }
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        *err = not_replaceable(st.st_mode);
        return false;
    }

    // A short name of its own in the same folder, which a rename can move
    // into place: OUT's name and a suffix would not fit where OUT's own
    // name is near the longest a folder takes.
    std::string folder = folder_of(target);
    std::string temp = (folder == "/" ? "" : folder) + "/.fontx-XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        // A missing folder says so plainly; otherwise the folder is at fault
        // (read-only, full), which OUT itself may not be.
        *err = errno == ENOENT ? std::strerror(errno)
                               : std::string("cannot make a temporary file beside it: ") + std::strerror(errno);
        return false;
    }
    // A file replaced keeps its mode; a new one gets the usual mode, as the
    // shell's > would give it.
    mode_t mask = umask(0);
    umask(mask);
    mode_t mode = exists ? st.st_mode & 07777 : 0666 & ~mask;
    // The owner first: a change of owner clears the set-user-ID bit.
    if (exists)
        keep_owner(fd, st);
    bool ok = fchmod(fd, mode) == 0 && write_all(fd, bytes) && fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok) {
        // Some file systems (NFS) report a failed write only here.
        saved = errno;
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        saved = errno;
        ok = false;
    }
    if (!ok) {
        *err = std::strerror(saved);
        unlink(temp.c_str());
        return false;
    }
    if (!sync_folder(folder)) {
        *err = std::string("written, but its folder could not be synced: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool finish_stdout(std::string *err)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        *err = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}
