/*
 * Lays out a printable keymap sheet as plain data (frames and placed texts per page) so that
 * nothing is drawn until the layout is complete. LayOutKeymapSheet runs a one-shot SheetBuilder.
 * The builder opens the first page with its title and source, places the three layers' key grids
 * side by side, adds the legend and the lock-key line, and then flows the macros in use down three
 * columns and onto further pages. Key captions and step labels are measured with SheetFont. Page
 * numbers are added only at the end, once the page count is known. The members column, columnTop
 * and y hold the macro flow position that Macro and NextColumn share.
 */
#include "sheet/KeymapSheet.h"

#include <algorithm>
#include <array>
#include <string>

#include "model/ConfigurationText.h"
#include "model/KeyPositions.h"
#include "model/PrintableText.h"
#include "sheet/SheetTexts.h"

namespace r27 {
namespace {

// A4 landscape, in points.
constexpr qreal PageWidth = 841.89;
constexpr qreal PageHeight = 595.28;
constexpr qreal Margin = 28;
constexpr qreal LayerGap = 18;
constexpr qreal GridWidth = (PageWidth - 2 * Margin - 2 * LayerGap) / 3;
constexpr int GridColumns = 5;
constexpr int GridRows = 6;
constexpr qreal KeyGap = 4;
constexpr qreal KeyWidth = (GridWidth - (GridColumns - 1) * KeyGap) / GridColumns;
constexpr qreal KeyHeight = 40;
constexpr qreal KeyPadding = 2.5;
constexpr qreal KeyNumberHeight = 6.5;
constexpr qreal ThinLine = 0.6;
constexpr qreal ThickLine = 2.2;

constexpr qreal TitleHeight = 18;
constexpr qreal GridTop = Margin + 24;
constexpr qreal LayerNameHeight = 14;
constexpr qreal KeysTop = GridTop + LayerNameHeight + 2;
// KeysTop is 28 + 24 + 14 + 2 = 68 points, so the grid ends at 68 + 6 * 40 + 5 * 4 = 328 points.
constexpr qreal GridBottom = KeysTop + GridRows * KeyHeight + (GridRows - 1) * KeyGap;
// 595.28 - 28 - 12 = 555.28 points, which keeps macros clear of the page number line that
// NumberPages places at PageHeight - Margin - 8.
constexpr qreal MacroAreaBottom = PageHeight - Margin - 12;

// Captions shrink from the first size to the last until they fit their key; down to UnbrokenCaptionSize a
// caption keeps its lines whole, below it is broken into more lines first.
constexpr std::array<qreal, 7> CaptionSizes{8, 7.5, 7, 6.5, 6, 5.5, 5};
constexpr qreal UnbrokenCaptionSize = 7;

constexpr SheetFont TitleFont{14, true};
constexpr SheetFont SmallFont{7, false};
constexpr SheetFont SourceFont{8, false};
constexpr SheetFont LayerNameFont{10, true};
constexpr SheetFont KeyNumberFont{5, false};
constexpr SheetFont LockKeysFont{8, false};
constexpr SheetFont HeadingFont{9, true};
constexpr SheetFont MacroNameFont{7, true};
constexpr SheetFont StepFont{7, false};

// A macro: its name and mode in a column on the left, its steps as small framed labels flowing beside.
constexpr qreal MacroHeadWidth = 58;
constexpr qreal StepPadding = 2.5;
constexpr qreal StepHeight = 11;
constexpr qreal StepGap = 2.5;
constexpr qreal EmptyStepWidth = 8;
constexpr qreal MacroGap = 5;

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

qreal ColumnLeft(int column) {
    return Margin + column * (GridWidth + LayerGap);
}

// An unassigned key is never treated as an FN key, whatever the FN tests would say of its code.
bool IsFnKey(KeyAssignmentCode code) {
    return code != NoAssignment && (IsFn1Function(code) || IsFn2Function(code));
}

struct FittedCaption {
    SheetFont font;
    QStringList lines;
};

// The caption in the largest size at which its lines fit the key whole; a caption that does not fit whole
// even at UnbrokenCaptionSize is broken into more lines, in the largest size at which those fit.
FittedCaption FitCaption(const QString& caption, const QSizeF& area) {
    // Both limits count: the line count times the line height must fit the height, and each line
    // must fit the width.
    const auto fits = [&](const SheetFont& font, const QStringList& lines) {
        return lines.size() * font.LineHeight() <= area.height() &&
               std::all_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return font.Width(line) <= area.width(); });
    };
    const QStringList whole = caption.split(u'\n');
    for (const qreal size : CaptionSizes) {
        const SheetFont font{size, false};
        if (size >= UnbrokenCaptionSize && fits(font, whole)) {
            return {font, whole};
        }
    }
    FittedCaption fitted;
    for (const qreal size : CaptionSizes) {
        fitted.font = SheetFont{size, false};
        fitted.lines.clear();
        for (const QString& line : whole) {
            fitted.lines << fitted.font.Wrap(line, area.width());
        }
        if (fits(fitted.font, fitted.lines)) {
            break;
        }
    }
    // At the smallest size, as a last resort, whether it fits or not.
    return fitted;
}

