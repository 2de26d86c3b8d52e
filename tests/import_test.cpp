// fontx import end to end: the built fontx run on BDF fonts that the test
// writes (three glyphs that show the BBX offsets and the clipping, in a JIS
// X 0208 and an ISO8859-5 charset), its exact output, messages and status
// compared; then fonts from Debian's packages, where exact pixels can be
// known: misaki at 8 pixels, a .pcf.gz of xfonts-base, Terminus's strikes.
// FONTX_CMD runs another command in its place; --write-seeds DIR writes
// the fixtures as seeds for fuzz/import_fuzz.cpp.
#include "fontx_file.h"
#include "fixture_folder.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Blocks = std::vector<std::pair<unsigned, unsigned>>;

/* ---- fixtures ---- */

struct BdfGlyph {
    unsigned code;
    int dwidth;
    int w, h, x, y; // BBX
    std::vector<std::string> rows; // BITMAP, in hex; none, and no BITMAP line, where empty
};

// A BDF font: FONT_ASCENT and FONT_DESCENT, the charset where registry is
// given, and its glyphs.
std::string bdf(const std::string &registry, const std::string &encoding, const std::vector<BdfGlyph> &glyphs,
                int ascent = 6, int descent = 2, const std::string &family = "Tiny")
{
    std::string props = "FAMILY_NAME \"" + family + "\"\nFONT_ASCENT " + std::to_string(ascent) + "\nFONT_DESCENT " +
                        std::to_string(descent) + "\n";
    int n = 3;
    if (!registry.empty()) {
        props += "CHARSET_REGISTRY \"" + registry + "\"\nCHARSET_ENCODING \"" + encoding + "\"\n";
        n += 2;
    }
    std::string s = "STARTFONT 2.1\nFONT tiny\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 -2\nSTARTPROPERTIES " +
                    std::to_string(n) + "\n" + props + "ENDPROPERTIES\nCHARS " + std::to_string(glyphs.size()) + "\n";
    for (const BdfGlyph &g : glyphs) {
        s += "STARTCHAR c" + std::to_string(g.code) + "\nENCODING " + std::to_string(g.code) + "\nSWIDTH 1000 0\n" +
             "DWIDTH " + std::to_string(g.dwidth) + " 0\nBBX " + std::to_string(g.w) + " " + std::to_string(g.h) +
             " " + std::to_string(g.x) + " " + std::to_string(g.y) + "\n" + (g.rows.empty() ? "" : "BITMAP\n");
        for (const std::string &row : g.rows)
            s += row + "\n";
        s += "ENDCHAR\n";
    }
    return s + "ENDFONT\n";
}

// Three glyphs in a cell of 8 rows, the baseline 6 rows down:
// - at BBX offset (1, -1), three dots wide and two rows high: rows 5 and 6,
//   columns 1 to 3 (0x70, 0x50);
// - ten dots wide in a cell of 8, so its last two are cut: row 5;
// - at offset (6, 5), one row above the cell: row 0, columns 6 and 7, the
//   row above it cut.
std::vector<BdfGlyph> three(unsigned a, unsigned b, unsigned c)
{
    return {{a, 8, 3, 2, 1, -1, {"E0", "A0"}}, {b, 8, 10, 1, 0, 0, {"FFC0"}}, {c, 6, 2, 2, 6, 5, {"C0", "C0"}}};
}

// The three glyphs as the FONTX file holds them in the 8 x 8 cell.
const std::string GLYPH_A = bytes({0, 0, 0, 0, 0, 0x70, 0x50, 0});
const std::string GLYPH_B = bytes({0, 0, 0, 0, 0, 0xFF, 0, 0});
const std::string GLYPH_C = bytes({0x03, 0, 0, 0, 0, 0, 0, 0});
const std::string THREE = GLYPH_A + GLYPH_B + GLYPH_C;
// A glyph of one row, 8 dots wide, on the baseline.
const std::string LINE = bytes({0, 0, 0, 0, 0, 0xFF, 0, 0});

// JIS X 0208: 〜 (WAVE DASH, 2141), あ (2422), 亜 (3021).
const std::string JIS_BDF = bdf("JISX0208.1983", "0", three(0x2141, 0x2422, 0x3021));
// ISO8859-5: А (B0), Б (B1), а (D0).
const std::string CYRILLIC_BDF = bdf("ISO8859", "5", three(0xB0, 0xB1, 0xD0));
// Unicode: A, ｱ (half-width katakana), あ.
const std::string UNICODE_BDF = bdf("ISO10646", "1", three(0x41, 0xFF71, 0x3042));

// bytes as a gzip file.
std::string gzipped(const std::string &bytes)
{
    z_stream z{};
    std::string out(bytes.size() + 1024, '\0');
    if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return "";
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return status == Z_STREAM_END ? out : "";
}

// More runs of codes than the 255 blocks of a file: 300 codes two apart.
std::string runs_bdf()
{
    std::vector<BdfGlyph> glyphs;
    for (unsigned i = 0; i < 300; i++)
        glyphs.push_back({0x4E00 + 2 * i, 8, 8, 1, 0, 0, {"FF"}});
    return bdf("ISO10646", "1", glyphs);
}

// Glyphs at the edges of the C0 and C1 controls and DEL, and beside
// them: U+0000, where a source keeps its default glyph, 001F, A, 007F,
// 009F, U+00A0.
std::string controls_bdf()
{
    std::vector<BdfGlyph> glyphs;
    for (unsigned cp : {0x00u, 0x1Fu, 0x41u, 0x7Fu, 0x9Fu, 0xA0u})
        glyphs.push_back({cp, 8, 8, 1, 0, 0, {"FF"}});
    return bdf("ISO10646", "1", glyphs);
}

// More glyphs than a font of 255 x 255 cells holds in 64 MiB: 8,300.
std::string many_bdf()
{
    std::vector<BdfGlyph> glyphs;
    for (unsigned i = 0; i < 8300; i++)
        glyphs.push_back({0x4E00 + i, 8, 8, 1, 0, 0, {"FF"}});
    return bdf("ISO10646", "1", glyphs);
}

// Glyphs whose dots lie outside the 8 x 8 cell of FONT_ASCENT 6 and
// FONT_DESCENT 2 every way, each advancing by 8 dots: W ten dots wide;
// _ a row below the cell; j a column left of its origin; É three rows
// above the cell; and a . whose BBX, 12 rows high, is wider than its
// dots, one row a dot below the baseline. With --fit: 10 x 12, the
// baseline 9 rows from the top, j moved one column right.
const std::vector<BdfGlyph> FIT_GLYPHS = {
    {0x2E, 8, 8, 12, 0, -4, {"00", "00", "00", "00", "00", "00", "00", "00", "00", "18", "00", "00"}},
    {0x41, 8, 3, 2, 1, -1, {"E0", "A0"}},
    {0x57, 8, 10, 1, 0, 0, {"FFC0"}},
    {0x5F, 8, 8, 1, 0, -3, {"FF"}},
    {0x6A, 8, 2, 3, -1, -2, {"40", "40", "C0"}},
    {0xC9, 8, 5, 9, 1, 0, {"20", "40", "00", "F8", "80", "F0", "80", "80", "F8"}},
};

// Seven glyphs a row below the baseline, under the cell.
std::vector<BdfGlyph> low_glyphs()
{
    std::vector<BdfGlyph> glyphs;
    for (unsigned c = 0x41; c <= 0x47; c++)
        glyphs.push_back({c, 8, 8, 1, 0, -3, {"FF"}});
    return glyphs;
}

