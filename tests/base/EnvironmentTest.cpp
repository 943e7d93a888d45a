// Program folders, recent files, hot keys, font settings and file helpers.
#include "base/FileFailure.h"
#include "base/FileUtils.h"
#include "base/FontSettings.h"
#include "base/HotKeys.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/RecentFiles.h"
#include "base/SettingIds.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace environment_test {

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the scope.
class EnvScope {
public:
    // The old value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid afterwards.
    EnvScope(const char *name, const std::string &value) : FName(name)
    {
        const char *old = std::getenv(name);
        FHad = old != nullptr;
        if (old)
            FOld = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist is removed again rather than left behind empty.
    ~EnvScope()
    {
        if (FHad)
            ::setenv(FName, FOld.c_str(), 1);
        else
            ::unsetenv(FName);
    }

private:
    // Holds the caller's pointer, not a copy, so the name must outlive the scope; the string
    // literals used here do.
    const char *FName;
    std::string FOld;
    // Tells a variable that was unset from one that was set to an empty text, which FOld alone
    // cannot do.
    bool FHad = false;
};

TEST(ProgramFolders, CreatedInATemporaryHome)
{
    // Declared before the variable scopes and so destroyed after them: the environment is restored
    // before the folder object goes.
    TScratchDir home;
    EnvScope h("HOME", home.Path());
    EnvScope c("XDG_CONFIG_HOME", home / "cfg");
    // An empty value counts as not set, which lets the entry in user-dirs.dirs decide.
    EnvScope d("XDG_DOCUMENTS_DIR", "");
    fs::create_directories(home / "cfg");
    // The $HOME in this entry has to be replaced by the HOME set above, giving the Dokumente
    // folder expected below.
    std::ofstream(home / "cfg/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                  "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    // The program path need not exist; it is split into ProgramFolder, which keeps its trailing
    // slash, and ProgramFileName.
    InitGlobalFolders(home / "bin/melvado");
    EXPECT_EQ(ProgramFolder, home / "bin/");
    EXPECT_EQ(ProgramFileName, "melvado");
    EXPECT_EQ(DocumentsFolder, home / "Dokumente/Melvado/");
    EXPECT_EQ(DocumentsFolderBare, home / "Dokumente/Melvado");
    EXPECT_EQ(UserStylesFolder, home / "Dokumente/Melvado/Styles/User");
    EXPECT_EQ(ConfigFolder, home / "cfg/Melvado/");
    for (const char *sub : {"Songs", "Songs_Midi", "Songs_Band", "Styles/User"})
        EXPECT_TRUE(fs::is_directory(DocumentsFolder + sub)) << sub;
    EXPECT_TRUE(fs::is_directory(ConfigFolder));
    EXPECT_EQ(ProgramVersionText, "6.4.6a 16.05.21");
    EXPECT_EQ(WindowColour.Red, 224);
}

TEST(ProgramFolders, DefaultsWithoutXdgSettings)
{
    TScratchDir home;
    EnvScope h("HOME", home.Path());
    EnvScope c("XDG_CONFIG_HOME", "");
    EnvScope d("XDG_DOCUMENTS_DIR", "");
    // With both variables empty and no user-dirs.dirs in the new home, the folders fall back to
    // Documents and .config below HOME.
    InitGlobalFolders(home / "melvado");
    EXPECT_EQ(DocumentsFolder, home / "Documents/Melvado/");
    EXPECT_EQ(ConfigFolder, home / ".config/Melvado/");
}

TEST(ProgramFolders, FolderThatCannotBeCreatedStopsTheStart)
{
    TScratchDir home;
    EnvScope h("HOME", home.Path());
    EnvScope c("XDG_CONFIG_HOME", home / "cfg");
    // A file where the documents folder should be.
    std::ofstream(home / "docs") << "x";
    EnvScope d("XDG_DOCUMENTS_DIR", home / "docs");
    // A try block instead of EXPECT_THROW, because the message and the fields of the error are
    // checked too.
    try {
        InitGlobalFolders(home / "melvado");
        FAIL() << "no error";
    } catch (const EFolderError &e) {
        EXPECT_EQ(std::string(e.what()), "Verzeichnis " + home / "docs/Melvado" + " kann nicht erstellt werden");
        EXPECT_EQ(e.Folder, home / "docs/Melvado");
        // The parent "docs" is a regular file, so creating a folder below it fails with "not a
        // directory", and that system message is passed on as the reason.
        EXPECT_EQ(e.Reason, std::make_error_code(std::errc::not_a_directory).message());
    }
}

TEST(ProgramFolders, DataFolderFoundFromTheBuildTree)
{
    TScratchDir home;
    EnvScope h("HOME", home.Path());
    EnvScope c("XDG_CONFIG_HOME", "");
    EnvScope d("XDG_DOCUMENTS_DIR", "");
    // The program lies in the build tree, some levels below its data.
    InitGlobalFolders(std::string(MV_BINARY_DIR) + "/src/app/melvado");
    // Both sides are normalised first, since the folder found may be spelled with relative steps
    // or symbolic links.
    EXPECT_EQ(fs::weakly_canonical(ProgramDataFolder), fs::weakly_canonical(std::string(MV_BINARY_DIR) + "/data/"));
    EXPECT_TRUE(FileExists(LanguageFolder() + "s_mv_gb.cfd"));
}

TEST(ProgramSettings, DamagedFileStartsWithDefaults)
{
    TScratchDir dir;
    // ConfigFolder is a global that other tests read, so its value is put back at the end.
    const std::string saved = ConfigFolder;
    ConfigFolder = dir.Path();
    // The header promises nine items, but the data ends after one kind byte.
    WriteFileAtomically(dir / "ZE6.cfd", Bytes({0x03, 0x03, 0xE6, 0x03, 0x02, 0x09, 0x03}));
    // Drops any store left in the global, so that the next call has to open the file in the
    // scratch folder.
    ProgramSettings.reset();
    // The failure is returned rather than thrown, because the program goes on with a usable store.
    const std::exception_ptr failure = OpenProgramSettings();
    ASSERT_TRUE(failure);
    // Said in the interface's language, naming the file: no technical line.
    const std::string notice = SettingsFailureNotice(failure);
    EXPECT_NE(notice.find(ConfigFolder + "ZE6.cfd"), std::string::npos) << notice;
    EXPECT_NE(notice.find(FileFailureCause(ffDamaged)), std::string::npos) << notice;
    try {
        // Rethrowing is the way to reach the message inside the exception_ptr; that technical text
        // must not appear in the notice.
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        EXPECT_EQ(notice.find(e.what()), std::string::npos) << notice;
    }
    ASSERT_TRUE(ProgramSettings);
    EXPECT_EQ(ProgramSettings->Items.Count(), 1);
    // Reading the setting also adds its default to the store, so the save that follows replaces
    // the damaged file with one that holds "d".
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::LanguageLetter), "d");
    SaveProgramSettings();
    ProgramSettings.reset();
    EXPECT_FALSE(OpenProgramSettings());
    EXPECT_EQ(SettingsFailureNotice(nullptr), "");
    // The default "x" differs from the expected "d", which proves the value came from the file.
    EXPECT_EQ(ProgramSettings->GetString(1007, "x"), "d");
    ProgramSettings.reset();
    ConfigFolder = saved;
}

