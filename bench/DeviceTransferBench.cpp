#include <benchmark/benchmark.h>

#include "device/emulator/KeypadEmulator.h"
#include "device/link/CHidDevice.h"
#include "device/link/Transfers.h"

namespace r27 {
namespace {

// Full transfers against an in-memory emulator that answers at once, so that what is measured is the
// protocol's own cost (and the emulator's), not a USB round trip.
void ReportPerExchange(benchmark::State& state, std::size_t exchangesPerRun) {
    state.counters["per_exchange"] =
        benchmark::Counter(static_cast<double>(state.iterations() * exchangesPerRun),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Upload(benchmark::State& state) {
    KeypadEmulator emulator;
    CHidDevice device(emulator);
    DeviceConfiguration configuration;
    configuration.SetCell(0, 1, 1, 0x0004);
    for (auto _ : state) {
        const UploadOutcome outcome = UploadConfiguration(device, configuration);
        if (outcome.status != DeviceStatus::Ok) {
            state.SkipWithError("upload failed");
            break;
        }
    }
    ReportPerExchange(state, 1 + 2 * BlockCount); // the erase, each block written and read back
}
BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond);

void BM_Download(benchmark::State& state) {
    KeypadEmulator emulator;
    emulator.Keypad().memory.fill(0x12);
    CHidDevice device(emulator);
    for (auto _ : state) {
        const DownloadOutcome outcome = DownloadConfiguration(device);
        if (outcome.status != DeviceStatus::Ok) {
            state.SkipWithError("download failed");
            break;
        }
    }
    ReportPerExchange(state, BlockCount + 3);
}
BENCHMARK(BM_Download)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace r27
