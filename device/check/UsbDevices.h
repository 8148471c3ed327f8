#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace r27 {

// What the system knows of the USB devices with the keypad's ids: the device, its interfaces by the names
// the device gives them, and their hidraw nodes. udev tells it on a real machine; tests hand in a table.

struct UsbInterfaceFacts {
    std::string place; // the interface's place on the bus, e.g. 1-2:1.3
    std::string name;  // the interface string the device gives it, e.g. ConfigInterface
    // Its hidraw node as the system names it, e.g. /dev/hidraw5; empty when it has none.
    std::string hidrawNode;

    friend bool operator==(const UsbInterfaceFacts&, const UsbInterfaceFacts&) = default;
};

struct UsbDeviceFacts {
    std::string place; // the device's place on the bus, e.g. 1-2
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string product; // the product string; empty without one
    std::string busNumber;
    std::string deviceNumber;
    // In the order of their places.
    std::vector<UsbInterfaceFacts> interfaces;

    friend bool operator==(const UsbDeviceFacts&, const UsbDeviceFacts&) = default;
};

class UsbDeviceSource {
public:
    virtual ~UsbDeviceSource() = default;
    // The USB devices with these ids, in the order of their places.
    virtual std::vector<UsbDeviceFacts> Find(std::uint16_t vendorId, std::uint16_t productId) = 0;
};

// A made-up machine's devices.
class UsbDeviceTable : public UsbDeviceSource {
public:
    explicit UsbDeviceTable(std::vector<UsbDeviceFacts> devices) : devices(std::move(devices)) {}
    std::vector<UsbDeviceFacts> Find(std::uint16_t vendorId, std::uint16_t productId) override;

private:
    std::vector<UsbDeviceFacts> devices;
};

// The text form of a table, one tab-separated line for each device and each interface, an interface
// belonging to the device above it; empty lines and lines starting with "#" are passed over:
//
//     device     PLACE  VENDOR  PRODUCT  BUS  DEVICE  PRODUCT-STRING     (the ids hexadecimal)
//     interface  PLACE  NAME  [HIDRAW-NODE]
//
// None, with the line and what is wrong with it in error, for text that is not such a table.
std::optional<std::vector<UsbDeviceFacts>> ParseUsbDeviceTable(std::string_view text, std::string& error);

// udev's view of the machine's devices; it needs no udev daemon, only sysfs.
std::unique_ptr<UsbDeviceSource> CreateUdevUsbDevices();

// The environment variable that hands a program a made-up machine: the table file it names stands in for
// udev wherever the programs ask what is plugged in. For tests of the programs, which cannot point udev at
// a made-up tree.
inline constexpr const char* UsbDeviceTableVariable = "R27_TEST_USB_DEVICES";

// The machine's devices: udev's, or the table that UsbDeviceTableVariable names, read at every look (one
// that cannot be read holds no device, and says why on the debug channel).
std::unique_ptr<UsbDeviceSource> CreateSystemUsbDevices();

} // namespace r27
