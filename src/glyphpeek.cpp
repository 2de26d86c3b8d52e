// glyphpeek: report the header of a FONTX bitmap font file, then draw the
// glyphs that the user asks for by ordinal, one full-width Shift_JIS
// character per dot. All text is written to standard output as Shift_JIS.
#include "glyphpeek.h"

#include "font.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#define read _read
#else
#include <unistd.h>
#endif

#ifdef __MINGW32__
// Ask the MinGW start-up code to expand wildcards in the arguments, as the
// Windows shell leaves them to the program.
int _dowildcard = -1;
#endif

// The Japanese texts, written out as Shift_JIS bytes so that no compiler's
// execution character set can change them.
#define DEFAULT_FILE_MSG /* デフォルトファイルを使用します。 */ \
    "\x83" "f\x83t\x83H\x83\x8B\x83g\x83t\x83@\x83" "C\x83\x8B\x82\xF0\x8Eg\x97p\x82\xB5\x82\xDC\x82\xB7\x81" "B"
#define USAGE_TITLE /* FONTX 実験ツール */ \
    "FONTX \x8E\xC0\x8C\xB1\x83" "c\x81[\x83\x8B"
#define USAGE_NOTE1 /* フォントファイル指定を省略すると、デフォルトファイルを */ \
    "\x83t\x83H\x83\x93\x83g\x83t\x83@\x83" "C\x83\x8B\x8Ew\x92\xE8\x82\xF0\x8F\xC8\x97\xAA\x82\xB7\x82\xE9\x82\xC6\x81" \
    "A\x83" "f\x83t\x83H\x83\x8B\x83g\x83t\x83@\x83" "C\x83\x8B\x82\xF0"
#define USAGE_NOTE2 /* 参照します。 */ "\x8EQ\x8F\xC6\x82\xB5\x82\xDC\x82\xB7\x81" "B"
#define SIZE_FMT /* フォントサイズ : %d * %d\n */ \
    "\x83t\x83H\x83\x93\x83g\x83T\x83" "C\x83Y : %d * %d\n"
#define BYTES_FMT /* (1フォント辺り%dバイトです)\n */ \
    "(1\x83t\x83H\x83\x93\x83g\x95\xD3\x82\xE8%d\x83o\x83" "C\x83g\x82\xC5\x82\xB7)\n"
#define BLOCKS_HEADING /* 《文字コード一覧》\n */ \
    "\x81s\x95\xB6\x8E\x9A\x83R\x81[\x83h\x88\xEA\x97\x97\x81t\n"
#define INKED_CELL "\x81\xA1" /* ■ */
#define BLANK_CELL "\x81@"    /* the full-width space */

/* ---- header report ---- */

int report(const unsigned char *image)
{
    // A font file must not be able to send control sequences to the
    // terminal; Shift_JIS names have no byte in this range and pass as they are.
    char shown[NAME_LEN + 1];
    for (std::size_t i = 0; i <= NAME_LEN; i++) {
        unsigned char c = sFont.name[i];
        shown[i] = (c >= 0x01 && c <= 0x1F) || c == 0x7F ? '?' : sFont.name[i];
        if (c == '\0')
            break;
    }
    std::printf("FontName : [%s]\n", shown);
    std::printf(SIZE_FMT, sFont.width, sFont.height);
    std::printf(BYTES_FMT, sFont.glyph_bytes);

    int tnum = block_count(image);
    std::printf("Tnum = %d(%xh)\n", tnum, static_cast<unsigned>(tnum));
    std::fputs(BLOCKS_HEADING, stdout);
    for (int i = 0; i < tnum; i++) {
        std::printf("BlockStart%d = %x -> ", i, block_start(image, i));
        std::printf("BlockEnd%d = %x\n", i, block_end(image, i));
    }

    int start_offset = font_start_offset(tnum);
    std::printf("FontStartOffset = %xh\n", static_cast<unsigned>(start_offset));
    return start_offset;
}

/* ---- drawing ---- */

// The 16 bytes that draw each possible row byte, built at compile time.
struct S_CELLS {
    char row[256][16];
};

static constexpr S_CELLS make_cells()
{
    S_CELLS c{};
    for (int b = 0; b < 256; b++)
        for (int bit = 0; bit < 8; bit++) {
            const char *cell = b & (0x80 >> bit) ? INKED_CELL : BLANK_CELL;
            c.row[b][2 * bit] = cell[0];
            c.row[b][2 * bit + 1] = cell[1];
        }
    return c;
}

static constexpr S_CELLS cells = make_cells();

void disp_8bit(unsigned char b) { std::fwrite(cells.row[b], 1, sizeof cells.row[b], stdout); }

// Draws glyph n, which must lie wholly within the bytes read.
static void draw_glyph(const unsigned char *image, int start_offset, int32_t n)
{
    static unsigned char glyph[GLYPH_MAX];
    int row_size = row_bytes(sFont.width);
    std::memcpy(glyph, image + glyph_offset(start_offset, n, sFont.glyph_bytes), sFont.glyph_bytes);
    for (int r = 0; r < sFont.height; r++) {
        for (int j = 0; j < row_size; j++)
            disp_8bit(glyph[r * row_size + j]);
        std::putchar('\n');
    }
}

/* ---- reading ordinals ---- */

void input_open(S_INPUT *in, int fd)
{
    in->fd = fd;
    in->next = in->end = in->buf;
}

