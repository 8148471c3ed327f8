/*
 * Parses the binary POSIX ACL attribute, decides read-write access by walking owner, ACL entries
 * and mode bits, finds udev rules that name a vendor and product id, and splits KEY=VALUE files.
 * Rule text goes line by line into Tokenize, which yields key, attribute, operator and value
 * tokens. NamesId and PatternMatches then compare the id tokens with the ids written as four
 * lowercase hex digits. None of the functions keep state between calls.
 */
#include "device/check/SystemFiles.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>

namespace r27 {
namespace {

constexpr std::uint8_t ReadWrite = AclRead | AclWrite;
constexpr std::uint32_t AclVersion = 2;
// The header is the 4-byte version; each entry is a 2-byte tag, 2-byte permissions and a 4-byte
// id.
constexpr std::size_t AclHeaderSize = 4;
constexpr std::size_t AclEntrySize = 8;

// The last byte is the most significant, so walking from the end shifts earlier bytes lower:
// {0x02,0,0,0} gives 2. It serves both the 2-byte and the 4-byte fields.
std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = bytes.size(); i > 0; --i) {
        value = (value << 8) | bytes[i - 1];
    }
    return value;
}

// For example, 6 gives "rw-". The execute bit has no named constant, so it is tested as 1.
std::string Bits(std::uint8_t permissions) {
    std::string text = "---";
    if ((permissions & AclRead) != 0) {
        text[0] = 'r';
    }
    if ((permissions & AclWrite) != 0) {
        text[1] = 'w';
    }
    if ((permissions & 1) != 0) {
        text[2] = 'x';
    }
    return text;
}

// Both bits are needed: 4 (read only) gives false.
bool Grants(std::uint8_t permissions) {
    return (permissions & ReadWrite) == ReadWrite;
}

// Lowering both sides makes matching case-insensitive, so a rule's "04D8" matches "04d8". The cast
// to unsigned char keeps tolower's argument in its defined range.
std::string Lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// udev's value patterns: shell globs, several of them joined by "|".
bool PatternMatches(std::string_view pattern, std::string_view value) {
    // Each "|"-separated alternative is tried in turn: "04d8|1234" tries "04d8", then "1234". The
    // "<=" also tries the empty text after a trailing "|". After the last alternative, start
    // becomes size + 1 and the loop ends.
    const std::string subject = Lowered(value);
    std::size_t start = 0;
    while (start <= pattern.size()) {
        std::size_t bar = pattern.find('|', start);
        if (bar == std::string_view::npos) {
            bar = pattern.size();
        }
        const std::string alternative = Lowered(pattern.substr(start, bar - start));
        // With no flags, "*", "?" and "[...]" work as shell globs.
        if (::fnmatch(alternative.c_str(), subject.c_str(), 0) == 0) {
            return true;
        }
        start = bar + 1;
    }
    return false;
}

// Always four lowercase digits, zero-padded, with the lowest nibble written last: 0x4D8 gives
// "04d8".
std::string Hex4(std::uint16_t id) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = Digits[id & 0xF];
        id = static_cast<std::uint16_t>(id >> 4);
    }
    return text;
}

// ATTRS{idVendor}=="04d8" gives key ATTRS, attribute idVendor, op "==" and value 04d8.
struct RuleToken {
    std::string key;
    std::string attribute;
    std::string op;
    std::string value;
};

// Newlines are not listed because the lines have already been split.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The KEY{attribute}OP"value" pairs of one rule; none for a line udev would not take either.
std::optional<std::vector<RuleToken>> Tokenize(std::string_view line) {
    std::vector<RuleToken> tokens;
    std::size_t i = 0;
    const auto skipSpace = [&] {
        while (i < line.size() && IsSpace(line[i])) {
            ++i;
        }
    };
    while (true) {
        // Commas and blanks between pairs are skipped, so a line holding only these gives an empty
        // vector, not none.
        while (i < line.size() && (IsSpace(line[i]) || line[i] == ',')) {
            ++i;
        }
        if (i == line.size()) {
            return tokens;
        }
        RuleToken token;
        while (i < line.size() &&
               (std::isalnum(static_cast<unsigned char>(line[i])) != 0 || line[i] == '_')) {
            token.key += line[i++];
        }
        if (token.key.empty()) {
            return std::nullopt;
        }
        if (i < line.size() && line[i] == '{') {
            // The attribute ends at the first '}'; braces do not nest.
            const std::size_t close = line.find('}', i);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            token.attribute = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
        }
        skipSpace();
        // The two-character operators come before "=", otherwise "==" would be taken as "=" and
        // the value would then fail to start with a quote.
        for (const std::string_view op : {"==", "!=", "+=", "-=", ":=", "="}) {
            if (line.substr(i, op.size()) == op) {
                token.op = std::string(op);
                i += op.size();
                break;
            }
        }
        if (token.op.empty()) {
            return std::nullopt;
        }
        skipSpace();
        // The value of an e-prefixed string is read the same way as a plain one.
        if (i < line.size() && line[i] == 'e') {
            ++i; // an escaped string, e"..."
        }
        if (i == line.size() || line[i] != '"') {
            return std::nullopt;
        }
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const char c = line[i++];
            // A backslash takes the next character as it is, so \" does not end the value. A
            // backslash as the last character is kept and leaves the value unclosed.
            if (c == '\\' && i < line.size()) {
                token.value += line[i++];
            } else if (c == '"') {
                closed = true;
                break;
            } else {
                token.value += c;
            }
        }
        // An unclosed quote rejects the whole line.
        if (!closed) {
            return std::nullopt;
        }
        tokens.push_back(std::move(token));
    }
}

