#include "songfiles/SongLayouts.h"

#include "engine/TrackConditions.h"
#include "scorelayout/TPrintInfos.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TAttributeList.h"
#include "song/TMidiCounterColl.h"
#include "song/TNotenMap.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "songfiles/PartNoteKeys.h"
#include "songfiles/TRegisterCollection.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr uint8_t DrumChannel = 9;
constexpr uint8_t KeyTypeDrums = KeyTypeNoteMap;
constexpr int32_t MinLayoutBars = 10;
constexpr std::string_view SequencerLayoutName = "SequenzerNotation";
constexpr std::string_view DefaultRegisterName = "Arrange";

// The staff of a song without any: one instrument track with a part of
// 36 bars.
constexpr int FallbackTrackNr = 7;
constexpr int32_t FallbackPartBars = 36;
constexpr uint8_t FallbackTrackType = 2;
constexpr uint8_t FallbackVolume = 100;
constexpr uint8_t FallbackChannel = 1;
constexpr uint8_t FallbackBeatStyle = 1;

// Drum staves and the staff distances a part's key range chooses.
constexpr int32_t DrumFirst = 80, DrumNext = 120;
constexpr int32_t NarrowNext = 80, HighFirst = 120;
constexpr uint8_t GrandStaffSplitKey = 54;
// The single staff of a low range.
constexpr uint8_t KeyTypeLow = 2;
// The layout part a new layout's notes keep their voices under.
constexpr int32_t MainLayoutPart = 0;
// A score of this many staves names them on its first page.
constexpr int MinNamedStaves = 2;
// Kuvelo staves leave room for the button labels under the staff.
constexpr int32_t KuveloMinNext = 200, KuveloTextAbove = 100;

// The single-staff clefs a part's notes choose from, in the order in
// which a tie goes: treble, bass, alto.  Guitars are written in treble with
// the octave below where their notes fit it, the alto clef is the viola's.
constexpr uint8_t KeyTypeTreble = 0, KeyTypeTrebleOctaveDown = 3, KeyTypeAlto = 6;
struct TClefLines {
    uint8_t KeyType;
    int Bottom, Top; // keys of the bottom and top line
};
constexpr TClefLines ClefChoices[] = {
    {KeyTypeTreble, 64, 77},
    {KeyTypeLow, 43, 57},
    {KeyTypeAlto, 53, 67},
};
constexpr std::size_t AltoChoice = 2;
// The guitar's clef: the treble staff an octave below, counted apart from
// the choices above, which it joins for guitars alone.
constexpr TClefLines GuitarClef = {KeyTypeTrebleOctaveDown, 52, 65};
// The instruments of General MIDI programs that have a clef of their own:
// guitars, the viola, the low strings and the basses.
constexpr uint8_t FirstGuitar = 24, LastBass = 39, Viola = 41, Cello = 42, Contrabass = 43;
constexpr uint8_t FirstBass = 32;
// Guitar notes are written an octave above their sound.
constexpr int GuitarOctave = 12;

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A guitar by its program, or by the track's name in a file that plays it
// on another program; a bass guitar is none.  The program outranks the
// name: a guitar named for the part it plays ("Bass-Accomp") is a guitar.
bool IsGuitar(const TTrackHeader &track)
{
    if (track.ProgramByte >= FirstGuitar && track.ProgramByte < FirstBass)
        return true;
    const std::string name = LowerCase(track.TrackName);
    if (name.find("bass") != std::string::npos || (track.ProgramByte >= FirstBass && track.ProgramByte <= LastBass))
        return false;
    constexpr std::string_view GuitarNames[] = {"guitar", "gitarre", "guitare", "chitarra", "gtr"};
    return std::any_of(std::begin(GuitarNames), std::end(GuitarNames),
                       [&](std::string_view g) { return name.find(g) != std::string::npos; });
}

bool PrefersBassClef(uint8_t program)
{
    return (program >= FirstBass && program <= LastBass) || program == Cello || program == Contrabass;
}

