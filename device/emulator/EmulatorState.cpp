/*
 * Turns a KeypadState into the state file's text and back, and loads, creates and saves that file.
 * FormatKeypadState writes the key lines in a fixed order and then the memory as lines of hex.
 * ParseKeypadState accepts the keys in any order, each at most once, requires all of them but
 * plugged, and then exactly the memory lines. LoadOrCreateKeypadState limits the file's size
 * before parsing it and creates an erased keypad when the file is missing. SaveKeypadState
 * replaces the file whole, guarded by a fingerprint when one is given.
 */
#include "device/emulator/EmulatorState.h"

#include <cerrno>
#include <charconv>
#include <sstream>
#include <system_error>
#include <vector>

#include "files/AtomicFile.h"
#include "files/RegularFile.h"
#include "model/PrintableText.h"

namespace r27 {

namespace {

// Written as the first line for a reader of the file; the parser skips every "#" line, so this
// header is never checked.
constexpr std::string_view Header = "# R27 keypad emulator state";
// The "format" line must carry exactly this text; any other value fails the whole parse.
constexpr std::string_view FormatVersion = "1";
// Each memory line holds this many bytes, so 64 hex digits. The parser's "expected 64 hexadecimal
// digits" message depends on this value.
constexpr std::size_t MemoryLineBytes = 32;
constexpr std::size_t MemoryLines = ImageSize / MemoryLineBytes;
// Far more than any valid state file; a larger file is refused before it is read.
constexpr std::size_t MaximumFileSize = 64 * 1024;

// Emits two uppercase digits per byte, high nibble first. For example, the bytes {0x2A, 0x05}
// become "2A05".
std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text += Digits[b >> 4];
        text += Digits[b & 0xF];
    }
    return text;
}

// Accepts either case although Hex writes only uppercase, so a hand-edited file in lowercase still
// reads. Returns -1 for anything else.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The text must have exactly two digits per output byte, with no separators. On failure, `out` may
// already be partly filled, but every caller then drops the whole state.
bool ParseHexBytes(std::string_view text, std::span<std::uint8_t> out) {
    if (text.size() != out.size() * 2) {
        return false;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// Reads big-endian: for a std::uint16_t, "0100" gives the bytes {0x01, 0x00} and then the value
// 0x0100. The text must be exactly 2*sizeof(Number) digits, the same width FormatKeypadState
// writes.
template <typename Number>
bool ParseHexNumber(std::string_view text, Number& value) {
    std::array<std::uint8_t, sizeof(Number)> bytes{};
    if (!ParseHexBytes(text, bytes)) {
        return false;
    }
    value = 0;
    for (std::uint8_t b : bytes) {
        value = static_cast<Number>((value << 8) | b);
    }
    return true;
}

// The length cap stops from_chars before the range check can be fooled by a long digit run.
// "65536" passes the length test but fails the 0xFFFF test, while "007" is accepted as 7.
bool ParseDecimal(std::string_view text, std::uint16_t& value) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    unsigned number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number > 0xFFFF) {
        return false;
    }
    value = static_cast<std::uint16_t>(number);
    return true;
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

// Splits on '\n' and drops one trailing '\r', so CRLF files read the same. A final newline adds no
// empty line: "a\r\nb\n" gives {"a", "b"}, while "a\n\nb" keeps the empty middle line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace

// 0xFF is the erased value, for both the memory and the custom bytes.
KeypadState::KeypadState() {
    memory.fill(0xFF);
    customBytes.fill(0xFF);
}

// Always writes every key, including plugged, so a file this writes never depends on the parser's
// default. The serial number and firmware version are split into big-endian bytes to match
// ParseHexNumber.
std::string FormatKeypadState(const KeypadState& state) {
    std::ostringstream out;
    out << Header << '\n';
    out << "format " << FormatVersion << '\n';
    out << "serial-number "
        << Hex(std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(state.serialNumber >> 24),
                                           static_cast<std::uint8_t>(state.serialNumber >> 16),
                                           static_cast<std::uint8_t>(state.serialNumber >> 8),
                                           static_cast<std::uint8_t>(state.serialNumber)})
        << '\n';
    out << "firmware-version "
        << Hex(std::array<std::uint8_t, 2>{static_cast<std::uint8_t>(state.firmwareVersion >> 8),
                                           static_cast<std::uint8_t>(state.firmwareVersion)})
        << '\n';
    out << "erase-count " << state.eraseCount << '\n';
    out << "locked " << (state.locked ? "yes" : "no") << '\n';
    out << "custom-bytes " << Hex(state.customBytes) << '\n';
    out << "lock-keys " << Hex(std::array<std::uint8_t, 1>{state.lockKeys}) << '\n';
    out << "pointing-device " << Hex(state.pointingDevice) << '\n';
    out << "plugged " << (state.plugged ? "yes" : "no") << '\n';
    out << "memory\n";
    for (std::size_t line = 0; line < MemoryLines; ++line) {
        out << Hex(std::span<const std::uint8_t>(state.memory.data() + line * MemoryLineBytes,
                                                 MemoryLineBytes))
            << '\n';
    }
    return out.str();
}

