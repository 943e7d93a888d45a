// Hit testing and the grab of the score editing base: which object lies
// under the mouse, marking it (alone or with Ctrl), the grab of a marked
// object or a handle with its thresholds, the rubber band, the cursor of
// each state, and the drag of a slur's control points.  Points are page
// units; the views turn pixels into them before they call.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/NoteActions.h"
#include "base/CheckedMath.h"
#include "base/FileUtils.h"
#include "base/NotationFontRecords.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/ProgramCursors.h"
#include "scorelayout/MarkGeometry.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"
#include "song/TMainAttribut.h"
#include "song/TPart.h"
#include "song/TStrCounter.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"

#include <QCursor>

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdlib>

namespace {

// Thresholds in page units.
constexpr int32_t FrameStartUnits = 3;
constexpr int32_t PitchDragUnits = 7;
constexpr int32_t MoveDragUnits = 15;

// Drag kinds of a move, each with its copy variant one above.
constexpr uint8_t DragPageObject = 17, DragPageObjectCopy = 18;
constexpr uint8_t DragPitch = 25, DragPitchCopy = 26;
constexpr uint8_t DragMarked = 29, DragMarkedCopy = 30;
constexpr uint8_t LastFrameHandle = 8, LastSlurHandle = 16;
constexpr int SlurHandlesPerSlur = 4;

// Cursor numbers: the program's own are positive, the system's negative.
enum TCursorId : int {
    cuArrow = -2,
    cuCross = -3,
    cuIBeam = -4,
    cuSizeNESW = -6,
    cuSizeNS = -7,
    cuSizeNWSE = -8,
    cuSizeWE = -9,
    cuSizeAll = -22,
    cuMove = 1,
    cuCopy = 2,
    cuLine = 7,
    cuBoxLeft = 8,
    cuMultiSelect = 11,
};

QCursor CursorOf(int id)
{
    switch (id) {
    case cuCross: return QCursor(Qt::CrossCursor);
    case cuIBeam: return QCursor(Qt::IBeamCursor);
    case cuSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case cuSizeNS: return QCursor(Qt::SizeVerCursor);
    case cuSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case cuSizeWE: return QCursor(Qt::SizeHorCursor);
    case cuSizeAll: return QCursor(Qt::SizeAllCursor);
    case cuArrow: return QCursor(Qt::ArrowCursor);
    default: return ProgramCursor(id);
    }
}

// The size cursor of a frame handle 1-8 (1 and 3 are the top-left and
// bottom-right corners).
int HandleCursor(int code)
{
    switch (code) {
    case ssm_GHotSpot_lt:
    case ssm_GHotSpot_lb: return cuSizeNWSE;
    case ssm_GHotSpot_rt:
    case ssm_GHotSpot_rb: return cuSizeNESW;
    case ssm_GHotSpot_lm:
    case ssm_GHotSpot_rm: return cuSizeWE;
    case ssm_GHotSpot_tm:
    case ssm_GHotSpot_bm: return cuSizeNS;
    default: return 0;
    }
}

// The mark kind a hit object takes; none for a free staff text.
uint8_t MarkKindOf(TSubSelectMode mode)
{
    switch (mode) {
    case ssm_Noten: return mkNote;
    case ssm_Chord: return mkChord;
    case ssm_Lyric: return mkLyric;
    case ssm_Karaoke: return mkKaraoke;
    case ssm_Symbol: return mkSymbol;
    case ssm_TrackSymbol: return mkTrackSymbol;
    case ssm_TrackText: return mkTrackText;
    case ssm_MacroSymbol: return mkMacro;
    case ssm_GlobalSymbol: return mkGlobalSymbol;
    default: return mkNone;
    }
}

bool IsSymbolKind(uint8_t kind) { return kind == mkSymbol || kind == mkTrackSymbol || kind == mkGlobalSymbol; }

// Results that end a bar selection; the staff texts and symbols of a print
// track (25-27) leave it, as they are edited beside it.
bool ClearsBarSelection(TSubSelectMode mode)
{
    return mode == ssm_Global || (mode >= ssm_Chord && mode <= ssm_Symbol) || mode == ssm_GlobalSymbol ||
           mode == ssm_Noten;
}

// Texts of the staff's own objects and global symbols tell the palettes
// their kind: a symbol its code, a text its text kind.
uint8_t KindCodeOf(const TSymbolMsgInfos &info)
{
    if (const TGraficCharCounter *symbol = info.Obj.Symbol.Get())
        return symbol->GetKind();
    if (const TStrCounter *text = info.Obj.Text.Get())
        return text->GetKind();
    return 0;
}

// Undo text of a symbol edit, which a slur's reshaping counts as.
constexpr int32_t SlurDragText = 13303;

// Text marks of track texts and macros are measured at this size.
constexpr int32_t TrackTextMarkSize = 10;

// A slur's four points as the attribute keeps them: start, first control
// point, second control point, end.
int32_t *SlurPointX(TBogenAttribut &slur, int point)
{
    switch (point) {
    case 0: return &slur.BowP1X;
    case 1: return &slur.AnkerP1X;
    case 2: return &slur.AnkerP2X;
    default: return &slur.BowP2X;
    }
}

int32_t *SlurPointY(TBogenAttribut &slur, int point)
{
    switch (point) {
    case 0: return &slur.BowP1Y;
    case 1: return &slur.AnkerP1Y;
    case 2: return &slur.AnkerP2Y;
    default: return &slur.BowP2Y;
    }
}

// The slur that shapes the drawing at a note: the end of a slur carries
// its control points, else the slur starting there.
TBogenAttribut *ShapingSlur(const TNoteItem &item)
{
    if (auto *end = dynamic_cast<TBogenAttribut *>(item.SlurEndAttr()))
        return end;
    return dynamic_cast<TBogenAttribut *>(item.SlurStartAttr());
}

} // namespace