// Lays out pages one after another; the macros flow through three columns a page.
class SheetBuilder {
public:
    SheetBuilder(const EditorFileState& state, TextLanguage language, const QString& source)
        : state(state), language(language), texts(SheetTexts::For(language)), source(source) {}

    // The method is rvalue-qualified because the finished sheet is moved out, so a builder yields
    // one sheet. NewPage runs first because every AddText writes to the last page. With y starting
    // at 334, the legend goes there, the lock keys at 348, and the macro heading at 366.
    KeymapSheet Build() && {
        sheet.pageSize = QSizeF(PageWidth, PageHeight);
        NewPage();
        for (std::size_t layer = 0; layer < LayerCount; ++layer) {
            Layer(layer, ColumnLeft(static_cast<int>(layer)));
        }
        qreal y = GridBottom + 6;
        AddText(SheetTextRole::Legend, QRectF(Margin, y, PageWidth - 2 * Margin, 10), texts.legend,
                SmallFont);
        y += 14;
        const QString lockKeys = texts.lockKeys + QStringLiteral(":   FN1 ") +
                                 FromUtf8(LockKeyText(state.lockKeys.fn1, language)) +
                                 QStringLiteral("     FN2 ") +
                                 FromUtf8(LockKeyText(state.lockKeys.fn2, language));
        AddText(SheetTextRole::LockKeys, QRectF(Margin, y, PageWidth - 2 * Margin, 12), lockKeys,
                LockKeysFont);
        y += 18;
        Macros(y);
        NumberPages();
        return std::move(sheet);
    }

private:
    // The page is the last one added, so all texts and frames land on the newest page.
    SheetPage& Page() { return sheet.pages.back(); }

    void NewPage() {
        sheet.pages.emplace_back();
        // Every page after the first repeats the title and marks it as continued.
        const QString title = sheet.pages.size() == 1
                                  ? texts.title
                                  : texts.title + QStringLiteral(" (") + texts.continued + u')';
        AddText(SheetTextRole::Title, QRectF(Margin, Margin, PageWidth / 2, TitleHeight), title, TitleFont);
        if (!source.isEmpty()) {
            // The source gets the right half of the page less two margins and is elided in the
            // middle to fit that width.
            const qreal width = PageWidth / 2 - 2 * Margin;
            AddText(SheetTextRole::Source, QRectF(PageWidth / 2 + Margin, Margin + 4, width, 12),
                    SourceFont.Elide(source, width), SourceFont, Qt::AlignRight | Qt::AlignTop);
        }
    }

    SheetText& AddText(SheetTextRole role, const QRectF& box, const QString& text, const SheetFont& font,
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
        // The lines start out as the whole text on one line; Caption replaces them with its fitted
        // lines. The returned reference points into the page's vector, so it must be used before
        // the next text is added.
        SheetText& item = Page().texts.emplace_back();
        item.role = role;
        item.box = box;
        item.text = text;
        item.lines = QStringList{text};
        item.font = font;
        item.alignment = alignment;
        return item;
    }

