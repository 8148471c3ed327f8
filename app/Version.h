#pragma once

#include <QString>

namespace r27 {

// The program's version as the Help menu shows it: four hexadecimal numbers, "%X.%X.%X.%X".
QString FormatVersion(unsigned major, unsigned minor, unsigned patch, unsigned tweak);
// The version of this build, from the project's version in CMake.
QString VersionText();

} // namespace r27
