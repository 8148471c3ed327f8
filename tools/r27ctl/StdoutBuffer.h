#pragma once

#include <array>
#include <streambuf>

namespace r27ctl {

// Standard output for a std::ostream that remembers why a write failed (std::cout keeps only that it
// did), so that a full disk, a closed descriptor or a reader gone can be named. A write cut short by a
// signal is continued; after the first failure every further write fails.
class StdoutBuffer : public std::streambuf {
public:
    StdoutBuffer();
    ~StdoutBuffer() override;
    StdoutBuffer(const StdoutBuffer&) = delete;
    StdoutBuffer& operator=(const StdoutBuffer&) = delete;

    // The errno of the first failed write; 0 while none failed.
    int Error() const { return error; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool WritePending();

    std::array<char, 4096> buffer{};
    int error = 0;
};

} // namespace r27ctl
