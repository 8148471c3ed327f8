#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/KeytableFile.h"
#include "model/MouseSettings.h"
#include "model/TextLanguage.h"

// The keypad's request protocol on its configuration interface.
//
// Every request and every answer is one 65-byte report; byte 0 is the HID report number.
//
// Request:
//   0       report number, always 0
//   1       request code (RequestCode)
//   2       block number 0..247 for block read and block write, else 0
//   3-4     0
//   5-12    access field: the 8 bytes of the access value in memory order; 0 in the information request
//   13-44   block write: the 32 bytes of the block, else 0
//   45-64   0
//
// Answers (offsets in the 65-byte answer):
//   block read      5-36   the 32 bytes of the block
//   erase           0      0 = erased, anything else = refused;  2  reason 1..4 (EraseReasonText)
//   information     5-20   the sixteen custom bytes
//                   21-22  lock status, 0xFF 0xFF = unlocked, anything else = locked
//                   23-24  erase count, little-endian
//                   25-28  serial number, little-endian
//   lock keys       5      bits 0-3 lock key of layer FN1, bits 4-7 of layer FN2
//   pointing device 5-20   the 16-byte pointing-device settings record (byte 5 the function)
// Block write answers are not evaluated.

namespace r27 {

inline constexpr std::size_t ReportSize = 65;
using Report = std::array<std::uint8_t, ReportSize>;

inline constexpr std::size_t AccessValueSize = 8;
using AccessValue = std::array<std::uint8_t, AccessValueSize>;

enum class RequestCode : std::uint8_t {
    Information = 0x00,
    BlockRead = 0x01,
    BlockWrite = 0x02,
    Erase = 0x03,
    LockKeyRead = 0x07,
    PointingDeviceRead = 0x09,
};

namespace ReportOffset {
inline constexpr std::size_t Code = 1;
inline constexpr std::size_t Block = 2;
inline constexpr std::size_t Access = 5;
inline constexpr std::size_t BlockData = 13;
inline constexpr std::size_t AnswerStatus = 0;
inline constexpr std::size_t EraseReason = 2;
inline constexpr std::size_t AnswerData = 5;
inline constexpr std::size_t CustomBytes = 5;
inline constexpr std::size_t LockStatus = 21;
inline constexpr std::size_t EraseCount = 23;
inline constexpr std::size_t SerialNumber = 25;
inline constexpr std::size_t LockKeys = 5;
inline constexpr std::size_t PointingDevice = 5;
} // namespace ReportOffset

inline constexpr std::size_t BlockDataSize = 32;
// A block read answer must reach to the end of its data bytes.
inline constexpr std::size_t BlockReadAnswerMinimum = ReportOffset::AnswerData + BlockDataSize;

// The keypad's USB identity and the access value it expects, as set when the project was configured.
extern const std::uint16_t KeypadVendorId;
extern const std::uint16_t KeypadProductId;
AccessValue DefaultAccessValue();

Report BuildInformationRequest();
Report BuildBlockReadRequest(std::uint8_t block, const AccessValue& access);
Report BuildBlockWriteRequest(std::uint8_t block, std::span<const std::uint8_t, BlockDataSize> data,
                              const AccessValue& access);
Report BuildEraseRequest(const AccessValue& access);
Report BuildLockKeyRequest(const AccessValue& access);
Report BuildPointingDeviceRequest(const AccessValue& access);

// The reason text of a refused erase (answer byte 2) in `language`; empty for anything but 1..4.
std::string_view EraseReasonText(std::uint8_t reason, TextLanguage language = TextLanguage::English);

// What an information answer carries.
struct DeviceInformation {
    std::array<std::uint8_t, CustomByteCount> customBytes{};
    bool locked = false;
    std::uint16_t eraseCount = 0;
    std::uint32_t serialNumber = 0;
};
DeviceInformation ParseInformation(const Report& answer);

// The seven lines the keypad's information is shown as, in `language`. firmwareVersion is the configuration
// interface's version number; without one the line shows CCCC.
std::vector<std::string> FormatInformationLines(const Report& answer,
                                                std::optional<std::uint16_t> firmwareVersion,
                                                TextLanguage language = TextLanguage::English);

MouseSettingsRecord PointingDeviceRecordFromAnswer(const Report& answer);
std::array<std::uint8_t, CustomByteCount> CustomBytesFromAnswer(const Report& answer);

} // namespace r27
