// What the history costs the editor per step, through the real window on the offscreen platform and with
// the fullest configuration: an edit of one key, which the document compares and keeps as a step and the
// pages redraw; and an undo followed by a redo, each of which brings a kept configuration back to all six
// pages and relabels the Edit menu.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/CMainFrame.h"
#include "app/CR27View.h"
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
    return state;
}

class Window {
public:
    Window() : frame(std::make_unique<r27::KeypadEmulator>()) {
        frame.show();
        View().Document().Open(FullState(), r27::DocumentFile{"/nowhere/full.r27", {}});
    }
    r27::CR27View& View() { return *frame.View(); }
    r27::CMainFrame& Frame() { return frame; }

private:
    r27::CMainFrame frame;
};

void BM_EditOneKey(benchmark::State& state) {
    Window window;
    r27::EditorDocument& document = window.View().Document();
    r27::KeyAssignmentCode code = 0x0004;
    for (auto _ : state) {
        code = code == 0x0004 ? 0x0005 : 0x0004;
        benchmark::DoNotOptimize(document.AssignKey(r27::LayerIndex::Fn2, 7, code));
    }
}
BENCHMARK(BM_EditOneKey)->Unit(benchmark::kMicrosecond);

void BM_UndoAndRedo(benchmark::State& state) {
    Window window;
    window.View().Document().AssignKey(r27::LayerIndex::Default, 7, 0x0005);
    for (auto _ : state) {
        window.Frame().RunCommand(r27::command::Undo);
        window.Frame().RunCommand(r27::command::Redo);
    }
}
BENCHMARK(BM_UndoAndRedo)->Unit(benchmark::kMicrosecond);

} // namespace