constexpr int HighestKey = part_note_keys::HighestKey;

int LedgerLinesOf(const TClefLines &clef, int key)
{
    const int step = DiatonicStep(key);
    const int below = DiatonicStep(clef.Bottom) - step, above = step - DiatonicStep(clef.Top);
    return std::max(0, std::max(below, above) / 2);
}

// The part's notes by key, and their number.
struct TNoteKeyCounts {
    std::array<int64_t, HighestKey + 1> ByKey{};
    int64_t Notes = 0;

    explicit TNoteKeyCounts(const TPart &part)
    {
        ForEachNoteKey(part, [&](int key) {
            ++Notes;
            ++ByKey[std::size_t(key)];
        });
    }
    int64_t LedgerLinesIn(const TClefLines &clef) const
    {
        int64_t count = 0;
        for (int key = 0; key <= HighestKey; ++key)
            count += ByKey[std::size_t(key)] * LedgerLinesOf(clef, key);
        return count;
    }
};

// A guitar reads the treble clef an octave down where its notes fit that
// staff: fewer ledger lines there than two a note (a part on its low
// strings, whose open E stands under three), or no more than in any other
// clef.  A bass line played on a guitar program does not: it stands three
// to five ledger lines under that staff on every note.
bool GuitarClefFits(const TPart &part)
{
    constexpr int64_t FittingLedgerLinesPerNote = 2;
    const TNoteKeyCounts keys(part);
    const int64_t guitar = keys.LedgerLinesIn(GuitarClef);
    return guitar < FittingLedgerLinesPerNote * keys.Notes || std::all_of(std::begin(ClefChoices), std::end(ClefChoices),
                                              [&](const TClefLines &c) { return guitar <= keys.LedgerLinesIn(c); });
}

// A part stays in the treble clef while its notes need fewer ledger lines
// there than one a note; below that a melody that dips under the staff
// reads best where it is.  Otherwise the clef whose staff needs the fewest
// (each note counted), a tie going to the instrument's clef, then to the
// treble clef.  The viola reads the alto clef unless the treble clef needs
// fewer; no other instrument is given it.
uint8_t ClefOfFewestLedgerLines(const TPart &part, uint8_t program)
{
    const TNoteKeyCounts keys(part);
    const int64_t notes = keys.Notes;
    int64_t counts[std::size(ClefChoices)] = {};
    for (std::size_t c = 0; c < std::size(ClefChoices); ++c)
        counts[c] = keys.LedgerLinesIn(ClefChoices[c]);
    if (program == Viola)
        return counts[0] < counts[AltoChoice] ? KeyTypeTreble : KeyTypeAlto;
    if (counts[0] < notes)
        return KeyTypeTreble;
    const bool bassFewer = counts[1] < counts[0] || (counts[1] == counts[0] && PrefersBassClef(program));
    return bassFewer ? KeyTypeLow : KeyTypeTreble;
}

TPrintTrackList &StavesOf(TScoreData &layout)
{
    if (!layout.PrintSection->PrintTrackList)
        layout.PrintSection->PrintTrackList = std::make_unique<TPrintTrackList>();
    return *layout.PrintSection->PrintTrackList;
}

bool HasParts(const TTrackHeader &t) { return !t.PartList->Empty(); }

// The song name without folder (either separator) and extension.
std::string TitleOfSongName(const std::string &name)
{
    const std::size_t slash = name.find_last_of("/\\");
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot > 0)
        file.erase(dot);
    return file;
}

// The two hands of one instrument on two tracks of one program ("Piano
// Treble" and "Piano Bass", "Organ RH" and "Organ LH"): a name and the word
// of its hand, last.
constexpr std::string_view UpperHands[] = {"treble", "rh", "right", "upper", "rechts", "r.h."};
constexpr std::string_view LowerHands[] = {"bass", "lh", "left", "lower", "links", "l.h."};

