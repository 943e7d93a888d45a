/*
 * Shows a song's chord sheet one page at a time, selects bars on the staff and edits chords in a
 * line edit laid over the page. SetSong builds the layout and its view; later edits change the
 * song, hand an undo step to the host and lay the sheet out again. Page positions are in layout
 * units, which FViewScale and FScrollTop turn into window pixels. FEditTick is the slot being
 * edited, or -1 for none, and FLastEditTick keeps the slot of an edit that was closed by something
 * other than Escape.
 */
#include "styles/ui/TBandEditor.h"

#include "styles/TChordData.h"

#include "base/CheckedMath.h"
#include "controls/TQORMessageDlg.h"
#include "engraving/TScoreBase.h"
#include "scoreeditor/ui/PaperTexture.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TUndoContainer.h"
#include "styles/BandBarActions.h"
#include "styles/BandChordEdit.h"
#include "styles/ChordSheetMeter.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandSong.h"
#include "styles/ui/BandTexts.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t DeskUnits = 15;
constexpr int32_t EditLeftUnits = 50;
constexpr int32_t EditAboveUnits = 10;
constexpr int EmptyEditWidth = 40;
constexpr double EditHeightFactor = 1.7;
constexpr int32_t FrameDepthUnits = 80;
constexpr int ChordEditFontSize = 12;
constexpr int MaskItems = 5;
constexpr double PaperGrid = 144;
const QColor DeskGrey(128, 128, 128);
const QColor FrameGreen(0, 128, 0);
const QColor CursorRed(255, 0, 0);
// Mask menu texts "Copy", "Paste", "Delete", "Instrument 1 on" ...
constexpr int CopyText = 12700, PasteText = 12701, ClearText = 12702, FirstInstrumentText = 12703;
constexpr int CaptionQuestion = 12152, TextAppendBars = 5415;

TPrintPageSetup ScreenSetup()
{
    // Starts from the program's page setup but drops its offsets and scale, so that they do not
    // come on top of FViewScale.
    TPrintPageSetup setup = PrintPageSetup;
    setup.OffsetX = setup.OffsetY = 0;
    setup.Scale = 1.0;
    setup.Dpi = 600;
    return setup;
}

} // namespace

TBandEditor::TBandEditor(QWidget *parent, TBandEditorHost &host) : QWidget(parent), FHost(host)
{
    setObjectName("BandEditor");
    setFocusPolicy(Qt::ClickFocus);
    FPaper = LoadPaperTexture();
    FChordEdit = new QLineEdit(this);
    FChordEdit->setObjectName("ChordEdit");
    FChordEdit->setFrame(false);
    // A slot holds 20 characters: more are refused as they are typed or
    // pasted, rather than cut off unseen into a name that plays nothing.
    FChordEdit->setMaxLength(ChordNameMaxLength);
    QFont font = FChordEdit->font();
    font.setPointSize(ChordEditFontSize);
    FChordEdit->setFont(font);
    FChordEdit->hide();
    // The filter sees Enter, Escape and the loss of focus before the line edit does.
    FChordEdit->installEventFilter(this);
    FChordEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FChordEdit, &QLineEdit::textChanged, this, [this] { WidenEdit(); });
    connect(FChordEdit, &QLineEdit::customContextMenuRequested, this,
            [this](QPoint at) { BuildMaskMenu(), FMaskMenu->exec(FChordEdit->mapToGlobal(at)); });
}

TBandEditor::~TBandEditor() = default;

// ---- binding and layout

void TBandEditor::SetSong(TTapeSong *song, int semitones)
{
    // The edit and the selection refer to bars of the old song, so they go first. With no song the
    // view stays empty; PageCount then still answers 1, but PrintPageCount answers 0.
    HideEdit();
    FSelected.Clear();
    FSong = song;
    FSemitones = semitones;
    FView.reset();
    FScrollTop = 0;
    if (!song)
        return RepaintAll();
    TScoreData *layout = BuildChordSheetScore(*song);
    // Only the first staff is set up: chords shown, lyrics hidden, and the transposition applied
    // to the drawing.
    if (layout && layout->PrintSection->PrintTrackList && !layout->PrintSection->PrintTrackList->Empty()) {
        TPrintTrackObject &staff = *layout->PrintSection->PrintTrackList->First();
        staff.Lyrics = false;
        staff.Chords = true;
        staff.Transpose = semitones;
    }
    FView = MakeSheetView(ScreenSetup(), layout);
    ApplyScale();
    ShowPage(1);
    FHost.PagesChanged();
}

