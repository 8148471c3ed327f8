#pragma once

#include <filesystem>
#include <string>

#include "model/FileFingerprint.h"
#include "model/FileProblem.h"
#include "model/KeytableFile.h"

namespace r27 {

// Reads and parses a file; the error starts with the file's name. Only regular files are read (never
// waiting on a FIFO swapped in, see RegularFile), in one read of at most MaxKeytableFileSize + 1 bytes.
// `fingerprint`, when given, receives the fingerprint of the bytes read whenever the file could be read
// (a keytable or not).
KeytableReadResult ReadKeytableFile(const std::filesystem::path& path,
                                    FileFingerprint* fingerprint = nullptr);

// Writes the file beside its target and renames it over the target only once it is complete, so that a
// failed save leaves an existing file as it was. Returns an empty string on success, otherwise the error,
// starting with the file's name; `problem`, when given, receives the reason as a kind.
[[nodiscard]] std::string WriteKeytableFile(const std::filesystem::path& path, const KeytableData& data,
                                            FileProblem* problem = nullptr);

} // namespace r27