// The hand a name ends with (its index in the lists), and the name before
// it; -1 when it names no hand.
int HandOfName(const std::string &name, bool upper, std::string &instrument)
{
    const std::string lower = LowerCase(name);
    const std::size_t space = lower.find_last_of(' ');
    if (space == std::string::npos)
        return -1;
    std::string word = lower.substr(space + 1);
    std::erase(word, '(');
    std::erase(word, ')');
    const auto &hands = upper ? UpperHands : LowerHands;
    const auto at = std::find(std::begin(hands), std::end(hands), word);
    if (at == std::end(hands))
        return -1;
    instrument = lower.substr(0, lower.find_last_not_of(' ', space) + 1);
    return int(at - std::begin(hands));
}

bool AreTwoHands(const TTrackHeader &upper, const TTrackHeader &lower)
{
    std::string upperName, lowerName;
    const int hand = HandOfName(upper.TrackName, true, upperName);
    return hand >= 0 && hand == HandOfName(lower.TrackName, false, lowerName) && upperName == lowerName &&
           upper.ProgramByte == lower.ProgramByte;
}

// The staff of the lower hand that goes with the upper hand's staff i, -1
// when none does.
int LowerHandStaff(const TTapeSong &song, TPrintTrackList &staves, int i)
{
    const TPrintTrackObject &upper = *staves.Items(i);
    const TTrackHeader *a = song.Track(upper.TrackNr);
    if (!a || upper.KeyType == KeyTypeDrums || upper.FromLast || upper.ToNext)
        return -1;
    for (int j = i + 1; j < staves.Count(); ++j) {
        const TPrintTrackObject &lower = *staves.Items(j);
        const TTrackHeader *b = song.Track(lower.TrackNr);
        if (b && lower.KeyType != KeyTypeDrums && !lower.FromLast && !lower.ToNext && AreTwoHands(*a, *b))
            return j;
    }
    return -1;
}

// A new layout joins the staves of two hands of one instrument with the
// system bracket, as a grand staff stands; their bar numbers stand over
// the upper one.  In a layout whose order is free the lower hand's staff
// moves up under the upper one when other tracks lie between theirs; the
// sequencer's layout keeps the order its song gives.
void JoinTwoHandStaves(const TTapeSong &song, TScoreData &layout, bool keepOrder)
{
    TPrintTrackList &staves = StavesOf(layout);
    for (int i = 0; i + 1 < staves.Count(); ++i) {
        const int lower = LowerHandStaff(song, staves, i);
        if (lower < 0 || (keepOrder && lower != i + 1))
            continue;
        if (lower != i + 1) {
            staves.Move(lower, i + 1);
            layout.LineList->MoveStaffInAllLines(lower, i + 1);
        }
        staves.Items(i)->ToNext = true;
        staves.Items(i + 1)->FromLast = true;
        ++i;
    }
}

void MarkDrumTracks(TTapeSong &song)
{
    for (int n = 1; n <= TrackSlotCount; ++n)
        if (song.Track(n)->MidiChannel == DrumChannel)
            song.Track(n)->KeyTyp = KeyTypeDrums;
}

// The staff distances of a new staff: drum staves take their own, others
// ask their parts in order until one decides.
void ChooseStaffDistances(TTrackHeader &t, int32_t &yFirst, int32_t &yNext)
{
    if (t.KeyTyp == KeyTypeDrums) {
        yFirst = DrumFirst;
        yNext = DrumNext;
        return;
    }
    for (const auto &p : *t.PartList)
        if (FitStaffToPartRange(t, *p, yFirst, yNext))
            return;
}

TPrintTrackObject &AddDefaultStaff(TTapeSong &song, TTrackHeader &t, TScoreData &layout, int32_t yFirst, int32_t yNext,
                                   const TLayoutDefaults &d)
{
    const TPrintInfos &p = *d.PrintInfos;
    return AddPrintTrackForTrack(song, t, t.KeyTyp, yFirst, layout, p.yChord, p.yText, p.ySec, yNext, d);
}

