/*
 * Parses a tab-separated device table in which each device line is followed by its interface
 * lines, and finds the table's devices with given ids sorted by place. A parse failure gives none
 * and sets error to the failing line's number and reason.
 */
#include "device/check/UsbDevices.h"

#include <algorithm>
#include <charconv>

namespace r27 {
namespace {

// A line gives one more field than it has tabs, so fields[0] always exists: "a\t\tb" gives "a",
// "", "b", and an empty line gives one empty field.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(tab + 1);
    }
}

// One to four hex digits: "04D8" is accepted, while "104d8" is rejected by its length, so the
// value always fits in 16 bits.
std::optional<std::uint16_t> HexId(std::string_view text) {
    unsigned value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || text.size() > 4 || problem != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::vector<UsbDeviceFacts> UsbDeviceTable::Find(std::uint16_t vendorId, std::uint16_t productId) {
    std::vector<UsbDeviceFacts> found;
    std::copy_if(devices.begin(), devices.end(), std::back_inserter(found),
                 [&](const UsbDeviceFacts& device) {
                     return device.vendorId == vendorId && device.productId == productId;
                 });
    // stable_sort keeps the table's order among devices with the same place.
    std::stable_sort(found.begin(), found.end(),
                     [](const UsbDeviceFacts& a, const UsbDeviceFacts& b) { return a.place < b.place; });
    return found;
}

std::optional<std::vector<UsbDeviceFacts>> ParseUsbDeviceTable(std::string_view text, std::string& error) {
    std::vector<UsbDeviceFacts> devices;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        // Blank and '#' lines are skipped but still counted, so error line numbers match the file.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto fail = [&](std::string what) {
            error = "line " + std::to_string(number) + ": " + std::move(what);
            return std::nullopt;
        };
        const std::vector<std::string_view> fields = Fields(line);
        if (fields[0] == "device") {
            // Four fields are required (word, place, vendor, product); bus, device number and
            // product are optional.
            if (fields.size() < 4 || fields.size() > 7 || fields[1].empty()) {
                return fail("expected device, its place, its ids and at most its bus, number and product");
            }
            const auto vendorId = HexId(fields[2]);
            const auto productId = HexId(fields[3]);
            if (!vendorId || !productId) {
                return fail("the ids must be hexadecimal numbers of at most four digits");
            }
            UsbDeviceFacts device;
            device.place = fields[1];
            device.vendorId = *vendorId;
            device.productId = *productId;
            device.busNumber = fields.size() > 4 ? fields[4] : "";
            device.deviceNumber = fields.size() > 5 ? fields[5] : "";
            device.product = fields.size() > 6 ? fields[6] : "";
            devices.push_back(std::move(device));
        } else if (fields[0] == "interface") {
            // An interface line belongs to the most recent device line.
            if (devices.empty()) {
                return fail("an interface before any device");
            }
            if (fields.size() < 3 || fields.size() > 4 || fields[1].empty()) {
                return fail("expected interface, its place, its name and at most its hidraw node");
            }
            devices.back().interfaces.push_back({std::string(fields[1]), std::string(fields[2]),
                                                 fields.size() > 3 ? std::string(fields[3]) : ""});
        } else {
            return fail("expected a device or an interface");
        }
    }
    return devices;
}

} // namespace r27
