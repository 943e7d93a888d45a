/*
 * Ties the open songs to their auto-save copies on disk. OpenSong loads a song and passes it to
 * AddSong, which gives it a claimed name in the auto-save folder; AutosaveModified later writes to
 * that name, and CloseSong removes the copy before the song is freed. FClaims is asked before a
 * name is written to or its files are deleted, since several running programs may share the
 * folder. The folder should be set before songs are added, because each song stores a name built
 * from it.
 */
#include "songfiles/TTapeSongList.h"

#include "songfiles/SongFileNames.h"
#include "base/QorErrors.h"
#include "songfiles/SongFile.h"
#include "songfiles/SongViewState.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

constexpr int32_t TempFileCount = 100;
constexpr const char *NewSongBaseName = "Noname";

} // namespace

TTapeSongList::TTapeSongList(TConfigFile *settings)
    : FSettings(settings)
{
}

// The folder needs its trailing separator, because the two strings are simply joined into the path
// that IndexOfName compares. The out pointer is cleared first, so it stays null unless the song
// was loaded, even when LoadSongFile throws.
TOpenSongResult TTapeSongList::OpenSong(const std::string &folder, const std::string &fileName,
                                        bool keepStoredName, TTapeSong **song)
{
    if (song)
        *song = nullptr;
    const std::string path = folder + fileName;
    if (IndexOfName(path) >= 0)
        return osAlreadyOpen;
    // A song that failed to load is not added: a song under the damaged
    // file's name would let a later save overwrite it.
    std::unique_ptr<TTapeSong> loaded;
    if (!LoadSongFile(path, loaded, keepStoredName))
        return osNotASong;
    SongViewStateDefaults(loaded->ViewState, FSettings);
    TTapeSong *added = AddSong(std::move(loaded));
    if (song)
        *song = added;
    return osLoaded;
}

TTapeSong *TTapeSongList::AddSong(std::unique_ptr<TTapeSong> song)
{
    song->TempFileName = NextTempFileName();
    return Add(std::move(song));
}

void TTapeSongList::CloseSong(TTapeSong *song)
{
    const int index = IndexOf(song);
    if (index < 0)
        return;
    if (Count() == 1) {
        if (FSettings)
            SaveSongViewState(song->ViewState, *FSettings);
        song->ViewState.StoredPoint = TViewPoint{};
    }
    // The copy goes first, because DeleteTempFile reads its name from the song, which
    // DeleteAndFree destroys.
    DeleteTempFile(*song);
    DeleteAndFree(index);
    // An index past the shortened list moves to the last song: with three songs and index 2,
    // closing one gives 1. Closing the only song gives -1.
    if (CurrentIndex >= Count())
        CurrentIndex = Count() - 1;
}

std::string SheetCopyOfTempFile(const std::string &tempFile)
{
    return std::filesystem::path(tempFile).replace_extension(".bsn").string();
}

void TTapeSongList::DeleteTempFile(const TTapeSong &song) { DeleteTempFile(song.TempFileName); }

void TTapeSongList::DeleteTempFile(const std::string &tempFile)
{
    if (tempFile.empty())
        return;
    // A name given before any copy was written may since be another
    // program's, with its unsaved work in the copy.
    if (FClaims.Claim(tempFile)) {
        std::error_code ec;
        std::filesystem::remove(tempFile, ec);
        std::filesystem::remove(SheetCopyOfTempFile(tempFile), ec);
    }
    // Released only after the removal, so that no other program takes the name while its files are
    // still being deleted.
    FClaims.Release(tempFile);
}

bool TTapeSongList::ClaimTempFile(TTapeSong &song)
{
    if (!song.TempFileName.empty() && FClaims.Claim(song.TempFileName))
        return true;
    // When no name is free the song is left with an empty one, which AutosaveModified and
    // DeleteTempFile both pass over.
    song.TempFileName = NextTempFileName();
    return !song.TempFileName.empty();
}

