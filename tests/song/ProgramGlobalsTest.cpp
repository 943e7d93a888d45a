// The program-wide objects: made and freed in their order, replaceable by
// tests.

#include "song/ProgramGlobals.h"

#include "base/LanguageTexts.h"
#include "base/NotationFontRecords.h"
#include "base/ProgramSettings.h"
#include "base/ProgramFolders.h"
#include "base/RecentFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace program_globals_test {

TEST(ProgramGlobals, StartMakesTheClipboardsAndTheEndFreesThem)
{
    // Installing null hands back the set in use, so the test starts with none and the earlier set
    // survives in saved until it is put back.
    auto saved = SetProgramGlobals(nullptr);
    InitStartVariables();
    TProgramGlobals &g = ProgramGlobals();
    ASSERT_NE(g.PartClipboard, nullptr);
    ASSERT_NE(g.SongBarsClipboard, nullptr);
    ASSERT_NE(g.InsertBarsClipboard, nullptr);
    EXPECT_EQ(g.SongBarsClipboard->TrackCount, 64);
    EXPECT_EQ(g.InsertBarsClipboard->TrackClips.Count(), 64);
    // The start leaves these slots null, so code that reads them after a bare start has to expect
    // that.
    EXPECT_EQ(g.TrackClipboard, nullptr);
    EXPECT_EQ(g.InPartClipboard, nullptr);
    EXPECT_EQ(g.GuitarStyles, nullptr);
    EXPECT_EQ(g.ValveMaps, nullptr);
    EXPECT_EQ(g.NoteMapList, nullptr);
    EXPECT_TRUE(g.NewsPending);
    EXPECT_TRUE(g.PrintRange.AllPages);
    // While AllPages is set, both page bounds hold -1 rather than a page number.
    EXPECT_EQ(g.PrintRange.FirstPage, -1);
    EXPECT_EQ(g.PrintRange.LastPage, -1);
    EXPECT_EQ(g.PrintRange.Copies, 1);
    EXPECT_TRUE(g.PrintRange.Collate);
    FreeStartVariables();
    // FreeStartVariables leaves no set installed, which is why the swap that restores saved
    // returns null.
    EXPECT_EQ(SetProgramGlobals(std::move(saved)), nullptr);
}

TEST(ProgramGlobals, TestsInstallTheirOwnSet)
{
    auto mine = std::make_unique<TProgramGlobals>();
    mine->NewsPending = false;
    // The address is taken before the move, because mine is null afterwards; comparing it shows
    // that the very same object is installed, not a copy.
    TProgramGlobals *raw = mine.get();
    auto saved = SetProgramGlobals(std::move(mine));
    EXPECT_EQ(&ProgramGlobals(), raw);
    EXPECT_FALSE(ProgramGlobals().NewsPending);
    SetProgramGlobals(std::move(saved));
}

TEST(ProgramGlobals, BaseObjectsAndMusicFonts)
{
    InitGlobalObjects();
    EXPECT_EQ(ProgramSettings, nullptr);
    EXPECT_EQ(LanguageTexts, nullptr);
    ASSERT_NE(RecentFiles, nullptr);
    EXPECT_EQ(RecentFiles->Count(), 0);
    EXPECT_EQ(MainFontSetting.Name, "ZE6");
    EXPECT_EQ(SymbolFontSetting.Name, "VU6 Virudaz");
    EXPECT_EQ(ChordFontSetting.Name, "DA5d Odizav");
    EXPECT_EQ(NoteFontSetting.Name, "VE6 Zerez");
    EXPECT_EQ(NoteFontSetting.Colour1, 0xFFFFFFu);
    EXPECT_EQ(NoteFontSetting.Size2, 10);
    // The drawing pass sizes the same records the start filled.
    SetupNotationFonts(43, 115, 600, 1.0);
    // The first argument, 43, becomes the main font's Size, and the second, 115, the note font's
    // Size2, which was 10 after the start.
    EXPECT_EQ(MainFontSetting.Size, 43);
    EXPECT_EQ(NoteFontSetting.Size2, 115);
    EXPECT_DOUBLE_EQ(SymbolFontSetting.Scale, 0.16);
    // A second start has to overwrite what the drawing pass left in the records, so the chord font
    // is back at Size 10 and Scale 1.0.
    InitGlobalObjects();
    EXPECT_EQ(ChordFontSetting.Size, 10);
    EXPECT_DOUBLE_EQ(ChordFontSetting.Scale, 1.0);
    RecentFiles.reset();
}

TEST(ProgramGlobals, EndSavesTheRecentFilesAndFreesTheStores)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path scratch = fs::temp_directory_path() / ("mv_globals_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    const std::string savedDocuments = DocumentsFolder;
    DocumentsFolder = scratch.string() + "/";
    auto savedGlobals = SetProgramGlobals(nullptr);

    StartupProgramObjects();
    // Settings are installed by hand so that the end has an object to free; the missing ZE6.cfd
    // then shows that freeing does not write it.
    ProgramSettings = std::make_unique<TConfigFile>(scratch.string() + "/ZE6.cfd", 998);
    RecentFiles->AddRecentFile("/music/a.qor");
    EXPECT_NE(ProgramGlobals().PartClipboard, nullptr);
    // An empty string means success; a failed save returns a text instead.
    EXPECT_EQ(ShutdownProgramObjects(), "");
    EXPECT_EQ(ProgramSettings, nullptr);
    EXPECT_EQ(RecentFiles, nullptr);
    EXPECT_FALSE(fs::exists(scratch / "ZE6.cfd")); // freed without saving
    EXPECT_TRUE(fs::exists(scratch / "FileHistory.ini"));

    // A history that cannot be written does not stop the end.
    DocumentsFolder = (scratch / "missing" / "deeper").string() + "/";
    StartupProgramObjects();
    RecentFiles->AddRecentFile("/music/b.qor");
    // The folder was never created, so saving fails and a text comes back, yet the list is still
    // freed.
    EXPECT_NE(ShutdownProgramObjects(), "");
    EXPECT_EQ(RecentFiles, nullptr);

    DocumentsFolder = savedDocuments;
    SetProgramGlobals(std::move(savedGlobals));
    fs::remove_all(scratch);
}

TEST(ProgramGlobals, BandClipboardComesFromItsModule)
{
    // Any local type will do, because the slot holds a TOwnedObject and Get names the type to take
    // out.
    struct TBandClipStandIn {
        int Resolution = 96;
    };
    auto saved = SetProgramGlobals(nullptr);
    // The factory has to be set before InitStartVariables, which fills the slot from it.
    BandClipboardFactory = [] { return TOwnedObject::Own(std::make_unique<TBandClipStandIn>()); };
    InitStartVariables();
    ASSERT_NE(ProgramGlobals().BandClipboard.Get<TBandClipStandIn>(), nullptr);
    FreeStartVariables();
    // With no factory the start leaves the slot empty; clearing it also keeps this lambda out of
    // later tests.
    BandClipboardFactory = nullptr;
    InitStartVariables();
    EXPECT_TRUE(ProgramGlobals().BandClipboard.Empty());
    FreeStartVariables();
    SetProgramGlobals(std::move(saved));
}

} // namespace program_globals_test
