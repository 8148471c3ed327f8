#include "model/PrintableText.h"

#include <gtest/gtest.h>

namespace r27 {
namespace {

TEST(PrintableText, ControlCharactersBecomeEscapes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"pad.r27", "pad.r27"},
        {"line\nbreak", "line\\nbreak"},
        {"tab\there\r", "tab\\there\\r"},
        {"\x1B[2Jcleared", "\\x1B[2Jcleared"},
        {std::string_view("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7F", "del\\x7F"},
        {"c1 \xC2\x9B"
         "31m",
         "c1 \\u009B31m"},                                  // CSI written in UTF-8
        {"\xC3\xA4rger \xC2\xA0", "\xC3\xA4rger \xC2\xA0"}, // "ärger" and a no-break space stay
        {"not utf-8 \xFF\xC2", "not utf-8 \xFF\xC2"},
        // A backslash of the name itself cannot be taken for an escape.
        {"back\\slash\\x1B", "back\\\\slash\\\\x1B"},
        // A lone C1 byte is a control to an 8-bit terminal; within a character it is part of that character.
        {"csi \x9B"
         "2J \x80\x9F",
         "csi \\x9B2J \\x80\\x9F"},
        {"euro \xE2\x82\xAC", "euro \xE2\x82\xAC"},
        {"overlong \xC1\x9B", "overlong \xC1\\x9B"},
        // Bidirectional controls would show the rest of the line reversed or reordered.
        {"invoice\xE2\x80\xAE"
         "fdp.r27",
         "invoice\\u202Efdp.r27"},
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "\\u202A\\u202B\\u202C\\u202D"},
        {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069"},
        // So would the marks: a left-to-right or right-to-left mark (U+200E, U+200F), the Arabic letter mark
        // (U+061C); the line and paragraph separators start a line of their own.
        {"a\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C"
         "b",
         "a\\u200E\\u200F\\u061Cb"},
        {"quote \xE2\x80\x9C\xE2\x80\xA8\xE2\x80\xA9", "quote \xE2\x80\x9C\\u2028\\u2029"},
        // Invisible format controls would make two names that look alike: zero-width space, joiners, word
        // joiner, invisible operators, byte order mark, Mongolian vowel separator, soft hyphen, a tag.
        {"pad\xE2\x80\x8B\xE2\x80\x8C\xE2\x80\x8D.r27", "pad\\u200B\\u200C\\u200D.r27"},
        {"\xE2\x81\xA0\xE2\x81\xA4\xEF\xBB\xBF\xE1\xA0\x8E\xC2\xAD", "\\u2060\\u2064\\uFEFF\\u180E\\u00AD"},
        {"flag\xF3\xA0\x81\x81", "flag\\U000E0041"},
        // Their neighbours show as themselves: a hair space, the hyphenation point, the per mille sign.
        {"\xE2\x80\x8A\xE2\x80\xA7\xE2\x80\xB0", "\xE2\x80\x8A\xE2\x80\xA7\xE2\x80\xB0"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(EscapeControlCharacters(text), shown) << text;
    }
}

} // namespace
} // namespace r27
