#include "model/KeypadBackups.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <algorithm>
#include <tuple>

#include "model/PrintableText.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Extension = ".r27";
// "YYYYMMDD-HHMMSS"
constexpr std::size_t StampLength = 15;
// Far more backups in one second than two programs can make; beyond it the folder is not ours to fill.
constexpr int MaxSuffix = 999;

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Sorts backups by when they were taken: the stamp, then the suffix (none counts as 1, "-10" after "-9").
std::tuple<std::string, unsigned long> SortKey(const std::string& name) {
    const std::string stamp = name.substr(0, StampLength);
    const std::string_view rest =
        std::string_view(name).substr(StampLength, name.size() - StampLength - Extension.size());
    const unsigned long suffix =
        rest.empty() ? 1 : std::strtoul(std::string(rest.substr(1)).c_str(), nullptr, 10);
    return {stamp, suffix};
}

BackupResult Failed(const fs::path& path, const std::string& what, int error) {
    BackupResult result;
    result.error = DisplayPath(path) + ": " + what + ": " + std::generic_category().message(error);
    result.problem = FileProblem{FileProblem::Kind::System, error, 0};
    return result;
}

// Creates the folder and each missing parent, private to the user. An existing folder keeps the mode its
// owner gave it.
int CreatePrivateFolder(const fs::path& folder) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) {
            continue;
        }
        return errno;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return errno;
    }
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

std::string Stamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// Takes the first free name of the stamp by creating it empty, so that no other program takes it meanwhile
// and nothing that lies there is ever replaced.
std::optional<fs::path> ReserveName(const fs::path& folder, const std::string& stamp, int& error) {
    for (int suffix = 1; suffix <= MaxSuffix; ++suffix) {
        const std::string name =
            stamp + (suffix == 1 ? "" : "-" + std::to_string(suffix)) + std::string(Extension);
        const fs::path path = folder / name;
        const int descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor >= 0) {
            ::close(descriptor);
            return path;
        }
        if (errno != EEXIST) {
            error = errno;
            return std::nullopt;
        }
    }
    error = EEXIST;
    return std::nullopt;
}

void RemoveAllButNewest(const fs::path& folder, const fs::path& keep) {
    std::vector<fs::path> backups = ListBackups(folder);
    if (backups.size() <= KeptBackupCount) {
        return;
    }
    backups.resize(backups.size() - KeptBackupCount);
    for (const fs::path& old : backups) {
        // A clock set back makes the new backup sort before older ones; it is still the one just taken.
        if (old != keep) {
            std::error_code ignored;
            fs::remove(old, ignored);
        }
    }
}

} // namespace

std::optional<fs::path> BackupFolderFor(const char* xdgDataHome, const char* home) {
    fs::path data;
    if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute()) {
        data = xdgDataHome;
    } else if (home != nullptr && fs::path(home).is_absolute()) {
        data = fs::path(home) / ".local" / "share";
    } else {
        return std::nullopt;
    }
    return data / "r27-editor" / "backups";
}

std::optional<fs::path> BackupFolder() {
    const char* home = std::getenv("HOME");
    std::string fromUserDatabase;
    if (home == nullptr || *home == '\0') {
        struct passwd entry {};
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr && found->pw_dir != nullptr) {
            fromUserDatabase = found->pw_dir;
            home = fromUserDatabase.c_str();
        }
    }
    return BackupFolderFor(std::getenv("XDG_DATA_HOME"), home);
}

bool IsBackupName(const std::string& name) {
    const std::string_view text(name);
    if (text.size() < StampLength + Extension.size() || !text.ends_with(Extension)) {
        return false;
    }
    if (!AllDigits(text.substr(0, 8)) || text[8] != '-' || !AllDigits(text.substr(9, 6))) {
        return false;
    }
    const std::string_view rest = text.substr(StampLength, text.size() - StampLength - Extension.size());
    return rest.empty() ||
           (rest.size() <= 4 && rest[0] == '-' && AllDigits(rest.substr(1)) && rest[1] != '0');
}

std::vector<fs::path> ListBackups(const fs::path& folder) {
    std::vector<fs::path> backups;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        // Only files this program could have written; a link or a folder of that name is the owner's.
        if (IsBackupName(it->path().filename().string()) &&
            it->symlink_status(statusError).type() == fs::file_type::regular) {
            backups.push_back(it->path());
        }
    }
    std::sort(backups.begin(), backups.end(), [](const fs::path& a, const fs::path& b) {
        return SortKey(a.filename().string()) < SortKey(b.filename().string());
    });
    return backups;
}

BackupResult WriteBackup(const fs::path& folder, const KeytableData& data,
                         std::chrono::system_clock::time_point when) {
    if (const int error = CreatePrivateFolder(folder); error != 0) {
        return Failed(folder, "cannot create the folder", error);
    }
    int error = 0;
    const auto path = ReserveName(folder, Stamp(when), error);
    if (!path) {
        return Failed(folder, "cannot create a file in the folder", error);
    }
    BackupResult result;
    result.error = WriteKeytableFile(*path, data, &result.problem);
    if (!result.error.empty()) {
        ::unlink(path->c_str());
        return result;
    }
    result.file = *path;
    RemoveAllButNewest(folder, *path);
    return result;
}

} // namespace r27
