/*
 * Checks the parser for strum patterns and the style file that collects them. A pattern text is
 * split into strokes, each with flag bits, a note-value code and a velocity, and their lengths add
 * up to TotalLength, in which a whole note counts 48. ReadGuitarStyles groups named patterns under
 * section headings, and LoadGuitarStylesFile does the same from a given folder or from the user's
 * documents folder.
 */
#include "song/TGitiStyle.h"

#include "base/ProgramFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace t_giti_style_test {

namespace {
// Holds plain copies of the stroke fields, so the result stays valid after a temporary pattern is
// gone, as in Strokes(Parsed(text)).
struct TStroke {
    uint16_t flags;
    uint8_t code;
    uint8_t velocity;
};

std::vector<TStroke> Strokes(const TPatternObject &p)
{
    std::vector<TStroke> r;
    for (const auto &s : p.Strokes)
        r.push_back({s->Flags, s->NoteValue, s->Velocity});
    return r;
}

TPatternObject Parsed(const std::string &text)
{
    TPatternObject p("x");
    p.Parse(text);
    return p;
}
} // namespace

TEST(StrumPattern, WorkedExample)
{
    // The digit ends a stroke and the dot and velocity after it still belong to it. D (0x0080) and
    // U (0x0100) together give 0x0180. The dotted half counts 36 and the quarter 12, 48 in all.
    // The second stroke has no letters, so its flags are 0, and without a V it falls back to
    // velocity 100.
    const TPatternObject p = Parsed("DU2.V90 4");
    const auto s = Strokes(p);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].flags, 0x0180);
    EXPECT_EQ(s[0].code, 1);
    EXPECT_EQ(s[0].velocity, 90);
    EXPECT_EQ(s[1].flags, 0);
    EXPECT_EQ(s[1].code, 5);
    EXPECT_EQ(s[1].velocity, 100);
    EXPECT_EQ(p.TotalLength, 48);
    EXPECT_FALSE(p.Tied);
}

TEST(StrumPattern, StrokeLetters)
{
    // Pairs such as UD or DG have a bit of their own, which replaces the bits of the single
    // letters. HUH is read as H plus UH, 0x0020 | 0x4000. The letters p, i, m and a add up to
    // 0x001E, and letters without a meaning are ignored.
    struct { const char *text; uint16_t flags; } cases[] = {
        {"UD1", 0x0400}, {"DD1", 0x0200}, {"DG1", 0x0800}, {"UG1", 0x1000}, {"UH1", 0x4000},
        {"DH1", 0x2000}, {"H1", 0x0020},  {"HUH1", 0x4020}, {"pima1", 0x001E}, {"L1", 0x0040},
        {"G1", 0}, {"xyz1", 0},
    };
    for (const auto &c : cases) {
        const auto s = Strokes(Parsed(c.text));
        ASSERT_EQ(s.size(), 1u) << c.text;
        EXPECT_EQ(s[0].flags, c.flags) << c.text;
    }
}

TEST(StrumPattern, NoteValuesVelocitiesAndTies)
{
    // The digit is a symbol and not always the divisor: 5 counts 8, a sixth of 48, 6 counts 3, a
    // sixteenth, and 9 counts 4, a twelfth. A dot adds half, so 4. is 12 + 6 = 18, but after 3 it
    // has no effect.
    struct { const char *text; uint8_t code; int length; } values[] = {
        {"1", 0, 48}, {"2", 2, 24}, {"2.", 1, 36}, {"3", 3, 16}, {"4", 5, 12}, {"4.", 4, 18},
        {"5", 6, 8}, {"6", 10, 3}, {"8", 8, 6}, {"8.", 7, 9}, {"9", 9, 4}, {"3.", 3, 16},
    };
    for (const auto &v : values) {
        const TPatternObject p = Parsed(v.text);
        ASSERT_EQ(p.Strokes.Count(), 1) << v.text;
        EXPECT_EQ(p.Strokes[0]->NoteValue, v.code) << v.text;
        EXPECT_EQ(p.TotalLength, v.length) << v.text;
    }
    // A missing or zero velocity gives 100. Larger numbers stop at 127, even one with too many
    // digits for an integer.
    EXPECT_EQ(Parsed("D4V").Strokes[0]->Velocity, 100);
    EXPECT_EQ(Parsed("D4V200").Strokes[0]->Velocity, 127);
    EXPECT_EQ(Parsed("D4V99999999999999999999").Strokes[0]->Velocity, 127);
    EXPECT_EQ(Parsed("D4V0").Strokes[0]->Velocity, 100);
    EXPECT_EQ(Parsed("D4v64").Strokes[0]->Velocity, 64);
    // A plus sign ties only at the start of the pattern; inside a stroke it is skipped and the
    // stroke remains.
    EXPECT_TRUE(Parsed("+D1").Tied);
    EXPECT_FALSE(Parsed("D+1").Tied);
    EXPECT_EQ(Parsed("D+1").Strokes.Count(), 1);
    // 7 and 0 are no note values, and letters without a digit never complete a stroke.
    EXPECT_EQ(Parsed("7").Strokes.Count(), 0);
    EXPECT_EQ(Parsed("0").Strokes.Count(), 0);
    EXPECT_EQ(Parsed("D").Strokes.Count(), 0);
    EXPECT_EQ(Parsed("").Strokes.Count(), 0);
    EXPECT_EQ(Parsed("D1 U1 D1 U1").TotalLength, 192);
}

