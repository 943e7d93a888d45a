/*
 * Keeps the per-bar lists of a laid-out line in step: the bars' facts and, for each staff and
 * voice slot, the flag and note objects at the same index. Clearing empties these lists together
 * but leaves the staves, and removing a bar closes the gap in each list. The small helpers copy a
 * bar's beat grid and look up a voice in a bar that was given back.
 */
#include "engraving/TLineVoices.h"

#include "scorelayout/TPrintTrackObject.h"

bool TLineStaff::SlotInUse(int slot) const
{
    if (slot < 0 || slot >= VoiceSlots || !PrintTrack)
        return false;
    constexpr int LowerFirst = 4;
    if (slot >= LowerFirst && PrintTrack->KeyType != KeyTypeGrand)
        return false;
    // Slots 0 and 4 are the first voices of the two staves. The others need the track's Voices,
    // and SingleVoice overrules that.
    return slot % LowerFirst == 0 || (PrintTrack->Voices != 0 && !SingleVoice);
}

void TLineVoices::ClearBars()
{
    Bars.clear();
    ClearVoiceObjects();
}

void TLineVoices::ClearVoiceObjects()
{
    for (TLineStaff &s : Staves)
        for (TVoiceSlot &v : s.Voices) {
            v.Flags.FreeItems();
            v.Notes.FreeItems();
            // With CarriedBar back at 0, Follows fails, so the next analysis cannot continue from
            // a bar whose objects were just freed.
            v.Carry.Clear();
        }
}

bool TLineVoices::ShowsGoneEvents() const
{
    for (const TLineStaff &s : Staves)
        for (const TVoiceSlot &v : s.Voices)
            for (const auto &bar : v.Notes)
                for (const auto &item : *bar)
                    if (item->ShowsGoneEvent())
                        return true;
    return false;
}

void TLineVoices::RemoveBar(int index)
{
    if (index < 0 || index >= int(Bars.size()))
        return;
    Bars.erase(Bars.begin() + index);
    for (TLineStaff &s : Staves)
        for (TVoiceSlot &v : s.Voices) {
            // A slot's lists may be shorter than Bars, so each is checked by its own count.
            if (index < v.Flags.Count())
                v.Flags.DeleteAndFree(index);
            if (index < v.Notes.Count())
                v.Notes.DeleteAndFree(index);
        }
}

int TLineVoices::BarIndexOf(int32_t layoutBar) const
{
    for (std::size_t i = 0; i < Bars.size(); ++i)
        if (Bars[i].LayoutBar == layoutBar)
            return int(i);
    return -1;
}

TBarGrid TBarGrid::Of(const TBarInfoObject &bar)
{
    TBarGrid g;
    g.Beats = bar.Beats;
    g.Groups = bar.Groups;
    g.StartTick = bar.StartTick;
    g.Length = bar.Length;
    g.LastBeat = bar.LastBeat;
    g.LastGroup = bar.LastGroup;
    return g;
}

TReturnedVoice *TReturnedBar::Find(const TPrintTrackObject *track, int slot)
{
    for (TReturnedVoice &v : Voices)
        if (v.Track == track && v.Slot == slot && v.Notes && v.Flags)
            return &v;
    return nullptr;
}
