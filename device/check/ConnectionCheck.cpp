#include "device/check/ConnectionCheck.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <system_error>

#include "device/emulator/EmulatorPlug.h"
#include "device/emulator/KeypadEmulator.h"
#include "device/link/CHidDevice.h"
#include "device/link/Protocol.h"
#include "model/PrintableText.h"

namespace r27 {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t AttributeLimit = 4096;
constexpr std::size_t RulesFileLimit = 1024 * 1024;
constexpr std::size_t AclLimit = 4096;
// udev's rule that turns the uaccess tag into access for the user at the seat; a tag set by a rules file
// that sorts after it comes too late.
constexpr std::string_view SeatLateRules = "73-seat-late.rules";
// Where udev reads rules, the first of them winning over the others for a file of the same name.
constexpr std::array<std::string_view, 5> RulesDirectories = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                                              "/usr/local/lib/udev/rules.d",
                                                              "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};

// A path of the system, below the root that the check reads.
fs::path Below(const fs::path& root, const std::string& systemPath) {
    return root / fs::path(systemPath).relative_path();
}

std::optional<std::string> ReadText(const fs::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// A sysfs attribute: one short line.
std::string Attribute(const fs::path& path) {
    std::string text = ReadText(path, AttributeLimit).value_or(std::string());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

std::optional<std::uint16_t> HexId(const std::string& text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::string IdText(std::uint16_t vendorId, std::uint16_t productId) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", static_cast<unsigned>(vendorId),
                  static_cast<unsigned>(productId));
    return text;
}

std::string Octal(std::uint32_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// "1000 (alice)"
std::string UserId(std::uint32_t uid) {
    std::string text = std::to_string(uid);
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        text += " (" + EscapeControlCharacters(found->pw_name) + ")";
    }
    return text;
}

std::string GroupText(std::uint32_t gid) {
    std::string text = "group " + std::to_string(gid);
    std::array<char, 4096> buffer{};
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        text += " (" + EscapeControlCharacters(found->gr_name) + ")";
    }
    return text;
}

std::vector<fs::path> SortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

struct UsbKeypad {
    std::string name; // the bus position, e.g. 1-2
    fs::path folder;
    std::string product;
    std::string busNumber;
    std::string deviceNumber;
};

std::vector<UsbKeypad> FindUsbKeypads(const ConnectionCheckSetup& setup) {
    std::vector<UsbKeypad> keypads;
    for (const fs::path& entry : SortedEntries(Below(setup.root, "/sys/bus/usb/devices"))) {
        const std::string name = entry.filename().string();
        if (name.find(':') != std::string::npos) {
            continue; // an interface, not a device
        }
        if (HexId(Attribute(entry / "idVendor")) != setup.vendorId ||
            HexId(Attribute(entry / "idProduct")) != setup.productId) {
            continue;
        }
        keypads.push_back({name, entry, Attribute(entry / "product"), Attribute(entry / "busnum"),
                           Attribute(entry / "devnum")});
    }
    return keypads;
}

struct KeypadInterface {
    std::string usbInterface; // e.g. 1-2:1.3
    std::string name;         // the interface string, e.g. ConfigInterface
    std::string hidraw;       // e.g. hidraw5; empty when the interface has no hidraw node
};

std::vector<KeypadInterface> FindInterfaces(const UsbKeypad& keypad) {
    std::vector<KeypadInterface> interfaces;
    for (const fs::path& entry : SortedEntries(keypad.folder)) {
        const std::string usbInterface = entry.filename().string();
        if (!usbInterface.starts_with(keypad.name + ":") || !IsFolder(entry)) {
            continue;
        }
        KeypadInterface found{usbInterface, Attribute(entry / "interface"), {}};
        // <interface>/<HID device>/hidraw/hidrawN
        for (const fs::path& hidDevice : SortedEntries(entry)) {
            for (const fs::path& node : SortedEntries(hidDevice / "hidraw")) {
                if (found.hidraw.empty() && node.filename().string().starts_with("hidraw")) {
                    found.hidraw = node.filename().string();
                }
            }
        }
        interfaces.push_back(std::move(found));
    }
    return interfaces;
}

enum class AccessOutcome { NotChecked, Granted, Denied, Failed };

struct RuleFinding {
    bool usable = false; // gives the hidraw nodes access, in time
    bool uaccess = false;
};

std::string JoinedDirectories() {
    std::string text;
    for (std::size_t i = 0; i < RulesDirectories.size(); ++i) {
        text += std::string(i == 0                             ? ""
                            : i + 1 == RulesDirectories.size() ? " or "
                                                               : ", ") +
                std::string(RulesDirectories[i]);
    }
    return text;
}

// The checks of a keypad on the USB bus.
class UsbChecks {
public:
    UsbChecks(const ConnectionCheckSetup& setup, ConnectionReport& report)
        : setup(setup), report(report), ids(IdText(setup.vendorId, setup.productId)) {}

