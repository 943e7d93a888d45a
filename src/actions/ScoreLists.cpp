/*
 * Finds a song's layouts and print tracks by index for the edit code, answering nullptr or 0
 * instead of failing when a link of the chain is absent or an index is out of range.
 */
#include "actions/ScoreLists.h"

#include "scorelayout/TScoreData.h"
#include "songfiles/TRegisterCollection.h"

TScoreData *LayoutOfRegister(const TTapeSong &song, int32_t registerIndex)
{
    // The sequencer index is -1, so it is tested before the range check, which would turn it away.
    if (registerIndex == SequencerLayoutIndex)
        return SequencerScoreOf(song);
    const TRegisterCollection *registers = ArrangeListOf(song);
    if (!registers || registerIndex < 0 || registerIndex >= registers->Count())
        return nullptr;
    return registers->LayoutAt(registerIndex);
}

int32_t RegisterCountOf(const TTapeSong &song)
{
    const TRegisterCollection *registers = ArrangeListOf(song);
    return registers ? registers->Count() : 0;
}

TPrintTrackList *PrintTracksOf(const TScoreData *layout)
{
    return layout && layout->PrintSection ? layout->PrintSection->PrintTrackList.get() : nullptr;
}

TPrintTrackObject *PrintTrackAt(const TScoreData *layout, int32_t index)
{
    TPrintTrackList *tracks = PrintTracksOf(layout);
    if (!tracks || index < 0 || index >= tracks->Count())
        return nullptr;
    return tracks->Items(index);
}
