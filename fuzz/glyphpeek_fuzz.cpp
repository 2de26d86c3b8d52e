// libFuzzer target: one input is a font file and the standard input typed at
// it, run through the tool's own run function from the bytes read: header,
// report, input reader, range rule and drawing. The typed bytes go through
// both ways of reading them, from memory and from a file descriptor as
// standard input is read, and both runs must write the same bytes.
//
// Input layout: a 16-bit little-endian length L, then L bytes of font file
// (fewer if the input ends first), then standard input.
#include "font.h"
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

// The run's output, kept to compare the two ways of reading input.
static std::FILE *open_output(char **bytes, std::size_t *size)
{
    std::FILE *f = open_memstream(bytes, size);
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

    // An image no larger than it must be, zeroed past the file as main's
    // is. The report may read the zeros up to the end of the block table,
    // the viewer nothing but the bytes of the file.
    std::vector<unsigned char> image(std::max(font_len, HEADER_MAX), 0);
    std::memcpy(image.data(), font, font_len);
    take_header(image.data());
    std::size_t owned = std::max<std::size_t>(font_len, font_start_offset(block_count(image.data())));
    ASAN_POISON_MEMORY_REGION(image.data() + owned, image.size() - owned);

    static S_INPUT in;
    char *from_memory, *from_fd;
    std::size_t memory_size, fd_size;

    std::FILE *out = open_output(&from_memory, &memory_size);
    input_bytes(&in, typed, ntyped);
    int memory_status = report_and_view(image.data(), font_len, &in, out);
    std::fclose(out);

    out = open_output(&from_fd, &fd_size);
    int fd = typed_fd(typed, ntyped);
    input_open(&in, fd);
    int fd_status = report_and_view(image.data(), font_len, &in, out);
    std::fclose(out);
    close(fd);

    ASAN_UNPOISON_MEMORY_REGION(image.data() + owned, image.size() - owned);
    if (memory_status != 0 || fd_status != 0 || memory_size != fd_size ||
        std::memcmp(from_memory, from_fd, memory_size) != 0)
        std::abort();
    std::free(from_memory);
    std::free(from_fd);
    return 0;
}
