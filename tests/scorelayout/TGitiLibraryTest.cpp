/*
 * Checks the guitar chord library: sorting chord names into families and variants, storing
 * fingerings as bytes, loading them into a table by root and family, and finding the shape for a
 * parsed chord. Most tests build small libraries or tables in memory, so they don't depend on the
 * shipped data. The last one loads the built library file, which has to exist before the tests
 * run, and works out the pitches of each shape to compare them with the tones its name calls for.
 */
#include "scorelayout/TGitiLibrary.h"

#include "base/FileIO.h"
#include "base/ProgramFolders.h"
#include "base/QorErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace t_giti_library_test {

namespace {

const std::string BuiltLibrary = std::string(MV_BINARY_DIR) + "/data/GitLib.glb";

ChordRecord Parse(const std::string &name)
{
    ChordRecord r;
    std::string text = name;
    ParseChordName(r, text, true);
    return r;
}

// A fingering is a run of three-byte marks: string, row, kind. The default needs its explicit
// length of 3 because its row byte is zero and would otherwise end the literal. Note that root
// comes before family here, but the TGitiObject constructor takes family first.
std::unique_ptr<TGitiObject> Fingering(const char *name, int root, int family, std::string code = std::string("\x01\x00\xe6", 3))
{
    auto g = std::make_unique<TGitiObject>(GuitarGridAtNut, uint8_t(family), uint8_t(root));
    g->Name = name;
    g->Fingering = std::move(code);
    return g;
}

std::string WriteTemp(const std::string &name, const TBytes &bytes)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    WriteFileAtomically(path, bytes);
    return path;
}

TEST(GuitarFamily, FamilyAndVariantOfChordTexts)
{
    struct Case {
        const char *Text;
        int Family, Variant;
    };
    // For slash chords the variant follows the distance from root to bass, not the bass name:
    // Ab/Gb and C/Bb both lie ten semitones up and share variant 1. A bass without a variant of
    // its own, as in C/F, falls to variant 0, and Cm/Eb counts as plain minor.
    const Case cases[] = {
        {"C", 0, 0},      {"C6", 1, 0},     {"C69", 1, 1},     {"Cadd9", 1, 1},   {"C7", 2, 0},
        {"C79", 3, 0},    {"C7b9", 3, 1},   {"C7#9", 3, 2},    {"C7#11", 3, 3},   {"C713", 3, 4},
        {"Cj7", 4, 0},    {"Cj79", 4, 1},   {"Cj7#11", 4, 2},  {"Csus4", 5, 0},   {"C7sus4", 5, 1},
        {"C5", 6, 0},     {"C75", 6, 1},    {"C/D", 7, 0},     {"C/Bb", 7, 1},    {"C/A", 7, 2},
        {"C/G", 7, 3},    {"C/E", 7, 4},    {"C/F", 7, 0},     {"Cm", 8, 0},      {"Cm6", 9, 0},
        {"Cmj7", 9, 1},   {"Cm9", 9, 2},    {"Cm7", 10, 0},    {"Cm79", 10, 1},   {"Cm75", 10, 2},
        {"C0", 11, 0},    {"Cm/H", 12, 0},  {"Cm/Bb", 12, 1},  {"Cm/A", 12, 2},   {"Cm/G", 12, 4},
        {"Cm/Eb", 8, 0},  {"Dm/C", 12, 1},  {"Ab/Gb", 7, 1},
    };
    for (const Case &c : cases) {
        const TGuitarFamily f = GuitarFamilyOfRecord(Parse(c.Text));
        EXPECT_EQ(f.Family, c.Family) << c.Text;
        EXPECT_EQ(f.Variant, c.Variant) << c.Text;
    }
}

TEST(GuitarChordCode, GridAndSuffixOfChordTexts)
{
    struct Case {
        const char *Text;
        int Grid;
        const char *Suffix;
    };
    // The suffix is what follows the first @; a later @ stays part of it. The grid is the
    // character code of a leading $ or %, 36 or 37, but 0 for # and for a text without a suffix.
    // An empty text gives 35.
    const Case cases[] = {
        {"", 35, ""},         {"Am", 0, ""},         {"Am7", 0, ""},         {"Am7@$\x05\x01\x01", 36, "$\x05\x01\x01"},
        {"C@#\x01", 0, "#\x01"}, {"C@%\x01\x02\x03@", 37, "%\x01\x02\x03@"}, {"Dsus4", 0, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GuitarGridOfChordText(c.Text), c.Grid) << c.Text;
        EXPECT_EQ(GetChordCodeSuffix(c.Text), c.Suffix) << c.Text;
    }
}

