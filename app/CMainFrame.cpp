#include "app/CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/CR27View.h"
#include "app/CTabViews.h"
#include "app/CommandIcons.h"
#include "app/ConnectionCheckDialog.h"
#include "app/EditorCommands.h"
#include "app/FileMessages.h"
#include "app/KeypadStatusField.h"
#include "app/PresenceWatcher.h"
#include "app/StepNames.h"
#include "device/link/HidBackend.h"
#include "device/watch/PresenceWatch.h"
#include "model/DebugOutput.h"
#include "uibase/ContextMenuKey.h"
#include "uibase/Controls.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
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

// How wide a recent file's entry may be, in average characters; a longer path loses its middle.
constexpr int RecentFileChars = 60;

// A recent file as its entry names it: the home folder as "~", a long path shortened in its middle, where
// the folders that tell files apart least are.
QString RecentFileText(int number, const QString& path, const QFontMetrics& metrics) {
    const QString home = QDir::homePath();
    QString shown = path;
    if (home != QStringLiteral("/") && path.startsWith(home + u'/')) {
        shown = u'~' + path.mid(home.size());
    }
    const QString elided =
        metrics.elidedText(ShownPath(shown), Qt::ElideMiddle, metrics.averageCharWidth() * RecentFileChars);
    return QStringLiteral("&%1 %2").arg(number).arg(ForMenu(elided));
}

} // namespace

CMainFrame::CMainFrame(std::unique_ptr<HidBackend> backend, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(BuiltInText(text::AppTitle));
    new ContextMenuKey(this);

    // The menus in their order; the relabel finds each by the pointer kept here.
    QMenuBar* bar = menuBar();
    menus[0] = bar->addMenu(QString());
    editMenu = bar->addMenu(QString());
    keypadMenu = bar->addMenu(QString());
    menus[1] = bar->addMenu(QString());
    menus[2] = bar->addMenu(QString());
    const auto menuOf = [this](CommandMenu menu) -> QMenu* {
        switch (menu) {
        case CommandMenu::File:
            return menus[0];
        case CommandMenu::RecentFiles:
            return recentMenu;
        case CommandMenu::Edit:
            return editMenu;
        case CommandMenu::Keypad:
            return keypadMenu;
        case CommandMenu::Language:
            return menus[1];
        case CommandMenu::Help:
            return menus[2];
        case CommandMenu::None:
            break;
        }
        return nullptr;
    };
    for (const EditorCommand& command : EditorCommands()) {
        // The recent files stand where the first entry of their submenu comes, their own entries first.
        if (command.menu == CommandMenu::RecentFiles && recentMenu == nullptr) {
            recentMenu = menus[0]->addMenu(QString());
            // A shortened path shows whole as the entry's tip.
            recentMenu->setToolTipsVisible(true);
            for (int i = 0; i < EditorSettings::RecentFileCount; ++i) {
                recentMenu->addAction(AddAction(command::FirstRecentFile + i));
                connect(actions.at(command::FirstRecentFile + i), &QAction::triggered, this,
                        [this, i] { OnRecentFile(i); });
            }
        }
        QAction* action = AddAction(command.id);
        connect(action, &QAction::triggered, this, [this, id = command.id] { RunCommand(id); });
        if (command.checked != nullptr) {
            // The entries of one menu that are a choice exclude each other.
            QActionGroup*& group = choices[int(command.menu)];
            if (group == nullptr) {
                group = new QActionGroup(this);
            }
            action->setCheckable(true);
            group->addAction(action);
        }
        if (QMenu* menu = menuOf(command.menu)) {
            if (command.separatorBefore) {
                menu->addSeparator();
            }
            menu->addAction(action);
        }
        if (command.textEditingKeys) {
            // A text field with the focus takes these keys for itself first.
            QList<QKeySequence> keys;
            for (const QKeyCombination& key : command.keys) {
                if (key != QKeyCombination()) {
                    keys << QKeySequence(key);
                }
            }
            action->setShortcuts(keys);
        } else {
            // The keys ask whether their command may run now, not the menu's last shown state; the menu
            // entries show them in the window's language.
            for (const QKeyCombination& key : command.keys) {
                if (key != QKeyCombination()) {
                    auto* shortcut = new QShortcut(QKeySequence(key), this);
                    connect(shortcut, &QShortcut::activated, this,
                            [this, id = command.id] { RunCommand(id); });
                }
            }
        }
    }
    for (QMenu* menu : {menus[0], menus[1], menus[2], editMenu, keypadMenu}) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }
    connect(menus[0], &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentFiles);

    toolBar = addToolBar(QStringLiteral("R27"));
    toolBar->setObjectName(QStringLiteral("r27CommandBar"));
    toolBar->setMovable(true);
    toolBar->setFloatable(true);
    toolBar->setIconSize(QSize(24, 24));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const EditorCommand& command : EditorCommands()) {
        if (command.onToolBar) {
            QAction* action = actions.at(command.id);
            action->setIcon(CommandIcon(command.id));
            toolBar->addAction(action);
            toolBar->widgetForAction(action)->installEventFilter(this);
        }
    }

    statusStrip = statusBar();
    // A passing message (a swap waiting for its second key) may cover the note for as long as it shows.
    modifiedNote = new QLabel(statusStrip);
    modifiedNote->setContentsMargins(4, 0, 4, 0);
    // The note, or a message over it, takes what the keypad's status leaves.
    statusStrip->addWidget(modifiedNote, 1);
    setAcceptDrops(true);

    view = new CR27View(std::move(backend), this);
    setCentralWidget(view);
    documentSubscription = view->Document().Subscribe([this](const DocumentChange& change) {
        if (change.history || change.file) {
            UpdateEditCommands();
        }
    });
    connect(view, &CR27View::RecentFilesChanged, this, &CMainFrame::UpdateRecentFiles);
    view->OnInitialUpdate();
    SetLanguage(GermanTag);
    UpdateCommandStates();
    UpdateRecentFiles();
    RestoreSettings();
}

