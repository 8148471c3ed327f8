#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

namespace r27 {

// Shows how the keypad differs from the editor, one line a difference, in a text the user can select and
// copy; OK closes it. Its texts follow the main frame's language.
class CompareDialog : public QDialog {
    Q_OBJECT
public:
    // The lines' control; the introduction above them is control text::CompareIntro, relabelled.
    static constexpr int LinesId = 3305;

    CompareDialog(const QStringList& lines, QWidget* parent);

    QPlainTextEdit* linesView = nullptr;
};

} // namespace r27