int32_t AddDefaultLayoutStaves(TTapeSong &song, TScoreData &layout, const TLayoutDefaults &d)
{
    int32_t lastBar = 0;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        TTrackHeader &t = *song.Track(n);
        if (!t.ShowInMainScore)
            continue;
        if (!HasParts(t)) {
            t.ShowInMainScore = false;
            continue;
        }
        int32_t yFirst = d.PrintInfos->yFirst, yNext = d.PrintInfos->yNext;
        ChooseStaffDistances(t, yFirst, yNext);
        AddDefaultStaff(song, t, layout, yFirst, yNext, d);
        lastBar = std::max(lastBar, t.PartList->LastPartEndBar());
    }
    return lastBar;
}

int32_t AddKuveloLayoutStaves(TTapeSong &song, TScoreData &layout, const TLayoutDefaults &d)
{
    int32_t lastBar = 0;
    bool first = true;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        TTrackHeader &t = *song.Track(n);
        if (!t.ShowInMainScore)
            continue;
        if (t.MidiChannel != 0 || !HasParts(t)) {
            t.ShowInMainScore = false;
            continue;
        }
        int32_t yFirst = d.PrintInfos->yFirst, yNext = d.PrintInfos->yNext;
        ChooseStaffDistances(t, yFirst, yNext);
        yNext = std::max(yNext, KuveloMinNext);
        const TPrintInfos &p = *d.PrintInfos;
        AddPrintTrackForTrack(song, t, t.KeyTyp, yFirst, layout, p.yChord, yNext - KuveloTextAbove, p.ySec, yNext, d);
        lastBar = std::max(lastBar, t.PartList->LastPartEndBar());
        if (first) {
            LabelKuveloHarmonicaIn(song, layout, n, d);
            ApplyKuveloLayoutDefaults(layout);
            first = false;
        }
    }
    return lastBar;
}

void CopyStaffSettingsFromTrack(TPrintTrackObject &s, const TTrackHeader &t, const TLayoutDefaults &d)
{
    s.KeyType = t.KeyTyp;
    s.Transpose = t.Transpose;
    s.Chords = t.ChordsOn;
    s.Lyrics = t.LyricsOn;
    s.GitCH = t.GitiChordsOn;
    s.SplitKey = t.SplitKey;
    s.ShowNoteSymb = t.ShowNoteType;
    s.FromLast = t.FromLastLine;
    s.ToNext = t.ToNextLine;
    s.SmallNote = t.SmallNoten;
    s.SingleNote = t.ShowSingleNoten;
    if (t.KeyTyp == KeyTypeDrums && t.MapNr > 0 && d.NoteMaps)
        if (const TNotenMap *m = d.NoteMaps->GetNthByDrumSound(t.MapNr, true)) {
            s.NoteMap = TNotenMap::CreateCopy(*m);
            s.OldMapIndex = t.MapNr;
            s.MapTyp = m->Kind;
            s.nMapLine = m->nLines;
        }
}

int32_t AddStavesFromTrackList(TTapeSong &song, TScoreData &layout, std::string list, const TLayoutDefaults &d)
{
    int32_t lastBar = 0;
    for (int n = NextTrackNumberFromList(list); n != -1 && n <= TrackSlotCount; n = NextTrackNumberFromList(list)) {
        TTrackHeader *t = song.Track(n);
        if (!t)
            continue;
        TPrintTrackObject &s =
            AddPrintTrackForTrack(song, *t, t->KeyTyp, t->yFirst, layout, t->yChord, t->yText, t->ySec, t->yNext, d);
        CopyStaffSettingsFromTrack(s, *t, d);
        lastBar = std::max(lastBar, t->PartList->LastPartEndBar());
    }
    return lastBar;
}