// Hiding the window as it goes finishes the edit of a number field being typed in; the document it reaches
// must no longer update a frame that is half destroyed.
CMainFrame::~CMainFrame() {
    documentSubscription.Reset();
    if (view != nullptr) {
        disconnect(view, nullptr, this, nullptr);
    }
}

QAction* CMainFrame::AddAction(int id) {
    auto* action = new QAction(this);
    action->setData(id);
    actions[id] = action;
    return action;
}

QAction* CMainFrame::CommandAction(int id) const {
    const auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

bool CMainFrame::RunCommand(int id) {
    const EditorCommand* command = FindEditorCommand(id);
    if (command == nullptr || view == nullptr) {
        return false;
    }
    // Finishing an edit changes the document, which a running transfer's worker may not see change; and
    // the finished edit may be the step that Undo is to take.
    if (view->IsIdle()) {
        view->FinishPendingEdit();
    }
    if (IsCommandEnabled(id)) {
        command->run(*this);
    }
    return true;
}

bool CMainFrame::IsCommandEnabled(int id) const {
    const EditorCommand* command = FindEditorCommand(id);
    return command != nullptr && view != nullptr && (command->enabled == nullptr || command->enabled(*this));
}

void CMainFrame::OnRecentFile(int index) {
    if (index >= 0 && index < recentFiles.size() && view != nullptr) {
        view->OpenRecentFile(recentFiles.at(index));
    }
}

void CMainFrame::UpdateCommandStates() {
    if (view == nullptr) {
        return;
    }
    for (const EditorCommand& command : EditorCommands()) {
        QAction* action = actions.at(command.id);
        action->setEnabled(IsCommandEnabled(command.id));
        if (command.checked != nullptr) {
            action->setChecked(command.checked(*this));
        }
    }
    // An entry of the recent files opens as Open does.
    for (int i = 0; i < EditorSettings::RecentFileCount; ++i) {
        actions.at(command::FirstRecentFile + i)->setEnabled(IsCommandEnabled(command::Open));
    }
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
        entry->setText(used ? RecentFileText(i + 1, recentFiles.at(i), recentMenu->fontMetrics())
                            : QString());
        entry->setStatusTip(used ? ShownPath(recentFiles.at(i)) : QString());
        entry->setToolTip(used ? ShownPath(recentFiles.at(i)) : QString());
    }
    recentMenu->menuAction()->setEnabled(!recentFiles.isEmpty());
}

void CMainFrame::RestoreSettings() {
    EditorSettings& settings = view->Settings();
    const QString language = settings.Language();
    if (language == EnglishTag) {
        SetLanguage(language);
    } else if (!language.isEmpty() && language != GermanTag) {
        DebugOutput("Settings: unknown language " + language.toStdString() + ", German instead\n");
    }
    // The toolbar first, then the window's size (as it was, or as its pages like it), then its place, as
    // long as its corner is on a screen that is there now.
    if (const QByteArray state = settings.WindowState(); !state.isEmpty() && !restoreState(state)) {
        DebugOutput("Settings: the toolbar's place cannot be restored\n");
    }
    FitToScreen(settings.WindowSize().value_or(sizeHint()));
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
    const auto showEntry = [&](int id, const EditName* step, int stepTextId, int nothingTextId, int keysId) {
        QAction* action = actions.at(id);
        action->setEnabled(IsCommandEnabled(id));
        action->setText((step != nullptr ? text(stepTextId).arg(ForMenu(StepText(*step, *view, languageTag)))
                                         : text(nothingTextId)) +
                        u'\t' + text(keysId));
    };
    const EditorDocument* document = view != nullptr ? &view->Document() : nullptr;
    showEntry(command::Undo, document ? document->UndoName() : nullptr, text::UndoStep, text::UndoNothing,
              text::UndoKeys);
    showEntry(command::Redo, document ? document->RedoName() : nullptr, text::RedoStep, text::RedoNothing,
              text::RedoKeys);
    const bool modified = document && document->IsModified();
    modifiedNote->setText(modified ? text(text::Modified) : QString());
    UpdateTitle(modified);
}

