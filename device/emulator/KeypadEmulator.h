#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/emulator/EmulatorState.h"
#include "device/emulator/StateFileLock.h"
#include "device/link/HidBackend.h"
#include "device/link/Protocol.h"

namespace r27 {

// Ways the emulated keypad can misbehave, for tests of the editor's side of the link.
struct EmulatorFaults {
    // No answer (and no effect) from this exchange of the run on, counting from 1.
    std::optional<std::size_t> silentFrom;
    // Every answer is delivered with this many bytes: fewer than a report (cut short) or more (over-long).
    std::optional<std::size_t> answerLength;
    // The interface with this name is absent.
    std::optional<std::string> missingInterface;
    // Read-write opens fail for this reason, so every interface can be opened only without access rights.
    std::optional<HidOpenError> refuseOpen;
    // Every erase is refused with this reason in answer byte 2.
    std::optional<std::uint8_t> eraseRefusal;
    // A second keypad, enumerated after the first.
    bool secondKeypad = false;
    // Block writes of this block are kept with the first byte changed, as by a failing memory cell.
    std::optional<std::size_t> corruptBlock;
    // hidraw's habit: each interface listed this many times under the same path.
    std::size_t entriesPerInterface = 1;
};

// Parses the R27_EMULATOR_FAULT forms: silent-from:N, short-answers, long-answers, missing-interface:NAME,
// refuse-open (for lack of permission), refuse-open:io (for another reason), erase-refuse:R, two-keypads,
// corrupt-block:N. An empty text is no fault.
std::optional<EmulatorFaults> ParseEmulatorFault(std::string_view text, std::string& error);

// A keypad in software: its six HID interfaces, answering every request of the protocol from the keypad's
// side with a memory, an erase count, a serial number, a firmware version, custom bytes, lock keys and
// pointing-device settings of its own. Requests that do not carry the expected access value are refused.
// It stands in for the hardware in tests and, through R27_EMULATOR, for a user without a keypad. While the
// first keypad is unplugged (KeypadState::plugged), no keypad is on the bus.
class KeypadEmulator : public HidBackend {
public:
    explicit KeypadEmulator(KeypadState state = {}, EmulatorFaults faults = {});

    // Makes the first keypad the one kept in this file, as one keypad for every program that names it:
    // from the first interface opened to the last one closed, the keypad holds the file's lock (a second
    // program waits), starts from what the file holds then, and keeps every change in the file before it
    // lets go of the lock. An erase is written to the file before it is answered; block writes are written
    // together, before the next request that is no block write is answered or when the keypad is closed,
    // so that an upload writes the file twice instead of 249 times. A keypad that cannot keep what it was
    // sent (its file is no longer the one it read: another program changed it) does not answer, and takes
    // no further request until it is closed. Only the user's own file serves, and it is checked before the
    // lock is taken, so that nothing is created beside a file that is refused. The file is read (or
    // created, holding an erased keypad) here already, so that a damaged one is refused before anything
    // else; false with the reason in error then.
    bool KeepStateIn(std::filesystem::path file, std::string& error);
    // Why the keypad kept in a file could not be opened the last time (a damaged or unreadable state file,
    // a lock that could not be had), or could not keep what it was sent (a state file that another program
    // changed meanwhile); empty when it could. Such a keypad takes no request until it is closed.
    const std::string& StateError() const { return stateError; }
    std::string FailureReason() const override { return stateError; }
    // Called when the state file's lock is held by another program and the keypad waits for it.
    WaitObserver SetWaitObserver(WaitObserver observer) override {
        return std::exchange(waitObserver, std::move(observer));
    }

    KeypadState& Keypad(std::size_t index = 0) { return keypads.at(index); }
    // Another keypad, enumerated after those present.
    void AddKeypad(KeypadState state);
    std::size_t KeypadCount() const { return keypads.size(); }
    EmulatorFaults& Faults() { return faults; }
    void SetExpectedAccessValue(const AccessValue& value) { expectedAccess = value; }
    // A HID device that is not a keypad, listed after the keypads.
    void AddForeignDevice(HidAttributes attributes, std::string name);

    // Each report, request and answer alike, takes this long to travel, as over a USB link.
    void SetLatency(std::chrono::microseconds latency) { reportLatency = latency; }

    std::size_t ExchangeCount() const { return exchanges; }
    std::size_t OpenHandleCount() const { return handles.size(); }

    std::vector<HidInterfaceInfo> Enumerate() override;
    HidHandle OpenPath(const std::string& path, HidAccess access) override;
    HidOpenError LastOpenError() const override { return lastOpenError; }
    HidOpenError AccessCheck(const std::string& path) override;
    std::optional<HidAttributes> Attributes(HidHandle handle) override;
    std::string InterfaceName(HidHandle handle) override;
    bool Write(HidHandle handle, std::span<const std::uint8_t> report) override;
    HidReadResult Read(HidHandle handle, std::span<std::uint8_t> buffer,
                       std::chrono::milliseconds timeout) override;
    void Close(HidHandle handle) override;

private:
    struct Device {
        std::string path;
        std::optional<std::size_t> keypad; // none for a foreign device
        std::size_t interfaceIndex = 0;
        HidAttributes attributes;
        std::string name;
    };
    struct OpenDevice {
        Device device;
        HidAccess access = HidAccess::ReadWrite;
    };

    // From the first handle opened to the last one closed.
    void BeginSession();
    void EndSession();
    // Between sessions another program may have plugged the keypad in or pulled it out; its file tells.
    void FollowPlug();
    // Writes the first keypad to its state file; false (and no change noted as kept) when it cannot.
    bool SaveState();
    std::vector<Device> PresentDevices() const;
    std::optional<Device> FindDevice(const std::string& path) const;
    // The keypad's answer to one request; sets changed when the keypad's state changed.
    std::vector<std::uint8_t> Answer(KeypadState& keypad, const Report& request, bool& changed) const;

    std::vector<KeypadState> keypads;
    std::vector<std::optional<std::vector<std::uint8_t>>> pendingAnswers; // per keypad
    std::vector<Device> foreignDevices;
    EmulatorFaults faults;
    AccessValue expectedAccess;
    std::optional<std::filesystem::path> stateFile;
    // The state file as this keypad last read or wrote it.
    FileSnapshot stateFingerprint;
    std::optional<StateFileLock> sessionLock;
    WaitObserver waitObserver;
    std::string stateError;
    std::map<HidHandle, OpenDevice> handles;
    std::vector<Device> lastEnumeration;
    HidHandle nextHandle = 1;
    std::size_t exchanges = 0;
    std::chrono::microseconds reportLatency{0};
    // Block writes that the state file does not hold yet.
    bool unsavedWrites = false;
    HidOpenError lastOpenError = HidOpenError::None;
};

} // namespace r27
