// The BDF that fontx export writes, as other readers read it and as fontx
// import reads it back: FreeType finds each code's glyph at the point it
// expects, its character's or one of the Private Use Area, and no glyph
// anywhere else, in the BDF and in the PCF that bdftopcf makes of it; and
// import of either, without an option, gives the font back byte for byte.
// The fonts are made here; FONTX_CMD runs another command in fontx's place.
#include "fixture_folder.h"
#include "fontx_file.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

/* ---- fixtures ---- */

using Blocks = std::vector<std::pair<unsigned, unsigned>>;
using Points = std::map<unsigned, unsigned long>; // each code's point in the BDF

std::string hex_code(unsigned long code)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04lX", code);
    return buf;
}

// The glyph of the nth code of a fixture, 8 x 2: the rows n and ~n, so
// that every glyph differs and none is blank.
std::string glyph_of(unsigned n) { return bytes({static_cast<int>(n & 0xFF), static_cast<int>(~n & 0xFF)}); }

struct Fixture {
    std::string file;
    std::vector<std::string> export_options;
    std::string bytes;          // the font file
    Points points;              // each code's point
    std::map<unsigned, std::string> glyphs; // each code's glyph
    std::string codes;          // FONTX_CODES_1, _2, ... joined by spaces, "" for none
    std::string warnings;       // what export says
    bool through_pcf = true;    // whether bdftopcf can keep it
};

// A double-byte fixture of the codes of blocks, each its glyph_of in order.
Fixture double_byte(const std::string &file, const std::string &name, const Blocks &blocks)
{
    Fixture f;
    f.file = file;
    std::string glyphs;
    unsigned n = 0;
    for (const auto &b : blocks)
        for (unsigned code = b.first; code <= b.second; code++, n++) {
            f.glyphs[code] = glyph_of(n);
            glyphs += glyph_of(n);
        }
    f.bytes = fontx_bytes(name, 8, 2, blocks, glyphs);
    return f;
}

// A single-byte fixture of all 256 codes, code n's glyph glyph_of(n).
Fixture single_byte(const std::string &file, const std::string &name)
{
    Fixture f;
    f.file = file;
    std::string glyphs;
    for (unsigned code = 0; code < 256; code++) {
        f.glyphs[code] = glyph_of(code);
        glyphs += glyph_of(code);
    }
    f.bytes = fontx_bytes(name, 8, 2, {}, glyphs, -1, 0);
    return f;
}

const std::string WARN = "fontx export: ";

