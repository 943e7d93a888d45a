/*
 * Checks the list of open songs against real files in temporary folders: the names and claims of
 * the temporary copies, autosave, opening and closing. SetAutoSaveFolder comes before AddSong,
 * which gives a song its TempFileName in that folder. AutosaveModified later writes the copy under
 * that name, and CloseSong removes it. Two lists on one folder stand for two running programs, and
 * a forked child stands for one that crashed. With a TConfigFile given, the list also carries the
 * view settings from a closed song to the next one opened.
 */
#include "songfiles/TTapeSongList.h"

#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "songfiles/SongFile.h"
#include "songfiles/SongFileNames.h"

#include "SongFileTestSongs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace t_tape_song_list_test {

namespace {

std::unique_ptr<TTapeSong> SongNamed(const std::string &name)
{
    return std::make_unique<TTapeSong>(name);
}

} // namespace

// Two digits are enough because the counter starts again at 00 after 99. Setting TempCounter
// directly reaches both ends without a hundred calls.
TEST(TapeSongList, TemporaryNamesCountToNinetyNineThenWrap)
{
    TTapeSongList list;
    // The test creates no such folder, so a name must come out even where nothing can be written.
    list.SetAutoSaveFolder("/nowhere/auto");
    EXPECT_EQ(list.NextTempFileName(), "/nowhere/auto/Temp00.tsn");
    list.TempCounter = 7;
    EXPECT_EQ(list.NextTempFileName(), "/nowhere/auto/Temp07.tsn");
    list.TempCounter = 99;
    EXPECT_EQ(list.NextTempFileName(), "/nowhere/auto/Temp99.tsn");
    EXPECT_EQ(list.NextTempFileName(), "/nowhere/auto/Temp00.tsn");
}

TEST(TapeSongList, TemporaryNamesNeverClashWithOpenSongsOrLeftFiles)
{
    TTempFolder folder;
    TTapeSongList list;
    list.SetAutoSaveFolder(folder.Folder());
    // A copy a crash left behind waits for its recovery.
    WriteFileAtomically(folder / "Temp01.tsn", TBytes{1});
    // Neither song is autosaved in this test, so no copy on disk shows that its name is in use.
    // The list has to look at the names of its open songs as well as at the files.
    TTapeSong *a = list.AddSong(SongNamed("a"));
    EXPECT_EQ(a->TempFileName, folder / "Temp00.tsn");
    // Temp01 exists on disk, so the count goes from 00 straight to 02. No song takes the name
    // given out here, and it is free again for b below.
    EXPECT_EQ(list.NextTempFileName(), folder / "Temp02.tsn");
    // Wrapped round (a new run starts at 0 again): the open song's name
    // and the left file are passed over.
    list.TempCounter = 0;
    TTapeSong *b = list.AddSong(SongNamed("b"));
    EXPECT_EQ(b->TempFileName, folder / "Temp02.tsn");
    // From 0 again, 00 and 02 belong to open songs and 01 lies in the folder, which leaves 03.
    list.TempCounter = 0;
    EXPECT_EQ(list.NextTempFileName(), folder / "Temp03.tsn");
}