    void Run() {
        const bool onBus = CheckBus();
        const bool complete = onBus && CheckInterfaces();
        if (!onBus) {
            Add(CheckName::Interfaces, CheckStatus::Skipped, "no keypad on the bus");
        }
        const AccessOutcome access = complete ? CheckAccess() : AccessOutcome::NotChecked;
        if (!complete) {
            Add(CheckName::Access, CheckStatus::Skipped,
                onBus ? "no hidraw node of the ConfigInterface to open" : "no keypad on the bus");
        }
        const RuleFinding rule = CheckRule();
        const bool udev = CheckUdev();
        const bool served = CheckSession(rule);
        Add(CheckName::Emulator, CheckStatus::Passed, "not in use (R27_EMULATOR is not set)");

        if (!onBus) {
            report.verdict = ConnectionVerdict::NoKeypad;
        } else if (!complete) {
            report.verdict = ConnectionVerdict::Incomplete;
        } else if (access == AccessOutcome::Granted) {
            report.verdict = ConnectionVerdict::Ready;
        } else if (access == AccessOutcome::Failed) {
            report.verdict = ConnectionVerdict::NoAccessOther;
        } else if (!rule.usable) {
            report.verdict = ConnectionVerdict::NoAccessNoRule;
            if (CheckResult& check = Result(CheckName::UdevRule); check.fix == UdevRuleInstall) {
                check.fix = std::string(UdevRuleHelp);
            }
        } else if (!udev) {
            report.verdict = ConnectionVerdict::NoAccessUdevNotRunning;
        } else if (rule.uaccess && !served) {
            report.verdict = ConnectionVerdict::NoAccessSessionNotServed;
        } else {
            report.verdict = ConnectionVerdict::NoAccessRuleNotApplied;
            Result(CheckName::Access).fix =
                "The rule is installed but has not been applied to the keypad yet:\n"
                "\n"
                "    sudo udevadm control --reload\n"
                "    sudo udevadm trigger\n"
                "\n"
                "Replugging the keypad does the same as the last command.";
        }
        // What is not in the way of a keypad that can be used is only worth knowing.
        if (access == AccessOutcome::Granted) {
            for (CheckResult& check : report.checks) {
                if (check.status == CheckStatus::Failed) {
                    check.status = CheckStatus::Warning;
                }
            }
        }
    }

private:
    CheckResult& Add(CheckName name, CheckStatus status, std::string found, std::string fix = {}) {
        report.checks.push_back({name, status, std::move(found), std::move(fix)});
        return report.checks.back();
    }
    CheckResult& Result(CheckName name) {
        return *std::find_if(report.checks.begin(), report.checks.end(),
                             [name](const CheckResult& check) { return check.name == name; });
    }

