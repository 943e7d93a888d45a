/*
 * Checks the help line library by passing text lines in, looking at the parsed layouts and lines,
 * and writing them out again. The parsing tests work in memory on one shared fixture, while the
 * file tests use a temporary folder or the INI files in the source tree. Round trips compare the
 * text of two libraries rather than their objects, so a field that is not written has to be
 * checked by itself. The last tests cover renaming the shipped layouts between languages and
 * turning colours into text and back.
 */
#include "scorelayout/THelpLineLibrary.h"

#include "base/IniFileLines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace help_line_library_test {

namespace {

// The gaps are deliberate: there is a junk line before the first layout, no height, an unknown
// colour name, and a last line block with only a type and a colour. The tests read the parser's
// fallbacks from these.
THelpTextLines Fixture()
{
    return {"<!helpline version=1!>",
            "junk before",
            "{helpline-layout=Grid}",
            "  orientation=true",
            "  LayoutIdx=4",
            "  width=900",
            "",
            "  <line>",
            "    type=N",
            "    alignment=h",
            "    pos=-40",
            "    color=clRed",
            "  <>",
            "  <line>",
            "    type=p",
            "    alignment=v",
            "    pos=120",
            "    color=clNoSuchColour",
            "  <>",
            "  <line>",
            "    TYPE=P",
            "    color=$00123456",
            "  <>",
            "{}"};
}

TEST(HelpLines, ReadsLayoutsAndLines)
{
    THelpLineLibrary lib("x.ini");
    lib.LoadFromLines(Fixture());
    ASSERT_EQ(lib.Count(), 1);
    const THelpLineLayout &grid = *lib[0];
    EXPECT_EQ(grid.Name, "Grid");
    EXPECT_TRUE(grid.orientation);
    EXPECT_EQ(grid.layoutidx, 4);
    EXPECT_EQ(grid.width, 900);
    // The fixture gives no height, so 1400 is the value a layout has when the key is absent.
    EXPECT_EQ(grid.height, 1400);
    ASSERT_EQ(grid.Count(), 3);
    // The second row shows an unknown colour name falling back to silver. The third shows that
    // keys match in any case, and that a missing alignment and position give horizontal and 0.
    struct TCase {
        int32_t type, alignment, pos;
        TLayoutColour color;
    } want[] = {{hltStaff, hlaHorizontal, -40, LayoutRed},
                {hltPage, hlaVertical, 120, LayoutSilver},
                {hltStaff, hlaHorizontal, 0, 0x123456}}; // only a lower-case p makes a page line
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(grid[i]->type, want[i].type) << i;
        EXPECT_EQ(grid[i]->alignment, want[i].alignment) << i;
        EXPECT_EQ(grid[i]->pos, want[i].pos) << i;
        EXPECT_EQ(grid[i]->color, want[i].color) << i;
    }
    EXPECT_EQ(grid[0]->DescriptionText(), "line note/horz  -40 ");
    // An index just past the end gives null from GetLayout; with one layout, that is index 1.
    EXPECT_EQ(lib.GetLayout(1), nullptr);
}

TEST(HelpLines, WriteAndReadBack)
{
    THelpLineLibrary lib;
    lib.LoadFromLines(Fixture());
    // Both spare fields get nonzero values so that the zeros after reading back prove they are not
    // part of the text.
    lib[0]->spare = 7;
    lib[0]->First()->spare = 3;
    const THelpTextLines written = lib.ToLines();
    THelpLineLibrary back;
    back.LoadFromLines(written);
    EXPECT_EQ(back.ToLines(), written);
    EXPECT_EQ(back[0]->spare, 0);
    EXPECT_EQ(back[0]->First()->spare, 0);
    auto copy = THelpLineLibrary::CreateCopy(lib);
    EXPECT_EQ(copy->ToLines(), written);

    THelpLineLibrary empty;
    // The header alone is a valid library without layouts, and it is also what an empty library
    // writes.
    empty.LoadFromLines({"<!helpline version=1!>"});
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.ToLines(), THelpTextLines{"<!helpline version=1!>"});
}

