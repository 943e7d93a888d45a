// What the page view edits besides the music: the drawings placed on a
// page (text boxes, boxes, pictures, chord diagrams), the bars the layout
// hides and the user's line and page breaks.  Every change is one undo step
// handed to the window; a change that does nothing hands up nothing.

#include "scoreeditor/ui/TScorePageView.h"

#include "actions/ActionCodes.h"
#include "actions/FreeDrawActions.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreLayoutActions.h"
#include "actions/ScoreSymbolActions.h"
#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scoreeditor/ui/TGlobalSymbol2.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"
#include "scorelayout/ui/TPictureCache.h"
#include "song/TGraficCollection.h"
#include "song/TTapeSong.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// The edit layer on which page objects take the mouse: the tools below switch to it, and
// FreeObjectDown lets them take a press first while it is being edited.
constexpr uint8_t GreyLayer = 2;
constexpr int32_t EmptyBoxSide = 4;
constexpr int32_t NewDiagramSide = 200;
// A drag of at most this many print units is a click.
constexpr int32_t MoveClickUnits = 1;

// Breaks are graphics of the layout's global list at a bar's first tick.
constexpr uint8_t LineBreakCode = 160;
constexpr uint8_t PageBreakCode = 242;
constexpr uint32_t BreakData = 43;
// The caption of a removed score symbol's step.
constexpr int32_t SymbolsChangedText = 13303;

// The hidden-bar and break markers over a line's first staff (units of
// the note size).
constexpr int32_t BreakMarkerWidth = 80;
// Both bounds are measured upwards from StaffTop, so the larger one is the upper edge. At note
// size 1 and a staff top of 500, the band runs from 434 to 480.
constexpr int32_t BreakMarkerTop = 66;
constexpr int32_t BreakMarkerBottom = 20;

// The shapes the notation draws hidden-bar markers in.
constexpr int MarkerBeforeFirst = 0;
// A shape that is neither of these two counts as a marker between bars in HitTestHiddenBarMarker.
constexpr int MarkerAfterEnd = 2;

// Kinds of hidden-bar markers.
constexpr int BeforeFirstBar = 1;
constexpr int BetweenBars = 2;
constexpr int AfterEnd = 3;

bool IsBreak(const TGraficCharCounter &g) { return g.GetKind() == LineBreakCode || g.GetKind() == PageBreakCode; }

int32_t Scaled(double units, double noteSize) { return RoundHalfEven(units * noteSize); }

// A rectangle dragged any way round, with a click making a small square.
void Normalise(int32_t &x, int32_t &y, int32_t &h, int32_t &w)
{
    // The sign is turned before the origin moves, because the subtraction needs the positive size:
    // x 100 with w -30 becomes w 30 and x 70, the same rectangle seen from its left edge.
    if (w < 0) {
        w = -w;
        x -= w;
    }
    if (h < 0) {
        h = -h;
        y -= h;
    }
    // Each side is tested on its own, so a perfectly level drag keeps its width and still gets a
    // height of 4 instead of an object without area.
    if (w == 0)
        w = EmptyBoxSide;
    if (h == 0)
        h = EmptyBoxSide;
}

// A new page object over the dragged rectangle.
template <class T>
std::unique_ptr<T> NewFramedObject(QPoint at, int32_t height, int32_t width)
{
    int32_t x = at.x(), y = at.y();
    // Height comes before width in this call and in the callers' parameter lists; swapping them
    // would compile without complaint.
    Normalise(x, y, height, width);
    auto object = std::make_unique<T>();
    object->x = x;
    object->y = y;
    object->w = width;
    object->h = height;
    return object;
}

// Both ends are excluded: a point exactly on the edge is outside.
bool Inside(int32_t v, int32_t low, int32_t high) { return v > low && v < high; }

} // namespace

// ---- tools --------------------------------------------------------------------------

void TScorePageView::SelectPictureTool(const std::string &file)
{
    // The two picture tools and the chord diagram tool share this one string. It waits here until
    // PlaceGraphicTool reads it at the release, so it has to be set together with the tool.
    FGlobalToolText = file;
    SelectGraphicTool(sum_GlobalGraficSymbole);
    SetLayerColours(GreyLayer, true);
}

