/*
 * Tests how CHexEdit filters input in the fields that the custom and mouse pages set up, which
 * copy and cut it allows, the language and entries of its context menu, and DecimalValueAtStart.
 * The filter test is table-driven. Each FilterCase puts text and a selection or caret into the
 * first field of one page. Perform then replays one Action through the path a user would take:
 * separate key events, a standard shortcut, the field's own context menu, a drag-and-drop
 * sequence, or an input-method commit. The field's whole text is then compared with the expected
 * text. The small Action builders keep each table row readable as a single user step.
 */
#include "tests/ui/QtPrinting.h"

#include "pages/CFormViewCustom.h"
#include "pages/CFormViewMouse.h"
#include "pages/CHexEdit.h"
#include "uibase/LanguageText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace r27 {
namespace {

// Picks the field a case runs on: the first custom byte field or the first mouse axis field.
enum class Field { CustomByte, MouseNumber };

enum class Input { Type, Key, Shortcut, ContextMenuPaste, Drop, InputMethod };

// One thing the user does to a field.
struct Action {
    // Selects the branch of Perform that replays the action; the fields below are read only by the
    // inputs their comments name, and the rest keep their defaults.
    Input input;
    QString text;                  // typed, or put on the clipboard, or dragged in
    Qt::Key key = Qt::Key_unknown; // Input::Key
    QKeySequence::StandardKey shortcut = QKeySequence::UnknownKey; // Input::Shortcut
};

// Perform sends each character of `text` as a separate key press and release.
Action Type(const QString& text) {
    return {Input::Type, text};
}
// The text stays null; the Key branch of Perform does not read it.
Action Press(Qt::Key key) {
    return {Input::Key, {}, key};
}
// Perform puts `clipboard` on the clipboard just before sending the shortcut, so each case starts
// from its own clipboard content.
Action PasteShortcut(const QString& clipboard) {
    return {Input::Shortcut, clipboard, Qt::Key_unknown, QKeySequence::Paste};
}
// A null text tells Perform to leave the clipboard untouched, since cut only writes to it.
Action CutShortcut() {
    return {Input::Shortcut, {}, Qt::Key_unknown, QKeySequence::Cut};
}
// Goes through the menu the field builds, which is a separate path from the shortcut. The table
// shows the two can differ: on a full "AB" with the last character selected, the shortcut keeps
// "AB" while the menu gives "AC".
Action ContextMenuPaste(const QString& clipboard) {
    return {Input::ContextMenuPaste, clipboard};
}
// The drop point lies near the field's right edge, so the text lands after any existing text.
Action DropAtEnd(const QString& text) {
    return {Input::Drop, text};
}
// Text composed by an input method (dead keys, compose sequences) arrives without a key press.
Action Composed(const QString& text) {
    return {Input::InputMethod, text};
}

constexpr int Caret = 0; // a selection length of 0: only the caret stands at selectionStart

// `expected` is the field's whole text after the action. `selectionStart` doubles as the caret
// position when `selectionLength` is Caret.
struct FilterCase {
    const char* name;
    Field field;
    QString text;
    int selectionStart;
    int selectionLength;
    Action action;
    QString expected;
};

// Each character as the keyboard delivers it: a key press and release with the character as its text.
void TypeInto(QWidget* field, const QString& text) {
    // For ASCII letters and digits the upper-cased code point equals the Qt::Key value (for
    // example 'a' becomes Qt::Key_A). The character itself travels as the event's text, in its
    // original case.
    for (QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, field, static_cast<Qt::Key>(ch.toUpper().unicode()), QString(ch),
                            Qt::NoModifier);
    }
}

// Sends the enter, move and drop events that a drag over the field produces, all at the same
// point.
void DropOnto(QWidget* field, const QString& text) {
    QMimeData data;
    data.setText(text);
    // Three pixels inside the right edge and halfway down, so the drop position falls after the
    // last character.
    const QPointF end(field->width() - 3, field->height() / 2.0);
    QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
}

