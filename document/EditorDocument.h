#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/DocumentChange.h"
#include "document/EditName.h"
#include "model/EditorFileState.h"
#include "model/FileFingerprint.h"
#include "model/KeyAssignmentCode.h"
#include "model/MouseSettings.h"

namespace r27 {

// The keytable file the document belongs to, where Save writes: the one last opened, or saved under a name
// of its own. None (an empty path) after New or a download, and at a start without a file. The fingerprint
// is what the file held when it was opened or saved, so that Save notices another program's changes.
struct DocumentFile {
    std::filesystem::path path;
    FileFingerprint fingerprint;

    bool IsNone() const { return path.empty(); }
    friend bool operator==(const DocumentFile&, const DocumentFile&) = default;
};

// The editor's one configuration, the file it belongs to, and its history. Every change is a named command
// on it (an edit of a key, a step, a setting; a recording; New, Open, a download), each one undoable step,
// and a command that changes nothing makes no step. The pages draw from it and turn what the user does into
// its commands; whoever shows a part of it subscribes and is told what changed, whether an edit, an undo or
// a replacement changed it. Whether the configuration holds unsaved changes is decided here, against the
// state last opened, saved, downloaded or made by New.
class EditorDocument {
public:
    using Listener = std::function<void(const DocumentChange&)>;

    // Keeps a listener subscribed for as long as it lives; it may outlive the document.
    class Subscription {
    public:
        Subscription() = default;
        void Reset() { listener.reset(); }

    private:
        friend class EditorDocument;
        explicit Subscription(std::shared_ptr<Listener> listener) : listener(std::move(listener)) {}
        std::shared_ptr<Listener> listener;
    };

    // How many steps are kept at most; the oldest go first.
    static constexpr std::size_t StepLimit = 1000;

    // A fresh start: the fresh-start configuration, no file, nothing to undo, unmodified.
    EditorDocument();

    [[nodiscard]] Subscription Subscribe(Listener listener);

    const EditorFileState& State() const { return *current; }
    const DeviceConfiguration& Configuration() const { return current->configuration; }
    const DocumentFile& File() const { return file; }

    // ---- Edits. Each returns whether it changed the configuration, and so made a step.

    // A key as the key dialog's OK gives it, with the FN copies on layer Default; a locked key is refused.
    bool AssignKey(LayerIndex layer, std::size_t key, KeyAssignmentCode code,
                   EditName::Kind kind = EditName::Kind::AssignKey);
    bool SwapKeys(LayerIndex layer, std::size_t first, std::size_t second);
    // Step 1 to 31 of a macro; a macro not in use takes mode Stable with it.
    bool SetMacroStep(std::size_t macro, std::size_t step, std::uint8_t code,
                      EditName::Kind kind = EditName::Kind::MacroStep);
    bool SetMacroMode(std::size_t macro, std::uint8_t mode);
    // Makes the macro a Cell macro with this time-out (EmptyStep: none) in step 1.
    bool SetCellTimeout(std::size_t macro, std::uint8_t timeout);
    bool ClearMacro(std::size_t macro);
    bool InsertMacroStep(std::size_t macro, std::size_t step);
    bool DeleteMacroStep(std::size_t macro, std::size_t step);
    bool PasteMacro(std::size_t macro, const MacroRecord& record);
    // The pointing-device settings with one setting changed: `field` is its place in MouseSettingFields.
    bool SetMouseSetting(const MouseSettings& settings, std::size_t field);
    bool ResetMouseSettings();
    bool SetCustomByte(std::size_t index, std::uint8_t value);
    // The lock key of FN1 or FN2, as its list position (a nibble).
    bool SetLockKey(LayerIndex layer, std::uint8_t nibble);
    // The custom bytes FF and both lock keys "None".
    bool ResetCustomPage();

    // Everything edited between the two is one step named `name` (a recording). The views are told of each
    // edit as it happens.
    void BeginGroup(const EditName& name);
    void EndGroup();
    bool InGroup() const { return group.has_value(); }

    // ---- Replacements of the whole configuration, each one step when it changes the configuration.

    // New: the fresh-start configuration, no file, unmodified.
    void New();
    // Open: what the file held, with the FN copies completed (as assigning each FN key on layer Default
    // would have made them); unmodified unless completing changed something. Returns how many keys it
    // completed.
    std::size_t Open(const EditorFileState& asRead, const DocumentFile& opened);
    // A download: the state the keypad's answers give, completed as Open does, with no file. Incomplete (a
    // setting that the keypad did not tell kept the editor's value), it stays modified until it is saved.
    std::size_t Download(const EditorFileState& asRead, bool complete);
    // Where the history starts (the file given on the command line): as Open, but with no step to undo.
    std::size_t Start(const EditorFileState& asRead, const DocumentFile& opened);

    // ---- The file.

    // Save has written the configuration as it is into `saved`: unmodified from now on.
    void NoteSaved(const DocumentFile& saved);
    // The key layers and macros were uploaded as they are. The other settings never go to the keypad with
    // them, so whatever they hold that was not saved stays modified.
    void NoteUploaded();
    // Whether the configuration differs from the one last opened, saved, downloaded, uploaded or made by
    // New; always after an incomplete download.
    bool IsModified() const;

    // ---- The history.

    bool CanUndo() const { return done > 0; }
    bool CanRedo() const { return done < steps.size(); }
    // The step undone or redone; none when there was none.
    std::optional<EditName> Undo();
    std::optional<EditName> Redo();
    // The step that Undo or Redo would take; null when there is none.
    const EditName* UndoName() const;
    const EditName* RedoName() const;

private:
    using StatePointer = std::shared_ptr<const EditorFileState>;
    struct Step {
        StatePointer before;
        StatePointer after;
        EditName name;
        // The document's file before and after a replacement, so that undo and redo bring the file that goes
        // with the configuration they show and Save never writes one file's configuration over another.
        std::optional<std::pair<DocumentFile, DocumentFile>> files;
    };

    // Applies `change` to a copy of the state; when the copy differs, it becomes the state and a step.
    bool Edit(const EditName& name, const std::function<bool(EditorFileState&)>& change);
    std::size_t Replace(const EditName& name, const EditorFileState& asRead, const DocumentFile& newFile,
                        bool complete);
    void Push(Step step);
    void Show(const StatePointer& state, const std::optional<DocumentFile>& newFile, DocumentChange change);
    void Notify(const DocumentChange& change);

    StatePointer current;
    DocumentFile file;
    // The saved point; none: no configuration counts as unmodified.
    std::optional<EditorFileState> clean;
    std::vector<Step> steps;
    // Steps [0, done) are done; the others wait for Redo.
    std::size_t done = 0;
    // An open group: the state before it, and its name.
    std::optional<std::pair<StatePointer, EditName>> group;
    std::vector<std::weak_ptr<Listener>> listeners;
};

} // namespace r27
