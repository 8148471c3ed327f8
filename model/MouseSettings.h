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
