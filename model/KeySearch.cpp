/*
 * Groups the rows of a key usage table for the key list and ranks rows and macro records against a
 * typed query. Texts and queries are compared after FoldForSearch, and every match gets a Rank.
 * SearchKeys orders by rank and then by place in the grouped list, so it depends on GroupKeyRows;
 * SearchMacros orders by rank and then by macro number. A key row matches on its description,
 * label, one-line caption and the aliases that cover its usage. A macro matches on its number, on
 * the word macro, or on its step labels.
 */
#include "model/KeySearch.h"

#include "model/ConfigurationText.h"
#include "model/KeyAssignmentCode.h"
#include "model/MacroSteps.h"

#include <algorithm>
#include <array>
#include <optional>

namespace r27 {
namespace {

// An inclusive span of usages that all go to one group.
struct UsageRange {
    std::uint16_t first;
    std::uint16_t last;
    KeyGroup group;
};

constexpr UsageRange Keys(std::uint16_t first, std::uint16_t last, KeyGroup group) {
    return {first, last, group};
}
constexpr UsageRange Key(std::uint16_t usage, KeyGroup group) {
    return {usage, usage, group};
}

using enum KeyGroup;

// The list order: groups one after the other, each as its ranges list it. A usage that no range names
// belongs to Other, in table order.
constexpr auto ListOrder = std::to_array<UsageRange>({
    Key(0xFFFF, NoKey),
    Keys(0x04, 0x1D, Letters),
    Keys(0x1E, 0x27, Digits),
    Keys(0x2D, 0x38, Punctuation),
    Key(0x64, Punctuation),
    Keys(0x3A, 0x45, FunctionKeys),
    Keys(0x68, 0x73, FunctionKeys),
    Keys(0x28, 0x2C, NavigationAndEditing), // Return, Escape, Backspace, Tab, Space
    Keys(0x49, 0x52, NavigationAndEditing), // Insert, Home, PageUp, Delete, End, PageDown, arrows
    Keys(0x46, 0x48, NavigationAndEditing), // Print Screen, Scroll Lock, Pause
    Key(0x65, NavigationAndEditing),        // Application (menu)
    Keys(0x79, 0x7E, NavigationAndEditing), // Again, Undo, Cut, Copy, Paste, Find
    Keys(0xE0, 0xE7, Modifiers),
    Key(0x39, Modifiers), // Caps Lock
    Keys(0x53, 0x63, NumberPad),
    Key(0x67, NumberPad),
    Keys(0x85, 0x86, NumberPad),
    Keys(0xB0, 0xDD, NumberPad),
    Keys(0x0100, 0x011F, MediaAndApplications),
    Keys(0x7F, 0x81, MediaAndApplications), // the keyboard's own Mute and volume keys
    Keys(0x0300, 0x0317, PointingDevice),
    Key(0xFF, KeypadFunctions), // FN1
    Key(0xFE, KeypadFunctions), // FN2
    Key(0xFD, KeypadFunctions),
    Key(0xFC, KeypadFunctions),
    Key(0xFB, KeypadFunctions),
    Key(0xFA, KeypadFunctions),
    Key(0xF9, KeypadFunctions),
    Keys(0xE8, 0xEF, KeypadFunctions), // locking modifiers
    Keys(0xF0, 0xF7, KeypadFunctions), // sticky modifiers
});

// Other must be the highest KeyGroup value, because byGroup below is indexed by every group's
// value.
constexpr std::size_t GroupCount = std::size_t(Other) + 1;

// Ranges are tried in list order and the first one holding the usage wins, so its index is the
// sort key for grouping.
std::optional<std::size_t> RangeOf(std::uint16_t usage) {
    for (std::size_t i = 0; i < ListOrder.size(); ++i) {
        if (usage >= ListOrder[i].first && usage <= ListOrder[i].last) {
            return i;
        }
    }
    return std::nullopt;
}

// Common names of keys that their descriptions and captions do not contain, in German and English, as
// FoldForSearch gives them. A name may stand for a few keys (both Ctrl keys) or a range of them.
struct Alias {
    std::string_view name;
    std::uint16_t first;
    std::uint16_t last;
};

constexpr Alias Named(std::string_view name, std::uint16_t usage) {
    return {name, usage, usage};
}

// A row's rank through an alias is the best over all aliases whose range holds its usage, so
// "numpad" reaches each usage from 0x53 to 0x63.
constexpr auto Aliases = std::to_array<Alias>({
    Named("keine", 0xFFFF),
    Named("nichts", 0xFFFF),
    Named("enter", 0x28),
    Named("eingabe", 0x28),
    Named("eingabetaste", 0x28),
    Named("esc", 0x29),
    Named("escape", 0x29),
    Named("rücktaste", 0x2A),
    Named("tabulator", 0x2B),
    Named("leertaste", 0x2C),
    Named("leerzeichen", 0x2C),
    Named("spacebar", 0x2C),
    Named("minus", 0x38),
    Named("minus", 0x2D),
    Named("plus", 0x30),
    Named("plus", 0x2E),
    Named("komma", 0x36),
    Named("punkt", 0x37),
    Named("feststelltaste", 0x39),
    Named("caps", 0x39),
    Named("druck", 0x46),
    Named("drucken", 0x46),
    Named("print", 0x46),
    Named("screenshot", 0x46),
    Named("rollen", 0x47),
    Named("untbr", 0x48),
    Named("einfg", 0x49),
    Named("insert", 0x49),
    Named("pos1", 0x4A),
    Named("pos 1", 0x4A),
    Named("bild auf", 0x4B),
    Named("bild hoch", 0x4B),
    Named("page up", 0x4B),
    Named("entf", 0x4C),
    Named("entfernen", 0x4C),
    Named("delete", 0x4C),
    Named("ende", 0x4D),
    Named("bild ab", 0x4E),
    Named("bild runter", 0x4E),
    Named("page down", 0x4E),
    Named("pfeil rechts", 0x4F),
    Named("rechts", 0x4F),
    Named("right arrow", 0x4F),
    Named("pfeil links", 0x50),
    Named("links", 0x50),
    Named("left arrow", 0x50),
    Named("pfeil runter", 0x51),
    Named("pfeil unten", 0x51),
    Named("runter", 0x51),
    Named("down arrow", 0x51),
    Named("pfeil hoch", 0x52),
    Named("pfeil oben", 0x52),
    Named("hoch", 0x52),
    Named("up arrow", 0x52),
    {"ziffernblock", 0x53, 0x63},
    {"nummernblock", 0x53, 0x63},
    {"numpad", 0x53, 0x63},
    Named("menü", 0x65),
    Named("kontextmenü", 0x65),
    Named("context menu", 0x65),
    Named("rückgängig", 0x7A),
    Named("ausschneiden", 0x7B),
    Named("kopieren", 0x7C),
    Named("einfügen", 0x7D),
    Named("strg", 0xE0),
    Named("strg", 0xE4),
    Named("ctrl", 0xE0),
    Named("ctrl", 0xE4),
    Named("umschalt", 0xE1),
    Named("umschalt", 0xE5),
    Named("shift", 0xE1),
    Named("shift", 0xE5),
    Named("alt", 0xE2),
    Named("alt gr", 0xE6),
    Named("altgr", 0xE6),
    Named("win", 0xE3),
    Named("win", 0xE7),
    Named("windows", 0xE3),
    Named("windows", 0xE7),
    Named("super", 0xE3),
    Named("cmd", 0xE3),
    Named("abspielen", 0x0100),
    Named("wiedergabe", 0x010B),
    Named("nächster titel", 0x0105),
    Named("next", 0x0105),
    Named("vorheriger titel", 0x0106),
    Named("previous", 0x0106),
    Named("prev", 0x0106),
    Named("stopp", 0x0107),
    Named("auswerfen", 0x0108),
    Named("stumm", 0x010C),
    Named("stumm", 0x7F),
    Named("stummschalten", 0x010C),
    Named("ton aus", 0x010C),
    Named("vol+", 0x010D),
    Named("vol+", 0x80),
    Named("lauter", 0x010D),
    Named("lauter", 0x80),
    Named("volume up", 0x010D),
    Named("vol-", 0x010E),
    Named("vol-", 0x81),
    Named("leiser", 0x010E),
    Named("leiser", 0x81),
    Named("volume down", 0x010E),
    Named("textverarbeitung", 0x010F),
    Named("tabellenkalkulation", 0x0111),
    Named("mail", 0x0115),
    Named("e-mail", 0x0115),
    Named("kalender", 0x0119),
    Named("calendar", 0x0119),
    Named("rechner", 0x011A),
    Named("taschenrechner", 0x011A),
    Named("dateimanager", 0x011B),
    Named("browser", 0x011C),
    Named("suchen", 0x011F),
    {"maus", 0x0300, 0x0317},
    Named("linke maustaste", 0x0310),
    Named("linksklick", 0x0310),
    Named("left click", 0x0310),
    Named("rechte maustaste", 0x0311),
    Named("rechtsklick", 0x0311),
    Named("right click", 0x0311),
    Named("mittlere maustaste", 0x0312),
    Named("mittelklick", 0x0312),
    Named("middle click", 0x0312),
});

// Only space, tab, line feed and carriage return count as blanks here.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Every byte of 0x80 and above counts as part of a word, so a match right after a non-ASCII letter
// ranks as Inside.
bool IsWordCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z');
}

// How well a name matches the query: lower is better, nothing when it does not.
enum Rank : int { Whole = 0, Beginning = 1, WordBeginning = 2, Inside = 3, NoMatch = 4 };

// Every occurrence is tried and the best rank kept. For the name "page down" and the query "down",
// the match at 5 follows a blank and ranks WordBeginning. A match at 0 returns Beginning at once,
// and an equal name returns Whole.
Rank RankOf(std::string_view name, std::string_view query) {
    if (name == query) {
        return Whole;
    }
    Rank best = NoMatch;
    for (std::size_t at = name.find(query); at != std::string_view::npos; at = name.find(query, at + 1)) {
        if (at == 0) {
            return Beginning;
        }
        best = std::min(best, IsWordCharacter(name[at - 1]) ? Inside : WordBeginning);
    }
    return best;
}

// Captions split into two lines by a newline are searched as one line.
std::string OneLine(std::string caption) {
    std::replace(caption.begin(), caption.end(), '\n', ' ');
    return caption;
}

} // namespace