std::map<std::string, std::string> fixtures()
{
    return {
        {"jis.bdf", JIS_BDF},
        {"jis.bdf.gz", gzipped(JIS_BDF)},
        {"cut.bdf.gz", gzipped(JIS_BDF).substr(0, 100)},
        {"cyrillic.bdf", CYRILLIC_BDF},
        {"unicode.bdf", UNICODE_BDF},
        {"runs.bdf", runs_bdf()},
        {"controls.bdf", controls_bdf()},
        {"edge.bdf", bdf("ISO10646", "1", {{0x3042, 255, 16, 1, 250, 0, {"FFFF"}}})},
        {"many.bdf", many_bdf()},
        {"shared.bdf", bdf("ISO10646", "1", {three(0x2160, 0, 0)[0], three(0, 0x301C, 0)[1]})},
        {"unknown.bdf", bdf("DEC", "DECTECH", three(0xB0, 0xB1, 0xD0))},
        {"nocharset.bdf", bdf("", "", three(0xB0, 0xB1, 0xD0))},
        {"kana.bdf", bdf("JISX0201.1976", "0", three(0x5C, 0x7E, 0xB1))},
        {"nobitmap.bdf",
         bdf("JISX0208.1983", "0", {{0x2422, 8, 3, 2, 1, -1, {}}, {0x3021, 8, 3, 2, 1, -1, {"E0", "A0"}}})},
        {"korean.bdf", bdf("KSC5601.1987", "0", {{0x3021, 8, 8, 1, 0, 0, {"FF"}}})},
        {"chinese.bdf", bdf("GB2312.1980", "0", {{0x3021, 8, 8, 1, 0, 0, {"FF"}}})},
        {"tall.bdf", bdf("ISO10646", "1", three(0x41, 0x42, 0x43), 200, 100)},
        {"wide.bdf", bdf("ISO10646", "1", {{0x41, 300, 8, 1, 0, 0, {"FF"}}})},
        {"flat.bdf", bdf("ISO10646", "1", {{0x3042, 0, 8, 1, 0, 0, {"FF"}}})},
        {"fit.bdf", bdf("ISO10646", "1", FIT_GLYPHS)},
        {"low.bdf", bdf("ISO10646", "1", low_glyphs())},
        // Dots 200 rows above the baseline and 100 below.
        {"tallink.bdf", bdf("ISO10646", "1", {{0x41, 8, 8, 1, 0, 199, {"FF"}}, {0x42, 8, 8, 1, 0, -100, {"FF"}}})},
        {"chars.txt", "あ\n亜\r\nあい\n"},
        {"notutf8.txt", "\xE3\x81"},
        {"notfont.bdf", "This is not a font, just words.\n"},
        {"empty.bdf", ""},
    };
}

std::string dir; // the fixtures, and the scratch files of the runs

const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&dir, "fontx-import", {"folder"}, fixtures));

Result fontx(std::vector<std::string> args, const std::string &input = "", const std::string &stdout_path = "")
{
    std::vector<std::string> command = tool_command("FONTX_CMD", FONTX_BIN);
    args.insert(args.begin(), command.begin(), command.end());
    return run_tool(args, input, dir, dir, stdout_path);
}

// Files in the fixture folder whose names start with prefix.
int files_starting(const std::string &prefix) { return ::files_starting(dir, prefix); }

// A font as import makes it: its name padded with spaces, as FONTX files
// pad theirs.
std::string font(std::string name, int width, int height, Blocks blocks, const std::string &glyphs, int codetype = 1)
{
    name.resize(8, ' ');
    return fontx_bytes(name, width, height, std::move(blocks), glyphs, -1, codetype);
}

// A single-byte font of 8 x 8 glyphs, blank but for those given.
std::string single(const std::string &name, const std::map<unsigned, std::string> &glyphs)
{
    std::string all(256 * 8, '\0');
    for (const auto &g : glyphs)
        all.replace(g.first * 8, 8, g.second);
    return font(name, 8, 8, {}, all, 0);
}

/* ---- a model of the cell ---- */

// A plain model of an import of BDF glyphs: each dot from its BITMAP row
// and bit, at a column from its origin and a row above the baseline
// (that of its top edge), put in a cell of width x height with its
// baseline ascent rows from the top, dots outside it left out. With fit,
// the cell is the one --fit makes: from the highest dot to the lowest, as
// wide as the widest advance or the widest glyph (width where it is given
// instead), each glyph moved sideways just into it or, wider than the
// cell, to its left edge.
struct Model {
    int width = 0, height = 0, ascent = 0;
    Blocks blocks;
    std::string glyphs;
};

struct Dot {
    long x, up;
};

std::vector<Dot> dots_of(const BdfGlyph &g)
{
    std::vector<Dot> dots;
    for (std::size_t r = 0; r < g.rows.size(); r++)
        for (std::size_t c = 0; c < 4 * g.rows[r].size(); c++)
            if (std::stoul(g.rows[r].substr(c / 4, 1), nullptr, 16) & 8 >> c % 4)
                dots.push_back({g.x + static_cast<long>(c), g.y + g.h - static_cast<long>(r)});
    return dots;
}

Model model(std::vector<BdfGlyph> glyphs, bool fit, int width = 0, int height = 8, int ascent = 6)
{
    std::sort(glyphs.begin(), glyphs.end(), [](const BdfGlyph &a, const BdfGlyph &b) { return a.code < b.code; });
    Model m;
    long top = -1000, bottom = 1000, advance = 0, widest = 0;
    for (const BdfGlyph &g : glyphs) {
        long left = 1000, right = -1000;
        for (const Dot &d : dots_of(g)) {
            top = std::max(top, d.up);
            bottom = std::min(bottom, d.up - 1);
            left = std::min(left, d.x);
            right = std::max(right, d.x + 1);
        }
        advance = std::max<long>(advance, g.dwidth);
        widest = std::max(widest, right - left);
    }
    m.width = width > 0 ? width : static_cast<int>(fit ? std::max(advance, widest) : advance);
    m.height = fit ? static_cast<int>(top - bottom) : height;
    m.ascent = fit ? static_cast<int>(top) : ascent;
    int row_bytes = (m.width + 7) / 8;
    for (const BdfGlyph &g : glyphs) {
        if (!m.blocks.empty() && m.blocks.back().second + 1 == g.code)
            m.blocks.back().second = g.code;
        else
            m.blocks.emplace_back(g.code, g.code);
        std::vector<Dot> dots = dots_of(g);
        long left = 1000, right = -1000, shift = 0;
        for (const Dot &d : dots) {
            left = std::min(left, d.x);
            right = std::max(right, d.x + 1);
        }
        if (fit && !dots.empty())
            shift = left < 0 || right - left > m.width ? -left : right > m.width ? m.width - right : 0;
        std::string cell(static_cast<std::size_t>(row_bytes) * m.height, '\0');
        for (const Dot &d : dots) {
            long x = d.x + shift, y = m.ascent - d.up;
            if (x >= 0 && x < m.width && y >= 0 && y < m.height)
                cell[y * row_bytes + x / 8] |= static_cast<char>(0x80 >> x % 8);
        }
        m.glyphs += cell;
    }
    return m;
}

// The font of a model, as import writes it.
std::string font(const Model &m) { return font("Tiny", m.width, m.height, m.blocks, m.glyphs); }

const std::string USAGE = "usage: fontx import [--size PX] [OPTION...] SOURCE OUT\n";
const std::string KEEP_EVERY_DOT =
    "--fit makes a cell that holds every dot, or --height, --ascent and --width set the cell";

// The line about the glyphs that lose dots outside a cell, "8 x 8", of
// which the first five are named; count where there are more, and fix,
// the options that would keep them.
std::string lost(const std::string &source, const std::string &cell, const std::vector<std::string> &named,
                 std::size_t count = 0, const std::string &fix = KEEP_EVERY_DOT)
{
    count = std::max(count, named.size());
    std::string line = "fontx import: " + source + ": " + std::to_string(count) +
                       (count == 1 ? " glyph loses" : " glyphs lose") + " dots outside the " + cell + " cell: ";
    for (const std::string &name : named)
        line += name + "; ";
    if (count > named.size())
        line += "and " + std::to_string(count - named.size()) + " more; ";
    return line + fix + "\n";
}
const std::string SPACE_ADDED =
    "fontx import: standard output: kept code 0x0020 (U+0020) too, blank, so that its codes read as Unicode\n";
const std::string JIS_LOST =
    lost("jis.bdf", "8 x 8", {"あ (U+3042), code 0x82A0", "亜 (U+4E9C), code 0x889F"});

/* ---- the table ---- */

struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string out, err;
    int status;
    bool full_stdout = false; // standard output on a full disk
    std::string input = "";   // standard input
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

