// Walks every window, page and dialog of the editor in German and then in English and lists every text
// shown (labels, buttons, list entries, tabs, menus, tooltips, accessible names, message boxes, file types)
// that holds a word of the other language. On the way it lists what a keyboard or screen-reader user would
// miss in either language: a control that takes the focus without a name, a menu entry or dialog button
// without a mnemonic of its own, a control of the key dialog that Tab does not reach, and page keys that do
// not change the page.

#include "app/CAboutDlg.h"
#include "app/CDialogTransferProgress.h"
#include "app/CompareDialog.h"
#include "app/ConnectionCheckDialog.h"
#include "app/KeypadStatusField.h"
#include "device/link/Protocol.h"
#include "model/ConfigurationDiff.h"
#include "model/ConfigurationText.h"
#include "model/LockKeys.h"
#include "model/MouseSettings.h"
#include "pages/CDialogCellTime.h"
#include "pages/CDialogDeviceInfo.h"
#include "pages/CDialogKeySelect.h"
#include "pages/CDialogKeySelectMacro.h"
#include "pages/CFormViewMacro.h"
#include "pages/KeyGrid.h"
#include "pages/KeyLayerPage.h"
#include "pages/KeyList.h"
#include "tests/model/TemporaryFolder.h"
#include "tests/ui/FileCommandsFixture.h"
#include "tests/ui/KeyEvents.h"
#include "tests/ui/ModalWatcher.h"
#include "uibase/ResourceIds.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include <QSet>

#include <set>

namespace r27 {
namespace {

using WordSet = std::set<QString>;

// The words of a text: its runs of at least two letters, in lower case; placeholders and mnemonics go.
WordSet WordsOf(QString text) {
    text.remove(u'&');
    WordSet words;
    QString word;
    const auto flush = [&] {
        if (word.size() >= 2) {
            words.insert(word.toLower());
        }
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isLetter()) {
            word += c;
        } else {
            flush();
        }
    }
    flush();
    return words;
}

void Add(WordSet& words, const QString& text) {
    const WordSet more = WordsOf(text);
    words.insert(more.begin(), more.end());
}

void Add(WordSet& words, std::string_view text) {
    Add(words, FromModelText(text));
}

WordSet ModuleWords(const LanguageModule& module) {
    WordSet words;
    for (const std::uint16_t id : module.Ids()) {
        Add(words, *module.Find(id));
    }
    return words;
}

// What the model and the keypad's texts word in a language (list entries, device information, refusals,
// the comparison's lines).
WordSet ModelWords(TextLanguage language) {
    WordSet words;
    for (int position = 0; position < MouseFunctionCount; ++position) {
        Add(words, MouseFunctionName(position, language));
    }
    for (std::size_t bit = 0; bit < MouseOptionCount; ++bit) {
        Add(words, MouseOptionName(bit, language));
    }
    for (std::size_t bit = 0; bit < MouseBallisticOptionCount; ++bit) {
        Add(words, MouseBallisticOptionName(bit, language));
    }
    for (std::uint8_t nibble = 0; nibble < 16; ++nibble) {
        Add(words, LockKeyText(nibble, language));
    }
    for (std::uint8_t reason = 1; reason <= 4; ++reason) {
        Add(words, EraseReasonText(reason, language));
    }
    Report unlocked{};
    unlocked.fill(0xFF);
    for (const Report& answer : {Report{}, unlocked}) {
        for (const std::string& line : FormatInformationLines(answer, std::nullopt, language)) {
            Add(words, line);
        }
    }
    EditorFileState changed;
    changed.configuration.macros[3][0] = 0;
    changed.configuration.macros[3][1] = 0x04;
    changed.configuration.SetCell(0, 0, 0, 0x0004);
    changed.mouse.function = 1;
    changed.mouse.options[3] = true;
    for (const ConfigurationDifference& difference :
         CompareConfigurations(EditorFileState{}, changed, language)) {
        Add(words, difference.Line());
    }
    return words;
}

struct Shown {
    QString where;
    QString text;
};

class TextWalk {
public:
    void Note(const QString& where, QString text) {
        // Paths are the user's.
        static const QRegularExpression Path(QStringLiteral("(?:^|(?<=\\s))/\\S+"));
        text.remove(Path);
        if (!text.trimmed().isEmpty()) {
            shown.push_back({where, text});
        }
    }

