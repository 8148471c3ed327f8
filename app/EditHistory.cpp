#include "app/EditHistory.h"

#include "app/CR27View.h"
#include "app/EditorState.h"

#include <QUndoCommand>

namespace r27 {

// One step: the configuration before and after it. Pushing a step that has already happened must not
// show it again, so the first redo, which the stack runs on push, does nothing.
class EditHistory::Step : public QUndoCommand {
public:
    Step(EditHistory& history, State before, State after, StepName name, std::optional<StepFiles> files)
        : history(history), before(std::move(before)), after(std::move(after)), name(std::move(name)),
          files(std::move(files)) {}

    void undo() override { history.Show(before, name, files ? &files->before : nullptr); }
    void redo() override {
        if (pushed) {
            history.Show(after, name, files ? &files->after : nullptr);
        }
        pushed = true;
    }

    const StepName& Name() const { return name; }

private:
    EditHistory& history;
    const State before;
    const State after;
    const StepName name;
    const std::optional<StepFiles> files;
    bool pushed = false;
};

EditHistory::EditHistory(CR27View& view) : view(view) {
    stack.setUndoLimit(StepLimit);
    connect(&stack, &QUndoStack::indexChanged, this, &EditHistory::Changed);
}

// The stack says that its steps are gone as it is destroyed, when the window that listens may be half
// destroyed itself.
EditHistory::~EditHistory() {
    disconnect(&stack, nullptr, this, nullptr);
}

void EditHistory::Start(const std::optional<EditorFileState>& source) {
    stack.clear();
    current = std::make_shared<const EditorFileState>(CaptureEditorState(view));
    clean = source.value_or(*current);
    Q_EMIT Changed();
}

void EditHistory::NoteEdit(const PageEdit& edit) {
    auto after = std::make_shared<const EditorFileState>(CaptureEditorState(view));
    if (current && *after == *current) {
        return;
    }
    Push(current, std::move(after), StepName{edit, 0});
}

void EditHistory::NoteReplaced(int commandId, const std::optional<EditorFileState>& source,
                               const StepFiles& files, bool complete) {
    auto after = std::make_shared<const EditorFileState>(CaptureEditorState(view));
    clean = complete ? std::optional(source.value_or(*after)) : std::nullopt;
    if (!current || *after != *current) {
        Push(current, std::move(after), StepName{std::nullopt, commandId}, files);
    }
    Q_EMIT Changed();
}

void EditHistory::NoteKept() {
    clean = CaptureEditorState(view);
    Q_EMIT Changed();
}

void EditHistory::NoteUploaded() {
    if (clean) {
        clean->configuration = CaptureEditorState(view).configuration;
    }
    Q_EMIT Changed();
}

void EditHistory::Push(State before, State after, StepName name, std::optional<StepFiles> files) {
    current = after;
    if (before) {
        stack.push(new Step(*this, std::move(before), std::move(after), std::move(name), std::move(files)));
    }
}

void EditHistory::Undo() {
    stack.undo();
}

void EditHistory::Redo() {
    stack.redo();
}

void EditHistory::Show(const State& state, const StepName& name, const EditorFile* file) {
    ShowEditorState(view, *state, ShowOrder::Open);
    if (name.edit) {
        view.ShowPlaceOf(*name.edit);
    }
    if (file != nullptr) {
        view.SetCurrentFile(*file);
    }
    // What the pages hold is what the next edit is compared with; it is the kept state itself for every
    // state the pages can show.
    EditorFileState shown = CaptureEditorState(view);
    current = shown == *state ? state : std::make_shared<const EditorFileState>(std::move(shown));
}

const EditHistory::Step* EditHistory::StepAt(int index) const {
    return index >= 0 && index < stack.count() ? static_cast<const Step*>(stack.command(index)) : nullptr;
}

const StepName* EditHistory::UndoStep() const {
    const Step* step = StepAt(stack.index() - 1);
    return step != nullptr ? &step->Name() : nullptr;
}

const StepName* EditHistory::RedoStep() const {
    const Step* step = StepAt(stack.index());
    return step != nullptr ? &step->Name() : nullptr;
}

bool EditHistory::IsModified() const {
    return !clean || CaptureEditorState(view) != *clean;
}

} // namespace r27
