#include "foundation/json/JSON.h"

#include <gtest/gtest.h>

using namespace drovetta;

namespace {

// A canonical picture of a tree: {k=v,...} objects, [a,...] arrays, "text", numbers as
// written, true/false, null, and ~ for the empty value.
std::string Dump(const JsonValue& v)
{
    switch (v.GetKind()) {
    case JsonValue::Kind::Empty:
        return "~";
    case JsonValue::Kind::Null:
        return "null";
    case JsonValue::Kind::Boolean:
        return v.AsBoolean() ? "true" : "false";
    case JsonValue::Kind::Number:
        return v.AsNumber().ToString();
    case JsonValue::Kind::Text:
        return "\"" + v.AsText() + "\"";
    case JsonValue::Kind::Dictionary: {
        std::string out = "{";
        for (const auto& [key, value] : *v.AsDictionary()) {
            out += (out.size() > 1 ? "," : "") + key + "=" + Dump(value);
        }
        return out + "}";
    }
    case JsonValue::Kind::Collection: {
        std::string out = "[";
        for (const auto& value : *v.AsCollection()) {
            out += (out.size() > 1 ? "," : "") + Dump(value);
        }
        return out + "]";
    }
    }
    return "?";
}

struct ParseCase {
    const char* text;
    const char* tree;   // Dump of the result; "" for nothing
    const char* errors; // the error text
};

const ParseCase kCases[] = {
    // Lenient keys and strings.
    {"{a: 1, 'b': 'x', \"c\": [true, null]}", "{a=1,b=\"x\",c=[true,null]}", ""},
    {"{\"first name\": 1}", "{firstname=1}", ""},
    {"['say \"hi\"', \"it's\"]", "[\"say \"hi\"\",\"it's\"]", ""},
    // Missing commas.
    {"[1 2 3]", "[1,2,3]", ""},
    {"{\"a\":1 \"b\":2}", "{a=1,b=2}", ""},
    // Filler: comments, parentheses, line breaks; kept inside strings.
    {"/* c */ [ // line\n (1), 2 ]", "[1,2]", ""},
    {"[\"/* not */ (x) // kept\"]", "[\"/* not */ (x) // kept\"]", ""},
    {"[1 /* a * b / 2]", "[1,2]", ""},
    // Escapes; an unknown escape gives the character itself.
    {"[\"\\u00e9\\q\\n\\/\\'\"]", "[\"\xC3\xA9q\n/'\"]", ""},
    {"[\"\\ud83d\\ude00\"]", "[\"\xF0\x9F\x98\x80\"]", ""},
    {"[\"\\u41xyz\"]", "[\"Az\"]", ""},
    // Numbers are exact decimals, "." whatever the locale.
    {"[1.5, -0.25e1, 0.1234567890123456789012345678]", "[1.5,-2.5,0.1234567890123456789012345678]", ""},
    // Text after the top-level value is ignored.
    {"[1] garbage", "[1]", ""},
    // Literals are lower case only; others go to the number reader.
    {"[True]", "[]", "Type mismatch: True]\r\n"},
    {"{\"a\": NULL}", "{}", "Type mismatch: a\r\n"},
    // The text shown starts after the number that failed.
    {"[1.2.3, 4]", "[]", "Type mismatch: , 4]\r\n"},
    {"[1e40]", "[]", "Overflow: ]\r\n"},
    {"[tru]", "[false]", "Invalid Boolean at position 2 : tru]\r\n"},
    {"[\"\xC3\xA9\", nul]", "[\"\xC3\xA9\",~]", "Invalid null value at position 7 : nul]\r\n"},
    // Duplicate key: the first member stays.
    {"{\"a\": 1, \"a\": 2}", "{a=1}", "This key is already associated with an element of this collection: a\r\n"},
    {"{\"a\" x: 1}", "{}", "Invalid Key at position 6 : a\r\nType mismatch: a\r\n"},
    // Truncated texts: a number at the very end is the empty value.
    {"[12", "[~]", "Missing ']': [12\r\n"},
    {"[\"abc", "[\"abc\"]", "Missing ']': [\"abc\r\n"},
    {"{\"key\": \"value\", \"other\": [1, 2", "{key=\"value\",other=[1,~]}",
     "Missing ']': lue\", \"other\": [1, 2\r\nMissing '}': lue\", \"other\": [1, 2\r\n"},
    // A text that ends after a comma is still an unclosed array or object.
    {"[1,", "[1,~]", "Missing ']': [1,\r\n"},
    {"[1, 2, ", "[1,2,~]", "Missing ']': [1, 2, \r\n"},
    {"{\"x\":true,", "{x=true,=~}", "Missing '}': {\"x\":true,\r\n"},
    {"{\"a\": [1, {\"b\": 2,", "{a=[1,{b=2,=~}]}",
     "Missing '}': {\"a\": [1, {\"b\": 2,\r\nMissing ']': {\"a\": [1, {\"b\": 2,\r\n"
     "Missing '}': {\"a\": [1, {\"b\": 2,\r\n"},
    {"[", "[]", "Missing ']': [\r\n"},
    // A comma directly before "}" makes "}" the next key.
    {"{\"a\":1,}", "{a=1,}=~}", "Missing '}': {\"a\":1,}\r\n"},
    // No tree at all.
    {"", "", "Invalid JSON"},
    {"abc", "", "Invalid JSON"},
    {"  // only a comment", "", "Invalid JSON"},
};

} // namespace