void TScorePageView::SelectInstrumentPictureTool(const std::string &file)
{
    FGlobalToolText = file;
    SelectGraphicTool(sum_GlobalPianoSymbole);
    SetLayerColours(GreyLayer, true);
}

void TScorePageView::SelectChordDiagramTool(const std::string &chordText)
{
    FGlobalToolText = chordText;
    SelectGraphicTool(sum_GlobalChordSymbole);
    SetLayerColours(GreyLayer, true);
}

void TScorePageView::SelectTextBoxTool()
{
    SelectGraphicTool(sum_GlobalTextSymbole);
    SetLayerColours(GreyLayer, true);
}

void TScorePageView::SelectBoxTool()
{
    SelectGraphicTool(sum_GlobalInsertSymbole);
    SetEditLayer(GreyLayer);
}

void TScorePageView::SelectFreeObjectSelectTool()
{
    // The global sub-mode matters as much as the work mode: with it set, FreeObjectDown takes
    // presses on page objects whichever layer is being edited and even over a staff.
    SetWorkMode(swm_SelectMode);
    SetSubSelectMode(ssm_Global);
}

// ---- placing --------------------------------------------------------------------------

bool TScorePageView::PlaceFreeObject(std::unique_ptr<TFreeDrawMainObject> object)
{
    if (!FSong || !FView)
        return false;
    // The plain pointer is taken before the move empties the unique pointer; it is needed
    // afterwards to mark the object now held by the page.
    TFreeDrawMainObject *placed = object.get();
    auto step = DoPageFreeObjectAdd(*FSong, FLayoutIndex, PageIndex(), std::move(object));
    if (!step)
        return false;
    FSong->Modified = true;
    CommitUndo(std::move(step), true);
    // The new object ends up as the sole mark, so the next drag or property edit applies to it and
    // not to what was marked before.
    MarkedObjects().UnmarkAll();
    MarkedObjects().ToggleFreeObject(placed, true);
    InvalidateBitmap();
    return true;
}

bool TScorePageView::InsertPicture(QPoint pixel, bool instrument, const std::string &file)
{
    // The view is tested here already, although PlaceFreeObject tests it again, because the
    // layout's page measures are read from it before that call.
    if (file.empty() || !QFileInfo(QString::fromStdString(file)).isFile() || !FView)
        return false;
    const QPoint at = PagePoint(pixel);
    const TScoreData &layout = *FView->ScoreData();
    TPictureCache &pictures = FreeDrawPictures();
    auto picture =
        std::make_unique<TFreeDrawPictureObject>(at.x(), at.y(), layout.PWith, layout.PHeight, file, pictures);
    // An instrument picture differs from an ordinary one in its kind and in a scale taken from the
    // settings; the ordinary one keeps the size its constructor gave it.
    if (instrument) {
        picture->Kind = fdkPicture2;
        picture->SetScale(ProgramSettings ? GetSetting(*ProgramSettings, Setting::PianoSymbolSize)
                                          : Setting::PianoSymbolSize.Default,
                          pictures);
    }
    return PlaceFreeObject(std::move(picture));
}

bool TScorePageView::InsertChordDiagram(QPoint pixel, const std::string &chordText)
{
    if (chordText.empty())
        return false;
    const QPoint at = PagePoint(pixel);
    auto diagram = std::make_unique<TFreeDrawGuitarObject>();
    diagram->x = at.x();
    diagram->y = at.y();
    diagram->w = diagram->h = NewDiagramSide;
    diagram->Name = chordText;
    diagram->s =
        ProgramSettings ? GetSetting(*ProgramSettings, Setting::GuitarSymbolSize) : Setting::GuitarSymbolSize.Default;
    diagram->UpdateSize();
    return PlaceFreeObject(std::move(diagram));
}

