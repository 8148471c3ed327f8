#include "app/CAboutDlg.h"

#include "app/CommandIcons.h"
#include "app/Version.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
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
    PlaceInDialogUnits(line, 42, 14, 184, 8);
    // The license notice is the one text of the box that follows the editor's language.
    auto* license = new QLabel(this);
    license->setWordWrap(true);
    license->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetControlId(license, text::AboutLicense);
    SetLangItemText(this, text::AboutLicense, LanguageTagFor(this));
    PlaceInDialogUnits(license, 42, 28, 184, 40);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, control::IdOk);
    ok->setDefault(true);
    PlaceInDialogUnits(ok, 176, 72, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(DialogUnitsToPixels(font(), 240, 93));
}

} // namespace r27
