/*
 * Turns the release point of a page-layout handle into one margin type and value, or into an empty
 * change that leaves the layout alone. PageLayoutDragValue picks the rule by handle code: margins
 * are measured from a page edge, while most spacings add the dragged distance, in note-size units,
 * to the old value. Nothing is stored here, so the caller has to apply the result.
 */
#include "scoreeditor/ui/PageLayoutDrag.h"

#include "base/CheckedMath.h"

#include <algorithm>

namespace {

// Margins and header limits keep to fractions of the page.
constexpr double BottomRoomShare = 1.8;
constexpr double RightEdgeShare = 1.6;
constexpr int HeaderShare = 3;
constexpr int32_t MinFirstHeader = 180;
constexpr int32_t MinNextHeader = 40;
constexpr int32_t MinFooter = 40;
constexpr int32_t NextSystemFallback = 20, NextSystemMax = 1000;
constexpr int32_t FirstMin = 20, FirstMax = 1000;
constexpr int32_t SecMin = 120, SecMax = 500;
constexpr int32_t NextMin = 80, NextMax = 1000;
constexpr int32_t ChordMax = 400;
constexpr int32_t TextMin = -300, TextMax = 300;
constexpr int FirstHeaderType = 5, NextHeaderType = 6;

TPageLayoutChange Set(int type, int32_t value) { return {true, type, value}; }

int32_t Steps(const TPageLayoutDrag &d) { return RoundHalfEven((d.Y - d.PressY) / d.NoteSize); }

// On a mirrored page each side handle sets the opposite margin, and the limits swap with it. With
// a width of 900 the limits are 300 and 562: a left handle released at 400 gives a left margin of
// 0 normally, but a right margin of 400 when mirrored.
TPageLayoutChange MarginValue(const TPageLayoutDrag &d)
{
    const int32_t third = d.PageWidth / HeaderShare;
    const int32_t rightLimit = TruncToInt(d.PageWidth / RightEdgeShare);
    // A margin dragged past its limit goes back to the paper's edge.
    if (d.Code == plhLeft)
        return d.LeftMarginLeft ? Set(plhLeft, d.X < third ? std::max(d.X, 0) : 0)
                                : Set(plhRight, d.X < rightLimit ? std::max(d.X, 0) : 0);
    const int32_t rest = std::max(d.PageWidth - d.X, 0);
    return d.LeftMarginLeft ? Set(plhRight, d.X > rightLimit ? rest : 0) : Set(plhLeft, d.X > third ? rest : 0);
}

} // namespace

TPageLayoutChange PageLayoutDragValue(const TPageLayoutDrag &d)
{
    if (d.NoteSize <= 0)
        return {};
    switch (d.Code) {
    case plhTop:
        // Past the limit the old margin stays: the header must keep to the
        // upper third.
        if (d.Y + d.HeaderHeight < d.PageHeight / HeaderShare)
            return Set(plhTop, std::max(d.Y, 0));
        return {};
    case plhBottom:
        if (d.Y - d.FooterHeight > TruncToInt(d.PageHeight / BottomRoomShare))
            return Set(plhBottom, std::max(d.PageHeight - d.Y, 0));
        return {};
    case plhLeft:
    case plhRight: return MarginValue(d);
    case plhHeader:
        if (d.Y >= d.PageHeight / HeaderShare)
            return {};
        return d.FirstHeader ? Set(FirstHeaderType, std::max(d.Y - d.Top, MinFirstHeader))
                             : Set(NextHeaderType, std::max(d.Y - d.Top, MinNextHeader));
    case plhFooter: {
        // A footer dragged too high falls to the minimum instead of keeping its old value. With a
        // height of 1000 and Bottom 60, a release at 800 gives 140 and one at 600 gives 40.
        const int32_t v = d.Y > TruncToInt(d.PageHeight / RightEdgeShare) ? d.PageHeight - d.Y - d.Bottom : 0;
        return Set(plhFooter, std::max(v, MinFooter));
    }
    case plhNextSystem: {
        // Truncates where Steps rounds. Only a negative sum becomes 20, so results of 0 to 19 stay
        // as they are.
        const int32_t v = TruncToInt((d.Y - d.PressY) / d.NoteSize) + d.OldValue;
        return Set(plhNextSystem, v < 0 ? NextSystemFallback : std::min(v, NextSystemMax));
    }
    case plhFirst: return Set(plhFirst, std::clamp(d.NewValue, FirstMin, FirstMax));
    case plhSec: return Set(plhSec, std::clamp(Steps(d) + d.OldValue, SecMin, SecMax));
    case plhNext: return Set(plhNext, std::clamp(Steps(d) + d.OldValue, NextMin, NextMax));
    case plhChord: {
        // Dragging down lowers this value, and First is its ceiling: from 50 with First 80, ten
        // steps down give 40 and forty steps up give 80.
        const int32_t v = d.OldValue - Steps(d);
        return Set(plhChord, v <= d.First ? std::min(v, ChordMax) : d.First);
    }
    case plhText: return Set(plhText, std::clamp(Steps(d) + d.OldValue, TextMin, TextMax));
    default: return {};
    }
}
