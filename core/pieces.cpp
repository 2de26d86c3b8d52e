/*
 * Gathers output in one buffer and passes it to the sink when the next bytes would not fit.
 */
#include "pieces.h"

#include <cstring>

bool string_sink(const char *bytes, std::size_t n, void *text)
{
    static_cast<std::string *>(text)->append(bytes, n);
    return true;
}

S_PIECES::S_PIECES(S_SINK to, void *c) : sink(to), context(c), bytes(new char[PIECE_BYTES]), size(PIECE_BYTES)
{
    at = bytes.get();
}

void S_PIECES::make_room(std::size_t n)
{
    flush();
    if (n > size) {
        bytes.reset(new char[n]);
        size = n;
        at = bytes.get();
    }
}

void S_PIECES::put(const char *p, std::size_t n)
{
    room(n);
    std::memcpy(at, p, n);
    at += n;
}

bool S_PIECES::flush()
{
    std::size_t n = at - bytes.get();
    if (ok && n > 0)
        ok = sink(bytes.get(), n, context);
    // Emptied even after a failure, so a maker may keep writing and its later bytes are dropped.
    at = bytes.get();
    return ok;
}
