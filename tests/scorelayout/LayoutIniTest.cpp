/*
 * Checks the layout sets of an INI file, where a set runs from a "[name]" line to a "[]" line with
 * indented key lines between. Most tests work on line lists in memory: a set's lines are collected
 * by index and applied one at a time to a score and its staff defaults. Saving, renaming and
 * deleting change the list in place, and the tests then index it again to see that the
 * neighbouring sets survived. The tests with the file fixture repeat this on disk, where the
 * standard set is also tied to the program's settings.
 */
#include "scorelayout/LayoutIni.h"

#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "base/IniFileLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace layout_ini_test {

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder and a path in it where no file exists yet. The folder is also
// cleared before the test, since an aborted run with the same process id may have left files
// behind.
class LayoutIniFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dir = fs::temp_directory_path() / ("layoutini-" + std::to_string(getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Path = (Dir / "Layout.ini").string();
    }
    void TearDown() override { fs::remove_all(Dir); }
    fs::path Dir;
    std::string Path;
};

// The print section has to be created here, because the tests read and write through the pointer
// without checking it.
TScoreData BlankScore()
{
    TScoreData score;
    score.PrintSection = std::make_unique<TPrintSectionData>();
    return score;
}

// A layout loaded from the built-in set and changed a little.
std::unique_ptr<TPrintSectionData> SectionWith(std::string_view comment, bool withTrack)
{
    TScoreData score = BlankScore();
    TStaffDefaults staff;
    for (const std::string &line : CollectLayoutSetLines(BuiltInLayoutSetLines(), StandardLayoutSet))
        ApplyLayoutSetLine(line, score, staff);
    // TeR2 is the field that the key Titel.Comment4 loads into, so this text marks the set and
    // Comment4Of can find it again after a save.
    score.PrintSection->TeR2 = std::string(comment);
    if (withTrack) {
        // The list is created only when loading has not already done so. The track's values are
        // the ones that later come back as staff defaults.
        if (!score.PrintSection->PrintTrackList)
            score.PrintSection->PrintTrackList = std::make_unique<TPrintTrackList>();
        auto *track = score.PrintSection->PrintTrackList->AddNew<TPrintTrackObject>();
        track->yFirst = 11;
        track->yText = 15;
        track->GitCH = true;
    }
    // The explicit move is needed because the section is a member of a local, which a return
    // statement does not move by itself, and a unique_ptr cannot be copied.
    return std::move(score.PrintSection);
}

// Index 0 is the standard set, 1 is Choir and 2 is Lead. The added sets each hold one comment made
// from their name, so a test can tell whether a set's content stayed with its header.
TLayoutIniLines ThreeSets()
{
    TLayoutIniLines lines = BuiltInLayoutSetLines();
    for (const char *name : {"Choir", "Lead"}) {
        lines.push_back(std::string("[") + name + "]");
        lines.push_back(std::string("  Titel.Comment4=") + name + " notes");
        lines.push_back("[]");
    }
    return lines;
}

// Loads the set into a fresh score, so the result cannot come from an earlier set. An empty result
// can also mean that the set has no such key.
std::string Comment4Of(const TLayoutIniLines &lines, int set)
{
    TScoreData score = BlankScore();
    TStaffDefaults staff;
    for (const std::string &line : CollectLayoutSetLines(lines, set))
        ApplyLayoutSetLine(line, score, staff);
    return score.PrintSection->TeR2;
}

} // namespace

TEST_F(LayoutIniFile, MissingFileGetsTheBuiltInSetByteForByte)
{
    ASSERT_TRUE(EnsureLayoutIniFileAt(Path));
    EXPECT_EQ(ReadWholeFile(Path), ReadWholeFile(std::string(MV_TEST_DIR) + "/data/LayoutIniBuiltIn.ini"));
    // An existing file is left as it is.
    WriteIniFileLines(Path, {"[Mine]", "[]"});
    ASSERT_TRUE(EnsureLayoutIniFileAt(Path));
    // The two lines differ from the built-in set, so finding them unchanged proves that the second
    // call wrote nothing.
    EXPECT_EQ(ReadIniFileLines(Path), (TLayoutIniLines{"[Mine]", "[]"}));
    // A folder that cannot be written: no file, no names but the standard one.
    const std::string bad = (Dir / "missing" / "Layout.ini").string();
    // The parent folder does not exist and is not created, so the call returns false. Listing the
    // names still gives the standard one.
    EXPECT_FALSE(EnsureLayoutIniFileAt(bad));
    std::vector<std::string> names;
    ListLayoutSetNames(bad, names);
    EXPECT_EQ(names, std::vector<std::string>{"Standard Layout"});
}