    bool CheckBus() {
        const std::vector<UsbKeypad> keypads = FindUsbKeypads(setup);
        if (keypads.empty()) {
            Add(CheckName::UsbBus, CheckStatus::Failed, "no USB device with the keypad's ids " + ids,
                "Plug the keypad in (if it still does not show, try another cable or port); `lsusb -d " +
                    ids + "` lists it once it is on the bus.");
            return false;
        }
        keypad = keypads.front();
        std::string found = "keypad " + ids + " at " + EscapeControlCharacters(keypad.name);
        if (!keypad.busNumber.empty() && !keypad.deviceNumber.empty()) {
            found += " (bus " + EscapeControlCharacters(keypad.busNumber) + ", device " +
                     EscapeControlCharacters(keypad.deviceNumber) + ")";
        }
        if (!keypad.product.empty()) {
            found += ": \"" + EscapeControlCharacters(keypad.product) + "\"";
        }
        if (keypads.size() > 1) {
            found += "; " + std::to_string(keypads.size()) + " keypads are on the bus, the first is checked";
        }
        Add(CheckName::UsbBus, CheckStatus::Passed, found);
        return true;
    }

    bool CheckInterfaces() {
        const std::vector<KeypadInterface> interfaces = FindInterfaces(keypad);
        std::string listed;
        std::vector<std::string> missing;
        std::vector<std::string> withoutHidraw;
        std::vector<std::string> withoutNode;
        for (const std::string_view name : InterfaceNames) {
            const auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                            [name](const KeypadInterface& i) { return i.name == name; });
            if (found == interfaces.end()) {
                missing.emplace_back(name);
                continue;
            }
            const std::string shownName = std::string(name);
            if (found->hidraw.empty()) {
                withoutHidraw.push_back(shownName);
                continue;
            }
            const std::string node = EscapeControlCharacters(found->hidraw);
            listed += (listed.empty() ? "" : ", ") + shownName + " " + node;
            if (!Exists(Below(setup.root, "/dev/" + found->hidraw))) {
                withoutNode.push_back("/dev/" + node);
            } else if (name == InterfaceNames[ConfigInterfaceSlot]) {
                configNode = found->hidraw;
            }
        }
        if (missing.empty() && withoutHidraw.empty() && withoutNode.empty()) {
            Add(CheckName::Interfaces, CheckStatus::Passed, "all six, with hidraw nodes: " + listed);
            return true;
        }
        const auto join = [](const std::vector<std::string>& names) {
            std::string text;
            for (const std::string& name : names) {
                text += (text.empty() ? "" : ", ") + name;
            }
            return text;
        };
        std::string found;
        if (!missing.empty()) {
            found += "missing: " + join(missing);
        }
        if (!withoutHidraw.empty()) {
            found +=
                (found.empty() ? "" : "; ") + std::string("without a hidraw node: ") + join(withoutHidraw);
        }
        if (!withoutNode.empty()) {
            found += (found.empty() ? "" : "; ") + std::string("no device node ") + join(withoutNode);
        }
        if (!listed.empty()) {
            found += " (found: " + listed + ")";
        }
        const std::string fix =
            missing.empty() && withoutHidraw.empty()
                ? "udev makes the device nodes; see the udev check below, then replug the keypad."
                : "Replug the keypad. If its hidraw nodes still do not appear, load the kernel's hidraw "
                  "driver:\n\n    sudo modprobe hidraw";
        Add(CheckName::Interfaces, CheckStatus::Failed, found, fix);
        return false;
    }

    AccessOutcome CheckAccess() {
        const std::string shown = "/dev/" + EscapeControlCharacters(configNode) + " (ConfigInterface)";
        const fs::path node = Below(setup.root, "/dev/" + configNode);
        struct stat info {};
        if (::stat(node.c_str(), &info) != 0) {
            Add(CheckName::Access, CheckStatus::Failed,
                shown + " cannot be examined: " + std::generic_category().message(errno));
            return AccessOutcome::Failed;
        }
        NodeAccessRights rights{info.st_uid, info.st_gid, info.st_mode & 07777, {}};
        std::array<std::uint8_t, AclLimit> aclBytes{};
        const ssize_t aclSize =
            ::getxattr(node.c_str(), "system.posix_acl_access", aclBytes.data(), aclBytes.size());
        if (aclSize > 0) {
            rights.acl = ParsePosixAcl(std::span(aclBytes.data(), static_cast<std::size_t>(aclSize)))
                             .value_or(std::vector<AclEntry>());
        }
        const AccessDecision decision = DecideReadWriteAccess(rights, setup.user);
        const std::string acl = FormatAclEntries(rights.acl);
        const std::string who = "user " + UserId(setup.user.uid);
        const std::string found = who + (decision.readWrite ? " may open " : " may not open ") + shown +
                                  " for reading and writing: " + decision.because + " (owner " +
                                  UserId(rights.uid) + ", " + GroupText(rights.gid) + ", mode " +
                                  Octal(rights.mode) + (acl.empty() ? ", no ACL" : ", ACL " + acl) + ")";
        Add(CheckName::Access, decision.readWrite ? CheckStatus::Passed : CheckStatus::Failed, found);
        return decision.readWrite ? AccessOutcome::Granted : AccessOutcome::Denied;
    }

