#include "half_blocks.h"

#include <cstring>

namespace {

// The four cells, by the upper dot (1) and the lower (2).
const char *const CELLS[4] = {" ", "\u2580", "\u2584", "\u2588"};

// The drawing of four dot columns at once, for each upper and lower half
// byte (upper << 4 | lower): a page of text is millions of dots, and a
// copy per four of them costs far less than a choice per dot.
struct S_QUADS {
    char text[256][12];
    unsigned char length[256];
    S_QUADS()
    {
        for (int q = 0; q < 256; q++) {
            length[q] = 0;
            for (int x = 0; x < 4; x++) {
                int bit = 8 >> x;
                const char *cell = CELLS[((q >> 4) & bit ? 1 : 0) | (q & bit ? 2 : 0)];
                std::size_t n = std::strlen(cell);
                std::memcpy(text[q] + length[q], cell, n);
                length[q] = static_cast<unsigned char>(length[q] + n);
            }
        }
    }
};
const S_QUADS quads;

} // namespace

char *half_block_line(const unsigned char *upper, const unsigned char *lower, int width, char *out)
{
    char *at = out;
    int whole = width / 8;
    for (int i = 0; i < whole; i++) {
        unsigned u = upper[i], l = lower != nullptr ? lower[i] : 0;
        unsigned high = (u & 0xF0) | l >> 4, low = (u & 0x0F) << 4 | (l & 0x0F);
        std::memcpy(at, quads.text[high], sizeof quads.text[0]);
        at += quads.length[high];
        std::memcpy(at, quads.text[low], sizeof quads.text[0]);
        at += quads.length[low];
    }
    // The last dots, fewer than eight, one at a time.
    for (int x = whole * 8; x < width; x++) {
        int bit = 0x80 >> x % 8;
        const char *cell = CELLS[(upper[x / 8] & bit ? 1 : 0) | (lower != nullptr && lower[x / 8] & bit ? 2 : 0)];
        std::size_t n = cell[0] == ' ' ? 1 : 3;
        std::memcpy(at, cell, n);
        at += n;
    }
    return at;
}

void half_block_line(const unsigned char *upper, const unsigned char *lower, int width, std::string *out)
{
    if (width <= 0)
        return;
    std::size_t start = out->size();
    out->resize(start + half_block_room(width));
    char *end = half_block_line(upper, lower, width, &(*out)[start]);
    out->resize(static_cast<std::size_t>(end - out->data()));
}
