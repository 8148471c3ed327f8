/*
 * Buffers output in a fixed array and writes it to descriptor 1 with write(2) when the buffer
 * fills, on sync and on destruction. WritePending is the only path to the descriptor. It records
 * the first errno, after which it writes nothing more but still empties the buffer.
 */
#include "tools/r27ctl/StdoutBuffer.h"

#include <cerrno>
#include <unistd.h>

namespace r27ctl {

StdoutBuffer::StdoutBuffer() {
    setp(buffer.data(), buffer.data() + buffer.size());
}

StdoutBuffer::~StdoutBuffer() {
    WritePending();
}

bool StdoutBuffer::WritePending() {
    const char* next = pbase();
    while (error == 0 && next < pptr()) {
        const ssize_t written = ::write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A zero return counts as EIO, so the loop cannot spin. A partial write moves next forward
        // and retries the rest.
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            break;
        }
        next += written;
    }
    setp(buffer.data(), buffer.data() + buffer.size());
    return error == 0;
}

StdoutBuffer::int_type StdoutBuffer::overflow(int_type c) {
    if (!WritePending()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int StdoutBuffer::sync() {
    return WritePending() ? 0 : -1;
}

} // namespace r27ctl
