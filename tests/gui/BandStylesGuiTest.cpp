// A first start writes "Styles.ini" and copies the shipped band styles into
// the documents folder; later starts keep what the user made of both.

#include "GuiDriver.h"
#include "base/DefaultStylesIni.h"
#include "base/FileIO.h"
#include "base/ProgramFolders.h"
#include "base/StyleLinkFiles.h"
#include "base/TStyleDir.h"
#include "song/ProgramGlobals.h"
#include "styles/TBandClip.h"

#include <filesystem>

namespace band_styles_gui_test {

namespace {

int StyleEntries(const TStyleLinkList &list)
{
    int n = 0;
    for (const auto &group : list)
        n += group->Count();
    return n;
}

TEST_F(TGuiTest, FirstStartShipsTheBandStylesAndLaterStartsKeepTheUsersChanges)
{
    const std::string ini = DocumentsFolder + StylesIniFileName;
    ASSERT_TRUE(FileExists(ini));
    ASSERT_EQ(StyleLinkList().Count(), 5);
    EXPECT_EQ(StyleLinkList()[0]->Name, "Standard Styles");
    EXPECT_EQ(StyleLinkList()[4]->Name, "User");
    EXPECT_TRUE(StyleLinkList()[4]->Empty());
    EXPECT_EQ(StyleEntries(StyleLinkList()), 70);
    for (const TShippedStyle &style : ShippedStyles())
        EXPECT_TRUE(FileExists(DocumentsFolder + style.RelativePath)) << style.RelativePath;
    EXPECT_NE(ProgramBandClipboard(), nullptr);

    // The user deletes a style and drops the last group but "User".
    const std::string gone = DocumentsFolder + "Styles/Standard/Blues.sty";
    std::filesystem::remove(gone);
    auto edited = TStyleLinkList::CreateCopy(StyleLinkList());
    edited->DeleteAndFree(3);
    (*edited)[0]->DeleteAndFree(1);
    SaveStylesIni(ini, *edited);

    RestartProgram();
    EXPECT_FALSE(FileExists(gone));
    ASSERT_EQ(StyleLinkList().Count(), 4);
    EXPECT_EQ(StyleEntries(StyleLinkList()), 70 - 10 - 1);
    EXPECT_EQ((*StyleLinkList()[0])[1]->Name, "Texas Shuffle");
}

} // namespace

} // namespace band_styles_gui_test
