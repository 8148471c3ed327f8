#pragma once

#include <QIcon>

namespace r27 {

// The toolbar image of an editor command (New, Open, Save, upload, download, erase, device information),
// drawn for this program so that it looks the same on every desktop; a null icon for any other id.
QIcon CommandIcon(int commandId);

// The program's icon: the keypad.
QIcon ApplicationIcon();

} // namespace r27