std::vector<Fixture> make_fixtures()
{
    std::vector<Fixture> all;

    // Shift_JIS (CP932), its name a quote and spaces: 　 and ≒ at their
    // characters; 85A0-85A2 no characters; NEC's ≒ (8790), whose own code
    // 81E0 the font has, and NEC's ≡ (8791), whose own code 81DF it lacks;
    // 纊 of NEC's selection of IBM's (ED40) before IBM's own (FA5C), the
    // code CP932 gives it; a user-defined code (F040), which CP932 reads as
    // U+E000, so that the Private Use Area begins past it.
    Fixture sjis = double_byte("sjis.fon", "A\"B     ",
                               {{0x8140, 0x8140}, {0x81E0, 0x81E0}, {0x85A0, 0x85A2}, {0x8790, 0x8791},
                                {0xED40, 0xED40}, {0xF040, 0xF040}, {0xFA5C, 0xFA5C}});
    sjis.points = {{0x8140, 0x3000}, {0x81E0, 0x2252}, {0x85A0, 0xE001}, {0x85A1, 0xE002}, {0x85A2, 0xE003},
                   {0x8790, 0xE004}, {0x8791, 0x2261}, {0xED40, 0xE005}, {0xF040, 0xE000}, {0xFA5C, 0x7E8A}};
    sjis.codes = "85A0-85A2=E001 8790=E004 8791=2261 ED40=E005";
    sjis.warnings = WARN + "sjis.fon: warning: 3 codes have no character in CP932, written in the Private Use Area "
                           "(see fontx(1)): the first, code 0x85A0 at U+E001\n" +
                    WARN + "sjis.fon: warning: 2 codes have the character of another code in CP932, written in the "
                           "Private Use Area (see fontx(1)): the first, code 0x8790 at U+E004\n";
    all.push_back(sjis);

    // Single-byte CP932: 80-A0 and E0-FF have no character.
    Fixture cp932 = single_byte("cp932.fon", "SINGLE");
    for (unsigned code = 0; code < 256; code++)
        cp932.points[code] = code < 0x80 ? code : code <= 0xA0 ? 0xE000 + code - 0x80
                                                : code <= 0xDF ? 0xFF61 + code - 0xA1
                                                               : 0xE021 + code - 0xE0;
    cp932.codes = "80-A0=E000 E0-FF=E021";
    cp932.warnings = WARN + "cp932.fon: warning: 65 codes have no character in CP932, written in the Private Use "
                            "Area (see fontx(1)): the first, code 0x80 at U+E000\n";
    all.push_back(cp932);

    // Single-byte ISO-8859-5: its byte codes under its XLFD charset.
    Fixture cyrillic = single_byte("cyrillic.fon", "CYR");
    cyrillic.export_options = {"--encoding", "ISO-8859-5"};
    for (unsigned code = 0; code < 256; code++)
        cyrillic.points[code] = code;
    all.push_back(cyrillic);

    // Unicode-coded: a surrogate has no character, and U+E000 is the font's own.
    Fixture ucs = double_byte("ucs.fon", "UCS",
                              {{0x0020, 0x0020}, {0x0041, 0x0041}, {0x8A66, 0x8A66}, {0xD800, 0xD801}, {0xE000, 0xE000}});
    ucs.points = {{0x20, 0x20}, {0x41, 0x41}, {0x8A66, 0x8A66}, {0xD800, 0xE001}, {0xD801, 0xE002}, {0xE000, 0xE000}};
    ucs.codes = "D800-D801=E001";
    ucs.warnings = WARN +
                   "ucs.fon: warning: 2 codes have no character in UCS-2BE, written in the Private Use Area (see "
                   "fontx(1)): the first, code 0xD800 at U+E001\n";
    all.push_back(ucs);

    // Every other code of rows 85 and 86, none a character, each a token
    // of its own: more than one property's worth of them. The name holds
    // a NUL, a control, a quote and bytes beyond ASCII.
    Blocks every_other;
    for (unsigned code = 0x8540; code <= 0x86FC; code += 2)
        every_other.emplace_back(code, code);
    Fixture scattered = double_byte("scattered.fon", std::string("S\0\x83\x01\"\xFF x", 8), every_other);
    for (unsigned i = 0; i < every_other.size(); i++)
        scattered.points[every_other[i].first] = 0xE000 + i;
    for (unsigned i = 0; i < every_other.size(); i++)
        scattered.codes += (i == 0 ? "" : " ") + hex_code(every_other[i].first) + "=" + hex_code(0xE000 + i);
    scattered.warnings = WARN + "scattered.fon: warning: " + std::to_string(every_other.size()) +
                         " codes have no character in CP932, written in the Private Use Area (see fontx(1)): the "
                         "first, code 0x8540 at U+E000\n";
    all.push_back(scattered);

    // Unicode-coded, the BMP's Private Use Area all the font's own: its
    // surrogates go on from U+F0000, which bdftopcf cannot keep.
    Fixture full = double_byte("fullpua.fon", "FULLPUA", {{0x0020, 0x0020}, {0xD800, 0xF8FF}});
    full.points[0x20] = 0x20;
    for (unsigned code = 0xD800; code <= 0xF8FF; code++)
        full.points[code] = code < 0xE000 ? 0xF0000 + code - 0xD800 : code;
    full.codes = "D800-DFFF=F0000";
    full.warnings = WARN +
                    "fullpua.fon: warning: 2048 codes have no character in UCS-2BE, written in the Private Use Area "
                    "(see fontx(1)): the first, code 0xD800 at U+F0000\n" +
                    WARN + "fullpua.fon: warning: 2048 codes go past the Private Use Area of the BMP, at U+F0000 "
                           "and up, which bdftopcf cannot keep: the first, code 0xD800\n";
    full.through_pcf = false;
    all.push_back(full);
    return all;
}

