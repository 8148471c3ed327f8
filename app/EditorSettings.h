#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QSettings;

namespace r27 {

// What the editor keeps between runs: the language chosen, the place and size of the window and the place
// of its toolbar, the folder each file dialog used last, and the files opened or saved last. They live in
// one INI file in the user's configuration folder, $XDG_CONFIG_HOME/r27-editor/r27-editor.conf (by
// default ~/.config/r27-editor/r27-editor.conf). Every read opens the file afresh, and every change writes
// only the key it changes, at once: QSettings merges it, under the file's lock, with whatever another
// running editor has written meanwhile. A damaged or unreadable file is ignored with a debug line: reads
// give nothing, and a change is written over it where the system allows.
class EditorSettings {
public:
    // The file of this process's environment.
    EditorSettings();
    explicit EditorSettings(QString file);

    // $XDG_CONFIG_HOME/r27-editor/r27-editor.conf, or <home>/.config/r27-editor/r27-editor.conf when
    // XDG_CONFIG_HOME is unset, empty or not absolute (as the XDG base directory rules ask).
    static QString FileFor(const QString& xdgConfigHome, const QString& home);
    const QString& File() const { return file; }

    // The language tag chosen last; empty before the first choice.
    QString Language() const;
    void SetLanguage(const QString& tag);

    // Where the window was (its frame's top left corner), how large it was, and what
    // QMainWindow::saveState gave for its toolbar; none, or empty, when nothing is kept.
    std::optional<QPoint> WindowPosition() const;
    std::optional<QSize> WindowSize() const;
    QByteArray WindowState() const;
    void SetWindowPlace(QPoint position, const QByteArray& state, std::optional<QSize> size = std::nullopt);

    // The editor's file dialogs, each with a last folder of its own.
    enum class Dialog { Keytable, Sheet };
    // Empty when none is kept (or what is kept is no absolute path).
    QString LastFolder(Dialog dialog) const;
    void SetLastFolder(Dialog dialog, const QString& folder);

    static constexpr int RecentFileCount = 8;
    // The files opened or saved last, newest first: absolute paths, each once, at most RecentFileCount.
    QStringList RecentFiles() const;
    // Puts `path` (made absolute) first and returns the list as it is now.
    QStringList AddRecentFile(const QString& path);
    QStringList RemoveRecentFile(const QString& path);
    void ClearRecentFiles();

private:
    QVariant Read(const QString& key) const;
    void Write(const QString& key, const QVariant& value) const;
    // Reads the recent files, lets `change` change them and writes them back, all on one reading of the
    // file, so that what another editor added before is kept.
    QStringList ChangeRecentFiles(const std::function<void(QStringList&)>& change) const;
    // Whether `settings` could be read; says in a debug line why not.
    bool Readable(const QSettings& settings) const;
    void NoteWritten(const QSettings& settings) const;

    QString file;
};

} // namespace r27