void input_bytes(S_INPUT *in, const unsigned char *bytes, std::size_t n)
{
    in->fd = -1;
    in->next = bytes;
    in->end = bytes + n;
}

// The next byte of input without taking it, or EOF at the end of input. A
// read error counts as the end.
static int input_peek(S_INPUT *in)
{
    while (in->next == in->end) {
        if (in->fd < 0)
            return EOF;
        std::fflush(stdout); // the user must see everything before we wait
        long n = read(in->fd, in->buf, sizeof in->buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            in->fd = -1;
            return EOF;
        }
        in->next = in->buf;
        in->end = in->buf + n;
    }
    return *in->next;
}

static int input_take(S_INPUT *in)
{
    int c = input_peek(in);
    if (c != EOF)
        in->next++;
    return c;
}

static bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

static bool is_digit(int c) { return c >= '0' && c <= '9'; }

// A number as typed. Leading zeros are only counted and the significant
// digits kept up to the first ten, so that no input can make it grow; more
// digits than that can only be out of range.
struct S_TYPED {
    char sign;               // '+', '-' or '\0'
    std::size_t zeros;       // leading zeros
    char digits[10];         // the significant digits
    int ndigits;
};

static void print_typed(const S_TYPED *t)
{
    if (t->sign != '\0')
        std::putchar(t->sign);
    for (std::size_t i = 0; i < t->zeros; i++)
        std::putchar('0');
    std::fwrite(t->digits, 1, t->ndigits, stdout);
}

// Prints the Out of range line for the number typed so far, copying the
// rest of its digits, if any, straight from input.
static void out_of_range(const S_TYPED *t, S_INPUT *in, int32_t last)
{
    std::printf("Out of range : offset[");
    print_typed(t);
    while (is_digit(input_peek(in)))
        std::putchar(input_take(in));
    if (last >= 0)
        std::printf("] (0 - %d)\n", static_cast<int>(last));
    else
        std::printf("] (no glyph)\n");
}

int view_glyphs(const unsigned char *image, std::size_t nread, int start_offset, S_INPUT *in)
{
    int32_t last = last_glyph(nread, start_offset, sFont.glyph_bytes);
    for (;;) {
        std::printf("Input offset : ");

        while (is_space(input_peek(in)))
            input_take(in);
        if (input_peek(in) == EOF)
            break;

        S_TYPED t = {'\0', 0, {}, 0};
        if (input_peek(in) == '+' || input_peek(in) == '-')
            t.sign = static_cast<char>(input_take(in));
        if (!is_digit(input_peek(in))) {
            for (int c = input_take(in); c != EOF && c != '\n'; c = input_take(in))
                ;
            std::printf("Input error : not a number\n");
            continue;
        }

        while (input_peek(in) == '0') {
            input_take(in);
            t.zeros++;
        }
        int64_t magnitude = 0;
        while (is_digit(input_peek(in)) && t.ndigits < 10) {
            int c = input_take(in);
            t.digits[t.ndigits++] = static_cast<char>(c);
            magnitude = magnitude * 10 + (c - '0');
        }
        bool fits = !is_digit(input_peek(in));
        if (fits && (t.sign != '-' || magnitude == 0) && magnitude <= last)
            draw_glyph(image, start_offset, static_cast<int32_t>(magnitude));
        else
            out_of_range(&t, in, last);
    }

    // End of input: finish the prompt's line, and tell a lost dump apart.
    std::putchar('\n');
    return std::fflush(stdout) != 0 || std::ferror(stdout) ? 1 : 0;
}

/* ---- entry ---- */

#ifndef GLYPHPEEK_NO_MAIN
static const char DEFAULT_FONT[] = "elisa100.fon";

int main(int argc, char *argv[])
{
    // Output waits in a large buffer until the tool is about to block on
    // input or exits; a batch of ordinals then costs few writes.
    static char outbuf[1 << 16];
    std::setvbuf(stdout, outbuf, _IOFBF, sizeof outbuf);

    // The image starts zeroed, so that a file shorter than its header
    // reports zeros rather than stale memory.
    unsigned char *image = static_cast<unsigned char *>(std::calloc(IMAGE_SIZE, 1));
    if (image == nullptr)
        std::exit(-1);

    // Choose the font file.
    const char *path;
    if (argc == 1) {
        std::puts(DEFAULT_FILE_MSG);
        path = DEFAULT_FONT;
    } else if (argc == 2) {
        path = argv[1];
    } else {
        std::puts(USAGE_TITLE);
        std::puts("usage: glyphpeek [font name.fon]");
        std::puts(USAGE_NOTE1);
        std::puts(USAGE_NOTE2);
        std::exit(1);
    }

    // Read it in one read, take the header and report it.
    std::FILE *fp = std::fopen(path, "rb");
    std::size_t nread = fp != nullptr ? std::fread(image, 1, IMAGE_SIZE, fp) : 0;
    if (fp == nullptr || std::ferror(fp)) {
        // A file that opens but cannot be read (a directory) is answered alike.
        std::printf("File open error : file[%s]\n", path);
        std::exit(-1);
    }
    take_header(image);
    int start_offset = report(image);
    std::fclose(fp);

    // Draw glyphs until input ends.
    static S_INPUT in;
    input_open(&in, 0);
    std::exit(view_glyphs(image, nread, start_offset, &in));
}
#endif
