/*
 * Chooses the transport from the environment: a HidapiBackend when R27_EMULATOR is unset or empty,
 * and otherwise a KeypadEmulator built from the fault and latency variables, given the wait
 * observer and then bound to its state file. A failure in parsing or in the state file returns
 * null, with the reason in error.
 */
#include "device/watch/BackendFactory.h"

#include <charconv>
#include <cstdlib>

#include "device/emulator/KeypadEmulator.h"
#include "device/link/HidapiBackend.h"
#include "model/PrintableText.h"

namespace r27 {

std::optional<std::chrono::milliseconds> ParseEmulatorLatency(std::string_view text, std::string& error) {
    constexpr int MaxLatencyMs = 1000;
    // An unset and an empty variable both arrive here as empty text, which means no delay.
    if (text.empty()) {
        return std::chrono::milliseconds(0);
    }
    int value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must use up the whole text: "12ms" stops at 'm' and is refused, as are "-1" and
    // "1001".
    if (problem != std::errc() || end != text.data() + text.size() || value < 0 || value > MaxLatencyMs) {
        error = "R27_EMULATOR_LATENCY_MS: \"" + EscapeControlCharacters(text.substr(0, 80)) +
                "\" is no number of milliseconds from 0 to " + std::to_string(MaxLatencyMs);
        return std::nullopt;
    }
    return std::chrono::milliseconds(value);
}

std::unique_ptr<HidBackend> CreateBackendFromEnvironment(std::string& error, WaitObserver waiting) {
    const char* stateFile = std::getenv("R27_EMULATOR");
    if (stateFile == nullptr || *stateFile == '\0') {
        return std::make_unique<HidapiBackend>();
    }
    const char* faultText = std::getenv("R27_EMULATOR_FAULT");
    auto faults = ParseEmulatorFault(faultText == nullptr ? "" : faultText, error);
    if (!faults) {
        // Unlike the latency parser, the fault parser's message does not name its variable, so the
        // name is added here.
        error = "R27_EMULATOR_FAULT: " + error;
        return nullptr;
    }
    const char* latencyText = std::getenv("R27_EMULATOR_LATENCY_MS");
    const auto latency = ParseEmulatorLatency(latencyText == nullptr ? "" : latencyText, error);
    if (!latency) {
        return nullptr;
    }
    auto emulator = std::make_unique<KeypadEmulator>(KeypadState(), std::move(*faults));
    emulator->SetLatency(*latency);
    emulator->SetWaitObserver(std::move(waiting));
    // Binding the state file comes last, after the latency and wait observer are set.
    if (!emulator->KeepStateIn(stateFile, error)) {
        return nullptr;
    }
    return emulator;
}

} // namespace r27
