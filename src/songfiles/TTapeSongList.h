#pragma once
// The open songs of the program.  It opens songs from files without opening
// one twice, gives every song a temporary file for auto-saving, writes the
// modified songs to their temporary files when the auto-save timer asks,
// deletes a song's temporary file when it closes, and finds a name for a
// new song.  The caller hands it the auto-save interval and folder and the
// settings store the view states come from.

#include "base/TQorList.h"
#include "song/TTapeSong.h"
#include "songfiles/TAutoSaveClaims.h"

#include <memory>
#include <string>
#include <vector>

class TConfigFile;

// The copy of a song's chord sheet beside its auto-save file: the song file
// does not hold the sheet, so a band song's form is kept there ("Temp03.bsn"
// beside "Temp03.tsn").
std::string SheetCopyOfTempFile(const std::string &tempFile);

// A song given an auto-save name in another folder, and its former name.
struct TMovedCopy {
    TTapeSong *Song = nullptr;
    std::string FormerName;
};

enum TOpenSongResult : int {
    osNotASong = -1,   // the file holds no song; nothing was added
    osAlreadyOpen = 0, // a song of that path is open; nothing was added
    osLoaded = 1,
};

class TTapeSongList : public TQorList<TTapeSong> {
public:
    // Without a store the view states take the settings' defaults and
    // nothing is written back.
    explicit TTapeSongList(TConfigFile *settings = nullptr);

    // A damaged file raises the read error and adds no song.
    TOpenSongResult OpenSong(const std::string &folder, const std::string &fileName, bool keepStoredName,
                             TTapeSong **song);
    TTapeSong *AddSong(std::unique_ptr<TTapeSong> song);
    void CloseSong(TTapeSong *song);
    // The auto-save file and the sheet copy beside it, when they are this
    // program's (TAutoSaveClaims); the claim ends with them.
    void DeleteTempFile(const TTapeSong &song);
    void DeleteTempFile(const std::string &tempFile);
    // Makes the song's auto-save name this program's before a copy is
    // written: a name another running program took meanwhile is replaced
    // by a free one.  False when no name is left.
    bool ClaimTempFile(TTapeSong &song);
    // A copy the recovery found: this program's from now on, or false when
    // another running program holds it.  ReleaseTempFile ends the claim.
    bool ClaimTempFile(const std::string &tempFile) { return FClaims.Claim(tempFile); }
    void ReleaseTempFile(const std::string &tempFile) { FClaims.Release(tempFile); }
    // Writes every modified song that has a temporary name and auto-save on.
    // A song whose write fails keeps its flags; the others are still saved
    // and the first failure is raised afterwards, its file in failedFile.
    void AutosaveModified(std::string *failedFile = nullptr);
    bool AnyModified() const;
    int IndexOfName(const std::string &path) const;
    // The next temporary file name that no open song holds, no file uses
    // and no other running program claimed; it is claimed for this one.
    // Empty when all hundred are taken.
    std::string NextTempFileName();
    void SetCurrentSong(const TTapeSong *song);
    std::string NewSongName() const;
    // Ends with "/" (added when missing).
    void SetAutoSaveFolder(const std::string &folder);
    // The auto-save folder becomes `folder`, and the songs whose copies are
    // not written (modified songs, edited chord sheets) are given names
    // there; the former copies stay.
    std::vector<TMovedCopy> MoveUnwrittenCopiesTo(const std::string &folder);

    int32_t CurrentIndex = -1;
    int32_t AutoSaveMinutes = 2;
    std::string AutoSaveFolder;
    int32_t TempCounter = 0;

private:
    std::string TempFileNameOf(int32_t number) const;
    bool TempNameInUse(const std::string &name) const;
    TConfigFile *FSettings = nullptr;
    TAutoSaveClaims FClaims;
};