TEST(GuitarLibrary, WrittenLibraryReadsBackAndSkipsRecordsOutsideTheTable)
{
    TGitiLibrary lib;
    lib.Add(Fingering("C", 0, 0));
    lib.Add(Fingering("Hm7", 11, 10, "\x02\x01\xe5\x03\x02\xe8"));
    lib.Add(Fingering("bad root", 12, 0));
    lib.Add(Fingering("bad family", 0, 13));
    lib.Items(1)->Grid = GuitarGridHigher;
    lib.Items(1)->Position = 0x27;
    const std::string path = WriteTemp("guitar_fixture.glb", lib.SaveToBytes());

    const auto back = TGitiLibrary::LoadFromBytes(ReadWholeFile(path));
    ASSERT_EQ(back->Count(), 4);
    EXPECT_EQ(back->Items(1)->Name, "Hm7");
    EXPECT_EQ(back->Items(1)->ChordCode(), std::string("$\x27\x02\x01\xe5\x03\x02\xe8"));

    TGuitarChordTable table;
    EXPECT_TRUE(LoadGuitarChordTable(path, table));
    int total = 0;
    for (const auto &row : table)
        for (const auto &cell : row)
            total += cell.Count();
    // The file keeps all four records; only the table leaves out root 12 and family 13, which lie
    // just past its last row and column.
    EXPECT_EQ(total, 2);
    EXPECT_EQ(table[11][10].First()->Name, "Hm7");
    FreeGuitarChordTable(table);
    EXPECT_TRUE(table[11][10].Empty());
    std::filesystem::remove(path);
}

TEST(GuitarLibrary, DamagedFilesThrowReadErrors)
{
    TGitiLibrary lib;
    lib.Add(Fingering("C", 0, 0, std::string(30, 'A')));
    const TBytes good = lib.SaveToBytes();

    // A fingering without its terminator stops with its 31-byte field.
    TBytes unterminated = good;
    // The only record ends the file, so its last byte is the terminator of the 30-character
    // fingering. Overwriting it makes the reader stop at the field's 31 bytes instead of running
    // on.
    unterminated.back() = 'B';
    EXPECT_EQ(TGitiLibrary::LoadFromBytes(unterminated)->First()->Fingering, std::string(30, 'A') + "B");

    TBytes cut = good;
    cut.resize(cut.size() - 5);
    EXPECT_THROW(TGitiLibrary::LoadFromBytes(cut), EReadError);

    // A count far beyond the bytes left is refused before anything is read.
    TBytes counted = good;
    // The count sits six bytes before the end of an empty library, and the same offset holds in a
    // filled one because the records come after it. A change to the header has to be followed
    // here.
    const std::size_t countAt = TGitiLibrary().SaveToBytes().size() - 6;
    counted[countAt] = 0xFF;
    counted[countAt + 1] = 0xFF;
    EXPECT_THROW(TGitiLibrary::LoadFromBytes(counted), EReadError);

    EXPECT_THROW(TGitiLibrary::LoadFromBytes(TBytes{1, 2, 3}), EReadError);
}

TEST(GuitarLibrary, OpenAndMutedMarksOnRowZeroKeepTheFingeringWhole)
{
    // Two of the three marks have a zero row byte. A reader that took the first zero for the
    // terminator would return a single byte instead of nine.
    const std::string code("\x01\x00\xe7\x02\x03\xe8\x03\x00\xe6", 9);
    TGitiLibrary lib;
    lib.Add(Fingering("C", 0, 0, code));
    EXPECT_EQ(TGitiLibrary::LoadFromBytes(lib.SaveToBytes())->First()->Fingering, code);
}

TEST(GuitarLibrary, MissingFileGivesFourPlaceholdersPerCell)
{
    TGuitarChordTable table;
    // The load reports failure and still fills the table, so callers always find entries in a
    // cell. Placeholder names are one space, not empty.
    EXPECT_FALSE(LoadGuitarChordTable("/nonexistent/GitLib.glb", table));
    for (int root = 0; root < GuitarRootCount; ++root)
        for (int family = 0; family < GuitarFamilyCount; ++family) {
            const auto &cell = table[root][family];
            ASSERT_EQ(cell.Count(), GuitarPlaceholdersPerCell);
            for (const auto &g : cell) {
                EXPECT_EQ(g->Name, " ");
                EXPECT_EQ(g->Grid, GuitarGridAtNut);
                EXPECT_EQ(g->Position, 1);
                EXPECT_EQ(g->Root, root);
                EXPECT_EQ(g->Family, family);
                EXPECT_TRUE(g->Fingering.empty());
            }
        }
}