// ---- object search ------------------------------------------------------------

TPart *TScoreEditorBase::PartOf(const TPageLineTrackObject &staff, const TBarInfoObject &bar, int &partIndex) const
{
    partIndex = -1;
    TTrackHeader *track = FSong && TTapeSong::ValidTrack(staff.Track) ? FSong->Track(staff.Track) : nullptr;
    TPart *part = track ? track->PartAtBar(bar.BarNumber) : nullptr;
    if (part && track->PartList)
        partIndex = track->PartList->IndexOf(part);
    return part;
}

TSubSelectMode TScoreEditorBase::HitTestStaffAt(TPageLineObject &line, int lineIndex, TBarInfoObject &bar,
                                                TPageLineTrackObject &staff, TPart *part, int32_t x, int32_t y)
{
    const int staffIndex = line.Staves.IndexOf(&staff);
    int partIndex = -1;
    if (part) {
        const TTrackHeader *track = FSong && TTapeSong::ValidTrack(staff.Track) ? FSong->Track(staff.Track) : nullptr;
        partIndex = track && track->PartList ? track->PartList->IndexOf(part) : -1;
    }
    static const TLineTextFonts NoFonts;
    const TLineTextFonts *own = TextFonts();
    const TLineTextFonts &fonts = own ? *own : NoFonts;
    TSymbolMsgInfos info;
    TSubSelectMode code = staff.HitTestItems(line, staffIndex, bar, x, y, part, partIndex, fonts, FZoom, info,
                                               FSong ? FSong->KaraokeList.get() : nullptr);
    if (code == ssm_None && FLayout && FLayout->GlobalGraficList)
        code = line.HitTestGlobalSymbols(bar, x, y, staffIndex, *FLayout->GlobalGraficList, FZoom, info);
    if (code != ssm_None)
        FGraficSymbol = KindCodeOf(info);
    if (code == ssm_None && FSong)
        code = staff.HitTestTexts(line, staffIndex, bar, x, y, FSong->ChordList.get(), FSong->KaraokeList.get(), fonts,
                                  FZoom, info);
    if (code == ssm_None) {
        code = staff.HitTestNotes(line, staffIndex, bar, x, y, FZoom, DrawnVoiceBars(line, staff), info);
        if (code == ssm_None)
            return ssm_None;
        info.PartIndex = partIndex;
        FEditRecord = std::move(info);
        CompleteNoteHit(line, lineIndex, staff, part);
        return code;
    }
    info.PageLine = lineIndex;
    FEditRecord = std::move(info);
    return code;
}

