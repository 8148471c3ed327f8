#include "app/CR27App.h"

#include "app/CMainFrame.h"

namespace r27 {

CR27App::CR27App(int& argc, char** argv) : application(argc, argv) {
    QApplication::setApplicationName(QStringLiteral("R27 Editor"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
}

CR27App::~CR27App() = default;

bool CR27App::InitInstance() {
    mainFrame = std::make_unique<CMainFrame>();
    mainFrame->show();
    return true;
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
