#include "tests/ui/FileCommandsFixture.h"
#include "tests/ui/KeyEvents.h"
#include "tests/ui/QtPrinting.h"

#include "model/FnLayers.h"
#include "model/KeyPositions.h"
#include "uibase/ResourceIds.h"

#include <QDirIterator>
#include <QStatusBar>

#include <string>
#include <vector>

// What the window shows after Open or a download is what Save writes, byte for byte what `r27ctl
// normalize` writes for the same file, whatever the editor held before.

namespace r27 {
namespace {

Bytes Utf16(const std::vector<std::string>& lines) {
    Bytes bytes;
    for (const std::string& line : lines) {
        for (const char ch : line + "\n") {
            bytes.push_back(static_cast<std::uint8_t>(ch));
            bytes.push_back(0);
        }
    }
    return bytes;
}

std::string HexLine(const std::uint8_t* bytes, std::size_t count) {
    std::string line;
    char pair[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        line += pair;
    }
    return line;
}

// A file of `image` with the header lines given, as another program could write it.
Bytes FileWith(const std::string& custom, const std::string& lock, const std::string& mouse,
               const DeviceImage& image) {
    std::vector<std::string> lines{"FFFFFFFFFFFFFFFF", custom, lock, mouse, std::string(32, '0'),
                                   "FFFFFFFFFFFFFFFF", "00"};
    for (std::size_t block = 0; block < BlockCount; ++block) {
        lines.push_back(HexLine(image.data() + block * BlockSize, BlockSize));
    }
    return Utf16(lines);
}

DeviceImage EmptyImage() {
    DeviceImage image;
    image.fill(0xFF);
    return image;
}

// Default key 22 is FN1, while FN1's key 22 holds A: a file another tool could write.
DeviceImage ImageWithIncompleteFnCopy() {
    EditorFileState state;
    const KeyPosition key22 = KeyPositionOf(22);
    state.configuration.SetCell(0, key22.column, key22.row, 0x00FF);
    state.configuration.SetCell(1, key22.column, key22.row, 0x0004);
    return state.BuildKeytable().image;
}

// What `r27ctl normalize` writes for a file: the one model path that reads and completes it.
Bytes Normalized(const Bytes& file) {
    const KeytableReadResult read = ParseKeytable(file);
    EXPECT_TRUE(read) << read.error;
    if (!read) {
        return {};
    }
    EditorFileState state = EditorFileState::FromKeytable(*read.content);
    CompleteFnCopies(state.configuration);
    return SerializeKeytable(state.BuildKeytable());
}

struct FileCase {
    std::string name;
    Bytes content;
    bool completesFnCopies = false;
};

std::vector<FileCase> Files() {
    const std::string fullCustom = std::string(32, 'F');
    const std::string fullMouse = "FF003CB91E0A000305080A0D0F1214FF";
    std::vector<FileCase> cases{
        {"a custom-byte line of one byte", FileWith("AB", "00", fullMouse, EmptyImage())},
        {"a pointing-device line of two bytes", FileWith(fullCustom, "00", "0107", EmptyImage())},
        {"empty header lines", FileWith("", "", "", EmptyImage())},
        {"a lock-key byte without an FN1 entry", FileWith(fullCustom, "5A", fullMouse, EmptyImage())},
        {"a lock-key byte without an FN2 entry", FileWith(fullCustom, "A5", fullMouse, EmptyImage())},
        {"an FN1 key without its copy", FileWith(fullCustom, "00", fullMouse, ImageWithIncompleteFnCopy()),
         true},
    };
    // The files that people and other programs wrote, which the fuzzer starts from.
    QDirIterator seeds(QStringLiteral(R27_KEYTABLE_SEEDS), {QStringLiteral("*.r27")}, QDir::Files);
    while (seeds.hasNext()) {
        const QString path = seeds.next();
        const Bytes content = ReadBytes(path);
        if (ParseKeytable(content)) {
            cases.push_back({QFileInfo(path).fileName().toStdString(), content});
        }
    }
    return cases;
}

class ShownIsSaved : public FileCommands {
protected:
    QString Write(const std::string& name, const Bytes& content) {
        const QString path = InFolder(QString::fromStdString(name) + QStringLiteral(".r27"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(content.data()), qint64(content.size()));
        return path;
    }
    QString StatusMessage() { return frame().statusBar()->currentMessage(); }
};

TEST_F(ShownIsSaved, SaveRightAfterOpenWritesWhatNormalizeWritesWhateverWasOpenBefore) {
    const std::vector<FileCase> cases = Files();
    ASSERT_GE(cases.size(), 10u) << "the seed files were not found";
    for (const FileCase& c : cases) {
        // A full file first, with every value unlike the fresh start, so that nothing of it may leak.
        Holding(RichState());
        const QString path = Write("case", c.content);
        ASSERT_EQ(View().OpenKeytableFile(path), CommandResult::Done) << c.name;
        const QString saved = InFolder(QStringLiteral("saved.r27"));
        QFile::remove(saved);
        Run(command::SaveAs, {saved});
        EXPECT_EQ(ReadBytes(saved), Normalized(c.content)) << c.name;
        // Shown, captured and saved agree: opening the saved file shows the same.
        const PagesShown shown = Shown(View());
        ASSERT_EQ(View().OpenKeytableFile(saved), CommandResult::Done) << c.name;
        EXPECT_EQ(Shown(View()), shown) << c.name;
    }
}

TEST_F(ShownIsSaved, ALockKeyThatTheListsShowIsSavedAndAnotherByteIsKept) {
    Holding(RichState());
    const QString path = Write("lock", FileWith(std::string(32, 'F'), "5A", "", EmptyImage()));
    ASSERT_EQ(View().OpenKeytableFile(path), CommandResult::Done);
    EXPECT_EQ(View().customPage->fn1List->currentIndex(), -1);
    EXPECT_EQ(View().customPage->fn2List->currentText(), "Kana");
    EXPECT_EQ(Held().BuildKeytable().lockKeyByte, 0x5A);
    EXPECT_EQ(frame().ModifiedNote(), "");

    // Choosing FN1's entry changes FN1 only.
    testing::Choose(View().customPage->fn1List, 2);
    EXPECT_EQ(Held().BuildKeytable().lockKeyByte, 0x52);
}

TEST_F(ShownIsSaved, OpenAndDownloadCompleteTheFnCopyAndSaySo) {
    const Bytes file = FileWith(std::string(32, 'F'), "00", "", ImageWithIncompleteFnCopy());
    const KeyPosition key22 = KeyPositionOf(22);
    const auto fn1Key22 = [&] { return View().Document().Configuration().Cell(1, key22.column, key22.row); };
    QPushButton* fn1Button = FindControlAs<QPushButton>(View().fn1Page, 1023);

    ASSERT_EQ(View().OpenKeytableFile(Write("fn", file)), CommandResult::Done);
    EXPECT_EQ(fn1Key22(), 0x00FF);
    EXPECT_FALSE(fn1Button->isEnabled());
    EXPECT_EQ(fn1Button->text(), "FN1");
    EXPECT_EQ(StatusMessage(), "FN-Kopie für 1 Taste ergänzt");
    EXPECT_EQ(frame().ModifiedNote(), "Ungespeicherte Änderungen");

    // Saved, the file holds the copy and is no longer changed.
    Run(command::SaveAs, {InFolder(QStringLiteral("completed.r27"))});
    EXPECT_EQ(frame().ModifiedNote(), "");

    // The same from the keypad.
    const KeytableReadResult read = ParseKeytable(file);
    ASSERT_TRUE(read);
    Hold(keypad(), EditorFileState::FromKeytable(*read.content));
    Run(command::New, {}, {QMessageBox::Ok});
    Run(command::Download);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(fn1Key22(), 0x00FF);
    EXPECT_FALSE(fn1Button->isEnabled());
    EXPECT_EQ(frame().ModifiedNote(), "Ungespeicherte Änderungen");
    EXPECT_EQ(StatusMessage(), "FN-Kopie für 1 Taste ergänzt");
}

} // namespace
} // namespace r27