void TScoreEditorBase::CompleteNoteHit(TPageLineObject &, int lineIndex, TPageLineTrackObject &staff, TPart *part)
{
    TSymbolMsgInfos &info = FEditRecord;
    info.Track = staff.Track;
    info.PageLine = lineIndex;
    TNoteItem *item = info.Note.Get();
    if (!part || !part->Notes || !item)
        return;
    info.EventList = part->Notes.get();
    const int32_t drawnTick = item->Tick;
    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr, *off = nullptr;
    // A note played a little late is drawn at the quantised tick before it
    // starts: it is found where it sounds, from its own start.
    const bool found =
        part->Notes->FindNoteAtTick(item->RawTick - part->PartStart, info.Key, onTick, &on, offTick, &off) == 1;
    info.ItemTick = drawnTick;
    if (found && on) {
        info.Tick = CheckedAdd(onTick, part->PartStart);
        info.Length = CheckedSub(offTick, onTick);
        info.Velocity = on->Data2;
        info.ReleaseVelocity = off ? off->Data2 : 0;
    }
    // An item that knows its note-on sounds; one that does not learns it.
    if (item->Event())
        PreviewChordAt(drawnTick, staff.Track, info.Key, part);
    else if (found)
        item->SetEvent(on);
}

TStaffVoiceBars TScoreEditorBase::DrawnVoiceBars(const TPageLineObject &, const TPageLineTrackObject &staff) const
{
    return staff.OwnVoiceBars();
}

TBarInfoObject *TScoreEditorBase::BarAtPageX(const TPageLineObject &line, int32_t x) const
{
    // Bars are placed from the line's left edge, unscaled by the note size.
    if (!line.BarInfos || FZoom <= 0)
        return nullptr;
    const int32_t inLine = TruncToInt((x - line.Left) / FZoom);
    for (const auto &bar : *line.BarInfos)
        if (bar->BarRect.Left <= inLine && inLine < bar->BarRect.Right)
            return bar.get();
    return nullptr;
}

TNoteItem *TScoreEditorBase::FindDrawnNote(int track, uint8_t key, int32_t tick, TSymbolMsgInfos *tied) const
{
    const TPageObject *page = FLayout ? FLayout->CurrentPage : nullptr;
    if (!page || !page->HasLines())
        return nullptr;
    for (const auto &line : *page->Lines)
        for (const auto &staff : line->Staves) {
            if (staff->Track != track)
                continue;
            for (const TQorList<TBarNoteObject> *bars : DrawnVoiceBars(*line, *staff))
                for (int b = 0; bars && b < bars->Count(); ++b)
                    for (const auto &item : *bars->Items(b))
                        // A late note's item is drawn before its note-on.
                        if ((item->RawTick == tick || item->Tick == tick) && item->IsNote() &&
                            (item->Event() ? item->Event()->Data1 : item->Key2) == key) {
                            if (tied)
                                CollectTiedPieces(*bars, b, *item, *tied);
                            return item.get();
                        }
        }
    return nullptr;
}

void TScoreEditorBase::RelinkDrawnNotes()
{
    // A relayout builds the notation's items anew, unmarked: each note mark
    // finds its note's new item (and tied pieces) and marks it again.
    for (TMarkedObjBase *m : FMarked.CollectObjectsOfKind(mkNote)) {
        auto &note = static_cast<TMarkedNotenObj &>(*m);
        TSymbolMsgInfos tied;
        note.Info.Note = TEventRef<TNoteItem>(FindDrawnNote(note.Info.Track, note.Key, note.Info.Tick, &tied));
        note.TiedNotes = std::move(tied.TiedNotes);
        note.SetItemFlags(1);
    }
}

bool TScoreEditorBase::SearchLine(TPageLineObject &line, int lineIndex, int32_t x, int32_t y)
{
    TBarInfoObject *bar = BarAtPageX(line, x);
    if (!bar)
        return false;
    for (const auto &staff : line.Staves) {
        if (!staff->Visible)
            continue;
        int partIndex = -1;
        TPart *part = PartOf(*staff, *bar, partIndex);
        if ((FSubSelectMode = HitTestStaffAt(line, lineIndex, *bar, *staff, part, x, y)) != ssm_None)
            return true;
    }
    return false;
}

bool TScoreEditorBase::LocateLineAt(int32_t x, int32_t y)
{
    const TPageObject *page = FLayout ? FLayout->CurrentPage : nullptr;
    if (!page || !page->HasLines())
        return false;
    for (const auto &line : *page->Lines) {
        if (y < line->Top || y > line->Bottom)
            continue;
        TBarInfoObject *bar = BarAtPageX(*line, x);
        TPageLineTrackObject *nearest = nullptr;
        int64_t best = std::numeric_limits<int64_t>::max();
        for (const auto &staff : line->Staves) {
            const int64_t away = y < staff->StaffTop      ? int64_t(staff->StaffTop) - y
                                 : y > staff->StaffBottom ? int64_t(y) - staff->StaffBottom
                                                          : 0;
            if (staff->Visible && away < best) {
                best = away;
                nearest = staff.get();
            }
        }
        if (!bar || !nearest)
            return false;
        SetCurrent(line.get(), nearest, bar);
        return true;
    }
    return false;
}

