#pragma once

#include "model/DeviceConfiguration.h"
#include "model/KeyUsageTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace r27 {

// The groups of the key lists, in the order people look for keys. A key's group follows from its usage,
// never from its name, so that a key keeps its place when its name is corrected.
enum class KeyGroup {
    NoKey, // the row "None": first, under no heading
    Letters,
    Digits,
    Punctuation,
    FunctionKeys,
    NavigationAndEditing,
    Modifiers,
    NumberPad,
    MediaAndApplications,
    PointingDevice,
    KeypadFunctions, // the keypad's own FN, locking and sticky functions
    Other,
};

KeyGroup KeyGroupOf(std::uint16_t usage);

struct KeyListGroup {
    KeyGroup group;
    std::vector<std::size_t> rows; // rows of the table, in list order
};

// Every row of `table` once, grouped: the groups in the order of KeyGroup, groups without a row of the
// table left out, and the keys of a group in the order the group lists them (FN1 before its locking and
// sticky forms, media functions before the keyboard's volume keys).
std::vector<KeyListGroup> GroupKeyRows(KeyTableView table);

// The rows of `table` that match `query`, best first. A row matches when its description, its caption as
// the key pages show it, or one of its common names in German or English ("esc", "entf", "bild auf",
// "vol+", "lauter") contains the query, ignoring case and repeated blanks. A whole name equal to the query
// ranks first, then a name that begins with it, then a word in a name that begins with it, then any other
// match; rows that match equally well keep their order in the grouped list. An empty query matches no row.
std::vector<std::size_t> SearchKeys(KeyTableView table, std::string_view query);

// The macros of `macros` that match `query`, best first (macros that match equally well in the order of
// their numbers). A query that names a number ("makro 5", "macro #5", "#5" or "5") matches that macro; the
// word itself ("makro", "macro", or a beginning of it of three letters or more) matches every macro, those in
// use first; and a macro in use matches by its steps: a step whose label is the query, or begins with it,
// or the text that its steps of one character type ("hello") holding the query. An empty query matches
// none.
std::vector<std::size_t> SearchMacros(std::span<const MacroRecord> macros, std::string_view query);

// A text as the search compares it: lower case (ASCII and the Latin-1 letters of UTF-8), blanks collapsed
// to one and trimmed.
std::string FoldForSearch(std::string_view text);

} // namespace r27
