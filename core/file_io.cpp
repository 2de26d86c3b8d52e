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
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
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
        *err = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file (- writes to standard output)";
        return false;
    }

    std::string temp = target + ".XXXXXX";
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
    bool ok = fchmod(fd, mode) == 0 && write_all(fd, bytes) && fsync(fd) == 0;
    int saved = errno;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    *err = std::strerror(ok ? errno : saved);
    unlink(temp.c_str());
    return false;
}

bool finish_stdout(std::string *err)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        *err = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}
