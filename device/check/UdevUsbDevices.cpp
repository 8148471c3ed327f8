/*
 * Provides two sources of USB device facts and the factory that picks one: libudev, or a table
 * file named by UsbDeviceTableVariable. The udev source walks usb_device entries and keeps those
 * whose idVendor and idProduct attributes parse to the wanted ids. It then lists each one's
 * usb_interface children and the first hidraw node below each interface. libudev objects sit in
 * unique_ptrs whose deleter drops the reference, so every return releases them.
 */
#include <libudev.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "device/check/SystemFileText.h"
#include "device/check/UsbDevices.h"
#include "model/DebugOutput.h"
#include "model/PrintableText.h"

namespace r27 {
namespace {

constexpr std::size_t TableFileLimit = 1024 * 1024;

// One deleter overloaded by pointer type serves all three owning pointer types.
struct UdevDeleter {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_enumerate* enumerate) const { udev_enumerate_unref(enumerate); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
};
using Udev = std::unique_ptr<udev, UdevDeleter>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevDeleter>;
using UdevDevice = std::unique_ptr<udev_device, UdevDeleter>;

// The libudev getters return null for an absent value; that becomes an empty string.
std::string Text(const char* value) {
    return value == nullptr ? std::string() : std::string(value);
}

// The whole text must be hex and at most 0xFFFF: "04d8" gives 0x04d8, while "04d8\n" or "" gives
// none.
std::optional<std::uint16_t> HexId(const std::string& text) {
    unsigned value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size() || value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// The devices of one subsystem and device type (none: any), below `parent` if one is given, by their
// places.
std::vector<UdevDevice> Enumerate(udev* context, const char* subsystem, const char* type,
                                  udev_device* parent) {
    std::vector<UdevDevice> devices;
    // Any failure in setting up or scanning gives an empty list, the same as finding no devices.
    const UdevEnumerate enumerate(udev_enumerate_new(context));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), subsystem) < 0 ||
        (type != nullptr && udev_enumerate_add_match_property(enumerate.get(), "DEVTYPE", type) < 0) ||
        (parent != nullptr && udev_enumerate_add_match_parent(enumerate.get(), parent) < 0) ||
        udev_enumerate_scan_devices(enumerate.get()) < 0) {
        return devices;
    }
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        // A device that cannot be opened from its syspath is left out.
        if (UdevDevice device{udev_device_new_from_syspath(context, udev_list_entry_get_name(entry))}) {
            devices.push_back(std::move(device));
        }
    }
    // Sorting by sysname keeps the order the same between looks. It compares as text, so "1-10"
    // comes before "1-2".
    std::sort(devices.begin(), devices.end(), [](const UdevDevice& a, const UdevDevice& b) {
        return Text(udev_device_get_sysname(a.get())) < Text(udev_device_get_sysname(b.get()));
    });
    return devices;
}

class UdevUsbDevices : public UsbDeviceSource {
public:
    std::vector<UsbDeviceFacts> Find(std::uint16_t vendorId, std::uint16_t productId) override {
        std::vector<UsbDeviceFacts> found;
        // A context of its own for each look: the watch and the check may look at once, on two threads.
        const Udev context(udev_new());
        if (!context) {
            return found;
        }
        for (const UdevDevice& device : Enumerate(context.get(), "usb", "usb_device", nullptr)) {
            const auto attribute = [&](const char* name) {
                return Text(udev_device_get_sysattr_value(device.get(), name));
            };
            // An id that does not parse gives none, which never equals the wanted id, so the
            // device is skipped.
            if (HexId(attribute("idVendor")) != vendorId || HexId(attribute("idProduct")) != productId) {
                continue;
            }
            UsbDeviceFacts facts;
            facts.place = Text(udev_device_get_sysname(device.get()));
            facts.vendorId = vendorId;
            facts.productId = productId;
            facts.product = attribute("product");
            facts.busNumber = attribute("busnum");
            facts.deviceNumber = attribute("devnum");
            for (const UdevDevice& interface :
                 Enumerate(context.get(), "usb", "usb_interface", device.get())) {
                UsbInterfaceFacts interfaceFacts;
                interfaceFacts.place = Text(udev_device_get_sysname(interface.get()));
                interfaceFacts.name = Text(udev_device_get_sysattr_value(interface.get(), "interface"));
                const auto nodes = Enumerate(context.get(), "hidraw", nullptr, interface.get());
                if (!nodes.empty()) {
                    // Only the first hidraw node by sysname is taken. Without a devnode, "/dev/"
                    // plus the sysname stands in.
                    const char* node = udev_device_get_devnode(nodes.front().get());
                    interfaceFacts.hidrawNode =
                        node != nullptr ? node : "/dev/" + Text(udev_device_get_sysname(nodes.front().get()));
                }
                facts.interfaces.push_back(std::move(interfaceFacts));
            }
            found.push_back(std::move(facts));
        }
        return found;
    }
};

// The table file that stands in for udev, read at every look as udev would be asked anew.
class UsbDeviceTableFile : public UsbDeviceSource {
public:
    explicit UsbDeviceTableFile(std::filesystem::path file) : file(std::move(file)) {}

    std::vector<UsbDeviceFacts> Find(std::uint16_t vendorId, std::uint16_t productId) override {
        // An unreadable or malformed table gives no devices, with one debug line whose error has
        // its control characters escaped.
        const SystemFileText read = ReadSystemFile(file, TableFileLimit);
        std::string error = read.problem;
        std::optional<std::vector<UsbDeviceFacts>> devices;
        if (read.text) {
            devices = ParseUsbDeviceTable(*read.text, error);
        }
        if (!devices) {
            DebugOutput(std::string(UsbDeviceTableVariable) + "=" + DisplayPath(file) +
                        ": no devices: " + EscapeControlCharacters(error));
            return {};
        }
        // Filtering by id and sorting by place are left to UsbDeviceTable::Find.
        return UsbDeviceTable(std::move(*devices)).Find(vendorId, productId);
    }

private:
    const std::filesystem::path file;
};

} // namespace

std::unique_ptr<UsbDeviceSource> CreateUdevUsbDevices() {
    return std::make_unique<UdevUsbDevices>();
}

std::unique_ptr<UsbDeviceSource> CreateSystemUsbDevices() {
    // An unset or empty variable falls back to udev.
    const char* tableFile = std::getenv(UsbDeviceTableVariable);
    if (tableFile == nullptr || *tableFile == '\0') {
        return CreateUdevUsbDevices();
    }
    return std::make_unique<UsbDeviceTableFile>(tableFile);
}

} // namespace r27
