/*
 * Records key strokes for a macro through an event filter on the whole application, installed by
 * Start and removed by Stop. Presses and releases in the page's window feed a KeyStrokes, and each
 * completed stroke comes out as KeyRecorded or, for a key no macro step holds, as KeySkipped.
 * Dialog key commands, deactivation and closing emit EndRequested. StopAndSwallowTyping ends
 * recording but keeps the filter to swallow plain typing in the window until a quiet time passes.
 */
#include "pages/MacroRecorder.h"

#include "model/KeyUsageTable.h"
#include "pages/KeyCaptureDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace r27 {

MacroRecorder::MacroRecorder(QWidget* page, QAbstractButton* stopButton)
    : QObject(page), page_(page), stopButton_(stopButton), quiet_(new QTimer(this)) {
    quiet_->setSingleShot(true);
    quiet_->setInterval(QuietMilliseconds);
    connect(quiet_, &QTimer::timeout, this, &MacroRecorder::EndSwallowing);
}

MacroRecorder::~MacroRecorder() {
    // Removes the application filter in either state, recording or swallowing.
    Stop();
}

void MacroRecorder::Start() {
    if (running_) {
        return;
    }
    // Clears swallowing_, which eventFilter checks before running_. If it were left set, every
    // event would go to SwallowTyping and nothing would be recorded.
    EndSwallowing();
    strokes_.Clear();
    running_ = true;
    // The application-wide filter sees every event before the widget it is meant for does.
    qApp->installEventFilter(this);
}

void MacroRecorder::Stop() {
    EndSwallowing();
    if (!running_) {
        return;
    }
    running_ = false;
    qApp->removeEventFilter(this);
    strokes_.Clear();
}

void MacroRecorder::StopAndSwallowTyping() {
    if (!running_) {
        return;
    }
    // The filter stays for the typing that follows.
    running_ = false;
    strokes_.Clear();
    swallowing_ = true;
    // Each swallowed key restarts the timer, so swallowing ends QuietMilliseconds after the last
    // key.
    quiet_->start();
}

void MacroRecorder::EndSwallowing() {
    quiet_->stop();
    if (swallowing_) {
        swallowing_ = false;
        qApp->removeEventFilter(this);
    }
}

bool MacroRecorder::SwallowTyping(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (InPageWindow(watched)) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            // A key with Ctrl, Alt or Meta ends swallowing and passes on, so shortcuts work again
            // at once.
            if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
                EndSwallowing();
                return false;
            }
            quiet_->start();
            if (event->type() == QEvent::ShortcutOverride) {
                // Accepting and filtering the override keeps the key from firing a shortcut.
                event->accept();
            }
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
    case QEvent::Close:
        EndSwallowing();
        break;
    default:
        break;
    }
    return false;
}

bool MacroRecorder::InPageWindow(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget != nullptr && widget->window() == page_->window();
}

bool MacroRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (swallowing_) {
        return SwallowTyping(watched, event);
    }
    if (!running_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claiming the key keeps shortcuts and mnemonics from firing.
        if (InPageWindow(watched)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (InPageWindow(watched)) {
            const auto& press = static_cast<const QKeyEvent&>(*event);
            if (DialogKeyCommandOf(press) != DialogKeyCommand::None) {
                // The command's press is not noted, so its release records nothing.
                Q_EMIT EndRequested();
            } else {
                strokes_.NotePress(press);
            }
            return true;
        }
        break;
    case QEvent::KeyRelease:
        if (InPageWindow(watched)) {
            const auto& release = static_cast<const QKeyEvent&>(*event);
            // Only a release whose press was noted while recording counts, so the release of the
            // key that started the recording gives nothing.
            if (const auto scanCode = strokes_.NoteRelease(release)) {
                const std::size_t row = MacroKeyRowOfScanCode(*scanCode);
                if (row != NoneRow) {
                    Q_EMIT KeyRecorded(row);
                } else {
                    // Named so that the skipped key can be reported by its name.
                    Q_EMIT KeySkipped(KeyNameOf(release));
                }
            }
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Mouse input reaches a widget through its window, which is no widget and passes here; of the
        // widgets, only the stop button takes it.
        if (qobject_cast<QWidget*>(watched) != nullptr && watched != stopButton_) {
            return true;
        }
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Close:
        // Only the page's own window ends the recording; other windows closing or losing focus
        // don't.
        if (watched == page_->window()) {
            Q_EMIT EndRequested();
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace r27
