// Building a new song from a whole-song template.

#include "songfiles/TLayout.h"

#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "engine/TrackConditions.h"
#include "scorelayout/THarmonicaLibrary.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TNotenMap.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTonartListe.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/SongResolution.h"
#include "songfiles/SongTrackSettings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t TemplateTrackType = 2;
constexpr uint8_t DrumTrackType = 1;
constexpr uint8_t TemplatePartBeatStyle = 1;
constexpr uint8_t ControlChangeStatus = 0xB0;
constexpr uint8_t DefaultPanController = 10;
constexpr uint8_t DefaultReverbController = 91;
constexpr int32_t MaxSongKey = 15;
constexpr int32_t MaxMidiValue = 127;
// Staff spacings of a template's staves.
constexpr int32_t GroupedStaffNext = 140;
constexpr int32_t FollowingStaffRaise = 20;
constexpr int32_t AccordionStaffNext = 175;
constexpr int32_t AccordionStaffText = 132;
// Note size of the section in template scale units.
constexpr double ScalePerNoteSize = 50.0;
// Bigger notes fit fewer bars into a line.
constexpr int32_t LargeScale = 110;
constexpr int32_t MediumScale = 90;
constexpr double LargeScaleBarDivisor = 1.35;
constexpr double MediumScaleBarDivisor = 1.2;

template <typename S>
auto LayoutApplySettingOf(const TLayoutDefaults &defaults, const S &setting)
    -> decltype(GetSetting(*defaults.Store, setting))
{
    using TValue = decltype(GetSetting(*defaults.Store, setting));
    return defaults.Store ? GetSetting(*defaults.Store, setting) : TValue(setting.Default);
}

// Clamps before narrowing: -5 becomes 0, where a bare cast would wrap it to 251, and 200 becomes
// 127.
uint8_t MidiValue(int32_t v)
{
    return uint8_t(std::clamp(v, int32_t(0), MaxMidiValue));
}

// Has to run before the tracks are set up, because SetUpTrack turns the bar count into ticks
// through the meter list made here. A PPQ that is not a song resolution leaves the song's own in
// place.
void ApplySongValues(const TLayout &t, TTapeSong &song)
{
    const int32_t ppq = IsSongResolution(t.PPQ) ? t.PPQ : song.ppQTickerRes;
    song.ppQTickerRes = ppq;
    TickerResolution().SetResolution(uint16_t(ppq));
    song.TaktArtList = std::make_unique<TTaktArtListe>(MakeMeter(t.MeterNum, t.MeterDen));
    song.TaktArtList->First()->Aufteilung = t.Grouping;
    song.TaktArtList->RecalcForResolution(uint16_t(ppq));
    song.MasterTempo = t.Tempo;
    // Keys outside 0 to 15 become 0; testing before the cast keeps 259 from turning into 3.
    song.TuneList->SetSongKey(uint8_t(t.Key >= 0 && t.Key <= MaxSongKey ? t.Key : 0));
}

bool IsDrumFamily(const ResolvedInstrument &found)
{
    return found.Family && found.Family->FamType == fkDrumSet;
}

// The note map a drum staff of the track would show, if any.
const TNotenMap *TemplateNoteMap(const TLayoutTrackObject &tt, const TLayoutDefaults &defaults)
{
    // Null without a map list or for an index outside it, so callers have to test the result.
    if (!defaults.NoteMaps || tt.MapIndex < 0 || tt.MapIndex >= defaults.NoteMaps->Count())
        return nullptr;
    return defaults.NoteMaps->Items(tt.MapIndex);
}

void AddMixerController(TTrackHeader &track, TPart &part, const TInstrLib &library, std::string_view name,
                        uint8_t fallback, int32_t value)
{
    const uint8_t controller = track.ControllerNumberByName(library, name, fallback);
    part.Ctrls->InsertEvent(0, ControlChangeStatus, controller, MidiValue(value));
}