int32_t AddStavesOfUsedTracks(TTapeSong &song, TScoreData &layout, const TLayoutDefaults &d)
{
    int32_t lastBar = 0;
    bool textsGiven = false;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        TTrackHeader &t = *song.Track(n);
        if ((t.Condition & NTC_None) || (n == 1 && !HasParts(t)))
            continue;
        t.ShowInMainScore = true;
        TPrintTrackObject &s =
            AddPrintTrackForTrack(song, t, t.KeyTyp, t.yFirst, layout, t.yChord, t.yText, t.ySec, t.yNext, d);
        s.KeyType = t.KeyTyp;
        s.Transpose = t.Transpose;
        s.SplitKey = t.SplitKey;
        s.Chords = s.Lyrics = s.GitCH = s.FromLast = s.ToNext = s.SmallNote = s.SingleNote = false;
        s.ShowNoteSymb = 0;
        if (!textsGiven && HasParts(t)) {
            s.Lyrics = s.Chords = true;
            textsGiven = true;
        }
        lastBar = std::max(lastBar, t.PartList->LastPartEndBar());
    }
    return lastBar;
}

int32_t AddSequencerLayoutStaves(TTapeSong &song, TScoreData &layout, const TLayoutDefaults &d)
{
    std::string trackList;
    if (!layout.ReadLayoutMetaTexts(*song.MetaEvents, trackList))
        return AddStavesFromTrackList(song, layout, trackList, d);
    MarkDrumTracks(song);
    return AddStavesOfUsedTracks(song, layout, d);
}

// The instrument staff of a song that shows nothing: track 7 with a part
// of 36 bars from the song start.  Returns the bar after its last part.
int32_t AddFallbackStaff(TTapeSong &song, TScoreData &layout, const TLayoutDefaults &d)
{
    TTrackHeader &t = *song.Track(FallbackTrackNr);
    t.Setup("Instrument", FallbackTrackType, FallbackChannel, 0, FallbackVolume, 0, nullptr, true);
    if (!HasParts(t)) {
        const int32_t endTick = song.TaktArtList->BarToTick(FallbackPartBars + 1) - 1;
        t.CreatePartSorted("A", 0, 0, FallbackPartBars, FallbackBeatStyle, endTick);
    }
    AddDefaultStaff(song, t, layout, d.PrintInfos->yFirst, d.PrintInfos->yNext, d);
    return t.PartList->LastPartEndBar();
}

TScoreData *BuildNewLayout(TTapeSong &song, bool sequencer, const TLayoutDefaults &d)
{
    auto layout = TScoreData::CreateDefault(stSongLayout, *d.PrintInfos, *d.Store);
    layout->PrintSection->Ti1 = SongTitle(song);
    song.MasterTempo = song.TempoAtTick(0);
    // The header names the tempo the music starts in: a file may set one at
    // tick 0 and change it before its first note.
    const int32_t firstNote = song.FirstNoteTick();
    layout->PrintSection->InsertTempoValue(firstNote == NoTick ? song.MasterTempo : song.TempoAtTick(firstNote));
    int32_t lastBar = 0;
    if (sequencer) {
        layout->PrintSection->TFirstPage = false;
        layout->PrintSection->Ti1 = SequencerLayoutName;
        lastBar = AddSequencerLayoutStaves(song, *layout, d);
    } else {
        MarkDrumTracks(song);
        if (song.KuveloSong) {
            layout->PrintSection->TFirstPage = false;
            lastBar = AddKuveloLayoutStaves(song, *layout, d);
        } else {
            lastBar = AddDefaultLayoutStaves(song, *layout, d);
            // Staves of several instruments are told apart by their names,
            // written beside the first line.
            if (StavesOf(*layout).Count() >= MinNamedStaves)
                layout->PrintSection->TFirstPage = true;
        }
    }
    if (StavesOf(*layout).Empty())
        lastBar = AddFallbackStaff(song, *layout, d);
    JoinTwoHandStaves(song, *layout, sequencer);
    if (!song.KuveloSong)
        layout->SetNoteSizeByTrackCount();
    layout->FieldList->AddNew<TPrintFieldObject>(0, std::max(lastBar, MinLayoutBars));
    if (sequencer) {
        TScoreData *raw = layout.get();
        song.SequencerScore = TOwnedObject::Own(std::move(layout));
        return raw;
    }
    TRegisterCollection &registers = EnsureArrangeList(song);
    return registers
        .Add(std::make_unique<TRegisterObject>(std::string(DefaultRegisterName), std::move(layout), rtScoreLayout))
        ->Layout();
}

