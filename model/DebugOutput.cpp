/*
 * Sends diagnostic text through one process-wide sink. By default it writes to stderr only when
 * R27_DEBUG is set. SetDebugSink swaps the sink in and falls back to the default when given an
 * empty function.
 */
#include "model/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace r27 {
namespace {

void DefaultSink(std::string_view text) {
    // Read once, at the first call; later changes to the environment have no effect.
    static const bool enabled = std::getenv("R27_DEBUG") != nullptr;
    if (enabled) {
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
}

DebugSink& CurrentSink() {
    static DebugSink sink = DefaultSink;
    return sink;
}

} // namespace

void DebugOutput(std::string_view text) {
    if (const auto& sink = CurrentSink()) {
        sink(text);
    }
}

DebugSink SetDebugSink(DebugSink sink) {
    return std::exchange(CurrentSink(), sink ? std::move(sink) : DebugSink(DefaultSink));
}

} // namespace r27
