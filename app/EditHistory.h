#pragma once

#include "app/EditorFile.h"
#include "model/EditorFileState.h"
#include "pages/PageEdit.h"

#include <QObject>
#include <QUndoStack>

#include <memory>
#include <optional>

namespace r27 {

class CR27View;

// What a step of the history was: an edit on a page, or a command that replaced the whole configuration
// (New, Open, download), named by its command id.
struct StepName {
    std::optional<PageEdit> edit;
    int commandId = 0;
};

// The editor's file before and after a step that replaced the configuration: undo and redo give the view
// the file that goes with the configuration they show, so that Save never writes one file's configuration
// over another file that was opened later.
struct StepFiles {
    EditorFile before;
    EditorFile after;
};

// The editor's undo and redo, and whether its configuration is modified: different from the one last
// opened, saved, downloaded, uploaded or made by New. A step keeps the whole configuration before and after
// it (each kept once and shared with the neighbouring step), so undo and redo show a kept configuration on
// every page, and nothing acts on widgets. A step exists only where the configuration changed: after each
// report, the history captures what the view holds and compares it with what it held before. Modified is
// found the same way, by comparing with the configuration kept at the last of those commands. The history
// starts where the editor starts: empty, or with the file given on the command line.
class EditHistory : public QObject {
    Q_OBJECT
public:
    explicit EditHistory(CR27View& view);
    ~EditHistory() override;

    // What the view holds now is where the history starts, with no step to undo. It is unmodified, unless
    // it differs from `source`, what the file held.
    void Start(const std::optional<EditorFileState>& source = std::nullopt);
    // A page edit has been made: one step, if the configuration changed.
    void NoteEdit(const PageEdit& edit);
    // New, Open or a download has replaced the configuration: one step if it changed, which also takes the
    // editor from one file to the other. The new configuration is unmodified, unless it differs from
    // `source`, what the file or keypad held, or it is incomplete: then it is modified until it is saved or
    // replaced again.
    void NoteReplaced(int commandId, const std::optional<EditorFileState>& source = std::nullopt,
                      const StepFiles& files = {}, bool complete = true);
    // The configuration was saved as the view holds it: unmodified from now on.
    void NoteKept();
    // The key layers and macros were uploaded as the view holds them. The other settings never go to the
    // keypad with them, so whatever they hold that was not saved stays modified.
    void NoteUploaded();

    bool CanUndo() const { return stack.canUndo(); }
    bool CanRedo() const { return stack.canRedo(); }
    void Undo();
    void Redo();
    // The step that Undo or Redo would take; null when there is none.
    const StepName* UndoStep() const;
    const StepName* RedoStep() const;

    bool IsModified() const;

    // How many steps are kept at most; the oldest go first.
    static constexpr int StepLimit = 1000;

Q_SIGNALS:
    // The steps, or whether the configuration is modified, may have changed.
    void Changed();

private:
    class Step;
    using State = std::shared_ptr<const EditorFileState>;

    void Push(State before, State after, StepName name, std::optional<StepFiles> files = std::nullopt);
    // Undo and redo: shows `state` on every page, and the user the place of the step; `file` is the
    // editor's file with it, for a step that changed the file.
    void Show(const State& state, const StepName& name, const EditorFile* file);
    const Step* StepAt(int index) const;

    CR27View& view;
    QUndoStack stack;
    State current;
    // None: no configuration counts as unmodified.
    std::optional<EditorFileState> clean;
};

} // namespace r27
