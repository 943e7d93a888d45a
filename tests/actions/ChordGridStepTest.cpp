// Guitar chord grids on the song's chord symbols, and the undo step of the
// chord-grid command.

#include "SongBuilder.h"

#include "actions/ChordListActions.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "base/AnsiText.h"
#include "base/QorErrors.h"
#include "scorelayout/TGitiLibrary.h"
#include "songfiles/GuitarChordShapes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace chord_grid_step_test {

namespace {

const std::string BuiltLibrary = std::string(MV_BINARY_DIR) + "/data/GitLib.glb";
// Its folder does not exist, so a call given this path can get fingerings only from the library
// under ProgramDataFolder.
const std::string Missing = "/nonexistent/GitLib.glb";

// The shipped library's fingering named so, as chord code bytes.
std::string ShippedCode(const std::string &name)
{
    // The first match in row, cell and list order wins. An empty result means no fingering has the
    // name, so callers check the size before they index into the code.
    TGuitarChordTable table;
    LoadGuitarChordTable(BuiltLibrary, table);
    for (const auto &row : table)
        for (const auto &cell : row)
            for (const auto &g : cell)
                if (g->Name == name)
                    return g->ChordCode();
    return {};
}

std::vector<std::string> Texts(const TTapeSong &song)
{
    std::vector<std::string> r;
    for (const auto &c : *song.ChordList)
        r.push_back(c->Text);
    return r;
}

// The shipped library is found in the program's data folder.
struct ShippedLibrary : ::testing::Test {
    // The member initializer runs before the constructor body, so the old folder is saved before
    // it is overwritten. It must be put back, or later tests in the process would see this one.
    std::string Saved = ProgramDataFolder;
    ShippedLibrary() { ProgramDataFolder = std::string(MV_BINARY_DIR) + "/data/"; }
    ~ShippedLibrary() override { ProgramDataFolder = Saved; }
};

} // namespace

TEST_F(ShippedLibrary, ChordTextsTakeTheirGridPositionAndFingering)
{
    TSongBuilder b(96, 2);
    // Four cases: a looser spelling that still names C7, a symbol whose old text after the @ is
    // replaced, a name the library does not know, and an empty text.
    b.ChordSymbol(0, "C 7.").ChordSymbol(96, "Am@xyz").ChordSymbol(192, "nonsense").ChordSymbol(288, "");
    b.Song().Modified = false;
    ASSERT_TRUE(AttachGuitarChordShapes(b.Song(), true, Missing));
    EXPECT_TRUE(b.Song().Modified);
    const std::string c7 = ShippedCode("C7");
    const std::string am = ShippedCode("Am");
    ASSERT_GE(c7.size(), 5u);
    ASSERT_GE(am.size(), 5u);
    const auto texts = Texts(b.Song());
    EXPECT_EQ(texts, (std::vector<std::string>{"C7@" + AnsiToUtf8(c7), "Am@" + AnsiToUtf8(am), "nonsense", ""}));
    // The code reads back as the library's bytes.
    EXPECT_EQ(ChordCodeBytes(GetChordCodeSuffix(texts[0])), c7);
    // The grid position is the first code byte. The cast keeps a byte above 127 from comparing as
    // negative where char is signed.
    EXPECT_EQ(GuitarGridOfChordText(ChordCodeBytes(texts[0])), static_cast<unsigned char>(c7[0]));
}

TEST(ChordGrids, WithoutALibraryNothingHappens)
{
    // Restored by hand at the end, so the checks between are EXPECT ones: a failing ASSERT would
    // return early and leave the wrong folder set.
    const std::string saved = ProgramDataFolder;
    ProgramDataFolder = "/nonexistent/";
    TSongBuilder b(96, 2);
    b.ChordSymbol(0, "C7");
    b.Song().Modified = false;
    EXPECT_FALSE(AttachGuitarChordShapes(b.Song(), true, Missing));
    EXPECT_FALSE(b.Song().Modified);
    EXPECT_EQ(Texts(b.Song()), (std::vector<std::string>{"C7"}));
    EXPECT_EQ(DoAttachGuitarChordShapes(b.Song(), true, Missing), nullptr);
    ProgramDataFolder = saved;
}

TEST_F(ShippedLibrary, ADamagedLibraryIsReportedAndChangesNoText)
{
    const std::string path = "/tmp/mv_damaged_gitlib_" + std::to_string(getpid()) + ".glb";
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // library is read.
    std::ofstream(path, std::ios::binary) << "not a library";
    TSongBuilder b(96, 2);
    b.ChordSymbol(0, "C7");
    // The given file exists, so its error is raised although a good library lies in the data
    // folder.
    EXPECT_THROW(DoAttachGuitarChordShapes(b.Song(), true, path), EReadError);
    EXPECT_EQ(Texts(b.Song()), (std::vector<std::string>{"C7"}));
    std::remove(path.c_str());
}

TEST_F(ShippedLibrary, TheStepTakesTheGridsBackAndRedoPutsThemAgain)
{
    TUndoAppliers appliers;
    RegisterUndoAppliers(appliers);
    TSongBuilder b(96, 2);
    TTapeSong &song = b.Song();
    EXPECT_EQ(DoAttachGuitarChordShapes(song, true, Missing), nullptr); // no chords: no step
    b.ChordSymbol(0, "G").ChordSymbol(192, "D7");
    const auto before = Texts(song);
    auto step = DoAttachGuitarChordShapes(song, true, Missing);
    ASSERT_TRUE(step);
    const auto after = Texts(song);
    EXPECT_NE(after, before);
    PushUndoStep(*song.Undo, std::move(step));
    // The second round shows that a redo leaves a step that can be undone again. The first flag is
    // true for undo and false for redo.
    for (int round = 0; round < 2; ++round) {
        RunUndoRedo(song, *song.Undo, true, appliers, false);
        EXPECT_EQ(Texts(song), before);
        RunUndoRedo(song, *song.Undo, false, appliers, false);
        EXPECT_EQ(Texts(song), after);
    }
}

} // namespace chord_grid_step_test
