#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "device/check/SystemFiles.h"
#include "device/check/UsbDevices.h"
#include "device/link/KeypadPresence.h"

namespace r27 {

// What is known of the keypad on the machine's USB bus and of its device nodes.

struct KeypadOnTheBus {
    // Every USB device with the keypad's ids, by place.
    std::vector<UsbDeviceFacts> keypads;
    // The first of them, as the one rule of the presence sees it; its paths are the nodes' system names.
    KeypadSighting sighting;
};

// The look that the window's status takes and the connection check explains: the keypad's devices from
// `devices`, its interfaces' hidraw nodes by their names, and `access` asked for the configuration
// interface's node (by its system name, e.g. /dev/hidraw5).
KeypadOnTheBus LookAtMachine(UsbDeviceSource& devices, std::uint16_t vendorId, std::uint16_t productId,
                             const AccessQuestion& access);

// A device node's rights as the check weighs them, or why they could not be had.
struct NodeRightsFacts {
    std::string node; // the system's name, e.g. /dev/hidraw5
    std::optional<NodeAccessRights> rights;
    int error = 0; // errno of the failed look when there are no rights
};
NodeRightsFacts ReadNodeRights(const std::filesystem::path& root, const std::string& node);

// What the check adds to the look, to explain it.
struct KeypadNodeFacts {
    // The hidraw nodes that the system names for the first keypad's interfaces but that are not in /dev.
    std::vector<std::string> missing;
    // The configuration interface's node that the presence asked about, when there is one.
    std::optional<NodeRightsFacts> config;
};
KeypadNodeFacts ExamineKeypadNodes(const KeypadOnTheBus& bus, const std::filesystem::path& root);

// How the check asks whether a node below root may be opened for reading and writing: of the system itself,
// for this process's user, as the window's status asks it; or, for another user (tests), from the node's
// rights alone, weighed as the kernel weighs them.
AccessQuestion NodeAccessQuestion(const std::filesystem::path& root, const UserIdentity& user,
                                  bool askTheSystem);

} // namespace r27
