#pragma once

#include <QApplication>

#include <memory>

namespace r27 {

class CMainFrame;

// The program: the Qt application, and the main window it shows until the user closes it.
class CR27App {
public:
    CR27App(int& argc, char** argv);
    ~CR27App();

    // Creates and shows the main window; false when the program cannot start.
    bool InitInstance();
    int ExitInstance();
    // Starts, runs the event loop until the main window closes, and returns the exit code.
    int Run();

    CMainFrame* MainFrame() const { return mainFrame.get(); }

    // The keytable file named on the command line (`r27-editor FILE`, as a file manager starts it): the
    // first argument after the program's own; empty when there is none.
    static QString StartupFile(const QStringList& arguments);

    // The main window on the keypad transport the environment chooses; null, after telling the user why,
    // when that transport cannot be used.
    static std::unique_ptr<CMainFrame> CreateMainFrame();

private:
    QApplication application;
    std::unique_ptr<CMainFrame> mainFrame;
};

} // namespace r27