// Two programs of one user (on two displays) share the auto-save folder:
// neither writes over, deletes or takes the other's copies.
TEST(TapeSongList, AnotherRunningProgramsCopiesAreNeverWrittenDeletedOrTaken)
{
    TTempFolder folder;
    // Held by pointer so that this program can end in the middle of the test while the second list
    // lives on.
    auto first = std::make_unique<TTapeSongList>();
    TTapeSongList second;
    first->SetAutoSaveFolder(folder.Folder());
    second.SetAutoSaveFolder(folder.Folder());
    TTapeSong *mine = first->AddSong(RichTestSong("/s/mine.tsn"));
    // Named before the first program wrote anything: the name is its own.
    TTapeSong *other = second.AddSong(RichTestSong("/s/other.tsn"));
    EXPECT_EQ(mine->TempFileName, folder / "Temp00.tsn");
    EXPECT_EQ(other->TempFileName, folder / "Temp01.tsn");
    mine->Modified = true;
    // A tempo of its own makes this copy differ from those of the other songs by more than the
    // song name.
    mine->MasterTempo = 91;
    first->AutosaveModified();
    // These bytes are the measure for the rest of the test: the copy must still equal them after
    // each thing the second list does.
    const TBytes copy = ReadWholeFile(mine->TempFileName);

    // A song named while the folder could not be locked yet carries the
    // same name: its copy goes elsewhere, and closing it leaves the other.
    TTapeSong *clash = second.AddSong(RichTestSong("/s/clash.tsn"));
    clash->TempFileName = mine->TempFileName;
    clash->Modified = true;
    second.AutosaveModified();
    // The autosave has to move the song to a free name and not fail or overwrite. TempFileName
    // then tells where the copy went.
    EXPECT_NE(clash->TempFileName, mine->TempFileName);
    EXPECT_TRUE(FileExists(clash->TempFileName));
    EXPECT_EQ(ReadWholeFile(mine->TempFileName), copy);
    // Closing normally deletes the file under TempFileName. With the foreign name put back, the
    // deletion has to depend on who holds the claim, not on the name alone.
    clash->TempFileName = mine->TempFileName;
    second.CloseSong(clash);
    EXPECT_EQ(ReadWholeFile(mine->TempFileName), copy);
    // The recovery of a start finds the copy and may not take it.
    EXPECT_FALSE(second.ClaimTempFile(mine->TempFileName));

    // Once the first program has ended with the copy left (a termination),
    // the copy is nobody's.
    const std::string left = mine->TempFileName;
    // Ending the list gives up its claims but leaves the copy on disk. The song goes with its
    // list, so mine must not be used after this, which is why the name was taken into left first.
    first.reset();
    EXPECT_TRUE(second.ClaimTempFile(left));
    EXPECT_EQ(ReadWholeFile(left), copy);
}

// A program that crashed leaves its lock file behind; the lock itself went
// with the program, so a later start takes the copy over.
TEST(TapeSongList, ACrashedProgramsCopyIsFreeForTheRecovery)
{
    TTempFolder folder;
    const std::string copy = folder / "Temp04.tsn";
    WriteFileAtomically(copy, TBytes{1, 2, 3});
    // A real second process is needed here, since the lock has to vanish by the end of its holder
    // and not by an orderly release.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which runs no destructors: the claim is not released and the
    // folder is not removed under the parent. Its exit status tells the parent whether the claim
    // succeeded.
    if (child == 0) {
        auto *claims = new TAutoSaveClaims; // never freed: the crash
        ::_exit(claims->Claim(copy) ? 0 : 1);
    }
    int status = 0;
    // The child must have ended before the list asks for the copy, because its lock lasts as long
    // as the process does.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The claim file is still there, so its mere presence must not count as a claim.
    ASSERT_TRUE(FileExists(ClaimFileOf(copy)));
    TTapeSongList list;
    list.SetAutoSaveFolder(folder.Folder());
    EXPECT_TRUE(list.ClaimTempFile(copy));
    // Unlike the crash, an orderly release also removes the claim file.
    list.ReleaseTempFile(copy);
    EXPECT_FALSE(FileExists(ClaimFileOf(copy)));
}

TEST(TapeSongList, NewSongNameIsUniqueWhateverTheOrder)
{
    struct TCase {
        std::vector<std::string> Open;
        const char *Name;
    };
    // A taken name gets one more 1 at its end, not a higher number: with Noname and Noname1 open
    // the result is Noname11. The cases listed in reverse catch a search that runs through the
    // list only once: it would pass Noname1, change its own name to Noname1 at Noname and then
    // clash. An open Noname.tsn does not take Noname, as the extension counts in the comparison.
    const TCase cases[] = {
        {{}, "Noname"},
        {{"/s/Noname"}, "Noname1"},
        {{"/s/Noname", "/s/Noname1"}, "Noname11"},
        {{"/s/Noname1", "/s/Noname"}, "Noname11"},
        {{"/s/Noname.tsn"}, "Noname"},
        {{"/s/Noname11", "/s/Noname1", "/s/Noname"}, "Noname111"},
    };
    for (const auto &c : cases) {
        TTapeSongList list;
        for (const auto &name : c.Open)
            list.Add(SongNamed(name));
        const std::string name = list.NewSongName();
        EXPECT_EQ(name, c.Name);
        for (const auto &song : list)
            EXPECT_NE(SongFileNamePart(song->SongName), name);
    }
}