TEST(StrumPattern, StyleFile)
{
    const std::vector<std::string> lines = {
        "Pop1=\"D1\"",            // before any section: ignored
        "[Pop]",
        "Basic=\"D2 D2 U2 U2 D2 U2\" // comment",
        "",
        "Loose=D1 U1",            // no quotes: the whole line is the pattern
        "no equals sign here",
        "[Walzer]",
        "Bass=\"P1 IMA1 IMA1\"",
    };
    const auto styles = ReadGuitarStyles(lines);
    ASSERT_EQ(styles->Count(), 2);
    const TGitiStyle &pop = *(*styles)[0];
    EXPECT_EQ(pop.Name, "Pop");
    ASSERT_EQ(pop.Patterns.Count(), 2);
    EXPECT_EQ(pop.Patterns[0]->Name, "Basic");
    // Six half notes of 24 each; the comment after the closing quote is not parsed.
    EXPECT_EQ(pop.Patterns[0]->TotalLength, 144);
    EXPECT_EQ(pop.Patterns[1]->Name, "Loose");
    // "LOOSE=D1 U1" upper-cased: L sets 0x40 on the first stroke, E and S are ignored.
    EXPECT_EQ(pop.Patterns[1]->Strokes.Count(), 2);
    EXPECT_EQ(pop.Patterns[1]->Strokes[0]->Flags, 0x0040 | 0x0080);
    // Three whole strokes of 48 each.
    EXPECT_EQ((*styles)[1]->Patterns[0]->TotalLength, 144);
}

TEST(StrumPattern, LoadFromFolder)
{
    const std::string folder = std::string(MV_BINARY_DIR) + "/strum-test/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::unique_ptr<TGitiStyleList> list;
    // The call creates the list when the pointer is null, so the caller has a list even without a
    // file.
    LoadGuitarStylesFile(folder, list);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 0) << "a missing file leaves the list empty";

    std::ofstream(folder + "GuitarPicks.ini") << "[Folk]\r\nA=\"D2 U2\"\r\n";
    LoadGuitarStylesFile(folder, list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ((*list)[0]->Name, "Folk");
    EXPECT_EQ((*list)[0]->Patterns[0]->TotalLength, 48);

    // The file shipped with the program reads into styles with patterns.
    LoadGuitarStylesFile(std::string(MV_SOURCE_DIR) + "/data/ini/", list);
    ASSERT_GT(list->Count(), 0);
    for (const auto &style : *list) {
        EXPECT_GT(style->Patterns.Count(), 0) << style->Name;
        for (const auto &p : style->Patterns)
            EXPECT_GT(p->TotalLength, 0) << style->Name << " " << p->Name;
    }
}

TEST(StrumPattern, ShippedFileIsCopiedForTheUser)
{
    // Both folders are globals. They are restored before the first check, because a failing ASSERT
    // leaves the function at once and would pass the changed folders on to later tests.
    const std::string saved = DocumentsFolder, savedData = ProgramDataFolder;
    const std::string folder = std::string(MV_BINARY_DIR) + "/strum-docs/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    DocumentsFolder = folder;
    ProgramDataFolder = std::string(MV_SOURCE_DIR) + "/data/";
    std::unique_ptr<TGitiStyleList> list;
    // Without a folder argument the call first puts a copy of the shipped file into the documents
    // folder.
    LoadGuitarStylesFile(list);
    DocumentsFolder = saved;
    ProgramDataFolder = savedData;
    EXPECT_TRUE(std::filesystem::exists(folder + "GuitarPicks.ini"));
    ASSERT_TRUE(list);
    EXPECT_GT(list->Count(), 0);
}

} // namespace t_giti_style_test
