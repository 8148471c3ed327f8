#pragma once

#include <QByteArray>
#include <QImage>

#include <filesystem>
#include <optional>
#include <string>

#include "model/FileProblem.h"
#include "sheet/KeymapSheet.h"

namespace r27 {

// A keymap sheet as a file: a PDF of A4 pages, or a PNG image of them, one below the other, at
// SheetPngDotsPerInch. Black and white (with a light grey ground for FN keys), so that it prints on any
// printer. Needs a QGuiApplication.

enum class SheetFormat { Pdf, Png };

inline constexpr int SheetPngDotsPerInch = 200;

// The format a file name asks for by its extension (".pdf" or ".png", in any case); none for any other.
std::optional<SheetFormat> SheetFormatForPath(const std::filesystem::path& path);

QImage RenderSheetImage(const KeymapSheet& sheet);
QByteArray RenderSheet(const KeymapSheet& sheet, SheetFormat format);

// Writes the sheet in the format of the path's extension, through WriteFileAtomically, so that a failed
// write never leaves half a sheet. Returns an empty string on success, otherwise the error, starting with
// the file's name; `problem`, when given, receives why the file could not be written.
[[nodiscard]] std::string WriteKeymapSheet(const std::filesystem::path& path, const KeymapSheet& sheet,
                                           FileProblem* problem = nullptr);

} // namespace r27
