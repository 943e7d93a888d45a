// Filling one voice of one bar from the staff's notes: the voice analysis
// builds the bar's notes, rhythm flags and spelling; the notes still
// sounding at the bar's end are handed to the next bar of the same pass so
// the part is not searched from its start for every bar.

#include "engraving/TScoreBase.h"

#include "engraving/VoiceAnalysis.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TScoreData.h"
#include "song/TMidiCounterColl.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <algorithm>

// Walks may nest: the counter goes up on every call, and only the outermost one, taking it from 0
// to 1, drops what is left over. Each call needs its EndSongWalk, or the caches live on.
void TScoreBase::BeginSongWalk()
{
    if (FSongWalks++ == 0)
        ForgetSongWalk();
}

void TScoreBase::EndSongWalk()
{
    // The test for a positive count comes first, so an EndSongWalk without a matching begin leaves
    // the counter at 0 instead of driving it negative.
    if (FSongWalks > 0 && --FSongWalks == 0)
        ForgetSongWalk();
}

void TScoreBase::ForgetSongWalk()
{
    // Both maps are keyed by the address of a list. Once the walk is over a list may be edited, or
    // its address reused, so no entry may outlive the walk.
    FSoundingCursors.clear();
    FRepeatIndexes.clear();
    // The song may change before the next walk.
    FReturnedBar.Clear();
    FReusableBar.Clear();
}

const TRepeatSymbolIndex *TScoreBase::RepeatIndex(const TGraficCollection *list)
{
    // Outside a walk nothing would clear the entry again, so the caller gets null instead of an
    // index that could go stale.
    if (!list || FSongWalks == 0)
        return nullptr;
    // The index is built from the list on the first request only; later bars of the same walk find
    // it by address.
    return &FRepeatIndexes.try_emplace(list, *list).first->second;
}

TPart *TScoreBase::PartOfBar(const TPrintTrackObject &track, int32_t tick) const
{
    // These two views get no part even where the track has one at the tick, so callers must accept
    // null.
    if (!FSong || FViewMode == vkBandSheet || FViewMode == vkFixedStrip)
        return nullptr;
    TTrackHeader *header = FSong->Track(track.TrackNr);
    TPart *part = nullptr;
    int index = -1;
    if (!header || !header->PartAtTick(tick, &part, index))
        return nullptr;
    return part;
}

void TScoreBase::AnalyseVoice(TLineStaff &staff, TVoiceSlot &slot, int barIndex, int32_t layoutBar,
                              const TLineBarFacts &facts, int voiceClass, bool voiceFilter, bool lowerStaff,
                              uint8_t barKey)
{
    TBarNoteObject &voice = *slot.Notes.Items(barIndex);
    TBarStructObject &flags = *slot.Flags.Items(barIndex);
    TBarNoteObject *previous = barIndex > 0 ? slot.Notes.Items(barIndex - 1) : nullptr;
    const TPrintSectionData &ps = *MainSection();
    TPrintTrackObject &pt = *staff.PrintTrack;
    const auto *notes = static_cast<const TMidiCounterColl *>(voice.Kept);
    TVoiceCarry &carry = slot.Carry;
    const bool follows = carry.Follows(layoutBar, notes);

    TVoiceInput in{TickerResolution(), ps, pt, *FBarInfo};
    in.KeyType = pt.KeyType;
    in.Notes = notes;
    in.PartStart = voice.KeptInt;
    in.LayoutIndex = FLayoutIndex;
    in.VoiceClass = voiceClass;
    in.VoiceFilter = voiceFilter;
    in.LayoutBar = layoutBar;
    in.SongBar = facts.SongBar;
    in.LastLayoutBar = layoutBar == FLastBar;
    in.FinalBar = FFinalBar;
    in.Meter = facts.MeterWord;
    in.Swing = FSwing != 0;
    in.NoteMin = FNoteMin;
    in.TrackSymbols = pt.TrackGraficList.get();
    in.GlobalSymbols = FGlobalGraphics;
    in.TrackRepeats = RepeatIndex(in.TrackSymbols);
    in.GlobalRepeats = RepeatIndex(in.GlobalSymbols);
    // The first bar of a line has no previous bar in the slot, so the start tick of the bar before
    // it is looked up in the song.
    if (barIndex == 0 && facts.PreviousSongBar > 0)
        in.PreviousLineLastBarStart = SongBarFacts(facts.PreviousSongBar).StartTick;
    // An empty repeat stands in when the carry belongs to another bar or list. The analysis input
    // keeps only a pointer to this local, which therefore has to live until the analysis is done.
    TBarRepeat previousRepeat = follows ? carry.Repeat : TBarRepeat{};
    in.PreviousRepeat = &previousRepeat;
    in.BarKey = barKey;
    in.Accidentals = &FAccidentals[std::size_t(staff.SectionIndex)];
    in.Agreement = FAgreement.get();
    // The callback holds pt by reference and is meant for this call only. MapNoteToButton hands
    // back its second result through head, which becomes the bellows value; a null note gives a
    // default button.
    if (pt.KeyType == KeyTypeAccordion)
        in.Accordion = [this, &pt](const TMidiMsg *note, int key) {
            TButton b;
            if (!note)
                return b;
            int head = 0;
            b.Button = MapNoteToButton(*const_cast<TMidiMsg *>(note), key, pt.HarmonicaLayout.get(), head);
            b.Bellows = uint8_t(head);
            return b;
        };
    // Notes sounding into the bar come from the carry if it follows on, else from the walk's
    // cursor for this list, else the pointer stays null.
    in.SoundingInto = follows ? &carry.Sounding : nullptr;
    // The cursor counts ticks from the part's start: with a bar start of 7680 and a KeptInt of
    // 3840 it is asked for tick 3840.
    if (!follows && notes && FSongWalks > 0)
        in.SoundingInto = &FSoundingCursors[notes].At(*notes, voice.BarStart - voice.KeptInt);
    if (barIndex == 0 && TakeReturnedVoice(staff, slot, in))
        return;

    // Copied before the analysis receives its pointer to the section's live set, so that the carry
    // records the state the bar started from.
    const TStepAccidentals accidentals = *in.Accidentals;
    TVoiceOutput out;
    AnalyseVoiceNotes(in, voice, flags, previous, out);
    voice.BuildBeams(lowerStaff ? VoiceSlots / 2 : 0, voiceClass, ps, pt.KeyType, pt.SingleNote, FLayoutIndex);

    // Only notes, their sounding and the key entered the analysis: no
    // repeat (it reads the previous bar's), no upbeat (the line's first
    // bar), no voices of one staff marking each other's heads.
    carry.Returnable =
        FSongWalks > 0 && in.SoundingInto && out.RepeatCode == 0 && !ps.Auft && (pt.Voices == 0 || staff.SingleVoice);
    if (carry.Returnable) {
        // Moving is allowed here because carry.Sounding is refilled from the output below. The
        // cursor's notes are copied instead, as the cursor stays in use for the walk.
        if (follows)
            carry.SoundingIn = std::move(carry.Sounding);
        else
            carry.SoundingIn = *in.SoundingInto;
        carry.Accidentals = accidentals;
    }
    carry.CarriedBar = layoutBar;
    carry.List = notes;
    carry.Sounding = std::move(out.SoundingOut);
    carry.Repeat = out.Repeat;
}

