#include "files/KeypadBackups.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "files/AtomicFile.h"
#include "files/Descriptor.h"
#include "files/PathWalk.h"
#include "model/PrintableText.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Extension = ".r27";
// "YYYYMMDDTHHMMSSZ", the time in UTC; and the names of earlier versions, "YYYYMMDD-HHMMSS" in local time.
constexpr std::size_t StampLength = 16;
constexpr std::size_t LocalStampLength = 15;
// Far more backups in one second than two programs can make; beyond it the folder is not ours to fill.
constexpr int MaxSuffix = 999;
// How far a local time read back may lie from the time it stood for: the widest gap between two time
// zones, which also covers a change of daylight saving time.
constexpr std::int64_t LocalTimeSlack = 26 * 3600;
// A backup dated more than this after the one just taken comes from a clock that was wrong (set forward
// then, or set back since): it cannot really be newer than the backup just taken.
constexpr std::int64_t FutureSlack = 24 * 3600;

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// The stamp's length (StampLength or LocalStampLength), or 0 when the name starts with neither.
std::size_t StampOf(std::string_view name) {
    if (name.size() >= StampLength && AllDigits(name.substr(0, 8)) && name[8] == 'T' &&
        AllDigits(name.substr(9, 6)) && name[15] == 'Z') {
        return StampLength;
    }
    if (name.size() >= LocalStampLength && AllDigits(name.substr(0, 8)) && name[8] == '-' &&
        AllDigits(name.substr(9, 6))) {
        return LocalStampLength;
    }
    return 0;
}

// A backup in the folder and when it was taken.
struct Backup {
    std::string name;
    // Seconds since the epoch.
    std::int64_t time = 0;
    // None counts as 1, so that "-2" follows the plain name and "-10" follows "-9".
    unsigned long suffix = 1;

    std::tuple<std::int64_t, unsigned long, const std::string&> Key() const { return {time, suffix, name}; }
};

// When the backup `name` was taken: the time in its name, which survives a copy that changes the file's
// modification time. An old name in local time is ambiguous across a change of time zone or daylight saving
// time, so there the modification time decides, as long as it is one the name could stand for.
std::int64_t TimeOf(int folder, const std::string& name) {
    const std::size_t stamp = StampOf(name);
    std::tm parts{};
    parts.tm_year = Number(name.substr(0, 4)) - 1900;
    parts.tm_mon = Number(name.substr(4, 2)) - 1;
    parts.tm_mday = Number(name.substr(6, 2));
    parts.tm_hour = Number(name.substr(9, 2));
    parts.tm_min = Number(name.substr(11, 2));
    parts.tm_sec = Number(name.substr(13, 2));
    if (stamp == StampLength) {
        return static_cast<std::int64_t>(::timegm(&parts));
    }
    parts.tm_isdst = -1;
    const auto named = static_cast<std::int64_t>(std::mktime(&parts));
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        std::abs(static_cast<std::int64_t>(info.st_mtim.tv_sec) - named) <= LocalTimeSlack) {
        return static_cast<std::int64_t>(info.st_mtim.tv_sec);
    }
    return named;
}

// The backups in the open folder, oldest first.
std::vector<Backup> BackupsIn(int folder) {
    std::vector<Backup> backups;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return backups;
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return backups;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        struct stat info {};
        // Only files this program could have written; a link or a folder of that name is the owner's.
        if (!IsBackupName(name) || ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            continue;
        }
        Backup backup{name, TimeOf(folder, name), 1};
        const std::size_t stamp = StampOf(name);
        const std::string rest = name.substr(stamp, name.size() - stamp - Extension.size());
        if (!rest.empty()) {
            backup.suffix = std::strtoul(rest.c_str() + 1, nullptr, 10);
        }
        backups.push_back(std::move(backup));
    }
    ::closedir(entries);
    std::sort(backups.begin(), backups.end(),
              [](const Backup& a, const Backup& b) { return a.Key() < b.Key(); });
    return backups;
}

