#pragma once

#include "device/link/KeypadPresence.h"

#include <QLabel>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

namespace r27 {

class PresenceWatch;
class PresenceWatcher;

// The status bar's field of the keypad's presence, in the window's language: "Keypad bereit", "Kein
// Keypad gefunden" or "Keypad gefunden, aber kein Zugriff", marked when the keypad is emulated, whose state
// file the tip names. A keypad without access asks to be clicked, which calls for the connection check. It
// is always as wide as its words.
class KeypadStatusField : public QLabel {
    Q_OBJECT
public:
    KeypadStatusField(std::unique_ptr<PresenceWatch> watch, const QString& tag, QWidget* parent);

    void SetLanguage(const QString& tag);
    PresenceWatcher& Watcher() const { return *watcher; }
    // Whether a click calls for the connection check.
    bool Clickable() const;

    // What the field shows of its text: all of it, unless the window is narrower than the words.
    QString ShownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text for a presence (none: not known yet, empty), marked as the emulator's if it has a state file.
    static QString Text(std::optional<KeypadPresence> presence, const std::filesystem::path& emulatorFile,
                        const QString& tag);
    // The tip of an emulated keypad, with its state file's whole path; empty for a real keypad.
    static QString EmulatorTip(std::optional<KeypadPresence> presence,
                               const std::filesystem::path& emulatorFile, const QString& tag);

Q_SIGNALS:
    void CheckRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Update();

    PresenceWatcher* watcher;
    QString languageTag;
};

} // namespace r27
