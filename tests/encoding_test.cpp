// Encodings through iconv: which ones open, and the characters of codes
// looked up one after another on one codec.
#include "code_table.h"
#include "encoding.h"
#include "codes.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

TEST(CodecOpen, EncodingsWithAStateAreRefusedFixedOrderFormsOpen)
{
    struct {
        const char *name;
        bool opens;
    } cases[] = {
        // A byte order mark, the machine's byte order, or shifts; in other
        // spellings and by other names that iconv knows.
        {"UTF-16", false}, {"UTF-32", false}, {"UTF-7", false}, {"UCS-2", false}, {"UCS-4", false},
        {"UNICODE", false}, {"utf-16", false}, {"UTF16", false}, {"ucs-4", false}, {"Utf-32", false},
        {"CSUNICODE", false}, {"UTF-7-IMAP", false}, {"UTF-16//TRANSLIT", false}, {"ISO-2022-JP", false},
        {"ISO-2022-JP-3", false}, {"ISO-2022-KR", false}, {"iso2022cn", false}, {"CSISO2022JP", false},
        // Shifts between single and double bytes, known by what the
        // converters do rather than by name.
        {"IBM930", false}, {"IBM939", false},
        // One byte order, no state.
        {"UTF-16BE", true}, {"UTF-16LE", true}, {"UTF-32BE", true}, {"UTF-32LE", true}, {"UCS-2BE", true},
        {"UCS-2LE", true}, {"UCS-4BE", true}, {"UCS-4LE", true}, {"utf-16be", true}, {"UTF-8", true},
        {"CP932", true}, {"SHIFT_JIS", true}, {"EUC-JP", true}, {"ISO-8859-1", true}, {"ISO-8859-5", true},
        {"ISO-8859-15", true}, {"KOI8-R", true}, {"ASCII", true}, {"GB18030", true}, {"BIG5-HKSCS", true},
    };
    for (const auto &c : cases) {
        S_CODEC codec;
        std::string err;
        bool opened = codec_open(&codec, c.name, &err);
        EXPECT_EQ(opened, c.opens) << c.name << ": " << err;
        if (!opened) {
            EXPECT_NE(err.find("' keeps a state from one character to the next"), std::string::npos)
                << c.name << ": " << err;
        }
    }
}

TEST(CodecOpen, TheRefusalNamesTheFixedOrderForms)
{
    S_CODEC codec;
    std::string err;
    ASSERT_FALSE(codec_open(&codec, "UTF-16", &err));
    EXPECT_EQ(err, "encoding 'UTF-16' keeps a state from one character to the next (a byte order mark or shift "
                   "sequences): name a fixed-order form such as UTF-16BE, UTF-16LE, UTF-32BE or UTF-32LE");
    EXPECT_EQ(err.find('\n'), std::string::npos);
}

// glibc opens a name with a blank, a control, a quote or a byte beyond
// ASCII after a name it knows; each is refused as unknown, the codec left
// empty, so that no such name reaches a BDF's quoted property.
TEST(CodecOpen, NamesOfOtherBytesAreUnknown)
{
    for (const char *name : {"CP932//\nENDPROPERTIES", "CP932 ", " CP932", "CP932//\t", "CP932//\"", "CP932\xFF",
                             "CP932\x7F"}) {
        S_CODEC codec;
        std::string err;
        ASSERT_TRUE(codec_open(&codec, "CP932", &err)) << err;
        EXPECT_FALSE(codec_open(&codec, name, &err)) << name;
        EXPECT_EQ(err, "unknown encoding '" + escaped(name, false) + "' (iconv -l lists the known ones)")
            << "shown escaped";
        EXPECT_EQ(codec.name, "");
    }
    S_CODEC codec;
    std::string err;
    EXPECT_TRUE(codec_open(&codec, "CP932//TRANSLIT", &err)) << err;
}

/* ---- who closes the converters ---- */

// Copies would close one pair of converters twice; a vector that grows
// moves its codecs.
static_assert(!std::is_copy_constructible<S_CODEC>::value && !std::is_copy_assignable<S_CODEC>::value,
              "a codec is never copied");
static_assert(std::is_nothrow_move_constructible<S_CODEC>::value, "a codec moves");

