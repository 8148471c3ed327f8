/*
 * Shows the lines of a comparison read-only and unwrapped under an intro label, with one OK button
 * that accepts the dialog. The size comes from the view's font, and the texts are set by control
 * id through ApplyLanguageToWindow.
 */
#include "app/CompareDialog.h"

#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace r27 {

CompareDialog::CompareDialog(const QStringList& lines, QWidget* parent) : QDialog(parent) {
    auto* intro = new QLabel(this);
    intro->setWordWrap(true);
    SetControlId(intro, text::CompareIntro);

    linesView = new QPlainTextEdit(this);
    linesView->setReadOnly(true);
    linesView->setLineWrapMode(QPlainTextEdit::NoWrap);
    linesView->setPlainText(lines.join(u'\n'));
    SetControlId(linesView, LinesId);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    SetControlId(ok, control::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(linesView);
    layout->addWidget(buttons);

    // Wide enough for the longest line of a comparison, high enough for a screenful of them.
    const QFontMetrics metrics(linesView->font());
    // With an 'x' 7 pixels wide and 16-pixel line spacing, this is 630 by 384 pixels.
    resize(metrics.horizontalAdvance(QLatin1Char('x')) * 90, metrics.lineSpacing() * 24);
    ApplyLanguageToWindow(this, {text::CompareIntro, control::Ok}, text::CompareCaption);
    // Read after ApplyLanguageToWindow, so the name is whatever title that call left.
    linesView->setAccessibleName(windowTitle());
}

} // namespace r27
