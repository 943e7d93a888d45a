// The geometry of a selection: measuring the boxes of text and symbol
// marks, the group bounds with their sizing handles, the hit tests of the
// handles and of the slur points of marked notes, and the scales of a
// resize.  The view draws what is computed here (MarkPainters).

#include "scorelayout/TMarkedList.h"

#include "base/CheckedMath.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TMarkBoxMeasurer.h"
#include "scorelayout/TNoteItem.h"
#include "song/TGraficCharCounter.h"
#include "song/TStrCounter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Codes of the stretchable symbols (lines, brackets, hairpins) that show
// handles when one of them is the only mark.
constexpr uint8_t StretchSymbolFirst = 161;
// Codes 161 and 162 stand apart from the block 180 to 209, which the constants below split into
// five runs without gaps. A code in 163 to 179 matches none of them and gets no handles.
constexpr uint8_t StretchSymbolSecond = 162;
constexpr uint8_t StretchSymbolRangeFirst = 180;
constexpr uint8_t BottomOrTopLast = 185;
constexpr uint8_t RightOnlyFirst = 186;
constexpr uint8_t RightOnlyLast = 188;
constexpr uint8_t RightOrLeftFirst = 189;
constexpr uint8_t RightOrLeftLast = 194;
constexpr uint8_t TwoAxesFirst = 195;
constexpr uint8_t StretchSymbolRangeLast = 209;

// The chord box: its left edge a fixed distance and a share of the text
// before the anchor, an extended chord reaching at least this far right.
constexpr double ChordLeftPadding = 13;
// The share is taken of the width of the whole chord text. At zoom 1, a text 50 wide puts the left
// edge at -13 - 9 = -22 from the anchor.
constexpr double ChordLeftShare = 0.18;
constexpr double ChordExtensionReach = 80;
// A plain chord's box loses the ascent above its letters and the descent.
constexpr double ChordTopTrim = 0.1;
constexpr double ChordHeightTrim = 0.3;

// The side of a sizing handle on the screen, in pixels.
constexpr double HandleSize = 6;

bool IsSymbolKind(uint8_t kind) { return kind == mkSymbol || kind == mkTrackSymbol || kind == mkGlobalSymbol; }

// Drops the fraction after limiting the value to the largest mark coordinate. The finite test has
// to come first, since a NaN passes through std::clamp unchanged, and converting a NaN or an
// out-of-range double to an integer is undefined.
int32_t Truncated(double v)
{
    if (!std::isfinite(v))
        return 0;
    return TruncToInt(std::clamp(v, double(-MaxMarkScreenCoordinate), double(MaxMarkScreenCoordinate)));
}

// Saturates instead of wrapping: a sum of 2147483650 becomes 2147483647. Callers must do the
// addition or subtraction in 64 bits before passing it in, otherwise the overflow has already
// happened.
int32_t Narrow(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The handles one stretchable symbol offers, by its code and the direction
// it was drawn in; mhNone for a symbol that cannot be stretched.
uint16_t SymbolHandles(const TGraficCharCounter &symbol)
{
    const uint8_t code = symbol.Char;
    // The sign of the length tells which end moves, with zero counting as drawn to the right. A
    // symbol coded 190 with LengthT -5 therefore offers only its left handle.
    const uint16_t horizontal = symbol.LengthT >= 0 ? mhRight : mhLeft;
    // Val2 is read as a signed number, so a stored 0xFFFFFFFF counts as -1 and selects the top
    // handle.
    const uint16_t vertical = int32_t(symbol.Val2) >= 0 ? mhBottom : mhTop;
    if (code == StretchSymbolFirst || code == StretchSymbolSecond || (code >= RightOnlyFirst && code <= RightOnlyLast))
        return mhRight;
    // These symbols stretch vertically although their direction comes from LengthT, not from Val2.
    // Code 182 with LengthT -4 gives the top handle.
    if (code >= StretchSymbolRangeFirst && code <= BottomOrTopLast)
        return symbol.LengthT >= 0 ? mhBottom : mhTop;
    if (code >= RightOrLeftFirst && code <= RightOrLeftLast)
        return horizontal;
    // Both directions are independent here: code 200 with LengthT -3 and Val2 4 yields the left
    // and the bottom handle together.
    if (code >= TwoAxesFirst && code <= StretchSymbolRangeLast)
        return uint16_t(horizontal | vertical);
    return mhNone;
}

} // namespace

