/*
 * Drives the editor's main window through EditorWindowFixture: each test reads the frame's menus,
 * toolbar, tabs and status bar through the helpers below, and switches language or runs commands
 * with Choose. Language modules are text files written with WriteModule or InstallEnglishModule,
 * and the frame relabels menus, tabs, pages and tooltips from whichever module is current when a
 * language is chosen. Message boxes and debug output are collected in messages and debug, so a
 * test can require that a run showed nothing or exactly one box. The last two tests check the
 * application icon and the version text without a window.
 */
#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CR27App.h"
#include "app/CR27View.h"
#include "app/CTabViews.h"
#include "app/CommandIcons.h"
#include "app/Version.h"
#include "pages/CFormViewMacro.h"
#include "tests/ui/EditorWindowFixture.h"
#include "tests/ui/QtPrinting.h"
#include "uibase/Controls.h"
#include "uibase/ResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace r27 {
namespace {

// Helpers that flatten the frame's menus and tabs into string lists, so a test compares a whole
// layout in one EXPECT_EQ and a failure prints every entry.
class MainFrame : public EditorWindowFixture {
protected:
    QStringList MenuTexts(int menu) {
        QStringList texts;
        // Separators are skipped so the expected lists name only entries a user can pick.
        for (QAction* action : frame().Menu(menu)->actions()) {
            if (!action->isSeparator()) {
                texts << action->text();
            }
        }
        return texts;
    }
    QStringList TabTexts() {
        QStringList texts;
        for (int i = 0; i < tabs()->count(); ++i) {
            texts << tabs()->tabText(i);
        }
        return texts;
    }
    QStringList MenuTitles() {
        // Indexes 0 to 2 of Menu are the File, Language and Help menus; the menu bar puts Edit and
        // Keypad between them, which is why BarTitles reads the bar itself.
        return {frame().Menu(0)->title(), frame().Menu(1)->title(), frame().Menu(2)->title()};
    }
    // The menu bar from left to right, and the Edit menu's entries with whether they are enabled.
    QStringList BarTitles() {
        QStringList titles;
        for (const QAction* action : frame().menuBar()->actions()) {
            titles << action->text();
        }
        return titles;
    }
    QStringList EditEntries() {
        QStringList entries;
        for (const QAction* action : frame().EditMenu()->actions()) {
            // A disabled entry gets " (off)" appended, so one list holds both the label and the
            // enabled state; at start Undo and Redo are both expected off.
            entries << action->text() + (action->isEnabled() ? "" : " (off)");
        }
        return entries;
    }
    void ClickTab(int index) {
        // Clicks the centre of the tab's rectangle so the tab bar's own mouse handling switches
        // pages, as a user's click would.
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(index).center());
    }
    QTabBar* tabs() { return frame().View()->TabViews()->TabBar(); }
};

// Only the fourth and fifth tab names differ between the two languages.
const QStringList GermanTabs{"Default", "FN1", "FN2", "Mausoptionen", "Verschiedenes", "Macros"};
const QStringList EnglishTabs{"Default", "FN1", "FN2", "Mouse Options", "Miscellaneous", "Macros"};
// The title stays this text in every language, as the language tests check.
const QString Title = QStringLiteral("Orvane - R27 Editor");