std::unique_ptr<TScoreEditor> TBandEditor::MakeSheetView(const TPrintPageSetup &setup, TScoreData *layout)
{
    auto view = std::make_unique<TScoreEditor>(FReference, setup);
    view->SetViewKind(vkBandSheet);
    // The view asks this for each bar it needs and gets a bit mask of quarters, or -1 when the
    // sheet has no such bar. The lambda holds this editor and reads FSong when called, so the view
    // must not outlive the editor.
    view->Engine().SetBandChordBeats([this](int32_t bar) {
        TBandSong *sheet = FSong ? ChordSheetOf(*FSong) : nullptr;
        const TBandBar *b = sheet ? sheet->GetBar(bar) : nullptr;
        if (!b)
            return -1;
        // The score marks chords by their quarter in the bar.
        const int32_t quarter = TickerResolution().Quarter;
        const TTaktArtListe &meters = *FSong->TaktArtList;
        const int32_t step = ChordSlotStepAt(meters, meters.BarToTick(bar), quarter);
        const TSlotBeats placed = ChordSlotBeats(*b, ChordBeatsOfBar(meters, bar, quarter));
        int beats = 0;
        // Slots without a place in the bar and slots that lack an instrument are left out. With 96
        // ticks a quarter and a step of 48, a slot placed at 3 gives 3 * 48 / 96 = 1 and sets bit
        // 1; one placed at 2 sets the same bit.
        for (int s = 1; s <= ChordSlotsPerBar; ++s)
            if (placed[std::size_t(s - 1)] >= 0 && b->SlotHasAllInstruments(s))
                beats |= 1 << (placed[std::size_t(s - 1)] * step / quarter);
        return beats;
    });
    view->SetLayout(FSong, layout, 0);
    return view;
}

int TBandEditor::PrintPageCount() const { return FView ? PageCount() : 0; }

void TBandEditor::BeginPrinting(const TPrintPageSetup &printerSetup)
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    // The print view lays out the same score data that the shown view uses, so the screen's
    // positions are not valid again until EndPrinting. Without a layout there is no print view,
    // and PrintPage draws nothing.
    FPrintView = layout ? MakeSheetView(printerSetup, layout) : nullptr;
    if (FPrintView)
        FPrintView->RelayoutAll();
}

void TBandEditor::PrintPage(TQOR_Canvas &canvas, int pageIndex)
{
    // The printer's page may hold a little more than the screen's.
    if (FPrintView && pageIndex < FPrintView->PageCount())
        FPrintView->DrawPage(canvas, pageIndex);
}

void TBandEditor::EndPrinting()
{
    if (!FPrintView)
        return;
    FPrintView.reset();
    // Both views laid out the one layout: the shown page takes it anew.
    RecomputeLayout();
}

void TBandEditor::SetTransposition(int semitones)
{
    // The semitones go to the drawn staff only; the song's chords are not rewritten. A new layout
    // can break the pages differently, so the sheet starts again from page 1.
    FSemitones = semitones;
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (layout && layout->PrintSection->PrintTrackList && !layout->PrintSection->PrintTrackList->Empty())
        layout->PrintSection->PrintTrackList->First()->Transpose = semitones;
    RecomputeLayout();
    ShowPage(1);
}

void TBandEditor::RecomputeLayout()
{
    if (!FView)
        return;
    FView->RelayoutKeepPage();
    // The view's ShowPage counts pages from 0, while CurrentPageNumber and this class's own
    // ShowPage count from 1.
    FView->ShowPage(FView->CurrentPageNumber() - 1, true);
    FHost.PagesChanged();
    RepaintAll();
}

void TBandEditor::RebuildFromSheet()
{
    if (!FSong || !FView)
        return;
    // Read before the new layout, then held to the new page count: page 4 of a sheet that now has
    // 3 pages becomes page 3. Unlike ShowPage, this keeps the selected bars.
    const int page = CurrentPage();
    BuildBandScoreSymbols(*FSong);
    FView->RelayoutAll();
    FView->ShowPage(std::min(page, PageCount()) - 1, true);
    if (PageCount() < page - 1)
        FView->ShowPage(page - 2, true);
    FHost.PagesChanged();
    RepaintAll();
}

void TBandEditor::ApplyScale()
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || layout->PWith <= 0)
        return;
    // The page and a strip of desk on either side fill the window's width: a page of 4970 units in
    // a window of 1000 pixels gives 1000 / (4970 + 30) = 0.2 pixels a unit. The width counts as at
    // least 1, so the scale stays above 0 for the divisions in UnitPoint.
    FViewScale = double(std::max(1, width())) / double(layout->PWith + 2 * DeskUnits);
    // ScrollMax depends on the scale just set, so the old position may now lie past the end.
    FScrollTop = std::clamp(FScrollTop, 0, ScrollMax());
}

