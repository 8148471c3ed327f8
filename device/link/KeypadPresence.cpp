#include "device/link/KeypadPresence.h"

#include <algorithm>
#include <set>

#include "device/link/CHidDevice.h"

namespace r27 {

KeypadPresence LearnKeypadPresence(HidBackend& backend) {
    std::set<std::string> seenPaths;
    std::size_t counted = 0;
    std::string configPath;
    for (const HidInterfaceInfo& info : backend.Enumerate()) {
        if (!seenPaths.insert(info.path).second || info.attributes.vendorId != KeypadVendorId ||
            info.attributes.productId != KeypadProductId) {
            continue;
        }
        const auto name = std::find(InterfaceNames.begin(), InterfaceNames.end(), info.interfaceName);
        if (name == InterfaceNames.end()) {
            continue;
        }
        ++counted;
        // With two keypads, a command talks to the interface enumerated last.
        if (static_cast<std::size_t>(name - InterfaceNames.begin()) == ConfigInterfaceSlot) {
            configPath = info.path;
        }
    }
    if (counted < InterfaceSlotCount || configPath.empty()) {
        return KeypadPresence::NoKeypad;
    }
    return backend.AccessCheck(configPath) == HidOpenError::None ? KeypadPresence::Ready
                                                                 : KeypadPresence::NoAccess;
}

} // namespace r27