TScoreData *AddMarkedTracks(TTapeSong &song, const TLayoutDefaults &d)
{
    TScoreData *layout = ArrangeListOf(song)->LayoutAt(0);
    if (!layout)
        return nullptr;
    const int32_t oldEnd = layout->FieldList->SongBarEnd();
    int32_t barEnd = oldEnd;
    bool added = false;
    for (int n = 2; n <= TrackSlotCount; ++n) {
        TTrackHeader &t = *song.Track(n);
        if (!t.NewlyInMainScore)
            continue;
        t.NewlyInMainScore = false;
        if (StavesOf(*layout).HasTrackNr(n))
            continue;
        AddDefaultStaff(song, t, *layout, d.PrintInfos->yFirst, d.PrintInfos->yNext, d);
        barEnd = std::max(barEnd, t.PartList->LastPartEndBar());
        added = true;
    }
    if (barEnd != oldEnd)
        layout->FieldList->AddBarRange(oldEnd, barEnd);
    if (added)
        layout->SetNoteSizeByTrackCount();
    return layout;
}

bool HasRegisters(const TTapeSong &song)
{
    const TRegisterCollection *list = ArrangeListOf(song);
    return list && !list->Empty();
}

} // namespace

std::string SongTitle(const TTapeSong &song)
{
    return song.FileTitle.empty() ? TitleOfSongName(song.SongName) : song.FileTitle;
}

TScoreData *BuildScoreLayout(TTapeSong &song, bool sequencer, const TLayoutDefaults &defaults)
{
    if (sequencer)
        return SequencerScoreOf(song) ? SequencerScoreOf(song) : BuildNewLayout(song, true, defaults);
    return HasRegisters(song) ? AddMarkedTracks(song, defaults) : BuildNewLayout(song, false, defaults);
}

TScoreData *GetScoreData(TTapeSong &song, int index, const TLayoutDefaults &defaults)
{
    if (!HasRegisters(song))
        BuildScoreLayout(song, false, defaults);
    if (index == -1)
        return SequencerScoreOf(song);
    return ArrangeListOf(song)->LayoutAt(index);
}

TPrintTrackObject &AddPrintTrackForTrack(const TTapeSong &song, const TTrackHeader &track, uint8_t keyType,
                                         int32_t yFirst, TScoreData &layout, int32_t yChord, int32_t yText,
                                         int32_t ySec, int32_t yNext, const TLayoutDefaults &defaults)
{
    TPrintTrackList &staves = StavesOf(layout);
    TPrintTrackObject &s =
        *staves.Add(TPrintTrackObject::CreateFromTrack(&track, keyType, yFirst, yNext, ySec, yText, yChord));
    s.TrackTitle = track.TrackName;
    if (song.KuveloSong) {
        s.Lyrics = s.Chords = s.Strophen = true;
    } else if (staves.Count() == 1) {
        s.Lyrics = defaults.PrintInfos->Lyrics != 0;
        s.Chords = defaults.PrintInfos->Chords != 0;
        s.Strophen = defaults.PrintInfos->Verses != 0;
    } else {
        s.Lyrics = s.Chords = s.Strophen = false;
    }
    s.GlobSymb = s.Volten = false;
    s.TrackH = s.StaffHeight(true);
    layout.LineList->AddStaffToAllLines(s.TrackNr);
    return s;
}