void CMainFrame::UpdateTitle(bool modified) {
    const QString fixed = BuiltInText(text::AppTitle);
    const QString path = view != nullptr ? view->CurrentFilePath() : QString();
    setWindowFilePath(path);
    if (path.isEmpty()) {
        setWindowTitle(fixed);
        return;
    }
    // Qt reads "[*]" in a title as the place of the modified mark; in a file's name it is only text.
    QString name =
        ShownPath(QFileInfo(path).fileName()).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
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
        view->Settings().SetWindowPlace(pos(), saveState(), size());
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::FitToScreen(QSize wanted) {
    // The screen's room, less the frame that the window system draws around the window (the window is not
    // shown yet, so that frame is estimated where it is not known).
    const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    QSize room = shownOn != nullptr ? shownOn->availableGeometry().size() : wanted;
    const QMargins frameMargins =
        frameGeometry().size() != size()
            ? QMargins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(),
                       frameGeometry().bottom() - geometry().bottom())
            : QMargins(EstimatedFrame, EstimatedTitleBar, EstimatedFrame, EstimatedFrame);
    room.rwidth() -= frameMargins.left() + frameMargins.right();
    room.rheight() -= frameMargins.top() + frameMargins.bottom();
    resize(wanted.boundedTo(room).expandedTo(minimumSizeHint()));
}

void CMainFrame::SetLanguage(const QString& tag) {
    languageTag = tag;
    setProperty(LanguageTagProperty, tag);
    const auto text = [&tag](int id) { return LoadLangString(static_cast<std::uint16_t>(id), tag); };
    menus[0]->setTitle(text(text::MenuFile));
    view->TabViews()->TabBar()->setAccessibleName(text(text::PageTabsName));
    menus[1]->setTitle(text(text::MenuLanguage));
    menus[2]->setTitle(text(text::MenuHelp));
    recentMenu->setTitle(text(text::MenuRecentFiles));
    keypadMenu->setTitle(text(text::MenuKeypad));
    editMenu->setTitle(text(text::MenuEdit));
    for (const EditorCommand& command : EditorCommands()) {
        QAction* action = actions.at(command.id);
        const QString entry = text(command.TextId());
        // The toolbar's buttons take their texts, and through them their accessible names, from the icon
        // texts, which have no keys and no mnemonics.
        action->setIconText(WithoutMnemonic(entry));
        const QKeyCombination key = command.keys[0];
        if (key == QKeyCombination() || command.textEditingKeys) {
            action->setText(entry);
            continue;
        }
        // The keys follow a tab, in the window's language: Qt would name them in the desktop's.
        const bool shift = key.keyboardModifiers().testFlag(Qt::ShiftModifier);
        action->setText(
            entry + u'\t' +
            text(shift ? text::KeysCtrlShift : text::KeysCtrl).arg(QKeySequence(key.key()).toString()));
    }
    UpdateEditCommands();
    UpdateCommandStates();
    if (keypadStatus != nullptr) {
        keypadStatus->SetLanguage(tag);
    }
    if (view != nullptr && view->defaultPage != nullptr) {
        view->ApplyLanguage(tag);
    }
}

void CMainFrame::SwitchLanguage(const QString& tag) {
    SetLanguage(tag);
    view->Settings().SetLanguage(tag);
}

QString CMainFrame::ToolTipText(int commandId) const {
    const LanguageModule* module = FindLanguageModule(languageTag);
    if (module == nullptr) {
        return WithoutMnemonic(BuiltInText(commandId));
    }
    if (commandId < command::New || commandId > command::DeviceInfo) {
        return QString();
    }
    const QString* text = module->Find(static_cast<std::uint16_t>(commandId));
    return text != nullptr ? WithoutMnemonic(*text).left(MaxToolTipLength) : QString();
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
    view->SetConnectionCheck([this] { OnCheckConnection(); });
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
