/*
 * Exercises the reader of harmonica layout text in its two forms: bracketed sections, and tagged
 * blocks announced by a version line. Most tests pass a string through Lib, which takes the
 * in-memory path, and then compare fields of the resulting layouts. Tests on the
 * HarmonicaLibraryFile fixture go through real files in a scratch folder, because version
 * detection and creation of a missing file depend on the disk. The last test loads the shipped map
 * and checks its data against the lookup methods, so an edit to that ini file can fail here
 * without any code change.
 */
#include "scorelayout/THarmonicaLibrary.h"

#include "base/FileIO.h"
#include "base/QorErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace harmonica_library_test {

namespace {

TBytes Bytes(const std::string &s) { return TBytes(s.begin(), s.end()); }

std::unique_ptr<THarmonicaLibrary> Lib(const std::string &text)
{
    return THarmonicaLibrary::CreateFromBytes(Bytes(text));
}

std::vector<std::string> Lines(const std::string &text) { return SplitIniLines(Bytes(text)); }

TEST(HarmonicaLibrary, Version1Sections)
{
    // Rows and bass buttons carry no index in this form: the first Druck line fills row 1 and the
    // next fills row 2, whatever the case of the key. The order of lines in the sample is
    // therefore part of the test.
    const auto lib = Lib("ignored before a section\r\n"
                         "[Club B-C]\r\n"
                         "nDiskantRow=2\r\n"
                         "Druck=60,64,67,72\r\n"
                         "druck=59, 62 ,abc,71\r\n"
                         "ZUG=62,65,69,71,74,77,81,83,86,89,93,95,98,101,103,999\r\n"
                         "\r\n"
                         "NBASSROW=0\r\n"
                         "nBass1=3\r\n"
                         "BassDelta=7\r\n"
                         "BASSBTTN1=-,C,48,0,0,0,43,0,0,0\r\n"
                         "Bass1TextExt=ext one\r\n"
                         "BASSBTTN1=+,c,60,64,67,0,59,62,67,65\r\n"
                         "BASSBTTN1=x,1,2\r\n"
                         "BASSBTTN2=+,d\r\n"
                         "Bass2TextExt=second\r\n"
                         "DiskantInstr=Bandoneon\r\n"
                         "VelocityBase=90\r\n"
                         "Pausen=0\r\n"
                         "Taktstriche=1\r\n"
                         "Michlbauer=1\r\n"
                         "SubName=Klub, 2 1/2 Reihen\r\n"
                         "[]\r\n"
                         "[Second]\r\n"
                         "[Renamed]\r\n"
                         "nDiskantRow=4\r\n");
    // ASSERT rather than EXPECT, since GetLayout gives nullptr for an index out of range and the
    // references below would then dereference it.
    ASSERT_EQ(lib->Count(), 2);
    const THarmonicaLayout &a = *lib->GetLayout(0);
    EXPECT_EQ(a.Name, "Club B-C");
    EXPECT_EQ(a.nDiskantRow, 2);
    EXPECT_EQ(a.Druck[1][1], 60);
    EXPECT_EQ(a.Druck[1][4], 72);
    EXPECT_EQ(a.Druck[1][5], 0);
    EXPECT_EQ(a.Druck[2][1], 59);
    EXPECT_EQ(a.Druck[2][2], 62);
    EXPECT_EQ(a.Druck[2][3], 0);
    EXPECT_EQ(a.Zug[1][15], 103);
    EXPECT_EQ(a.Zug[1][16], 0); // the text form holds 15 buttons
    // Out-of-range settings do not reach the layout: the sample gives 0 bass rows and a BassDelta
    // of 7, and both come out as 1.
    EXPECT_EQ(a.nBassRow, 1);
    EXPECT_EQ(a.nBass[1], 3);
    EXPECT_EQ(a.BassDelta, 1);
    EXPECT_EQ(a.BassLabel[1][1], "C");
    EXPECT_FALSE(a.BassIsChord[1][1]);
    EXPECT_EQ(a.BassPull[1][1][1], 43);
    // An extension line carries a row but no button number, so it belongs to the button read last
    // in that row. Here it follows the first BASSBTTN1 line and lands on button 1, although two
    // more buttons come later.
    EXPECT_EQ(a.BassTextExt[1][1], "ext one");
    EXPECT_TRUE(a.BassIsChord[1][2]);
    EXPECT_EQ(a.BassPush[1][3][2], 67);
    // After sign and label come four push notes, then four pull notes. In "60,64,67,0,59,62,67,65"
    // the third push note is 67 and the fourth pull note is 65; the 0 holds the place of an unused
    // push note.
    EXPECT_EQ(a.BassPull[1][4][2], 65);
    // First field neither "+" nor "-": label "?" and the numbers follow.
    EXPECT_EQ(a.BassLabel[1][3], "?");
    EXPECT_FALSE(a.BassIsChord[1][3]);
    EXPECT_EQ(a.BassPush[1][1][3], 1);
    EXPECT_EQ(a.BassPush[1][2][3], 2);
    EXPECT_EQ(a.BassLabel[2][1], "d");
    // A button line that ends after its label still creates the button, with its notes left at 0.
    EXPECT_EQ(a.BassPush[2][1][1], 0);
    EXPECT_EQ(a.BassTextExt[2][1], "second");
    EXPECT_EQ(a.Instr[0], "Bandoneon");
    EXPECT_EQ(a.Velocitybase, 90);
    EXPECT_EQ(a.VelocityCodes[1], 90);
    EXPECT_FALSE(a.Pausen);
    EXPECT_TRUE(a.Taktstriche);
    EXPECT_TRUE(a.Michlbauer);
    EXPECT_EQ(a.SubName, "Klub, 2 1/2 Reihen");
    EXPECT_EQ(a.Basschannel, 2);

    // Two section lines without "[]" make one layout with the second name;
    // without a closing line the section runs to the end.
    const THarmonicaLayout &b = *lib->GetLayout(1);
    EXPECT_EQ(b.Name, "Renamed");
    EXPECT_EQ(b.nDiskantRow, 4);
    EXPECT_EQ(lib->GetLayout(2), nullptr);
    EXPECT_EQ(lib->GetLayout(-1), nullptr);
}

TEST(HarmonicaLibrary, Version1Limits)
{
    std::string text = "[Many]\n";
    for (int i = 0; i < 7; ++i)
        text += "DRUCK=" + std::to_string(60 + i) + "\n";
    for (int i = 0; i < 25; ++i)
        text += "BASSBTTN2=-,L" + std::to_string(i) + ",40\n";
    text += "NBASS1=99999999999999999999\nBASS1TEXTEXT=before any button\n[]\n";
    const auto lib = Lib(text);
    const THarmonicaLayout &l = *lib->First();
    // Seven rows are offered and five are kept: the fifth line holds 60 + 4 = 64, and the two
    // after it must not write beyond row 5.
    EXPECT_EQ(l.Druck[5][1], 64);
    // Labels count from 0 and buttons from 1, so button 20 holds L19; L20 to L24 find no room.
    EXPECT_EQ(l.BassLabel[2][20], "L19");
    // A number too large for an int saturates instead of wrapping. The count is stored without
    // being cut to the 20 buttons of a row, so code that loops up to nBass needs its own bound.
    EXPECT_EQ(l.nBass[1], 2147483647);
    EXPECT_EQ(l.BassTextExt[1][1], "");
}

TEST(HarmonicaLibrary, EmptyAndNoMapGiveNewLayout)
{
    // Covers empty input, the NoMap marker with and without a line end, a closing line with
    // nothing open, and a key outside a section. Each must still yield one layout, so that First()
    // has something to return.
    for (const char *text : {"", "NoMap", "NoMap\r\n", "[]\r\n", "Druck=1,2,3\n"}) {
        const auto lib = Lib(text);
        ASSERT_EQ(lib->Count(), 1) << text;
        EXPECT_EQ(lib->First()->Name, "NewLayout");
        EXPECT_EQ(lib->First()->nDiskantRow, 3);
    }
}

TEST(HarmonicaLibrary, Version2Blocks)
{
    const auto lib = Lib("// Version 2 //\r\n"
                         "<HarmonicaLayout>\r\n"
                         "Name=\"Steirische\"\r\n"
                         "SubName=\"Sub\"\r\n"
                         "nDiskantRow=4\r\n"
                         "Druck=60,64,67\r\n"
                         "Zug=62,65,x,71\r\n"
                         "DruckHead=1,2,3\r\n"
                         "BassBttn1=+,c,48,52,55,0,43,47,50,0\r\n"
                         "Bass1TextExt=\"7\"\r\n"
                         "BassBttn1=-,C,36,0,0,0,31,0,0,0\r\n"
                         "BassBttn2=-,G\r\n"
                         "Pausen=false\r\n"
                         "Taktstriche=tRuE\r\n"
                         "Michlbauer=1\r\n"
                         "Velocitybase=-12\r\n"
                         "SpaceBassChord=-40\r\n"
                         "BassVolume=12ab3\r\n"
                         "DiskantInstr=\"Accordion\"\r\n"
                         "nBass1=2 BassDelta=2\r\n"
                         "nbass2=9\r\n"
                         "</HarmonicaLayout>\r\n"
                         "Name=\"outside\"\r\n"
                         "<HarmonicaLayout>\r\n"
                         "SubName=\"only sub\"\r\n"
                         "Pausen=0\r\n"
                         "</HarmonicaLayout>\r\n"
                         "<HarmonicaLayout>\r\n"
                         "Name=\"Unclosed\"\r\n");
    ASSERT_EQ(lib->Count(), 3);
    const THarmonicaLayout &a = *lib->GetLayout(0);
    EXPECT_EQ(a.Name, "Steirische");
    EXPECT_EQ(a.SubName, "Sub");
    EXPECT_EQ(a.nDiskantRow, 4);
    EXPECT_EQ(a.Druck[1][3], 67);
    EXPECT_EQ(a.Druck[2][1], 0); // the head line is no Druck row
    EXPECT_EQ(a.Zug[1][3], 0);
    // The unreadable "x" becomes 0 but keeps its place, so 71 stays on button 4 instead of sliding
    // down to button 3.
    EXPECT_EQ(a.Zug[1][4], 71);
    EXPECT_TRUE(a.BassIsChord[1][1]);
    EXPECT_EQ(a.BassLabel[1][1], "c");
    EXPECT_EQ(a.BassPull[1][3][1], 50);
    EXPECT_EQ(a.BassTextExt[1][1], "7");
    EXPECT_FALSE(a.BassIsChord[1][2]);
    EXPECT_EQ(a.BassPull[1][1][2], 31);
    EXPECT_EQ(a.BassLabel[2][1], "G");
    EXPECT_FALSE(a.Pausen);
    EXPECT_TRUE(a.Taktstriche);
    EXPECT_FALSE(a.Michlbauer); // only TRUE counts
    // The tenth velocity code lies 9 below the base, so 9 is the smallest base that keeps it at 0
    // or above.
    EXPECT_EQ(a.Velocitybase, 9); // no negative bytes; codes never wrap
    EXPECT_EQ(a.SpaceBassChord, -40);
    // Characters that are not digits are dropped and the rest joined, so "12ab3" reads as 123
    // rather than stopping at 12.
    EXPECT_EQ(a.BassVolume, 123);
    EXPECT_EQ(a.Instr[0], "Accordion");
    // This key stands second on its line, after "nBass1=2", and is still found.
    EXPECT_EQ(a.BassDelta, 2);
    EXPECT_EQ(a.nBass[2], 7); // keys are case-sensitive

    const THarmonicaLayout &b = *lib->GetLayout(1);
    // The block has no Name line of its own. Neither the Name line between the blocks nor the
    // "Name=" inside SubName may supply one.
    EXPECT_EQ(b.Name, "Name");
    EXPECT_EQ(b.SubName, "only sub");
    EXPECT_FALSE(b.Pausen);
    EXPECT_EQ(lib->GetLayout(2)->Name, "Unclosed");
}

TEST(HarmonicaLibrary, PrintTrackBlock)
{
    const auto lines = Lines("<HarmonicaLayout>\n"
                             "Name=\"Track layout\"\n"
                             "nDiskantRow=2\n"
                             "</HarmonicaLayout>\n"
                             "after\n");
    std::size_t index = 0;
    THarmonicaLayout l("x");
    l.ReadTextBlock(lines, index, "</HarmonicaLayout>");
    EXPECT_EQ(l.Name, "Track layout");
    EXPECT_EQ(l.nDiskantRow, 2);
    EXPECT_EQ(index, 3u);

    // A block starting with the version line is not read as a layout.
    const auto v2 = Lines("<HarmonicaLayout>\n// Version 2 //\nName=\"no\"\n</HarmonicaLayout>\n");
    index = 0;
    THarmonicaLayout d("Default");
    d.ReadTextBlock(v2, index, "</HarmonicaLayout>");
    EXPECT_EQ(d.Name, "Default");
    // Reading stops on the version line itself, so the caller's index is not at the closing tag in
    // this case.
    EXPECT_EQ(index, 1u);
    // At the end of the lines nothing happens.
    index = 0;
    const std::vector<std::string> one = {"<HarmonicaLayout>"};
    d.ReadTextBlock(one, index, "</HarmonicaLayout>");
    EXPECT_EQ(d.Name, "Default");
}

TEST(HarmonicaLibrary, AnsiText)
{
    // The input bytes are single-byte ANSI and the results UTF-8: F6 becomes the pair C3 B6. Both
    // section names and values are converted.
    const auto lib = Lib(std::string("[Kn\xF6pfe]\nSUBNAME=\xE4\xF6\xFC\n[]\n"));
    EXPECT_EQ(lib->First()->Name, "Kn\xC3\xB6pfe");
    EXPECT_EQ(lib->First()->SubName, "\xC3\xA4\xC3\xB6\xC3\xBC");
}

class HarmonicaLibraryFile : public ::testing::Test {
protected:
    std::filesystem::path Dir;
    void SetUp() override
    {
        // Each test gets a folder named after itself, so tests of this fixture do not touch each
        // other's files.
        Dir = std::filesystem::path(MV_BINARY_DIR) / "tests_scorelayout_tmp" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an aborted run may have left behind; MissingFileIsCreated depends on
        // starting without the file.
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
};

TEST_F(HarmonicaLibraryFile, MissingFileIsCreated)
{
    const std::string path = (Dir / "HarmonicaMap.ini").string();
    // Has to come before CreateFromFile, which writes the file. A missing file and the fresh NoMap
    // file both count as version 1.
    EXPECT_EQ(THarmonicaLibrary::GetVersionOfFile(path), 1);
    const auto lib = THarmonicaLibrary::CreateFromFile(path);
    ASSERT_EQ(lib->Count(), 1);
    EXPECT_EQ(lib->First()->Name, "NewLayout");
    ASSERT_TRUE(FileExists(path));
    const TBytes data = ReadWholeFile(path);
    EXPECT_EQ(std::string(data.begin(), data.end()).substr(0, 5), "NoMap");
    EXPECT_EQ(THarmonicaLibrary::GetVersionOfFile(path), 1);

    // A folder that does not exist: still a library, no exception.
    const auto lib2 = THarmonicaLibrary::CreateFromFile((Dir / "no" / "such" / "HarmonicaMap.ini").string());
    EXPECT_EQ(lib2->Count(), 1);
}

TEST_F(HarmonicaLibraryFile, Version2File)
{
    const std::string path = (Dir / "v2.ini").string();
    // The marker is recognised with other text around it on the first line.
    WriteFileAtomically(path, Bytes("x // Version 2 // y\n<HarmonicaLayout>\nName=\"A\"\n</HarmonicaLayout>\n"));
    EXPECT_EQ(THarmonicaLibrary::GetVersionOfFile(path), 2);
    THarmonicaLibrary lib;
    lib.LoadVersion2(path);
    lib.LoadVersion2(path);
    // Loading appends: a new library starts empty, and reading the same one-layout file twice
    // gives 1 + 1 = 2, with no check for equal names.
    EXPECT_EQ(lib.Count(), 2);
    // A folder in place of the file: the default layout, the folder untouched.
    const auto fallback = THarmonicaLibrary::CreateFromFile(Dir.string());
    EXPECT_EQ(fallback->Count(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(Dir));
}

TEST(HarmonicaLibrary, ShippedFile)
{
    const std::string path = std::string(MV_SOURCE_DIR) + "/data/ini/HarmonicaMap.ini";
    ASSERT_EQ(THarmonicaLibrary::GetVersionOfFile(path), 2);
    const auto lib = THarmonicaLibrary::CreateFromFile(path);
    std::set<std::string> names;
    for (const auto &l : *lib)
        names.insert(l->Name);
    for (const char *name : {"Steirische G-C-F", "Steirische B-Es-As", "Steirische G-C-F-B",
                             "Steirische A-D-G-C", "Mundharmonika C"})
        EXPECT_TRUE(names.count(name)) << name;

    for (const auto &l : *lib) {
        SCOPED_TRACE(l->Name);
        // These two bounds end the test on failure, because nDiskantRow is used below as an index
        // into tables with rows 1 to 5.
        ASSERT_GE(l->nDiskantRow, 1);
        ASSERT_LE(l->nDiskantRow, 5);
        // Every row used has push and pull on the same buttons, and every
        // sounding key maps to a written note and back to itself.
        for (int r = 1; r <= l->nDiskantRow; ++r) {
            int used = 0;
            for (int b = 1; b <= 16; ++b) {
                EXPECT_EQ(l->Druck[r][b] != 0, l->Zug[r][b] != 0) << r << "/" << b;
                if (l->Druck[r][b] == 0)
                    continue;
                ++used;
                for (bool push : {true, false}) {
                    const int key = push ? l->Druck[r][b] : l->Zug[r][b];
                    int velocity = 0;
                    // The lookup counts rows from 0 while the tables count from 1. It also writes
                    // to row0, so the value is set afresh for each direction.
                    int row0 = r - 1;
                    const int written = WrittenNoteTable[r][b];
                    // The written note is the same for push and pull, and the direction selects
                    // the key. The false argument keeps the search in the given row; otherwise a
                    // button in another row with the same written note could answer.
                    EXPECT_EQ(l->WrittenNoteToKey(written, row0, false, push, velocity), key);
                }
            }
            // Unused buttons are skipped above, so an empty row would pass every other check; this
            // count makes it fail.
            EXPECT_GE(used, 10);
        }
        for (int r = 1; r <= l->nBassRow; ++r)
            for (int b = 1; b <= l->nBass[r]; ++b)
                EXPECT_NE(l->BassPush[r][1][b], 0);
    }

    // The C harmonica blows the C major triad and draws D G B.
    const THarmonicaLayout *harp = nullptr;
    for (const auto &l : *lib)
        if (l->Name == "Mundharmonika C")
            harp = l.get();
    // Stops before the null pointer is used if the layout was renamed or removed. The pointer
    // itself stays owned by lib, which lives to the end of the test.
    ASSERT_NE(harp, nullptr);
    EXPECT_EQ(harp->Druck[1][1], 60);
    EXPECT_EQ(harp->Zug[1][1], 62);
    EXPECT_EQ(harp->Zug[1][3], 71);
    EXPECT_EQ(harp->Druck[1][10], 96);
    EXPECT_EQ(harp->Instr[0], "Harmonica");
}

} // namespace

} // namespace harmonica_library_test
