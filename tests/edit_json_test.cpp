// fontx edit's JSON: the reader of the API's bodies, on a table of texts
// it takes (each shown back in a short form) and refuses (with the reason
// and where), and the strings every answer writes.
#include "edit_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A value in a short form of its own: n, b:true, #1.5, "s", [..], {k=..}.
std::string shown(const S_JSON &v)
{
    switch (v.type) {
    case JSON_NULL:
        return "n";
    case JSON_BOOL:
        return v.truth ? "b:true" : "b:false";
    case JSON_NUMBER:
        return "#" + v.text;
    case JSON_STRING:
        return "\"" + v.text + "\"";
    case JSON_ARRAY: {
        std::string out = "[";
        for (const S_JSON &i : v.items)
            out += (out.size() > 1 ? "," : "") + shown(i);
        return out + "]";
    }
    case JSON_OBJECT: {
        std::string out = "{";
        for (const auto &m : v.members)
            out += (out.size() > 1 ? "," : "") + m.first + "=" + shown(m.second);
        return out + "}";
    }
    }
    return "?";
}

struct S_TAKEN {
    const char *text, *shown;
};

TEST(EditJson, Takes)
{
    const S_TAKEN cases[] = {
        {"{\"rows\": [\"0000\", \"FFFF\"]}", "{rows=[\"0000\",\"FFFF\"]}"},
        {" \t\r\n{\"force\":true} \n", "{force=b:true}"},
        {"{}", "{}"},
        {"[]", "[]"},
        {"[null, false, 0, -0, 12, -1.5e+3, 2E-2, 0.25]", "[n,b:false,#0,#-0,#12,#-1.5e+3,#2E-2,#0.25]"},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\"\\/\b\f\n\r\t\""},
        {"\"\\u00e9\\u3042\\ud83d\\ude00\"", "\"\xc3\xa9\xe3\x81\x82\xf0\x9f\x98\x80\""},
        {"\"\xe3\x81\x82\"", "\"\xe3\x81\x82\""},
        {"{\"a\": {\"b\": [[]]}}", "{a={b=[[]]}}"},
        {"[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]", "[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]"},
    };
    for (const S_TAKEN &c : cases) {
        S_JSON v;
        std::string err;
        ASSERT_TRUE(parse_json(c.text, &v, &err)) << c.text << ": " << err;
        EXPECT_EQ(shown(v), c.shown) << c.text;
    }
}

TEST(EditJson, Refuses)
{
    const S_TAKEN cases[] = {
        {"", "a value is missing at byte 0"},
        {"   ", "a value is missing at byte 3"},
        {"{", "an object wants a key in quotes at byte 1"},
        {"{\"rows\" []}", "a key wants : and its value at byte 8"},
        {"{\"a\":1,}", "an object wants a key in quotes at byte 7"},
        {"{\"a\":1 \"b\":2}", "an object wants , or } at byte 7"},
        {"[1,]", "not JSON at byte 3"},
        {"[1 2]", "an array wants , or ] at byte 3"},
        {"{\"a\":1,\"a\":2}", "the key \"a\" is given twice at byte 7"},
        {"{} {}", "text after the value at byte 3"},
        {"tru", "not JSON at byte 0"},
        {"True", "not JSON at byte 0"},
        {"01", "text after the value at byte 1"},
        {"1.", "a number wants digits after its point at byte 2"},
        {"1e", "a number wants digits in its exponent at byte 2"},
        {"+1", "not JSON at byte 0"},
        {"\"abc", "a string does not end at byte 4"},
        {"\"a\nb\"", "a control character in a string at byte 2"},
        {"\"\\x41\"", "an unknown escape in a string at byte 2"},
        {"\"\\u12G4\"", "\\u wants four hexadecimal digits at byte 5"},
        {"\"\\udc00\"", "a lone surrogate at byte 7"},
        {"\"\\ud800\"", "a lone surrogate at byte 7"},
        {"\"\\ud800\\u0041\"", "a lone surrogate at byte 13"},
        {"\"\xff\"", "a byte that is not UTF-8 at byte 1"},
        {"\"\xed\xa0\x80\"", "a byte that is not UTF-8 at byte 1"},
        {"[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]", "nested too deep at byte 16"},
    };
    for (const S_TAKEN &c : cases) {
        S_JSON v;
        std::string err;
        EXPECT_FALSE(parse_json(c.text, &v, &err)) << c.text;
        EXPECT_EQ(err, c.shown) << c.text;
    }
}

TEST(EditJson, WritesStrings)
{
    EXPECT_EQ(json_string(""), "\"\"");
    EXPECT_EQ(json_string("a\"b\\c/"), "\"a\\\"b\\\\c/\"");
    EXPECT_EQ(json_string(std::string("\x01\n\x1f\x7f", 4)), "\"\\u0001\\u000a\\u001f\\u007f\"");
    EXPECT_EQ(json_string(std::string("\0", 1)), "\"\\u0000\"");
    EXPECT_EQ(json_string("\xe3\x81\x82\xf0\x9f\x98\x80"), "\"\xe3\x81\x82\xf0\x9f\x98\x80\"");
    EXPECT_EQ(json_string("a\xff" "b\xe3\x81"), "\"a\\ufffdb\\ufffd\\ufffd\"");
    // What it writes, it reads back.
    S_JSON v;
    std::string err, s = std::string("\x01 \"\\ \xe3\x81\x82", 8);
    ASSERT_TRUE(parse_json(json_string(s), &v, &err)) << err;
    EXPECT_EQ(v.text, s);
}

} // namespace
