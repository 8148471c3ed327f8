/*
 * Holds the keypad's key vocabulary as one ordered table, derives the shorter macro-step table
 * from its leading rows at compile time, and answers lookups against either table or against the
 * modifier names. Each key row packs a Windows virtual-key number and a scan code into one 32-bit
 * keyStroke through Stroke, and ScanCodeOf reads back only the low half. MacroKeyTable copies the
 * first 216 rows of KeyUsageTable with three texts changed, so a row index below 216 names the
 * same usage in both tables. The lookups are linear scans over a KeyTableView, so the caller
 * chooses which table to search, and each returns the first matching row. Row 0 is the "None" row
 * in both tables, and FindRowByScanCode falls back to it.
 */
#include "model/KeyUsageTable.h"

#include <algorithm>

namespace r27 {
namespace {

// Scan code in bits 0-15 as keyboard messages report it, the Windows virtual-key number above it.
constexpr std::uint32_t Stroke(std::uint32_t virtualKey, std::uint32_t scanCode) {
    // The virtual-key number goes to bits 16-31 and the scan code stays in bits 0-15, so
    // ScanCodeOf can mask it back out. For example, Stroke(0x24, 0x147) gives 0x00240147, and
    // ScanCodeOf yields 0x147. A scan code above 0xFFFF would be ORed into the virtual-key bits,
    // so every scan code passed here must fit in 16 bits.
    return (virtualKey << 16) | scanCode;
}

} // namespace

// Every key and function the keypad knows, in the order of the key list. The texts are the keypad's own
// vocabulary, the same in both languages, and stay exactly as they are, odd spellings and blanks included.
constexpr std::array<KeyUsageEntry, 288> KeyUsageTable = {{
    {0xFFFF, "None", 0, ""},
    {0x04, "Keyboard a and A", Stroke(0x41, 0x1E), "A"},
    {0x05, "Keyboard b and B", Stroke(0x42, 0x30), "B"},
    {0x06, "Keyboard c and C", Stroke(0x43, 0x2E), "C"},
    {0x07, "Keyboard d and D", Stroke(0x44, 0x20), "D"},
    {0x08, "Keyboard e and E", Stroke(0x45, 0x12), "E"},
    {0x09, "Keyboard f and F", Stroke(0x46, 0x21), "F"},
    {0x0A, "Keyboard g and G", Stroke(0x47, 0x22), "G"},
    {0x0B, "Keyboard h and H", Stroke(0x48, 0x23), "H"},
    {0x0C, "Keyboard i and I", Stroke(0x49, 0x17), "I"},
    {0x0D, "Keyboard j and J", Stroke(0x4A, 0x24), "J"},
    {0x0E, "Keyboard k and K", Stroke(0x4B, 0x25), "K"},
    {0x0F, "Keyboard l and L", Stroke(0x4C, 0x26), "L"},
    {0x10, "Keyboard m and M", Stroke(0x4D, 0x32), "M"},
    {0x11, "Keyboard n and N", Stroke(0x4E, 0x31), "N"},
    {0x12, "Keyboard o and O", Stroke(0x4F, 0x18), "O"},
    {0x13, "Keyboard p and P", Stroke(0x50, 0x19), "P"},
    {0x14, "Keyboard q and Q", Stroke(0x51, 0x10), "Q"},
    {0x15, "Keyboard r and R", Stroke(0x52, 0x13), "R"},
    {0x16, "Keyboard s and S", Stroke(0x53, 0x1F), "S"},
    {0x17, "Keyboard t and T", Stroke(0x54, 0x14), "T"},
    {0x18, "Keyboard u and U", Stroke(0x55, 0x16), "U"},
    {0x19, "Keyboard v and V", Stroke(0x56, 0x2F), "V"},
    {0x1A, "Keyboard w and W", Stroke(0x57, 0x11), "W"},
    {0x1B, "Keyboard x and X", Stroke(0x58, 0x2D), "X"},
    {0x1C, "Keyboard y and Y - German: z and Z", Stroke(0x59, 0x15), "Y"},
    {0x1D, "Keyboard z and Z - German: y and Y", Stroke(0x5A, 0x2C), "Z"},
    {0x1E, "Keyboard 1 and !", Stroke(0x31, 0x02), "1"},
    {0x1F, "Keyboard 2 and @ - German: 2 and \"", Stroke(0x32, 0x03), "2"},
    {0x20, "Keyboard 3 and # - German: 3 and §", Stroke(0x33, 0x04), "3"},
    {0x21, "Keyboard 4 and $", Stroke(0x34, 0x05), "4"},
    {0x22, "Keyboard 5 and %", Stroke(0x35, 0x06), "5"},
    {0x23, "Keyboard 6 and ^ - German: 6 and &", Stroke(0x36, 0x07), "6"},
    {0x24, "Keyboard 7 and & - German: 7 and /", Stroke(0x37, 0x08), "7"},
    {0x25, "Keyboard 8 and * - German: 8 and (", Stroke(0x38, 0x09), "8"},
    {0x26, "Keyboard 9 and ( - German: 9 and )", Stroke(0x39, 0x0A), "9"},
    {0x27, "Keyboard 0 and ) - German: 0 and =", Stroke(0x30, 0x0B), "0"},
    {0x28, "Keyboard Return", Stroke(0x0D, 0x1C), "Return"},
    {0x29, "Keyboard ESCAPE", Stroke(0x1B, 0x01), "Esc"},
    {0x2A, "Keyboard Backspace", Stroke(0x08, 0x0E), "Backspace"},
    {0x2B, "Keyboard Tab", Stroke(0x09, 0x0F), "Tab"},
    {0x2C, "Keyboard SPACE", Stroke(0x20, 0x39), "Space"},
    {0x2D, "Keyboard - and _ - German: ß and ?", Stroke(0xBD, 0x0C), "-"},
    {0x2E, "Keyboard = and + - German: ´ and `", Stroke(0xBB, 0x0D), "="},
    {0x2F, "Keyboard [ and { - German: ü and Ü", Stroke(0xDB, 0x1A), "["},
    {0x30, "Keyboard ] and } - German: + and *", Stroke(0xDD, 0x1B), "]"},
    {0x31, "Keyboard \\ and | - German: # and \\", Stroke(0xDC, 0x2B), "\\"},
    {0x32, "Keyboard (non US) # and ~ ", 0, "#2"},
    {0x33, "Keyboard ; and : - German: ö and Ö", Stroke(0xBA, 0x27), ";"},
    {0x34, "Keyboard ' and \" - German: ä and Ä", Stroke(0xDE, 0x28), "\""},
    {0x35, "Keyboard ` and ~ - German: ^ and °", Stroke(0xC0, 0x29), "`"},
    {0x36, "Keyboard , and < - German: , and ;", Stroke(0xBC, 0x33), ","},
    {0x37, "Keyboard . and > - German: . and :", Stroke(0xBE, 0x34), "."},
    {0x38, "Keyboard / and ? - German: - and _", Stroke(0xBF, 0x35), "/"},
    {0x39, "Keyboard Caps Lock (not physically locking)", Stroke(0x14, 0x3A), "CapsLock"},
    {0x3A, "Keyboard F1", Stroke(0x70, 0x3B), "F1"},
    {0x3B, "Keyboard F2", Stroke(0x71, 0x3C), "F2"},
    {0x3C, "Keyboard F3", Stroke(0x72, 0x3D), "F3"},
    {0x3D, "Keyboard F4", Stroke(0x73, 0x3E), "F4"},
    {0x3E, "Keyboard F5", Stroke(0x74, 0x3F), "F5"},
    {0x3F, "Keyboard F6", Stroke(0x75, 0x40), "F6"},
    {0x40, "Keyboard F7", Stroke(0x76, 0x41), "F7"},
    {0x41, "Keyboard F8", Stroke(0x77, 0x42), "F8"},
    {0x42, "Keyboard F9", Stroke(0x78, 0x43), "F9"},
    {0x43, "Keyboard F10", Stroke(0x79, 0x44), "F10"},
    {0x44, "Keyboard F11", Stroke(0x7A, 0x57), "F11"},
    {0x45, "Keyboard F12", Stroke(0x7B, 0x58), "F12"},
    {0x46, "Keyboard Print Screen (Mac: F13)", Stroke(0x2C, 0x54), "PrtScr"},
    {0x47, "Keyboard Scroll Lock (Mac: F14)", Stroke(0x91, 0x46), "ScrollLock"},
    {0x48, "Keyboard Pause (Mac: F15)", Stroke(0x13, 0x45), "Pause"},
    {0x49, "Keyboard Insert (Mac: Help)", Stroke(0x2D, 0x152), "Ins"},
    {0x4A, "Keyboard Home", Stroke(0x24, 0x147), "Home"},
    {0x4B, "Keyboard PageUp", Stroke(0x21, 0x149), "PgUp"},
    {0x4C, "Keyboard Delete Forward", Stroke(0x2E, 0x153), "Del"},
    {0x4D, "Keyboard End", Stroke(0x23, 0x14F), "End"},
    {0x4E, "Keyboard PageDown", Stroke(0x22, 0x151), "PgDn"},
    {0x4F, "Keyboard RightArrow", Stroke(0x27, 0x14D), "Right"},
    {0x50, "Keyboard LeftArrow", Stroke(0x25, 0x14B), "Left"},
    {0x51, "Keyboard DownArrow", Stroke(0x28, 0x150), "Down"},
    {0x52, "Keyboard UpArrow", Stroke(0x26, 0x148), "Up"},
    {0x53, "Keypad NumLock and Clear", Stroke(0x90, 0x145), "NumLock"},
    {0x54, "Keypad /", Stroke(0x6F, 0x135), "Num/"},
    {0x55, "Keypad *", Stroke(0x6A, 0x37), "Num*"},
    {0x56, "Keypad -", Stroke(0x6D, 0x4A), "Num-"},
    {0x57, "Keypad +", Stroke(0x6B, 0x4E), "Num+"},
    {0x58, "Keypad ENTER", Stroke(0x0D, 0x11C), "Num-Enter"},
    {0x59, "Keypad 1 and End", Stroke(0x61, 0x4F), "Num1"},
    {0x5A, "Keypad 2 and DownArrow", Stroke(0x62, 0x50), "Num2"},
    {0x5B, "Keypad 3 and PageDown", Stroke(0x63, 0x51), "Num3"},
    {0x5C, "Keypad 4 and LeftArrow", Stroke(0x64, 0x4B), "Num4"},
    {0x5D, "Keypad 5", Stroke(0x65, 0x4C), "Num5"},
    {0x5E, "Keypad 6 and RightArrow", Stroke(0x66, 0x4D), "Num6"},
    {0x5F, "Keypad 7 and Home", Stroke(0x67, 0x47), "Num7"},
    {0x60, "Keypad 8 and UpArrow", Stroke(0x68, 0x48), "Num8"},
    {0x61, "Keypad 9 and PageUp", Stroke(0x69, 0x49), "Num9"},
    {0x62, "Keypad 0 and Insert", Stroke(0x60, 0x52), "Num0"},
    {0x63, "Keypad . and Delete", Stroke(0x6E, 0x53), "Num."},
    {0x64, "Keyboard non US \\ and | German: < and >", Stroke(0xE2, 0x56), "\\"},
    {0x65, "Keyboard Application (Menu) ", Stroke(0x5D, 0x15D), "App"},
    {0x66, "Keyboard Power", 0, "Power"},
    {0x67, "Keypad =", 0, "Keypad ="},
    {0x68, "Keyboard F13", 0, "F13"},
    {0x69, "Keyboard F14", 0, "F14"},
    {0x6A, "Keyboard F15", 0, "F15"},
    {0x6B, "Keyboard F16", 0, "F16"},
    {0x6C, "Keyboard F17", 0, "F17"},
    {0x6D, "Keyboard F18", 0, "F18"},
    {0x6E, "Keyboard F19", 0, "F19"},
    {0x6F, "Keyboard F20", 0, "F20"},
    {0x70, "Keyboard F21", 0, "F21"},
    {0x71, "Keyboard F22", 0, "F22"},
    {0x72, "Keyboard F23", 0, "F23"},
    {0x73, "Keyboard F24", 0, "F24"},
    {0x74, "Keyboard Execute", 0, "Execute"},
    {0x75, "Keyboard Help", 0, "Help"},
    {0x76, "Keyboard Menu", 0, "Menu"},
    {0x77, "Keyboard Select", 0, "Select"},
    {0x78, "Keyboard Stop", 0, "Stop"},
    {0x79, "Keyboard Again", 0, "Again"},
    {0x7A, "Keyboard Undo", 0, "Undo"},
    {0x7B, "Keyboard Cut", 0, "Cut"},
    {0x7C, "Keyboard Copy", 0, "Copy"},
    {0x7D, "Keyboard Paste", 0, "Paste"},
    {0x7E, "Keyboard Find", 0, "Find"},
    {0x7F, "Keyboard Mute", 0, "Mute"},
    {0x80, "Keyboard Volume Up", 0, "VolUp"},
    {0x81, "Keyboard Volume Down", 0, "VolDn"},
    {0x82, "Keyboard Locking Caps Lock", 0, "LockCaps"},
    {0x83, "Keyboard Locking Num Lock", 0, "LockNum"},
    {0x84, "Keyboard Locking Scroll Lock", 0, "LockScroll"},
    {0x85, "Keypad Comma", 0, "Keypad ,"},
    {0x86, "Keypad Equal Sign", 0, "Keypad Equal"},
    {0x87, "Keyboard Kanji1", 0, "Intl1"},
    {0x88, "Keyboard Kanji2", 0, "Intl2"},
    {0x89, "Keyboard Kanji3", 0, "Intl3"},
    {0x8A, "Keyboard Kanji4", 0, "Intl4"},
    {0x8B, "Keyboard Kanji5", 0, "Intl5"},
    {0x8C, "Keyboard Kanji6", 0, "Intl6"},
    {0x8D, "Keyboard Kanji7", 0, "Intl7"},
    {0x8E, "Keyboard Kanji8", 0, "Intl8"},
    {0x8F, "Keyboard Kanji9", 0, "Intl9"},
    {0x90, "Keyboard LANG1", 0, "Lang1"},
    {0x91, "Keyboard LANG2", 0, "Lang2"},
    {0x92, "Keyboard LANG3", 0, "Lang3"},
    {0x93, "Keyboard LANG4", 0, "Lang4"},
    {0x94, "Keyboard LANG5", 0, "Lang5"},
    {0x95, "Keyboard LANG6", 0, "Lang6"},
    {0x96, "Keyboard LANG7", 0, "Lang7"},
    {0x97, "Keyboard LANG8", 0, "Lang8"},
    {0x98, "Keyboard LANG9 ", 0, "Lang9"},
    {0x99, "Keyboard Alternate Erase", 0, "AltErase"},
    {0x9A, "Keyboard SysReq/Attention", 0, "SysReq"},
    {0x9B, "Keyboard Cancel", 0, "Cancel"},
    {0x9C, "Keyboard Clear", 0, "Clear"},
    {0x9D, "Keyboard Prior", 0, "Prior"},
    {0x9E, "Keyboard Return", 0, "Return"},
    {0x9F, "Keyboard Separator", 0, "Sep"},
    {0xA0, "Keyboard Out", 0, "Out"},
    {0xA1, "Keyboard Oper", 0, "Oper"},
    {0xA2, "Keyboard Clear/Again", 0, "ClrAgain"},
    {0xA3, "Keyboard CrSel/Props", 0, "CrSel"},
    {0xA4, "Keyboard ExSel", 0, "ExSel"},
    {0xB0, "Keypad 00", 0, "Keypad 00"},
    {0xB1, "Keypad 000", 0, "Keypad 000"},
    {0xB2, "Thousands Separator", 0, "Tsd. sep."},
    {0xB3, "Decimal Separator", 0, "Dec. sep."},
    {0xB4, "Currency Unit", 0, "Currency"},
    {0xB5, "Currency Sub-unit", 0, "Sub currency"},
    {0xB6, "Keypad (", 0, "Keypad ("},
    {0xB7, "Keypad )", 0, "Keypad )"},
    {0xB8, "Keypad {", 0, "Keypad {"},
    {0xB9, "Keypad }", 0, "Keypad }"},
    {0xBA, "Keypad Tab", 0, "Keypad Tab"},
    {0xBB, "Keypad Backspace", 0, "Keypad Back"},
    {0xBC, "Keypad A", 0, "Keypad A"},
    {0xBD, "Keypad B", 0, "Keypad B"},
    {0xBE, "Keypad C", 0, "Keypad C"},
    {0xBF, "Keypad D", 0, "Keypad D"},
    {0xC0, "Keypad E", 0, "Keypad E"},
    {0xC1, "Keypad F", 0, "Keypad F"},
    {0xC2, "Keypad XOR", 0, "Keypad XOR"},
    {0xC3, "Keypad ^", 0, "Keypad ^"},
    {0xC4, "Keypad %", 0, "Keypad %"},
    {0xC5, "Keypad <", 0, "Keypad <"},
    {0xC6, "Keypad >", 0, "Keypad >"},
    {0xC7, "Keypad &", 0, "Keypad &"},
    {0xC8, "Keypad &&", 0, "Keypad &&"},
    {0xC9, "Keypad |", 0, "Keypad |"},
    {0xCA, "Keypad ||", 0, "Keypad ||"},
    {0xCB, "Keypad :", 0, "Keypad :"},
    {0xCC, "Keypad #", 0, "Keypad #"},
    {0xCD, "Keypad Space", 0, "Keypad Space"},
    {0xCE, "Keypad @", 0, "Keypad @"},
    {0xCF, "Keypad !", 0, "Keypad !"},
    {0xD0, "Keypad Memory Store", 0, "Keypad MS"},
    {0xD1, "Keypad Memory Recall", 0, "Keypad MR"},
    {0xD2, "Keypad Memory Clear", 0, "Keypad MC"},
    {0xD3, "Keypad Memory Add", 0, "Keypad M+"},
    {0xD4, "Keypad Memory Subtract", 0, "Keypad M-"},
    {0xD5, "Keypad Memory Multiply ", 0, "Keypad M*"},
    {0xD6, "Keypad Memory Divide", 0, "Keypad M/"},
    {0xD7, "Keypad +/-", 0, "Keypad +/-"},
    {0xD8, "Keypad Clear", 0, "Keypad Clr"},
    {0xD9, "Keypad Clear Entry", 0, "Keypad Clr 2"},
    {0xDA, "Keypad Binary", 0, "Keypad BIN"},
    {0xDB, "Keypad Octal", 0, "Keypad OCT"},
    {0xDC, "Keypad Decimal", 0, "Keypad DEC"},
    {0xDD, "Keypad Hexadecimal", 0, "Keypad HEX"},
    {0xE0, "Keyboard LeftControl", Stroke(0xA2, 0x1D), "L-Ctrl"},
    {0xE1, "Keyboard LeftShift", Stroke(0xA0, 0x2A), "L-Shift"},
    {0xE2, "Keyboard LeftAlt (Option)", Stroke(0xA4, 0x38), "L-Alt"},
    {0xE3, "Keyboard LeftGUI (Windows/Command)", Stroke(0x5B, 0x15B), "L-Win"},
    {0xE4, "Keyboard RightControl", Stroke(0xA3, 0x11D), "R-Ctrl"},
    {0xE5, "Keyboard RightShift", Stroke(0xA1, 0x36), "R-Shift"},
    {0xE6, "Keyboard RightAlt (Option)", Stroke(0xA5, 0x138), "R-Alt"},
    {0xE7, "Keyboard RightGUI (Windows/Command)", Stroke(0x5C, 0x15C), "R-Win"},
    {0xE8, "Locking LeftControl", 0, "Lock L-Ctrl"},
    {0xE9, "Locking LeftShift", 0, "Lock L-Shift"},
    {0xEA, "Locking LeftAlt (Option)", 0, "Lock L-Alt"},
    {0xEB, "Locking LeftGUI (Windows/Command)", 0, "Lock L-GUI"},
    {0xEC, "Locking RightControl", 0, "Lock R-Ctrl"},
    {0xED, "Locking RightShift", 0, "Lock R-Shift"},
    {0xEE, "Locking RightAlt (Option)", 0, "Lock R-Alt"},
    {0xEF, "Locking RightGUI (Windows/Command)", 0, "Lock R-GUI"},
    {0xF0, "Sticky LeftControl", 0, "Sticky L-Ctrl"},
    {0xF1, "Sticky LeftShift", 0, "Sticky L-Shift"},
    {0xF2, "Sticky LeftAlt (Option)", 0, "Sticky L-Alt"},
    {0xF3, "Sticky LeftGUI (Windows/Command)", 0, "Sticky L-GUI"},
    {0xF4, "Sticky RightControl", 0, "Sticky R-Ctrl"},
    {0xF5, "Sticky RightShift", 0, "Sticky R-Shift"},
    {0xF6, "Sticky RightAlt (Option)", 0, "Sticky R-Alt"},
    {0xF7, "Sticky RightGUI (Windows/Command)", 0, "Sticky R-GUI"},
    {0xF8, "Reserved", 0, ""},
    {0xF9, "Counting FN-Key", 0, "Counting FN"},
    {0xFA, "Sticky FN2", 0, "Sticky FN2"},
    {0xFB, "Sticky FN1", 0, "Sticky FN1"},
    {0xFC, "Locking FN2", 0, "Lock FN2"},
    {0xFD, "Locking FN1", 0, "Lock FN1"},
    {0xFE, "FN2", 0, "FN2"},
    {0xFF, "FN1", 0, "FN1"},
    {0x0100, "Play", 0, "Play"},
    {0x0101, "Pause", 0, "Pause"},
    {0x0102, "Record", 0, "Record"},
    {0x0103, "Fast Forward", 0, "Fast Forward"},
    {0x0104, "Rewind", 0, "Rewind"},
    {0x0105, "Next Track", 0, "Next Track"},
    {0x0106, "Previous Track", 0, "Previous Track"},
    {0x0107, "Stop", 0, "Stop"},
    {0x0108, "Eject", 0, "Eject"},
    {0x0109, "Random Play", 0, "Random Play"},
    {0x010A, "Stop/Eject", 0, "Stop/Eject"},
    {0x010B, "Play/Pause", 0, "Play/Pause"},
    {0x010C, "Mute", 0, "Mute"},
    {0x010D, "Volume +", 0, "Volume +"},
    {0x010E, "Volume -", 0, "Volume -"},
    {0x010F, "Launch Word Processor", 0, "Word App"},
    {0x0110, "Launch Text Editor", 0, "Text App"},
    {0x0111, "Launch Spreadsheet", 0, "Excel App"},
    {0x0112, "Launch Graphics Editor", 0, "Gfx App"},
    {0x0113, "Launch Presentation App", 0, "Present. App"},
    {0x0114, "Launch Database App", 0, "DB App"},
    {0x0115, "Launch Emailer", 0, "Emailer"},
    {0x0116, "Launch Newsreader", 0, "Newsreader"},
    {0x0117, "Launch Voicemail", 0, "Voicemail"},
    {0x0118, "Launch Address Book", 0, "Addr. Book"},
    {0x0119, "Launch Calendar", 0, "Calendar"},
    {0x011A, "Launch Calculator", 0, "Calculator"},
    {0x011B, "Launch Local Browser", 0, "Explorer"},
    {0x011C, "Launch Internet Browser", 0, "WWW"},
    {0x011D, "Command Line", 0, "Cmd Line"},
    {0x011E, "Help Center", 0, "Help Center"},
    {0x011F, "Find", 0, "Find"},
    {0x0300, "Mouse Right", 0, "Mouse Right"},
    {0x0301, "Mouse Left", 0, "Mouse Left"},
    {0x0302, "Mouse Down", 0, "Mouse Down"},
    {0x0303, "Mouse Up", 0, "Mouse Up"},
    {0x0305, "Mouse Down/Right      (Rev. >= 101A)", 0, "Mouse Down/Right"},
    {0x0306, "Mouse Down/Left        (Rev. >= 101A)", 0, "Mouse Down/Left"},
    {0x0309, "Mouse Up/Right           (Rev. >= 101A)", 0, "Mouse Up/Right"},
    {0x030A, "Mouse Up/Left             (Rev. >= 101A)", 0, "Mouse Up/Left"},
    {0x0310, "Mouse Left Button", 0, "Mouse L-Btn"},
    {0x0311, "Mouse Right Button", 0, "Mouse R-Btn"},
    {0x0312, "Mouse Center Button", 0, "Mouse C-Button"},
    {0x0313, "Mouse Button 4", 0, "Mouse Btn 4"},
    {0x0314, "Mouse Button 5", 0, "Mouse Btn 5"},
    {0x0315, "Mouse Button 6", 0, "Mouse Btn 6"},
    {0x0316, "Mouse Button 7", 0, "Mouse Btn 7"},
    {0x0317, "Mouse Button 8", 0, "Mouse Btn 8"},
}};

namespace {

// A macro step is typed as one byte, so only keys and modifiers can be steps. Three rows read differently in
// the macro step list; everything else is the key table's row, so the two lists cannot drift apart.
constexpr std::array<KeyUsageEntry, 216> DeriveMacroKeyTable() {
    // The array is value-initialized first. Every element is then overwritten by the copy below,
    // because the array and the copy both cover exactly 216 rows.
    std::array<KeyUsageEntry, 216> rows{};
    // Copies rows 0-215 of KeyUsageTable. These run from "None" through Keyboard RightGUI (0xE7):
    // the letters, digits, punctuation, function, navigation and keypad rows, plus the eight plain
    // modifiers. The locking and sticky modifiers, the FN functions, and the media, application
    // and mouse rows all lie past row 215, so they never appear as macro steps. This constant
    // evaluation reads KeyUsageTable's initializer, so that definition must stay above this
    // function.
    std::copy_n(KeyUsageTable.begin(), rows.size(), rows.begin());
    // Overrides are matched by usage rather than by row index, so they stay on the right key if
    // rows above them move. That holds only while the key remains within the first 216 rows; a
    // usage outside the copied rows matches no case and keeps nothing special.
    for (auto& row : rows) {
        switch (row.usage) {
        // Only the description of usage 0x1F differs in the macro step list. Its label, keystroke
        // and row index remain the key table's.
        case 0x1F:
            row.description = "Keyboard 2 and @ - German: 2 and \\";
            break;
        // Only the short label of usage 0x36 differs here. Its description and keystroke remain
        // those of the key table row.
        case 0x36:
            row.label = ";";
            break;
        // Usage 0x9B likewise differs only in its label. The text is kept exactly as written, like
        // the rest of the vocabulary.
        case 0x9B:
            row.label = "Cance";
            break;
        default:
            break;
        }
    }
    return rows;
}

} // namespace

// Being constexpr, the table is filled at compile time. So it costs nothing at start-up and can be
// read from any static initializer without an ordering concern. This definition provides the
// extern const array that the header declares.
constexpr std::array<KeyUsageEntry, 216> MacroKeyTable = DeriveMacroKeyTable();

// Names for the eight plain modifiers, in usage order, so a row index equals usage minus 0xE0.
// These spellings differ from the key table labels (for example "L-CTRL" here against "L-Ctrl",
// and "L-GUI" against "L-Win"). Which table a caller reads therefore decides the text shown.
constexpr std::array<ModifierName, 8> ModifierNameTable = {{
    {0xE0, "L-CTRL"},
    {0xE1, "L-Shift"},
    {0xE2, "L-ALT"},
    {0xE3, "L-GUI"},
    {0xE4, "R-CTRL"},
    {0xE5, "R-Shift"},
    {0xE6, "R-ALT"},
    {0xE7, "R-GUI"},
}};

// Linear scan over whichever table the caller passes, returning the first match. With
// KeyUsageTable, usage 0xFFFF returns row 0 ("None"). A usage past the copied rows, such as 0xFF
// (FN1), is found in KeyUsageTable but yields nullopt in MacroKeyTable.
std::optional<std::size_t> FindRowByUsage(KeyTableView table, std::uint16_t usage) {
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (table[row].usage == usage) {
            return row;
        }
    }
    // Returns nullopt rather than NoneRow, so callers can tell an unknown usage apart from the
    // "None" row itself.
    return std::nullopt;
}