TEST(LayoutIni, BuiltInSetLoadsIntoALayout)
{
    TScoreData score = BlankScore();
    // Starts at 0 so that the 1 expected below must come from the set.
    score.Layout = 0;
    TStaffDefaults staff;
    for (const std::string &line : CollectLayoutSetLines(BuiltInLayoutSetLines(), StandardLayoutSet))
        ApplyLayoutSetLine(line, score, staff);
    const TPrintSectionData &s = *score.PrintSection;
    EXPECT_EQ(score.TM, 354);
    // Lengths are held at 600 units per inch: 210 / 25.4 x 600 = 4960.6, which rounds to 4961.
    EXPECT_EQ(score.PWith, 4961); // 210 mm
    EXPECT_EQ(score.PHeight, 7016);
    EXPECT_EQ(score.Layout, 1);
    EXPECT_EQ(s.TeL1, "[=60");
    EXPECT_EQ(s.TitleFont.Size, 216);
    EXPECT_EQ(s.ChordFont.Name, "DA5d Odizav");
    EXPECT_EQ(s.ChordFont.Size, 42);
    EXPECT_DOUBLE_EQ(s.NotSize, 2.08);
    EXPECT_EQ(s.NoteBest, 1);
    EXPECT_EQ(s.NoteMin, 2);
    EXPECT_EQ(s.NumTyp, 3);
    EXPECT_EQ(staff.yChord, 45);
    EXPECT_TRUE(staff.Volten);
    EXPECT_FALSE(staff.GitCH);
}

TEST(LayoutIni, KeyLinesMatchInUpperCaseWithTheirIndentation)
{
    struct Case {
        const char *Line;
        int32_t TM;
        const char *Comment;
        uint8_t NumTyp;
    };
    // The -1 stands for a border that was not touched. Where the key matches, 12.5 mm gives 12.5 /
    // 25.4 x 600 = 295.3, so 295.
    const Case cases[] = {
        {"  page.topborder=12,5", 295, "", 0},       // any case, comma accepted
        {"xx  Page.TopBorder=12.5", 295, "", 0},     // anywhere in the line
        {"Page.TopBorder=12.5", -1, "", 0},          // without indentation: no key
        {"  Page.TopBorder=junk", -1, "", 0},        // a bad value keeps the field
        {"  Titel.Comment4=a=b", -1, "a=b", 0},      // the text after the key
        {"  Notation.BarNumberType=9", -1, "", 3},   // above 3 gives 3
        {"  {System}", -1, "", 0},
    };
    for (const Case &c : cases) {
        TScoreData score = BlankScore();
        score.TM = -1;
        TStaffDefaults staff;
        ApplyLayoutSetLine(c.Line, score, staff);
        EXPECT_EQ(score.TM, c.TM) << c.Line;
        EXPECT_EQ(score.PrintSection->TeR2, c.Comment) << c.Line;
        EXPECT_EQ(score.PrintSection->NumTyp, c.NumTyp) << c.Line;
    }
}

TEST(LayoutIni, ChoiceKeysAndScaleMapAsTheFileSays)
{
    TScoreData score = BlankScore();
    TStaffDefaults staff;
    TPrintSectionData &s = *score.PrintSection;
    // The file counts layouts from 1 and the score from 0, so "2" gives 1. Values above 3 are held
    // at 2.
    const std::pair<const char *, int> layouts[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"7", 2}};
    for (const auto &[value, expect] : layouts) {
        ApplyLayoutSetLine(std::string("  Page.Layout=") + value, score, staff);
        EXPECT_EQ(score.Layout, expect) << value;
    }
    ApplyLayoutSetLine("  Notation.NoteLength=3", score, staff);
    EXPECT_EQ(s.NoteBest, 2);
    // Unlike the page layout, a note length out of range is not held at the nearest choice but
    // gives 0.
    ApplyLayoutSetLine("  Notation.NoteLength=9", score, staff);
    EXPECT_EQ(s.NoteBest, 0);
    ApplyLayoutSetLine("  Notation.MinNoteLength=2", score, staff);
    EXPECT_EQ(s.NoteMin, 3);
    // Sets a known scale first, so that ignoring zero and negative values can be seen.
    s.NotSize = 2.0;
    ApplyLayoutSetLine("  Notation.Skale=0", score, staff);
    ApplyLayoutSetLine("  Notation.Skale=-5", score, staff);
    EXPECT_DOUBLE_EQ(s.NotSize, 2.0); // a scale of nothing would draw nothing
    ApplyLayoutSetLine("  Fonts.TitelStyle=F K U", score, staff);
    // Each of the three letters sets one bit: 1 + 2 + 4 = 7.
    EXPECT_EQ(s.TitleFont.Style, 7);
}