KeyGroup KeyGroupOf(std::uint16_t usage) {
    const auto range = RangeOf(usage);
    return range ? ListOrder[*range].group : Other;
}

std::vector<KeyListGroup> GroupKeyRows(KeyTableView table) {
    // Rows sorted by the range that lists them, table order within a range and among the rows of Other.
    std::vector<std::pair<std::size_t, std::size_t>> placed; // (range, row)
    placed.reserve(table.size());
    for (std::size_t row = 0; row < table.size(); ++row) {
        // Rows in no range get ListOrder.size(), so they sort after every named range and fall to
        // Other.
        placed.emplace_back(RangeOf(table[row].usage).value_or(ListOrder.size()), row);
    }
    // A stable sort keeps table order within each range.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::array<std::vector<std::size_t>, GroupCount> byGroup;
    for (const auto& [range, row] : placed) {
        const KeyGroup group = range < ListOrder.size() ? ListOrder[range].group : Other;
        byGroup[std::size_t(group)].push_back(row);
    }
    std::vector<KeyListGroup> groups;
    // Groups come out in the order of their KeyGroup values, with empty ones left out. Within a
    // group, rows keep the range order.
    for (std::size_t g = 0; g < GroupCount; ++g) {
        if (!byGroup[g].empty()) {
            groups.push_back({KeyGroup(g), std::move(byGroup[g])});
        }
    }
    return groups;
}