// Compares only the low 16 bits of keyStroke, so the extended flag 0x100 counts. For example,
// 0x147 finds Keyboard Home, while 0x47 finds Keypad 7 and Home.
std::size_t FindRowByScanCode(KeyTableView table, std::uint16_t scanCode) {
    // Rows without a keystroke hold 0, and so does row 0 in both tables. A scanCode of 0 therefore
    // always returns row 0, never one of the keys that lack a stroke.
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (ScanCodeOf(table[row]) == scanCode) {
            return row;
        }
    }
    // Falls back to the "None" row instead of an empty optional. As a result, an unknown scan code
    // and a scan code of 0 give the same result, and callers cannot tell them apart by the return
    // value.
    return NoneRow;
}

// Searches only ModifierNameTable, so any usage outside 0xE0-0xE7, including the locking and
// sticky modifiers, gives nullopt. For example, 0xE4 returns row 4.
std::optional<std::size_t> FindModifierRow(std::uint16_t usage) {
    for (std::size_t row = 0; row < ModifierNameTable.size(); ++row) {
        if (ModifierNameTable[row].usage == usage) {
            return row;
        }
    }
    return std::nullopt;
}

// Thin wrapper over FindModifierRow. The returned string_view points at a string literal held in
// the static table, so it stays valid for the whole run of the program.
std::optional<std::string_view> FindModifierName(std::uint16_t usage) {
    if (const auto row = FindModifierRow(usage)) {
        return ModifierNameTable[*row].text;
    }
    return std::nullopt;
}

} // namespace r27
