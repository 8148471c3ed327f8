#include "app/CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/CR27View.h"
#include "app/CommandIcons.h"
#include "app/ConnectionCheckDialog.h"
#include "app/FileMessages.h"
#include "app/KeypadStatusField.h"
#include "app/PresenceWatcher.h"
#include "app/StepNames.h"
#include "device/link/HidBackend.h"
#include "device/watch/PresenceWatch.h"
#include "model/DebugOutput.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace r27 {
namespace {

// Tooltips of the toolbar are cut to this many characters.
constexpr qsizetype MaxToolTipLength = 63;

QString BuiltInText(int id) {
    return LoadLangString(static_cast<std::uint16_t>(id), QString());
}

// A step's name in a menu entry, where "&" would mark a mnemonic.
QString ForMenu(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The keys of the commands that have keys, besides Undo and Redo. None of them is a key of text editing,
// so they work in the number fields too; Ctrl+Shift+Z stays Redo's.
struct CommandKeys {
    int id;
    Qt::Key key;
    bool shift;
};
constexpr std::array<CommandKeys, 9> CommandKeyTable{{
    {command::New, Qt::Key_N, false},
    {command::Open, Qt::Key_O, false},
    {command::Save, Qt::Key_S, false},
    {command::SaveAs, Qt::Key_S, true},
    {command::Upload, Qt::Key_U, true},
    {command::Download, Qt::Key_D, true},
    {command::Erase, Qt::Key_E, true},
    {command::DeviceInfo, Qt::Key_I, true},
    {command::CompareWithKeypad, Qt::Key_K, true},
}};

// The commands whose enabled state the view decides, as their menus open.
constexpr std::array<int, 11> ViewCommands{command::New,
                                           command::Open,
                                           command::Save,
                                           command::SaveAs,
                                           command::ClearRecentFiles,
                                           command::Upload,
                                           command::Download,
                                           command::Erase,
                                           command::DeviceInfo,
                                           command::ExportSheet,
                                           command::CompareWithKeypad};

// A recent file as its entry names it: the whole path, the home folder as "~".
QString RecentFileText(int number, const QString& path) {
    const QString home = QDir::homePath();
    QString shown = path;
    if (home != QStringLiteral("/") && path.startsWith(home + u'/')) {
        shown = u'~' + path.mid(home.size());
    }
    return QStringLiteral("&%1 %2").arg(number).arg(ForMenu(ShownPath(shown)));
}

} // namespace

CMainFrame::CMainFrame(std::unique_ptr<HidBackend> backend, QWidget* parent) : QMainWindow(parent) {
    // Fixed size: minimisable and closable, never resized or maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(BuiltInText(text::AppTitle));

    // The template texts stand until the first relabel below replaces them.
    QMenuBar* bar = menuBar();
    menus[0] = bar->addMenu(QStringLiteral("&Datei"));
    AddCommand(menus[0], command::New, QStringLiteral("&Neu\tStrg+N"));
    AddCommand(menus[0], command::Open, QStringLiteral("Ö&ffnen...\tStrg+O"));
    recentMenu = menus[0]->addMenu(BuiltInText(text::MenuRecentFiles));
    for (int i = 0; i < EditorSettings::RecentFileCount; ++i) {
        AddCommand(recentMenu, command::FirstRecentFile + i, QString());
    }
    recentMenu->addSeparator();
    AddCommand(recentMenu, command::ClearRecentFiles, BuiltInText(command::ClearRecentFiles));
    AddCommand(menus[0], command::Save, BuiltInText(command::Save));
    AddCommand(menus[0], command::SaveAs, QStringLiteral("Speichern &unter..."));
    menus[0]->addSeparator();
    AddCommand(menus[0], command::ExportSheet, BuiltInText(command::ExportSheet));
    menus[0]->addSeparator();
    AddCommand(menus[0], command::Exit, QStringLiteral("&Beenden"));
    // The relabel finds the template's menus by the pointers it keeps, so the Edit menu may stand between
    // them.
    editMenu = bar->addMenu(QStringLiteral("&Bearbeiten"));
    AddCommand(editMenu, command::Undo, QStringLiteral("&Rückgängig"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    AddCommand(editMenu, command::Redo, QStringLiteral("&Wiederholen"))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The toolbar's keypad commands are these actions too.
    keypadMenu = bar->addMenu(BuiltInText(text::MenuKeypad));
    for (int id = command::Upload; id <= command::DeviceInfo; ++id) {
        AddCommand(keypadMenu, id, BuiltInText(id));
    }
    keypadMenu->addSeparator();
    AddCommand(keypadMenu, command::CompareWithKeypad, BuiltInText(command::CompareWithKeypad));
    menus[1] = bar->addMenu(QStringLiteral("Sprache"));
    AddCommand(menus[1], command::LanguageGerman, QStringLiteral("Deutsch"));
    AddCommand(menus[1], command::LanguageEnglish, QStringLiteral("English"));
    menus[2] = bar->addMenu(QStringLiteral("&Hilfe"));
    AddCommand(menus[2], command::CheckConnection, BuiltInText(command::CheckConnection));
    AddCommand(menus[2], command::About, QStringLiteral("&Informationen zu R27..."));
    for (QMenu* menu : {menus[0], menus[1], menus[2], keypadMenu}) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }
    connect(menus[0], &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentFiles);
    // The keys ask the view whether their command may run now, not the menu's last shown state; the menu
    // entries show them in the window's language.
    for (const CommandKeys& keys : CommandKeyTable) {
        auto* shortcut = new QShortcut(
            QKeySequence(keys.shift ? Qt::CTRL | Qt::SHIFT | keys.key : Qt::CTRL | keys.key), this);
        connect(shortcut, &QShortcut::activated, this, [this, id = keys.id] { OnCommand(id); });
    }

    toolBar = addToolBar(QStringLiteral("R27"));
    toolBar->setObjectName(QStringLiteral("r27CommandBar"));
    toolBar->setMovable(true);
    toolBar->setFloatable(true);
    toolBar->setIconSize(QSize(24, 24));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int id = command::New; id <= command::DeviceInfo; ++id) {
        QAction* action = actions.contains(id) ? actions.at(id) : AddCommand(nullptr, id, BuiltInText(id));
        action->setIcon(CommandIcon(id));
        toolBar->addAction(action);
        toolBar->widgetForAction(action)->installEventFilter(this);
    }
    // The toolbar may be docked on any side, float or be hidden; the frame follows so that it always fits
    // the view and the toolbar exactly. The dock layout settles before the frame is measured again.
    connect(toolBar, &QToolBar::orientationChanged, this, &CMainFrame::FitToView, Qt::QueuedConnection);
    connect(toolBar, &QToolBar::topLevelChanged, this, &CMainFrame::FitToView, Qt::QueuedConnection);
    connect(toolBar, &QToolBar::visibilityChanged, this, &CMainFrame::FitToView, Qt::QueuedConnection);

    statusStrip = statusBar();
    statusStrip->setSizeGripEnabled(false);
    // A passing message (a swap waiting for its second key) may cover the note for as long as it shows.
    modifiedNote = new QLabel(statusStrip);
    modifiedNote->setContentsMargins(4, 0, 4, 0);
    // The note, or a message over it, takes what the keypad's status leaves.
    statusStrip->addWidget(modifiedNote, 1);
    setAcceptDrops(true);

    SetLanguage(GermanTag);

    view = new CR27View(std::move(backend), this);
    setCentralWidget(view);
    connect(&view->History(), &EditHistory::Changed, this, &CMainFrame::UpdateEditCommands);
    connect(view, &CR27View::CurrentFileChanged, this, &CMainFrame::UpdateEditCommands);
    connect(view, &CR27View::RecentFilesChanged, this, &CMainFrame::UpdateRecentFiles);
    view->OnInitialUpdate();
    UpdateCommandStates();
    UpdateRecentFiles();
    FitToView();
    RestoreSettings();
}

// Hiding the window as it goes finishes the edit of a number field being typed in; the history it reaches
// must no longer update a frame that is half destroyed.
CMainFrame::~CMainFrame() {
    if (view != nullptr) {
        disconnect(&view->History(), nullptr, this, nullptr);
        disconnect(view, nullptr, this, nullptr);
    }
}

QAction* CMainFrame::AddCommand(QMenu* menu, int id, const QString& templateText) {
    auto* action = new QAction(templateText, this);
    action->setData(id);
    actions[id] = action;
    if (menu != nullptr) {
        menu->addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return action;
}

QAction* CMainFrame::CommandAction(int id) const {
    const auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

void CMainFrame::OnCommand(int id) {
    const int recent = id - command::FirstRecentFile;
    if (id == command::About) {
        OnAppAbout();
    } else if (id == command::CheckConnection) {
        OnCheckConnection();
    } else if (id == command::Exit) {
        close();
    } else if (recent >= 0 && recent < recentFiles.size()) {
        if (view != nullptr) {
            view->OpenRecentFile(recentFiles.at(recent));
        }
    } else if (view != nullptr) {
        view->OnCommand(id);
    }
}

void CMainFrame::UpdateCommandStates() {
    if (view == nullptr) {
        return;
    }
    for (const int id : ViewCommands) {
        actions.at(id)->setEnabled(view->IsCommandEnabled(id));
    }
    // An entry of the recent files opens as Open does.
    for (int i = 0; i < EditorSettings::RecentFileCount; ++i) {
        actions.at(command::FirstRecentFile + i)->setEnabled(view->IsCommandEnabled(command::Open));
    }
    actions.at(command::CheckConnection)->setEnabled(keypadStatus != nullptr);
}

void CMainFrame::UpdateRecentFiles() {
    if (view == nullptr) {
        return;
    }
    recentFiles = view->Settings().RecentFiles();
    for (int i = 0; i < EditorSettings::RecentFileCount; ++i) {
        QAction* entry = actions.at(command::FirstRecentFile + i);
        const bool used = i < recentFiles.size();
        entry->setVisible(used);
        entry->setText(used ? RecentFileText(i + 1, recentFiles.at(i)) : QString());
        entry->setStatusTip(used ? ShownPath(recentFiles.at(i)) : QString());
    }
    recentMenu->menuAction()->setEnabled(!recentFiles.isEmpty());
}

void CMainFrame::RestoreSettings() {
    EditorSettings& settings = view->Settings();
    const QString language = settings.Language();
    if (language == EnglishTag) {
        view->SetLanguage(language);
        SetLanguage(language);
    } else if (!language.isEmpty() && language != GermanTag) {
        DebugOutput("Settings: unknown language " + language.toStdString() + ", German instead\n");
    }
    // The toolbar first, since where it is decides the window's size, which follows its pages and is not
    // kept; the window then goes where it was, as long as its corner is on a screen that is there now.
    if (const QByteArray state = settings.WindowState(); !state.isEmpty() && !restoreState(state)) {
        DebugOutput("Settings: the toolbar's place cannot be restored\n");
    }
    FitToView();
    if (const std::optional<QPoint> position = settings.WindowPosition()) {
        const QPoint corner = *position + QPoint(1, 1);
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (std::any_of(screens.begin(), screens.end(), [&corner](const QScreen* screen) {
                return screen->availableGeometry().contains(corner);
            })) {
            move(*position);
        } else {
            DebugOutput("Settings: the window's place is on no screen\n");
        }
    }
}

void CMainFrame::UpdateEditCommands() {
    const auto text = [this](int id) { return LoadLangString(static_cast<std::uint16_t>(id), languageTag); };
    // The keys follow a tab, in the window's language: Qt would name them in the desktop's.
    const auto showEntry = [&](int id, const StepName* step, int stepTextId, int nothingTextId, int keysId) {
        QAction* action = actions.at(id);
        action->setEnabled(step != nullptr);
        action->setText((step != nullptr ? text(stepTextId).arg(ForMenu(StepText(*step, *view, languageTag)))
                                         : text(nothingTextId)) +
                        u'\t' + text(keysId));
    };
    const EditHistory* history = view != nullptr ? &view->History() : nullptr;
    showEntry(command::Undo, history ? history->UndoStep() : nullptr, text::UndoStep, text::UndoNothing,
              text::UndoKeys);
    showEntry(command::Redo, history ? history->RedoStep() : nullptr, text::RedoStep, text::RedoNothing,
              text::RedoKeys);
    const bool modified = history && history->IsModified();
    modifiedNote->setText(modified ? text(text::Modified) : QString());
    UpdateTitle(modified);
}

void CMainFrame::UpdateTitle(bool modified) {
    const QString fixed = BuiltInText(text::AppTitle);
    const EditorFile file = view != nullptr ? view->CurrentFile() : EditorFile{};
    setWindowFilePath(file.path);
    if (file.IsNone()) {
        setWindowTitle(fixed);
        return;
    }
    // Qt reads "[*]" in a title as the place of the modified mark; in a file's name it is only text.
    QString name =
        ShownPath(QFileInfo(file.path).fileName()).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" \u2013 ") + fixed);
}

QString CMainFrame::ModifiedNote() const {
    return modifiedNote->text();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (view != nullptr && !view->MayClose()) {
        event->ignore();
        return;
    }
    if (view != nullptr) {
        view->Settings().SetWindowPlace(pos(), saveState());
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::FitToView() {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(sizeHint());
}

void CMainFrame::SetLanguage(const QString& tag) {
    languageTag = tag;
    setProperty(LanguageTagProperty, tag);
    const auto text = [&tag](int id) { return LoadLangString(static_cast<std::uint16_t>(id), tag); };
    menus[0]->setTitle(text(text::MenuFile));
    menus[1]->setTitle(text(text::MenuLanguage));
    menus[2]->setTitle(text(text::MenuHelp));
    recentMenu->setTitle(text(text::MenuRecentFiles));
    keypadMenu->setTitle(text(text::MenuKeypad));
    // The toolbar's buttons take their texts, and through them their accessible names, from the icon
    // texts, which have no keys.
    for (const int id : {command::New, command::Open, command::Save, command::SaveAs, command::ExportSheet,
                         command::CompareWithKeypad, command::Upload, command::Download, command::Erase,
                         command::DeviceInfo, command::Exit, command::LanguageGerman,
                         command::LanguageEnglish, command::ClearRecentFiles, command::CheckConnection}) {
        actions.at(id)->setText(text(id));
        actions.at(id)->setIconText(text(id));
    }
    for (const CommandKeys& keys : CommandKeyTable) {
        const QString letter = QKeySequence(keys.key).toString();
        actions.at(keys.id)->setText(text(keys.id) + u'\t' +
                                     text(keys.shift ? text::KeysCtrlShift : text::KeysCtrl).arg(letter));
    }
    actions.at(command::About)->setText(text(text::About));
    editMenu->setTitle(text(text::MenuEdit));
    UpdateEditCommands();
    if (keypadStatus != nullptr) {
        keypadStatus->SetLanguage(tag);
    }
}

QString CMainFrame::ToolTipText(int commandId) const {
    const LanguageModule* module = FindLanguageModule(languageTag);
    if (module == nullptr) {
        return BuiltInText(commandId);
    }
    if (commandId < command::New || commandId > command::DeviceInfo) {
        return QString();
    }
    const QString* text = module->Find(static_cast<std::uint16_t>(commandId));
    return text != nullptr ? text->left(MaxToolTipLength) : QString();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        if (auto* button = qobject_cast<QToolButton*>(watched); button && button->defaultAction()) {
            button->setToolTip(ToolTipText(button->defaultAction()->data().toInt()));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QString CMainFrame::DroppedKeytableFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
        return QString();
    }
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).isDir()) {
        return QString();
    }
    return url.toLocalFile();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedKeytableFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedKeytableFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString file = DroppedKeytableFile(event->mimeData());
    if (file.isEmpty() || view == nullptr) {
        return;
    }
    event->acceptProposedAction();
    view->OpenKeytableFile(file);
}

void CMainFrame::OnAppAbout() {
    CAboutDlg about(languageTag, this);
    about.exec();
}

void CMainFrame::WatchKeypad(std::unique_ptr<PresenceWatch> watch) {
    if (keypadStatus != nullptr) {
        statusStrip->removeWidget(keypadStatus);
        keypadStatus->deleteLater();
    }
    keypadStatus = new KeypadStatusField(std::move(watch), languageTag, statusStrip);
    statusStrip->addPermanentWidget(keypadStatus);
    connect(keypadStatus, &KeypadStatusField::CheckRequested, this, &CMainFrame::OnCheckConnection);
    UpdateCommandStates();
}

void CMainFrame::OnCheckConnection() {
    if (keypadStatus == nullptr) {
        return;
    }
    PresenceWatcher& watcher = keypadStatus->Watcher();
    ConnectionCheckDialog dialog([&watcher] { return watcher.Watch().Check(); },
                                 watcher.Watch().EmulatorFile(), this);
    // The status follows what the check found, rather than waiting for the watch's next look.
    connect(&dialog, &ConnectionCheckDialog::Checked, &watcher, &PresenceWatcher::LookAgain);
    watcher.LookAgain();
    dialog.exec();
}

} // namespace r27