// Folds byte by byte over UTF-8, keeping one output byte per input byte except for the blanks it
// drops.
std::string FoldForSearch(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    bool blank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsBlank(c)) {
            // A run of blanks becomes one space only when text follows it, so leading and trailing
            // blanks vanish: "  Page   Up " folds to "page up".
            blank = !folded.empty();
            continue;
        }
        if (blank) {
            folded += ' ';
            blank = false;
        }
        // Only ASCII capitals and the two-byte Latin-1 capitals are lowered; other multibyte
        // characters pass through unchanged.
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        } else if (static_cast<unsigned char>(c) == 0xC3 && i + 1 < text.size()) {
            // U+00C0 to U+00DE, the Latin-1 capitals (but the multiplication sign), lie 0x20 below their
            // small letters in the second byte.
            const auto next = static_cast<unsigned char>(text[i + 1]);
            folded += c;
            // For example "Ä", bytes C3 84, becomes C3 A4. A lone 0xC3 at the very end is not
            // handled here and is copied as it is.
            folded += char(next >= 0x80 && next <= 0x9E && next != 0x97 ? next + 0x20 : next);
            ++i;
            continue;
        }
        folded += c;
    }
    return folded;
}

std::vector<std::size_t> SearchKeys(KeyTableView table, std::string_view query) {
    const std::string folded = FoldForSearch(query);
    // A query made only of blanks finds nothing.
    if (folded.empty()) {
        return {};
    }
    struct Found {
        Rank rank;
        std::size_t position; // in the grouped list
        std::size_t row;
    };
    std::vector<Found> found;
    // Position counts every row of the grouped list, matched or not, so equal ranks keep the list
    // order the user sees.
    std::size_t position = 0;
    for (const KeyListGroup& group : GroupKeyRows(table)) {
        for (const std::size_t row : group.rows) {
            const KeyUsageEntry& entry = table[row];
            // The best of the three texts counts. The caption is built from the usage, so a media
            // key also matches on its kind word "media".
            Rank rank = std::min({RankOf(FoldForSearch(entry.description), folded),
                                  RankOf(FoldForSearch(entry.label), folded),
                                  RankOf(FoldForSearch(OneLine(FormatKeyCaption(entry.usage))), folded)});
            // A usage may fall under several aliases; the best rank among them wins.
            for (const Alias& alias : Aliases) {
                if (entry.usage >= alias.first && entry.usage <= alias.last) {
                    rank = std::min(rank, RankOf(alias.name, folded));
                }
            }
            if (rank != NoMatch) {
                found.push_back({rank, position, row});
            }
            ++position;
        }
    }
    // The position makes the order total, so a plain sort is enough.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.position < b.position;
    });
    std::vector<std::size_t> rows;
    rows.reserve(found.size());
    for (const Found& f : found) {
        rows.push_back(f.row);
    }
    return rows;
}

