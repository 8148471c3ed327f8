#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace r27 {

// Replaces the file at `path` with `bytes` so that it is never seen half written: the bytes go to a new
// temporary file beside the target, which is renamed over the target only once it is complete. A failed
// write leaves an existing file as it was. An existing target keeps its permissions, and a target reached
// through a symbolic link is updated where it lies, the link staying. Returns an empty string on success,
// otherwise the reason, starting with the path.
[[nodiscard]] std::string WriteFileAtomically(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes);

} // namespace r27