TEST_F(MainFrame, StartsInGermanOnTheDefaultPageInAWindowThatFitsTheScreen) {
    EXPECT_EQ(frame().windowTitle(), Title);
    EXPECT_EQ(MenuTitles(), (QStringList{"&Datei", "&Sprache", "&Hilfe"}));
    EXPECT_EQ(MenuTexts(0), (QStringList{"&Neu\tStrg+N", "Ö&ffnen\tStrg+O", "&Zuletzt geöffnet",
                                         "&Speichern\tStrg+S", "Speichern &unter...\tStrg+Umschalt+S",
                                         "Tastenbelegung e&xportieren...", "&Beenden"}));
    EXPECT_EQ(MenuTexts(1), (QStringList{"&Deutsch", "&Englisch"}));
    EXPECT_TRUE(frame().CommandAction(command::LanguageGerman)->isChecked());
    EXPECT_FALSE(frame().CommandAction(command::LanguageEnglish)->isChecked());
    EXPECT_EQ(MenuTexts(2), (QStringList{"&Verbindung prüfen...", "Ü&ber R27 Editor"}));
    EXPECT_EQ(BarTitles(), (QStringList{"&Datei", "&Bearbeiten", "&Gerät", "&Sprache", "&Hilfe"}));
    EXPECT_EQ(EditEntries(),
              (QStringList{"&Rückgängig\tStrg+Z (off)", "&Wiederholen\tStrg+Umschalt+Z (off)"}));
    EXPECT_EQ(TabTexts(), GermanTabs);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    CTabViews* views = frame().View()->TabViews();
    for (int page = 0; page < CTabViews::PageCount; ++page) {
        // Only the current page is visible; the other pages exist but stay hidden.
        EXPECT_EQ(views->Page(page)->isVisible(), page == 0) << page;
    }
    // The frame also exposes its language as a property, which must agree with the checked menu
    // entry.
    EXPECT_EQ(frame().property(LanguageTagProperty).toString(), GermanTag);

    // The window may be resized; it opens as large as its pages like, as far as the screen has room.
    EXPECT_NE(frame().minimumSize(), frame().maximumSize());
    // The view asks for a fixed size in dialog units, converted with its own font, so its pixel
    // size follows the font.
    EXPECT_EQ(frame().View()->sizeHint(), DialogUnitsToPixels(frame().View()->font(), 296, 360));
    const QSize room = frame().screen()->availableGeometry().size();
    EXPECT_LE(frame().width(), room.width());
    EXPECT_LE(frame().height(), room.height());
    // A fresh window shows no status text, neither as a temporary message nor in any permanent
    // label.
    EXPECT_TRUE(frame().statusBar()->currentMessage().isEmpty());
    for (const QLabel* label : frame().statusBar()->findChildren<QLabel*>()) {
        EXPECT_TRUE(label->text().isEmpty()) << label->text().toStdString();
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainFrame, ToolbarHoldsTheSevenCommandsInOrderWithVisibleIcons) {
    const QList<QAction*> buttons = frame().ToolBar()->actions();
    ASSERT_EQ(buttons.size(), 7);
    for (int i = 0; i < 7; ++i) {
        // Command ids run consecutively from New in toolbar order, so button i carries New + i.
        EXPECT_EQ(buttons[i]->data().toInt(), command::New + i);
        EXPECT_FALSE(buttons[i]->isSeparator());
        EXPECT_TRUE(buttons[i]->isEnabled());
        const QImage image = buttons[i]->icon().pixmap(24, 24).toImage();
        ASSERT_EQ(image.size(), QSize(24, 24));
        // Counts pixels that are more than half opaque; of the 24 × 24 = 576, more than 40 must
        // be, so an icon that renders blank or nearly blank fails.
        int opaque = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(opaque, 40) << "icon of command " << command::New + i << " is nearly blank";
        EXPECT_EQ(frame().ToolBar()->iconSize(), QSize(24, 24));
    }
    // The buttons show their commands' names without the keys that the menu entries show.
    for (int i = 0; i < 7; ++i) {
        auto* button = qobject_cast<QToolButton*>(frame().ToolBar()->widgetForAction(buttons[i]));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->text().contains(u'\t')) << button->text().toStdString();
    }
    EXPECT_EQ(qobject_cast<QToolButton*>(frame().ToolBar()->widgetForAction(buttons[0]))->text(), "Neu");
    // Undo and Redo carry their keys as actions; the other commands' keys ask the view whether the command
    // may run at the moment they are pressed.
    for (QAction* action : frame().findChildren<QAction*>()) {
        // Every action of the frame is checked, menu and toolbar alike: Undo has one key, Redo
        // two, and all others none.
        const int id = action->data().toInt();
        const QList<QKeySequence> expected =
            id == command::Undo   ? QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))}
            : id == command::Redo ? QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                                        QKeySequence(QStringLiteral("Ctrl+Y"))}
                                  : QList<QKeySequence>{};
        EXPECT_EQ(action->shortcuts(), expected) << action->text().toStdString();
    }
    // findChildren returns the shortcuts in child order, so this ordered compare also fixes the
    // order in which the frame creates them.
    QStringList fileKeys;
    for (const QShortcut* shortcut : frame().findChildren<QShortcut*>()) {
        fileKeys << shortcut->key().toString();
    }
    EXPECT_EQ(fileKeys,
              (QStringList{"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+Shift+U", "Ctrl+Shift+D",
                           "Ctrl+Shift+E", "Ctrl+Shift+I", "Ctrl+Shift+K", "Ctrl+Tab", "Ctrl+PgDown",
                           "Ctrl+Shift+Backtab", "Ctrl+Shift+Tab", "Ctrl+PgUp"}));
}

