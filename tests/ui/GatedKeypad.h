#pragma once

#include "device/emulator/KeypadEmulator.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace r27 {

// An emulated keypad that holds its n-th request on the configuration interface until the test lets it
// go on, so that a test can look at the window while a transfer stands still on the worker thread.
class GatedKeypad : public KeypadEmulator {
public:
    // Holds request `request` (counting from 1); 0 holds none.
    void HoldRequest(std::size_t request) { heldRequest = request; }
    // Called on the thread of each request, before it is taken.
    std::function<void()> beforeRequest;

    bool Holding() const { return holding.load(); }
    void Release() {
        const std::lock_guard lock(mutex);
        released = true;
        releasedChanged.notify_all();
    }

    bool Write(HidHandle handle, std::span<const std::uint8_t> report) override {
        if (InterfaceName(handle) == "ConfigInterface") {
            if (beforeRequest) {
                beforeRequest();
            }
            if (++requests == heldRequest) {
                std::unique_lock lock(mutex);
                holding = true;
                releasedChanged.wait(lock, [this] { return released; });
                holding = false;
            }
        }
        return KeypadEmulator::Write(handle, report);
    }

private:
    std::size_t heldRequest = 0;
    std::size_t requests = 0;
    std::atomic<bool> holding{false};
    std::mutex mutex;
    std::condition_variable releasedChanged;
    bool released = false;
};

} // namespace r27