bool TScorePageView::InsertTextBox(QPoint at, int32_t height, int32_t width)
{
    auto text = NewFramedObject<TFreeDrawTextObject>(at, height, width);
    // The settings may be absent; each value below then falls back to its default, or to a plain
    // style and colour 0.
    TConfigFile *s = ProgramSettings.get();
    // The style is a set of bits: bold 1, italic 2 and underline 4, so bold and underlined text
    // gets 5.
    uint8_t style = 0;
    if (s && GetSetting(*s, Setting::TextToolBold))
        style |= 1;
    if (s && GetSetting(*s, Setting::TextToolItalic))
        style |= 2;
    if (s && GetSetting(*s, Setting::TextToolUnderline))
        style |= 4;
    text->SetFont(s ? GetSetting(*s, Setting::TextToolFontName) : std::string(Setting::TextToolFontName.Default),
                  s ? GetSetting(*s, Setting::TextToolFontSize) : Setting::TextToolFontSize.Default, style,
                  TLayoutColour(s ? GetSetting(*s, Setting::TextToolColor) : 0));
    // The text object is not on the page yet. Cancelling the dialog just lets it go, and no undo
    // step arises.
    TGlobalSymbDlg dialog(this);
    dialog.LoadFromObject(*text);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreToObject(*text);
    // Lines are broken after the dialog has stored its text and before the object is placed, so
    // the page receives the final lines.
    text->BreakLines(FTextMetrics, 1.0);
    return PlaceFreeObject(std::move(text));
}

bool TScorePageView::InsertBox(QPoint at, int32_t height, int32_t width)
{
    auto box = NewFramedObject<TFreeDrawPaintBoxObject>(at, height, width);
    TConfigFile *s = ProgramSettings.get();
    auto value = [s](const TIntSetting &setting) { return s ? GetSetting(*s, setting) : setting.Default; };
    box->SetStyle(TLayoutColour(value(Setting::AreaFirstColour)), TLayoutColour(value(Setting::AreaSecondColour)),
                  value(Setting::AreaFrameWidth), TLayoutColour(value(Setting::AreaFrameColour)),
                  s ? GetSetting(*s, Setting::AreaFilled) : Setting::AreaFilled.Default);
    return PlaceFreeObject(std::move(box));
}

bool TScorePageView::PlaceGraphicTool(QPoint pressPixel, QPoint releasePixel)
{
    if (ScreenWorkMode() != swm_InsertMode)
        return false;
    const QPoint a = PagePoint(pressPixel), b = PagePoint(releasePixel);
    // The differences keep their sign: a drag up or to the left gives negative sizes, which
    // NewFramedObject turns round.
    const int32_t w = b.x() - a.x(), h = b.y() - a.y();
    bool placed = false;
    switch (ScreenSubInsertMode()) {
    // Pictures and diagrams land where the button was let go and are handed pixels, which they
    // convert themselves. The two framed tools start at the press and are handed page units.
    case sum_GlobalGraficSymbole: placed = InsertPicture(releasePixel, false, FGlobalToolText); break;
    case sum_GlobalPianoSymbole: placed = InsertPicture(releasePixel, true, FGlobalToolText); break;
    case sum_GlobalChordSymbole: placed = InsertChordDiagram(releasePixel, FGlobalToolText); break;
    case sum_GlobalInsertSymbole: placed = InsertBox(a, h, w); break;
    case sum_GlobalTextSymbole: placed = InsertTextBox(a, h, w); break;
    default: return false;
    }
    // A graphic tool serves for one use. The view returns to selecting even when nothing was
    // placed, for instance after a cancelled dialog.
    SelectFreeObjectSelectTool();
    return placed;
}

// ---- marked objects ----------------------------------------------------------------

void TScorePageView::CopyMarkedFreeObjects(int32_t dx, int32_t dy)
{
    const auto objects = MarkedObjects().CollectMarkedPageObjects();
    // Both distances must be small for the copy to be dropped: 1 and -1 do nothing, while 0 and 2
    // make a copy.
    if (!FSong || objects.empty() || (std::abs(dx) <= MoveClickUnits && std::abs(dy) <= MoveClickUnits))
        return;
    // The vertical distance goes before the horizontal one here, the reverse of this method's own
    // parameters.
    CommitUndo(DoPageFreeObjectsDuplicate(*FSong, FLayoutIndex, PageIndex(), dy, dx, objects), true);
    MarkedObjects().UpdateBounds();
    InvalidateBitmap();
}