// Fills bar 0 of a slot from the kept bar and returns true, or returns false and leaves the slot
// as it was. It succeeds only if everything that entered the earlier analysis is equal now.
bool TScoreBase::TakeReturnedVoice(TLineStaff &staff, TVoiceSlot &slot, const TVoiceInput &in)
{
    const TReturnedBar &bar = FReusableBar;
    if (bar.LayoutBar != in.LayoutBar || bar.LayoutIndex != FLayoutIndex || bar.LastBar != FLastBar ||
        !in.SoundingInto || !(bar.Grid == TBarGrid::Of(*FBarInfo)))
        return false;
    // The voice number is the slot's distance from the start of staff.Voices, so slot must be an
    // element of that very container.
    TReturnedVoice *r = FReusableBar.Find(staff.PrintTrack, int(&slot - staff.Voices.data()));
    TBarNoteObject &fresh = *slot.Notes.Items(0);
    if (!r || !r->Notes->SameBarAs(fresh) || r->Carry.SoundingIn != *in.SoundingInto ||
        r->Carry.Accidentals != *in.Accidentals || RepeatSymbolOfBar(in, fresh.BarStart, fresh.BarEnd))
        return false;
    // Has to come before the next line, which moves r->Notes away.
    r->Notes->MoveToBarInfo(FBarInfo);
    slot.Notes.SetItem(0, std::move(r->Notes));
    slot.Flags.SetItem(0, std::move(r->Flags));
    slot.Carry = std::move(r->Carry);
    ++FReturnedVoicesTaken;
    return true;
}

// Takes the line's last bar out of its slots and keeps it for reuse. With five bars the index is
// 4; a line with a single bar keeps nothing, but the bar kept earlier is dropped in any case.
void TScoreBase::KeepReturnedBar(TLineVoices &voices, const TBarInfoObject &bar)
{
    FReturnedBar.Clear();
    const int index = int(voices.Bars.size()) - 1;
    if (FSongWalks == 0 || index < 1)
        return;
    const int32_t layoutBar = voices.Bars.back().LayoutBar;
    for (TLineStaff &staff : voices.Staves)
        for (int v = 0; v < VoiceSlots; ++v) {
            TVoiceSlot &slot = staff.Voices[std::size_t(v)];
            // A carry with another bar number was left by an earlier bar of this slot and says
            // nothing about the last one.
            if (!staff.SlotInUse(v) || !slot.Carry.Returnable || slot.Carry.CarriedBar != layoutBar ||
                index >= slot.Notes.Count() || index >= slot.Flags.Count())
                continue;
            FReturnedBar.Voices.push_back(TReturnedVoice{staff.PrintTrack, v, slot.Flags.Extract(index),
                                                         slot.Notes.Extract(index), std::move(slot.Carry)});
            // A move can leave plain values such as CarriedBar behind; clearing them keeps a later
            // bar from following on from a carry that has been given away.
            slot.Carry.Clear();
        }
    // These four values are what TakeReturnedVoice compares before it looks at any single voice.
    FReturnedBar.LayoutBar = layoutBar;
    FReturnedBar.LayoutIndex = FLayoutIndex;
    FReturnedBar.LastBar = FLastBar;
    FReturnedBar.Grid = TBarGrid::Of(bar);
}
