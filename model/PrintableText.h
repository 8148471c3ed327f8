#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace r27 {

// Text from outside (a file name, a key read from a file, an argument) as it may be shown in a message or
// printed on a terminal, so that a name cannot move the cursor, clear the screen, fake a line of its own or
// turn the text after it around, nor hide part of itself: control characters (C0 and DEL), the C1 controls
// (U+0080 to U+009F, and a lone byte 0x80 to 0x9F that a terminal would take for one), every format control
// (the bidirectional marks, embeddings, overrides and isolates such as U+200E, U+061C or U+202E, the
// invisible ones such as U+200B, U+2060 or U+FEFF) and the line and paragraph separators (U+2028, U+2029)
// become escapes such as "\n", "\x1B", "\x9B", "\u202E" or "\U000E0041", and a backslash becomes "\\", so
// that an escape can always be told from the same letters in the name. Everything else, including other
// bytes that are not UTF-8, stays as it is.
std::string EscapeControlCharacters(std::string_view text);

// A path in the form every message of the program names it.
inline std::string DisplayPath(const std::filesystem::path& path) {
    return EscapeControlCharacters(path.native());
}

} // namespace r27