TEST(HelpLines, MissingOrForeignFilesGiveAnEmptyLibrary)
{
    // The process id keeps test runs going on at the same time out of each other's folders.
    const auto dir = std::filesystem::temp_directory_path() / ("helplines-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string foreign = (dir / "foreign.ini").string();
    // The layout block is well formed, but the first line is not the help line header, so the file
    // must count as foreign and its layout must not be loaded.
    WriteIniFileLines(foreign, {"[section]", "{helpline-layout=X}", "{}"});
    THelpLineLibrary lib;
    // Layouts and a set Changed flag are put in first, so the checks show that loading a foreign
    // file clears both.
    lib.LoadFromLines(Fixture());
    lib.Changed = true;
    lib.LoadFromFile(foreign);
    EXPECT_TRUE(lib.Empty());
    EXPECT_FALSE(lib.Changed);
    EXPECT_FALSE(IsHelpLineFile(foreign));
    lib.LoadFromFile((dir / "missing.ini").string());
    EXPECT_TRUE(lib.Empty());
    // The name is taken over even though the file does not exist.
    EXPECT_EQ(lib.FileName, (dir / "missing.ini").string());

    lib.LoadFromLines(Fixture());
    lib.FileName = (dir / "saved.ini").string();
    lib.SaveToFile();
    EXPECT_TRUE(IsHelpLineFile(lib.FileName));
    THelpLineLibrary back;
    back.LoadFromFile(lib.FileName);
    EXPECT_EQ(back.ToLines(), lib.ToLines());
    std::filesystem::remove_all(dir);
}

TEST(HelpLines, ShippedLibraryReads)
{
    const std::string path = std::string(MV_SOURCE_DIR) + "/data/ini/helplines.ini";
    ASSERT_TRUE(IsHelpLineFile(path));
    THelpLineLibrary lib;
    lib.LoadFromFile(path);
    // Asserted rather than expected, because the lines below index up to layout 2.
    ASSERT_EQ(lib.Count(), 3);
    EXPECT_EQ(lib[0]->Name, "Margins A4");
    EXPECT_EQ(lib[0]->Count(), 4);
    EXPECT_EQ(lib[1]->First()->color, LayoutRed);
    EXPECT_EQ(lib[2]->First()->type, hltStaff);
}

// A library seeded in German shows the shipped layouts with the English
// names in English, and the other way; a name the user gave stays.
TEST(HelpLines, ShippedNamesFollowTheLanguage)
{
    auto names = [](const std::string& file) {
        THelpLineLibrary lib;
        lib.LoadFromFile(std::string(MV_SOURCE_DIR) + "/data/ini/" + file);
        std::vector<std::string> out;
        for (int i = 0; i < lib.Count(); ++i)
            out.push_back(lib[i]->Name);
        return out;
    };
    const std::vector<std::string> english = names("helplines.ini");
    const std::vector<std::string> german = names("d/helplines.ini");
    // The two lists are matched by position, so they need equal lengths. They must also differ, or
    // there would be nothing to rename and the first call below could not return true.
    ASSERT_EQ(english.size(), german.size());
    ASSERT_NE(english, german);
    struct TCase {
        const std::vector<std::string>* From;
        const std::vector<std::string>* To;
    };
    for (const TCase c : {TCase{&german, &english}, TCase{&english, &german}}) {
        THelpLineLibrary lib;
        for (const std::string& name : *c.From)
            lib.Add(std::make_unique<THelpLineLayout>(name));
        lib.Add(std::make_unique<THelpLineLayout>("Mine"));
        // The result tells whether a name was changed, so the same call on the renamed library
        // returns false.
        EXPECT_TRUE(FollowShippedLayoutNames(lib, {english, german}, *c.To));
        std::vector<std::string> now;
        for (int i = 0; i < lib.Count(); ++i)
            now.push_back(lib[i]->Name);
        std::vector<std::string> expected = *c.To;
        expected.push_back("Mine");
        EXPECT_EQ(now, expected);
        EXPECT_FALSE(FollowShippedLayoutNames(lib, {english, german}, *c.To)) << "nothing left to rename";
    }
}

TEST(HelpLines, ColourTexts)
{
    EXPECT_EQ(ColourFromText("CLSILVER"), LayoutSilver);
    // The red part sits in the lowest byte, so $0000FF is red, and decimal 32768, which is $8000,
    // is green.
    EXPECT_EQ(ColourFromText("$0000FF"), LayoutRed);
    EXPECT_EQ(ColourFromText("32768"), LayoutGreen);
    // This needs 33 bits, one more than a 32-bit colour holds, and is refused rather than cut.
    EXPECT_FALSE(ColourFromText("$1FFFFFFFF"));
    EXPECT_FALSE(ColourFromText("red"));
    // A colour with a known name is written by that name; others become a dollar sign and eight
    // hex digits.
    EXPECT_EQ(ColourToText(LayoutGreen), "clGreen");
    EXPECT_EQ(ColourToText(0x123456), "$00123456");
}

} // namespace

} // namespace help_line_library_test
