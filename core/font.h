// The FONTX format: the header fields at their fixed offsets, the block
// table, and where each glyph lies, as one of two readings sees a file.
// glyphpeek reads every file one fixed way (double-byte layout, first 1 MiB,
// block count as written); fontx reads a file as the format defines it. Both
// readings share every function here: the difference is the one choice
// take_layout is given.
//
// Nothing here prints or exits; every function reads only the image bytes
// it is told about.
#ifndef GLYPHPEEK_FONT_H
#define GLYPHPEEK_FONT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// glyphpeek's file image holds the first bytes of the font file, up to 1 MiB.
constexpr std::size_t IMAGE_SIZE = 0x100000;

// Header offsets, counted from the first byte of the file.
constexpr std::size_t NAME_OFFSET = 6;   // 8 bytes, NUL-padded
constexpr std::size_t NAME_LEN = 8;
constexpr std::size_t WIDTH_OFFSET = 14;  // 1 byte, dots
constexpr std::size_t HEIGHT_OFFSET = 15; // 1 byte, dots
constexpr std::size_t CODE_TYPE_OFFSET = 16; // 1 byte: 0 single-byte, 1 double-byte
constexpr std::size_t TNUM_OFFSET = 17;   // 1 byte, number of code blocks
constexpr std::size_t BLOCKS_OFFSET = 18; // 4 bytes per block

// Bytes of image that the header and a full block table may occupy
// (18 + 4 * 255); an image holds at least this many.
constexpr std::size_t HEADER_MAX = BLOCKS_OFFSET + 4 * 255;

// The largest glyph a header can announce: 32 bytes a row, 255 rows.
constexpr int GLYPH_MAX = 32 * 255;

// Single-byte fonts hold 256 glyphs, codes 0x00-0xFF, from this offset.
constexpr std::size_t SINGLE_BYTE_START = 17;

// Code types as the format defines them.
constexpr int CODE_TYPE_SINGLE = 0;
constexpr int CODE_TYPE_DOUBLE = 1;

// The most blocks a count byte can give.
constexpr long MAX_BLOCKS = 255;

// The largest file fontx reads: far beyond any real FONTX file.
constexpr std::size_t FONTX_MAX_FILE = 64u << 20;

// The name field's bytes up to the first NUL, at most 8, copied into out
// with NULs after them: out must hold NAME_LEN + 1 bytes.
void copy_name(const unsigned char *image, char *out);

// The name field as the file holds it, all 8 bytes but the NULs that pad
// it, so that a name with a NUL inside it is kept too.
std::string name_field(const unsigned char *image);

// Bytes in one glyph row: every row is padded to whole bytes.
int row_bytes(int width);

// Where glyph 0 lies in a file: after the header of a single-byte font,
// or after a double-byte font's table of nblocks blocks.
std::size_t glyphs_start(bool single_byte, std::size_t nblocks);

// The count byte, and the first and last character code of block i, as the
// table holds them.
int block_count(const unsigned char *image);
unsigned block_start(const unsigned char *image, long i);
unsigned block_end(const unsigned char *image, long i);
long block_glyphs(unsigned first, unsigned last);

// How a program reads a file: glyphpeek's fixed way, or the format's.
enum S_READING {
    READ_AS_GLYPHPEEK, // double-byte layout, block count as written, first 1 MiB
    READ_BY_CODE_TYPE, // single- or double-byte by the code type, the whole
                       // file, an overflowed block count repaired
};

// Where the parts of one file lie, as one reading sees them.
struct S_LAYOUT {
    int width;                 // offset 14: dots
    int height;                // offset 15: dots
    int code_type;             // offset 16: as written, whatever the reading makes of it
    bool single_byte;          // glyphs from offset 17, codes 0x00-0xFF, no table
    int tnum;                  // offset 17: the count byte as written
    long nblocks;              // blocks read (tnum, or the repaired count)
    bool count_repaired;       // nblocks != tnum: the count byte overflowed
    std::size_t start_offset;  // glyph 0
    long nglyphs;              // glyphs the blocks announce (256 when single-byte)
    std::size_t size;          // bytes of the file that the reading takes
    int row_size;              // bytes a glyph row: row_bytes(width)
    int glyph_bytes;           // bytes a glyph: row_size * height
};

// Whether the blocks that the count byte gives, and their glyphs, fill a
// double-byte file of size bytes exactly, read from its header and those
// blocks' entries alone (at most HEADER_MAX bytes): then no count is
// repaired, and no more of the file makes the layout.
bool count_fits(const unsigned char *image, std::size_t size);

// Reads the layout of the file whose first size bytes are in image. The
// image must hold at least max(size, HEADER_MAX) bytes, zero past the file.
// READ_AS_GLYPHPEEK takes at most IMAGE_SIZE bytes of the file.
S_LAYOUT take_layout(const unsigned char *image, std::size_t size, S_READING reading);

// Block i of the layout, as (first, last) codes: one block 0x00-0xFF for a
// single-byte font. A block whose first code is above its last holds no glyph.
unsigned layout_block_start(const unsigned char *image, const S_LAYOUT &l, long i);
unsigned layout_block_end(const unsigned char *image, const S_LAYOUT &l, long i);

// The ordinal of the glyph for code, or -1 when no block holds it (the first
// block that holds it wins).
long ordinal_of_code(const unsigned char *image, const S_LAYOUT &l, unsigned code);

// The code of glyph n (0 <= n < nglyphs).
unsigned code_of_ordinal(const unsigned char *image, const S_LAYOUT &l, long n);

// Every code's ordinal at once, for lookups of many codes: index[code] is
// ordinal_of_code(code), -1 where no block holds it. Codes are 16 bits, so
// the index has 65,536 entries; it takes one pass over the blocks.
void index_codes(const unsigned char *image, const S_LAYOUT &l, std::vector<long> *index);

// Whether dot (x, y) of a glyph is inked: the glyph's rows are row_size
// bytes each, the most significant bit of a byte its leftmost dot. x may lie
// in the padding beyond the width.
inline bool dot_at(const unsigned char *glyph, int row_size, int x, int y)
{
    return glyph[y * row_size + x / 8] & (0x80 >> x % 8);
}

// The bits of the last byte of a row of width dots (at least 1) that lie
// within the width; the others are padding.
inline unsigned char row_end_mask(long long width)
{
    return static_cast<unsigned char>(0xFF << (7 - (width - 1) % 8));
}

// Whether the glyph at glyph, of the layout's cell, has a dot within its
// width: padding bits are no dots.
bool glyph_inked(const unsigned char *glyph, const S_LAYOUT &l);

// How many glyphs lie wholly within the bytes the reading takes, from glyph
// 0 on, whatever the blocks announce: INT64_MAX for glyphs of no bytes past
// the table, 0 where the file ends inside the table.
int64_t glyphs_in_file(const S_LAYOUT &l);

// Whether glyph n's bytes lie wholly within the bytes the reading takes.
bool glyph_in_file(const S_LAYOUT &l, long n);

// Offset of glyph n (n >= 0) in the file, as the layout reads it.
std::size_t layout_glyph_offset(const S_LAYOUT &l, long n);

#endif