// Replays one Action on `field`; the switch covers every Input, so each case exercises exactly one
// entry path.
void Perform(CHexEdit* field, const Action& action) {
    switch (action.input) {
    case Input::Type:
        TypeInto(field, action.text);
        break;
    case Input::Key:
        QTest::keyClick(field, action.key);
        break;
    case Input::Shortcut:
        // A null text (CutShortcut) leaves the clipboard alone. A case that passes an empty but
        // non-null text would still overwrite it.
        if (!action.text.isNull()) {
            QGuiApplication::clipboard()->setText(action.text);
        }
        QTest::keySequence(field, QKeySequence(action.shortcut));
        break;
    case Input::ContextMenuPaste: {
        QGuiApplication::clipboard()->setText(action.text);
        // The menu is held in a unique_ptr, so it is never shown and is deleted when this case
        // ends.
        const std::unique_ptr<QMenu> menu(field->CreateContextMenu());
        const QList<QAction*> entries = menu->actions();
        const auto paste = std::find_if(entries.begin(), entries.end(), [](const QAction* entry) {
            // Matched by the German label with its mnemonic, which is what the context-menu test
            // shows when no language is set on an ancestor.
            return entry->text() == QStringLiteral("&Einfügen");
        });
        // An ASSERT failure in a void helper returns only from Perform, so the caller's text check
        // still runs and reports the case by name.
        ASSERT_NE(paste, entries.end());
        (*paste)->trigger();
        break;
    }
    case Input::Drop:
        DropOnto(field, action.text);
        break;
    case Input::InputMethod: {
        // A bare commit string, with no preedit and no key event, as an input method delivers
        // composed text.
        QInputMethodEvent composed;
        composed.setCommitString(action.text);
        QApplication::sendEvent(field, &composed);
        break;
    }
    }
}

