// Feeds arbitrary answers to the transfer sequences: whatever the keypad sends, nothing is read or written
// outside a buffer, and a failed download leaves the configuration as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "device/link/CHidDevice.h"
#include "device/link/Transfers.h"

namespace {

// A keypad whose answers come from the fuzzer's bytes: a length byte (0xFF: no answer), then that many
// bytes. Its answer lengths may exceed a report, as a misbehaving transport's would.
class FuzzedKeypad : public r27::HidBackend {
public:
    explicit FuzzedKeypad(std::span<const std::uint8_t> input) : input(input) {}

    std::vector<r27::HidInterfaceInfo> Enumerate() override {
        std::vector<r27::HidInterfaceInfo> list;
        for (std::size_t i = 0; i < r27::InterfaceSlotCount; ++i) {
            list.push_back({std::to_string(i),
                            {r27::KeypadVendorId, r27::KeypadProductId, 1},
                            std::string(r27::InterfaceNames[i])});
        }
        return list;
    }
    r27::HidHandle OpenPath(const std::string& path, r27::HidAccess) override { return std::stoi(path); }
    std::optional<r27::HidAttributes> Attributes(r27::HidHandle) override {
        return r27::HidAttributes{r27::KeypadVendorId, r27::KeypadProductId, 1};
    }
    std::string InterfaceName(r27::HidHandle handle) override {
        return std::string(r27::InterfaceNames.at(static_cast<std::size_t>(handle)));
    }
    bool Write(r27::HidHandle, std::span<const std::uint8_t> report) override {
        return report.size() == r27::ReportSize;
    }
    r27::HidReadResult Read(r27::HidHandle, std::span<std::uint8_t> buffer,
                            std::chrono::milliseconds) override {
        if (input.empty() || input[0] == 0xFF) {
            input = input.empty() ? input : input.subspan(1);
            return {r27::HidReadStatus::TimedOut, 0};
        }
        const std::size_t claimed = input[0];
        input = input.subspan(1);
        const std::size_t available = std::min(claimed, input.size());
        std::copy_n(input.begin(), std::min(available, buffer.size()), buffer.begin());
        input = input.subspan(available);
        return {r27::HidReadStatus::Ok, claimed};
    }
    void Close(r27::HidHandle) override {}

private:
    std::span<const std::uint8_t> input;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedKeypad keypad(std::span(data, size));
    r27::CHidDevice device(keypad, std::chrono::milliseconds(0));
    r27::DeviceConfiguration configuration;
    configuration.SetCell(0, 0, 0, 0x1234);

    // A download that did not read every block carries no configuration of the keypad's.
    const r27::DownloadOutcome download = r27::DownloadConfiguration(device);
    if (download.status != r27::DeviceStatus::Ok && download.configuration != r27::DeviceConfiguration()) {
        std::abort();
    }
    (void)r27::ReadDeviceInformation(device);
    (void)r27::EraseConfiguration(device);
    (void)r27::UploadConfiguration(device, configuration);
    return 0;
}
