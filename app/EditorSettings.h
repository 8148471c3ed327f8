#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace r27 {

// What the editor keeps between runs: the language chosen, the place and size of the window and the place
// of its toolbar, the folder each file dialog used last, and the files opened or saved last. They live in one
// file in the user's configuration folder, $XDG_CONFIG_HOME/r27-editor/r27-editor.conf (by default
// ~/.config/r27-editor/r27-editor.conf), as a JSON object. The file is read and written only as a file of
// the user's own is (see ReadOwnFile and WriteFileAtomically): nobody else's folder or link on the way, a
// regular file of the user of at most 1 MiB, checked before it is read, so that neither a FIFO nor a huge
// file put in its place can hold up the editor, and root given another user's folders (sudo -E) writes
// nothing there. Every read opens the file afresh, and every change reads it again, changes only its own
// key and writes it back while holding a lock on the folder, so that what another running editor wrote
// meanwhile is kept. A file that cannot be used is ignored with a debug line (once for each problem): reads
// give what this editor set since, as at a first start, and a change is written over a damaged file where
// the system allows. Without a configuration folder (no HOME and no XDG_CONFIG_HOME) the settings live in
// memory for the run, as a debug line says, and nothing is written anywhere.
class EditorSettings {
public:
    // The file of this process's environment.
    EditorSettings();
    // The settings in `file`; an empty name keeps them in memory.
    explicit EditorSettings(QString file);

    // $XDG_CONFIG_HOME/r27-editor/r27-editor.conf, or <home>/.config/r27-editor/r27-editor.conf when
    // XDG_CONFIG_HOME is unset, empty or not absolute (as the XDG base directory rules ask); empty when
    // neither is an absolute folder.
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
    // The settings as they are now: the file's, or what this editor set when there is none to use.
    QJsonObject Load() const;
    // Lets `change` change the settings as they are now and keeps the result.
    void Change(const std::function<void(QJsonObject&)>& change);
    // Reads the recent files, lets `change` change them and writes them back, all on one reading of the
    // file, so that what another editor added before is kept.
    QStringList ChangeRecentFiles(const std::function<void(QStringList&)>& change);
    // Says `line` in a debug line unless it was the last thing said.
    void Tell(const std::string& line) const;

    QString file;
    QJsonObject memory;
    mutable std::string told;
};

} // namespace r27
