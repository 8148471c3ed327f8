/*
 * Reads a keytable file through RegularFile, refusing anything that is not a regular file or is
 * larger than MaxKeytableFileSize. It then reads the bytes within that limit and hands them to
 * ParseKeytable, and every error is prefixed with the displayed path. Writing serializes the data
 * and hands it to WriteFileAtomically.
 */
#include "files/KeytableFiles.h"

#include "files/AtomicFile.h"
#include "files/RegularFile.h"
#include "model/PrintableText.h"

#include <system_error>
#include <vector>

namespace r27 {
namespace {

namespace fs = std::filesystem;
using Kind = FileProblem::Kind;

// A refusal here carries no errno; `count` holds the limit for a TooLarge refusal and 0 for the
// others.
KeytableReadResult Refuse(Kind kind, std::size_t count, std::string reason) {
    return {std::nullopt, std::move(reason), FileProblem{kind, 0, count}};
}

std::string Located(const fs::path& path, std::string_view reason) {
    return DisplayPath(path) + ": " + std::string(reason);
}

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

KeytableReadResult RefuseBySystem(const fs::path& path, int error, std::string_view reason) {
    return {std::nullopt, Located(path, reason), FileProblem{Kind::System, error, 0}};
}

} // namespace

KeytableReadResult ReadKeytableFile(const fs::path& path, FileFingerprint* fingerprint) {
    RegularFile file(path);
    switch (file.Status()) {
    case FileOpenStatus::Ok:
        break;
    case FileOpenStatus::Failed:
        return RefuseBySystem(path, file.Error(), ErrnoText(file.Error()));
    case FileOpenStatus::Directory:
        return Refuse(Kind::Directory, 0, Located(path, "is a directory"));
    case FileOpenStatus::NotRegular:
        return Refuse(Kind::NotRegularFile, 0, Located(path, "is not a regular file"));
    }
    // The size comes from fstat on the open descriptor, so an oversized file is refused before a
    // byte is read.
    if (static_cast<std::uint64_t>(file.Identity().size) > MaxKeytableFileSize) {
        return Refuse(Kind::TooLarge, MaxKeytableFileSize, Located(path, KeytableTooLargeReason()));
    }
    std::vector<std::uint8_t> bytes;
    if (!file.ReadAll(MaxKeytableFileSize, bytes)) {
        return RefuseBySystem(path, file.Error(), "read error: " + ErrnoText(file.Error()));
    }
    // Set before parsing, so the caller gets it even when the bytes are no keytable.
    if (fingerprint != nullptr) {
        *fingerprint = FingerprintOf(bytes);
    }
    KeytableReadResult result = ParseKeytable(bytes);
    if (!result) {
        result.error = Located(path, result.error);
    }
    return result;
}

std::string WriteKeytableFile(const fs::path& path, const KeytableData& data, FileProblem* problem) {
    return WriteFileAtomically(path, SerializeKeytable(data), problem);
}

} // namespace r27