std::vector<Case> cases()
{
    const Blocks jis_sjis = {{0x8160, 0x8160}, {0x82A0, 0x82A0}, {0x889F, 0x889F}};
    return {
        // The cell from FONT_ASCENT and FONT_DESCENT, the glyphs at their
        // offsets, dots outside the cell cut and one line about them.
        // JIS X 0208 to Shift_JIS by arithmetic, WAVE DASH and all.
        {"JisToShiftJis", {"import", "jis.bdf", "-"}, font("Tiny", 8, 8, jis_sjis, THREE), JIS_LOST, 0},
        // To any other target through EUC-JP.
        {"JisToUnicode", {"import", "--encoding", "UCS-2BE", "jis.bdf", "-"},
         font("Tiny", 8, 8, {{0x301C, 0x301C}, {0x3042, 0x3042}, {0x4E9C, 0x4E9C}}, THREE),
         lost("jis.bdf", "8 x 8", {"あ (U+3042), code 0x3042", "亜 (U+4E9C), code 0x4E9C"}), 0},
        {"JisToEucJp", {"import", "--encoding=EUC-JP", "jis.bdf", "-"},
         font("Tiny", 8, 8, {{0xA1C1, 0xA1C1}, {0xA4A2, 0xA4A2}, {0xB0A1, 0xB0A1}}, THREE),
         lost("jis.bdf", "8 x 8", {"あ (U+3042), code 0xA4A2", "亜 (U+4E9C), code 0xB0A1"}), 0},
        // ISO8859-5, a single-byte charset, kept as its own codes in a
        // single-byte font of its own charset by default, which is said;
        // --double-byte takes it into CP932 through iconv.
        {"CyrillicByDefault", {"import", "cyrillic.bdf", "-"},
         single("Tiny", {{0xB0, GLYPH_A}, {0xB1, GLYPH_B}, {0xD0, GLYPH_C}}),
         lost("cyrillic.bdf", "8 x 8", {"Б (U+0411), code 0xB1", "а (U+0430), code 0xD0"}) +
         "fontx import: standard output: a single-byte font, its codes in ISO-8859-5: read it with --encoding "
         "ISO-8859-5\n",
         0},
        {"CyrillicToCp932", {"import", "--double-byte", "cyrillic.bdf", "-"},
         font("Tiny", 8, 8, {{0x8440, 0x8441}, {0x8470, 0x8470}}, THREE),
         lost("cyrillic.bdf", "8 x 8", {"Б (U+0411), code 0x8441", "а (U+0430), code 0x8470"}),
         0},
        {"CyrillicSingleByte", {"import", "--single-byte", "cyrillic.bdf", "-"},
         single("Tiny", {{0xB0, GLYPH_A}, {0xB1, GLYPH_B}, {0xD0, GLYPH_C}}),
         lost("cyrillic.bdf", "8 x 8", {"Б (U+0411), code 0xB1", "а (U+0430), code 0xD0"}) +
         "fontx import: standard output: a single-byte font, its codes in ISO-8859-5: read it with --encoding "
         "ISO-8859-5\n",
         0},
        // An encoding named is read alike: nothing said. One of no single
        // bytes gives nothing, and the way to a double-byte font.
        {"CyrillicToKoi8ByDefault", {"import", "--encoding", "KOI8-R", "cyrillic.bdf", "-"},
         single("Tiny", {{0xC1, GLYPH_C}, {0xE1, GLYPH_A}, {0xE2, GLYPH_B}}),
         lost("cyrillic.bdf", "8 x 8", {"а (U+0430), code 0xC1", "Б (U+0411), code 0xE2"}),
         0},
        {"CyrillicToUnicodeByDefault", {"import", "--encoding", "UCS-2BE", "cyrillic.bdf", "-"}, "",
         "fontx import: cyrillic.bdf: nothing to import: no code 00-FF of UCS-2BE has a glyph there; --double-byte "
         "makes a double-byte font of it\n",
         1},
        {"CyrillicToUnicode", {"import", "--double-byte", "--encoding", "UCS-2BE", "cyrillic.bdf", "-"},
         font("Tiny", 8, 8, {{0x0410, 0x0411}, {0x0430, 0x0430}}, THREE),
         lost("cyrillic.bdf", "8 x 8", {"Б (U+0411), code 0x0411", "а (U+0430), code 0x0430"}),
         0},
        {"CyrillicToKoi8", {"import", "--single-byte", "--encoding", "KOI8-R", "cyrillic.bdf", "-"},
         single("Tiny", {{0xC1, GLYPH_C}, {0xE1, GLYPH_A}, {0xE2, GLYPH_B}}),
         lost("cyrillic.bdf", "8 x 8", {"а (U+0430), code 0xC1", "Б (U+0411), code 0xE2"}),
         0},
        // A code's character is the one the encoding reads it as: Ⅰ is
        // NEC's 8754 and IBM's FA4A, both of them; 8160 is ～ (U+FF5E),
        // not the source's 〜 (U+301C), whose code it is too.
        {"TwoCodesOneCharacter", {"import", "shared.bdf", "-"},
         font("Tiny", 8, 8, {{0x8754, 0x8754}, {0xFA4A, 0xFA4A}}, GLYPH_A + GLYPH_A), "", 0},
        // A single-byte font of a source without a charset of its own is
        // CP932's half: ASCII and half-width kana.
        {"UnicodeSingleByte", {"import", "--single-byte", "unicode.bdf", "-"},
         single("Tiny", {{0x41, GLYPH_A}, {0xB1, GLYPH_B}}),
         lost("unicode.bdf", "8 x 8", {"ｱ (U+FF71), code 0xB1"}),
         0},
        {"UnicodeToUcs2", {"import", "--encoding", "UCS-2BE", "unicode.bdf", "-"},
         font("Tiny", 8, 8, {{0x0041, 0x0041}, {0x3042, 0x3042}, {0xFF71, 0xFF71}}, GLYPH_A + GLYPH_C + GLYPH_B),
         lost("unicode.bdf", "8 x 8", {"あ (U+3042), code 0x3042", "ｱ (U+FF71), code 0xFF71"}),
         0},
        // JIS X 0201's own single bytes: the yen sign and the overline stay
        // at 5C and 7E.
        {"KanaSingleByte", {"import", "--single-byte", "kana.bdf", "-"},
         single("Tiny", {{0x5C, GLYPH_A}, {0x7E, GLYPH_B}, {0xB1, GLYPH_C}}),
         lost("kana.bdf", "8 x 8", {"‾ (U+203E), code 0x7E", "ｱ (U+FF71), code 0xB1"}) +
         "fontx import: standard output: a single-byte font, its codes in SHIFT_JIS: read it with --encoding "
         "SHIFT_JIS\n",
         0},
        // A glyph of a size but no BITMAP lines is blank.
        {"NoBitmap", {"import", "nobitmap.bdf", "-"},
         font("Tiny", 8, 8, {{0x82A0, 0x82A0}, {0x889F, 0x889F}}, std::string(8, '\0') + GLYPH_A), "", 0},
        // The other 94 x 94 sets through their EUC forms: 가 and 啊 at 3021.
        // A font of Unicode codes none of which is below 0x8140 would be
        // read back in CP932: it keeps a blank space too, said, status 0.
        {"KoreanToUnicode", {"import", "--encoding", "UCS-2BE", "korean.bdf", "-"},
         font("Tiny", 8, 8, {{0x20, 0x20}, {0xAC00, 0xAC00}}, std::string(8, '\0') + GLYPH_B), SPACE_ADDED,
         0},
        // Whether the codes are Unicode's is what the encoding does, not
        // how its name is spelt.
        {"KoreanToUnicodeLowerCase", {"import", "--encoding", "ucs-2be", "korean.bdf", "-"},
         font("Tiny", 8, 8, {{0x20, 0x20}, {0xAC00, 0xAC00}}, std::string(8, '\0') + GLYPH_B), SPACE_ADDED,
         0},
        {"KoreanToUtf16", {"import", "--encoding", "UTF-16BE", "korean.bdf", "-"},
         font("Tiny", 8, 8, {{0x20, 0x20}, {0xAC00, 0xAC00}}, std::string(8, '\0') + GLYPH_B), SPACE_ADDED,
         0},
        {"ChineseToUnicode", {"import", "--encoding", "UCS-2BE", "chinese.bdf", "-"},
         font("Tiny", 8, 8, {{0x554A, 0x554A}}, GLYPH_B), "", 0},
        // A charset fontx does not know, or none: --encoding names the
        // codes, which are then taken as they are.
        {"UnknownCharset", {"import", "unknown.bdf", "-"}, "",
         "fontx import: unknown.bdf: its codes are in DEC-DECTECH, a charset fontx does not know, and it has no "
         "Unicode charmap: --encoding NAME takes them as the codes of NAME\n",
         2},
        {"NoCharset", {"import", "--single-byte", "nocharset.bdf", "-"}, "",
         "fontx import: nocharset.bdf: it names no charset for its codes and it has no Unicode charmap: --encoding "
         "NAME takes them as the codes of NAME\n",
         2},
        {"UnknownCharsetNamed", {"import", "--single-byte", "--encoding", "ISO-8859-5", "unknown.bdf", "-"},
         single("Tiny", {{0xB0, GLYPH_A}, {0xB1, GLYPH_B}, {0xD0, GLYPH_C}}),
         lost("unknown.bdf", "8 x 8", {"Б (U+0411), code 0xB1", "а (U+0430), code 0xD0"}),
         0},

        // The cell overridden: wider, so that nothing is cut at the right;
        // higher, the baseline lower.
        {"WidthHeightAscent",
         {"import", "--width", "10", "--height", "9", "--ascent", "7", "--name", "MY FONT", "jis.bdf", "-"},
         font("MY FONT", 10, 9, jis_sjis,
              // 9 rows of 2 bytes, the baseline 7 rows down: nothing cut.
              bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x70, 0, 0x50, 0, 0, 0}) +
                  bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xC0, 0, 0, 0, 0}) +
                  bytes({0x03, 0, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})),
         "", 0},

        // Cut inside a byte: the dots past the width are no padding bits.
        {"WidthInsideAByte", {"import", "--width", "5", "jis.bdf", "-"},
         font("Tiny", 5, 8, jis_sjis, GLYPH_A + bytes({0, 0, 0, 0, 0, 0xF8, 0, 0}) + std::string(8, '\0')),
         lost("jis.bdf", "5 x 8", {"あ (U+3042), code 0x82A0", "亜 (U+4E9C), code 0x889F"}), 0},
        // Dots from column 250 on, at the right edge of the widest cell: the
        // five inside it kept, in the last byte of their row and not the
        // next row's first.
        {"RightEdgeOfTheWidestCell", {"import", "edge.bdf", "-"},
         font("Tiny", 255, 8, {{0x82A0, 0x82A0}}, std::string(5 * 32 + 31, '\0') + "\x3E" + std::string(2 * 32, '\0')),
         lost("edge.bdf", "255 x 8", {"あ (U+3042), code 0x82A0"}),
         0},

        // Subsets: characters, from the command line and a file; codes.
        // A character the font will not hold gets a line and status 1.
        {"Chars", {"import", "--chars", "亜あ亜", "jis.bdf", "-"},
         font("Tiny", 8, 8, {{0x82A0, 0x82A0}, {0x889F, 0x889F}}, GLYPH_B + GLYPH_C), JIS_LOST, 0},
        {"CharsMissing", {"import", "--chars", "あいé\tx", "jis.bdf", "-"},
         font("Tiny", 8, 8, {{0x82A0, 0x82A0}}, GLYPH_B),
         "fontx import: jis.bdf: no glyph for い (U+3044), code 0x82A2\n"
         "fontx import: é (U+00E9) has no code in CP932\n"
         "fontx import: U+0009 is code 0x09 in CP932, not a double-byte code\n"
         "fontx import: x (U+0078) is code 0x78 in CP932, not a double-byte code\n" +
             lost("jis.bdf", "8 x 8", {"あ (U+3042), code 0x82A0"}),
         1},
        // Whether a character's code is double-byte is its count of bytes:
        // A is 00 41 in UCS-2BE, below 0x100 all the same; あ is two bytes
        // in CP932, no single-byte code.
        {"CharsAsciiInUnicode", {"import", "--encoding", "UCS-2BE", "--chars", "A", "unicode.bdf", "-"},
         font("Tiny", 8, 8, {{0x0041, 0x0041}}, GLYPH_A), "", 0},
        {"CharsUnicodeSingleByte", {"import", "--single-byte", "--encoding", "UCS-2BE", "--chars", "A", "unicode.bdf",
                                    "-"},
         "",
         "fontx import: A (U+0041) is code 0x0041 in UCS-2BE, not a single-byte code\n"
         "fontx import: unicode.bdf: nothing to import: none of the characters asked for has a glyph\n",
         1},
        {"CharsDoubleByteInSingle", {"import", "--single-byte", "--chars", "Aあ", "unicode.bdf", "-"},
         single("Tiny", {{0x41, GLYPH_A}}), "fontx import: あ (U+3042) is code 0x82A0 in CP932, not a single-byte code\n",
         1},
        {"CharsFrom", {"import", "--chars-from", "chars.txt", "jis.bdf", "-"},
         font("Tiny", 8, 8, {{0x82A0, 0x82A0}, {0x889F, 0x889F}}, GLYPH_B + GLYPH_C),
         "fontx import: jis.bdf: no glyph for い (U+3044), code 0x82A2\n" + JIS_LOST, 1},
        {"CharsFromAndChars", {"import", "--chars", "〜", "--chars-from", "chars.txt", "jis.bdf", "-"},
         font("Tiny", 8, 8, jis_sjis, THREE),
         "fontx import: jis.bdf: no glyph for い (U+3044), code 0x82A2\n" + JIS_LOST,
         1},
        {"CharsOutsideCodes", {"import", "--chars", "〜あ", "--codes", "8100-81FF", "jis.bdf", "-"},
         font("Tiny", 8, 8, {{0x8160, 0x8160}}, GLYPH_A),
         "fontx import: あ (U+3042), code 0x82A0, is outside --codes 0x8100-0x81FF\n", 1},
        // A named set is asked for as --chars asks, in a union with them;
        // what the font cannot hold of it is counted, with status 0.
        {"Charset", {"import", "--charset", "jis-x0208", "jis.bdf", "-"}, font("Tiny", 8, 8, jis_sjis, THREE),
         "fontx import: jis.bdf: kept 3 of the 6,879 characters of jis-x0208: 6,876 are not in the source\n" +
             JIS_LOST,
         0},
        {"CharsetsCharsAndCodes",
         {"import", "--chars", "あ", "--charset", "jis-level1", "--charset", "ascii", "--charset", "hangul2350",
          "--codes", "8100-88FF", "jis.bdf", "-"},
         font("Tiny", 8, 8, {{0x82A0, 0x82A0}, {0x889F, 0x889F}}, GLYPH_B + GLYPH_C),
         "fontx import: jis.bdf: kept 1 of the 2,965 characters of jis-level1: 2,871 are outside --codes "
         "0x8100-0x88FF, 93 are not in the source\n"
         "fontx import: jis.bdf: kept 0 of the 95 characters of ascii: 95 are not double-byte codes in CP932\n"
         "fontx import: jis.bdf: kept 0 of the 2,350 characters of hangul2350: 2,350 have no code in CP932\n" +
             JIS_LOST,
         0},
        // A single-byte font, in the source's Shift_JIS: \\ and ~ go to 5C
        // and 7E, where its glyphs are.
        {"CharsetSingleByte", {"import", "--single-byte", "--charset", "ascii", "--charset", "jis-x0201", "kana.bdf", "-"},
         single("Tiny", {{0x5C, GLYPH_A}, {0x7E, GLYPH_B}, {0xB1, GLYPH_C}}),
         "fontx import: kana.bdf: kept 2 of the 95 characters of ascii: 93 are not in the source\n"
         "fontx import: kana.bdf: kept 3 of the 158 characters of jis-x0201: 155 are not in the source\n" +
         lost("kana.bdf", "8 x 8", {"‾ (U+203E), code 0x7E", "ｱ (U+FF71), code 0xB1"}) +
         "fontx import: standard output: a single-byte font, its codes in SHIFT_JIS: read it with --encoding "
         "SHIFT_JIS\n",
         0},
        {"Codes", {"import", "--codes", "0x8100-82ff", "jis.bdf", "-"},
         font("Tiny", 8, 8, {{0x8160, 0x8160}, {0x82A0, 0x82A0}}, GLYPH_A + GLYPH_B),
         lost("jis.bdf", "8 x 8", {"あ (U+3042), code 0x82A0"}), 0},

        // --fit: the cell from the dots, whatever the font's metrics say,
        // and said; a glyph moved sideways where its dots lie left of its
        // origin. Without it, the first five that lose dots named, and
        // what keeps them.
        {"Fit", {"import", "--fit", "--encoding", "UCS-2BE", "fit.bdf", "-"}, font(model(FIT_GLYPHS, true)),
         "fontx import: fit.bdf: --fit: 1 glyph moved sideways to keep its dots in the cell: j (U+006A), code "
         "0x006A\n"
         "fontx import: standard output: --fit: a cell of 10 x 12 dots, the baseline 9 rows from the top; 2 dots "
         "wider than the widest advance, for W (U+0057), code 0x0057\n",
         0},
        {"FitNot", {"import", "--encoding", "UCS-2BE", "fit.bdf", "-"}, font(model(FIT_GLYPHS, false)),
         lost("fit.bdf", "8 x 8",
              {"W (U+0057), code 0x0057", "_ (U+005F), code 0x005F", "j (U+006A), code 0x006A",
               "É (U+00C9), code 0x00C9"}),
         0},
        // With --width the rows fit, and a glyph wider than the cell loses
        // dots.
        {"FitWidth", {"import", "--fit", "--width", "8", "--encoding", "UCS-2BE", "fit.bdf", "-"},
         font(model(FIT_GLYPHS, true, 8)),
         "fontx import: fit.bdf: --fit: 1 glyph moved sideways to keep its dots in the cell: j (U+006A), code "
         "0x006A\n" +
             lost("fit.bdf", "8 x 12", {"W (U+0057), code 0x0057"}, 0, "--width 8 is narrower than its dots") +
             "fontx import: standard output: --fit: a cell of 8 x 12 dots, the baseline 9 rows from the top\n",
         0},
        // Without --fit, dots lost past a --width given alone: a wider one
        // keeps them, as --fit would not.
        {"WidthTooNarrow", {"import", "--width", "6", "--chars", "AW", "--encoding", "UCS-2BE", "fit.bdf", "-"},
         font(model({FIT_GLYPHS[1], FIT_GLYPHS[2]}, false, 6)),
         lost("fit.bdf", "6 x 8", {"W (U+0057), code 0x0057"}, 0,
              "--width 6 is narrower than its dots: --width 10 keeps them"),
         0},
        // More than five named: the rest counted. A cell all below the
        // baseline, or all above it.
        {"FitNotMany", {"import", "--encoding", "UCS-2BE", "low.bdf", "-"}, font(model(low_glyphs(), false)),
         lost("low.bdf", "8 x 8",
              {"A (U+0041), code 0x0041", "B (U+0042), code 0x0042", "C (U+0043), code 0x0043",
               "D (U+0044), code 0x0044", "E (U+0045), code 0x0045"},
              7),
         0},
        {"FitBelowTheBaseline", {"import", "--fit", "--encoding", "UCS-2BE", "low.bdf", "-"},
         font(model(low_glyphs(), true)),
         "fontx import: standard output: --fit: a cell of 8 x 1 dots, the baseline 2 rows above the cell\n", 0},
        {"FitAboveTheBaseline", {"import", "--fit", "--chars", "亜", "jis.bdf", "-"},
         font("Tiny", 6, 2, {{0x889F, 0x889F}}, bytes({0x0C, 0x0C})),
         "fontx import: jis.bdf: --fit: 1 glyph moved sideways to keep its dots in the cell: 亜 (U+4E9C), code "
         "0x889F\n"
         "fontx import: standard output: --fit: a cell of 6 x 2 dots, the baseline 5 rows below the cell\n",
         0},
        // A cell of 300 rows by its metrics, of 8 by its dots; glyphs that
        // advance by no dots are as wide as their dots.
        {"FitTallMetrics", {"import", "--fit", "--encoding", "UCS-2BE", "tall.bdf", "-"},
         font(model(three(0x41, 0x42, 0x43), true)),
         "fontx import: standard output: --fit: a cell of 10 x 8 dots, the baseline 7 rows from the top; 2 dots "
         "wider than the widest advance, for B (U+0042), code 0x0042\n",
         0},
        {"FitNoAdvance", {"import", "--fit", "--encoding", "UCS-2BE", "flat.bdf", "-"},
         font("Tiny", 8, 1, {{0x3042, 0x3042}}, bytes({0xFF})),
         "fontx import: standard output: --fit: a cell of 8 x 1 dots, the baseline 1 row from the top; 8 dots wider "
         "than the widest advance, for あ (U+3042), code 0x3042\n",
         0},
        // No dots to fit to, or too many rows of them: no file.
        {"FitNoDots", {"import", "--fit", "--chars", "あ", "nobitmap.bdf", "new.fnt"}, "",
         "fontx import: nobitmap.bdf: --fit: the glyphs imported have no dots to fit the cell to; without --fit the "
         "font's own cell holds them\n",
         1},
        {"FitTooTall", {"import", "--fit", "--encoding", "UCS-2BE", "tallink.bdf", "new.fnt"}, "",
         "fontx import: tallink.bdf: --fit: the dots of its glyphs span 300 rows, more than the 255 of a FONTX "
         "glyph: a smaller --size, or fewer glyphs with --chars or --codes, makes them fit\n",
         1},

        // Nothing to import: no file, status 1.
        {"NothingInCodes", {"import", "--codes", "9000-9FFF", "jis.bdf", "nothing.fnt"}, "",
         "fontx import: jis.bdf: nothing to import: no double-byte code of CP932 in 0x9000-0x9FFF has a glyph there\n",
         1},
        {"NothingOfTheChars", {"import", "--chars", "い", "jis.bdf", "-"}, "",
         "fontx import: jis.bdf: no glyph for い (U+3044), code 0x82A2\n"
         "fontx import: jis.bdf: nothing to import: none of the characters asked for has a glyph\n",
         1},
        {"NothingDoubleByte", {"import", "--double-byte", "--encoding", "KOI8-R", "cyrillic.bdf", "-"}, "",
         "fontx import: cyrillic.bdf: nothing to import: no double-byte code of KOI8-R has a glyph there; it is a "
         "single-byte font, which --single-byte imports\n",
         1},

        // A double-byte font leaves the controls out unless --codes or
        // --chars asks for them; a single-byte one keeps every byte.
        {"ControlsLeftOut", {"import", "--encoding", "UCS-2BE", "controls.bdf", "-"},
         font("Tiny", 8, 8, {{0x0041, 0x0041}, {0x00A0, 0x00A0}}, LINE + LINE), "", 0},
        {"ControlsInCodes", {"import", "--encoding", "UCS-2BE", "--codes", "0000-00FF", "controls.bdf", "-"},
         font("Tiny", 8, 8, {{0x0000, 0x0000}, {0x001F, 0x001F}, {0x0041, 0x0041}, {0x007F, 0x007F}, {0x009F, 0x00A0}},
              LINE + LINE + LINE + LINE + LINE + LINE),
         "", 0},
        {"ControlsInChars", {"import", "--encoding", "UCS-2BE", "--chars", "\x7F", "controls.bdf", "-"},
         font("Tiny", 8, 8, {{0x007F, 0x007F}}, LINE), "", 0},
        {"ControlsSingleByte", {"import", "--single-byte", "--encoding", "ISO-8859-1", "controls.bdf", "-"},
         single("Tiny", {{0x00, LINE}, {0x1F, LINE}, {0x41, LINE}, {0x7F, LINE}, {0x9F, LINE}, {0xA0, LINE}}), "",
         0},

        // More than 255 runs of codes: merged at the smallest gaps, by the
        // one writer, which says what it cost.
        {"MoreThan255Runs", {"import", "--encoding", "UCS-2BE", "runs.bdf", "-"},
         [] {
             // The 45 lowest of the equal gaps merged: 4E00-4E5A is one block.
             Blocks blocks = {{0x4E00, 0x4E5A}};
             for (unsigned c = 0x4E5C; c < 0x4E00 + 600; c += 2)
                 blocks.emplace_back(c, c);
             std::string glyphs;
             for (unsigned c = 0x4E00; c <= 0x4E5A; c++)
                 glyphs += c % 2 == 0 ? bytes({0, 0, 0, 0, 0, 0xFF, 0, 0}) : std::string(8, '\0');
             for (std::size_t i = 1; i < blocks.size(); i++)
                 glyphs += bytes({0, 0, 0, 0, 0, 0xFF, 0, 0});
             return font("Tiny", 8, 8, blocks, glyphs);
         }(),
         "fontx import: standard output: 300 runs of codes merged into 255 blocks: 45 blank glyphs (360 bytes) fill "
         "the gaps\n",
         0},

        // Cells FONTX cannot hold.
        {"TallCell", {"import", "tall.bdf", "-"}, "",
         "fontx import: tall.bdf: a cell of 300 rows, more than the 255 of a FONTX glyph: --height H cuts it\n", 1},
        {"WideCell", {"import", "--encoding", "UCS-2BE", "wide.bdf", "-"}, "",
         "fontx import: wide.bdf: a cell of 300 x 8 dots, wider than the 255 of a FONTX glyph: --width W cuts it, or "
         "a smaller --size makes it fit\n",
         1},
        {"TooLargeACell", {"import", "--encoding", "UCS-2BE", "--width", "255", "--height", "255", "many.bdf", "-"},
         "",
         "fontx import: many.bdf: the font would be more than the 64 MiB that fontx reads: import a part with --chars "
         "or --codes, or a smaller --size\n",
         1},
        {"NoAdvance", {"import", "flat.bdf", "-"}, "",
         "fontx import: flat.bdf: its glyphs advance by no dots: --width W gives the cell its width\n", 1},

        // A gzip file is uncompressed first, a .bdf.gz as well as a
        // .pcf.gz; one cut short is left to FreeType.
        {"GzippedBdf", {"import", "jis.bdf.gz", "-"}, font("Tiny", 8, 8, jis_sjis, THREE),
         lost("jis.bdf.gz", "8 x 8", {"あ (U+3042), code 0x82A0", "亜 (U+4E9C), code 0x889F"}),
         0},
        {"GzippedCutShort", {"import", "cut.bdf.gz", "new.fnt"}, "",
         "fontx import: cut.bdf.gz: not a font that FreeType reads (invalid stream operation)\n", 1},
        // The source on standard input.
        {"FromStandardInput", {"import", "-", "-"}, font("Tiny", 8, 8, jis_sjis, THREE),
         lost("standard input", "8 x 8", {"あ (U+3042), code 0x82A0", "亜 (U+4E9C), code 0x889F"}),
         0, false, JIS_BDF},
        // Sources that cannot be read, or are no font.
        {"NotAFont", {"import", "notfont.bdf", "new.fnt"}, "",
         "fontx import: notfont.bdf: not a font that FreeType reads (invalid stream operation)\n", 1},
        {"EmptySource", {"import", "empty.bdf", "new.fnt"}, "",
         "fontx import: empty.bdf: not a font that FreeType reads (invalid stream operation)\n", 1},
        {"MissingSource", {"import", "missing.bdf", "-"}, "", "fontx import: missing.bdf: No such file or directory\n",
         2},
        {"SourceIsAFolder", {"import", "folder", "-"}, "", "fontx import: folder: Is a directory\n", 2},
        {"MissingCharsFrom", {"import", "--chars-from", "missing.txt", "jis.bdf", "-"}, "",
         "fontx import: missing.txt: No such file or directory\n", 2},
        {"CharsFromNotUtf8", {"import", "--chars-from", "notutf8.txt", "jis.bdf", "-"}, "",
         "fontx import: notutf8.txt: line 1: byte 0xE3 at 0 is not valid UTF-8\n", 2},
        {"UnknownEncoding", {"import", "--encoding", "NOSUCH", "jis.bdf", "-"}, "",
         "fontx import: unknown encoding 'NOSUCH' (iconv -l lists the known ones)\n", 2},

        // Bad arguments: status 2, with the usage.
        {"Help", {"import", "--help"}, "", "", 0},
        {"NoOut", {"import", "jis.bdf"}, "", "fontx import: too few arguments\n" + USAGE, 2},
        {"SizeNoStrike", {"import", "--size", "9", "jis.bdf", "-"}, "",
         "fontx import: --size 9: jis.bdf has no strike 9 rows high; it has one strike, 8 rows high\n" + USAGE, 2},
        {"SizeZero", {"import", "--size", "0", "jis.bdf", "-"}, "",
         "fontx import: --size wants a whole number from 1 to 255, not '0'\n" + USAGE, 2},
        {"SizeNotANumber", {"import", "--size=16px", "jis.bdf", "-"}, "",
         "fontx import: --size wants a whole number from 1 to 255, not '16px'\n" + USAGE, 2},
        {"WidthTooLarge", {"import", "--width", "256", "jis.bdf", "-"}, "",
         "fontx import: --width wants a whole number from 1 to 255, not '256'\n" + USAGE, 2},
        {"AscentBelowTheCell", {"import", "--ascent", "9", "jis.bdf", "-"}, "",
         "fontx import: --ascent 9: below the 8 rows of the cell\n" + USAGE, 2},
        {"CodesBackwards", {"import", "--codes", "9000-8000", "jis.bdf", "-"}, "",
         "fontx import: --codes 9000-8000: the first code is above the last\n" + USAGE, 2},
        {"CodesNotCodes", {"import", "--codes", "8140", "jis.bdf", "-"}, "",
         "fontx import: --codes wants FIRST-LAST, two 16-bit codes in hexadecimal (8140-84BE), not '8140'\n" + USAGE,
         2},
        {"FitAndHeight", {"import", "--fit", "--height", "8", "jis.bdf", "-"}, "",
         "fontx import: --fit and --height cannot both be given: --fit chooses the cell's rows\n" + USAGE, 2},
        {"FitAndAscent", {"import", "--ascent=6", "--fit", "jis.bdf", "-"}, "",
         "fontx import: --fit and --ascent cannot both be given: --fit chooses the cell's rows\n" + USAGE, 2},
        {"NameTooLong", {"import", "--name", "NINEBYTES", "jis.bdf", "-"}, "",
         "fontx import: --name wants at most 8 bytes, not the 9 of 'NINEBYTES'\n" + USAGE, 2},
        {"CharsNotUtf8", {"import", "--chars", "a\xFF", "jis.bdf", "-"}, "",
         "fontx import: --chars: not valid UTF-8: byte 0xFF at 1\n" + USAGE, 2},
        {"UnknownCharsetName", {"import", "--charset", "JIS", "jis.bdf", "-"}, "",
         "fontx import: --charset wants one of ascii, jis-x0201, jis-x0208, jis-level1, jis-level2, gb2312, big5, "
         "ksx1001, hangul2350, not 'JIS'\n" + USAGE,
         2},
        {"CharsEmpty", {"import", "--chars", "", "jis.bdf", "-"}, "",
         "fontx import: --chars wants text\n" + USAGE, 2},
        {"BothFromStandardInput", {"import", "--chars-from", "-", "-", "-"}, "",
         "fontx import: SOURCE and --chars-from cannot both be standard input\n" + USAGE, 2},
        {"SingleAndDoubleByte", {"import", "--single-byte", "--double-byte", "jis.bdf", "-"}, "",
         "fontx import: --single-byte and --double-byte cannot both be given\n" + USAGE, 2},
        {"UnknownOption", {"import", "--scale", "2", "jis.bdf", "-"}, "",
         "fontx import: unknown option '--scale'\n" + USAGE, 2},

        // OUT that cannot be written: status 1, nothing left behind.
        {"OutIsTheSource", {"import", "jis.bdf", "jis.bdf"}, "", "fontx import: jis.bdf: OUT is the source\n", 2},
        {"OutIsAFolder", {"import", "jis.bdf", "folder"}, "", "fontx import: folder: Is a directory\n", 1},
        {"OutInAMissingFolder", {"import", "jis.bdf", "nowhere/new.fnt"}, "",
         JIS_LOST + "fontx import: nowhere/new.fnt: No such file or directory\n", 1},
        {"FullDisk", {"import", "jis.bdf", "-"}, "",
         JIS_LOST + "fontx import: standard output: No space left on device\n",
         1, true},
    };
}