// StandardLayoutSet looks for the standard set at the head of the list only, while a plain index
// takes whatever set stands at that position. An index past the last set gives no lines.
TEST(LayoutIni, StandardSetIsFoundOnlyFirst)
{
    TLayoutIniLines lines{"[Other]", "  Titel.Comment4=other", "[]"};
    const TLayoutIniLines standard = BuiltInLayoutSetLines();
    lines.insert(lines.end(), standard.begin(), standard.end());
    EXPECT_TRUE(CollectLayoutSetLines(lines, StandardLayoutSet).empty());
    EXPECT_EQ(Comment4Of(lines, 0), "other");
    EXPECT_TRUE(CollectLayoutSetLines(lines, 5).empty());
}

TEST(LayoutIni, IndexCountsClosedSets)
{
    const TLayoutSetIndex index = IndexLayoutSetLines(ThreeSets());
    EXPECT_EQ(index.Count, 3);
    EXPECT_EQ(index.Names, (std::vector<std::string>{"Standard Layout", "Choir", "Lead"}));
    // LastLine is the closing line itself, so the next set starts one line later.
    EXPECT_EQ(index.FirstLine[1], index.LastLine[0] + 1);
    // With 150 sets the index stops at its limit instead of growing past it.
    TLayoutIniLines many;
    for (int i = 0; i < 150; ++i) {
        many.push_back("[S" + std::to_string(i) + "]");
        many.push_back("[]");
    }
    EXPECT_EQ(IndexLayoutSetLines(many).Count, MaxIndexedLayoutSets);
}

TEST(LayoutIni, SavingKeepsTheOtherSets)
{
    const auto section = SectionWith("saved", true);
    const TLayoutPageRecord page;
    for (int set = 0; set < 3; ++set) {
        // Saving changes the list in place, so each pass starts from a new one.
        TLayoutIniLines lines = ThreeSets();
        // Saving over keeps the set's own name, whatever name is passed.
        const std::string name = SaveLayoutSetLines(lines, "Other", false, set, *section, page);
        const TLayoutSetIndex index = IndexLayoutSetLines(lines);
        EXPECT_EQ(index.Count, 3) << set;
        EXPECT_EQ(name, IndexLayoutSetLines(ThreeSets()).Names[std::size_t(set)]);
        // The saved set is written after the sets before it.
        const int savedAt = set;
        EXPECT_EQ(index.Names[std::size_t(savedAt)], name);
        EXPECT_EQ(Comment4Of(lines, savedAt), "saved");
        for (int other = 0; other < 3; ++other) {
            // The standard set is left out because its comment does not follow the "name notes"
            // pattern.
            if (other != savedAt && index.Names[std::size_t(other)] != "Standard Layout") {
                EXPECT_EQ(Comment4Of(lines, other), index.Names[std::size_t(other)] + " notes");
            }
        }
    }
}

TEST(LayoutIni, SavingAsNewFindsAFreeName)
{
    const auto section = SectionWith("new", false);
    struct Case {
        const char *Name;
        const char *Saved;
    };
    // A taken name gets a "1" appended, and the list is searched again until the name is free: "A"
    // becomes "A1", which is taken too, so "A11". Brackets and line breaks are dropped, since they
    // would break the header line, and an empty name becomes "New".
    const Case cases[] = {
        {"Lead", "Lead1"},
        {"A", "A11"},      // "A1" listed before "A": one pass would give "A1"
        {"Fresh", "Fresh"},
        {"", "New"},
        {"]Bad\r\n[Name", "BadName"},
    };
    for (const Case &c : cases) {
        TLayoutIniLines lines = ThreeSets();
        // Two more sets make five, so the saved one is the sixth and has index 5.
        for (const char *n : {"[A1]", "[]", "[A]", "[]"})
            lines.push_back(n);
        const std::string saved = SaveLayoutSetLines(lines, c.Name, true, 0, *section, TLayoutPageRecord{});
        EXPECT_EQ(saved, c.Saved);
        const TLayoutSetIndex index = IndexLayoutSetLines(lines);
        EXPECT_EQ(index.Count, 6);
        EXPECT_EQ(index.Names.back(), c.Saved);
        EXPECT_EQ(Comment4Of(lines, 5), "new");
        EXPECT_EQ(Comment4Of(lines, 1), "Choir notes");
    }
    TLayoutIniLines lines = ThreeSets();
    // Index 4 lies outside the three sets. The save is refused even as a new set, with an empty
    // name as the result and the list unchanged.
    EXPECT_EQ(SaveLayoutSetLines(lines, "X", true, 4, *section, TLayoutPageRecord{}), "");
    EXPECT_EQ(lines, ThreeSets());
}

