#include "uibase/Prompts.h"
#include "model/DebugOutput.h"
#include "tests/files/FifoSwap.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/QtPrinting.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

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
        // Enter presses the default button, which the request named.
        QTest::keyClick(box, Qt::Key_Return);
    });
    const auto answer = ShowMessageBox(MessageBoxRequest{.owner = &owner,
                                                         .caption = "Zurücksetzen",
                                                         .text = "Wirklich?",
                                                         .icon = QMessageBox::Question,
                                                         .buttons = QMessageBox::Ok | QMessageBox::Cancel,
                                                         .defaultButton = QMessageBox::Cancel});
    EXPECT_TRUE(watcher.seen);
    EXPECT_EQ(answer, QMessageBox::Cancel);
    EXPECT_EQ(caption, QStringLiteral("Zurücksetzen"));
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
        EXPECT_EQ(filters, (QStringList{"Keytable-Datei (*.r27)", "Alle Dateien (*)"}));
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
            // Typed as a user types it: selectFile() leaves the name field alone once it has the focus, and
            // the dialog would then take the folder for the file and stay open.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("a"));
            static_cast<QDialog*>(dialog)->accept();
        });
        const QString chosen = AskForFile(FileDialogRequest{
            nullptr, FileDialogMode::Save, "PDF (*.pdf);;PNG (*.png);;All Files (*)", "pdf", folder.path()});
        EXPECT_TRUE(watcher.seen);
        EXPECT_EQ(QFileInfo(chosen).fileName(), expected) << types.join(", ").toStdString();
    }
}

// The kernel's folders, whose files are interfaces: one that blocks a read (/proc/kmsg) would hang the
// window if the dialog read it to guess its type.
TEST(Prompts, FoldersOfTheKernelsFileSystemsAreTold) {
    QTemporaryDir folder;
    for (const QString& kernels : QStringList{"/proc", "/proc/self", "/sys", "/sys/kernel", "/dev"}) {
        if (QFileInfo(kernels).isDir()) {
            EXPECT_TRUE(IsPseudoFileSystemFolder(kernels)) << kernels.toStdString();
        }
    }
    for (const QString& ordinary :
         QStringList{folder.path(), QDir::homePath(), QString(), folder.filePath("missing")}) {
        EXPECT_FALSE(IsPseudoFileSystemFolder(ordinary)) << ordinary.toStdString();
    }
    EXPECT_EQ(FolderToRemember(folder.filePath("keys.r27"), "/home"), QDir(folder.path()).absolutePath());
    if (QFileInfo(QStringLiteral("/sys/kernel")).isDir()) {
        EXPECT_EQ(FolderToRemember(QStringLiteral("/sys/kernel/keys.r27"), "/home"), QStringLiteral("/home"));
    }
}

// The dialog tells a file's type by its name alone: a file without an extension whose bytes are those of a
// PNG image is a file like any other, its content never read.
TEST(Prompts, FileDialogsNeverReadAFileToTellItsType) {
    QTemporaryDir folder;
    QFile picture(folder.filePath(QStringLiteral("picture")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray::fromHex("89504E470D0A1A0A0000000D49484452"));
    picture.close();
    QFile(folder.filePath(QStringLiteral("empty"))).open(QIODevice::WriteOnly);
    QString pictureType;
    QString emptyType;
    bool native = true;
    ModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        ASSERT_NE(dialog->iconProvider(), nullptr);
        pictureType = dialog->iconProvider()->type(QFileInfo(picture.fileName()));
        emptyType = dialog->iconProvider()->type(QFileInfo(folder.filePath(QStringLiteral("empty"))));
        dialog->reject();
    });
    EXPECT_TRUE(AskForKeytableFile(nullptr, FileDialogMode::Open, folder.path()).isEmpty());
    ASSERT_TRUE(watcher.seen);
    EXPECT_FALSE(native);
    EXPECT_EQ(pictureType, emptyType);
    EXPECT_FALSE(pictureType.contains(QStringLiteral("PNG"))) << pictureType.toStdString();
}