void TScorePageView::ResizeMarkedFreeObjects(uint8_t handle, QPoint pixelOffset)
{
    const auto objects = MarkedObjects().CollectMarkedPageObjects();
    // Handle codes are compared as a range, so the hot spots from lt to bm must stay contiguous in
    // their enumeration. The zoom test protects the divisions below.
    if (!FSong || objects.empty() || handle < ssm_GHotSpot_lt || handle > ssm_GHotSpot_bm || FZoomFactor <= 0)
        return;
    // The scale takes the press minus the current position.
    int32_t dx = -RoundHalfEven(pixelOffset.x() / FZoomFactor), dy = -RoundHalfEven(pixelOffset.y() / FZoomFactor);
    // The pixel offset has been divided by the zoom and turned round: a pointer moved 30 pixels to
    // the right at zoom 1.5 gives dx -20. The result holds a scale for each axis and the point
    // that stays fixed.
    const TResizeScale scale = MarkedObjects().ComputeResizeScale(handle, dx, dy);
    CommitUndo(DoPageFreeObjectsResize(*FSong, FTextMetrics, FLayoutIndex, scale.XScale, scale.YScale, scale.FixedX,
                                       scale.FixedY, objects, PageIndex()),
               true);
    MarkedObjects().UpdateBounds();
    InvalidateBitmap();
}

void TScorePageView::ShiftMarkedObjectsInOrder(int step)
{
    const auto objects = MarkedObjects().CollectMarkedPageObjects();
    if (!FSong || objects.empty())
        return;
    // Only the sign of the step counts: 5 moves the objects by one place like 1 does, and 0 is
    // taken as -1.
    auto undo = DoPageFreeObjectsReorder(*FSong, FLayoutIndex, PageIndex(), step > 0 ? 1 : -1, objects);
    if (!undo)
        return;
    CommitUndo(std::move(undo), true);
    InvalidateBitmap();
}

void TScorePageView::EditMarkedObjectProperties()
{
    // Marked text events and track texts have their own editors, which get the first chance; page
    // objects are considered when neither took the call.
    if (EditMarkedTextEvent() || EditMarkedTrackText())
        return;
    TMarkedFreeGlobalObj *mark = MarkedObjects().UniformPageObjectMark();
    TFreeDrawMainObject *object = mark ? mark->PageObject : nullptr;
    if (!FSong || !object)
        return;
    // The editors write straight into the object on the page, so its old state has to be copied
    // before they open. The undo step is built from this copy once the change is complete.
    auto before = object->CreateCopy();
    bool accepted = false;
    switch (object->Kind) {
    case fdkPicture:
    case fdkPicture2:
    case fdkGuitar: accepted = TGlobalSymbol2::EditObject(this, *object); break;
    case fdkText:
    case fdkPaintBox: {
        TGlobalSymbDlg dialog(this);
        dialog.LoadFromObject(*object);
        accepted = dialog.exec() == QDialog::Accepted;
        if (accepted)
            dialog.StoreToObject(*object);
        break;
    }
    default: return;
    }
    if (!accepted)
        return;
    // The new lines belong to the change, so that redo brings them back.
    if (object->Kind == fdkText)
        static_cast<TFreeDrawTextObject *>(object)->BreakLines(FTextMetrics, 1.0);
    auto undo = DoPageFreeObjectChange(*FSong, FLayoutIndex, PageIndex(), object, std::move(before));
    if (!undo)
        return;
    FSong->Modified = true;
    CommitUndo(std::move(undo), true);
    MarkedObjects().UpdateBounds();
    InvalidateBitmap();
}

// ---- hidden bars ----------------------------------------------------------------------

void TScorePageView::HideSelectedBars()
{
    const TBarRange range = GetSelectedBarRange();
    if (!FSong || range.First < 0)
        return;
    auto undo = DoBarsVisibilitySet(*FSong, FLayoutIndex, range.First, false, range.Last);
    // The range was read and the undo step built beforehand, so the selection can be cleared
    // before the new layout rearranges the bars.
    ClearBarSelection(true);
    CommitUndo(std::move(undo), true);
    RelayoutKeepPage();
    SetSubSelectMode(ssm_None);
}

void TScorePageView::ShowBarRange(int32_t first, int32_t last)
{
    // An empty range ends here, so callers may pass a computed range whose last bar lies before
    // its first.
    if (!FSong || first > last)
        return;
    CommitUndo(DoBarsVisibilitySet(*FSong, FLayoutIndex, first, true, last), true);
    RelayoutKeepPage();
}

