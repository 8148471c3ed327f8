#pragma once

#include <QMessageBox>
#include <QString>

namespace r27 {

class CR27View;
struct EditorFileState;

// The File menu's two commands that look at the whole configuration without changing it: the keymap sheet,
// written as PDF or PNG, and the comparison with what the keypad holds (read by the device commands). Both
// work on the state the view captures from its pages and device object; their messages speak the view's
// language.
class SeeAndCompareCommands {
public:
    explicit SeeAndCompareCommands(CR27View& view);

    // Asks for a .pdf or .png file and writes the sheet of `state` into it. The sheet's corner names the
    // editor's file, or says that there is none.
    void ExportSheet(const EditorFileState& state);
    // Shows how what the keypad holds differs from what the editor holds, line by line, or that it does
    // not.
    void ShowComparison(const EditorFileState& editor, const EditorFileState& keypad);

private:
    void Message(int textId, int captionId, QMessageBox::Icon icon);

    CR27View& view;
    // The folder the sheet's file dialog starts in, kept between runs; empty until a sheet was exported.
    QString lastFolder;
};

} // namespace r27