TEST(TapeSongList, OpeningTwiceGivesNothingTheSecondTime)
{
    TTempFolder folder;
    SaveSongFile(folder / "Lied.tsn", *RichTestSong(folder / "Lied.tsn"));
    TTapeSongList list;
    list.SetAutoSaveFolder(folder.Folder());
    TTapeSong *song = nullptr;
    EXPECT_EQ(list.OpenSong(folder.Folder(), "Lied.tsn", false, &song), osLoaded);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->SongName, folder / "Lied.tsn");
    EXPECT_EQ(song->TempFileName, folder / "Temp00.tsn");
    EXPECT_EQ(list.IndexOfName(folder / "Lied.tsn"), 0);
    // The song is found by its full path. The pointer is set to null, so the caller does not keep
    // the first song as if it had just been loaded.
    EXPECT_EQ(list.OpenSong(folder.Folder(), "Lied.tsn", false, &song), osAlreadyOpen);
    EXPECT_EQ(song, nullptr);
    EXPECT_EQ(list.Count(), 1);
}

TEST(TapeSongList, FailedLoadAddsNoSongAndLeavesTheFile)
{
    TTempFolder folder;
    const TBytes whole = SongFileBytes(*RichTestSong());
    // Half of a real song still begins like one, so the loader starts reading and fails on the way
    // with an exception. The other file does not look like a song at all and gives a plain result
    // instead.
    const TBytes damaged(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
    WriteFileAtomically(folder / "kaputt.tsn", damaged);
    WriteFileAtomically(folder / "fremd.tsn", TBytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'n', 'g'});
    TTapeSongList list;
    list.SetAutoSaveFolder(folder.Folder());
    // With one song already open, the count of 1 at the end shows that the two failures neither
    // added nor removed a song.
    list.AddSong(SongNamed("/s/open.tsn"));
    TTapeSong *song = nullptr;
    EXPECT_THROW(list.OpenSong(folder.Folder(), "kaputt.tsn", false, &song), EReadError);
    EXPECT_EQ(list.OpenSong(folder.Folder(), "fremd.tsn", false, &song), osNotASong);
    EXPECT_EQ(song, nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.IndexOfName(folder / "kaputt.tsn"), -1);
    EXPECT_EQ(ReadWholeFile(folder / "kaputt.tsn"), damaged);
}

TEST(TapeSongList, AutosaveWritesModifiedSongsWithANameAndAutoSaveOn)
{
    TTempFolder folder;
    TTapeSongList list;
    list.SetAutoSaveFolder(folder.Folder());
    // One song meets all the conditions and each of the other three misses exactly one: not
    // modified, autosave off, or no temporary name.
    TTapeSong *modified = list.AddSong(RichTestSong("/s/a.tsn"));
    TTapeSong *unmodified = list.AddSong(RichTestSong("/s/b.tsn"));
    TTapeSong *switchedOff = list.AddSong(RichTestSong("/s/c.tsn"));
    TTapeSong *nameless = list.AddSong(RichTestSong("/s/d.tsn"));
    modified->Modified = switchedOff->Modified = nameless->Modified = true;
    switchedOff->AutoSaveEnabled = false;
    nameless->TempFileName.clear();
    list.AutosaveModified();
    EXPECT_TRUE(FileExists(modified->TempFileName));
    // A written copy moves the song from Modified to AutoSaved, so the next autosave leaves it
    // alone until it changes again.
    EXPECT_FALSE(modified->Modified);
    EXPECT_TRUE(modified->AutoSaved);
    EXPECT_TRUE(modified->AutoSaveEnabled);
    EXPECT_FALSE(FileExists(unmodified->TempFileName));
    EXPECT_FALSE(FileExists(switchedOff->TempFileName));
    EXPECT_TRUE(switchedOff->Modified);
    EXPECT_TRUE(nameless->Modified);
    // The temporary file keeps the song's own name for the recovery.
    std::unique_ptr<TTapeSong> back;
    // With true as last argument, the name stored in the file wins over the path that was loaded.
    ASSERT_TRUE(LoadSongFile(modified->TempFileName, back, true));
    EXPECT_EQ(back->SongName, "/s/a.tsn");
}

