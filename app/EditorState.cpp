/*
 * Moves the whole configuration between a view's pages and its device configuration object.
 * Capture reads the custom page, the mouse page and the device object, then composes the image.
 * Show writes a state back in one of two orders and ends with the macro page in both. The fresh
 * variant resets the key, mouse, custom and macro pages and the device object to their defaults.
 */
#include "app/EditorState.h"

#include "app/CR27View.h"
#include "pages/CFormViewCustom.h"
#include "pages/CFormViewDefault.h"
#include "pages/CFormViewFn1.h"
#include "pages/CFormViewFn2.h"
#include "pages/CFormViewMacro.h"
#include "pages/CFormViewMouse.h"

namespace r27 {
namespace {

void ShowSettingsPages(CR27View& view, const EditorFileState& state, ShowOrder order) {
    const auto showCustom = [&] {
        view.customPage->SetCustomBytes(state.customBytes);
        view.customPage->SetLockKeys(state.lockKeys);
    };
    const auto showMouse = [&] { view.mousePage->ShowSettings(state.mouse.BuildSettings()); };
    if (order == ShowOrder::Open) {
        showCustom();
        showMouse();
    } else {
        showMouse();
        showCustom();
    }
}

void SetConfiguration(CR27View& view, const DeviceConfiguration& configuration) {
    view.Configuration() = configuration;
}

void ReloadKeyPages(CR27View& view) {
    view.defaultPage->ReloadKeys();
    view.fn1Page->ReloadKeys();
    view.fn2Page->ReloadKeys();
    // Runs after all three key pages have reloaded, so the FN key states read the new layers.
    view.defaultPage->UpdateFnKeyStates();
}

} // namespace

EditorFileState CaptureEditorState(const CR27View& view) {
    EditorFileState state;
    state.customBytes = view.customPage->CustomBytes();
    state.lockKeys = view.customPage->LockKeys();
    state.mouse = view.mousePage->Settings();
    state.configuration = view.Configuration();
    state.configuration.ComposeImage();
    return state;
}

void ShowEditorState(CR27View& view, const EditorFileState& state, ShowOrder order) {
    if (order == ShowOrder::Open) {
        ShowSettingsPages(view, state, order);
        SetConfiguration(view, state.configuration);
        ReloadKeyPages(view);
    } else {
        SetConfiguration(view, state.configuration);
        ReloadKeyPages(view);
        ShowSettingsPages(view, state, order);
    }
    // Runs last in both orders, once the device object holds the state's macros.
    view.macroPage->ShowMacro();
}

void ShowFreshEditorState(CR27View& view) {
    view.defaultPage->SetDefaultKeys();
    view.fn1Page->SetDefaultKeys();
    view.fn2Page->SetDefaultKeys();
    view.mousePage->LoadDefaults();
    view.customPage->LoadDefaults();
    DeviceConfiguration& configuration = view.Configuration();
    configuration.ResetImage();
    configuration.ResetLayers();
    configuration.ResetMacros();
    // The macro list marks the macros in use, which it reads from the emptied configuration.
    view.macroPage->ResetMacroPage();
    // Runs last, after the layers were reset, so the FN keys' states follow the emptied layer
    // Default.
    view.defaultPage->UpdateFnKeyStates();
}

} // namespace r27
