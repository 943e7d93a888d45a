/*
 * Shows one part of a track as a single line of notation and draws a play cursor over it. Binding
 * a track rebuilds a private layout, lays out the bars that fit the width and drops the cached
 * picture; the next paint renders that picture again. Scrolling and zooming lay out the same line
 * anew, while cursor moves repaint just two pixel columns. FLine points into the private layout,
 * which owns the line, so it is cleared whenever that layout is emptied or freed.
 */
#include "engraving/TFixScoreEditor.h"

#include "base/CheckedMath.h"
#include "base/NotationFontRecords.h"
#include "base/ProgramSettings.h"
#include "base/TConfigFile.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintInfos.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTaktArtListe.h"
#include "song/TTonartListe.h"
#include "song/TTrackHeader.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The notation font sizes at scale 1.
constexpr int NotationFontSize = 43;
constexpr int NotationSecondSize = 115;
// Staff spacings of the strip's one staff: yFirst, yNext, ySec, yText,
// yChord.
constexpr int32_t StripYFirst = 45, StripYNext = 180, StripYSec = 170, StripYText = 120, StripYChord = 100;
constexpr int32_t StripLineHeight = 100;
constexpr int32_t StripHeaderWidth = 200;
constexpr uint8_t StripSpacingMode = 1;
// Where the page painter starts the line on the picture.
constexpr int32_t StripXOffset = 1;
constexpr TColor White = 0xFFFFFF;

} // namespace

