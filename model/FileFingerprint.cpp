/*
 * Identifies file contents by their byte count plus a 64-bit FNV-1a hash, which xors in each byte
 * and then multiplies by the prime.
 */
#include "model/FileFingerprint.h"

namespace r27 {

std::uint64_t ContentHash(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325u; // FNV-1a
    for (const std::uint8_t b : bytes) {
        hash = (hash ^ b) * 0x100000001b3u;
    }
    return hash;
}

FileFingerprint FingerprintOf(std::span<const std::uint8_t> bytes) {
    return FileFingerprint{bytes.size(), ContentHash(bytes)};
}

} // namespace r27
