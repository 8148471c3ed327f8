#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "device/link/HidBackend.h"

namespace r27 {

// Exclusive use of a keypad emulator's state file, so that two programs sharing one state file take turns
// as two programs sharing one keypad do: a second one waits until the first lets go. The lock lies on a
// file of its own beside the name the state file was given (that name plus ".lock"), never on the state
// file itself: every save renames a new file over the state file, and a lock on the replaced file would
// guard nothing. The lock file is left in place; removing it could let two holders lock two different files.
// Whoever checks the state file does so before taking the lock, so that nothing is created for a state file
// that is refused. The lock file is the user's alone (0600): anyone who may open it could hold the lock for
// good and stall the user's keypad. Its holder notes its process and program in it, for those who wait.
class StateFileLock {
public:
    // Waits for the lock, calling `waiting` once, with the holder, if it has to; none, with the reason in
    // error, when the lock file cannot be opened or locked, or is no regular file of the user's own (another
    // user's could be held by them for good, or be a file of theirs that the user has no business to create).
    // In a folder where this program may not create files (and so cannot save the state either), it goes
    // ahead without a lock, and the result holds none.
    static std::optional<StateFileLock> Acquire(const std::filesystem::path& stateFile, std::string& error,
                                                const WaitObserver& waiting = {});

    StateFileLock(StateFileLock&& other) noexcept;
    StateFileLock& operator=(StateFileLock&& other) noexcept;
    ~StateFileLock();

    // Where the lock for this state file lies: beside the name given, whatever that name leads to.
    static std::filesystem::path LockFileFor(const std::filesystem::path& stateFile);

private:
    explicit StateFileLock(int descriptor) : descriptor(descriptor) {}
    int descriptor = -1;
};

// For tests: called when Acquire finds the lock held by someone else, just before it starts to wait. An
// empty function removes the hook.
void SetStateLockWaitHookForTesting(std::function<void()> hook);

} // namespace r27
