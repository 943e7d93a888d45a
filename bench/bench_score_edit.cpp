// Editing in the score's page view on a score of about 100 pages: a page
// view offscreen (1280 x 900, zoom index 2) on page 50.  scroll_ms: one
// wheel step and the repaint; edit_ms: a note inserted with its undo step,
// the bar laid out again and the view repainted (mean of 50 bars);
// reflow_ms: an edit that pushes a bar into the next line; undo_ms: the
// shell's bar relayout after an undo; select_ms: a click on a note of the
// page found and marked, and the repaint that shows it (mean of 20);
// select_miss_ms: a click on empty paper of a line, which searches every
// bar of the line and the lines around it; select_search_ms: the search
// alone, without the repaint; rubber_band_ms: a band over the whole page
// marks everything on it and the view repaints; nudge_ms: the marked notes
// of the page's first line move right by one step (an eighth) with the undo
// step, relayout and repaint; gesture_ms: a note placed with the note tool
// through the mouse handlers (press, one move, release) with relayout and
// repaint.  Goal for each: one frame, 16 ms.
// relayout_full_ms is the fallback: every page laid out again.  The score
// window around a second view of the song (1280 x 1000, page 50): key_ms,
// a marked note of the first line nudged right by the key command;
// tab_ms, the next page's tab; zoom_ms, one zoom step; resize_ms, the
// window 100 pixels wider; each with the window's repaint.  Goal: 16 ms.
// key_line_ms: every marked note of the first line nudged by the key;
// where that moves bars between lines (key_line_reflowed) it costs a
// reflow, not one frame.
// Layout changes on page 50: bar_options_ms, a restart number set on a bar
// through the bar options dialog's OK (step, relayout, repaint; 16 ms);
// line_spacing_ms, the release of a line's staff-spacing drag in line
// margin mode (16 ms); page_margin_ms, the release of a left-margin drag,
// every page laid out again keeping the page (under 500 ms);
// options_apply_ms, the score options' OK after a wider margin as the
// window applies it (at most bench_score_view's open_ms).
// line_scroll_ms: the tape view's line view scrolled by one bar.  Goal:
// 16 ms.  The line view (1280 x 300, from bar 201), each the best of three
// with the panel laid out again after the step as the tape view does it:
// line_key_ms, a marked note nudged by the key command; line_note_ms, a
// note placed with the mouse; line_hairpin_ms, a hairpin pressed, dragged
// and released; line_reflow_ms, 32 notes into the first shown bar, which
// moves the bars after it; line_undo_ms, that step undone.  Goal: 16 ms.
// bar_cursor_ms: the pointer moved without a button across 20 bars of the
// page, one move with its repaint (the bar cursor follows it);
// page_object_drag_ms: one frame of a marked box dragged (its outline
// follows the pointer).  Goal: 16 ms, each with the minor page faults of
// its runs.

#include "FixtureNames.h"

#include "actions/NoteActions.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "base/CheckedMath.h"
#include "base/QorErrors.h"
#include "drawing/NotationFonts.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/PageLayoutDrag.h"
#include "scoreeditor/ui/TBarOptionsDlg.h"
#include "scoreeditor/ui/TNullScoreHost.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QImage>

#include "BenchClock.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int StandardSpacing = 1;
constexpr int EditedBars = 50;
constexpr int ShownPage = 49;
constexpr int ReflowNotes = 32;
constexpr int Clicks = 20;
constexpr int32_t ScanStep = 4;
// Far past any paper, in print units.
constexpr int WholePage = 100000;
// The quarter note tool: a nudge moves by an eighth.
constexpr int NudgeNoteValue = 8;
// Two staff steps: the gesture places its note above the top line.
constexpr int32_t GestureStepUnits = 20;
constexpr int WiderPixels = 100;

struct TUndoHost : TNullScoreHost {
    TUndoContainer Steps{100};
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override { PushUndoStep(Steps, std::move(step)); }
};

// The first staff's part at a layout bar, with its track.
TPart *PartAt(TTapeSong &song, const TScoreData &layout, int32_t layoutBar, int &track, int32_t &tick)
{
    track = layout.PrintSection->PrintTrackList->Items(0)->TrackNr;
    const int32_t songBar = layout.FieldList->LayoutBarToSongBar(layoutBar);
    tick = song.TaktArtList->BarToTick(songBar);
    TTrackHeader *header = song.Track(track);
    return header ? header->PartAtBar(songBar) : nullptr;
}

// A page point on a drawn note of the shown page's first line.
bool FindNotePoint(TScorePageView &view, const TPageObject &page, QPoint &at)
{
    const TPageLineObject &line = *page.Lines->First();
    for (const auto &staff : line.Staves)
        for (const auto &bar : *line.BarInfos) {
            const int32_t left = line.Left + bar->BarRect.Left, right = line.Left + bar->BarRect.Right;
            for (int32_t y = staff->StaffTop; y < staff->StaffBottom; y += ScanStep)
                for (int32_t x = left; x < right; x += ScanStep)
                    if (view.HitTestStaffAt(*page.Lines->First(), 0, *bar, *staff, nullptr, x, y) == ssm_Noten) {
                        at = {x, y};
                        return true;
                    }
        }
    return false;
}

struct TWindowTimes {
    double KeyMs = 0, KeyLineMs = 0, TabMs = 0, ZoomMs = 0, ResizeMs = 0;
    bool KeyMarked = false, KeyReflowed = false, KeyLineReflowed = false;
};

