// Random streams of what a user does with the editor (edits of every kind, undo, redo, Save, Open of the file
// saved and of other files, New, a download), each drawn from a seed that the test prints, so that a stream
// that fails can be replayed. After every step, what each page shows, the document, the bytes Save writes
// and r27ctl's reading of those bytes agree; undoing every step brings back the start.
//
// R27_EDIT_STREAM_SEED replays a stream, R27_EDIT_STREAM_STEPS makes it longer (see the README).
#include "tests/ui/FileCommandsFixture.h"
#include "tests/ui/KeyEvents.h"

#include "app/FileMessages.h"
#include "files/KeytableFiles.h"
#include "model/FnLayers.h"
#include "model/KeyPositions.h"
#include "model/KeyUsageTable.h"
#include "model/MacroSteps.h"
#include "uibase/ResourceIds.h"

#include <QDirIterator>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <string>

namespace r27 {
namespace {

unsigned long EnvironmentNumber(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : fallback;
}

// The keytable files of other people and programs that the stream opens besides its own.
QStringList FixtureFiles() {
    QStringList files;
    QDirIterator it(QStringLiteral(R27_KEYTABLE_SEEDS), {QStringLiteral("*.r27")}, QDir::Files);
    while (it.hasNext()) {
        files << it.next();
    }
    files.sort();
    return files;
}

// What the editor holds after opening `path` from any state: what the file gives from a fresh start, with
// the FN copies that the editor completes; none for a file that is refused.
std::optional<EditorFileState> Opened(const QString& path) {
    const KeytableReadResult read = ReadKeytableFile(LocalPath(path));
    if (!read) {
        return std::nullopt;
    }
    EditorFileState state = EditorFileState::FromKeytable(*read.content);
    CompleteFnCopies(state.configuration);
    return state;
}

QStringList ReadableFixtureFiles() {
    QStringList files = FixtureFiles();
    files.removeIf([](const QString& file) { return !Opened(file); });
    return files;
}

// The fixture files whose header lines are too short to give every setting: what they leave must come from
// a fresh start, never from what was open before.
QStringList ShortLineFixtureFiles() {
    QStringList files = FixtureFiles();
    files.removeIf([](const QString& file) {
        const KeytableReadResult read = ReadKeytableFile(LocalPath(file));
        return !read || (read.content->customBytes.size() == CustomByteCount &&
                         read.content->mouseBytes.size() >= MouseSettingsByte::LastShown + 1);
    });
    return files;
}

class EditStream : public FileCommands {
protected:
    std::mt19937 random;

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

    KeyAssignmentCode SomeCode() {
        switch (Pick(6)) {
        case 0:
            return NoAssignment;
        case 1: // an FN function, locking or sticky, perhaps with a modifier
            return KeyAssignmentCode((Pick(2) == 0 ? 0x0000 : 0xE000 + (Pick(8) << 8)) | (0xFA + Pick(6)));
        case 2:
            return KeyAssignmentCode(0x0200 + Pick(int(MacroCount)));
        default:
            return KeyUsageTable[std::size_t(1 + Pick(int(KeyUsageTable.size()) - 1))].usage;
        }
    }
    std::uint8_t SomeStep() {
        return Pick(4) == 0
                   ? EmptyStep
                   : std::uint8_t(MacroKeyTable[std::size_t(1 + Pick(int(MacroKeyTable.size()) - 1))].usage);
    }
    std::size_t SomeMacro() { return std::size_t(Pick(4) == 0 ? Pick(int(MacroCount)) : Pick(4)); }

