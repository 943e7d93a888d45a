/*
 * Checks the operations that work across a song's tracks: scaling volumes, soloing, finding
 * library instruments for tracks, and putting the song's global sysex messages into a part. The
 * tests set up a few slots of a new song by hand, call the operation and read the track headers or
 * parts back. Slots left alone matter too, as they show what an operation must not touch. Where
 * instruments are looked up, a small test library decides what counts as known.
 */
#include "songfiles/SongTrackSettings.h"

#include "SongFixture.h"
#include "devices/TInstrLib.h"
#include "engine/TrackConditions.h"
#include "song/TSysexCounterColl.h"

#include <gtest/gtest.h>

#include <limits>

namespace song_track_settings_test {

namespace {

void UseTrack(TTapeSong &song, int n, int channel, const TInstrDef &instrument)
{
    // Callers pass a temporary instrument that ends with their statement, so Setup must not hold
    // on to this pointer.
    song.Track(n)->Setup("T", 0, uint8_t(channel), 0, 100, 0, &instrument, false);
}

} // namespace

TEST(SongTrackSettings, ScaleVolumeByPercent)
{
    constexpr int32_t Huge = std::numeric_limits<int32_t>::max();
    // The two percentages are added before they are applied: 100 with -30 and -20 gives 50, where
    // one after the other would give 56. The change is rounded, halves to even, and not the sum:
    // 25 + 2.5 gives 27 and 35 + 3.5 gives 39. Results stay within 0 to 127, and two Huge values
    // must not overflow when added.
    struct TCase {
        int32_t volume, percent, extra;
        int result;
    } cases[] = {{100, -50, 0, 50}, {100, 50, 0, 127}, {0, -200, 0, 0},    {25, 10, 0, 27},
                 {35, 10, 0, 39},   {100, -30, -20, 50}, {80, 10, 10, 96}, {60, -200, 0, 0},
                 {100, Huge, Huge, 127}, {100, -Huge, -Huge, 0}, {64, 0, 0, 64}};
    for (const TCase &c : cases)
        EXPECT_EQ(ScaleVolumeByPercent(c.volume, c.percent, c.extra), c.result)
            << c.volume << " " << c.percent << " " << c.extra;
}

TEST(SongTrackSettings, MasterVolumeDeltaScalesEveryUsedTrack)
{
    auto lib = MakeTestInstrumentLibrary();
    TTapeSong song("x.tsn");
    // No instrument is given here; the volume of 90 alone is what the delta halves to 45.
    song.Track(3)->Setup("T", 0, 2, 0, 90, 0, nullptr, false);
    SetMasterVolumeDelta(song, *lib, -50);
    EXPECT_EQ(song.MasterDelta, -50);
    EXPECT_EQ(song.Track(1)->CurrentVolume, 50);
    EXPECT_EQ(song.Track(3)->CurrentVolume, 45);
    EXPECT_EQ(song.Track(3)->MasterVolumeChange, -50);
    // Track 4 is not in use, so the delta passes it by.
    EXPECT_EQ(song.Track(4)->MasterVolumeChange, 0);
}

TEST(SongTrackSettings, SoloSetAndCleared)
{
    auto lib = MakeTestInstrumentLibrary();
    struct TCase {
        const char *what;
        bool alsoBoost;
        bool changed;
        uint8_t boostAfter; // track 4's boost after clearing
    } cases[] = {{"solo only", false, true, 0}, {"with boost", true, true, 0}};
    for (const TCase &c : cases) {
        TTapeSong song("x.tsn");
        // Both flags start on the wrong tracks: soloing track 3 must take its own hide flag away
        // and remove the boost from track 4.
        song.Track(4)->Condition = NTC_BoostTrack;
        song.Track(3)->Condition = NTC_SoloHide;
        SetSoloTrack(song, *lib, 3);
        EXPECT_EQ(song.SoloTrack, 3) << c.what;
        for (int n = 1; n <= TrackSlotCount; ++n) {
            EXPECT_EQ(bool(song.Track(n)->Condition & NTC_SoloHide), n != 3) << c.what << " " << n;
            EXPECT_FALSE(song.Track(n)->Condition & NTC_BoostTrack) << c.what << " " << n;
        }
        // SetSoloTrack has just removed the boost, so it is put back to give ClearSolo one to
        // remove or keep.
        song.Track(4)->Condition |= NTC_BoostTrack;
        EXPECT_EQ(ClearSolo(song, c.alsoBoost), c.changed) << c.what;
        EXPECT_EQ(song.SoloTrack, -1) << c.what;
        for (int n = 1; n <= TrackSlotCount; ++n)
            EXPECT_FALSE(song.Track(n)->Condition & NTC_SoloHide) << c.what << " " << n;
        EXPECT_EQ(song.Track(4)->Condition & NTC_BoostTrack, c.alsoBoost ? 0 : NTC_BoostTrack) << c.what;
        // Hiding and showing must leave the NTC_None bits alone: track 1 has none of them, while
        // track 5, which this test never sets up, keeps them.
        EXPECT_EQ(song.Track(1)->Condition & NTC_None, 0) << c.what;
        EXPECT_EQ(song.Track(5)->Condition & NTC_None, NTC_None) << c.what;
    }
    // One flag cleared is no change worth reporting.
    TTapeSong song("x.tsn");
    // The result depends on how many flags were cleared: in the loop above all slots but track 3
    // carried one, here a single slot does.
    song.Track(2)->Condition = NTC_SoloHide;
    EXPECT_FALSE(ClearSolo(song, true));
    // Nothing is left to clear now, and the answer is the same.
    EXPECT_FALSE(ClearSolo(song, true));
}

TEST(SongTrackSettings, RebindTrackInstruments)
{
    auto lib = MakeTestInstrumentLibrary();
    TTapeSong song("x.tsn");
    // A piano on channel 9 must give way to the drumset, because the channel outweighs the stored
    // family.
    UseTrack(song, 2, 9, TInstrDef(OutputDeviceName, "Piano", "acoustic Grand Piano"));
    // This family is not found in the library, so the track ends up with the grand piano.
    UseTrack(song, 3, 0, TInstrDef(OutputDeviceName, "Harfen", "Harfe"));
    UseTrack(song, 4, 0, TInstrDef(OutputDeviceName, "Strings", "Strings 2"));
    UseTrack(song, 5, 9, TInstrDef(OutputDeviceName, "GM Drumset", "Standard"));
    UseTrack(song, 6, 8, TInstrDef("Setup-Viror-Style", "Bass", "x"));
    RebindTrackInstruments(song, *lib);
    const TTrackHeader &drums = *song.Track(2);
    EXPECT_EQ(drums.Instrument->FamilyName, "GM Drumset");
    EXPECT_EQ(drums.KeyTyp, 8);
    EXPECT_EQ(drums.TrackType, 1);
    // The colour follows the instrument found: 15 for this replaced drum track, 0 for Piano and 2
    // for Strings.
    EXPECT_EQ(drums.FamilyColorNr, PresetTrackColor(15));
    EXPECT_EQ(song.Track(3)->Instrument->FamilyName, "Piano");
    EXPECT_EQ(song.Track(3)->Instrument->InstrName, "acoustic Grand Piano");
    EXPECT_EQ(song.Track(3)->FamilyColorNr, PresetTrackColor(0));
    EXPECT_EQ(song.Track(4)->Instrument->InstrName, "Strings 2");
    EXPECT_EQ(song.Track(4)->FamilyColorNr, PresetTrackColor(2));
    EXPECT_EQ(song.Track(5)->Instrument->InstrName, "Standard");
    // A style set-up track on channel 8 is a drum track too.
    EXPECT_EQ(song.Track(6)->KeyTyp, 8);
}

TEST(SongTrackSettings, RebindTracksToMainDevice)
{
    auto lib = MakeTestInstrumentLibrary();
    TTapeSong song("x.tsn");
    UseTrack(song, 2, 0, TInstrDef("Weg", "Organ", "Orgel"));
    UseTrack(song, 3, 0, TInstrDef("Weg", "Harfen", "Harfe"));
    UseTrack(song, 4, 9, TInstrDef("Weg", "Jazz", "Jazz"));
    UseTrack(song, 5, 9, TInstrDef("Weg", "GM Drumset", "Standard"));
    // The same instrument as on track 2, to show that a call for track 2 alone leaves it on its
    // old device.
    UseTrack(song, 6, 0, TInstrDef("Weg", "Organ", "Orgel"));
    RebindTracksToMainDevice(song, *lib, 2);
    EXPECT_EQ(song.Track(2)->Instrument->DeviceName, OutputDeviceName);
    // The family is known but the name in it is not, so the track stays in Organ and takes "Organ
    // 1".
    EXPECT_EQ(song.Track(2)->Instrument->InstrName, "Organ 1");
    EXPECT_EQ(song.Track(2)->FamilyColorNr, PresetTrackColor(1));
    EXPECT_EQ(song.Track(6)->Instrument->DeviceName, "Weg");
    // -1 stands for all tracks, so track 6 is moved this time.
    RebindTracksToMainDevice(song, *lib, -1);
    EXPECT_EQ(song.Track(3)->Instrument->FamilyName, "Piano");
    EXPECT_EQ(song.Track(3)->Instrument->InstrName, "acoustic Grand Piano");
    EXPECT_EQ(song.Track(4)->Instrument->FamilyName, "GM Drumset");
    // An unknown family on channel 9 falls back to the drumset with no instrument name and colour
    // 15; track 5 matches by name, keeps "Standard" and gets colour 0.
    EXPECT_EQ(song.Track(4)->Instrument->InstrName, "");
    EXPECT_EQ(song.Track(4)->FamilyColorNr, PresetTrackColor(15));
    EXPECT_EQ(song.Track(5)->Instrument->InstrName, "Standard");
    EXPECT_EQ(song.Track(5)->FamilyColorNr, PresetTrackColor(0));
    EXPECT_EQ(song.Track(6)->Instrument->DeviceName, OutputDeviceName);
}

TEST(SongTrackSettings, GlobalSysexMovesIntoAPartBeforeTheFirst)
{
    // firstBar counts from 0, and a new part fills the bars before it: at 480 in 3/4 a bar is 1440
    // ticks, so two bars end at 2879. With firstBar 0 there is no room in front, and the end is
    // that of the existing four bars.
    struct TCase {
        uint16_t resolution;
        uint16_t meter;
        int32_t firstBar;
        bool newPart;
        int32_t endTick;
    } cases[] = {{96, MakeMeter(4, 4), 2, true, 2 * 384 - 1},
                 {480, MakeMeter(4, 4), 3, true, 3 * 1920 - 1},
                 {480, MakeMeter(3, 4), 2, true, 2 * 1440 - 1},
                 {96, MakeMeter(4, 4), 0, false, 4 * 384 - 1}};
    for (const TCase &c : cases) {
        TResolutionGuard guard;
        TickerResolution().SetResolution(c.resolution);
        TTapeSong song("x.tsn");
        song.ppQTickerRes = c.resolution;
        song.TaktArtList = std::make_unique<TTaktArtListe>(c.meter);
        // The list was just replaced, so it has to learn the resolution before parts are placed by
        // bar.
        song.TaktArtList->RecalcForResolution(c.resolution);
        song.BeatStyle = 3;
        MoveGlobalSysexToPart(song); // no track with parts: nothing happens
        AddTrackPart(song, 2, 0, 0, 4);
        // Two tracks have parts, and the message is expected in this later one even when both
        // start at bar 0.
        AddTrackPart(song, 6, 0, c.firstBar, 4);
        const uint8_t data[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
        song.SysExColl->Add(TSysexCounter::Create(0, TSysexMsg(data, sizeof data)));
        MoveGlobalSysexToPart(song);
        const TPartList &parts = *song.Track(6)->PartList;
        ASSERT_EQ(parts.Count(), c.newPart ? 2 : 1) << c.resolution;
        const TPart &p = *parts.First();
        EXPECT_EQ(p.PartName, c.newPart ? "SysexMSG" : "P") << c.resolution;
        EXPECT_EQ(p.StartTaktNr, 0) << c.resolution;
        EXPECT_EQ(p.PartStart, 0) << c.resolution;
        EXPECT_EQ(p.PartEnd, c.endTick) << c.resolution << " " << int(MeterNumerator(c.meter));
        if (c.newPart) {
            EXPECT_EQ(p.TaktNum, c.firstBar);
            EXPECT_EQ(p.BeatStyle, 3);
            // The new part ends right before the old one, with no gap or overlap.
            EXPECT_EQ(p.PartEnd + 1, parts[1]->PartStart);
        }
        ASSERT_EQ(p.Sysex->Count(), 1);
        EXPECT_TRUE(song.Track(2)->PartList->First()->Sysex->Empty());
        // The part has gained a message, yet the global list still counts one.
        EXPECT_EQ(song.SysExColl->Count(), 1);
    }
}

TEST(SongTrackSettings, GlobalSysexFromTheFirstPartsStartGoesIntoThatPart)
{
    // Each message lies within its part: the part made before the first one
    // ends where that one starts.
    TResolutionGuard guard;
    TickerResolution().SetResolution(96);
    TTapeSong song("x.tsn");
    // Read again after a part is put in front of it, so the list must keep its parts at a fixed
    // address.
    TPart &first = AddTrackPart(song, 3, 0, 2, 4);
    const uint8_t data[] = {0xF0, 0x43, 0x10, 0xF7};
    for (int32_t tick : {10, first.PartStart, first.PartStart + 50})
        song.SysExColl->Add(TSysexCounter::Create(tick, TSysexMsg(data, sizeof data)));
    MoveGlobalSysexToPart(song);
    const TPartList &parts = *song.Track(3)->PartList;
    ASSERT_EQ(parts.Count(), 2);
    ASSERT_EQ(parts[0]->Sysex->Count(), 1);
    EXPECT_EQ(parts[0]->Sysex->Items(0)->Tick, 10);
    ASSERT_EQ(first.Sysex->Count(), 2);
    // Ticks in a part count from its start. The part begins at 2 * 384 = 768, so global 768
    // becomes 0 and 818 becomes 50; a message exactly on the start belongs to the existing part.
    EXPECT_EQ(first.Sysex->Items(0)->Tick, 0);
    EXPECT_EQ(first.Sysex->Items(1)->Tick, 50);
}

} // namespace song_track_settings_test
