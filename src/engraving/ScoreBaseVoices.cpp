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

void TScoreBase::BeginSongWalk()
{
    if (FSongWalks++ == 0) {
        FSoundingCursors.clear();
        FRepeatIndexes.clear();
    }
}

void TScoreBase::EndSongWalk()
{
    if (FSongWalks > 0 && --FSongWalks == 0) {
        FSoundingCursors.clear();
        FRepeatIndexes.clear();
    }
}

const TRepeatSymbolIndex *TScoreBase::RepeatIndex(const TGraficCollection *list)
{
    if (!list || FSongWalks == 0)
        return nullptr;
    return &FRepeatIndexes.try_emplace(list, *list).first->second;
}

TPart *TScoreBase::PartOfBar(const TPrintTrackObject &track, int32_t tick) const
{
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
    if (barIndex == 0 && facts.PreviousSongBar > 0)
        in.PreviousLineLastBarStart = SongBarFacts(facts.PreviousSongBar).StartTick;
    TBarRepeat previousRepeat = follows ? carry.Repeat : TBarRepeat{};
    in.PreviousRepeat = &previousRepeat;
    in.BarKey = barKey;
    in.Accidentals = &FAccidentals[std::size_t(staff.SectionIndex)];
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
    in.SoundingInto = follows ? &carry.Sounding : nullptr;
    if (!follows && notes && FSongWalks > 0)
        in.SoundingInto = &FSoundingCursors[notes].At(*notes, voice.BarStart - voice.KeptInt);

    TVoiceOutput out;
    AnalyseVoiceNotes(in, voice, flags, previous, out);
    voice.BuildBeams(lowerStaff ? VoiceSlots / 2 : 0, voiceClass, ps, pt.KeyType, pt.SingleNote, FLayoutIndex);

    carry.CarriedBar = layoutBar;
    carry.List = notes;
    carry.Sounding = std::move(out.SoundingOut);
    carry.Repeat = out.Repeat;
}
