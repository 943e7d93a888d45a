/*
 * Turns the marked bars of the chord sheet into an arrangement on the style's tracks.
 * TArrangementRun::Run sets up the tracks and their channels, then WalkSheet goes through the bars
 * once: marks open, close and copy parts, and the bars are written to the band structure and the
 * chord list. FOutBar, the count of song bars laid out so far, ties these together and runs ahead
 * of the sheet index after a repeat. The kinds noted in FKinds then tell FillParts which variant a
 * part gets. An error stops the walk, and what was cleared or written by then stays so.
 */
#include "styles/BandGenerator.h"

#include "base/LanguageTexts.h"
#include "base/TextMarks.h"
#include "devices/TInstrLib.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "styles/BandPartFill.h"
#include "styles/ChordSheetMeter.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

namespace {

// Error codes of a run.
enum TBandError : int {
    // The code is added to BandErrorTextBase to find its message, so the numbers must stay as they
    // are, including the gap at 9.
    beNoFine = 1,
    beTooManySections = 2,
    beSecondAlCoda = 3,
    beSecondCoda = 4,
    bePartInRepeat = 5,
    beOutsideRepeat = 6,
    beRepeatInRepeat = 7,
    beFineInRepeat = 8,
    beFineBeforeSection = 10,
    beAlCodaAfterCoda = 11,
    bePartAfterCoda = 12,
    beFirstEndingAtFine = 13,
    beSecondFirstEnding = 14,
    beAlCodaWithoutCoda = 15,
    beCodaBeforeSection = 16,
    beCodaAfterIntro = 17,
    beAlCodaAfterFirstEnding = 18,
};

constexpr int BandGeneratorFirstStyleTrack = 2;
constexpr int MaxSections = 9;
constexpr uint8_t DrumKeyType = 8;
constexpr uint8_t BassKeyType = 2;
constexpr uint8_t TrebleKeyType = 0;
constexpr uint8_t GrandStaffKeyType = 1;
constexpr uint8_t BandTrackType = 2;
constexpr int MidiChannels = 16;
// Bit n stands for the zero-based channel n, so bit 9 is MIDI channel 10, the drum channel of
// General MIDI. The sound mask is the other fifteen, 0xFDFF.
constexpr uint16_t GeneratedDrumChannels = 1u << 9;
constexpr uint16_t GeneratedSoundChannels = 0xFFFF & ~GeneratedDrumChannels;

// The channels the device allows for the sound; by the generator kind where
// the library does not know it.
uint16_t AllowedChannels(const TInstrDef &def, uint8_t generatorType)
{
    const TInstrLib *library = DeviceLibrary();
    const uint16_t mask = library ? library->GetChannelMaskForInstrDef(def) : 0;
    if (mask)
        return mask;
    return generatorType == gtDrum ? GeneratedDrumChannels : GeneratedSoundChannels;
}

// Good for one run: the counters are set only by their initialisers, and Run moves FKinds into the
// result.
class TArrangementRun {
public:
    TArrangementRun(TTapeSong &song, const TStyleObject &style, int form, const TBandRandom &random)
        : FSong(song), FStyle(style), FForm(form), FSheet(ChordSheetOf(song)), FFill(song, style, random)
    {}

    TBandGenerateResult Run();

private:
    TTapeSong &FSong;
    const TStyleObject &FStyle;
    const int FForm;
    TBandSong *FSheet;
    TBandFillRun FFill;
    std::vector<TBandPartKind> FKinds;
    std::vector<uint16_t> FAllowedChannels; // per instrument, from its sound

    int FReferenceTrack = BandGeneratorFirstStyleTrack;
    // Number of the next section to open: 1 before section A, 2 once A is open. The open section
    // is therefore FSection - 1.
    int FSection = 0;
    bool FHasIntro = false;
    // Song bars laid out so far, which is also the 0-based song bar where the sheet bar being read
    // begins. After a coda it also counts the bars of the copied passes.
    int FOutBar = 0;
    // Value of FOutBar when the open part began; the difference between the two is the part's
    // length in bars.
    int FSectionStart = 0;
    bool FInRepeat = false;
    bool FFirstEndingSeen = false;
    // Sheet index of the first ending's first bar, or of the repeat's last bar when it has no
    // first ending.
    int FFirstEndingIndex = 0;
    int FRepeatBeginIndex = 0;
    int FRepeatBeginOutBar = 0;
    bool FRepeatClosed = false;
    bool FCodaSeen = false;
    bool FAlCodaSeen = false;
    int FAlCodaSection = 0;
    bool FAlCodaInRepeat = false;
    // Bars of the last section from its start up to and including the al Coda bar, with repeated
    // bars counted as played.
    int FAlCodaLength = 0;
    int FAlCodaOutBar = 0;
    int FAlCodaBar = 0;
    bool FEndReached = false;
    int FError = 0;
    int FErrorBar = 0;
    int32_t FLastEndTick = 0;
    // Last tick before section A; -1 without an intro, so that one tick later is tick 0 in that
    // case too.
    int32_t FIntroEnd = -1;
    // Song bar where section A starts, counted from 0. It doubles as the index of A's first item
    // in the band structure, which gets one item per song bar.
    int FSectionAOutBar = 0;
    // Last tick of the first time through the sections, intro included; FFirstPassBars is the same
    // point in bars.
    int32_t FFirstPassEnd = 0;
    int FFirstPassBars = 0;
    int32_t FSecondPassEnd = 0;

