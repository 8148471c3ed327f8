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
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(EscapeControlCharacters(text), shown) << text;
    }
}

} // namespace
} // namespace r27