// Recent files -------------------------------------------------------------------

class RecentFilesTest : public ::testing::Test {
protected:
    // Points the two global folders at a scratch directory, so that each test starts without a
    // history. TearDown puts the globals back.
    void SetUp() override
    {
        FSavedDocs = DocumentsFolder;
        FSavedConfig = ConfigFolder;
        // The trailing slash matters: file names are appended to these globals directly.
        DocumentsFolder = FDir / "docs/";
        ConfigFolder = FDir / "cfg/";
        fs::create_directories(DocumentsFolder);
        fs::create_directories(ConfigFolder);
        // Fixed texts make the status checks independent of the interface language.
        FileMissingText = "fehlt";
        FileNotCheckedText = "ungeprueft";
    }
    void TearDown() override
    {
        DocumentsFolder = FSavedDocs;
        ConfigFolder = FSavedConfig;
    }
    // Builds one history record exactly as SaveHistory writes it, with CRLF line ends; the
    // byte-for-byte test relies on that.
    std::string Entry(const std::string &name)
    {
        return "[Items]\r\n  LastOpenDate=01.02.2024\r\n  FileName=" + name + "\r\n[/Items]\r\n";
    }
    // Writes the bytes as they are, so a test can also supply text that is not UTF-8.
    void WriteHistory(const std::string &folder, const std::string &text)
    {
        WriteFileAtomically(folder + "FileHistory.ini", Bytes(text));
    }
    TScratchDir FDir;
    std::string FSavedDocs, FSavedConfig;
};