bool TScoreEditorBase::SearchObjects(int32_t x, int32_t y)
{
    TPageLineObject &line = *FCurLine;
    const TPageObject *page = FLayout ? FLayout->CurrentPage : nullptr;
    const int lineIndex = page && page->HasLines() ? page->Lines->IndexOf(&line) : 0;
    // The staff under the pointer, in its bar and then in the line's other
    // bars, nearest first before and then after.
    int partIndex = -1;
    auto test = [&](TBarInfoObject &bar) {
        TPart *part = PartOf(*FCurStaff, bar, partIndex);
        FSubSelectMode = HitTestStaffAt(line, lineIndex, bar, *FCurStaff, part, x, y);
        return FSubSelectMode != ssm_None;
    };
    if (test(*FCurBar))
        return true;
    const int at = line.BarInfos ? line.BarInfos->IndexOf(FCurBar) : -1;
    for (int i = at - 1; i >= 0; --i)
        if (test(*line.BarInfos->Items(i)))
            return true;
    for (int i = at + 1; at >= 0 && i < line.BarInfos->Count(); ++i)
        if (test(*line.BarInfos->Items(i)))
            return true;
    // Every staff of the line under the pointer, the line before and the
    // line after: objects reach into their neighbours' room.
    if (!page || !page->HasLines())
        return SearchLine(line, lineIndex, x, y);
    for (const int index : {lineIndex, lineIndex - 1, lineIndex + 1})
        if (index >= 0 && index < page->Lines->Count() && SearchLine(*page->Lines->Items(index), index, x, y))
            return true;
    return false;
}

// ---- marking --------------------------------------------------------------------

void TScoreEditorBase::MarkEditObject(bool unmarkFirst)
{
    if (unmarkFirst)
        UnmarkAll(false);
    const uint8_t kind = MarkKindOf(FSubSelectMode);
    if (kind == mkNote) {
        if (FMarked.ToggleNoteMark(FEditRecord, false))
            if (TNoteItem *item = FEditRecord.Note.Get())
                item->Marked = 1;
    } else if (IsSymbolKind(kind)) {
        FMarked.MarkSymbolObject(FEditRecord, FSubSelectMode, FZoom, false, kind);
    } else if (kind != mkNone) {
        TMarkBoxMeasurer *measurer = MarkMeasurer();
        const TPrintSectionData *section = FLayout ? FLayout->PrintSection.get() : nullptr;
        if (!measurer || !section)
            return;
        int32_t size = TrackTextMarkSize;
        uint8_t style = 0;
        std::string font = section->MFonts;
        if (kind == mkChord) {
            size = section->ChordFont.Size;
            const bool chordFont = ProgramSettings ? GetSetting(*ProgramSettings, Setting::ChordSymbolFont)
                                                   : Setting::ChordSymbolFont.Default;
            style = chordFont ? section->ChordFont.Style : section->MFontStyle;
            font = chordFont ? ChordFontSetting.Name : section->MFonts;
        } else if (kind == mkLyric || kind == mkKaraoke) {
            const TSectionFont drawn = kind == mkLyric ? DrawnVerseFont(section->LyricsFont)
                                                       : DrawnKaraokeFont(section->KaraokeFont, section->LyricsFont);
            size = drawn.Size;
            style = drawn.Style;
            font = drawn.Name;
        }
        FMarked.MarkTextObject(*measurer, FEditRecord, LayoutIndex(), FZoom, false, size, style, font, kind);
    }
    FMarked.UpdateBounds();
}

const TMarkedObjBase *TScoreEditorBase::FindHitMark() const
{
    const uint8_t kind = MarkKindOf(FSubSelectMode);
    if (kind == mkNote) {
        TMarkedNotenObj *note = nullptr;
        return FMarked.FindNoteMarkByInfo(FEditRecord, note) ? note : nullptr;
    }
    TMarkedObjBase *found = nullptr;
    if (IsSymbolKind(kind))
        return FMarked.FindTextMarkByInfo(FEditRecord, FSubSelectMode, found) ? found : nullptr;
    if (kind != mkNone)
        return FMarked.FindTextMarkByObject(FEditRecord, found) ? found : nullptr;
    return nullptr;
}

