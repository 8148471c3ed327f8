/*
 * Tests the keypad status field in the status bar, the connection check dialog, the
 * readable-colour helpers and the plugging of an emulated keypad. ScriptedWatch implements
 * PresenceWatch: the test sets its presence and signals a change by writing to an eventfd, and the
 * watch counts how often Look and Check run on the thread that built it. UseScriptedWatch installs
 * it through the fixture's makeWatch factory and keeps a raw pointer, so it must run before
 * frame() creates the window. The field and the check update asynchronously, so Reads and Checked
 * poll for their result for up to five seconds while Qt events keep running.
 */
#include "app/ConnectionCheckDialog.h"
#include "app/KeypadStatusField.h"
#include "device/emulator/EmulatorPlug.h"
#include "tests/model/TemporaryFolder.h"
#include "tests/ui/EditorWindowFixture.h"
#include "tests/ui/ModalWatcher.h"
#include "uibase/Controls.h"
#include "uibase/Readable.h"
#include "uibase/ResourceIds.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace r27 {
namespace {

// A watch whose presence the test sets, and whose event descriptor the test makes readable as udev would
// when a keypad comes or goes. It notes the threads it is looked at from.
class ScriptedWatch : public PresenceWatch {
public:
    // The eventfd starts with a counter of 0, so it only becomes readable after Announce writes to
    // it. Non-blocking mode makes TakeEvents fail instead of waiting when nothing was announced.
    explicit ScriptedWatch(std::filesystem::path emulatorFile = {})
        : descriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), emulatorFile(std::move(emulatorFile)) {}
    // The watch owns the descriptor, so destroying the watch closes it.
    ~ScriptedWatch() override { ::close(descriptor); }