    void Layer(std::size_t layer, qreal left) {
        AddText(
            SheetTextRole::LayerName, QRectF(left, GridTop, GridWidth, LayerNameHeight),
            QString::fromLatin1(LayerNames[layer].data(), static_cast<qsizetype>(LayerNames[layer].size())),
            LayerNameFont, Qt::AlignHCenter | Qt::AlignTop);
        // The sheet grid is filled in key order, row by row. For example, key 7 goes to column 7 %
        // 5 = 2, row 1, at top 68 + 44 = 112. The cell itself is read at the position that
        // KeyPositionOf gives.
        for (std::size_t key = 0; key < KeypadKeyCount; ++key) {
            const KeyPosition position = KeyPositionOf(key);
            const KeyAssignmentCode code = state.configuration.Cell(layer, position.column, position.row);
            const int column = static_cast<int>(key % GridColumns);
            const int row = static_cast<int>(key / GridColumns);
            const QRectF box(left + column * (KeyWidth + KeyGap), KeysTop + row * (KeyHeight + KeyGap),
                             KeyWidth, KeyHeight);
            const bool fn = IsFnKey(code);
            Page().frames.push_back({box, fn ? ThickLine : ThinLine, fn});
            AddText(SheetTextRole::KeyNumber,
                    QRectF(box.left() + KeyPadding, box.top() + 1.5, KeyWidth / 2, KeyNumberHeight),
                    QString::number(key), KeyNumberFont);
            Caption(box, FromUtf8(FormatKeyCaption(code)));
        }
    }

    void Caption(const QRectF& key, const QString& caption) {
        if (caption.isEmpty()) {
            return;
        }
        // The caption area excludes the padding and the key-number strip: about 46.79 - 5 = 41.79
        // points wide and 40 - 5 - 6.5 = 28.5 points tall.
        const QRectF area = key.adjusted(KeyPadding, KeyPadding + KeyNumberHeight, -KeyPadding, -KeyPadding);
        FittedCaption fitted = FitCaption(caption, area.size());
        SheetText& text = AddText(SheetTextRole::KeyCaption, area, caption, fitted.font, Qt::AlignCenter);
        text.lines = std::move(fitted.lines);
    }

    void Macros(qreal top) {
        // Only macros in use get a block. With none in use, only the "no macros" heading appears.
        std::vector<std::size_t> inUse;
        for (std::size_t macro = 0; macro < MacroCount; ++macro) {
            if (IsMacroInUse(state.configuration.macros[macro])) {
                inUse.push_back(macro);
            }
        }
        AddText(SheetTextRole::Heading, QRectF(Margin, top, PageWidth - 2 * Margin, 13),
                inUse.empty() ? texts.noMacros : texts.macrosInUse, HeadingFont);
        columnTop = top + 16;
        column = 0;
        y = columnTop;
        for (const std::size_t macro : inUse) {
            Macro(macro, state.configuration.macros[macro]);
        }
    }

    // One step's framed label; the boxes flow into rows beside the macro's name.
    struct StepBox {
        QString label;
        qreal width;
    };