    // Parts are measured by the style's meter, while TickOfBar places sheet bars by the song's
    // meter list. The two agree only if the song keeps the style's meter throughout.
    int32_t BarTicks(int32_t bars) const { return StyleBarTicks(FStyle, bars); }
    int32_t TickOfBar(int32_t bar) const { return FSong.TaktArtList->BarToTick(bar); }
    TTrackHeader *TrackOf(int instrument) const;
    bool Qualifies(int instrument) const;
    uint8_t KindOf(const TPart &part) const;
    void SetKindOf(const TPart &part, uint8_t kind);
    void SetupBandTrack(int instrument);
    // Channels the song's own playing tracks use.
    uint16_t ChannelsOfOtherTracks() const;
    void GiveFreeChannels();
    void AddBandParts(int32_t start, const std::string &name, uint8_t kind);
    void CloseBandParts(int32_t bars, uint8_t kind);
    // The section parts of the first pass on a track.
    std::vector<TPart *> SectionParts(TTrackHeader &track, int lastSection) const;
    void AddRepeatPass();
    void AddLastPass(uint8_t kind);
    void WriteSheetBarChords(int32_t tick, int32_t sheetBar);
    void CopySheetChordsShifted(int from, int to, int32_t offset);
    void AddStructItem(int32_t tick, int32_t sheetBar);

