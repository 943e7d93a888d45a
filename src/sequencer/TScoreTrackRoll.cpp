/*
 * Paints a column of staff blocks for a score's line view and lets the user drag their spacing,
 * highlight a track or toggle its solo. PlacedStaves turns the layout's spacing values into pixel
 * positions, and painting, handle hits and plain clicks all start from its result, so they agree
 * on where a staff lies. A press on a handle starts a drag that moves only a marker line. The
 * release converts the distance back to layout units, limits it and applies it as one edit with an
 * undo step. SetSongAndLayout has to supply a song and a layout first; until then one empty block
 * fills the pane.
 */
#include "sequencer/TScoreTrackRoll.h"

#include "actions/ScoreLayoutActions.h"
#include "actions/ScoreLists.h"
#include "song/TUndoContainer.h"
#include "base/SettingIds.h"
#include "devices/TInstrLib.h"
#include "drawing/DrawHelpers.h"
#include "drawing/QorCanvas.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "sequencer/PaneSettings.h"
#include "song/TTapeSong.h"
#include "songfiles/SongTrackSettings.h"

#include "MusicGlyphs.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Colour words of the blocks.
constexpr TColor BlockFace = 0xD8DEE0;
constexpr TColor BlockDark = 0x8B9598; // the highlighted track, and the lower edges
constexpr TColor BlockLight = 0xFFFFFF;
// The low byte of a TColor is red, so this is red and not blue.
constexpr TColor SoloRed = 0x0000FF;
constexpr TColor TextColour = 0x000000;

constexpr int NumberLeft = 4;
constexpr int NumberRaise = 2;
constexpr int NumberFontSize = 9;
constexpr int GlyphLeft = 4;
constexpr int SoloGlyphLeft = 6;
constexpr int GlyphDrop = 4;
constexpr int CClefDrop = 2; // the C clef of kind 7 sits higher
constexpr int GlyphFontSize = 10;
constexpr int BackgroundTransparent = 1;
const QString MusicFont = QStringLiteral("ZE6");
const QString NumberFont = QStringLiteral("Arial");

// The spacing limits of the handles.
constexpr int32_t FirstMin = 20, FirstMax = 400;
constexpr int32_t SecMin = 80, SecMax = 400;
constexpr int32_t NextMin = 80, NextMax = 600;
constexpr int32_t TextMin = 80;
constexpr int32_t KeepApart = 5; // from the chord line and the staff's end

bool IsTwoStaffKind(int keyType) { return keyType == KeyTypeGrand || keyType == 9 || keyType == 10; }
// In these kinds the text line belongs to the upper staff. They are two-staff kinds as well, so
// the test above has to accept them too.
bool IsSplitKind(int keyType) { return keyType == 9 || keyType == 10; }

void Block(TQOR_Canvas& c, int width, int top, int bottom, TColor fill)
{
    // An empty or inverted span draws nothing, so callers may pass a split on the edge or a rest
    // that starts below the window.
    if (bottom > top)
        DrawBevelRect(c, 0, top, width, bottom - top, fill, BlockLight, BlockDark, true);
}

// A block split at a line inside it (a line outside it leaves one block).
void SplitBlock(TQOR_Canvas& c, int width, int top, int split, int bottom, TColor fill)
{
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires. With top 10, bottom 40 and split 55 the split becomes 40, and the second block is
    // empty.
    split = std::clamp(split, top, std::max(top, bottom));
    Block(c, width, top, split, fill);
    Block(c, width, split, bottom, fill);
}

// All codes are drawn at the same point, x does not advance; a clef and its octave mark overlay
// each other.
void Glyphs(TQOR_Canvas& c, int x, int y, std::initializer_list<int> codes)
{
    for (int code : codes)
        c.TextOut(x, y, GlyphText(code));
}