bool TScoreEditorBase::ToggleHitMark()
{
    const TMarkedObjBase *mark = FindHitMark();
    if (!mark) {
        MarkEditObject(false);
        return true;
    }
    FMarked.UnmarkAt(FMarked.IndexOf(const_cast<TMarkedObjBase *>(mark)));
    FMarked.UpdateBounds();
    return false;
}

void TScoreEditorBase::GrabMarked(const TMarkedObjBase &mark)
{
    FDropValid = true;
    FWorkMode = swm_MoveMode;
    FDragKind = DragMarked;
    FDragPending = true;
    FDragStarted = false;
    TMarkEdges box;
    if (!mark.GetBounds(box))
        box = {FPressPoint.x(), FPressPoint.y(), FPressPoint.x(), FPressPoint.y()};
    int32_t left = box.Left;
    // A staff text is grabbed by its anchor, left of its measured box.
    if (FSubSelectMode == ssm_TrackText)
        if (const auto *text = dynamic_cast<const TMarkedStringObj *>(&mark)) {
            const int32_t anchor = CheckedAdd(text->Info.AnchorX, TruncToInt(text->Info.OffsetX * FZoom));
            left = CheckedSub(left, CheckedSub(text->Box.X, anchor));
        }
    FGrabOffset = QPoint(CheckedSub(left, FPressPoint.x()), CheckedSub(box.Bottom, FPressPoint.y()));
}

TSubSelectMode TScoreEditorBase::SelectAt(int32_t x, int32_t y, Qt::KeyboardModifiers shift, TSubSelectMode startMode)
{
    FSubSelectMode = startMode;
    FEditRecord.Obj = TScoreObjRef{};
    FPressPoint = {x, y};
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const bool search = startMode != ssm_Bars && startMode != ssm_SystemBars;
    if (search && FCurLine && FCurStaff && FCurBar && SearchObjects(x, y)) {
        if (!FMarked.HasMarks() || ctrl) {
            ToggleHitMark();
        } else if (const TMarkedObjBase *mark = FindHitMark()) {
            GrabMarked(*mark);
        } else {
            UnmarkAll(false);
            MarkEditObject(false);
        }
        if (ClearsBarSelection(FSubSelectMode))
            ClearBarSelection(true);
        // Marked notes and symbols are drawn in the mark colour.
        RepaintPage();
        return FSubSelectMode;
    }
    if (FMarked.HasMarks() && !ctrl)
        UnmarkAll(true);
    // A double click asks for the other kind of bar selection; otherwise
    // the kind used last goes on.
    if (search)
        FSubSelectMode = FSelectedBars.StaffMode == TSelectedBarList::StaffModeOn ? ssm_Bars : ssm_SystemBars;
    return FSubSelectMode;
}

bool TScoreEditorBase::MarkNoteAt(int track, TPart &part, uint8_t key, int32_t length, int32_t tick)
{
    if (!FLayout || !part.Notes)
        return false;
    const int32_t at = CheckedAdd(part.PartStart, tick);
    TNoteItem *item = FindDrawnNote(track, key, at);
    if (!item)
        return false;
    TSymbolMsgInfos info;
    info.Tick = at;
    info.ItemTick = item->Tick;
    info.Length = length;
    info.EventList = part.Notes.get();
    info.Note = TEventRef<TNoteItem>(item);
    info.Key = key;
    info.Track = track;
    info.PartIndex = -1;
    if (TTrackHeader *header = FSong && TTapeSong::ValidTrack(track) ? FSong->Track(track) : nullptr)
        info.PartIndex = header->PartList ? header->PartList->IndexOf(&part) : -1;
    info.NoteIndex = FLayout->PrintTrackIndex(track);
    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr, *off = nullptr;
    if (part.Notes->FindNoteStartingAt(tick, key, onTick, &on, offTick, &off) == 1 && on) {
        info.Velocity = on->Data2;
        info.ReleaseVelocity = off ? off->Data2 : 0;
    }
    if (!FMarked.ToggleNoteMark(info, false))
        return false;
    item->Marked = 1;
    RepaintPage();
    return true;
}

// ---- handles, frame and thresholds ---------------------------------------------

int32_t TScoreEditorBase::HandleTolerance() const { return HandleHitTolerance(ZoomFactor()); }

