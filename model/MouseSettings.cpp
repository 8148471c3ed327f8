#include "model/MouseSettings.h"

namespace r27 {
namespace {

// Function code by list position.
constexpr std::array<std::uint8_t, 5> FunctionCodes{0, 1, 2, 255, 3};

constexpr std::size_t FunctionByte = 0;
constexpr std::size_t OptionByte = 1;
constexpr std::size_t AxisMinimumByte = 2;
constexpr std::size_t AxisMaximumByte = 3;
constexpr std::size_t DeadZoneXYByte = 4;
constexpr std::size_t DeadZoneZByte = 5;
constexpr std::size_t BallisticOptionByte = 6;
constexpr std::size_t BallisticTableByte = 7;
constexpr std::size_t LastShownByte = 14;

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

std::uint8_t LowestByte(int value) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

} // namespace

std::uint8_t MouseFunctionCode(std::optional<int> position) {
    if (!position || *position < 0 || static_cast<std::size_t>(*position) >= FunctionCodes.size()) {
        return 0;
    }
    return FunctionCodes[static_cast<std::size_t>(*position)];
}

int MouseFunctionPosition(std::uint8_t code) {
    for (std::size_t position = 0; position < FunctionCodes.size(); ++position) {
        if (FunctionCodes[position] == code) {
            return static_cast<int>(position);
        }
    }
    return MouseFunctionOffPosition;
}

void MouseSettings::ShowSettings(std::span<const std::uint8_t> record) {
    const auto has = [&](std::size_t byte) { return byte < record.size() && byte <= LastShownByte; };
    if (has(FunctionByte)) {
        function = MouseFunctionPosition(record[FunctionByte]);
    }
    if (has(OptionByte)) {
        UnpackBits(record[OptionByte], options);
    }
    int* const numbers[] = {&axisMinimum, &axisMaximum, &deadZoneXY, &deadZoneZ};
    for (std::size_t i = 0; i < 4; ++i) {
        if (has(AxisMinimumByte + i)) {
            *numbers[i] = record[AxisMinimumByte + i];
        }
    }
    if (has(BallisticOptionByte)) {
        UnpackBits(record[BallisticOptionByte], ballisticOptions);
    }
    for (std::size_t i = 0; i < ballisticTable.size(); ++i) {
        if (has(BallisticTableByte + i)) {
            ballisticTable[i] = record[BallisticTableByte + i];
        }
    }
}

MouseSettingsRecord MouseSettings::BuildSettings() const {
    MouseSettingsRecord record;
    record.fill(0xFF);
    record[FunctionByte] = MouseFunctionCode(function);
    record[OptionByte] = PackBits(options);
    record[AxisMinimumByte] = LowestByte(axisMinimum);
    record[AxisMaximumByte] = LowestByte(axisMaximum);
    record[DeadZoneXYByte] = LowestByte(deadZoneXY);
    record[DeadZoneZByte] = LowestByte(deadZoneZ);
    record[BallisticOptionByte] = PackBits(ballisticOptions);
    for (std::size_t i = 0; i < ballisticTable.size(); ++i) {
        record[BallisticTableByte + i] = LowestByte(ballisticTable[i]);
    }
    return record;
}

} // namespace r27
