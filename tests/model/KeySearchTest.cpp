/*
 * Tests key and macro search, the text folding behind it, and the grouping of key rows for a pick
 * list. SearchKeys takes a table and a query and returns row indices in rank order. The helpers
 * turn these rows into usages and check only the beginning of the result, so lower-ranked extra
 * matches do not break a case. SearchMacros returns macro indices over a MacroCount-sized array
 * filled with test::Macro. GroupKeyRows must split every row of a table into groups ordered by
 * KeyGroup value, each row in the group KeyGroupOf gives its usage.
 */
#include "model/KeySearch.h"
#include "tests/model/MacroText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace r27 {
namespace {

// Turns row indices into usages, so expectations name keys by usage rather than by their place in
// a table.
std::vector<std::uint16_t> UsagesOf(KeyTableView table, const std::vector<std::size_t>& rows) {
    std::vector<std::uint16_t> usages;
    for (const std::size_t row : rows) {
        usages.push_back(table[row].usage);
    }
    return usages;
}

struct SearchCase {
    const char* query;
    std::vector<std::uint16_t> first; // the usages the result begins with, in this order
};

// ASSERT_GE returns from this helper, ending the remaining cases too, before the slice below could
// run past the end of a shorter result.
void ExpectSearchBeginsWith(KeyTableView table, const std::vector<SearchCase>& cases) {
    for (const SearchCase& c : cases) {
        const std::vector<std::uint16_t> found = UsagesOf(table, SearchKeys(table, c.query));
        ASSERT_GE(found.size(), c.first.size()) << '"' << c.query << '"';
        EXPECT_EQ(std::vector(found.begin(), found.begin() + std::ptrdiff_t(c.first.size())), c.first)
            << '"' << c.query << '"';
    }
}

TEST(SearchKeys, FindsKeysByTheirEnglishNames) {
    // Search ignores case and extra blanks and accepts aliases such as pgup. It also ranks the
    // media Mute 0x010C before the keyboard's 0x7F.
    ExpectSearchBeginsWith(KeyUsageTable, {
                                              {"mute", {0x010C, 0x7F}},
                                              {"MUTE", {0x010C, 0x7F}},
                                              {"esc", {0x29}},
                                              {"enter", {0x28, 0x58}},
                                              {"page up", {0x4B}},
                                              {"  Page   Up ", {0x4B}},
                                              {"pgup", {0x4B}},
                                              {"del", {0x4C}},
                                              {"vol+", {0x010D, 0x80}},
                                              {"ctrl", {0xE0, 0xE4}},
                                              {"space", {0x2C}},
                                              {"f1", {0x3A, 0x43, 0x44, 0x45, 0x68}},
                                              {"fn1", {0xFF}},
                                              {"a", {0x04}},
                                              {"left click", {0x0310}},
                                              {"calc", {0x011A}},
                                              {"none", {0xFFFF}},
                                          });
}

TEST(SearchKeys, FindsKeysByTheirGermanNames) {
    // German names reach the same rows as the English ones: strg gives 0xE0 then 0xE4, like ctrl,
    // and an upper-case umlaut still matches.
    ExpectSearchBeginsWith(KeyUsageTable, {
                                              {"stumm", {0x010C, 0x7F}},
                                              {"eingabe", {0x28}},
                                              {"lauter", {0x010D, 0x80}},
                                              {"leiser", {0x010E, 0x81}},
                                              {"bild auf", {0x4B}},
                                              {"Bild ab", {0x4E}},
                                              {"entf", {0x4C}},
                                              {"strg", {0xE0, 0xE4}},
                                              {"umschalt", {0xE1, 0xE5}},
                                              {"leertaste", {0x2C}},
                                              {"RÜCKTASTE", {0x2A}},
                                              {"pos1", {0x4A}},
                                              {"linke maustaste", {0x0310}},
                                              {"maus", {0x0300, 0x0301}},
                                              {"keine", {0xFFFF}},
                                          });
}

// The rank decides first: a whole name, then a name's beginning, then a word's beginning, then the rest.
// The caption a key page shows names some keys as no description, label or alias does: a media or
// pointing-device function under its kind.
TEST(SearchKeys, FindsKeysByTheCaptionThePagesShow) {
    // Each query joins the kind and the label as a key page shows them.
    ExpectSearchBeginsWith(KeyUsageTable, {
                                              {"media play", {0x0100}},
                                              {"media mute", {0x010C}},
                                              {"Media Play/Pause", {0x010B}},
                                              {"media stop", {0x0107}},
                                              {"mouse mouse l-btn", {0x0310}},
                                          });
}

TEST(SearchKeys, RanksWholeNamesBeforeBeginningsBeforeWordsBeforeTheRest) {
    const std::vector<std::uint16_t> found = UsagesOf(KeyUsageTable, SearchKeys(KeyUsageTable, "end"));
    const auto at = [&found](std::uint16_t usage) {
        return std::find(found.begin(), found.end(), usage) - found.begin();
    };
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0], 0x4D) << "the caption \"End\"";
    EXPECT_LT(at(0x4D), at(0x59)) << "\"Keypad 1 and End\" has it as a word";
    EXPECT_LT(at(0x59), at(0x0119)) << "\"Launch Calender\" has it inside a word";
    // find returns the end for a missing usage, giving found.size(), so this check proves that
    // 0x0119 was found at all.
    EXPECT_LT(at(0x0119), std::ptrdiff_t(found.size()));
}

