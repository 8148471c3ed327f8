#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace r27 {

// Exclusive use of a keypad emulator's state file, so that two programs sharing one state file take turns
// as two programs sharing one keypad do: a second one waits until the first lets go. The lock lies on a
// file of its own beside the state file (its name plus ".lock"), never on the state file itself: every save
// renames a new file over the state file, and a lock on the replaced file would guard nothing. The lock
// file is left in place; removing it could let two holders lock two different files.
class StateFileLock {
public:
    // Waits for the lock; none, with the reason in error, when the lock file cannot be opened or locked. In
    // a folder where this program may not create files (and so cannot save the state either), it goes
    // ahead without a lock, and the result holds none.
    static std::optional<StateFileLock> Acquire(const std::filesystem::path& stateFile, std::string& error);

    StateFileLock(StateFileLock&& other) noexcept;
    StateFileLock& operator=(StateFileLock&& other) noexcept;
    ~StateFileLock();

    // Where the lock for this state file lies: beside the file a symbolic link leads to, so that every
    // name of one state file finds the same lock.
    static std::filesystem::path LockFileFor(const std::filesystem::path& stateFile);

private:
    explicit StateFileLock(int descriptor) : descriptor(descriptor) {}
    int descriptor = -1;
};

// For tests: called when Acquire finds the lock held by someone else, just before it starts to wait. An
// empty function removes the hook.
void SetStateLockWaitHookForTesting(std::function<void()> hook);

} // namespace r27