// The shared rounding of mark coordinates. Infinite or NaN input gives 0, and the rest is limited
// to plus or minus MaxMarkScreenCoordinate before rounding, so the result fits an int32_t even for
// extreme zooms.
int32_t RoundMarkValue(double v)
{
    if (!std::isfinite(v))
        return 0;
    return RoundHalfEven(std::clamp(v, double(-MaxMarkScreenCoordinate), double(MaxMarkScreenCoordinate)));
}

// Scroll values are screen pixels, because they are subtracted after the zoom has been applied.
// With X 100, zoom 1.5 and scrollX 40 the frame starts at 150 - 40 = 110. Width and height are
// zoomed but not scrolled.
TMarkArea ScreenFrame(const TMarkArea &box, int32_t scrollX, double zoom, int32_t scrollY)
{
    return TMarkArea{Narrow(int64_t(RoundMarkValue(box.X * zoom)) - scrollX),
                     Narrow(int64_t(RoundMarkValue(box.Y * zoom)) - scrollY), RoundMarkValue(box.Width * zoom),
                     RoundMarkValue(box.Height * zoom)};
}

// Converts the handle's fixed pixel size into unzoomed units, so that it stays equally easy to
// grab at each zoom. Zoom 2 gives 3 + 1 = 4 units and zoom 0.5 gives 12 + 1 = 13. A zoom of zero
// or less falls back to 1 and avoids the division.
int32_t HandleHitTolerance(double zoom) { return zoom > 0 ? RoundMarkValue(HandleSize / zoom) + 1 : 1; }

// Turns edges into position and size; edges 10 and 30 give a width of 20. The edges are not
// sorted, so a Right smaller than Left yields a negative width.
TMarkArea AreaBetween(const TMarkEdges &e)
{
    return TMarkArea{e.Left, e.Top, Narrow(int64_t(e.Right) - e.Left), Narrow(int64_t(e.Bottom) - e.Top)};
}

// ---- measuring ----------------------------------------------------------------

void TMarkedList::MeasureText(TMarkedStringObj &mark, TMarkBoxMeasurer &measurer, int32_t layoutNumber, double zoom)
{
    // A mark whose text no longer exists keeps the box it had.
    const TStrCounter *event = mark.Info.Obj.Text.Get();
    if (!event)
        return;
    TMarkArea &box = mark.Box;
    const std::string &text = event->Text;
    switch (mark.Kind) {
    case mkChord: {
        // Only the part before '@' determines the measured box, while the left shift below uses
        // the full text. Without an '@' the position is npos, and substr then returns the whole
        // text.
        const auto at = text.find('@');
        box = measurer.CenteredTextBox(std::string_view(text).substr(0, at));
        box.X = -RoundMarkValue(ChordLeftPadding * zoom) - RoundMarkValue(ChordLeftShare * measurer.TextWidth(text));
        int32_t dx = 0, dy = 0;
        // A chord can be displaced separately in each layout, so the same event may get different
        // boxes for different layout numbers.
        if (event->GetDeltaXY(layoutNumber, dx, dy)) {
            box.X += RoundMarkValue(dx * zoom);
            box.Y += RoundMarkValue(dy * zoom);
        }
        if (mark.Info.ChordExtension && at != std::string::npos) {
            // The reach is counted from the left edge, after the layout's displacement has been
            // added. With the left edge at -22 and zoom 1 it is 80 + 22 = 102, so a narrower box
            // is widened until its right edge lies at 80. The same amount is added to the height.
            const int32_t reach = RoundMarkValue(ChordExtensionReach * zoom) - box.X;
            if (reach > box.Width)
                box.Width = reach;
            if (reach > 0)
                box.Height += reach;
        } else {
            const int32_t height = box.Height;
            box.Y -= Truncated(height * ChordTopTrim);
            box.Height -= Truncated(height * ChordHeightTrim);
        }
        break;
    }
    case mkLyric:
    case mkKaraoke: box = measurer.CenteredTextBox(text); break;
    // A staff's own texts are drawn at its size: 0.7 on a small staff.
    case mkTrackText: box = measurer.GraphicTextBox(text, zoom * mark.Info.TextScale); break;
    case mkMacro:
        // The starting value of a mark box is not empty, so it is cleared first; a macro mark
        // without a macro then ends as an empty box at its anchor.
        box = TMarkArea{0, 0, 0, 0};
        if (event->Macro) {
            box.Width = RoundMarkValue(event->Macro->Settings.Width * zoom * mark.Info.TextScale);
            box.Height = RoundMarkValue(event->Macro->Settings.Height * zoom * mark.Info.TextScale);
            // Places the macro above its anchor, with the bottom edge on the anchor line.
            box.Y = -box.Height;
        }
        break;
    default: return;
    }
    // Up to here the box is relative to the anchor, and this step moves it into place. The anchor
    // and the extra height are added as they are, whereas the offset is still unzoomed and must be
    // multiplied. An offset of 5 at zoom 1.5 adds 7, as the fraction is dropped.
    box.X = Narrow(int64_t(box.X) + mark.Info.AnchorX + Truncated(mark.Info.OffsetX * zoom));
    box.Y = Narrow(int64_t(box.Y) + mark.Info.AnchorY + Truncated(mark.Info.OffsetY * zoom));
    if (mark.Info.ExtraHeight != 0)
        box.Height = Narrow(int64_t(box.Height) + mark.Info.ExtraHeight);
}