// `state` starts as an erased keypad, so a field the loop never sets keeps that default. Only
// plugged can actually be missing once the checks below pass.
std::optional<KeypadState> ParseKeypadState(std::string_view text, std::string& error) {
    KeypadState state;
    const std::vector<std::string_view> lines = SplitLines(text);
    const std::array<std::string_view, 9> keys = {"format",      "serial-number",   "firmware-version",
                                                  "erase-count", "locked",          "custom-bytes",
                                                  "lock-keys",   "pointing-device", "plugged"};
    // The index of "plugged" in keys. It is the one key whose absence is allowed, and it leaves
    // the default of true.
    constexpr std::size_t Plugged = 8;
    std::array<bool, keys.size()> seen{};
    std::size_t index = 0;
    // Line numbers are 1-based and count every line, including blank lines and comments. The
    // lambda returns nullopt so that each failure is a single return.
    auto fail = [&](std::string_view message) {
        error = "line " + std::to_string(index + 1) + ": " + std::string(message);
        return std::nullopt;
    };

    for (; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line == "memory") {
            break;
        }
        // The value is everything after the first space, kept whole. "locked  yes", with two
        // spaces, therefore has the value " yes" and is refused.
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) {
            return fail("expected a key and a value");
        }
        const std::string_view key = line.substr(0, space);
        const std::string_view value = line.substr(space + 1);
        std::size_t k = 0;
        while (k < keys.size() && keys[k] != key) {
            ++k;
        }
        if (k == keys.size()) {
            // The key is escaped and cut to 40 characters, so a damaged file cannot put control
            // characters or a huge line into the message.
            return fail("unknown key " + Quoted(EscapeControlCharacters(key.substr(0, 40))));
        }
        if (seen[k]) {
            return fail(Quoted(key) + " appears twice");
        }
        seen[k] = true;
        bool valid = true;
        switch (k) {
        case 0:
            valid = value == FormatVersion;
            break;
        case 1:
            valid = ParseHexNumber(value, state.serialNumber);
            break;
        case 2:
            valid = ParseHexNumber(value, state.firmwareVersion);
            break;
        case 3:
            valid = ParseDecimal(value, state.eraseCount);
            break;
        case 4:
            valid = value == "yes" || value == "no";
            // Set even when the value is invalid, but the invalid case fails on the next check and
            // the state is thrown away.
            state.locked = value == "yes";
            break;
        case 5:
            valid = ParseHexBytes(value, state.customBytes);
            break;
        case 6:
            valid = ParseHexBytes(value, std::span<std::uint8_t>(&state.lockKeys, 1));
            break;
        case 7:
            valid = ParseHexBytes(value, state.pointingDevice);
            break;
        case Plugged:
            valid = value == "yes" || value == "no";
            state.plugged = value == "yes";
            break;
        }
        if (!valid) {
            return fail("invalid value for " + Quoted(key));
        }
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (!seen[k] && k != Plugged) {
            // This message carries no line number, because a missing key belongs to no line.
            error = Quoted(keys[k]) + " is missing";
            return std::nullopt;
        }
    }
    // The loop only stops short of the end when it reaches the "memory" line.
    if (index == lines.size()) {
        error = "the memory section is missing";
        return std::nullopt;
    }
    // Steps past the "memory" line itself. From here the lines must follow one another directly: a
    // blank or "#" line inside the memory fails the hex parse.
    ++index;
    for (std::size_t line = 0; line < MemoryLines; ++line, ++index) {
        if (index == lines.size()) {
            return fail("the memory section ends early");
        }
        const std::span<std::uint8_t> target(state.memory.data() + line * MemoryLineBytes, MemoryLineBytes);
        if (!ParseHexBytes(lines[index], target)) {
            return fail("expected 64 hexadecimal digits");
        }
    }
    // Only empty lines may follow the memory; even "#" comments are refused here.
    for (; index < lines.size(); ++index) {
        if (!lines[index].empty()) {
            return fail("unexpected text after the memory section");
        }
    }
    return state;
}