TEST_F(MainFrame, TheViewFillsTheWindowWhereverTheToolbarGoes) {
    QToolBar* bar = frame().ToolBar();
    CR27View* view = frame().View();
    const auto expectFitted = [&](const char* arrangement) {
        // Processed twice so that layout work posted while the first batch is handled is done as
        // well before sizes are compared.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // A floating or hidden toolbar takes no room; a docked one adds its width beside the view
        // or its height above or below it. With a 30-pixel-wide bar on the left and a 400-pixel
        // view, the frame must be 430 wide.
        const bool docked = bar->isVisible() && !bar->isFloating();
        const bool beside = docked && bar->orientation() == Qt::Vertical;
        const bool above = docked && bar->orientation() == Qt::Horizontal;
        EXPECT_EQ(frame().width(), view->width() + (beside ? bar->width() : 0)) << arrangement;
        EXPECT_EQ(frame().height(), frame().menuBar()->height() + view->height() +
                                        frame().statusBar()->height() + (above ? bar->height() : 0))
            << arrangement;
        // Beyond the sums, the view must lie wholly inside the window, which catches a view pushed
        // partly off the edge by the toolbar.
        EXPECT_TRUE(frame().rect().contains(view->geometry())) << arrangement;
    };
    expectFitted("at the top");
    // addToolBar on a bar already in the window moves it to the new area.
    frame().addToolBar(Qt::LeftToolBarArea, bar);
    expectFitted("on the left");
    frame().addToolBar(Qt::BottomToolBarArea, bar);
    expectFitted("at the bottom");
    bar->hide();
    expectFitted("hidden");
    // Shown again before the move back, so the last case checks a visible docked bar.
    bar->show();
    frame().addToolBar(Qt::TopToolBarArea, bar);
    expectFitted("back at the top");
}

TEST_F(MainFrame, EnglishRelabelsMenusTabsAndPagesButNotTheTitle) {
    // Switching to English needs its module on disk; the next test covers the case without it.
    InstallEnglishModule();
    Choose(command::LanguageEnglish);
    EXPECT_EQ(MenuTitles(), (QStringList{"&File", "&Language", "&Help"}));
    EXPECT_EQ(MenuTexts(0), (QStringList{"&New\tCtrl+N", "&Open\tCtrl+O", "Open &Recent", "&Save\tCtrl+S",
                                         "Save &As...\tCtrl+Shift+S", "&Export keymap sheet...", "E&xit"}));
    EXPECT_EQ(MenuTexts(1), (QStringList{"&German", "&English"}));
    // The language shown is the one marked.
    EXPECT_FALSE(frame().CommandAction(command::LanguageGerman)->isChecked());
    EXPECT_TRUE(frame().CommandAction(command::LanguageEnglish)->isChecked());
    EXPECT_EQ(MenuTexts(2), (QStringList{"&Check connection...", "&About R27 Editor"}));
    EXPECT_EQ(BarTitles(), (QStringList{"&File", "&Edit", "&Keypad", "&Language", "&Help"}));
    EXPECT_EQ(EditEntries(), (QStringList{"&Undo\tCtrl+Z (off)", "&Redo\tCtrl+Shift+Z (off)"}));
    EXPECT_EQ(TabTexts(), EnglishTabs);
    EXPECT_EQ(frame().windowTitle(), Title);
    EXPECT_EQ(frame().View()->LanguageTag(), EnglishTag);
    EXPECT_EQ(frame().property(LanguageTagProperty).toString(), EnglishTag);

    // Switching back shows that the German texts are restored, not merely left over from start.
    Choose(command::LanguageGerman);
    EXPECT_EQ(MenuTitles(), (QStringList{"&Datei", "&Sprache", "&Hilfe"}));
    EXPECT_EQ(TabTexts(), GermanTabs);
    EXPECT_EQ(frame().View()->LanguageTag(), GermanTag);
}

