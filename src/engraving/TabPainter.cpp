// Tablature notes: the string and fret of a note, and its fret number on
// the string with the gap the string line leaves for it.

#include "engraving/TScoreBase.h"

#include "base/CheckedMath.h"
#include "drawing/QorCanvas.h"
#include "engraving/TabNotes.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"

namespace {

// DrawTabNumber writes two digits at most.
constexpr int MaxFret = 99;

} // namespace

// Takes the first string, from 1 on, whose open key is not above the key, then goes stringOffset
// strings further, stopping at the last; a negative offset counts as 0. With open keys 64, 59 and
// 55, key 60 gives string 2, fret 1, and with offset 1 string 3, fret 5. If none fits, the last
// string comes back with fret -1.
TScoreBase::TTabPlace TScoreBase::FindTabString(const TPrintTrackObject &track, int key, int stringOffset)
{
    const int strings = TabLines(track);
    TTabPlace place;
    for (int s = 1; s <= strings; ++s) {
        if (track.TabArray[std::size_t(s)] <= key) {
            place.String = std::min(s + std::max(0, stringOffset), strings);
            place.Fret = key - track.TabArray[std::size_t(place.String)];
            return place;
        }
    }
    place.String = strings;
    place.Fret = -1;
    return place;
}

// The search starts after the string given, so feeding each result back in steps through the
// strings that can play the key; 0 ends it.
int TScoreBase::NextTabString(const TPrintTrackObject &track, int key, int after)
{
    const int strings = TabLines(track);
    for (int s = std::max(after, 0) + 1; s <= strings; ++s)
        if (track.TabArray[std::size_t(s)] <= key && key - track.TabArray[std::size_t(s)] <= MaxFret)
            return s;
    return 0;
}

void TScoreBase::DrawTabNote(TQOR_Canvas &canvas, const TVoiceItemArgs &a, int32_t x, const TNoteItem &item,
                             const TTabPlace &place, int elementKind)
{
    if (place.String < 1 || !a.Track)
        return;
    const TPrintSectionData *section = MainSection();
    int fret = place.Fret;
    // A sum below 0 becomes -1 and is drawn as a ring: fret 2 moved by -5 gives -1.
    if (fret >= 0 || item.TabHighField() != 0)
        fret = std::clamp(fret + item.TabHighField(), -1, MaxFret);
    TNoteHeadItem head;
    head.Step = item.Key;
    head.Flags = item.Flags;
    head.HeadType = item.HeadKindValue();
    head.Ornament = item.VorValue();
    const int32_t tabY = a.StaffPartKind == TabOnly ? a.Y : a.Y + a.TabGap;
    const int fontSize = section && section->TabFont.Size > 0 ? section->TabFont.Size : 0;
    const std::string font = section ? section->TabFont.Name : std::string();
    const uint8_t style = section ? section->TabFont.Style : 0;
    const TTabExtents extents = DrawTabFret(canvas, FGlyphContext, x, tabY, fontSize, FColorNotes, style, font, head,
                                            FScale, elementKind, 0, place.String - 1, fret);
    // Strings count from 1 here but from 0 in DrawTabFret. Fret 12 without a slide at x 100 and
    // scale 1 takes 91 to 128.
    FTabRanges->AddRange(place.String, x - extents.Left, x + extents.Right);
}
