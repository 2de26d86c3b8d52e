#include "read_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

S_BYTES::~S_BYTES() { std::free(data); }

S_BYTES::S_BYTES(S_BYTES &&other) noexcept : data(other.data), size(other.size), room(other.room)
{
    other.data = nullptr;
    other.size = other.room = 0;
}

S_BYTES &S_BYTES::operator=(S_BYTES &&other) noexcept
{
    std::swap(data, other.data);
    std::swap(size, other.size);
    std::swap(room, other.room);
    return *this;
}

// A buffer of room bytes for a read to fill, its bytes not yet zero. A large
// one is made of large pages, mapped at once, where the kernel has them:
// touched a small page at a time, a 32 MiB font costs 8,192 page faults
// and as many pages zeroed, more than all the rest of a verb's work.
static unsigned char *room_for_read(std::size_t room)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
    const std::size_t LARGE_PAGE = 2u << 20;
    if (room >= LARGE_PAGE) {
        std::size_t whole = (room + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
        void *p = nullptr;
        if (posix_memalign(&p, LARGE_PAGE, whole) == 0) {
            madvise(p, whole, MADV_HUGEPAGE);
            madvise(p, whole, MADV_POPULATE_WRITE);
            return static_cast<unsigned char *>(p);
        }
    }
#endif
    return static_cast<unsigned char *>(std::malloc(room > 0 ? room : 1));
}

bool bytes_alloc(S_BYTES *b, std::size_t room)
{
    std::free(b->data);
    b->data = static_cast<unsigned char *>(std::calloc(room > 0 ? room : 1, 1));
    b->size = 0;
    b->room = b->data != nullptr ? room : 0;
    return b->data != nullptr;
}

// Makes room for at least room bytes; what lies past size is not yet zero.
static bool bytes_grow(S_BYTES *b, std::size_t room)
{
    if (room <= b->room)
        return true;
    unsigned char *p = static_cast<unsigned char *>(std::realloc(b->data, room));
    if (p == nullptr)
        return false;
    b->data = p;
    b->room = room;
    return true;
}

// Opens path for binary reading, - as standard input; nullptr with errno
// set where it cannot be opened.
static std::FILE *open_stream(const std::string &path)
{
    if (path != "-")
        return std::fopen(path.c_str(), "rb");
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return stdin;
}

static void close_stream(std::FILE *fp)
{
    if (fp != stdin)
        std::fclose(fp);
}

// The reason a stream's read failed: its errno, else EIO.
static std::string read_error() { return std::strerror(errno != 0 ? errno : EIO); }

bool read_whole(const std::string &path, std::size_t max, std::size_t min_room, S_BYTES *bytes, std::string *err)
{
    std::FILE *fp = open_stream(path);
    if (fp == nullptr) {
        *err = std::strerror(errno);
        return false;
    }
    std::string too_large = "larger than " + std::to_string(max >> 20) + " MiB";
    struct stat st;
    bool regular = fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode);
    if (fstat(fileno(fp), &st) == 0 && S_ISDIR(st.st_mode)) {
        *err = std::strerror(EISDIR);
        close_stream(fp);
        return false;
    }
    if (regular && st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > max) {
        *err = too_large;
        close_stream(fp);
        return false;
    }
    // A regular file's size is known: one buffer, filled in place, with one
    // byte more to see its end. A pipe's buffer doubles, so that taking it
    // costs time in proportion to its length.
    std::size_t first = regular && st.st_size >= 0 ? static_cast<std::size_t>(st.st_size) + 1 : 1 << 16;
    S_BYTES fresh;
    *bytes = std::move(fresh);
    bytes->room = first < min_room ? min_room : first;
    bytes->data = room_for_read(bytes->room);
    if (bytes->data == nullptr) {
        bytes->room = 0;
        *err = std::strerror(ENOMEM);
        close_stream(fp);
        return false;
    }
    bool ok = true;
    for (;;) {
        if (bytes->size == bytes->room && !bytes_grow(bytes, 2 * bytes->room)) {
            *err = std::strerror(ENOMEM);
            ok = false;
            break;
        }
        errno = 0;
        std::size_t n = std::fread(bytes->data + bytes->size, 1, bytes->room - bytes->size, fp);
        bytes->size += n;
        if (bytes->size > max) {
            *err = too_large;
            ok = false;
            break;
        }
        if (n == 0 || std::feof(fp) || std::ferror(fp)) {
            if (std::ferror(fp)) {
                *err = read_error();
                ok = false;
            }
            break;
        }
    }
    close_stream(fp);
    if (ok && !bytes_grow(bytes, min_room)) {
        *err = std::strerror(ENOMEM);
        ok = false;
    }
    if (ok)
        std::memset(bytes->data + bytes->size, 0, bytes->room - bytes->size);
    return ok;
}

bool read_lines(const std::string &path, bool (*take)(const char *piece, std::size_t size, void *context),
                void *context, std::string *err)
{
    err->clear();
    std::FILE *fp = open_stream(path);
    if (fp == nullptr) {
        *err = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fileno(fp), &st) == 0 && S_ISDIR(st.st_mode)) {
        *err = std::strerror(EISDIR);
        close_stream(fp);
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
        errno = 0;
        std::size_t n = std::fread(buf.data() + have, 1, buf.size() - have, fp);
        if (n == 0 && std::ferror(fp)) {
            *err = read_error();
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
    close_stream(fp);
    return ok;
}
