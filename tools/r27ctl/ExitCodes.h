#pragma once

namespace r27ctl {

// What the tool returns, so that scripts can tell the kinds of failure apart.
inline constexpr int ExitOk = 0;
inline constexpr int ExitUsage = 1;
inline constexpr int ExitInvalidFile = 2; // a file cannot be read, is no keytable file, or cannot be written
inline constexpr int ExitNoKeypad = 3;
inline constexpr int ExitUsbError = 4;
inline constexpr int ExitKeypadRefused = 5;

} // namespace r27ctl
