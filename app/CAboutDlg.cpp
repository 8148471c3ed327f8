#include "app/CAboutDlg.h"

#include "app/CommandIcons.h"
#include "app/Version.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QLabel>
#include <QPushButton>

namespace r27 {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString());
    auto* picture = new QLabel(this);
    picture->setPixmap(ApplicationIcon().pixmap(32, 32));
    PlaceInDialogUnits(picture, 14, 14, 21, 20);
    auto* line = new QLabel(QStringLiteral("R27 Editor, Version %1").arg(VersionText()), this);
    PlaceInDialogUnits(line, 42, 14, 114, 8);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, control::IdOk);
    ok->setDefault(true);
    PlaceInDialogUnits(ok, 113, 41, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(DialogUnitsToPixels(font(), 170, 62));
}

} // namespace r27
