// The FONTX font image as glyphpeek reads it: the font record, the header
// fields taken from fixed offsets, and where each glyph lies.
//
// Nothing here prints or exits; every function reads only the image bytes it
// is told about.
#ifndef GLYPHPEEK_FONT_H
#define GLYPHPEEK_FONT_H

#include <cstddef>
#include <cstdint>

// The file image holds the first bytes of the font file, up to 1 MiB.
constexpr std::size_t IMAGE_SIZE = 0x100000;

// Header offsets, counted from the first byte of the file.
constexpr std::size_t NAME_OFFSET = 6;   // 8 bytes, NUL-padded
constexpr std::size_t NAME_LEN = 8;
constexpr std::size_t WIDTH_OFFSET = 14;  // 1 byte, dots
constexpr std::size_t HEIGHT_OFFSET = 15; // 1 byte, dots
constexpr std::size_t TNUM_OFFSET = 17;   // 1 byte, number of code blocks
constexpr std::size_t BLOCKS_OFFSET = 18; // 4 bytes per block

// Bytes of image that the header and a full block table may occupy
// (18 + 4 * 255); the image must hold at least this many.
constexpr std::size_t HEADER_MAX = BLOCKS_OFFSET + 4 * 255;

// The largest glyph a header can announce: 32 bytes a row, 255 rows.
constexpr int GLYPH_MAX = 32 * 255;

// The font record; its one instance is sFont.
class S_FONT {
public:
    char *name;          // offset 6: up to 8 bytes and a NUL, 9-byte heap buffer
    int32_t width;       // offset 14: dots
    int32_t height;      // offset 15: dots
    int32_t glyph_bytes; // row_bytes(width) * height

    S_FONT();
    ~S_FONT();
    S_FONT(const S_FONT &) = delete;
    S_FONT &operator=(const S_FONT &) = delete;
};

extern S_FONT sFont;

// Fills sFont from the header. The image must hold at least HEADER_MAX
// bytes; bytes past the end of the file read as zero.
void take_header(const unsigned char *image);

// Bytes in one glyph row: every row is padded to whole bytes.
int row_bytes(int width);

// Number of code blocks, and the first and last character code of block i.
int block_count(const unsigned char *image);
unsigned block_start(const unsigned char *image, int i);
unsigned block_end(const unsigned char *image, int i);

// Offset of glyph 0: the first byte after the block table.
int font_start_offset(int tnum);

// Offset of glyph n (n >= 0) in the image.
std::size_t glyph_offset(int start_offset, int32_t n, int glyph_bytes);

// The last glyph ordinal whose bytes lie wholly within the nread bytes of
// the file, or -1 when there is none. A glyph of 0 bytes fits anywhere past
// the block table, so then every ordinal up to INT32_MAX counts.
int32_t last_glyph(std::size_t nread, int start_offset, int glyph_bytes);

#endif
