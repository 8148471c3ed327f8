#pragma once

#include "model/DeviceConfiguration.h"

#include <cstdint>
#include <string_view>

namespace r27::test {

// A macro written as text, steps from step 1 on, one character each: a letter is that key (A is usage
// 0x04), a digit the byte of that value (a Cell time-out in tenths of a second), "." an empty step; steps
// beyond the text are empty.
inline MacroRecord Macro(std::uint8_t mode, std::string_view steps) {
    MacroRecord record;
    record.fill(EmptyStep);
    record[0] = mode;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const char ch = steps[i];
        record[i + 1] = ch == '.'                ? EmptyStep
                        : ch >= '0' && ch <= '9' ? std::uint8_t(ch - '0')
                                                 : std::uint8_t(0x04 + (ch - 'A'));
    }
    return record;
}

} // namespace r27::test
