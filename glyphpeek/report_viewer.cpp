#include "report_viewer.h"

#include "codes.h"
#include "font_record.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#define read _read
#else
#include <unistd.h>
#endif

// The Japanese texts, written out as Shift_JIS bytes so that no compiler's
// execution character set can change them.
#define SIZE_FMT /* フォントサイズ : %d * %d\n */ \
    "\x83t\x83H\x83\x93\x83g\x83T\x83" "C\x83Y : %d * %d\n"
#define BYTES_FMT /* (1フォント辺り%dバイトです)\n */ \
    "(1\x83t\x83H\x83\x93\x83g\x95\xD3\x82\xE8%d\x83o\x83" "C\x83g\x82\xC5\x82\xB7)\n"
#define BLOCKS_HEADING /* 《文字コード一覧》\n */ \
    "\x81s\x95\xB6\x8E\x9A\x83R\x81[\x83h\x88\xEA\x97\x97\x81t\n"
#define INKED_CELL "\x81\xA1" /* ■ */
#define BLANK_CELL "\x81@"    /* the full-width space */

static const char PROMPT[] = "Input offset : ";

/* ---- output ---- */

void output_open(S_OUTPUT *out, std::FILE *stream)
{
    out->stream = stream;
    out->len = 0;
    out->failed = false;
}

// Hands the waiting bytes to the stream. After a failed write nothing more
// is written: the output is lost either way.
static void output_write(S_OUTPUT *out)
{
    if (!out->failed && out->len > 0 && std::fwrite(out->buf, 1, out->len, out->stream) != out->len)
        out->failed = true;
    out->len = 0;
}

// Everything written so far, out of the stream too; false once a write failed.
static bool output_flush(S_OUTPUT *out)
{
    output_write(out);
    if (!out->failed && (std::fflush(out->stream) != 0 || std::ferror(out->stream)))
        out->failed = true;
    return !out->failed;
}

// Room for n more bytes (n at most the buffer's size) at the end of buf.
static char *output_room(S_OUTPUT *out, std::size_t n)
{
    if (sizeof out->buf - out->len < n)
        output_write(out);
    return out->buf + out->len;
}

static void put_bytes(S_OUTPUT *out, const char *s, std::size_t n)
{
    std::memcpy(output_room(out, n), s, n);
    out->len += n;
}

static void put_char(S_OUTPUT *out, char c) { put_bytes(out, &c, 1); }

// Every formatted line of the report and the viewer is far shorter than this.
static void put_format(S_OUTPUT *out, const char *format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0)
        put_bytes(out, line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
}

/* ---- header report ---- */

int report(const S_FONT_VIEW &font, S_OUTPUT *out)
{
    const unsigned char *image = font.image();
    // A font file must not be able to send control sequences to the
    // terminal; Shift_JIS names have no byte in this range and pass as they are.
    char shown[NAME_LEN + 1];
    for (std::size_t i = 0; i <= NAME_LEN; i++) {
        unsigned char c = sFont.name[i];
        shown[i] = (c >= 0x01 && c <= 0x1F) || c == 0x7F ? '?' : sFont.name[i];
        if (c == '\0')
            break;
    }
    put_format(out, "FontName : [%s]\n", shown);
    put_format(out, SIZE_FMT, sFont.width, sFont.height);
    put_format(out, BYTES_FMT, sFont.glyph_bytes);

    int tnum = block_count(image);
    put_format(out, "Tnum = %d(%xh)\n", tnum, static_cast<unsigned>(tnum));
    put_bytes(out, BLOCKS_HEADING, sizeof BLOCKS_HEADING - 1);
    for (int i = 0; i < tnum; i++) {
        put_format(out, "BlockStart%d = %x -> ", i, block_start(image, i));
        put_format(out, "BlockEnd%d = %x\n", i, block_end(image, i));
    }

    int start_offset = static_cast<int>(font.layout.start_offset);
    put_format(out, "FontStartOffset = %xh\n", static_cast<unsigned>(start_offset));
    return start_offset;
}

/* ---- drawing ---- */

// The 16 bytes that draw each possible row byte, made once before the
// first glyph is drawn.
struct S_CELLS {
    char row[256][16];
};

static S_CELLS cells;

static void make_cells()
{
    for (int b = 0; b < 256; b++)
        put_dots(static_cast<unsigned char>(b), INKED_CELL, 2, BLANK_CELL, 2, cells.row[b]);
}

char *disp_8bit(unsigned char b, char *to)
{
    std::memcpy(to, cells.row[b], sizeof cells.row[b]);
    return to + sizeof cells.row[b];
}

