// Output made a piece at a time: a maker hands its bytes to a sink, a
// file being written or a string, in pieces of a size that keeps memory
// to the piece, not the output. Nothing here prints or exits.
#ifndef GLYPHPEEK_PIECES_H
#define GLYPHPEEK_PIECES_H

#include <cstddef>
#include <memory>
#include <string>

// Receives output in pieces as it is made; returns false to stop the
// making (a write that failed).
typedef bool (*S_SINK)(const char *bytes, std::size_t n, void *context);

// The sink that appends to the std::string text.
bool string_sink(const char *bytes, std::size_t n, void *text);

// The bytes a maker hands to a sink at once: large enough that writing
// costs little a byte, small enough to stay in the processor's cache.
constexpr std::size_t PIECE_BYTES = 128 << 10;

// Output gathered into pieces of PIECE_BYTES for a sink. A maker writes at
// at, having made room for what it writes with room(), and hands a piece
// on with flush().
struct S_PIECES {
    S_SINK sink;
    void *context;
    std::unique_ptr<char[]> bytes; // size bytes, not zeroed: a page costs only once written
    std::size_t size;
    char *at;
    bool ok = true; // false once the sink has stopped the making

    S_PIECES(S_SINK to, void *c);
    // Room for n more bytes at at, handing the piece on first where it is full.
    void room(std::size_t n)
    {
        if (static_cast<std::size_t>(at - bytes.get()) + n > size)
            make_room(n);
    }
    void make_room(std::size_t n);
    void put(const char *p, std::size_t n);
    void put(const std::string &s) { put(s.data(), s.size()); }
    // Hands on what is gathered; false once the sink has stopped the making.
    bool flush();
};

#endif
