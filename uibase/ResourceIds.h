#pragma once

namespace r27 {

// Command ids of the menu and toolbar. Each command's id is also the id of its menu text and tooltip.
namespace command {
inline constexpr int New = 32772;
inline constexpr int Open = 32773;
inline constexpr int Save = 32774;
inline constexpr int Upload = 32775;
inline constexpr int Download = 32776;
inline constexpr int Erase = 32777;
inline constexpr int DeviceInfo = 32778;
inline constexpr int LanguageGerman = 32780;
inline constexpr int LanguageEnglish = 32781;
inline constexpr int ExportSheet = 32790;
inline constexpr int CompareWithKeypad = 32791;
inline constexpr int CheckConnection = 32810;
inline constexpr int SaveAs = 32792;
inline constexpr int ClearRecentFiles = 32793;
// The entries of the recent files, newest first: FirstRecentFile and the seven ids after it.
inline constexpr int FirstRecentFile = 32794;
inline constexpr int Undo = 57643;
inline constexpr int Redo = 57644;
inline constexpr int About = 57664;
inline constexpr int Exit = 57665;
// Pages by keyboard (Ctrl+Tab and Ctrl+PgDn, Ctrl+Shift+Tab and Ctrl+PgUp); they have no menu entry.
inline constexpr int NextPage = 32850;
inline constexpr int PreviousPage = 32851;
} // namespace command

// String ids of texts that are not the text of a control.
namespace text {
inline constexpr int StartupError = 100;
inline constexpr int AppTitle = 57344;
inline constexpr int MenuFile = 107;
inline constexpr int MenuLanguage = 108;
inline constexpr int MenuHelp = 109;
inline constexpr int FirstTab = 101; // the six tab texts are 101..106 in tab order
inline constexpr int DeviceInfoCaption = 130;
inline constexpr int NewProjectQuestion = 112;
inline constexpr int NewProjectCaption = 113;
inline constexpr int NoDevice = 114;
inline constexpr int NoDeviceCaption = 115;
inline constexpr int UploadQuestion = 116;
inline constexpr int UploadCaption = 117;
inline constexpr int UsbError = 118;
inline constexpr int UsbErrorCaption = 119;
inline constexpr int TransferDone = 120;
inline constexpr int KeypadAlreadyHolds = 4500;
inline constexpr int TransferDoneCaption = 121;
inline constexpr int EraseQuestion = 122;
inline constexpr int EraseCaption = 123;
inline constexpr int OperationDone = 125;
inline constexpr int OperationDoneCaption = 126;
inline constexpr int ErrorOccurred = 127;
inline constexpr int ErrorCaption = 129;
// The context menu of the number fields.
inline constexpr int EditUndo = 3101;
inline constexpr int EditCut = 3102;
inline constexpr int EditCopy = 3103;
inline constexpr int EditPaste = 3104;
inline constexpr int EditDelete = 3105;
inline constexpr int EditSelectAll = 3106;
// The keytable file commands: the question before a file is replaced, and why a file could not be opened
// or saved (the text names the file, %1, and the reason, %2).
inline constexpr int OpenFileCaption = 3201;
inline constexpr int CannotOpenFile = 3202;
inline constexpr int SaveFileCaption = 3203;
inline constexpr int CannotSaveFile = 3204;
inline constexpr int ReplaceFileQuestion = 3205;
// The reasons, %1 and %2 being their figures.
inline constexpr int FileIsFolder = 3210;
inline constexpr int FileIsNotRegular = 3211;
inline constexpr int FileIsLinkToNothing = 3212;
inline constexpr int FileTooLarge = 3213;
inline constexpr int FileIsEmpty = 3214;
inline constexpr int FileIsNoUtf16Text = 3215;
inline constexpr int FileHasTooManyLines = 3216;
inline constexpr int FileImageSizeWrong = 3217;
inline constexpr int FileDoesNotExist = 3220;
inline constexpr int FileAccessDenied = 3221;
inline constexpr int FileSystemReadOnly = 3222;
inline constexpr int FileDiskFull = 3223;
inline constexpr int FileSystemError = 3224;
// The keymap sheet and the comparison with the keypad.
inline constexpr int CompareCaption = 3300;
inline constexpr int CompareIntro = 3301;
inline constexpr int NoDifferences = 3302;
inline constexpr int SheetFormats = 3303;
inline constexpr int ExportSheetCaption = 3304;
// The keypad transfers: the steps their progress dialog shows (TransferWriting with the block, %1 of %2).
inline constexpr int TransferReading = 3501;
inline constexpr int TransferSavingBackup = 3502;
inline constexpr int TransferErasing = 3503;
inline constexpr int TransferWriting = 3504;
inline constexpr int TransferVerifying = 3505;
inline constexpr int TransferCancelling = 3506;
// The backup an upload keeps of the keypad's configuration (%1 its file or folder, %2 the reason), the
// read-back (%1 the block), and the details of a keypad that this user may not open.
inline constexpr int BackupCaption = 3510;
inline constexpr int BackupSaved = 3511;
inline constexpr int BackupNotRead = 3512;
inline constexpr int BackupNotSaved = 3513;
inline constexpr int UploadFailedBackupKept = 3514;
inline constexpr int ReadBackDiffers = 3515;
inline constexpr int KeypadAccessDenied = 3520;
// Undo and redo, and the question before unsaved changes are lost. A step's name stands for %1.
inline constexpr int MenuEdit = 3600;
inline constexpr int UndoNothing = 3601;
inline constexpr int RedoNothing = 3602;
inline constexpr int UndoStep = 3603;
inline constexpr int RedoStep = 3604;
inline constexpr int Modified = 3605;
inline constexpr int SaveChangesCaption = 3606;
inline constexpr int SaveChangesQuestion = 3607;
inline constexpr int ButtonSave = 3608;
inline constexpr int ButtonDiscard = 3609;
inline constexpr int ButtonCancel = 3610;
// The keys of Undo and Redo as their menu entries show them.
inline constexpr int UndoKeys = 3611;
inline constexpr int RedoKeys = 3612;
// The key pages: the key context menu, a swap waiting for its second key, a key's name for assistive
// technology (%1 its number, %2 its caption), and why an FN key is locked.
inline constexpr int KeyMenuClear = 3620;
inline constexpr int KeyMenuCopy = 3621;
inline constexpr int KeyMenuPaste = 3622;
inline constexpr int KeyMenuSwap = 3623;
inline constexpr int SwapPending = 3624;
inline constexpr int KeyAccessibleName = 3625;
inline constexpr int KeyNotAssigned = 3626;
inline constexpr int KeyLockedBy = 3627;
// The names of the steps: %1, %2, %3 are key numbers, layers, steps and macro numbers as each text says.
inline constexpr int StepAssignKey = 3630;
inline constexpr int StepClearKey = 3631;
inline constexpr int StepPasteKey = 3632;
inline constexpr int StepSwapKeys = 3633;
inline constexpr int StepMacroStep = 3634;
inline constexpr int StepMacroTimeOut = 3635;
inline constexpr int StepMacroMode = 3636;
inline constexpr int StepClearMacro = 3637;
inline constexpr int StepMouseSetting = 3638;
inline constexpr int StepDefaults = 3639;
inline constexpr int StepCustomByte = 3640;
inline constexpr int StepLockKey = 3641;
// A Cell macro whose time-out step is empty; the FN copies that Open or a download completed (one key, or
// %1 keys); the key dialog's reason for refusing a modifier with a function that cannot carry one.
inline constexpr int NoCellTimeout = 3700;
inline constexpr int FnCopyCompleted = 3701;
inline constexpr int FnCopiesCompleted = 3702;
inline constexpr int ModifierNeedsKeyboardKey = 3703;
// The keypad's status in the status bar (%1 a status, %2 the emulator's state file), and the connection
// check with what to do for each of its verdicts and what it says while it checks.
inline constexpr int StatusNoKeypad = 3850;
inline constexpr int StatusReady = 3851;
inline constexpr int StatusNoAccess = 3852;
inline constexpr int StatusEmulator = 3853;
inline constexpr int StatusEmulatorShort = 4501;
inline constexpr int StatusClickToCheck = 3854;
inline constexpr int CheckCaption = 3855;
inline constexpr int CheckReportLabel = 3856;
inline constexpr int CheckCopy = 3857;
inline constexpr int CheckAgain = 3858;
inline constexpr int CheckCopied = 3859;
inline constexpr int CheckReady = 3860;
inline constexpr int CheckNoKeypad = 3861;
inline constexpr int CheckUnplugged = 3862;
inline constexpr int CheckIncomplete = 3863;
inline constexpr int CheckUdevNotRunning = 3864;
inline constexpr int CheckSessionNotServed = 3865;
inline constexpr int CheckRuleNotApplied = 3866;
inline constexpr int CheckCannotOpen = 3867;
inline constexpr int CheckEmulatorUnusable = 3868;
inline constexpr int CheckRunning = 3869;
// The about box's license notice.
inline constexpr int AboutLicenseNotice = 3930;
// Texts that every window shows in its language: the key dialog's labels of the modifier and macro lists,
// a macro's name in the lists (%1 its number), the file types of the file dialogs.
inline constexpr int KeyDialogModifierLabel = 3940;
inline constexpr int KeyDialogMacroLabel = 3941;
inline constexpr int MacroName = 3942;
inline constexpr int KeytableFileType = 3943;
inline constexpr int AllFilesType = 3944;
// The editor's file and its settings: the Keypad menu, the recent files (also the caption of the message
// that a recent file is gone, %1), the question before Save replaces a file that another program changed
// (%1), a command's keys in a menu entry (%1 the letter), the name of a sheet without a file, and the
// about box (%1 the version, the backups' folder).
inline constexpr int MenuKeypad = 3810;
inline constexpr int MenuRecentFiles = 3811;
inline constexpr int RecentFileMissing = 3812;
inline constexpr int FileChangedOnDisk = 3813;
inline constexpr int ButtonReplace = 3814;
inline constexpr int KeysCtrl = 3815;
inline constexpr int KeysCtrlShift = 3816;
inline constexpr int Untitled = 3817;
inline constexpr int About = 3818;
inline constexpr int AboutVersion = 3819;
inline constexpr int AboutLicense = 3820;
inline constexpr int AboutBackups = 3821;
inline constexpr int AboutNoBackupFolder = 3822;
// Why a file is not written (refused links, files of others, files changed meanwhile; a folder or link of
// another user on the way, %1 its place), the wait for a keypad another program uses (%1 the program, %2
// its process), and what a failed or partial transfer left (%1 the backup, the settings).
inline constexpr int FileIsForeignLink = 3720;
inline constexpr int FileOfAnotherUser = 3721;
inline constexpr int FileChangedMeanwhile = 3722;
inline constexpr int TransferWaiting = 3723;
inline constexpr int DownloadFailedEditorUnchanged = 3724;
inline constexpr int UploadRefusedNothingWritten = 3725;
inline constexpr int DownloadIncompleteCaption = 3726;
inline constexpr int DownloadSettingsKept = 3727;
inline constexpr int SettingsPointingDevice = 3728;
inline constexpr int SettingsCustomBytes = 3729;
inline constexpr int SettingsLockKeys = 3730;
inline constexpr int FileWayPassesForeignFolder = 3731;
inline constexpr int FileWayPassesForeignLink = 3732;
inline constexpr int TransferWaitingFor = 3733;
// The key dialogs: the hint in the empty search field, a search without a match, the title that names the
// key (%1 the dialog's title, %2 the key's number, %3 its layer), and the headings of the key list's groups,
// one after the other in the order of the groups (letters first).
inline constexpr int KeySearchHint = 3752;
inline constexpr int KeySearchNoMatch = 3753;
inline constexpr int KeyDialogTitleForKey = 3756;
inline constexpr int FirstKeyGroupHeading = 3760;
// The macro page: recording (the Record button and the Only used box are controls with these ids), a step's
// name for assistive technology (%1 its number, %2 what it holds), the step menu and its question, the
// names of its undo steps, a list entry's mode without a list entry, and a time-out typed in milliseconds.
inline constexpr int RecordButton = 3780;
inline constexpr int RecordStop = 3781;
inline constexpr int OnlyUsedBox = 3782;
inline constexpr int RecordingNextStep = 3783;
inline constexpr int RecordingHint = 3784;
inline constexpr int RecordingSkippedKey = 3785;
inline constexpr int RecordingSkippedUnnamedKey = 3786;
inline constexpr int RecordingEnded = 3787;
inline constexpr int StepAccessibleName = 3788;
inline constexpr int StepEmpty = 3789;
inline constexpr int StepTimeOut = 3790;
inline constexpr int StepMenuInsert = 3791;
inline constexpr int StepMenuDelete = 3792;
inline constexpr int StepMenuClear = 3793;
inline constexpr int StepMenuCopy = 3794;
inline constexpr int StepMenuPaste = 3795;
inline constexpr int MacroMenuCopy = 3796;
inline constexpr int MacroMenuPaste = 3797;
inline constexpr int InsertStepCaption = 3798;
inline constexpr int InsertStepQuestion = 3799;
inline constexpr int StepRecordMacro = 3800;
inline constexpr int StepInsertMacroStep = 3801;
inline constexpr int StepDeleteMacroStep = 3802;
inline constexpr int StepClearMacroStep = 3803;
inline constexpr int StepPasteMacroStep = 3804;
inline constexpr int StepPasteMacro = 3805;
inline constexpr int MacroListOtherMode = 3806;
inline constexpr int TimeOutRefused = 3807;
inline constexpr int TimeOutRounded = 3808;
// The keyboard's ways: the key dialogs' capture field (its text while empty, and its name), a key that no
// capture takes (%1 its name), the step dialog's title (%1 the dialog's title, %2 the step, %3 the macro),
// its "then next step" box, a recording that filled step 31 (%1 the steps recorded), the time-out
// field's label, and the names of the page tabs and of a transfer's progress.
inline constexpr int CaptureField = 4100;
inline constexpr int KeyNotCapturable = 4101;
inline constexpr int UnnamedKeyNotCapturable = 4102;
inline constexpr int StepKeyNotCapturable = 4103;
inline constexpr int UnnamedStepKeyNotCapturable = 4104;
inline constexpr int StepDialogTitle = 4105;
inline constexpr int NextStepBox = 4106;
inline constexpr int RecordingMacroFull = 4107;
inline constexpr int TimeOutLabel = 4108;
inline constexpr int PageTabsName = 4109;
inline constexpr int ProgressName = 4110;
// What the keypad commands say about what they move: what an upload writes and what stays in the file,
// what erase keeps first (%1 the backup folder) and what stops it, a keypad that is missing or cannot be
// opened with the button that leads to the connection check, and what a download read (%1 the macros in
// use).
inline constexpr int UploadWhatGoes = 3960;
inline constexpr int UploadWhatStays = 3961;
inline constexpr int EraseBackupFirst = 3962;
inline constexpr int EraseBackupNotRead = 3963;
inline constexpr int EraseBackupNotSaved = 3964;
inline constexpr int ButtonCheckConnection = 3965;
inline constexpr int KeypadNotUsable = 3966;
inline constexpr int DownloadWhatWasRead = 3967;
// A save refused because the folder (%1) may not be written, whatever the file itself allows.
inline constexpr int FileFolderNotWritable = 3225;
} // namespace text

// Control ids shared by several windows.
namespace control {
inline constexpr int IdOk = 1; // the OK button of a dialog template without a string of its own
inline constexpr int Ok = 1044;
inline constexpr int Close = 1028;
// The note on the pages whose settings the keypad does not take (its text has the same id).
inline constexpr int FileOnlyNote = 1080;
inline constexpr int TabControl = 1000;
inline constexpr int DeviceInfoList = 1054;
} // namespace control

} // namespace r27