// Only "==" tokens count. ATTR or ATTRS must name the sysfs attribute, and ENV the property. For
// example, ATTRS{idVendor}=="04D8*" matches vendor 0x04d8.
bool NamesId(const RuleToken& token, std::string_view attribute, std::string_view environmentKey,
             std::uint16_t id) {
    if (token.op != "==") {
        return false;
    }
    const bool attributeMatch = (token.key == "ATTRS" || token.key == "ATTR") && token.attribute == attribute;
    const bool environmentMatch = token.key == "ENV" && token.attribute == environmentKey;
    return (attributeMatch || environmentMatch) && PatternMatches(token.value, Hex4(id));
}

} // namespace

// A list needs 4 + 8n bytes with version 2: 20 bytes give two entries, and 4 bytes give an empty
// list. Any unknown tag rejects the whole list. Permissions keep only their low three bits.
std::optional<std::vector<AclEntry>> ParsePosixAcl(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < AclHeaderSize || (bytes.size() - AclHeaderSize) % AclEntrySize != 0 ||
        LittleEndian(bytes.first(AclHeaderSize)) != AclVersion) {
        return std::nullopt;
    }
    std::vector<AclEntry> entries;
    for (std::size_t at = AclHeaderSize; at < bytes.size(); at += AclEntrySize) {
        const auto tag = static_cast<std::uint16_t>(LittleEndian(bytes.subspan(at, 2)));
        switch (static_cast<AclTag>(tag)) {
        case AclTag::Owner:
        case AclTag::User:
        case AclTag::OwningGroup:
        case AclTag::Group:
        case AclTag::Mask:
        case AclTag::Other:
            break;
        default:
            return std::nullopt;
        }
        entries.push_back({static_cast<AclTag>(tag),
                           static_cast<std::uint8_t>(LittleEndian(bytes.subspan(at + 2, 2)) & 7),
                           LittleEndian(bytes.subspan(at + 4, 4))});
    }
    return entries;
}

// Owner, OwningGroup and Other are skipped. Entries are joined by commas, with none before the
// first.
std::string FormatAclEntries(const std::vector<AclEntry>& acl) {
    std::string text;
    for (const AclEntry& entry : acl) {
        std::string item;
        switch (entry.tag) {
        case AclTag::User:
            item = "user:" + std::to_string(entry.id) + ":";
            break;
        case AclTag::Group:
            item = "group:" + std::to_string(entry.id) + ":";
            break;
        case AclTag::Mask:
            item = "mask::";
            break;
        default:
            continue;
        }
        text += (text.empty() ? "" : ",") + item + Bits(entry.permissions);
    }
    return text;
}

