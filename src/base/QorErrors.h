#pragma once
// The error kinds the program reports.  Readers of damaged files throw; the
// caller shows the message through the message dialog.

#include <stdexcept>
#include <string>

class EQorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An integer overflow or an index outside a text, array or list.
class ERangeError : public EQorError {
public:
    using EQorError::EQorError;
};

// A damaged or truncated file, an unexpected value tag.
class EReadError : public EQorError {
public:
    using EQorError::EQorError;
};

// A file without the program's header where one is due: another
// program's file, or no file of this kind at all.
class ENotOwnFileError : public EReadError {
public:
    using EReadError::EReadError;
};

// A text that does not convert to the value asked for.
class EConvertError : public EQorError {
public:
    using EQorError::EQorError;
};

// What was being done when a file failed: the same system error means
// one thing for the file being read, another for the folder a new file is
// made in.
enum class TFileStep : unsigned char {
    Other,
    Read,      // opening or reading an existing file
    Create,    // making a file (the temporary one of a save) in its folder
    Write,     // writing it
    Replace,   // renaming it over the old file
    Link,      // following a symbolic link to the file
    Protected, // the file has no write permission: a save refuses it
};

// A file that cannot be opened, created, written or renamed; the step and
// the system's error number (errno, 0 when none) say why.
class EFileError : public EQorError {
public:
    explicit EFileError(const std::string &what, TFileStep step = TFileStep::Other, int systemError = 0)
        : EQorError(what), FStep(step), FSystemError(systemError)
    {}
    TFileStep Step() const { return FStep; }
    int SystemError() const { return FSystemError; }

private:
    TFileStep FStep;
    int FSystemError;
};
