#pragma once

#include <filesystem>
#include <string>

#include "device/link/KeypadPresence.h"

namespace r27 {

// What is known of the emulated keypad that R27_EMULATOR names, which stands in for the USB bus.
struct EmulatorFacts {
    std::filesystem::path file;
    std::string fault; // R27_EMULATOR_FAULT as given, not escaped
    // Why the fault or the state file cannot be used; empty when it can.
    std::string faultProblem;
    std::string stateProblem;
    // The state file's word on the cable.
    bool plugged = true;

    bool Usable() const { return faultProblem.empty() && stateProblem.empty(); }
};

struct EmulatorLook {
    EmulatorFacts facts;
    // By the one rule of the presence; an emulator that cannot be used is a keypad without access, as no
    // command can use it.
    KeypadSighting sighting;
};

// The look that the window's status takes and the connection check explains: the state file read without
// its lock (so a running command is neither waited for nor disturbed), and the emulated keypad's
// enumeration and access with the fault.
EmulatorLook LookAtEmulator(const std::filesystem::path& file, const std::string& fault);

} // namespace r27
