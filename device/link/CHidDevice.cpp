/*
 * Finds the keypad among the backend's HID interfaces and exchanges protocol reports with it over
 * the configuration interface. Open fills one slot per interface name with a write and a read
 * handle, and Close releases them. Every request goes through Transact: it drops stale reports,
 * writes the request and reads one answer. When an answer times out, answerMissed is set, and the
 * next Transact waits a grace time to drain that late answer. Block, erase, lock-key and
 * pointing-device requests all carry accessValue.
 */
#include "device/link/CHidDevice.h"

#include <algorithm>
#include <set>
#include <utility>

namespace r27 {

CHidDevice::CHidDevice(HidBackend& backend, std::chrono::milliseconds answerTimeout)
    : accessValue(DefaultAccessValue()), backend(backend), answerTimeout(answerTimeout) {}

// Releases any handles still held, so a device dropped without Close leaks none.
CHidDevice::~CHidDevice() {
    Close();
}

namespace {

// The slot is the name's position in InterfaceNames, e.g. "ConfigInterface" gives 2, which is
// ConfigInterfaceSlot; an unknown name gives none.
std::optional<std::size_t> SlotForName(std::string_view name) {
    const auto found = std::find(InterfaceNames.begin(), InterfaceNames.end(), name);
    if (found == InterfaceNames.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - InterfaceNames.begin());
}

} // namespace

int CHidDevice::Open() {
    // A caller that forgot Close would otherwise lose the handles still open.
    Close();
    openedWithoutAccess = false;
    accessDenied = false;
    answerMissed = false;

    int counted = 0;
    std::set<std::string> seenPaths;
    for (const HidInterfaceInfo& info : backend.Enumerate()) {
        // hidraw lists one entry per top-level collection, all under the same path.
        if (!seenPaths.insert(info.path).second) {
            continue;
        }
        HidAccess access = HidAccess::ReadWrite;
        HidHandle probe = backend.OpenPath(info.path, access);
        bool denied = false;
        // A read-write open that fails is retried without access rights; only a permission failure
        // counts as denial, so AccessDenied can tell it from other causes.
        if (probe == InvalidHidHandle) {
            denied = backend.LastOpenError() == HidOpenError::PermissionDenied;
            access = HidAccess::NoAccess;
            probe = backend.OpenPath(info.path, access);
        }
        if (probe == InvalidHidHandle) {
            continue;
        }
        const auto attributes = backend.Attributes(probe);
        if (!attributes || attributes->vendorId != KeypadVendorId ||
            attributes->productId != KeypadProductId) {
            backend.Close(probe);
            continue;
        }
        // Both working handles use the access the probe succeeded with; the probe stays open until
        // they are opened.
        const HidHandle writeHandle = backend.OpenPath(info.path, access);
        const HidHandle readHandle = backend.OpenPath(info.path, access);
        const auto slot = SlotForName(ProductString(writeHandle));
        // An interface that names itself none of the six (or cannot be named) is not counted: counting it
        // could make a keypad without its configuration interface look complete.
        if (!slot) {
            for (HidHandle handle : {writeHandle, readHandle, probe}) {
                if (handle != InvalidHidHandle) {
                    backend.Close(handle);
                }
            }
            continue;
        }
        HidInterfaceSlot& target = slots[*slot];
        // A second interface with the same name, such as one of a second keypad, replaces the
        // earlier handles but still counts.
        for (HidHandle old : {target.readHandle, target.writeHandle}) {
            if (old != InvalidHidHandle) {
                backend.Close(old);
            }
        }
        target.readHandle = readHandle;
        target.writeHandle = writeHandle;
        ++counted;
        if (access == HidAccess::NoAccess) {
            openedWithoutAccess = true;
            accessDenied = accessDenied || denied;
        }
        backend.Close(probe);
    }
    // Integer division: 12 counted interfaces give 2, 11 give 1 and 5 give 0, so an incomplete
    // keypad counts as none.
    return counted / static_cast<int>(InterfaceSlotCount);
}

void CHidDevice::Close() {
    for (HidInterfaceSlot& slot : slots) {
        for (HidHandle* handle : {&slot.readHandle, &slot.writeHandle}) {
            if (*handle != InvalidHidHandle) {
                backend.Close(*handle);
                *handle = InvalidHidHandle;
            }
        }
    }
}

std::string CHidDevice::ProductString(HidHandle handle) const {
    if (handle == InvalidHidHandle) {
        return {};
    }
    return backend.InterfaceName(handle);
}

// count is zeroed before the arguments are checked, so it reads 0 after any failure; a null answer
// or invalid handle is reported before a null count.
std::uint32_t CHidDevice::ReadReport(HidHandle readHandle, Report* answer, std::uint8_t* count) {
    // A caller that reads the count after a failure must not find an old one.
    if (count != nullptr) {
        *count = 0;
    }
    if (readHandle == InvalidHidHandle || answer == nullptr) {
        return ReadReportInvalidArgument;
    }
    if (count == nullptr) {
        return ReadReportNoCount;
    }
    const HidReadResult result = backend.Read(readHandle, *answer, answerTimeout);
    switch (result.status) {
    case HidReadStatus::Ok:
        *count = static_cast<std::uint8_t>(std::min(result.length, answer->size()));
        return ReadReportOk;
    case HidReadStatus::TimedOut:
        return ReadReportTimedOut;
    case HidReadStatus::EndOfFile:
        return ReadReportEndOfFile;
    case HidReadStatus::Failed:
        break;
    }
    return ReadReportFailed;
}

// Examples: a 1000 ms time-out gives 250 ms, 40 ms gives 10 ms, and 2 ms gives 0 ms, which is
// raised to 1 ms.
std::chrono::milliseconds CHidDevice::LateAnswerGrace() const {
    // A quarter of the time-out: long enough for an answer that only just missed it, short enough not to
    // slow a download whose keypad does not answer a setting at all.
    constexpr std::chrono::milliseconds MaximumGrace{250};
    return std::clamp(answerTimeout / 4, std::chrono::milliseconds(1), MaximumGrace);
}

void CHidDevice::DropPendingReports(HidHandle readHandle, std::chrono::milliseconds grace) {
    // Bounded, so that a device that never stops sending cannot keep a request from being written.
    constexpr int MaxDroppedReports = 256;
    if (readHandle == InvalidHidHandle) {
        return;
    }
    Report stale;
    // Each read here waits up to grace, so a stream of stale reports keeps the drain going until
    // one wait passes quietly or 256 reports are dropped.
    for (int i = 0; i < MaxDroppedReports; ++i) {
        if (backend.Read(readHandle, stale, grace).status != HidReadStatus::Ok) {
            break;
        }
    }
    // What arrived while the last wait gave up.
    for (int i = 0; grace.count() > 0 && i < MaxDroppedReports; ++i) {
        if (backend.Read(readHandle, stale, std::chrono::milliseconds(0)).status != HidReadStatus::Ok) {
            break;
        }
    }
}

int CHidDevice::Transact(const Report& request, Report& received, std::uint8_t& count) {
    count = 0;
    const HidInterfaceSlot& config = slots[ConfigInterfaceSlot];
    // std::exchange clears answerMissed, so the grace wait follows only the first request after a
    // miss.
    DropPendingReports(config.readHandle,
                       std::exchange(answerMissed, false) ? LateAnswerGrace() : std::chrono::milliseconds(0));
    if (config.writeHandle == InvalidHidHandle || !backend.Write(config.writeHandle, request)) {
        return ExchangeWriteFailed;
    }
    // Zeroing means bytes past count read as 0, not as a previous answer.
    received.fill(0);
    const std::uint32_t status = ReadReport(config.readHandle, &received, &count);
    if (status != ReadReportOk) {
        // Only a time-out can have an answer still on its way; end of file or a failed read leaves
        // answerMissed false.
        answerMissed = status == ReadReportTimedOut;
        return ExchangeReadFailed;
    }
    return ExchangeOk;
}

int CHidDevice::Exchange(const Report& request, Report& answer) {
    Report received;
    std::uint8_t count = 0;
    const int result = Transact(request, received, count);
    if (result == ExchangeOk) {
        // Only the count bytes received are copied, so the tail of answer keeps the caller's
        // bytes.
        std::copy_n(received.begin(), count, answer.begin());
    }
    return result;
}

int CHidDevice::ReadImage(DeviceImage& image) {
    for (std::size_t block = 0; block < BlockCount; ++block) {
        const std::span<std::uint8_t, BlockDataSize> data(image.data() + block * BlockDataSize,
                                                          BlockDataSize);
        if (const int result = ReadBlock(block, data); result != ExchangeOk) {
            return result;
        }
    }
    return ExchangeOk;
}

int CHidDevice::ReadBlock(std::size_t block, std::span<std::uint8_t, BlockDataSize> data) {
    // An out-of-range block fails without any request being sent.
    if (block >= BlockCount) {
        return ExchangeWriteFailed;
    }
    Report answer;
    std::uint8_t count = 0;
    const int result =
        Transact(BuildBlockReadRequest(static_cast<std::uint8_t>(block), accessValue), answer, count);
    if (result != ExchangeOk) {
        return result;
    }
    // An answer that stops short of the block's data would put made-up bytes into the configuration.
    if (count < BlockReadAnswerMinimum) {
        return ExchangeReadFailed;
    }
    std::copy_n(answer.begin() + ReportOffset::AnswerData, BlockDataSize, data.begin());
    return ExchangeOk;
}

int CHidDevice::RequestInformation(Report& answer) {
    return Exchange(BuildInformationRequest(), answer);
}

int CHidDevice::Erase(Report& answer) {
    return Exchange(BuildEraseRequest(accessValue), answer);
}

int CHidDevice::RequestLockKeys(Report& answer) {
    return Exchange(BuildLockKeyRequest(accessValue), answer);
}

int CHidDevice::RequestPointingDevice(Report& answer) {
    return Exchange(BuildPointingDeviceRequest(accessValue), answer);
}

int CHidDevice::WriteBlock(std::size_t block, std::span<const std::uint8_t, BlockDataSize> data) {
    if (block >= BlockCount) {
        return ExchangeWriteFailed;
    }
    // The answer is zeroed and then discarded; only the exchange result is returned.
    Report answer{};
    return Exchange(BuildBlockWriteRequest(static_cast<std::uint8_t>(block), data, accessValue), answer);
}

std::optional<std::uint16_t> CHidDevice::FirmwareVersion() const {
    // The version comes from the configuration interface's attributes, queried through its write
    // handle, so it is none until Open has filled that slot.
    const HidHandle handle = slots[ConfigInterfaceSlot].writeHandle;
    if (handle == InvalidHidHandle) {
        return std::nullopt;
    }
    const auto attributes = backend.Attributes(handle);
    if (!attributes) {
        return std::nullopt;
    }
    return attributes->versionNumber;
}

} // namespace r27
