#include "pages/NativeScanCode.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <utility>

namespace r27 {

namespace {

// Linux key codes (linux/input-event-codes.h) paired with what Windows reports for the same key. The main
// block of the PC keyboard has evdev code = set-1 make code; the rest is listed key by key.
//
// The Print Screen key is one evdev key (KEY_SYSRQ). Windows reports it as 0x54 when Alt is held (SysRq)
// and as 0x137 otherwise; the vocabulary knows the key only as 0x54, so that is the form taken here.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 35> ExtraKeys{{
    {69, 0x145},  // KEY_NUMLOCK: the make code 0x45 belongs to Pause on Windows
    {86, 0x56},   // KEY_102ND
    {87, 0x57},   // KEY_F11
    {88, 0x58},   // KEY_F12
    {96, 0x11C},  // KEY_KPENTER
    {97, 0x11D},  // KEY_RIGHTCTRL
    {98, 0x135},  // KEY_KPSLASH
    {99, 0x54},   // KEY_SYSRQ (Print Screen)
    {100, 0x138}, // KEY_RIGHTALT
    {102, 0x147}, // KEY_HOME
    {103, 0x148}, // KEY_UP
    {104, 0x149}, // KEY_PAGEUP
    {105, 0x14B}, // KEY_LEFT
    {106, 0x14D}, // KEY_RIGHT
    {107, 0x14F}, // KEY_END
    {108, 0x150}, // KEY_DOWN
    {109, 0x151}, // KEY_PAGEDOWN
    {110, 0x152}, // KEY_INSERT
    {111, 0x153}, // KEY_DELETE
    {119, 0x45},  // KEY_PAUSE
    {125, 0x15B}, // KEY_LEFTMETA
    {126, 0x15C}, // KEY_RIGHTMETA
    {127, 0x15D}, // KEY_COMPOSE (Menu)
    {183, 0x64},  // KEY_F13 ... KEY_F24: Windows has scan codes for them, the vocabulary has none
    {184, 0x65},  {185, 0x66}, {186, 0x67}, {187, 0x68}, {188, 0x69}, {189, 0x6A},
    {190, 0x6B},  {191, 0x6C}, {192, 0x6D}, {193, 0x6E}, {194, 0x76}, // KEY_F24
}};

constexpr std::uint32_t LastMainBlockKey = 83; // KEY_KPDOT

} // namespace

std::uint16_t WindowsScanCodeFromEvdev(std::uint32_t evdevCode) {
    const auto extra = std::find_if(ExtraKeys.begin(), ExtraKeys.end(),
                                    [evdevCode](const auto& pair) { return pair.first == evdevCode; });
    if (extra != ExtraKeys.end()) {
        return extra->second;
    }
    if (evdevCode >= 1 && evdevCode <= LastMainBlockKey) {
        return static_cast<std::uint16_t>(evdevCode);
    }
    return 0;
}

std::uint16_t WindowsScanCodeFromNative(std::uint32_t nativeScanCode) {
#if defined(Q_OS_WIN)
    return static_cast<std::uint16_t>(nativeScanCode & 0x1FF);
#elif defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (nativeScanCode < XkbKeycodeOffset) {
        return 0;
    }
    return WindowsScanCodeFromEvdev(nativeScanCode - XkbKeycodeOffset);
#else
    Q_UNUSED(nativeScanCode);
    return 0;
#endif
}

} // namespace r27
