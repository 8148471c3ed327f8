/*
 * Tests the keytable text format. SerializeKeytable writes UTF-16 little-endian text: seven header
 * lines, then the device image as hex lines. ParseKeytable reads that text back into KeytableData,
 * or fails with a message and a FileProblem. The helpers build expected files by hand: SavedLines
 * gives the saved lines, Join adds line ends, Utf16 widens each char, and Hex prints bytes. The
 * tests cover the exact saved bytes, a save and open round trip through EditorFileState, the
 * variants the reader accepts, how header lines are read as numbers, refusals, and defaults for
 * values a file does not reach.
 */
#include "model/KeytableFile.h"
#include "model/EditorFileState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace r27 {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// Each char becomes two bytes, low byte first. This is UTF-16 little-endian only for ASCII, which
// is all the text these tests use.
Bytes Utf16(const std::string& text) {
    Bytes bytes;
    for (char ch : text) {
        bytes.push_back(static_cast<std::uint8_t>(ch));
        bytes.push_back(0);
    }
    return bytes;
}

// Two upper-case digits per byte, high nibble first, e.g. 0x3C gives "3C".
std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 15];
    }
    return text;
}

// An image where every byte tells its offset apart, so that a shift or a lost line shows.
DeviceImage PatternImage() {
    // On its own, i * 7 repeats every 256 bytes; adding i / 256 shifts each 256-byte stretch by
    // one, so offsets 0 and 256 give 0x00 and 0x01.
    DeviceImage image;
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF);
    }
    return image;
}

// The lines of a file as Save writes them, without line feeds, so that cases can change them.
std::vector<std::string> SavedLines(const DeviceImage& image, const std::string& line1 = std::string(32, 'F'),
                                    const std::string& line2 = "00",
                                    const std::string& line3 = "FF003CB91E0A000305080A0D0F1214FF") {
    std::vector<std::string> lines{"FFFFFFFFFFFFFFFF", line1, line2, line3, std::string(32, '0'),
                                   "FFFFFFFFFFFFFFFF", "00"};
    for (std::size_t offset = 0; offset < ImageSize; offset += BlockSize) {
        lines.push_back(Hex(image.data() + offset, BlockSize));
    }
    return lines;
}

// Every line, the last one too, gets the end; a file without a final line end is made by trimming
// the result.
std::string Join(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string text;
    for (const auto& line : lines) {
        text += line + end;
    }
    return text;
}

TEST(KeytableFile, SavedFileHasTheExactLayout) {
    EditorFileState state;
    state.customBytes[0] = 0x01;
    state.customBytes[15] = 0xAB;
    state.lockKeys = {2, 5};
    state.configuration.SetCell(1, 1, 0, 0x1234);
    state.configuration.SetMacroByte(175, 31, 0x42);
    const Bytes bytes = SerializeKeytable(state.BuildKeytable());

    state.configuration.ComposeImage();
    const auto lines = SavedLines(state.configuration.image, "01" + std::string(28, 'F') + "AB", "52");
    EXPECT_EQ(bytes, Utf16(Join(lines)));
    // 16259 code units: 132 header characters, 248 image lines of 64 digits (15872), and 255 line
    // feeds, at two bytes each.
    EXPECT_EQ(bytes.size(), 32518u);
    // 255 lines are 7 header lines and 248 image lines, so an image line holds 7936 / 248 = 32
    // bytes. The cell value 0x1234 appears as 3412, low byte first.
    EXPECT_EQ(lines.size(), 255u);
    EXPECT_EQ(lines[7 + 24].substr(4, 4), "3412"); // FN1 row 0 is block 24, column 1 at byte 2
}

