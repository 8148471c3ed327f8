#pragma once

#include "app/CMainFrame.h"
#include "app/CR27View.h"
#include "device/emulator/KeypadEmulator.h"
#include "device/watch/PresenceWatch.h"
#include "model/DebugOutput.h"
#include "model/EditorFileState.h"
#include "uibase/LanguageText.h"
#include "uibase/Prompts.h"

#include <QAction>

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
