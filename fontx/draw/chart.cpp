/*
 * Lays out a code chart and then paints it. plan_chart settles the sizes, the rows to show and the
 * glyph behind each code; draw_chart walks those rows and moves down by the same steps that the
 * plan added up for the height. The drawing helpers do no clipping, so the two walks must stay in
 * step, and both must be given the same font. The label font comes from load_label_font and has to
 * be ready before drawing.
 */
#include "chart.h"

#include "codes.h"
#include "text_reader.h"

#include <algorithm>
#include <cstring>

// The label font's source, made into bytes at build time from fontx/labels.txt.
extern const unsigned char LABELS_TEXT[];
// The array is declared without a bound, so sizeof cannot give its length here.
extern const std::size_t LABELS_TEXT_SIZE;

bool load_label_font(S_FONT_VIEW *labels, std::string *err)
{
    // The explicit length means that the text needs no terminating zero.
    std::string text(reinterpret_cast<const char *>(LABELS_TEXT), LABELS_TEXT_SIZE), file, message;
    long long line = 0;
    S_FONT_BUILDER font;
    S_BLOCK_PLAN plan;
    if (!font_from_text(text, &font, &line, &message) || !font_file(font, &file, &plan, &message)) {
        *err = "labels.txt:" + std::to_string(line) + ": " + message;
        return false;
    }
    view_of_bytes(file, READ_BY_CODE_TYPE, labels);
    return true;
}

/* ---- the plan ---- */

S_CHART_PLAN plan_chart(const S_FONT_VIEW &font, int scale, unsigned first, unsigned last)
{
    // The braces zero every field, which the count in missing relies on.
    S_CHART_PLAN p{};
    p.width_dots = font.layout.width;
    p.height_dots = font.layout.height;
    // Rounds 16 / height up: 8 dots give 23 / 8 = 2, 12 dots give 27 / 12 = 2, and 24 dots give 1.
    // A height of zero would divide by zero.
    p.scale = scale > 0 ? scale : std::max(1, (16 + p.height_dots - 1) / p.height_dots);
    int glyph_width = p.width_dots * p.scale, glyph_height = p.height_dots * p.scale;

    // Labels at twice their size beside glyphs that are large enough.
    p.label_scale = glyph_height >= 14 ? 2 : 1;
    p.pad = 2 * p.label_scale;
    p.margin = 4 * p.label_scale;
    // A cell must also hold a column digit. For an 8 x 16 glyph at scale 1, label_scale is 2 and
    // pad 4, so the width is max(8, 10) + 8 = 18 and the height max(16, 14) + 8 = 24.
    p.cell_width = std::max(glyph_width, LABEL_WIDTH * p.label_scale) + 2 * p.pad;
    p.cell_height = std::max(glyph_height, LABEL_HEIGHT * p.label_scale) + 2 * p.pad;
    p.heading_height = LABEL_HEIGHT * p.label_scale + 2 * p.pad;

    // The rows that hold a glyph, and which glyphs lie beyond the file.
    index_codes(font.image(), font.layout, &p.ordinal);
    // Clearing the codes outside the range first lets the loop below take whole rows of 16 without
    // testing the range again.
    for (unsigned c = 0; c < 0x10000; c++)
        if (c < first || c > last)
            p.ordinal[c] = -1;
    unsigned highest = 0;
    // Begins at the row that holds first: 25 hex starts at 20. last must not pass FFFF, or the
    // index would run off the table.
    for (unsigned code = first & ~0xFu; code <= last; code += 16) {
        bool held = false;
        for (unsigned c = code; c < code + 16; c++) {
            long n = p.ordinal[c];
            if (n < 0)
                continue;
            // Set before the test against the file's end, so a row whose glyphs all lie beyond it
            // is still charted, shaded.
            held = true;
            highest = c;
            if (!glyph_in_file(font.layout, n)) {
                if (p.missing++ == 0)
                    p.first_missing = c;
                // From here on the code counts as absent, which keeps draw_chart from reading past
                // the end of the image.
                p.ordinal[c] = -1;
            }
        }
        if (held)
            p.rows.push_back(code);
    }

    // Sizes, in 64 bits: a big font at a big scale overflows an int.
    p.digits = highest > 0xFF ? 4 : 2;
    // The last digit needs no gap after it. At label_scale 2 and pad 4, two digits take 2 * 6 * 2
    // - 2 + 8 = 30 pixels.
    p.label_width = p.digits * LABEL_ADVANCE * p.label_scale - p.label_scale + 2 * p.pad;
    // Each of the 16 cells brings the rule after it, and the final 1 is the rule at the left edge.
    // Cells of 18 make a grid of 16 * 19 + 1 = 305.
    p.width = 2LL * p.margin + p.label_width + 16LL * (p.cell_width + 1) + 1;
    p.height = 2LL * p.margin;
    for (std::size_t r = 0; r < p.rows.size(); r++) {
        // The same test opens a band in draw_chart; change both together, or the rows no longer
        // fit the height. Row 8240 after 81F0 opens one, while a chart with two-digit labels has a
        // single band.
        if (r == 0 || (p.digits == 4 && p.rows[r] >> 8 != p.rows[r - 1] >> 8))
            p.height += (r == 0 ? 0 : p.margin) + p.heading_height + 1;
        p.height += p.cell_height + 1;
    }
    return p;
}

