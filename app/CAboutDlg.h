#pragma once

#include <QDialog>

namespace r27 {

// The about box of the Help menu: the program's picture, its name and version, its license, and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace r27
