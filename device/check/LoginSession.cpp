/*
 * Reads logind's record for a session id below root and ranks the session from its REMOTE, SEAT
 * and ACTIVE values, keeping its type and seat for the report.
 */
#include "device/check/LoginSession.h"

#include <algorithm>
#include <cctype>

#include "device/check/SystemFileText.h"
#include "device/check/SystemFiles.h"

namespace r27 {
namespace {

constexpr std::size_t SessionRecordLimit = 64 * 1024;

} // namespace

SessionFacts LookUpSession(const std::filesystem::path& root, const std::string& id) {
    SessionFacts facts;
    facts.id = id;
    // No id keeps the default standing, NoSession.
    if (id.empty()) {
        return facts;
    }
    // Only a plain name may become part of a path.
    const bool plainId = id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
                             return std::isalnum(c) != 0 || c == '_' || c == '-';
                         });
    if (!plainId) {
        facts.standing = SessionStanding::NotAName;
        return facts;
    }
    const SystemFileText read =
        ReadSystemFile(BelowRoot(root, "/run/systemd/sessions/" + id), SessionRecordLimit);
    if (!read.text) {
        facts.standing = SessionStanding::NotKnown;
        // A missing record leaves unreadable empty; only a record that is there but could not be
        // read keeps its problem.
        facts.unreadable = read.missing ? "" : read.problem;
        return facts;
    }
    const auto values = ParseKeyValueLines(*read.text);
    const auto value = [&](const std::string& key) {
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    };
    facts.type = value("TYPE");
    facts.seat = value("SEAT");
    // The order decides: a remote session is Remote even when it is active at a seat. A missing
    // key reads as empty, so a seated record without ACTIVE=1 is NotInFront.
    if (value("REMOTE") == "1") {
        facts.standing = SessionStanding::Remote;
    } else if (facts.seat.empty()) {
        facts.standing = SessionStanding::NoSeat;
    } else if (value("ACTIVE") != "1") {
        facts.standing = SessionStanding::NotInFront;
    } else {
        facts.standing = SessionStanding::InFront;
    }
    return facts;
}

} // namespace r27
