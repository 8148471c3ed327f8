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
// Keypad gefunden" or "Keypad gefunden, aber kein Zugriff", with the emulator's state file when the keypad
// is emulated. A keypad without access asks to be clicked, which calls for the connection check. It takes
// the room the status bar leaves it and shortens its text to fit; screen readers get all of it.
class KeypadStatusField : public QLabel {
    Q_OBJECT
public:
    KeypadStatusField(std::unique_ptr<PresenceWatch> watch, const QString& tag, QWidget* parent);

    void SetLanguage(const QString& tag);
    PresenceWatcher& Watcher() const { return *watcher; }
    // Whether a click calls for the connection check.
    bool Clickable() const;

    // What the field shows of its text: all of it, or as much as its width takes, shortened in the middle.
    QString ShownText() const;
    // Small, so that the field never widens the window: it takes the width the status bar has left.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text for a presence (none: not known yet, empty), with the emulator's state file if it has one.
    static QString Text(std::optional<KeypadPresence> presence, const std::filesystem::path& emulatorFile,
                        const QString& tag);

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