TEST_F(RecentFilesTest, AddMovesToTheFront)
{
    TFileList list;
    const std::string existing = FDir / "a.tsn";
    std::ofstream(existing) << "x";
    list.AddRecentFile(existing);
    list.AddRecentFile("/nowhere/b.tsn");
    // Adding a known name again moves its entry to the front instead of adding a third one.
    list.AddRecentFile(existing);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetNewestFileName(), existing);
    EXPECT_EQ(list.GetFileName(1), "/nowhere/b.tsn");
    // An index outside the list, on either side, gives an empty name rather than an error.
    EXPECT_EQ(list.GetFileName(2), "");
    EXPECT_EQ(list.GetFileName(-1), "");
    EXPECT_EQ(list[1]->StatusText, list[1]->LastOpenDate); // missing: today's date
    // Adding does not look at the disk; the state stays unset until RefreshStates.
    EXPECT_EQ(list[0]->Status, fsNotSet);
    list.RefreshStates();
    EXPECT_EQ(list[0]->Status, fsExists);
    EXPECT_EQ(list[1]->Status, fsMissing);
    EXPECT_EQ(list[1]->StatusText, "fehlt");
}

TEST_F(RecentFilesTest, LoadRules)
{
    std::string text;
    for (int i = 0; i < 150; ++i)
        text += Entry("/x/song" + std::to_string(i) + ".tsn");
    text += Entry("/x/song3.tsn");                      // a duplicate: the newest stays
    text += "  FileName=/x/outside.tsn\r\n";           // outside an entry: ignored
    text += "[Items]\r\n  FileName=/x/unclosed.tsn\r\n"; // not closed: not added
    WriteHistory(ConfigFolder, text);                   // only the config folder has one
    TFileList list;
    list.LoadHistory();
    // The 150 numbered names remain. The second song3, the name outside an entry and the unclosed
    // entry add nothing.
    ASSERT_EQ(list.Count(), 150);
    EXPECT_EQ(list[0]->FileName, "/x/song0.tsn");
    EXPECT_EQ(list[0]->LastOpenDate, "01.02.2024");
    // Loading checks the first 100 entries on disk, indexes 0 to 99. From index 100 on they are
    // marked as not checked.
    EXPECT_EQ(list[99]->Status, fsMissing);
    EXPECT_EQ(list[100]->Status, fsNotChecked);
    EXPECT_EQ(list[149]->StatusText, "ungeprueft");
}

TEST_F(RecentFilesTest, SaveAndReloadByteForByte)
{
    TFileList list;
    list.SaveHistory(); // no history at all: an empty file in the documents folder
    EXPECT_TRUE(FileExists(DocumentsFolder + "FileHistory.ini"));
    const std::string text = Entry("/x/M\xC3\xBCller.tsn") + Entry("/x/b.tsn");
    WriteHistory(DocumentsFolder, text);
    list.LoadHistory();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->FileName, "/x/M\xC3\xBCller.tsn");
    list.SaveHistory();
    const TBytes back = ReadWholeFile(DocumentsFolder + "FileHistory.ini");
    // The comparison covers the date as well: it is written back as loaded, not replaced by
    // today's.
    EXPECT_EQ(std::string(back.begin(), back.end()), text);
}

TEST_F(RecentFilesTest, ReadsOlderAnsiHistory)
{
    // The lone byte FC is not valid UTF-8, so the text is taken as Windows-1252 and the name
    // becomes C3 BC in UTF-8.
    WriteHistory(DocumentsFolder, "[Items]\r\n  FileName=/x/M\xFCller.tsn\r\n[/Items]\r\n");
    TFileList list;
    list.LoadHistory();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->FileName, "/x/M\xC3\xBCller.tsn");
}

