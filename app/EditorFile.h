#pragma once

#include "model/FileFingerprint.h"

#include <QString>

namespace r27 {

// The keytable file the editor holds, where Save writes: the one last opened, or saved under a name of its
// own. None (an empty path) after New or a download, and at a start without a file. The fingerprint is
// what the file held when it was opened or saved, so that Save notices another program's changes.
struct EditorFile {
    QString path;
    FileFingerprint fingerprint;

    bool IsNone() const { return path.isEmpty(); }
    friend bool operator==(const EditorFile&, const EditorFile&) = default;
};

} // namespace r27
