#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "device/emulator/KeypadEmulator.h"

namespace r27::test {

// The faults by the names R27_EMULATOR_FAULT gives them.
inline EmulatorFaults Fault(std::string_view text) {
    std::string error;
    auto faults = ParseEmulatorFault(text, error);
    EXPECT_TRUE(faults) << error;
    return faults.value_or(EmulatorFaults{});
}

} // namespace r27::test
