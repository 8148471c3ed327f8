/*
 * Builds the about dialog entirely in its constructor. Every text comes from LoadLangString for
 * the given language tag. A grid holds the picture in its left column and a column of labels
 * beside it, with the OK button spanning both columns below. The grid's fixed-size constraint
 * makes the dialog exactly as big as its contents ask.
 */
#include "app/CAboutDlg.h"

#include "app/CommandIcons.h"
#include "app/FileMessages.h"
#include "app/Version.h"
#include "files/KeypadBackups.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace r27 {

CAboutDlg::CAboutDlg(const QString& languageTag, QWidget* parent) : QDialog(parent) {
    // Captures the tag by reference, which is fine because the lambda is only used while the
    // constructor runs; every label then follows the same language.
    const auto text = [&languageTag](int id) {
        return LoadLangString(static_cast<std::uint16_t>(id), languageTag);
    };
    setWindowTitle(WithoutMnemonic(text(text::About)));

    auto* picture = new QLabel(this);
    picture->setPixmap(ApplicationIcon().pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);

    auto* name = new QLabel(QStringLiteral("R27 Editor"), this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* lines = new QVBoxLayout;
    lines->addWidget(name);
    // The translated text carries the place marker that arg fills with the version text.
    lines->addWidget(new QLabel(text(text::AboutVersion).arg(VersionText()), this));
    lines->addWidget(new QLabel(text(text::AboutLicense), this));
    auto* notice = new QLabel(text(text::AboutLicenseNotice), this);
    notice->setWordWrap(true);
    // Wrapped at a readable width rather than at whatever width the layout happens to offer.
    notice->setFixedWidth(50 * fontMetrics().averageCharWidth());
    SetControlId(notice, text::AboutLicenseNotice);
    lines->addWidget(notice);
    // Half a line's height separates the license part from the backup part.
    lines->addSpacing(fontMetrics().height() / 2);
    lines->addWidget(new QLabel(text(text::AboutBackups), this));
    // The folder can be copied, to open it in a file manager.
    const std::optional<std::filesystem::path> backups = BackupFolder();
    // When BackupFolder yields no path, a translated note stands where the folder would be.
    auto* folder = new QLabel(backups ? ShownPath(*backups) : text(text::AboutNoBackupFolder), this);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folder->setObjectName(QStringLiteral("backupFolder"));
    lines->addWidget(folder);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("&OK"));
    SetControlId(ok, control::IdOk);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The dialog cannot be resized; its size follows the layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A gap of two average characters lies between the picture and the text column.
    layout->setHorizontalSpacing(2 * fontMetrics().averageCharWidth());
    layout->addWidget(picture, 0, 0);
    layout->addLayout(lines, 0, 1);
    // The button box spans row 1 across both columns, under the picture and the text.
    layout->addWidget(buttons, 1, 0, 1, 2);
}

} // namespace r27