void TScorePageView::ShowBarsAtEnd(int32_t count)
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || count < 1)
        return;
    // The end is the first index past the layout's bars, so with an end of 40 and a count of 3 the
    // bars 40 to 42 are shown.
    const int32_t end = layout->FieldList->SongBarEnd();
    ShowBarRange(end, end + count - 1);
}

void TScorePageView::ShowHiddenBars(int32_t count)
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    // The marker is left by HitTestHiddenBarMarker and used up here: it is reset before any test,
    // so a second call without a new hit does nothing.
    const int32_t marker = FHiddenMarkerBar;
    FHiddenMarkerBar = -1;
    if (!layout || marker < 1)
        return;
    const TFieldCollection &fields = *layout->FieldList;
    // Song bar indexes from 0; the marker names the first bar shown after
    // the cut (1-based).
    const int32_t end = fields.SongBarEnd();
    if (marker == end && count != -1) {
        ShowBarRange(end, end + count - 1);
        return;
    }
    // Starting at -1 lets a cut at the very beginning work: if no earlier shown bar is found, the
    // first hidden index is 0. For marker 8 and a last shown index of 3, the hidden bars are 4 to
    // 6.
    int32_t lastShown = -1, bar = marker;
    fields.PreviousShownSongBar(lastShown, bar);
    const int32_t firstHidden = lastShown + 1, lastHidden = marker - 2;
    if (firstHidden > lastHidden)
        return;
    // A count of -1 shows the whole gap. Otherwise the count runs from the left and stops at the
    // gap's end: with bars 4 to 6 hidden and 3 the last shown, a count of 2 shows 4 and 5, and 10
    // shows all three.
    ShowBarRange(firstHidden, count == -1 ? lastHidden : std::min(lastHidden, lastShown + count));
}

void TScorePageView::RegisterRangeMarker(int32_t layoutBar, int shape, const TRect &box)
{
    FRangeMarkers.push_back({layoutBar, shape, box});
}

bool TScorePageView::HitTestHiddenBarMarker(QPoint pixel, int32_t &count, int &kind)
{
    // The results and the remembered marker are cleared before the first exit, so a miss can't
    // leave the marker of an earlier hit for ShowHiddenBars.
    count = 0;
    kind = 0;
    FHiddenMarkerBar = -1;
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || !layout->FieldList)
        return false;
    // The markers are found where the page's paint drew them.
    RenderBitmap();
    const QPoint at = PagePoint(pixel);
    const TFieldCollection &fields = *layout->FieldList;
    // The box edges count as hits, and where boxes overlap the one registered first wins.
    for (const TDrawnRangeMarker &m : FRangeMarkers) {
        if (at.x() < m.Box.Left || at.x() > m.Box.Right || at.y() < m.Box.Top || at.y() > m.Box.Bottom)
            continue;
        // Bar infos count layout bars; the markers name song bars.
        const int32_t songBar = fields.LayoutBarToSongBar(m.LayoutBar);
        switch (m.Shape) {
        case MarkerBeforeFirst:
            kind = BeforeFirstBar;
            // The song bar is counted from 1 and is the first one shown, so bar 5 means that four
            // bars are hidden before it. For a marker after the end, the count stays 0.
            count = songBar - 1;
            break;
        case MarkerAfterEnd: kind = AfterEnd; break;
        default:
            kind = BetweenBars;
            count = fields.GapBeforeLayoutBar(m.LayoutBar);
            break;
        }
        // ShowHiddenBars reads this later, so the hit test has to come before it.
        FHiddenMarkerBar = songBar;
        return true;
    }
    return false;
}

// ---- breaks -------------------------------------------------------------------------

void TScorePageView::InsertBreak(uint8_t code)
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!FSong || !layout || !layout->GlobalGraficList || !CurBar())
        return;
    // The break sits on the current bar's first tick, which is inside the range DeleteBreakAtBar
    // and HitTestBreakMarker search for that bar.
    auto symbol = TGraficCharCounter::Create(CurBar()->StartTick, 0, BreakData, code, 0, 0, 0);
    SongInsertScoreSymbol(*FSong, *layout->GlobalGraficList, *symbol);
    auto step = TUndoBasisObject::CreateStep(acScoreSymbolChange);
    step->AddRecord(MakeScoreSymbolUndo(erSymbolInserted, FLayoutIndex, *symbol, -1, -1));
    FSong->Modified = true;
    AddUndo(std::move(step));
    ResetEditRecord();
    RelayoutAfterEdit();
}

