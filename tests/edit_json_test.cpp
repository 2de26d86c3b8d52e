// fontx edit's JSON: the bodies of its requests on a table of those taken
// (the glyph they give) and refused (with the message), none of them
// throwing, and the text of its answers.
#include "edit_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The two tables read `want` differently: TakesAGlyph compares it whole, RefusesABody only as the
// beginning of the message, so a row there may stop before the parser's own detail.
struct S_BODY {
    const char *body;
    const char *want; // the glyph's bytes in hexadecimal, or the message's start
};

std::string hex_of(const std::string &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned char because a plain char may be signed: 0xA5 would then be
    // negative and c >> 4 would index before the table. As unsigned it gives digits[10] and
    // digits[5], "A5".
    for (unsigned char c : bytes)
        out += std::string(1, digits[c >> 4]) + digits[c & 15];
    return out;
}

// A glyph of 12 x 2 dots: two rows of two bytes, four digits each.
TEST(EditJson, TakesAGlyph)
{
    // Twelve dots fill the high 12 bits of a row's two bytes, so the last digit is padding and
    // stays 0, as in FFF0. The second body mixes upper and lower case digits and has white space
    // at both ends.
    const S_BODY cases[] = {
        {"{\"rows\": [\"0000\", \"FFF0\"]}", "0000FFF0"},
        {" \t\r\n{\"rows\":[\"a5c0\",\"0fF0\"]} \n", "A5C00FF0"},
    };
    for (const S_BODY &c : cases) {
        std::string glyph, err;
        ASSERT_TRUE(glyph_of_body(c.body, 12, 2, &glyph, &err)) << c.body << ": " << err;
        EXPECT_EQ(hex_of(glyph), c.want) << c.body;
    }
}

TEST(EditJson, RefusesABody)
{
    // Well-formed JSON, 100000 arrays deep, so the refusal expected is about the missing object
    // and not a parse error. It needs a name of its own because S_BODY keeps only a pointer, which
    // must stay valid through the loop.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Some bodies have two faults, and the row fixes which is reported: a repeated "b" inside "a"
    // comes before the unknown "a". The same key in two different objects is no repeat. Rows count
    // from 0, and fff8 fails because its bit 3 would be a thirteenth dot.
    const S_BODY cases[] = {
        {"", "the body is not JSON: parse error at line 1, column 1"},
        {"{\"rows\": [\"0000\", \"0000\"]", "the body is not JSON: parse error"},
        {"{\"rows\": [\"0000\", \"0000\"],}", "the body is not JSON: parse error"},
        {"{\"rows\": [\"0000\", \"0000\"]} {}", "the body is not JSON: parse error"},
        {"{\"rows\": [\"\xff\", \"0000\"]}", "the body is not JSON: parse error"},
        {"{\"rows\": [\"\xed\xa0\x80\", \"0000\"]}", "the body is not JSON: parse error"},
        {"{\"rows\": [\"\\ud800\", \"0000\"]}", "the body is not JSON: parse error"},
        {"{\"rows\": [\"\\udc00\", \"0000\"]}", "the body is not JSON: parse error"},
        {"{\"rows\": [\"0000\", \"0000\"], \"rows\": []}", "the body gives the key \"rows\" twice"},
        {"{\"a\": {\"b\": 1, \"b\": 2}, \"rows\": []}", "the body gives the key \"b\" twice"},
        {"{\"a\": {\"b\": 1}, \"b\": {\"b\": 2}}", "the body has an unknown member \"a\""},
        {"[\"0000\", \"0000\"]", "the body wants an object: {\"rows\": [...]}"},
        {deep.c_str(), "the body wants an object: {\"rows\": [...]}"},
        {"{}", "the body wants \"rows\", an array of strings"},
        {"{\"rows\": \"00000000\"}", "the body wants \"rows\", an array of strings"},
        {"{\"rows\": [\"0000\", \"0000\"], \"code\": \"41\"}",
         "the body has an unknown member \"code\": it wants {\"rows\": [...]}"},
        {"{\"rows\": [\"0000\"]}", "the glyph wants 2 rows, not 1"},
        {"{\"rows\": [\"0000\", \"0000\", \"0000\"]}", "the glyph wants 2 rows, not 3"},
        {"{\"rows\": [\"0000\", \"000\"]}", "row 1 wants 4 hexadecimal digits, the 2 bytes of 12 dots"},
        {"{\"rows\": [\"00000\", \"0000\"]}", "row 0 wants 4 hexadecimal digits, the 2 bytes of 12 dots"},
        {"{\"rows\": [\"00G0\", \"0000\"]}", "row 0 wants 4 hexadecimal digits, the 2 bytes of 12 dots"},
        {"{\"rows\": [\"0000\", 0]}", "row 1 wants 4 hexadecimal digits, the 2 bytes of 12 dots"},
        {"{\"rows\": [null, \"0000\"]}", "row 0 wants 4 hexadecimal digits, the 2 bytes of 12 dots"},
        {"{\"rows\": [\"0001\", \"0000\"]}", "row 0 sets bits beyond the 12 dots of the width"},
        {"{\"rows\": [\"FFF0\", \"fff8\"]}", "row 1 sets bits beyond the 12 dots of the width"},
    };
    for (const S_BODY &c : cases) {
        // Fresh strings for each body, so a message left by an earlier one cannot satisfy the
        // check.
        std::string glyph, err;
        EXPECT_FALSE(glyph_of_body(c.body, 12, 2, &glyph, &err)) << c.body;
        EXPECT_EQ(err.compare(0, std::string(c.want).size(), c.want), 0) << c.body << ": " << err;
    }
}

