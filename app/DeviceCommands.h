#pragma once

#include "app/CommandResult.h"

#include <QMessageBox>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace r27 {

class CR27View;
struct DeviceOutcome;
struct EditorFileState;
struct TransferMonitor;
struct UploadOutcome;

// The keypad commands of the editor view (upload, download, erase, device information), each from its
// question to its last message. Upload, download and erase run on a worker thread behind a progress dialog
// and return once it has ended; their messages come afterwards, on the user-interface thread. They work
// on the view's device object; their message boxes belong to the view and speak its language.
class DeviceCommands {
public:
    explicit DeviceCommands(CR27View& view);

    // Every command first looks whether the keypad is there, without opening it: without one it asks
    // nothing and says so at once, with the way to the connection check. A question whose yes changes the
    // keypad has Cancel as its default.

    // Done once every block reached the keypad and read back as written. Before the erase, what the
    // keypad held is kept in a backup file. Only the key layers and macros go to the keypad; the question
    // and the result say so, and that the other settings stay in the file.
    CommandResult Upload();
    // Reads the keypad's configuration and settings in one session and shows them on every page, after
    // the question about unsaved changes that Open asks too, and says what it read; a block that does not
    // arrive, or a cancel, changes nothing in the editor.
    CommandResult Download();
    // Keeps what the keypad holds in a backup, as an upload does, and only then erases it; nothing is
    // erased unless the backup is on disk.
    void Erase();
    void ShowInformation();
    // Reads the keypad as Download does, under the progress dialog captioned with `commandId`'s text, into a
    // device object of its own, so that the editor's stays as it is. None after a cancel, or after the
    // message Download would show; a settings request left unanswered fails the read with the USB error,
    // since the state would otherwise hold a setting that did not come from the keypad.
    std::optional<EditorFileState> ReadAside(int commandId);

    // Whether a transfer is running. Nothing else may start meanwhile: the worker owns the device object.
    bool Busy() const { return busy; }

private:
    // Runs `transfer` on the worker under the progress dialog captioned with the command's text; true when
    // the user asked to cancel.
    bool Run(int commandId, const std::function<void(const TransferMonitor&)>& transfer);
    QMessageBox::StandardButton Message(int textId, int captionId, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        const QString& informativeText = QString(),
                                        const QString& detailedText = QString());
    // Asks with OK and Cancel, Cancel the default; true for OK.
    bool Confirm(int questionId, int captionId, const QString& informativeText);
    // Whether the keypad is there and may be opened, as the status bar tells it; when not, says so.
    bool KeypadReady();
    // The message for a keypad that is missing, or (noAccess) found but cannot be opened, with the way to
    // give access when this user may not (accessDenied) and a button that opens the connection check where
    // the window has one.
    void ShowKeypadMissing(const DeviceOutcome& found);
    // Message 118 / 119; for a keypad that this user may not open, with the way to give access in its
    // details.
    void ShowUsbError(const DeviceOutcome& outcome, const QString& informativeText = QString());
    // Shows message 114 or 118 for a missing or failing keypad; true when the keypad did its part.
    bool ReportFailure(const DeviceOutcome& outcome, const QString& informativeText = QString());
    // What a failed upload adds to the USB error: what became of the keypad and where its backup lies.
    QString UploadFailureText(const UploadOutcome& outcome) const;
    QString Text(int id) const;
    // A keypad that is present but may not be opened fails like a silent one; the debug output says why.
    void NoteAccess(const DeviceOutcome& outcome);
    // Error 127 with the keypad's reason for refusing an erase, and what that left.
    void ShowEraseRefusal(std::uint8_t reasonCode, const QString& informativeText);

    CR27View& view;
    bool busy = false;
};

} // namespace r27