// The clef signs of the lower block (the only block of one-staff kinds).
void NextBlockGlyphs(TQOR_Canvas& c, int keyType, int x, int top)
{
    const int y = top + GlyphDrop;
    switch (keyType) {
    case 0: Glyphs(c, x, y, {Glyph::TrebleClef}); break;
    case 1:
    case 2: Glyphs(c, x, y, {Glyph::BassClef}); break;
    case 3:
    case 4: Glyphs(c, x, y, {Glyph::TrebleClef, Glyph::ClefOctaveMark}); break;
    case 5: Glyphs(c, x, y, {Glyph::BassClef, Glyph::ClefOctaveMark}); break;
    case 6: Glyphs(c, x, y, {Glyph::CClef}); break;
    case 7: Glyphs(c, x, top + CClefDrop, {Glyph::CClef}); break;
    case 8: Glyphs(c, x, y, {Glyph::DrumClef}); break;
    case 9:
    case 10: Glyphs(c, x, y, {Glyph::TabClefLarge}); break;
    default: break;
    }
}

// The clef signs of the upper staff of the two-staff kinds.
void SecondBlockGlyphs(TQOR_Canvas& c, int keyType, int x, int top)
{
    const int y = top + GlyphDrop;
    switch (keyType) {
    case 9: Glyphs(c, x, y, {Glyph::TrebleClef, Glyph::ClefOctaveMark}); break;
    case 10: Glyphs(c, x, y, {Glyph::BassClef}); break;
    // Only two-staff kinds get here, so this is the upper staff of KeyTypeGrand.
    default: Glyphs(c, x, y, {Glyph::TrebleClef}); break;
    }
}

// Falls back to an empty library, built once on first use, so that a solo can be set while no
// device library is loaded.
const TInstrLib& Library()
{
    static const TInstrLib none("", 1);
    if (const TInstrLib* library = DeviceLibrary())
        return *library;
    return none;
}

} // namespace

TScoreTrackRoll::TScoreTrackRoll(QWidget* owner, TConfigFile* store) : TFirstWindow(owner, RowPixels), Store(store)
{
    setObjectName(QStringLiteral("ScoreTrackRoll"));
    // The stored index is clamped before use, since a value outside 0 to ZoomSteps - 1 would read
    // past ZoomTable.
    SetZoomIndex(ClampZoomIndex(GetSetting(PaneStore(Store), Setting::StaffListZoom)));
}

int TScoreTrackRoll::ClampZoomIndex(int32_t index) { return std::clamp(index, int32_t(0), int32_t(ZoomSteps - 1)); }

// Keeps the index and its factor in step. It does not repaint; ZoomIn and ZoomOut do that
// themselves.
void TScoreTrackRoll::SetZoomIndex(int index)
{
    ZoomIndex = ClampZoomIndex(index);
    Zoom = ZoomTable[size_t(ZoomIndex)];
}

// ---- what the score window calls

void TScoreTrackRoll::SetSongAndLayout(TTapeSong* song, TScoreData* layout, int32_t layoutIndex, int firstStaff)
{
    Layout = layout;
    LayoutIndex = layoutIndex;
    FirstStaff = std::max(firstStaff, 0);
    // A layout outside the song's registers (index -1) is shown too.
    FHasData = song && layout && PrintTracksOf(layout) && (RegisterCountOf(*song) > 0 || layoutIndex == -1);
    // A handle taken earlier points at a staff of the previous layout, so it is forgotten here.
    HandleLine = nullptr;
    HandleKind = hdNone;
    TFirstWindow::SetSong(song);
}

void TScoreTrackRoll::SetEditMode(bool on)
{
    if (EditMode == on)
        return;
    EditMode = on;
    RepaintAll();
}

// Does not report back to the host, unlike a click in MouseUpPlain, so the host can call it
// without a loop.
void TScoreTrackRoll::SetHighlightedTrack(int trackNr)
{
    HighlightedTrack = trackNr;
    RepaintAll();
}

// The result counts through the whole staff list, including hidden staves and those before
// FirstStaff. 0 means the first staff, but also a track without a staff or a pane without data.
int TScoreTrackRoll::LineOfTrack(int trackNr) const
{
    if (!FHasData)
        return 0;
    const TPrintTrackList& staves = *PrintTracksOf(Layout);
    for (int i = 0; i < staves.Count(); ++i)
        if (staves.Items(i) && staves.Items(i)->TrackNr == trackNr)
            return i;
    return 0;
}

void TScoreTrackRoll::ZoomIn()
{
    if (ZoomIndex < ZoomSteps - 1)
        SetZoomIndex(ZoomIndex + 1);
    RepaintAll();
}

