#pragma once

#include <QIcon>

namespace r27 {

// The toolbar image of an editor command (New, Open, Save, upload, download, erase, device information),
// drawn for this program so that it looks the same on every desktop; a null icon for any other id.
QIcon CommandIcon(int commandId);

// The program's icon, the keypad: the images that the desktop shows for the installed editor, at each size
// they are rendered in.
QIcon ApplicationIcon();

} // namespace r27
