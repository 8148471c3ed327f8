#pragma once

#include "app/CommandResult.h"

#include <QMessageBox>

#include <cstdint>

namespace r27 {

class CR27View;
struct DeviceOutcome;

// The keypad commands of the editor view (upload, download, erase, device information), each from its
// question to its last message. They work on the view's device object; their message boxes belong to the
// view and speak its language.
class DeviceCommands {
public:
    explicit DeviceCommands(CR27View& view);

    // Done once every block reached the keypad.
    CommandResult Upload();
    // Reads the keypad's configuration and settings in one session and shows them on every page; a block
    // that does not arrive changes nothing in the editor.
    CommandResult Download();
    void Erase();
    void ShowInformation();

private:
    QMessageBox::StandardButton Message(int textId, int captionId, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // Asks with OK and Cancel; true for OK.
    bool Confirm(int questionId, int captionId);
    // Shows message 114 or 118 for a missing or failing keypad; true when the keypad did its part.
    bool ReportFailure(const DeviceOutcome& outcome);
    // A keypad that is present but may not be opened fails like a silent one; the debug output says why.
    void NoteAccess(const DeviceOutcome& outcome);
    // Error 127 with the keypad's reason for refusing an erase.
    void ShowEraseRefusal(std::uint8_t reasonCode);

    CR27View& view;
};

} // namespace r27
