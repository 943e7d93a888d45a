// The folder a termination writes copies to when the home cannot take
// them lies in the temporary folder, which every user may write: it is
// used only when it is the user's own, closed to others and no link.
#include "shell/CrashRecovery.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace emergency_auto_save_folder_test {

namespace {

// TMPDIR for the object's life.
class TTempDirVariable {
public:
    explicit TTempDirVariable(const std::string& value)
    {
        if (const char* old = std::getenv("TMPDIR"))
            FOld = old;
        setenv("TMPDIR", value.c_str(), 1);
    }
    ~TTempDirVariable()
    {
        if (FOld)
            setenv("TMPDIR", FOld->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> FOld;
};

} // namespace

TEST(EmergencyAutoSaveFolder, IsMadeClosedAndRefusedWhenOpenToOthersOrALink)
{
    const QTemporaryDir temp;
    const std::string tempPath = temp.path().toStdString();
    const TTempDirVariable variable(tempPath);
    const std::string own = tempPath + "/melvado-" + std::to_string(::getuid());

    EXPECT_EQ(EmergencyAutoSaveFolder(false), "") << "not made by a look";
    EXPECT_FALSE(std::filesystem::exists(own));
    const std::string made = EmergencyAutoSaveFolder(true);
    EXPECT_EQ(made, own + "/AutoSave/");
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(EmergencyAutoSaveFolder(false), made);

    ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
    EXPECT_EQ(EmergencyAutoSaveFolder(true), "") << "a folder others may change";
    std::filesystem::remove_all(own);

    const std::string elsewhere = tempPath + "/elsewhere";
    std::filesystem::create_directories(elsewhere + "/AutoSave");
    ::chmod(elsewhere.c_str(), 0700);
    ::chmod((elsewhere + "/AutoSave").c_str(), 0700);
    std::filesystem::create_directory_symlink(elsewhere, own);
    EXPECT_EQ(EmergencyAutoSaveFolder(true), "") << "a link put in its place";
}

} // namespace emergency_auto_save_folder_test