// Uses the same ownFileOnly option as a save, so this refuses what SaveKeypadState would refuse,
// without creating anything. Directory and other non-regular problems get one uniform message;
// every other reason is passed through as CheckWriteTarget words it.
std::string CheckKeypadStateFile(const std::filesystem::path& file) {
    FileProblem problem;
    AtomicWriteOptions options;
    options.ownFileOnly = true;
    std::string reason = CheckWriteTarget(file, &problem, options);
    if (problem.kind == FileProblem::Kind::Directory || problem.kind == FileProblem::Kind::NotRegularFile) {
        return DisplayPath(file) + ": not a keypad emulator state file (not a regular file)";
    }
    return reason;
}

std::optional<KeypadState> LoadOrCreateKeypadState(const std::filesystem::path& file, std::string& error,
                                                   FileSnapshot* read) {
    const std::string name = DisplayPath(file);
    RegularFile opened(file);
    // Only ENOENT leads to creation. Every other open failure is reported with its errno text.
    switch (opened.Status()) {
    case FileOpenStatus::Ok:
        break;
    case FileOpenStatus::Failed:
        if (opened.Error() != ENOENT) {
            error = name + ": " + std::generic_category().message(opened.Error());
            return std::nullopt;
        }
        {
            // Created only where nothing lies yet: a file another program made meanwhile is that program's.
            FileSnapshot none;
            // The cleared snapshot is what the save expects to find, and it is then overwritten
            // with the new file's fingerprint. Without a caller's `read`, a local snapshot serves.
            FileSnapshot& created = read != nullptr ? *read : none;
            created = FileSnapshot{};
            if (KeypadState fresh; SaveKeypadState(file, fresh, error, &created)) {
                return fresh;
            }
            return std::nullopt;
        }
    case FileOpenStatus::Directory:
    case FileOpenStatus::NotRegular:
        error = name + ": not a keypad emulator state file (not a regular file)";
        return std::nullopt;
    }
    // The size the open reported is checked before reading. The bytes actually read are checked
    // again below, so the limit also holds on what is parsed.
    if (static_cast<std::uint64_t>(opened.Identity().size) > MaximumFileSize) {
        error = name + ": not a keypad emulator state file (too large)";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (!opened.ReadAll(MaximumFileSize, bytes)) {
        error = name + ": cannot be read: " + std::generic_category().message(opened.Error());
        return std::nullopt;
    }
    if (bytes.size() > MaximumFileSize) {
        error = name + ": not a keypad emulator state file (too large)";
        return std::nullopt;
    }
    std::string reason;
    auto state =
        ParseKeypadState(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), reason);
    if (!state) {
        error = name + ": not a valid keypad emulator state file (" + reason + ")";
        return std::nullopt;
    }
    // The fingerprint is filled only after a successful parse. It pairs the opened file's identity
    // with a hash of exactly the bytes parsed.
    if (read != nullptr) {
        *read = FileSnapshot{true, opened.Identity(), ContentHash(bytes)};
    }
    return state;
}

// The same snapshot is both what the write compares against and what receives the new fingerprint.
// Successive saves through one snapshot therefore chain, and each refuses a file changed by anyone
// else in between.
bool SaveKeypadState(const std::filesystem::path& file, const KeypadState& state, std::string& error,
                     FileSnapshot* fingerprint) {
    const std::string text = FormatKeypadState(state);
    AtomicWriteOptions options;
    options.ownFileOnly = true;
    options.expected = fingerprint;
    options.written = fingerprint;
    error = WriteFileAtomically(
        file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), nullptr, options);
    return error.empty();
}

} // namespace r27