// Where every line of the layout starts: an edit that changes it moved bars
// between lines.
std::vector<int32_t> LineStarts(const TScoreData &layout)
{
    std::vector<int32_t> starts;
    for (const auto &page : *layout.PageList)
        if (page->HasLines())
            for (const auto &line : *page->Lines)
                starts.push_back(line->FirstBar);
    return starts;
}

// The right arrow through the window's key command with the marks set,
// and the repaint; whether bars moved between lines is noted.
double TimeRightKey(TScoreEditorForm &form, QImage &window, bool &reflowed)
{
    const TScoreData &layout = *form.PageView()->Core()->ScoreData();
    const std::vector<int32_t> before = LineStarts(layout);
    const auto k0 = Clock::now();
    form.ExecuteKeyCommand(TScoreEditorForm::kcRight, false);
    form.render(&window);
    const double ms = MsSince(k0);
    reflowed = LineStarts(layout) != before;
    return ms;
}

TWindowTimes TimeWindow(TTapeSong &song, IScoreEditorHost &host)
{
    TScoreEditorForm form(nullptr, host, emScoreView);
    form.resize(1280, 1000);
    form.SetSongAndRestoreTools(&song, 0, true);
    TScorePageView &view = *form.PageView();
    form.ShowPage(std::min(ShownPage, view.PrintPageCount() - 2));
    QImage window(form.size(), QImage::Format_RGB32);
    form.render(&window);
    TWindowTimes t;

    // One note marked by a click, as a user marks it.
    view.SetWorkMode(swm_SelectMode);
    view.SetNoteValue(NudgeNoteValue, true);
    QPoint note;
    if (FindNotePoint(view, *view.Core()->ScoreData()->CurrentPage, note)) {
        view.LocateStaffAt(note.x(), note.y(), true, false, 0, nullptr);
        view.SelectAt(note.x(), note.y(), Qt::NoModifier, ssm_None);
        t.KeyMarked = view.MarkedObjects().CollectObjectsOfKind(mkNote).size() == 1;
        form.render(&window);
        t.KeyMs = TimeRightKey(form, window, t.KeyReflowed);
    }

    view.UnmarkAll(false);
    const TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
    view.SelectInFrame(
        QRect(QPoint(line.Left, line.Top), QPoint(line.Left + line.BarInfos->RightEdge(), line.Bottom)));
    form.render(&window);
    t.KeyLineMs = TimeRightKey(form, window, t.KeyLineReflowed);

    const auto t0 = Clock::now();
    form.ShowPage(view.PageIndex() + 1);
    form.render(&window);
    t.TabMs = MsSince(t0);

    const auto z0 = Clock::now();
    form.ZoomIn();
    form.render(&window);
    t.ZoomMs = MsSince(z0);

    // The offscreen target of the wider window is made and touched before
    // the clock: on screen that memory is the window system's backing
    // store, and its first touch alone took longer than a frame here.
    QImage wider(form.size() + QSize(WiderPixels, 0), QImage::Format_RGB32);
    wider.fill(0);
    const auto r0 = Clock::now();
    form.resize(form.width() + WiderPixels, form.height());
    form.render(&wider);
    t.ResizeMs = MsSince(r0);
    return t;
}

// ---- layout changes: bar options, margins, score options ----

constexpr int RestartNumber = 10;
// Drags in print units: a staff two steps lower, a margin a little wider.
constexpr int32_t SpacingDragUnits = 20;
constexpr int32_t MarginDragUnits = 60;
constexpr int32_t WiderMarginUnits = 60;

struct TLayoutChangeTimes {
    double BarOptionsMs = 0, LineSpacingMs = 0, PageMarginMs = 0, OptionsApplyMs = 0;
    long OptionsApplyFaults = 0;
    bool BarOptionsStep = false, LineSpacingHit = false, PageMarginHit = false;
    bool MarginKeptPage = false, OptionsKeptPage = false;
};

QPoint UnitsToPixel(const TScorePageView &view, QPoint unit)
{
    const double z = view.Zoom();
    return {TruncToInt(unit.x() * z) - TruncToInt(view.ScrollUnits().x() * z),
            TruncToInt(unit.y() * z) - TruncToInt(view.ScrollUnits().y() * z)};
}

// The newest step stands first.
const TUndoBasisObject *LastStep(const TUndoHost &host)
{
    return host.Steps.UndoList.Empty() ? nullptr : host.Steps.UndoList.First();
}

// The second bar of the page's first line selected and its options confirmed
// with a restart number; the time runs from OK to the repainted view.
void TimeBarOptions(TScorePageView &view, TUndoHost &host, QImage &window, TLayoutChangeTimes &t)
{
    TPageObject *page = view.Core()->ScoreData()->CurrentPage;
    if (!page || !page->HasLines())
        return;
    TPageLineObject *line = page->Lines->First();
    view.SetWorkMode(swm_SelectMode);
    view.UnmarkAll(false);
    view.SetCurrent(line, line->Staves.First(), line->BarInfos->Items(std::min(1, line->BarCount() - 1)));
    view.SelectBarAtCursor();
    const TUndoBasisObject *before = LastStep(host);
    Clock::time_point ok = Clock::now();
    // A timer of this scope: should the dialog not open, it never answers
    // a later one.
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&ok] {
        auto *dialog = qobject_cast<TBarOptionsDlg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->NewStartBarNr->setChecked(true);
        dialog->StartValueEdit->setText(QString::number(RestartNumber));
        ok = Clock::now();
        dialog->OKBtn->click();
    });
    answer.start(0);
    view.OpenBarProperties();
    view.render(&window);
    t.BarOptionsMs = MsSince(ok);
    t.BarOptionsStep = LastStep(host) != before;
}

