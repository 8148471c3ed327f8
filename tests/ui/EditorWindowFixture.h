#pragma once

#include "app/CMainFrame.h"
#include "app/CR27View.h"
#include "app/CTabViews.h"
#include "device/emulator/KeypadEmulator.h"
#include "device/watch/PresenceWatch.h"
#include "model/ConfigurationText.h"
#include "model/DebugOutput.h"
#include "model/EditorFileState.h"
#include "model/FnLayers.h"
#include "model/LockKeys.h"
#include "pages/CFormViewCustom.h"
#include "pages/CFormViewDefault.h"
#include "pages/CFormViewFn1.h"
#include "pages/CFormViewFn2.h"
#include "pages/CFormViewMacro.h"
#include "pages/CFormViewMouse.h"
#include "pages/CHexEdit.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/Prompts.h"

#include <QAction>
#include <QComboBox>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace r27 {

// The keypad of the emulator holding a state as a download brings it.
inline void Hold(KeypadEmulator& keypad, EditorFileState state) {
    const KeytableData data = state.BuildKeytable();
    keypad.Keypad().memory = data.image;
    keypad.Keypad().customBytes = data.customBytes;
    keypad.Keypad().lockKeys = data.lockKeyByte;
    keypad.Keypad().pointingDevice = data.mouse;
}

// Every page of the view shows `state`: each key's caption and lock, the custom bytes and lock keys, the
// pointing-device settings, and the steps of the macro the macro page shows.
inline void ExpectPagesShow(const CR27View& view, const EditorFileState& state,
                            const std::string& where = {}) {
    const std::array<const KeyLayerPage*, LayerCount> pages{view.defaultPage, view.fn1Page, view.fn2Page};
    for (const KeyLayerPage* page : pages) {
        for (int key = 0; key < KeyCount; ++key) {
            const KeyAssignmentCode code = KeyCode(state.configuration, page->Layer(), std::size_t(key));
            EXPECT_EQ(page->Button(key)->text(), QString::fromStdString(FormatKeyCaption(code)))
                << where << " layer " << int(page->Layer()) << " key " << key;
            EXPECT_EQ(page->Button(key)->isEnabled(),
                      !IsKeyLocked(state.configuration, page->Layer(), std::size_t(key)))
                << where << " layer " << int(page->Layer()) << " key " << key;
        }
    }
    for (std::size_t i = 0; i < CustomByteCount; ++i) {
        EXPECT_EQ(view.customPage->fields[i]->text(),
                  QStringLiteral("%1").arg(state.customBytes[i], 2, 16, QLatin1Char('0')).toUpper())
            << where << " custom byte " << i;
    }
    EXPECT_EQ(view.customPage->fn1List->currentIndex(), LockKeyListPosition(state.lockKeys.fn1).value_or(-1))
        << where;
    EXPECT_EQ(view.customPage->fn2List->currentIndex(), LockKeyListPosition(state.lockKeys.fn2).value_or(-1))
        << where;
    EXPECT_EQ(view.mousePage->ShownSettings(), state.mouse) << where;
    const MacroRecord& record = state.configuration.macros[view.macroPage->ShownMacro()];
    for (int step = 1; step <= CFormViewMacro::StepCount; ++step) {
        const QString caption =
            FindControlAs<QPushButton>(view.macroPage, CFormViewMacro::FirstStepButtonId + step - 1)->text();
        const std::uint8_t code = record[std::size_t(step)];
        if (step == 1 && record[0] == MacroModeCell) {
            if (code != EmptyStep) {
                EXPECT_EQ(caption, QStringLiteral("%1\nms").arg(CellTimeoutMilliseconds(code))) << where;
            }
        } else {
            EXPECT_EQ(caption, code == EmptyStep ? QString() : QString::fromStdString(MacroStepLabel(code)))
                << where << " macro " << view.macroPage->ShownMacro() << " step " << step;
        }
    }
}

