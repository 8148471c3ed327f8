#include "uibase/Prompts.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/QtPrinting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace r27 {
namespace {

// The real dialogs behind the seams, run modally and answered as a user would.

TEST(Prompts, MessageBoxShowsTheRequestAndReturnsTheButtonPressed) {
    QWidget owner;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalWatcher watcher([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    const auto answer = ShowMessageBox(MessageBoxRequest{
        &owner, "Zurücksetzten", "Wirklich?", QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel});
    EXPECT_TRUE(watcher.seen);
    EXPECT_EQ(answer, QMessageBox::Cancel);
    EXPECT_EQ(caption, QStringLiteral("Zurücksetzten"));
    EXPECT_EQ(text, QStringLiteral("Wirklich?"));
    EXPECT_EQ(icon, QMessageBox::Question);
}

// What a box adds below its text and behind its details button; commands in the details (indented lines)
// fit on one line each.
TEST(Prompts, MessageBoxShowsInformativeTextAndDetailsWithWholeCommands) {
    const QString command =
        QStringLiteral("    sudo cp build/release/resources/linux/60-r27-keypad.rules /etc/udev/rules.d/");
    QString informative;
    QString details;
    int detailsWidth = 0;
    int commandWidth = 0;
    ModalWatcher watcher([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        informative = box->informativeText();
        details = box->detailedText();
        auto* edit = box->findChild<QTextEdit*>();
        ASSERT_NE(edit, nullptr);
        detailsWidth = edit->minimumWidth();
        commandWidth = edit->fontMetrics().horizontalAdvance(command);
        box->accept();
    });
    ShowMessageBox(MessageBoxRequest{nullptr, "USB-Fehler", "Fehler", QMessageBox::Information,
                                     QMessageBox::Ok, "Gesichert in /tmp/a.r27",
                                     "Warum:\n\n" + command + "\n"});
    ASSERT_TRUE(watcher.seen);
    EXPECT_EQ(informative, QStringLiteral("Gesichert in /tmp/a.r27"));
    EXPECT_EQ(details, "Warum:\n\n" + command + "\n");
    EXPECT_GT(detailsWidth, commandWidth);
}

TEST(Prompts, FileDialogOffersKeytableFilesAndCancelGivesNoName) {
    const QString folder = QDir::tempPath();
    for (const FileDialogMode mode : {FileDialogMode::Open, FileDialogMode::Save}) {
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QStringList filters;
        QString suffix;
        QString directory;
        bool confirmsOverwrite = true;
        ModalWatcher watcher([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            acceptMode = dialog->acceptMode();
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            directory = dialog->directory().absolutePath();
            confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            dialog->reject();
        });
        EXPECT_TRUE(AskForKeytableFile(nullptr, mode, folder).isEmpty());
        EXPECT_TRUE(watcher.seen);
        EXPECT_EQ(acceptMode,
                  mode == FileDialogMode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(filters, (QStringList{"Keytable file (*.r27)", "All Files (*)"}));
        EXPECT_EQ(suffix, QStringLiteral("r27"));
        EXPECT_EQ(directory, QDir(folder).absolutePath());
        // The question before a file is replaced is the editor's own (and in its language).
        EXPECT_EQ(confirmsOverwrite, mode == FileDialogMode::Open);
    }
}

TEST(Prompts, ANameWithoutExtensionGetsThatOfTheFileTypeChosen) {
    QTemporaryDir folder;
    // The file types the user picks one after the other, and the name a bare "a" then stands for.
    const std::vector<std::pair<QStringList, QString>> cases{{{}, "a.pdf"},
                                                             {{"PNG (*.png)"}, "a.png"},
                                                             {{"PNG (*.png)", "All Files (*)"}, "a.png"},
                                                             {{"PNG (*.png)", "PDF (*.pdf)"}, "a.pdf"}};
    for (const auto& [types, expected] : cases) {
        ModalWatcher watcher([&, types = types](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(list, nullptr);
            // What the list sends when the user picks an entry.
            for (const QString& type : types) {
                list->setCurrentIndex(list->findText(type));
                Q_EMIT list->activated(list->currentIndex());
                Q_EMIT list->textActivated(type);
            }
            dialog->selectFile(QStringLiteral("a"));
            static_cast<QDialog*>(dialog)->accept();
        });
        const QString chosen = AskForFile(FileDialogRequest{
            nullptr, FileDialogMode::Save, "PDF (*.pdf);;PNG (*.png);;All Files (*)", "pdf", folder.path()});
        EXPECT_TRUE(watcher.seen);
        EXPECT_EQ(QFileInfo(chosen).fileName(), expected) << types.join(", ").toStdString();
    }
}

TEST(Prompts, TestHandlersReplaceTheDialogsAndCanBeRemoved) {
    // Removed by putting the previous handler back, or by an empty one: either way the real dialog returns.
    for (const bool removeWithEmpty : {false, true}) {
        SCOPED_TRACE(removeWithEmpty ? "removed with an empty handler" : "removed with the previous one");
        std::vector<FileDialogRequest> asked;
        const FileDialogHandler previousFileDialog =
            SetFileDialogHandlerForTesting([&](const FileDialogRequest& request) {
                asked.push_back(request);
                return QStringLiteral("/tmp/keys.r27");
            });
        std::vector<MessageBoxRequest> told;
        const MessageBoxHandler previousMessageBox =
            SetMessageBoxHandlerForTesting([&](const MessageBoxRequest& request) {
                told.push_back(request);
                return QMessageBox::Cancel;
            });
        EXPECT_EQ(AskForKeytableFile(nullptr, FileDialogMode::Save), QStringLiteral("/tmp/keys.r27"));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].mode, FileDialogMode::Save);
        EXPECT_EQ(ShowMessageBox(MessageBoxRequest{nullptr, "Fehler", "Text", QMessageBox::Critical}),
                  QMessageBox::Cancel);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].caption, QStringLiteral("Fehler"));

        SetFileDialogHandlerForTesting(removeWithEmpty ? FileDialogHandler() : previousFileDialog);
        SetMessageBoxHandlerForTesting(removeWithEmpty ? MessageBoxHandler() : previousMessageBox);
        ModalWatcher fileDialogWatcher([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->reject();
        });
        EXPECT_TRUE(AskForKeytableFile(nullptr, FileDialogMode::Open).isEmpty());
        EXPECT_TRUE(fileDialogWatcher.seen);
        ModalWatcher messageBoxWatcher([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        EXPECT_EQ(ShowMessageBox(MessageBoxRequest{nullptr, "Fehler", "Text", QMessageBox::Critical}),
                  QMessageBox::Ok);
        EXPECT_TRUE(messageBoxWatcher.seen);
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(told.size(), 1u);
    }
}

} // namespace
} // namespace r27