// The first staff line of the page's second line dragged down in line margin
// mode; the release is timed.
void TimeLineSpacing(TScorePageView &view, QImage &window, TLayoutChangeTimes &t)
{
    const TPageObject *page = view.Core()->ScoreData()->CurrentPage;
    const TPageLineObject *line = page && page->HasLines() ? page->GetLine(1) : nullptr;
    if (!line || line->Staves.Empty() || line->BarCount() == 0)
        return;
    view.SetMarginMode(smm_LineMargin, true);
    const TPageLineTrackObject &staff = *line->Staves.First();
    const TBarInfoObject &bar = *line->BarInfos->Items(0);
    const double n = view.NoteSizeZoom();
    const QPoint from(line->Left + (bar.BarRect.Left + bar.BarRect.Right) / 2,
                      line->Top + TruncToInt((double(staff.Offset) + staff.yFirst) * n));
    const QPoint to = from + QPoint(0, TruncToInt(SpacingDragUnits * n));
    QPoint grab = UnitsToPixel(view, from);
    t.LineSpacingHit = view.HitTestLineSpacing(grab) == plhFirst;
    view.MarginPress(UnitsToPixel(view, from));
    view.MarginDrag(UnitsToPixel(view, to));
    const auto t0 = Clock::now();
    view.MarginRelease(UnitsToPixel(view, to));
    view.render(&window);
    t.LineSpacingMs = MsSince(t0);
    view.SetMarginMode(smm_LineMargin, false);
}

// The left margin dragged wider in page margin mode; the release is timed.
void TimePageMargin(TScorePageView &view, QImage &window, TLayoutChangeTimes &t)
{
    const int page = view.PageIndex();
    view.SetMarginMode(smm_GlobalMargin, true);
    const QPoint from(view.Core()->LeftMargin(), view.Core()->ScoreData()->PHeight / 2);
    const QPoint to = from + QPoint(MarginDragUnits, 0);
    QPoint grab = UnitsToPixel(view, from);
    t.PageMarginHit = view.HitTestPageLayout(grab) == plhLeft;
    view.MarginPress(UnitsToPixel(view, from));
    view.MarginDrag(UnitsToPixel(view, to));
    const auto t0 = Clock::now();
    view.MarginRelease(UnitsToPixel(view, to));
    view.render(&window);
    t.PageMarginMs = MsSince(t0);
    t.MarginKeptPage = view.PageIndex() == page;
    view.SetMarginMode(smm_GlobalMargin, false);
}

// The score options confirmed with a wider left margin, applied as the
// window applies them after OK.
void TimeOptionsApply(TScorePageView &view, QImage &window, TLayoutChangeTimes &t)
{
    const int page = view.PageIndex();
    view.Core()->ScoreData()->LM += WiderMarginUnits;
    const TStepMeter apply;
    view.ScoreOptionsApplied(true);
    view.render(&window);
    t.OptionsApplyMs = apply.Ms();
    t.OptionsApplyFaults = apply.Faults();
    t.OptionsKeptPage = view.PageIndex() == page;
}

TLayoutChangeTimes TimeLayoutChanges(TScorePageView &view, TUndoHost &host, QImage &window)
{
    TLayoutChangeTimes t;
    TimeBarOptions(view, host, window, t);
    TimeLineSpacing(view, window, t);
    TimePageMargin(view, window, t);
    TimeOptionsApply(view, window, t);
    return t;
}

struct TPartMadeTimes {
    double Ms = 0;
    bool InStep = false;
};

// A note placed with the note tool (press, one move, release, repaint) on
// the last staff of the shown page's first line, in its second bar, after
// the part that covered that bar was taken from the staff's track: the
// press makes the part, and one undo step holds part and note.
TPartMadeTimes TimePartMade(TTapeSong &song, TScorePageView &view, TUndoHost &host, QImage &window)
{
    TPartMadeTimes t;
    const TScoreData &layout = *view.Core()->ScoreData();
    const TPageLineObject *line = layout.CurrentPage->Lines->First();
    if (line->BarCount() < 2)
        return t;
    const int track = line->Staves.Last()->Track;
    const int32_t bar = line->BarInfos->Items(1)->BarNumber;
    TTrackHeader *header = song.Track(track);
    if (!header)
        return t;
    view.UnmarkAll(false);
    if (TPart *part = header->PartAtBar(bar))
        header->PartList->Extract(header->PartList->IndexOf(part));
    view.RelayoutAfterEdit();
    view.render(&window);
    view.SetNoteValue(NudgeNoteValue, false);
    line = layout.CurrentPage->Lines->First();
    const TPageLineTrackObject &staff = *line->Staves.Last();
    const TBarInfoObject &shownBar = *line->BarInfos->Items(1);
    const QPoint unit(line->Left + (shownBar.BarRect.Left + shownBar.BarRect.Right) / 2,
                      staff.FirstLine + RoundHalfEven(GestureStepUnits * view.NoteSizeZoom()));
    view.SetScroll(std::max(0, unit.x() - TruncToInt(view.width() / 2 / view.Zoom())),
                   std::max(0, unit.y() - TruncToInt(view.height() / 2 / view.Zoom())));
    view.render(&window);
    const QPoint pixel = UnitsToPixel(view, unit);
    const TUndoBasisObject *newest = LastStep(host);
    const auto p0 = Clock::now();
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, pixel);
    view.MouseMove(Qt::LeftButton, Qt::NoModifier, pixel + QPoint(1, 0));
    view.MouseUp(Qt::LeftButton, Qt::NoModifier, pixel + QPoint(1, 0));
    view.render(&window);
    t.Ms = MsSince(p0);
    // One undo takes the note and the part away.
    const bool made = header->PartAtBar(bar) && LastStep(host) != newest;
    t.InStep = made && RunUndoRedo(song, host.Steps, true, ProgramUndoAppliers(), false).Ran && !header->PartAtBar(bar);
    view.RelayoutAfterEdit();
    return t;
}