void TMarkedList::MeasureSymbol(TMarkedSymbolObj &mark, double zoom)
{
    const TGraficCharCounter *symbol = mark.Info.Obj.Symbol.Get();
    if (!symbol)
        return;
    // The symbol gives its edges around its anchor; a symbol drawn away
    // from it (a bar line, an ending) comes with its drawing's extent, which
    // holds the staves it spans already.
    const TSymbolMsgInfos &info = mark.Info;
    // Both extents must be positive for the drawing's extent to count. A record with all four
    // values at zero, or with an empty width or height, falls back to the bounds the symbol
    // computes itself.
    const bool drawn = info.DrawnRight > info.DrawnLeft && info.DrawnBottom > info.DrawnTop;
    const TSymbolRect r = drawn ? TSymbolRect{Truncated(info.DrawnLeft * zoom), Truncated(info.DrawnTop * zoom),
                                              Truncated(info.DrawnRight * zoom), Truncated(info.DrawnBottom * zoom)}
                                : symbol->GetSymbolBounds(zoom);
    TMarkArea &box = mark.Box;
    box.X = Narrow(int64_t(r.Left) + info.AnchorX + Truncated(info.OffsetX * zoom));
    box.Y = Narrow(int64_t(r.Top) + info.AnchorY + Truncated(info.OffsetY * zoom));
    box.Width = Narrow(int64_t(r.Right) - r.Left);
    box.Height = Narrow(int64_t(r.Bottom) - r.Top);
    // The extra height is left out for a drawn extent, because that one already includes the
    // spanned staves and they would be counted twice.
    if (info.ExtraHeight != 0 && !drawn)
        box.Height = Narrow(int64_t(box.Height) + info.ExtraHeight);
}

// Scales the mark's box around the fixed point of the resize without changing the mark. With
// FixedX 100 and XScale 1.5, a box from 200 to 240 becomes 250 to 310, so both its size and its
// distance from the fixed point grow.
TMarkEdges TMarkedList::ScaledRect(const TMarkedSymbolObj &mark, const TResizeScale &s)
{
    const TMarkArea &b = mark.Box;
    auto scaled = [](int32_t edge, double scale, int32_t fixed) {
        return Narrow(int64_t(fixed) + RoundMarkValue(scale * (double(edge) - fixed)));
    };
    TMarkEdges r;
    const int32_t right = Narrow(int64_t(b.X) + b.Width), bottom = Narrow(int64_t(b.Y) + b.Height);
    // An axis that is not scaled takes its edges over exactly and never consults the fixed point.
    if (s.XScale == 1.0) {
        r.Left = b.X;
        r.Right = right;
    } else {
        r.Left = scaled(b.X, s.XScale, s.FixedX);
        r.Right = scaled(right, s.XScale, s.FixedX);
    }
    if (s.YScale == 1.0) {
        r.Top = b.Y;
        r.Bottom = bottom;
    } else {
        r.Top = scaled(b.Y, s.YScale, s.FixedY);
        r.Bottom = scaled(bottom, s.YScale, s.FixedY);
    }
    return r;
}

