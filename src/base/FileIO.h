#pragma once
// Whole-file reads and safe whole-file writes.  Documents and settings are
// written to a temporary file in the same folder and renamed over the old
// one, so a failed write never leaves a half-written file behind.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

enum class TFileStep : unsigned char;

// Throws EFileError when the file cannot be opened or read.  The file is
// read in steps of a few megabytes; afterStep, when given, is called after
// each with the bytes read so far, and what it throws ends the read (the
// buffer is freed): a large file's read can be followed and cancelled.
TBytes ReadWholeFile(const std::string &path, const std::function<void(std::size_t)> &afterStep = {});

// Asks for huge pages behind the reserved storage of a large document
// buffer, before it is first written: a document of tens of megabytes then
// takes a few dozen page faults instead of thousands.  Only a hint.
void AdviseHugePages(const TBytes &data);

// Throws EFileError when the file cannot be written or renamed, or when it
// is write-protected; the old file then stays as it was.  A replaced file
// keeps its mode and, where the process may, its owner; a symbolic link is
// written through to its target.
void WriteFileAtomically(const std::string &path, const TBytes &data);
void WriteFileAtomically(const std::string &path, const uint8_t *data, std::size_t size);

// The same safe write for a document written piece by piece: the pieces go
// to the temporary file as they come, Commit puts the file in place.  A
// write that is never committed (an error thrown meanwhile) leaves the old
// file as it was and removes the temporary one.  Errors as above.
class TAtomicFile {
public:
    explicit TAtomicFile(const std::string &path);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;
    void Write(const uint8_t *data, std::size_t size);
    void Commit();

private:
    [[noreturn]] void Fail(const char *what, TFileStep step, int error);

    std::string FPath;
    std::string FTarget;
    std::string FTemporary;
    int FFd = -1;
};

// A save writes its temporary file as "." + the file's name + ".mvsave-"
// and 12 hex digits beside the file; a successful save removes those that
// saves of the same file left when they were killed.  This removes every
// such file of the folder (the auto-save folder at start), and nothing else.
void RemoveStaleSaveFiles(const std::string &folder);
// Removes the temporary files that saves of this file left beside it when
// they were killed before this run of the program began (a save of this run
// may still be writing its own): only regular files of a save's pattern,
// never another program's files.  Opening or importing a file does this.
void RemoveStaleSaveFilesOf(const std::string &path);

bool FileExists(const std::string &path);
