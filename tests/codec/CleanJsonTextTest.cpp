#include "foundation/codec/CompressArray.h"

#include <gtest/gtest.h>

using namespace drovetta;

TEST(CleanJsonText, RemovesLayoutCharacters)
{
    struct Case {
        std::string in;
        std::string stored; // what the argument holds afterwards
        std::string result;
    } cases[] = {
        {"a   b", "a b", "a b"},
        {"a    b", "ab", "ab"},
        {"a\tb", "ab", "ab"},
        {"a\r\nb", "ab", "ab"},
        {"a\rb\nc", "a\rb\nc", "a\rb\nc"},  // lone CR and LF stay
        {"a\r\t\nb", "ab", "ab"},           // the tab goes first, then the pair
        {"a\r\r\n\nb", "a\r\nb", "a\r\nb"}, // one pass over the pairs
        {"a \r\n b", "ab", "ab"},           // blanks that meet after the pair goes
        {" \t[{\"A\" : \"x  y\"}]  \r\n ", " [{\"A\" : \"x  y\"}] ", "[{\"A\" : \"x  y\"}]"},
        {"   ", " ", ""},
        {"", "", ""},
        {"caf\xC3\xA9  ok", "caf\xC3\xA9ok", "caf\xC3\xA9ok"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(CleanJsonText(text), c.result) << '"' << c.in << '"';
        EXPECT_EQ(text, c.stored) << '"' << c.in << '"';
    }
}

TEST(CleanJsonText, KeepsEveryCharacterOfStringLiterals)
{
    struct Case {
        std::string in;
        std::string result;
    } cases[] = {
        {"{\"NOTE\":\"x  y\"}", "{\"NOTE\":\"x  y\"}"},
        {"{\"NOTE\":\"a\tb\r\nc    d\"}", "{\"NOTE\":\"a\tb\r\nc    d\"}"},
        {"{\"A\" :  \"  lead\",\r\n\t\"B\":\"trail  \"}", "{\"A\" :\"  lead\",\"B\":\"trail  \"}"},
        // An escaped quote does not end the literal.
        {"[\"say \\\"  hi  \\\"\",  \"x\"]", "[\"say \\\"  hi  \\\"\",\"x\"]"},
        {"[\"back\\\\\"  ,  \"x  y\"]", "[\"back\\\\\",\"x  y\"]"},
        // Single-quoted literals, and the other quote inside a literal.
        {"{'A':  'O\"  K'}", "{'A':'O\"  K'}"},
        {"[\"it's  ok\",  'a\"  b']", "[\"it's  ok\",'a\"  b']"},
        // A literal that is never closed keeps its characters to the end.
        {"[\"cut  off  ", "[\"cut  off  "},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(CleanJsonText(text), c.result) << '"' << c.in << '"';
    }
}
