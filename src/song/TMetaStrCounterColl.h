#pragma once
// The song's meta events in ascending tick order.  While a song file is
// written or read it also carries private texts at tick 0: the resolution
// ("$TR:") and two settings texts of the score layout ("$TS:", "$VS:").

#include "base/TQorList.h"
#include "song/TMetaStrCounter.h"

class TMetaStrCounterColl : public TQorList<TMetaStrCounter> {
public:
    static std::unique_ptr<TMetaStrCounterColl> CreateCopy(const TMetaStrCounterColl &src);
    static std::unique_ptr<TMetaStrCounterColl> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    // "<MetaMsg>" blocks after the cursor up to the line holding endTag.
    void ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endTag);

    void ScaleTicks(double factor);
    int FindTick(int32_t tick, TMetaStrCounter **event, int &index);
    // Index -1 or past the end: to its tick position (index set to it);
    // otherwise at the given index.
    TMetaStrCounter *InsertSorted(std::unique_ptr<TMetaStrCounter> event, int &index);
    void PasteRepeated(int32_t start, int32_t step, const TMetaStrCounterColl &source, uint16_t count);

    // 96 unless a "$TR:" text names 96..1920.
    int32_t GetResolution() const;
    void SetResolution(int32_t resolution);
    void RemovePrivateTexts();
};

void CopyMetaRangeTo(const TMetaStrCounterColl &list, int32_t from, int32_t to, TMetaStrCounterColl &dest);
int FindEqualMetaEvent(const TMetaStrCounterColl &list, const TMetaStrCounter &event, TMetaStrCounter **found,
                       int &index);
int FindMetaTextContaining(const TMetaStrCounterColl &list, std::string_view text, TMetaStrCounter **found,
                           int &index);
std::string MarkerTextInRange(const TMetaStrCounterColl &list, int32_t from, int32_t to);
bool FindNearestMarker(const TMetaStrCounterColl &list, int32_t tick, TMetaStrCounter **found);
bool HasTrackNameBefore(const TMetaStrCounterColl &list, int32_t tick, std::string_view text);
