#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "device/link/HidBackend.h"
#include "device/link/Protocol.h"
#include "model/DeviceConfiguration.h"

namespace r27 {

// The two handles of one keypad interface: answers are read through readHandle; requests are written and
// attributes and the name are queried through writeHandle.
struct HidInterfaceSlot {
    HidHandle readHandle = InvalidHidHandle;
    HidHandle writeHandle = InvalidHidHandle;
};

inline constexpr std::size_t InterfaceSlotCount = 6;
inline constexpr std::size_t ConfigInterfaceSlot = 2;
// The name each of the keypad's six HID interfaces gives itself, in slot order.
inline constexpr std::array<std::string_view, InterfaceSlotCount> InterfaceNames = {
    "Keyboard", "MediaControls", "ConfigInterface", "Tarvik Mouse", "Tarvik GPIO", "Tarvik FastIIC",
};

// Results of Exchange and of the operations built on it; callers test zero against non-zero.
inline constexpr int ExchangeOk = 0;
inline constexpr int ExchangeReadFailed = 1;
inline constexpr int ExchangeWriteFailed = 2;

// Status codes of ReadReport.
inline constexpr std::uint32_t ReadReportOk = 0;
inline constexpr std::uint32_t ReadReportInvalidArgument = 4;
inline constexpr std::uint32_t ReadReportEndOfFile = 0x10;
inline constexpr std::uint32_t ReadReportNoCount = 0x20;
inline constexpr std::uint32_t ReadReportTimedOut = 0x80;
inline constexpr std::uint32_t ReadReportFailed = 0x80000000;

inline constexpr std::chrono::milliseconds DefaultAnswerTimeout{1000};

// The link to the keypad: it finds the keypad's six interfaces, speaks the request protocol over the
// configuration interface and knows nothing of what the editor holds. Each device command opens the
// interfaces, exchanges requests and answers, and closes them again; nothing stays open between commands.
class CHidDevice {
public:
    explicit CHidDevice(HidBackend& backend, std::chrono::milliseconds answerTimeout = DefaultAnswerTimeout);
    ~CHidDevice();
    CHidDevice(const CHidDevice&) = delete;
    CHidDevice& operator=(const CHidDevice&) = delete;

    // Fills the slots from the interfaces with the keypad's ids and returns the number of complete keypads
    // (counted interfaces / 6); 0 means no usable keypad. Pair every call with Close.
    int Open();
    void Close();

    std::string ProductString(HidHandle handle) const;
    // Reads one answer through a read handle, waiting at most the answer time-out. count receives the
    // number of bytes stored (0 after a failure).
    std::uint32_t ReadReport(HidHandle readHandle, Report* answer, std::uint8_t* count);
    // Writes request on the configuration interface and reads its answer; the bytes received replace the
    // start of answer, the rest of answer keeps what the caller put there. Reports that arrived before the
    // request was written (a late answer to an earlier request that timed out) are dropped first, so that
    // none of them is taken for this request's answer; after a request whose answer did not come in time,
    // the next one first waits a short grace time for that answer to come and drops it too. An answer that
    // comes later still cannot be told from this request's own (the answers carry no request code): callers
    // that go on after a time-out read again to confirm (see the download's settings).
    int Exchange(const Report& request, Report& answer);

    // Reads blocks 0..247 into `image`, stopping at the first failing block.
    int ReadImage(DeviceImage& image);
    // Reads block n (0..247) into `data`; an answer that stops short of the block's data fails.
    int ReadBlock(std::size_t block, std::span<std::uint8_t, BlockDataSize> data);
    int RequestInformation(Report& answer);
    int Erase(Report& answer);
    int RequestLockKeys(Report& answer);
    int RequestPointingDevice(Report& answer);
    // Sends `data` as block n (0..247) in a block write; the answer is not evaluated.
    int WriteBlock(std::size_t block, std::span<const std::uint8_t, BlockDataSize> data);

    // The configuration interface's version number; none when it is not open or cannot be queried.
    std::optional<std::uint16_t> FirmwareVersion() const;
    // Whether the last Open could open some keypad interface only without access rights.
    bool OpenedWithoutAccess() const { return openedWithoutAccess; }
    // Whether that was because this user may not open it (and not for another reason).
    bool AccessDenied() const { return accessDenied; }

    // The transport the keypad is reached through.
    HidBackend& Backend() const { return backend; }

    std::chrono::milliseconds AnswerTimeout() const { return answerTimeout; }
    void SetAnswerTimeout(std::chrono::milliseconds timeout) { answerTimeout = timeout; }

    std::array<HidInterfaceSlot, InterfaceSlotCount> slots;
    AccessValue accessValue;

    // How long a request after one that went unanswered first waits for that late answer.
    std::chrono::milliseconds LateAnswerGrace() const;

private:
    // Drops the reports that have arrived; with a grace time, also those that arrive within it.
    void DropPendingReports(HidHandle readHandle, std::chrono::milliseconds grace);
    // Writes request and reads the answer into received (zeroed first); count is what was received.
    int Transact(const Report& request, Report& received, std::uint8_t& count);

    HidBackend& backend;
    std::chrono::milliseconds answerTimeout;
    bool openedWithoutAccess = false;
    bool accessDenied = false;
    // The last request's answer did not come in time, and may still come.
    bool answerMissed = false;
};

} // namespace r27
