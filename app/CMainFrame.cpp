#include "app/CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/CR27View.h"
#include "app/CommandIcons.h"
#include "app/ConnectionCheckDialog.h"
#include "app/KeypadStatusField.h"
#include "app/PresenceWatcher.h"
#include "app/StepNames.h"
#include "app/Version.h"
#include "device/HidBackend.h"
#include "device/PresenceWatch.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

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
    AddCommand(menus[0], command::Save, QStringLiteral("Speichern &unter..."));
    menus[0]->addSeparator();
    AddCommand(menus[0], command::ExportSheet, BuiltInText(command::ExportSheet));
    AddCommand(menus[0], command::CompareWithKeypad, BuiltInText(command::CompareWithKeypad));
    menus[0]->addSeparator();
    AddCommand(menus[0], command::Exit, QStringLiteral("&Beenden"));
    // The relabel finds the template's menus by the pointers it keeps, so the Edit menu may stand between
    // them.
    editMenu = bar->addMenu(QStringLiteral("&Bearbeiten"));
    AddCommand(editMenu, command::Undo, QStringLiteral("&Rückgängig"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    AddCommand(editMenu, command::Redo, QStringLiteral("&Wiederholen"))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    menus[1] = bar->addMenu(QStringLiteral("Sprache"));
    AddCommand(menus[1], command::LanguageGerman, QStringLiteral("Deutsch"));
    AddCommand(menus[1], command::LanguageEnglish, QStringLiteral("English"));
    menus[2] = bar->addMenu(QStringLiteral("&Hilfe"));
    AddCommand(menus[2], command::CheckConnection, BuiltInText(command::CheckConnection));
    AddCommand(menus[2], command::About, QStringLiteral("&Informationen zu R27..."));
    for (QMenu* menu : menus) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }
    // The File menu's texts lose the template's shortcut hints at every relabel, and the menu shows none;
    // the keys work all the same.
    for (const auto& [id, key] : {std::pair{command::New, Qt::Key_N}, std::pair{command::Open, Qt::Key_O},
                                  std::pair{command::Save, Qt::Key_S}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        connect(shortcut, &QShortcut::activated, this, [this, id = id] { OnCommand(id); });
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
    statusStrip->addWidget(modifiedNote);
    setAcceptDrops(true);

    SetLanguage(GermanTag);

    view = new CR27View(std::move(backend), this);
    setCentralWidget(view);
    connect(&view->History(), &EditHistory::Changed, this, &CMainFrame::UpdateEditCommands);
    view->OnInitialUpdate();
    UpdateCommandStates();
    FitToView();
}

// Hiding the window as it goes finishes the edit of a number field being typed in; the history it reaches
// must no longer update a frame that is half destroyed.
CMainFrame::~CMainFrame() {
    if (view != nullptr) {
        disconnect(&view->History(), nullptr, this, nullptr);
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
    if (id == command::About) {
        OnAppAbout();
    } else if (id == command::CheckConnection) {
        OnCheckConnection();
    } else if (id == command::Exit) {
        close();
    } else if (view != nullptr) {
        view->OnCommand(id);
    }
}

void CMainFrame::UpdateCommandStates() {
    if (view == nullptr) {
        return;
    }
    for (int id = command::New; id <= command::DeviceInfo; ++id) {
        actions.at(id)->setEnabled(view->IsCommandEnabled(id));
    }
    for (const int id : {command::ExportSheet, command::CompareWithKeypad}) {
        actions.at(id)->setEnabled(view->IsCommandEnabled(id));
    }
    actions.at(command::CheckConnection)->setEnabled(keypadStatus != nullptr);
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
    modifiedNote->setText(history && history->IsModified() ? text(text::Modified) : QString());
}

QString CMainFrame::ModifiedNote() const {
    return modifiedNote->text();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (view != nullptr && !view->MayClose()) {
        event->ignore();
        return;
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
    menus[0]->setTitle(LoadLangString(text::MenuFile, tag));
    menus[1]->setTitle(LoadLangString(text::MenuLanguage, tag));
    menus[2]->setTitle(LoadLangString(text::MenuHelp, tag));
    // The toolbar's buttons take their accessible names from these texts.
    for (const int id :
         {command::New, command::Open, command::Save, command::ExportSheet, command::CompareWithKeypad,
          command::Upload, command::Download, command::Erase, command::DeviceInfo, command::Exit,
          command::LanguageGerman, command::LanguageEnglish, command::CheckConnection}) {
        actions.at(id)->setText(LoadLangString(static_cast<std::uint16_t>(id), tag));
    }
    actions.at(command::About)->setText(QStringLiteral("Version ") + VersionText());
    editMenu->setTitle(LoadLangString(text::MenuEdit, tag));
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
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::WatchKeypad(std::unique_ptr<PresenceWatch> watch) {
    if (keypadStatus != nullptr) {
        statusStrip->removeWidget(keypadStatus);
        keypadStatus->deleteLater();
    }
    keypadStatus = new KeypadStatusField(std::move(watch), languageTag, statusStrip);
    // It takes what the note of unsaved changes leaves.
    statusStrip->addPermanentWidget(keypadStatus, 1);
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
