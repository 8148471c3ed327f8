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
// folder, named by the time they were taken (<YYYYMMDD>-<HHMMSS>.r27, local time), and keep the newest
// KeptBackupCount.

inline constexpr std::size_t KeptBackupCount = 20;

// $XDG_DATA_HOME/r27-editor/backups, or <home>/.local/share/r27-editor/backups when XDG_DATA_HOME is unset,
// empty or not absolute (as the XDG base directory rules ask). None when there is no absolute home folder
// either. `xdgDataHome` and `home` may be null.
std::optional<std::filesystem::path> BackupFolderFor(const char* xdgDataHome, const char* home);
// The same from this process's environment, taking the home folder from the user database when HOME is
// unset.
std::optional<std::filesystem::path> BackupFolder();

// Whether `name` is the name of a backup (a date, a time, an optional "-N" suffix, ".r27"). Only such files
// are ever removed from the folder.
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
// 0700. The name is the local time of `when`; a name already taken gets a suffix ("-2", "-3", ...), so no
// backup is ever overwritten. The file is written through the atomic writer; then every backup but the
// newest KeptBackupCount is removed.
BackupResult WriteBackup(const std::filesystem::path& folder, const KeytableData& data,
                         std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

// The backups in `folder`, oldest first.
std::vector<std::filesystem::path> ListBackups(const std::filesystem::path& folder);

} // namespace r27