bool empty(const S_CODEC &c)
{
    return c.name.empty() && c.to_utf8 == reinterpret_cast<iconv_t>(-1) && c.from_utf8 == reinterpret_cast<iconv_t>(-1);
}

// Each pair of converters is closed once, by the codec that holds it last:
// a second close, or none, is what a memory checker sees.
TEST(CodecOwnership, AMoveHandsTheConvertersOnAndAnEarlyCloseEmpties)
{
    std::string err;
    S_CODEC never_opened;
    EXPECT_TRUE(empty(never_opened));

    S_CODEC a;
    ASSERT_TRUE(codec_open(&a, "CP932", &err)) << err;
    S_CODEC b(std::move(a));
    EXPECT_TRUE(empty(a)) << "moved from";
    EXPECT_EQ(b.name, "CP932");
    EXPECT_EQ(char_of_code(&b, 0x82A0), "あ");

    // Moved onto an open codec: its own converters are closed, the others
    // taken.
    S_CODEC c;
    ASSERT_TRUE(codec_open(&c, "KOI8-R", &err)) << err;
    c = std::move(b);
    EXPECT_TRUE(empty(b)) << "moved from";
    EXPECT_EQ(c.name, "CP932");
    EXPECT_EQ(char_of_code(&c, 0x82A0), "あ");

    // Closed early, twice even: empty, and its end closes nothing more.
    codec_close(&c);
    EXPECT_TRUE(empty(c));
    codec_close(&c);
    EXPECT_TRUE(empty(c));

    // Opened again, over an open one too; an open that fails leaves it
    // empty, whatever it held.
    ASSERT_TRUE(codec_open(&c, "UCS-2BE", &err)) << err;
    EXPECT_EQ(char_of_code(&c, 0x3042), "あ");
    ASSERT_TRUE(codec_open(&c, "CP932", &err)) << err;
    EXPECT_EQ(char_of_code(&c, 0x3042), "");
    EXPECT_FALSE(codec_open(&c, "NO-SUCH-ENCODING", &err));
    EXPECT_TRUE(empty(c));
    ASSERT_TRUE(codec_open(&c, "CP932", &err)) << err;
    EXPECT_FALSE(codec_open(&c, "UTF-16", &err));
    EXPECT_TRUE(empty(c));
}

// As render keeps its fonts: codecs in a vector that grows and shrinks
// each keep their own converters.
TEST(CodecOwnership, CodecsInAVectorSurviveItsMoves)
{
    struct {
        const char *encoding;
        unsigned long code;
        std::string utf8;
    } cases[] = {
        {"CP932", 0x82A0, "あ"}, {"UCS-2BE", 0x3042, "あ"}, {"KOI8-R", 0xE1, "А"}, {"ISO-8859-1", 0xE9, "é"},
    };
    std::vector<S_CODEC> codecs; // no room reserved: every few codecs move
    for (int round = 0; round < 4; round++)
        for (const auto &c : cases) {
            std::string err;
            codecs.emplace_back();
            ASSERT_TRUE(codec_open(&codecs.back(), c.encoding, &err)) << err;
        }
    codecs.erase(codecs.begin(), codecs.begin() + 4);
    ASSERT_EQ(codecs.size(), 12u);
    for (std::size_t i = 0; i < codecs.size(); i++) {
        const auto &c = cases[i % 4];
        EXPECT_EQ(codecs[i].name, c.encoding);
        EXPECT_EQ(char_of_code(&codecs[i], c.code), c.utf8) << i;
    }
}

