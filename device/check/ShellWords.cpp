/*
 * Quotes one word so that a shell reads it back unchanged, choosing the lightest form. The word
 * stays bare when every byte is plain, goes in single quotes when no character would print as an
 * escape, and otherwise goes in bash's $'...' form with escapes.
 */
#include "device/check/ShellWords.h"

#include <algorithm>
#include <cstdio>

#include "model/PrintableText.h"

namespace r27 {
namespace {

bool Plain(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_@%+=:,./-").find(static_cast<char>(c)) != std::string_view::npos;
}

// The bytes of the character at `at`: a well-formed UTF-8 sequence, or one byte.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Lead bytes 0xC2 to 0xF4 announce sequences of 2 to 4 bytes; any other byte stands alone.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 1;
    // A truncated or broken sequence counts as one byte, so the scan always moves forward. For
    // example, 0xC3 as the last byte gives 1.
    if (at + length > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

// Whether a printed name would show this character as an escape; a backslash is one only for that reason.
bool Hidden(std::string_view character) {
    return character != "\\" && EscapeControlCharacters(character) != character;
}

} // namespace

std::string QuoteForShell(std::string_view word) {
    // An empty word is not left bare; it falls through to the single quotes and becomes ''.
    if (!word.empty() &&
        std::all_of(word.begin(), word.end(), [](char c) { return Plain(static_cast<unsigned char>(c)); })) {
        return std::string(word);
    }
    bool hidden = false;
    // Steps character by character, so a multibyte UTF-8 letter is judged whole and not byte by
    // byte.
    for (std::size_t at = 0; at < word.size() && !hidden; at += CharacterLength(word, at)) {
        hidden = Hidden(word.substr(at, CharacterLength(word, at)));
    }
    if (!hidden) {
        std::string quoted = "'";
        for (const char c : word) {
            // A single quote closes the quotes, adds an escaped quote and reopens them, so it's
            // becomes 'it'\''s'.
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return quoted + "'";
    }
    std::string quoted = "$'";
    for (std::size_t at = 0; at < word.size();) {
        const std::size_t length = CharacterLength(word, at);
        const std::string_view character = word.substr(at, length);
        at += length;
        // Inside $'...', a backslash or a quote must be escaped to stand for itself.
        if (character == "\\" || character == "'") {
            quoted += '\\';
            quoted += character;
        } else if (character == "\n") {
            quoted += "\\n";
        } else if (character == "\t") {
            quoted += "\\t";
        } else if (character == "!" || Hidden(character)) {
            // "!" too: an interactive bash may expand history in $'...'.
            for (const char byte : character) {
                char escape[8];
                // Each byte of the character becomes \xHH, so the byte 0x1B becomes \x1B, and a
                // two-byte character becomes two such escapes.
                std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(byte));
                quoted += escape;
            }
        } else {
            quoted += character;
        }
    }
    return quoted + "'";
}

} // namespace r27