    RuleFinding CheckRule() {
        // The file of each name that udev takes: the one in the first folder that holds the name.
        std::map<std::string, std::pair<fs::path, std::string>> files;
        std::vector<fs::path> seenFolders;
        for (const std::string_view folder : RulesDirectories) {
            const fs::path path = Below(setup.root, std::string(folder));
            std::error_code error;
            const fs::path canonical = fs::canonical(path, error);
            if (error || std::find(seenFolders.begin(), seenFolders.end(), canonical) != seenFolders.end()) {
                continue; // missing, or the same folder as one before (/lib -> /usr/lib)
            }
            seenFolders.push_back(canonical);
            for (const fs::path& file : SortedEntries(path)) {
                if (file.extension() == ".rules") {
                    files.emplace(file.filename().string(), std::pair{file, std::string(folder)});
                }
            }
        }
        struct Match {
            std::string file;
            std::string name;
            UdevKeypadRule rule;
        };
        std::vector<Match> matches;
        for (const auto& [name, where] : files) {
            const auto& [path, folder] = where;
            std::error_code error;
            if (fs::is_symlink(path, error) && fs::read_symlink(path, error) == "/dev/null") {
                continue; // masked
            }
            const std::string text = ReadText(path, RulesFileLimit).value_or(std::string());
            for (const UdevKeypadRule& rule : FindKeypadRules(text, setup.vendorId, setup.productId)) {
                matches.push_back({folder + "/" + EscapeControlCharacters(name), name, rule});
            }
        }
        RuleFinding finding;
        const auto gives = [](const UdevKeypadRule& rule) {
            return rule.uaccess || !rule.mode.empty() || !rule.group.empty();
        };
        const auto usable = std::find_if(matches.begin(), matches.end(),
                                         [&](const Match& m) { return m.rule.hidraw && gives(m.rule); });
        if (usable != matches.end()) {
            const Match& match = *usable;
            std::string what;
            if (match.rule.uaccess) {
                what = "the uaccess tag";
            }
            if (!match.rule.mode.empty()) {
                what += (what.empty() ? "" : ", ") + std::string("mode ") +
                        EscapeControlCharacters(match.rule.mode);
            }
            if (!match.rule.group.empty()) {
                what += (what.empty() ? "" : ", ") + std::string("group ") +
                        EscapeControlCharacters(match.rule.group);
            }
            const std::string found = match.file + " line " + std::to_string(match.rule.line) +
                                      " gives the keypad's hidraw nodes " + what;
            if (match.rule.uaccess && match.rule.mode.empty() && match.rule.group.empty() &&
                match.name >= SeatLateRules) {
                Add(CheckName::UdevRule, CheckStatus::Failed,
                    found + ", but it sorts after " + std::string(SeatLateRules) +
                        ", which turns the tag into access, so it comes too late",
                    "Give it a name that sorts before " + std::string(SeatLateRules) +
                        ", e.g.:\n\n    sudo mv " + match.file +
                        " /etc/udev/rules.d/60-r27-keypad.rules\n    sudo udevadm control "
                        "--reload\n    sudo udevadm trigger");
                return finding;
            }
            Add(CheckName::UdevRule, CheckStatus::Passed, found);
            finding.usable = true;
            finding.uaccess = match.rule.uaccess;
            return finding;
        }
        if (!matches.empty()) {
            const Match& match = matches.front();
            Add(CheckName::UdevRule, CheckStatus::Failed,
                match.file + " line " + std::to_string(match.rule.line) + " names " + ids + ", but " +
                    (match.rule.hidraw
                         ? "gives its hidraw nodes no access"
                         : "matches the USB device, not its hidraw nodes (SUBSYSTEM==\"hidraw\")"),
                std::string(UdevRuleInstall));
            return finding;
        }
        Add(CheckName::UdevRule, CheckStatus::Failed, "no rule for " + ids + " in " + JoinedDirectories(),
            std::string(UdevRuleInstall));
        return finding;
    }