const std::vector<Fixture> &fixture_list()
{
    static const std::vector<Fixture> all = make_fixtures();
    return all;
}

std::map<std::string, std::string> fixture_files()
{
    std::map<std::string, std::string> files;
    for (const Fixture &f : fixture_list())
        files[f.file] = f.bytes;
    return files;
}

std::string dir;

const ::testing::Environment *const fixtures_env =
    ::testing::AddGlobalTestEnvironment(new FixtureFolder(&dir, "fontx-bdf", {}, fixture_files));

Result fontx(std::vector<std::string> args)
{
    std::vector<std::string> command = tool_command("FONTX_CMD", FONTX_BIN);
    args.insert(args.begin(), command.begin(), command.end());
    return run_tool(args, "", dir, dir);
}

bool has_bdftopcf() { return std::system("command -v bdftopcf >/dev/null 2>&1") == 0; }

// The fixture exported to base.bdf, and to base.pcf where bdftopcf can
// keep it and is installed.
void export_fixture(const Fixture &f, const std::string &base)
{
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), f.export_options.begin(), f.export_options.end());
    args.insert(args.end(), {f.file, base + ".bdf"});
    Result r = fontx(args);
    ASSERT_EQ(r.status, 0) << f.file << ": " << r.err;
    EXPECT_EQ(r.err, f.warnings) << f.file;
    unlink((dir + "/" + base + ".pcf").c_str());
    if (f.through_pcf && has_bdftopcf()) {
        Result pcf = run_tool({"bdftopcf", "-o", base + ".pcf", base + ".bdf"}, "", dir, dir);
        ASSERT_EQ(pcf.status, 0) << f.file << ": " << pcf.err;
        EXPECT_EQ(pcf.err, "") << f.file;
    }
}

// The files a fixture's export makes: the BDF, and the PCF where there is one.
std::vector<std::string> exported_files(const std::string &base)
{
    std::vector<std::string> files = {base + ".bdf"};
    if (exists_in(dir, base + ".pcf"))
        files.push_back(base + ".pcf");
    return files;
}

/* ---- FreeType's reading ---- */

// A font as FreeType reads it: each point of its charmap (Unicode's where
// it has one, else its first) with its glyph's rows, and the text of
// fontx's properties FONTX_NAME and FONTX_CODES_1, _2, ...
struct Reading {
    std::map<unsigned long, std::string> glyphs;
    std::string name;
    std::vector<std::string> codes;
};

bool read_with_freetype(const std::string &path, Reading *reading)
{
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    bool ok = FT_New_Face(library, path.c_str(), 0, &face) == 0;
    if (ok) {
        ok = face->num_fixed_sizes == 1 && FT_Select_Size(face, 0) == 0 &&
             (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 ||
              (face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) == 0));
        FT_UInt index = 0;
        for (FT_ULong point = FT_Get_First_Char(face, &index); ok && index != 0;
             point = FT_Get_Next_Char(face, point, &index)) {
            ok = FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0;
            const FT_Bitmap &b = face->glyph->bitmap;
            std::string rows;
            for (unsigned y = 0; ok && y < b.rows; y++)
                rows += std::string(reinterpret_cast<const char *>(b.buffer + y * b.pitch), (b.width + 7) / 8);
            reading->glyphs[point] = rows;
        }
        BDF_PropertyRec p;
        auto text = [&p]() { return p.type == BDF_PROPERTY_TYPE_ATOM && p.u.atom != nullptr ? p.u.atom : "?"; };
        if (FT_Get_BDF_Property(face, "FONTX_NAME", &p) == 0)
            reading->name = text();
        for (int n = 1; FT_Get_BDF_Property(face, ("FONTX_CODES_" + std::to_string(n)).c_str(), &p) == 0; n++)
            reading->codes.push_back(text());
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}