/* ---- drawing ---- */

namespace {

// Borrows the pixels and knows no height, so nothing drawn through it can be checked against the
// bottom edge.
struct S_CANVAS {
    unsigned char *pixels;
    long long width;
};

// The rectangle must lie wholly inside the canvas. A pixel is one byte, which is why memset can
// lay a run of ink.
void fill(const S_CANVAS &c, long long x, long long y, long long w, long long h, S_INK ink)
{
    for (long long row = y; row < y + h; row++)
        std::memset(c.pixels + row * c.width + x, ink, w);
}

// Draws the glyph whose rows start at glyph, dot_scale pixels a dot, its
// top left at (x, y). Padding bits beyond the width are not dots.
void draw_glyph(const S_CANVAS &c, long long x, long long y, const unsigned char *glyph, int width, int height,
                int dot_scale)
{
    int row_size = row_bytes(width);
    for (int gy = 0; gy < height; gy++)
        for (int gx = 0; gx < width; gx++)
            if (dot_at(glyph, row_size, gx, gy))
                fill(c, x + gx * dot_scale, y + gy * dot_scale, dot_scale, dot_scale, INK_DOT);
}

// Draws text in the label font, its top left at (x, y); a character the
// label font lacks stays blank.
void draw_label(const S_CANVAS &c, long long x, long long y, const std::string &text, const S_FONT_VIEW &labels,
                int label_scale)
{
    // A char may be signed; the cast keeps a byte above 7F from becoming a huge code. A character
    // without a glyph still moves x on, so the rest keep their places.
    for (char ch : text) {
        long n = ordinal_of_code(labels.image(), labels.layout, static_cast<unsigned char>(ch));
        if (glyph_in_file(labels.layout, n))
            draw_glyph(c, x, y, labels.image() + layout_glyph_offset(labels.layout, n), LABEL_WIDTH, LABEL_HEIGHT,
                       label_scale);
        x += LABEL_ADVANCE * label_scale;
    }
}

// Leaves out the gap after the last character: four at scale 1 take 4 * 6 - 1 = 23 pixels. Expects
// at least one character.
long long text_width(std::size_t chars, int label_scale)
{
    return static_cast<long long>(chars) * LABEL_ADVANCE * label_scale - label_scale;
}

std::string hex(unsigned value, int digits) { return hex_digits(value, digits, true); }

} // namespace

void draw_chart(const S_CHART_PLAN &p, const S_FONT_VIEW &font, const S_FONT_VIEW &labels,
                std::vector<unsigned char> *pixels)
{
    // Everything starts as paper, so blank dots and margins are never drawn.
    pixels->assign(static_cast<std::size_t>(p.width * p.height), INK_PAPER);
    S_CANVAS c{pixels->data(), p.width};
    const unsigned char *image = font.image();
    int glyph_width = p.width_dots * p.scale, glyph_height = p.height_dots * p.scale;
    int ls = p.label_scale;
    long long grid_x = p.margin + p.label_width, grid_width = 16LL * (p.cell_width + 1) + 1;
    long long y = p.margin;

    for (std::size_t r = 0; r < p.rows.size(); r++) {
        unsigned code = p.rows[r];
        // A band's heading: its high byte (81xx) and the column digits.
        if (r == 0 || (p.digits == 4 && code >> 8 != p.rows[r - 1] >> 8)) {
            if (r > 0)
                y += p.margin;
            // Set from the right: the text ends pad pixels before the grid, as the row labels do.
            if (p.digits == 4)
                draw_label(c, grid_x - p.pad - text_width(4, ls), y + p.pad, hex(code >> 8, 2) + "xx", labels, ls);
            for (int col = 0; col < 16; col++)
                draw_label(c, grid_x + 1 + col * (p.cell_width + 1) + (p.cell_width - LABEL_WIDTH * ls) / 2,
                           y + p.pad, hex(col, 1), labels, ls);
            y += p.heading_height;
            // This rule is also the top edge of the band's first row, and is the 1 that the plan
            // adds to the heading's height.
            fill(c, grid_x, y, grid_width, 1, INK_RULE);
            y += 1;
        }

        // The row: its label, then its 16 cells, each with a rule after it.
        draw_label(c, grid_x - p.pad - text_width(p.digits, ls), y + (p.cell_height - LABEL_HEIGHT * ls) / 2,
                   hex(code, p.digits), labels, ls);
        fill(c, grid_x, y, 1, p.cell_height, INK_RULE);
        for (int col = 0; col < 16; col++) {
            long long x = grid_x + 1 + col * (p.cell_width + 1);
            long n = p.ordinal[code + col];
            // Covers codes not held, out of range or beyond the file; the whole cell is shaded, up
            // to its rules.
            if (n < 0)
                fill(c, x, y, p.cell_width, p.cell_height, INK_ABSENT);
            else
                draw_glyph(c, x + (p.cell_width - glyph_width) / 2, y + (p.cell_height - glyph_height) / 2,
                           image + layout_glyph_offset(font.layout, n),
                           p.width_dots, p.height_dots, p.scale);
            fill(c, x + p.cell_width, y, 1, p.cell_height, INK_RULE);
        }
        y += p.cell_height;
        fill(c, grid_x, y, grid_width, 1, INK_RULE);
        // After the last row y stands one margin above the bottom of the chart.
        y += 1;
    }
}