bool FitStaffToPartRange(TTrackHeader &track, const TPart &part, int32_t &yFirst, int32_t &yNext)
{
    int low = 0, high = 0;
    if (!part.GetKeyRange(low, high))
        return false;
    if ((track.KeyTyp == KeyTypeTreble || track.KeyTyp == KeyTypeTrebleOctaveDown) && IsGuitar(track)) {
        if (GuitarClefFits(part)) {
            // The staff stands an octave above the sound: its distances
            // follow the written notes.
            track.KeyTyp = KeyTypeTrebleOctaveDown;
            if (high + GuitarOctave < 84)
                yNext = NarrowNext;
            if (low + GuitarOctave > 56)
                yFirst = HighFirst;
            return true;
        }
        // Its notes choose among the other clefs, as any part's do.
        track.KeyTyp = KeyTypeTreble;
    }
    if (low > 44) {
        if (track.KeyTyp == KeyTypeTreble)
            track.KeyTyp = ClefOfFewestLedgerLines(part, track.ProgramByte);
        if (high < 84)
            yNext = NarrowNext;
        if (low > 56)
            yFirst = HighFirst;
    } else if (high < 66) {
        track.KeyTyp = KeyTypeLow;
        if (high < 62)
            yNext = NarrowNext;
        if (low > 38)
            yFirst = HighFirst;
    } else if (track.KeyTyp == KeyTypeGrand) {
        if (high < 84)
            yNext = NarrowNext;
        if (low > 56)
            yFirst = HighFirst;
    } else {
        track.SetSplitKeyAndKeyTyp(MainLayoutPart, GrandStaffSplitKey, KeyTypeGrand);
        if (high < 84)
            yNext = NarrowNext;
        if (low > 38)
            yFirst = HighFirst;
    }
    return true;
}

void DropScoreMarksOfMissingTracks(TTapeSong &song)
{
    const TRegisterCollection *list = ArrangeListOf(song);
    TScoreData *layout = list ? list->LayoutAt(0) : nullptr;
    if (!layout)
        return;
    for (int n = 1; n <= TrackSlotCount; ++n)
        if (!StavesOf(*layout).HasTrackNr(n))
            song.Track(n)->NewlyInMainScore = false;
}

bool HasTracksToAddToScore(const TTapeSong &song)
{
    const TRegisterCollection *list = ArrangeListOf(song);
    TScoreData *layout = list ? list->LayoutAt(0) : nullptr;
    if (!layout)
        return false;
    for (int n = 2; n <= TrackSlotCount; ++n)
        if (song.Track(n)->NewlyInMainScore && !StavesOf(*layout).HasTrackNr(n))
            return true;
    return false;
}

void CopyLayoutSettingsToTracks(TTapeSong &song)
{
    TScoreData *layout = SequencerScoreOf(song);
    if (!layout)
        return;
    // The staves' types were copied from the tracks when the layout was
    // built; a type chosen on the track since then must not be undone here.
    layout->TakeStaffTypesFromTracks(song.TrackList);
    CopyLayoutStavesToTracks(song);
}

void CopyLayoutStavesToTracks(TTapeSong &song)
{
    TScoreData *layout = SequencerScoreOf(song);
    if (!layout)
        return;
    for (int n = 1; n <= TrackSlotCount; ++n)
        song.Track(n)->ShowInMainScore = false;
    for (const auto &s : StavesOf(*layout)) {
        TTrackHeader *t = song.Track(s->TrackNr);
        if (!t)
            continue;
        t->ShowInMainScore = true;
        t->KeyTyp = s->KeyType;
        t->SplitKey = s->SplitKey;
        t->Transpose = s->Transpose;
        t->ChordsOn = s->Chords;
        t->LyricsOn = s->Lyrics;
        t->yFirst = s->yFirst;
        t->yNext = s->yNext;
        t->ySec = s->ySec;
        t->yText = s->yText;
        t->yChord = s->yChord;
        t->MapNr = s->NoteMap && s->OldMapIndex != -1 ? s->OldMapIndex : -1;
        t->ShowNoteType = s->ShowNoteSymb;
        t->FromLastLine = s->FromLast;
        t->ToNextLine = s->ToNext;
        t->SmallNoten = s->SmallNote;
        t->ShowSingleNoten = s->SingleNote;
    }
}

