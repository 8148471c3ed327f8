#pragma once

#include <string>
#include <string_view>

#include "device/check/ConnectionCheck.h"
#include "device/link/HidBackend.h"

namespace r27ctl {

// The editor's English texts of the device commands, word for word; r27ctl prints nothing else for them.
namespace DeviceText {
inline constexpr std::string_view NoKeypad = "No suitable USB device was found.";
inline constexpr std::string_view UsbError = "An error occurred during USB communication.";
inline constexpr std::string_view UploadDone = "The data was transferred successfully.";
inline constexpr std::string_view AlreadyHeld = "The keypad already holds this keymap.";
inline constexpr std::string_view EraseDone = "The operation was completed successfully.";
inline constexpr std::string_view ErrorOccurred = "An error occurred.";
inline constexpr std::string_view UploadQuestion =
    "Do you want to overwrite the existing settings of the device?";
inline constexpr std::string_view EraseQuestion = "Do you really want to delete the data on the device?";
inline constexpr std::string_view NothingWritten = "Nothing was written to the keypad.";
inline constexpr std::string_view Waiting = "Waiting for the keypad, which another program is using …";
// %1 the program, %2 its process id.
inline constexpr std::string_view WaitingFor = "Waiting for the keypad, which %1 (process %2) is using …";
} // namespace DeviceText

// What a command says once when it has to wait for the program that has the keypad.
inline std::string WaitingText(const r27::KeypadHolder& holder) {
    if (holder.program.empty()) {
        return std::string(DeviceText::Waiting);
    }
    std::string text(DeviceText::WaitingFor);
    text.replace(text.find("%1"), 2, holder.program);
    text.replace(text.find("%2"), 2, std::to_string(holder.processId));
    return text;
}

// What follows the USB error when the keypad was found but this user may not open it: the editor's English
// details text of that message, line for line.
inline constexpr std::string_view PermissionHelp = r27::UdevRuleHelp;

// When the keypad's interfaces could not be opened for a reason other than permissions.
inline constexpr std::string_view OpenFailedHint = r27::OpenFailedText;

// An upload's backup of what the keypad held before, and what became of the upload.
namespace BackupText {
inline constexpr std::string_view Saved = "The keypad's previous configuration was saved in: ";
inline constexpr std::string_view ReadFailed =
    "The keypad's configuration could not be read for the backup, so nothing was uploaded; the keypad is "
    "unchanged.";
inline constexpr std::string_view NotSaved = "Nothing was uploaded; the keypad is unchanged.";
inline constexpr std::string_view KeypadChanged =
    "The keypad may now be erased or partly written. Upload the backup to restore it.";
} // namespace BackupText

} // namespace r27ctl