void TTapeSongList::AutosaveModified(std::string *failedFile)
{
    std::exception_ptr firstFailure;
    for (const auto &song : *this) {
        // ClaimTempFile stands last because it can change the song's name, which should happen
        // only to a song about to be written.
        if (!song->Modified || song->TempFileName.empty() || !song->AutoSaveEnabled || !ClaimTempFile(*song))
            continue;
        song->AutoSaveEnabled = false;
        // The copy is written in the current format, but the song's own file
        // is still the older one: Save must keep asking for a name.
        const int32_t sourceFormat = song->SourceFormat;
        try {
            SaveSongFile(song->TempFileName, *song);
            song->SourceFormat = sourceFormat;
        } catch (const EQorError &) {
            song->SourceFormat = sourceFormat;
            song->AutoSaveEnabled = true;
            if (!firstFailure) {
                firstFailure = std::current_exception();
                if (failedFile)
                    *failedFile = song->TempFileName;
            }
            continue;
        }
        song->Modified = false;
        song->AutoSaved = true;
        song->AutoSaveEnabled = true;
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

bool TTapeSongList::AnyModified() const
{
    for (const auto &song : *this)
        if (song->Modified)
            return true;
    return false;
}

int TTapeSongList::IndexOfName(const std::string &path) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->SongName == path)
            return i;
    return -1;
}

std::string TTapeSongList::TempFileNameOf(int32_t number) const
{
    const std::string digits = number < 10 ? "0" + std::to_string(number) : std::to_string(number);
    return AutoSaveFolder + "Temp" + digits + ".tsn";
}

bool TTapeSongList::TempNameInUse(const std::string &name) const
{
    for (const auto &song : *this)
        if (song->TempFileName == name)
            return true;
    // An existing file may be the copy of a song that a crash left behind,
    // waiting for its recovery.
    std::error_code ec;
    // A failed query counts as in use, so a name is handed out only when its file is known to be
    // absent.
    return std::filesystem::exists(name, ec) || ec;
}

std::string TTapeSongList::NextTempFileName()
{
    // One round through the hundred numbers at most: from a TempCounter of 98 it tries 98, 99, 0,
    // 1 and so on. The counter also moves past refused names.
    for (int tries = 0; tries < TempFileCount; ++tries) {
        const std::string name = TempFileNameOf(TempCounter);
        TempCounter = (TempCounter + 1) % TempFileCount;
        if (!TempNameInUse(name) && FClaims.Claim(name))
            return name;
    }
    return {};
}

void TTapeSongList::SetCurrentSong(const TTapeSong *song)
{
    CurrentIndex = IndexOf(song);
}

std::string TTapeSongList::NewSongName() const
{
    // Repeated until no open song carries the name: one pass could end on
    // the name of a song it had already passed.
    std::string name = NewSongBaseName;
    // With open songs named Noname1 and Noname in this order, the first pass ends on Noname1, the
    // second turns it into Noname11, and the third changes nothing.
    bool changed = true;
    while (changed) {
        changed = false;
        for (const auto &song : *this)
            if (SongFileNamePart(song->SongName) == name) {
                name += "1";
                changed = true;
            }
    }
    return name;
}

void TTapeSongList::SetAutoSaveFolder(const std::string &folder)
{
    AutoSaveFolder = folder;
    if (!AutoSaveFolder.empty() && AutoSaveFolder.back() != '/')
        AutoSaveFolder += '/';
}

std::vector<TMovedCopy> TTapeSongList::MoveUnwrittenCopiesTo(const std::string &folder)
{
    SetAutoSaveFolder(folder);
    std::vector<TMovedCopy> moved;
    for (const auto &song : *this) {
        if (!(song->Modified && song->AutoSaveEnabled) && !song->ChordSheetModified)
            continue;
        std::string name = NextTempFileName();
        if (name.empty())
            continue;
        // The exchange installs the new name and hands the former one to the result. Its claim is
        // not released here.
        moved.push_back({song.get(), std::exchange(song->TempFileName, std::move(name))});
    }
    return moved;
}
