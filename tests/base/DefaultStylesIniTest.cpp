/*
 * Checks the built-in list of style links: its groups, the paths built from the documents folder,
 * and the text lines it turns into. The lines are parsed again and must give an equal list, so
 * writer and reader are tested against each other. A second test adds user styles both to an empty
 * list and to the default one.
 */
#include "base/DefaultStylesIni.h"

#include "base/StyleLinkFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace default_styles_ini_test {

namespace {

TEST(DefaultStylesIniTest, FourGroupsOfShippedStylesAndAnEmptyUserGroup)
{
    const std::string docs = "/home/u/Melvado/";
    auto list = DefaultStyleLinkList(docs);
    ASSERT_EQ(list->Count(), 5);
    const std::pair<const char *, int> groups[] = {
        {"Standard Styles", 25}, {"Pack 1", 15}, {"Pack 2", 20}, {"Pack 3", 10}, {"User", 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ((*list)[i]->Name, groups[i].first);
        // A group's path repeats its name; the file paths belong to the entries inside it.
        EXPECT_EQ((*list)[i]->Path, groups[i].first);
        EXPECT_EQ((*list)[i]->Count(), groups[i].second);
    }
    const std::vector<std::string> lines = StyleLinkLines(*list);
    EXPECT_EQ(lines.front(), "[Standard Styles]");
    EXPECT_EQ(lines[1], "Blues slow=/home/u/Melvado/Styles/Standard/Bluesslw.sty");
    // The ampersand is part of the stored name and is written out unchanged.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Hip Hop &1=/home/u/Melvado/Styles/Pack1/Hiphop1.sty"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Jazz Funk=/home/u/Melvado/Styles/Pack3/JazzFunk.sty"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "after 12 o'clock=/home/u/Melvado/Styles/Standard/12oclock.sty"),
              lines.end());
    const auto user = std::find(lines.begin(), lines.end(), "[User]");
    ASSERT_NE(user, lines.end());
    // The user group comes last, so just blank lines may follow its heading.
    EXPECT_TRUE(std::all_of(user + 1, lines.end(), [](const std::string &l) { return l.empty(); }));
    EXPECT_TRUE(ReadStyleLinkLines(lines, TLinkFileKind::Styles, docs)->SameAs(*list));
}

TEST(DefaultStylesIniTest, UserStylesGoIntoTheUserGroup)
{
    // With no groups present, adding a style creates the "User" group; in the default list below
    // the existing group is used and the count stays 5.
    TStyleLinkList list;
    AddUserStyle(list, "Mine", "/s/Mine.sty");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Name, "User");
    EXPECT_EQ(list[0]->Path, "User");
    auto defaults = DefaultStyleLinkList("/d/");
    AddUserStyle(*defaults, "Mine", "/s/Mine.sty");
    AddUserStyle(*defaults, "Yours", "/s/Yours.sty");
    ASSERT_EQ(defaults->Count(), 5);
    ASSERT_EQ((*defaults)[4]->Count(), 2);
    EXPECT_EQ((*(*defaults)[4])[1]->Path, "/s/Yours.sty");
}

} // namespace

} // namespace default_styles_ini_test