// An empty body is taken here as force false, while glyph_of_body refuses one. The number 1 does
// not pass for true.
TEST(EditJson, ForceOfASave)
{
    const struct {
        const char *body;
        bool taken, force;
    } cases[] = {
        {"", true, false},          {"{}", true, false},        {"{\"force\": true}", true, true},
        {"{\"force\":false}", true, false}, {"{\"force\": 1}", false, false}, {"{\"force\": true, \"x\": 1}", false, false},
        {"[]", false, false},       {"true", false, false},     {"{\"force\": tru}", false, false},
    };
    for (const auto &c : cases) {
        // Starts as true so that a body without the member passes only if the call itself writes
        // false.
        bool force = true;
        std::string err;
        EXPECT_EQ(force_of_body(c.body, &force, &err), c.taken) << c.body;
        if (c.taken)
            EXPECT_EQ(force, c.force) << c.body;
        else
            EXPECT_FALSE(err.empty()) << c.body;
    }
}

TEST(EditJson, AnswersAreUtf8)
{
    // A path or name of bytes that are not UTF-8 is escaped, UTF-8 kept.
    EXPECT_EQ(json_text("\xe3\x81\x82.fon"), "\xe3\x81\x82.fon");
    // The literal is split because a hex escape takes every hex digit after it, and the b of
    // "b.fon" would join \xff.
    EXPECT_EQ(json_text("a\xff" "b.fon"), "a\\xFFb.fon");
    // Two escapings in turn: json_text turns the byte FF into the four characters \xFF, then
    // json_answer doubles that backslash and escapes the quote. "path" stays ahead of "n", so
    // members keep the order given, not the alphabet's.
    EXPECT_EQ(json_answer({{"path", json_text("a\xff\"")}, {"n", 1}}), "{\"path\":\"a\\\\xFF\\\"\",\"n\":1}");
    EXPECT_EQ(json_answer({{"s", std::string("\x01\n", 2)}}), "{\"s\":\"\\u0001\\n\"}");
    // Were a byte left, it is written as U+FFFD, not thrown.
    EXPECT_EQ(json_answer({{"s", "a\xff"}}), "{\"s\":\"a\xef\xbf\xbd\"}");
    // What it writes, it reads back.
    S_JSON v;
    // The 8 counts the bytes: five single ones, then three for the kana. It must change with the
    // text.
    std::string err, s = std::string("\x01 \"\\ \xe3\x81\x82", 8);
    ASSERT_TRUE(parse_json(json_answer({{"s", s}}), &v, &err)) << err;
    EXPECT_EQ(v["s"], s);
}

} // namespace
