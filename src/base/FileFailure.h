#pragma once
// Why a file could not be opened or saved, in the user's language: the
// second line of the message that names the file.  Readers and writers
// throw; the window that asked turns the error into these texts.

#include <exception>
#include <string>

// The numbered texts of file failures.
enum TFileFailureText : int {
    ffOpenFile = 16900, // The file "xxx" cannot be opened.
    ffSaveFile = 16901, // The file "xxx" cannot be saved.
    ffMissing = 16902,
    ffNoReadPermission = 16903,
    ffIsFolder = 16904,
    ffDamaged = 16905,
    ffNotOwnFile = 16906,
    ffFolderNotWritable = 16907,
    ffWriteProtected = 16908,
    ffDiskFull = 16909,
    ffReadOnlyDisk = 16910,
    ffSystemReports = 16911, // The system reports: xxx
    ffBadLink = 16912,
    ffKindNotOpened = 16913,
    ffNoWritePermission = 16914,
    ffFolderMissing = 16915,
};

// The cause of a failed read or write: the file error's step and system
// error, "not a file of this program", or a damaged content for every other
// error a reader throws.
std::string FileFailureCause(const std::exception &error);
// The text of one of the causes above (ffMissing ... ffFolderMissing).
std::string FileFailureCause(int causeId);

// The two lines of the message: the text (ffOpenFile or ffSaveFile) with
// the file's name, "#", the cause.
std::string FileFailureMessage(int textId, const std::string &path, const std::string &cause);
