/*
 * Turns the raw bytes of a FONTX image into an S_LAYOUT, and answers from it which glyph belongs
 * to a code and where that glyph lies. take_layout comes first: it settles the single- or
 * double-byte form and the number of blocks, and the lookups then need that layout, most of them
 * with the same image. Glyphs are numbered in table order across the blocks, so a glyph's ordinal
 * is the sum of the blocks before its own plus its place inside it. Nothing is kept between calls.
 */
#include "font.h"

#include <cstring>

void copy_name(const unsigned char *image, char *out)
{
    // strncpy fills up with NULs after a short name but adds none when all 8 bytes are used, hence
    // the explicit one after it.
    std::strncpy(out, reinterpret_cast<const char *>(image + NAME_OFFSET), NAME_LEN);
    out[NAME_LEN] = '\0';
}

std::string name_field(const unsigned char *image)
{
    std::size_t len = NAME_LEN;
    // Trimming from the end keeps inner NULs: 41 00 42 and five NULs give a name of 3 bytes.
    while (len > 0 && image[NAME_OFFSET + len - 1] == '\0')
        len--;
    return std::string(reinterpret_cast<const char *>(image + NAME_OFFSET), len);
}

int row_bytes(int width) { return (width + 7) / 8; }

bool glyph_inked(const unsigned char *glyph, const S_LAYOUT &l)
{
    // Without this, row_size would be 0 and the index row_size - 1 would fall before the row.
    if (l.width == 0)
        return false;
    int row_size = row_bytes(l.width);
    unsigned char last = row_end_mask(l.width);
    for (int y = 0; y < l.height; y++, glyph += row_size) {
        for (int x = 0; x + 1 < row_size; x++)
            if (glyph[x] != 0)
                return true;
        // At width 12 the mask is 0xF0, so stray bits in the 4 padding columns do not count as
        // ink.
        if ((glyph[row_size - 1] & last) != 0)
            return true;
    }
    return false;
}

std::size_t glyphs_start(bool single_byte, std::size_t nblocks)
{
    // A single-byte file has no count byte and no table; with two blocks, a double-byte file's
    // glyphs start at 18 + 8 = 26.
    return single_byte ? SINGLE_BYTE_START : BLOCKS_OFFSET + 4 * nblocks;
}

static unsigned le16(const unsigned char *p) { return p[0] | p[1] << 8; }

int block_count(const unsigned char *image) { return image[TNUM_OFFSET]; }

unsigned block_start(const unsigned char *image, long i)
{
    return le16(image + BLOCKS_OFFSET + 4 * i);
}

unsigned block_end(const unsigned char *image, long i)
{
    return le16(image + BLOCKS_OFFSET + 4 * i + 2);
}

// Both ends count, so 0x20 to 0x7E is 95 glyphs. A reversed block gives 0, not a negative number
// that would upset the sums.
long block_glyphs(unsigned first, unsigned last) { return first <= last ? long(last) - first + 1 : 0; }

bool count_fits(const unsigned char *image, std::size_t size)
{
    // The entries are read without a look at size, so the image must hold the whole table that the
    // count byte announces.
    int tnum = block_count(image);
    unsigned long long glyphs = 0; // 64 bits on any host
    for (long i = 0; i < tnum; i++)
        glyphs += block_glyphs(block_start(image, i), block_end(image, i));
    return BLOCKS_OFFSET + 4ull * tnum + glyphs * (row_bytes(image[WIDTH_OFFSET]) * image[HEIGHT_OFFSET]) == size;
}

// The count that makes the file's size match its blocks exactly: tnum when
// it does, else tnum + 256 k (k >= 1) when exactly one such count does, else
// tnum. Entries past tnum are read only where the file holds them.
static long repaired_count(const unsigned char *image, std::size_t size, int tnum, int glyph_bytes)
{
    if (BLOCKS_OFFSET + 4 * static_cast<std::size_t>(tnum) <= size && count_fits(image, size))
        return tnum;
    long fits = -1, found = 0;
    unsigned long long glyphs = 0; // glyphs of the blocks so far: 64 bits on any host
    for (long n = 0; BLOCKS_OFFSET + 4 * static_cast<std::size_t>(n) <= size; n++) {
        // The count byte holds the count modulo 256: 300 blocks are written as 44, so 300 is among
        // the counts tried here. At this point glyphs covers blocks 0 to n - 1, just what a table
        // of n blocks announces.
        if (n % 256 == tnum && n != tnum) {
            unsigned long long table_end = BLOCKS_OFFSET + 4 * static_cast<unsigned long long>(n);
            if (table_end + glyphs * glyph_bytes == size) {
                fits = n;
                found++;
            }
        }
        if (BLOCKS_OFFSET + 4 * static_cast<std::size_t>(n) + 4 > size)
            break;
        glyphs += block_glyphs(block_start(image, n), block_end(image, n));
    }
    return found == 1 ? fits : tnum;
}

