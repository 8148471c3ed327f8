#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace r27 {

// Text from outside (a file name, a key read from a file, an argument) as it may be shown in a message or
// printed on a terminal: control characters (C0, DEL, and C1 written in UTF-8) become escapes such as
// "\n", "\x1B" or "\u009B", so that a name cannot move the cursor, clear the screen or fake a line of
// its own. Everything else, including bytes that are not UTF-8, stays as it is.
std::string EscapeControlCharacters(std::string_view text);

// A path in the form every message of the program names it.
inline std::string DisplayPath(const std::filesystem::path& path) {
    return EscapeControlCharacters(path.native());
}

} // namespace r27
