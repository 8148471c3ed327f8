#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "device/link/HidBackend.h"

struct hid_device_;

namespace r27 {

// The real transport: hidapi on hidraw. An interface that may not be opened read-write (no udev rule yet)
// can still be opened without access; it then answers for its attributes and name from the enumeration
// and refuses every report. Backends on several threads may be used at once, each on one thread.
class HidapiBackend : public HidBackend {
public:
    HidapiBackend();
    ~HidapiBackend() override;
    HidapiBackend(const HidapiBackend&) = delete;
    HidapiBackend& operator=(const HidapiBackend&) = delete;

    std::vector<HidInterfaceInfo> Enumerate() override;
    HidHandle OpenPath(const std::string& path, HidAccess access) override;
    HidOpenError LastOpenError() const override { return lastOpenError; }
    HidOpenError AccessCheck(const std::string& path) override;
    std::optional<HidAttributes> Attributes(HidHandle handle) override;
    std::string InterfaceName(HidHandle handle) override;
    bool Write(HidHandle handle, std::span<const std::uint8_t> report) override;
    HidReadResult Read(HidHandle handle, std::span<std::uint8_t> buffer,
                       std::chrono::milliseconds timeout) override;
    void Close(HidHandle handle) override;

private:
    struct OpenInterface {
        hid_device_* device = nullptr; // null in no-access mode
        HidInterfaceInfo info;
        bool numberedReports = false;
    };

    std::map<HidHandle, OpenInterface> open;
    std::map<std::string, HidInterfaceInfo> enumerated; // by path, from the last enumeration
    HidHandle nextHandle = 1;
    bool initialised = false;
    HidOpenError lastOpenError = HidOpenError::None;
};

// Whether a HID report descriptor declares report ids; without them hidraw delivers input reports without
// the leading report number.
bool ReportDescriptorUsesReportIds(std::span<const std::uint8_t> descriptor);

// Why a device node cannot be opened for reading and writing, from the system's own answer (EACCES or
// EPERM: a permission problem; anything else is not); None when it can be opened now.
HidOpenError NodeOpenError(const std::string& devicePath);

// Whether this process may open a device node for reading and writing, asked of the system without opening
// it (with the effective ids, as the open would be checked): the one answer that a command's backend, the
// window's status and the connection check all take.
HidOpenError NodeAccessCheck(const std::string& devicePath);

// The USB interface string of a hidraw node (/dev/hidrawN), from sysfs; empty when there is none.
std::string HidrawInterfaceString(const std::string& devicePath);

} // namespace r27