TEST(JsonParser, ParsesTheTable)
{
    JSON json;
    for (const auto& c : kCases) {
        JsonValue tree = json.ParseJson(c.text);
        EXPECT_EQ(tree.IsNothing() ? std::string() : Dump(tree), c.tree) << c.text;
        EXPECT_EQ(json.JsonParserErrors(), c.errors) << c.text;
    }
}

TEST(JsonParser, EachParseStartsWithAnEmptyErrorText)
{
    JSON json;
    json.ParseJson("[tru]");
    EXPECT_FALSE(json.JsonParserErrors().empty());
    json.ParseJson("[true]");
    EXPECT_EQ(json.JsonParserErrors(), "");
}

TEST(JsonParser, TreeGivesAccessByKeyAndFromOne)
{
    JSON json;
    JsonValue tree = json.ParseJson("{\"Id\": 1, \"id\": [\"x\", \"y\"]}");
    ASSERT_TRUE(tree.IsDictionary());
    const auto& dictionary = *tree.AsDictionary();
    EXPECT_EQ(dictionary.Count(), 2u);
    EXPECT_EQ(dictionary.Item("Id")->AsNumber().ToString(), "1");
    EXPECT_EQ(dictionary.Item("ID"), nullptr);
    const auto& list = *dictionary.Item("id")->AsCollection();
    EXPECT_EQ(list.Item(1).AsText(), "x");
    EXPECT_EQ(list.Item(2).AsText(), "y");
    EXPECT_THROW(list.Item(0), std::out_of_range);
    EXPECT_THROW(list.Item(3), std::out_of_range);
}

TEST(JsonParser, LargeObjectsKeepOrderAndRefuseDuplicates)
{
    std::string text = "{";
    for (int i = 0; i < 100; ++i) {
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    text += "\"k7\": 0}";
    JSON json;
    JsonValue tree = json.ParseJson(text);
    const auto& dictionary = *tree.AsDictionary();
    ASSERT_EQ(dictionary.Count(), 100u);
    EXPECT_EQ(dictionary.Members()[42].first, "k42");
    EXPECT_EQ(dictionary.Item("k99")->AsNumber().ToString(), "99");
    EXPECT_EQ(dictionary.Item("k7")->AsNumber().ToString(), "7");
    EXPECT_EQ(json.JsonParserErrors(), "This key is already associated with an element of this collection: k7\r\n");
}

TEST(JsonParser, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    JSON json;
    JsonValue tree = json.ParseJson(std::string(200000, '['));
    EXPECT_TRUE(tree.IsCollection());
    EXPECT_NE(json.JsonParserErrors().find("Out of stack space: ["), std::string::npos);
}

TEST(JsonParser, LongStringsStopAtTheRightCharacter)
{
    JSON json;
    for (size_t k = 0; k < 40; ++k) {
        const std::string run(k, 'b');
        JsonValue tree = json.ParseJson("['" + run + "\"\\'" + run + "', \"" + run + "'\"]");
        ASSERT_TRUE(tree.IsCollection());
        EXPECT_EQ(tree.AsCollection()->Item(1).AsText(), run + "\"'" + run);
        EXPECT_EQ(tree.AsCollection()->Item(2).AsText(), run + "'");
        EXPECT_EQ(json.JsonParserErrors(), "");
    }
}