    void Widget(QWidget* root) {
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* widget : widgets) {
            if (widget != root && !widget->isVisibleTo(root)) {
                continue;
            }
            const QString where = QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                                  widget->objectName() + u' ' + widget->windowTitle();
            if (widget->isWindow()) {
                Note(where + QStringLiteral(" title"), widget->windowTitle());
            }
            // A key's button shows its key caption, which is the same in every language; what is said around
            // it is not.
            QString caption;
            if (auto* key = qobject_cast<KeyButton*>(widget)) {
                caption = key->text();
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                Note(where, button->text());
            }
            Note(where + QStringLiteral(" tooltip"), Without(widget->toolTip(), caption));
            Note(where + QStringLiteral(" accessible name"), Without(widget->accessibleName(), caption));
            Note(where + QStringLiteral(" accessible description"), widget->accessibleDescription());
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                Note(where, label->text());
                Fits(where, label);
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                Note(where, group->title());
            } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
                Note(where + QStringLiteral(" placeholder"), line->placeholderText());
            } else if (auto* keys = qobject_cast<KeyList*>(widget)) {
                // Key names are the key tables' own; the headings and the entry for no key are not.
                for (int position = 0; position < keys->count(); ++position) {
                    if (keys->RowAt(position).value_or(NoneRow) == NoneRow) {
                        Note(where, keys->itemText(position));
                    }
                }
            } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
                // The modifiers are key names too.
                const bool modifiers = ControlId(widget) == CDialogKeySelect::ModifierListId &&
                                       qobject_cast<CDialogKeySelect*>(widget->window()) != nullptr;
                for (int position = 0; position < (modifiers ? 1 : list->count()); ++position) {
                    Note(where, list->itemText(position));
                }
            } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
                for (int tab = 0; tab < tabs->count(); ++tab) {
                    Note(where, tabs->tabText(tab));
                }
            } else if (auto* items = qobject_cast<QListWidget*>(widget)) {
                for (int row = 0; row < items->count(); ++row) {
                    Note(where, items->item(row)->text());
                }
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget);
                       plain != nullptr && ControlId(plain) != ConnectionCheckDialog::ReportId) {
                // The report for a bug report is English in every language, and says so.
                Note(where, plain->toPlainText());
            } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
                Note(where, rich->toPlainText());
            }
        }
    }

    void Menu(const QString& where, QMenu* menu) {
        Note(where, menu->title());
        QStringList entries;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->isVisible()) {
                entries << action->text().section(u'\t', 0, 0);
            }
        }
        UniqueMnemonics(where + u'/' + menu->title(), entries);
        for (QAction* action : menu->actions()) {
            if (action->menu() != nullptr) {
                Menu(where + u'/' + menu->title(), action->menu());
            } else if (!action->isSeparator()) {
                Note(where + u'/' + menu->title(), action->text().section(u'\t', 0, 0));
                Note(where + u'/' + menu->title() + QStringLiteral(" tooltip"), action->toolTip());
            }
        }
    }

    void Message(const MessageBoxRequest& message) {
        Note(QStringLiteral("message box caption"), message.caption);
        Note(QStringLiteral("message box"), message.text);
        Note(QStringLiteral("message box below"), message.informativeText);
        for (const QString& button : message.buttonTexts) {
            Note(QStringLiteral("message box button"), button);
        }
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(message);
        Mnemonics(QStringLiteral("message box ") + message.caption, box.get());
    }

    // What assistive technology calls a control.
    static QString AccessibleName(QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible != nullptr ? accessible->text(QAccessible::Name).trimmed() : QString();
    }

    // Every control that the keyboard reaches by Tab has a name.
    void Named(const QString& where, QWidget* root) {
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            const bool reached =
                (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr;
            if (reached && widget->isVisibleTo(root) && AccessibleName(widget).isEmpty()) {
                unnamed << where + u' ' + QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                               QString::number(ControlId(widget));
            }
        }
    }

    // Every button of a dialog, and every label that stands for a control, has a letter of its own.
    void Mnemonics(const QString& where, QWidget* dialog) {
        QStringList texts;
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->isVisibleTo(dialog) && !button->text().isEmpty()) {
                texts << button->text();
            }
        }
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->buddy() != nullptr && label->isVisibleTo(dialog)) {
                texts << label->text();
            }
        }
        UniqueMnemonics(where, texts);
    }

    void UniqueMnemonics(const QString& where, const QStringList& texts) {
        QString taken;
        for (const QString& text : texts) {
            const QChar letter = MnemonicOf(text);
            if (letter.isNull()) {
                mnemonics << where + QStringLiteral(": \"%1\" has no mnemonic").arg(text);
            } else if (taken.contains(letter)) {
                mnemonics << where + QStringLiteral(": \"%1\" repeats %2").arg(text, letter);
            }
            taken += letter;
        }
    }

    std::vector<Shown> shown;
    // Labels that a longer text in one language cuts off or pushes over a control beside them.
    QStringList overlapping;
    // Controls that take the focus and have no accessible name.
    QStringList unnamed;
    // Menu entries and dialog buttons without a mnemonic of their own.
    QStringList mnemonics;

