#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <vector>

#include "model/EditorFileState.h"
#include "model/TextLanguage.h"
#include "sheet/SheetFonts.h"

namespace r27 {

// What a text on the sheet is, so that a reader of the layout can find, say, every key caption.
enum class SheetTextRole {
    Title,
    Source,
    Legend,
    LayerName,
    KeyNumber,
    KeyCaption,
    LockKeys,
    Heading,
    MacroName,
    MacroMode,
    MacroStep,
    PageNumber
};

// One text, laid out: its box on the page, the lines it is drawn in, and where in the box they stand.
struct SheetText {
    SheetTextRole role{};
    QRectF box;
    QStringList lines;
    // The text before it was broken into lines (a key caption keeps its "\n").
    QString text;
    SheetFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
};

// A drawn frame: a key, or a step of a macro. FN keys have a thick frame on a light ground.
struct SheetFrame {
    QRectF box;
    qreal lineWidth = 0.6;
    bool shaded = false;
};

struct SheetPage {
    std::vector<SheetFrame> frames;
    std::vector<SheetText> texts;
};

// A keymap sheet laid out on A4 landscape pages, in points from each page's top left corner: the three
// layers side by side as the 6 x 5 grid of the key pages, below them the lock keys and the macros in use.
// Macros that do not fit the first page continue on further pages. Everything is laid out before anything
// is drawn, so the layout is what a test reads.
struct KeymapSheet {
    QSizeF pageSize;
    std::vector<SheetPage> pages;
};

// `source` names where the configuration came from (a file name); it is printed in the corner, and may be
// empty. Needs a QGuiApplication.
KeymapSheet LayOutKeymapSheet(const EditorFileState& state, TextLanguage language, const QString& source);

// How a sheet names the keytable file it shows: the file's name without its folder, control characters
// escaped as every message escapes them.
QString SheetSourceName(const std::filesystem::path& file);

} // namespace r27
