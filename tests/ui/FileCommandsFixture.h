#pragma once

#include "app/CMainFrame.h"
#include "app/CR27View.h"
#include "app/CTabViews.h"
#include "device/emulator/KeypadEmulator.h"
#include "files/KeytableFiles.h"
#include "pages/CFormViewCustom.h"
#include "pages/CFormViewDefault.h"
#include "pages/CFormViewFn1.h"
#include "pages/CFormViewFn2.h"
#include "pages/CFormViewMacro.h"
#include "pages/CFormViewMouse.h"
#include "pages/CHexEdit.h"
#include "tests/ui/EditorWindowFixture.h"
#include "tests/ui/ModalWatcher.h"
#include "uibase/Controls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The window with its keytable commands and its download, and the configurations and views of the pages
// that their tests compare.

namespace r27 {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray content = file.readAll();
    return Bytes(content.begin(), content.end());
}

inline Bytes SavedBytes(EditorFileState state) {
    return SerializeKeytable(state.BuildKeytable());
}

// A configuration in which every page holds something else than at the start: custom bytes, lock keys,
// pointing-device settings, a key on each layer (an FN1 key on layer Default, which locks its FN1 key),
// and macros in each mode, macro 0 among them (the one the macro page shows after New).
inline EditorFileState RichState() {
    EditorFileState state;
    for (std::size_t i = 0; i < state.customBytes.size(); ++i) {
        state.customBytes[i] = std::uint8_t(0x10 + 7 * i);
    }
    state.lockKeys = LockKeySelection{2, 5};
    state.mouse.ShowSettings(MouseSettingsRecord{1, 0x24, 10, 200, 5, 6, 0x05, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF});
    DeviceConfiguration& config = state.configuration;
    config.SetCell(0, 13, 4, 0x00FF); // key 1008
    config.SetCell(1, 13, 4, 0x00FF); // its FN1 copy
    config.SetCell(0, 12, 6, 0x0104);
    config.SetCell(1, 2, 0, 0x0005);
    config.SetCell(2, 3, 4, 0x0006);
    config.macros[0] = {2, 12, 0x04, 0x05};
    std::fill(config.macros[0].begin() + 4, config.macros[0].end(), EmptyStep);
    config.macros[3] = {1, 0x04, 0x36, 0x28};
    std::fill(config.macros[3].begin() + 4, config.macros[3].end(), EmptyStep);
    config.macros[175][0] = 0;
    config.ComposeImage();
    return state;
}

// Another, smaller configuration, for an editor that must keep what it holds.
inline EditorFileState OtherState() {
    EditorFileState state;
    state.customBytes[0] = 0xAB;
    state.lockKeys = LockKeySelection{1, 0};
    state.mouse.axisMinimum = 7;
    state.configuration.SetCell(0, 2, 2, 0x0010);
    state.configuration.macros[0][0] = 1;
    state.configuration.ComposeImage();
    return state;
}

// What the pages show, control by control.
struct PagesShown {
    std::vector<QString> keyCaptions;
    std::vector<bool> keysEnabled;
    std::vector<QString> customFields;
    QString fn1LockKey;
    QString fn2LockKey;
    MouseSettings mouse;
    int macroNumber = 0;
    QString macroMode;
    std::vector<QString> macroSteps;

    friend bool operator==(const PagesShown&, const PagesShown&) = default;
};

inline PagesShown Shown(const CR27View& view) {
    PagesShown shown;
    for (const KeyLayerPage* page :
         std::initializer_list<const KeyLayerPage*>{view.defaultPage, view.fn1Page, view.fn2Page}) {
        for (int key = 0; key < KeyCount; ++key) {
            shown.keyCaptions.push_back(page->Button(key)->text());
            shown.keysEnabled.push_back(page->Button(key)->isEnabled());
        }
    }
    for (const CHexEdit* field : view.customPage->fields) {
        shown.customFields.push_back(field->text());
    }
    shown.fn1LockKey = view.customPage->fn1List->currentText();
    shown.fn2LockKey = view.customPage->fn2List->currentText();
    shown.mouse = view.mousePage->ShownSettings();
    shown.macroNumber =
        FindControlAs<QComboBox>(view.macroPage, CFormViewMacro::MacroNumListId)->currentIndex();
    shown.macroMode = FindControlAs<QComboBox>(view.macroPage, CFormViewMacro::ModeListId)->currentText();
    for (int step = 0; step < CFormViewMacro::StepCount; ++step) {
        shown.macroSteps.push_back(
            FindControlAs<QPushButton>(view.macroPage, CFormViewMacro::FirstStepButtonId + step)->text());
    }
    return shown;
}

// The window's keytable commands and its download, with the file dialogs answered through their seam and
// the files in a scratch folder.
class FileCommands : public EditorWindowFixture {
protected:
    CR27View& View() { return *frame().View(); }
    QString InFolder(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // Saves `state` as a file of the folder, without the window.
    QString FileHolding(const QString& name, EditorFileState state) {
        const QString path = InFolder(name);
        EXPECT_EQ(WriteKeytableFile(path.toStdString(), state.BuildKeytable()), "");
        return path;
    }
    // The editor showing `state`, as after opening it.
    void Holding(const EditorFileState& state) {
        ASSERT_EQ(View().OpenKeytableFile(FileHolding("holding.r27", state)), CommandResult::Done);
        ASSERT_EQ(View().Document().State(), state);
    }
    // The window is active, as it is under the user's keyboard (a dialog that closed may have left no
    // window active on the test platform).
    void Activate() {
        frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    }
    // Keys pressed where the keyboard's focus is, as a user types them.
    void Press(QKeyCombination keys) {
        Activate();
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &frame();
        QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    }
    // The entries of an open context menu, as shown, with whether each is enabled; closes the menu.
    static QStringList MenuEntries(QMenu* menu) {
        if (menu == nullptr) {
            return {"no menu"};
        }
        QStringList entries;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                entries << action->text().remove(u'&') + (action->isEnabled() ? "" : " (off)");
            }
        }
        menu->close();
        return entries;
    }
    void ShowTab(int index) {
        QTabBar* tabs = View().TabViews()->TabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // Clicks `button` and hands the modal dialog of type T that it opens to `answer`, which must close it.
    template <typename T>
    void ClickAndAnswer(QPushButton* button, const std::function<void(T&)>& answer) {
        ModalWatcher watcher([&answer](QWidget* modal) {
            // A failed assertion here, or in `answer`, must fail the test rather than leave it waiting on
            // an open dialog.
            const auto close = qScopeGuard([modal] {
                if (modal->isVisible()) {
                    modal->close();
                }
            });
            auto* dialog = qobject_cast<T*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            answer(*dialog);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(watcher.seen);
    }
    void ExpectMessages(const std::vector<MessageBoxRequest>& expected, const std::string& name) {
        ASSERT_EQ(messages.size(), expected.size()) << name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(messages[i].caption, expected[i].caption) << name << " #" << i;
            EXPECT_EQ(messages[i].text, expected[i].text) << name << " #" << i;
            EXPECT_EQ(messages[i].icon, expected[i].icon) << name << " #" << i;
            EXPECT_EQ(messages[i].buttons, expected[i].buttons) << name << " #" << i;
            EXPECT_EQ(messages[i].owner, &View()) << name << " #" << i;
        }
    }

    QTemporaryDir folder;
};

} // namespace r27