TEST(SearchKeys, SearchesTheMacroKeysInTheirOwnTable) {
    ExpectSearchBeginsWith(MacroKeyTable, {{"mute", {0x7F}}, {"lauter", {0x80}}, {"esc", {0x29}}});
    // Results index MacroKeyTable itself, so no row may reach past its end into rows only
    // KeyUsageTable has.
    for (const std::size_t row : SearchKeys(MacroKeyTable, "e")) {
        EXPECT_LT(row, MacroKeyTable.size());
    }
}

TEST(SearchKeys, AnEmptyQueryOrOneWithoutMatchFindsNothing) {
    // A blank query finds nothing rather than every row. "mute mute" finding nothing shows that
    // the words of a query are not matched one by one.
    for (const char* query : {"", "   ", "xyzzy", "mute mute"}) {
        EXPECT_TRUE(SearchKeys(KeyUsageTable, query).empty()) << '"' << query << '"';
    }
}

// Macros are found by their number, by the word itself, and by what their steps hold.
TEST(SearchMacros, FindsMacrosByNumberWordAndSteps) {
    // Every step starts as EmptyStep so that the macros not set below count as unused.
    std::array<MacroRecord, MacroCount> macros;
    for (MacroRecord& record : macros) {
        record.fill(EmptyStep);
    }
    macros[5] = test::Macro(1, "A");
    macros[12] = test::Macro(0, "HELLO");
    macros[40] = test::Macro(2, "7BA");
    macros[41] = test::Macro(2, "7"); // a time-out, no key
    // A bare number like "7" finds macro 7 only, not macros 40 and 41 whose steps hold a 7. "makro
    // #175" is the last index, so "makro 176" finds none. "a" matches the steps of macros 5 and
    // 40.
    const struct {
        const char* query;
        std::vector<std::size_t> found;
    } cases[] = {
        {"Makro 5", {5}},  {"macro 5", {5}}, {"makro #175", {175}}, {"#12", {12}}, {"7", {7}},
        {"makro 176", {}}, {"a", {5, 40}},   {"hello", {12}},       {"ell", {12}}, {"x", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchMacros(macros, c.query), c.found) << '"' << c.query << '"';
    }
    // The word alone lists every macro, those in use first.
    for (const char* word : {"makro", "Macro", "mak", "macros"}) {
        const std::vector<std::size_t> all = SearchMacros(macros, word);
        ASSERT_EQ(all.size(), MacroCount) << word;
        // Used macros come first in index order, 41 included though it holds only a time-out, then
        // the unused ones from 0.
        EXPECT_EQ(std::vector(all.begin(), all.begin() + 5), (std::vector<std::size_t>{5, 12, 40, 41, 0}))
            << word;
    }
    // "ma" finds nothing, while "mak" above already lists every macro.
    EXPECT_TRUE(SearchMacros(macros, "ma").empty());
}