BackupResult Failed(const fs::path& path, const std::string& what, int error) {
    BackupResult result;
    result.error = DisplayPath(path) + ": " + what + ": " + std::generic_category().message(error);
    result.problem = FileProblem{FileProblem::Kind::System, error, 0};
    return result;
}

std::string Stamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// Takes the first free name of the stamp by creating it empty, so that no other program takes it meanwhile
// and nothing that lies there is ever replaced.
std::optional<std::string> ReserveName(int folder, const std::string& stamp, int& error) {
    for (int suffix = 1; suffix <= MaxSuffix; ++suffix) {
        std::string name = stamp + (suffix == 1 ? "" : "-" + std::to_string(suffix)) + std::string(Extension);
        const int descriptor =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor >= 0) {
            ::close(descriptor);
            return name;
        }
        if (errno != EEXIST) {
            error = errno;
            return std::nullopt;
        }
    }
    error = EEXIST;
    return std::nullopt;
}

// Keeps the newest KeptBackupCount. The backup just taken is the newest, whatever its name says (a clock set
// back names it earlier than backups taken before it); one dated far after it is from a clock that was
// wrong and counts as older than all others. So only the oldest are ever removed: never the backup just
// taken, and never one newer than one that is kept.
void RemoveAllButNewest(int folder, const std::string& taken, std::int64_t takenAt) {
    std::vector<Backup> backups = BackupsIn(folder);
    std::erase_if(backups, [&](const Backup& backup) { return backup.name == taken; });
    std::stable_partition(backups.begin(), backups.end(),
                          [&](const Backup& backup) { return backup.time > takenAt + FutureSlack; });
    if (backups.size() + 1 <= KeptBackupCount) {
        return;
    }
    backups.resize(backups.size() + 1 - KeptBackupCount);
    for (const Backup& old : backups) {
        ::unlinkat(folder, old.name.c_str(), 0);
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
    return BackupFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

bool IsBackupName(const std::string& name) {
    const std::string_view text(name);
    const std::size_t stamp = StampOf(text);
    if (stamp == 0 || text.size() < stamp + Extension.size() || !text.ends_with(Extension)) {
        return false;
    }
    const std::string_view rest = text.substr(stamp, text.size() - stamp - Extension.size());
    return rest.empty() ||
           (rest.size() <= 4 && rest[0] == '-' && AllDigits(rest.substr(1)) && rest[1] != '0');
}

std::vector<fs::path> ListBackups(const fs::path& folder) {
    std::vector<fs::path> paths;
    const Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.IsOpen()) {
        for (const Backup& backup : BackupsIn(opened.Get())) {
            paths.push_back(folder / backup.name);
        }
    }
    return paths;
}

BackupResult WriteBackup(const fs::path& folder, const KeytableData& data,
                         std::chrono::system_clock::time_point when) {
    // Walked one folder at a time and held open from there on, so that every file is written, listed and
    // removed in the folder checked.
    PathRefusal refusal;
    const auto opened = OpenSafeFolder(folder, refusal, 0700, "cannot create the folder");
    if (!opened) {
        BackupResult result;
        result.error = std::move(refusal.text);
        result.problem = std::move(refusal.problem);
        return result;
    }
    // Another user's folder (a data folder of theirs that root was given) is theirs to fill and to swap
    // files in while root writes.
    if (opened->owner != ::geteuid()) {
        BackupResult result;
        result.error = DisplayPath(folder) + ": belongs to another user";
        result.problem = FileProblem{FileProblem::Kind::NotOwnFile, 0, 0};
        return result;
    }
    int error = 0;
    const int descriptor = opened->descriptor.Get();
    const auto name = ReserveName(descriptor, Stamp(when), error);
    if (!name) {
        return Failed(folder, "cannot create a file in the folder", error);
    }
    BackupResult result;
    result.error = WriteFileAtomicallyIn(descriptor, folder, *name, SerializeKeytable(data), &result.problem);
    if (!result.error.empty()) {
        ::unlinkat(descriptor, name->c_str(), 0);
        return result;
    }
    result.file = folder / *name;
    RemoveAllButNewest(descriptor, *name,
                       std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count());
    return result;
}

} // namespace r27
