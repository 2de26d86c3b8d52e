/*
 * Writes a character map as flat bytes, each number split by shifts, so the machine's own byte
 * order does not matter.
 */
#include "map_bin.h"

namespace {

// value's n bytes at p, the least significant first.
char *put_le(char *p, uint32_t value, int n)
{
    for (int i = 0; i < n; i++)
        *p++ = static_cast<char>(value >> (8 * i) & 0xFF);
    return p;
}

} // namespace

bool map_to_bin(const std::vector<S_MAP_ENTRY> &map, S_SINK sink, void *context)
{
    S_PIECES out(sink, context);
    // The length is given because the NULs would end a C string.
    out.put("FXMAP1\0\0", 8);
    out.room(4);
    out.at = put_le(out.at, static_cast<uint32_t>(map.size()), 4);
    for (const S_MAP_ENTRY &e : map) {
        out.room(6);
        out.at = put_le(put_le(out.at, e.cp, 4), e.code, 2);
    }
    return out.flush();
}
