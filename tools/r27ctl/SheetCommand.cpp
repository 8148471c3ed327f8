// r27ctl draws sheets only when it is built with Qt (R27_BUILD_UI=ON); a build without Qt keeps the
// command, which then says that it is not available.
#if R27CTL_WITH_SHEET
#include <QByteArray>
#include <QGuiApplication>
#include <QMessageLogContext>
#include <QString>

#include <filesystem>

#include "model/DebugOutput.h"
#include "model/PrintableText.h"
#include "sheet/KeymapSheet.h"
#include "sheet/SheetOutput.h"
#include "tools/r27ctl/Arguments.h"
#include "tools/r27ctl/ConfigurationSources.h"
#endif

#include "tools/r27ctl/Command.h"
#include "tools/r27ctl/ExitCodes.h"

namespace r27ctl {

#if R27CTL_WITH_SHEET

namespace {

// Fonts need a QGuiApplication, but a file needs no display: unless the user names a platform, the one
// without a screen is used, so that the command works the same over ssh, in a service or on a desktop.
// Qt's own notes (such as a missing XDG_RUNTIME_DIR) are no part of the command's output; they go to the
// diagnostics channel, which R27_DEBUG=1 shows.
class GuiSession {
    static bool PrepareQt() {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            r27::DebugOutput((message + u'\n').toStdString());
        });
        return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
               qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }

    // Before the application, which picks its platform when it is built.
    bool prepared = PrepareQt();
    int argc = 1;
    char name[7] = "r27ctl";
    char* argv[2] = {name, nullptr};
    QGuiApplication application{argc, argv};
};

} // namespace

int RunSheet(CommandArgs args, std::ostream& /*out*/, std::ostream& err) {
    const auto arguments = ParseArguments(args, {}, 2, LanguageOption::Taken);
    if (!arguments) {
        return ExitUsage;
    }
    const std::filesystem::path file(arguments->operands[0]);
    const std::filesystem::path output(arguments->operands[1]);
    if (!r27::SheetFormatForPath(output)) {
        err << "r27ctl: " << r27::DisplayPath(output) << ": a keymap sheet is written as .pdf or .png\n";
        return ExitUsage;
    }
    const auto state = OpenFresh(arguments->operands[0], err);
    if (!state) {
        return ExitInvalidFile;
    }
    const GuiSession gui;
    const r27::KeymapSheet sheet =
        r27::LayOutKeymapSheet(*state, arguments->language, r27::SheetSourceName(file));
    if (const std::string error = r27::WriteKeymapSheet(output, sheet); !error.empty()) {
        err << "r27ctl: " << error << "\n";
        return ExitInvalidFile;
    }
    return ExitOk;
}

#else

int RunSheet(CommandArgs /*args*/, std::ostream& /*out*/, std::ostream& err) {
    err << "r27ctl: " << SheetSummary << "\n";
    return ExitDeclined;
}

#endif

} // namespace r27ctl
