/*
 * Keeps the document as a pointer to an immutable state that each command replaces with a new one.
 * Edit copies the current state, lets a lambda change the copy, and swaps it in only when the
 * lambda agrees and something differs, so every refused or empty command makes neither a step nor
 * a notification. Steps keep shared pointers to the states before and after, and `done` splits
 * them into undoable and redoable ones. A group suppresses steps until EndGroup makes one of the
 * whole span, and replacements also record the file before and after. Listeners are told after
 * every change, through weak pointers.
 */
#include "document/EditorDocument.h"

#include <algorithm>
#include <utility>

#include "model/FnLayers.h"
#include "model/MacroSteps.h"

namespace r27 {
namespace {

using Kind = EditName::Kind;

// Each macro command checks its index through this before indexing `macros`, so an index out of
// range makes the lambda refuse and no step is made.
bool IsMacro(std::size_t macro) {
    return macro < MacroCount;
}

} // namespace

// `clean` starts as a copy of the fresh state, so a new document compares equal to it and counts
// as unmodified.
EditorDocument::EditorDocument() : current(std::make_shared<const EditorFileState>()), clean(*current) {}

// The document keeps only a weak pointer; the Subscription holds the strong one, so destroying or
// resetting it ends the subscription, and a subscription outliving the document holds nothing that
// dangles.
EditorDocument::Subscription EditorDocument::Subscribe(Listener listener) {
    auto shared = std::make_shared<Listener>(std::move(listener));
    listeners.push_back(shared);
    return Subscription(std::move(shared));
}

void EditorDocument::Notify(const DocumentChange& change) {
    // A listener may subscribe another, or end its own subscription, while it is told.
    std::erase_if(listeners, [](const std::weak_ptr<Listener>& listener) { return listener.expired(); });
    // Listeners run from a copy: one subscribed during this call is appended to `listeners`
    // without disturbing the loop and is not told this change, and one whose subscription ends
    // meanwhile fails `lock` and is skipped.
    const std::vector<std::weak_ptr<Listener>> told = listeners;
    for (const std::weak_ptr<Listener>& weak : told) {
        if (const std::shared_ptr<Listener> listener = weak.lock()) {
            (*listener)(change);
        }
    }
}

// Inside an open group no step is pushed and `history` stays false; EndGroup makes the single step
// and reports the history change instead.
bool EditorDocument::Edit(const EditName& name, const std::function<bool(EditorFileState&)>& change) {
    EditorFileState edited = *current;
    if (!change(edited) || edited == *current) {
        return false;
    }
    const StatePointer before = current;
    current = std::make_shared<const EditorFileState>(std::move(edited));
    DocumentChange changed = DocumentChange::Between(*before, *current);
    if (!group) {
        Push(Step{before, current, name, std::nullopt});
        changed.history = true;
    }
    // Whether the configuration differs from the file may have changed with it.
    changed.file = true;
    Notify(changed);
    return true;
}

// Drops the redo tail before appending. For example, with 5 steps and done 3, steps 3 and 4 go,
// the new one becomes step 3, and done becomes 4. Past StepLimit the oldest step goes, so done
// stays at 1000.
void EditorDocument::Push(Step step) {
    steps.erase(steps.begin() + std::ptrdiff_t(done), steps.end());
    steps.push_back(std::move(step));
    if (steps.size() > StepLimit) {
        steps.erase(steps.begin());
    }
    done = steps.size();
}

bool EditorDocument::AssignKey(LayerIndex layer, std::size_t key, KeyAssignmentCode code,
                               EditName::Kind kind) {
    return Edit({.kind = kind, .layer = int(layer), .key = int(key)},
                [&](EditorFileState& state) { return AssignKeyCode(state.configuration, layer, key, code); });
}

bool EditorDocument::SwapKeys(LayerIndex layer, std::size_t first, std::size_t second) {
    return Edit(
        {.kind = Kind::SwapKeys, .layer = int(layer), .key = int(first), .otherKey = int(second)},
        [&](EditorFileState& state) { return SwapKeyCodes(state.configuration, layer, first, second); });
}

bool EditorDocument::SetMacroStep(std::size_t macro, std::size_t step, std::uint8_t code,
                                  EditName::Kind kind) {
    return Edit({.kind = kind, .macro = int(macro), .step = int(step)}, [&](EditorFileState& state) {
        return IsMacro(macro) && r27::SetMacroStep(state.configuration.macros[macro], step, code);
    });
}

bool EditorDocument::SetMacroMode(std::size_t macro, std::uint8_t mode) {
    return Edit({.kind = Kind::MacroMode, .macro = int(macro)}, [&](EditorFileState& state) {
        if (!IsMacro(macro)) {
            return false;
        }
        state.configuration.macros[macro][0] = mode;
        return true;
    });
}

bool EditorDocument::SetCellTimeout(std::size_t macro, std::uint8_t timeout) {
    return Edit({.kind = Kind::MacroTimeOut, .macro = int(macro)}, [&](EditorFileState& state) {
        if (!IsMacro(macro)) {
            return false;
        }
        r27::SetCellTimeout(state.configuration.macros[macro], timeout);
        return true;
    });
}

bool EditorDocument::ClearMacro(std::size_t macro) {
    return Edit({.kind = Kind::ClearMacro, .macro = int(macro)}, [&](EditorFileState& state) {
        if (!IsMacro(macro)) {
            return false;
        }
        ClearMacroRecord(state.configuration.macros[macro]);
        return true;
    });
}

bool EditorDocument::InsertMacroStep(std::size_t macro, std::size_t step) {
    return Edit({.kind = Kind::InsertMacroStep, .macro = int(macro), .step = int(step)},
                [&](EditorFileState& state) {
                    return IsMacro(macro) && r27::InsertMacroStep(state.configuration.macros[macro], step);
                });
}

bool EditorDocument::DeleteMacroStep(std::size_t macro, std::size_t step) {
    return Edit({.kind = Kind::DeleteMacroStep, .macro = int(macro), .step = int(step)},
                [&](EditorFileState& state) {
                    return IsMacro(macro) && r27::DeleteMacroStep(state.configuration.macros[macro], step);
                });
}

bool EditorDocument::PasteMacro(std::size_t macro, const MacroRecord& record) {
    return Edit({.kind = Kind::PasteMacro, .macro = int(macro)}, [&](EditorFileState& state) {
        if (!IsMacro(macro)) {
            return false;
        }
        state.configuration.macros[macro] = record;
        return true;
    });
}

// The whole settings object replaces the old one; `field` only names the edit for the Edit menu.
bool EditorDocument::SetMouseSetting(const MouseSettings& settings, std::size_t field) {
    return Edit({.kind = Kind::MouseSetting, .index = int(field)}, [&](EditorFileState& state) {
        state.mouse = settings;
        return true;
    });
}

bool EditorDocument::ResetMouseSettings() {
    return Edit({.kind = Kind::MouseDefaults}, [](EditorFileState& state) {
        state.mouse.LoadDefaults();
        return true;
    });
}

bool EditorDocument::SetCustomByte(std::size_t index, std::uint8_t value) {
    return Edit({.kind = Kind::CustomByte, .index = int(index)}, [&](EditorFileState& state) {
        if (index >= state.customBytes.size()) {
            return false;
        }
        state.customBytes[index] = value;
        return true;
    });
}

// A nibble above 0x0F or layer Default makes the lambda return false, so neither makes a step.
bool EditorDocument::SetLockKey(LayerIndex layer, std::uint8_t nibble) {
    return Edit({.kind = Kind::LockKey, .layer = int(layer)}, [&](EditorFileState& state) {
        if (nibble > 0x0F) {
            return false;
        }
        switch (layer) {
        case LayerIndex::Fn1:
            state.lockKeys.fn1 = nibble;
            return true;
        case LayerIndex::Fn2:
            state.lockKeys.fn2 = nibble;
            return true;
        case LayerIndex::Default:
            break;
        }
        return false;
    });
}

bool EditorDocument::ResetCustomPage() {
    return Edit({.kind = Kind::CustomDefaults}, [](EditorFileState& state) {
        // A default-constructed state supplies the custom bytes and lock keys a fresh start has.
        const EditorFileState fresh;
        state.customBytes = fresh.customBytes;
        state.lockKeys = fresh.lockKeys;
        return true;
    });
}

// A call while a group is open is ignored, so the first group's starting state and name stand.
void EditorDocument::BeginGroup(const EditName& name) {
    if (!group) {
        group.emplace(current, name);
    }
}

// The step spans from the state at BeginGroup to now and is skipped when the edits cancelled out;
// history is still reported, as Edit reported none inside the group.
void EditorDocument::EndGroup() {
    if (!group) {
        return;
    }
    auto [before, name] = std::move(*group);
    group.reset();
    if (*before != *current) {
        Push(Step{before, current, name, std::nullopt});
    }
    DocumentChange change;
    change.history = true;
    Notify(change);
}

std::size_t EditorDocument::Replace(const EditName& name, const EditorFileState& asRead,
                                    const DocumentFile& newFile, bool complete) {
    // Closes an open group first, so its edits become their own step before the replacement's
    // step.
    EndGroup();
    EditorFileState shown = asRead;
    const std::size_t completed = CompleteFnCopies(shown.configuration);
    // `clean` is what was read, not the completed state, so a read that completing changed stays
    // modified; an incomplete download leaves no saved point at all.
    clean = complete ? std::optional(asRead) : std::nullopt;
    const StatePointer before = current;
    const DocumentFile fileBefore = file;
    DocumentChange change = DocumentChange::Between(*before, shown);
    // These three flags are set even when the configuration is unchanged, since the file changes
    // regardless.
    change.file = change.history = change.replaced = true;
    // An unchanged configuration makes no step, yet the new file is still taken, so undo cannot
    // bring back the old file in that case.
    if (shown != *before) {
        current = std::make_shared<const EditorFileState>(std::move(shown));
        Push(Step{before, current, name, std::pair{fileBefore, newFile}});
    }
    file = newFile;
    Notify(change);
    return completed;
}

void EditorDocument::New() {
    Replace({.kind = Kind::New}, EditorFileState(), DocumentFile{}, true);
}

std::size_t EditorDocument::Open(const EditorFileState& asRead, const DocumentFile& opened) {
    return Replace({.kind = Kind::Open}, asRead, opened, true);
}

std::size_t EditorDocument::Download(const EditorFileState& asRead, bool complete) {
    return Replace({.kind = Kind::Download}, asRead, DocumentFile{}, complete);
}

std::size_t EditorDocument::Start(const EditorFileState& asRead, const DocumentFile& opened) {
    // An open group is dropped without a step, since the history is cleared.
    group.reset();
    EditorFileState shown = asRead;
    const std::size_t completed = CompleteFnCopies(shown.configuration);
    current = std::make_shared<const EditorFileState>(std::move(shown));
    clean = asRead;
    file = opened;
    steps.clear();
    done = 0;
    Notify(DocumentChange::All());
    return completed;
}

void EditorDocument::NoteSaved(const DocumentFile& saved) {
    clean = *current;
    file = saved;
    DocumentChange change;
    change.file = true;
    Notify(change);
}

// Only the configuration is copied into the saved point; the mouse, custom byte and lock key
// settings keep their old saved values. Without a saved point (an incomplete download) nothing is
// noted.
void EditorDocument::NoteUploaded() {
    if (clean) {
        clean->configuration = current->configuration;
    }
    DocumentChange change;
    change.file = true;
    Notify(change);
}

// No saved point means modified, whatever the state.
bool EditorDocument::IsModified() const {
    return !clean || *current != *clean;
}

// Undo and redo report the whole state as replaced, and file and history as changed, besides the
// parts that differ.
void EditorDocument::Show(const StatePointer& state, const std::optional<DocumentFile>& newFile,
                          DocumentChange change) {
    current = state;
    if (newFile) {
        file = *newFile;
    }
    change.file = change.history = change.replaced = true;
    Notify(change);
}

std::optional<EditName> EditorDocument::Undo() {
    EndGroup();
    if (!CanUndo()) {
        return std::nullopt;
    }
    // A copy: a listener told of the undo may make the next edit, which drops the steps after it.
    const Step step = steps[--done];
    // Only replacement steps carry files; undoing an edit keeps the current file.
    Show(step.before, step.files ? std::optional(step.files->first) : std::nullopt,
         DocumentChange::Between(*step.after, *step.before));
    return step.name;
}

std::optional<EditName> EditorDocument::Redo() {
    EndGroup();
    if (!CanRedo()) {
        return std::nullopt;
    }
    // A copy, for the same reason as in Undo; `done` is read before it is incremented, so the
    // first step waiting for Redo is taken.
    const Step step = steps[done++];
    Show(step.after, step.files ? std::optional(step.files->second) : std::nullopt,
         DocumentChange::Between(*step.before, *step.after));
    return step.name;
}

// The pointer is into `steps` and stays valid only until the next command changes them.
const EditName* EditorDocument::UndoName() const {
    return CanUndo() ? &steps[done - 1].name : nullptr;
}

const EditName* EditorDocument::RedoName() const {
    return CanRedo() ? &steps[done].name : nullptr;
}

} // namespace r27