// A resolve result above rrWave ends the method early: the track keeps the instrument, channel and
// type it got in SetUpTrack, and the part gets no pan or reverb events.
void BindInstrument(const TLayoutTrackObject &tt, TTrackHeader &track, TPart &part, const TInstrLib &library,
                    const TLayoutDefaults &defaults)
{
    ResolvedInstrument found;
    if (library.ResolveInstrDef(*tt.Instrument, found) > rrWave)
        return;
    track.Instrument = tt.Instrument->CreateCopy();
    track.MapNr = tt.MapIndex;
    track.TrackType = TemplateTrackType;
    // Two cases lead to a drum track: an instrument from a drum set family, or a note map staff on
    // any instrument. In the second case a map of kind nmDrumOld swaps the instrument for the
    // default metronome one, on the default output device or, without one, on the template's
    // device.
    if (IsDrumFamily(found) || tt.KeyType == KeyTypeNoteMap) {
        const TNotenMap *map = TemplateNoteMap(tt, defaults);
        if (map && map->Kind == nmDrumOld && !IsDrumFamily(found)) {
            const TOutDevice *device = library.GetDefaultOutDevice();
            track.Instrument = std::make_unique<TInstrDef>(device ? device->DevName : tt.Instrument->DeviceName,
                                                           std::string(Setting::MetronomeFamily.Default),
                                                           std::string(Setting::MetronomeInstrument.Default));
        }
        track.TrackType = DrumTrackType;
    }
    // Fitted once the instrument is final: after a swap the channel must suit the replacement, not
    // the template's instrument.
    track.MidiChannel = uint8_t(library.FitChannelToInstrDef(*track.Instrument, track.MidiChannel));
    track.SetVolumeAndSend(library, 0, MidiValue(tt.Volume), true);
    AddMixerController(track, part, library, "PanPot", DefaultPanController, tt.Pan);
    AddMixerController(track, part, library, "Reverb Depth", DefaultReverbController, tt.Reverb);
}

void SetUpTrack(const TLayout &t, const TLayoutTrackObject &tt, TTrackHeader &track, const TTapeSong &song,
                const TLayoutDefaults &defaults)
{
    track.Setup(tt.Name, TemplateTrackType, tt.Channel, 0, uint8_t(MidiValue(tt.Volume)), 0, tt.Instrument.get(),
                true);
    track.KeyTyp = uint8_t(std::clamp(tt.KeyType, int32_t(0), int32_t(MaxKeyType)));
    // The tick just before bar Bars + 1: with 32 bars, one less than the start of bar 33.
    const int32_t end = song.TaktArtList->BarToTick(t.Bars + 1) - 1;
    TPart *part = track.CreatePartSorted("A", 0, 0, t.Bars, TemplatePartBeatStyle, end);
    if (const TInstrLib *library = DeviceLibrary(); library && part)
        BindInstrument(tt, track, *part, *library, defaults);
}

// The staff gets its own copy of the map. With no map at that index it still becomes a note map
// staff, but its NoteMap, MapTyp and nMapLine stay as they were.
void ApplyNoteMapStaff(const TLayoutTrackObject &tt, TPrintTrackObject &staff, const TLayoutDefaults &defaults)
{
    staff.OldMapIndex = tt.MapIndex;
    staff.KeyType = KeyTypeNoteMap;
    if (const TNotenMap *map = TemplateNoteMap(tt, defaults)) {
        staff.NoteMap = TNotenMap::CreateCopy(*map);
        staff.MapTyp = map->Kind;
        staff.nMapLine = map->nLines;
    }
}

void ApplyAccordionStaff(const TLayoutTrackObject &tt, TPrintTrackObject &staff, TTapeSong &song)
{
    staff.OldMapIndex = tt.MapIndex;
    staff.WithHarmFont = true;
    staff.yNext = AccordionStaffNext;
    staff.yText = AccordionStaffText;
    const auto &library = HarmonicaLibrary();
    const THarmonicaLayout *layout = library ? library->GetLayout(tt.MapIndex) : nullptr;
    // Without a layout at that index the key type returns to 0 on staff and track alike, so that
    // the two agree, and the track's instrument is left alone.
    if (!layout) {
        staff.KeyType = 0;
        staff.OldMapIndex = 0;
        song.Track(staff.TrackNr)->KeyTyp = 0;
        return;
    }
    staff.HarmonicaLayout = THarmonicaLayout::CreateCopy(*layout);
    staff.MapTyp = mtHarmonica;
    TTrackHeader &track = *song.Track(staff.TrackNr);
    // Replaces the instrument set in SetUpTrack, so the rebinding has to come after it.
    track.Instrument = std::make_unique<TInstrDef>(layout->Device[0], layout->Family[0], layout->Instr[0]);
    if (const TInstrLib *instruments = DeviceLibrary())
        RebindTracksToMainDevice(song, *instruments, staff.TrackNr);
}

