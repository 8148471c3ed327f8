#pragma once

#include <filesystem>
#include <string>

namespace r27 {

// The login session a user is in, as systemd-logind records it below a root: whether it is the one in
// front at a seat, the only one that udev's uaccess tag gives access.

enum class SessionStanding {
    NoSession, // XDG_SESSION_ID is not set
    NotAName,  // it holds something that names no session
    NotKnown,  // logind keeps no record of it (or one that cannot be read)
    Remote,
    NoSeat,
    NotInFront, // at a seat, but another session is the one in front
    InFront,
};

struct SessionFacts {
    std::string id; // as XDG_SESSION_ID holds it, not escaped
    SessionStanding standing = SessionStanding::NoSession;
    // From the record: the session's type (x11, wayland, tty, ...) and seat; empty when not given.
    std::string type;
    std::string seat;
    // Why a record that is there could not be read; empty otherwise.
    std::string unreadable;
};

// Reads /run/systemd/sessions/<id> below root: a regular file of at most 64 KiB, without waiting for any.
SessionFacts LookUpSession(const std::filesystem::path& root, const std::string& id);

} // namespace r27
