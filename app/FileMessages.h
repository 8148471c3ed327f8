#pragma once

#include "model/FileProblem.h"

#include <QString>

#include <filesystem>

class QWidget;

namespace r27 {

// What the editor's file commands say about files, in the language of `tag`: the question before a file
// is replaced, and why a file could not be opened or saved. Every message names the file as ShownPath does.

std::filesystem::path LocalPath(const QString& path);
// A path of the file system as Qt names it.
QString QtPath(const std::filesystem::path& path);
// The file's name as every message names it, control characters escaped.
QString ShownPath(const std::filesystem::path& path);
QString ShownPath(const QString& path);

// Asks, under the caption `captionId`, whether the file at `path` may be replaced; true for yes.
bool ConfirmReplaceFile(QWidget* owner, const QString& tag, int captionId, const QString& path);
// The text `textId` (the file %1, the reason %2) under the caption `captionId`.
void ShowFileError(QWidget* owner, const QString& tag, int captionId, int textId, const QString& path,
                   const FileProblem& problem);

} // namespace r27