TEST(CharOfCode, CodesOneAfterAnotherReadAlone)
{
    // Each encoding's codes in this order on one codec: a code reads the
    // same after any other, FEFF and FFFE too (no byte order flips).
    using Codes = std::vector<std::pair<unsigned long, std::string>>;
    struct {
        const char *encoding;
        Codes codes;
    } cases[] = {
        {"CP932", {{0x41, "A"}, {0x82A0, "あ"}, {0x3042, ""}, {0x81, ""}, {0x82A0, "あ"}, {0x41, "A"}}},
        {"UCS-2BE",
         {{0x41, "A"}, {0x82A0, "芠"}, {0x3042, "あ"}, {0xFEFF, "\uFEFF"}, {0x0041, "A"}, {0x3042, "あ"},
          {0xFFFE, "\xEF\xBF\xBE"}, {0x4100, "䄀"}, {0x0041, "A"}, {0xD800, ""}, {0x0041, "A"},
          {0xFF21, "Ａ"}}},
        {"UTF-16BE",
         {{0xFEFF, "\uFEFF"}, {0x0041, "A"}, {0xFFFE, "\xEF\xBF\xBE"}, {0x0041, "A"}, {0xFF21, "Ａ"}}},
    };
    for (const auto &c : cases) {
        S_CODEC codec;
        std::string err;
        ASSERT_TRUE(codec_open(&codec, c.encoding, &err)) << err;
        for (const auto &code : c.codes)
            EXPECT_EQ(char_of_code(&codec, code.first), code.second) << c.encoding << " " << std::hex << code.first;

        // And in a table of codes from FEFF: the codes after it as alone.
        std::vector<bool> wanted(0x10000, false);
        for (unsigned code = 0xFEFF; code <= 0xFF21; code++)
            wanted[code] = true;
        S_CODE_TABLE table;
        make_code_table(&codec, wanted, &table);
        for (unsigned code = 0xFEFF; code <= 0xFF21; code++)
            EXPECT_EQ(table_face(table, code), face_of_code(&codec, code)) << c.encoding << " " << std::hex << code;
    }
}

TEST(CodeOfChar, TheBytesTheEncodingGives)
{
    // A's code is 0x41 in both, but one byte in CP932 and two in UCS-2BE:
    // the count tells a single-byte font's characters from a double-byte one's.
    struct {
        const char *encoding, *utf8;
        unsigned long code;
        int nbytes;
    } cases[] = {
        {"CP932", "A", 0x41, 1},      {"CP932", "\uFF71", 0xB1, 1}, {"CP932", "あ", 0x82A0, 2},
        {"UCS-2BE", "A", 0x41, 2},    {"UCS-2BE", "あ", 0x3042, 2},  {"UTF-8", "あ", 0xE38182, 3},
        {"UTF-32BE", "A", 0x41, 4},
    };
    for (const auto &c : cases) {
        S_CODEC codec;
        std::string err;
        ASSERT_TRUE(codec_open(&codec, c.encoding, &err)) << err;
        unsigned long code = 0;
        int nbytes = 0;
        EXPECT_TRUE(code_of_char(&codec, c.utf8, &code, &nbytes)) << c.encoding << " " << c.utf8;
        EXPECT_EQ(code, c.code) << c.encoding << " " << c.utf8;
        EXPECT_EQ(nbytes, c.nbytes) << c.encoding << " " << c.utf8;
    }
}

} // namespace

namespace {

// Exactly the bytes given, as one character or none: a code of fewer bytes
// is not tried, nor one of more.
TEST(CharOfBytes, ExactlyTheseBytesOneCharacter)
{
    struct {
        const char *encoding;
        std::string bytes, utf8;
    } cases[] = {
        {"CP932", "A", "A"},
        {"CP932", std::string("\0A", 2), ""}, // two characters
        {"CP932", "AB", ""},
        {"CP932", "\x82\xA0", "あ"},
        {"CP932", "\x82", ""}, // part of one
        {"CP932", "\xB1", "ｱ"},
        {"UCS-2BE", std::string("\0A", 2), "A"},
        {"UCS-2BE", "A", ""},
        {"UCS-2BE", "\xD8\x00", ""}, // a surrogate
        {"UTF-32BE", std::string("\0A", 2), ""},
        {"UTF-32BE", std::string("\0\0\0A", 4), "A"},
        {"EUC-JP", "\xA1\xC1", "〜"},
        {"ISO-8859-5", "\xB0", "А"},
    };
    for (const auto &c : cases) {
        S_CODEC codec;
        std::string err;
        ASSERT_TRUE(codec_open(&codec, c.encoding, &err)) << err;
        EXPECT_EQ(char_of_bytes(&codec, c.bytes.data(), c.bytes.size()), c.utf8) << c.encoding << " " << c.bytes;
        EXPECT_EQ(char_of_bytes(&codec, c.bytes.data(), 0), "") << c.encoding;
    }
}

} // namespace
