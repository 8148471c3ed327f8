/*
 * Tests the undo history and change notices of EditorDocument. Each edit that changes something
 * becomes one step: undo and redo bring back the exact earlier state, and subscribers are told
 * once which layers, macros or settings changed. Edits that are refused or change nothing add no
 * step and tell no one. A group turns many edits into one step. Open, New, Download and Start
 * replace the whole document, carry the file, and decide what IsModified is measured against. The
 * tests also cover uploads, the step limit and how long a subscription lives.
 */
#include "document/EditorDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ConfigurationText.h"
#include "model/FnLayers.h"
#include "model/KeyPositions.h"
#include "model/MacroSteps.h"

namespace r27 {
namespace {

using Kind = EditName::Kind;

// A and B are ordinary key codes; Fn1 assigned on layer Default also fills its copy on layer Fn1,
// as the "an FN key with its copy" case shows.
constexpr KeyAssignmentCode A = 0x0004;
constexpr KeyAssignmentCode B = 0x0005;
constexpr KeyAssignmentCode Fn1 = 0x00FF;

// The document and what its listener was told.
struct Watched {
    // Members are built in declaration order, so document and told exist before the lambda is
    // subscribed; subscription is declared last, so it is destroyed first and the listener never
    // runs on a destroyed vector.
    Watched()
        : subscription(document.Subscribe([this](const DocumentChange& change) { told.push_back(change); })) {
    }
    EditorDocument document;
    std::vector<DocumentChange> told;
    EditorDocument::Subscription subscription;
};

// Every edit that changes something is one step that undo takes back and redo brings again; the views are
// told exactly which part changed.
TEST(EditorDocument, EachEditIsOneStepAndTellsWhatChanged) {
    // edit returns whether the document changed; told checks the DocumentChange that the single
    // notice carried.
    struct Case {
        const char* name;
        std::function<bool(EditorDocument&)> edit;
        Kind kind;
        std::function<bool(const DocumentChange&)> told;
    };
    // deadZoneZ is set to 77 so that SetMouseSetting has something to change; the case asserts it
    // returns true.
    MouseSettings mouse;
    mouse.deadZoneZ = 77;
    // Every step is empty except slot 0, which holds the mode, and slot 1.
    MacroRecord pasted;
    pasted.fill(EmptyStep);
    pasted[0] = MacroModeTyping;
    pasted[1] = 0x04;
    const Case cases[] = {
        {"a key", [](EditorDocument& d) { return d.AssignKey(LayerIndex::Fn2, 3, A); }, Kind::AssignKey,
         [](const DocumentChange& c) {
             // layers is indexed Default, Fn1, Fn2, so a key on Fn2 marks only the third entry.
             return c.layers == std::array{false, false, true};
         }},
        {"an FN key with its copy",
         [](EditorDocument& d) { return d.AssignKey(LayerIndex::Default, 3, Fn1); }, Kind::AssignKey,
         [](const DocumentChange& c) {
             return c.layers == std::array{true, true, false};
         }},
        {"a step", [](EditorDocument& d) { return d.SetMacroStep(5, 2, 0x04); }, Kind::MacroStep,
         [](const DocumentChange& c) { return c.macros.count() == 1 && c.macros[5]; }},
        {"a mode", [](EditorDocument& d) { return d.SetMacroMode(175, MacroModeCell); }, Kind::MacroMode,
         [](const DocumentChange& c) { return c.macros[175] && !c.AnyLayer(); }},
        {"a time-out", [](EditorDocument& d) { return d.SetCellTimeout(0, 7); }, Kind::MacroTimeOut,
         [](const DocumentChange& c) { return c.macros[0]; }},
        {"a pasted macro", [&](EditorDocument& d) { return d.PasteMacro(9, pasted); }, Kind::PasteMacro,
         [](const DocumentChange& c) { return c.macros[9]; }},
        {"a pointing-device setting", [&](EditorDocument& d) { return d.SetMouseSetting(mouse, 12); },
         Kind::MouseSetting,
         [](const DocumentChange& c) { return c.mouse && !c.customBytes && !c.macros.any(); }},
        {"a custom byte", [](EditorDocument& d) { return d.SetCustomByte(15, 0x00); }, Kind::CustomByte,
         [](const DocumentChange& c) { return c.customBytes && !c.lockKeys; }},
        {"a lock key", [](EditorDocument& d) { return d.SetLockKey(LayerIndex::Fn2, 4); }, Kind::LockKey,
         [](const DocumentChange& c) { return c.lockKeys && !c.customBytes; }},
    };
    // Each case gets a fresh Watched, so told starts empty and the document starts unmodified.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watched w;
        const EditorFileState start = w.document.State();
        ASSERT_TRUE(c.edit(w.document));
        const EditorFileState edited = w.document.State();
        // Exactly one notice for one edit.
        ASSERT_EQ(w.told.size(), 1u);
        EXPECT_TRUE(c.told(w.told[0]));
        EXPECT_TRUE(w.told[0].history);
        EXPECT_TRUE(w.document.IsModified());
        ASSERT_NE(w.document.UndoName(), nullptr);
        EXPECT_EQ(w.document.UndoName()->kind, c.kind);

        // Undo returns the name of the step it took back; state goes back to start, which counts
        // as unmodified.
        EXPECT_EQ(w.document.Undo()->kind, c.kind);
        EXPECT_EQ(w.document.State(), start);
        EXPECT_FALSE(w.document.IsModified());
        // The undo notice must name the same parts as the edit notice did.
        EXPECT_TRUE(c.told(w.told.back())) << "undo tells the same part";
        EXPECT_EQ(w.document.Redo()->kind, c.kind);
        EXPECT_EQ(w.document.State(), edited);

        // Doing it again changes nothing: no second step, nobody told.
        const std::size_t toldBefore = w.told.size();
        // After Redo the edit is already in place, so repeating it returns false; then one Undo
        // empties the history, which shows no second step was added.
        EXPECT_FALSE(c.edit(w.document));
        EXPECT_EQ(w.told.size(), toldBefore);
        EXPECT_EQ(w.document.Undo()->kind, c.kind);
        EXPECT_FALSE(w.document.CanUndo());
    }
}

// Every edit here is refused; only the first AssignKey is a step, as the last checks show.
TEST(EditorDocument, RefusesWhatTheRulesForbid) {
    EditorDocument document;
    ASSERT_TRUE(document.AssignKey(LayerIndex::Default, 7, Fn1));
    // Position 7 on Fn1 now holds the copy made by assigning Fn1 on Default.
    EXPECT_FALSE(document.AssignKey(LayerIndex::Fn1, 7, A))
        << "a locked FN key changes only with layer Default";
    EXPECT_FALSE(document.SwapKeys(LayerIndex::Fn1, 7, 8));
    // Position 30, macro 176 and step 32 are out of range.
    EXPECT_FALSE(document.AssignKey(LayerIndex::Default, 30, A));
    EXPECT_FALSE(document.SetMacroStep(176, 1, 0x04));
    EXPECT_FALSE(document.SetMacroStep(0, 32, 0x04));
    // Lock keys are refused on layer Default and at position 16, while position 4 on Fn2 is
    // accepted in the first test.
    EXPECT_FALSE(document.SetLockKey(LayerIndex::Default, 1));
    EXPECT_FALSE(document.SetLockKey(LayerIndex::Fn1, 16));
    EXPECT_FALSE(document.InsertMacroStep(0, 1)) << "an empty macro has nothing to move";
    EXPECT_EQ(document.UndoName()->kind, Kind::AssignKey);
    document.Undo();
    EXPECT_FALSE(document.CanUndo());
}

// A recording is many edits shown as they come and one step.
TEST(EditorDocument, AGroupIsOneStep) {
    Watched w;
    // Inside a group, each edit tells its listener at once but adds no undo step until EndGroup.
    w.document.BeginGroup({.kind = Kind::RecordMacro, .macro = 3, .step = 1});
    for (std::size_t step = 1; step <= 3; ++step) {
        EXPECT_TRUE(w.document.SetMacroStep(3, step, std::uint8_t(0x03 + step)));
    }
    EXPECT_EQ(w.told.size(), 3u);
    EXPECT_FALSE(w.document.CanUndo());
    w.document.EndGroup();
    ASSERT_TRUE(w.document.CanUndo());
    EXPECT_EQ(*w.document.UndoName(), (EditName{.kind = Kind::RecordMacro, .macro = 3, .step = 1}));
    w.document.Undo();
    // One Undo takes back all three steps, leaving macro 3 unused.
    EXPECT_FALSE(IsMacroInUse(w.document.Configuration().macros[3]));
    EXPECT_FALSE(w.document.CanUndo());

    // A group in which nothing changes adds no step.
    w.document.BeginGroup({.kind = Kind::RecordMacro, .macro = 3});
    w.document.EndGroup();
    EXPECT_FALSE(w.document.CanUndo()) << "a recording of nothing is no step";
}

// Replacements carry their file: undo brings back the file that goes with the configuration shown.
TEST(EditorDocument, ReplacementsAreStepsThatCarryTheirFile) {
    Watched w;
    EditorFileState opened;
    const KeyPosition at = KeyPositionOf(2);
    // Only layer 0 gets the FN key; Open fills in the missing copy on Fn1, so the configuration
    // shown differs from the file's bytes.
    opened.configuration.SetCell(0, at.column, at.row, Fn1); // the FN1 copy is missing
    const DocumentFile file{"/tmp/a.r27", {1, 2}};
    EXPECT_EQ(w.document.Open(opened, file), 1u);
    EXPECT_EQ(w.document.File(), file);
    EXPECT_EQ(KeyCode(w.document.Configuration(), LayerIndex::Fn1, 2), Fn1);
    EXPECT_TRUE(w.document.IsModified()) << "completed copies are not in the file";
    // NoteSaved makes the current state the one IsModified compares against.
    w.document.NoteSaved(file);
    EXPECT_FALSE(w.document.IsModified());

    w.document.New();
    EXPECT_TRUE(w.document.File().IsNone());
    EXPECT_FALSE(w.document.IsModified());
    // Modified is measured against what New made, the last replacement.
    EXPECT_EQ(w.document.Undo()->kind, Kind::New);
    EXPECT_EQ(w.document.File(), file);
    EXPECT_TRUE(w.document.IsModified());
    EXPECT_EQ(w.document.Undo()->kind, Kind::Open);
    EXPECT_TRUE(w.document.File().IsNone());
    EXPECT_FALSE(w.document.IsModified());

    // Opening what is shown changes the file, not the configuration: no step.
    w.document.Open(EditorFileState(), file);
    EXPECT_FALSE(w.document.CanUndo());
    EXPECT_EQ(w.document.File(), file);

    // Download clears the file; when it is incomplete, the document counts as modified.
    w.document.Download(opened, /*complete=*/false);
    EXPECT_TRUE(w.document.File().IsNone());
    EXPECT_TRUE(w.document.IsModified()) << "an incomplete download holds settings the keypad did not tell";
    // Start replaces the document and clears both the undo and the redo history.
    w.document.Start(opened, file);
    EXPECT_FALSE(w.document.CanUndo());
    EXPECT_FALSE(w.document.CanRedo());
}

// An upload takes the layers and macros; settings not yet saved stay modified.
TEST(EditorDocument, AnUploadLeavesUnsavedSettingsModified) {
    EditorDocument document;
    document.AssignKey(LayerIndex::Default, 0, A);
    // An upload marks the layer edit as saved.
    document.NoteUploaded();
    EXPECT_FALSE(document.IsModified());
    document.SetCustomByte(0, 0x12);
    document.AssignKey(LayerIndex::Default, 1, B);
    // The custom byte is not covered by the upload, so the document stays modified.
    document.NoteUploaded();
    EXPECT_TRUE(document.IsModified());
}

TEST(EditorDocument, KeepsAtMostTheStepLimitAndANewEditDropsWhatRedoHeld) {
    EditorDocument document;
    for (std::size_t i = 0; i < EditorDocument::StepLimit + 5; ++i) {
        // The value alternates between 0 and 1, so each call after the first changes the byte and
        // makes a step; more than StepLimit steps are made but only StepLimit can be undone.
        document.SetCustomByte(0, std::uint8_t(i % 2));
    }
    std::size_t undone = 0;
    while (document.Undo()) {
        ++undone;
    }
    EXPECT_EQ(undone, EditorDocument::StepLimit);
    document.Redo();
    // A new edit after a Redo clears what was left to redo.
    document.AssignKey(LayerIndex::Default, 0, A);
    EXPECT_FALSE(document.CanRedo());
}

TEST(EditorDocument, ASubscriptionEndsWithItsHandleAndMayOutliveTheDocument) {
    int told = 0;
    EditorDocument::Subscription kept;
    {
        EditorDocument document;
        // kept is declared outside, so it outlives the document; gone is destroyed before the
        // edit, so only kept's listener runs and told ends at 1.
        kept = document.Subscribe([&](const DocumentChange&) { ++told; });
        {
            const EditorDocument::Subscription gone =
                document.Subscribe([&](const DocumentChange&) { ++told; });
        }
        document.SetCustomByte(1, 0);
    }
    EXPECT_EQ(told, 1);
    // Resetting a handle whose document is already destroyed must be harmless.
    kept.Reset();
}

} // namespace
} // namespace r27
