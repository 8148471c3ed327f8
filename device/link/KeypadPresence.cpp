/*
 * Derives the keypad's presence from one enumeration without opening any interface. SightKeypad
 * keeps the interfaces with the keypad's ids, files each by its interface name into the slot of
 * InterfaceNames, and asks the access question for the configuration slot only.
 * LearnKeypadPresence feeds it a backend's enumeration and AccessCheck.
 */
#include "device/link/KeypadPresence.h"

#include <algorithm>
#include <set>

namespace r27 {

bool KeypadSighting::Complete() const {
    return std::none_of(paths.begin(), paths.end(), [](const std::string& path) { return path.empty(); });
}

KeypadSighting SightKeypad(const std::vector<HidInterfaceInfo>& interfaces, bool deviceSeen,
                           const AccessQuestion& access) {
    KeypadSighting sighting;
    sighting.found = deviceSeen;
    std::set<std::string> seenPaths;
    for (const HidInterfaceInfo& info : interfaces) {
        // hidraw lists one entry per top-level collection, all under the same path.
        if (!seenPaths.insert(info.path).second || info.attributes.vendorId != KeypadVendorId ||
            info.attributes.productId != KeypadProductId) {
            continue;
        }
        sighting.found = true;
        const auto name = std::find(InterfaceNames.begin(), InterfaceNames.end(), info.interfaceName);
        if (name != InterfaceNames.end()) {
            // With two keypads, a later interface of the same name overwrites the slot, so the
            // last one enumerated wins.
            sighting.paths[static_cast<std::size_t>(name - InterfaceNames.begin())] = info.path;
        }
    }
    if (!sighting.found) {
        return sighting;
    }
    if (const std::string& config = sighting.paths[ConfigInterfaceSlot]; !config.empty()) {
        sighting.access = access(config);
    }
    // An unset access (no configuration path) differs from None, so deviceSeen without interfaces
    // gives NoAccess.
    sighting.presence = sighting.Complete() && sighting.access == HidOpenError::None
                            ? KeypadPresence::Ready
                            : KeypadPresence::NoAccess;
    return sighting;
}

KeypadPresence LearnKeypadPresence(HidBackend& backend) {
    return SightKeypad(backend.Enumerate(), false,
                       [&backend](const std::string& path) { return backend.AccessCheck(path); })
        .presence;
}

} // namespace r27
