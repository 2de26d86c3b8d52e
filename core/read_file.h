// Reading files whole or a piece at a time, through the C library's streams
// and stat(2), which MinGW has too, so that every program and every
// platform reads them one way. Path
// - is standard input. Errors come back as text; nothing here prints or
// exits.
#ifndef GLYPHPEEK_READ_FILE_H
#define GLYPHPEEK_READ_FILE_H

#include <cstddef>
#include <string>

// A file's bytes in memory: size bytes of the file, then zeros up to room.
// It owns its buffer, which comes from calloc, so that room a reading never
// fills costs no page until it is touched.
struct S_BYTES {
    unsigned char *data = nullptr;
    std::size_t size = 0;
    std::size_t room = 0;

    S_BYTES() = default;
    ~S_BYTES();
    S_BYTES(S_BYTES &&other) noexcept;
    S_BYTES &operator=(S_BYTES &&other) noexcept;
    S_BYTES(const S_BYTES &) = delete;
    S_BYTES &operator=(const S_BYTES &) = delete;
};

// A zeroed buffer of room bytes, none of them the file's yet; false when
// there is no memory.
bool bytes_alloc(S_BYTES *b, std::size_t room);

// Reads the whole file at path into bytes, refusing a file of more than max
// bytes, with room for at least min_room bytes (zero past the file). On
// failure returns false with the reason in err ("No such file or
// directory", "Is a directory", "larger than 64 MiB").
bool read_whole(const std::string &path, std::size_t max, std::size_t min_room, S_BYTES *bytes, std::string *err);

// The longest line read_lines takes; a longer one is refused.
constexpr std::size_t LINE_MAX_BYTES = 1u << 20;

// Reads a text file a piece of about 128 KiB at a time, so that a large one
// is never held whole and each piece is still in the processor's cache
// while take reads it: each piece ends with a line feed, but the last, and
// take gets them in order. take returns false to stop the reading; so does
// read_lines, then with err empty. On failure returns false with the
// reason in err.
bool read_lines(const std::string &path, bool (*take)(const char *piece, std::size_t size, void *context),
                void *context, std::string *err);

#endif
