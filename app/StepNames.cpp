/*
 * Names the steps of the editor's edit history and the tab each one belongs to. TabOfEdit maps an
 * edit's kind to a tab index, and key edits go to their own layer's tab. StepText loads the
 * matching text in the language of `tag` and fills in key, step, macro and setting numbers. It
 * names tabs through the tab texts counted from FirstTab. The name of a mouse setting comes from
 * the view's mouse page.
 */
#include "app/StepNames.h"

#include "app/CR27View.h"
#include "pages/CFormViewMouse.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

namespace r27 {
namespace {

// Tab indices that come after the layer tabs, which take the numbers of their layers.
constexpr int MouseTab = 3;
constexpr int CustomTab = 4;
constexpr int MacroTab = 5;

QString Number(int value) {
    return QString::number(value);
}

} // namespace

int TabOfEdit(const EditName& edit) {
    using Kind = EditName::Kind;
    switch (edit.kind) {
    case Kind::AssignKey:
    case Kind::ClearKey:
    case Kind::PasteKey:
    case Kind::SwapKeys:
        // A key edit's tab is its layer, e.g. layer 1 gives tab 1.
        return edit.layer;
    case Kind::MacroStep:
    case Kind::MacroTimeOut:
    case Kind::MacroMode:
    case Kind::ClearMacro:
    case Kind::RecordMacro:
    case Kind::InsertMacroStep:
    case Kind::DeleteMacroStep:
    case Kind::ClearMacroStep:
    case Kind::PasteMacroStep:
    case Kind::PasteMacro:
        return MacroTab;
    case Kind::MouseSetting:
    case Kind::MouseDefaults:
        return MouseTab;
    case Kind::CustomByte:
    case Kind::LockKey:
    case Kind::CustomDefaults:
        return CustomTab;
    // Replacements of the whole configuration belong to no tab and give -1.
    case Kind::New:
    case Kind::Open:
    case Kind::Download:
        break;
    }
    return -1;
}

QString StepText(const EditName& edit, const CR27View& view, const QString& tag) {
    // Names that are menu entries elsewhere are shown here without their mnemonics.
    const auto text = [&tag](int id) {
        return WithoutMnemonic(LoadLangString(static_cast<std::uint16_t>(id), tag));
    };
    // Tab texts follow FirstTab in tab order, e.g. the mouse tab's text is FirstTab + 3.
    const auto tabText = [&](int tab) { return text(text::FirstTab + tab); };
    using Kind = EditName::Kind;
    switch (edit.kind) {
    // A replacement is named by its command.
    case Kind::New:
        return text(command::New);
    case Kind::Open:
        return text(command::Open);
    case Kind::Download:
        return text(command::Download);
    case Kind::AssignKey:
        return text(text::StepAssignKey).arg(Number(edit.key), tabText(edit.layer));
    case Kind::ClearKey:
        return text(text::StepClearKey).arg(Number(edit.key), tabText(edit.layer));
    case Kind::PasteKey:
        return text(text::StepPasteKey).arg(Number(edit.key), tabText(edit.layer));
    case Kind::SwapKeys:
        // Arguments in order: %1 the key, %2 the other key, %3 the layer's tab.
        return text(text::StepSwapKeys).arg(Number(edit.key), Number(edit.otherKey), tabText(edit.layer));
    case Kind::MacroStep:
        // %1 is the step and %2 the macro, as in the other step texts.
        return text(text::StepMacroStep).arg(Number(edit.step), Number(edit.macro));
    case Kind::MacroTimeOut:
        return text(text::StepMacroTimeOut).arg(Number(edit.macro));
    case Kind::MacroMode:
        return text(text::StepMacroMode).arg(Number(edit.macro));
    case Kind::ClearMacro:
        return text(text::StepClearMacro).arg(Number(edit.macro));
    case Kind::RecordMacro:
        return text(text::StepRecordMacro).arg(Number(edit.macro));
    case Kind::InsertMacroStep:
        return text(text::StepInsertMacroStep).arg(Number(edit.step), Number(edit.macro));
    case Kind::DeleteMacroStep:
        return text(text::StepDeleteMacroStep).arg(Number(edit.step), Number(edit.macro));
    case Kind::ClearMacroStep:
        return text(text::StepClearMacroStep).arg(Number(edit.step), Number(edit.macro));
    case Kind::PasteMacroStep:
        return text(text::StepPasteMacroStep).arg(Number(edit.step), Number(edit.macro));
    case Kind::PasteMacro:
        return text(text::StepPasteMacro).arg(Number(edit.macro));
    case Kind::MouseSetting:
        // The index is the setting's position as the mouse page numbers its settings.
        return text(text::StepMouseSetting).arg(view.mousePage->SettingName(std::size_t(edit.index)));
    case Kind::MouseDefaults:
    case Kind::CustomDefaults:
        // The one defaults text names its tab through TabOfEdit: MouseDefaults gives the mouse tab
        // and CustomDefaults the custom tab.
        return text(text::StepDefaults).arg(tabText(TabOfEdit(edit)));
    case Kind::CustomByte:
        return text(text::StepCustomByte).arg(Number(edit.index));
    case Kind::LockKey:
        // The lock-key lists are labelled with the names of the layers they signal.
        return text(text::StepLockKey).arg(tabText(edit.layer));
    }
    // Reached only for a kind outside the enumerators; the step then has no name.
    return QString();
}

} // namespace r27