// The fields as the two pages set them up, typed into with real key events, the clipboard and drops.
TEST(HexEditFilter, LetsInOnlyWhatTheFieldCanSave) {
    // In a full custom field, an edit is accepted only when its selection starts at index 0
    // (compare "digit over the first character" with "over the last", and the two cut rows). Mouse
    // rows refuse any result longer than three digits or above 255; for example, a 9 typed before
    // 60 would make 960.
    const std::vector<FilterCase> cases{
        // The characters of a custom byte field.
        {"hex letter", Field::CustomByte, "", 0, Caret, Type("a"), "a"},
        {"upper-case hex letter", Field::CustomByte, "", 0, Caret, Type("F"), "F"},
        {"digit", Field::CustomByte, "", 0, Caret, Type("3"), "3"},
        {"letter beyond f", Field::CustomByte, "", 0, Caret, Type("g"), ""},
        {"blank", Field::CustomByte, "", 0, Caret, Type(" "), ""},
        {"a grave, which would save as 00", Field::CustomByte, "", 0, Caret, Type(QStringLiteral("à")), ""},
        {"two digits", Field::CustomByte, "", 0, Caret, Type("1c"), "1c"},
        // A full custom byte field.
        {"third digit at the end", Field::CustomByte, "FF", 2, Caret, Type("1"), "FF"},
        {"digit at the start of a full field", Field::CustomByte, "FF", 0, Caret, Type("a"), "FF"},
        {"digit in the middle of a full field", Field::CustomByte, "FF", 1, Caret, Type("a"), "FF"},
        {"backspace in a full field", Field::CustomByte, "FF", 2, Caret, Press(Qt::Key_Backspace), "F"},
        {"delete at the start of a full field", Field::CustomByte, "FF", 0, Caret, Press(Qt::Key_Delete),
         "F"},
        {"digit over the whole text", Field::CustomByte, "FF", 0, 2, Type("3"), "3"},
        {"digit over the first character", Field::CustomByte, "FF", 0, 1, Type("3"), "3F"},
        {"digit over the last character", Field::CustomByte, "FF", 1, 1, Type("3"), "FF"},
        // Pasting and dropping into a custom byte field.
        {"paste of 1G2", Field::CustomByte, "", 0, Caret, PasteShortcut("1G2"), ""},
        {"paste of two hex digits", Field::CustomByte, "", 0, Caret, PasteShortcut("b7"), "b7"},
        {"paste that overfills", Field::CustomByte, "F", 1, Caret, PasteShortcut("12"), "F"},
        {"paste over the whole text", Field::CustomByte, "FF", 0, 2, PasteShortcut("12"), "12"},
        {"paste shortcut over the last character of a full field", Field::CustomByte, "AB", 1, 1,
         PasteShortcut("C"), "AB"},
        {"context-menu paste over the last character", Field::CustomByte, "AB", 1, 1, ContextMenuPaste("C"),
         "AC"},
        {"context-menu paste of 1G2", Field::CustomByte, "", 0, Caret, ContextMenuPaste("1G2"), ""},
        {"context-menu paste of à", Field::CustomByte, "", 0, Caret, ContextMenuPaste(QStringLiteral("à")),
         ""},
        {"context-menu paste of one digit", Field::CustomByte, "", 0, Caret, ContextMenuPaste("0"), "0"},
        {"drop of 1G2", Field::CustomByte, "", 0, Caret, DropAtEnd("1G2"), ""},
        {"drop of two digits", Field::CustomByte, "", 0, Caret, DropAtEnd("AB"), "AB"},
        {"drop that overfills", Field::CustomByte, "F", 1, Caret, DropAtEnd("AB"), "F"},
        {"à composed by an input method", Field::CustomByte, "", 0, Caret, Composed(QStringLiteral("à")), ""},
        {"digit composed by an input method", Field::CustomByte, "", 0, Caret, Composed("e"), "e"},
        // Cut works in a full field only with the selection at its start.
        {"cut of the first character", Field::CustomByte, "AB", 0, 1, CutShortcut(), "B"},
        {"cut of the last character of a full field", Field::CustomByte, "AB", 1, 1, CutShortcut(), "AB"},
        // Mouse number fields: three decimal digits, at most 255.
        {"mouse digits", Field::MouseNumber, "", 0, Caret, Type("255"), "255"},
        {"mouse hex letter", Field::MouseNumber, "", 0, Caret, Type("a"), ""},
        {"mouse a grave", Field::MouseNumber, "", 0, Caret, Type(QStringLiteral("à")), ""},
        {"fourth digit", Field::MouseNumber, "100", 3, Caret, Type("0"), "100"},
        {"digit at the start of a full number", Field::MouseNumber, "100", 0, Caret, Type("1"), "100"},
        {"value over 255", Field::MouseNumber, "25", 2, Caret, Type("6"), "25"},
        {"999 typed", Field::MouseNumber, "", 0, Caret, Type("999"), "99"},
        {"digit before a number that stays small", Field::MouseNumber, "5", 0, Caret, Type("1"), "15"},
        {"digit before a number that grows too large", Field::MouseNumber, "60", 0, Caret, Type("9"), "60"},
        {"backspace in a full number", Field::MouseNumber, "185", 3, Caret, Press(Qt::Key_Backspace), "18"},
        {"mouse paste of 300", Field::MouseNumber, "", 0, Caret, PasteShortcut("300"), ""},
        {"mouse paste of 1G2", Field::MouseNumber, "", 0, Caret, PasteShortcut("1G2"), ""},
        {"mouse paste of 200", Field::MouseNumber, "", 0, Caret, PasteShortcut("200"), "200"},
        {"mouse context-menu paste past 255", Field::MouseNumber, "26", 2, Caret, ContextMenuPaste("6"),
         "26"},
        {"mouse context-menu paste", Field::MouseNumber, "12", 2, Caret, ContextMenuPaste("5"), "125"},
        {"mouse drop of 999", Field::MouseNumber, "", 0, Caret, DropAtEnd("999"), ""},
        {"mouse drop", Field::MouseNumber, "1", 1, Caret, DropAtEnd("0"), "10"},
    };

    // Both pages live through every case; each case resets the field's text and selection, so
    // earlier cases leave nothing behind.
    CFormViewCustom customPage;
    CFormViewMouse mousePage;
    // The pages are shown so that their fields can take focus and receive events as visible
    // widgets.
    customPage.show();
    mousePage.show();
    for (const FilterCase& c : cases) {
        CHexEdit* field = c.field == Field::CustomByte ? customPage.fields[0] : mousePage.axisFields[0];
        // Typed into, as the user does: the edit is not finished, so the field is not yet reformatted.
        field->setFocus();
        field->setText(c.text);
        // A Caret case positions the caret instead, because setSelection with length 0 would
        // select nothing.
        if (c.selectionLength > 0) {
            field->setSelection(c.selectionStart, c.selectionLength);
        } else {
            field->setCursorPosition(c.selectionStart);
        }
        Perform(field, c.action);
        // The case name labels the failure, since all cases share one test.
        EXPECT_EQ(field->text(), c.expected) << c.name;
    }
}

