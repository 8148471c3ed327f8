// How long reading and writing one keytable file takes, in memory and through the file system.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "files/AtomicFile.h"
#include "files/KeytableFiles.h"
#include "model/EditorFileState.h"

namespace {

// Fills every third cell of each layer and every second macro, so the file holds both set and
// unset entries; layer 1 cell 3, for example, gets 3 * 37 + 1 = 112.
r27::KeytableData SampleData() {
    r27::EditorFileState state;
    for (std::size_t l = 0; l < r27::LayerCount; ++l) {
        for (std::size_t i = 0; i < r27::LayerCells; i += 3) {
            state.configuration.layers[l][i] = static_cast<r27::KeyAssignmentCode>(i * 37 + l);
        }
    }
    for (std::size_t m = 0; m < r27::MacroCount; m += 2) {
        state.configuration.macros[m].fill(static_cast<std::uint8_t>(m));
    }
    return state.BuildKeytable();
}

// The process id in the name keeps benchmark runs that overlap from writing over each other's
// file.
std::filesystem::path ScratchFile() {
    return std::filesystem::temp_directory_path() / ("r27-bench-" + std::to_string(::getpid()) + ".r27");
}

void BM_ParseKeytable(benchmark::State& state) {
    const auto bytes = r27::SerializeKeytable(SampleData());
    for (auto _ : state) {
        auto result = r27::ParseKeytable(bytes);
        benchmark::DoNotOptimize(result);
    }
    // Counts the serialized size once per iteration, so the report gives a parse rate in bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseKeytable);

void BM_SerializeKeytable(benchmark::State& state) {
    const auto data = SampleData();
    for (auto _ : state) {
        auto bytes = r27::SerializeKeytable(data);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SerializeKeytable);

void BM_ReadKeytableFile(benchmark::State& state) {
    const auto path = ScratchFile();
    // The file is written once before timing; a non-empty result is an error message, and the
    // benchmark then ends without running any iteration.
    if (!r27::WriteKeytableFile(path, SampleData()).empty()) {
        state.SkipWithError("cannot write the scratch file");
        return;
    }
    for (auto _ : state) {
        auto result = r27::ReadKeytableFile(path);
        benchmark::DoNotOptimize(result);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadKeytableFile);

// A saved file padded with comment lines to just under the size limit: the largest file that is read.
void BM_ReadKeytableFile1MiB(benchmark::State& state) {
    const auto path = ScratchFile();
    auto bytes = r27::SerializeKeytable(SampleData());
    const std::string comment = "# padding to the largest keytable file that is read\n";
    // Each comment character is followed by a zero byte, so one line adds twice its length; the
    // loop stops before a further line would pass MaxKeytableFileSize.
    while (bytes.size() + 2 * comment.size() <= r27::MaxKeytableFileSize) {
        for (char ch : comment) {
            bytes.push_back(static_cast<std::uint8_t>(ch));
            bytes.push_back(0);
        }
    }
    // Written directly rather than through WriteKeytableFile, since the padded bytes are no longer
    // built from KeytableData.
    if (!r27::WriteFileAtomically(path, bytes).empty()) {
        state.SkipWithError("cannot write the scratch file");
        return;
    }
    for (auto _ : state) {
        auto result = r27::ReadKeytableFile(path);
        // A failed read stops the loop and passes the reader's own message to the report.
        if (!result) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadKeytableFile1MiB)->Unit(benchmark::kMicrosecond);

void BM_WriteKeytableFile(benchmark::State& state) {
    const auto path = ScratchFile();
    const auto data = SampleData();
    for (auto _ : state) {
        // Every iteration rewrites the same scratch file, and the first failure stops the
        // benchmark.
        if (!r27::WriteKeytableFile(path, data).empty()) {
            state.SkipWithError("cannot write the scratch file");
            break;
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteKeytableFile);

} // namespace

BENCHMARK_MAIN();