private:
    void Fits(const QString& where, const QLabel* label) {
        // The keypad's status elides a long emulator file name in the middle and shows it whole as its
        // tooltip.
        if (label->text().isEmpty() || label->wordWrap() || qobject_cast<const KeypadStatusField*>(label)) {
            return;
        }
        if (label->width() < label->sizeHint().width()) {
            overlapping << where + QStringLiteral(": \"%1\" is cut off").arg(label->text());
        }
        const int textRight = label->x() + label->sizeHint().width();
        const QRect text(label->x(), label->y(), textRight - label->x(), label->height());
        for (const QObject* object : label->parent()->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(object);
            if (sibling == nullptr || sibling == label || !sibling->isVisible() ||
                qobject_cast<const QGroupBox*>(sibling) != nullptr || sibling->isWindow()) {
                continue;
            }
            if (text.intersects(sibling->geometry())) {
                overlapping << where + QStringLiteral(": \"%1\" runs into %2")
                                           .arg(label->text(),
                                                QString::fromLatin1(sibling->metaObject()->className()));
            }
        }
    }

    static QString Without(QString text, const QString& caption) {
        if (!caption.isEmpty()) {
            text.replace(caption, QString());
            text.replace(QString(caption).replace(u'\n', QStringLiteral(" / ")), QString());
        }
        return text;
    }
};

// Words that both languages use: the names of the lock keys, the keypad's macro modes, and a few technical
// words ("FF" being a byte).
const std::set<QString> TechnicalWords{
    QStringLiteral("num"),    QStringLiteral("caps"),     QStringLiteral("scroll"), QStringLiteral("compose"),
    QStringLiteral("kana"),   QStringLiteral("stable"),   QStringLiteral("typing"), QStringLiteral("cell"),
    QStringLiteral("sensor"), QStringLiteral("firmware"), QStringLiteral("id"),     QStringLiteral("ff")};

// Texts shown in both languages as they stand: the system's own terms, and the keypad's macro modes.
const std::set<QString> TechnicalTexts{QStringLiteral("Macro Num"), QStringLiteral("Stable"),
                                       QStringLiteral("Typing"), QStringLiteral("Cell")};

class OneLanguage : public FileCommands {
protected:
    QStringList overlapping;
    QStringList unnamed;
    QStringList mnemonics;

    QPushButton* MacroStep(int step) {
        return FindControlAs<QPushButton>(View().macroPage, CFormViewMacro::FirstStepButtonId + step - 1);
    }