namespace {

// The macro number a query names, with or without the word macro and "#" before it.
std::optional<std::size_t> MacroNumberIn(std::string_view query, std::size_t macroCount) {
    // The query is already folded, so only lower-case prefixes are needed: "makro #12" and "12"
    // both name macro 12.
    for (const std::string_view word : {std::string_view("makro"), std::string_view("macro")}) {
        if (query.starts_with(word)) {
            query.remove_prefix(word.size());
            break;
        }
    }
    const auto skipBlank = [&query] {
        while (!query.empty() && query.front() == ' ') {
            query.remove_prefix(1);
        }
    };
    skipBlank();
    if (query.starts_with('#')) {
        query.remove_prefix(1);
        skipBlank();
    }
    // At most three digits are accepted, so "1234" names nothing instead of being read; the number
    // must also be below macroCount.
    if (query.empty() || query.size() > 3 ||
        !std::all_of(query.begin(), query.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::size_t number = 0;
    for (const char c : query) {
        number = number * 10 + std::size_t(c - '0');
    }
    return number < macroCount ? std::optional<std::size_t>(number) : std::nullopt;
}

// Any prefix of "makro" or "macro" of three or more letters, such as "mac", lists every macro, and
// so does either plural.
bool IsMacroWord(std::string_view query) {
    if (query == "makros" || query == "macros") {
        return true;
    }
    return query.size() >= 3 &&
           (std::string_view("makro").starts_with(query) || std::string_view("macro").starts_with(query));
}

Rank StepsRank(const MacroRecord& record, std::string_view query) {
    Rank rank = NoMatch;
    std::string typed;
    // Steps run from the index FirstKeyStep gives for the mode byte through LastMacroStep. Steps
    // whose label folds to empty are skipped.
    for (std::size_t step = FirstKeyStep(record[0]); step <= LastMacroStep; ++step) {
        const std::string label = FoldForSearch(MacroStepLabel(record[step]));
        if (label.empty()) {
            continue;
        }
        // A single letter would begin half the key names; it matches whole names only.
        const Rank found = RankOf(label, query);
        // A two-letter query "ta" may match "tab" as Beginning, but "t" matches only a label that
        // is exactly "t".
        if (found == Whole || (query.size() >= 2 && found <= WordBeginning)) {
            rank = std::min(rank, found);
        }
        // One-character labels are collected in step order so that text a macro types can be
        // found: steps a, b, c give "abc", and the query "bc" then ranks Inside.
        if (label.size() == 1) {
            typed += label;
        }
    }
    if (query.size() >= 2) {
        if (const std::size_t at = typed.find(query); at != std::string::npos) {
            rank = std::min(rank, typed == query ? Whole : at == 0 ? Beginning : Inside);
        }
    }
    return rank;
}

} // namespace

std::vector<std::size_t> SearchMacros(std::span<const MacroRecord> macros, std::string_view query) {
    const std::string folded = FoldForSearch(query);
    if (folded.empty()) {
        return {};
    }
    std::vector<std::pair<Rank, std::size_t>> found;
    const std::optional<std::size_t> named = MacroNumberIn(folded, macros.size());
    const bool everyMacro = IsMacroWord(folded);
    for (std::size_t macro = 0; macro < macros.size(); ++macro) {
        const bool inUse = IsMacroInUse(macros[macro]);
        // Unused macros are matched only by their number or by the word macro.
        Rank rank = inUse ? StepsRank(macros[macro], folded) : NoMatch;
        // named is compared with the index, so a number names exactly one macro, and that macro
        // ranks Whole even when it is unused.
        if (named == macro) {
            rank = Whole;
        } else if (everyMacro) {
            // The word macro lists every macro, with in-use ones ahead of unused ones, since
            // WordBeginning ranks above Inside.
            rank = std::min(rank, inUse ? WordBeginning : Inside);
        }
        if (rank != NoMatch) {
            found.emplace_back(rank, macro);
        }
    }
    // Stable sorting keeps macro number order within a rank.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> result;
    result.reserve(found.size());
    for (const auto& [rank, macro] : found) {
        result.push_back(macro);
    }
    return result;
}

} // namespace r27
