#pragma once
// Builds the engine's play schedule from a song: its play record (ranges,
// tempo and meter lists, activity ring) and its 64 tracks.  The engine
// then plays from that snapshot and never reads the song.
//
// Each track's events are kept sorted per track between builds; after an
// edit during playback only the tracks reported as changed are read again
// and spliced into the previous schedule.
//
// What a track plays: the note, controller and system-exclusive events of
// its parts at PartStart + list tick, on the track's channel and on the port
// of its instrument's device, notes moved by the track's transposition.
// Events after a part's last tick (PartEnd) are left out, except note-offs,
// which end at the tick after the part so that no note hangs.  Parts marked
// hidden (pcHidePart) and unused slots play nothing.  At one tick a track
// sends its system-exclusive events, then its controllers, then note-offs,
// then note-ons; tracks follow each other by number.

#include "song/TTapeSong.h"

#include <array>
#include <memory>
#include <vector>

class TSongScheduleBuilder {
public:
    TSongScheduleBuilder() = default;

    // Reads every track.  The play record should be prepared
    // (TTapeSong::PreparePlayRecord); an unprepared one plays the whole song
    // from tick 0.  The library gives each track's port (port 0 without it
    // or for a device it does not know).
    std::shared_ptr<TPlaySchedule> Build(const TTapeSong &song, const TInstrLib *library,
                                         const TMetronomeSetup &metronome = {});

    // The song was edited: the events of that track must be read again
    // (also after its channel, transposition or instrument changed).  A
    // change of condition alone (mute, solo) needs no call.
    void TrackChanged(int trackNr);
    void AllTracksChanged();
    // A schedule from the changed tracks and the previous build; every
    // other value (ranges, tempos, meters, conditions) is taken anew.
    std::shared_ptr<TPlaySchedule> Rebuild(const TTapeSong &song, const TInstrLib *library,
                                           const TMetronomeSetup &metronome = {});

    // The port a track plays on.
    static uint8_t TrackPort(const TTrackHeader &track, const TInstrLib *library);
    // Each track's volume controller and the percentage its volume events
    // change by: the master delta and the boost in force.
    static TTrackVolumeChanges TrackVolumeChanges(const TTapeSong &song, const TInstrLib *library);

private:
    struct TTrackEvents {
        std::vector<TScheduleEvent> Events; // Sysex indexes count in Sysex
        std::vector<std::vector<uint8_t>> Sysex;
        bool Valid = false;
    };
    void ReadTrack(const TTrackHeader &track, int trackNr, const TInstrLib *library, TTrackEvents &out) const;
    void FillSongValues(const TTapeSong &song, const TInstrLib *library, const TMetronomeSetup &metronome,
                        TPlaySchedule &s) const;
    void MergeAll(TPlaySchedule &s);
    void Splice(const TPlaySchedule &previous, const std::vector<int> &changed, TPlaySchedule &s) const;
    void CollectSysex(TPlaySchedule &s, std::array<uint32_t, 65> &offsets) const;
    std::shared_ptr<TPlaySchedule> NewSchedule();
    void Retire(std::shared_ptr<TPlaySchedule> schedule);

    std::array<TTrackEvents, 65> FTracks;     // by track number 1..64
    std::array<uint32_t, 65> FSysexOffsets{}; // of the previous build
    std::shared_ptr<TPlaySchedule> FPrevious;
    // Schedules handed out before, whose storage a build takes over once the
    // engine has let them go: a build then writes into memory it already
    // touched instead of faulting in megabytes of fresh pages.
    std::vector<std::shared_ptr<TPlaySchedule>> FRetired;
    std::vector<TScheduleEvent> FSortBuffer;
    std::vector<uint32_t> FSortBuckets;
};
