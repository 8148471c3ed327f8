#include "device/watch/PresenceWatch.h"

#include <cstdlib>

#include "device/emulator/EmulatorPlug.h"
#include "device/emulator/KeypadEmulator.h"
#include "device/link/HidapiBackend.h"
#include "device/watch/HidrawEventMonitor.h"

namespace r27 {
namespace {

constexpr std::chrono::milliseconds DevicePollInterval{2000};
constexpr std::chrono::milliseconds StateFilePollInterval{500};

class DevicePresenceWatch : public PresenceWatch {
public:
    explicit DevicePresenceWatch(std::unique_ptr<HidrawEventMonitor> monitor) : monitor(std::move(monitor)) {}

    KeypadPresence Look() override { return LearnKeypadPresence(backend); }
    std::chrono::milliseconds PollInterval() const override {
        return monitor ? std::chrono::milliseconds(0) : DevicePollInterval;
    }
    int EventDescriptor() const override { return monitor ? monitor->Descriptor() : -1; }
    bool TakeEvents() override { return monitor && monitor->TakeEvents(); }
    ConnectionReport Check() override {
        ConnectionCheckSetup setup = ConnectionCheckSetup::FromEnvironment();
        setup.emulatorFile.reset();
        return CheckConnection(setup);
    }

private:
    HidapiBackend backend; // the worker's alone
    std::unique_ptr<HidrawEventMonitor> monitor;
};

class EmulatorPresenceWatch : public PresenceWatch {
public:
    EmulatorPresenceWatch(std::filesystem::path file, std::string fault)
        : file(std::move(file)), fault(std::move(fault)) {
        std::string error;
        faults = ParseEmulatorFault(this->fault, error).value_or(EmulatorFaults());
    }

    KeypadPresence Look() override {
        std::string error;
        const auto state = PeekEmulatedKeypad(file, error);
        if (!state) {
            // A damaged state file: the keypad is there, but no command can use it.
            return KeypadPresence::NoAccess;
        }
        KeypadEmulator emulator(*state, faults);
        return LearnKeypadPresence(emulator);
    }
    std::chrono::milliseconds PollInterval() const override { return StateFilePollInterval; }
    std::filesystem::path EmulatorFile() const override { return file; }
    ConnectionReport Check() override {
        ConnectionCheckSetup setup = ConnectionCheckSetup::FromEnvironment();
        setup.emulatorFile = file;
        setup.emulatorFault = fault;
        return CheckConnection(setup);
    }

private:
    const std::filesystem::path file;
    const std::string fault;
    EmulatorFaults faults;
};

} // namespace

std::unique_ptr<PresenceWatch> CreatePresenceWatchFromEnvironment() {
    const char* stateFile = std::getenv("R27_EMULATOR");
    if (stateFile == nullptr || *stateFile == '\0') {
        return CreateDevicePresenceWatch(HidrawEventMonitor::Start());
    }
    const char* fault = std::getenv("R27_EMULATOR_FAULT");
    return CreateEmulatorPresenceWatch(stateFile, fault == nullptr ? "" : fault);
}

std::unique_ptr<PresenceWatch> CreateDevicePresenceWatch(std::unique_ptr<HidrawEventMonitor> monitor) {
    return std::make_unique<DevicePresenceWatch>(std::move(monitor));
}

std::unique_ptr<PresenceWatch> CreateEmulatorPresenceWatch(std::filesystem::path stateFile,
                                                           std::string fault) {
    return std::make_unique<EmulatorPresenceWatch>(std::move(stateFile), std::move(fault));
}

} // namespace r27