// A dialog asked to start in one of the kernel's folders, or that Qt would start there because it was
// left there last, starts in the home folder; and Qt is not left remembering such a folder. (/sys holds
// only folders at its top, so that nothing there could block even a dialog that did read files.)
TEST(Prompts, FileDialogsNeverStartInTheKernelsFolders) {
    if (!IsPseudoFileSystemFolder(QStringLiteral("/sys"))) {
        GTEST_SKIP() << "no sysfs here";
    }
    const auto startFolder = [](const QString& asked) {
        QString shown;
        ModalWatcher watcher([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            shown = dialog->directory().absolutePath();
            dialog->reject();
        });
        AskForKeytableFile(nullptr, FileDialogMode::Save, asked);
        EXPECT_TRUE(watcher.seen);
        return shown;
    };
    const QString home = QDir(QDir::homePath()).absolutePath();
    EXPECT_EQ(startFolder(QStringLiteral("/sys")), home);
    {
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        qt.setValue(QStringLiteral("FileDialog/lastVisited"), QUrl::fromLocalFile(QStringLiteral("/sys")));
    }
    EXPECT_NE(startFolder(QString()), QStringLiteral("/sys"));
    const QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_NE(qt.value(QStringLiteral("FileDialog/lastVisited")).toUrl().toLocalFile(),
              QStringLiteral("/sys"));
}

// Qt's file dialog keeps its state in QtProject.conf of the configuration folder, through QSettings, which
// waits for good on a FIFO there (freezing the window at Open) and reads a huge file whole. Unless the file
// is one the editor would read as its own, the dialog keeps its state elsewhere for the run, says so in a
// debug line, and leaves the file alone; a usable file keeps serving.
TEST(Prompts, AFileDialogNeverWaitsOnQtsOwnSettingsFile) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    std::string debug;
    const DebugSink previousSink = SetDebugSink([&debug](std::string_view line) { debug += line; });
    const QString qtFile = config.filePath("QtProject.conf");
    const QByteArray path = QFile::encodeName(qtFile);
    struct Case {
        const char* name;
        std::function<bool()> arrange;
        bool usable;
    };
    const Case cases[] = {
        {"a FIFO", [&] { return ::mkfifo(path.constData(), 0600) == 0; }, false},
        {"a file of 3 GB", [&] { return test::MakeSparseFile(path.toStdString(), 3ULL << 30); }, false},
        {"a file of another user",
         [&] {
             QFile(qtFile).open(QIODevice::WriteOnly);
             return ::chown(path.constData(), 12345, 12345) == 0;
         },
         false},
        {"a file of the user's own", [&] { return QFile(qtFile).open(QIODevice::WriteOnly); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(qtFile);
        if (!c.arrange()) {
            continue; // this user may not give files away
        }
        const test::FifoRescue rescue(path.toStdString());
        struct stat before {};
        ASSERT_EQ(::lstat(path.constData(), &before), 0);
        debug.clear();
        ModalWatcher watcher([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->reject();
        });
        AskForKeytableFile(nullptr, FileDialogMode::Open, config.path());
        EXPECT_TRUE(watcher.seen);
        struct stat after {};
        ASSERT_EQ(::lstat(path.constData(), &after), 0);
        if (c.usable) {
            EXPECT_EQ(debug.find("Qt's settings"), std::string::npos) << debug;
            EXPECT_GT(after.st_size, 0) << "Qt keeps its dialog state in its own file";
        } else {
            EXPECT_NE(debug.find("Qt's settings: " + path.toStdString() + ": "), std::string::npos) << debug;
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_size, before.st_size);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
    }
    SetDebugSink(previousSink);
    qputenv("XDG_CONFIG_HOME", previous);
}

// A test never hangs on a dialog: one its callback leaves open, because an assertion failed or the dialog
// did not take the answer, fails the test and is closed.
TEST(Prompts, WatchedDialogsLeftOpenFailTheTestAndAreClosed) {
    const MessageBoxRequest request{nullptr, "Fehler", "Text", QMessageBox::Critical, QMessageBox::Ok};
    for (const bool assertionFails : {true, false}) {
        SCOPED_TRACE(assertionFails ? "an assertion fails" : "the dialog is not answered");
        ::testing::TestPartResultArray failures;
        {
            const ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            ModalWatcher watcher([assertionFails](QWidget*) { ASSERT_FALSE(assertionFails) << "callback"; });
            EXPECT_EQ(ShowMessageBox(request), QMessageBox::NoButton);
        }
        ASSERT_EQ(failures.size(), assertionFails ? 2 : 1);
        EXPECT_NE(
            std::string(failures.GetTestPartResult(failures.size() - 1).message()).find("was left open"),
            std::string::npos);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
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