// Hot keys ---------------------------------------------------------------------

TEST(HotKeys, DefaultsAndLookups)
{
    TConfigFile settings("unused", ProgramSettingsVersion);
    settings.ResetToHeader();
    THotKeys keys(settings);
    EXPECT_EQ(settings.Items.Count(), 1 + 46); // every key setting added with its default
    // Key settings are numbered from 2000 by action index, so 2000 belongs to action 0, whose
    // default 32 is the space key.
    EXPECT_EQ(settings.GetInteger(2000, 0), 32);
    EXPECT_EQ(keys.FindKey('M'), 13);
    // Code 0 means no key. The lookup finds action 15, which has none by default and is shown as
    // "None" further down.
    EXPECT_EQ(keys.FindKey(0), 15);
    EXPECT_EQ(keys.FindKey('J'), HotKeyNotFound);
    EXPECT_EQ(keys.GetKey(20), '8');
    EXPECT_EQ(keys.GetKey(42), 119); // F8: zoom in
    // Index 47 lies beyond the slots, so the call leaves no key that could be found.
    keys.SetKey(47, 'J');
    EXPECT_EQ(keys.FindKey('J'), HotKeyNotFound);
    keys.SetKey(46, 'J'); // index 46 is kept but never found
    EXPECT_EQ(keys.GetKey(46), 'J');
    EXPECT_EQ(keys.FindKey('J'), HotKeyNotFound);
    keys.SetKey(20, 'E');
    // Overwrites the change made to action 20 with the defaults from HotKeyTable.
    keys.SetDefaultKeys();
    for (int i = 0; i < HotKeyActionCount; ++i)
        EXPECT_EQ(keys.GetKey(i), HotKeyTable[std::size_t(i)].DefaultKey) << i;

    // A value already in the store wins over the default when the keys are built from it.
    settings.SetInteger(2000, 'K');
    THotKeys fromSettings(settings);
    EXPECT_EQ(fromSettings.GetKey(0), 'K');
    // The copy has its own keys: changing it leaves the source at 'K'.
    auto copy = fromSettings.CreateCopy();
    copy->SetKey(0, 'L');
    EXPECT_EQ(fromSettings.GetKey(0), 'K');

    // Without loaded language texts the action name falls back to a placeholder, while the key
    // name is still available.
    LanguageTexts.reset();
    EXPECT_EQ(keys.GetEntryTexts(0), std::make_pair(std::string(".E."), std::string("Space")));
    EXPECT_EQ(keys.GetEntryTexts(15).second, "None");
    // The 46 stored keys have indexes 0 to 45, so the extra slot 46 used above lies outside the
    // list.
    EXPECT_EQ(HotKeysLastIndex(), 45);
}

TEST(HotKeys, KeyNames)
{
    // Letters and digits stand for themselves. 0xC4 is a single character code that becomes the
    // two bytes C3 84 in UTF-8.
    const std::pair<uint16_t, const char *> cases[] = {
        {0, "None"}, {13, "Enter"}, {33, "PgUp"}, {112, "F1"}, {123, "F12"}, {'A', "A"}, {'7', "7"},
        {0xC4, "\xC3\x84"},
    };
    for (const auto &[code, name] : cases)
        EXPECT_EQ(KeyCodeToName(code), name) << code;
}

// Font settings ----------------------------------------------------------------