int TBandEditor::PageCount() const { return FView ? std::max(1, FView->PageCount()) : 1; }

int TBandEditor::CurrentPage() const { return FView ? FView->CurrentPageNumber() : 1; }

void TBandEditor::ShowPage(int page)
{
    if (!FView)
        return;
    // A selection does not survive a page turn made through here.
    FSelected.Clear();
    FView->ShowPage(std::clamp(page, 1, PageCount()) - 1, true);
    FHost.PagesChanged();
    RepaintAll();
}

void TBandEditor::PreviousPage()
{
    if (CurrentPage() > 1)
        ShowPage(CurrentPage() - 1);
}

int32_t TBandEditor::VisibleUnits() const
{
    // At a scale of 0.2, a window 600 pixels high shows 3000 units. The lower bounds keep the
    // division defined and the result at least 1.
    return std::max(1, int(std::lround(height() / std::max(FViewScale, 1e-6))));
}

int32_t TBandEditor::ScrollMax() const
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    // A page of 7000 units with 3000 visible scrolls up to 7000 + 30 - 3000 = 4030; a page that
    // fits gives 0.
    return layout ? std::max(0, layout->PHeight + 2 * DeskUnits - VisibleUnits()) : 0;
}

void TBandEditor::SetScrollTop(int32_t top)
{
    // The edit is a child widget at fixed pixels and would not move with the page.
    HideEdit();
    FScrollTop = std::clamp(top, 0, ScrollMax());
    RepaintAll();
}

// ---- geometry

QPoint TBandEditor::UnitPoint(QPoint pixel) const
{
    // The scroll offset is rounded to whole pixels before it is used, just as in PixelOf and
    // PaintView, so that clicks, marks and the page agree. At a scale of 0.2 and a scroll of 1000
    // units the offset is 200, and pixel 50 is unit (50 + 200) / 0.2 = 1250.
    const int sy = int(std::lround(FScrollTop * FViewScale));
    return {int(pixel.x() / FViewScale), int((pixel.y() + sy) / FViewScale)};
}

QPoint TBandEditor::PixelOf(int32_t x, int32_t y) const
{
    return {int(std::lround(x * FViewScale)),
            int(std::lround(y * FViewScale)) - int(std::lround(FScrollTop * FViewScale))};
}

int32_t TBandEditor::LinePageX(const TPageLineObject &line, int32_t x) const
{
    // Bar rectangles lie from the line's left edge, the note size applied.
    return line.Left + x;
}

int32_t TBandEditor::ChordBaseline(const TPageLineObject &line) const
{
    if (line.Staves.Empty())
        return line.Top;
    const TPageLineTrackObject &s = *line.Staves.First();
    // Staff measures are unscaled; the note size applies to them but not to the line's own top.
    return line.Top + int32_t(std::lround(FView->NoteSize() * (s.Offset + s.ChordLineY())));
}

TBandEditor::THit TBandEditor::HitAt(QPoint unit) const
{
    // Returned as it is on a miss, which callers tell by a BarIndex below 0.
    THit hit;
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const TPageObject *page = layout ? layout->CurrentPage : nullptr;
    if (!page || !page->HasLines())
        return hit;
    const double zoom = FView->NoteSize();
    for (const auto &line : *page->Lines) {
        if (!line->BarInfos || line->Staves.Empty())
            continue;
        const TPageLineTrackObject &s = *line->Staves.First();
        const int32_t staffTop = line->Top + int32_t(std::lround(zoom * (s.Offset + s.yFirst)));
        const int32_t staffBottom = staffTop + int32_t(std::lround(zoom * FrameDepthUnits));
        // A line answers from its chord field above the staff down to the depth of the selection
        // frame, so clicks on the chords find their bar as well.
        if (unit.y() < line->Top - int32_t(std::lround(zoom * s.ChordField)) || unit.y() > staffBottom)
            continue;
        for (int i = 0; i < line->BarInfos->Count(); ++i) {
            const TBarInfoObject &bar = *line->BarInfos->Items(i);
            const int32_t left = LinePageX(*line, bar.BarRect.Left), right = LinePageX(*line, bar.BarRect.Right);
            // The right edge is excluded, so where two bars meet the point belongs to the right
            // one alone.
            if (unit.x() < left || unit.x() >= right)
                continue;
            hit.Line = line.get();
            // FirstBar counts from 1 and BarIndex from 0: the third bar (i = 2) of a line starting
            // at bar 5 has index 5 + 2 - 1 = 6.
            hit.BarIndex = line->FirstBar + i - 1;
            hit.BarLeft = left;
            hit.BarRight = right;
            hit.StaffTop = staffTop;
            // Tells a click on the staff, which selects, from one in the chord area above it,
            // which opens the edit. The border lies 10 units above the staff, times the note size.
            hit.OnStaff = unit.y() >= staffTop - int32_t(std::lround(zoom * EditAboveUnits));
            return hit;
        }
    }
    return hit;
}

