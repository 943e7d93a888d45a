// A hairpin or line drawn over the beats of one bar ends in that bar: one
// that lasts to the bar's end stops at its bar line, as one a tick shorter
// does, and does not reach over into the next bar's first note.

#include "PageViewRig.h"

#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TTrackHeader.h"

#include <gtest/gtest.h>

namespace hairpin_span_test {

namespace {

constexpr int32_t Bars = 16, HairpinBar = 6;

// The drawn width of a symbol from the bar's first beat, lasting `length`.
int32_t DrawnWidth(uint8_t code, int32_t length)
{
    TPageViewRig rig(Bars);
    TScoreEditor &view = rig.Bind();
    TPart &part = *rig.Build.Song().Track(2)->PartAtBar(HairpinBar);
    TGraficCharCounter *symbol =
        part.Grafics->InsertSorted(rig.Build.BarTick(HairpinBar) - part.PartStart, 130, 0, code, length, 0, 0);
    TRecordingCanvas page(skPDF);
    for (int n = 0; n < rig.Layout->PageList->Count(); ++n)
        view.DrawPage(page, n);
    return symbol->LayoutWork1;
}

} // namespace

TEST(HairpinSpan, ASpanToTheBarsEndStaysInItsBar)
{
    TPageViewRig rig(Bars);
    rig.Bind();
    // The bar after the hairpin's stands on the same line.
    bool sameLine = false;
    for (int n = 0; n < rig.Layout->PageList->Count(); ++n)
        for (const auto &line : *rig.Page(n).Lines)
            sameLine = sameLine || (line->BarInfos->FirstBarNumber() <= HairpinBar &&
                                    line->BarInfos->LastBarNumber() > HairpinBar);
    ASSERT_TRUE(sameLine);

    const int32_t quarter = rig.Build.Quarter();
    for (const uint8_t code : {uint8_t(161), uint8_t(162), uint8_t(198)}) {
        SCOPED_TRACE(int(code));
        const int32_t threeBeats = DrawnWidth(code, 3 * quarter);
        const int32_t almostBar = DrawnWidth(code, 4 * quarter - 1);
        const int32_t wholeBar = DrawnWidth(code, 4 * quarter);
        EXPECT_GT(almostBar, threeBeats);
        EXPECT_GE(wholeBar, almostBar);
        EXPECT_LE(wholeBar, almostBar + 2) << "the next bar's start is beyond the bar line";
    }
}

} // namespace hairpin_span_test
