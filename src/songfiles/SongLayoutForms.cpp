#include "songfiles/SongLayoutForms.h"

#include "base/QorErrors.h"
#include "scorelayout/TScoreData.h"

namespace {

constexpr int16_t FirstCurrentLayoutFormat = 4;

} // namespace

std::unique_ptr<TScoreData> ReadScoreDataOfFormat(TReader &reader)
{
    if (reader.Format().Version >= FirstCurrentLayoutFormat)
        return TScoreData::CreateFromReader(reader);
    throw EReadError("score layouts of format " + std::to_string(reader.Format().Version)
                     + " files cannot be read yet");
}

void ScaleScoreDataTicks(TScoreData &layout, double factor)
{
    if (layout.PrintSection && layout.PrintSection->PrintTrackList)
        layout.PrintSection->PrintTrackList->ScaleTicks(factor);
    if (layout.GlobalGraficList)
        layout.GlobalGraficList->ScaleTicks(factor);
    if (layout.ScoreTexts)
        layout.ScoreTexts->ScaleTicks(factor);
}
