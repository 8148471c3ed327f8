/*
 * Implements the HID transport on hidapi, with sysfs reads and direct system calls filling in what
 * hidapi does not report. Enumerate lists each interface path once, takes its name from the hidraw
 * node's USB interface string or else hidapi's product string, and caches the list by path.
 * OpenPath answers attributes and names from that cache, enumerating again on a miss, so a
 * no-access handle never touches the node. A read-write open also reads the report descriptor to
 * learn whether reports carry ids, which Read needs to put the report number in front. Every call
 * that touches hidapi's global state runs under one process-wide mutex.
 */
#include "device/link/HidapiBackend.h"

#include <hidapi.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

namespace r27 {

namespace {

// hidapi keeps its last error in one global string that hid_init, hid_enumerate and hid_open_path replace
// without a lock. Two backends on two threads (a transfer and the presence watch) take turns here.
std::mutex& HidapiGlobalState() {
    // A function-local static is created once, even with several threads racing to it, and is
    // shared by every backend in the process.
    static std::mutex mutex;
    return mutex;
}

// Each wchar_t is taken as one whole code point, so surrogate halves are not paired but replaced;
// a null string gives an empty result.
std::string ToUtf8(const wchar_t* text) {
    std::string result;
    if (text == nullptr) {
        return result;
    }
    for (; *text != 0; ++text) {
        auto c = static_cast<std::uint32_t>(*text);
        // Out-of-range values and lone surrogates become U+FFFD, so only valid code points are
        // encoded; for example 0xE9 takes the two-byte branch and yields 0xC3 0xA9.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (c >> 18));
            result += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// sysfs directory of a hidraw node's class entry, e.g. /sys/class/hidraw/hidraw3; empty for other paths.
std::filesystem::path HidrawClassDirectory(const std::string& devicePath) {
    // The node must be exactly one component after /dev/, so /dev/hidraw3 maps to
    // /sys/class/hidraw/hidraw3 while /dev/hidraw/x or /dev/usb/x give an empty path.
    const std::string prefix = "/dev/";
    if (devicePath.rfind(prefix, 0) != 0) {
        return {};
    }
    const std::string node = devicePath.substr(prefix.size());
    if (node.rfind("hidraw", 0) != 0 || node.find('/') != std::string::npos) {
        return {};
    }
    return std::filesystem::path("/sys/class/hidraw") / node;
}

// Reads at most limit bytes and shrinks the string to what was actually read; a file that cannot
// be opened gives an empty string.
std::string ReadSmallFile(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// A non-hidraw path or an unreadable descriptor yields an empty span, which the parser answers
// with false, so Read then treats the interface as unnumbered.
bool UsesReportIds(const std::string& devicePath) {
    const auto directory = HidrawClassDirectory(devicePath);
    if (directory.empty()) {
        return false;
    }
    const std::string descriptor = ReadSmallFile(directory / "device" / "report_descriptor", 4096);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(descriptor.data());
    return ReportDescriptorUsesReportIds(std::span<const std::uint8_t>(bytes, descriptor.size()));
}

} // namespace

// Short items keep their data size in the low two bits (3 meaning 4 bytes) and their type and tag
// in the upper six, so 0x85 0x01 masks to 0x84 and returns true, while a prefix with size bits 1
// advances i by 2. Jumping over each item's data keeps data bytes from being read as prefixes.
bool ReportDescriptorUsesReportIds(std::span<const std::uint8_t> descriptor) {
    constexpr std::uint8_t LongItemPrefix = 0xFE;
    constexpr std::uint8_t ReportIdTag = 0x84; // global item 8, size bits masked off
    std::size_t i = 0;
    while (i < descriptor.size()) {
        const std::uint8_t prefix = descriptor[i];
        if (prefix == LongItemPrefix) {
            // A long item is prefix, size byte, tag byte, then data, hence the 3 plus size; one
            // cut off before its size byte ends the scan with false.
            if (i + 1 >= descriptor.size()) {
                return false;
            }
            i += 3 + descriptor[i + 1];
            continue;
        }
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if ((prefix & 0xFC) == ReportIdTag) {
            return true;
        }
        i += 1 + size;
    }
    return false;
}

// Unlike NodeAccessCheck this really opens the node; O_NONBLOCK keeps the open from waiting, and
// errno is read straight after the failed open, before anything can change it.
HidOpenError NodeOpenError(const std::string& devicePath) {
    const int descriptor = ::open(devicePath.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor >= 0) {
        ::close(descriptor);
        return HidOpenError::None;
    }
    return errno == EACCES || errno == EPERM ? HidOpenError::PermissionDenied : HidOpenError::Other;
}

// AT_EACCESS checks with the effective user and group ids, as open itself would, and nothing is
// opened.
HidOpenError NodeAccessCheck(const std::string& devicePath) {
    if (::faccessat(AT_FDCWD, devicePath.c_str(), R_OK | W_OK, AT_EACCESS) == 0) {
        return HidOpenError::None;
    }
    return errno == EACCES || errno == EPERM ? HidOpenError::PermissionDenied : HidOpenError::Other;
}

std::string HidrawInterfaceString(const std::string& devicePath) {
    const auto directory = HidrawClassDirectory(devicePath);
    if (directory.empty()) {
        return {};
    }
    std::error_code error;
    // device -> the HID device; its parent is the USB interface, which holds the interface string.
    const auto hidDevice = std::filesystem::canonical(directory / "device", error);
    if (error) {
        return {};
    }
    std::string text = ReadSmallFile(hidDevice.parent_path() / "interface", 256);
    // sysfs ends the value with a newline, which would otherwise stop it from matching an
    // interface name.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

HidapiBackend::HidapiBackend() {
    const std::lock_guard lock(HidapiGlobalState());
    // When hid_init fails the backend stays inert: Enumerate returns nothing and OpenPath always
    // fails.
    initialised = hid_init() == 0;
}

HidapiBackend::~HidapiBackend() {
    // Handles the caller never closed are closed here; hid_exit runs only if hid_init succeeded.
    for (auto& [handle, entry] : open) {
        if (entry.device != nullptr) {
            hid_close(entry.device);
        }
    }
    if (initialised) {
        const std::lock_guard lock(HidapiGlobalState());
        hid_exit();
    }
}

std::vector<HidInterfaceInfo> HidapiBackend::Enumerate() {
    std::vector<HidInterfaceInfo> interfaces;
    if (!initialised) {
        return interfaces;
    }
    {
        // The whole walk stays under the lock, because hidapi's list and error string are global.
        // The seen set keeps only the first entry for a path that hidapi lists more than once.
        const std::lock_guard lock(HidapiGlobalState());
        hid_device_info* list = hid_enumerate(0, 0);
        std::set<std::string> seen;
        for (const hid_device_info* entry = list; entry != nullptr; entry = entry->next) {
            if (entry->path == nullptr || !seen.insert(entry->path).second) {
                continue;
            }
            HidInterfaceInfo info;
            info.path = entry->path;
            info.attributes = {entry->vendor_id, entry->product_id, entry->release_number};
            info.interfaceName = HidrawInterfaceString(info.path);
            if (info.interfaceName.empty()) {
                info.interfaceName = ToUtf8(entry->product_string);
            }
            interfaces.push_back(std::move(info));
        }
        hid_free_enumeration(list);
    }
    // The cache is replaced, not merged, so a path that has disappeared also leaves the cache.
    enumerated.clear();
    for (const HidInterfaceInfo& info : interfaces) {
        enumerated.emplace(info.path, info);
    }
    return interfaces;
}

HidHandle HidapiBackend::OpenPath(const std::string& path, HidAccess access) {
    // Every early failure reports Other; only a refused hid_open_path refines it.
    lastOpenError = HidOpenError::Other;
    if (!initialised) {
        return InvalidHidHandle;
    }
    // The attributes and the name come from the enumeration, which needs no access to the node.
    auto known = enumerated.find(path);
    // On a cache miss the system is enumerated once more; a path that is still absent cannot be
    // opened.
    if (known == enumerated.end()) {
        Enumerate();
        known = enumerated.find(path);
        if (known == enumerated.end()) {
            return InvalidHidHandle;
        }
    }
    OpenInterface entry;
    entry.info = known->second;
    // In NoAccess mode device stays null, so Write and Read refuse the handle while Attributes and
    // InterfaceName still answer.
    if (access == HidAccess::ReadWrite) {
        {
            const std::lock_guard lock(HidapiGlobalState());
            entry.device = hid_open_path(path.c_str());
        }
        if (entry.device == nullptr) {
            // hidapi keeps the system's reason only as text; asking the node again gives it as a code.
            const HidOpenError why = NodeOpenError(path);
            // If the second open succeeds, the first refusal had another cause, and None would be
            // wrong, so it becomes Other.
            lastOpenError = why == HidOpenError::None ? HidOpenError::Other : why;
            return InvalidHidHandle;
        }
        entry.numberedReports = UsesReportIds(path);
    }
    // Handles count up from 1 and are never reused within a backend, so a stale handle never
    // reaches a newer interface.
    const HidHandle handle = nextHandle++;
    open.emplace(handle, std::move(entry));
    lastOpenError = HidOpenError::None;
    return handle;
}

HidOpenError HidapiBackend::AccessCheck(const std::string& path) {
    return NodeAccessCheck(path);
}

std::optional<HidAttributes> HidapiBackend::Attributes(HidHandle handle) {
    const auto found = open.find(handle);
    if (found == open.end()) {
        return std::nullopt;
    }
    return found->second.info.attributes;
}

std::string HidapiBackend::InterfaceName(HidHandle handle) {
    const auto found = open.find(handle);
    return found == open.end() ? std::string() : found->second.info.interfaceName;
}

bool HidapiBackend::Write(HidHandle handle, std::span<const std::uint8_t> report) {
    const auto found = open.find(handle);
    // The report goes out whole with its report number as the first byte, so an empty report,
    // lacking even that byte, is refused.
    if (found == open.end() || found->second.device == nullptr || report.empty()) {
        return false;
    }
    const int written = hid_write(found->second.device, report.data(), report.size());
    return written >= 0;
}

HidReadResult HidapiBackend::Read(HidHandle handle, std::span<std::uint8_t> buffer,
                                  std::chrono::milliseconds timeout) {
    const auto found = open.find(handle);
    if (found == open.end() || found->second.device == nullptr || buffer.empty()) {
        return {HidReadStatus::Failed, 0};
    }
    // Answers are handed on with the report number in front. Without report ids hidraw leaves it out, so
    // it is put back as 0.
    const bool numbered = found->second.numberedReports;
    // Example: unnumbered with a 65-byte buffer, buffer[0] becomes 0, hidapi fills bytes 1 to 64,
    // and 64 bytes read give length 65.
    std::span<std::uint8_t> target = numbered ? buffer : buffer.subspan(1);
    if (!numbered) {
        buffer[0] = 0;
    }
    // Clamping keeps the value within int: a negative time-out becomes 0, which does not wait, and
    // anything above a minute is cut to 60000 ms.
    const int milliseconds =
        static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, 60000));
    const int read = hid_read_timeout(found->second.device, target.data(), target.size(), milliseconds);
    if (read < 0) {
        return {HidReadStatus::Failed, 0};
    }
    // This backend reports only Ok, TimedOut and Failed; zero bytes from hidapi mean nothing
    // arrived in time.
    if (read == 0) {
        return {HidReadStatus::TimedOut, 0};
    }
    return {HidReadStatus::Ok, static_cast<std::size_t>(read) + (numbered ? 0 : 1)};
}

void HidapiBackend::Close(HidHandle handle) {
    const auto found = open.find(handle);
    // An unknown or already closed handle is ignored, so a second Close does nothing.
    if (found == open.end()) {
        return;
    }
    if (found->second.device != nullptr) {
        hid_close(found->second.device);
    }
    open.erase(found);
}

} // namespace r27
