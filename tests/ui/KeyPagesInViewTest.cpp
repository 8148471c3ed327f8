/*
 * Drives the whole editor window: a click on a key button of the Default page opens the key dialog
 * modally, and a zero-delay timer answers it from inside the dialog's event loop. The test then
 * reads the choice back from the document's first two layers and from the FN1 page's button.
 */
#include "tests/ui/KeyEvents.h"
#include "tests/ui/QtPrinting.h"

#include "app/CMainFrame.h"
#include "app/CR27View.h"
#include "app/CTabViews.h"
#include "pages/CDialogKeySelect.h"
#include "pages/CFormViewDefault.h"
#include "pages/CFormViewFn1.h"
#include "pages/CFormViewFn2.h"
#include "tests/ui/EditorWindowFixture.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace r27 {
namespace {

using KeyPagesInView = EditorWindowFixture;

// The key pages as the editor view wires them: a click on a key of the Default page, answered in the
// dialog, reaches the document and, through it, the FN1 page.
TEST_F(KeyPagesInView, ClickingAKeyEditsTheViewsConfigurationInTheWindowsLanguage) {
    InstallEnglishModule();
    CR27View* view = frame().View();
    Choose(command::LanguageEnglish);

    QString title;
    // mouseClick below blocks inside the dialog's exec, so this timer fires only once the dialog
    // is the active modal widget.
    QTimer::singleShot(0, [&title] {
        auto* dialog = qobject_cast<CDialogKeySelect*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // Escape is captured as a key and does not close the dialog; choosing FN1 in the list
        // afterwards replaces that capture.
        testing::PressAndRelease(dialog, Qt::Key_Escape, 1);
        testing::Choose(dialog->keyList, dialog->keyList->findText("FN1"));
        dialog->okButton->click();
    });
    auto* button = FindControlAs<QPushButton>(view->defaultPage, 1008);
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(title, "Key Assignment: key 7 (Default)");
    // The one choice made on the Default page wrote the same value to entry 77 of layer 0 and of
    // layer 1.
    EXPECT_EQ(view->Document().Configuration().layers[0][77], 0x00FF);
    EXPECT_EQ(view->Document().Configuration().layers[1][77], 0x00FF);
    EXPECT_EQ(button->text(), "FN1");
    QTabBar* tabs = view->TabViews()->TabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    auto* fn1Button = FindControlAs<QPushButton>(view->fn1Page, 1008);
    // On the FN1 page the same button shows the choice but cannot be clicked.
    EXPECT_TRUE(fn1Button->isVisible());
    EXPECT_EQ(fn1Button->text(), "FN1");
    EXPECT_FALSE(fn1Button->isEnabled());
}

} // namespace
} // namespace r27