// Draws glyph n, which must lie wholly within the bytes read, row by row
// straight into the output buffer.
static void draw_glyph(const S_FONT_VIEW &font, int start_offset, int32_t n, S_OUTPUT *out)
{
    static unsigned char glyph[GLYPH_MAX];
    int row_size = row_bytes(sFont.width);
    std::size_t line = 16 * static_cast<std::size_t>(row_size) + 1; // at most 513 bytes
    std::memcpy(glyph, font.image() + start_offset + static_cast<std::size_t>(n) * sFont.glyph_bytes,
                sFont.glyph_bytes);
    for (int r = 0; r < sFont.height; r++) {
        char *to = output_room(out, line);
        for (int j = 0; j < row_size; j++)
            to = disp_8bit(glyph[r * row_size + j], to);
        *to = '\n';
        out->len += line;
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

// Refills the buffer when all of it is taken: the next byte, or EOF at the
// end of input. A read error counts as the end; so does a failed write, as
// going on could only consume input that no one will see answered.
static int input_refill(S_INPUT *in, S_OUTPUT *out)
{
    while (in->next == in->end) {
        if (in->fd < 0)
            return EOF;
        if (!output_flush(out)) { // the user must see everything before we wait
            in->fd = -1;
            return EOF;
        }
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

// The next byte of input without taking it, or EOF at the end of input.
static inline int input_peek(S_INPUT *in, S_OUTPUT *out)
{
    return in->next != in->end ? *in->next : input_refill(in, out);
}

static inline int input_take(S_INPUT *in, S_OUTPUT *out)
{
    int c = input_peek(in, out);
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

static void print_typed(const S_TYPED *t, S_OUTPUT *out)
{
    if (t->sign != '\0')
        put_char(out, t->sign);
    for (std::size_t i = 0; i < t->zeros; i++)
        put_char(out, '0');
    put_bytes(out, t->digits, t->ndigits);
}

// Prints the Out of range line for the number typed so far, copying the
// rest of its digits, if any, straight from input.
static void out_of_range(const S_TYPED *t, S_INPUT *in, int32_t last, S_OUTPUT *out)
{
    put_format(out, "Out of range : offset[");
    print_typed(t, out);
    while (is_digit(input_peek(in, out)))
        put_char(out, static_cast<char>(input_take(in, out)));
    if (last >= 0)
        put_format(out, "] (0 - %d)\n", static_cast<int>(last));
    else
        put_format(out, "] (no glyph)\n");
}

int view_glyphs(const S_FONT_VIEW &font, int start_offset, S_INPUT *in, S_OUTPUT *out)
{
    // The last ordinal whose glyph lies wholly within the bytes read; with
    // glyphs of no bytes, any ordinal that fits.
    int64_t in_file = glyphs_in_file(font.layout);
    int32_t last = static_cast<int32_t>(in_file > INT32_MAX ? INT32_MAX : in_file - 1);
    make_cells();
    for (;;) {
        put_bytes(out, PROMPT, sizeof PROMPT - 1);

        while (is_space(input_peek(in, out)))
            input_take(in, out);
        if (input_peek(in, out) == EOF)
            break;

        S_TYPED t = {'\0', 0, {}, 0};
        if (input_peek(in, out) == '+' || input_peek(in, out) == '-')
            t.sign = static_cast<char>(input_take(in, out));
        if (!is_digit(input_peek(in, out))) {
            for (int c = input_take(in, out); c != EOF && c != '\n'; c = input_take(in, out))
                ;
            put_format(out, "Input error : not a number\n");
            continue;
        }

        while (input_peek(in, out) == '0') {
            input_take(in, out);
            t.zeros++;
        }
        int64_t magnitude = 0;
        while (is_digit(input_peek(in, out)) && t.ndigits < 10) {
            int c = input_take(in, out);
            t.digits[t.ndigits++] = static_cast<char>(c);
            magnitude = magnitude * 10 + (c - '0');
        }
        bool fits = !is_digit(input_peek(in, out));
        if (fits && (t.sign != '-' || magnitude == 0) && magnitude <= last)
            draw_glyph(font, start_offset, static_cast<int32_t>(magnitude), out);
        else
            out_of_range(&t, in, last, out);
    }

    // End of input: finish the prompt's line, and tell a lost dump apart.
    put_char(out, '\n');
    return output_flush(out) ? 0 : 1;
}

int report_and_view(const S_FONT_VIEW &font, S_INPUT *in, std::FILE *stream)
{
    static S_OUTPUT out;
    output_open(&out, stream);
    int start_offset = report(font, &out);
    return view_glyphs(font, start_offset, in, &out);
}