struct TPitchDragTimes {
    double MeanMs = 0, MaxMs = 0;
    int Moves = 0;
};

// A note of the shown page's first line marked with a click in select
// mode, then grabbed and dragged a staff step up and down with the button
// held: each move shows the note at its new pitch (the line laid out
// afresh with a copy) and the view repaints.  The drop goes back where the
// drag began.
TPitchDragTimes TimePitchDrag(TScorePageView &view, QImage &window)
{
    constexpr int DragMoves = 10;
    TPitchDragTimes t;
    view.SetWorkMode(swm_SelectMode);
    view.UnmarkAll(false);
    view.SetScroll(0, 0);
    view.render(&window);
    // A note head of the first staff on the page's first line, as the
    // mouse handlers find it: the staff under the point, then its objects.
    TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
    TPageLineTrackObject &staff = *line.Staves.First();
    QPoint on(-1, -1);
    for (const auto &bar : *line.BarInfos) {
        for (int32_t y = staff.FirstLine - 40; y < staff.StaffBottom && on.x() < 0; y += ScanStep)
            for (int32_t x = line.Left + bar->BarRect.Left; x < line.Left + bar->BarRect.Right && on.x() < 0;
                 x += ScanStep) {
                const QPoint pixel = UnitsToPixel(view, {x, y});
                const QPoint at = view.PagePoint(pixel);
                if (view.Viewport().contains(pixel) &&
                    view.LocateStaffAt(at.x(), at.y(), true, false, 0, nullptr) == 1 && view.CurStaff() == &staff &&
                    view.HitTestStaffAt(line, 0, *view.CurBar(), staff, nullptr, at.x(), at.y()) == ssm_Noten)
                    on = pixel;
            }
        if (on.x() >= 0)
            break;
    }
    if (on.x() < 0)
        return t;
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, on);
    view.MouseUp(Qt::LeftButton, Qt::NoModifier, on);
    view.render(&window);
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, on);
    const int step = std::max(1, TruncToInt(GestureStepUnits / 2 * view.NoteSizeZoom() * view.Zoom()));
    for (int i = 1; i <= DragMoves; ++i) {
        const QPoint to = on - QPoint(0, step * (i % 2 ? 2 : 1));
        const auto m0 = Clock::now();
        view.MouseMove(Qt::LeftButton, Qt::NoModifier, to);
        view.render(&window);
        const double ms = MsSince(m0);
        // The first move starts the drag and needs not show a copy.
        if (i > 1 && view.PitchDragging()) {
            t.MeanMs += ms;
            t.MaxMs = std::max(t.MaxMs, ms);
            ++t.Moves;
        }
    }
    view.MouseUp(Qt::LeftButton, Qt::NoModifier, on);
    view.render(&window);
    if (t.Moves)
        t.MeanMs /= t.Moves;
    return t;
}

const char *YesNo(bool b) { return b ? "yes" : "no"; }

void PrintLayoutChanges(const TLayoutChangeTimes &t)
{
    auto yes = YesNo;
    std::printf("bar_options_ms: %.2f\nbar_options_step: %s\nline_spacing_ms: %.2f\nline_spacing_hit: %s\n"
                "page_margin_ms: %.2f\npage_margin_hit: %s\npage_margin_kept_page: %s\noptions_apply_ms: %.2f\n"
                "options_apply_page_faults: %ld\noptions_apply_kept_page: %s\n",
                t.BarOptionsMs, yes(t.BarOptionsStep), t.LineSpacingMs, yes(t.LineSpacingHit), t.PageMarginMs,
                yes(t.PageMarginHit), yes(t.MarginKeptPage), t.OptionsApplyMs, t.OptionsApplyFaults,
                yes(t.OptionsKeptPage));
}

// The line view of the tape view's score panel (1280 x 300) over the song,
// scrolled on by one bar with its scroll bar: the line laid out anew and
// the window repainted; the mean of LineScrollSteps steps.
constexpr int LineScrollSteps = 20;

double TimeLineScroll(TTapeSong &song, IScoreEditorHost &host)
{
    TScoreEditorForm form(nullptr, host, emScorePanel);
    form.resize(1280, 300);
    form.SetSongAndRestoreTools(&song, -1, true);
    QImage window(form.size(), QImage::Format_RGB32);
    form.render(&window);
    const auto l0 = Clock::now();
    for (int step = 1; step <= LineScrollSteps; ++step) {
        form.SetLineViewColumn(step);
        form.render(&window);
    }
    return MsSince(l0) / LineScrollSteps;
}

// ---- the line view as the score panel of the tape view --------------------------

// The tape view keeps the steps and lays the panel's line out again after
// each, as the song window's refresh does.
struct TPanelHost : TUndoHost {
    TScoreEditorForm *Form = nullptr;
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override
    {
        TUndoHost::AddUndo(std::move(step));
        if (Form)
            Form->Relayout();
    }
};

struct TLineViewTimes {
    double KeyMs = 0, NoteMs = 0, HairpinMs = 0, ReflowMs = 0, UndoMs = 0;
    bool KeyMarked = false, NotePlaced = false, HairpinPlaced = false, Reflowed = false;
};

constexpr int LineTries = 3;
constexpr int LineFirstColumn = 200;
constexpr int HairpinButton = 10;
constexpr int HairpinPixels = 120;
constexpr int32_t LineGestureStepUnits = 20;

