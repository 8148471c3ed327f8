#pragma once

#include <cstdint>

namespace r27 {

// The vocabulary recognises a pressed key by the scan code that Windows keyboard messages report: the
// set-1 make code in bits 0-7 and 0x100 for an extended key. Other platforms report their own key numbers;
// these functions bring them into that form. A key that Windows has no scan code for gives 0, which no
// vocabulary row has.

// QKeyEvent::nativeScanCode() of the running platform, in the Windows form.
std::uint16_t WindowsScanCodeFromNative(std::uint32_t nativeScanCode);

// A Linux input-event key code (KEY_*), in the Windows form.
std::uint16_t WindowsScanCodeFromEvdev(std::uint32_t evdevCode);

// X11 and Wayland report XKB keycodes, which are the evdev codes shifted by this much.
inline constexpr std::uint32_t XkbKeycodeOffset = 8;

} // namespace r27
