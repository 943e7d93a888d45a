#pragma once
// The registers of a song (its ArrangeList): register 0 holds the default
// score layout, further type-5 registers hold additional layouts.

#include "base/TQorList.h"
#include "songfiles/TRegisterObject.h"

#include <memory>
#include <string_view>

class TTapeSong;

class TRegisterCollection : public TQorList<TRegisterObject> {
public:
    // The list header, then that many records; EReadError when the header
    // names more records than the stream can hold.
    static std::unique_ptr<TRegisterCollection> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;

    // Every layout scales its ticks (a change of the song resolution).
    void ScaleTicks(double factor);
    // False (nothing removed) when the index lies beyond the list or the
    // register holds no score layout; else the register goes and the
    // result tells whether it had a layout.
    bool DeleteScoreRegister(int index);
    // True when a score layout has a staff for that track.
    bool ScoreShowsTrack(int trackNr) const;
    // The layout of register index when it is a score layout, else nullptr.
    TScoreData *LayoutAt(int index) const;
};

// The "<ArrangeList>" section of the text song form: from the line after
// the current one up to the line holding the end tag, one register named
// "Arrange" for each "<ScoreData>" block.
void ReadArrangeListText(TRegisterCollection &list, const TTextLines &lines, std::size_t &index,
                         std::string_view endTag, const TLayoutDefaults &defaults);

// The song's register list; nullptr when it has none.
TRegisterCollection *ArrangeListOf(const TTapeSong &song);
// The song's register list, made empty when it has none.
TRegisterCollection &EnsureArrangeList(TTapeSong &song);
// The song's sequencer notation layout; nullptr when it has none.
TScoreData *SequencerScoreOf(const TTapeSong &song);
