#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/TextLanguage.h"

namespace r27 {

// The 16 bytes of pointing-device settings, as the keypad reports them and line 3 of a keytable carries:
//   0      function code: 0 Trackball, 1 Joystick, 2 four-quadrant sensor, 3 four-quadrant sensor slow,
//          255 off
//   1      option bits, bit i = MouseOptionName(i)
//   2, 3   axis minimum, axis maximum
//   4, 5   dead zone of the X and Y axes, dead zone of the Z axis
//   6      ballistic option bits 0-3 (X, Y, Z, Z slow mode); bits 4-7 are 0
//   7-14   ballistic table, values 1 to 8
//   15     always 255
inline constexpr std::size_t MouseSettingsSize = 16;
using MouseSettingsRecord = std::array<std::uint8_t, MouseSettingsSize>;

// Where each setting sits in the record.
namespace MouseSettingsByte {
inline constexpr std::size_t Function = 0;
inline constexpr std::size_t Options = 1;
inline constexpr std::size_t AxisMinimum = 2;
inline constexpr std::size_t AxisMaximum = 3;
inline constexpr std::size_t DeadZoneXY = 4;
inline constexpr std::size_t DeadZoneZ = 5;
inline constexpr std::size_t BallisticOptions = 6;
inline constexpr std::size_t BallisticTable = 7; // to 14
// Byte 15 is written as 255 and never shown.
inline constexpr std::size_t LastShown = 14;
} // namespace MouseSettingsByte

inline constexpr MouseSettingsRecord DefaultMouseSettingsRecord{
    0xFF, 0x00, 0x3C, 0xB9, 0x1E, 0x0A, 0x00, 0x03, 0x05, 0x08, 0x0A, 0x0D, 0x0F, 0x12, 0x14, 0xFF};

// The pointing-device settings one by one, as the mouse options page shows them and a comparison lists them:
// a whole byte of the record, or one bit of it (bit < 0: the whole byte). An edit of one setting is named by
// its place in MouseSettingFields.
struct MouseSettingField {
    std::size_t byte;
    int bit;
    std::string_view name; // for scripts
    std::string_view german;
    std::string_view english;
};

// The German names are the mouse options page's labels. Byte 15 is always 255 and no setting.
inline constexpr std::size_t MouseSettingFieldCount = 25;
inline constexpr std::array<MouseSettingField, MouseSettingFieldCount> MouseSettingFields{{
    {MouseSettingsByte::Function, -1, "function", "Funktion", "function"},
    {MouseSettingsByte::Options, 0, "analogWheel", "Analoges Rad", "analogue wheel"},
    {MouseSettingsByte::Options, 1, "opticalWheel", "Optisches Rad", "optical wheel"},
    {MouseSettingsByte::Options, 2, "autoCenter", "Automatische Zentrierung", "automatic centring"},
    {MouseSettingsByte::Options, 3, "autoRange", "Automatische Weite", "automatic range"},
    {MouseSettingsByte::Options, 4, "reduceRange", "Reduzierte Weite", "reduced range"},
    {MouseSettingsByte::Options, 5, "invertX", "Invertierte X-Achse", "inverted X axis"},
    {MouseSettingsByte::Options, 6, "invertY", "Invertierte Y-Achse", "inverted Y axis"},
    {MouseSettingsByte::Options, 7, "invertZ", "Invertierte Z-Achse", "inverted Z axis"},
    {MouseSettingsByte::AxisMinimum, -1, "axisMinimum", "Achsen Min", "axis minimum"},
    {MouseSettingsByte::AxisMaximum, -1, "axisMaximum", "Achsen Max", "axis maximum"},
    {MouseSettingsByte::DeadZoneXY, -1, "deadZoneXY", "Totzone X/Y", "dead zone X/Y"},
    {MouseSettingsByte::DeadZoneZ, -1, "deadZoneZ", "Totzone Z", "dead zone Z"},
    {MouseSettingsByte::BallisticOptions, 0, "ballisticX", "Ballistische Optionen X", "ballistic option X"},
    {MouseSettingsByte::BallisticOptions, 1, "ballisticY", "Ballistische Optionen Y", "ballistic option Y"},
    {MouseSettingsByte::BallisticOptions, 2, "ballisticZ", "Ballistische Optionen Z", "ballistic option Z"},
    {MouseSettingsByte::BallisticOptions, 3, "ballisticZSlowMode", "Ballistische Optionen Z langsam",
     "ballistic option Z slow mode"},
    {MouseSettingsByte::BallisticTable + 0, -1, "ballisticTable1", "Ballistische Tabelle 1",
     "ballistic table 1"},
    {MouseSettingsByte::BallisticTable + 1, -1, "ballisticTable2", "Ballistische Tabelle 2",
     "ballistic table 2"},
    {MouseSettingsByte::BallisticTable + 2, -1, "ballisticTable3", "Ballistische Tabelle 3",
     "ballistic table 3"},
    {MouseSettingsByte::BallisticTable + 3, -1, "ballisticTable4", "Ballistische Tabelle 4",
     "ballistic table 4"},
    {MouseSettingsByte::BallisticTable + 4, -1, "ballisticTable5", "Ballistische Tabelle 5",
     "ballistic table 5"},
    {MouseSettingsByte::BallisticTable + 5, -1, "ballisticTable6", "Ballistische Tabelle 6",
     "ballistic table 6"},
    {MouseSettingsByte::BallisticTable + 6, -1, "ballisticTable7", "Ballistische Tabelle 7",
     "ballistic table 7"},
    {MouseSettingsByte::BallisticTable + 7, -1, "ballisticTable8", "Ballistische Tabelle 8",
     "ballistic table 8"},
}};

// The place in MouseSettingFields of the setting kept in `byte` (and, for an option byte, in `bit`).
constexpr std::size_t MouseSettingFieldOf(std::size_t byte, int bit = -1) {
    for (std::size_t field = 0; field < MouseSettingFields.size(); ++field) {
        if (MouseSettingFields[field].byte == byte && MouseSettingFields[field].bit == bit) {
            return field;
        }
    }
    return MouseSettingFields.size();
}

// The function list has five entries; "Off" is the fourth.
inline constexpr int MouseFunctionCount = 5;
inline constexpr int MouseFunctionOffPosition = 3;
inline constexpr std::size_t MouseOptionCount = 8;
inline constexpr std::size_t MouseBallisticOptionCount = 4;

// The entry of the function list at `position` (0 to 4) in `language`.
std::string_view MouseFunctionName(int position, TextLanguage language);
// The text of an option check box, `bit` being its bit of byte 1 (automatic centring is bit 2, automatic
// range bit 3).
std::string_view MouseOptionName(std::size_t bit, TextLanguage language);
// The text of a ballistic option check box, `bit` being its bit of byte 6.
std::string_view MouseBallisticOptionName(std::size_t bit, TextLanguage language);

// The function code written for a list position; no selection writes 0 and "Off" writes 255.
std::uint8_t MouseFunctionCode(std::optional<int> position);
// The list position that shows a function code; every code other than 0 to 3 shows "Off".
int MouseFunctionPosition(std::uint8_t code);

// The pointing-device settings as the mouse options page holds them: the function list position, the
// check boxes, and the values of the twelve number fields (what the page reads from their texts). This
// is the one place that turns them into a record and back; the page and the command-line tool both use it.
struct MouseSettings {
    std::optional<int> function = MouseFunctionOffPosition;
    std::array<bool, 8> options{};
    std::array<bool, 4> ballisticOptions{};
    int axisMinimum = 60;
    int axisMaximum = 185;
    int deadZoneXY = 30;
    int deadZoneZ = 10;
    std::array<int, 8> ballisticTable{3, 5, 8, 10, 13, 15, 18, 20};

    void LoadDefaults() { *this = MouseSettings{}; }
    // Takes bytes 0 to 14 of the record; byte 15 is ignored. A record shorter than that (a short file
    // line) sets only the settings whose bytes it holds and leaves the others as they are.
    void ShowSettings(std::span<const std::uint8_t> record);
    // Number values are stored as their lowest 8 bits (300 becomes 0x2C); byte 15 is always 255.
    MouseSettingsRecord BuildSettings() const;

    friend bool operator==(const MouseSettings&, const MouseSettings&) = default;
};

} // namespace r27