    KeypadPresence Look() override {
        // windowThread is the thread that constructed the watch. The presence test expects this
        // count to stay 0, which shows that Look ran on some other thread.
        looksOnWindowThread += std::this_thread::get_id() == windowThread ? 1 : 0;
        ++looks;
        return presence;
    }
    std::chrono::milliseconds PollInterval() const override { return std::chrono::milliseconds(0); }
    int EventDescriptor() const override { return descriptor; }
    bool TakeEvents() override {
        std::uint64_t count = 0;
        // Reading an eventfd returns its 8-byte counter and resets it to zero. Two Announce calls
        // before one read therefore give one true result, and the next read fails with EAGAIN and
        // returns false.
        return ::read(descriptor, &count, sizeof count) == sizeof count;
    }
    std::filesystem::path EmulatorFile() const override { return emulatorFile; }
    ConnectionReport Check() override {
        // Counted like looksOnWindowThread; TheCheckRunsBesideTheWindowAndSaysSoMeanwhile expects
        // 0.
        checksOnWindowThread += std::this_thread::get_id() == windowThread ? 1 : 0;
        // A check that takes its time, until the test lets it go (or a few seconds have passed).
        for (int waited = 0; held && waited < 500; ++waited) {
            // While held is set, the check sleeps in 10 ms steps. The limit of 500 steps ends the
            // hold after about 5 seconds, even if the test never releases it.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The check is counted only after the hold ends. So checks == 2 after closing a dialog
        // during a held check proves that the dialog waited for that check.
        ++checks;
        return report;
    }

    // A device came or went.
    void Announce(KeypadPresence now) {
        // The presence is stored before the descriptor is signalled. Whoever wakes on the event
        // then already sees the new value in Look.
        presence = now;
        const std::uint64_t one = 1;
        ASSERT_EQ(::write(descriptor, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    }

    // These members are atomic because Look and Check run on other threads while the test reads
    // and writes them.
    std::atomic<KeypadPresence> presence{KeypadPresence::Ready};
    std::atomic<int> looks{0};
    std::atomic<int> looksOnWindowThread{0};
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<int> checks{0};
    std::atomic<int> checksOnWindowThread{0};
    std::atomic<bool> held{false};
    // The report is not atomic, so tests set it before any check that reads it can start.
    ConnectionReport report;

private:
    int descriptor;
    std::filesystem::path emulatorFile;
};

// The report has a passed USB bus check and a failed udev rule check that carries UdevRuleHelp,
// with the verdict NoAccessNoRule. The dialog tests look for exactly these lines and the help text
// in the report they show.
ConnectionReport ReportWithoutRule() {
    ConnectionReport report;
    report.checks = {
        {CheckName::UsbBus, CheckStatus::Passed, "keypad 1209:2727 at 1-2", ""},
        {CheckName::UdevRule, CheckStatus::Failed, "no rule for 1209:2727", std::string(UdevRuleHelp)}};
    report.verdict = ConnectionVerdict::NoAccessNoRule;
    return report;
}

// Waits, a few seconds at most, for the check that the dialog runs to bring its report.
::testing::AssertionResult Checked(ConnectionCheckDialog* dialog) {
    // qWaitFor keeps processing events while it polls. This lets the report arrive on the window's
    // thread and end Checking.
    if (QTest::qWaitFor([dialog] { return !dialog->Checking(); }, 5000)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the check brought no report";
}

class KeypadStatus : public EditorWindowFixture {
protected:
    void UseScriptedWatch(std::filesystem::path emulatorFile = {}) {
        // The factory hands ownership to its caller and keeps only a raw pointer in watch. The
        // path is captured by value, because the window may call the factory after this function
        // has returned.
        makeWatch = [this, emulatorFile] {
            auto made = std::make_unique<ScriptedWatch>(emulatorFile);
            watch = made.get();
            return made;
        };
    }
    // Returns null when the window was built without a watch (see
    // WithoutAWatchThereIsNoFieldAndNoCheck).
    KeypadStatusField* Field() { return frame().KeypadStatus(); }
    // Waits, a few seconds at most, for the field to read `expected`.
    ::testing::AssertionResult Reads(const QString& expected) {
        if (QTest::qWaitFor([&] { return Field()->text() == expected; }, 5000)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the field reads \"" << Field()->text().toStdString()
                                             << "\", not \"" << expected.toStdString() << "\"";
    }
    // Looks up the string with this id in the given language, German unless another tag is passed.
    QString Text(int id, const QString& tag = GermanTag) const {
        return LoadLangString(static_cast<std::uint16_t>(id), tag);
    }

    ScriptedWatch* watch = nullptr;
};

TEST_F(KeypadStatus, TheFieldFollowsTheKeypadInTheWindowsLanguageWithoutLookingOnTheWindowsThread) {
    InstallEnglishModule();
    UseScriptedWatch();
    ASSERT_NE(Field(), nullptr);
    EXPECT_TRUE(frame().statusBar()->isAncestorOf(Field()));
    const struct {
        KeypadPresence presence;
        const char* language;
        const char* text;
        bool clickable;
    } steps[] = {
        {KeypadPresence::Ready, "de", "Gerät bereit", false},
        {KeypadPresence::NoKeypad, "de", "Kein Gerät gefunden", false},
        {KeypadPresence::NoKeypad, "en", "No keypad found", false},
        {KeypadPresence::NoAccess, "en", "Keypad found, no access", true},
        {KeypadPresence::NoAccess, "de", "Gerät gefunden, aber kein Zugriff", true},
        {KeypadPresence::Ready, "de", "Gerät bereit", false},
        {KeypadPresence::Ready, "en", "Keypad ready", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        Choose(std::string_view(step.language) == "de" ? command::LanguageGerman : command::LanguageEnglish);
        // Steps that change only the language send no event, so they test retranslation on its
        // own. Worked count: the presence changes three times after the initial Ready, which gives
        // at least 1 + 3 = 4 looks, as checked below.
        if (watch->presence != step.presence) {
            watch->Announce(step.presence);
        }
        ASSERT_TRUE(Reads(step.text));
        EXPECT_EQ(Field()->Clickable(), step.clickable);
        EXPECT_EQ(Field()->accessibleName(), step.text);
        // Only the clickable no-access state carries a tooltip; every other state has none.
        EXPECT_EQ(Field()->toolTip().isEmpty(), !step.clickable);
    }
    EXPECT_GE(watch->looks, 4);
    EXPECT_EQ(watch->looksOnWindowThread, 0);
    // No message box was raised while the states and languages changed.
    EXPECT_TRUE(messages.empty());
}

TEST_F(KeypadStatus, AnEmulatedKeypadIsMarkedAndItsTipNamesTheStateFile) {
    InstallEnglishModule();
    // With a state file, the field text only gains "(Emulator)", while the tooltip names the full
    // path. This keeps the long path out of the status bar.
    UseScriptedWatch("/somewhere/a-very-long-name-of-an-office-keypad.state");
    EXPECT_TRUE(Reads("Gerät bereit (Emulator)"));
    EXPECT_EQ(Field()->toolTip(),
              "Gerät bereit (Emulator: /somewhere/a-very-long-name-of-an-office-keypad.state)");
    Choose(command::LanguageEnglish);
    EXPECT_TRUE(Reads("Keypad ready (Emulator)"));
    EXPECT_EQ(Field()->toolTip(),
              "Keypad ready (Emulator: /somewhere/a-very-long-name-of-an-office-keypad.state)");
}

// The keypad's state is what the user looks for in the status bar: its words stay whole in the narrowest
// window, and a message that reports what just happened passes, giving "unsaved changes" back.
TEST_F(KeypadStatus, TheStateIsNeverCutAndAPassingMessageGivesTheNoteBack) {
    UseScriptedWatch();
    frame().show();
    watch->Announce(KeypadPresence::NoAccess);
    ASSERT_TRUE(Reads("Gerät gefunden, aber kein Zugriff"));
    // At the window's minimum size, ShownText must still equal text, so the state is not elided,
    // and the field must be at least as wide as its text.
    frame().resize(frame().minimumSizeHint());
    QApplication::processEvents();
    EXPECT_EQ(Field()->ShownText(), Field()->text());
    EXPECT_GE(Field()->width(), Field()->fontMetrics().horizontalAdvance(Field()->text()));

    // Changing a custom byte modifies the document, so the status bar shows the modified note.
    frame().View()->Document().SetCustomByte(0, 0x42);
    ASSERT_FALSE(frame().ModifiedNote().isEmpty());
    // The note counts as shown only when a visible status bar label carries exactly the note's
    // text.
    const auto noteShown = [this] {
        const auto labels = frame().statusBar()->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [this](const QLabel* label) {
            return label->text() == frame().ModifiedNote() && label->isVisible();
        });
    };
    ASSERT_TRUE(noteShown());
    ShowPassingMessage(frame().View(), QStringLiteral("Aufnahme beendet, Schritte: 3"));
    EXPECT_EQ(frame().statusBar()->currentMessage(), "Aufnahme beendet, Schritte: 3");
    EXPECT_FALSE(noteShown());
    EXPECT_TRUE(QTest::qWaitFor([this] { return frame().statusBar()->currentMessage().isEmpty(); },
                                PassingMessageMilliseconds + 5000));
    EXPECT_TRUE(noteShown());
}

// Text in a quieter colour (key numbers, hints) keeps the contrast small text needs, in light and dark
// palettes alike, and a colour that has it already is left as it is.
TEST(Readable, QuieterColoursKeepTheContrastSmallTextNeeds) {
    const struct {
        const char* name;
        QColor wanted, background, strong;
    } cases[] = {
        {"light, half-transparent black", QColor(0, 0, 0, 128), QColor(239, 239, 239), Qt::black},
        {"light, pale grey", QColor(190, 190, 190), Qt::white, Qt::black},
        {"dark, half-transparent white", QColor(255, 255, 255, 128), QColor(53, 53, 53), Qt::white},
        {"dark, dim grey", QColor(90, 90, 90), QColor(30, 30, 30), QColor(230, 230, 230)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each colour that ReadableOn returns must reach ReadableContrast against its background.
        // This holds for half-transparent and opaque colours, in both light and dark palettes.
        EXPECT_GE(ContrastRatio(ReadableOn(c.wanted, c.background, c.strong), c.background),
                  ReadableContrast);
    }
    // Grey 80 already contrasts enough with white, so ReadableOn returns it unchanged.
    EXPECT_EQ(ReadableOn(QColor(80, 80, 80), Qt::white, Qt::black), QColor(80, 80, 80));
    // For relative luminances 1 and 0, the contrast formula gives (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
}

// Only a keypad without access asks to be clicked; the click opens the check, whose report is copied for
// a bug report and can be run again.
TEST_F(KeypadStatus, ClickingAKeypadWithoutAccessOpensTheCheckWithItsReportToCopy) {
    UseScriptedWatch();
    // Creating the window here makes the factory build the watch, so watch is set before the next
    // line uses it.
    frame();
    watch->report = ReportWithoutRule();
    ASSERT_TRUE(Reads("Gerät bereit"));
    {
        ModalWatcher nothing([](QWidget* dialog) { dialog->close(); });
        QTest::mouseClick(Field(), Qt::LeftButton);
        // A click on the field while it reads Ready must open no modal dialog.
        EXPECT_FALSE(nothing.seen) << "a click on a ready keypad opened something";
    }

    watch->Announce(KeypadPresence::NoAccess);
    ASSERT_TRUE(Reads("Gerät gefunden, aber kein Zugriff"));
    // The clipboard is cleared first, so any text found there later can only come from the copy
    // button.
    QApplication::clipboard()->clear();
    QString copied;
    ModalWatcher check([&](QWidget* modal) {
        auto* dialog = qobject_cast<ConnectionCheckDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(Checked(dialog));
        EXPECT_EQ(dialog->windowTitle(), "Verbindung prüfen");
        EXPECT_EQ(FindControlAs<QLabel>(dialog, ConnectionCheckDialog::StatusId)->text(),
                  "Gerät gefunden, aber kein Zugriff");
        EXPECT_EQ(FindControlAs<QLabel>(dialog, ConnectionCheckDialog::AdviceId)->text(),
                  Text(text::KeypadAccessDenied));
        const QString report =
            FindControlAs<QPlainTextEdit>(dialog, ConnectionCheckDialog::ReportId)->toPlainText();
        EXPECT_TRUE(report.contains("[ ok ] USB bus: keypad 1209:2727 at 1-2\n")) << report.toStdString();
        EXPECT_TRUE(report.contains("[FAIL] udev rule: no rule for 1209:2727\n")) << report.toStdString();
        EXPECT_TRUE(report.contains("    sudo udevadm control --reload")) << report.toStdString();
        EXPECT_TRUE(report.endsWith(
            "result: " + QString::fromUtf8(VerdictText(ConnectionVerdict::NoAccessNoRule)) + "\n"));
        EXPECT_TRUE(report.startsWith("R27 Editor ")) << report.toStdString();

        FindControlAs<QPushButton>(dialog, text::CheckCopy)->click();
        copied = QApplication::clipboard()->text();
        EXPECT_EQ(copied, report);
        EXPECT_EQ(FindControlAs<QLabel>(dialog, ConnectionCheckDialog::CopiedId)->text(),
                  Text(text::CheckCopied));
        FindControlAs<QPushButton>(dialog, text::CheckAgain)->click();
        ASSERT_TRUE(Checked(dialog));
        // Two checks: one when the dialog opened and one from CheckAgain.
        EXPECT_EQ(watch->checks, 2);
        FindControlAs<QPushButton>(dialog, control::Close)->click();
    });
    // The number of looks is taken before the click, so the wait below detects a look that the
    // check triggered.
    const int looksBefore = watch->looks;
    QTest::mouseClick(Field(), Qt::LeftButton);
    EXPECT_TRUE(check.seen);
    EXPECT_FALSE(copied.isEmpty());
    // No modal dialog is left open once the handler has clicked Close.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The check asked the watch for a new look, so that the status follows what the check found.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch->looks > looksBefore; }, 5000));
}

TEST_F(KeypadStatus, TheHelpMenuOpensTheCheckInEnglishWithAdviceForEachVerdict) {
    InstallEnglishModule();
    UseScriptedWatch("/k/keypad.state");
    Choose(command::LanguageEnglish);
    EXPECT_TRUE(frame().CommandAction(command::CheckConnection)->isEnabled());
    const struct {
        ConnectionVerdict verdict;
        const char* status;
        int advice;
    } cases[] = {
        {ConnectionVerdict::Ready, "Keypad ready", text::CheckReady},
        {ConnectionVerdict::Unplugged, "No keypad found", text::CheckUnplugged},
        {ConnectionVerdict::Incomplete, "Keypad found, no access", text::CheckIncomplete},
        {ConnectionVerdict::NoAccessRuleNotApplied, "Keypad found, no access", text::CheckRuleNotApplied},
        {ConnectionVerdict::EmulatorUnusable, "Keypad found, no access", text::CheckEmulatorUnusable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The same report is reused for each case, with only the verdict changed before the dialog
        // opens.
        watch->report.verdict = c.verdict;
        ModalWatcher check([&](QWidget* dialog) {
            ASSERT_TRUE(Checked(qobject_cast<ConnectionCheckDialog*>(dialog)));
            EXPECT_EQ(dialog->windowTitle(), "Check connection");
            EXPECT_EQ(FindControlAs<QLabel>(dialog, ConnectionCheckDialog::StatusId)->text(),
                      QString(c.status) + " (Emulator)");
            const QString advice = FindControlAs<QLabel>(dialog, ConnectionCheckDialog::AdviceId)->text();
            EXPECT_EQ(advice, Text(c.advice, EnglishTag));
            EXPECT_FALSE(advice.contains("???"));
            // The ampersand marks C as the Alt mnemonic of the Close button.
            EXPECT_EQ(FindControlAs<QPushButton>(dialog, control::Close)->text(), "&Close");
            dialog->close();
        });
        Choose(command::CheckConnection);
        EXPECT_TRUE(check.seen);
    }
}

// The check may take its time (a slow file system): it runs beside the window, which says meanwhile that it
// is checking and takes no second check, and its report arrives on the window's thread.
TEST_F(KeypadStatus, TheCheckRunsBesideTheWindowAndSaysSoMeanwhile) {
    InstallEnglishModule();
    UseScriptedWatch();
    Choose(command::LanguageEnglish);
    watch->report = ReportWithoutRule();
    // The first check stays in Check's wait loop until the handler clears held. This lets the
    // handler see the dialog while it is still checking.
    watch->held = true;
    ModalWatcher check([&](QWidget* modal) {
        auto* dialog = qobject_cast<ConnectionCheckDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Checking());
        EXPECT_EQ(FindControlAs<QLabel>(dialog, ConnectionCheckDialog::StatusId)->text(),
                  Text(text::CheckRunning, EnglishTag));
        EXPECT_FALSE(FindControlAs<QPushButton>(dialog, text::CheckAgain)->isEnabled());
        EXPECT_FALSE(FindControlAs<QPushButton>(dialog, text::CheckCopy)->isEnabled());
        // The window keeps answering meanwhile.
        QTest::qWait(50);
        EXPECT_TRUE(dialog->Checking());
        watch->held = false;
        ASSERT_TRUE(Checked(dialog));
        EXPECT_EQ(FindControlAs<QLabel>(dialog, ConnectionCheckDialog::AdviceId)->text(),
                  Text(text::KeypadAccessDenied, EnglishTag));
        EXPECT_TRUE(FindControlAs<QPushButton>(dialog, text::CheckAgain)->isEnabled());
        EXPECT_TRUE(FindControlAs<QPlainTextEdit>(dialog, ConnectionCheckDialog::ReportId)
                        ->toPlainText()
                        .contains("[FAIL] udev rule: no rule for 1209:2727"));
        dialog->close();
    });
    Choose(command::CheckConnection);
    EXPECT_TRUE(check.seen);
    EXPECT_EQ(watch->checks, 1);
    // No check ran on the window's thread, which confirms that the check runs beside the window.
    EXPECT_EQ(watch->checksOnWindowThread, 0);

    // Closed while a check is under way: the dialog waits for it, and its late report goes nowhere.
    watch->held = true;
    ModalWatcher closing([&](QWidget* dialog) {
        dialog->close();
        // The hold ends only after close. So checks reaching 2 shows that closing waited for the
        // running check.
        watch->held = false;
    });
    Choose(command::CheckConnection);
    EXPECT_TRUE(closing.seen);
    EXPECT_EQ(watch->checks, 2);
    // Gives any late report time to be delivered after the dialog is gone.
    QTest::qWait(50);
}

TEST_F(KeypadStatus, WithoutAWatchThereIsNoFieldAndNoCheck) {
    frame();
    // No watch was installed, so the window has no status field.
    EXPECT_EQ(Field(), nullptr);
    ModalWatcher nothing([](QWidget* dialog) { dialog->close(); });
    Choose(command::CheckConnection);
    EXPECT_FALSE(nothing.seen);
    // Calling the signal emits aboutToShow for menu 2, so the enabled state of its actions is
    // refreshed before it is read.
    frame().Menu(2)->aboutToShow();
    EXPECT_FALSE(frame().CommandAction(command::CheckConnection)->isEnabled());
}

// The emulated keypad pulled out and plugged in through its state file, as `r27ctl emulator unplug` and
// `plug` do from another program: the field follows, and the keypad commands say "no keypad" meanwhile.
TEST_F(KeypadStatus, UnpluggingTheEmulatedKeypadShowsAndEveryCommandFindsNoKeypad) {
    test::TemporaryFolder folder;
    const std::filesystem::path file = folder.path / "keypad.state";
    // The emulated keypad's state lives in a temporary folder. PlugEmulatedKeypad with false
    // unplugs the keypad and with true plugs it back in.
    UseEmulatedKeypadIn(file);
    ASSERT_TRUE(Reads("Gerät bereit (Emulator)"));

    std::string error;
    ASSERT_TRUE(PlugEmulatedKeypad(file, false, error)) << error;
    ASSERT_TRUE(Reads("Kein Gerät gefunden (Emulator)"));
    // None asks first; each offers the connection check.
    for (const int command : {command::Upload, command::Download, command::Erase, command::DeviceInfo,
                              command::CompareWithKeypad}) {
        SCOPED_TRACE(command);
        // Each keypad command raises exactly one message, with OK and a Help button labelled with
        // the connection check, and asks nothing first.
        Run(command);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, Text(text::NoDevice));
        EXPECT_EQ(messages[0].buttons, QMessageBox::Ok | QMessageBox::Help);
        EXPECT_EQ(messages[0].buttonTexts.value(QMessageBox::Help), Text(text::ButtonCheckConnection));
    }

    ASSERT_TRUE(PlugEmulatedKeypad(file, true, error)) << error;
    ASSERT_TRUE(Reads("Gerät bereit (Emulator)"));
    Run(command::Download);
    ASSERT_EQ(messages.size(), 1u);
    // Once the keypad is plugged back in, Download reports what it read, with the count filled in
    // as 0.
    EXPECT_EQ(messages[0].text, Text(text::DownloadWhatWasRead).arg(0));
}

} // namespace
} // namespace r27