    bool CheckUdev() {
        if (UdevRunning(setup.root)) {
            Add(CheckName::Udev, CheckStatus::Passed, "running (/run/udev/control is there)");
            return true;
        }
        Add(CheckName::Udev, CheckStatus::Failed,
            "not running (no /run/udev/control): it applies no rules and announces no keypad that comes or "
            "goes",
            "sudo systemctl start systemd-udevd.service, then replug the keypad. (In a container udev does "
            "not "
            "run as a rule: give the container the keypad's hidraw nodes with the rights it needs.)");
        return false;
    }

    bool CheckSession(const RuleFinding& rule) {
        const std::string fix =
            "Use the keypad from the session in front at its seat (the desktop or console of the computer it "
            "is plugged into). For other sessions, a rule with GROUP=\"<a group of yours>\" and "
            "MODE=\"0660\" "
            "instead of the uaccess tag gives that group access.";
        if (rule.usable && !rule.uaccess) {
            Add(CheckName::Session, CheckStatus::Skipped,
                "not needed: the rule gives access without uaccess");
            return true;
        }
        const auto fail = [&](std::string found) {
            Add(CheckName::Session, CheckStatus::Failed, std::move(found) + ", so uaccess gives it no access",
                fix);
            return false;
        };
        const std::string& id = setup.sessionId;
        if (id.empty()) {
            return fail(
                "not in a login session (XDG_SESSION_ID is not set; over SSH, in a container or from a "
                "service)");
        }
        const bool plainId = id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
                                 return std::isalnum(c) != 0 || c == '_' || c == '-';
                             });
        const std::string shownId = EscapeControlCharacters(id);
        if (!plainId) {
            return fail("XDG_SESSION_ID \"" + shownId + "\" names no session");
        }
        const auto text = ReadText(Below(setup.root, "/run/systemd/sessions/" + id), AttributeLimit * 16);
        if (!text) {
            return fail("session " + shownId + " is not known to systemd-logind (no /run/systemd/sessions/" +
                        shownId + ")");
        }
        const auto values = ParseKeyValueLines(*text);
        const auto value = [&](const std::string& key) {
            const auto found = values.find(key);
            return found == values.end() ? std::string() : found->second;
        };
        const std::string type =
            value("TYPE").empty() ? "" : " (" + EscapeControlCharacters(value("TYPE")) + ")";
        const std::string session = "session " + shownId + type;
        if (value("REMOTE") == "1") {
            return fail(session + " is a remote one");
        }
        if (value("SEAT").empty()) {
            return fail(session + " has no seat");
        }
        const std::string seat = EscapeControlCharacters(value("SEAT"));
        if (value("ACTIVE") != "1") {
            return fail(session + " at " + seat + " is not the one in front");
        }
        Add(CheckName::Session, CheckStatus::Passed,
            session + " is the one in front at " + seat + ", which uaccess gives access");
        return true;
    }

    const ConnectionCheckSetup& setup;
    ConnectionReport& report;
    const std::string ids;
    UsbKeypad keypad;
    std::string configNode;
};