// The smaller of the tries: the bench's best of three.
template <class F>
double BestOf(F &&once)
{
    double best = 0;
    for (int n = 0; n < LineTries; ++n) {
        const double ms = once();
        best = n == 0 ? ms : std::min(best, ms);
    }
    return best;
}

// The pointer moved without a button across bars of the first staff (as
// many as the page shows, at most CursorBars): the bar cursor follows it,
// each move with its repaint.
struct TPointerTimes {
    double Ms = 0;   // mean of a move, best of three sweeps
    long Faults = 0; // minor page faults of the best sweep
    int Moves = 0;
    int Framed = 0; // moves after which the cursor framed a bar
};

constexpr int CursorBars = 20;

std::vector<QPoint> BarMiddles(const TScorePageView &view)
{
    std::vector<QPoint> path;
    for (const auto &line : *view.Core()->ScoreData()->CurrentPage->Lines) {
        const TPageLineTrackObject &staff = *line->Staves.First();
        for (const auto &bar : *line->BarInfos) {
            const QPoint pixel = UnitsToPixel(view, {line->Left + (bar->BarRect.Left + bar->BarRect.Right) / 2,
                                                     (staff.FirstLine + staff.StaffBottom) / 2});
            if (int(path.size()) < CursorBars && view.Viewport().contains(pixel))
                path.push_back(pixel);
        }
    }
    return path;
}

TPointerTimes TimeBarCursor(TScorePageView &view, QImage &window)
{
    view.SetWorkMode(swm_SelectMode);
    view.UnmarkAll(false);
    view.SetScroll(0, 0);
    view.render(&window);
    const std::vector<QPoint> path = BarMiddles(view);
    TPointerTimes t;
    t.Moves = int(path.size());
    if (path.empty())
        return t;
    bool first = true;
    t.Ms = BestOf([&] {
        const long f0 = MinorFaults();
        int framed = 0;
        const auto c0 = Clock::now();
        for (const QPoint &at : path) {
            view.MouseMove(Qt::NoButton, Qt::NoModifier, at);
            view.render(&window);
            framed += view.BarCursor().left() >= 0 ? 1 : 0;
        }
        const double ms = MsSince(c0) / double(path.size());
        if (first || ms < t.Ms) {
            t.Faults = MinorFaults() - f0;
            t.Framed = framed;
        }
        first = false;
        // Off the staves between the sweeps: the next one starts afresh.
        view.MouseMove(Qt::NoButton, Qt::NoModifier, QPoint(-10, -10));
        return ms;
    });
    return t;
}

// A box on the shown page, marked, and held by the button: one move of the
// pointer draws its outline where the release would put it.
struct TObjectDragTimes {
    double Ms = 0;   // one drag frame, best of three
    long Faults = 0; // minor page faults of those frames
    bool Outlined = false;
};

constexpr int32_t DragBoxWidth = 600, DragBoxHeight = 300;
constexpr int DragFramePixels = 25;

TObjectDragTimes TimePageObjectDrag(TScorePageView &view, QImage &window)
{
    TObjectDragTimes t;
    view.UnmarkAll(false);
    view.SetScroll(0, 0);
    const TScoreData &layout = *view.Core()->ScoreData();
    const QPoint corner(layout.LM + DragBoxWidth, layout.TM + DragBoxHeight);
    if (!view.InsertBox(corner, DragBoxHeight, DragBoxWidth))
        return t;
    view.SelectFreeObjectTool();
    const QPoint inside = UnitsToPixel(view, corner + QPoint(DragBoxWidth / 2, DragBoxHeight / 2));
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, inside);
    view.MouseUp(Qt::LeftButton, Qt::NoModifier, inside);
    view.render(&window);
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, inside);
    const long f0 = MinorFaults();
    int frame = 0;
    t.Ms = BestOf([&] {
        ++frame;
        const auto d0 = Clock::now();
        view.MouseMove(Qt::LeftButton, Qt::NoModifier, inside + QPoint(DragFramePixels * frame, DragFramePixels));
        view.render(&window);
        return MsSince(d0);
    });
    t.Faults = MinorFaults() - f0;
    t.Outlined = view.ResizePreviewShown();
    // Let go where it was taken: nothing moves.
    view.MouseUp(Qt::LeftButton, Qt::NoModifier, inside);
    view.render(&window);
    return t;
}

// A layout point on a drawn note of the line's first bar (first staff).
bool FindLineNote(TLineEditor &view, QPoint &at)
{
    TPageLineObject &line = *view.Line();
    if (line.BarCount() < 1 || line.Staves.Empty())
        return false;
    TBarInfoObject &bar = *line.BarInfos->First();
    TPageLineTrackObject &staff = *line.Staves.First();
    const int32_t left = bar.BarRect.Left, right = bar.BarRect.Right;
    for (int32_t y = staff.StaffTop; y < staff.StaffBottom; y += ScanStep)
        for (int32_t x = left; x < right; x += ScanStep)
            if (view.HitTestStaffAt(line, 0, bar, staff, nullptr, x, y) == ssm_Noten) {
                at = {x, y};
                return true;
            }
    return false;
}

QPoint LinePixel(const TLineEditor &view, QPoint unit)
{
    const double z = view.Scale();
    return {TruncToInt(unit.x() * z), TruncToInt(unit.y() * z) - TruncToInt(view.ScrollUnits().y() * z)};
}

void Click(TLineEditor &view, QPoint pixel, QPoint release)
{
    view.MouseDown(Qt::LeftButton, Qt::NoModifier, pixel, false);
    view.MouseMove(Qt::LeftButton, Qt::NoModifier, release);
    view.MouseUp(Qt::LeftButton, Qt::NoModifier, release);
}