void TMarkedList::RemeasureSymbols(double zoom)
{
    // Global symbols keep the box they were measured with.
    for (const auto &entry : *this)
        if (entry && (entry->Kind == mkSymbol || entry->Kind == mkTrackSymbol))
            if (auto *symbol = dynamic_cast<TMarkedSymbolObj *>(entry.get()))
                MeasureSymbol(*symbol, zoom);
    // This ends any group bounds: unless the only mark is a stretchable symbol, BoundsActive is
    // false afterwards. A caller that needs the frame of several marks has to run UpdateBounds
    // after this method.
    UpdateSingleSymbolHandles();
}

// ---- group bounds and handles ----------------------------------------------

void TMarkedList::UpdateBounds()
{
    BoundsActive = false;
    HandleFlags = DefaultHandleFlags;
    for (const auto &entry : *this) {
        TMarkEdges box;
        // Marks without a box, such as note marks that have not been copied yet, neither start nor
        // widen the frame. If no entry has one, the bounds stay inactive.
        if (!entry || !entry->GetBounds(box))
            continue;
        // The first box replaces the old bounds instead of being merged with them, so nothing
        // remains of an earlier selection. Boxes from 10 to 30 and from 20 to 50 then give 10 to
        // 50.
        if (!BoundsActive) {
            BoundsLeft = box.Left;
            BoundsTop = box.Top;
            BoundsRight = box.Right;
            BoundsBottom = box.Bottom;
            BoundsActive = true;
            HandleFlags = mhGroup;
            continue;
        }
        BoundsLeft = std::min(BoundsLeft, box.Left);
        BoundsTop = std::min(BoundsTop, box.Top);
        BoundsRight = std::max(BoundsRight, box.Right);
        BoundsBottom = std::max(BoundsBottom, box.Bottom);
    }
}

// Sets bounds only when exactly one stretchable symbol is marked. Each early return leaves the
// bounds inactive, which makes HitTestHandles look for slur points instead of handles.
void TMarkedList::UpdateSingleSymbolHandles()
{
    BoundsActive = false;
    const auto *single = Count() == 1 ? dynamic_cast<const TMarkedSymbolObj *>(First()) : nullptr;
    if (!single || !IsSymbolKind(single->Kind))
        return;
    const TMarkedSymbolObj &mark = *single;
    const TGraficCharCounter *symbol = mark.Info.Obj.Symbol.Get();
    if (!symbol)
        return;
    const uint16_t handles = SymbolHandles(*symbol);
    if (handles == mhNone)
        return;
    BoundsLeft = mark.Box.X;
    BoundsTop = mark.Box.Y;
    BoundsRight = Narrow(int64_t(mark.Box.X) + mark.Box.Width);
    BoundsBottom = Narrow(int64_t(mark.Box.Y) + mark.Box.Height);
    BoundsActive = true;
    HandleFlags = handles;
}

void TMarkedList::UpdateScreenBounds(int32_t scrollX, double zoom, int32_t scrollY)
{
    // One pixel outside the objects, so that the handles do not cover them.
    ScreenX = Narrow(int64_t(RoundMarkValue(BoundsLeft * zoom)) - scrollX - 1);
    ScreenY = Narrow(int64_t(RoundMarkValue(BoundsTop * zoom)) - scrollY - 1);
    // The size is taken in 64 bits and zoomed as a whole. At zoom 1 without scrolling, bounds from
    // 100 to 150 give a start of 99 and a width of 53.
    ScreenWidth = Narrow(int64_t(RoundMarkValue((int64_t(BoundsRight) - BoundsLeft) * zoom)) + 3);
    ScreenHeight = Narrow(int64_t(RoundMarkValue((int64_t(BoundsBottom) - BoundsTop) * zoom)) + 3);
}

// ---- hit tests ----------------------------------------------------------------

TMarkedObjBase *TMarkedList::FindHitEntry(int32_t x, int32_t y) const
{
    // The first entry in list order wins where marks overlap. Note marks are not found here, since
    // they keep the base class's HitTest, which returns false.
    for (const auto &entry : *this)
        if (entry && entry->HitTest(x, y))
            return entry.get();
    return nullptr;
}