TEST(TapeSongList, FailedAutosaveKeepsTheFlags)
{
    TTempFolder folder;
    TTapeSongList list;
    // This subfolder is never created, so writing the copy fails.
    list.SetAutoSaveFolder(folder / "gone");
    TTapeSong *song = list.AddSong(RichTestSong("/s/a.tsn"));
    song->Modified = true;
    EXPECT_THROW(list.AutosaveModified(), EFileError);
    // Modified has to stay set, or the next autosave would pass over a song that has no copy yet.
    EXPECT_TRUE(song->Modified);
    EXPECT_FALSE(song->AutoSaved);
    EXPECT_TRUE(song->AutoSaveEnabled);
}

TEST(TapeSongList, ClosingDeletesTheTemporaryFileAndTheLastStoresItsView)
{
    TTempFolder folder;
    TConfigFile store("unused", 1);
    TTapeSongList list(&store);
    list.SetAutoSaveFolder(folder.Folder());
    TTapeSong *first = list.AddSong(RichTestSong("/s/a.tsn"));
    TTapeSong *second = list.AddSong(RichTestSong("/s/b.tsn"));
    first->Modified = second->Modified = true;
    list.AutosaveModified();
    const std::string firstTemp = first->TempFileName;
    first->ViewState.LowerPanelKind = 5;
    list.CloseSong(first);
    EXPECT_FALSE(FileExists(firstTemp));
    // The 5 of the first song must not reach the store while another song is still open.
    EXPECT_EQ(GetSetting(store, Setting::LowerPanelKind), 1);

    second->ViewState.OpenView = 2;
    second->ViewState.EventListOpen = false;
    second->ViewState.LowerPanelKind = 3;
    second->ViewState.ControllerPaneKind = 7;
    // This is the last open song, so its four view values go to the store.
    list.CloseSong(second);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(GetSetting(store, Setting::SongOpenView), 2);
    EXPECT_FALSE(GetSetting(store, Setting::EventListOpen));
    EXPECT_EQ(GetSetting(store, Setting::LowerPanelKind), 3);
    EXPECT_EQ(GetSetting(store, Setting::ControllerPaneKind), 7);

    // This song lives on the stack and does not belong to the list, so CloseSong has to look the
    // pointer up before it removes anything.
    TTapeSong outsider("/s/x.tsn");
    list.CloseSong(&outsider); // not in the list: nothing happens
}

TEST(TapeSongList, OpenedSongsStartFromTheStoredView)
{
    TTempFolder folder;
    SaveSongFile(folder / "Lied.tsn", *RichTestSong());
    TConfigFile store("unused", 1);
    store.SetInteger(Setting::SymbolPalette.Id, 4);
    store.SetBoolean(Setting::LowerPanelOpen.Id, false);
    TTapeSongList list(&store);
    list.SetAutoSaveFolder(folder.Folder());
    TTapeSong *song = nullptr;
    ASSERT_EQ(list.OpenSong(folder.Folder(), "Lied.tsn", false, &song), osLoaded);
    EXPECT_EQ(song->ViewState.SymbolPalette, 4);
    EXPECT_FALSE(song->ViewState.LowerPanelOpen);
    // Nothing was stored for these two, so they come from the defaults of the settings.
    EXPECT_EQ(song->ViewState.ControllerPaneKind, 144);
    EXPECT_EQ(song->ViewState.PageZoom, 3.0);
    list.SetCurrentSong(song);
    EXPECT_EQ(list.CurrentIndex, 0);
    EXPECT_TRUE(!list.AnyModified());
}

} // namespace t_tape_song_list_test
