#include "scorelayout/VerseRows.h"

#include "base/CheckedMath.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TStrCounterColl.h"

#include <algorithm>

int32_t VerseRowHigh(int32_t verseSize, int32_t lineFactor)
{
    return TruncToInt(verseSize * (lineFactor + 100) / 100.0);
}

bool ShowsKaraokeRow(const TPrintTrackObject *staff, const TStrCounterColl *karaoke)
{
    return staff && staff->Lyrics && karaoke && karaoke->Count() > 0;
}

int32_t VerseBaselineBelowText(int32_t verse, int32_t rowHigh, int32_t verseSize, bool karaokeRow)
{
    // The first verse stands on the text line and the karaoke row hangs
    // from it, in the verse size: every later verse goes one text height
    // lower, under the karaoke words rather than across them.
    const int32_t row = std::max(1, verse) - 1;
    const int64_t rows = int64_t(row) * rowHigh;
    const int64_t karaoke = karaokeRow && row > 0 ? verseSize : 0;
    return CheckedCast<int32_t>(rows + karaoke);
}

int32_t VerseLineY(const TPageLineTrackObject &staff, int32_t verse, const TLineTextFonts &fonts,
                   const TStrCounterColl *karaoke)
{
    return CheckedAdd(staff.TextLineY(),
                      VerseBaselineBelowText(verse, fonts.VerseRowHigh, fonts.LyricHigh,
                                             ShowsKaraokeRow(staff.PrintTrack, karaoke)));
}
