#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "device/emulator/EmulatorState.h"

// Any text is either refused with a reason or read into a state that is written back and read again
// unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto state = r27::ParseKeypadState(text, error);
    if (!state) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    const auto again = r27::ParseKeypadState(r27::FormatKeypadState(*state), error);
    if (!again || !(*again == *state)) {
        std::abort();
    }
    return 0;
}
