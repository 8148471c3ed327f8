#pragma once

namespace r27ctl {

// What the tool returns, so that scripts can tell the kinds of failure apart.
inline constexpr int ExitOk = 0;
inline constexpr int ExitUsage = 1;
inline constexpr int ExitInvalidFile = 2; // a file cannot be read, is no keytable file, or cannot be written
inline constexpr int ExitNoKeypad = 3;
inline constexpr int ExitUsbError = 4;
inline constexpr int ExitKeypadRefused = 5;
// A keypad command did what it was asked (upload and erase: the keypad was changed), but what it had to
// say could not be written; never ExitInvalidFile, which promises that nothing was sent.
inline constexpr int ExitOutputLost = 6;
// A command that stops because its question was not answered yes: the tool exits with ExitUsage, but the
// command has already said why, so no usage text follows.
inline constexpr int ExitDeclined = 0x100 | ExitUsage;
// diff found differences: the tool exits with ExitUsage's 1, without the usage text, and like a success an
// output that could not be written turns it into the command's output-lost status.
inline constexpr int ExitDiffers = 0x200 | ExitUsage;

} // namespace r27ctl
