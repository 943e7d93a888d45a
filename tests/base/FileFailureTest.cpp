// The cause a failed file names, from the error a reader or writer threw:
// the same system error says one thing for the file being read and another
// for the folder a save makes its file in.

#include "base/FileFailure.h"

#include "base/QorErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace file_failure_test {

namespace {

TEST(FileFailure, TheCauseFollowsTheStepAndTheSystemError)
{
    const struct {
        TFileStep Step;
        int Error;
        int Cause;
    } cases[] = {
        {TFileStep::Read, ENOENT, ffMissing},
        {TFileStep::Read, EACCES, ffNoReadPermission},
        {TFileStep::Read, EISDIR, ffIsFolder},
        {TFileStep::Read, ELOOP, ffBadLink},
        {TFileStep::Link, ELOOP, ffBadLink},
        {TFileStep::Create, ENOENT, ffFolderMissing},
        {TFileStep::Create, ENOTDIR, ffFolderMissing},
        {TFileStep::Create, EACCES, ffFolderNotWritable},
        {TFileStep::Create, EPERM, ffFolderNotWritable},
        {TFileStep::Create, EROFS, ffReadOnlyDisk},
        {TFileStep::Write, ENOSPC, ffDiskFull},
        {TFileStep::Write, EDQUOT, ffDiskFull},
        {TFileStep::Write, EACCES, ffNoWritePermission},
        {TFileStep::Replace, EACCES, ffFolderNotWritable},
        {TFileStep::Protected, 0, ffWriteProtected},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileFailureCause(EFileError("any", c.Step, c.Error)), FileFailureCause(c.Cause))
            << int(c.Step) << " " << c.Error;
    // Every cause has a text of its own.
    for (const auto &c : cases) {
        for (const auto &other : cases) {
            if (c.Cause != other.Cause) {
                EXPECT_NE(FileFailureCause(c.Cause), FileFailureCause(other.Cause));
            }
        }
    }
}

TEST(FileFailure, AnyOtherErrorIsSaidByTheSystemOrIsADamagedContent)
{
    const std::string io = FileFailureCause(EFileError("any", TFileStep::Write, EIO));
    EXPECT_NE(io.find(std::strerror(EIO)), std::string::npos) << io;
    EXPECT_EQ(FileFailureCause(ENotOwnFileError("no header")), FileFailureCause(ffNotOwnFile));
    for (const std::string &damaged : {FileFailureCause(EReadError("ends early")),
                                       FileFailureCause(ERangeError("index")), FileFailureCause(EConvertError("x"))})
        EXPECT_EQ(damaged, FileFailureCause(ffDamaged));
}

TEST(FileFailure, TheMessageNamesTheFileOnItsFirstLine)
{
    const std::string message = FileFailureMessage(ffSaveFile, "/songs/Take #2.tsn", "why");
    const std::size_t split = message.find('#');
    ASSERT_NE(split, std::string::npos);
    // A "#" of the name would start the second line: it is shown full-width.
    EXPECT_NE(message.substr(0, split).find("Take \xEF\xBC\x83"
                                            "2.tsn"),
              std::string::npos)
        << message;
    EXPECT_EQ(message.substr(split + 1), "why");
    EXPECT_EQ(FileFailureMessage(ffOpenFile, "/a.tsn", "").find('#'), std::string::npos);
}

} // namespace

} // namespace file_failure_test