    // One edit of the document, of a kind drawn at random; the pages' own controls make some of them.
    std::string Edit() {
        EditorDocument& document = View().Document();
        const LayerIndex layer = LayerIndex(Pick(3));
        const std::size_t key = std::size_t(Pick(int(KeypadKeyCount)));
        switch (Pick(13)) {
        case 0:
        case 1:
            document.AssignKey(layer, key, SomeCode());
            return "assign a key";
        case 2:
            document.SwapKeys(layer, key, std::size_t(Pick(int(KeypadKeyCount))));
            return "swap keys";
        case 3:
            document.SetMacroStep(SomeMacro(), std::size_t(1 + Pick(int(MacroStepCount))), SomeStep());
            return "set a step";
        case 4:
            document.SetMacroMode(SomeMacro(), std::uint8_t(Pick(4) == 0 ? 7 : Pick(3)));
            return "set a mode";
        case 5:
            document.SetCellTimeout(SomeMacro(), std::uint8_t(Pick(8) == 0 ? EmptyStep : Pick(255)));
            return "set a time-out";
        case 6: {
            const std::size_t macro = SomeMacro();
            const std::size_t step = std::size_t(1 + Pick(int(MacroStepCount)));
            Pick(2) == 0 ? document.InsertMacroStep(macro, step) : document.DeleteMacroStep(macro, step);
            return "insert or delete a step";
        }
        case 7:
            document.ClearMacro(SomeMacro());
            return "clear a macro";
        case 8:
        case 12: {
            CHexEdit* field = View().customPage->fields[std::size_t(Pick(int(CustomByteCount)))];
            testing::RetypeAndFinish(field, QString::number(Pick(256), 16));
            return "type a custom byte";
        }
        case 9: {
            QComboBox* list = Pick(2) == 0 ? View().customPage->fn1List : View().customPage->fn2List;
            testing::Choose(list, Pick(int(LockKeyEntryCount)));
            return "choose a lock key";
        }
        case 10: {
            MouseSettings settings = document.State().mouse;
            const std::size_t field = std::size_t(Pick(int(MouseSettingFieldCount)));
            settings.ballisticTable[std::size_t(Pick(8))] = Pick(256);
            settings.options[std::size_t(Pick(8))] = Pick(2) == 0;
            document.SetMouseSetting(settings, field);
            return "set pointing-device values";
        }
        default:
            Pick(2) == 0 ? View().mousePage->defaultsButton->click()
                         : View().customPage->defaultButton->click();
            return "defaults";
        }
    }

    // The page controls a step may have left with a pending edit are finished, as a command finishes them.
    void Step(const std::string& what, const std::function<void()>& step) {
        SCOPED_TRACE(what);
        messages.clear();
        step();
        Check(what);
    }