// The checks of the emulated keypad, which stands in for the USB bus.
void CheckEmulator(const ConnectionCheckSetup& setup, ConnectionReport& report) {
    const auto add = [&](CheckName name, CheckStatus status, std::string found, std::string fix = {}) {
        report.checks.push_back({name, status, std::move(found), std::move(fix)});
    };
    const std::string file = DisplayPath(*setup.emulatorFile);
    const std::string fault = EscapeControlCharacters(setup.emulatorFault);
    std::string inUse = "in use instead of the USB bus: R27_EMULATOR=" + file;
    if (!setup.emulatorFault.empty()) {
        inUse += ", R27_EMULATOR_FAULT=" + fault;
    }
    const auto unusable = [&](std::string problem, std::string fix) {
        for (const CheckName name : {CheckName::UsbBus, CheckName::Interfaces, CheckName::Access,
                                     CheckName::UdevRule, CheckName::Udev, CheckName::Session}) {
            add(name, CheckStatus::Skipped, "the emulator cannot be used");
        }
        add(CheckName::Emulator, CheckStatus::Failed, inUse + "; " + problem, std::move(fix));
        report.verdict = ConnectionVerdict::EmulatorUnusable;
    };

    std::string error;
    const auto faults = ParseEmulatorFault(setup.emulatorFault, error);
    if (!faults) {
        unusable("R27_EMULATOR_FAULT: " + error,
                 "Leave R27_EMULATOR_FAULT unset for a keypad without faults.");
        return;
    }
    const auto state = PeekEmulatedKeypad(*setup.emulatorFile, error);
    if (!state) {
        unusable(error, "Repair the state file, or remove it to start with an erased keypad.");
        return;
    }
    KeypadEmulator emulator(*state, *faults);
    const std::string ids = IdText(setup.vendorId, setup.productId);
    const std::string notNeeded = "not needed: the emulated keypad has no device node";
    const auto skipTheSystem = [&] {
        add(CheckName::UdevRule, CheckStatus::Skipped, notNeeded);
        add(CheckName::Udev, CheckStatus::Skipped, notNeeded);
        add(CheckName::Session, CheckStatus::Skipped, notNeeded);
        add(CheckName::Emulator, CheckStatus::Info, inUse);
    };

    if (!state->plugged) {
        add(CheckName::UsbBus, CheckStatus::Failed,
            "the emulated keypad is unplugged (its state file says so)", "r27ctl emulator plug");
        add(CheckName::Interfaces, CheckStatus::Skipped, "no keypad on the bus");
        add(CheckName::Access, CheckStatus::Skipped, "no keypad on the bus");
        skipTheSystem();
        report.verdict = ConnectionVerdict::Unplugged;
        return;
    }
    add(CheckName::UsbBus, CheckStatus::Passed, "emulated keypad " + ids + ", plugged in");

    std::string configPath;
    std::vector<std::string_view> present;
    for (const HidInterfaceInfo& info : emulator.Enumerate()) {
        const auto name = std::find(InterfaceNames.begin(), InterfaceNames.end(), info.interfaceName);
        if (info.attributes.vendorId == KeypadVendorId && info.attributes.productId == KeypadProductId &&
            name != InterfaceNames.end()) {
            present.push_back(*name);
            if (*name == InterfaceNames[ConfigInterfaceSlot]) {
                configPath = info.path;
            }
        }
    }
    std::string missing;
    for (const std::string_view name : InterfaceNames) {
        if (std::find(present.begin(), present.end(), name) == present.end()) {
            missing += (missing.empty() ? "" : ", ") + std::string(name);
        }
    }
    if (!missing.empty()) {
        add(CheckName::Interfaces, CheckStatus::Failed,
            "missing: " + missing + " (R27_EMULATOR_FAULT=" + fault + ")",
            "Leave R27_EMULATOR_FAULT unset for a keypad with all its interfaces.");
        add(CheckName::Access, CheckStatus::Skipped, "no ConfigInterface to open");
        skipTheSystem();
        report.verdict = ConnectionVerdict::Incomplete;
        return;
    }
    add(CheckName::Interfaces, CheckStatus::Passed, "all six");

    switch (emulator.AccessCheck(configPath)) {
    case HidOpenError::None:
        add(CheckName::Access, CheckStatus::Passed, "this user may open the emulated ConfigInterface");
        report.verdict = ConnectionVerdict::Ready;
        break;
    case HidOpenError::PermissionDenied:
        add(CheckName::Access, CheckStatus::Failed,
            "the emulated ConfigInterface refuses this user, as without the udev rule (R27_EMULATOR_FAULT=" +
                fault + ")",
            std::string(UdevRuleHelp));
        report.verdict = ConnectionVerdict::NoAccessNoRule;
        break;
    case HidOpenError::Other:
        add(CheckName::Access, CheckStatus::Failed,
            "the emulated ConfigInterface cannot be opened for reading and writing (R27_EMULATOR_FAULT=" +
                fault + ")",
            "Leave R27_EMULATOR_FAULT unset for a keypad that can be opened.");
        report.verdict = ConnectionVerdict::NoAccessOther;
        break;
    }
    skipTheSystem();
}

} // namespace

