#include "app/DeviceCommands.h"

#include "app/CR27View.h"
#include "app/EditorState.h"
#include "device/Transfers.h"
#include "model/DebugOutput.h"
#include "pages/CDialogDeviceInfo.h"
#include "uibase/LanguageText.h"
#include "uibase/Prompts.h"
#include "uibase/ResourceIds.h"

namespace r27 {

DeviceCommands::DeviceCommands(CR27View& view) : view(view) {}

CommandResult DeviceCommands::Upload() {
    if (!Confirm(text::UploadQuestion, text::UploadCaption)) {
        return CommandResult::NothingDone;
    }
    const UploadOutcome outcome = UploadConfiguration(view.Device());
    NoteAccess(outcome);
    if (!ReportFailure(outcome)) {
        return CommandResult::NothingDone;
    }
    // A keypad that refused to erase was not written to; saying "transferred" would be untrue.
    if (outcome.erase.Refused()) {
        ShowEraseRefusal(outcome.erase.reasonCode);
        return CommandResult::NothingDone;
    }
    Message(text::TransferDone, text::TransferDoneCaption, QMessageBox::Information);
    return CommandResult::Done;
}

CommandResult DeviceCommands::Download() {
    const DownloadOutcome outcome = DownloadConfiguration(view.Device());
    NoteAccess(outcome);
    if (!ReportFailure(outcome)) {
        return CommandResult::NothingDone;
    }
    // The transfer has put the keypad's layers and macros into the device object; the pages take them, and
    // the settings whose requests were answered, as one state.
    EditorFileState state = CaptureEditorState(view);
    ApplyDownloadAnswers(outcome, state);
    ShowEditorState(view, state, ShowOrder::Download);
    return CommandResult::Done;
}

void DeviceCommands::Erase() {
    if (!Confirm(text::EraseQuestion, text::EraseCaption)) {
        return;
    }
    const EraseOutcome outcome = EraseConfiguration(view.Device());
    NoteAccess(outcome);
    if (outcome.status == DeviceStatus::NoKeypad) {
        Message(text::NoDevice, text::NoDeviceCaption, QMessageBox::Information);
        return;
    }
    // A failed exchange leaves the answer as sent (0xFF), which then reads as a refusal without a reason.
    if (outcome.exchangeFailed) {
        Message(text::UsbError, text::UsbErrorCaption, QMessageBox::Information);
    }
    if (outcome.answerCode == 0) {
        Message(text::OperationDone, text::OperationDoneCaption, QMessageBox::Information);
    } else {
        ShowEraseRefusal(outcome.reasonCode);
    }
}

void DeviceCommands::ShowInformation() {
    const DeviceOutcome probe = ProbeKeypad(view.Device());
    NoteAccess(probe);
    if (probe.status == DeviceStatus::NoKeypad) {
        Message(text::NoDevice, text::NoDeviceCaption, QMessageBox::Information);
        return;
    }
    CDialogDeviceInfo dialog(&view);
    dialog.device = &view.Device();
    dialog.exec();
}

bool DeviceCommands::ReportFailure(const DeviceOutcome& outcome) {
    switch (outcome.status) {
    case DeviceStatus::NoKeypad:
        Message(text::NoDevice, text::NoDeviceCaption, QMessageBox::Information);
        return false;
    case DeviceStatus::UsbError:
        Message(text::UsbError, text::UsbErrorCaption, QMessageBox::Information);
        return false;
    case DeviceStatus::Ok:
        break;
    }
    return true;
}

QMessageBox::StandardButton DeviceCommands::Message(int textId, int captionId, QMessageBox::Icon icon,
                                                    QMessageBox::StandardButtons buttons) {
    return ShowLangMessageBox(&view, view.LanguageTag(), captionId, textId, icon, buttons);
}

bool DeviceCommands::Confirm(int questionId, int captionId) {
    return Message(questionId, captionId, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

void DeviceCommands::NoteAccess(const DeviceOutcome& outcome) {
    if (outcome.noAccess) {
        DebugOutput("Keypad present, but its HID interfaces may not be opened (udev rule not installed?)\n");
    }
}

void DeviceCommands::ShowEraseRefusal(std::uint8_t reasonCode) {
    const std::string_view reason = EraseReasonText(reasonCode);
    const QString& tag = view.LanguageTag();
    ShowMessageBox(
        MessageBoxRequest{&view, LoadLangString(text::ErrorCaption, tag),
                          LoadLangString(text::ErrorOccurred, tag) + QStringLiteral(": ") +
                              QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size())),
                          QMessageBox::Critical, QMessageBox::Ok});
}

} // namespace r27
