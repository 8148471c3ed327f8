/*
 * Builds a presence watch for the keypad, aimed at either the machine's USB devices or the
 * emulator's state file, chosen by the same variables the backend uses. A device watch with a udev
 * monitor reports a poll interval of 0 and the monitor's descriptor. Without a monitor it reports
 * a 2000 ms interval and descriptor -1. An emulator watch polls its state file every 500 ms. Each
 * watch's Check runs the full connection check against the same target that its Look examines.
 */
#include "device/watch/PresenceWatch.h"

#include <cstdlib>

#include "device/check/EmulatorLook.h"
#include "device/check/KeypadNodes.h"
#include "device/link/HidapiBackend.h"
#include "device/link/Protocol.h"
#include "device/watch/HidrawEventMonitor.h"

namespace r27 {
namespace {

constexpr std::chrono::milliseconds DevicePollInterval{2000};
constexpr std::chrono::milliseconds StateFilePollInterval{500};

class DevicePresenceWatch : public PresenceWatch {
public:
    explicit DevicePresenceWatch(std::unique_ptr<HidrawEventMonitor> monitor)
        : devices(CreateSystemUsbDevices()), monitor(std::move(monitor)) {}

    // The connection check's own look, with the same answer to whether a node may be opened.
    KeypadPresence Look() override {
        return LookAtMachine(*devices, KeypadVendorId, KeypadProductId, NodeAccessCheck).sighting.presence;
    }
    std::chrono::milliseconds PollInterval() const override {
        // With udev announcing changes, no timed polling interval is given.
        return monitor ? std::chrono::milliseconds(0) : DevicePollInterval;
    }
    int EventDescriptor() const override { return monitor ? monitor->Descriptor() : -1; }
    // Without a monitor there is never an event to take.
    bool TakeEvents() override { return monitor && monitor->TakeEvents(); }
    ConnectionReport Check() override {
        ConnectionCheckSetup setup = ConnectionCheckSetup::FromEnvironment();
        // Clearing the emulator file keeps the device watch's check on the real machine.
        setup.emulatorFile.reset();
        return CheckConnection(setup);
    }

private:
    // Used only by Look.
    const std::unique_ptr<UsbDeviceSource> devices; // Look's alone
    std::unique_ptr<HidrawEventMonitor> monitor;
};

class EmulatorPresenceWatch : public PresenceWatch {
public:
    EmulatorPresenceWatch(std::filesystem::path file, std::string fault)
        : file(std::move(file)), fault(std::move(fault)) {}

    KeypadPresence Look() override { return LookAtEmulator(file, fault).sighting.presence; }
    std::chrono::milliseconds PollInterval() const override { return StateFilePollInterval; }
    std::filesystem::path EmulatorFile() const override { return file; }
    ConnectionReport Check() override {
        ConnectionCheckSetup setup = ConnectionCheckSetup::FromEnvironment();
        // The watch's own file and fault are used, so the check examines the same emulator as Look
        // does.
        setup.emulatorFile = file;
        setup.emulatorFault = fault;
        return CheckConnection(setup);
    }

private:
    const std::filesystem::path file;
    const std::string fault;
};

} // namespace

std::unique_ptr<PresenceWatch> CreatePresenceWatchFromEnvironment() {
    const char* stateFile = std::getenv("R27_EMULATOR");
    if (stateFile == nullptr || *stateFile == '\0') {
        // udev announces nothing of a made-up machine's table, which is looked at every two seconds instead.
        const char* table = std::getenv(UsbDeviceTableVariable);
        // A non-empty device table variable marks a made-up machine, which gets no udev monitor
        // and so falls back to the 2000 ms poll.
        const bool madeUp = table != nullptr && *table != '\0';
        // When Start returns null, the device watch is still made, but it polls instead.
        return CreateDevicePresenceWatch(madeUp ? nullptr : HidrawEventMonitor::Start());
    }
    const char* fault = std::getenv("R27_EMULATOR_FAULT");
    // An unset fault variable is passed on as an empty string.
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
