#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace r27 {

// An open interface as the backend knows it; InvalidHidHandle means "not open".
using HidHandle = std::int64_t;
inline constexpr HidHandle InvalidHidHandle = -1;

struct HidAttributes {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t versionNumber = 0;

    friend bool operator==(const HidAttributes&, const HidAttributes&) = default;
};

struct HidInterfaceInfo {
    std::string path;
    HidAttributes attributes;
    // The name the device gives this interface (on a composite USB device, one per interface).
    std::string interfaceName;
};

enum class HidAccess {
    ReadWrite,
    // Open without access rights: attributes and name can be queried, reports can be neither written nor
    // read. This is what remains of a device node that the user may not open.
    NoAccess,
};

// Why an interface could not be opened.
enum class HidOpenError {
    None,
    // The interface is there, but this user may not open it (on Linux: no udev rule gives access).
    PermissionDenied,
    // Anything else: the device went away, the system refused for another reason, or the backend cannot
    // tell.
    Other,
};

enum class HidReadStatus { Ok, TimedOut, EndOfFile, Failed };

struct HidReadResult {
    HidReadStatus status = HidReadStatus::Failed;
    // Bytes the device delivered. It may exceed the buffer, of which only the first buffer.size() bytes
    // were stored; callers clamp.
    std::size_t length = 0;
};

// The program that has the keypad open while another one waits for it, as far as that can be learned:
// an empty name and process 0 when it cannot.
struct KeypadHolder {
    std::string program;
    long processId = 0;

    friend bool operator==(const KeypadHolder&, const KeypadHolder&) = default;
};

// Called once when opening the keypad has to wait for the program holding it.
using WaitObserver = std::function<void(const KeypadHolder& holder)>;

// The transport under the keypad protocol: list the HID interfaces present, open one, write a report, read
// a report with a time-out, close. Reports are in the form "report number, then payload" in both
// directions. CHidDevice speaks the protocol over this and nothing else, so that a keypad emulator or a
// scripted fake can stand in for the hardware.
class HidBackend {
public:
    virtual ~HidBackend() = default;

    virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
    // InvalidHidHandle when the path cannot be opened in that mode.
    virtual HidHandle OpenPath(const std::string& path, HidAccess access) = 0;
    // Why the last OpenPath that returned InvalidHidHandle failed. A backend that cannot tell says Other,
    // so that nobody is told of a permission problem that may not be one.
    virtual HidOpenError LastOpenError() const { return HidOpenError::Other; }
    // Whether OpenPath(path, ReadWrite) would be refused for lack of rights or for another reason, learned
    // without opening anything, so that asking reaches no device. None when nothing speaks against it (and
    // from a backend that cannot tell).
    virtual HidOpenError AccessCheck(const std::string& /*path*/) { return HidOpenError::None; }
    virtual std::optional<HidAttributes> Attributes(HidHandle handle) = 0;
    // Empty when the handle is not open or the name cannot be had.
    virtual std::string InterfaceName(HidHandle handle) = 0;
    virtual bool Write(HidHandle handle, std::span<const std::uint8_t> report) = 0;
    // Waits at most timeout for one report; a timeout of zero does not wait, it only takes a report that has
    // already arrived.
    virtual HidReadResult Read(HidHandle handle, std::span<std::uint8_t> buffer,
                               std::chrono::milliseconds timeout) = 0;
    virtual void Close(HidHandle handle) = 0;

    // Sets what is called when opening has to wait for another program that has the keypad (as an emulated
    // keypad waits for its state file); returns the function set before. A backend that never waits keeps
    // nothing.
    virtual WaitObserver SetWaitObserver(WaitObserver /*observer*/) { return {}; }
    // Why the keypad failed where the backend knows more than "no answer" (an emulated keypad's state file
    // that is damaged or was changed by another program), naming the file; empty otherwise.
    virtual std::string FailureReason() const { return {}; }
};

} // namespace r27
