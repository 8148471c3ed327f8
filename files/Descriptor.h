/*
 * Owns one file descriptor, with -1 meaning none, and closes it when destroyed or reset. Moving
 * hands the descriptor over and leaves the source at -1, and copying is deleted, so each
 * descriptor is closed exactly once.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace r27 {

// A file descriptor closed with its owner.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor(descriptor) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        // Without this check a self-move would close the descriptor it is about to keep.
        if (this != &other) {
            Reset();
            descriptor = std::exchange(other.descriptor, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return descriptor; }
    bool IsOpen() const { return descriptor >= 0; }
    // Gives up ownership without closing; the caller must close the returned descriptor.
    int Release() { return std::exchange(descriptor, -1); }
    void Reset() {
        if (descriptor >= 0) {
            ::close(std::exchange(descriptor, -1));
        }
    }

private:
    int descriptor = -1;
};

} // namespace r27
