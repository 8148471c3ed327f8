#include "app/CR27App.h"

#include "app/CMainFrame.h"
#include "app/CR27View.h"
#include "app/CommandIcons.h"
#include "device/link/HidBackend.h"
#include "device/watch/BackendFactory.h"
#include "device/watch/PresenceWatch.h"
#include "uibase/LanguageText.h"
#include "uibase/Prompts.h"
#include "uibase/Readable.h"
#include "uibase/ResourceIds.h"

#include <QPalette>
#include <QTimer>

#include <string>

namespace r27 {

CR27App::CR27App(int& argc, char** argv) : application(argc, argv) {
    QApplication::setApplicationName(QStringLiteral("R27 Editor"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setWindowIcon(ApplicationIcon());
    // Wayland ties a window to its desktop entry (and through it to the menu's icon) by this name alone.
    QGuiApplication::setDesktopFileName(QStringLiteral(R27_APP_ID));
    // Hints in a quieter colour (the keys that go with a choice, what a field waits for) must still be
    // readable on the window and in a field; many styles give them too little contrast.
    QPalette palette = QApplication::palette();
    const QColor placeholder = palette.color(QPalette::Active, QPalette::PlaceholderText);
    const QColor onWindow =
        ReadableOn(placeholder, palette.color(QPalette::Window), palette.color(QPalette::WindowText));
    palette.setColor(QPalette::PlaceholderText,
                     ReadableOn(onWindow, palette.color(QPalette::Base), palette.color(QPalette::Text)));
    QApplication::setPalette(palette);
}

CR27App::~CR27App() = default;

std::unique_ptr<CMainFrame> CR27App::CreateMainFrame() {
    std::string error;
    std::unique_ptr<HidBackend> backend = CreateBackendFromEnvironment(error);
    if (!backend) {
        // Only a damaged emulator state file gets here; starting with a fresh keypad would hide that.
        ShowMessageBox(MessageBoxRequest{nullptr, LoadLangString(text::AppTitle, QString()),
                                         QString::fromStdString(error), QMessageBox::Critical,
                                         QMessageBox::Ok});
        return nullptr;
    }
    auto frame = std::make_unique<CMainFrame>(std::move(backend));
    frame->WatchKeypad(CreatePresenceWatchFromEnvironment());
    return frame;
}

bool CR27App::InitInstance() {
    mainFrame = CreateMainFrame();
    if (!mainFrame) {
        return false;
    }
    mainFrame->show();
    if (const QString file = StartupFile(QApplication::arguments()); !file.isEmpty()) {
        // Once the window is on screen, so that a message about the file has the window behind it; a file
        // that cannot be opened leaves the editor as it starts.
        QTimer::singleShot(0, mainFrame.get(),
                           [frame = mainFrame.get(), file] { frame->View()->OpenStartupFile(file); });
    }
    return true;
}

QString CR27App::StartupFile(const QStringList& arguments) {
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

int CR27App::ExitInstance() {
    mainFrame.reset();
    return 0;
}

int CR27App::Run() {
    if (!InitInstance()) {
        ExitInstance();
        return 1;
    }
    const int result = QApplication::exec();
    const int exitResult = ExitInstance();
    return result != 0 ? result : exitResult;
}

} // namespace r27
