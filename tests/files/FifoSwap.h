#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "files/RegularFile.h"

namespace r27::test {

// Swaps the regular file at `path` for a FIFO at the one moment a reader has looked at it by name and is
// about to open it, as another program could. A reader that opened the FIFO waiting for a writer would
// hang the test for good; so after a grace period a writer comes and goes to release it, and the test
// fails instead of hanging.
class FifoSwap {
public:
    explicit FifoSwap(std::filesystem::path path) : target(std::move(path)) {
        SetFileOpenHookForTesting([this](const std::filesystem::path& opened) {
            if (opened == target && !swapped) {
                std::filesystem::remove(target);
                swapped = ::mkfifo(target.c_str(), 0600) == 0;
            }
        });
        rescuer = std::thread([this] {
            std::unique_lock lock(mutex);
            if (!done.wait_for(lock, std::chrono::seconds(5), [this] { return finished; })) {
                const int writer = ::open(target.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    rescued = true;
                    ::close(writer);
                }
            }
        });
    }
    ~FifoSwap() {
        SetFileOpenHookForTesting({});
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        rescuer.join();
        EXPECT_FALSE(rescued) << "the reader waited on the FIFO for a writer";
    }
    FifoSwap(const FifoSwap&) = delete;
    FifoSwap& operator=(const FifoSwap&) = delete;

    bool Swapped() const { return swapped; }

private:
    std::filesystem::path target;
    bool swapped = false;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> rescued = false;
    std::thread rescuer;
};

} // namespace r27::test
