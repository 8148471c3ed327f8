#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "files/RegularFile.h"

namespace r27::test {

// Releases whoever waits on the FIFO at `path` for the other end: after a grace period, and then again and
// again, both ends are opened and closed (a reader finds the end of the file, a writer's bytes are
// drained), so that the test fails instead of hanging for good. Whatever else lies at `path` is left alone.
class FifoRescue {
public:
    explicit FifoRescue(std::filesystem::path path) : fifo(std::move(path)) {
        rescuer = std::thread([this] {
            std::unique_lock lock(mutex);
            if (done.wait_for(lock, std::chrono::seconds(5), [this] { return finished; })) {
                return;
            }
            do {
                struct stat info {};
                if (::lstat(fifo.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
                    continue;
                }
                const int ends = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
                if (ends >= 0) {
                    rescued = true;
                    char drained[4096];
                    while (::read(ends, drained, sizeof drained) > 0) {
                    }
                    ::close(ends);
                }
            } while (!done.wait_for(lock, std::chrono::milliseconds(100), [this] { return finished; }));
        });
    }
    ~FifoRescue() {
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        rescuer.join();
        EXPECT_FALSE(rescued) << "something waited on the FIFO " << fifo << " for its other end";
    }
    FifoRescue(const FifoRescue&) = delete;
    FifoRescue& operator=(const FifoRescue&) = delete;

private:
    std::filesystem::path fifo;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> rescued = false;
    std::thread rescuer;
};

// Swaps the regular file at `path` for a FIFO at the one moment a reader has looked at it by name and is
// about to open it, as another program could. A reader that opened the FIFO waiting for a writer would
// hang the test for good; a FifoRescue releases it, and the test fails instead.
class FifoSwap {
public:
    explicit FifoSwap(std::filesystem::path path) : target(std::move(path)), rescue(target) {
        SetFileOpenHookForTesting([this](const std::filesystem::path& opened) {
            if (opened == target && !swapped) {
                std::filesystem::remove(target);
                swapped = ::mkfifo(target.c_str(), 0600) == 0;
            }
        });
    }
    ~FifoSwap() { SetFileOpenHookForTesting({}); }
    FifoSwap(const FifoSwap&) = delete;
    FifoSwap& operator=(const FifoSwap&) = delete;

    bool Swapped() const { return swapped; }

private:
    std::filesystem::path target;
    bool swapped = false;
    FifoRescue rescue;
};

// How many bytes this process has read from files so far (the kernel's count of read calls), to tell a
// reader that refused a huge file by its size from one that read it whole; none where the kernel keeps no
// count.
inline std::optional<std::uint64_t> BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return std::nullopt;
}

// A file of `size` bytes that takes no room on the disk (holding nothing but zeros).
inline bool MakeSparseFile(const std::filesystem::path& path, std::uint64_t size) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool made = file >= 0 && ::ftruncate(file, static_cast<off_t>(size)) == 0;
    if (file >= 0) {
        ::close(file);
    }
    return made;
}

} // namespace r27::test