bool ShowChordRowWhereNone(TScoreData &layout)
{
    TPrintTrackList &staves = StavesOf(layout);
    if (staves.Empty() || std::any_of(staves.begin(), staves.end(), [](const auto &s) { return s->Chords; }))
        return false;
    TPrintTrackObject &first = *staves.First();
    const int32_t distance = layout.PrintSection->ChordFont.Size;
    first.Chords = true;
    first.yFirst = first.LEyFirst = 2 * distance;
    first.yChord = first.LeyChord = distance / 2;
    first.TrackH = first.StaffHeight(true);
    return true;
}

int NextTrackNumberFromList(std::string &text)
{
    if (text.empty())
        return -1;
    const std::size_t comma = text.find(',');
    const std::string piece = text.substr(0, comma);
    text.erase(0, comma == std::string::npos ? text.size() : comma + 1);
    constexpr int TooLarge = 9999;
    int n = 0;
    for (char c : piece)
        if (c >= '0' && c <= '9')
            n = std::min(TooLarge, n * 10 + (c - '0'));
    return n;
}

// ---- layouts made from a layout

namespace {

constexpr const char *LayoutPartNameSeparator = " - ";

// The staff stands alone in its layout: no bracket or brace joins it to a
// staff that is not there.
void KeepOnlyLayoutStaff(TPrintTrackList &staves, int keep)
{
    for (int i = staves.Count() - 1; i >= 0; --i)
        if (i != keep)
            staves.DeleteAndFree(i);
    if (staves.Empty())
        return;
    TPrintTrackObject &staff = *staves.First();
    staff.FromLast = staff.ToNext = staff.RFromLast = staff.RToNext = false;
}

std::string LayoutPartTrackName(const TTapeSong &song, int trackNr)
{
    const TTrackHeader *track = TTapeSong::ValidTrack(trackNr) ? song.Track(trackNr) : nullptr;
    if (track && track->TrackName.find_first_not_of(' ') != std::string::npos)
        return track->TrackName;
    return "Track " + std::to_string(trackNr);
}

} // namespace

int AddLayoutCopy(TTapeSong &song, const TScoreData &source, const std::string &name, bool copyAttributes,
                  int keepStaff)
{
    TRegisterCollection &registers = EnsureArrangeList(song);
    auto copy = TScoreData::CreateCopy(source);
    const int newIndex = registers.Count();
    const int32_t oldNumber = source.PrintSection->PartNr;
    copy->PrintSection->PartNr = newIndex;
    if (keepStaff >= 0)
        KeepOnlyLayoutStaff(*copy->PrintSection->PrintTrackList, keepStaff);
    const TPrintTrackList &staves = *copy->PrintSection->PrintTrackList;
    registers.Add(std::make_unique<TRegisterObject>(name, std::move(copy), rtScoreLayout));
    song.Modified = true;
    if (!copyAttributes)
        return newIndex;
    auto duplicate = [oldNumber, newIndex](TAttributeList &a) { a.CopyPartAttributes(oldNumber, newIndex); };
    ApplyToTextAttributes(*song.ChordList, duplicate);
    for (const auto &staff : staves) {
        TTrackHeader *track = song.Track(staff->TrackNr);
        if (!track)
            continue;
        for (const auto &part : *track->PartList)
            for (TMidiCounter &c : *part->Notes)
                for (TMidiMsg &m : c.Messages)
                    if (m.Attributes)
                        duplicate(*m.Attributes);
    }
    return newIndex;
}

int SplitLayoutByStaff(TTapeSong &song, const TScoreData &source, const std::string &name)
{
    const TPrintTrackList *staves = source.PrintSection ? source.PrintSection->PrintTrackList.get() : nullptr;
    if (!staves || staves->Count() < 2)
        return -1;
    int first = -1;
    for (int s = 0; s < staves->Count(); ++s) {
        const std::string partName =
            name + LayoutPartNameSeparator + LayoutPartTrackName(song, staves->Items(s)->TrackNr);
        const int index = AddLayoutCopy(song, source, partName, true, s);
        if (first < 0)
            first = index;
    }
    return first;
}