// Undoes the newest step as the song window does, and the panel's relayout.
double UndoLast(TTapeSong &song, TPanelHost &host, TScoreEditorForm &form, QImage &window)
{
    const TUndoRunResult undone = RunUndoRedo(song, host.Steps, true, ProgramUndoAppliers(), false);
    if (!undone.Ran)
        return 0;
    const auto u0 = Clock::now();
    form.RelayoutBars(undone.FirstBar, undone.LastBar);
    form.render(&window);
    return MsSince(u0);
}

TLineViewTimes TimeLineView(TTapeSong &song)
{
    TPanelHost host;
    TScoreEditorForm form(nullptr, host, emScorePanel);
    host.Form = &form;
    form.resize(1280, 300);
    form.SetSongAndRestoreTools(&song, -1, true);
    form.SetLineViewColumn(LineFirstColumn);
    TLineEditor &view = *form.LineView();
    QImage window(form.size(), QImage::Format_RGB32);
    form.render(&window);
    TLineViewTimes t;

    // One note marked by a click, nudged right by the key command.
    view.SetNoteValue(NudgeNoteValue, true);
    t.KeyMs = BestOf([&] {
        view.SetWorkMode(swm_SelectMode);
        view.UnmarkAll(false);
        QPoint note;
        if (!FindLineNote(view, note))
            return 0.0;
        view.LocateStaffAt(note.x(), note.y(), true, false, 0, view.Line());
        view.SelectAt(note.x(), note.y(), Qt::NoModifier, ssm_None);
        t.KeyMarked = view.MarkedObjects().CollectObjectsOfKind(mkNote).size() == 1;
        form.render(&window);
        const auto k0 = Clock::now();
        form.ExecuteKeyCommand(TScoreEditorForm::kcRight, false);
        form.render(&window);
        return MsSince(k0);
    });

    // A note placed with the note tool: press, a move and the release a
    // step above the first staff's top line.
    t.NoteMs = BestOf([&] {
        view.UnmarkAll(false);
        view.SetNoteValue(NudgeNoteValue, false);
        const TPageLineObject &line = *view.Line();
        const TBarInfoObject &bar = *line.BarInfos->First();
        const TPageLineTrackObject &top = *line.Staves.First();
        const QPoint pixel =
            LinePixel(view, {(bar.BarRect.Left + bar.BarRect.Right) / 2, top.FirstLine - LineGestureStepUnits});
        const int before = host.Steps.UndoList.Count();
        const auto g0 = Clock::now();
        Click(view, pixel, pixel + QPoint(1, 0));
        form.render(&window);
        const double ms = MsSince(g0);
        t.NotePlaced = host.Steps.UndoList.Count() > before;
        return ms;
    });

    // A hairpin of the dynamics palette: pressed, dragged and released.
    t.HairpinMs = BestOf([&] {
        view.SelectDynamicsTool(HairpinButton);
        const TPageLineObject &line = *view.Line();
        const TBarInfoObject &bar = *line.BarInfos->First();
        const TPageLineTrackObject &top = *line.Staves.First();
        const QPoint pixel = LinePixel(view, {bar.BarRect.Left + 10, top.StaffBottom - LineGestureStepUnits});
        const int before = host.Steps.UndoList.Count();
        const auto h0 = Clock::now();
        Click(view, pixel, pixel + QPoint(HairpinPixels, 0));
        form.render(&window);
        const double ms = MsSince(h0);
        t.HairpinPlaced = host.Steps.UndoList.Count() > before;
        return ms;
    });

    // Many short notes into the first shown bar: the bars after it move.
    t.ReflowMs = BestOf([&] {
        const TPageLineObject &line = *view.Line();
        const int32_t barsBefore = line.BarCount();
        const TBarInfoObject &bar = *line.BarInfos->First();
        const int track = line.Staves.First()->PrintTrack->TrackNr;
        TPart *part = nullptr;
        int index = 0;
        if (!song.Track(track) || !song.Track(track)->PartAtTick(bar.StartTick, &part, index))
            return 0.0;
        auto notes = std::make_unique<TNoteRecords>();
        const int32_t step = TickerResolution().ThirtySecond;
        for (int n = 0; n < ReflowNotes; ++n)
            notes->push_back(std::make_unique<TNoteMsg>(uint8_t(48 + n % 30), -1, nullptr, 0, step / 2,
                                                        bar.StartTick + n * step / 2 - part->PartStart, 0, 90));
        const auto r0 = Clock::now();
        view.CommitUndo(DoPartNotesEdit(song, neInsert, std::move(notes), part, track), true);
        form.render(&window);
        const double ms = MsSince(r0);
        t.Reflowed = view.Line()->BarCount() != barsBefore;
        // Undone as the song window undoes it, with the panel's relayout.
        const double undoMs = UndoLast(song, host, form, window);
        t.UndoMs = t.UndoMs == 0 ? undoMs : std::min(t.UndoMs, undoMs);
        return ms;
    });
    return t;
}