void TScoreEditorBase::SetPressPoint(int32_t x, int32_t y)
{
    FPressPoint = {x, y};
    FPressCancelled = false;
}

uint8_t TScoreEditorBase::GrabHandleAt(int32_t x, int32_t y)
{
    SetPressPoint(x, y);
    if (!FMarked.HasMarks())
        return ssm_None;
    const uint8_t code = FMarked.HitTestHandles(x, y, HandleTolerance(), true);
    FHoverHandle = ssm_None;
    if (code == ssm_None)
        return code;
    FDragKind = code;
    FDragPending = true;
    FDragStarted = false;
    FSubSelectMode = TSubSelectMode(code);
    FWorkMode = swm_MoveMode;
    return code;
}

bool TScoreEditorBase::CheckFrameStart(bool leftDown, int32_t x, int32_t y)
{
    if (FWorkMode != swm_SelectMode || !leftDown || FFrameShown || FPressCancelled ||
        !PointMovedBeyond(FrameStartUnits, x, y, FPressPoint.x(), FPressPoint.y()))
        return false;
    FModeBeforeFrame = FWorkMode;
    FWorkMode = swm_FrameMode;
    FFrameCorner = FPressPoint;
    FFrameShown = true;
    XorBox(FPressPoint.x(), FPressPoint.y(), x, y);
    FFrameCorner = {x, y};
    return true;
}

void TScoreEditorBase::DragFrame(int32_t x, int32_t y)
{
    FCursorId = cuMultiSelect;
    setCursor(CursorOf(FCursorId));
    if (FFrameShown)
        XorBox(FPressPoint.x(), FPressPoint.y(), FFrameCorner.x(), FFrameCorner.y());
    FFrameCorner = {x, y};
    FFrameShown = true;
    XorBox(FPressPoint.x(), FPressPoint.y(), x, y);
}

QRect TScoreEditorBase::EndFrame()
{
    if (!FFrameShown)
        return {};
    XorBox(FPressPoint.x(), FPressPoint.y(), FFrameCorner.x(), FFrameCorner.y());
    FFrameShown = false;
    FWorkMode = FModeBeforeFrame;
    return QRect(QPoint(std::min(FPressPoint.x(), FFrameCorner.x()), std::min(FPressPoint.y(), FFrameCorner.y())),
                 QPoint(std::max(FPressPoint.x(), FFrameCorner.x()), std::max(FPressPoint.y(), FFrameCorner.y())));
}

bool TScoreEditorBase::DragThresholdPassed(int32_t x, int32_t y)
{
    if (FDragStarted)
        return true;
    const bool pitch = FDragKind == DragPitch || FDragKind == DragPitchCopy;
    if (!PointMovedBeyond(pitch ? PitchDragUnits : MoveDragUnits, x, y, FPressPoint.x(), FPressPoint.y()))
        return false;
    FDragStarted = true;
    FDragPending = false;
    return true;
}

bool TScoreEditorBase::BackAtPress(int32_t x, int32_t y) const
{
    // Within the units of one pixel: the pointer is where it was pressed.
    const double perPixel = ZoomFactor() > 0 ? 1.0 / ZoomFactor() : 1.0;
    const int32_t near = std::max<int32_t>(1, int32_t(std::ceil(perPixel)));
    return std::abs(x - FPressPoint.x()) <= near && std::abs(y - FPressPoint.y()) <= near;
}

void TScoreEditorBase::EndDrag()
{
    HideResizePreview();
    EndDraggedNotes();
    FDragKind = 0;
    FDragPending = false;
    FDragStarted = false;
    FDropValid = false;
    if (FWorkMode == swm_MoveMode)
        FWorkMode = swm_SelectMode;
}

// ---- cursor and keys -----------------------------------------------------------------