TEST_F(MainFrame, EnglishWithoutItsModuleStaysGerman) {
    Choose(command::LanguageEnglish);
    EXPECT_EQ(MenuTitles(), (QStringList{"&Datei", "&Sprache", "&Hilfe"}));
    EXPECT_EQ(TabTexts(), GermanTabs);
    // A missing module is reported only on debug output; no message box appears and the German
    // texts stay.
    EXPECT_NE(debug.find("Fehler, DLL nicht gefunden!\n"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainFrame, GermanModuleReplacesTheBuiltInTextsAtStart) {
    WriteModule("de-DE.lang", "107\tDatei!\n101\tStandard\n");
    EXPECT_EQ(frame().Menu(0)->title(), QStringLiteral("Datei!"));
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Standard"));
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("???"));
    EXPECT_EQ(frame().windowTitle(), Title);
}

TEST_F(MainFrame, PagesRelabelTheirControlsAndShowMissingIds) {
    WriteModule("en-EN.lang", "1071\tMode\n");
    QWidget* clear = FindControl(frame().View()->macroPage, 1047);
    QWidget* mode = FindControl(frame().View()->macroPage, 1071);
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(mode, nullptr);
    Choose(command::LanguageEnglish);
    EXPECT_EQ(ControlText(clear), QStringLiteral("???"));
    EXPECT_EQ(ControlText(mode), QStringLiteral("Mode"));
    Choose(command::LanguageGerman);
    EXPECT_EQ(ControlText(clear), QStringLiteral("Leeren"))
        << "the page's Clear leaves its letter to the dialog's";
    EXPECT_EQ(ControlText(mode), QStringLiteral("Modus"));
}

TEST_F(MainFrame, ClickingATabShowsItsPageAndARelabelKeepsIt) {
    InstallEnglishModule();
    CTabViews* views = frame().View()->TabViews();
    // Tab 5 is the macro page, the last of the six.
    ClickTab(5);
    EXPECT_EQ(tabs()->currentIndex(), 5);
    EXPECT_EQ(views->ShownPage(), 5);
    EXPECT_TRUE(views->macroPage->isVisible());
    EXPECT_FALSE(views->Page(0)->isVisible());

    // A second click on the tab already shown must leave its page shown.
    ClickTab(5);
    EXPECT_EQ(views->ShownPage(), 5);
    EXPECT_TRUE(views->macroPage->isVisible());

    // Relabelling rewrites every tab text; the current index and the shown page must survive it.
    Choose(command::LanguageEnglish);
    EXPECT_EQ(tabs()->currentIndex(), 5);
    EXPECT_EQ(views->ShownPage(), 5);
    EXPECT_TRUE(views->macroPage->isVisible());
    EXPECT_EQ(TabTexts(), EnglishTabs);

    // The same again from another tab and in the other direction, now checking that exactly one
    // page stays visible.
    ClickTab(1);
    Choose(command::LanguageGerman);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(views->ShownPage(), 1);
    for (int page = 0; page < CTabViews::PageCount; ++page) {
        EXPECT_EQ(views->Page(page)->isVisible(), page == 1) << page;
    }
}

TEST_F(MainFrame, ToolbarTooltipsComeFromTheCurrentModule) {
    InstallEnglishModule();
    QToolButton* upload = qobject_cast<QToolButton*>(
        frame().ToolBar()->widgetForAction(frame().CommandAction(command::Upload)));
    ASSERT_NE(upload, nullptr);
    // A ToolTip help event is sent directly instead of hovering, and the text is read back
    // afterwards, so the tooltip is the one produced for that request.
    auto askTooltip = [&] {
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), upload->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(upload, &event);
        return upload->toolTip();
    };
    // Before switching, the German text shows even though the English module is already installed.
    EXPECT_EQ(askTooltip(), QStringLiteral("Einstellungen hochladen"));
    Choose(command::LanguageEnglish);
    EXPECT_EQ(askTooltip(), QStringLiteral("Upload Settings"));
    // Rewriting the module after the switch changes the next tooltip without choosing again, and a
    // 100-character text comes back cut to 63 characters.
    WriteModule("en-EN.lang", "32775\t" + QByteArray(100, 'x') + "\n");
    EXPECT_EQ(askTooltip(), QString(63, u'x'));
    EXPECT_EQ(frame().ToolTipText(command::LanguageGerman), QString());
}

