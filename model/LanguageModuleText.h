#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace r27 {

// The text of a language module: UTF-8, one string a line as id<TAB>text, "#" comment lines, a line feed
// (optionally after a carriage return) ending each line, and a byte order mark at the start ignored. The
// id is a decimal number from 0 to 65535, optionally signed "+" and surrounded by blanks; the text knows
// the escapes backslash-n, backslash-t and a doubled backslash, and keeps any other backslash as written.
// A line without that form is skipped; when an id appears twice, the last line counts. The texts are
// returned as bytes, escapes resolved and not checked for UTF-8. Pure; any bytes at all are safe input.
std::map<std::uint16_t, std::string> ParseLanguageModuleText(std::string_view text);

} // namespace r27