void TScorePageView::InsertLineBreak() { InsertBreak(LineBreakCode); }

void TScorePageView::InsertPageBreak() { InsertBreak(PageBreakCode); }

void TScorePageView::DeleteBreakAtBar()
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    TBarInfoObject *bar = CurBar();
    if (!FSong || !layout || !layout->GlobalGraficList || !bar)
        return;
    TGraficCollection &list = *layout->GlobalGraficList;
    const TGraficCharCounter *found = nullptr;
    // The first break found in the bar is the one removed, so a bar holding two needs two calls.
    // The end tick is excluded, as it belongs to the next bar: start 1920 and length 1920 cover
    // 1920 to 3839. A bar of length 0 still covers its own first tick.
    for (int i = 0; i < list.Count() && !found; ++i) {
        const TGraficCharCounter &g = *list.Items(i);
        if (IsBreak(g) && g.Tick >= bar->StartTick && g.Tick < bar->StartTick + std::max(bar->Length, 1))
            found = &g;
    }
    if (!found)
        return;
    auto step = TUndoBasisObject::CreateStep(SymbolsChangedText);
    // The record and the copy are both made while the found entry is still in the list. The
    // deletion then works from the copy, not from a reference to the very entry it removes.
    auto record = MakeScoreSymbolUndo(erSymbolDeleted, FLayoutIndex, *found, -1, -1);
    const auto copy = TGraficCharCounter::CreateCopy(*found);
    SongDeleteScoreSymbol(*FSong, list, *copy);
    step->AddRecord(std::move(record));
    FSong->Modified = true;
    AddUndo(std::move(step));
    RelayoutAfterEdit();
}

bool TScorePageView::HitTestBreakMarker(QPoint pixel, bool &flag)
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const QPoint at = PagePoint(pixel);
    // The staff search must succeed before the current line, bar and staff are dereferenced below.
    if (!layout || !layout->GlobalGraficList || LocateStaffAt(at.x(), at.y(), false, false, 0, nullptr) != 1)
        return false;
    const TPageLineObject &line = *CurLine();
    const TBarInfoObject &bar = *CurBar();
    const TGraficCollection &list = *layout->GlobalGraficList;
    bool holds = false;
    for (int i = 0; i < list.Count() && !holds; ++i) {
        const TGraficCharCounter &g = *list.Items(i);
        holds = IsBreak(g) && g.Tick >= bar.StartTick && g.Tick < bar.StartTick + std::max(bar.Length, 1);
    }
    // Without a break, the first bar of a line answers false; another bar answers with the flag
    // just as the caller passed it.
    if (!holds)
        return line.BarInfos->IndexOf(&bar) == 0 ? false : flag;
    // With the flag set, a break anywhere in the bar is enough: the flag is cleared and the
    // pointer's place is not compared with the marker. The exact test below is for callers that
    // pass false.
    if (flag) {
        flag = false;
        return true;
    }
    const double n = NoteSizeZoom();
    const int32_t left = LineToPageX(line, bar.BarRect.Left);
    const int32_t t = CurStaff()->StaffTop;
    // For a bar edge at 200, a staff top of 500 and note size 1, whole units from 201 to 279
    // across and 435 to 479 down are hits.
    return Inside(at.x(), left, left + Scaled(BreakMarkerWidth, n)) &&
           Inside(at.y(), t - Scaled(BreakMarkerTop, n), t - Scaled(BreakMarkerBottom, n));
}

// ---- the mouse ---------------------------------------------------------------------------
// Margin mode and the graphic tools take the mouse before the marking of
// notes and symbols; so do page objects while their layer is edited.

namespace {

// FFreeDrag holds 0 for no drag, a resize handle's code, or one of these two values, so handle
// codes must stay clear of 0, 0xFE and 0xFF.
constexpr uint8_t FreeObjectMove = 0xFF;
// A click that marked an object: its release changes nothing.
constexpr uint8_t FreeObjectMarked = 0xFE;

// This relies on the order of the enumeration: a graphic tool added outside these two ends would
// not be recognised.
bool IsGraphicTool(TSubInsertMode mode) { return mode >= sum_GlobalGraficSymbole && mode <= sum_GlobalPianoSymbole; }
// The tools whose object is drawn out from the press to the release.
bool IsFrameTool(TSubInsertMode mode) { return mode == sum_GlobalInsertSymbole || mode == sum_GlobalTextSymbole; }

} // namespace

