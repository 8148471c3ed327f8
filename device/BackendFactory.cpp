/*
 * Chooses the transport: the hidapi backend when R27_EMULATOR is unset or empty, otherwise an
 * emulator with the faults from R27_EMULATOR_FAULT and its state kept in the named file.
 */
#include "device/BackendFactory.h"

#include <cstdlib>

#include "device/HidapiBackend.h"
#include "device/KeypadEmulator.h"

namespace r27 {

std::unique_ptr<HidBackend> CreateBackendFromEnvironment(std::string& error) {
    const char* stateFile = std::getenv("R27_EMULATOR");
    if (stateFile == nullptr || *stateFile == '\0') {
        return std::make_unique<HidapiBackend>();
    }
    const char* faultText = std::getenv("R27_EMULATOR_FAULT");
    auto faults = ParseEmulatorFault(faultText == nullptr ? "" : faultText, error);
    if (!faults) {
        // The prefix names the variable that the parser's message is about.
        error = "R27_EMULATOR_FAULT: " + error;
        return nullptr;
    }
    auto emulator = std::make_unique<KeypadEmulator>(KeypadState(), std::move(*faults));
    if (!emulator->KeepStateIn(stateFile, error)) {
        return nullptr;
    }
    return emulator;
}

} // namespace r27