// Custom bytes, the mouse function and one cell are first made unlike a fresh start. The output
// matches an all-FF image with the default header only if LoadDefaults resets every one of them.
TEST(KeytableFile, NewThenSaveWritesTheFreshStartContent) {
    EditorFileState state;
    state.customBytes.fill(0);
    state.mouse.function = 0;
    state.configuration.SetCell(0, 12, 6, 0x00FF);
    state.LoadDefaults();
    DeviceImage empty;
    empty.fill(0xFF);
    EXPECT_EQ(SerializeKeytable(state.BuildKeytable()), Utf16(Join(SavedLines(empty))));
}

TEST(KeytableFile, SaveThenOpenGivesEverythingBack) {
    EditorFileState saved;
    for (std::size_t i = 0; i < CustomByteCount; ++i) {
        saved.customBytes[i] = static_cast<std::uint8_t>(i * 17);
    }
    saved.lockKeys = {4, 1};
    saved.mouse.function = 4;
    saved.mouse.options = {true, false, true, false, false, true, false, true};
    saved.mouse.ballisticOptions = {false, true, false, true};
    saved.mouse.axisMinimum = 7;
    saved.mouse.ballisticTable[5] = 200;
    // Each layer cell gets a distinct code, l * 1000 + i * 3, and the macros get bytes at both
    // ends. A swapped layer, a lost cell or a cut-off macro would then fail the comparison after
    // the round trip.
    for (std::size_t l = 0; l < LayerCount; ++l) {
        for (std::size_t i = 0; i < LayerCells; ++i) {
            saved.configuration.layers[l][i] = static_cast<KeyAssignmentCode>(l * 1000 + i * 3);
        }
    }
    saved.configuration.SetMacroByte(0, 0, 2);
    saved.configuration.SetMacroByte(0, 1, 3);
    saved.configuration.SetMacroByte(175, 31, 0x04);

    const auto result = ParseKeytable(SerializeKeytable(saved.BuildKeytable()));
    ASSERT_TRUE(result) << result.error;
    const EditorFileState opened = EditorFileState::FromKeytable(*result.content);
    EXPECT_EQ(opened.customBytes, saved.customBytes);
    EXPECT_EQ(opened.lockKeys, saved.lockKeys);
    EXPECT_EQ(opened.mouse, saved.mouse);
    EXPECT_EQ(opened.configuration.layers, saved.configuration.layers);
    EXPECT_EQ(opened.configuration.macros, saved.configuration.macros);
}