int32_t TBandEditor::BarTickAt(const THit &hit, int32_t x) const
{
    // Turns the sheet's bar index back into a place in the line: 6 - (5 - 1) = 2. The hit must be
    // a real one, since its line is used unchecked.
    const int32_t barIndex = hit.BarIndex - (hit.Line->FirstBar - 1);
    TBarInfoObject &bar = *hit.Line->BarInfos->Items(barIndex);
    const int32_t start = FSong->TaktArtList->BarToTick(hit.BarIndex + 1);
    const int32_t step = ChordSlotStepAt(*FSong->TaktArtList, start, TickerResolution().Quarter);
    // The nearest chord slot of the bar by its drawn x.
    int32_t best = start, bestDistance = INT32_MAX;
    // The test on step ends the loop at once when there is no slot width, and the bar's start is
    // returned. Of two slots equally near, the earlier one wins.
    for (int32_t t = start; t < start + bar.Length && step > 0; t += step) {
        const int32_t tx = hit.Line->Left + int32_t(std::lround(bar.TickToX(t, false) * FView->NoteSize()));
        if (std::abs(tx - x) < bestDistance) {
            bestDistance = std::abs(tx - x);
            best = t;
        }
    }
    return best;
}

bool TBandEditor::ChordPixel(int32_t tick, QPoint &pixel) const
{
    TPageLineObject *line = nullptr;
    TBarInfoObject *bar = nullptr;
    // Fails for a tick the view finds no line for; PlaceEditAtTick then closes the edit.
    if (!FView || !FView->FindLineAtTick(tick, line, bar))
        return false;
    const int32_t x = line->Left + int32_t(std::lround(bar->TickToX(tick, false) * FView->NoteSize()));
    pixel = PixelOf(x, ChordBaseline(*line));
    return true;
}

bool TBandEditor::BarPixel(int32_t barIndex, QPoint &pixel) const
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const TPageObject *page = layout ? layout->CurrentPage : nullptr;
    if (!page || !page->HasLines())
        return false;
    for (const auto &line : *page->Lines) {
        if (!line->BarInfos || line->Staves.Empty() || !line->HoldsLayoutBar(barIndex + 1))
            continue;
        // The reverse of the index in HitAt; HoldsLayoutBar has made sure the bar is in this line.
        const TBarInfoObject &bar = *line->BarInfos->Items(barIndex + 1 - line->FirstBar);
        const TPageLineTrackObject &s = *line->Staves.First();
        const int32_t staffTop = line->Top + int32_t(std::lround(FView->NoteSize() * (s.Offset + s.yFirst)));
        // The point is the middle of the bar's width and a quarter of the frame's depth, 20 of 80
        // units, below the staff's top.
        pixel = PixelOf((LinePageX(*line, bar.BarRect.Left) + LinePageX(*line, bar.BarRect.Right)) / 2,
                        staffTop + int32_t(std::lround(FView->NoteSize() * FrameDepthUnits / 4)));
        return true;
    }
    return false;
}

// ---- selection

bool TBandEditor::SelectionRange(int32_t &first, int32_t &last) const
{
    if (FSelected.Empty())
        return false;
    // Only the ends of the list are read, so the selected bars must stand in ascending order, as
    // SelectBars adds them.
    first = FSelected.First()->BarIndex;
    last = FSelected.Last()->BarIndex;
    return true;
}

int32_t TBandEditor::SelectedBar() const { return FSelected.Empty() ? -1 : FSelected.First()->BarIndex; }

void TBandEditor::ClearSelection()
{
    FSelected.Clear();
    update();
}

void TBandEditor::SelectBars(int32_t first, int32_t last)
{
    FSelected.Clear();
    // A last bar below the first leaves the selection empty.
    for (int32_t b = first; b <= last; ++b) {
        auto item = std::make_unique<TSelBarObj>();
        item->BarIndex = b;
        FSelected.Add(std::move(item));
    }
    // The host gets a bar only when exactly one is selected; none or several are both reported as
    // -1.
    FHost.SelectedBarChanged(FSelected.Count() == 1 ? first : -1);
    update();
}