// Runs a test against a main window on an emulated keypad, with its own folder of language modules, its
// own data folder (where uploads keep their backups) and its own configuration folder (where the settings
// live, so that no test reads or writes the user's), every message box and file dialog recorded and
// answered from a script (a file dialog without an answer is cancelled), and the debug lines captured.
class EditorWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(moduleDir.isValid());
        ASSERT_TRUE(dataDir.isValid());
        ASSERT_TRUE(configDir.isValid());
        SetLanguageModuleDirectoryForTesting(moduleDir.path());
        previousDataHome = qgetenv("XDG_DATA_HOME");
        hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataDir.path().toLocal8Bit());
        previousConfigHome = qgetenv("XDG_CONFIG_HOME");
        hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
        previousSink = SetDebugSink([this](std::string_view line) { debug += line; });
        previousHandler = SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
            messages.push_back(request);
            if (answers.empty()) {
                return QMessageBox::Ok;
            }
            const QMessageBox::StandardButton answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
        previousFileDialog = SetFileDialogHandlerForTesting([this](const FileDialogRequest& request) {
            fileRequests.push_back(request);
            if (fileAnswers.empty()) {
                return QString();
            }
            const QString answer = fileAnswers.front();
            fileAnswers.erase(fileAnswers.begin());
            return answer;
        });
    }
    void TearDown() override {
        window.reset();
        SetMessageBoxHandlerForTesting(previousHandler);
        SetFileDialogHandlerForTesting(previousFileDialog);
        SetDebugSink(previousSink);
        SetLanguageModuleDirectoryForTesting(QString());
        if (hadDataHome) {
            qputenv("XDG_DATA_HOME", previousDataHome);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
        if (hadConfigHome) {
            qputenv("XDG_CONFIG_HOME", previousConfigHome);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

    // Where uploads keep their backups.
    QString BackupFolder() const { return dataDir.filePath(QStringLiteral("r27-editor/backups")); }
    // Where the editor keeps its settings.
    QString SettingsFile() const { return configDir.filePath(QStringLiteral("r27-editor/r27-editor.conf")); }

    // Puts the shipped English module (copied next to the test program by the build) into the folder.
    void InstallEnglishModule() {
        ASSERT_TRUE(
            QFile::copy(GetExeDirectory() + QStringLiteral("/en-EN.lang"), moduleDir.filePath("en-EN.lang")));
    }
    // The window's keypad is an emulated one that keeps its state in `stateFile`, and the window watches it
    // there, as it watches the emulator that R27_EMULATOR names.
    void UseEmulatedKeypadIn(const std::filesystem::path& stateFile) {
        makeKeypad = [stateFile] {
            auto keypad = std::make_unique<KeypadEmulator>();
            std::string error;
            EXPECT_TRUE(keypad->KeepStateIn(stateFile, error)) << error;
            return keypad;
        };
        makeWatch = [stateFile] { return CreateEmulatorPresenceWatch(stateFile, ""); };
    }
    void WriteModule(const QString& name, const QByteArray& content) {
        QFile file(moduleDir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The window is built on first use, so that a test can first set up modules and the keypad.
    CMainFrame& frame() {
        if (!window) {
            auto backend = makeKeypad ? makeKeypad() : std::make_unique<KeypadEmulator>();
            emulator = backend.get();
            window = std::make_unique<CMainFrame>(std::move(backend));
            if (makeWatch) {
                window->WatchKeypad(makeWatch());
            }
            // A keypad that stops answering is noticed at once rather than after a second per exchange.
            window->View()->Device().SetAnswerTimeout(std::chrono::milliseconds(20));
            window->show();
        }
        return *window;
    }
    KeypadEmulator& keypad() {
        frame();
        return *emulator;
    }
    // The document as if a file holding what `change` makes of it had been opened: one step, unmodified.
    void OpenWith(const std::function<void(EditorFileState&)>& change) {
        EditorDocument& document = frame().View()->Document();
        EditorFileState state = document.State();
        change(state);
        document.Open(state, document.File());
    }
    // What the document holds, once every page is seen to show it.
    EditorFileState Held() {
        const EditorFileState state = frame().View()->Document().State();
        ExpectPagesShow(*frame().View(), state);
        return state;
    }
    void Choose(int commandId) { frame().CommandAction(commandId)->trigger(); }
    // Chooses a command with its file dialogs and message boxes answered in turn, and only its messages
    // recorded.
    void Run(int commandId, std::vector<QString> files = {},
             std::vector<QMessageBox::StandardButton> replies = {}) {
        frame();
        messages.clear();
        fileAnswers = std::move(files);
        answers = std::move(replies);
        Choose(commandId);
    }

    std::unique_ptr<CMainFrame> window;
    // The keypad the window is built with; a plain emulated keypad when empty.
    std::function<std::unique_ptr<KeypadEmulator>()> makeKeypad;
    // How the window learns whether the keypad is there; it does not watch when empty.
    std::function<std::unique_ptr<PresenceWatch>()> makeWatch;
    KeypadEmulator* emulator = nullptr;
    QTemporaryDir moduleDir;
    QTemporaryDir dataDir;
    QTemporaryDir configDir;
    std::string debug;
    std::vector<MessageBoxRequest> messages;
    std::vector<QMessageBox::StandardButton> answers;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<QString> fileAnswers;

private:
    QByteArray previousDataHome;
    bool hadDataHome = false;
    QByteArray previousConfigHome;
    bool hadConfigHome = false;
    DebugSink previousSink;
    MessageBoxHandler previousHandler;
    FileDialogHandler previousFileDialog;
};

} // namespace r27
