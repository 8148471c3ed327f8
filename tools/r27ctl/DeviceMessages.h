#pragma once

#include <string_view>

namespace r27ctl {

// The editor's English texts of the device commands, word for word; r27ctl prints nothing else for them.
namespace DeviceText {
inline constexpr std::string_view NoKeypad = "No suitable USB device was found.";
inline constexpr std::string_view UsbError = "An error occurred during USB communication.";
inline constexpr std::string_view UploadDone = "The data was transferred successfully.";
inline constexpr std::string_view EraseDone = "The operation was completed successfully.";
inline constexpr std::string_view ErrorOccurred = "An error occurred.";
inline constexpr std::string_view UploadQuestion =
    "Do you want to overwrite the existing settings of the device?";
inline constexpr std::string_view EraseQuestion = "Do you really want to delete the data on the device?";
} // namespace DeviceText

// r27ctl's own addition to the USB error when the keypad's interfaces could not be opened for writing.
inline constexpr std::string_view NoAccessHint =
    "The keypad was found, but this user may not open it: install the udev rule 60-r27-keypad.rules "
    "(see the README), then run \"udevadm control --reload\" and \"udevadm trigger\" or replug the keypad.";

} // namespace r27ctl
