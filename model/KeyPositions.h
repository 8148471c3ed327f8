#pragma once

#include <array>
#include <cstddef>

namespace r27 {

// Where the keypad's 30 keys sit in the controller's key matrix. Keys are numbered as the key pages show
// them, five to an on-screen row: key i lies in matrix column 12, 13, 14, 15, 2, 3 for i / 5 = 0 .. 5 and
// matrix row 6, 8, 4, 2, 0 for i % 5 = 0 .. 4. Each on-screen row is thus one matrix column.
struct KeyPosition {
    unsigned column;
    unsigned row;
};

inline constexpr std::size_t KeypadKeyCount = 30;

constexpr KeyPosition KeyPositionOf(std::size_t keyIndex) {
    constexpr std::array<unsigned, 6> Columns{12, 13, 14, 15, 2, 3};
    constexpr std::array<unsigned, 5> Rows{6, 8, 4, 2, 0};
    return {Columns[(keyIndex / 5) % Columns.size()], Rows[keyIndex % 5]};
}

} // namespace r27
