/*
 * Builds the keypad's request reports and turns its answers into values and display text. Each
 * request starts from an all-zero Report holding the request code and block number at fixed
 * offsets, and every request but Information also carries the access value. The answer readers
 * copy or combine bytes from fixed offsets of a returned Report. The keypad's ids and default
 * access value come from build settings, and the build stops when any of them is missing.
 */
#include "device/link/Protocol.h"

#include <algorithm>
#include <cstdio>

#ifndef R27_KEYPAD_VENDOR_ID
#error "R27_KEYPAD_VENDOR_ID comes from the build settings"
#endif
#ifndef R27_KEYPAD_PRODUCT_ID
#error "R27_KEYPAD_PRODUCT_ID comes from the build settings"
#endif
#ifndef R27_ACCESS_VALUE_BYTES
#error "R27_ACCESS_VALUE_BYTES comes from the build settings"
#endif

namespace r27 {

const std::uint16_t KeypadVendorId = R27_KEYPAD_VENDOR_ID;
const std::uint16_t KeypadProductId = R27_KEYPAD_PRODUCT_ID;

AccessValue DefaultAccessValue() {
    // Aggregate initialisation sets the bytes from the build setting in order and zero-fills any
    // the setting leaves out.
    return AccessValue{R27_ACCESS_VALUE_BYTES};
}

namespace {

Report BuildRequest(RequestCode code, std::uint8_t block, const AccessValue* access) {
    // Value-initialisation zeroes the report, so every byte not set below, and the access field
    // when access is null, goes out as 0.
    Report request{};
    request[ReportOffset::Code] = static_cast<std::uint8_t>(code);
    request[ReportOffset::Block] = block;
    if (access != nullptr) {
        std::copy(access->begin(), access->end(), request.begin() + ReportOffset::Access);
    }
    return request;
}

} // namespace

Report BuildInformationRequest() {
    return BuildRequest(RequestCode::Information, 0, nullptr);
}

Report BuildBlockReadRequest(std::uint8_t block, const AccessValue& access) {
    return BuildRequest(RequestCode::BlockRead, block, &access);
}

Report BuildBlockWriteRequest(std::uint8_t block, std::span<const std::uint8_t, BlockDataSize> data,
                              const AccessValue& access) {
    Report request = BuildRequest(RequestCode::BlockWrite, block, &access);
    // The span's fixed extent makes exactly BlockDataSize bytes land from the BlockData offset.
    std::copy(data.begin(), data.end(), request.begin() + ReportOffset::BlockData);
    return request;
}

Report BuildEraseRequest(const AccessValue& access) {
    return BuildRequest(RequestCode::Erase, 0, &access);
}

Report BuildLockKeyRequest(const AccessValue& access) {
    return BuildRequest(RequestCode::LockKeyRead, 0, &access);
}

Report BuildPointingDeviceRequest(const AccessValue& access) {
    return BuildRequest(RequestCode::PointingDeviceRead, 0, &access);
}

std::string_view EraseReasonText(std::uint8_t reason, TextLanguage language) {
    // Reasons other than 1 to 4 give an empty view, which callers can test for; the texts are
    // literals, so the view stays valid.
    switch (reason) {
    case 1:
        return InLanguage(language, "Fehler: Die Blocknummer liegt außerhalb des Bereichs",
                          "Error: Block number is out of range");
    case 2:
        return InLanguage(language, "Fehler: Der Löschzähler konnte nicht geschrieben werden",
                          "Error: Erase count could not be written");
    case 3:
        return InLanguage(language, "Fehler: Löschen/Schreiben fehlgeschlagen", "Error: Erase/Write failed");
    case 4:
        return InLanguage(language, "Fehler: Das Gerät ist gesperrt", "Error: Device is locked");
    default:
        return {};
    }
}

DeviceInformation ParseInformation(const Report& answer) {
    DeviceInformation info;
    info.customBytes = CustomBytesFromAnswer(answer);
    // Only the pair 0xFF 0xFF reads as unlocked; any other value counts as locked.
    info.locked = !(answer[ReportOffset::LockStatus] == 0xFF && answer[ReportOffset::LockStatus + 1] == 0xFF);
    // Both fields are little-endian: erase-count bytes 0x34 0x12 give 0x1234, which is 4660.
    info.eraseCount = static_cast<std::uint16_t>(answer[ReportOffset::EraseCount] |
                                                 (answer[ReportOffset::EraseCount + 1] << 8));
    for (std::size_t i = 0; i < 4; ++i) {
        info.serialNumber |= static_cast<std::uint32_t>(answer[ReportOffset::SerialNumber + i]) << (8 * i);
    }
    return info;
}

std::vector<std::string> FormatInformationLines(const Report& answer,
                                                std::optional<std::uint16_t> firmwareVersion,
                                                TextLanguage language) {
    const DeviceInformation info = ParseInformation(answer);
    const auto words = [language](std::string_view german, std::string_view english) {
        return std::string(InLanguage(language, german, english));
    };
    // 64 bytes hold the longest line part, a 16-bit id as hex and decimal, "0xFFFF (65535)".
    char text[64];
    std::vector<std::string> lines;

    std::string custom = words("Benutzerdefinierte Daten: ", "Custom data: ");
    for (std::uint8_t byte : info.customBytes) {
        std::snprintf(text, sizeof text, "%02X ", byte);
        custom += text;
    }
    lines.push_back(std::move(custom));
    lines.push_back(words("Sperrstatus: ", "Lock status: ") +
                    (info.locked ? words("gesperrt", "Locked") : words("entsperrt", "Unlocked")));
    lines.push_back(words("Löschzähler: ", "Erase count: ") + std::to_string(info.eraseCount));
    // The serial is printed most significant byte first, matching the number ParseInformation
    // builds: bytes 01 02 03 04 print as 04030201.
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", answer[ReportOffset::SerialNumber + 3],
                  answer[ReportOffset::SerialNumber + 2], answer[ReportOffset::SerialNumber + 1],
                  answer[ReportOffset::SerialNumber]);
    lines.push_back(words("Seriennummer: ", "Serial number: ") + text);
    // Without a firmware version the fixed value 0xCCCC is printed as CCCC.
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(firmwareVersion.value_or(0xCCCC)));
    lines.push_back(words("Firmware-Version: ", "Firmware version: ") + text);
    std::snprintf(text, sizeof text, "0x%04X (%d)", static_cast<unsigned>(KeypadVendorId),
                  static_cast<int>(KeypadVendorId));
    lines.push_back(words("Hersteller-ID: ", "Vendor ID: ") + text);
    std::snprintf(text, sizeof text, "0x%04X (%d)", static_cast<unsigned>(KeypadProductId),
                  static_cast<int>(KeypadProductId));
    lines.push_back(words("Produkt-ID: ", "Product ID: ") + text);
    return lines;
}

MouseSettingsRecord PointingDeviceRecordFromAnswer(const Report& answer) {
    MouseSettingsRecord record{};
    // The count comes from the destination array, so exactly one record's worth of bytes is read
    // from the PointingDevice offset.
    std::copy_n(answer.begin() + ReportOffset::PointingDevice, record.size(), record.begin());
    return record;
}

std::array<std::uint8_t, CustomByteCount> CustomBytesFromAnswer(const Report& answer) {
    std::array<std::uint8_t, CustomByteCount> bytes{};
    std::copy_n(answer.begin() + ReportOffset::CustomBytes, bytes.size(), bytes.begin());
    return bytes;
}

} // namespace r27
