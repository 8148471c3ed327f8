/*
 * Holds the key layers and macro records beside a flat byte image and converts between them.
 * ComposeImage writes the layers, then the macros, into the image; ParseLayers and ParseMacros
 * read them back. ReplaceImage only swaps in bytes of exactly the image size, and parsing is a
 * separate step. Cell and macro accessors answer a default for out-of-range indices and drop such
 * writes.
 */
#include "model/DeviceConfiguration.h"

#include <algorithm>

namespace r27 {

DeviceConfiguration::DeviceConfiguration() {
    ResetLayers();
    ResetMacros();
    ResetImage();
}

void DeviceConfiguration::ResetLayers() {
    for (auto& layer : layers) {
        layer.fill(NoAssignment);
    }
}

void DeviceConfiguration::ResetMacros() {
    for (auto& record : macros) {
        record.fill(0xFF);
    }
}

void DeviceConfiguration::ResetImage() {
    image.fill(0xFF);
}

// Each code is stored low byte first, so 0x1234 becomes 0x34, 0x12. Macro records follow the last
// layer with no gap. Bytes after the last record keep whatever the image held before.
void DeviceConfiguration::ComposeImage() {
    std::size_t offset = 0;
    for (const auto& layer : layers) {
        for (KeyAssignmentCode code : layer) {
            image[offset++] = static_cast<std::uint8_t>(code & 0xFF);
            image[offset++] = static_cast<std::uint8_t>(code >> 8);
        }
    }
    for (const auto& record : macros) {
        offset =
            std::copy(record.begin(), record.end(), image.begin() + static_cast<std::ptrdiff_t>(offset)) -
            image.begin();
    }
}

void DeviceConfiguration::ParseLayers() {
    std::size_t offset = 0;
    for (auto& layer : layers) {
        for (auto& code : layer) {
            // The reverse of composing: the bytes 0x34, 0x12 give 0x1234.
            code = static_cast<KeyAssignmentCode>(image[offset] | (image[offset + 1] << 8));
            offset += 2;
        }
    }
}

void DeviceConfiguration::ParseMacros() {
    for (std::size_t m = 0; m < MacroCount; ++m) {
        const auto first =
            image.begin() + static_cast<std::ptrdiff_t>(MacroImageOffset + m * MacroRecordSize);
        std::copy(first, first + MacroRecordSize, macros[m].begin());
    }
}

// On a size mismatch it returns false and leaves the image untouched. The layers and macros are
// not parsed again here.
bool DeviceConfiguration::ReplaceImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != ImageSize) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return true;
}

// An out-of-range layer or a cell outside the matrix reads as NoAssignment.
KeyAssignmentCode DeviceConfiguration::Cell(std::size_t layer, unsigned column, unsigned row) const {
    if (layer >= LayerCount || !IsCellInMatrix(column, row)) {
        return NoAssignment;
    }
    return layers[layer][CellIndex(column, row)];
}

void DeviceConfiguration::SetCell(std::size_t layer, unsigned column, unsigned row, KeyAssignmentCode code) {
    if (layer < LayerCount && IsCellInMatrix(column, row)) {
        layers[layer][CellIndex(column, row)] = code;
    }
}

// Out-of-range indices read as 0xFF, the value ResetMacros fills records with.
std::uint8_t DeviceConfiguration::MacroByte(std::size_t macro, std::size_t byte) const {
    if (macro >= MacroCount || byte >= MacroRecordSize) {
        return 0xFF;
    }
    return macros[macro][byte];
}

void DeviceConfiguration::SetMacroByte(std::size_t macro, std::size_t byte, std::uint8_t value) {
    if (macro < MacroCount && byte < MacroRecordSize) {
        macros[macro][byte] = value;
    }
}

} // namespace r27
