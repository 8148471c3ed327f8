/*
 * Shows the keypad's presence as a status-bar label that follows its PresenceWatcher. Each
 * PresenceChanged and each language change reruns Update, which sets the text, tooltip, underline,
 * colour and cursor together. The static Text and EmulatorTip build the words and need no field.
 * The field asks for the full width of its words and paints them itself, elided in the middle only
 * when the layout gives it less.
 */
#include "app/KeypadStatusField.h"

#include "app/PresenceWatcher.h"
#include "device/watch/PresenceWatch.h"
#include "model/PrintableText.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QMouseEvent>
#include <QPainter>

namespace r27 {

// The watcher has the field as its Qt parent, so it is destroyed with the field. Update runs once
// at the end and shows empty text until the first look comes back.
KeypadStatusField::KeypadStatusField(std::unique_ptr<PresenceWatch> watch, const QString& tag,
                                     QWidget* parent)
    : QLabel(parent), watcher(new PresenceWatcher(std::move(watch), this)), languageTag(tag) {
    setContentsMargins(4, 0, 4, 0);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(watcher, &PresenceWatcher::PresenceChanged, this, &KeypadStatusField::Update);
    Update();
}

QString KeypadStatusField::Text(std::optional<KeypadPresence> presence,
                                const std::filesystem::path& emulatorFile, const QString& tag) {
    if (!presence) {
        return QString();
    }
    const auto text = [&tag](int id) { return LoadLangString(static_cast<std::uint16_t>(id), tag); };
    QString status;
    switch (*presence) {
    case KeypadPresence::NoKeypad:
        status = text(text::StatusNoKeypad);
        break;
    case KeypadPresence::Ready:
        status = text(text::StatusReady);
        break;
    case KeypadPresence::NoAccess:
        status = text(text::StatusNoAccess);
        break;
    }
    // Only an emulated keypad wraps the status, e.g. Ready becomes %1 of the short emulator text.
    if (emulatorFile.empty()) {
        return status;
    }
    // A file name can be as long as it likes; the field keeps to the words, the tip names the file.
    return text(text::StatusEmulatorShort).arg(status);
}

QString KeypadStatusField::EmulatorTip(std::optional<KeypadPresence> presence,
                                       const std::filesystem::path& emulatorFile, const QString& tag) {
    if (emulatorFile.empty()) {
        return QString();
    }
    const QString path = QString::fromStdString(DisplayPath(emulatorFile));
    // A tip is shown even before the first look, as NoKeypad. Text gets an empty file here, so %1
    // receives the plain status and %2 the whole path.
    const KeypadPresence shown = presence.value_or(KeypadPresence::NoKeypad);
    return LoadLangString(text::StatusEmulator, tag).arg(Text(shown, {}, tag), path);
}

void KeypadStatusField::SetLanguage(const QString& tag) {
    languageTag = tag;
    Update();
}

// False while the presence is still unknown, since an empty optional never equals NoAccess.
bool KeypadStatusField::Clickable() const {
    return watcher->Presence() == KeypadPresence::NoAccess;
}

void KeypadStatusField::Update() {
    const std::filesystem::path emulatorFile = watcher->Watch().EmulatorFile();
    const QString status = Text(watcher->Presence(), emulatorFile, languageTag);
    setText(status);
    setAccessibleName(status);
    QFont shown = font();
    shown.setUnderline(Clickable());
    setFont(shown);
    setForegroundRole(Clickable() ? QPalette::Link : QPalette::WindowText);
    // A clickable field's tip invites the click instead of naming an emulator file.
    if (Clickable()) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(LoadLangString(text::StatusClickToCheck, languageTag));
    } else {
        unsetCursor();
        setToolTip(EmulatorTip(watcher->Presence(), emulatorFile, languageTag));
    }
}

QString KeypadStatusField::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

// The words of the keypad's state are what the user looks for there: the field never takes less than they
// need, and the note beside it gives way instead.
QSize KeypadStatusField::sizeHint() const {
    return minimumSizeHint();
}

QSize KeypadStatusField::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    // Width of the whole text plus both margins, e.g. 120 pixels of words and margins of 4 give
    // 128.
    return {fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right(),
            QLabel::minimumSizeHint().height()};
}

void KeypadStatusField::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    // Painted by hand instead of by QLabel, so that a field narrower than its words shows
    // ShownText's elided form.
    painter.drawText(contentsRect(), static_cast<int>(alignment()), ShownText());
}

void KeypadStatusField::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release inside the field counts, so moving off before letting go cancels
    // the click; every other release goes to QLabel.
    if (Clickable() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT CheckRequested();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace r27
