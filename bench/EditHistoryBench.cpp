// What the history costs the editor per step, through the real window on the offscreen platform and with
// the fullest configuration: capturing the whole configuration from the pages and comparing it with the
// last one, as after every edit; and an undo followed by a redo, each of which shows a kept configuration
// on all six pages and relabels the Edit menu.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/CMainFrame.h"
#include "app/CR27View.h"
#include "app/EditorState.h"
#include "device/emulator/KeypadEmulator.h"
#include "uibase/ResourceIds.h"

namespace {

// Every key of every layer assigned, every macro in use with 31 steps, every setting away from its default.
r27::EditorFileState FullState() {
    r27::EditorFileState state;
    state.customBytes.fill(0x5A);
    state.lockKeys = r27::LockKeySelection{2, 5};
    state.mouse.axisMinimum = 7;
    for (std::size_t layer = 0; layer < r27::LayerCount; ++layer) {
        for (std::size_t cell = 0; cell < r27::LayerCells; ++cell) {
            state.configuration.layers[layer][cell] = static_cast<r27::KeyAssignmentCode>(0x0004 + cell % 90);
        }
    }
    for (auto& macro : state.configuration.macros) {
        macro.fill(0x04);
        macro[0] = 1;
    }
    state.configuration.ComposeImage();
    return state;
}

class Window {
public:
    Window() : frame(std::make_unique<r27::KeypadEmulator>()) {
        frame.show();
        r27::ShowEditorState(View(), FullState(), r27::ShowOrder::Open);
        View().NoteConfigurationReplaced(r27::command::Open);
    }
    r27::CR27View& View() { return *frame.View(); }

private:
    r27::CMainFrame frame;
};

void BM_CaptureAndCompare(benchmark::State& state) {
    Window window;
    const r27::EditorFileState last = r27::CaptureEditorState(window.View());
    for (auto _ : state) {
        const bool same = r27::CaptureEditorState(window.View()) == last;
        benchmark::DoNotOptimize(same);
    }
}
BENCHMARK(BM_CaptureAndCompare)->Unit(benchmark::kMicrosecond);

void BM_UndoAndRedo(benchmark::State& state) {
    Window window;
    for (auto _ : state) {
        window.View().OnCommand(r27::command::Undo);
        window.View().OnCommand(r27::command::Redo);
    }
}
BENCHMARK(BM_UndoAndRedo)->Unit(benchmark::kMicrosecond);

} // namespace