// Files that must read as the saved file would, or with the header values given.
TEST(KeytableFile, ReadsTheVariantsThatOpenAccepts) {
    const DeviceImage image = PatternImage();
    const auto saved = SavedLines(image);

    // Comments go before the header, between header lines, among the image lines, and as the last
    // line with no line feed; none may take a line's place.
    auto commented = saved;
    commented.insert(commented.begin() + 100, "# between image lines");
    commented.insert(commented.begin() + 3, "#");
    commented.insert(commented.begin(), "# first");
    commented.push_back("#last, without line feed");

    auto lower = saved;
    for (auto& line : lower) {
        for (auto& ch : line) {
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
    }

    // Joining pairs of image lines means the reader must take image digits across line breaks of
    // any width, not one block per line.
    auto wideLines = std::vector<std::string>(saved.begin(), saved.begin() + 7);
    for (std::size_t i = 7; i < saved.size(); i += 2) {
        wideLines.push_back(saved[i] + saved[i + 1]); // 124 lines of 128 digits
    }

    auto oneLine = std::vector<std::string>(saved.begin(), saved.begin() + 7);
    oneLine.push_back("");
    for (std::size_t i = 7; i < saved.size(); ++i) {
        oneLine.back() += saved[i];
    }

    std::string noFinalFeed = Join(saved);
    // Drops only the final line feed.
    noFinalFeed.pop_back();

    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes marked = Utf16(Join(saved));
    marked.insert(marked.begin(), {0xFF, 0xFE});
    const Case cases[] = {
        {"saved", Utf16(Join(saved))},
        {"comments anywhere", Utf16(Join(commented))},
        {"lower-case digits", Utf16(Join(lower))},
        {"byte-order mark on line 0", marked},
        {"image in 128-digit lines", Utf16(Join(wideLines))},
        {"image in one line", Utf16(Join(oneLine))},
        {"no final line feed", Utf16(noFinalFeed)},
    };
    for (const auto& c : cases) {
        const auto result = ParseKeytable(c.bytes);
        ASSERT_TRUE(result) << c.name << ": " << result.error;
        EXPECT_EQ(result.content->image, image) << c.name;
        EXPECT_EQ(result.content->customBytes, Bytes(16, 0xFF)) << c.name;
        EXPECT_EQ(result.content->lockKeyByte, 0) << c.name;
        EXPECT_EQ(result.content->mouseBytes,
                  Bytes(DefaultMouseSettingsRecord.begin(), DefaultMouseSettingsRecord.end()))
            << c.name;
    }
}

TEST(KeytableFile, ReadsHeaderLinesByTheNumberRule) {
    DeviceImage image;
    image.fill(0xFF);
    struct Case {
        std::string line1, line2, line3;
        Bytes custom;
        std::uint8_t lock;
        Bytes mouse;
    };
    const Case cases[] = {
        {"ABC", "5A", "", {0x0A, 0xBC}, 0x5A, {}},
        {"", "", "1G-1  G1+F", {}, 0x00, {0x01, 0xFF, 0x00, 0x00, 0x0F}},
        {std::string(40, '1'), "  -0x3", "0x12", Bytes(16, 0x11), 0xFD, {0x00, 0x12}},
        {"12\r", "A5\r", "FF\r", {0x12}, 0xA5, {0xFF}},             // CR LF ends the line
        {"1\r2", "A\r5", "F\rF", {0x01, 0x02}, 0x0A, {0x0F, 0x0F}}, // any other CR is read as a blank
        {"#x", "123456789", "", {}, 0xFF, {}},                      // too large a number reads FFFFFFFF
    };
    for (const auto& c : cases) {
        auto lines = SavedLines(image, c.line1, c.line2, c.line3);
        if (c.line1 == "#x") {
            lines.insert(lines.begin() + 1, "#x"); // a comment does not take line 1's place
            lines[2] = "";
        }
        const auto result = ParseKeytable(Utf16(Join(lines)));
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(result.content->customBytes, c.custom) << c.line1;
        EXPECT_EQ(result.content->lockKeyByte, c.lock) << c.line2;
        EXPECT_EQ(result.content->mouseBytes, c.mouse) << c.line3;
    }
}

// A Windows text editor that saves a keytable file ends its lines with CR LF; the file stays the same.
TEST(KeytableFile, LinesEndedWithCrLfReadAsTheSameFile) {
    auto lines = SavedLines(PatternImage(), "00112233445566778899AABBCCDDEEFF", "52");
    lines.insert(lines.begin() + 9, "# a comment");
    // The LF-only parse, with distinct custom bytes and a comment among the image lines, is the
    // reference that each CR LF variant must match.
    const auto expected = ParseKeytable(Utf16(Join(lines)));
    ASSERT_TRUE(expected) << expected.error;
    std::string headerOnly;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only lines before KeytableImageFirstLine get CR LF, so one file mixes both line endings.
        headerOnly += lines[i] + (i < KeytableImageFirstLine ? "\r\n" : "\n");
    }
    const std::string crLf = Join(lines, "\r\n");
    for (const auto& [name, text] : {std::pair{"every line", crLf}, std::pair{"the header only", headerOnly},
                                     std::pair{"no final line end", crLf.substr(0, crLf.size() - 2)}}) {
        const auto result = ParseKeytable(Utf16(text));
        ASSERT_TRUE(result) << name << ": " << result.error;
        EXPECT_EQ(result.content->customBytes, expected.content->customBytes) << name;
        EXPECT_EQ(result.content->lockKeyByte, expected.content->lockKeyByte) << name;
        EXPECT_EQ(result.content->mouseBytes, expected.content->mouseBytes) << name;
        EXPECT_EQ(result.content->image, expected.content->image) << name;
    }
}

