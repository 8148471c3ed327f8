#pragma once

#include <QMessageBox>

#include <cstdint>

namespace r27 {

class CR27View;
struct DeviceOutcome;

// The keypad commands of the editor view (upload, erase, device information), each from its question to
// its last message. They work on the view's device object; their message boxes belong to the view and
// speak its language.
class DeviceCommands {
public:
    explicit DeviceCommands(CR27View& view);

    void Upload();
    void Erase();
    void ShowInformation();

private:
    QMessageBox::StandardButton Message(int textId, int captionId, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // Asks with OK and Cancel; true for OK.
    bool Confirm(int questionId, int captionId);
    // A keypad that is present but may not be opened fails like a silent one; the debug output says why.
    void NoteAccess(const DeviceOutcome& outcome);
    // Error 127 with the keypad's reason for refusing an erase.
    void ShowEraseRefusal(std::uint8_t reasonCode);

    CR27View& view;
};

} // namespace r27
