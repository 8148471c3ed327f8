/*
 * Converts between the mouse settings byte record and the MouseSettings fields shown on the
 * settings page, and supplies that page's labels in German or English. ShowSettings reads a record
 * that may be short and sets only the fields whose bytes it holds; the other fields keep their
 * values. BuildSettings writes a full record: it starts from all 0xFF, so any byte that no field
 * covers stays 0xFF. FunctionCodes maps list positions to function codes in one direction and
 * codes back to positions in the other.
 */
#include "model/MouseSettings.h"

namespace r27 {
namespace {

// Function code by list position.
constexpr std::array<std::uint8_t, 5> FunctionCodes{0, 1, 2, 255, 3};

namespace Byte = MouseSettingsByte;

// Bit i of the result is element i, so {true, false, true} gives 0x05.
template <std::size_t N>
std::uint8_t PackBits(const std::array<bool, N>& bits) {
    unsigned byte = 0;
    for (std::size_t i = 0; i < N; ++i) {
        byte |= bits[i] ? (1u << i) : 0u;
    }
    return static_cast<std::uint8_t>(byte);
}

template <std::size_t N>
void UnpackBits(std::uint8_t byte, std::array<bool, N>& bits) {
    for (std::size_t i = 0; i < N; ++i) {
        bits[i] = (byte >> i) & 1u;
    }
}

// Keeps the low eight bits of the value's two's-complement form, so 300 gives 44 and -1 gives 255.
std::uint8_t LowestByte(int value) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

} // namespace

std::string_view MouseFunctionName(int position, TextLanguage language) {
    static constexpr std::array<std::string_view, MouseFunctionCount> German{
        "Rollkugel", "Steuerknüppel", "Vier-Quadranten-Sensor", "Aus", "Vier-Quadranten-Sensor (langsam)"};
    static constexpr std::array<std::string_view, MouseFunctionCount> English{
        "Trackball", "Joystick", "4 quadrant sensor", "Off", "4 quadrant sensor (SLOW)"};
    // Any language other than German gets the English names.
    const auto& names = language == TextLanguage::German ? German : English;
    // A position outside the table gives an empty name rather than an out-of-range read.
    return position >= 0 && position < MouseFunctionCount ? names[static_cast<std::size_t>(position)]
                                                          : std::string_view{};
}

std::string_view MouseOptionName(std::size_t bit, TextLanguage language) {
    // The mouse options page's labels, as the language modules give them.
    static constexpr std::array<std::string_view, MouseOptionCount> German{
        "Analoges Rad",     "Optisches Rad",       "Automatische Zentrierung", "Automatische Weite",
        "Reduzierte Weite", "Invertierte X-Achse", "Invertierte Y-Achse",      "Invertierte Z-Achse"};
    static constexpr std::array<std::string_view, MouseOptionCount> English{
        "Analogue Wheel", "Optical Wheel",   "Automatic Centring", "Automatic Range",
        "Reduced Range",  "Inverted X Axis", "Inverted Y Axis",    "Inverted Z Axis"};
    return bit < MouseOptionCount ? (language == TextLanguage::German ? German : English)[bit]
                                  : std::string_view{};
}

std::string_view MouseBallisticOptionName(std::size_t bit, TextLanguage language) {
    static constexpr std::array<std::string_view, MouseBallisticOptionCount> German{"X", "Y", "Z",
                                                                                    "Z langsam"};
    static constexpr std::array<std::string_view, MouseBallisticOptionCount> English{"X", "Y", "Z",
                                                                                     "Z Slow mode"};
    return bit < MouseBallisticOptionCount ? (language == TextLanguage::German ? German : English)[bit]
                                           : std::string_view{};
}

std::uint8_t MouseFunctionCode(std::optional<int> position) {
    // A missing or out-of-range position writes code 0, the same code as position 0.
    if (!position || *position < 0 || static_cast<std::size_t>(*position) >= FunctionCodes.size()) {
        return 0;
    }
    return FunctionCodes[static_cast<std::size_t>(*position)];
}

// Code 255 gives position 3 and code 3 gives position 4. A code not in the table gives
// MouseFunctionOffPosition.
int MouseFunctionPosition(std::uint8_t code) {
    for (std::size_t position = 0; position < FunctionCodes.size(); ++position) {
        if (FunctionCodes[position] == code) {
            return static_cast<int>(position);
        }
    }
    return MouseFunctionOffPosition;
}

void MouseSettings::ShowSettings(std::span<const std::uint8_t> record) {
    // A byte is used only when the record holds it and it is not past Byte::LastShown. Bytes after
    // LastShown never change a field, even in a full record.
    const auto has = [&](std::size_t byte) { return byte < record.size() && byte <= Byte::LastShown; };
    if (has(Byte::Function)) {
        function = MouseFunctionPosition(record[Byte::Function]);
    }
    if (has(Byte::Options)) {
        UnpackBits(record[Byte::Options], options);
    }
    // The four numbers are read from four consecutive bytes starting at AxisMinimum, in this
    // order.
    int* const numbers[] = {&axisMinimum, &axisMaximum, &deadZoneXY, &deadZoneZ};
    for (std::size_t i = 0; i < 4; ++i) {
        if (has(Byte::AxisMinimum + i)) {
            *numbers[i] = record[Byte::AxisMinimum + i];
        }
    }
    if (has(Byte::BallisticOptions)) {
        UnpackBits(record[Byte::BallisticOptions], ballisticOptions);
    }
    // Each table entry takes its byte only when the record reaches that far, so a short record
    // updates only the leading entries.
    for (std::size_t i = 0; i < ballisticTable.size(); ++i) {
        if (has(Byte::BallisticTable + i)) {
            ballisticTable[i] = record[Byte::BallisticTable + i];
        }
    }
}

MouseSettingsRecord MouseSettings::BuildSettings() const {
    MouseSettingsRecord record;
    // Bytes without a field stay 0xFF in the written record.
    record.fill(0xFF);
    record[Byte::Function] = MouseFunctionCode(function);
    record[Byte::Options] = PackBits(options);
    record[Byte::AxisMinimum] = LowestByte(axisMinimum);
    record[Byte::AxisMaximum] = LowestByte(axisMaximum);
    record[Byte::DeadZoneXY] = LowestByte(deadZoneXY);
    record[Byte::DeadZoneZ] = LowestByte(deadZoneZ);
    record[Byte::BallisticOptions] = PackBits(ballisticOptions);
    for (std::size_t i = 0; i < ballisticTable.size(); ++i) {
        record[Byte::BallisticTable + i] = LowestByte(ballisticTable[i]);
    }
    return record;
}

} // namespace r27