int TScoreEditorBase::UpdateCursor(bool buttonDown)
{
    int id = FCursorId;
    switch (FWorkMode) {
    case swm_SelectMode: {
        // The handle the pointer is over (a press takes hold of it), else
        // what the last press took hold of.
        const int code = FHoverHandle != ssm_None ? int(FHoverHandle) : int(FSubSelectMode);
        id = code >= ssm_BowHotSpot0 && code <= LastSlurHandle    ? cuSizeAll
             : code >= ssm_GHotSpot_lt && code <= LastFrameHandle ? HandleCursor(code)
                                                                  : cuArrow;
        break;
    }
    case swm_DeleteMode: id = cuLine; break;
    case swm_InsertMode:
        if (FSubInsertMode == sum_GlobalTextSymbole && !buttonDown)
            id = cuIBeam;
        else if (FSubInsertMode == sum_None || FSubInsertMode == sum_FreeTrackText || FSubInsertMode == sum_MacroGrafic)
            id = cuArrow;
        else
            id = cuCross;
        break;
    case swm_MoveMode:
        if (FDragKind >= ssm_GHotSpot_lt && FDragKind <= LastFrameHandle)
            id = HandleCursor(FDragKind);
        else if (FDragKind >= ssm_BowHotSpot0 && FDragKind <= LastSlurHandle)
            id = cuSizeAll; // a slur point is reshaped, never copied
        else
            id = FDragKind == DragPageObject || FDragKind == DragPitch || FDragKind == DragMarked ? cuMove : cuCopy;
        break;
    case swm_StepMode: id = cuBoxLeft; break;
    case swm_FrameMode: id = cuMultiSelect; break;
    default: break;
    }
    if (id != 0 && id != FCursorId)
        setCursor(CursorOf(id));
    FCursorId = id;
    return id;
}

void TScoreEditorBase::KeyDownInView(int key, Qt::KeyboardModifiers shift)
{
    // Escape while the button holds a note or a drag takes it back: the
    // marks and the song stay as they were, whatever the pointer does next.
    if (key == Qt::Key_Escape && CancelPress())
        return;
    if (FWorkMode != swm_MoveMode || !shift.testFlag(Qt::ControlModifier))
        return;
    if (FDragKind == DragPageObject || FDragKind == DragPitch || FDragKind == DragMarked)
        ++FDragKind;
    UpdateCursor(true);
}

void TScoreEditorBase::KeyUpInView(int key, Qt::KeyboardModifiers shift)
{
    // Outside a drag the released key shifts the note being placed.
    if (FWorkMode != swm_MoveMode) {
        ShiftPreviewKey(key);
        return;
    }
    if (shift.testFlag(Qt::ControlModifier))
        return;
    if (FDragKind == DragPageObjectCopy || FDragKind == DragPitchCopy || FDragKind == DragMarkedCopy)
        --FDragKind;
    UpdateCursor(true);
}

// ---- slur handles ----------------------------------------------------------------------

TNoteItem *TScoreEditorBase::FindDrawnObjectAtTick(int track, int staffIndex, const TMidiMsg &event, int32_t tick,
                                                   int32_t noteTick) const
{
    if (!FLayout)
        return nullptr;
    return FLayout->FindDrawnObjectAtTick(
        track, staffIndex, event, tick, noteTick,
        [this](const TPageLineObject &line, const TPageLineTrackObject &staff) { return DrawnVoiceBars(line, staff); });
}

TNoteItem *TScoreEditorBase::SlurNoteItem(bool, TSymbolMsgInfos *&info) const
{
    // Both the polygon the notation recorded (9-12) and the note's own slur
    // (13-16) lead to the single marked note: polygons are stored with the
    // note they were drawn from.
    info = nullptr;
    auto *mark = dynamic_cast<TMarkedNotenObj *>(FMarked.SingleMarkedNote());
    if (!mark)
        return nullptr;
    info = &mark->Info;
    // The note as the view drew it last, by its note-on; an item that never
    // learnt its note-on is only known to the mark.
    const TPart *part = FSong ? FSong->GetPart(mark->Info.Track, mark->Info.PartIndex) : nullptr;
    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr, *off = nullptr;
    if (part && part->Notes &&
        part->Notes->FindNoteStartingAt(CheckedSub(mark->Info.Tick, part->PartStart), mark->Key, onTick, &on, offTick,
                                        &off) == 1 &&
        on)
        if (TNoteItem *drawn = FindDrawnObjectAtTick(mark->Info.Track, -1, *on, mark->Info.Tick, mark->Info.Tick))
            return drawn;
    return mark->Info.Note.Get();
}