void PrintLineView(const TLineViewTimes &t)
{
    std::printf("line_key_ms: %.2f\nline_key_marked_one: %s\nline_note_ms: %.2f\nline_note_placed: %s\n"
                "line_hairpin_ms: %.2f\nline_hairpin_placed: %s\nline_reflow_ms: %.2f\nline_reflowed: %s\n"
                "line_undo_ms: %.2f\n",
                t.KeyMs, YesNo(t.KeyMarked), t.NoteMs, YesNo(t.NotePlaced), t.HairpinMs, YesNo(t.HairpinPlaced),
                t.ReflowMs, YesNo(t.Reflowed), t.UndoMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LoadMusicFonts(MusicFontFolder());
    UpdateNoteWidthTable(StandardSpacing, nullptr);
    RegisterUndoAppliers(ProgramUndoAppliers());

    const std::string path = argc == 2 ? argv[1] : fixtures::FixturePath(fixtures::Pages100Tsn);
    std::unique_ptr<TTapeSong> song;
    try {
        if (!LoadSongFile(path, song, false) || !song) {
            std::fprintf(stderr, "bench_score_edit: %s is no song file\n", path.c_str());
            return 1;
        }
    } catch (const EQorError &e) {
        std::fprintf(stderr, "bench_score_edit: %s\n", e.what());
        return 1;
    }
    UpdateDurationTable();

    TUndoHost host;
    TScorePageView view(nullptr, host);
    view.resize(1280, 900);
    view.SetSongAndRestoreTools(song.get(), 0, true);
    while (view.ZoomStep() > 2)
        view.ZoomOut();
    while (view.ZoomStep() < 2 && view.ZoomStep() < view.MaxZoomIndex())
        view.ZoomIn();
    const int pages = view.PrintPageCount();
    view.ShowPageIndex(std::min(ShownPage, pages - 1));
    QImage window(view.size(), QImage::Format_RGB32);
    view.render(&window);
    const TScoreData &layout = *view.Core()->ScoreData();
    // A full relayout makes the pages anew: the shown page is asked each time.
    auto shown = [&layout]() -> const TPageObject & { return *layout.CurrentPage; };

    // One wheel step down and the repaint.
    const auto s0 = Clock::now();
    view.MouseWheel(-120, {});
    view.render(&window);
    const double scrollMs = MsSince(s0);
    view.SetScroll(0, 0);

    // A note into each of 50 bars of the page, with its undo step.
    double editTotal = 0;
    int edits = 0;
    const int32_t firstBar = shown().FirstBar;
    const int32_t barsOnPage = std::max(shown().LastBar - firstBar + 1, 1);
    int fullRelayouts = 0;
    for (int i = 0; i < EditedBars; ++i) {
        int track = 0;
        int32_t tick = 0;
        TPart *part = PartAt(*song, layout, firstBar + i % barsOnPage, track, tick);
        if (!part)
            continue;
        TPlayMIDIMsgInfos play;
        play.Key = uint8_t(60 + i % 12);
        play.Velocity = 90;
        play.Tick = tick + TickerResolution().Eighth;
        const TPageLineObject *before = shown().Lines->First();
        const auto e0 = Clock::now();
        view.InsertNote(play, TickerResolution().Sixteenth, *part, track);
        view.render(&window);
        editTotal += MsSince(e0);
        fullRelayouts += shown().Lines->First() != before ? 1 : 0;
        ++edits;
    }
    const double editMs = edits ? editTotal / edits : 0;

    // Many short notes into the last bar of the page's first line: it no
    // longer fits and goes to the next line.
    const TPageLineObject &line = *shown().Lines->First();
    const int32_t lineBarsBefore = line.BarCount();
    const int32_t lastBar = line.FirstBar + lineBarsBefore - 1;
    int track = 0;
    int32_t tick = 0;
    double reflowMs = 0;
    if (TPart *part = PartAt(*song, layout, lastBar, track, tick)) {
        auto notes = std::make_unique<TNoteRecords>();
        const int32_t step = TickerResolution().ThirtySecond;
        for (int n = 0; n < ReflowNotes; ++n)
            notes->push_back(std::make_unique<TNoteMsg>(uint8_t(48 + n % 30), -1, nullptr, 0, step / 2,
                                                        tick + n * step / 2 - part->PartStart, 0, 90));
        const auto r0 = Clock::now();
        view.CommitUndo(DoPartNotesEdit(*song, neInsert, std::move(notes), part, track), true);
        view.render(&window);
        reflowMs = MsSince(r0);
    }
    const int32_t lineBarsAfter = shown().Lines->First()->BarCount();

    // Undo the reflow as the song window does, then the shell's relayout.
    double undoMs = 0;
    const TUndoRunResult undone = RunUndoRedo(*song, host.Steps, true, ProgramUndoAppliers(), false);
    if (undone.Ran) {
        const auto u0 = Clock::now();
        view.RelayoutBars(undone.FirstBar, undone.LastBar);
        view.render(&window);
        undoMs = MsSince(u0);
    }

    const auto f0 = Clock::now();
    view.RelayoutAfterEdit();
    view.render(&window);
    const double fullMs = MsSince(f0);

    // Clicks in select mode, as the mouse handler makes them: the staff
    // under the point, then the object search.
    double selectMs = 0, missMs = 0, searchMs = 0, missSearchMs = 0;
    QPoint note;
    if (FindNotePoint(view, shown(), note)) {
        for (int i = 0; i < Clicks; ++i) {
            view.UnmarkAll(false);
            view.render(&window);
            const auto c0 = Clock::now();
            view.LocateStaffAt(note.x(), note.y(), true, false, 0, nullptr);
            view.SelectAt(note.x(), note.y(), Qt::NoModifier, ssm_None);
            searchMs += MsSince(c0);
            view.render(&window);
            selectMs += MsSince(c0);
        }
        selectMs /= Clicks;
        searchMs /= Clicks;
        const TPageLineObject &first = *shown().Lines->First();
        const TPageLineTrackObject &staff = *first.Staves.First();
        const QPoint empty(first.Right - 2, staff.StaffBottom - 2);
        for (int i = 0; i < Clicks; ++i) {
            const auto m0 = Clock::now();
            view.LocateStaffAt(empty.x(), empty.y(), true, false, 0, nullptr);
            view.SelectAt(empty.x(), empty.y(), Qt::NoModifier, ssm_None);
            missSearchMs += MsSince(m0);
            view.render(&window);
            missMs += MsSince(m0);
        }
        missMs /= Clicks;
        missSearchMs /= Clicks;
    }

    // A rubber band over the whole page marks everything on it.
    view.UnmarkAll(false);
    const auto b0 = Clock::now();
    view.SelectInFrame(QRect(0, 0, WholePage, WholePage));
    view.render(&window);
    const double bandMs = MsSince(b0);
    const int bandMarks = view.MarkedObjects().Count();

    // The notes of the page's first line, marked, one step to the right.
    view.UnmarkAll(false);
    const TPageLineObject &nudged = *shown().Lines->First();
    view.SelectInFrame(QRect(QPoint(nudged.Left, nudged.Top),
                             QPoint(nudged.Left + nudged.BarInfos->RightEdge(), nudged.Bottom)));
    const int nudgeMarks = view.MarkedObjects().Count();
    view.SetNoteValue(NudgeNoteValue, true);
    const auto n0 = Clock::now();
    view.NudgeLeftRight(1, false);
    view.render(&window);
    const double nudgeMs = MsSince(n0);

    // A note placed with the note tool through the mouse handlers: press,
    // one move and release a step above the first staff's top line, with
    // the relayout and the repaint.
    double gestureMs = 0;
    bool gesturePlaced = false;
    if (FindNotePoint(view, shown(), note)) {
        view.UnmarkAll(false);
        view.SetNoteValue(NudgeNoteValue, false);
        const TPageLineTrackObject &top = *shown().Lines->First()->Staves.First();
        const double z = view.Zoom();
        const QPoint unit(note.x(), top.FirstLine - RoundHalfEven(GestureStepUnits * view.NoteSizeZoom()));
        const QPoint pixel(TruncToInt(unit.x() * z) - TruncToInt(view.ScrollUnits().x() * z),
                           TruncToInt(unit.y() * z) - TruncToInt(view.ScrollUnits().y() * z));
        const auto g0 = Clock::now();
        view.MouseDown(Qt::LeftButton, Qt::NoModifier, pixel);
        view.MouseMove(Qt::LeftButton, Qt::NoModifier, pixel + QPoint(1, 0));
        view.MouseUp(Qt::LeftButton, Qt::NoModifier, pixel + QPoint(1, 0));
        view.render(&window);
        gestureMs = MsSince(g0);
        // The placed note is marked.
        gesturePlaced = view.MarkedObjects().HasKind(mkNote);
    }

    const TPartMadeTimes partMade = TimePartMade(*song, view, host, window);
    const TPitchDragTimes pitchDrag = TimePitchDrag(view, window);

    const TPointerTimes barCursor = TimeBarCursor(view, window);
    const TObjectDragTimes objectDrag = TimePageObjectDrag(view, window);

    const TLayoutChangeTimes layoutChanges = TimeLayoutChanges(view, host, window);

    const TWindowTimes times = TimeWindow(*song, host);
    std::printf("line_scroll_ms: %.2f\n", TimeLineScroll(*song, host));
    PrintLineView(TimeLineView(*song));
    auto yes = YesNo;
    std::printf("key_ms: %.2f\nkey_marked_one: %s\nkey_reflowed: %s\nkey_line_ms: %.2f\nkey_line_reflowed: %s\n"
                "tab_ms: %.2f\nzoom_ms: %.2f\nresize_ms: %.2f\n",
                times.KeyMs, yes(times.KeyMarked), yes(times.KeyReflowed), times.KeyLineMs,
                yes(times.KeyLineReflowed), times.TabMs, times.ZoomMs, times.ResizeMs);
    std::printf("rubber_band_ms: %.2f\nrubber_band_marks: %d\nnudge_ms: %.2f\nnudge_marks: %d\n", bandMs,
                bandMarks, nudgeMs, nudgeMarks);
    std::printf("gesture_ms: %.2f\ngesture_placed: %s\n", gestureMs, gesturePlaced ? "yes" : "no");
    std::printf("pages: %d\nscroll_ms: %.2f\nedit_ms: %.2f\nreflow_ms: %.2f\nreflow_line_bars: %d of %d\n"
                "undo_ms: %.2f\nrelayout_full_ms: %.2f\nedits_relaid_whole: %d of %d\nselect_ms: %.2f\n"
                "select_miss_ms: %.2f\nselect_search_ms: %.2f of a hit, %.2f of a miss\n",
                pages, scrollMs, editMs, reflowMs, int(lineBarsAfter), int(lineBarsBefore), undoMs, fullMs,
                fullRelayouts, edits, selectMs, missMs, searchMs, missSearchMs);
    PrintLayoutChanges(layoutChanges);
    std::printf("part_made_ms: %.2f\npart_made_in_step: %s\npitch_drag_ms: %.2f\npitch_drag_max_ms: %.2f\n"
                "pitch_drag_moves: %d\n",
                partMade.Ms, yes(partMade.InStep), pitchDrag.MeanMs, pitchDrag.MaxMs, pitchDrag.Moves);
    std::printf("bar_cursor_ms: %.2f\nbar_cursor_page_faults: %ld\nbar_cursor_framed: %d of %d\n"
                "page_object_drag_ms: %.2f\npage_object_drag_page_faults: %ld\npage_object_drag_outlined: %s\n",
                barCursor.Ms, barCursor.Faults, barCursor.Framed, barCursor.Moves, objectDrag.Ms, objectDrag.Faults,
                yes(objectDrag.Outlined));
    return 0;
}