    void Macro(std::size_t macro, const MacroRecord& record) {
        // Trailing empty steps are trimmed, but empty steps in between stay as narrow 8-point
        // boxes. In cell mode, step 1 holds the timeout and is always kept. For example, a
        // cell-mode macro whose steps 1 to 3 are set gets last = 3. A macro in another mode with
        // no steps set gets last = 0 and no boxes.
        const bool cell = record[0] == MacroModeCell;
        std::size_t last = MacroStepCount;
        while (last > (cell ? 1u : 0u) && record[last] == EmptyStep) {
            --last;
        }
        std::vector<StepBox> boxes;
        for (std::size_t step = 1; step <= last; ++step) {
            const QString label =
                FromUtf8(cell && step == 1           ? CellTimeoutText(record[step], language)
                         : record[step] == EmptyStep ? std::string()
                                                     : MacroStepText(record[step], language));
            boxes.push_back(
                {label, label.isEmpty() ? EmptyStepWidth : StepFont.Width(label) + 2 * StepPadding});
        }

        // Where each box goes, in rows within the space beside the name.
        const qreal stepsWidth = GridWidth - MacroHeadWidth;
        std::vector<QPointF> places;
        qreal x = 0;
        qreal rowTop = 0;
        for (const StepBox& box : boxes) {
            // A box that would cross the edge starts a new row, unless it is first in its row. A
            // box wider than the whole space therefore still takes a row of its own.
            if (x > 0 && x + box.width > stepsWidth) {
                x = 0;
                rowTop += StepHeight + StepGap;
            }
            places.emplace_back(x, rowTop);
            x += box.width + StepGap;
        }
        // The name and the mode share two lines of the bold 7-point font. The macro's height is
        // the larger of that and the height of its step rows.
        const qreal headHeight = 2 * MacroNameFont.LineHeight();
        const qreal height = std::max(headHeight, boxes.empty() ? 0 : rowTop + StepHeight);

        // A macro that does not fit below y moves to the top of the next column. One taller than a
        // whole column is placed there anyway.
        if (y + height > MacroAreaBottom) {
            NextColumn();
        }
        const qreal left = ColumnLeft(column);
        AddText(SheetTextRole::MacroName, QRectF(left, y, MacroHeadWidth, headHeight / 2),
                texts.macroName.arg(macro), MacroNameFont);
        AddText(SheetTextRole::MacroMode, QRectF(left, y + headHeight / 2, MacroHeadWidth, headHeight / 2),
                FromUtf8(MacroModeText(record[0], language)), StepFont);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const QRectF box(left + MacroHeadWidth + places[i].x(), y + places[i].y(), boxes[i].width,
                             StepHeight);
            Page().frames.push_back({box, ThinLine, false});
            if (!boxes[i].label.isEmpty()) {
                AddText(SheetTextRole::MacroStep, box, boxes[i].label, StepFont, Qt::AlignCenter);
            }
        }
        y += height + MacroGap;
    }

    // After the third column a new page begins. It has no layer grids, so its heading sits at
    // GridTop and the columns start 16 points below.
    void NextColumn() {
        if (++column == 3) {
            NewPage();
            AddText(SheetTextRole::Heading, QRectF(Margin, GridTop, PageWidth - 2 * Margin, 13),
                    texts.macrosInUse, HeadingFont);
            columnTop = GridTop + 16;
            column = 0;
        }
        y = columnTop;
    }

    // A one-page sheet gets no page number. The numbers are appended to each page directly because
    // AddText writes only to the last page. They are 1-based, for example "1" and "3" on the first
    // of three pages.
    void NumberPages() {
        if (sheet.pages.size() < 2) {
            return;
        }
        const int count = static_cast<int>(sheet.pages.size());
        for (int page = 0; page < count; ++page) {
            SheetPage& target = sheet.pages[static_cast<std::size_t>(page)];
            SheetText& text = target.texts.emplace_back();
            text.role = SheetTextRole::PageNumber;
            text.box = QRectF(Margin, PageHeight - Margin - 8, PageWidth - 2 * Margin, 10);
            text.text = texts.pageOf.arg(page + 1).arg(count);
            text.lines = QStringList{text.text};
            text.font = SmallFont;
            text.alignment = Qt::AlignRight | Qt::AlignTop;
        }
    }

    // The builder holds a reference to the state; it lives only as a temporary inside
    // LayOutKeymapSheet.
    const EditorFileState& state;
    TextLanguage language;
    const SheetTexts& texts;
    QString source;
    KeymapSheet sheet;
    // These fields hold the macro flow position: the current column (0 to 2), the top of the
    // columns on this page, and the next free y.
    int column = 0;
    qreal columnTop = 0;
    qreal y = 0;
};

} // namespace

KeymapSheet LayOutKeymapSheet(const EditorFileState& state, TextLanguage language, const QString& source) {
    return SheetBuilder(state, language, source).Build();
}

// Only the last path component goes through DisplayPath.
QString SheetSourceName(const std::filesystem::path& file) {
    const std::string name = DisplayPath(file.filename());
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace r27