// Tests one of two sets of targets: the sizing handles while bounds are active, otherwise the slur
// points of marked notes. The point, the tolerance and the bounds must share one unit. With
// keepOnly a slur hit also changes the selection.
uint8_t TMarkedList::HitTestHandles(int32_t x, int32_t y, int32_t tolerance, bool keepOnly)
{
    // Handles lie outside the bounds, a full tolerance deep, and the middle ones extend half a
    // tolerance to each side. For bounds 100 to 200 by 50 to 90 and a tolerance of 7, the left
    // handle covers 93 to 100 by 67 to 73.
    const int64_t t = tolerance, c = tolerance / 2;
    const int64_t l = BoundsLeft, top = BoundsTop, r = BoundsRight, b = BoundsBottom;
    const int64_t mh = (b - top) / 2, mw = (r - l) / 2;
    auto at = [&](int64_t left, int64_t upper, int64_t right, int64_t lower) {
        return InMarkRect(left, upper, right, lower, x, y);
    };
    const bool left = at(l - t, top + mh - c, l, top + mh + c);
    const bool right = at(r, top + mh - c, r + t, top + mh + c);
    const bool upper = at(l + mw - c, top - t, l + mw + c, top);
    const bool lower = at(l + mw - c, b, l + mw + c, b + t);

    if (BoundsActive && (HandleFlags & mhGroup)) {
        if (at(l - t, top - t, l, top))
            return ssm_GHotSpot_lt;
        if (at(r, top - t, r + t, top))
            return ssm_GHotSpot_rt;
        if (at(r, b, r + t, b + t))
            return ssm_GHotSpot_lb; // the right-bottom corner
        if (at(l - t, b, l, b + t))
            return ssm_GHotSpot_rb; // the left-bottom corner
        if (left)
            return ssm_GHotSpot_lm;
        if (right)
            return ssm_GHotSpot_rm;
        if (upper)
            return ssm_GHotSpot_tm;
        if (lower)
            return ssm_GHotSpot_bm;
        return ssm_None;
    }
    if (BoundsActive) {
        // The handles a single symbol offers; a later hit wins.
        uint8_t code = ssm_None;
        if (left && (HandleFlags & (mhSideMiddles | mhLeftAndRight | mhLeft)))
            code = ssm_GHotSpot_lm;
        if (right && (HandleFlags & (mhSideMiddles | mhLeftAndRight | mhRight)))
            code = ssm_GHotSpot_rm;
        if (upper && (HandleFlags & (mhSideMiddles | mhTopAndBottom | mhTop)))
            code = ssm_GHotSpot_tm;
        if (lower && (HandleFlags & (mhSideMiddles | mhTopAndBottom | mhBottom)))
            code = ssm_GHotSpot_bm;
        return code;
    }

    // No bounds: the control points of the slurs drawn from marked notes.
    for (int i = 0; i < Count(); ++i) {
        const TMarkedObjBase *entry = Items(i);
        const auto *note = entry && entry->Kind == mkNote ? dynamic_cast<const TMarkedNotenObj *>(entry) : nullptr;
        if (!note)
            continue;
        uint8_t code = ssm_None;
        for (int p = 0; p < 8 && code == ssm_None; ++p) {
            // Points 0 to 3 belong to the first slur and 4 to 7 to the second, so the code
            // ssm_BowHotSpot0 + 5 stands for Bow2[1]. The eight codes have to stay consecutive.
            const TSlurPoint &point = p < 4 ? note->Info.Bow1[p] : note->Info.Bow2[p - 4];
            if (at(int64_t(point.X) - c, int64_t(point.Y) - c, int64_t(point.X) + c, int64_t(point.Y) + c))
                code = uint8_t(ssm_BowHotSpot0 + p);
        }
        if (code == ssm_None)
            continue;
        if (keepOnly) {
            // The note whose slur is grabbed becomes the only mark.
            for (int j = Count() - 1; j >= 0; --j)
                if (Items(j) != note)
                    UnmarkAt(j);
        }
        return code;
    }
    return ssm_None;
}

// ---- resizing -----------------------------------------------------------------