void TBandEditor::ClickBar(const THit &hit, bool shift)
{
    TBarClick click;
    click.BarIndex = hit.BarIndex;
    click.System = true;
    click.Shift = shift;
    // The callback only makes the item for a bar; which bars enter or leave FSelected is up to
    // ApplyBarClick.
    ApplyBarClick(FSelected, click, [](int32_t barIndex) {
        auto item = std::make_unique<TSelBarObj>();
        item->BarIndex = barIndex;
        return item;
    });
    FHost.SelectedBarChanged(FSelected.Count() == 1 ? FSelected.First()->BarIndex : -1);
}

void TBandEditor::SetBarMark(bool startMark, int markIndex, bool set)
{
    if (!FSong || FSelected.Empty())
        return;
    // Only the first selected bar takes the mark, however many are selected.
    const int32_t bar = FSelected.First()->BarIndex;
    const int command = set ? BandMarkSet : BandMarkClear;
    auto step =
        startMark ? DoBandStartMark(*FSong, command, bar, markIndex) : DoBandEndMark(*FSong, command, bar, markIndex);
    // An empty step is not handed on, so undo gets no entry that changes nothing.
    if (step && step->Count() > 0)
        FHost.AddBandUndo(std::move(step));
    BuildBandScoreSymbols(*FSong);
    RecomputeLayout();
}

// ---- the chord edit

bool TBandEditor::IsChordEditing() const { return FChordEdit->isVisible(); }

void TBandEditor::HideEdit()
{
    // Keeps the slot so that CommitChordEdit can still store to it. CancelChordEdit closes the
    // edit without doing this.
    if (FChordEdit->isVisible())
        FLastEditTick = FEditTick;
    FEditTick = -1;
    FChordEdit->hide();
}

void TBandEditor::CancelChordEdit()
{
    FEditTick = -1;
    FChordEdit->hide();
}

void TBandEditor::WidenEdit()
{
    // Runs at every change of the text, so the field grows and shrinks with what is typed; an
    // empty one keeps a fixed width to stay visible.
    const int text = FChordEdit->fontMetrics().horizontalAdvance(FChordEdit->text());
    FChordEdit->resize(FChordEdit->text().isEmpty() ? EmptyEditWidth
                                                    : text + int(std::lround(EditLeftUnits * FViewScale)),
                       FChordEdit->height());
}

bool TBandEditor::PlaceEditAtTick(int32_t tick)
{
    QPoint pixel;
    if (!FSong || !ChordPixel(tick, pixel)) {
        FEditTick = -1;
        FChordEdit->hide();
        return false;
    }
    FEditTick = tick;
    // Mask and text both come from the sheet at this tick, so committing without a change stores
    // what was already there. The mask menu alters FEditMask only; the sheet gets it with the
    // commit.
    FEditMask = ChordEditMaskAt(*FSong, tick);
    FChordEdit->setText(QString::fromStdString(SheetChordTextAt(*FSong, tick)));
    const int h = int(std::lround(FChordEdit->fontMetrics().height() * EditHeightFactor / 1.2));
    // The field starts 50 units left of the slot and ends 10 units above the chord baseline, which
    // at a scale of 0.2 is 10 and 2 pixels.
    const int left = pixel.x() - int(std::lround(EditLeftUnits * FViewScale));
    const int top = pixel.y() - int(std::lround(EditAboveUnits * FViewScale)) - h;
    FChordEdit->setGeometry(left, top, EmptyEditWidth, h);
    // Needed although textChanged is connected: setGeometry has just put the width back to that of
    // an empty field.
    WidenEdit();
    FChordEdit->show();
    FChordEdit->setFocus();
    FChordEdit->selectAll();
    return true;
}

void TBandEditor::OpenChordEdit(int32_t tick) { PlaceEditAtTick(tick); }