TEST(FontSettings, RecordRoundTrip)
{
    TFontSetting f;
    f.Name = "Arial";
    f.Colour = 0x0000FF; // red
    f.Colour1 = 0x123456;
    f.Angle = -90;
    f.Size = 12;
    f.Size2 = 14;
    f.Style = 5;
    f.Flag1 = 1;
    f.Flag2 = 2;
    TWriter w;
    WriteFontSetting(w, f);
    // 30 bytes in all: 7 for the name, of which 5 are its letters, and 23 for the fixed-size
    // fields.
    EXPECT_EQ(w.Data().size(), 2 + 5 + 4 * 4 + 1 + 4 + 2u);
    TReader r(w.Data());
    TFontSetting back;
    // Set to something other than the default, so that a reader touching the scale would show.
    back.Scale = 2.0;
    ReadFontSetting(r, back);
    EXPECT_EQ(back.Name, "Arial");
    EXPECT_EQ(back.Colour, f.Colour);
    EXPECT_EQ(back.Colour1, f.Colour1);
    EXPECT_EQ(back.Angle, -90);
    EXPECT_EQ(back.Size, 12);
    EXPECT_EQ(back.Size2, 14);
    EXPECT_EQ(back.Style, 5);
    EXPECT_EQ(back.Flag1, 1);
    EXPECT_EQ(back.Flag2, 2);
    EXPECT_DOUBLE_EQ(back.Scale, 2.0); // the scale is not stored
    // One missing byte at the end is enough to make the record unreadable.
    TReader cut(TBytes(w.Data().begin(), w.Data().end() - 1));
    EXPECT_THROW(ReadFontSetting(cut, back), EReadError);

    TFontSetting scaled;
    scaled.Size = 10;
    scaled.Scale = 1.25;
    // 10 * 1.25 = 12.5 comes out as 12.
    EXPECT_EQ(CanvasFontSize(scaled), 12);
    // 10 * 96 / 120 = 8.
    EXPECT_EQ(FontSizeFor96Dpi(10, 120), 8);
}

TEST(FontSettings, Blocks)
{
    TConfigFile s("unused", ProgramSettingsVersion);
    s.ResetToHeader();
    const TFontBlock b = ConfigGetFontSetting(s, 3010, "Times New Roman", 168);
    // One font block occupies six settings; asking for it adds them all with their defaults.
    EXPECT_EQ(s.Items.Count(), 1 + 6);
    EXPECT_EQ(b.Family, "Times New Roman");
    EXPECT_EQ(b.Size, 168);
    EXPECT_EQ(b.Style, 0);

    s.SetBoolean(3013, true);
    s.SetBoolean(3015, true);
    // Ids 3013 and 3015 carry the style bits 2 and 8, giving 10. The name and size passed here are
    // ignored, as both are already stored.
    EXPECT_EQ(ConfigGetFontSetting(s, 3010, "x", 1).Style, 2 | 8);

    ResetFontSettings(s);
    EXPECT_EQ(s.GetString(3040, ""), "DA5d Odizav");
    EXPECT_EQ(s.GetInteger(3041, 0), 42);
    // Here and in the next two lines the default is the opposite of the expected value, so a
    // missing setting would fail the test.
    EXPECT_FALSE(s.GetBoolean(3013, true));
    EXPECT_TRUE(s.GetBoolean(3125, false));
    EXPECT_FALSE(s.GetBoolean(3115, true));
    EXPECT_EQ(s.GetString(3010, ""), DefaultTextFontName);
}

TEST(FontSettings, ColourPairs)
{
    TConfigFile s("unused", ProgramSettingsVersion);
    s.ResetToHeader();
    // A pair uses two neighbouring ids, foreground first, and defaults to black on white.
    TColourPair p = ConfigGetColourPair(s, 1700);
    EXPECT_EQ(p.Foreground, 0u);
    EXPECT_EQ(p.Background, 0xFFFFFFu);
    s.SetInteger(1700, 0x00FF00);
    s.SetInteger(1701, 0x00FF00);
    // Equal colours would make text invisible, so the pair is reset to black on white, and the
    // store is corrected along with the returned value.
    p = ConfigGetColourPair(s, 1700);
    EXPECT_EQ(p.Foreground, 0u);
    EXPECT_EQ(p.Background, 0xFFFFFFu);
    EXPECT_EQ(s.GetInteger(1700, -1), 0);
    EXPECT_EQ(s.GetInteger(1701, -1), 0xFFFFFF);
}

// File helpers -------------------------------------------------------------------

TEST(FileUtils, Wildcards)
{
    // A star matches any run of characters, also an empty one; a question mark needs exactly one;
    // case matters. For "a*bd" against "abcbd" the first b is a dead end, so the star has to be
    // extended to the second.
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"temp12.tsn", "temp*.tsn", true}, {"temp.tsnx", "temp*.tsn", false}, {"anything", "*", true},
        {"", "*", true},                   {"", "", true},                    {"a", "", false},
        {"abc", "a?c", true},              {"ac", "a?c", false},              {"ABC", "abc", false},
        {"aXbXc", "a*b*c", true},          {"abcbd", "a*bd", true},           {"ab", "a**b*", true},
    };
    for (const auto &[name, mask, result] : cases)
        EXPECT_EQ(MatchesWildcard(name, mask), result) << name << " " << mask;
    // Long masks of stars take no time and no stack.
    EXPECT_FALSE(MatchesWildcard(std::string(5000, 'a'), std::string(2000, '*') + "b"));
}