TEST(FoldForSearch, LowersCaseAndCollapsesBlanks) {
    // ß is kept as one letter rather than widened to ss, and upper-case umlauts are lowered.
    EXPECT_EQ(FoldForSearch("  Bild \t AUF "), "bild auf");
    EXPECT_EQ(FoldForSearch("ÄÖÜ äöü ß"), "äöü äöü ß");
    EXPECT_EQ(FoldForSearch("×"), "×") << "the multiplication sign has no small letter";
}

TEST(GroupKeyRows, ListsEveryRowOnceInGroupOrder) {
    // Checked on both tables: the None row forms the first group alone, groups rise strictly by
    // KeyGroup value so none repeats, and no group is empty.
    for (const KeyTableView table : {KeyTableView(KeyUsageTable), KeyTableView(MacroKeyTable)}) {
        const std::vector<KeyListGroup> groups = GroupKeyRows(table);
        ASSERT_FALSE(groups.empty());
        EXPECT_EQ(groups.front().group, KeyGroup::NoKey);
        EXPECT_EQ(groups.front().rows, std::vector<std::size_t>{NoneRow});
        std::set<std::size_t> seen;
        std::size_t listed = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (g > 0) {
                EXPECT_LT(int(groups[g - 1].group), int(groups[g].group));
            }
            EXPECT_FALSE(groups[g].rows.empty());
            for (const std::size_t row : groups[g].rows) {
                EXPECT_EQ(KeyGroupOf(table[row].usage), groups[g].group) << row;
                seen.insert(row);
                ++listed;
            }
        }
        // The count and the set size both equal the table size, so no row is listed twice and none
        // is missing.
        EXPECT_EQ(listed, table.size());
        EXPECT_EQ(seen.size(), table.size());
    }
}

TEST(GroupKeyRows, PutsEachKeyInItsGroupByUsage) {
    const std::pair<std::uint16_t, KeyGroup> cases[] = {
        {0x04, KeyGroup::Letters},
        {0x1D, KeyGroup::Letters},
        {0x27, KeyGroup::Digits},
        {0x2D, KeyGroup::Punctuation},
        {0x64, KeyGroup::Punctuation},
        {0x3A, KeyGroup::FunctionKeys},
        {0x73, KeyGroup::FunctionKeys},
        {0x28, KeyGroup::NavigationAndEditing},
        {0x52, KeyGroup::NavigationAndEditing},
        {0x7C, KeyGroup::NavigationAndEditing},
        {0xE0, KeyGroup::Modifiers},
        {0x39, KeyGroup::Modifiers},
        {0x58, KeyGroup::NumberPad},
        {0xDD, KeyGroup::NumberPad},
        {0x010C, KeyGroup::MediaAndApplications},
        {0x80, KeyGroup::MediaAndApplications},
        {0x0317, KeyGroup::PointingDevice},
        {0xFF, KeyGroup::KeypadFunctions},
        {0xEC, KeyGroup::KeypadFunctions},
        {0xF7, KeyGroup::KeypadFunctions},
        {0x9B, KeyGroup::Other},
        {0xF8, KeyGroup::Other},
        {0xFFFF, KeyGroup::NoKey},
    };
    // KeyGroupOf takes only the usage, so these results hold for a row in either table.
    for (const auto& [usage, group] : cases) {
        EXPECT_EQ(KeyGroupOf(usage), group) << std::hex << usage;
    }

    // FN1 and FN2 lead their group, and the media Mute comes before the keyboard's.
    for (const KeyListGroup& group : GroupKeyRows(KeyUsageTable)) {
        const std::vector<std::uint16_t> usages = UsagesOf(KeyUsageTable, group.rows);
        if (group.group == KeyGroup::KeypadFunctions) {
            // FN1, usage 0xFF, must lead its group, followed by 0xFE.
            EXPECT_EQ(std::vector(usages.begin(), usages.begin() + 2),
                      (std::vector<std::uint16_t>{0xFF, 0xFE}));
        }
        if (group.group == KeyGroup::MediaAndApplications) {
            // Only the ends of this group are pinned: first 0x0100, last 0x81.
            EXPECT_EQ(usages.front(), 0x0100);
            EXPECT_EQ(usages.back(), 0x81);
        }
    }
}

} // namespace
} // namespace r27
