/*
 * Turns a FileProblem into one sentence in the language of `tag`. FileProblemText chooses a text
 * by the problem's kind and fills in its place, count or image size. System refusals go through
 * SystemProblemText, which gives the common error numbers texts of their own and falls back to the
 * system's message for the rest.
 */
#include "app/FileProblemText.h"

#include "model/DeviceConfiguration.h"
#include "model/PrintableText.h"
#include "uibase/LanguageText.h"
#include "uibase/ResourceIds.h"

#include <QFile>

#include <cerrno>
#include <system_error>

namespace r27 {
namespace {

QString Text(int id, const QString& tag) {
    return LoadLangString(static_cast<std::uint16_t>(id), tag);
}

// Missing-path errors share one text, as do permission errors, and so do full-disk and quota
// errors; ENOTDIR means a part of the way is not a folder, so the file is reported as absent.
QString SystemProblemText(int error, const QString& tag) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Text(text::FileDoesNotExist, tag);
    case EACCES:
    case EPERM:
        return Text(text::FileAccessDenied, tag);
    case EROFS:
        return Text(text::FileSystemReadOnly, tag);
    case ENOSPC:
    case EDQUOT:
        return Text(text::FileDiskFull, tag);
    default:
        // A write that stopped without an error number (nothing written, nothing said) is an I/O error.
        return Text(text::FileSystemError, tag)
            .arg(QString::fromStdString(std::generic_category().message(error != 0 ? error : EIO)));
    }
}

// The folder or link refused on the way, as messages name paths.
QString Place(const FileProblem& problem) {
    return QFile::decodeName(QByteArray::fromStdString(DisplayPath(problem.place)));
}

} // namespace

// Kind::None gives an empty string. The kinds that carry a place fill %1 with Place; for
// ForeignLink an empty place means the file itself is the link, and a set place means a link on
// the way to it.
QString FileProblemText(const FileProblem& problem, const QString& tag) {
    using Kind = FileProblem::Kind;
    switch (problem.kind) {
    case Kind::None:
        return QString();
    case Kind::System:
        return SystemProblemText(problem.systemError, tag);
    case Kind::Directory:
        return Text(text::FileIsFolder, tag);
    case Kind::NotRegularFile:
        return Text(text::FileIsNotRegular, tag);
    case Kind::LinkToNothing:
        return Text(text::FileIsLinkToNothing, tag);
    case Kind::ForeignLink:
        return problem.place.empty() ? Text(text::FileIsForeignLink, tag)
                                     : Text(text::FileWayPassesForeignLink, tag).arg(Place(problem));
    case Kind::ForeignFolder:
        return Text(text::FileWayPassesForeignFolder, tag).arg(Place(problem));
    case Kind::NotOwnFile:
        return Text(text::FileOfAnotherUser, tag);
    case Kind::FolderNotWritable:
        return Text(text::FileFolderNotWritable, tag).arg(Place(problem));
    case Kind::ChangedMeanwhile:
        return Text(text::FileChangedMeanwhile, tag);
    case Kind::TooLarge:
        return Text(text::FileTooLarge, tag).arg(problem.count);
    case Kind::Empty:
        return Text(text::FileIsEmpty, tag);
    case Kind::OddByteCount:
        return Text(text::FileIsNoUtf16Text, tag).arg(problem.count);
    case Kind::TooManyLines:
        return Text(text::FileHasTooManyLines, tag).arg(problem.count);
    case Kind::WrongImageSize:
        // Two arguments: %1 takes problem.count and %2 takes ImageSize.
        return Text(text::FileImageSizeWrong, tag).arg(problem.count).arg(ImageSize);
    }
    // Reached only for a kind outside the enumerators, which yields an empty text.
    return QString();
}

} // namespace r27
