/*
 * Sets the plugged flag of the emulated keypad in its state file under the file's lock, and reads
 * the state without the lock. The file is checked first, the load creates a missing file, and a
 * save happens only when the flag actually changes.
 */
#include "device/emulator/EmulatorPlug.h"

#include <system_error>

#include "device/emulator/StateFileLock.h"

namespace r27 {

bool PlugEmulatedKeypad(const std::filesystem::path& file, bool plugged, std::string& error,
                        const WaitObserver& waiting) {
    // Before the lock, so that nothing is created beside a file that is refused.
    error = CheckKeypadStateFile(file);
    if (!error.empty()) {
        return false;
    }
    const auto lock = StateFileLock::Acquire(file, error, waiting);
    if (!lock) {
        return false;
    }
    auto state = LoadOrCreateKeypadState(file, error);
    if (!state) {
        return false;
    }
    if (state->plugged == plugged) {
        return true;
    }
    state->plugged = plugged;
    return SaveKeypadState(file, *state, error);
}

std::optional<KeypadState> PeekEmulatedKeypad(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // Only a file that is known to be absent yields a fresh state here. When existence cannot be
    // determined, it goes on to the load, which reports what went wrong.
    if (!std::filesystem::exists(file, ec) && !ec) {
        return KeypadState();
    }
    return LoadOrCreateKeypadState(file, error);
}

} // namespace r27
