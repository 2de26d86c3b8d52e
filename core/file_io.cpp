#include "file_io.h"

#include "font.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Maps the pages of a fresh buffer in one call: touched one at a time by
// the zero-fill and the read, a 1 MiB font costs 256 page faults, more
// than all the rest of a verb's work. Where the kernel cannot, the faults
// happen as before.
static void prefault(unsigned char *from, std::size_t len)
{
#ifdef MADV_POPULATE_WRITE
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0 || len < 16 * static_cast<std::size_t>(page))
        return;
    std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
    std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(from) + len) / page * page;
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)len;
#endif
}

bool read_whole(const std::string &path, std::size_t max, std::vector<unsigned char> *bytes, std::string *err)
{
    int fd = path == "-" ? 0 : open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        *err = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
        st.st_mode = 0;
    if (S_ISDIR(st.st_mode)) {
        *err = std::strerror(EISDIR);
        if (fd != 0)
            close(fd);
        return false;
    }
    bytes->clear();
    std::string too_large = "larger than " + std::to_string(max >> 20) + " MiB";
    if (S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > max) {
        *err = too_large;
        if (fd != 0)
            close(fd);
        return false;
    }
    // A regular file's size is known: one buffer, filled in place. Past
    // it (a file that grows), and for pipes, the buffer doubles.
    std::size_t room = S_ISREG(st.st_mode) && st.st_size >= 0 && static_cast<std::size_t>(st.st_size) <= max
                           ? static_cast<std::size_t>(st.st_size) + 1
                           : 1 << 16;
    bool ok = true;
    for (;;) {
        std::size_t have = bytes->size();
        if (room == have)
            room *= 2;
        if (bytes->capacity() < room) {
            bytes->reserve(room);
            prefault(bytes->data() + have, bytes->capacity() - have);
        }
        bytes->resize(room);
        ssize_t n = read(fd, bytes->data() + have, room - have);
        bytes->resize(have + (n > 0 ? n : 0));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *err = std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (bytes->size() > max) {
            *err = too_large;
            ok = false;
            break;
        }
    }
    if (fd != 0)
        close(fd);
    return ok;
}

bool read_lines(const std::string &path, bool (*take)(const char *piece, std::size_t size, void *context),
                void *context, std::string *err)
{
    err->clear();
    int fd = path == "-" ? 0 : open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        *err = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        *err = std::strerror(EISDIR);
        if (fd != 0)
            close(fd);
        return false;
    }
    std::vector<char> buf(1 << 17);
    std::size_t have = 0; // bytes in buf: the end of a line that a piece could not hold
    bool ok = true;
    for (;;) {
        if (have == buf.size()) {
            // A line longer than the buffer: no text of a font has one this
            // long, and an endless one must not take all memory.
            if (buf.size() >= LINE_MAX_BYTES) {
                *err = "a line longer than " + std::to_string(LINE_MAX_BYTES >> 20) + " MiB: not a text";
                ok = false;
                break;
            }
            buf.resize(2 * buf.size());
        }
        ssize_t n = read(fd, buf.data() + have, buf.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *err = std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) {
            ok = have == 0 || take(buf.data(), have, context);
            break;
        }
        // The last line feed, looked for only in the bytes just read: a long
        // line coming in small reads is not scanned again and again.
        std::size_t before = have;
        have += n;
        std::size_t whole = have;
        while (whole > before && buf[whole - 1] != '\n')
            whole--;
        if (whole == before)
            whole = 0;
        if (whole > 0) {
            if (!take(buf.data(), whole, context)) {
                ok = false;
                break;
            }
            std::memmove(buf.data(), buf.data() + whole, have - whole);
            have -= whole;
        }
    }
    if (fd != 0)
        close(fd);
    return ok;
}

bool load_font(const std::string &path, std::vector<unsigned char> *image, std::size_t *size, std::string *err)
{
    if (!read_whole(path, FONTX_MAX_FILE, image, err)) {
        if (err->compare(0, 12, "larger than ") == 0)
            *err += ": not a FONTX file";
        return false;
    }
    *size = image->size();
    if (image->size() < HEADER_MAX)
        image->resize(HEADER_MAX, 0);
    return true;
}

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
