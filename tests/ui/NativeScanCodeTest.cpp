/*
 * Checks the translation from Linux key codes and platform native key codes to Windows scan codes,
 * and that each translated code finds the right row of KeyUsageTable. EvdevKeys pairs Linux key
 * codes with the usage their row must carry; the first test runs every pair through
 * WindowsScanCodeFromEvdev and FindRowByScanCode and requires that together they reach exactly the
 * table's usages that have a scan code, each once. The other tests cover codes that translate to
 * nothing or to keys outside the table, and the native-code entry point of the platform being
 * built.
 */
#include "pages/NativeScanCode.h"
#include "model/KeyUsageTable.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <map>
#include <set>

namespace r27 {
namespace {

// Linux key codes by name (linux/input-event-codes.h) and the vocabulary key each one must find.
struct EvdevKey {
    // Name as in linux/input-event-codes.h without the KEY_ prefix, used only in failure messages.
    const char* name;
    // The Linux key number to translate.
    std::uint32_t evdev;
    // Usage the row found for that key must carry.
    std::uint16_t usage;
};

// The list follows Linux key-code order, which makes a missing or repeated code easy to spot.
constexpr EvdevKey EvdevKeys[] = {
    {"ESC", 1, 0x29},       {"1", 2, 0x1E},           {"2", 3, 0x1F},           {"3", 4, 0x20},
    {"4", 5, 0x21},         {"5", 6, 0x22},           {"6", 7, 0x23},           {"7", 8, 0x24},
    {"8", 9, 0x25},         {"9", 10, 0x26},          {"0", 11, 0x27},          {"MINUS", 12, 0x2D},
    {"EQUAL", 13, 0x2E},    {"BACKSPACE", 14, 0x2A},  {"TAB", 15, 0x2B},        {"Q", 16, 0x14},
    {"W", 17, 0x1A},        {"E", 18, 0x08},          {"R", 19, 0x15},          {"T", 20, 0x17},
    {"Y", 21, 0x1C},        {"U", 22, 0x18},          {"I", 23, 0x0C},          {"O", 24, 0x12},
    {"P", 25, 0x13},        {"LEFTBRACE", 26, 0x2F},  {"RIGHTBRACE", 27, 0x30}, {"ENTER", 28, 0x28},
    {"LEFTCTRL", 29, 0xE0}, {"A", 30, 0x04},          {"S", 31, 0x16},          {"D", 32, 0x07},
    {"F", 33, 0x09},        {"G", 34, 0x0A},          {"H", 35, 0x0B},          {"J", 36, 0x0D},
    {"K", 37, 0x0E},        {"L", 38, 0x0F},          {"SEMICOLON", 39, 0x33},  {"APOSTROPHE", 40, 0x34},
    {"GRAVE", 41, 0x35},    {"LEFTSHIFT", 42, 0xE1},  {"BACKSLASH", 43, 0x31},  {"Z", 44, 0x1D},
    {"X", 45, 0x1B},        {"C", 46, 0x06},          {"V", 47, 0x19},          {"B", 48, 0x05},
    {"N", 49, 0x11},        {"M", 50, 0x10},          {"COMMA", 51, 0x36},      {"DOT", 52, 0x37},
    {"SLASH", 53, 0x38},    {"RIGHTSHIFT", 54, 0xE5}, {"KPASTERISK", 55, 0x55}, {"LEFTALT", 56, 0xE2},
    {"SPACE", 57, 0x2C},    {"CAPSLOCK", 58, 0x39},   {"F1", 59, 0x3A},         {"F2", 60, 0x3B},
    {"F3", 61, 0x3C},       {"F4", 62, 0x3D},         {"F5", 63, 0x3E},         {"F6", 64, 0x3F},
    {"F7", 65, 0x40},       {"F8", 66, 0x41},         {"F9", 67, 0x42},         {"F10", 68, 0x43},
    {"NUMLOCK", 69, 0x53},  {"SCROLLLOCK", 70, 0x47}, {"KP7", 71, 0x5F},        {"KP8", 72, 0x60},
    {"KP9", 73, 0x61},      {"KPMINUS", 74, 0x56},    {"KP4", 75, 0x5C},        {"KP5", 76, 0x5D},
    {"KP6", 77, 0x5E},      {"KPPLUS", 78, 0x57},     {"KP1", 79, 0x59},        {"KP2", 80, 0x5A},
    {"KP3", 81, 0x5B},      {"KP0", 82, 0x62},        {"KPDOT", 83, 0x63},      {"102ND", 86, 0x64},
    {"F11", 87, 0x44},      {"F12", 88, 0x45},        {"KPENTER", 96, 0x58},    {"RIGHTCTRL", 97, 0xE4},
    {"KPSLASH", 98, 0x54},  {"SYSRQ", 99, 0x46},      {"RIGHTALT", 100, 0xE6},  {"HOME", 102, 0x4A},
    {"UP", 103, 0x52},      {"PAGEUP", 104, 0x4B},    {"LEFT", 105, 0x50},      {"RIGHT", 106, 0x4F},
    {"END", 107, 0x4D},     {"DOWN", 108, 0x51},      {"PAGEDOWN", 109, 0x4E},  {"INSERT", 110, 0x49},
    {"DELETE", 111, 0x4C},  {"PAUSE", 119, 0x48},     {"LEFTMETA", 125, 0xE3},  {"RIGHTMETA", 126, 0xE7},
    {"COMPOSE", 127, 0x65},
};

TEST(NativeScanCodeTest, EveryVocabularyKeyWithAScanCodeIsReachedFromItsLinuxKey) {
    std::set<std::uint16_t> reached;
    for (const EvdevKey& key : EvdevKeys) {
        // Each Linux key goes through both steps in turn: first to a Windows scan code, then from
        // that scan code to a table row.
        const std::uint16_t scan = WindowsScanCodeFromEvdev(key.evdev);
        const std::size_t row = FindRowByScanCode(KeyUsageTable, scan);
        EXPECT_EQ(KeyUsageTable[row].usage, key.usage)
            << "KEY_" << key.name << " gave scan " << std::hex << scan;
        // insert reports false for a usage already in the set, so two Linux keys landing on one
        // row fail here.
        EXPECT_TRUE(reached.insert(key.usage).second) << "usage reached twice: KEY_" << key.name;
    }
    std::set<std::uint16_t> withScanCode;
    for (const KeyUsageEntry& entry : KeyUsageTable) {
        // A scan code of 0 marks a row that no key press can reach, so such rows are left out of
        // the expected set.
        if (ScanCodeOf(entry) != 0) {
            withScanCode.insert(entry.usage);
        }
    }
    EXPECT_EQ(withScanCode.size(), 105u);
    // Equal sets mean every reachable row is found from some Linux key and no key finds a row
    // without a scan code.
    EXPECT_EQ(reached, withScanCode);
}

TEST(NativeScanCodeTest, KeysWindowsReportsOutsideTheVocabulary) {
    // F13 and F24 translate to real scan codes that have no row; the other codes translate to 0.
    const std::map<std::uint32_t, std::uint16_t> cases{
        {183, 0x64}, // F13
        {194, 0x76}, // F24
        {0, 0},      // KEY_RESERVED
        {84, 0},     // unassigned
        {240, 0},    // KEY_UNKNOWN
        {0x2FF, 0},  // beyond the key range
    };
    for (const auto& [evdev, scan] : cases) {
        EXPECT_EQ(WindowsScanCodeFromEvdev(evdev), scan) << evdev;
        // NoneRow is expected both for scan codes the table lacks and for 0.
        EXPECT_EQ(FindRowByScanCode(KeyUsageTable, WindowsScanCodeFromEvdev(evdev)), NoneRow) << evdev;
    }
}

TEST(NativeScanCodeTest, NativeCodeOfThisPlatform) {
#if defined(Q_OS_WIN)
    // On Windows the native code already is the scan code, the 0x100 extended bit included, so
    // 0x11C and 0x1C pass through unchanged.
    EXPECT_EQ(WindowsScanCodeFromNative(0x11C), 0x11C);
    EXPECT_EQ(WindowsScanCodeFromNative(0x1C), 0x1C);
#elif defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // On other Unix systems the native code is the Linux key code plus XkbKeycodeOffset: KPENTER
    // (96) becomes 0x11C, the extended form of ENTER's 0x1C, and NUMLOCK (69) becomes 0x145.
    EXPECT_EQ(WindowsScanCodeFromNative(96 + XkbKeycodeOffset), 0x11C);
    EXPECT_EQ(WindowsScanCodeFromNative(28 + XkbKeycodeOffset), 0x1C);
    EXPECT_EQ(WindowsScanCodeFromNative(69 + XkbKeycodeOffset), 0x145);
    // A native code below the offset has no Linux key and gives 0.
    EXPECT_EQ(WindowsScanCodeFromNative(5), 0) << "below the XKB offset";
    EXPECT_EQ(WindowsScanCodeFromNative(0), 0);
#else
    // macOS and any other platform have no native translation to check.
    GTEST_SKIP() << "no native key numbers on this platform";
#endif
}

} // namespace
} // namespace r27
