#include "model/DeviceConfiguration.h"

#include <gtest/gtest.h>

#include <vector>

namespace r27 {
namespace {

TEST(DeviceConfiguration, StartsEmptyInEveryForm) {
    DeviceConfiguration config;
    for (const auto& layer : config.layers) {
        for (auto code : layer) {
            ASSERT_EQ(code, 0xFFFF);
        }
    }
    for (const auto& record : config.macros) {
        for (auto b : record) {
            ASSERT_EQ(b, 0xFF);
        }
    }
    for (auto b : config.image) {
        ASSERT_EQ(b, 0xFF);
    }
}

TEST(DeviceConfiguration, ComposePlacesCellsAndMacrosWhereTheKeypadStoresThem) {
    DeviceConfiguration config;
    config.SetCell(1, 1, 0, 0x1234);    // FN1, row 0, column 1
    config.SetCell(0, 0, 0, 0xE004);    // Default, first cell
    config.SetCell(2, 15, 23, 0xABCD);  // FN2, last cell
    config.SetMacroByte(0, 0, 2);       // macro 0 mode
    config.SetMacroByte(175, 31, 0x42); // last byte of the last macro
    config.ComposeImage();

    EXPECT_EQ(config.image[0x0000], 0x04);
    EXPECT_EQ(config.image[0x0001], 0xE0);
    EXPECT_EQ(config.image[0x0302], 0x34);
    EXPECT_EQ(config.image[0x0303], 0x12);
    EXPECT_EQ(config.image[0x08FE], 0xCD);
    EXPECT_EQ(config.image[0x08FF], 0xAB);
    EXPECT_EQ(config.image[0x0900], 2);           // block 72 is macro 0
    EXPECT_EQ(config.image[ImageSize - 1], 0x42); // block 247 ends with macro 175
    EXPECT_EQ(config.image[32 * 24 + 2], 0x34);   // block 24, byte 2c with c = 1
}

TEST(DeviceConfiguration, ComposeThenParseKeepsEveryCellAndMacroByte) {
    DeviceConfiguration config;
    for (std::size_t l = 0; l < LayerCount; ++l) {
        for (std::size_t i = 0; i < LayerCells; ++i) {
            config.layers[l][i] = static_cast<KeyAssignmentCode>(l * 4099 + i * 37);
        }
    }
    for (std::size_t m = 0; m < MacroCount; ++m) {
        for (std::size_t k = 0; k < MacroRecordSize; ++k) {
            config.macros[m][k] = static_cast<std::uint8_t>(m * 7 + k);
        }
    }
    const auto layers = config.layers;
    const auto macros = config.macros;
    config.ComposeImage();
    config.ResetLayers();
    config.ResetMacros();
    config.ParseLayers();
    config.ParseMacros();
    EXPECT_EQ(config.layers, layers);
    EXPECT_EQ(config.macros, macros);
}

TEST(DeviceConfiguration, ReplaceImageTakesOnlyExactlySizedImages) {
    DeviceConfiguration config;
    for (std::size_t size : {std::size_t{0}, ImageSize - 1, ImageSize + 1}) {
        std::vector<std::uint8_t> bytes(size, 0x11);
        EXPECT_FALSE(config.ReplaceImage(bytes)) << size;
        EXPECT_EQ(config.image[0], 0xFF) << size;
    }
    std::vector<std::uint8_t> bytes(ImageSize, 0x22);
    EXPECT_TRUE(config.ReplaceImage(bytes));
    EXPECT_EQ(config.image[ImageSize - 1], 0x22);
}

TEST(DeviceConfiguration, StaleImageIsWhatAParseRestores) {
    // A parse after a refused replacement brings back the image as it stood, dropping later edits; the
    // file reader must therefore refuse a bad file before anything reaches the configuration.
    DeviceConfiguration config;
    config.SetCell(0, 12, 6, 0x0004);
    EXPECT_FALSE(config.ReplaceImage(std::vector<std::uint8_t>(7935, 0)));
    config.ParseLayers();
    EXPECT_EQ(config.Cell(0, 12, 6), 0xFFFF);
}

// Equality is that of the layers and macros: an image not yet composed from them must not make two equal
// configurations differ, and every cell and macro byte counts.
TEST(DeviceConfiguration, EqualWhenLayersAndMacrosAreWhateverTheImage) {
    DeviceConfiguration config;
    DeviceConfiguration other;
    other.image[100] = 0x12;
    EXPECT_EQ(config, other);
    other.SetCell(2, 15, 23, 0x0004);
    EXPECT_NE(config, other);
    other = config;
    other.SetMacroByte(175, 31, 0x04);
    EXPECT_NE(config, other);
    config.SetMacroByte(175, 31, 0x04);
    EXPECT_EQ(config, other);
}

TEST(DeviceConfiguration, CellsOutsideTheMatrixReadEmptyAndIgnoreWrites) {
    DeviceConfiguration config;
    const auto before = config.layers;
    config.SetCell(0, 16, 0, 0x0004);
    config.SetCell(0, 0, 24, 0x0004);
    config.SetCell(3, 0, 0, 0x0004);
    config.SetMacroByte(176, 0, 1);
    config.SetMacroByte(0, 32, 1);
    EXPECT_EQ(config.layers, before);
    EXPECT_EQ(config.Cell(0, 16, 0), 0xFFFF);
    EXPECT_EQ(config.Cell(0, 0, 24), 0xFFFF);
    EXPECT_EQ(config.MacroByte(176, 0), 0xFF);
    EXPECT_EQ(CellIndex(12, 6), 108u);
    EXPECT_EQ(CellIndex(3, 0), 3u);
}

} // namespace
} // namespace r27
