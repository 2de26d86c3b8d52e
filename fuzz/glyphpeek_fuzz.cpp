// libFuzzer target: one input is a font file and the standard input typed at
// it, run through the tool's own run function from the bytes read: header,
// report, input reader, range rule and drawing. The typed bytes go through
// both ways of reading them, from memory and from a file descriptor as
// standard input is read, and both runs must write the same bytes.
//
// Input layout: a 16-bit little-endian length L, then L bytes of font file
// (fewer if the input ends first), then standard input.
#include "font_record.h"
#include "font_view.h"
#include "report_viewer.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The run's output, summed up to compare the two ways of reading input:
// its length and a hash of its 8-byte words, as a dump can run to many
// megabytes. The words do not depend on how the stream cuts its writes.
struct S_SUM {
    std::size_t len;
    uint64_t hash;
    uint64_t word; // the bytes of the word begun, the first lowest
};

static void add_word(S_SUM *sum, uint64_t word) { sum->hash = (sum->hash ^ word) * 0x100000001B3u; }

__attribute__((no_sanitize("address", "undefined"))) static ssize_t add_to_sum(void *cookie, const char *bytes,
                                                                              std::size_t n)
{
    S_SUM *sum = static_cast<S_SUM *>(cookie);
    for (std::size_t i = 0; i < n;) {
        // A whole word at once where memory holds it as the word below does.
        if (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && sum->len % 8 == 0 && n - i >= 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            add_word(sum, word);
            sum->len += 8;
            i += 8;
            continue;
        }
        sum->word |= uint64_t(static_cast<unsigned char>(bytes[i++])) << 8 * (sum->len++ % 8);
        if (sum->len % 8 == 0) {
            add_word(sum, sum->word);
            sum->word = 0;
        }
    }
    return n;
}

static std::FILE *open_sum(S_SUM *sum)
{
    *sum = {0, 0xCBF29CE484222325u, 0};
    cookie_io_functions_t io = {nullptr, add_to_sum, nullptr, nullptr};
    std::FILE *f = fopencookie(sum, "w", io);
    if (f == nullptr)
        std::abort();
    return f;
}

// A memory file holding the typed bytes, read from its start.
static int typed_fd(const uint8_t *typed, std::size_t n)
{
    int fd = memfd_create("typed", 0);
    if (fd < 0)
        std::abort();
    for (std::size_t done = 0; done < n;) {
        ssize_t w = write(fd, typed + done, n - done);
        if (w <= 0)
            std::abort();
        done += w;
    }
    if (lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    return fd;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    std::size_t font_len = size < 2 ? 0 : std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    const uint8_t *font = data + std::min<std::size_t>(size, 2);
    const uint8_t *typed = font + font_len;
    std::size_t ntyped = data + size - typed;

    // A view of the file, its image no larger than it must be, zeroed past
    // the file as main's is. The report may read the zeros up to the end
    // of the block table, the viewer nothing but the bytes of the file.
    static S_FONT_VIEW view;
    view_of_bytes(std::string(reinterpret_cast<const char *>(font), font_len), READ_AS_GLYPHPEEK, &view);
    take_header(view);
    std::size_t owned = std::max<std::size_t>(font_len, view.layout.start_offset);
    ASAN_POISON_MEMORY_REGION(view.bytes.data + owned, view.bytes.room - owned);

    static S_INPUT in;
    S_SUM from_memory, from_fd;

    std::FILE *out = open_sum(&from_memory);
    input_bytes(&in, typed, ntyped);
    int memory_status = report_and_view(view, &in, out);
    std::fclose(out);

    out = open_sum(&from_fd);
    int fd = typed_fd(typed, ntyped);
    input_open(&in, fd);
    int fd_status = report_and_view(view, &in, out);
    std::fclose(out);
    close(fd);

    ASAN_UNPOISON_MEMORY_REGION(view.bytes.data + owned, view.bytes.room - owned);
    if (memory_status != 0 || fd_status != 0 || from_memory.len != from_fd.len || from_memory.hash != from_fd.hash ||
        from_memory.word != from_fd.word)
        std::abort();
    return 0;
}
