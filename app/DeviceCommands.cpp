/*
 * Carries out the keypad commands of the view: each first checks with KeypadReady, then asks, then
 * runs its transfer through Run under the progress dialog, and at the end turns the outcome into
 * messages. The outcomes share one status (Ok, NoKeypad, UsbError, Cancelled, BackupFailed).
 * ReportFailure, ShowUsbError and ShowKeypadMissing turn that status into message boxes, and
 * NoteAccess writes to the debug output why a keypad that is there could not be opened. Erase uses
 * a local helper that reads and backs up the keypad before erasing it, with the progress shown as
 * one run. The busy flag is set only while Run is running.
 */
#include "app/DeviceCommands.h"

#include "app/CR27View.h"
#include "app/FileMessages.h"
#include "app/FileProblemText.h"
#include "app/TransferRunner.h"
#include "device/link/KeypadPresence.h"
#include "device/link/Transfers.h"
#include "files/KeypadBackups.h"
#include "model/ConfigurationText.h"
#include "model/DebugOutput.h"
#include "model/FnLayers.h"
#include "pages/CDialogDeviceInfo.h"
#include "uibase/BusyCursor.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/Prompts.h"
#include "uibase/ResourceIds.h"

#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

namespace r27 {
namespace {

// An erase that keeps what the keypad held first. `read` is the read for the backup; past it (status Ok,
// the backup on disk) comes the erase.
struct BackedUpEraseOutcome {
    // Holds the status of the whole command up to the erase: once the read succeeded, BackupFailed
    // or Cancelled are written into it.
    DownloadOutcome read;
    // Empty unless the backup was written.
    std::filesystem::path backupFile;
    FileProblem backupProblem;
    // Left as default-constructed unless read.status is still Ok on return, that is, unless the
    // erase ran.
    EraseOutcome erase;
};

// The keypad is read and the backup written in one session, and the erase sent in a second one; the
// monitor follows both as one command, the erase being the last of its exchanges.
BackedUpEraseOutcome EraseAfterBackup(CHidDevice& device, const std::filesystem::path& folder,
                                      const TransferMonitor& monitor) {
    BackedUpEraseOutcome outcome;
    // Stays 0 if the read never reported a total; then neither progress is shifted.
    std::size_t readExchanges = 0;
    const auto tell = [&monitor](const TransferProgress& progress) {
        if (monitor.progress) {
            monitor.progress(progress);
        }
    };
    // The total is raised by one to leave room for the erase: a read of 20 exchanges shows 20 of
    // 21 at its end. The read passes on the cancel request, so the user can still stop it.
    outcome.read = DownloadConfiguration(device, TransferMonitor{[&](TransferProgress progress) {
                                                                     if (progress.total > 0) {
                                                                         readExchanges = progress.total;
                                                                         progress.total += 1;
                                                                     }
                                                                     tell(progress);
                                                                 },
                                                                 monitor.cancelRequested});
    if (outcome.read.status != DeviceStatus::Ok) {
        return outcome;
    }
    // The backup step is reported with readExchanges + 1 as its total, like the read's progress,
    // so the bar stays one short of the end.
    tell(TransferProgress{TransferStep::SavingBackup, 0, 0, readExchanges, readExchanges + 1, true, {}});
    const BackupResult backup = WriteBackup(folder, DownloadedKeytable(outcome.read));
    // A failed backup stops the command before anything is erased, under a status that callers
    // treat as a failed backup.
    if (!backup) {
        outcome.read.status = DeviceStatus::BackupFailed;
        outcome.backupProblem = backup.problem;
        return outcome;
    }
    outcome.backupFile = backup.file;
    // The last point where a cancel is honoured; the erase gets no cancel callback ({}), so once
    // sent it runs to its end.
    if (monitor.cancelRequested && monitor.cancelRequested()) {
        outcome.read.status = DeviceStatus::Cancelled;
        return outcome;
    }
    // The erase's progress is shifted past the read's: with 20 read exchanges, its 1 of 1 becomes
    // 21 of 21.
    outcome.erase = EraseConfiguration(device, TransferMonitor{[&](TransferProgress progress) {
                                                                   if (progress.total > 0) {
                                                                       progress.done += readExchanges;
                                                                       progress.total += readExchanges;
                                                                   }
                                                                   tell(progress);
                                                               },
                                                               {}});
    return outcome;
}

} // namespace

DeviceCommands::DeviceCommands(CR27View& view) : view(view) {}

CommandResult DeviceCommands::Upload() {
    if (!KeypadReady() ||
        !Confirm(text::UploadQuestion, text::UploadCaption,
                 Text(text::UploadWhatGoes) + QStringLiteral("\n\n") + Text(text::UploadWhatStays))) {
        return CommandResult::NothingDone;
    }
    UploadOptions options;
    // Without a backup folder there is no transfer at all; the outcome is made to look like a
    // backup that could not be written, with ENOENT as its system error.
    options.backupFolder = BackupFolder();
    // The worker writes a copy, so that nothing it reads can change under it.
    const DeviceConfiguration configuration = view.Document().Configuration();
    UploadOutcome outcome;
    if (options.backupFolder) {
        // Run's cancel result is not needed here: a cancel shows up as the Cancelled status.
        Run(command::Upload, [&](const TransferMonitor& monitor) {
            outcome = UploadConfiguration(view.Device(), configuration, options, monitor);
        });
    } else {
        outcome.status = DeviceStatus::BackupFailed;
        outcome.backupProblem = FileProblem{FileProblem::Kind::System, ENOENT, 0};
    }
    NoteAccess(outcome);
    if (outcome.status == DeviceStatus::Cancelled) {
        return CommandResult::NothingDone;
    }
    if (outcome.status == DeviceStatus::BackupFailed) {
        // The message names the real folder, or the placeholder path when none could be found.
        const QString folder = options.backupFolder ? ShownPath(*options.backupFolder)
                                                    : QStringLiteral("$XDG_DATA_HOME/r27-editor/backups");
        ShowMessageBox(
            MessageBoxRequest{&view, Text(text::BackupCaption),
                              Text(text::BackupNotSaved)
                                  .arg(folder, FileProblemText(outcome.backupProblem, view.LanguageTag())),
                              QMessageBox::Warning});
        return CommandResult::NothingDone;
    }
    // Cancelled and BackupFailed were handled above, so only NoKeypad and UsbError show a message
    // here, the latter with what became of the keypad and its backup.
    if (!ReportFailure(outcome, UploadFailureText(outcome))) {
        return CommandResult::NothingDone;
    }
    // Nothing was erased or written: no erase answer to read.
    if (outcome.alreadyHeld) {
        view.Document().NoteUploaded();
        Message(text::KeypadAlreadyHolds, text::TransferDoneCaption, QMessageBox::Information,
                QMessageBox::Ok, Text(text::UploadWhatStays));
        return CommandResult::Done;
    }
    // A keypad that refused to erase was not written to; saying "transferred" would be untrue.
    if (outcome.erase.Refused()) {
        ShowEraseRefusal(outcome.erase.reasonCode,
                         Text(text::UploadRefusedNothingWritten).arg(ShownPath(outcome.backupFile)));
        return CommandResult::NothingDone;
    }
    // The document is marked as uploaded only here and for a keypad that already held the
    // configuration.
    view.Document().NoteUploaded();
    Message(text::TransferDone, text::TransferDoneCaption, QMessageBox::Information, QMessageBox::Ok,
            Text(text::UploadWhatStays) + QStringLiteral("\n\n") +
                Text(text::BackupSaved).arg(ShownPath(outcome.backupFile)));
    return CommandResult::Done;
}

CommandResult DeviceCommands::Download() {
    // The unsaved-changes question comes after the keypad check; answering it with cancel ends the
    // command before anything is read.
    if (!KeypadReady() || !view.SaveOrDiscardChanges()) {
        return CommandResult::NothingDone;
    }
    DownloadOutcome outcome;
    const bool cancelled = Run(command::Download, [&](const TransferMonitor& monitor) {
        outcome = DownloadConfiguration(view.Device(), monitor);
    });
    NoteAccess(outcome);
    // Both ways of cancelling are checked, the dialog's answer and the outcome's status.
    if (cancelled || outcome.status == DeviceStatus::Cancelled) {
        return CommandResult::NothingDone;
    }
    if (!ReportFailure(outcome, Text(text::DownloadFailedEditorUnchanged))) {
        return CommandResult::NothingDone;
    }
    // The keypad's layers and macros, and the settings whose requests were answered, become the document
    // as one step.
    EditorFileState asRead = view.Document().State();
    // Starting from the document's current state keeps every field the keypad does not tell; the
    // configuration is replaced as a whole, and ApplyDownloadAnswers fills in the answered
    // settings.
    asRead.configuration = outcome.configuration;
    ApplyDownloadAnswers(outcome, asRead);
    // Settings the keypad did not tell keep what the editor showed, which is not what the keypad holds: the
    // editor stays changed until it is saved, and says which they are.
    const bool complete = AllSettingsDownloaded(outcome);
    view.NoteFnCopiesCompleted(view.Document().Download(asRead, complete));
    if (!complete) {
        QStringList kept;
        // If only lockKeysOk is false, the list holds just the lock-keys name.
        for (const auto& [answered, name] :
             {std::pair{outcome.pointingDeviceOk, text::SettingsPointingDevice},
              std::pair{outcome.informationOk, text::SettingsCustomBytes},
              std::pair{outcome.lockKeysOk, text::SettingsLockKeys}}) {
            if (!answered) {
                kept.append(Text(name));
            }
        }
        ShowMessageBox(MessageBoxRequest{
            &view, Text(text::DownloadIncompleteCaption),
            Text(text::DownloadSettingsKept).arg(kept.join(QStringLiteral(", "))), QMessageBox::Warning});
        // Done although the download was incomplete, because the document did change.
        return CommandResult::Done;
    }
    const auto& macros = view.Document().Configuration().macros;
    // The message reports how many macros are in use.
    const auto inUse = std::count_if(macros.begin(), macros.end(), IsMacroInUse);
    ShowMessageBox(MessageBoxRequest{&view, WithoutMnemonic(Text(command::Download)),
                                     Text(text::DownloadWhatWasRead).arg(inUse), QMessageBox::Information});
    return CommandResult::Done;
}

void DeviceCommands::Erase() {
    if (!KeypadReady()) {
        return;
    }
    // The folder is found before the question, so that the question names where the backup will
    // go.
    const std::optional<std::filesystem::path> folder = BackupFolder();
    const QString shownFolder =
        folder ? ShownPath(*folder) : QStringLiteral("$XDG_DATA_HOME/r27-editor/backups");
    if (!Confirm(text::EraseQuestion, text::EraseCaption, Text(text::EraseBackupFirst).arg(shownFolder))) {
        return;
    }
    BackedUpEraseOutcome outcome;
    if (folder) {
        Run(command::Erase, [&](const TransferMonitor& monitor) {
            outcome = EraseAfterBackup(view.Device(), *folder, monitor);
        });
    } else {
        outcome.read.status = DeviceStatus::BackupFailed;
        outcome.backupProblem = FileProblem{FileProblem::Kind::System, ENOENT, 0};
    }
    NoteAccess(outcome.read);
    // Every status is covered; NoKeypad and UsbError here come from the read, so nothing was
    // erased.
    switch (outcome.read.status) {
    case DeviceStatus::Cancelled:
        return;
    case DeviceStatus::BackupFailed:
        ShowMessageBox(MessageBoxRequest{
            &view, Text(text::BackupCaption),
            Text(text::EraseBackupNotSaved)
                .arg(shownFolder, FileProblemText(outcome.backupProblem, view.LanguageTag())),
            QMessageBox::Warning});
        return;
    case DeviceStatus::NoKeypad:
    case DeviceStatus::UsbError:
        ReportFailure(outcome.read, Text(text::EraseBackupNotRead));
        return;
    case DeviceStatus::Ok:
        break;
    }
    // From here on, the backup is on disk and the erase was sent.
    const EraseOutcome& erase = outcome.erase;
    NoteAccess(erase);
    const QString backupKept = Text(text::BackupSaved).arg(ShownPath(outcome.backupFile));
    if (erase.status == DeviceStatus::NoKeypad) {
        // A default outcome gives the plain no-device message, without access details.
        ShowKeypadMissing(DeviceOutcome{});
        return;
    }
    // A failed exchange leaves the answer as sent (0xFF), which then reads as a refusal without a reason.
    if (erase.exchangeFailed) {
        // Execution goes on: the answer is left at 0xFF, so the refusal message follows with no
        // informative text, because the backup note went with the USB error.
        ShowUsbError(erase, backupKept);
    }
    // An answer code of 0 means the keypad erased its configuration.
    if (erase.answerCode == 0) {
        Message(text::OperationDone, text::OperationDoneCaption, QMessageBox::Information, QMessageBox::Ok,
                backupKept);
    } else {
        ShowEraseRefusal(erase.reasonCode,
                         erase.exchangeFailed
                             ? QString()
                             : Text(text::UploadRefusedNothingWritten).arg(ShownPath(outcome.backupFile)));
    }
}

void DeviceCommands::ShowInformation() {
    if (!KeypadReady()) {
        return;
    }
    DeviceOutcome probe;
    {
        // The busy cursor is scoped to the probe, so it is gone before any message opens.
        const BusyCursor busyCursor;
        probe = ProbeKeypad(view.Device());
    }
    NoteAccess(probe);
    if (probe.status == DeviceStatus::NoKeypad) {
        ShowKeypadMissing(DeviceOutcome{});
        return;
    }
    // A keypad that cannot be opened for reading and writing answers nothing: an empty dialog would not say
    // why, the USB error does (and, where permissions are why, how to give access).
    if (probe.noAccess) {
        ShowUsbError(probe);
        return;
    }
    // The dialog is given the view's device and reads the information itself.
    CDialogDeviceInfo dialog(&view);
    dialog.device = &view.Device();
    dialog.exec();
}

std::optional<EditorFileState> DeviceCommands::ReadAside(int commandId) {
    if (!KeypadReady()) {
        return std::nullopt;
    }
    // A separate device object on the same backend, with the same answer timeout, so the transfer
    // never touches the editor's device object.
    CHidDevice keypad(view.Backend(), view.Device().AnswerTimeout());
    DownloadOutcome outcome;
    const bool cancelled = Run(
        commandId, [&](const TransferMonitor& monitor) { outcome = DownloadConfiguration(keypad, monitor); });
    NoteAccess(outcome);
    // Cancelled is checked before ReportFailure, so a cancel shows no message; ReportFailure gets
    // no informative text here.
    if (cancelled || outcome.status == DeviceStatus::Cancelled || !ReportFailure(outcome)) {
        return std::nullopt;
    }
    // Unlike Download, which keeps the editor's values for unanswered settings, this fails the
    // whole read.
    if (!AllSettingsDownloaded(outcome)) {
        ShowUsbError(outcome);
        return std::nullopt;
    }
    // Compared as the editor would hold it after a download.
    EditorFileState state = DownloadedState(outcome);
    // The Fn copies are completed as a download would complete them.
    CompleteFnCopies(state.configuration);
    return state;
}

// busy is set before the progress dialog opens, and the scope guard clears it on every way out.
bool DeviceCommands::Run(int commandId, const std::function<void(const TransferMonitor&)>& transfer) {
    busy = true;
    const auto done = qScopeGuard([this] { busy = false; });
    return RunTransfer(&view, view.LanguageTag(), Text(commandId), transfer);
}

// Cancelled and BackupFailed return false without a message; the callers give their own message
// for those.
bool DeviceCommands::ReportFailure(const DeviceOutcome& outcome, const QString& informativeText) {
    switch (outcome.status) {
    case DeviceStatus::NoKeypad:
        ShowKeypadMissing(DeviceOutcome{});
        return false;
    case DeviceStatus::UsbError:
        ShowUsbError(outcome, informativeText);
        return false;
    case DeviceStatus::Cancelled:
    case DeviceStatus::BackupFailed:
        return false;
    case DeviceStatus::Ok:
        break;
    }
    return true;
}

void DeviceCommands::ShowUsbError(const DeviceOutcome& outcome, const QString& informativeText) {
    // What the backend knows beyond "no answer" (an emulated keypad's state file), naming the file.
    QString shown = informativeText;
    // The backend's reason comes after the caller's text, with a blank line between them when both
    // are there.
    if (const std::string reason = view.Backend().FailureReason(); !reason.empty()) {
        shown += (shown.isEmpty() ? QString() : QStringLiteral("\n\n")) + QString::fromStdString(reason);
    }
    Message(text::UsbError, text::UsbErrorCaption, QMessageBox::Warning, QMessageBox::Ok, shown,
            outcome.accessDenied ? Text(text::KeypadAccessDenied) : QString());
}

QString DeviceCommands::UploadFailureText(const UploadOutcome& outcome) const {
    // Only a USB error gets extra text; for any other status the result is empty.
    if (outcome.status != DeviceStatus::UsbError) {
        return QString();
    }
    // A failure while reading means the keypad was not yet changed and no backup exists.
    if (outcome.stage == UploadStage::Reading) {
        return Text(text::BackupNotRead);
    }
    QString result;
    // Here the result may hold the block that read back differently, the backup's path, both
    // joined by a blank line, or be empty.
    if (outcome.differingBlock) {
        result = Text(text::ReadBackDiffers).arg(*outcome.differingBlock);
    }
    if (!outcome.backupFile.empty()) {
        result += (result.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                  Text(text::UploadFailedBackupKept).arg(ShownPath(outcome.backupFile));
    }
    return result;
}

QString DeviceCommands::Text(int id) const {
    return LoadLangString(static_cast<std::uint16_t>(id), view.LanguageTag());
}

QMessageBox::StandardButton DeviceCommands::Message(int textId, int captionId, QMessageBox::Icon icon,
                                                    QMessageBox::StandardButtons buttons,
                                                    const QString& informativeText,
                                                    const QString& detailedText) {
    return ShowMessageBox(MessageBoxRequest{&view, Text(captionId), Text(textId), icon, buttons,
                                            informativeText, detailedText});
}

// Any answer other than OK, including closing the box, counts as no.
bool DeviceCommands::Confirm(int questionId, int captionId, const QString& informativeText) {
    return ShowMessageBox(MessageBoxRequest{.owner = &view,
                                            .caption = Text(captionId),
                                            .text = Text(questionId),
                                            .icon = QMessageBox::Question,
                                            .buttons = QMessageBox::Ok | QMessageBox::Cancel,
                                            .informativeText = informativeText,
                                            .defaultButton = QMessageBox::Cancel}) == QMessageBox::Ok;
}

bool DeviceCommands::KeypadReady() {
    // Asked of the system's list of devices, so that it answers at once, even while another program has
    // the keypad open.
    HidBackend& backend = view.Backend();
    const KeypadSighting sighting =
        SightKeypad(backend.Enumerate(), false,
                    [&backend](const std::string& path) { return backend.AccessCheck(path); });
    // Only Ready lets the command go on; any other presence builds an outcome just for the message
    // and the debug output.
    if (sighting.presence == KeypadPresence::Ready) {
        return true;
    }
    DeviceOutcome found;
    found.noAccess = sighting.presence == KeypadPresence::NoAccess;
    // noAccess covers every failure to open, accessDenied only a permission error.
    found.accessDenied = sighting.access == HidOpenError::PermissionDenied;
    NoteAccess(found);
    ShowKeypadMissing(found);
    return false;
}

void DeviceCommands::ShowKeypadMissing(const DeviceOutcome& found) {
    // The caption and text depend on noAccess alone; accessDenied only adds the details.
    MessageBoxRequest request{.owner = &view,
                              .caption = Text(found.noAccess ? text::UsbErrorCaption : text::NoDeviceCaption),
                              .text = Text(found.noAccess ? text::KeypadNotUsable : text::NoDevice),
                              .icon = QMessageBox::Warning,
                              .buttons = QMessageBox::Ok,
                              .detailedText = found.accessDenied ? Text(text::KeypadAccessDenied) : QString(),
                              .defaultButton = QMessageBox::Ok};
    // The Help button is relabelled to open the connection check, and is offered only when the
    // view can run one.
    if (view.CanCheckConnection()) {
        request.buttons |= QMessageBox::Help;
        request.buttonTexts = {{QMessageBox::Help, Text(text::ButtonCheckConnection)}};
    }
    // The check opens after the message box has closed.
    if (ShowMessageBox(request) == QMessageBox::Help) {
        view.CheckConnection();
    }
}

void DeviceCommands::NoteAccess(const DeviceOutcome& outcome) {
    // accessDenied comes first, so when both flags are set only the message about permissions is
    // written.
    if (outcome.accessDenied) {
        DebugOutput(
            "Keypad present, but this user may not open its HID interfaces (udev rule not installed?)\n");
    } else if (outcome.noAccess) {
        DebugOutput("Keypad present, but its HID interfaces could not be opened for reading and writing\n");
    }
}

void DeviceCommands::ShowEraseRefusal(std::uint8_t reasonCode, const QString& informativeText) {
    // The refusal reason comes as UTF-8 in the view's language and is converted with its explicit
    // length.
    const std::string_view reason = EraseReasonText(reasonCode, TextLanguageOf(view.LanguageTag()));
    ShowMessageBox(
        MessageBoxRequest{&view, Text(text::ErrorCaption),
                          Text(text::ErrorOccurred) + QStringLiteral(": ") +
                              QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size())),
                          QMessageBox::Critical, QMessageBox::Ok, informativeText});
}

} // namespace r27