const CheckResult* ConnectionReport::Find(CheckName name) const {
    const auto found = std::find_if(checks.begin(), checks.end(),
                                    [name](const CheckResult& check) { return check.name == name; });
    return found == checks.end() ? nullptr : &*found;
}

KeypadPresence PresenceOf(ConnectionVerdict verdict) {
    switch (verdict) {
    case ConnectionVerdict::Ready:
        return KeypadPresence::Ready;
    case ConnectionVerdict::NoKeypad:
    case ConnectionVerdict::Unplugged:
        return KeypadPresence::NoKeypad;
    default:
        return KeypadPresence::NoAccess;
    }
}

int ExitStatusOf(ConnectionVerdict verdict) {
    switch (PresenceOf(verdict)) {
    case KeypadPresence::Ready:
        return 0;
    case KeypadPresence::NoKeypad:
        return 3;
    case KeypadPresence::NoAccess:
        break;
    }
    return 4;
}

std::string_view CheckKey(CheckName name) {
    switch (name) {
    case CheckName::UsbBus:
        return "usb-bus";
    case CheckName::Interfaces:
        return "interfaces";
    case CheckName::Access:
        return "access";
    case CheckName::UdevRule:
        return "udev-rule";
    case CheckName::Udev:
        return "udev";
    case CheckName::Session:
        return "session";
    case CheckName::Emulator:
        return "emulator";
    }
    return "";
}

std::string_view CheckLabel(CheckName name) {
    switch (name) {
    case CheckName::UsbBus:
        return "USB bus";
    case CheckName::Interfaces:
        return "interfaces";
    case CheckName::Access:
        return "access";
    case CheckName::UdevRule:
        return "udev rule";
    case CheckName::Udev:
        return "udev";
    case CheckName::Session:
        return "session";
    case CheckName::Emulator:
        return "emulator";
    }
    return "";
}

std::string_view StatusKey(CheckStatus status) {
    switch (status) {
    case CheckStatus::Passed:
        return "ok";
    case CheckStatus::Failed:
        return "failed";
    case CheckStatus::Warning:
        return "warning";
    case CheckStatus::Skipped:
        return "skipped";
    case CheckStatus::Info:
        return "info";
    }
    return "";
}

std::string_view VerdictKey(ConnectionVerdict verdict) {
    switch (verdict) {
    case ConnectionVerdict::Ready:
        return "ready";
    case ConnectionVerdict::NoKeypad:
        return "no-keypad";
    case ConnectionVerdict::Unplugged:
        return "unplugged";
    case ConnectionVerdict::Incomplete:
        return "incomplete";
    case ConnectionVerdict::NoAccessNoRule:
        return "no-access-no-rule";
    case ConnectionVerdict::NoAccessUdevNotRunning:
        return "no-access-udev-not-running";
    case ConnectionVerdict::NoAccessSessionNotServed:
        return "no-access-session";
    case ConnectionVerdict::NoAccessRuleNotApplied:
        return "no-access-rule-not-applied";
    case ConnectionVerdict::NoAccessOther:
        return "no-access-other";
    case ConnectionVerdict::EmulatorUnusable:
        return "emulator-unusable";
    }
    return "";
}