bool UserIdentity::InGroup(std::uint32_t gid) const {
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Root decides first. Then a matching uid decides through the owner bits alone, whatever the ACL
// holds. With mode 0660, owner and group have rw- and others ---.
AccessDecision DecideReadWriteAccess(const NodeAccessRights& rights, const UserIdentity& user) {
    if (user.uid == 0) {
        return {true, "root may open every device node"};
    }
    const auto decide = [](std::uint8_t permissions, std::string because) {
        return AccessDecision{Grants(permissions), std::move(because) + Bits(permissions)};
    };
    const auto owner = static_cast<std::uint8_t>((rights.mode >> 6) & 7);
    const auto group = static_cast<std::uint8_t>((rights.mode >> 3) & 7);
    const auto other = static_cast<std::uint8_t>(rights.mode & 7);
    if (user.uid == rights.uid) {
        return decide(owner, "this user owns it, and its owner has ");
    }
    // Without an ACL, the group bits decide for a member and the other bits for everyone else.
    if (rights.acl.empty()) {
        if (user.InGroup(rights.gid)) {
            return decide(group, "this user is in its group, which has ");
        }
        return decide(other, "this user is neither its owner nor in its group, and others have ");
    }
    // The kernel's walk through the list: the first entry that names this user decides, through the mask.
    const auto throughMask = [&](std::size_t index, std::string because) {
        const AclEntry& entry = rights.acl[index];
        for (std::size_t m = index + 1; m < rights.acl.size(); ++m) {
            if (rights.acl[m].tag == AclTag::Mask) {
                const auto effective =
                    static_cast<std::uint8_t>(entry.permissions & rights.acl[m].permissions);
                because += Bits(entry.permissions);
                if (effective != entry.permissions) {
                    because += ", limited by its mask to " + Bits(effective);
                }
                return AccessDecision{Grants(effective), because};
            }
        }
        return decide(entry.permissions, std::move(because));
    };
    // A matching group that lacks rw does not end the walk, since a later group may grant. But if
    // none grants, reaching Other refuses access instead of falling back to the other bits.
    bool inSomeGroup = false;
    for (std::size_t i = 0; i < rights.acl.size(); ++i) {
        const AclEntry& entry = rights.acl[i];
        switch (entry.tag) {
        case AclTag::Owner:
            break; // the owner was decided above
        case AclTag::User:
            if (entry.id == user.uid) {
                return throughMask(i, "its ACL gives this user ");
            }
            break;
        case AclTag::OwningGroup:
        case AclTag::Group: {
            const std::uint32_t gid = entry.tag == AclTag::OwningGroup ? rights.gid : entry.id;
            if (user.InGroup(gid)) {
                inSomeGroup = true;
                if (Grants(entry.permissions)) {
                    return throughMask(i, "this user is in group " + std::to_string(gid) + ", which has ");
                }
            }
            break;
        }
        case AclTag::Mask:
            break;
        case AclTag::Other:
            if (inSomeGroup) {
                return {false, "none of the groups of its ACL that this user is in may read and write"};
            }
            return decide(entry.permissions,
                          "this user is neither its owner, nor named in its ACL, nor in one of its groups, "
                          "and others have ");
        }
    }
    // Reached only when the list has no Other entry.
    return {false, "its ACL has no entry for others, which the kernel refuses"};
}

std::vector<UdevKeypadRule> FindKeypadRules(std::string_view text, std::uint16_t vendorId,
                                            std::uint16_t productId) {
    std::vector<UdevKeypadRule> rules;
    std::string logical;
    std::size_t logicalStart = 0;
    std::size_t number = 0;
    const auto consider = [&] {
        const auto tokens = Tokenize(logical);
        if (!tokens) {
            return;
        }
        const auto has = [&](auto predicate) {
            return std::any_of(tokens->begin(), tokens->end(), predicate);
        };
        if (!has([&](const RuleToken& t) { return NamesId(t, "idVendor", "ID_VENDOR_ID", vendorId); }) ||
            !has([&](const RuleToken& t) { return NamesId(t, "idProduct", "ID_MODEL_ID", productId); })) {
            return;
        }
        UdevKeypadRule rule;
        rule.line = logicalStart;
        for (const RuleToken& token : *tokens) {
            // "-=" does not count as giving a value.
            const bool assigns = token.op == "=" || token.op == ":=" || token.op == "+=";
            if (token.key == "SUBSYSTEM" && token.op == "==" && PatternMatches(token.value, "hidraw")) {
                rule.hidraw = true;
            } else if (token.key == "KERNEL" && token.op == "==" && token.value.starts_with("hidraw")) {
                rule.hidraw = true;
            } else if (token.key == "TAG" && assigns && token.value == "uaccess") {
                rule.uaccess = true;
            } else if (token.key == "MODE" && assigns) {
                rule.mode = token.value;
            } else if (token.key == "GROUP" && assigns) {
                rule.group = token.value;
            }
        }
        rules.push_back(std::move(rule));
    };

    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        // The carriage return is dropped before the continuation check, so files with CRLF line
        // ends continue lines too.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const bool continued = !line.empty() && line.back() == '\\';
        if (continued) {
            line.remove_suffix(1);
        }
        // Blank and '#' lines are skipped only at the start of a logical line; a continuation line
        // starting with '#' is appended.
        if (logical.empty()) {
            const std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string_view::npos || line[first] == '#') {
                continue;
            }
            logicalStart = number;
        }
        logical += line;
        if (!continued) {
            consider();
            logical.clear();
        }
    }
    // A backslash on the last line of the text still leaves a rule to consider.
    if (!logical.empty()) {
        consider();
    }
    return rules;
}

// Splits at the first '=' without trimming, so the value keeps any further '=' and any carriage
// return. A later duplicate key wins. Lines that are empty, start with '#' or '=', or have no '='
// are skipped.
std::map<std::string, std::string> ParseKeyValueLines(std::string_view text) {
    std::map<std::string, std::string> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos || equals == 0) {
            continue;
        }
        values[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
    return values;
}

} // namespace r27