TResizeScale TMarkedList::ComputeResizeScale(uint8_t code, int32_t &dx, int32_t &dy) const
{
    TResizeScale s;
    // The right and bottom handles grow with a drag away from the fixed
    // point, which makes the distance (press minus current) negative.
    const bool rightEdge =
        code == ssm_GHotSpot_rt || code == ssm_GHotSpot_lb || code == ssm_GHotSpot_rm || code == ssm_GHotSpot_bm;
    const bool bottomEdge =
        code == ssm_GHotSpot_lb || code == ssm_GHotSpot_rb || code == ssm_GHotSpot_rm || code == ssm_GHotSpot_bm;
    const double w = double(int64_t(BoundsRight) - BoundsLeft);
    const double h = double(int64_t(BoundsBottom) - BoundsTop);
    // For a width of 100, dragging the right handle 50 to the right makes dx -50 and the scale
    // (100 + 50) / 100 = 1.5. Dragging the left handle 50 to the left makes dx +50 and gives 1.5
    // too. A zero extent is skipped to avoid dividing by it.
    if (w != 0)
        s.XScale = (rightEdge ? w - dx : w + dx) / w;
    if (h != 0)
        s.YScale = (bottomEdge ? h - dy : h + dy) / h;
    // A drag that would collapse the selection to nothing counts as no scaling, so objects cannot
    // lose their size.
    if (s.XScale == 0)
        s.XScale = 1;
    if (s.YScale == 0)
        s.YScale = 1;
    // Corners keep the proportions by using the smaller scale for both axes: 1.5 and 1.2 become
    // 1.2. The range test relies on the four corner codes being consecutive.
    if (code >= ssm_GHotSpot_lt && code <= ssm_GHotSpot_rb)
        s.XScale = s.YScale = std::min(s.XScale, s.YScale);

    // The fixed point lies on the edge or corner opposite the grabbed handle, so that part stays
    // in place while the rest moves.
    switch (code) {
    case ssm_GHotSpot_lt: s.FixedX = BoundsRight, s.FixedY = BoundsBottom; break;
    case ssm_GHotSpot_rt: s.FixedX = BoundsLeft, s.FixedY = BoundsBottom; break;
    case ssm_GHotSpot_lb: s.FixedX = BoundsLeft, s.FixedY = BoundsTop; break;
    case ssm_GHotSpot_rb: s.FixedX = BoundsRight, s.FixedY = BoundsTop; break;
    case ssm_GHotSpot_lm:
        s.FixedX = BoundsRight, s.FixedY = BoundsTop;
        s.YScale = 1, dy = 0;
        break;
    case ssm_GHotSpot_tm:
        s.FixedX = BoundsLeft, s.FixedY = BoundsBottom;
        s.XScale = 1, dx = 0;
        break;
    case ssm_GHotSpot_rm:
        s.FixedX = BoundsLeft, s.FixedY = BoundsTop;
        s.YScale = 1, dy = 0;
        break;
    case ssm_GHotSpot_bm:
        s.FixedX = BoundsLeft, s.FixedY = BoundsTop;
        s.XScale = 1, dx = 0;
        break;
    default: break;
    }
    return s;
}

TResizeScale TMarkedList::ResizePreviewScale(uint8_t code, double zoom, int32_t pixelDx, int32_t pixelDy) const
{
    // The bounds are unzoomed, so the pixel distance is converted first: 30 pixels at zoom 2 are
    // 15 units. The copies also absorb the axis reset done by ComputeResizeScale. A zoom of zero
    // counts as no drag.
    int32_t dx = zoom != 0 ? RoundMarkValue(pixelDx / zoom) : 0;
    int32_t dy = zoom != 0 ? RoundMarkValue(pixelDy / zoom) : 0;
    return ComputeResizeScale(code, dx, dy);
}

// ---- slur points --------------------------------------------------------------

void TMarkedList::StoreBowPoints(const TNoteItem *item, int32_t tick, int32_t value1, int32_t value2, uint8_t key,
                                 const std::array<TSlurPoint, 4> &points, bool useItem, bool secondSlur)
{
    if (useItem && !item)
        return;
    // The note is found either through the item or through the given tick and key. An item's event
    // key takes precedence over the item's own, matching how a note mark gets its Key.
    const int32_t wantTick = useItem ? item->Tick : tick;
    const uint8_t wantKey = useItem ? (item->Event() ? item->Event()->Data1 : item->Key) : key;
    for (const auto &entry : *this) {
        TMarkedNotenObj *note = entry && entry->Kind == mkNote ? dynamic_cast<TMarkedNotenObj *>(entry.get()) : nullptr;
        if (!note || note->Position != wantTick || note->Key != wantKey)
            continue;
        (secondSlur ? note->Info.Bow2 : note->Info.Bow1) = points;
        // Both slurs share this one set of parameters, so the slur stored last determines it. The
        // arguments are stored even when the item was used for the search. Only the first matching
        // mark is filled.
        note->Info.BowParams = {tick, value1, key, value2};
        return;
    }
}
