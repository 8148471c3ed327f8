/*
 * Formats the four version numbers as uppercase hexadecimal joined by dots, so 1, 2, 10 and 255
 * become "1.2.A.FF".
 */
#include "app/Version.h"

namespace r27 {

QString FormatVersion(unsigned major, unsigned minor, unsigned patch, unsigned tweak) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(QString::number(major, 16).toUpper(), QString::number(minor, 16).toUpper(),
             QString::number(patch, 16).toUpper(), QString::number(tweak, 16).toUpper());
}

QString VersionText() {
    return FormatVersion(R27_VERSION_MAJOR, R27_VERSION_MINOR, R27_VERSION_PATCH, R27_VERSION_TWEAK + 0);
}

} // namespace r27