// Pairs template track i with the staff of song track i + 7. Staves are looked up by track number;
// a track without one is skipped, and previousToNext then carries over to the next staff found.
void ApplyStaffValues(const TLayout &t, TScoreData &layout, TTapeSong &song, const TLayoutDefaults &defaults)
{
    const TPrintTrackList &staves = *layout.PrintSection->PrintTrackList;
    bool previousToNext = false;
    for (std::size_t i = 0; i < t.Tracks.size(); ++i) {
        const TLayoutTrackObject &tt = *t.Tracks[i];
        TPrintTrackObject *staff = staves.FindTrack(int(i) + TemplateFirstSongTrack);
        if (!staff)
            continue;
        // The sign is reversed: a Transposition of 2 gives the staff -2.
        staff->Transpose = -tt.Transposition;
        if (i == 0) {
            staff->GlobSymb = LayoutApplySettingOf(defaults, Setting::FirstStaffParts);
            staff->FromMeta = LayoutApplySettingOf(defaults, Setting::FirstStaffPartsFromMeta);
            staff->Volten = LayoutApplySettingOf(defaults, Setting::FirstStaffRepeatEndings);
        } else {
            staff->yFirst -= FollowingStaffRaise;
        }
        staff->SmallNote = !tt.NormalNotes;
        // Reads the flag of the track before, so previousToNext may be updated only after this
        // line. With ToNextFlag on the first of two tracks, staff 1 gets ToNext and staff 2
        // FromLast.
        staff->FromLast = previousToNext;
        if (tt.ToNextFlag) {
            staff->ToNext = true;
            if (t.Tracks.size() > 1)
                staff->yNext = GroupedStaffNext;
        }
        previousToNext = tt.ToNextFlag;
        // Runs after the grouping above, so an accordion staff ends with yNext 175 even where
        // ToNextFlag had set 140.
        if (tt.KeyType == KeyTypeNoteMap)
            ApplyNoteMapStaff(tt, *staff, defaults);
        else if (tt.KeyType == KeyTypeAccordion)
            ApplyAccordionStaff(tt, *staff, song);
    }
}

// Meant for a freshly built layout: BarsPLine is derived from its present value, so at scales from
// 90 up a second call would divide it again.
void ApplyPageValues(const TLayout &t, TScoreData &layout)
{
    TPrintSectionData &section = *layout.PrintSection;
    if (section.PrintTrackList->Count() == 1)
        section.GroupAllways = false;
    layout.TM = t.TM;
    layout.BM = t.BM;
    layout.LM = t.LM;
    layout.RM = t.RM;
    section.FirstHH = t.FirstHH;
    section.NextHH = t.NextHH;
    section.FoodHigh = t.FoodHigh;
    section.NotSize = t.Scale / ScalePerNoteSize;
    section.NotSpace = t.Spacing == 0 || t.Spacing == 2 || t.Spacing == 3 ? t.Spacing : 1;
    section.SwingOn = t.ViewFlag2;
    section.MFonts = t.FontName;
    // Packs two flags into bits: FontFlag1 counts 2, FontFlag2 counts 1, both together 3.
    section.MFontStyle = uint8_t((t.FontFlag1 ? 2 : 0) + (t.FontFlag2 ? 1 : 0));
    // The larger limit must be tested first, as 110 also meets the second one. From 6 bars per
    // line, scale 110 gives 6 / 1.35 = 4.44, rounded to 4; scale 104 gives 6 / 1.2 = 5; below 90
    // the 6 stays.
    if (t.Scale >= LargeScale)
        section.BarsPLine = int32_t(std::nearbyint(section.BarsPLine / LargeScaleBarDivisor));
    else if (t.Scale >= MediumScale)
        section.BarsPLine = int32_t(std::nearbyint(section.BarsPLine / MediumScaleBarDivisor));
}

} // namespace

void TLayout::ApplyToSong(TTapeSong &song, const TLayoutDefaults &defaults) const
{
    ApplySongValues(*this, song);
    // Tracks after the 58th are left out: index 0 goes to song track 7, index 57 to track 64.
    for (std::size_t n = 0; n < Tracks.size() && n < std::size_t(TemplateMaxTracks); ++n)
        SetUpTrack(*this, *Tracks[n], *song.Track(int(n) + TemplateFirstSongTrack), song, defaults);

    // Both layouts are made from the song, so the tracks must be set up by now. Only the one built
    // with false then receives the template's title, staff and page values.
    TScoreData *layout = BuildScoreLayout(song, false, defaults);
    BuildScoreLayout(song, true, defaults);
    if (!layout)
        return;
    layout->PrintSection->Ti1 = Titel;
    layout->PrintSection->AllaBreve = LayoutFlag != 0;
    ApplyStaffValues(*this, *layout, song, defaults);
    ApplyPageValues(*this, *layout);
}