void TScoreTrackRoll::ZoomOut()
{
    if (ZoomIndex > 0)
        SetZoomIndex(ZoomIndex - 1);
    RepaintAll();
}

// ---- geometry

int TScoreTrackRoll::Scaled(int32_t value) const { return int(std::trunc(double(value) * Zoom)); }

// Lists the visible staves from FirstStaff on, top down, in window pixels. The first shown staff
// is moved to the top edge: at zoom 0.5, yPos values of 100 and 301 give y0 = 50 and tops of 0 and
// 100.
std::vector<TScoreTrackRoll::TStaffPlace> TScoreTrackRoll::PlacedStaves() const
{
    std::vector<TStaffPlace> placed;
    if (!FHasData)
        return placed;
    const TPrintTrackList& staves = *PrintTracksOf(Layout);
    bool first = true;
    int y0 = 0;
    for (int i = FirstStaff; i < staves.Count(); ++i) {
        TPrintTrackObject* s = staves.Items(i);
        // A staff switched off takes no room in the line view.
        if (!s || !s->ShowTrack)
            continue;
        if (first)
            y0 = Scaled(s->yPos);
        first = false;
        TStaffPlace p;
        p.Staff = s;
        p.Top = Scaled(s->yPos) - y0;
        // Staves are taken to follow one another downwards, so the first one below the window ends
        // the list.
        if (p.Top >= height())
            break;
        p.ChordY = p.Top + Scaled(s->yChord);
        p.FirstEnd = p.Top + Scaled(s->yFirst);
        // A one-staff kind has no upper staff: SecondEnd coincides with FirstEnd, and its only
        // staff block begins there.
        p.SecondEnd = IsTwoStaffKind(s->KeyType) ? p.FirstEnd + Scaled(s->ySec) : p.FirstEnd;
        // The text distance counts from the top of the staff it divides, the upper one for split
        // kinds and the lower one otherwise.
        p.TextY = (IsSplitKind(s->KeyType) ? p.FirstEnd : p.SecondEnd) + Scaled(s->yText);
        p.Bottom = p.SecondEnd + Scaled(s->yNext);
        placed.push_back(p);
    }
    return placed;
}

int TScoreTrackRoll::HandleY(const TStaffPlace& place, int handle) const
{
    switch (handle) {
    case hdFirst: return place.FirstEnd;
    case hdSecond: return place.SecondEnd;
    case hdNext: return place.Bottom;
    case hdChord: return place.ChordY;
    case hdText: return place.TextY;
    default: return -1;
    }
}

// The first match wins, staves from the top down and handles in enum order, so where two lines lie
// within reach of y the earlier one is taken. The loop needs hdFirst to be the lowest handle and
// hdText the highest.
void TScoreTrackRoll::HitHandle(int32_t y)
{
    HandleLine = nullptr;
    HandleKind = hdNone;
    for (const TStaffPlace& p : PlacedStaves()) {
        const bool twoStaves = IsTwoStaffKind(p.Staff->KeyType);
        for (int handle = hdFirst; handle <= hdText; ++handle) {
            if (handle == hdSecond && !twoStaves)
                continue;
            // These two lines are drawn only in edit mode, so they can't be grabbed outside it.
            if ((handle == hdChord || handle == hdText) && !EditMode)
                continue;
            if (std::abs(y - HandleY(p, handle)) <= HandleReach) {
                HandleLine = p.Staff;
                HandleKind = handle;
                return;
            }
        }
    }
}

// ---- painting

