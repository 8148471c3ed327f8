/*
 * Emulates keypads behind the HID backend calls. Enumerate lists each present keypad's interfaces
 * and then any foreign devices, OpenPath hands out handles, and a Write to a keypad's config
 * interface computes an answer that the next Read on that keypad returns once. With a state file,
 * the first open begins a session that takes the file's lock and reloads keypad 0, and the last
 * close ends it, saving pending block writes and dropping the lock. Block writes are batched until
 * another request arrives or the session ends; other changes are saved at once. EmulatorFaults
 * change answers, openings and the devices listed.
 */
#include "device/emulator/KeypadEmulator.h"

#include <algorithm>
#include <charconv>
#include <thread>

#include <sys/stat.h>

#include "device/emulator/EmulatorPlug.h"
#include "device/link/CHidDevice.h"
#include "model/DebugOutput.h"
#include "model/PrintableText.h"

namespace r27 {

namespace {

constexpr std::uint8_t AnswerRefused = 1;
constexpr std::uint8_t ReasonBlockOutOfRange = 1;
constexpr std::uint8_t ReasonLocked = 4;
// The lengths that the short-answers and long-answers faults cut or stretch every answer to.
constexpr std::size_t ShortAnswerLength = 20;
constexpr std::size_t LongAnswerLength = 100;
// Filler of an over-long answer beyond the report, easy to spot if it ever leaks into a buffer.
constexpr std::uint8_t OverhangByte = 0xEE;

// Decimal only, and the whole text must be the number: "3x" and "" are refused.
bool ParseNumber(std::string_view text, std::size_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// For example, keypad 1, interface 2 gives "r27-emulator/keypad1/if2". The paths are rebuilt on
// every listing, so FindDevice matches a path against whatever is present now.
std::string KeypadPath(std::size_t keypad, std::size_t interfaceIndex) {
    return "r27-emulator/keypad" + std::to_string(keypad) + "/if" + std::to_string(interfaceIndex);
}

} // namespace

// One fault per text, as "name" or "name:argument"; empty text means no fault. "silent-from:0" and
// "erase-refuse:256" are refused by their range checks. "short-answers:" counts as having an
// argument and is refused. A missing-interface argument must equal one of InterfaceNames exactly.
std::optional<EmulatorFaults> ParseEmulatorFault(std::string_view text, std::string& error) {
    EmulatorFaults faults;
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    const std::string_view argument =
        colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    const bool hasArgument = colon != std::string_view::npos;
    std::size_t number = 0;

    if (text.empty()) {
        return faults;
    }
    if (name == "silent-from" && ParseNumber(argument, number) && number >= 1) {
        faults.silentFrom = number;
    } else if (name == "short-answers" && !hasArgument) {
        faults.answerLength = ShortAnswerLength;
    } else if (name == "long-answers" && !hasArgument) {
        faults.answerLength = LongAnswerLength;
    } else if (name == "missing-interface" &&
               std::find(InterfaceNames.begin(), InterfaceNames.end(), argument) != InterfaceNames.end()) {
        faults.missingInterface = std::string(argument);
    } else if (name == "refuse-open" && !hasArgument) {
        faults.refuseOpen = HidOpenError::PermissionDenied;
    } else if (name == "refuse-open" && argument == "io") {
        faults.refuseOpen = HidOpenError::Other;
    } else if (name == "erase-refuse" && ParseNumber(argument, number) && number <= 0xFF) {
        faults.eraseRefusal = static_cast<std::uint8_t>(number);
    } else if (name == "two-keypads" && !hasArgument) {
        faults.secondKeypad = true;
    } else if (name == "corrupt-block" && ParseNumber(argument, number) && number < BlockCount) {
        faults.corruptBlock = number;
    } else {
        error =
            "unknown emulator fault \"" + EscapeControlCharacters(text.substr(0, 80)) +
            "\" (expected silent-from:N, short-answers, long-answers, missing-interface:NAME, refuse-open, "
            "refuse-open:io, erase-refuse:R, two-keypads or corrupt-block:N)";
        return std::nullopt;
    }
    return faults;
}

// Keypad 0 is the one a state file keeps. pendingAnswers holds one slot per keypad, so every
// keypad added must add a slot too. The second keypad is erased and takes the next serial number.
KeypadEmulator::KeypadEmulator(KeypadState state, EmulatorFaults faults)
    : faults(std::move(faults)), expectedAccess(DefaultAccessValue()) {
    keypads.push_back(state);
    pendingAnswers.emplace_back();
    if (this->faults.secondKeypad) {
        KeypadState second;
        second.serialNumber = state.serialNumber + 1;
        AddKeypad(second);
    }
}

bool KeypadEmulator::KeepStateIn(std::filesystem::path file, std::string& error) {
    error = CheckKeypadStateFile(file);
    if (!error.empty()) {
        return false;
    }
    // A file that is there is read without the lock: every save renames a whole file into place. Only a
    // missing one is created under the lock, so that two programs starting together make one file.
    std::optional<StateFileLock> lock;
    // Any lstat failure, not only a missing file, takes the lock before loading.
    if (struct stat info{}; ::lstat(file.c_str(), &info) != 0) {
        lock = StateFileLock::Acquire(file, error, waitObserver);
        if (!lock) {
            return false;
        }
    }
    // The fingerprint read here is what later saves compare against, so a file changed by another
    // program before the first save is refused.
    auto state = LoadOrCreateKeypadState(file, error, &stateFingerprint);
    if (!state) {
        return false;
    }
    keypads[0] = std::move(*state);
    // Keeps the second keypad's serial number one above the one just loaded, as the constructor
    // set it.
    if (faults.secondKeypad && keypads.size() > 1) {
        keypads[1].serialNumber = keypads[0].serialNumber + 1;
    }
    // Set only on success, so after a failure the emulator keeps working on memory alone.
    stateFile = std::move(file);
    return true;
}

void KeypadEmulator::BeginSession() {
    // stateError is reassigned at the start of every session, so an earlier session's error clears
    // once the file passes the check. While it is non-empty, Write refuses keypad 0.
    stateError = CheckKeypadStateFile(*stateFile);
    if (!stateError.empty()) {
        DebugOutput(stateError + "\n");
        return;
    }
    sessionLock = StateFileLock::Acquire(*stateFile, stateError, waitObserver);
    if (!sessionLock) {
        DebugOutput(stateError + "\n");
        return;
    }
    // Another program may have changed the keypad since this one last had it.
    if (auto state = LoadOrCreateKeypadState(*stateFile, stateError, &stateFingerprint)) {
        keypads[0] = std::move(*state);
    } else {
        DebugOutput(stateError + "\n");
    }
}

// Resetting the lock also covers a session whose lock was never taken.
void KeypadEmulator::EndSession() {
    if (unsavedWrites && !SaveState()) {
        DebugOutput("The emulated keypad could not keep its block writes in " + DisplayPath(*stateFile) +
                    "\n");
    }
    sessionLock.reset();
}

bool KeypadEmulator::SaveState() {
    std::string error;
    // Cleared before the save, so a failed save is not retried. The non-empty stateError then
    // stops keypad 0 instead.
    unsavedWrites = false;
    if (!SaveKeypadState(*stateFile, keypads[0], error, &stateFingerprint)) {
        // Nothing more is answered in this session: the keypad cannot keep it, and the file is left to
        // whoever changed it.
        stateError = error;
        DebugOutput(error + "\n");
        return false;
    }
    return true;
}

void KeypadEmulator::AddKeypad(KeypadState state) {
    keypads.push_back(std::move(state));
    pendingAnswers.emplace_back();
}

void KeypadEmulator::AddForeignDevice(HidAttributes attributes, std::string name) {
    Device device;
    device.path = "r27-emulator/foreign" + std::to_string(foreignDevices.size());
    device.attributes = attributes;
    device.name = std::move(name);
    foreignDevices.push_back(std::move(device));
}

// Runs only between sessions, since it returns while any handle is open. It takes just the plugged
// flag, read without the lock, so a PlugEmulatedKeypad from another program shows at the next
// Enumerate; the memory is reloaded only when a session begins.
void KeypadEmulator::FollowPlug() {
    if (!stateFile || !handles.empty()) {
        return;
    }
    // A damaged file is left to the session to report.
    std::string error;
    if (const auto state = PeekEmulatedKeypad(*stateFile, error)) {
        keypads[0].plugged = state->plugged;
    }
}

std::vector<KeypadEmulator::Device> KeypadEmulator::PresentDevices() const {
    std::vector<Device> devices;
    // The emulated keypads share one cable.
    for (std::size_t k = 0; keypads[0].plugged && k < keypads.size(); ++k) {
        for (std::size_t i = 0; i < InterfaceSlotCount; ++i) {
            // A missing interface is left out of every keypad, not just the first one.
            if (faults.missingInterface == InterfaceNames[i]) {
                continue;
            }
            Device device;
            device.path = KeypadPath(k, i);
            device.keypad = k;
            device.interfaceIndex = i;
            device.attributes = {KeypadVendorId, KeypadProductId, keypads[k].firmwareVersion};
            device.name = std::string(InterfaceNames[i]);
            devices.push_back(std::move(device));
        }
    }
    devices.insert(devices.end(), foreignDevices.begin(), foreignDevices.end());
    return devices;
}

// Searches the devices present now, so a path from an earlier listing fails once the keypad is
// unplugged.
std::optional<KeypadEmulator::Device> KeypadEmulator::FindDevice(const std::string& path) const {
    for (Device& device : PresentDevices()) {
        if (device.path == path) {
            return device;
        }
    }
    return std::nullopt;
}

std::vector<HidInterfaceInfo> KeypadEmulator::Enumerate() {
    FollowPlug();
    std::vector<HidInterfaceInfo> list;
    for (const Device& device : PresentDevices()) {
        // Each device gets at least one entry, and entriesPerInterface above 1 repeats it.
        for (std::size_t n = 0; n < std::max<std::size_t>(faults.entriesPerInterface, 1); ++n) {
            list.push_back({device.path, device.attributes, device.name});
        }
    }
    return list;
}

HidHandle KeypadEmulator::OpenPath(const std::string& path, HidAccess access) {
    // The session begins before the lookup, so a failed open must end it again below when no other
    // handle holds it.
    if (stateFile && handles.empty()) {
        BeginSession();
    }
    auto device = FindDevice(path);
    if (!device || (access == HidAccess::ReadWrite && faults.refuseOpen)) {
        // An unknown path reports Other. A known one reports the refuseOpen fault, which applies
        // only to read-write opens.
        lastOpenError = device ? *faults.refuseOpen : HidOpenError::Other;
        if (handles.empty()) {
            EndSession();
        }
        return InvalidHidHandle;
    }
    lastOpenError = HidOpenError::None;
    const HidHandle handle = nextHandle++;
    handles.emplace(handle, OpenDevice{std::move(*device), access});
    return handle;
}

// Reports the refuseOpen fault whatever the access mode, unlike OpenPath.
HidOpenError KeypadEmulator::AccessCheck(const std::string& path) {
    if (!FindDevice(path)) {
        return HidOpenError::Other;
    }
    return faults.refuseOpen.value_or(HidOpenError::None);
}

std::optional<HidAttributes> KeypadEmulator::Attributes(HidHandle handle) {
    const auto found = handles.find(handle);
    if (found == handles.end()) {
        return std::nullopt;
    }
    return found->second.device.attributes;
}

std::string KeypadEmulator::InterfaceName(HidHandle handle) {
    const auto found = handles.find(handle);
    return found == handles.end() ? std::string() : found->second.device.name;
}

bool KeypadEmulator::Write(HidHandle handle, std::span<const std::uint8_t> report) {
    const auto found = handles.find(handle);
    if (found == handles.end() || found->second.access == HidAccess::NoAccess || report.empty()) {
        return false;
    }
    const Device& device = found->second.device;
    // Reports to other interfaces and foreign devices are accepted and dropped.
    if (!device.keypad || device.interfaceIndex != ConfigInterfaceSlot) {
        return true;
    }
    const std::size_t k = *device.keypad;
    // Cleared first, so a refused, silenced or failed exchange leaves no earlier answer for the
    // next Read.
    pendingAnswers[k].reset();
    if (k == 0 && !stateError.empty()) {
        return false;
    }
    // Counted over all keypads. With silent-from:3, the first two exchanges are answered and every
    // one from the third on is not.
    ++exchanges;
    if (faults.silentFrom && exchanges >= *faults.silentFrom) {
        return true;
    }
    std::this_thread::sleep_for(reportLatency);
    Report request{};
    // A shorter report is padded with zeros and a longer one is cut to the report size.
    std::copy_n(report.begin(), std::min(report.size(), request.size()), request.begin());
    const bool blockWrite = request[ReportOffset::Code] == static_cast<std::uint8_t>(RequestCode::BlockWrite);
    const bool kept = stateFile && k == 0;
    // Batched block writes are saved before any other request is answered, so the file holds them
    // before the keypad acts on anything else. If that save fails, no answer is queued and the
    // caller's read times out.
    if (kept && unsavedWrites && !blockWrite && !SaveState()) {
        return true;
    }
    bool changed = false;
    std::vector<std::uint8_t> answer = Answer(keypads[k], request, changed);
    if (changed && kept) {
        if (blockWrite) {
            unsavedWrites = true;
        } else if (!SaveState()) {
            return true;
        }
    }
    if (faults.answerLength) {
        answer.resize(*faults.answerLength, OverhangByte);
    }
    pendingAnswers[k] = std::move(answer);
    return true;
}

HidReadResult KeypadEmulator::Read(HidHandle handle, std::span<std::uint8_t> buffer,
                                   std::chrono::milliseconds timeout) {
    const auto found = handles.find(handle);
    if (found == handles.end() || found->second.access == HidAccess::NoAccess) {
        return {HidReadStatus::Failed, 0};
    }
    const Device& device = found->second.device;
    if (device.keypad) {
        // One answer per keypad, handed out once: a second Read without a new Write times out.
        auto& pending = pendingAnswers[*device.keypad];
        if (device.interfaceIndex == ConfigInterfaceSlot && pending) {
            const std::vector<std::uint8_t> answer = std::move(*pending);
            pending.reset();
            std::this_thread::sleep_for(reportLatency);
            std::copy_n(answer.begin(), std::min(answer.size(), buffer.size()), buffer.begin());
            // The copy stops at the buffer's size, but the count returned is the full answer
            // length. An over-long answer therefore shows a count larger than what was copied.
            return {HidReadStatus::Ok, answer.size()};
        }
    }
    // With nothing to answer, it waits out the whole timeout, as a silent device would.
    std::this_thread::sleep_for(timeout);
    return {HidReadStatus::TimedOut, 0};
}

void KeypadEmulator::Close(HidHandle handle) {
    // The session ends only when the last handle closes, and only with a state file.
    if (handles.erase(handle) != 0 && handles.empty() && stateFile) {
        EndSession();
    }
}

// Information needs no access value. Reads need the expected access value, and writes and erases
// also need an unlocked keypad; an unknown code is refused with reason 0.
std::vector<std::uint8_t> KeypadEmulator::Answer(KeypadState& keypad, const Report& request,
                                                 bool& changed) const {
    std::vector<std::uint8_t> answer(ReportSize, 0);
    const std::uint8_t code = request[ReportOffset::Code];
    const std::uint8_t block = request[ReportOffset::Block];
    answer[ReportOffset::Code] = code;
    const bool accessGranted =
        std::equal(expectedAccess.begin(), expectedAccess.end(), request.begin() + ReportOffset::Access);
    auto refuse = [&](std::uint8_t reason) {
        answer[ReportOffset::AnswerStatus] = AnswerRefused;
        answer[ReportOffset::EraseReason] = reason;
        return answer;
    };

    switch (static_cast<RequestCode>(code)) {
    case RequestCode::Information: {
        std::copy(keypad.customBytes.begin(), keypad.customBytes.end(),
                  answer.begin() + ReportOffset::CustomBytes);
        // Both lock-status bytes are 0x00 when the keypad is locked and 0xFF when it is not.
        const std::uint8_t lockStatus = keypad.locked ? 0x00 : 0xFF;
        answer[ReportOffset::LockStatus] = lockStatus;
        answer[ReportOffset::LockStatus + 1] = lockStatus;
        answer[ReportOffset::EraseCount] = static_cast<std::uint8_t>(keypad.eraseCount);
        answer[ReportOffset::EraseCount + 1] = static_cast<std::uint8_t>(keypad.eraseCount >> 8);
        // Little-endian, unlike the state file: serial 0x00002701 is sent as 01 27 00 00.
        for (std::size_t i = 0; i < 4; ++i) {
            answer[ReportOffset::SerialNumber + i] =
                static_cast<std::uint8_t>(keypad.serialNumber >> (8 * i));
        }
        return answer;
    }
    case RequestCode::BlockRead:
        if (!accessGranted) {
            return refuse(ReasonLocked);
        }
        if (block >= BlockCount) {
            return refuse(ReasonBlockOutOfRange);
        }
        answer[ReportOffset::Block] = block;
        std::copy_n(keypad.memory.begin() + block * BlockDataSize, BlockDataSize,
                    answer.begin() + ReportOffset::AnswerData);
        return answer;
    case RequestCode::BlockWrite:
        if (!accessGranted || keypad.locked) {
            return refuse(ReasonLocked);
        }
        if (block >= BlockCount) {
            return refuse(ReasonBlockOutOfRange);
        }
        answer[ReportOffset::Block] = block;
        std::copy_n(request.begin() + ReportOffset::BlockData, BlockDataSize,
                    keypad.memory.begin() + block * BlockDataSize);
        // The block is stored first and then the lowest bit of its first byte is flipped, so
        // reading back a block just written shows a difference.
        if (faults.corruptBlock == block) {
            keypad.memory[block * BlockDataSize] ^= 0x01;
        }
        changed = true;
        return answer;
    case RequestCode::Erase:
        // The erase-refuse fault is checked before the access value and the lock, so it refuses
        // every erase.
        if (faults.eraseRefusal) {
            return refuse(*faults.eraseRefusal);
        }
        if (!accessGranted || keypad.locked) {
            return refuse(ReasonLocked);
        }
        keypad.memory.fill(0xFF);
        ++keypad.eraseCount;
        changed = true;
        return answer;
    case RequestCode::LockKeyRead:
        if (!accessGranted) {
            return refuse(ReasonLocked);
        }
        answer[ReportOffset::LockKeys] = keypad.lockKeys;
        return answer;
    case RequestCode::PointingDeviceRead:
        if (!accessGranted) {
            return refuse(ReasonLocked);
        }
        std::copy(keypad.pointingDevice.begin(), keypad.pointingDevice.end(),
                  answer.begin() + ReportOffset::PointingDevice);
        return answer;
    }
    return refuse(0);
}

} // namespace r27
