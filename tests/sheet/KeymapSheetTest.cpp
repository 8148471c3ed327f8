/*
 * Lays out keymap sheets from editor states with LayOutKeymapSheet and checks the texts and frames
 * placed on each page by role, then renders them with RenderSheet and WriteKeymapSheet and
 * inspects PNG pixels, PDF bytes and the files left on disk. Fixture builds a shared state with
 * keys on all three layers, macros of several modes and two lock keys. TextsOf gathers the texts
 * of one role across all pages in page order. ExpectCaptionsOf compares the sheet's key captions
 * with FormatKeyCaption of every cell and checks that each caption fits its box.
 */
#include "sheet/KeymapSheet.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "model/ConfigurationText.h"
#include "model/KeyPositions.h"
#include "model/KeyUsageTable.h"
#include "sheet/SheetOutput.h"
#include "tests/model/TemporaryFolder.h"

namespace r27 {
namespace {

// A configuration with keys on every layer, FN keys mirrored as the Default page mirrors them, and
// macros of each mode.
struct KeyRow {
    // Layer index: 0 is Default, 1 and 2 are FN1 and FN2, matching the layer names the sheet
    // shows.
    std::size_t layer;
    // Key number, turned into a column and row by KeyPositionOf.
    std::size_t key;
    KeyAssignmentCode code;
};
// Key 0 holds the same code on layers 0 and 1, and key 1 on layers 0 and 2, so an FN key appears
// on the layer it switches to as well; the five FN entries give the five shaded captions
// MarksFnKeysAndNothingElse expects.
constexpr KeyRow Keys[] = {
    {0, 0, 0x00FF},  {1, 0, 0x00FF},  {0, 1, 0xE2FA},  {2, 1, 0xE2FA},  {0, 2, 0x0203},  {0, 7, 0x0004},
    {0, 23, 0x010B}, {0, 29, 0x0000}, {1, 4, 0xE104},  {1, 7, 0x0028},  {1, 12, 0x0412}, {2, 29, 0x030A},
    {2, 15, 0x0305}, {2, 16, 0xE5F5}, {2, 17, 0x0113}, {1, 20, 0x00FD},
};

// Bytes copied to the start of one macro record: byte 0 is the mode and the rest are steps, as in
// MacroText.
struct MacroRow {
    std::size_t macro;
    std::vector<std::uint8_t> bytes;
};
// In the expected sheet, mode 1 shows as Typing, 2 as Cell, 0 as Stable and 7 as "mode 7". In a
// Cell macro, step 1 is a time-out in tenths of a second, so 3 shows as "300 ms" and 0xFF as "no
// time-out". Macro 40's 0xFF is an empty step instead.
const std::vector<MacroRow> Macros = {
    {3, {1, 0x04, 0x05, 0x06, 0x07}}, {12, {2, 3, 0x2C, 0x2C}},
    {40, {0, 0xCD, 0xFF, 0x28}},      {99, {0}}, // cleared: a mode, but no steps, so not in use
    {174, {2, 0xFF, 0x04}},           {175, {7, 0x04}},
};

// Each key is placed through its column and row, because SetCell takes a position rather than a
// key number. Lock keys {2, 5} show as "FN1 Caps" and "FN2 Kana".
EditorFileState Fixture() {
    EditorFileState state;
    for (const KeyRow& row : Keys) {
        const KeyPosition position = KeyPositionOf(row.key);
        state.configuration.SetCell(row.layer, position.column, position.row, row.code);
    }
    for (const MacroRow& row : Macros) {
        std::copy(row.bytes.begin(), row.bytes.end(), state.configuration.macros[row.macro].begin());
    }
    state.lockKeys = {2, 5};
    return state;
}

// Returns pointers into the sheet, which stay valid only while that sheet lives, in page order and
// then in the order of each page's texts.
std::vector<const SheetText*> TextsOf(const KeymapSheet& sheet, SheetTextRole role) {
    std::vector<const SheetText*> texts;
    for (const SheetPage& page : sheet.pages) {
        for (const SheetText& text : page.texts) {
            if (text.role == role) {
                texts.push_back(&text);
            }
        }
    }
    return texts;
}

// Removing spaces and line breaks lets a caption that was broken into lines, or lost a space at a
// break, compare equal to its unbroken text.
QString WithoutBlanks(QString text) {
    text.remove(u' ');
    text.remove(u'\n');
    return text;
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Every caption that a page shows is on the sheet, with all of its characters in the lines drawn, and
// every text fits its box at the size it is drawn in.
void ExpectCaptionsOf(const EditorFileState& state, const KeymapSheet& sheet) {
    // Expected captions follow layer order and then key order, and empty captions are skipped, so
    // the sheet must emit one KeyCaption per non-empty cell in this same order.
    std::vector<QString> expected;
    for (std::size_t layer = 0; layer < LayerCount; ++layer) {
        for (std::size_t key = 0; key < KeypadKeyCount; ++key) {
            const KeyPosition position = KeyPositionOf(key);
            const QString caption =
                Text(FormatKeyCaption(state.configuration.Cell(layer, position.column, position.row)));
            if (!caption.isEmpty()) {
                expected.push_back(caption);
            }
        }
    }
    const auto captions = TextsOf(sheet, SheetTextRole::KeyCaption);
    // An ASSERT here ends only this helper, so the test that called it goes on to its next check.
    ASSERT_EQ(captions.size(), expected.size());
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const SheetText& caption = *captions[i];
        EXPECT_EQ(caption.text, expected[i]);
        // Joining the drawn lines must give back every character of the caption, so wrapping may
        // break text but not drop any of it.
        EXPECT_EQ(WithoutBlanks(caption.lines.join(QString())), WithoutBlanks(expected[i]))
            << caption.text.toStdString();
        // The lines stacked at the font's line height must fit the key's height.
        EXPECT_LE(caption.lines.size() * caption.font.LineHeight(), caption.box.height())
            << caption.text.toStdString();
        for (const QString& line : caption.lines) {
            EXPECT_LE(caption.font.Width(line), caption.box.width()) << line.toStdString();
        }
    }
}

// The fixture needs a single page, and the file name passed in comes back as the Source text.
TEST(KeymapSheet, HoldsEveryCaptionOfTheThreeLayers) {
    const EditorFileState state = Fixture();
    const KeymapSheet sheet = LayOutKeymapSheet(state, TextLanguage::English, QStringLiteral("office.r27"));
    ASSERT_EQ(sheet.pages.size(), 1u);
    ExpectCaptionsOf(state, sheet);

    QStringList layers;
    for (const SheetText* text : TextsOf(sheet, SheetTextRole::LayerName)) {
        layers << text->text;
    }
    EXPECT_EQ(layers, (QStringList{"Default", "FN1", "FN2"}));
    // A key number is drawn for every key of every layer, including keys with no caption.
    EXPECT_EQ(TextsOf(sheet, SheetTextRole::KeyNumber).size(), 3 * KeypadKeyCount);
    EXPECT_EQ(TextsOf(sheet, SheetTextRole::Source).front()->text, "office.r27");
}

// Every label of the key table, alone and with the longest modifier, still fits a key.
TEST(KeymapSheet, EveryCaptionFitsItsKey) {
    // Each usage is taken alone and, if it fits in one byte, combined with the 0xE5 prefix as
    // well, so the widest modifier label is tried with every key label.
    std::vector<KeyAssignmentCode> codes;
    for (const KeyUsageEntry& row : KeyUsageTable) {
        codes.push_back(row.usage);
        if (row.usage < 0x100) {
            codes.push_back(static_cast<KeyAssignmentCode>(0xE500 | row.usage));
        }
    }
    // Codes go in batches of one full sheet, three layers of KeypadKeyCount keys each, and the
    // last batch may be short. Index i goes to layer (i - first) / KeypadKeyCount and key (i -
    // first) % KeypadKeyCount; with 30 keys, the 32nd code of a batch goes to layer 1, key 1.
    for (std::size_t first = 0; first < codes.size(); first += LayerCount * KeypadKeyCount) {
        EditorFileState state;
        for (std::size_t i = first; i < std::min(codes.size(), first + LayerCount * KeypadKeyCount); ++i) {
            const KeyPosition position = KeyPositionOf((i - first) % KeypadKeyCount);
            state.configuration.SetCell((i - first) / KeypadKeyCount, position.column, position.row,
                                        codes[i]);
        }
        ExpectCaptionsOf(state, LayOutKeymapSheet(state, TextLanguage::English, QString()));
    }
}

// Shaded frames are taken from page 0 only, and a caption counts as marked when its whole box lies
// inside one, so the list follows the frames' order.
TEST(KeymapSheet, MarksFnKeysAndNothingElse) {
    const KeymapSheet sheet = LayOutKeymapSheet(Fixture(), TextLanguage::English, QString());
    QStringList marked;
    for (const SheetFrame& frame : sheet.pages[0].frames) {
        if (!frame.shaded) {
            continue;
        }
        for (const SheetText* caption : TextsOf(sheet, SheetTextRole::KeyCaption)) {
            if (frame.box.contains(caption->box)) {
                marked << caption->text;
            }
        }
    }
    EXPECT_EQ(marked, (QStringList{"FN1", "L-ALT\nSticky FN2", "FN1", "Lock FN1", "L-ALT\nSticky FN2"}));
}

TEST(KeymapSheet, ListsTheMacrosInUseWithTheirStepsAndTheLockKeys) {
    const KeymapSheet sheet = LayOutKeymapSheet(Fixture(), TextLanguage::English, QString());
    QStringList macros;
    for (const SheetText* text : TextsOf(sheet, SheetTextRole::MacroName)) {
        macros << text->text;
    }
    // Macro 99 has a mode byte but no steps, so it is not listed.
    EXPECT_EQ(macros, (QStringList{"Macro #3", "Macro #12", "Macro #40", "Macro #174", "Macro #175"}));
    QStringList modes;
    for (const SheetText* text : TextsOf(sheet, SheetTextRole::MacroMode)) {
        modes << text->text;
    }
    EXPECT_EQ(modes, (QStringList{"Typing", "Cell", "Stable", "Cell", "mode 7"}));
    QStringList steps;
    for (const SheetText* text : TextsOf(sheet, SheetTextRole::MacroStep)) {
        steps << text->text;
    }
    // The empty step 2 of macro 40 is a frame without a label.
    EXPECT_EQ(steps, (QStringList{"A", "B", "C", "D", "300 ms", "Space", "Space", "Keypad Space", "Return",
                                  "no time-out", "A", "A"}));
    // The lock-key text joins its labels with fixed runs of spaces, so a change to that spacing
    // breaks this exact match.
    EXPECT_EQ(TextsOf(sheet, SheetTextRole::LockKeys).front()->text, "Lock keys:   FN1 Caps     FN2 Kana");

    EditorFileState noEntry = Fixture();
    // FromByte(0x5A) gives a value that FN1 shows as "(no selection: A)", while FN2 still shows
    // Kana.
    noEntry.lockKeys = LockKeySelection::FromByte(0x5A);
    EXPECT_EQ(TextsOf(LayOutKeymapSheet(noEntry, TextLanguage::English, QString()), SheetTextRole::LockKeys)
                  .front()
                  ->text,
              "Lock keys:   FN1 (no selection: A)     FN2 Kana");
}

TEST(KeymapSheet, SpeaksTheLanguageAskedFor) {
    const KeymapSheet german = LayOutKeymapSheet(Fixture(), TextLanguage::German, QString());
    EXPECT_EQ(TextsOf(german, SheetTextRole::Title).front()->text, "R27 Tastenbelegung");
    EXPECT_EQ(TextsOf(german, SheetTextRole::Heading).front()->text, "Makros in Verwendung");
    EXPECT_EQ(TextsOf(german, SheetTextRole::MacroMode).back()->text, "Modus 7");

    // An empty state still produces a heading and a lock-key line, and both say that nothing is
    // set.
    const KeymapSheet empty = LayOutKeymapSheet(EditorFileState(), TextLanguage::German, QString());
    EXPECT_EQ(TextsOf(empty, SheetTextRole::Heading).front()->text, "Keine Makros in Verwendung.");
    EXPECT_EQ(TextsOf(empty, SheetTextRole::LockKeys).front()->text,
              "Lock Tasten:   FN1 Keine     FN2 Keine");
}

TEST(KeymapSheet, MacrosThatDoNotFitContinueOnNumberedPages) {
    EditorFileState state;
    for (auto& record : state.configuration.macros) {
        // Every byte becomes 0x2C, so byte 0 is mode 44 and all 31 steps are Space, and every
        // macro is in use with its full step count.
        record.fill(0x2C); // mode 44, 31 steps "Space"
    }
    const KeymapSheet sheet = LayOutKeymapSheet(state, TextLanguage::English, QString());
    ASSERT_GT(sheet.pages.size(), 1u);
    EXPECT_EQ(TextsOf(sheet, SheetTextRole::MacroName).size(), MacroCount);
    EXPECT_EQ(TextsOf(sheet, SheetTextRole::MacroStep).size(), MacroCount * MacroStepCount);
    // Each page gets exactly one page number, and the last reads "Page N of N" with N the page
    // count.
    const auto numbers = TextsOf(sheet, SheetTextRole::PageNumber);
    ASSERT_EQ(numbers.size(), sheet.pages.size());
    EXPECT_EQ(numbers.back()->text, QStringLiteral("Page %1 of %1").arg(sheet.pages.size()));
    // Pages share one size, so a single rectangle at the origin serves to check that nothing
    // spills off any page.
    const QRectF page(QPointF(0, 0), sheet.pageSize);
    for (const SheetPage& each : sheet.pages) {
        for (const SheetFrame& frame : each.frames) {
            EXPECT_TRUE(page.contains(frame.box));
        }
        for (const SheetText& text : each.texts) {
            EXPECT_TRUE(page.contains(text.box)) << text.text.toStdString();
        }
    }
}

// The share of dark pixels in a part of the image.
double Ink(const QImage& image, const QRect& part) {
    // QRect's bottom and right are inclusive, so the loops cover width times height dots, the same
    // count the share is divided by.
    int dark = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            // A dot counts as dark when its grey level is below 128 on the 0 to 255 scale.
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return double(dark) / (part.width() * part.height());
}

TEST(KeymapSheetOutput, PngIsAnA4PageWithTheGridsDrawn) {
    const KeymapSheet sheet = LayOutKeymapSheet(Fixture(), TextLanguage::English, QString());
    const QImage image = QImage::fromData(RenderSheet(sheet, SheetFormat::Png), "PNG");
    ASSERT_FALSE(image.isNull());
    // A4 landscape, 297 x 210 mm at 200 dots per inch.
    EXPECT_EQ(image.size(), QSize(2339, 1654));
    // Sheet boxes are in points of 1/72 inch, so at 200 dots per inch one point is about 2.78
    // dots.
    EXPECT_TRUE(image.allGray());
    const double scale = SheetPngDotsPerInch / 72.0;
    const auto dots = [scale](const QRectF& box) {
        return QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale)
            .toAlignedRect();
    };
    // Every frame is drawn: along its left edge, each row of dots has ink near it.
    for (const SheetFrame& frame : sheet.pages[0].frames) {
        const QRect box = dots(frame.box);
        int inked = 0;
        // Rows run from top + 2 up to bottom - 3, which is (bottom - top - 4) rows, or height - 5
        // since height is bottom - top + 1. This skips the corners where the top and bottom edges
        // meet.
        for (int y = box.top() + 2; y < box.bottom() - 2; ++y) {
            // A strip five dots wide, centred on the frame's left edge, absorbs rounding of the
            // edge's position.
            inked += Ink(image, QRect(box.left() - 2, y, 5, 1)) > 0 ? 1 : 0;
        }
        EXPECT_EQ(inked, box.height() - 5);
    }
    // And a caption leaves ink inside its key, while the margin stays white.
    const SheetText* caption = TextsOf(sheet, SheetTextRole::KeyCaption).front();
    EXPECT_GT(Ink(image, dots(caption->box)), 0.01);
    // The leftmost 40 dots on every row must be fully white, so nothing is drawn into the margin.
    EXPECT_EQ(Ink(image, QRect(0, 0, 40, image.height())), 0.0);
}

TEST(KeymapSheetOutput, PdfHasOnePagePerSheetPage) {
    // The same full-macro state as MacrosThatDoNotFitContinueOnNumberedPages gives several pages.
    EditorFileState state;
    for (auto& record : state.configuration.macros) {
        record.fill(0x2C);
    }
    const KeymapSheet sheet = LayOutKeymapSheet(state, TextLanguage::English, QString());
    const QByteArray pdf = RenderSheet(sheet, SheetFormat::Pdf);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // The PDF page tree's /Count entry must equal the sheet's page count.
    EXPECT_TRUE(pdf.contains(QByteArray("/Count ") + QByteArray::number(qsizetype(sheet.pages.size()))));
}

TEST(KeymapSheetOutput, FormatComesFromTheExtension) {
    EXPECT_EQ(SheetFormatForPath("a.pdf"), SheetFormat::Pdf);
    // The match ignores case and looks only at the last extension of the file name, so a folder
    // called dir.png does not count.
    EXPECT_EQ(SheetFormatForPath("dir.png/A.PNG"), SheetFormat::Png);
    EXPECT_EQ(SheetFormatForPath("a.Pdf"), SheetFormat::Pdf);
    EXPECT_EQ(SheetFormatForPath("a.jpg"), std::nullopt);
    EXPECT_EQ(SheetFormatForPath("pdf"), std::nullopt);
    // Only the final extension counts, so ".pdf.txt" is refused; a bare "pdf" has no extension at
    // all.
    EXPECT_EQ(SheetFormatForPath("a.pdf.txt"), std::nullopt);
}

TEST(KeymapSheetOutput, WritesTheFileWholeOrNotAtAll) {
    test::TemporaryFolder folder;
    const KeymapSheet sheet = LayOutKeymapSheet(Fixture(), TextLanguage::English, QString());

    const auto png = folder.path / "sheet.png";
    // WriteKeymapSheet returns an empty string on success and an error message otherwise.
    ASSERT_EQ(WriteKeymapSheet(png, sheet), "");
    EXPECT_EQ(QImage(QString::fromStdString(png.string())).size(), QSize(2339, 1654));

    const auto text = folder.path / "sheet.txt";
    EXPECT_NE(WriteKeymapSheet(text, sheet), "");
    // A refused extension leaves no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(text));

    // A directory in the way is refused and left alone, and nothing is left beside it.
    const auto directory = folder.path / "taken.pdf";
    std::filesystem::create_directory(directory);
    // The error names the path that was in the way.
    EXPECT_NE(WriteKeymapSheet(directory, sheet).find("taken.pdf"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    // Exactly sheet.png and the taken.pdf directory remain, so the failed write left no file next
    // to the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 2);
}

} // namespace
} // namespace r27
