// What keeping a transfer safe costs, over an emulated keypad whose reports take 1 ms each way, as over a
// slow USB link: the safe upload (backup read, erase, block writes, read-back) against the bare upload of
// an erase and the block writes; and the safe upload through the editor's worker thread and progress
// dialog against the same exchanges made directly on the calling thread.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QWidget>

#include <chrono>

#include "app/TransferRunner.h"
#include "device/emulator/KeypadEmulator.h"
#include "device/link/CHidDevice.h"
#include "device/link/Transfers.h"
#include "uibase/LanguageText.h"

namespace r27 {
namespace {

constexpr std::chrono::milliseconds ReportLatency{1};

// An emulated keypad with the link's latency, the device object on it, and a backups folder of its own.
struct SlowLink {
    SlowLink() : device(emulator) {
        emulator.SetLatency(ReportLatency);
        configuration.SetCell(0, 1, 1, 0x0004);
        configuration.ComposeImage();
        options.backupFolder = (folder.path() + QStringLiteral("/backups")).toStdString();
    }
    void Count(benchmark::State& state) const {
        state.counters["exchanges"] = benchmark::Counter(static_cast<double>(emulator.ExchangeCount()),
                                                         benchmark::Counter::kAvgIterations);
    }

    QTemporaryDir folder;
    KeypadEmulator emulator;
    CHidDevice device;
    DeviceConfiguration configuration;
    UploadOptions options;
};

void BM_BareUpload(benchmark::State& state) {
    SlowLink link;
    for (auto _ : state) {
        if (link.device.Open() != 1) {
            state.SkipWithError("no keypad");
            break;
        }
        Report answer{};
        bool ok = link.device.Erase(answer) == ExchangeOk;
        for (std::size_t block = 0; ok && block < BlockCount; ++block) {
            const std::span<const std::uint8_t, BlockDataSize> data(
                link.configuration.image.data() + block * BlockDataSize, BlockDataSize);
            ok = link.device.WriteBlock(block, data) == ExchangeOk;
        }
        link.device.Close();
        if (!ok) {
            state.SkipWithError("upload failed");
            break;
        }
    }
    link.Count(state);
}
BENCHMARK(BM_BareUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void BM_SafeUploadDirect(benchmark::State& state) {
    SlowLink link;
    for (auto _ : state) {
        if (UploadConfiguration(link.device, link.configuration, link.options).status != DeviceStatus::Ok) {
            state.SkipWithError("upload failed");
            break;
        }
    }
    link.Count(state);
}
BENCHMARK(BM_SafeUploadDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void BM_SafeUploadThroughWorker(benchmark::State& state) {
    SlowLink link;
    QWidget owner;
    owner.show();
    for (auto _ : state) {
        UploadOutcome outcome;
        RunTransfer(&owner, GermanTag, QStringLiteral("Einstellungen Hochladen"),
                    [&](const TransferMonitor& monitor) {
                        outcome = UploadConfiguration(link.device, link.configuration, link.options, monitor);
                    });
        if (outcome.status != DeviceStatus::Ok) {
            state.SkipWithError("upload failed");
            break;
        }
    }
    link.Count(state);
}
BENCHMARK(BM_SafeUploadThroughWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

} // namespace
} // namespace r27