void TScoreEditorBase::DragSlurHandle(bool first, int32_t x, int32_t y, bool viaPolygon)
{
    TSymbolMsgInfos *info = nullptr;
    TNoteItem *item = SlurNoteItem(viaPolygon, info);
    TBogenAttribut *slur = item ? ShapingSlur(*item) : nullptr;
    if (!slur || FDragKind < ssm_BowHotSpot0 || FDragKind > LastSlurHandle)
        return;
    const int point = (FDragKind - ssm_BowHotSpot0) % SlurHandlesPerSlur;
    int32_t &px = *SlurPointX(*slur, point), &py = *SlurPointY(*slur, point);
    if (first) {
        FSlurPointStart = {px, py};
        FSlurHandle = FDragKind;
    } else if (FZoom > 0) {
        px = CheckedAdd(FSlurPointStart.X, RoundHalfEven((x - FPressPoint.x()) / FZoom));
        py = CheckedAdd(FSlurPointStart.Y, RoundHalfEven((y - FPressPoint.y()) / FZoom));
    }
    RepaintPage();
}

void TScoreEditorBase::RestoreSlurHandle()
{
    if (FSlurHandle < ssm_BowHotSpot0 || FSlurHandle > LastSlurHandle)
        return;
    // The drag moved the drawn point itself: it goes back where it was.
    TSymbolMsgInfos *info = nullptr;
    TNoteItem *item = SlurNoteItem(false, info);
    if (TBogenAttribut *slur = item ? ShapingSlur(*item) : nullptr) {
        const int point = (FSlurHandle - ssm_BowHotSpot0) % SlurHandlesPerSlur;
        *SlurPointX(*slur, point) = FSlurPointStart.X;
        *SlurPointY(*slur, point) = FSlurPointStart.Y;
    }
    FSlurHandle = 0;
}

bool TScoreEditorBase::CommitSlurHandleDrag(bool viaPolygon)
{
    // Nothing grabbed, nothing to commit (the drawn note may be stale).
    if (FSlurHandle < ssm_BowHotSpot0 || FSlurHandle > LastSlurHandle)
        return false;
    TSymbolMsgInfos *info = nullptr;
    TNoteItem *item = SlurNoteItem(viaPolygon, info);
    TBogenAttribut *drawn = item ? ShapingSlur(*item) : nullptr;
    TPart *part = info && FSong ? FSong->GetPart(info->Track, info->PartIndex) : nullptr;
    if (!drawn || !part || !part->Notes)
        return false;
    int32_t onTick = 0, offTick = 0;
    TMidiMsg *on = nullptr, *off = nullptr;
    const int32_t relTick = CheckedSub(item->Tick, part->PartStart);
    const uint8_t key = item->Event() ? item->Event()->Data1 : item->Key2;
    if (part->Notes->FindNoteStartingAt(relTick, key, onTick, &on, offTick, &off) != 1 || !on || !on->Attributes)
        return false;
    auto *slur = dynamic_cast<TBogenAttribut *>(on->Attributes->FindAttribute(LayoutIndex(), false, drawn->Type));
    if (!slur)
        return false;
    // A point let go where it was grabbed changed nothing: no step.
    const int point = (FSlurHandle - ssm_BowHotSpot0) % SlurHandlesPerSlur;
    if (*SlurPointX(*slur, point) == FSlurPointStart.X && *SlurPointY(*slur, point) == FSlurPointStart.Y) {
        FSlurHandle = 0;
        return false;
    }
    // The record holds the slur as it was: undo swaps it back in.
    auto link = TUndoBogenAttribut::CreateFromSlur(key, onTick, onTick, *slur);
    *SlurPointX(*link->Slur, point) = FSlurPointStart.X;
    *SlurPointY(*link->Slur, point) = FSlurPointStart.Y;
    auto record = MakeNoteRecord(SlurDragText, nrSlurLink, info->Track, info->PartIndex);
    record->AddSaved(std::move(link));
    auto step = TUndoBasisObject::CreateStep(SlurDragText);
    step->AddRecord(std::move(record));
    FSong->Modified = true;
    FSlurHandle = 0;
    CommitUndo(std::move(step), true);
    return true;
}

// ---- the bar selection for the window ---------------------------------------------------

int TScoreEditorBase::SelectedStaffCount() const
{
    if (FSubSelectMode == ssm_Bars)
        return 1;
    if (FSubSelectMode == ssm_SystemBars && FLayout && FLayout->PrintSection)
        return FLayout->PrintSection->PrintTrackList->Count();
    return 0;
}

int TScoreEditorBase::SelectedStaffTrack(int n) const
{
    if (n < 0 || n >= SelectedStaffCount())
        return -1;
    if (FSubSelectMode == ssm_Bars)
        return FCurStaff ? FCurStaff->Track : -1;
    return FLayout->PrintSection->PrintTrackList->Items(n)->TrackNr;
}