TEST(FileUtils, FindFilesRecursively)
{
    TScratchDir dir;
    fs::create_directories(dir / "sub/deeper");
    for (const char *f : {"Temp1.tsn", "other.tsn", "sub/temp2.TSN", "sub/deeper/temp3.tsn"})
        std::ofstream(dir / f) << "x";
    fs::create_directory_symlink(dir.Path(), dir / "sub/loop"); // a loop back to the top
    std::vector<TFoundFile> list;
    // The folder is passed without its trailing slash, yet the paths found must still have one
    // after it.
    FindFilesInFolder(list, dir.Path().substr(0, dir.Path().size() - 1), "Temp*.tsn", true, true, true);
    std::vector<std::pair<std::string, bool>> got;
    for (const auto &f : list)
        got.emplace_back(f.Path.substr(dir.Path().size()), f.IsFolder);
    // Folders are listed although their names do not match the mask, and the mask ignores case
    // here. The link "sub/loop" is listed but not entered, which is what ends the search. The
    // order is fixed, with a folder ahead of its contents.
    const std::vector<std::pair<std::string, bool>> want = {
        {"Temp1.tsn", false}, {"sub", true}, {"sub/deeper", true}, {"sub/deeper/temp3.tsn", false},
        {"sub/loop", true}, {"sub/temp2.TSN", false},
    };
    EXPECT_EQ(got, want);

    list.clear();
    // With all three switches off, just the two matching files at the top level are found.
    FindFilesInFolder(list, dir.Path(), "*.tsn", false, false, false);
    EXPECT_EQ(list.size(), 2u);
}

TEST(FileUtils, PathPieces)
{
    // The dot in the folder name b.c is not taken for the start of an extension.
    EXPECT_EQ(StripFileExt("/a/b.c/song.tsn"), "/a/b.c/song");
    EXPECT_EQ(StripFileExt("/a/b.c/song"), "/a/b.c/song");
    EXPECT_EQ(NameAfterLastBackslash("/a/b/c.tsn"), "c.tsn");
    std::string path = "/a/b/c.tsn";
    // Whatever the name says, a forward slash separates here. The call returns the last part and
    // shortens its argument to the folder.
    EXPECT_EQ(SplitPathAtLastBackslash(path), "c.tsn");
    EXPECT_EQ(path, "/a/b");
    path = "c.tsn";
    EXPECT_EQ(SplitPathAtLastBackslash(path), "c.tsn");
    // Without a separator the whole text is returned and the argument stays as it was.
    EXPECT_EQ(path, "c.tsn");
    TScratchDir dir;
    EXPECT_TRUE(IsDirectory(dir.Path()));
    // State 0 stands for a folder that is there, 1 for one that is missing.
    EXPECT_EQ(GetDriveState(dir.Path()), 0);
    EXPECT_EQ(GetDriveState(dir / "missing"), 1);
    EXPECT_TRUE(PointMovedBeyond(3, 10, 14, 10, 10));
    // Each axis is compared on its own and must exceed the limit: 3 on both axes is not beyond 3,
    // although the diagonal distance is about 4.2.
    EXPECT_FALSE(PointMovedBeyond(3, 13, 7, 10, 10));
}

TEST(FileUtils, MidiOutPortsComeFromTheEngine)
{
    EXPECT_EQ(GetMidiOutPortCount(), 0);
    SetMidiOutPortLister([] { return std::vector<TMidiOutPortInfo>{{"Synth", false}, {"USB MIDI", true}}; });
    EXPECT_EQ(GetMidiOutPortCount(), 2);
    // The lister is global, so it is cleared again for the tests that follow.
    SetMidiOutPortLister({});
}

} // namespace

} // namespace environment_test