void TScoreTrackRoll::Paint(QPainter& painter)
{
    TQorDC dc(&painter, 96);
    TScreen_Canvas c(&dc);
    const int w = width();
    const int h = height();
    if (!FHasData) {
        Block(c, w, 0, h, BlockFace);
    } else {
        const int solo = Song->SoloTrack;
        int end = 0;
        for (const TStaffPlace& p : PlacedStaves()) {
            if (end >= h)
                break;
            const TPrintTrackObject& s = *p.Staff;
            const int keyType = s.KeyType;
            const bool isSolo = s.TrackNr == solo;
            const bool twoStaves = IsTwoStaffKind(keyType);
            // 1. the space above the staff, with the track number
            const TColor top = s.TrackNr == HighlightedTrack ? BlockDark : BlockFace;
            if (EditMode)
                SplitBlock(c, w, p.Top, p.ChordY, p.FirstEnd, top);
            else
                Block(c, w, p.Top, p.FirstEnd, top);
            // A block too low for the digits goes without its number.
            if (p.FirstEnd - p.Top > NumberMinHeight) {
                c.SetFont(NumberFont, NumberFontSize, TextColour, 0);
                c.SetBkMode(BackgroundTransparent);
                c.SetTextAlign(TA_LEFT | TA_BOTTOM);
                c.TextOut(NumberLeft, p.FirstEnd - NumberRaise, QString::number(s.TrackNr));
            }
            // 2. the clef signs
            c.SetFont(MusicFont, GlyphFontSize, TextColour, 0);
            c.SetBkMode(BackgroundTransparent);
            c.SetTextAlign(TA_LEFT | TA_TOP);
            const int x = isSolo ? SoloGlyphLeft : GlyphLeft;
            // 3. the upper staff of the two-staff kinds
            if (twoStaves) {
                const TColor fill = isSolo ? SoloRed : BlockFace;
                if (EditMode && IsSplitKind(keyType))
                    SplitBlock(c, w, p.FirstEnd, p.TextY, p.SecondEnd, fill);
                else
                    Block(c, w, p.FirstEnd, p.SecondEnd, fill);
                SecondBlockGlyphs(c, keyType, x, p.FirstEnd);
            }
            // 4. the (lower) staff
            const TColor fill = isSolo && !twoStaves ? SoloRed : BlockFace;
            if (EditMode && !IsSplitKind(keyType))
                SplitBlock(c, w, p.SecondEnd, p.TextY, p.Bottom, fill);
            else
                Block(c, w, p.SecondEnd, p.Bottom, fill);
            NextBlockGlyphs(c, keyType, x, p.SecondEnd);
            end = p.Bottom;
        }
        // 5. the rest of the window
        Block(c, w, end, h, BlockFace);
    }
    // The blocks have to reach the painter before the marker line is drawn on it directly, or they
    // could cover the line.
    dc.Flush();
    if (DragLineY >= 0) {
        painter.setPen(Qt::black);
        painter.drawLine(0, DragLineY, w - 1, DragLineY);
    }
}

QRect TScoreTrackRoll::LineRect(int32_t y) const { return QRect(0, y, width(), 1); }

// ---- mouse

void TScoreTrackRoll::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TFirstWindow::MouseDown(button, shift, x, y);
    if (button == Qt::LeftButton) {
        HitHandle(y);
        if (HandleKind != hdNone) {
            SetDragMode(3);
            // PressLineY stays at the press while DragLineY follows the mouse; their difference is
            // the change applied on release.
            PressLineY = DragLineY = y;
            setCursor(Qt::SizeVerCursor);
            RepaintRect(LineRect(y));
        }
    }
    // Any button activates the pane, whether or not a handle was hit.
    if (Host)
        Host->ActivatePane();
}

