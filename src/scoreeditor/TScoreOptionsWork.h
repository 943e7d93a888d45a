#pragma once
// The working copies of the score options dialog: one score layout's print
// section, line corrections and page block, the song key and the sound
// settings of the listed tracks.  The option pages edit these copies; only
// Apply hands them to the layout and tells what changed, so cancelling
// leaves the song untouched.

#include "scorelayout/LayoutIni.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPrintSectionData.h"
#include "song/TTrackEditHost.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TConfigFile;
class TInstrLib;
class TScoreData;
class TTapeSong;

// Sound settings of one song track as the dialog lists it.
struct TTrackSettingsCopy {
    std::string Name;
    int TrackNr = 0;
    int Channel = 0;
    int Volume = 0;
    int PanValue = NoControllerValue, ReverbValue = NoControllerValue, ChorusValue = NoControllerValue;
    std::string DeviceName, BankName, InstrumentName;
    uint8_t Condition = 0;
    bool ReloadVolume = false;
    uint8_t StaffKind = 0;
    uint8_t TrackType = 0;
    bool Changed = false;

    static constexpr int NoControllerValue = 255;
    bool SameSound(const TTrackSettingsCopy &other) const;
};

// What adding a staff did.
enum class TAddStaffResult { Added, Refused, Nothing };

class TScoreOptionsWork {
public:
    TScoreOptionsWork();
    ~TScoreOptionsWork();

    // Fills the copies from the layout.  With a store the staff defaults
    // for new staves come from the settings, else they stay false and 0.
    void Load(TTapeSong *song, TScoreData *layout, const std::string &name, bool lineScore, TConfigFile *defaults,
              int layoutIndex, const TInstrLib *library);
    // Compares the copies with the layout and the song, hands the copies
    // over when anything differs and returns the change level (0: none).
    // Each track copy's Changed tells whether it differs from its track.
    int Apply(const std::string &newName, std::string &name, bool &tracksChanged);

    int FindTrackRecord(int trackNr) const;
    bool HasSong() const { return Song != nullptr; }
    bool HasSection() const { return Section != nullptr; }
    int StaffCount() const;
    TPrintTrackObject *Staff(int index) const;
    // The key a staff shows: the song key transposed by the staff.
    int StaffKey(const TPrintTrackObject &staff) const;

    // Staff list edits of the arrangement page.
    TAddStaffResult AddStaff(int copyIndex);
    bool RemoveStaff(int index);
    bool MoveStaff(int from, int to);
    TAddStaffResult ExchangeStaff(int staffIndex, int copyIndex);
    // A new track for the song, listed as a copy; -1 when no slot is free.
    int AddNewTrack(const TInstrLib *library);
    // False (nothing changed) when a layout of the song shows the track.
    bool ToggleDeleteMark(int copyIndex);
    bool CanMarkForDeletion(int copyIndex) const;
    void MarkPending(const TPrintTrackObject *staff) { FPending.insert(staff); }

    TTapeSong *Song = nullptr;
    TScoreData *Layout = nullptr;
    std::string Name;
    int LayoutIndex = 0;
    bool LineScoreMode = false;
    int PreselectedEntry = -1;
    int SongKey = 0;
    TLayoutPageRecord Page;
    std::unique_ptr<TPrintSectionData> Section;
    std::unique_ptr<TLineInfoList> Lines;
    std::vector<TTrackSettingsCopy> Tracks;
    TStaffDefaults StaffDefaults;
    bool ExtendedChanged = false;

private:
    bool SectionDiffers(const TPrintSectionData &old) const;
    bool StavesDiffer(const TPrintSectionData &old);
    bool TrackDiffers(const TTrackSettingsCopy &copy) const;
    void AssignLowerStaff(const TPrintTrackObject &staff) const;
    TTrackSettingsCopy CopyOfTrack(const class TTrackHeader &track) const;
    bool Refused(int copyIndex) const;

    const TInstrLib *FLibrary = nullptr;
    std::set<const TPrintTrackObject *> FPending;
};

// Writes the changed track copies into the song as one undo step handed to
// the host: names, channels, volumes, on/off, instruments and notation
// kinds, and pan, reverb and chorus through the host's controller edit; a
// copy of an unused slot sets the slot up as a new track, one marked for
// deletion deletes its track.
void ApplyTrackCopies(TTapeSong &song, const std::vector<TTrackSettingsCopy> &copies, const TTrackEditHost &host);

// The note-on events of the track's parts below the split key go to the
// lower staff of the layout part.
void AssignLowerStaffBySplit(TTapeSong &song, int trackNr, int layoutPart, int splitKey);