    // Opens the dialog that `open` brings up, walks it and closes it.
    void WalkDialog(TextWalk& walk, const char* name, const std::function<void()>& open) {
        // A command that reads the keypad shows its progress first; the dialog walked comes after it.
        ModalWatcher watcher(
            [&walk, name](QWidget* modal) {
                walk.Widget(modal);
                // The connection check speaks while it checks, and again with its report.
                if (auto* check = qobject_cast<ConnectionCheckDialog*>(modal)) {
                    EXPECT_TRUE(QTest::qWaitFor([check] { return !check->Checking(); }, 5000));
                    walk.Widget(modal);
                }
                walk.Named(QString::fromLatin1(name), modal);
                walk.Mnemonics(QString::fromLatin1(name), modal);
                modal->close();
            },
            [](QWidget* modal) { return qobject_cast<CDialogTransferProgress*>(modal) == nullptr; });
        open();
        EXPECT_TRUE(watcher.seen) << name;
    }

    // The controls of the key dialog that Tab, pressed from the control the dialog opens with, passes over
    // before it comes back there.
    QStringList TabMissesInKeyDialog() {
        QStringList missed;
        ShowTab(0);
        ModalWatcher watcher([&missed](QWidget* modal) {
            QWidget* start = modal->focusWidget();
            QSet<QWidget*> reached{start};
            for (int press = 0; press < 40; ++press) {
                QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
                if (modal->focusWidget() == start) {
                    break;
                }
                reached.insert(modal->focusWidget());
            }
            for (QWidget* widget : modal->findChildren<QWidget*>()) {
                const bool reachable = (widget->focusPolicy() & Qt::TabFocus) != 0 &&
                                       widget->focusProxy() == nullptr && widget->isVisibleTo(modal) &&
                                       widget->isEnabled();
                if (reachable && !reached.contains(widget)) {
                    missed << QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                                  TextWalk::AccessibleName(widget);
                }
            }
            modal->close();
        });
        QTest::mouseClick(View().defaultPage->Button(0), Qt::LeftButton);
        EXPECT_TRUE(watcher.seen);
        return missed;
    }

    // The pages that Ctrl+Tab, Ctrl+PgDn, Ctrl+Shift+Tab and Ctrl+PgUp lead to from the first one.
    std::vector<int> PagesByKeys() {
        ShowTab(0);
        std::vector<int> pages;
        for (const QKeyCombination keys :
             {QKeyCombination(Qt::ControlModifier, Qt::Key_Tab),
              QKeyCombination(Qt::ControlModifier, Qt::Key_PageDown),
              QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab),
              QKeyCombination(Qt::ControlModifier, Qt::Key_PageUp),
              QKeyCombination(Qt::ControlModifier, Qt::Key_PageUp)}) {
            Press(keys);
            pages.push_back(View().TabViews()->TabBar()->currentIndex());
        }
        return pages;
    }

    std::vector<Shown> WalkEverything() {
        TextWalk walk;
        constexpr int MacroTab = 5;
        for (int tab = 0; tab < View().TabViews()->TabBar()->count(); ++tab) {
            ShowTab(tab);
            walk.Widget(&frame());
            walk.Named(QStringLiteral("page %1").arg(tab), &frame());
        }
        QStringList titles;
        for (QAction* action : frame().menuBar()->actions()) {
            if (action->menu() != nullptr) {
                walk.Menu(QStringLiteral("menu"), action->menu());
                titles << action->text();
            }
        }
        walk.UniqueMnemonics(QStringLiteral("menu bar"), titles);
        ShowTab(0);
        WalkDialog(walk, "key dialog",
                   [this] { QTest::mouseClick(View().defaultPage->Button(0), Qt::LeftButton); });
        ShowTab(MacroTab);
        WalkDialog(walk, "macro key dialog", [this] { QTest::mouseClick(MacroStep(2), Qt::LeftButton); });
        testing::Choose(FindControlAs<QComboBox>(View().macroPage, CFormViewMacro::ModeListId), 2);
        WalkDialog(walk, "time-out dialog", [this] { QTest::mouseClick(MacroStep(1), Qt::LeftButton); });
        WalkDialog(walk, "device information", [this] { Choose(command::DeviceInfo); });
        WalkDialog(walk, "comparison", [this] { Choose(command::CompareWithKeypad); });
        WalkDialog(walk, "connection check", [this] { Choose(command::CheckConnection); });
        WalkDialog(walk, "about box", [this] { Choose(command::About); });

        keypad().Faults().eraseRefusal = 4;
        for (const int command : {command::Erase, command::New}) {
            Run(command, {}, {QMessageBox::Ok, QMessageBox::Cancel});
            for (const MessageBoxRequest& message : messages) {
                walk.Message(message);
            }
        }
        fileRequests.clear();
        Run(command::Open, {}, {QMessageBox::Discard});
        for (const FileDialogRequest& request : fileRequests) {
            walk.Note(QStringLiteral("file types"), request.filter);
        }
        overlapping = walk.overlapping;
        unnamed = walk.unnamed;
        mnemonics = walk.mnemonics;
        return walk.shown;
    }
};

