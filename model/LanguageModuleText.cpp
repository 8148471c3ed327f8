/*
 * Splits language-module text into lines, skips comment lines and lines without a usable id, and
 * maps each id to its unescaped text. Each kept line goes through ParseId and Unescape once. The
 * map is filled in file order, so a later line with the same id replaces an earlier one.
 */
#include "model/LanguageModuleText.h"

#include <optional>

namespace r27 {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Trims blanks at both ends and allows one leading '+', then needs at least one digit. For
// example, " +65535 " gives 65535, while "65536", "+", "-1" and "1 2" give none.
std::optional<std::uint16_t> ParseId(std::string_view field) {
    while (!field.empty() && IsBlank(field.front())) {
        field.remove_prefix(1);
    }
    while (!field.empty() && IsBlank(field.back())) {
        field.remove_suffix(1);
    }
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
    }
    if (field.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked at every digit, so that no id can wrap around into a valid one.
        if (value > 0xFFFF) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint16_t>(value);
}

std::string Unescape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // A backslash as the very last character has nothing to escape, so it is kept as written.
        if (c != '\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const char next = raw[++i];
        switch (next) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        // An unknown escape keeps both characters, so "\q" stays "\q".
        default:
            out += '\\';
            out += next;
            break;
        }
    }
    return out;
}

} // namespace

std::map<std::uint16_t, std::string> ParseLanguageModuleText(std::string_view text) {
    // Editors on some desktops save UTF-8 with a byte order mark; it is no part of the first line's id.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
    }
    std::map<std::uint16_t, std::string> strings;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a line feed, the rest of the text is the last line, and the loop ends after it.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Only one carriage return right before the line feed is removed; others stay in the text.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with('#')) {
            continue;
        }
        const std::size_t tab = line.find('\t');
        // A line with no tab, or with an empty id before the tab, is skipped. Tabs after the first
        // one stay part of the text.
        if (tab == std::string_view::npos || tab == 0) {
            continue;
        }
        if (const auto id = ParseId(line.substr(0, tab))) {
            strings[*id] = Unescape(line.substr(tab + 1));
        }
    }
    return strings;
}

} // namespace r27
