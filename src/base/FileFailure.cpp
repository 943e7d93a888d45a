/*
 * Puts a failed file operation into words for the user. FileFailureCause sorts an exception by its
 * type, and for system errors by the step and error number, into a cause id that CauseText turns
 * into a sentence. FileFailureMessage joins such a sentence to the line that names the file. Every
 * sentence goes through GetLangText with its id and an English wording.
 */
#include "base/FileFailure.h"

#include "base/LanguageTexts.h"
#include "base/QorErrors.h"
#include "base/TextMarks.h"

#include <cerrno>
#include <cstring>

namespace {

std::string Text(int id, const char *english) { return GetLangText(id, english); }

// The same system error means another thing for the file being read than
// for the folder a new file is made in.
int CauseOfSystemError(TFileStep step, int error)
{
    // While creating or replacing, ENOENT means that the folder is missing; while reading, it
    // means the file itself. The permission errors split in the same way, and outside the folder
    // steps writing is told apart from reading.
    const bool inFolder = step == TFileStep::Create || step == TFileStep::Replace;
    switch (error) {
    case ENOENT: return inFolder ? ffFolderMissing : ffMissing;
    case ENOTDIR: return ffFolderMissing;
    case EACCES:
    case EPERM:
        if (inFolder)
            return ffFolderNotWritable;
        return step == TFileStep::Write ? ffNoWritePermission : ffNoReadPermission;
    case EISDIR: return ffIsFolder;
    case ENOSPC:
    case EDQUOT: return ffDiskFull;
    case EROFS: return ffReadOnlyDisk;
    case ELOOP: return ffBadLink;
    default: return ffSystemReports;
    }
}

// The error number is used only for ffSystemReports; the other causes may pass 0. An id without a
// case of its own, ffDamaged among them, gets the text about damaged content.
std::string CauseText(int id, int error)
{
    switch (id) {
    case ffMissing: return Text(id, "The file does not exist (any more).");
    case ffNoReadPermission: return Text(id, "You have no permission to read the file.");
    case ffIsFolder: return Text(id, "This is a folder, not a file.");
    case ffNotOwnFile: return Text(id, "It is not a file of this program: its header is missing.");
    case ffFolderNotWritable: return Text(id, "The folder may not be written to (write-protected, or no permission).");
    case ffWriteProtected: return Text(id, "The file is write-protected.");
    case ffDiskFull: return Text(id, "The disk is full.");
    case ffReadOnlyDisk: return Text(id, "The disk is read-only.");
    case ffBadLink: return Text(id, "A link on the way to the file leads nowhere or round in a circle.");
    case ffNoWritePermission: return Text(id, "You have no permission to write the file.");
    case ffFolderMissing: return Text(id, "The file's folder does not exist.");
    case ffSystemReports:
        return FillXxxMarkers(Text(id, "The system reports: xxx"),
                              {std::string(std::strerror(error)) + " (" + std::to_string(error) + ")"});
    default: return Text(ffDamaged, "Its content is damaged, or it is not a file of this kind.");
    }
}

} // namespace

std::string FileFailureCause(const std::exception &error)
{
    // The protected step is tested before the error number and so wins over it. A file error
    // without a number is reported as a general input/output error, EIO.
    if (const auto *file = dynamic_cast<const EFileError *>(&error)) {
        if (file->Step() == TFileStep::Protected)
            return CauseText(ffWriteProtected, 0);
        if (file->SystemError() != 0)
            return CauseText(CauseOfSystemError(file->Step(), file->SystemError()), file->SystemError());
        return CauseText(ffSystemReports, EIO);
    }
    if (dynamic_cast<const ENotOwnFileError *>(&error))
        return CauseText(ffNotOwnFile, 0);
    // Exceptions of other types are taken as a sign of bad content, for instance one thrown while
    // the file was being parsed.
    return CauseText(ffDamaged, 0);
}

// For causes known without an exception. As 0 is passed for the error number, ffSystemReports has
// nothing to report here.
std::string FileFailureCause(int causeId) { return CauseText(causeId, 0); }

std::string FileFailureMessage(int textId, const std::string &path, const std::string &cause)
{
    // An id other than ffSaveFile gets the English wording for opening.
    const char *english =
        textId == ffSaveFile ? "The file \"xxx\" cannot be saved." : "The file \"xxx\" cannot be opened.";
    // The message box starts its second line at the first "#": one in the
    // name is shown as its full-width form.
    std::string name;
    // Only the path is changed this way, before the real separator is added below: "a#b" keeps its
    // look and stays on the first line.
    for (const char c : path)
        name += c == '#' ? std::string("\xEF\xBC\x83") : std::string(1, c);
    std::string text = FillXxxMarkers(Text(textId, english), {name});
    // Without a cause no "#" is added, and the message stays a single line.
    if (!cause.empty())
        text += "#" + cause;
    return text;
}
