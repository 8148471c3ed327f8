/*
 * Builds a check's setup from this process and its environment, gathers the facts it needs, and
 * turns them into a verdict and worded checks. GatherConnectionFacts reads either the emulator's
 * state file or the machine below the setup's root, never both. CheckConnection decides the
 * verdict from the facts first and then words the checks, because the wording depends on the
 * verdict.
 */
#include "device/check/ConnectionCheck.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "device/link/Protocol.h"

namespace r27 {

ConnectionCheckSetup ConnectionCheckSetup::FromEnvironment(std::filesystem::path root) {
    ConnectionCheckSetup setup;
    setup.root = std::move(root);
    setup.vendorId = KeypadVendorId;
    setup.productId = KeypadProductId;
    // The effective group goes in first; getgroups may or may not list it again, so it can appear
    // twice.
    setup.user.uid = ::geteuid();
    setup.user.groups.push_back(::getegid());
    // A count of zero only asks for the number of supplementary groups. Only the entries the
    // second call reports are copied, and a failing call (-1) copies none.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i) {
            setup.user.groups.push_back(groups[static_cast<std::size_t>(i)]);
        }
    }
    setup.userIsThisProcess = true;
    if (const char* session = std::getenv("XDG_SESSION_ID")) {
        setup.sessionId = session;
    }
    // An empty R27_EMULATOR counts as unset. The fault is read only when an emulator is named.
    if (const char* file = std::getenv("R27_EMULATOR"); file != nullptr && *file != '\0') {
        setup.emulatorFile = file;
        const char* fault = std::getenv("R27_EMULATOR_FAULT");
        setup.emulatorFault = fault == nullptr ? "" : fault;
    }
    return setup;
}

ConnectionFacts GatherConnectionFacts(const ConnectionCheckSetup& setup) {
    ConnectionFacts facts;
    facts.vendorId = setup.vendorId;
    facts.productId = setup.productId;
    facts.user = setup.user;
    // With the emulator, nodes, rules, udev and session keep their defaults.
    if (setup.emulatorFile) {
        EmulatorLook look = LookAtEmulator(*setup.emulatorFile, setup.emulatorFault);
        facts.sighting = std::move(look.sighting);
        facts.emulator = std::move(look.facts);
        return facts;
    }
    // Owns a source created here until the return; a source given in the setup is only borrowed.
    std::unique_ptr<UsbDeviceSource> ownDevices;
    UsbDeviceSource* devices = setup.devices;
    if (devices == nullptr) {
        ownDevices = CreateSystemUsbDevices();
        devices = ownDevices.get();
    }
    KeypadOnTheBus bus = LookAtMachine(*devices, setup.vendorId, setup.productId,
                                       NodeAccessQuestion(setup.root, setup.user, setup.userIsThisProcess));
    facts.nodes = ExamineKeypadNodes(bus, setup.root);
    facts.sighting = std::move(bus.sighting);
    facts.keypads = std::move(bus.keypads);
    facts.rules = FindInstalledKeypadRules(setup.root, setup.vendorId, setup.productId);
    facts.udevRunning = UdevRunning(setup.root);
    facts.session = LookUpSession(setup.root, setup.sessionId);
    return facts;
}

ConnectionReport CheckConnection(const ConnectionCheckSetup& setup) {
    const ConnectionFacts facts = GatherConnectionFacts(setup);
    ConnectionReport report;
    // Decided before the wording, which adjusts statuses and fixes by verdict.
    report.verdict = DecideVerdict(facts);
    report.checks = DescribeConnection(facts, report.verdict);
    return report;
}

} // namespace r27