bool TScorePageView::DragHeldOnPage() const
{
    // A press that merely marked an object is no drag, so it does not hold the pointer to the
    // page; a move or a resize does.
    if (FFreeDrag != 0 && FFreeDrag != FreeObjectMarked)
        return true;
    return ScreenWorkMode() == swm_InsertMode && IsGraphicTool(ScreenSubInsertMode());
}

QPoint TScorePageView::OnPage(QPoint pixel) const
{
    const QRect page = PageRect();
    // An empty rectangle has its right edge left of its left edge, and std::clamp requires ordered
    // bounds.
    if (page.isEmpty())
        return pixel;
    return {std::clamp(pixel.x(), page.left(), page.right()), std::clamp(pixel.y(), page.top(), page.bottom())};
}

bool TScorePageView::PageToolDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel)
{
    // The press is kept before the button is looked at; the moves and the release measure their
    // distance from it.
    FPressPixel = pixel;
    FFreeDrag = 0;
    if (button != Qt::LeftButton)
        return false;
    switch (ScreenWorkMode()) {
    case swm_MarginMode: MarginPress(pixel); return true;
    // A graphic tool claims the press without doing anything yet, since its object is made at the
    // release. Other insert tools give way when a page object takes the press.
    case swm_InsertMode: return IsGraphicTool(ScreenSubInsertMode()) || FreeObjectDown(shift, pixel);
    case swm_SelectMode: return FreeObjectDown(shift, pixel);
    default: return false;
    }
}

bool TScorePageView::PageToolMove(Qt::MouseButtons buttons, QPoint pixel)
{
    const bool left = buttons.testFlag(Qt::LeftButton);
    if (FFreeDrag != 0) {
        // The marked page objects' outline follows the pointer: moved, or
        // stretched by the handle held.
        if (left && FFreeDrag != FreeObjectMarked)
            ShowMarksDrag(FFreeDrag == FreeObjectMove ? MarksMovedKind : FFreeDrag, FPressPixel - pixel);
        // The move is consumed even after a click that only marked an object, so it does not reach
        // the marking of notes.
        return true;
    }
    if (ScreenWorkMode() == swm_InsertMode && IsFrameTool(ScreenSubInsertMode())) {
        // A box or a text box is drawn out as a rubber band.
        if (left)
            DragToolFrame(pixel);
        return true;
    }
    if (ScreenWorkMode() != swm_MarginMode)
        return false;
    if (buttons.testFlag(Qt::LeftButton) || FMargin.Handle == 0)
        MarginDrag(pixel);
    return true;
}

void TScorePageView::DragToolFrame(QPoint pixel)
{
    const QPoint from = PagePoint(FPressPixel), to = PagePoint(pixel);
    // Drawing the band again where it was takes it away.
    if (FToolFrameShown)
        XorBox(from.x(), from.y(), FToolFrameEnd.x(), FToolFrameEnd.y());
    // The old end is replaced only after the old band has been drawn over; with the new end, that
    // second drawing would miss it and leave a trace.
    FToolFrameEnd = to;
    FToolFrameShown = true;
    XorBox(from.x(), from.y(), to.x(), to.y());
}

void TScorePageView::EndToolFrame()
{
    if (!FToolFrameShown)
        return;
    const QPoint from = PagePoint(FPressPixel);
    XorBox(from.x(), from.y(), FToolFrameEnd.x(), FToolFrameEnd.y());
    FToolFrameShown = false;
}

bool TScorePageView::PageToolUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel)
{
    if (button != Qt::LeftButton)
        return false;
    HideResizePreview();
    // The band goes before anything is placed or a dialog opens, while the picture beneath is
    // still the one it was drawn on.
    EndToolFrame();
    // A drag begun on a page object is finished first, whatever the work mode; margins and tools
    // come after it.
    if (FFreeDrag != 0)
        return FreeObjectUp(shift, pixel);
    if (ScreenWorkMode() == swm_MarginMode) {
        MarginRelease(pixel);
        return true;
    }
    return PlaceGraphicTool(FPressPixel, pixel);
}

