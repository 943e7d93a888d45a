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

// A text that does not convert to the value asked for.
class EConvertError : public EQorError {
public:
    using EQorError::EQorError;
};

// A file that cannot be opened, created, written or renamed.
class EFileError : public EQorError {
public:
    using EQorError::EQorError;
};