// Every code's glyph stands at its point, with its dots, and no glyph
// stands anywhere else; fontx's own properties come through bdftopcf.
TEST(FreeType, ReadsEachGlyphAtItsPointAndNoneElsewhere)
{
    for (const Fixture &f : fixture_list()) {
        export_fixture(f, "read");
        for (const std::string &file : exported_files("read")) {
            std::string what = f.file + " as " + file;
            Reading r;
            ASSERT_TRUE(read_with_freetype(dir + "/" + file, &r)) << what;
            std::map<unsigned long, unsigned> owner;
            for (const auto &p : f.points)
                owner[p.second] = p.first;
            for (const auto &g : r.glyphs) {
                auto own = owner.find(g.first);
                if (own == owner.end()) {
                    ADD_FAILURE() << what << ": a glyph at U+" << hex_code(g.first) << ", which no code has";
                    continue;
                }
                EXPECT_EQ(g.second, f.glyphs.at(own->second))
                    << what << ": code " << hex_code(own->second) << " at U+" << hex_code(g.first);
            }
            for (const auto &p : f.points)
                EXPECT_EQ(r.glyphs.count(p.second), 1u)
                    << what << ": no glyph at U+" << hex_code(p.second) << " for code " << hex_code(p.first);
            // The codes listed, in values short enough for bdftopcf's lines.
            std::string codes;
            for (const std::string &value : r.codes) {
                EXPECT_LE(value.size(), 800u) << what;
                codes += (codes.empty() ? "" : " ") + value;
            }
            EXPECT_EQ(codes, f.codes) << what;
            EXPECT_EQ(r.codes.size() > 1, f.file == "scattered.fon") << what;
            std::string name = f.bytes.substr(6, 8), hex;
            for (unsigned char c : name)
                hex += hex_code(c).substr(2);
            EXPECT_EQ(r.name, hex) << what;
        }
    }
}

/* ---- fontx import's reading ---- */

// Import of the BDF and of the PCF, without an option, gives the font back.
TEST(RoundTrip, ImportGivesTheFontBackByteForByte)
{
    for (const Fixture &f : fixture_list()) {
        export_fixture(f, "trip");
        for (const std::string &file : exported_files("trip")) {
            unlink((dir + "/back.fon").c_str());
            Result r = fontx({"import", file, "back.fon"});
            EXPECT_EQ(r.status, 0) << f.file << " as " << file << ": " << r.err;
            std::string back = read_file(dir + "/back.fon");
            EXPECT_TRUE(back == f.bytes) << f.file << " as " << file << ": " << hex_difference(f.bytes, back);
        }
    }
}

// bdftopcf keeps 16-bit encodings alone: the codes past the BMP's Private
// Use Area are lost in a PCF, as export's warning says.
TEST(RoundTrip, BdftopcfLeavesOutCodesPastTheBmp)
{
    if (!has_bdftopcf())
        GTEST_SKIP() << "bdftopcf is not installed (Debian: xfonts-utils)";
    const Fixture &full = fixture_list().back();
    ASSERT_FALSE(full.through_pcf);
    export_fixture(full, "past");
    Result pcf = run_tool({"bdftopcf", "-o", "past.pcf", "past.bdf"}, "", dir, dir);
    EXPECT_NE(pcf.err.find("BDF Error on line 39: char 'codeD800' has encoding too large (983040)\n"),
              std::string::npos);
}

} // namespace