void TScoreTrackRoll::HoverMove(int32_t, int32_t y)
{
    HitHandle(y);
    if (HandleKind != hdNone)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

// Repaints just the old and the new marker line. The layout stays untouched until the release.
void TScoreTrackRoll::MouseMoveMode3(int32_t, int32_t y)
{
    if (y == DragLineY)
        return;
    const QRect old = LineRect(DragLineY);
    DragLineY = y;
    RepaintRect(old);
    RepaintRect(LineRect(DragLineY));
}

// Works out the new value in layout units and writes nothing; MouseUpMode3 applies it.
int32_t TScoreTrackRoll::SpacingValue(const TPrintTrackObject& s, int handle, int32_t delta)
{
    switch (handle) {
    case hdFirst: {
        const int32_t v = std::clamp(s.yFirst + delta, FirstMin, FirstMax);
        // The staff may not move above its chord line: with yChord 60 and yFirst 90, a delta of
        // -50 gives 40, which becomes 65.
        return v < s.yChord ? s.yChord + KeepApart : v;
    }
    case hdSecond: return std::clamp(s.ySec + delta, SecMin, SecMax);
    case hdNext: return std::clamp(s.yNext + delta, NextMin, NextMax);
    // The max keeps the clamp limits in order should yFirst be negative.
    case hdChord: return std::clamp(s.yChord + delta, int32_t(0), std::max(s.yFirst, int32_t(0)));
    case hdText: {
        const int32_t v = std::max(s.yText + delta, TextMin);
        const int32_t room = IsSplitKind(s.KeyType) ? s.ySec : s.yNext;
        // The text line stays inside its staff: with yText 90 and room 120, a delta of 50 gives
        // 140, which becomes 115.
        return v > room ? room - KeepApart : v;
    }
    default: return 0;
    }
}

// Compares pointers without reading through staff, so one that is no longer in the layout just
// yields -1.
int TScoreTrackRoll::StaffIndexOf(const TPrintTrackObject* staff) const
{
    const TPrintTrackList* staves = Layout ? PrintTracksOf(Layout) : nullptr;
    for (int i = 0; staves && i < staves->Count(); ++i)
        if (staves->Items(i) == staff)
            return i;
    return -1;
}

void TScoreTrackRoll::MouseUpMode3(int32_t, int32_t)
{
    const int index = HandleKind != hdNone ? StaffIndexOf(HandleLine) : -1;
    if (index >= 0 && Song) {
        const TPrintTrackObject& s = *HandleLine;
        // Pixels go back to layout units, rounded to the nearest: 25 pixels at zoom 1.5 make 17.
        const auto delta = int32_t(std::nearbyint(double(DragLineY - PressLineY) / Zoom));
        const int32_t value = SpacingValue(s, HandleKind, delta);
        // Indexed by handle, so the order has to match the handle values, as do the smt codes
        // counted from smtFirst.
        const int32_t fields[] = {s.yFirst, s.ySec, s.yNext, s.yChord, s.yText};
        // A handle let go where it was taken changes nothing and leaves no
        // step to undo.
        if (value != fields[HandleKind]) {
            auto step = DoScoreMarginSet(*Song, smtFirst + HandleKind, LayoutIndex, value, index);
            // The edit may return no step; otherwise ownership of it passes to the host.
            if (step && Host)
                Host->AddUndo(std::move(step));
        }
    }
    // Clears HandleLine, so it has to come after the edit that reads the staff through it.
    EndSpacingDrag();
    if (Host)
        Host->RelayoutLineView();
    RepaintAll();
}

void TScoreTrackRoll::EndSpacingDrag()
{
    // Taken before DragLineY is reset, or the old marker line would stay on screen.
    const QRect old = LineRect(DragLineY);
    PressLineY = DragLineY = -1;
    HandleLine = nullptr;
    HandleKind = hdNone;
    RepaintRect(old);
}

// The second press of a double click ends in no edit: a drag it began is
// dropped.
void TScoreTrackRoll::DoubleClickUp(int32_t, int32_t)
{
    if (LastDragMode == 3)
        EndSpacingDrag();
}

// A click in the space above a staff highlights its track, one in the staff blocks toggles its
// solo. Both comparisons are strict, so a click exactly on a dividing line between the two does
// neither.
void TScoreTrackRoll::MouseUpPlain(int32_t x, int32_t y)
{
    if (!FHasData || x < 0 || x >= width())
        return;
    for (const TStaffPlace& p : PlacedStaves()) {
        const int trackNr = p.Staff->TrackNr;
        if (y > p.Top && y < p.FirstEnd) {
            HighlightedTrack = trackNr;
            if (Host)
                Host->HighlightTrack(trackNr);
            RepaintAll();
            return;
        }
        if (y > p.FirstEnd && y < p.Bottom) {
            ToggleSolo(trackNr);
            RepaintAll();
            return;
        }
    }
}

void TScoreTrackRoll::ToggleSolo(int trackNr)
{
    // The song holds a single solo track, so a click on another track moves the solo there, and a
    // click on the current one ends it.
    if (Song->SoloTrack == trackNr)
        ClearSolo(*Song, true);
    else
        SetSoloTrack(*Song, Library(), trackNr);
}