TFreeDrawMainObject *TScorePageView::FreeObjectAt(QPoint at) const
{
    const TPageObject *page = FView ? FView->ScoreData()->CurrentPage : nullptr;
    if (!page || !page->FreeDrawList)
        return nullptr;
    // The topmost object, drawn last, is the one under the pointer.
    for (int i = page->FreeDrawList->Count() - 1; i >= 0; --i)
        if (page->FreeDrawList->Items(i)->Contains(at.x(), at.y()))
            return page->FreeDrawList->Items(i);
    return nullptr;
}

bool TScorePageView::FreeObjectDown(Qt::KeyboardModifiers shift, QPoint pixel)
{
    // While the page objects' layer is edited, or one of them is marked,
    // they take the press first; otherwise the note, select and symbol
    // tools reach one where no staff lies under the pointer.
    const QPoint at = PagePoint(pixel);
    if (EditLayer() != GreyLayer && ScreenSubSelectMode() != ssm_Global && !FreeObjectOffStaves(at))
        return false;
    TMarkedList &marks = MarkedObjects();
    // Handles are tried before the objects themselves, so a handle lying over another object still
    // starts a resize.
    if (!marks.CollectMarkedPageObjects().empty()) {
        const uint8_t handle = marks.HitTestHandles(at.x(), at.y(), HandleTolerance(), false);
        if (handle >= ssm_GHotSpot_lt && handle <= ssm_GHotSpot_bm) {
            FFreeDrag = handle;
            return true;
        }
    }
    TFreeDrawMainObject *object = FreeObjectAt(at);
    if (!object)
        return false;
    SetLayerColours(GreyLayer, true);
    // Marks on notes and symbols go first, so that a drag starting here concerns page objects
    // alone.
    marks.UnmarkAllExceptKind(mkPageObject);
    TMarkedFreeGlobalObj *mark = nullptr;
    // Pressing an object that is already marked keeps the other marked objects, and the whole
    // group is dragged.
    if (marks.FindFreeObjectMark(object, mark)) {
        FFreeDrag = FreeObjectMove;
        return true;
    }
    // Ctrl adds the object to the marks; without it the object replaces them.
    if (!shift.testFlag(Qt::ControlModifier))
        marks.UnmarkAll();
    marks.ToggleFreeObject(object, true);
    marks.UpdateBounds();
    SetSubSelectMode(ssm_Global);
    // The press that marks an object does not drag it; moving it takes a second press, which finds
    // the mark above.
    FFreeDrag = FreeObjectMarked;
    update();
    return true;
}

bool TScorePageView::FreeObjectOffStaves(QPoint at)
{
    // The object test comes first, so the staff search runs only when there is an object under the
    // pointer.
    return FreeObjectAt(at) && LocateStaffAt(at.x(), at.y(), false, false, 0, nullptr) != 1;
}

bool TScorePageView::FreeObjectUp(Qt::KeyboardModifiers shift, QPoint pixel)
{
    const uint8_t drag = FFreeDrag;
    // The state is cleared before any exit, so no path leaves a drag running after the release.
    FFreeDrag = 0;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    if (drag == FreeObjectMarked)
        return true;
    const QPoint a = PagePoint(FPressPixel), b = PagePoint(pixel);
    const int32_t dx = b.x() - a.x(), dy = b.y() - a.y();
    // More than one page unit in either direction makes a drag: 2 and 0 is a move, 1 and 1 still a
    // click.
    const bool moved = std::abs(dx) > MoveClickUnits || std::abs(dy) > MoveClickUnits;
    if (drag != FreeObjectMove) {
        // A handle let go where it was pressed stretches nothing: no step.
        if (moved)
            ResizeMarkedFreeObjects(drag, pixel - FPressPixel);
    } else if (moved) {
        // Ctrl is read at the release, so it is the key's state then, not at the press, that
        // decides between copying and moving.
        if (ctrl)
            CopyMarkedFreeObjects(dx, dy);
        else
            EditFreeObjects(false, 0, dy, dx);
    } else if (ctrl) {
        // A click with Ctrl on a marked object takes its mark away.
        if (TFreeDrawMainObject *object = FreeObjectAt(b))
            MarkedObjects().ToggleFreeObject(object, true);
    }
    MarkedObjects().UpdateBounds();
    update();
    return true;
}