    void FirstBar(TBandBar &bar);
    void PartStart(TBandBar &bar);
    void Coda();
    void RepeatBegin(int index);
    void FirstEnding(const TBandBar &bar, int index);
    void RepeatEnd(const TBandBar &bar, int index);
    void AlCoda(int index);
    void Fine();
    void Advance();
    void RecordBar(int index);
    void CopyLaterPasses();
    void WalkSheet();
    void FillParts();
    void SetLoopRange();
};

TTrackHeader *TArrangementRun::TrackOf(int instrument) const
{
    return FSong.Track(instrument + BandGeneratorFirstStyleTrack);
}

// Adding, closing and copying parts all ask this same question, so the tracks of the band receive
// the same parts in the same order and a part index means the same section on each.
bool TArrangementRun::Qualifies(int instrument) const
{
    const TTrackHeader *track = TrackOf(instrument);
    return track && FStyle.Instruments[instrument]->Active && (track->Condition & NTC_Hide) == 0;
}

// Parts are found by address. One without an entry gives bkNone, which FillParts treats like a
// first pass.
uint8_t TArrangementRun::KindOf(const TPart &part) const
{
    for (const TBandPartKind &k : FKinds)
        if (k.Part == &part)
            return k.Kind;
    return bkNone;
}

void TArrangementRun::SetKindOf(const TPart &part, uint8_t kind)
{
    for (TBandPartKind &k : FKinds)
        if (k.Part == &part)
            k.Kind = kind;
}

void TArrangementRun::SetupBandTrack(int instrument)
{
    TTrackHeader *track = TrackOf(instrument);
    if (!track)
        return;
    // Old parts go before the checks, so a hidden track or an inactive instrument is left empty
    // rather than with the parts of an earlier run.
    track->PartList->FreeItems();
    if (track->Condition & NTC_Hide)
        return;
    track->Condition = NTC_None;
    track->TrackType = 0;
    const TStyleInstr &instr = *FStyle.Instruments[instrument];
    if (!instr.Active)
        return;
    // A copy, so that the replacements below do not alter the style.
    TInstrDef def = instr.InstrDef;
    if (const TInstrLib *library = DeviceLibrary()) {
        ResolvedInstrument found;
        // A result of rrNoDevice or above counts as not found. The instrument is tried on its own
        // device, then under the same names on the output device, and if that fails too it becomes
        // a General MIDI side stick or piano.
        if (library->ResolveInstrDef(def, found) >= rrNoDevice) {
            def.DeviceName = OutputDeviceName;
            if (library->ResolveInstrDef(def, found) >= rrNoDevice) {
                const bool drums = instr.GeneratorType == gtDrum;
                def.FamilyName = drums ? "GM Drumset" : "Piano";
                def.InstrName = drums ? "Side Stick" : "acoustic Grand Piano";
            }
        }
    }
    track->Setup(instr.Name, BandTrackType, instr.Channel, 0, instr.Volume, 0, &def, true);
    FAllowedChannels[std::size_t(instrument)] = AllowedChannels(def, instr.GeneratorType);
    switch (instr.GeneratorType) {
    case gtDrum: track->KeyTyp = DrumKeyType; break;
    case gtBass: track->KeyTyp = BassKeyType; break;
    case gtSingleNote: track->KeyTyp = TrebleKeyType; break;
    default: track->KeyTyp = GrandStaffKeyType; break;
    }
}

uint16_t TArrangementRun::ChannelsOfOtherTracks() const
{
    const int firstStyleTrack = BandGeneratorFirstStyleTrack;
    const int lastStyleTrack = BandGeneratorFirstStyleTrack + FStyle.Instruments.Count() - 1;
    uint16_t used = 0;
    for (int nr = 1; nr <= TrackSlotCount; ++nr) {
        const TTrackHeader *track = FSong.Track(nr);
        // The band's own tracks are left out, or each instrument would seem to clash with itself.
        if (!track || (nr >= firstStyleTrack && nr <= lastStyleTrack) || track->PartList->Empty() ||
            (track->Condition & (NTC_None | NTC_Hide | NTC_DeleteTrack)))
            continue;
        used |= uint16_t(1u << (track->MidiChannel & 0x0F));
    }
    return used;
}

void TArrangementRun::GiveFreeChannels()
{
    // A generated instrument on the channel of one of the song's own tracks
    // would play with that track's program (the bass as a piano): it moves
    // to a channel its sound allows that nothing else of the song uses.
    uint16_t used = ChannelsOfOtherTracks();
    // The channels the band starts out with. Excluding them keeps a moved instrument from landing
    // on one that a later instrument still holds.
    uint16_t own = 0;
    for (int i = 0; i < FStyle.Instruments.Count(); ++i)
        if (Qualifies(i))
            own |= uint16_t(1u << (TrackOf(i)->MidiChannel & 0x0F));
    for (int i = 0; i < FStyle.Instruments.Count(); ++i) {
        if (!Qualifies(i))
            continue;
        TTrackHeader &track = *TrackOf(i);
        const uint16_t bit = uint16_t(1u << (track.MidiChannel & 0x0F));
        if (used & bit) {
            // Say a song track uses channel 1 (used = 0x0002), the bass also has 1 and the drums 9
            // (own = 0x0202). With 0xFDFF allowed, free is 0xFDFD and the bass moves to channel 0.
            // If nothing is free, the instrument keeps its channel.
            const uint16_t free = FAllowedChannels[std::size_t(i)] & ~used & ~own;
            for (int c = 0; c < MidiChannels; ++c)
                if (free & (1u << c)) {
                    track.MidiChannel = uint8_t(c);
                    break;
                }
        }
        // Counted as used from here on, so a second instrument of the band on the same channel is
        // moved as well.
        used |= uint16_t(1u << (track.MidiChannel & 0x0F));
    }
}

void TArrangementRun::AddBandParts(int32_t start, const std::string &name, uint8_t kind)
{
    const int32_t firstBar = int32_t(std::lround(double(start) / double(BarTicks(1))));
    for (int i = 0; i < FStyle.Instruments.Count(); ++i) {
        if (!Qualifies(i))
            continue;
        // End and bar count are 0 for now; CloseBandParts fills them in once a later mark shows
        // how long the section is.
        TPart *part = TrackOf(i)->PartList->Add(TPart::Create(name, start, 0, 0, FStyle.BeatStyle, 0, firstBar));
        FKinds.push_back({i + BandGeneratorFirstStyleTrack, part, kind});
    }
}

// Works on the last part of each track, so it must run before the next part or any copy is added.
// The end is the part's last tick, one before the following bar. With bkKeep the part retains the
// kind it was opened with.
void TArrangementRun::CloseBandParts(int32_t bars, uint8_t kind)
{
    bool any = false;
    for (int i = 0; i < FStyle.Instruments.Count(); ++i) {
        if (!Qualifies(i) || TrackOf(i)->PartList->Empty())
            continue;
        TPart &part = *TrackOf(i)->PartList->Last();
        part.TaktNum = bars;
        part.PartEnd = part.PartStart + BarTicks(bars) - 1;
        if (kind != bkKeep)
            SetKindOf(part, kind);
        FLastEndTick = part.PartEnd;
        any = true;
    }
    if (!any)
        FLastEndTick = TickerResolution().Whole;
}

// The first pass stands at the front of the list, with section 1 at index 1 after an intro and at
// index 0 without one. Parts of later passes come behind it and do not disturb these indices. The
// list is returned as a copy, so callers can add parts to the track while they go through it.
std::vector<TPart *> TArrangementRun::SectionParts(TTrackHeader &track, int lastSection) const
{
    std::vector<TPart *> parts;
    for (int section = 1; section <= lastSection; ++section) {
        const int index = FHasIntro ? section : section - 1;
        if (index < track.PartList->Count())
            parts.push_back(track.PartList->Items(index));
    }
    return parts;
}

void TArrangementRun::AddRepeatPass()
{
    for (int i = 0; i < FStyle.Instruments.Count(); ++i) {
        if (!Qualifies(i))
            continue;
        TTrackHeader &track = *TrackOf(i);
        for (TPart *part : SectionParts(track, FSection - 1)) {
            // Shifts the part so that section A falls right behind the first pass. With bars of T
            // ticks, an intro of 4 bars and a first pass ending after bar 12, A moves from 4T to
            // (12T - 1) + 4T - (4T - 1) = 12T.
            const int32_t start = FFirstPassEnd + part->PartStart - FIntroEnd;
            const int32_t end = start + (part->PartEnd - part->PartStart);
            const int32_t firstBar = int32_t(std::lround(double(start) / double(BarTicks(1))));
            TPart *copy = track.PartList->Add(TPart::Create(part->PartName.substr(0, 1) + " Repeat", start, end, 0,
                                                            FStyle.BeatStyle, part->TaktNum, firstBar));
            FKinds.push_back({i + BandGeneratorFirstStyleTrack, copy, bkRepeat});
            FLastEndTick = end;
        }
    }
}

// Adds the final time through the sections, starting one tick after FSecondPassEnd. With an al
// Coda it stops at the section holding that mark, and the copy of that section is cut to
// FAlCodaLength bars.
void TArrangementRun::AddLastPass(uint8_t kind)
{
    const int lastSection = FAlCodaSeen ? FAlCodaSection : FSection - 1;
    for (int i = 0; i < FStyle.Instruments.Count(); ++i) {
        if (!Qualifies(i))
            continue;
        TTrackHeader &track = *TrackOf(i);
        const std::vector<TPart *> parts = SectionParts(track, lastSection);
        for (std::size_t n = 0; n < parts.size(); ++n) {
            const TPart &part = *parts[n];
            const bool last = n + 1 == parts.size();
            const int32_t start = FSecondPassEnd + part.PartStart - FIntroEnd;
            int32_t bars = part.TaktNum;
            int32_t end = start + (part.PartEnd - part.PartStart);
            if (FAlCodaSeen && last) {
                bars = FAlCodaLength;
                end = start + BarTicks(bars) - 1;
            }
            uint8_t copyKind = kind;
            // Only the last section carries the ending; those before it become plain first or
            // repeat parts.
            if (kind == bkEnding)
                copyKind = last ? bkEnding : bkFirst;
            else if (kind == bkRepeatEnding)
                copyKind = last ? bkEnding : bkRepeat;
            const int32_t firstBar = int32_t(std::lround(double(start) / double(BarTicks(1))));
            TPart *copy = track.PartList->Add(
                TPart::Create(part.PartName.substr(0, 1) + " Last", start, end, 0, FStyle.BeatStyle, bars, firstBar));
            FKinds.push_back({i + BandGeneratorFirstStyleTrack, copy, copyKind});
            FLastEndTick = end;
        }
    }
}

// Writes the chords of one sheet bar, counted from 1, at a song tick. The beat step and the number
// of beats that fit come from the song's meter at that tick; a slot with a negative place is not
// written.
void TArrangementRun::WriteSheetBarChords(int32_t tick, int32_t sheetBar)
{
    const TBandBar *bar = FSheet->GetBar(sheetBar);
    if (!bar)
        return;
    const TTaktArtListe &meters = *FSong.TaktArtList;
    int32_t songBar = 1, barStart = 0;
    meters.TickToBarStart(tick, songBar, barStart);
    const int32_t step = ChordSlotStepAt(meters, tick, TickerResolution().Resolution);
    // A slot past the bar's end (beat 3 of a two-four bar) would sound on
    // the next bar's downbeat over that bar's own chord.
    const TSlotBeats placed = ChordSlotBeats(*bar, ChordSlotsInBar(meters.GetBarLengthTicks(songBar), step));
    for (int s = 0; s < ChordSlotsPerBar; ++s)
        if (placed[std::size_t(s)] >= 0)
            FSong.ChordList->AddText(tick + placed[std::size_t(s)] * step, 0, false, bar->Slots[std::size_t(s)].ChordName);
}

void TArrangementRun::CopySheetChordsShifted(int from, int to, int32_t offset)
{
    TBandStructCollection &items = *FSong.BandStruct;
    if (from < 0 || from >= items.Count())
        return;
    // Ticks are taken relative to the first copied item, so offset is the tick where the copy
    // begins, not a distance to add.
    const int32_t base = items.Items(from)->Tick;
    for (int i = from; i < to && i < items.Count(); ++i)
        WriteSheetBarChords(items.Items(i)->Tick - base + offset, items.Items(i)->Value);
}

void TArrangementRun::AddStructItem(int32_t tick, int32_t sheetBar)
{
    FSong.BandStruct->InsertSorted(tick, sheetBar);
    WriteSheetBarChords(tick, sheetBar);
}

void TArrangementRun::FirstBar(TBandBar &bar)
{
    FSection = 1;
    // An intro is section 0. A sheet without one must open section A on its first bar, so the mark
    // is set in the sheet here and WalkSheet, which tests it next, calls PartStart.
    if (bar.StartMarks & StartMarkIntro) {
        bar.SectionNumber = 0;
        AddBandParts(0, "Intro", bkIntro);
        FHasIntro = true;
    } else {
        bar.StartMarks |= StartMarkPartStart;
    }
}

void TArrangementRun::PartStart(TBandBar &bar)
{
    if (FInRepeat) {
        FError = bePartInRepeat;
        return;
    }
    if (FSection > MaxSections) {
        FError = beTooManySections;
        return;
    }
    if (FCodaSeen) {
        FError = bePartAfterCoda;
        return;
    }
    bar.SectionNumber = uint8_t(FSection);
    if (FSection == 1) {
        // Section A begins here, so the intro, if there is one, ends one tick earlier.
        FIntroEnd = BarTicks(FOutBar) - 1;
        FSectionAOutBar = FOutBar;
        if (FHasIntro)
            CloseBandParts(FOutBar - FSectionStart, bkIntro);
    } else {
        // The previous section is closed before the new part is added, as CloseBandParts takes the
        // last part of each track.
        CloseBandParts(FOutBar - FSectionStart, bkKeep);
    }
    const std::string letter(1, char('A' + FSection - 1));
    if (FForm == bfB)
        AddBandParts(BarTicks(FOutBar), letter + " Repeat", bkRepeat);
    else
        AddBandParts(BarTicks(FOutBar), letter + " First", bkFirst);
    ++FSection;
    FSectionStart = FOutBar;
}

// Ends the first pass and adds the later passes at once, because the coda is played after all of
// them. In the forms with a single pass it follows directly.
void TArrangementRun::Coda()
{
    if (FCodaSeen) {
        FError = beSecondCoda;
        return;
    }
    if (FSection == 0) {
        FError = beCodaBeforeSection;
        return;
    }
    if (FHasIntro && FSection == 1) {
        FError = beCodaAfterIntro;
        return;
    }
    if (FInRepeat) {
        FError = bePartInRepeat;
        return;
    }
    FCodaSeen = true;
    FFirstPassEnd = BarTicks(FOutBar) - 1;
    FFirstPassBars = FOutBar;
    // In ABA the repeat pass is as long as the first pass without its intro: with 4 bars of intro
    // and 12 bars in all, the second pass ends after bar 20. In the other forms there is no middle
    // pass.
    FSecondPassEnd = FForm == bfABA ? FFirstPassEnd + (FFirstPassEnd - FIntroEnd) : FFirstPassEnd;
    CloseBandParts(FOutBar - FSectionStart, bkKeep);
    if (FForm == bfAB || FForm == bfABA) {
        if (FForm == bfAB) {
            AddLastPass(bkRepeat);
        } else {
            AddRepeatPass();
            AddLastPass(bkFirst);
        }
        // Continues counting behind the copied passes, read from a track of the band. If the last
        // copy starts at bar 12 and an al Coda cut it to 6 bars, the coda begins at bar 18.
        const TTrackHeader *reference = FSong.Track(FReferenceTrack);
        if (reference && !reference->PartList->Empty())
            FOutBar = reference->PartList->Last()->StartTaktNr + reference->PartList->Last()->TaktNum;
    }
    FSectionStart = FOutBar;
    AddBandParts(FLastEndTick + 1, "Coda", bkEnding);
}

void TArrangementRun::RepeatBegin(int index)
{
    if (FInRepeat) {
        FError = beRepeatInRepeat;
        return;
    }
    FInRepeat = true;
    FFirstEndingSeen = false;
    FRepeatBeginIndex = index;
    FRepeatBeginOutBar = FOutBar;
}

void TArrangementRun::FirstEnding(const TBandBar &bar, int index)
{
    if (bar.EndMarks & EndMarkFine)
        FError = beFirstEndingAtFine;
    else if (FFirstEndingSeen)
        FError = beSecondFirstEnding;
    else if (!FInRepeat)
        FError = beOutsideRepeat;
    if (FError)
        return;
    FFirstEndingSeen = true;
    FFirstEndingIndex = index;
}

// Advance adds only one bar now that the repeat is closed, so without a first ending the second
// playing of this bar is counted here. With one, the second pass skips the bar.
void TArrangementRun::RepeatEnd(const TBandBar &bar, int index)
{
    if (!FInRepeat) {
        FError = beOutsideRepeat;
        return;
    }
    FInRepeat = false;
    FRepeatClosed = true;
    if (!FFirstEndingSeen) {
        FFirstEndingIndex = index;
        ++FOutBar;
    } else if (bar.EndMarks & EndMarkFine) {
        FError = beFirstEndingAtFine;
        return;
    }
    // The jump is taken on the second pass, so this last bar of the first pass still belongs to
    // the section's length.
    if (FAlCodaInRepeat) {
        ++FAlCodaLength;
        ++FAlCodaOutBar;
        FAlCodaInRepeat = false;
    }
}

// Inside a repeat the length starts one past the first-pass bars counted twice, and grows by one
// for each later bar of the repeat. For a repeat of 4 bars at the section start with the mark on
// bar 2: 3 here, then 4, 5 and 6 by the repeat's end, which is bars 1 to 4 and then 1 and 2.
void TArrangementRun::AlCoda(int index)
{
    if (FAlCodaSeen) {
        FError = FCodaSeen ? beAlCodaAfterCoda : beSecondAlCoda;
        return;
    }
    if (FInRepeat && FFirstEndingSeen) {
        FError = beAlCodaAfterFirstEnding;
        return;
    }
    FAlCodaSeen = true;
    FAlCodaBar = index + 1;
    FAlCodaSection = FSection - 1;
    FAlCodaOutBar = FOutBar + 1;
    FAlCodaLength = FOutBar + 1 - FSectionStart;
    FAlCodaInRepeat = FInRepeat;
}

void TArrangementRun::Fine()
{
    if (FInRepeat) {
        FError = beFineInRepeat;
        return;
    }
    if (FSection <= 1) {
        FError = beFineBeforeSection;
        return;
    }
    // FOutBar does not yet include this bar, hence the + 1 here and below.
    const int32_t bars = FOutBar + 1 - FSectionStart;
    if (!FCodaSeen) {
        FFirstPassEnd = BarTicks(FOutBar + 1) - 1;
        FFirstPassBars = FOutBar + 1;
        FSecondPassEnd = FForm == bfAB ? FFirstPassEnd : FFirstPassEnd + (FFirstPassEnd - FIntroEnd);
        // Without a coda the arrangement ends in the sections themselves: one pass carries the
        // ending directly, while AB and ABA leave the first pass as it is and put the ending on
        // the last copy.
        switch (FForm) {
        case bfA: CloseBandParts(bars, bkEnding); break;
        case bfB: CloseBandParts(bars, bkRepeatEnding); break;
        case bfAB:
            CloseBandParts(bars, bkKeep);
            AddLastPass(bkRepeatEnding);
            break;
        default:
            CloseBandParts(bars, bkKeep);
            AddRepeatPass();
            AddLastPass(bkEnding);
            break;
        }
    } else {
        // After a coda the copies already exist, so only the open coda part is closed.
        CloseBandParts(bars, FForm == bfA || FForm == bfABA ? bkEnding : bkRepeatEnding);
    }
    FEndReached = true;
}

void TArrangementRun::Advance()
{
    if (FInRepeat) {
        // A bar before the first ending is played in both passes and counts twice, a bar of the
        // first ending once.
        FOutBar += FFirstEndingSeen ? 1 : 2;
        if (FAlCodaInRepeat) {
            ++FAlCodaLength;
            ++FAlCodaOutBar;
        }
    } else {
        ++FOutBar;
    }
}

// Notes at which song bars the sheet bar is played. FOutBar has already moved on, so it is the
// number of the last bar laid out, counted from 1. While a repeat is open only the first pass is
// written; the second follows in one go when it closes.
void TArrangementRun::RecordBar(int index)
{
    const int32_t n = FOutBar;
    const int d = FFirstEndingIndex - FRepeatBeginIndex;
    // Half of the doubled count is the bar's place in the first pass: in a repeat from bar 0, the
    // second bar makes FOutBar 4 and lands on bar 2.
    const int32_t middle = FRepeatBeginOutBar + (n - FRepeatBeginOutBar) / 2;
    if (FRepeatClosed) {
        int m = d;
        if (FFirstEndingSeen) {
            AddStructItem(TickOfBar(n - d), index + 1);
            m = d - 1;
        } else {
            AddStructItem(TickOfBar(middle), index + 1);
        }
        // Writes the second pass, without the bars of the first ending. With two common bars and a
        // one-bar first ending, FOutBar is 5 and d is 2: sheet bar 3 goes to song bar 3, then
        // sheet bars 1 and 2 to song bars 4 and 5.
        for (int k = 0; k <= m; ++k)
            AddStructItem(TickOfBar(n - m) + k * BarTicks(1), FRepeatBeginIndex + k + 1);
        FRepeatClosed = false;
        FFirstEndingSeen = false;
    } else if (FInRepeat) {
        AddStructItem(TickOfBar(FFirstEndingSeen ? n - d : middle), index + 1);
    } else {
        AddStructItem(TickOfBar(n), index + 1);
    }
}

// Must wait until the Fine bar is recorded, since it uses bar numbers as item indices. The range
// begins at section A, so the intro is not played again, and the last pass stops behind the al
// Coda bar if there is one.
void TArrangementRun::CopyLaterPasses()
{
    TBandStructCollection &items = *FSong.BandStruct;
    const int lastPassEnd = FAlCodaSeen ? FAlCodaOutBar : FFirstPassBars;
    if (FForm == bfAB) {
        if (items.CopyItemsShifted(FSectionAOutBar, lastPassEnd, FFirstPassEnd + 1))
            CopySheetChordsShifted(FSectionAOutBar, lastPassEnd, FFirstPassEnd + 1);
    } else if (FForm == bfABA) {
        // The chords of the whole repeat pass are written whatever the copy
        // of its items gives.
        CopySheetChordsShifted(FSectionAOutBar, FFirstPassBars, FFirstPassEnd + 1);
        items.CopyItemsShifted(FSectionAOutBar, FFirstPassBars, FFirstPassEnd + 1);
        if (items.CopyItemsShifted(FSectionAOutBar, lastPassEnd, FSecondPassEnd + 1))
            CopySheetChordsShifted(FSectionAOutBar, lastPassEnd, FSecondPassEnd + 1);
    }
}

// The order of the tests matters. FirstBar may set the part start mark tested next; Coda changes
// FOutBar, which RepeatBegin stores; RepeatEnd clears FInRepeat and counts the second pass before
// AlCoda and Fine look at them, so a Fine on the bar that closes a repeat is accepted.
void TArrangementRun::WalkSheet()
{
    for (int index = 0; index < FSheet->Bars.Count() && !FError && !FEndReached; ++index) {
        TBandBar &bar = *FSheet->Bars.Items(index);
        if (index == 0)
            FirstBar(bar);
        if (!FError && (bar.StartMarks & StartMarkPartStart))
            PartStart(bar);
        if (!FError && (bar.StartMarks & StartMarkCoda))
            Coda();
        if (!FError && (bar.StartMarks & StartMarkRepeatBegin))
            RepeatBegin(index);
        if (!FError && (bar.StartMarks & StartMarkFirstEnding))
            FirstEnding(bar, index);
        if (!FError && (bar.EndMarks & EndMarkRepeatEnd))
            RepeatEnd(bar, index);
        if (!FError && (bar.EndMarks & EndMarkAlCoda))
            AlCoda(index);
        if (!FError && (bar.EndMarks & EndMarkFine))
            Fine();
        if (FError) {
            FErrorBar = index + 1;
            break;
        }
        // Advance comes first because RecordBar reckons back from the count that includes this
        // bar.
        Advance();
        RecordBar(index);
        if (FEndReached)
            CopyLaterPasses();
    }
    if (FAlCodaSeen && !FCodaSeen) {
        FError = beAlCodaWithoutCoda;
        FErrorBar = FAlCodaBar;
    } else if (!FEndReached && !FError) {
        // The sheet ran out without a Fine, so the error points at its last bar.
        FError = beNoFine;
        FErrorBar = FSheet->Bars.Count();
    }
}

void TArrangementRun::FillParts()
{
    for (int i = 0; i < FStyle.Instruments.Count(); ++i) {
        TTrackHeader *track = TrackOf(i);
        if (!track || track->PartList->Empty() || (track->Condition & NTC_Hide))
            continue;
        const TStyleInstr &instr = *FStyle.Instruments[i];
        // Made once per instrument and used for its parts in list order.
        TGenInfo info = TGenInfo::For(instr.GeneratorType, instr.Transpose);
        for (int p = 0; p < track->PartList->Count(); ++p) {
            TPart &part = *track->PartList->Items(p);
            int variant = pvFirst;
            // Kinds are final only after the walk, since Fine can still turn an open part into an
            // ending; that is why filling is a separate step. Kinds not named here play as
            // pvFirst.
            switch (KindOf(part)) {
            case bkIntro: variant = pvIntro; break;
            case bkRepeat: variant = pvRepeat; break;
            case bkRepeatEnding: variant = pvRepeatEnding; break;
            case bkEnding: variant = pvEnding; break;
            default: break;
            }
            if (instr.GeneratorType == gtDrum)
                FFill.FillDrumPart(part, variant, i);
            else
                FFill.FillInstrumentPart(part, variant, i, info);
        }
    }
}

void TArrangementRun::SetLoopRange()
{
    // In ABA the loop spans the middle pass, from the end of the first to the end of the second;
    // other forms have no such pass and get no loop.
    if (FForm == bfABA) {
        FSong.ViewBlock.LoopStart = FFirstPassEnd;
        FSong.ViewBlock.LoopEnd = FSecondPassEnd;
    } else {
        FSong.ViewBlock.LoopStart = -1;
        FSong.ViewBlock.LoopEnd = 0;
    }
    FSong.ViewBlock.LoopMode = 0;
}

// Without a sheet it returns before the song is touched. Otherwise channels are given only after
// all tracks are set up, as the instruments are compared with each other, and the old structure
// and chords are cleared before the walk writes new ones.
TBandGenerateResult TArrangementRun::Run()
{
    TBandGenerateResult result;
    if (!FSheet) {
        result.Error = beNoFine;
        return result;
    }
    FSong.BeatStyle = FStyle.BeatStyle;
    // Tracks end at 64: a larger band has no track for the rest.
    const int instruments = FStyle.Instruments.Count();
    FReferenceTrack = BandGeneratorFirstStyleTrack + (instruments > 0 ? FStyle.FirstActiveInstrument() : 0);
    FAllowedChannels.assign(std::size_t(instruments), 0);
    for (int i = 0; i < instruments; ++i)
        SetupBandTrack(i);
    GiveFreeChannels();
    if (!FSong.BandStruct)
        FSong.BandStruct = std::make_unique<TBandStructCollection>();
    FSong.BandStruct->FreeItems();
    FSong.ChordList->FreeItems();
    WalkSheet();
    // After an error the parts stay unfilled, and the loop range and tempo keep their values.
    if (!FError) {
        FillParts();
        SetLoopRange();
        // The song plays at the style's tempo; a style without one (a
        // working copy has 0) leaves the song's.
        if (FStyle.Tempo >= MinStyleTempo && FStyle.Tempo <= MaxStyleTempo)
            SetSongStartTempo(FSong, FStyle.Tempo);
    }
    result.Error = FError;
    result.ErrorBar = FErrorBar;
    result.Parts = std::move(FKinds);
    return result;
}

} // namespace

