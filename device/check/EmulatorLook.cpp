/*
 * Builds the emulator's look by parsing the fault text first and then peeking at the state file.
 * Either failure is kept as a problem and shown as an unusable keypad. Otherwise a KeypadEmulator
 * made from both is sighted as the bus would be.
 */
#include "device/check/EmulatorLook.h"

#include "device/emulator/EmulatorPlug.h"
#include "device/emulator/KeypadEmulator.h"

namespace r27 {

EmulatorLook LookAtEmulator(const std::filesystem::path& file, const std::string& fault) {
    EmulatorLook look;
    look.facts.file = file;
    look.facts.fault = fault;
    // Marked as found with no access, so that DecideVerdict reaches EmulatorUnusable rather than
    // NoKeypad.
    const auto unusable = [&look] {
        look.sighting.found = true;
        look.sighting.presence = KeypadPresence::NoAccess;
        return look;
    };
    std::string error;
    const auto faults = ParseEmulatorFault(fault, error);
    if (!faults) {
        look.facts.faultProblem = error;
        return unusable();
    }
    const auto state = PeekEmulatedKeypad(file, error);
    if (!state) {
        look.facts.stateProblem = error;
        return unusable();
    }
    look.facts.plugged = state->plugged;
    KeypadEmulator emulator(*state, *faults);
    look.sighting = SightKeypad(emulator.Enumerate(), false,
                                [&emulator](const std::string& path) { return emulator.AccessCheck(path); });
    return look;
}

} // namespace r27
