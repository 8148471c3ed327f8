#include "app/CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/CR27View.h"
#include "app/CommandIcons.h"
#include "app/Version.h"
#include "device/HidBackend.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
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
    menus[1] = bar->addMenu(QStringLiteral("Sprache"));
    AddCommand(menus[1], command::LanguageGerman, QStringLiteral("Deutsch"));
    AddCommand(menus[1], command::LanguageEnglish, QStringLiteral("English"));
    menus[2] = bar->addMenu(QStringLiteral("&Hilfe"));
    AddCommand(menus[2], command::About, QStringLiteral("&Informationen zu R27..."));
    for (QMenu* menu : menus) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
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
    setAcceptDrops(true);

    SetLanguage(GermanTag);

    view = new CR27View(std::move(backend), this);
    setCentralWidget(view);
    view->OnInitialUpdate();
    UpdateCommandStates();
    FitToView();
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
          command::LanguageGerman, command::LanguageEnglish}) {
        actions.at(id)->setText(LoadLangString(static_cast<std::uint16_t>(id), tag));
    }
    actions.at(command::About)->setText(QStringLiteral("Version ") + VersionText());
}

QString CMainFrame::ToolTipText(int commandId) const {
    LanguageModule module;
    if (!LanguageModule::Load(LanguageModulePath(languageTag), module)) {
        return BuiltInText(commandId);
    }
    if (commandId < command::New || commandId > command::DeviceInfo) {
        return QString();
    }
    const QString* text = module.Find(static_cast<std::uint16_t>(commandId));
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

} // namespace r27
