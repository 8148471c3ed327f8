#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/FileProblem.h"
#include "model/KeytableFile.h"

namespace r27 {

// The keytable files an upload leaves behind: what the keypad held before it was overwritten, so that the
// owner can open it and upload it again. The editor and r27ctl keep them in one folder of the user's data
// folder, named by the time they were taken in UTC (<YYYYMMDD>T<HHMMSS>Z.r27, which no change of time zone
// or daylight saving time reorders; earlier versions named them <YYYYMMDD>-<HHMMSS>.r27 in local time, and
// those names still count), and keep the newest KeptBackupCount.

inline constexpr std::size_t KeptBackupCount = 20;

// $XDG_DATA_HOME/r27-editor/backups, or <home>/.local/share/r27-editor/backups when XDG_DATA_HOME is unset,
// empty or not absolute (as the XDG base directory rules ask). None when there is no absolute home folder
// either. `xdgDataHome` and `home` may be null.
std::optional<std::filesystem::path> BackupFolderFor(const char* xdgDataHome, const char* home);
// The same from this process's environment. Without HOME (and XDG_DATA_HOME) there is none: a home folder
// guessed from elsewhere could be a folder of the system's (a service's "/"), where nothing of the user's
// belongs.
std::optional<std::filesystem::path> BackupFolder();

// Whether `name` is the name of a backup (a date, a time, an optional "-N" suffix, ".r27", in either form).
// Only such files are ever removed from the folder.
bool IsBackupName(const std::string& name);

struct BackupResult {
    // The file written; empty when the backup failed.
    std::filesystem::path file;
    // Why it failed, in English, starting with the file or folder; `problem` is the same as a kind.
    std::string error;
    FileProblem problem;

    explicit operator bool() const { return !file.empty(); }
};

// Writes `data` as a new backup in `folder`, created (with every missing parent) private to the user,
// 0700; a folder that is not the user's own is refused, and so is a folder or link of another user on the
// way to it (see PathWalker), by its place. The folder is opened once, and every file is written, listed and
// removed through it. The name is the UTC time of `when`; a name already taken gets a
// suffix ("-2", "-3", ...), so no backup is ever overwritten. The file is written through the atomic
// writer; then every backup but the newest KeptBackupCount is removed: the backup just taken counts as the
// newest whatever its name says, and one dated more than a day after it (from a clock that was wrong) as
// older than all others.
BackupResult WriteBackup(const std::filesystem::path& folder, const KeytableData& data,
                         std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

// The backups in `folder`, oldest first by the time in their names (an old name in local time by its
// file's modification time where that is a time the name could stand for).
std::vector<std::filesystem::path> ListBackups(const std::filesystem::path& folder);

} // namespace r27