// The bar is named on a second line begun by "#"; a bar of 0, as when there is no sheet, leaves
// that line out.
std::string BandErrorMessage(int code, int bar)
{
    std::string text = GetLangTextOrMarker(BandErrorTextBase + code);
    if (bar > 0)
        text += "#" + FillXxxMarkers(GetLangTextOrMarker(BandErrorBarText), {std::to_string(bar)});
    return text;
}

// Returned by reference so that the window can install its handler; while it is empty, errors are
// only in the result.
TBandErrorReport &BandGenerateErrorReport()
{
    static TBandErrorReport report;
    return report;
}

// Tempo editing is switched on for this one change and then put back as it was, on or off.
void SetSongStartTempo(TTapeSong &song, int32_t tempo)
{
    const bool editing = song.TempoEditEnabled;
    song.TempoEditEnabled = true;
    song.SetTempoAt(0, tempo);
    song.TempoEditEnabled = editing;
}

int32_t StyleBarTicks(const TStyleObject &style, int32_t bars)
{
    // Resolution is ticks per quarter, so a quarter of it is a sixteenth. With a resolution of 480
    // and a bar of 12 sixteenths, 2 bars are 2 * 120 * 12 = 2880 ticks.
    return bars * (TickerResolution().Resolution / 4) * StyleBarSixteenths(style.MeterCode);
}

TBandGenerateResult BandGenerateArrangement(TTapeSong &song, const TStyleObject &style, int form,
                                            const TBandRandom &random)
{
    TArrangementRun run(song, style, form, random);
    TBandGenerateResult result = run.Run();
    if (result.Error && BandGenerateErrorReport())
        BandGenerateErrorReport()(result.Error, result.ErrorBar);
    return result;
}

TBandGenerateResult BandGenerateArrangement(TTapeSong &song, const TStyleObject &style, int form)
{
    // Shared so that copies of the function below draw from one sequence instead of repeating it.
    auto engine = std::make_shared<std::mt19937>(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    return BandGenerateArrangement(song, style, form, [engine](uint32_t bound) {
        // Gives 0 to bound - 1; bound must be at least 1, as 0 would wrap to the full 32-bit
        // range.
        return std::uniform_int_distribution<uint32_t>(0, bound - 1)(*engine);
    });
}