TFixScoreEditor::TFixScoreEditor(QWidget *owner) : QWidget(owner)
{
    // A context without a device is enough here: it serves for measuring and for the font
    // resolution, while painting goes to a bitmap.
    FScreenDC = std::make_unique<TQorDC>(nullptr, 0);
    FScreenCanvas = std::make_unique<TScreen_Canvas>(FScreenDC.get());
    FEngine.SetReferenceCanvas(FScreenCanvas.get());
    FEngine.FZoom = StripZoom;
    FEngine.FScale = StripZoom;
    FEngine.FProportional = true;
    FEngine.FViewMode = vkFixedStrip;
    FEngine.FPartNumber = 0;
    ChooseTickScales();
    ComputeTickWidth();
    const TNotationFontSet fonts =
        MakeNotationFonts(NotationFontSize, NotationSecondSize, FScreenCanvas->PixelsPerInch(), StripZoom);
    FEngine.FGlyphContext.MainFont = fonts.Main;
    FEngine.FGlyphContext.SymbolFont = fonts.Symbol;
    FEngine.FGlyphContext.NoteFont = fonts.Note;
    // Qt no longer clears the background, so paintEvent has to cover the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TFixScoreEditor::~TFixScoreEditor()
{
    FLine = nullptr;
    // The engine lets go of the layout before it is freed.
    FEngine.BindLayout(nullptr, 0, vkFixedStrip, true);
    FOwnLayout.reset();
}

TConfigFile &TFixScoreEditor::Settings()
{
    if (FSettings)
        return *FSettings;
    if (ProgramSettings)
        return *ProgramSettings;
    // Callers get a reference, so the fallback is created once and kept as long as the widget.
    // Settings handed in later take precedence at the next call.
    if (!FOwnSettings)
        FOwnSettings = std::make_unique<TConfigFile>("unused", 1);
    return *FOwnSettings;
}

// The scales live outside this object, so they are set again before a layout or a paint instead of
// relying on the last value.
void TFixScoreEditor::ChooseTickScales() const { SetStripTickScales(FTicksPerPixel); }

void TFixScoreEditor::ComputeTickWidth()
{
    // A width of 400 pixels at 2.375 ticks per pixel gives 950 ticks. A zoom that is not finite or
    // not positive gives 0, and the cap keeps the conversion to int32_t in range.
    const double ticks = double(std::max(width(), 0)) * FTicksPerPixel;
    FTickWidth = std::isfinite(ticks) && ticks > 0
                     ? int32_t(std::min(std::nearbyint(ticks), double(std::numeric_limits<int32_t>::max() / 2)))
                     : 0;
}

void TFixScoreEditor::ComputeFirstTick()
{
    const TTaktArtListe *meters = FEngine.FSong ? FEngine.FSong->TaktArtList.get() : nullptr;
    // Needs the song, FPart and FBarOffset to be current, so it is called after they change.
    // CursorXOf measures from this tick.
    FFirstTick = meters && FPart ? meters->BarToTick(CheckedAdd(FPart->StartTaktNr, FBarOffset)) : 0;
}

int32_t TFixScoreEditor::BarsInView(int32_t &firstBar) const
{
    firstBar = FPart ? CheckedAdd(FPart->StartTaktNr, FBarOffset) : FFirstBarNumber;
    const TTaktArtListe *meters = FEngine.FSong ? FEngine.FSong->TaktArtList.get() : nullptr;
    if (!meters || meters->Empty())
        return 0;
    // Added in 64 bits, so an end beyond the int32_t range is noticed before it is narrowed.
    const int64_t end = int64_t(meters->BarToTick(firstBar)) + FTickWidth;
    if (end > std::numeric_limits<int32_t>::max())
        return 0;
    int32_t n = 0;
    const int32_t r = meters->RoundTickToGrid(int32_t(end), false, n);
    // An end past the grid tick r means that bar n has begun and counts as well. With first bar 5
    // and n = 7 that makes 3 bars; an end exactly on r makes 2.
    return end > r ? n - firstBar + 1 : n - firstBar;
}

void TFixScoreEditor::SetBoundsAndRebind(int left, int top, int width, int height)
{
    // The geometry comes first because the binding derives the ticks in view from width(). Binding
    // also sets FBarOffset anew, so a bar chosen with SetFirstBar does not outlast this call.
    setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    SetTrackView(FEngine.FSong, FEngine.FTrackIndex, FPart, FTicksPerPixel);
}

void TFixScoreEditor::SetTrackView(TTapeSong *song, int32_t trackIndex, TPart *part, double ticksPerPixel)
{
    FEngine.FTrackIndex = trackIndex;
    FTicksPerPixel = ticksPerPixel;
    ChooseTickScales();
    // The line of the previous binding is rebuilt below: nothing may lay it
    // out again over a part that may be gone by now.
    FLine = nullptr;
    FEngine.FNotes = nullptr;
    TTrackHeader *track = song && trackIndex >= 0 ? song->Track(trackIndex) : nullptr;
    if (!song || !track || !part || !song->TaktArtList || song->TaktArtList->Empty()) {
        // Nothing to show: the strip stays white until it is bound again.
        FPart = nullptr;
        FEngine.BindSong(song);
        ComputeTickWidth();
        Invalidate();
        return;
    }
    FEngine.BindSong(song);
    // Set before BuildOwnLayout and ComputeFirstTick, which both read it.
    FPart = part;
    FEngine.FFirstPartBar = part->StartTaktNr;
    // FLine is null at this point, so this just stores the zoom and recomputes the tick width; the
    // layout follows at the end.
    SetZoom(false, ticksPerPixel);

    BuildOwnLayout();
    FFirstBarNumber = CheckedAdd(part->StartTaktNr, 1);
    FBarOffset = CheckedSub(part->GetLoopEndBar(), part->StartTaktNr);
    // A part that is not in the track's list counts as number 0.
    FEngine.FPartNumber = std::max(track->PartList->IndexOf(part), 0);
    ComputeFirstTick();

    TPrintSectionData &section = *FOwnLayout->PrintSection;
    auto printTrack = TPrintTrackObject::CreateFromTrack(track, track->KeyTyp, StripYFirst, StripYNext, StripYSec,
                                                         StripYText, StripYChord);
    printTrack->Chords = false;
    printTrack->Lyrics = false;
    section.PrintTrackList->Add(std::move(printTrack));
    UpdateNoteWidthTable(StripSpacingMode, &Settings());

    FOwnLayout->FieldList->Add(std::make_unique<TPrintFieldObject>(part->StartTaktNr, part->TaktNum));
    FEngine.FNotes = part->Notes.get();
    FEngine.FPartFirstBar = part->StartTaktNr;
    const uint8_t songKey = song->TuneList ? song->TuneList->GetSongKey() : 0;
    // Bounded by MaxEngineStaves as well, since the accidentals are kept per engine staff.
    for (int i = 0; i < section.PrintTrackList->Count() && i < MaxEngineStaves; ++i)
        FEngine.SetKeyAccidentals(FEngine.FKeyAccidentals[std::size_t(i)], i, songKey);

    FEngine.FHeaderWidth = StripHeaderWidth;
    FEngine.FViewMode = vkFixedStrip;
    FEngine.UpdateLineWidth();
    FEngine.ResetAccidentals();
    // The strip notates as the song does, whatever the layouts say.
    FEngine.FLyrics = nullptr;
    FEngine.FPartSymbols = nullptr;
    FEngine.FChordTexts = nullptr;
    FEngine.FPartTexts = nullptr;
    FEngine.FSwing = song->SwingOne;
    FEngine.FNoteMin = song->NotenMin;
    FEngine.FNoteBest = song->NotenIdeal;
    FEngine.FUpbeat = false;

    TPageObject *page = FOwnLayout->CurrentPage;
    auto line = std::make_unique<TPageLineObject>(1, 0, nullptr, section.PrintTrackList.get(), nullptr, 0, 0,
                                                  StripLineHeight, FEngine.FZoom);
    // The page takes ownership on the next line; FLine stays a plain pointer to the line.
    FLine = line.get();
    page->AddLine(std::move(line));
    LayoutStripLine();
    Invalidate();
}

void TFixScoreEditor::BuildOwnLayout()
{
    // A layout from an earlier binding is emptied and reused. The lines go first, as they were
    // made from the print track list that is emptied last.
    if (FOwnLayout) {
        if (FOwnLayout->CurrentPage && FOwnLayout->CurrentPage->Lines)
            FOwnLayout->CurrentPage->Lines->FreeItems();
        FOwnLayout->FieldList->FreeItems();
        FOwnLayout->PrintSection->PrintTrackList->FreeItems();
    } else {
        FOwnLayout = TScoreData::CreateDefault(stFixedStrip, ThirdPrintInfos(), Settings());
        FOwnLayout->AddPage(FPart->StartTaktNr, CheckedAdd(FPart->StartTaktNr, FPart->TaktNum), FPart->PartStart,
                            FPart->PartEnd);
        FOwnLayout->SetCurrentPage(0, std::max(height(), 1));
    }
    FLine = nullptr;
    // Binding forgets what the engine kept of the lines just freed.
    FEngine.BindLayout(FOwnLayout.get(), 0, vkFixedStrip, true);
    // Set after the binding, so the strip's own zoom holds whatever the binding did to it.
    FEngine.FScale = StripZoom;
    FEngine.FZoom = StripZoom;
}

void TFixScoreEditor::LayoutStripLine()
{
    if (!FLine || !FPart || !FOwnLayout)
        return;
    ChooseTickScales();
    FEngine.ClearLineVoices(*FLine);
    int32_t firstSongBar = 0;
    const int32_t count = BarsInView(firstSongBar);
    // The range is given in bars relative to the part and includes its last bar: offset 4 with 3
    // bars lays out 4 to 6. A count of 0 still lays out one bar.
    FEngine.LayoutLine(*FScreenCanvas, FBarOffset, FBarOffset + std::max(count, 1) - 1, *FLine, nullptr,
                       FEngine.FTrackIndex, false, false);
}

void TFixScoreEditor::SetZoom(bool repaint, double ticksPerPixel)
{
    FTicksPerPixel = ticksPerPixel;
    if (!FLine || !FPart) {
        ComputeTickWidth();
        return;
    }
    ChooseTickScales();
    const int32_t before = FTickWidth;
    ComputeTickWidth();
    // The line is laid out again only when the ticks in view changed and the strip is visible.
    if (FTickWidth != before && isVisible() && !FOwnLayout->PrintSection->PrintTrackList->Empty()) {
        ComputeFirstTick();
        LayoutStripLine();
        Invalidate();
    }
    if (repaint)
        Invalidate();
}

void TFixScoreEditor::SetFirstBar(int32_t bar)
{
    if (!FPart)
        return;
    // Computed in 64 bits; an offset that does not fit int32_t is ignored. For a part starting at
    // bar 8, bar 12 gives offset 4.
    const int64_t offset = int64_t(bar) - FPart->StartTaktNr;
    if (offset == FBarOffset || offset < std::numeric_limits<int32_t>::min() ||
        offset > std::numeric_limits<int32_t>::max())
        return;
    FBarOffset = int32_t(offset);
    ComputeFirstTick();
    LayoutStripLine();
    if (isVisible())
        Invalidate();
}

void TFixScoreEditor::Relayout()
{
    LayoutStripLine();
    Invalidate();
}

int32_t TFixScoreEditor::CursorXOf(int32_t tick) const
{
    // Written as a negated comparison so that NaN is caught too. The result -1 counts as hidden in
    // CursorShown.
    if (!(FTicksPerPixel > 0) || !std::isfinite(FTicksPerPixel))
        return -1;
    // The added 1 equals StripXOffset, where the painter starts the line. From first tick 1000 at
    // 2.375 ticks per pixel, tick 1950 lands on x 401.
    const double x = std::trunc((double(tick) - FFirstTick) / FTicksPerPixel) + 1;
    constexpr double Limit = 1 << 30;
    return int32_t(std::clamp(x, -Limit, Limit));
}

void TFixScoreEditor::SetPlayCursor(int32_t tick)
{
    const int32_t x = CursorXOf(tick);
    // Ticks that fall on the same pixel cause no repaint and are not stored; FCursorTick keeps the
    // tick of the last move.
    if (tick == FCursorTick || x == FCursorX)
        return;
    const int32_t old = FCursorX;
    FCursorTick = tick;
    FCursorX = x;
    ++FCursorMoves;
    // Both columns are refreshed: the old one gets its notes back from the picture, the new one
    // gets the cursor.
    UpdateCursorColumn(old);
    UpdateCursorColumn(x);
}

void TFixScoreEditor::UpdateCursorColumn(int32_t x)
{
    if (x >= 0 && x <= width())
        update(QRect(x, 0, 1, height()));
}

void TFixScoreEditor::Invalidate()
{
    FCacheValid = false;
    update();
}

const QImage &TFixScoreEditor::RenderedLine()
{
    // The size is compared as well, so a picture made for other bounds is not reused.
    if (FCacheValid && FCache.size() == size())
        return FCache;
    FCacheValid = true;
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) {
        FCache = QImage();
        return FCache;
    }
    TQorBitmap bitmap(w, h, White);
    TPageObject *page = FOwnLayout ? FOwnLayout->CurrentPage : nullptr;
    if (FPart && page && page->HasLines()) {
        FLine = page->Lines->Items(0);
        // A line without bars leaves the bitmap white.
        if (FLine->BarCount() > 0) {
            TBitmap_Canvas canvas(&bitmap);
            ChooseTickScales();
            FEngine.PaintPage(canvas, StripXOffset, 0, w, true, false, false, *FLine, nullptr);
        }
    }
    // A deep copy, so the cache does not depend on the local bitmap.
    FCache = bitmap.Image().copy();
    return FCache;
}

void TFixScoreEditor::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QImage &picture = RenderedLine();
    if (picture.isNull())
        painter.fillRect(event->rect(), Qt::white);
    else
        painter.drawImage(event->rect().topLeft(), picture, event->rect());
    if (CursorShown()) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(FCursorX, 0, FCursorX, height() - 1);
    }
}

void TFixScoreEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The ticks in view follow the width at once; the host rebinds to lay
    // the line out for them.
    ComputeTickWidth();
    // No update() is needed, because Qt sends a paint event after a resize.
    FCacheValid = false;
}
