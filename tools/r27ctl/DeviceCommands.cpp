#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "device/link/CHidDevice.h"
#include "device/link/Transfers.h"
#include "device/watch/BackendFactory.h"
#include "files/KeypadBackups.h"
#include "files/KeytableFiles.h"
#include "model/EditorFileState.h"
#include "model/FnLayers.h"
#include "model/PrintableText.h"
#include "tools/r27ctl/Arguments.h"
#include "tools/r27ctl/Command.h"
#include "tools/r27ctl/ConfigurationSources.h"
#include "tools/r27ctl/DeviceMessages.h"
#include "tools/r27ctl/ExitCodes.h"

namespace r27ctl {
namespace {

// The backend and the device object of one command.
struct Keypad {
    std::unique_ptr<r27::HidBackend> backend;
    std::unique_ptr<r27::CHidDevice> device;

    // Why an emulated keypad failed, which a real one cannot tell: its state file.
    std::string EmulatorError() const { return backend->FailureReason(); }
};

std::optional<Keypad> Connect(std::ostream& err) {
    std::string error;
    Keypad keypad;
    // Said once, however often the command has to wait.
    auto said = std::make_shared<bool>(false);
    keypad.backend = r27::CreateBackendFromEnvironment(error, [said, &err](const r27::KeypadHolder& holder) {
        if (!std::exchange(*said, true)) {
            err << WaitingText(holder) << std::endl;
        }
    });
    if (!keypad.backend) {
        err << "r27ctl: " << error << "\n";
        return std::nullopt;
    }
    keypad.device = std::make_unique<r27::CHidDevice>(*keypad.backend);
    return keypad;
}

// Reports a transport failure; Ok gives nothing to report and returns ExitOk.
int ReportStatus(const r27::DeviceOutcome& outcome, const Keypad& keypad, std::ostream& err) {
    switch (outcome.status) {
    case r27::DeviceStatus::Ok:
        return ExitOk;
    case r27::DeviceStatus::NoKeypad:
        err << DeviceText::NoKeypad << "\n";
        return ExitNoKeypad;
    case r27::DeviceStatus::UsbError:
        err << DeviceText::UsbError << "\n";
        if (outcome.accessDenied) {
            err << PermissionHelp << "\n";
        } else if (outcome.noAccess) {
            err << OpenFailedHint << "\n";
        }
        if (const std::string reason = keypad.EmulatorError(); !reason.empty()) {
            err << "r27ctl: " << reason << "\n";
        }
        return ExitUsbError;
    case r27::DeviceStatus::Cancelled:
    case r27::DeviceStatus::BackupFailed:
        break;
    }
    return ExitUsbError;
}

void ReportRefusal(std::uint8_t reason, std::ostream& err) {
    err << DeviceText::ErrorOccurred << ": " << r27::EraseReasonText(reason) << "\n";
}

// Asks on the terminal unless --yes was given. Without a terminal nothing is overwritten unasked. The
// question goes to err so that it is seen even when the output is redirected.
bool Confirmed(std::string_view question, bool yes, std::ostream& err) {
    if (yes) {
        return true;
    }
    if (::isatty(STDIN_FILENO) == 0) {
        err << "r27ctl: " << question << "\nr27ctl: not asked without a terminal; give --yes to go ahead\n";
        return false;
    }
    err << question << " [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}

// The settings whose requests a download's keypad did not answer, named for a message; empty when it
// answered every one.
std::string UnansweredSettings(const r27::DownloadOutcome& outcome) {
    std::string missing;
    for (const auto& [answered, what] :
         {std::pair{outcome.pointingDeviceOk, "pointing-device settings"},
          std::pair{outcome.informationOk, "custom bytes"}, std::pair{outcome.lockKeysOk, "lock keys"}}) {
        if (!answered) {
            missing += (missing.empty() ? "" : ", ") + std::string(what);
        }
    }
    return missing;
}

// ReadKeypad, telling the caller which settings went unanswered when `settings` lets the read go on.
int ReadKeypadInto(r27::EditorFileState& state, bool settings, std::ostream& err, std::string& unanswered) {
    auto keypad = Connect(err);
    if (!keypad) {
        return ExitUsbError;
    }
    const r27::DownloadOutcome outcome = r27::DownloadConfiguration(*keypad->device);
    if (const int status = ReportStatus(outcome, *keypad, err); status != ExitOk) {
        return status;
    }
    unanswered = UnansweredSettings(outcome);
    if (settings && !unanswered.empty()) {
        err << DeviceText::UsbError << "\nr27ctl: the keypad did not tell its " << unanswered << "\n";
        return ExitUsbError;
    }
    state = r27::DownloadedState(outcome);
    r27::CompleteFnCopies(state.configuration);
    return ExitOk;
}

// After a failed upload: what became of the keypad, and where its previous configuration is.
void ReportUploadFailure(const r27::UploadOutcome& outcome, std::ostream& err) {
    if (outcome.differingBlock) {
        err << "r27ctl: block " << *outcome.differingBlock << " did not read back as it was written\n";
    }
    if (outcome.stage == r27::UploadStage::Reading && outcome.status == r27::DeviceStatus::UsbError) {
        err << BackupText::ReadFailed << "\n";
    }
    if (!outcome.backupFile.empty()) {
        err << BackupText::Saved << r27::DisplayPath(outcome.backupFile) << "\n";
        // An erase that went unanswered may still have been carried out; a refused one was not.
        const bool eraseUnanswered =
            outcome.stage == r27::UploadStage::Erasing && outcome.status == r27::DeviceStatus::UsbError;
        if (outcome.stage >= r27::UploadStage::Writing || eraseUnanswered) {
            err << BackupText::KeypadChanged << "\n";
        }
    }
}

} // namespace

int RunInfo(CommandArgs args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        return ExitUsage;
    }
    auto keypad = Connect(err);
    if (!keypad) {
        return ExitUsbError;
    }
    const r27::InformationOutcome outcome = r27::ReadDeviceInformation(*keypad->device);
    if (const int status = ReportStatus(outcome, *keypad, err); status != ExitOk) {
        return status;
    }
    for (const std::string& line : outcome.lines) {
        out << line << "\n";
    }
    return ExitOk;
}

int RunUpload(CommandArgs args, std::ostream& out, std::ostream& err) {
    const auto arguments = ParseArguments(args, {"--yes", "--no-backup"}, 1);
    if (!arguments) {
        return ExitUsage;
    }
    const bool yes = arguments->Has("--yes");
    const bool noBackup = arguments->Has("--no-backup");
    const auto read = r27::ReadKeytableFile(std::string(arguments->operands[0]));
    if (!read) {
        err << "r27ctl: " << read.error << "\n";
        return ExitInvalidFile;
    }
    r27::UploadOptions options;
    if (!noBackup) {
        options.backupFolder = r27::BackupFolder();
        if (!options.backupFolder) {
            err << "r27ctl: no folder for the backup: neither XDG_DATA_HOME nor HOME is an absolute path "
                   "(--no-backup uploads without one)\n";
            return ExitInvalidFile;
        }
    }
    if (!Confirmed(DeviceText::UploadQuestion, yes, err)) {
        return ExitDeclined;
    }
    auto keypad = Connect(err);
    if (!keypad) {
        return ExitUsbError;
    }
    // What the editor would upload after opening the file.
    r27::EditorFileState state = r27::EditorFileState::FromKeytable(*read.content);
    r27::CompleteFnCopies(state.configuration);

    const r27::UploadOutcome outcome =
        r27::UploadConfiguration(*keypad->device, state.configuration, options);
    if (outcome.status == r27::DeviceStatus::BackupFailed) {
        err << "r27ctl: cannot save the backup: " << outcome.backupError << "\n"
            << BackupText::NotSaved << "\n";
        return ExitInvalidFile;
    }
    if (const int status = ReportStatus(outcome, *keypad, err); status != ExitOk) {
        ReportUploadFailure(outcome, err);
        return status;
    }
    if (outcome.erase.Refused()) {
        ReportRefusal(outcome.erase.reasonCode, err);
        err << DeviceText::NothingWritten << "\n";
        ReportUploadFailure(outcome, err);
        return ExitKeypadRefused;
    }
    if (outcome.alreadyHeld) {
        out << DeviceText::AlreadyHeld << "\n";
        return ExitOk;
    }
    if (!outcome.backupFile.empty()) {
        out << BackupText::Saved << r27::DisplayPath(outcome.backupFile) << "\n";
    }
    out << DeviceText::UploadDone << "\n";
    return ExitOk;
}

int RunDownload(CommandArgs args, std::ostream& /*out*/, std::ostream& err) {
    if (args.size() != 1 || (args[0].starts_with("-") && args[0] != "-")) {
        return ExitUsage;
    }
    // What the editor holds after a download from a fresh start; a page whose request failed keeps its
    // fresh-start values, and the user is told which.
    r27::EditorFileState state;
    std::string unanswered;
    if (const int status = ReadKeypadInto(state, false, err, unanswered); status != ExitOk) {
        return status;
    }
    const std::string file(args[0]);
    const std::string error = r27::WriteKeytableFile(file, state.BuildKeytable());
    if (!error.empty()) {
        err << "r27ctl: " << error << "\n";
        return ExitInvalidFile;
    }
    if (!unanswered.empty()) {
        err << "r27ctl: the keypad did not tell its " << unanswered << "; " << r27::DisplayPath(file)
            << " holds their fresh-start values\n";
    }
    return ExitOk;
}

int ReadKeypad(r27::EditorFileState& state, bool settings, std::ostream& err) {
    std::string unanswered;
    return ReadKeypadInto(state, settings, err, unanswered);
}

int RunErase(CommandArgs args, std::ostream& out, std::ostream& err) {
    const auto arguments = ParseArguments(args, {"--yes"}, 0);
    if (!arguments) {
        return ExitUsage;
    }
    const bool yes = arguments->Has("--yes");
    if (!Confirmed(DeviceText::EraseQuestion, yes, err)) {
        return ExitDeclined;
    }
    auto keypad = Connect(err);
    if (!keypad) {
        return ExitUsbError;
    }
    const r27::EraseOutcome outcome = r27::EraseConfiguration(*keypad->device);
    if (outcome.status == r27::DeviceStatus::NoKeypad) {
        return ReportStatus(outcome, *keypad, err);
    }
    // A failed exchange is reported, and then the untouched answer as the keypad's verdict, as the editor
    // does.
    const int status = ReportStatus(outcome, *keypad, err);
    if (outcome.answerCode != 0) {
        ReportRefusal(outcome.reasonCode, err);
        return status != ExitOk ? status : ExitKeypadRefused;
    }
    out << DeviceText::EraseDone << "\n";
    return status;
}

} // namespace r27ctl
