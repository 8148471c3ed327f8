// How long the keymap sheet takes to lay out and to draw, and a comparison to run, for a configuration
// with every key assigned and every macro in use with 31 steps (the most the sheet ever holds). The editor
// does both on its window's thread.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "model/ConfigurationDiff.h"
#include "sheet/KeymapSheet.h"
#include "sheet/SheetOutput.h"

namespace {

r27::EditorFileState FullConfiguration(std::uint8_t seed) {
    r27::EditorFileState state;
    for (auto& layer : state.configuration.layers) {
        for (std::size_t cell = 0; cell < layer.size(); ++cell) {
            layer[cell] = static_cast<r27::KeyAssignmentCode>(0xE100 | ((cell + seed) % 0x60 + 4));
        }
    }
    for (auto& record : state.configuration.macros) {
        record.fill(static_cast<std::uint8_t>(0x04 + seed));
        record[0] = 1;
    }
    return state;
}

void LayOut(benchmark::State& bench) {
    const r27::EditorFileState state = FullConfiguration(0);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(r27::LayOutKeymapSheet(state, r27::TextLanguage::English, QString()));
    }
}
BENCHMARK(LayOut)->Unit(benchmark::kMillisecond);

void Render(benchmark::State& bench, r27::SheetFormat format) {
    const r27::KeymapSheet sheet =
        r27::LayOutKeymapSheet(FullConfiguration(0), r27::TextLanguage::English, QString());
    for (auto _ : bench) {
        benchmark::DoNotOptimize(r27::RenderSheet(sheet, format));
    }
    bench.counters["pages"] = static_cast<double>(sheet.pages.size());
}
BENCHMARK_CAPTURE(Render, Pdf, r27::SheetFormat::Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, Png, r27::SheetFormat::Png)->Unit(benchmark::kMillisecond);

void Compare(benchmark::State& bench) {
    const r27::EditorFileState before = FullConfiguration(0);
    const r27::EditorFileState after = FullConfiguration(1);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(r27::CompareConfigurations(before, after, r27::TextLanguage::English));
    }
}
BENCHMARK(Compare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