void TBandEditor::AdvanceChordEdit()
{
    const int32_t from = std::max<int32_t>(FEditTick, 0);
    // Without a current slot the typing starts at tick 0. Otherwise a song must be set, as its
    // meters decide the next slot.
    const int32_t next = FEditTick < 0 ? 0 : NextChordEditTick(*FSong->TaktArtList, from);
    if (TScoreData *layout = FView ? FView->ScoreData() : nullptr) {
        // A position on another page turns to it first.
        TPageLineObject *line = nullptr;
        TBarInfoObject *bar = nullptr;
        if (!FView->FindLineAtTick(next, line, bar))
            for (int p = 0; p < layout->PageList->Count(); ++p) {
                const TPageObject *page = layout->PageList->Items(p);
                if (next >= page->StartTick && next <= page->EndTick) {
                    // Goes to the view directly, since this class's ShowPage would clear the
                    // selected bars.
                    FView->ShowPage(p, true);
                    FHost.PagesChanged();
                    break;
                }
            }
    }
    PlaceEditAtTick(next);
    // The edit has moved on, so a later commit must not fall back on the slot before.
    FLastEditTick = -1;
    update();
}

void TBandEditor::CommitChordEdit()
{
    if (!FSong)
        return;
    // Held here: a message below takes the focus, and leaving the edit
    // forgets its tick, yet the typing goes on from the slot just stored.
    const int32_t tick = FEditTick >= 0 ? FEditTick : FLastEditTick;
    // The B/H naming is read as the chord is stored: the options may have
    // changed since the editor was made.
    const bool german = ProgramUsesGermanChordNames();
    // Cut as the slot stores it: the message names what the sheet keeps.
    const std::string text =
        FittedChordName(NormaliseChordText(FChordEdit->text().trimmed().toStdString(), german, false));
    if (tick >= 0) {
        // No step means that nothing is put on undo, laid out again or reported.
        if (auto step = StoreSheetChord(*FSong, tick, text, FEditMask)) {
            FHost.AddBandUndo(std::move(step));
            RebuildFromSheet();
            // Said once, as the name is stored; the sheet marks it after.
            if (const std::string why = UnreadableChordMessage(text, german); !why.empty())
                FHost.TellUnreadableChord(why);
        }
    }
    if (tick >= 0 && TickInLastSheetBar(*FSong, tick)) {
        // Taken before the bars are added, to see afterwards whether they made a new page.
        const int pages = PageCount();
        if (FHost.AskAppendBars() != mrMsgOk) {
            // The edit stays on its slot, open again if the question closed it.
            if (!IsChordEditing())
                PlaceEditAtTick(tick);
            return;
        }
        AppendSheetBars(*FSong, AppendedSheetBars);
        RebuildFromSheet();
        if (PageCount() > pages)
            FHost.PagesChanged();
    }
    // Put back because the rebuild, a message or the question may have closed the edit, and
    // AdvanceChordEdit counts on from FEditTick. If no slot was known it is -1, and the edit opens
    // at tick 0.
    FEditTick = tick;
    AdvanceChordEdit();
}

void TBandEditor::BuildMaskMenu()
{
    // The menu is made once; later calls only bring the check marks in line with FEditMask.
    if (!FMaskMenu) {
        FMaskMenu = new QMenu(this);
        FMaskMenu->addAction(LangText(CopyText), FChordEdit, &QLineEdit::copy);
        FMaskMenu->addAction(LangText(PasteText), this, [this] {
            FChordEdit->paste();
            FChordEdit->setCursorPosition(0);
        });
        FMaskMenu->addAction(LangText(ClearText), FChordEdit, &QLineEdit::clear);
        FMaskMenu->addSeparator();
        for (int i = 0; i < MaskItems; ++i) {
            QAction *a = FMaskMenu->addAction(LangText(FirstInstrumentText + i));
            a->setCheckable(true);
            connect(a, &QAction::toggled, this, [this, i](bool on) {
                // Bit i stands for instrument i + 1: with all five on the mask is 31, and
                // switching the third off gives 31 & ~4 = 27.
                FEditMask = on ? uint16_t(FEditMask | (1 << i)) : uint16_t(FEditMask & ~(1 << i));
            });
        }
    }
    const QList<QAction *> actions = FMaskMenu->actions();
    for (int i = 0; i < MaskItems; ++i) {
        // The instrument items are found from the end of the menu: of 9 actions, separator
        // included, the first is at 9 - 5 = 4. An action added after them would shift the marks.
        QAction *a = actions[actions.size() - MaskItems + i];
        // Setting the marks must not run the toggled handler, which writes to FEditMask.
        const QSignalBlocker block(a);
        a->setChecked(FEditMask & (1 << i));
    }
}

