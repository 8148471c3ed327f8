#include "model/KeytableFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string_view>
#include <system_error>

#include "model/HexNumber.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t CustomBytesLine = 1;
constexpr std::size_t LockKeyLine = 2;
constexpr std::size_t MouseLine = 3;

KeytableReadResult Refuse(std::string reason) {
    return {std::nullopt, std::move(reason)};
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

std::string Located(const fs::path& path, std::string_view reason) {
    return path.string() + ": " + std::string(reason);
}

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

KeytableReadResult ParseKeytable(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > MaxKeytableFileSize) {
        return Refuse("file is larger than " + std::to_string(MaxKeytableFileSize) +
                      " bytes, far too large for a keytable file");
    }
    if (bytes.empty()) {
        return Refuse("file is empty");
    }
    if (bytes.size() % 2 != 0) {
        return Refuse("file has an odd number of bytes (" + std::to_string(bytes.size()) +
                      "), so it is no UTF-16 text");
    }

    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }

    // A line runs up to the next line feed, which is removed; nothing else is stripped. The end of the
    // file closes a last line that has no line feed, but does not start an empty one after a line feed.
    std::array<std::u16string_view, KeytableLineCount> lines{};
    std::size_t lineCount = 0;
    const std::u16string_view text(units);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        const std::u16string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.front() == u'#') {
            continue;
        }
        if (lineCount == lines.size()) {
            return Refuse("file has more than " + std::to_string(KeytableLineCount) +
                          " lines (comment lines not counted)");
        }
        lines[lineCount++] = line;
    }

    std::size_t imageBytes = 0;
    for (std::size_t i = KeytableImageFirstLine; i < lineCount; ++i) {
        imageBytes += HexLineByteCount(lines[i]);
    }
    if (imageBytes != ImageSize) {
        return Refuse("image has " + std::to_string(imageBytes) + " bytes, expected " +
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
    return {std::move(content), {}};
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

KeytableReadResult ReadKeytableFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        return Refuse(Located(path, ec.message()));
    }
    if (fs::is_directory(status)) {
        return Refuse(Located(path, "is a directory"));
    }
    if (!fs::is_regular_file(status)) {
        return Refuse(Located(path, "is not a regular file"));
    }
    errno = 0;
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return Refuse(Located(path, ErrnoText(errno)));
    }

    // Read in pieces and stop one byte past the limit, so that an oversized file (or one that grows
    // while it is read) is never read whole.
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t Piece = 64 * 1024;
    while (bytes.size() <= MaxKeytableFileSize) {
        const std::size_t old = bytes.size();
        const std::size_t want = std::min(Piece, MaxKeytableFileSize + 1 - old);
        bytes.resize(old + want);
        const std::size_t got = std::fread(bytes.data() + old, 1, want, file.get());
        bytes.resize(old + got);
        if (got < want) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        return Refuse(Located(path, "read error"));
    }
    file.reset();

    KeytableReadResult result = ParseKeytable(bytes);
    if (!result) {
        result.error = Located(path, result.error);
    }
    return result;
}

std::string WriteKeytableFile(const fs::path& path, const KeytableData& data) {
    std::error_code ec;
    fs::path target = path;
    // Saving through a symbolic link updates the file it points to instead of replacing the link.
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::canonical(target, ec);
        if (!ec) {
            target = std::move(resolved);
        }
    }
    if (fs::is_directory(target, ec)) {
        return Located(path, "is a directory");
    }

    const std::vector<std::uint8_t> bytes = SerializeKeytable(data);

    std::random_device random;
    fs::path temporary;
    FileHandle file;
    int openError = 0;
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        std::string name(1, '.');
        name.append(target.filename().string()).append(suffix);
        temporary = target.parent_path() / name;
        errno = 0;
        file.reset(std::fopen(temporary.c_str(), "wbx"));
        openError = errno;
        if (!file && openError != EEXIST) {
            break;
        }
    }
    if (!file) {
        return Located(path, "cannot save: " + ErrnoText(openError));
    }

    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0;
    int writeError = errno;
    const bool closed = std::fclose(file.release()) == 0;
    if (writeError == 0) {
        writeError = errno;
    }
    if (!written || !closed) {
        fs::remove(temporary, ec);
        return Located(path,
                       "cannot save: " + (writeError ? ErrnoText(writeError) : std::string("write error")));
    }

    const fs::file_status existing = fs::status(target, ec);
    if (!ec && fs::is_regular_file(existing)) {
        fs::permissions(temporary, existing.permissions(), ec);
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        const std::string reason = ec.message();
        fs::remove(temporary, ec);
        return Located(path, "cannot save: " + reason);
    }
    return {};
}

} // namespace r27
