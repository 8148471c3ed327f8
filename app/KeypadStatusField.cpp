#include "app/KeypadStatusField.h"

#include "app/PresenceWatcher.h"
#include "device/watch/PresenceWatch.h"
#include "model/PrintableText.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace r27 {
namespace {

// A long state file name is shortened in the middle, so that the field never widens the window.
constexpr qsizetype MaxShownFileName = 24;

QString ShownFileName(const std::filesystem::path& file) {
    QString name = QString::fromStdString(EscapeControlCharacters(file.filename().string()));
    if (name.size() > MaxShownFileName) {
        const qsizetype keep = (MaxShownFileName - 1) / 2;
        name = name.left(keep) + QChar(0x2026) + name.right(MaxShownFileName - 1 - keep);
    }
    return name;
}

} // namespace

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
    if (emulatorFile.empty()) {
        return status;
    }
    return text(text::StatusEmulator).arg(status, ShownFileName(emulatorFile));
}

void KeypadStatusField::SetLanguage(const QString& tag) {
    languageTag = tag;
    Update();
}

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
    if (Clickable()) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(LoadLangString(text::StatusClickToCheck, languageTag));
    } else {
        unsetCursor();
        setToolTip(emulatorFile.empty() ? QString() : QString::fromStdString(DisplayPath(emulatorFile)));
    }
}

QString KeypadStatusField::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize KeypadStatusField::sizeHint() const {
    // Its whole text, up to a width that leaves the status bar's messages room beside it; a longer one (an
    // emulator's long file name) is elided.
    const QMargins margins = contentsMargins();
    const int wanted = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right();
    return {std::max(minimumSizeHint().width(), std::min(wanted, 40 * fontMetrics().averageCharWidth())),
            minimumSizeHint().height()};
}

QSize KeypadStatusField::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("Keypad…")) + margins.left() + margins.right(),
            QLabel::minimumSizeHint().height()};
}

void KeypadStatusField::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()), ShownText());
}

void KeypadStatusField::mouseReleaseEvent(QMouseEvent* event) {
    if (Clickable() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT CheckRequested();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace r27
