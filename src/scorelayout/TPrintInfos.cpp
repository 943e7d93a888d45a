/*
 * Builds and holds three program-wide print-settings records. Each start function takes the common
 * values and adds its own, and one shared set, created on first use, keeps the results. The
 * accessors return references into that set, so a change made through one is seen by every later
 * reader. Loading from the settings overwrites only part of a record.
 */
#include "scorelayout/TPrintInfos.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"

namespace {

// What the three records share; each start function sets its own values.
TPrintInfos CommonStart()
{
    TPrintInfos p;
    p.Field3 = 54;
    p.Field4 = 1;
    p.Field10 = 4;
    p.Field11 = 4;
    p.Field19 = 1;
    p.Field20 = 1;
    p.Field22 = 1;
    p.Field24 = 4;
    p.NoteSize = 1.0;
    p.Field27 = 1;
    return p;
}

// The member initializers call the start functions, so making a set is enough to get all start
// values; Records and ResetPrintInfos both rely on this.
struct TPrintInfoSet {
    TPrintInfos Default = DefaultPrintInfosStart();
    TPrintInfos Second = SecondPrintInfosStart();
    TPrintInfos Third = ThirdPrintInfosStart();
};

TPrintInfoSet &Records()
{
    static TPrintInfoSet set;
    return set;
}

} // namespace

TPrintInfos DefaultPrintInfosStart()
{
    TPrintInfos p = CommonStart();
    p.Title = "Noname";
    p.Chords = 1;
    p.Lyrics = 1;
    p.yFirst = 85;
    p.ySec = 160;
    p.Field14 = 180;
    p.yChord = 45;
    p.yNext = 140;
    p.yToNextSys = 100;
    p.FirstHeaderHeight = 320;
    p.Field23 = 1;
    p.yText = 120;
    return p;
}

TPrintInfos SecondPrintInfosStart()
{
    TPrintInfos p = CommonStart();
    p.Title = "Noname";
    p.Chords = 1;
    p.yFirst = 140;
    p.ySec = 210;
    p.Field14 = 150;
    p.yChord = 85;
    p.yNext = 140;
    p.yToNextSys = 100;
    p.FirstHeaderHeight = 150;
    p.yText = 130;
    return p;
}

TPrintInfos ThirdPrintInfosStart()
{
    // Sets no title and no chord, lyric or verse flag, so these stay empty and 0.
    TPrintInfos p = CommonStart();
    p.yFirst = 100;
    p.ySec = 170;
    p.Field14 = 150;
    p.yChord = 45;
    p.yNext = 120;
    p.yToNextSys = 200;
    p.FirstHeaderHeight = 200;
    p.yText = 180;
    return p;
}

TPrintInfos &DefaultPrintInfos() { return Records().Default; }
TPrintInfos &SecondPrintInfos() { return Records().Second; }
TPrintInfos &ThirdPrintInfos() { return Records().Third; }

// Assigns into the existing set, so references handed out earlier stay valid and see the start
// values again.
void ResetPrintInfos() { Records() = TPrintInfoSet{}; }

void LoadPrintInfoDefaults(TConfigFile &store, TPrintInfos &infos)
{
    // Title, FirstHeaderHeight, NoteSize and the numbered fields are not touched and keep what the
    // record held before.
    infos.yFirst = GetSetting(store, Setting::TrackYFirst);
    infos.yNext = GetSetting(store, Setting::TrackYNext);
    infos.ySec = GetSetting(store, Setting::TrackYSec);
    infos.yToNextSys = GetSetting(store, Setting::PageSystemDist);
    infos.yChord = GetSetting(store, Setting::TrackYChord);
    infos.yText = GetSetting(store, Setting::TrackYText);
    infos.Chords = GetSetting(store, Setting::FirstStaffChords) ? 1 : 0;
    infos.Lyrics = GetSetting(store, Setting::FirstStaffLyrics) ? 1 : 0;
    infos.Verses = GetSetting(store, Setting::FirstStaffVerses) ? 1 : 0;
}

void LoadPrintInfoDefaults()
{
    if (ProgramSettings)
        LoadPrintInfoDefaults(*ProgramSettings, DefaultPrintInfos());
}