bool TBandEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FChordEdit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter stores the chord and moves on; the edit keeps no break.
            CommitChordEdit();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            CancelChordEdit();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        auto *focus = static_cast<QFocusEvent *>(event);
        // The context menu takes the focus as a popup, and the edit must stay open for its copy,
        // paste and instrument items. Any other loss of focus closes the edit but keeps its slot,
        // as HideEdit does.
        if (focus->reason() != Qt::PopupFocusReason && FChordEdit->isVisible()) {
            FLastEditTick = FEditTick;
            FEditTick = -1;
            FChordEdit->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- play position

void TBandEditor::FollowPlayPosition(int32_t tick)
{
    if (!FView || !FSong)
        return;
    int32_t sheetTick = tick;
    // Playing may repeat sheet bars, so the played tick is mapped to the sheet: 40 ticks into
    // played bar 9, with BandStruct naming sheet bar 1, gives the start of bar 1 plus 40. Without
    // a sheet bar the tick is used unchanged.
    if (FSong->BandStruct && !FSong->BandStruct->Empty()) {
        const int32_t sheetBar = FSong->BandStruct->ValueAtTick(tick);
        int32_t bar = 0, barStart = 0;
        FSong->TaktArtList->TickToBarStart(tick, bar, barStart);
        if (sheetBar > 0)
            sheetTick = FSong->TaktArtList->BarToTick(sheetBar) + (tick - barStart);
    }
    const TScoreData *layout = FView->ScoreData();
    const TPageObject *page = layout ? layout->CurrentPage : nullptr;
    if (page && (sheetTick < page->StartTick || sheetTick >= page->EndTick)) {
        for (int p = 0; p < layout->PageList->Count(); ++p) {
            const TPageObject *other = layout->PageList->Items(p);
            if (sheetTick >= other->StartTick && sheetTick <= other->EndTick) {
                ShowPage(p + 1);
                break;
            }
        }
        // A left edge of -1 means no cursor. After a page turn it stays away until the next call
        // finds its line on the new page.
        FPlayCursor = QRect(-1, 0, 0, 0);
        update();
        return;
    }
    TPageLineObject *line = nullptr;
    TBarInfoObject *bar = nullptr;
    if (!FView->FindLineAtTick(sheetTick, line, bar)) {
        FPlayCursor = QRect(-1, 0, 0, 0);
        update();
        return;
    }
    const int32_t x = line->Left + int32_t(std::lround(bar->TickToX(sheetTick, false) * FView->NoteSize()));
    const QRect previous = FPlayCursor;
    // Kept in page units, so scrolling and resizing need no update of it; PaintView turns it into
    // pixels.
    FPlayCursor = QRect(x, line->Top, 1, line->Bottom - line->Top);
    const int32_t viewBottom = FScrollTop + VisibleUnits();
    // The scroll step in page units, 0 while the line is in view. A line above the view is brought
    // to 20 units below its top: scroll 1000 and line top 600 give -420 and a new scroll of 580.
    // One that ends below it moves up: with 3000 units visible from 0 and a bottom of 3200, the
    // step is 220.
    int32_t by = 0;
    const int32_t bottom = FPlayCursor.top() + FPlayCursor.height();
    if (FPlayCursor.top() < FScrollTop)
        by = bottom < viewBottom ? FPlayCursor.top() - FScrollTop - 20 : 0;
    else if (previous.left() >= 0 && previous.top() > viewBottom)
        by = FPlayCursor.top() - FScrollTop + 20;
    else if (bottom > viewBottom)
        by = bottom - FScrollTop - VisibleUnits() + 20;
    if (by != 0)
        FScrollTop = std::clamp(FScrollTop + by, 0, ScrollMax());
    update();
}

// ---- painting

void TBandEditor::RepaintAll() { update(); }

// The texture moves with the sheet as it scrolls, in steps of its
// 144-pixel grid, so it looks printed on the page.
void TBandEditor::PaintPaper(QPainter &p)
{
    if (FPaper.isNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    const double scrolled = FScrollTop * FViewScale / PaperGrid;
    // Only the part of a grid step that has scrolled off counts: 216 pixels are 1.5 steps, so
    // tiling starts at -72.
    const int y0 = -int((scrolled - std::floor(scrolled)) * PaperGrid);
    TilePaper(p, FPaper, FPaper.width(), FPaper.height(), 0, y0, width(), height());
}

void TBandEditor::PaintView(QPainter &p)
{
    // The order matters: paper first, then the grey desk around the page, the notes, and last the
    // frames and the cursor, which would otherwise be covered.
    PaintPaper(p);
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || !layout->CurrentPage)
        return;
    const int sy = int(std::lround(FScrollTop * FViewScale));
    const int s = int(std::lround(DeskUnits * FViewScale));
    const int right = int(std::lround((layout->PWith + DeskUnits) * FViewScale));
    const int bottom = int(std::lround((layout->PHeight + DeskUnits) * FViewScale)) - sy;
    p.fillRect(0, 0, s, height(), DeskGrey);
    // The desk above the page shows only until it is scrolled away.
    if (s - sy > 0)
        p.fillRect(0, 0, width(), s - sy, DeskGrey);
    p.fillRect(right, 0, std::max(0, width() - right), height(), DeskGrey);
    p.fillRect(0, bottom, width(), std::max(0, height() - bottom), DeskGrey);
    p.setPen(DeskGrey);
    p.drawRect(s, s - sy, right - s, bottom - (s - sy));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The shift comes before the scaling because sy is already in pixels; the other way round it
    // would be scaled a second time.
    p.translate(0, -sy);
    p.scale(FViewScale, FViewScale);
    {
        TQorDC dc(&p, FMeasureDC.PixelsPerInch());
        TScreen_Canvas canvas(&dc);
        // Only the visible strip is asked for, with one unit more to cover rounding at the lower
        // edge.
        FView->DrawScreenPage(canvas, FScrollTop, FScrollTop + VisibleUnits() + 1);
    }
    p.restore();
    // Selection frames and the play cursor over the page.
    p.setPen(QPen(FrameGreen, 2));
    p.setBrush(Qt::NoBrush);
    for (const auto &item : FSelected) {
        for (const auto &line : *layout->CurrentPage->Lines) {
            // Selected bars that are not on this page find no line and get no frame.
            if (!line->BarInfos || line->Staves.Empty() || !line->HoldsLayoutBar(item->BarIndex + 1))
                continue;
            const TBarInfoObject &bar = *line->BarInfos->Items(item->BarIndex + 1 - line->FirstBar);
            const TPageLineTrackObject &st = *line->Staves.First();
            const int32_t top = line->Top + int32_t(std::lround(FView->NoteSize() * (st.Offset + st.yFirst)));
            // The painter is back in window pixels here, so the corners go through PixelOf and the
            // pen stays 2 pixels wide at any scale.
            const QPoint a = PixelOf(LinePageX(*line, bar.BarRect.Left), top);
            const QPoint b = PixelOf(LinePageX(*line, bar.BarRect.Right),
                                     top + int32_t(std::lround(FView->NoteSize() * FrameDepthUnits)));
            p.drawRect(QRect(a, b));
        }
    }
    if (FPlayCursor.left() >= 0) {
        p.setPen(QPen(CursorRed, 1));
        const QPoint a = PixelOf(FPlayCursor.left(), FPlayCursor.top());
        const QPoint b = PixelOf(FPlayCursor.left(), FPlayCursor.top() + FPlayCursor.height());
        p.drawLine(a, b);
    }
}

QImage TBandEditor::RenderImage()
{
    // At least one pixel each way, since a painter cannot open on an empty image.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&image);
    PaintView(p);
    p.end();
    // The edit is a child widget and not part of PaintView, so it is drawn on top at its own
    // place.
    if (FChordEdit->isVisible())
        FChordEdit->render(&image, FChordEdit->pos());
    return image;
}

void TBandEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintView(p);
}