std::string_view VerdictText(ConnectionVerdict verdict) {
    switch (verdict) {
    case ConnectionVerdict::Ready:
        return "the keypad can be used";
    case ConnectionVerdict::NoKeypad:
        return "no keypad found";
    case ConnectionVerdict::Unplugged:
        return "no keypad found: the emulated keypad is unplugged";
    case ConnectionVerdict::Incomplete:
        return "the keypad was found, but not all of its interfaces can be reached";
    case ConnectionVerdict::NoAccessNoRule:
        return "the keypad was found, but this user may not open it: no udev rule gives access";
    case ConnectionVerdict::NoAccessUdevNotRunning:
        return "the keypad was found, but this user may not open it: udev is not running";
    case ConnectionVerdict::NoAccessSessionNotServed:
        return "the keypad was found, but this user may not open it: uaccess does not serve this session";
    case ConnectionVerdict::NoAccessRuleNotApplied:
        return "the keypad was found, but this user may not open it: the udev rule has not been applied yet";
    case ConnectionVerdict::NoAccessOther:
        return "the keypad was found, but it could not be opened for reading and writing";
    case ConnectionVerdict::EmulatorUnusable:
        return "the emulator cannot be used";
    }
    return "";
}

std::string FormatConnectionReport(const ConnectionReport& report) {
    constexpr std::string_view FixIndent = "       ";
    std::string text;
    for (const CheckResult& check : report.checks) {
        std::string_view mark;
        switch (check.status) {
        case CheckStatus::Passed:
            mark = "[ ok ] ";
            break;
        case CheckStatus::Failed:
            mark = "[FAIL] ";
            break;
        case CheckStatus::Warning:
            mark = "[warn] ";
            break;
        case CheckStatus::Skipped:
            mark = "[skip] ";
            break;
        case CheckStatus::Info:
            mark = "[info] ";
            break;
        }
        text += std::string(mark) + std::string(CheckLabel(check.name)) + ": " + check.found + "\n";
        if (check.fix.empty()) {
            continue;
        }
        std::string_view fix = check.fix;
        bool first = true;
        while (true) {
            const std::size_t end = fix.find('\n');
            const std::string_view line = fix.substr(0, end);
            text += first          ? std::string("       fix: ")
                    : line.empty() ? std::string()
                                   : std::string(FixIndent);
            text += std::string(line) + "\n";
            first = false;
            if (end == std::string_view::npos) {
                break;
            }
            fix.remove_prefix(end + 1);
        }
    }
    text += "result: " + std::string(VerdictText(report.verdict)) + "\n";
    return text;
}

ConnectionCheckSetup ConnectionCheckSetup::FromEnvironment(std::filesystem::path root) {
    ConnectionCheckSetup setup;
    setup.root = std::move(root);
    setup.vendorId = KeypadVendorId;
    setup.productId = KeypadProductId;
    setup.user.uid = ::geteuid();
    setup.user.groups.push_back(::getegid());
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i) {
            setup.user.groups.push_back(groups[static_cast<std::size_t>(i)]);
        }
    }
    if (const char* session = std::getenv("XDG_SESSION_ID")) {
        setup.sessionId = session;
    }
    if (const char* file = std::getenv("R27_EMULATOR"); file != nullptr && *file != '\0') {
        setup.emulatorFile = file;
        const char* fault = std::getenv("R27_EMULATOR_FAULT");
        setup.emulatorFault = fault == nullptr ? "" : fault;
    }
    return setup;
}

ConnectionReport CheckConnection(const ConnectionCheckSetup& setup) {
    ConnectionReport report;
    if (setup.emulatorFile) {
        CheckEmulator(setup, report);
    } else {
        UsbChecks(setup, report).Run();
    }
    return report;
}

bool UdevRunning(const std::filesystem::path& root) {
    return Exists(Below(root, "/run/udev/control"));
}

} // namespace r27
