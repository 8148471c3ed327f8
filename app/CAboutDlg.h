#pragma once

#include <QDialog>
#include <QString>

namespace r27 {

// The about box of the Help menu, in the window's language: the program's picture, its name and version,
// its license, the folder where uploads keep their backups, and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const QString& languageTag, QWidget* parent = nullptr);
};

} // namespace r27