void TBandEditor::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // A new width changes the scale, and the edit's pixel position would no longer fit its slot.
    HideEdit();
    ApplyScale();
}

// ---- mouse

void TBandEditor::mousePressEvent(QMouseEvent *e)
{
    FHost.EditorActivated();
    if (e->button() != Qt::LeftButton)
        return;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // Without Shift each click starts a new selection; with it, ClickBar gets the bars selected so
    // far.
    if (!shift)
        FSelected.Clear();
    const THit hit = HitAt(UnitPoint(e->position().toPoint()));
    if (hit.BarIndex >= 0 && hit.OnStaff) {
        // Tells the release that this press selected a bar, so it only closes the edit and opens
        // none.
        FDragState = 3;
        ClickBar(hit, shift);
    } else {
        FSelected.Clear();
        FHost.SelectedBarChanged(-1);
    }
    update();
}

void TBandEditor::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        FHost.OpenToolPalette(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    if (FDragState == 3) {
        HideEdit();
    } else {
        // The press was not on a staff, so a release over a bar opens the edit at the slot nearest
        // to the pointer. The place of the release counts, not that of the press.
        const QPoint unit = UnitPoint(e->position().toPoint());
        const THit hit = HitAt(unit);
        if (hit.BarIndex >= 0 && FSong)
            PlaceEditAtTick(BarTickAt(hit, unit.x()));
        else
            HideEdit();
    }
    FDragState = 0;
}