TEST(KeytableFile, RefusesFilesThatCannotBeAppliedAsAWhole) {
    DeviceImage image;
    image.fill(0xFF);
    const auto saved = SavedLines(image);

    // Two digits fewer is one byte short (7935). One digit more gives 7937, so a lone trailing
    // digit is counted as a byte in the message.
    auto shortImage = saved;
    shortImage.back().pop_back();
    shortImage.back().pop_back();
    auto longImage = saved;
    longImage.back() += "0";
    auto extraLine = saved;
    // An empty line still counts as a line, which makes 256.
    extraLine.push_back("");
    auto headerOnly = std::vector<std::string>(saved.begin(), saved.begin() + 7);
    Bytes odd = Utf16(Join(saved));
    // One more byte makes 32519, an odd count.
    odd.push_back('\n');
    // The appended line feed makes the byte count even (16260), so this 8-bit text is refused
    // while being read as UTF-16, not by the odd-count check.
    const std::string eightBit = Join(saved) + "\n";

    using Kind = FileProblem::Kind;
    struct Case {
        const char* name;
        Bytes bytes;
        std::string error;
        FileProblem problem;
    };
    // The third FileProblem field carries the number the message reports. The too-large input is
    // MaxKeytableFileSize + 2 bytes, an even count, so only the size check can refuse it.
    const Case cases[] = {
        {"empty", {}, "file is empty", {Kind::Empty, 0, 0}},
        {"one byte short",
         Utf16(Join(shortImage)),
         "image has 7935 bytes, expected 7936",
         {Kind::WrongImageSize, 0, 7935}},
        {"one digit more",
         Utf16(Join(longImage)),
         "image has 7937 bytes, expected 7936",
         {Kind::WrongImageSize, 0, 7937}},
        {"header only",
         Utf16(Join(headerOnly)),
         "image has 0 bytes, expected 7936",
         {Kind::WrongImageSize, 0, 0}},
        {"256 lines",
         Utf16(Join(extraLine)),
         "file has more than 255 lines (comment lines not counted)",
         {Kind::TooManyLines, 0, 255}},
        {"half a code unit",
         odd,
         "file has an odd number of bytes (32519), so it is no UTF-16 text",
         {Kind::OddByteCount, 0, 32519}},
        {"8-bit text",
         Bytes(eightBit.begin(), eightBit.end()),
         "image has 0 bytes, expected 7936",
         {Kind::WrongImageSize, 0, 0}},
        {"too large",
         Bytes(MaxKeytableFileSize + 2, '#'),
         "file is larger than 1048576 bytes, far too large for a keytable file",
         {Kind::TooLarge, 0, MaxKeytableFileSize}},
    };
    for (const auto& c : cases) {
        const auto result = ParseKeytable(c.bytes);
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.problem, c.problem) << c.name;
    }
}

// What a file does not reach takes the fresh-start value, never what was open before.
TEST(KeytableFile, ShortHeaderLinesGiveTheFreshStartValues) {
    DeviceImage image;
    image.fill(0xFF);
    const auto result = ParseKeytable(Utf16(Join(SavedLines(image, "0102", "5A", "0000"))));
    ASSERT_TRUE(result);
    const auto data = EditorFileState::FromKeytable(*result.content).BuildKeytable();
    EXPECT_EQ(Hex(data.customBytes.data(), 16), "0102" + std::string(28, 'F'));
    EXPECT_EQ(data.lockKeyByte, 0x5A);
    EXPECT_EQ(Hex(data.mouse.data(), 16), "0000" + std::string("3CB91E0A000305080A0D0F1214FF"));
}

} // namespace
} // namespace r27