TEST_F(OneLanguage, EveryWindowSpeaksOnlyTheChosenLanguage) {
    // A keypad that the window watches, so that the status bar and the connection check have their say.
    test::TemporaryFolder folder;
    UseEmulatedKeypadIn(folder.path / "keypad.state");
    InstallEnglishModule();
    LanguageModule english;
    ASSERT_TRUE(LanguageModule::Load(moduleDir.filePath(QStringLiteral("en-EN.lang")), english));
    // A word is foreign when the other language says it and the shown language's own module does not. The
    // model's words count only for the other language, so that a list entry the model words wrongly in the
    // shown language is still found.
    const auto otherWords = [](const LanguageModule& module, TextLanguage language) {
        WordSet words = ModuleWords(module);
        const WordSet model = ModelWords(language);
        words.insert(model.begin(), model.end());
        return words;
    };
    const WordSet germanModule = ModuleWords(BuiltInLanguageTable());
    const WordSet englishModule = ModuleWords(english);
    const WordSet germanWords = otherWords(BuiltInLanguageTable(), TextLanguage::German);
    const WordSet englishWords = otherWords(english, TextLanguage::English);

    struct Case {
        int command;
        const WordSet& own;
        const WordSet& other;
    };
    for (const Case& c : {Case{command::LanguageGerman, germanModule, englishWords},
                          Case{command::LanguageEnglish, englishModule, germanWords}}) {
        Choose(c.command);
        auto* status = frame().findChild<KeypadStatusField*>();
        ASSERT_NE(status, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([status] { return !status->text().isEmpty(); }, 5000));
        const std::vector<Shown> shown = WalkEverything();
        EXPECT_GT(shown.size(), 200u) << "the walk saw too little to be a walk";
        QStringList foreign;
        for (const Shown& text : shown) {
            if (TechnicalTexts.contains(text.text)) {
                continue;
            }
            for (const QString& word : WordsOf(text.text)) {
                if (c.other.contains(word) && !c.own.contains(word) && !TechnicalWords.contains(word)) {
                    foreign << QStringLiteral("%1: \"%2\" in \"%3\"").arg(text.where, word, text.text);
                }
            }
        }
        foreign.removeDuplicates();
        overlapping.removeDuplicates();
        EXPECT_TRUE(overlapping.isEmpty()) << overlapping.join(u'\n').toStdString();
        unnamed.removeDuplicates();
        EXPECT_TRUE(unnamed.isEmpty()) << "controls without a name:\n" << unnamed.join(u'\n').toStdString();
        mnemonics.removeDuplicates();
        EXPECT_TRUE(mnemonics.isEmpty()) << mnemonics.join(u'\n').toStdString();
        if (qEnvironmentVariableIsSet("R27_DUMP_TEXTS")) {
            for (const Shown& text : shown) {
                std::printf("%s\t%s\n", qPrintable(text.where), qPrintable(text.text));
            }
        }
        EXPECT_TRUE(foreign.isEmpty())
            << (c.command == command::LanguageGerman ? "German" : "English") << " editor:\n"
            << foreign.join(u'\n').toStdString();
        EXPECT_EQ(TabMissesInKeyDialog(), QStringList());
        EXPECT_EQ(PagesByKeys(), (std::vector<int>{1, 2, 1, 0, CTabViews::PageCount - 1}));
    }
}

} // namespace
} // namespace r27