TEST(LayoutIni, SavedSetWithoutStavesHasNoStaffValues)
{
    TLayoutIniLines lines;
    auto section = SectionWith("", false);
    section->NoteBest = 3;
    SaveLayoutSetLines(lines, "Bare", true, 0, *section, TLayoutPageRecord{});
    const TLayoutIniLines keys = CollectLayoutSetLines(lines, 0);
    // Without a track there is nothing to take staff values from, so their keys must be missing
    // altogether; written defaults would overwrite the staff values on loading. System.ShowName is
    // the one Show key allowed.
    for (const std::string &line : keys) {
        EXPECT_EQ(line.find("Spacing"), std::string::npos) << line;
        EXPECT_EQ(line.find("Lines."), std::string::npos) << line;
        EXPECT_FALSE(line.find("System.Show") != std::string::npos && line.find("ShowName") == std::string::npos)
            << line;
        EXPECT_EQ(line.find("  Notation.NoteLength="), std::string::npos) << line;
    }
    // A thirty-second note as the finest value is not written, so loading
    // leaves the layout's value.
    TScoreData score = BlankScore();
    // Differs from the 3 in the saved section, so a value that was written after all would show up
    // here.
    score.PrintSection->NoteBest = 1;
    TStaffDefaults staff;
    for (const std::string &line : keys)
        ApplyLayoutSetLine(line, score, staff);
    EXPECT_EQ(score.PrintSection->NoteBest, 1);
}

TEST(LayoutIni, SavedValuesLoadBack)
{
    auto section = SectionWith("round", true);
    // Font sizes are held in sixths of the file's unit and written as whole numbers: 170 / 6 =
    // 28.3 is written as 28 and loads as 28 x 6 = 168. The small loss is expected.
    section->TitleFont.Size = 170;
    section->TeL2 = "Ä tempo";
    TLayoutPageRecord page;
    page.TM = 300;
    page.Layout = 0;
    TLayoutIniLines lines;
    SaveLayoutSetLines(lines, "Round", true, 0, *section, page);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Fonts.TitelSize=28"), lines.end());
    TScoreData score = BlankScore();
    TStaffDefaults staff;
    for (const std::string &line : CollectLayoutSetLines(lines, 0))
        ApplyLayoutSetLine(line, score, staff);
    EXPECT_EQ(score.PrintSection->TitleFont.Size, 168);
    EXPECT_EQ(score.PrintSection->TeL2, "Ä tempo");
    EXPECT_EQ(score.TM, 300);
    EXPECT_EQ(score.Layout, 0);
    EXPECT_EQ(staff.yFirst, 11);
    EXPECT_EQ(staff.yText, 15);
    EXPECT_TRUE(staff.GitCH);
}

TEST(LayoutIni, DeleteAndRenameKeepTheOtherSets)
{
    TLayoutIniLines lines = ThreeSets();
    // The bracket and line break characters are removed, which leaves "Soprano" as one valid
    // header.
    ASSERT_TRUE(RenameLayoutSetLines(lines, "]Sop[r\nano", 1));
    EXPECT_EQ(IndexLayoutSetLines(lines).Names, (std::vector<std::string>{"Standard Layout", "Soprano", "Lead"}));
    EXPECT_EQ(Comment4Of(lines, 1), "Choir notes");
    // Deleting closes the gap, so Lead moves from index 2 to 1, and index 2 is out of range for
    // the delete further down.
    ASSERT_TRUE(DeleteLayoutSetLines(lines, 1));
    EXPECT_EQ(IndexLayoutSetLines(lines).Names, (std::vector<std::string>{"Standard Layout", "Lead"}));
    EXPECT_EQ(Comment4Of(lines, 1), "Lead notes");
    EXPECT_EQ(CollectLayoutSetLines(lines, 0), CollectLayoutSetLines(BuiltInLayoutSetLines(), 0));
    EXPECT_FALSE(DeleteLayoutSetLines(lines, 2));
    EXPECT_FALSE(RenameLayoutSetLines(lines, "X", -3));
}

