#pragma once

#include <functional>
#include <string_view>

namespace r27 {

// The diagnostics channel that the editor writes a few developer-facing lines to (never to the user).
// By default the lines go nowhere unless the environment variable R27_DEBUG is set, in which case they go
// to stderr. The editor and the tests install their own sink.
using DebugSink = std::function<void(std::string_view)>;

void DebugOutput(std::string_view text);

// Installs a sink and returns the previous one, so that a test can restore it.
DebugSink SetDebugSink(DebugSink sink);

} // namespace r27