TEST_F(MainFrame, AboutBoxRunsModallyShowsTheLicenseInTheEditorsLanguageAndClosesWithOk) {
    InstallEnglishModule();
    const struct {
        int language;
        QString license;
    } cases[] = {
        {command::LanguageGerman,
         "Freie Software unter der GNU General Public License, Version 3 oder später: "
         "Sie dürfen sie weitergeben und verändern. Sie kommt ohne jede Gewährleistung."},
        {command::LanguageEnglish,
         "Free software under the GNU General Public License, version 3 or later: you "
         "may redistribute and change it. It comes with no warranty."},
    };
    for (const auto& [language, license] : cases) {
        Choose(language);
        QString shown;
        bool seen = false;
        // The About box runs modally, so Choose does not return until it closes; a zero-delay
        // timer fires inside the dialog's event loop to read the notice and press OK.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
            // If no CAboutDlg is modal, the lambda returns before setting seen, which the check
            // after Choose reports.
            ASSERT_NE(about, nullptr);
            seen = true;
            if (auto* notice = FindControlAs<QLabel>(about, text::AboutLicenseNotice)) {
                shown = notice->text();
            }
            auto* ok = FindControlAs<QPushButton>(about, control::IdOk);
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        Choose(command::About);
        EXPECT_TRUE(seen);
        EXPECT_EQ(shown, license);
        // After OK no modal window is left over.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(MainFrame, ExitClosesWithoutAQuestion) {
    ASSERT_TRUE(frame().isVisible());
    // Exit hides the frame and asks nothing, as the empty message list shows.
    Choose(command::Exit);
    EXPECT_FALSE(frame().isVisible());
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainFrame, StartsOnTheEmulatorOrRefusesADamagedStateFile) {
    // The variable is saved here and restored at the end so later tests see the environment as it
    // was.
    const QByteArray previous = qgetenv("R27_EMULATOR");
    WriteModule("damaged.state", "this is not a keypad\n");
    qputenv("R27_EMULATOR", moduleDir.filePath("damaged.state").toLocal8Bit());
    // R27_EMULATOR points the app at a state file; one it cannot read stops start-up with no frame
    // and exactly one critical box captioned with the window title.
    EXPECT_EQ(CR27App::CreateMainFrame(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages[0].caption, Title);
    EXPECT_FALSE(messages[0].text.isEmpty());

    // A path where no file has been written gives a normal start and no further message.
    qputenv("R27_EMULATOR", moduleDir.filePath("fresh.state").toLocal8Bit());
    const std::unique_ptr<CMainFrame> started = CR27App::CreateMainFrame();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->windowTitle(), Title);
    EXPECT_EQ(messages.size(), 1u);
    if (previous.isNull()) {
        qunsetenv("R27_EMULATOR");
    } else {
        qputenv("R27_EMULATOR", previous);
    }
}

// The window icon is built from the rendered images of the installed icon; a resource left out of the link
// gives an empty icon, which Qt shows as no icon at all.
TEST(ApplicationIcon, HoldsTheRenderedImageOfEveryIconThemeSize) {
    const QIcon icon = ApplicationIcon();
    QList<QSize> sizes = icon.availableSizes();
    // Sorted by width so the compare does not depend on the order the sizes were added in.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(
        sizes,
        (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    const QImage image = icon.pixmap(48, 48).toImage();
    ASSERT_EQ(image.size(), QSize(48, 48));
    // At 48 pixels the corner is transparent and the centre opaque, so the image is a drawn shape
    // on a clear ground rather than a blank or filled square.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(24, 24)), 255);
}

TEST(Version, IsFourHexadecimalNumbers) {
    EXPECT_EQ(FormatVersion(1, 0, 0, 0), QStringLiteral("1.0.0.0"));
    // Each part is written in upper-case hexadecimal without padding: 10 gives A, 11 gives B, 255
    // gives FF and 0 stays 0.
    EXPECT_EQ(FormatVersion(10, 11, 0, 255), QStringLiteral("A.B.0.FF"));
    EXPECT_EQ(VersionText(),
              FormatVersion(R27_VERSION_MAJOR, R27_VERSION_MINOR, R27_VERSION_PATCH, R27_VERSION_TWEAK));
}

} // namespace
} // namespace r27
