#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/KeyAssignmentCode.h"

namespace r27 {

// The keypad's configuration memory and the structured working copy the editor edits.
//
// Image layout (7936 bytes, 248 blocks of 32 bytes; block n is bytes 32n..32n+31):
//   0x0000-0x02FF  blocks  0-23   layer Default, 384 codes, little-endian, row by row
//   0x0300-0x05FF  blocks 24-47   layer FN1
//   0x0600-0x08FF  blocks 48-71   layer FN2
//   0x0900-0x1EFF  blocks 72-247  macro records 0..175, 32 bytes each
// Every empty byte is 0xFF.

inline constexpr std::size_t LayerRows = 24;
inline constexpr std::size_t LayerColumns = 16;
inline constexpr std::size_t LayerCells = LayerRows * LayerColumns;
inline constexpr std::size_t LayerCount = 3;
inline constexpr std::size_t MacroCount = 176;
inline constexpr std::size_t MacroRecordSize = 32;
inline constexpr std::size_t MacroStepCount = MacroRecordSize - 1;
inline constexpr std::size_t BlockSize = 32;
inline constexpr std::size_t ImageSize = 7936;
inline constexpr std::size_t BlockCount = ImageSize / BlockSize;
inline constexpr std::size_t MacroImageOffset = LayerCount * LayerCells * 2;
inline constexpr std::uint8_t MacroNotInUse = 0xFF;
inline constexpr std::uint8_t EmptyStep = 0xFF;

static_assert(MacroImageOffset + MacroCount * MacroRecordSize == ImageSize);

enum class LayerIndex : std::size_t { Default = 0, Fn1 = 1, Fn2 = 2 };

// One layer of the controller's 24 x 16 key matrix, stored row by row.
using KeyLayer = std::array<KeyAssignmentCode, LayerCells>;
// Byte 0 is the mode (0xFF = not in use), bytes 1..31 the steps (0xFF = empty).
using MacroRecord = std::array<std::uint8_t, MacroRecordSize>;
using DeviceImage = std::array<std::uint8_t, ImageSize>;

constexpr bool IsCellInMatrix(unsigned column, unsigned row) {
    return column < LayerColumns && row < LayerRows;
}
constexpr std::size_t CellIndex(unsigned column, unsigned row) {
    return row * LayerColumns + column;
}

// Holds the configuration in both forms. The structured form (layers, macros) is always current; the image
// is current only right after ComposeImage, a successful ReplaceImage or a read from the keypad.
class DeviceConfiguration {
public:
    DeviceConfiguration();

    void ResetLayers();
    void ResetMacros();
    void ResetImage();
    void ComposeImage();
    void ParseLayers();
    void ParseMacros();
    // Takes bytes as the new image only when there are exactly ImageSize of them; returns whether it did.
    bool ReplaceImage(std::span<const std::uint8_t> bytes);

    // Cell access with the matrix bounds: a cell outside the matrix reads 0xFFFF and a write to it is
    // dropped, as is an access to a layer index of 3 or more.
    KeyAssignmentCode Cell(std::size_t layer, unsigned column, unsigned row) const;
    void SetCell(std::size_t layer, unsigned column, unsigned row, KeyAssignmentCode code);
    // A macro byte outside the 176 x 32 records reads 0xFF and a write to it is dropped.
    std::uint8_t MacroByte(std::size_t macro, std::size_t byte) const;
    void SetMacroByte(std::size_t macro, std::size_t byte, std::uint8_t value);

    std::array<KeyLayer, LayerCount> layers;
    std::array<MacroRecord, MacroCount> macros;
    DeviceImage image;

    // Equal when the layers and macros are: they are the configuration, and the image is only their
    // composed form, which may be stale in between.
    friend bool operator==(const DeviceConfiguration& a, const DeviceConfiguration& b) {
        return a.layers == b.layers && a.macros == b.macros;
    }
};

} // namespace r27