TEST(GuitarLibrary, FindPrefersTheNameThenTheVariantAndWrapsTheRoot)
{
    TGuitarChordTable table;
    table[0][2].Add(Fingering("C7", 0, 2));
    table[0][3].Add(Fingering("C79", 0, 3));
    table[0][3].Add(Fingering("C7b9", 0, 3));
    table[0][0].Add(Fingering("c7#9", 0, 0)); // filed under another family
    table[11][0].Add(Fingering("H", 11, 0));

    // The name search covers the whole table and ignores case, which is how C7#9 is found under
    // family 0. Replacing Text with a name not in the table forces the second way, by family and
    // variant: C713 is variant 4, but its cell holds two entries, so the first is returned.
    EXPECT_EQ(FindGuitarChordForRecord(Parse("C7b9"), table), table[0][3][1]);
    EXPECT_EQ(FindGuitarChordForRecord(Parse("C7#9"), table), table[0][0][0]);
    // Named nowhere: the variant, or the first when the cell is shorter.
    ChordRecord r = Parse("C7b9");
    r.Text = "other";
    EXPECT_EQ(FindGuitarChordForRecord(r, table), table[0][3][1]);
    r = Parse("C713");
    r.Text = "other";
    EXPECT_EQ(FindGuitarChordForRecord(r, table), table[0][3][0]);
    // C flat is B, B sharp is C.
    EXPECT_EQ(FindGuitarChordForRecord(Parse("Cb"), table), table[11][0][0]);
    r = Parse("H#");
    EXPECT_EQ(r.Root, 12);
    r.Text = "other";
    EXPECT_EQ(FindGuitarChordForRecord(r, table), table[0][0][0]);
    EXPECT_EQ(FindGuitarChordForRecord(Parse("Cm"), table), nullptr);
}

TEST(GuitarLibrary, PathFallsBackToTheShippedFile)
{
    // The data folder is a global that other tests share, so it is put back at the end. The checks
    // between are EXPECT, since a failing ASSERT would return before the restore.
    const std::string saved = ProgramDataFolder;
    ProgramDataFolder = std::string(MV_BINARY_DIR) + "/data/";
    EXPECT_EQ(GuitarChordLibraryPath(""), BuiltLibrary);
    EXPECT_EQ(GuitarChordLibraryPath("/nonexistent/GitLib.glb"), BuiltLibrary);
    const std::string own = WriteTemp("own_GitLib.glb", TGitiLibrary().SaveToBytes());
    EXPECT_EQ(GuitarChordLibraryPath(own), own);
    std::filesystem::remove(own);
    ProgramDataFolder = saved;
}

// The built library: every shape sounds its chord.

constexpr int OpenMidi[6] = {40, 45, 50, 55, 59, 64}; // low E first

// Gives the allowed tones as semitones above the root, 0 to 11. C7b9, with NinthAlt at -1, yields
// {0, 1, 4, 7, 10}. A sus4 chord gets the fourth in place of a third, and a power chord gets
// neither.
std::set<int> ChordTones(const ChordRecord &r)
{
    std::set<int> t = {0, 7 + r.Fifth};
    if (r.Sus4)
        t.insert(5);
    else if (!r.Power)
        t.insert(r.Minor ? 3 : 4);
    if (r.Sixth)
        t.insert(9);
    if (r.Seventh)
        t.insert(10);
    if (r.Maj7)
        t.insert(11);
    if (r.Ninth)
        t.insert(2 + r.NinthAlt);
    if (r.Eleventh)
        t.insert(5 + r.EleventhAlt);
    if (r.Thirteenth)
        t.insert(9 + r.ThirteenthAlt);
    if (!r.BassName.empty())
        t.insert(((r.Bass - r.Root) % 12 + 12) % 12);
    return t;
}