// Copying from a full field is allowed only when the selection starts at its first character.
TEST(HexEditFilter, CopyOfAFullFieldWorksFromItsFirstCharacter) {
    CFormViewCustom page;
    page.show();
    CHexEdit* field = page.fields[0];
    field->setText(QStringLiteral("AB"));
    // A sentinel, so that a refused copy (clipboard unchanged) can be told apart from a copy that
    // happened.
    QGuiApplication::clipboard()->setText(QStringLiteral("none"));

    field->setSelection(1, 1);
    QTest::keySequence(field, QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("none"));

    field->setSelection(0, 2);
    QTest::keySequence(field, QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("AB"));
}

// The labels follow the LanguageTagProperty of an ancestor window, and each entry is enabled by
// the field's state. At the caret with no selection, Cut, Copy and Delete are off. After selectAll
// they turn on and Select All turns off.
TEST(HexEditContextMenu, SpeaksTheWindowsLanguageAndOffersWhatApplies) {
    QWidget window;
    // The window owns the field and deletes it; the language is read from this parent, not from
    // the field.
    auto* field = new CHexEdit(&window);
    field->setText(QStringLiteral("AB"));
    field->setCursorPosition(2);
    // Each call builds a fresh menu, so it reflects the current language and selection.
    const auto entries = [&] {
        const std::unique_ptr<QMenu> menu(field->CreateContextMenu());
        QStringList shown;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                shown << action->text() + (action->isEnabled() ? "" : " (off)");
            }
        }
        return shown;
    };
    // Something is on the clipboard, so Paste is offered.
    QGuiApplication::clipboard()->setText(QStringLiteral("1"));
    EXPECT_EQ(entries(), QStringList({"&Rückgängig (off)", "&Ausschneiden (off)", "&Kopieren (off)",
                                      "&Einfügen", "&Löschen (off)", "&Alles markieren"}));
    // Set on the parent window only; the field picks it up without being touched.
    window.setProperty(LanguageTagProperty, EnglishTag);
    field->selectAll();
    EXPECT_EQ(entries(),
              QStringList({"&Undo (off)", "Cu&t", "&Copy", "&Paste", "&Delete", "Select &All (off)"}));
}

// A CHexEdit that no page has configured accepts letters beyond f, spaces and non-ASCII
// characters.
TEST(HexEditFilter, AnUnfilteredFieldTakesAnything) {
    CHexEdit field;
    field.show();
    TypeInto(&field, QStringLiteral("g à 1234"));
    EXPECT_EQ(field.text(), QStringLiteral("g à 1234"));
}

// The rows show the parsing rules: leading blanks and an optional sign are taken, reading stops at
// the first non-digit ("12ab" gives 12, "ab" gives 0), and overflow clamps to the int limits.
TEST(HexEditValue, IsTheDecimalNumberAtTheStartOfTheText) {
    const std::vector<std::pair<QString, int>> cases{
        {"", 0},
        {"0", 0},
        {"255", 255},
        {"007", 7},
        {"12ab", 12},
        {"ab", 0},
        {" 42", 42},
        {"-5", -5},
        {"+8", 8},
        {"999", 999},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(DecimalValueAtStart(text), value) << text.toStdString();
    }
}

} // namespace
} // namespace r27