TEST_F(LayoutIniFile, StandardSetGoesThroughTheSettings)
{
    WriteIniFileLines(Path, ThreeSets());
    TConfigFile store("unused", 1);
    // 472 units are 472 / 600 x 25.4 = 19.98 mm, written with one decimal as 20.0.
    store.SetInteger(Setting::PageTopBorder.Id, 472);
    store.SetInteger(Setting::NoteBestValue.Id, 0);
    WriteStandardLayoutSet(Path, store);
    TLayoutIniLines lines = ReadIniFileLines(Path);
    EXPECT_EQ(IndexLayoutSetLines(lines).Names, (std::vector<std::string>{"Standard Layout", "Choir", "Lead"}));
    EXPECT_EQ(lines[1], "  Page.TopBorder=20.0");
    // The store holds no page width, so this is the default of that setting, as is the lyrics
    // distance below.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Page.Width=210.0"), lines.end()); // A4
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Notation.NoteLength=0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Fonts.LyricsDistanceFactor=50"), lines.end());
    EXPECT_EQ(Comment4Of(lines, 2), "Lead notes");

    // Saving over the standard set makes its values the program's.
    auto section = SectionWith("", true);
    // The setting holds the scale as a percentage of 2.0, so 2.5 is stored as 125.
    section->NotSize = 2.5;
    section->TitleFont = {"Serif", 1 | 4, 170};
    TLayoutPageRecord page;
    page.LM = 500;
    page.Layout = 0;
    TConfigFile program("unused", 1);
    EXPECT_EQ(SaveLayoutSet(Path, "ignored", false, 0, *section, page, &program), "Standard Layout");
    EXPECT_EQ(program.GetInteger(Setting::PageLeftBorder.Id, 0), 500);
    // The setting counts from 1 like the file, so layout 0 is stored as 1.
    EXPECT_EQ(program.GetInteger(Setting::PageLineLayout.Id, 0), 1);
    EXPECT_EQ(program.GetInteger(Setting::NoteScale.Id, 0), 125);
    EXPECT_EQ(program.GetString(3010, ""), "Serif");
    EXPECT_EQ(program.GetInteger(3011, 0), 170);
    // The style is split into one setting per bit: 1 | 4 sets the first and third and leaves the
    // second false. The defaults passed in are the opposite values, so a missing item would fail
    // the check.
    EXPECT_TRUE(program.GetBoolean(3012, false));
    EXPECT_FALSE(program.GetBoolean(3013, true));
    EXPECT_TRUE(program.GetBoolean(3014, false));
    EXPECT_EQ(program.GetInteger(Setting::TrackYFirst.Id, 0), 11);
    EXPECT_TRUE(program.GetBoolean(Setting::FirstStaffGuitarChords.Id, false));
    // Saving over another set leaves the settings alone.
    TConfigFile untouched("unused", 1);
    SaveLayoutSet(Path, "x", false, 1, *section, page, &untouched);
    // Looks for the item itself, because a read with a default could not tell an absent setting
    // from an equal one.
    EXPECT_EQ(untouched.FindItem(Setting::PageLeftBorder.Id, TConfigInteger::ItemKind), nullptr);
}

TEST_F(LayoutIniFile, FileOperationsWorkOnTheWholeFile)
{
    WriteIniFileLines(Path, ThreeSets());
    const auto section = SectionWith("file", false);
    EXPECT_EQ(SaveLayoutSet(Path, "Lead", true, 0, *section, TLayoutPageRecord{}, nullptr), "Lead1");
    // The file now holds Standard Layout, Choir, Lead and Lead1. Index 1 becomes Bass, and
    // deleting index 2 removes Lead, so Lead1 moves to index 2.
    RenameLayoutSet(Path, "Bass", 1);
    DeleteLayoutSet(Path, 2);
    std::vector<std::string> names;
    ListLayoutSetNames(Path, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Standard Layout", "Bass", "Lead1"}));
    TScoreData score = BlankScore();
    TStaffDefaults staff;
    LoadLayoutSet(Path, 2, score, staff);
    EXPECT_EQ(score.PrintSection->TeR2, "file");
    // A file that cannot be replaced is reported.
    fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
    // Some users, such as root, can write despite the permissions, so the error is expected only
    // where the folder really refuses writing.
    if (access(Dir.c_str(), W_OK) != 0) {
        EXPECT_THROW(DeleteLayoutSet(Path, 1), EFileError);
    }
    // Write access has to come back, or TearDown could not remove the folder's contents.
    fs::permissions(Dir, fs::perms::owner_all);
}

} // namespace layout_ini_test