// Sounding pitches of a fingering by string; -1 for a muted string.
std::vector<int> Pitches(const TGitiObject &g)
{
    // On the higher grid the low four bits of Position give the fret of row 1. Position 0x27 means
    // fret 7, so base is 6 and row 1 lands on 6 + 1 = 7.
    const int base = g.Grid == GuitarGridHigher ? (g.Position & 0x0F) - 1 : 0;
    std::vector<int> fret(6, -2); // -2: no mark
    const std::string &f = g.Fingering;
    EXPECT_EQ(f.size() % 3, 0u) << g.Name;
    for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
        // Without the uint8_t casts, mark bytes above 127 would turn negative where char is signed
        // and match none of the constants.
        const int s = uint8_t(f[i]) - 1, row = uint8_t(f[i + 1]), mark = uint8_t(f[i + 2]);
        EXPECT_TRUE(s >= 0 && s < 6) << g.Name;
        if (s < 0 || s >= 6)
            continue;
        if (mark == GuitarMarkMuted || mark == GuitarMarkOpen) {
            EXPECT_EQ(row, 0) << g.Name;
            fret[s] = mark == GuitarMarkMuted ? -1 : 0;
        } else if (mark > GuitarMarkBarreBase && mark <= GuitarMarkBarreBase + 5) {
            // A barre mark of base + n covers n + 1 strings, so n = 5 from string 1 spans all six.
            // The maximum keeps a higher fret noted earlier on a string; marks that come after the
            // barre simply overwrite it.
            for (int k = s; k <= s + mark - GuitarMarkBarreBase && k < 6; ++k)
                fret[k] = std::max(fret[k], base + row);
        } else {
            EXPECT_TRUE(mark == GuitarMarkFretted || mark == GuitarMarkRoot) << g.Name;
            EXPECT_TRUE(row >= 1 && row <= 5) << g.Name;
            fret[s] = base + row;
        }
    }
    std::vector<int> pitch(6, -1);
    for (int s = 0; s < 6; ++s) {
        EXPECT_NE(fret[s], -2) << g.Name << " string " << s + 1;
        if (fret[s] >= 0)
            pitch[s] = OpenMidi[s] + fret[s];
    }
    return pitch;
}

TEST(GuitarLibrary, BuiltLibraryFillsEveryCellWithSoundingShapes)
{
    TGuitarChordTable table;
    ASSERT_TRUE(LoadGuitarChordTable(BuiltLibrary, table)) << BuiltLibrary;
    for (int root = 0; root < GuitarRootCount; ++root) {
        std::set<std::string> names;
        for (int family = 0; family < GuitarFamilyCount; ++family) {
            const auto &cell = table[root][family];
            EXPECT_FALSE(cell.Empty()) << root << "/" << family;
            // The index in the cell has to equal the variant, because the lookup uses the variant
            // as an index when no name matches.
            for (int v = 0; v < cell.Count(); ++v) {
                const TGitiObject &g = *cell[v];
                EXPECT_TRUE(names.insert(g.Name).second) << g.Name;
                ChordRecord r;
                std::string text = g.Name;
                ASSERT_TRUE(ParseChordName(r, text, true)) << g.Name;
                EXPECT_EQ(FindGuitarChordForRecord(r, table), &g) << g.Name;
                EXPECT_EQ(((r.Root % 12) + 12) % 12, root) << g.Name;
                const TGuitarFamily f = GuitarFamilyOfRecord(r);
                // Variant 3 of the minor slash chords is reached by name only.
                if (!(family == 12 && v == 3)) {
                    EXPECT_EQ(f.Family, family) << g.Name;
                    EXPECT_EQ(f.Variant, v) << g.Name;
                }
                if (g.Grid == GuitarGridHigher) {
                    // At position 1 the base would be 0, the same frets as on the nut grid, so
                    // higher shapes start at fret 2.
                    EXPECT_GE(g.Position & 0x0F, 2) << g.Name;
                } else {
                    EXPECT_EQ(g.Grid, GuitarGridAtNut) << g.Name;
                    EXPECT_EQ(g.Position, 1) << g.Name;
                }

                const std::set<int> tones = ChordTones(r);
                std::set<int> sounding;
                int lowest = 999;
                for (int p : Pitches(g))
                    if (p >= 0) {
                        const int interval = ((p - r.Root) % 12 + 12) % 12;
                        EXPECT_TRUE(tones.count(interval)) << g.Name << " sounds interval " << interval;
                        sounding.insert(interval);
                        lowest = std::min(lowest, p);
                    }
                // A shape may leave out tones such as the fifth, but not the root or, outside sus4
                // and power chords, the third.
                EXPECT_TRUE(sounding.count(0)) << g.Name << " lacks its root";
                if (!r.Sus4 && !r.Power) {
                    EXPECT_TRUE(sounding.count(r.Minor ? 3 : 4)) << g.Name << " lacks its third";
                }
                const int bass = r.BassName.empty() ? r.Root : r.Bass;
                EXPECT_EQ(((lowest - bass) % 12 + 12) % 12, 0) << g.Name << " has the wrong bass";
            }
        }
    }
}

} // namespace

} // namespace t_giti_library_test
