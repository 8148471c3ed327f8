#include "model/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

namespace r27 {
namespace {

namespace fs = std::filesystem;

std::string Located(const fs::path& path, const std::string& reason) {
    return path.string() + ": " + reason;
}

std::string ErrnoText(int error) {
    return error != 0 ? std::generic_category().message(error) : std::string("write error");
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::string WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::canonical(target, ec);
        if (!ec) {
            target = std::move(resolved);
        }
    }
    if (fs::is_directory(target, ec)) {
        return Located(path, "is a directory");
    }

    // The temporary file is created afresh ("x"), never opened where something of that name already lies.
    std::random_device random;
    fs::path temporary;
    FileHandle file;
    int openError = 0;
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        std::string name(1, '.');
        name.append(target.filename().string()).append(suffix);
        temporary = target.parent_path() / name;
        errno = 0;
        file.reset(std::fopen(temporary.c_str(), "wbx"));
        openError = errno;
        if (!file && openError != EEXIST) {
            break;
        }
    }
    if (!file) {
        return Located(path, "cannot save: " + ErrnoText(openError));
    }

    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0;
    int writeError = errno;
    const bool closed = std::fclose(file.release()) == 0;
    if (writeError == 0) {
        writeError = errno;
    }
    if (!written || !closed) {
        fs::remove(temporary, ec);
        return Located(path, "cannot save: " + ErrnoText(writeError));
    }

    const fs::file_status existing = fs::status(target, ec);
    if (!ec && fs::is_regular_file(existing)) {
        fs::permissions(temporary, existing.permissions(), ec);
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        const std::string reason = ec.message();
        fs::remove(temporary, ec);
        return Located(path, "cannot save: " + reason);
    }
    return {};
}

} // namespace r27