class Import : public ::testing::TestWithParam<Case> {};

TEST_P(Import, OutputMessagesAndStatus)
{
    const Case &c = GetParam();
    Result r = fontx(c.args, c.input, c.full_stdout ? "/dev/full" : "");
    EXPECT_EQ(r.status, c.status);
    if (c.name == "Help")
        EXPECT_EQ(r.out.compare(0, USAGE.size(), USAGE), 0) << r.out;
    else
        EXPECT_TRUE(r.out == c.out) << hex_difference(c.out, r.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(files_starting("nothing.fnt") + files_starting("new.fnt") + files_starting(".fontx-"), 0)
        << "no file, and no temporary file, is left";
}

INSTANTIATE_TEST_SUITE_P(Table, Import, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

// A file written, then read back by fontx itself.
TEST(ImportFile, WrittenAndReadBack)
{
    Result r = fontx({"import", "jis.bdf", "jis.fnt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir + "/jis.fnt"),
              font("Tiny", 8, 8, {{0x8160, 0x8160}, {0x82A0, 0x82A0}, {0x889F, 0x889F}}, THREE));
    r = fontx({"find", "jis.fnt", "〜あ亜"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\n1\n2\n");
    EXPECT_EQ(files_starting(".fontx-"), 0) << "no temporary file is left";
}

// A gzip file of head and then mib MiB of zeros, made without deflating
// them all: after a full flush, each MiB of zeros deflates to the same
// bytes, which are repeated; the trailer's CRC is combined from its parts.
std::string gzip_of_zeros(const std::string &head, unsigned mib)
{
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_RLE) != Z_OK)
        return "";
    const std::string zeros(1 << 20, '\0');
    auto deflated = [&z](const std::string &in) {
        std::string out;
        char buf[1 << 16];
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buf);
            z.avail_out = sizeof buf;
            deflate(&z, Z_FULL_FLUSH);
            out.append(buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0);
        return out;
    };
    std::string out = deflated(head), piece = deflated(zeros);
    bool same = deflated(zeros) == piece;
    deflateEnd(&z);
    if (!same)
        return "";
    for (unsigned i = 0; i < mib; i++)
        out += piece;
    out += std::string("\x03\x00", 2); // the last block, empty
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(head.data()), static_cast<uInt>(head.size()));
    uLong zeros_crc = crc32(0, reinterpret_cast<const Bytef *>(zeros.data()), static_cast<uInt>(zeros.size()));
    for (unsigned i = 0; i < mib; i++)
        crc = crc32_combine(crc, zeros_crc, static_cast<z_off_t>(zeros.size()));
    unsigned long isize = (head.size() + (static_cast<unsigned long>(mib) << 20)) & 0xFFFFFFFF;
    for (unsigned long v : {crc, isize})
        for (int i = 0; i < 4; i++)
            out += static_cast<char>(v >> 8 * i & 0xFF);
    return out;
}

// A gzip file larger than the 256 MiB that import reads, once uncompressed,
// is refused before FreeType sees it: its own gzip has no limit.
TEST(ImportFile, MoreThanTheLimitUncompressedIsRefused)
{
    std::string bomb = gzip_of_zeros(JIS_BDF, 300);
    ASSERT_FALSE(bomb.empty());
    ASSERT_TRUE(write_file(dir + "/bomb.bdf.gz", bomb));
    Result r = fontx({"import", "bomb.bdf.gz", "new.fnt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "fontx import: bomb.bdf.gz: larger than 256 MiB uncompressed\n");
    EXPECT_EQ(files_starting("new.fnt") + files_starting(".fontx-"), 0);
}

/* ---- Debian's fonts ---- */

const char *const MISAKI = "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";
const char *const PCF_CYRILLIC = "/usr/share/fonts/X11/misc/6x10-ISO8859-5.pcf.gz";
const char *const TERMINUS = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";
const char *const IPAG = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

bool have(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

// The glyph of code in a font's bytes, by its header and block table: 18
// + 4 x blocks bytes in, the blocks' glyphs in order.
std::string glyph_of(const std::string &f, unsigned code)
{
    int width = static_cast<unsigned char>(f[14]), height = static_cast<unsigned char>(f[15]);
    std::size_t size = static_cast<std::size_t>((width + 7) / 8) * height;
    if (f[16] == 0)
        return f.substr(17 + code * size, size);
    int n = static_cast<unsigned char>(f[17]);
    std::size_t ordinal = 0;
    for (int i = 0; i < n; i++) {
        unsigned first = static_cast<unsigned char>(f[18 + 4 * i]) | static_cast<unsigned char>(f[19 + 4 * i]) << 8;
        unsigned last = static_cast<unsigned char>(f[20 + 4 * i]) | static_cast<unsigned char>(f[21 + 4 * i]) << 8;
        if (code >= first && code <= last)
            return f.substr(18 + 4 * n + (ordinal + code - first) * size, size);
        ordinal += last - first + 1;
    }
    return "";
}

// Misaki is drawn on a grid of 8 dots, so at 8 pixels each glyph comes out
// exactly: the cell is 6 + 2 rows (its ascender 1536 and descender -512
// in 2048 units), full-width glyphs 8 dots wide, half-width ones 4.
TEST(ImportDebian, MisakiAt8PixelsIsExact)
{
    if (!have(MISAKI))
        GTEST_SKIP() << MISAKI << " is missing (Debian: fonts-misaki)";
    Result r = fontx({"import", "--size", "8", MISAKI, "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, 17), std::string("FONTX2MisakiGo\x08\x08\x01", 17));
    struct {
        unsigned code;
        std::string rows;
    } pinned[] = {
        {0x82A0, bytes({0x20, 0x7C, 0x20, 0x3C, 0x6A, 0xB2, 0x64, 0x00})}, // あ
        {0x8ABF, bytes({0x94, 0x7E, 0xAA, 0x3E, 0xFE, 0x88, 0xB6, 0x00})}, // 漢
        {0x8260, bytes({0x10, 0x28, 0x28, 0x44, 0x7C, 0x82, 0x82, 0x00})}, // Ａ
    };
    for (const auto &p : pinned)
        EXPECT_EQ(glyph_of(r.out, p.code), p.rows) << std::hex << p.code;

    // Its half-width pair: 4 x 8, ASCII and kana.
    r = fontx({"import", "--size", "8", "--single-byte", "--name", "MISAKI4", MISAKI, "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 17), std::string("FONTX2MISAKI4 \x04\x08\x00", 17));
    EXPECT_EQ(r.out.size(), 17u + 256 * 8);
    EXPECT_EQ(glyph_of(r.out, 0x41), bytes({0x40, 0xA0, 0xA0, 0xE0, 0xA0, 0xA0, 0x00, 0x00})); // A
}

// Misaki at 10 pixels, off its grid of 8: its cell of round(10 x 1536 /
// 2048) = 8 rows above the baseline and 2 below cuts the foot of 22 box
// drawing glyphs. --fit makes the cell a row higher, under the baseline:
// every glyph as it was above that row, and the row blank but for theirs.
TEST(ImportDebian, MisakiAt10PixelsFits)
{
    if (!have(MISAKI))
        GTEST_SKIP() << MISAKI << " is missing (Debian: fonts-misaki)";
    Result cut = fontx({"import", "--size", "10", MISAKI, "-"});
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.err, lost(MISAKI, "10 x 10",
                            {"│ (U+2502), code 0x84A0", "┌ (U+250C), code 0x84A1", "┐ (U+2510), code 0x84A2",
                             "├ (U+251C), code 0x84A5", "┬ (U+252C), code 0x84A6"},
                            22));
    Result fit = fontx({"import", "--size", "10", "--fit", MISAKI, "-"});
    EXPECT_EQ(fit.status, 0);
    EXPECT_EQ(fit.err,
              "fontx import: standard output: --fit: a cell of 10 x 11 dots, the baseline 8 rows from the top\n");
    ASSERT_EQ(static_cast<unsigned char>(fit.out[15]), 11u);
    std::size_t blocks = static_cast<unsigned char>(fit.out[17]), start = 18 + 4 * blocks;
    ASSERT_EQ(cut.out.substr(0, 15) + cut.out.substr(16, start - 16),
              fit.out.substr(0, 15) + fit.out.substr(16, start - 16))
        << "the same header but for the height, and the same blocks";
    ASSERT_EQ((cut.out.size() - start) / 20, (fit.out.size() - start) / 22);
    int footed = 0;
    for (std::size_t at = start, was = start; at < fit.out.size(); at += 22, was += 20) {
        EXPECT_EQ(fit.out.substr(at, 20), cut.out.substr(was, 20)) << "the glyph at " << at;
        footed += fit.out.compare(at + 20, 2, std::string(2, '\0')) != 0;
    }
    EXPECT_EQ(footed, 22);
}

// A TrueType file cut short: FreeType leaves out the tables past its end
// and would draw blank glyphs. No file, status 1.
TEST(ImportDebian, ACutTrueTypeFontIsRefused)
{
    if (!have(MISAKI))
        GTEST_SKIP() << MISAKI << " is missing (Debian: fonts-misaki)";
    ASSERT_TRUE(write_file(dir + "/cut.ttf", read_file(MISAKI).substr(0, 200000)));
    Result r = fontx({"import", "--size", "8", "cut.ttf", "new.fnt"});
    EXPECT_EQ(r.status, 1);
    const std::string said = "fontx import: cut.ttf: cut short or broken: ";
    EXPECT_EQ(r.err.substr(0, said.size()), said);
    EXPECT_EQ(files_starting("new.fnt") + files_starting(".fontx-"), 0);
}

// Misaki with its outlines overwritten by 0xFF bytes, composite glyphs of
// glyphs it has not: a glyph FreeType cannot draw is an error that names
// the first, and no file is made.
TEST(ImportDebian, AGlyphFreeTypeCannotDrawIsAnError)
{
    if (!have(MISAKI))
        GTEST_SKIP() << MISAKI << " is missing (Debian: fonts-misaki)";
    std::string ttf = read_file(MISAKI);
    auto be32 = [&ttf](std::size_t at) {
        unsigned long v = 0;
        for (std::size_t i = at; i < at + 4; i++)
            v = v << 8 | static_cast<unsigned char>(ttf[i]);
        return static_cast<std::size_t>(v);
    };
    unsigned tables = static_cast<unsigned char>(ttf[4]) << 8 | static_cast<unsigned char>(ttf[5]);
    for (unsigned i = 0; i < tables; i++)
        if (ttf.compare(12 + 16 * i, 4, "glyf") == 0)
            ttf.replace(be32(20 + 16 * i), be32(24 + 16 * i), be32(24 + 16 * i), '\xFF');
    ASSERT_TRUE(write_file(dir + "/broken.ttf", ttf));
    // At 16 pixels, where it has no bitmaps of its own.
    Result r = fontx({"import", "--size", "16", "broken.ttf", "new.fnt"});
    EXPECT_EQ(r.status, 1);
    const std::string said = "fontx import: broken.ttf: FreeType cannot draw ";
    EXPECT_EQ(r.err.substr(0, said.size()), said);
    EXPECT_NE(r.err.find(" glyphs; the first: 、 (U+3001), code 0x8141: invalid composite glyph\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(files_starting("new.fnt") + files_starting(".fontx-"), 0);
}

TEST(ImportDebian, AScalableFontWantsASize)
{
    if (!have(MISAKI))
        GTEST_SKIP() << MISAKI << " is missing (Debian: fonts-misaki)";
    Result r = fontx({"import", MISAKI, "-"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "fontx import: " + std::string(MISAKI) +
                         ": a scalable font: --size PX gives the pixel size to draw it at\n" + USAGE);
}

// A .pcf.gz, uncompressed first: its ISO8859-5 codes kept in a
// single-byte font of its own charset, by default.
TEST(ImportDebian, PcfGzInItsOwnCharset)
{
    if (!have(PCF_CYRILLIC))
        GTEST_SKIP() << PCF_CYRILLIC << " is missing (Debian: xfonts-base)";
    Result r = fontx({"import", PCF_CYRILLIC, "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "fontx import: standard output: a single-byte font, its codes in ISO-8859-5: read it with "
                     "--encoding ISO-8859-5\n");
    EXPECT_EQ(r.out.substr(0, 17), std::string("FONTX2Fixed   \x06\x0A\x00", 17));
    // А (B0): ..#... .#.#.. #...#. #...#. #####. #...#. #...#.
    EXPECT_EQ(glyph_of(r.out, 0xB0), bytes({0x00, 0x20, 0x50, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x00, 0x00}));
    // The same glyph at its CP932 code, through iconv.
    r = fontx({"import", "--double-byte", "--chars", "А", PCF_CYRILLIC, "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, font("Fixed", 6, 10, {{0x8440, 0x8440}},
                          bytes({0x00, 0x20, 0x50, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x00, 0x00})));
}

// A bitmap font of several strikes: --size picks one by its height, and
// the cell is that strike's ascent and descent.
TEST(ImportDebian, TerminusStrikes)
{
    if (!have(TERMINUS))
        GTEST_SKIP() << TERMINUS << " is missing (Debian: fonts-terminus-otb)";
    Result r = fontx({"import", "--chars", "A", "--single-byte", TERMINUS, "-"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "fontx import: " + std::string(TERMINUS) +
                         ": a bitmap font of 9 strikes, 12, 14, 16, 18, 20, 22, 24, 28 and 32 rows high: --size picks "
                         "one by its height\n" +
                         USAGE);
    r = fontx({"import", "--size", "13", TERMINUS, "-"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "fontx import: --size 13: " + std::string(TERMINUS) +
                         " has no strike 13 rows high; it has 9 strikes, 12, 14, 16, 18, 20, 22, 24, 28 and 32 rows "
                         "high\n" +
                         USAGE);
    for (int size : {12, 16, 32}) {
        r = fontx({"import", "--size", std::to_string(size), "--chars", "A", "--single-byte", TERMINUS, "-"});
        ASSERT_EQ(r.status, 0) << size << ": " << r.err;
        EXPECT_EQ(static_cast<unsigned char>(r.out[15]), size) << "the cell's height";
        EXPECT_EQ(static_cast<unsigned char>(r.out[14]), size / 2) << "the cell's width";
    }
}

// The README's import of IPA Gothic at 16 pixels, which cuts the top of
// ￣, and with --fit: the lines it shows are those said.
TEST(Readme, IpaGothicAt16PixelsIsAsShown)
{
    if (!have(IPAG))
        GTEST_SKIP() << IPAG << " is missing (Debian: fonts-ipafont-gothic)";
    std::string readme = read_file(README_MD);
    for (bool fit : {false, true}) {
        std::vector<std::string> args = {"import", "--size", "16"};
        if (fit)
            args.push_back("--fit");
        std::string shown =
            "    $ build/fontx import --size 16 " + std::string(fit ? "--fit " : "") + "$ipag IPAG16.FNT\n";
        args.insert(args.end(), {IPAG, "IPAG16.FNT"});
        Result r = fontx(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("fontx import: "), 0u) << r.err;
        for (std::size_t at = 0; at < r.err.size();) {
            std::size_t end = r.err.find('\n', at) + 1;
            shown += "    " + r.err.substr(at, end - at);
            at = end;
        }
        EXPECT_NE(readme.find(shown), std::string::npos) << "the README shows\n" << shown;
    }
}

// Writes each BDF fixture but the largest, gzipped ones too, and the BDFs
// that fontx export writes of a single-byte and a double-byte font, as
// seeds for the fuzz target: a byte of options and a byte of a value (see
// fuzz/import_fuzz.cpp), then the font.
int write_seeds(const std::string &to)
{
    const unsigned char heads[][2] = {{0x00, 0x82}, {0x00, 0x84}, {0x01, 0x00}, {0x02, 0x30}, {0x04, 0xA4},
                                      {0x07, 0x00}, {0x10, 0x00}, {0x29, 0xC7}, {0x40, 0x82},
                                      {0x80, 0x30}, {0xA9, 0xC7}};
    std::map<std::string, std::string> sources = fixtures();
    const struct {
        const char *name;
        std::string font;
        std::vector<std::string> options;
    } exports[] = {
        {"export-single.bdf", single("Tiny", {{0x41, GLYPH_A}, {0xB1, GLYPH_B}}), {}},
        {"export-cyrillic.bdf", single("Tiny", {{0xB0, GLYPH_A}, {0xD0, GLYPH_C}}), {"--encoding", "ISO-8859-5"}},
        {"export-double.bdf", font("Tiny", 8, 8, {{0x8160, 0x8160}, {0x82A0, 0x82A0}, {0x889F, 0x889F}}, THREE), {}},
    };
    for (const auto &e : exports) {
        std::vector<std::string> args = tool_command("FONTX_CMD", FONTX_BIN);
        args.insert(args.end(), {"export", "--format", "bdf"});
        args.insert(args.end(), e.options.begin(), e.options.end());
        args.insert(args.end(), {"-", "-"});
        Result r = run_tool(args, e.font, to, to);
        if (r.status != 0) {
            std::fprintf(stderr, "fontx export of %s: %s", e.name, r.err.c_str());
            return 1;
        }
        sources[e.name] = r.out;
    }
    int n = 0;
    for (const auto &f : sources) {
        if (f.first.find(".bdf") == std::string::npos || f.second.size() > 100000)
            continue;
        for (const auto &head : heads) {
            std::string seed = {static_cast<char>(head[0]), static_cast<char>(head[1])};
            n += write_file(to + "/" + f.first + "-" + std::to_string(&head - heads), seed + f.second);
        }
    }
    std::printf("%d seeds in %s\n", n, to.c_str());
    return n > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write-seeds")
        return write_seeds(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