    void Check(const std::string& what) {
        const EditorFileState& state = View().Document().State();
        ExpectPagesShow(View(), state, what);
        // The bytes Save writes, as r27ctl reads them.
        EditorFileState copy = state;
        const KeytableData data = copy.BuildKeytable();
        const QString scratch = InFolder(QStringLiteral("scratch.r27"));
        ASSERT_EQ(WriteKeytableFile(LocalPath(scratch), data), "");
        QProcess r27ctl;
        r27ctl.start(QStringLiteral(R27CTL_PATH),
                     {QStringLiteral("show"), QStringLiteral("--json"), scratch});
        ASSERT_TRUE(r27ctl.waitForFinished(30'000)) << what;
        ASSERT_EQ(r27ctl.exitCode(), 0) << what << ": " << r27ctl.readAllStandardError().toStdString();
        const nlohmann::json shown = nlohmann::json::parse(r27ctl.readAllStandardOutput().toStdString());
        EXPECT_EQ(shown["layers"], nlohmann::json(state.configuration.layers)) << what;
        EXPECT_EQ(shown["macros"], nlohmann::json(state.configuration.macros)) << what;
        EXPECT_EQ(shown["customBytes"], nlohmann::json(state.customBytes)) << what;
        EXPECT_EQ(shown["lockKeys"]["byte"], state.lockKeys.fn1 | state.lockKeys.fn2 << 4) << what;
        EXPECT_EQ(shown["mouse"], nlohmann::json(state.mouse.BuildSettings())) << what;
    }
};

TEST_F(EditStream, PagesDocumentSaveAndR27ctlAgreeAfterEveryStep) {
    const unsigned long seed = EnvironmentNumber("R27_EDIT_STREAM_SEED", std::random_device()());
    const unsigned long steps = EnvironmentNumber("R27_EDIT_STREAM_STEPS", 80);
    std::cout << "EditStream seed " << seed << " (R27_EDIT_STREAM_SEED replays it), " << steps << " steps\n";
    RecordProperty("seed", std::to_string(seed));
    random.seed(std::uint32_t(seed));

    const QStringList fixtures = FixtureFiles();
    const QStringList readable = ReadableFixtureFiles();
    const QStringList shortLines = ShortLineFixtureFiles();
    ASSERT_FALSE(readable.isEmpty());
    ASSERT_FALSE(shortLines.isEmpty());
    const QString saved = InFolder(QStringLiteral("saved.r27"));
    EditorDocument& document = View().Document();
    const EditorFileState start = document.State();
    Check("start");
    for (unsigned long i = 0; i < steps && !HasFatalFailure(); ++i) {
        switch (Pick(14)) {
        case 13: {
            // Every setting away from the fresh start, then a file that does not give them all.
            const QString file = shortLines[Pick(int(shortLines.size()))];
            Step("change every setting, then open " + file.toStdString(), [&] {
                for (std::size_t byte = 0; byte < CustomByteCount; ++byte) {
                    document.SetCustomByte(byte, std::uint8_t(Pick(255)));
                }
                document.SetLockKey(LayerIndex::Fn1, std::uint8_t(1 + Pick(15)));
                document.SetLockKey(LayerIndex::Fn2, std::uint8_t(1 + Pick(15)));
                MouseSettings mouse;
                mouse.function = Pick(3);
                mouse.options.fill(true);
                mouse.axisMinimum = mouse.axisMaximum = mouse.deadZoneXY = mouse.deadZoneZ = 1 + Pick(254);
                mouse.ballisticTable.fill(1 + Pick(254));
                document.SetMouseSetting(mouse, 0);
                Run(command::Open, {file}, {QMessageBox::Discard});
                EXPECT_EQ(document.State(), *Opened(file));
            });
            break;
        }
        case 0:
            Step("undo", [this] { frame().RunCommand(command::Undo); });
            break;
        case 1:
            Step("redo", [this] { frame().RunCommand(command::Redo); });
            break;
        case 2:
            Step("save", [&] {
                EditorFileState shown = document.State();
                Run(command::SaveAs, {saved}, {QMessageBox::Yes});
                EXPECT_EQ(ReadBytes(saved), SerializeKeytable(shown.BuildKeytable()));
                EXPECT_FALSE(document.IsModified());
            });
            break;
        case 3:
        case 6:
        case 7: {
            const QString file =
                QFile::exists(saved) && Pick(3) == 0 ? saved : fixtures[Pick(int(fixtures.size()))];
            Step("open " + file.toStdString(), [&] {
                const EditorFileState before = document.State();
                const QString fileBefore = View().CurrentFilePath();
                Run(command::Open, {file}, {QMessageBox::Discard});
                if (const std::optional<EditorFileState> opened = Opened(file)) {
                    EXPECT_EQ(document.State(), *opened);
                    EXPECT_EQ(View().CurrentFilePath(), QFileInfo(file).absoluteFilePath());
                } else {
                    // A file that is no keytable changes nothing.
                    EXPECT_EQ(document.State(), before);
                    EXPECT_EQ(View().CurrentFilePath(), fileBefore);
                }
            });
            break;
        }
        case 4:
            Step("new", [&] {
                // Unsaved changes are discarded; without them, New asks whether it is meant.
                Run(command::New, {}, {document.IsModified() ? QMessageBox::Discard : QMessageBox::Ok});
                EXPECT_EQ(document.State(), EditorFileState{});
            });
            break;
        case 5:
            Step("download", [&] {
                // The keypad holds one of the fixture files' configurations.
                const EditorFileState held = *Opened(readable[Pick(int(readable.size()))]);
                Hold(keypad(), held);
                Run(command::Download, {}, {QMessageBox::Discard});
                EXPECT_EQ(document.State(), held);
            });
            break;
        default: {
            std::string what;
            Step("edit", [&] { what = Edit(); });
            break;
        }
        }
    }
    while (document.CanUndo()) {
        frame().RunCommand(command::Undo);
    }
    Check("undone to the start");
    EXPECT_EQ(document.State(), start) << "seed " << seed;
}

} // namespace
} // namespace r27
