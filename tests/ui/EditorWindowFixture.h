#pragma once

#include "app/LanguageText.h"
#include "app/Prompts.h"
#include "model/DebugOutput.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace r27 {

// Runs a test with its own folder of language modules, every message box recorded and answered from a
// script, and the debug lines captured.
class EditorWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(moduleDir.isValid());
        SetLanguageModuleDirectoryForTesting(moduleDir.path());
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
    }
    void TearDown() override {
        SetMessageBoxHandlerForTesting(previousHandler);
        SetDebugSink(previousSink);
        SetLanguageModuleDirectoryForTesting(QString());
    }

    // Puts the shipped English module (copied next to the test program by the build) into the folder.
    void InstallEnglishModule() {
        ASSERT_TRUE(
            QFile::copy(GetExeDirectory() + QStringLiteral("/en-EN.lang"), moduleDir.filePath("en-EN.lang")));
    }
    void WriteModule(const QString& name, const QByteArray& content) {
        QFile file(moduleDir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir moduleDir;
    std::string debug;
    std::vector<MessageBoxRequest> messages;
    std::vector<QMessageBox::StandardButton> answers;

private:
    DebugSink previousSink;
    MessageBoxHandler previousHandler;
};

} // namespace r27