S_LAYOUT take_layout(const unsigned char *image, std::size_t size, S_READING reading)
{
    // The zeroing matters: nglyphs is summed up from 0, and the single-byte return leaves
    // count_repaired false.
    S_LAYOUT l{};
    l.size = reading == READ_AS_GLYPHPEEK && size > IMAGE_SIZE ? IMAGE_SIZE : size;
    l.width = image[WIDTH_OFFSET];
    l.height = image[HEIGHT_OFFSET];
    l.code_type = image[CODE_TYPE_OFFSET];
    // In a single-byte file this byte is already the first of glyph 0, so tnum is no count there.
    l.tnum = block_count(image);
    l.row_size = row_bytes(l.width);
    l.glyph_bytes = l.row_size * l.height;
    // Any code type but 0 is read as double-byte.
    l.single_byte = reading == READ_BY_CODE_TYPE && l.code_type == CODE_TYPE_SINGLE;
    if (l.single_byte) {
        l.nblocks = 1;
        l.start_offset = glyphs_start(true, 0);
        l.nglyphs = 256;
        return l;
    }
    // The repair compares against the file's size and the glyph size, so both must be set by now.
    l.nblocks = reading == READ_BY_CODE_TYPE ? repaired_count(image, l.size, l.tnum, l.glyph_bytes) : l.tnum;
    l.count_repaired = l.nblocks != l.tnum;
    l.start_offset = glyphs_start(false, static_cast<std::size_t>(l.nblocks));
    for (long i = 0; i < l.nblocks; i++)
        l.nglyphs += block_glyphs(block_start(image, i), block_end(image, i));
    return l;
}

unsigned layout_block_start(const unsigned char *image, const S_LAYOUT &l, long i)
{
    return l.single_byte ? 0x00 : block_start(image, i);
}

unsigned layout_block_end(const unsigned char *image, const S_LAYOUT &l, long i)
{
    return l.single_byte ? 0xFF : block_end(image, i);
}

long ordinal_of_code(const unsigned char *image, const S_LAYOUT &l, unsigned code)
{
    long before = 0;
    for (long i = 0; i < l.nblocks; i++) {
        unsigned first = layout_block_start(image, l, i), last = layout_block_end(image, l, i);
        // With blocks 0x20-0x7E and 0xA0-0xDF, code 0xA1 is glyph 95 + 1 = 96.
        if (first <= code && code <= last)
            return before + (code - first);
        before += block_glyphs(first, last);
    }
    return -1;
}

unsigned code_of_ordinal(const unsigned char *image, const S_LAYOUT &l, long n)
{
    for (long i = 0; i < l.nblocks; i++) {
        unsigned first = layout_block_start(image, l, i), last = layout_block_end(image, l, i);
        long count = block_glyphs(first, last);
        if (n < count)
            return first + static_cast<unsigned>(n);
        n -= count;
    }
    // Reached when n is past the last glyph; 0 is also a valid code, so the caller must keep n in
    // range.
    return 0;
}

int64_t glyphs_in_file(const S_LAYOUT &l)
{
    // Tested first because the unsigned subtraction below would wrap round to a huge size.
    if (l.size < l.start_offset)
        return 0;
    if (l.glyph_bytes == 0)
        return INT64_MAX;
    return static_cast<int64_t>((l.size - l.start_offset) / l.glyph_bytes);
}

bool glyph_in_file(const S_LAYOUT &l, long n)
{
    return n >= 0 && n < glyphs_in_file(l);
}

std::size_t layout_glyph_offset(const S_LAYOUT &l, long n)
{
    return l.start_offset + static_cast<std::size_t>(n) * l.glyph_bytes;
}

void index_codes(const unsigned char *image, const S_LAYOUT &l, std::vector<long> *index)
{
    index->assign(0x10000, -1);
    // next[c]: the first code from c on that no block has claimed yet, so
    // that each code is set once however many blocks cover it.
    std::vector<unsigned> next(0x10001);
    for (unsigned c = 0; c <= 0x10000; c++)
        next[c] = c;
    // Follows next to the first unclaimed code, then points the codes passed on the way straight
    // at it, so that later searches over the same stretch are short. Entry 0x10000 is never
    // claimed and so ends every search.
    auto unclaimed = [&next](unsigned c) {
        unsigned root = c;
        while (next[root] != root)
            root = next[root];
        while (next[c] != root) {
            unsigned up = next[c];
            next[c] = root;
            c = up;
        }
        return root;
    };
    long before = 0;
    for (long i = 0; i < l.nblocks; i++) {
        unsigned first = layout_block_start(image, l, i), last = layout_block_end(image, l, i);
        // With blocks 0x20-0x2F and 0x28-0x37, the second starts at 0x30, the first code still
        // free, and gives it ordinal 16 + 8 = 24. In a reversed block the search already starts
        // above last, so nothing is set.
        for (unsigned code = unclaimed(first); code <= last; code = unclaimed(code)) {
            (*index)[code] = before + (code - first);
            next[code] = code + 1;
        }
        // The full count, claimed codes included: a repeated code still has a glyph of its own in
        // the file.
        before += block_glyphs(first, last);
    }
}
