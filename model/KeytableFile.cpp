#include "model/KeytableFile.h"

#include <iterator>
#include <string_view>

#include "model/HexNumber.h"

namespace r27 {
namespace {

constexpr std::size_t CustomBytesLine = 1;
constexpr std::size_t LockKeyLine = 2;
constexpr std::size_t MouseLine = 3;

using Kind = FileProblem::Kind;

KeytableReadResult Refuse(Kind kind, std::size_t count, std::string reason) {
    return {std::nullopt, std::move(reason), FileProblem{kind, 0, count}};
}

std::size_t HexLineByteCount(std::u16string_view line) {
    return (line.size() + 1) / 2;
}

// Appends the bytes of a line read pair by pair; a line of odd length reads as if it began with "0".
template <typename Out>
void AppendHexLineBytes(std::u16string_view line, Out out) {
    std::size_t i = 0;
    if (line.size() % 2 != 0) {
        const char16_t pair[2] = {u'0', line[0]};
        *out++ = ReadHexByte(std::u16string_view(pair, 2));
        i = 1;
    }
    for (; i < line.size(); i += 2) {
        *out++ = ReadHexByte(line.substr(i, 2));
    }
}

std::vector<std::uint8_t> HeaderLineBytes(std::u16string_view line, std::size_t limit) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(HexLineByteCount(line));
    AppendHexLineBytes(line, std::back_inserter(bytes));
    if (bytes.size() > limit) {
        bytes.resize(limit);
    }
    return bytes;
}

void AppendUtf16(std::vector<std::uint8_t>& out, std::string_view text) {
    for (char ch : text) {
        out.push_back(static_cast<std::uint8_t>(ch));
        out.push_back(0);
    }
}

void AppendHexLine(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    for (std::uint8_t b : bytes) {
        out.push_back(static_cast<std::uint8_t>(Digits[b >> 4]));
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(Digits[b & 0x0F]));
        out.push_back(0);
    }
    AppendUtf16(out, "\n");
}

// 255 line feeds plus the digits of lines 0-6 and of the 248 image lines, two bytes each.
constexpr std::size_t SavedKeytableSize =
    2 * (KeytableLineCount + 16 + 32 + 2 + 32 + 32 + 16 + 2 + 2 * ImageSize);

} // namespace

std::string KeytableTooLargeReason() {
    return "file is larger than " + std::to_string(MaxKeytableFileSize) +
           " bytes, far too large for a keytable file";
}

KeytableReadResult ParseKeytable(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > MaxKeytableFileSize) {
        return Refuse(Kind::TooLarge, MaxKeytableFileSize, KeytableTooLargeReason());
    }
    if (bytes.empty()) {
        return Refuse(Kind::Empty, 0, "file is empty");
    }
    if (bytes.size() % 2 != 0) {
        return Refuse(Kind::OddByteCount, bytes.size(),
                      "file has an odd number of bytes (" + std::to_string(bytes.size()) +
                          "), so it is no UTF-16 text");
    }

    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }

    // A line runs up to the next line feed, which is removed together with a carriage return right before
    // it: a file whose lines a Windows editor ended with CR LF is the same file. Any other carriage return
    // stays part of its line. The end of the file closes a last line that has no line feed, but does not
    // start an empty one after a line feed.
    std::array<std::u16string_view, KeytableLineCount> lines{};
    std::size_t lineCount = 0;
    const std::u16string_view text(units);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        const bool lineFeed = end != std::u16string_view::npos;
        if (!lineFeed) {
            end = text.size();
        }
        std::u16string_view line = text.substr(start, end - start);
        if (lineFeed && !line.empty() && line.back() == u'\r') {
            line.remove_suffix(1);
        }
        start = end + 1;
        if (!line.empty() && line.front() == u'#') {
            continue;
        }
        if (lineCount == lines.size()) {
            return Refuse(Kind::TooManyLines, KeytableLineCount,
                          "file has more than " + std::to_string(KeytableLineCount) +
                              " lines (comment lines not counted)");
        }
        lines[lineCount++] = line;
    }

    std::size_t imageBytes = 0;
    for (std::size_t i = KeytableImageFirstLine; i < lineCount; ++i) {
        imageBytes += HexLineByteCount(lines[i]);
    }
    if (imageBytes != ImageSize) {
        return Refuse(Kind::WrongImageSize, imageBytes,
                      "image has " + std::to_string(imageBytes) + " bytes, expected " +
                          std::to_string(ImageSize));
    }

    KeytableContent content;
    content.customBytes = HeaderLineBytes(lines[CustomBytesLine], CustomByteCount);
    content.lockKeyByte = ReadHexByte(lines[LockKeyLine]);
    content.mouseBytes = HeaderLineBytes(lines[MouseLine], MouseSettingsSize);
    auto out = content.image.begin();
    for (std::size_t i = KeytableImageFirstLine; i < lineCount; ++i) {
        AppendHexLineBytes(lines[i], out);
        out += static_cast<std::ptrdiff_t>(HexLineByteCount(lines[i]));
    }
    return {std::move(content), {}, {}};
}

std::vector<std::uint8_t> SerializeKeytable(const KeytableData& data) {
    std::vector<std::uint8_t> out;
    out.reserve(SavedKeytableSize);
    AppendUtf16(out, "FFFFFFFFFFFFFFFF\n");
    AppendHexLine(out, data.customBytes);
    AppendHexLine(out, std::span(&data.lockKeyByte, 1));
    AppendHexLine(out, data.mouse);
    AppendUtf16(out, "00000000000000000000000000000000\n");
    AppendUtf16(out, "FFFFFFFFFFFFFFFF\n");
    AppendUtf16(out, "00\n");
    for (std::size_t offset = 0; offset < ImageSize; offset += BlockSize) {
        AppendHexLine(out, std::span(data.image).subspan(offset, BlockSize));
    }
    return out;
}

} // namespace r27
