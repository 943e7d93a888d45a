// Drawing one page of the page view onto a surface: titles, running header,
// footer and page number, and the score lines through the notation engine.

#include "scoreeditor/ui/TScoreEditor.h"

#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "base/ScoreTextDefaults.h"
#include "scoreeditor/ui/BlackNotation.h"
#include "drawing/QorCanvas.h"
#include "scoreeditor/TStringCtrlList.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "scorelayout/ui/FreeDrawPainter.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// Groups an SVG page is made of.
enum : uint8_t { sgPage = 1, sgHeader = 2, sgTitles = 3 };

// An SVG page is drawn in print units, as the PDF's: at the half size of
// the other exports its staves and its lines, laid out in print units,
// stood apart from what the half size drew of them.
constexpr double SvgZoom = 1.0;
constexpr int32_t PaintWidthLimit = 30000;
using FirstPageHeader::SecondRowFactor;
using FirstPageHeader::SideTextsDrop;
using FirstPageHeader::SubtitleDrop;
using FirstPageHeader::ThirdRowFactor;
constexpr int32_t FooterRaise = 30;
constexpr const char *ChordFontName = "DA5d Odizav";
// Sizes and offsets typed into the codes are kept within the page's reach.
constexpr int32_t CodedValueLimit = 100000;

// The argument is 64 bits wide so that a sum such as the font size plus a coded value is formed
// without overflow before it is clamped: 12 + 2147483647 comes out as 100000.
int32_t Limited(int64_t v) { return int32_t(std::clamp<int64_t>(v, -CodedValueLimit, CodedValueLimit)); }

int32_t SvgUnits(int32_t v) { return RoundHalfEven(v * SvgZoom); }

QString Q(const std::string &text) { return QString::fromStdString(text); }

// A header text that is only a credit's label ("Words and Music by", "Text
// und Musik:") names nobody: the page leaves it out until a name follows.
std::string PrintedSideText(const std::string &text)
{
    // Trailing blanks and tabs do not hide a label, so "Music by  " is still recognised. A text of
    // nothing but blanks must leave here: end + 1 would wrap to 0, no label would match, and the
    // blanks would be returned as a text to print.
    const std::size_t end = text.find_last_not_of(" \t");
    if (end == std::string::npos)
        return {};
    const std::string_view shown(text.data(), end + 1);
    constexpr std::string_view LabelEnds[] = {":", " by"};
    // The text is folded to lower case but the marks are not, so entries of LabelEnds must be
    // lower case. The space in " by" keeps a name like "Ruby" from counting as a label, and the
    // length test keeps the iterator from running before the start. The cast is needed because
    // tolower is undefined for negative chars, which UTF-8 bytes can be.
    const bool label = std::any_of(std::begin(LabelEnds), std::end(LabelEnds), [&](std::string_view mark) {
        return shown.size() >= mark.size() &&
               std::equal(mark.begin(), mark.end(), shown.end() - mark.size(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    });
    // The trimming served the comparison alone: a text that is kept comes back with its trailing
    // blanks.
    return label ? std::string() : text;
}

} // namespace

// Borrows the editor's own zoom, scroll, engine width and glyph context for the surface, makes the
// wanted page current, paints it, then puts the screen's state and page back. Anything more that
// is changed here for a surface has to be saved above and restored at the end, before the last
// ShowPage.
void TScoreEditor::DrawPage(TQOR_Canvas &canvas, int pageIndex)
{
    if (!FScoreData || FScoreData->PageList->Empty())
        return;
    const int previousPage = FScoreData->CurrentPageIndex;
    // Not referred to again: whatever it does to the engine happens through its construction and
    // destruction, so it must stay in this scope until the painting is over.
    const TBlackNotation black(FEngine);
    const double keepZoom = FZoom;
    const int32_t keepLineWidth = FEngine.FLineWidth;
    const int32_t keepScrollX = FScrollPixelsX, keepScrollY = FScrollPixelsY;
    const int32_t keepUnitsX = FScrollUnitsX, keepUnitsY = FScrollUnitsY;
    // While this is set DrawScreenPage returns at once, so a screen repaint cannot draw with the
    // zoom and scroll meant for the other surface.
    FPaintLock = true;
    FCurrentPageNumber = pageIndex + 1;
    FScrollPixelsX = FScrollPixelsY = 0;
    const uint8_t kind = canvas.GetKind();
    FSvgSurface = kind == skSVG;
    const int32_t xShift = kind == skPDF ? PdfShift : 0;
    bool printFlag = false;
    if (FSvgSurface) {
        FZoom = SvgZoom;
        // DrawLine works out the horizontal scroll of an SVG line from FScrollUnitsX, so clearing
        // the pixel scroll above is not enough: the editor's scroll position would shift the
        // staves away from the titles.
        FScrollUnitsX = FScrollUnitsY = 0;
    } else {
        // A scale of zero or less counts as 1.0, since every position and font size is multiplied
        // by it.
        FZoom = FPageSetup.Scale > 0 ? FPageSetup.Scale : 1.0;
        FPageSetup.PrintableWidth = FPageWidth - FPageSetup.OffsetX;
        FPageSetup.PrintableHeight = FPageHeight - FPageSetup.OffsetY;
        printFlag = true;
        // Every element of a printed or PDF page shares the printer
        // offsets (a PDF page 43 units further right), texts included.
        FScrollPixelsX = FPageSetup.OffsetX - xShift;
        FScrollPixelsY = FPageSetup.OffsetY;
    }
    const TGlyphContext keepGlyphs = FEngine.FGlyphContext;
    ApplySpacing();
    // Has to follow the choice of FZoom, which sizes the notation fonts, and the saving of the
    // glyph context above, which is put back after the page is painted.
    SetNotationFonts(canvas.PixelsPerInch(), FNoteSize * FZoom);
    ShowPage(pageIndex, true);
    // Read back after ShowPage, so that the page number, the header height and the lines all
    // belong to the page that is really current.
    const int shown = FScoreData->CurrentPageIndex;
    if (FSvgSurface) {
        const TPrintSectionData &s = Section();
        // Two groups are opened here but just one is closed in this method: DrawHeaderFooter ends
        // the header group as its last step, and the page group stays open around the lines and
        // free drawings.
        canvas.BeginGroup(sgPage, 0, 0, SvgUnits(FScoreData->PWith), SvgUnits(FScoreData->PHeight));
        canvas.BeginGroup(sgHeader, SvgUnits(FScoreData->LM), SvgUnits(FScoreData->TM),
                          SvgUnits(FScoreData->PWith - FScoreData->RM - FScoreData->LM),
                          SvgUnits(shown == 0 ? s.FirstHH : s.NextHH));
    }
    DrawHeaderFooter(canvas, shown + 1);
    if (TPageObject *page = FScoreData->CurrentPage)
        for (int k = 0; k < page->Lines->Count(); ++k)
            DrawLine(canvas, shown + 1, xShift, *page->Lines->Items(k), k + 1, FSvgSurface, printFlag);
    // Free drawings lie over the notation; on printed surfaces they keep
    // the printer offsets, not the PDF shift of the lines.  In an SVG file
    // they belong to their page's group, which stands below the pages
    // before it.
    if (TPageObject *page = FScoreData->CurrentPage; page && page->HasFreeDrawings()) {
        const int32_t offsetX = FSvgSurface ? 0 : FPageSetup.OffsetX;
        const int32_t offsetY = FSvgSurface ? 0 : FPageSetup.OffsetY;
        TFreeDrawPainter(canvas).PaintAll(*page->FreeDrawList, offsetX, offsetY, FZoom);
    }
    if (FSvgSurface)
        canvas.EndGroup();
    FSvgSurface = false;
    FZoom = keepZoom;
    FScrollPixelsX = keepScrollX;
    FScrollPixelsY = keepScrollY;
    FScrollUnitsX = keepUnitsX;
    FScrollUnitsY = keepUnitsY;
    FEngine.FLineWidth = keepLineWidth;
    // Computed from FZoom, so it must come after the screen's zoom has been restored.
    FEngine.FScale = FNoteSize * FZoom;
    FEngine.FGlyphContext = keepGlyphs;
    FPaintLock = false;
    // Comes last, with the lock off and the screen's zoom and scroll back in place, so the page is
    // shown again under the editor's own settings. An index of -1, no page shown before, becomes
    // the first page.
    ShowPage(std::max(previousPage, 0), false);
}

// The line must belong to the current page, otherwise nothing is drawn. Its index is looked up
// here for the width, while PaintEngineLine takes the line info from lineNumber - 1, so callers
// must pass the line's place on the page plus one.
void TScoreEditor::DrawLine(TQOR_Canvas &canvas, int pageNumber, int32_t xShift, TPageLineObject &line, int lineNumber,
                            bool exportFlag, bool printFlag)
{
    TPageObject *page = FScoreData ? FScoreData->CurrentPage : nullptr;
    const int lineIndex = page ? page->Lines->IndexOf(&line) : -1;
    if (lineIndex < 0)
        return;
    const int32_t keepWidth = FEngine.FLineWidth;
    // The horizontal scroll is set anew for every line and stays set afterwards. On printed
    // surfaces it equals what DrawPage chose; otherwise it follows the scroll in print units, so
    // 100 units at zoom 1.5 give 150 pixels.
    if (canvas.GetKind() == skPDF)
        FScrollPixelsX = FPageSetup.OffsetX - xShift;
    else if (printFlag)
        FScrollPixelsX = FPageSetup.OffsetX;
    else
        FScrollPixelsX = TruncToInt(FScrollUnitsX * FZoom);
    FEngine.ResetAccidentals();
    const int32_t x = TruncToInt(line.Left * FZoom) - FScrollPixelsX;
    // The engine paints the line as wide as it was laid out.
    TLineInfoObject *info = FScoreData->GetLineInfo(page, lineIndex);
    // LineSlot is also where LayoutLineAt takes its width from, so painting and layout agree. The
    // engine's width is shared state and may still be that of another line, hence the restore
    // below.
    FEngine.FLineWidth = LineSlot(pageNumber - 1, lineIndex, info).Width;
    PaintEngineLine(canvas, x, line, lineNumber, exportFlag, printFlag);
    FEngine.FLineWidth = keepWidth;
}

// At a zoom other than 1.0 the line object itself is changed for the length of the paint. The
// saved top and height are put back afterwards, not the scaled ones divided by the zoom, because
// truncation loses units: a top of 101 at half size becomes 50, which would return as 100.
void TScoreEditor::PaintEngineLine(TQOR_Canvas &canvas, int32_t x, TPageLineObject &line, int lineNumber,
                                   bool exportFlag, bool printFlag)
{
    const TLineInfoObject *info = FScoreData->GetLineInfo(FScoreData->CurrentPage, lineNumber - 1);
    // The line's staves stand where the layout put them, in print units: at
    // another zoom (the SVG, EMF and metafile exports draw at half size)
    // they move with it for the paint, as the bars' x positions do, and so
    // do the staff names' indents.
    const bool zoomed = FZoom != 1.0;
    const int32_t top = line.Top, height = line.Bottom - line.Top;
    const double keepEngineZoom = FEngine.FZoom;
    if (zoomed) {
        line.SetVerticalPosition(TruncToInt(top * FZoom), TruncToInt(height * FZoom), FNoteSize * FZoom);
        FEngine.FZoom = FZoom;
    }
    // The engine places the line at its own x, the line's left in print
    // units: the offset brings it to x, the scroll and the zoom with it (at
    // half size the left margin is half as wide).
    FEngine.PaintPage(canvas, x - line.Left, -FScrollPixelsY, PaintWidthLimit, lineNumber == 1, printFlag, exportFlag,
                      line, info);
    if (zoomed) {
        line.SetVerticalPosition(top, height, FNoteSize);
        FEngine.FZoom = keepEngineZoom;
    }
}

// ---- header and footer ---------------------------------------------------

int32_t TScoreEditor::PixelX(int32_t x) const { return TruncToInt(x * FZoom) - FScrollPixelsX; }

// Zoom comes first and the scroll, already in pixels, is taken off after: y = 301 at zoom 0.5 with
// a scroll of 20 gives 150 - 20 = 130.
int32_t TScoreEditor::PixelY(int32_t y) const { return TruncToInt(y * FZoom) - FScrollPixelsY; }

int32_t TScoreEditor::FontPixels(int32_t size) const { return TruncToInt(size * FZoom); }

void TScoreEditor::SetHeaderFont(TQOR_Canvas &canvas) const
{
    const TSectionFont &f = Section().CommentFont;
    canvas.SetFont(Q(f.Name), FontPixels(f.Size), 0, f.Style);
}

// Takes print units and converts them itself; align says which point of the text lies on (x, y).
// The font is whatever the caller set last.
void TScoreEditor::DrawTextAt(TQOR_Canvas &canvas, int32_t x, int32_t y, uint16_t align, const std::string &text)
{
    if (text.empty())
        return;
    canvas.SetBkMode(1);
    canvas.SetTextAlign(align);
    canvas.TextOut(PixelX(x), PixelY(y), Q(text));
}

// Outside SVG the start is found by measuring, so the font must be set before the call: an end at
// pixel 700 and a width of 120 start the text at 580. For SVG the right alignment is left to the
// canvas instead.
void TScoreEditor::DrawTextEndingAt(TQOR_Canvas &canvas, int32_t x, int32_t y, const std::string &text)
{
    if (text.empty())
        return;
    canvas.SetBkMode(1);
    if (FSvgSurface) {
        canvas.SetTextAlign(TA_RIGHT | TA_BASELINE);
        canvas.TextOut(PixelX(x), PixelY(y), Q(text));
        return;
    }
    canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
    canvas.TextOut(PixelX(x) - canvas.TextWidth(Q(text)), PixelY(y), Q(text));
}

// pageNumber counts the pages from 1, an empty first page included. With FirstEmpty, page 1 gets
// neither titles nor footer, page 2 gets the titles and number 1, and page 3 gets the running
// header and number 2.
void TScoreEditor::DrawHeaderFooter(TQOR_Canvas &canvas, int pageNumber)
{
    if (!FScoreData)
        return;
    const TPrintSectionData &s = Section();
    // Reset for every page, as a page-start code in the texts overwrites it. The header is drawn
    // before the footer, so a start coded in the header also counts for the footer's number.
    FCountStart = 1;
    const bool titlePage = (pageNumber == 1 && !s.FirstEmpty) || (pageNumber == 2 && s.FirstEmpty);
    if (titlePage) {
        if (FSvgSurface)
            canvas.BeginGroup(sgTitles, SvgUnits(FScoreData->LM), SvgUnits(FScoreData->TM),
                              SvgUnits(FScoreData->PWith - FScoreData->RM - FScoreData->LM), SvgUnits(s.FirstHH));
        DrawFirstPageTitles(canvas);
        if (FSvgSurface)
            canvas.EndGroup();
        DrawFooter(canvas, 1, true);
    } else if (pageNumber != 1) {
        DrawRunningHeader(canvas, pageNumber);
        // The number leaves out an empty first page, but the side is chosen by the page's real
        // place: page 3 after an empty first page shows 2 and is still laid out as an odd page.
        DrawFooter(canvas, s.FirstEmpty ? pageNumber - 1 : pageNumber, pageNumber % 2 == 1);
    }
    // Ends the header group that DrawPage opened before calling; the titles group inside it has
    // been closed by now.
    if (FSvgSurface)
        canvas.EndGroup();
}

void TScoreEditor::DrawFirstPageTitles(TQOR_Canvas &canvas)
{
    const TPrintSectionData &s = Section();
    const int32_t pageWidth = FScoreData->PWith;
    const int32_t rightEdge = pageWidth - FRightMargin;
    const int32_t kHigh = s.CommentFont.Size;
    if (!s.Ti1.empty() || !s.Ti2.empty() || !s.Ti3.empty()) {
        canvas.SetFont(Q(s.TitleFont.Name), FontPixels(s.TitleFont.Size), 0, s.TitleFont.Style);
        // x in print units, or the pixel x of a right-aligned title's start.
        int32_t x = FLeftMargin;
        uint16_t align = TA_LEFT;
        int32_t shiftPixels = 0;
        if (s.TitelAllign == 1) {
            x = pageWidth / 2;
            align = TA_CENTER;
        } else if (s.TitelAllign == 2) {
            x = rightEdge;
            // An SVG right-aligns each title row at the edge by itself. Elsewhere the rows are
            // left-aligned and moved back by the width of Ti1, measured while the title font is
            // set, so Ti2 and Ti3 begin beneath the start of Ti1.
            if (FSvgSurface)
                align = TA_RIGHT;
            else
                shiftPixels = canvas.TextWidth(Q(s.Ti1));
        }
        int32_t baseline = FScoreData->TM + s.SpaceTop;
        auto draw = [&](int32_t y, const std::string &text) {
            if (text.empty())
                return;
            canvas.SetBkMode(1);
            canvas.SetTextAlign(align | TA_BASELINE);
            canvas.TextOut(PixelX(x) - shiftPixels, PixelY(y), Q(text));
        };
        draw(baseline, s.Ti1);
        if (!s.Ti2.empty() || !s.Ti3.empty()) {
            // The lower rows keep the title's font family but take size and style from the comment
            // font, and their distances are multiples of that size. This must follow the drawing
            // of Ti1, which needs the title font.
            canvas.SetFont(Q(s.TitleFont.Name), FontPixels(kHigh), 0, s.CommentFont.Style);
            baseline += SubtitleDrop;
            draw(baseline + RoundHalfEven(kHigh * SecondRowFactor), s.Ti2);
            draw(baseline + RoundHalfEven(kHigh * ThirdRowFactor), s.Ti3);
        }
    }
    const std::string left1 = PrintedSideText(s.TeL1), left2 = PrintedSideText(s.TeL2);
    const std::string right1 = PrintedSideText(s.TeR1), right2 = PrintedSideText(s.TeR2);
    if (left1.empty() && left2.empty() && right1.empty() && right2.empty())
        return;
    SetHeaderFont(canvas);
    // Counted up from the bottom of the first page's header: a top margin of 50, a header height
    // of 300 and a bottom space of 40 give 310, to which the drop is added.
    const int32_t y = FScoreData->TM + s.FirstHH - s.SpaceBottom + SideTextsDrop;
    const int32_t secondY = y + RoundHalfEven(kHigh * SecondRowFactor);
    // The right-hand texts go first, while the header font is certainly set; their start is
    // measured with it.
    DrawTextEndingAt(canvas, rightEdge, y, right1);
    DrawTextEndingAt(canvas, rightEdge, secondY, right2);
    auto drawLeft = [&](int32_t rowY, const std::string &text, bool chordFont) {
        if (text.empty())
            return;
        if (chordFont)
            canvas.SetFont(ChordFontName, TruncToInt(kHigh * FZoom * SecondRowFactor), 0, 0);
        DrawTextAt(canvas, FLeftMargin, rowY, TA_LEFT | TA_BASELINE, text);
        // Without this the second row would be drawn in the chord font whenever just the first one
        // asks for it.
        if (chordFont)
            SetHeaderFont(canvas);
    };
    drawLeft(y, left1, s.TeL1QORF);
    drawLeft(secondY, left2, s.TeL2QORF);
}

void TScoreEditor::DrawRunningHeader(TQOR_Canvas &canvas, int pageNumber)
{
    const TPrintSectionData &s = Section();
    if (s.TiNext.empty())
        return;
    SetHeaderFont(canvas);
    std::unique_ptr<TStringCtrlList> list;
    // A text with control codes places itself through its codes; plain text goes to the left
    // margin with its top at the top margin.
    if (ParseControlText(s.TiNext, list))
        DrawCodedTexts(canvas, *list, pageNumber, true);
    else
        DrawTextAt(canvas, FLeftMargin, FScoreData->TM, TA_LEFT | TA_TOP, s.TiNext);
}

// Footer text and page number may each be plain or coded. A coded footer takes the place of the
// whole plain branch, the plain number included, while a coded page text is drawn on its own at
// the end.
void TScoreEditor::DrawFooter(TQOR_Canvas &canvas, int pageNumber, bool odd)
{
    const TPrintSectionData &s = Section();
    // Texts the user never wrote print in the interface's language.
    const std::string footerText = FooterLineShown(ProgramSettings.get(), s.Fooder);
    const std::string pageWord = PageWordShown(ProgramSettings.get(), s.PageString);
    std::unique_ptr<TStringCtrlList> footer, pageText;
    // The page text is not even parsed when page numbers are off, so pageText may be used only
    // where codedPageText is true.
    const bool codedPageText = s.PageNumOn && ParseControlText(pageWord, pageText);
    if (ParseControlText(footerText, footer)) {
        SetHeaderFont(canvas);
        // Runs before any coded page text because a page-start code in the footer changes the
        // number which that text prints.
        DrawCodedTexts(canvas, *footer, pageNumber, true);
    } else if ((odd && !footerText.empty()) || s.PageNumOn) {
        SetHeaderFont(canvas);
        const int32_t y = FPageHeight - FScoreData->BM - FooterRaise;
        // A count start of 1 leaves the number as it is; with a start of 10, page 3 shows 12.
        const int32_t shown = pageNumber - 1 + FCountStart;
        std::string number;
        if (s.PageNumOn && !codedPageText)
            number = pageWord.empty() ? std::to_string(shown) : pageWord + " " + std::to_string(shown);
        // Odd pages have the footer text on the left and the number on the right; even pages have
        // just the number, on the left. A number that is off or coded is still empty here, and
        // DrawTextAt skips empty texts.
        if (odd) {
            DrawTextAt(canvas, FLeftMargin, y, TA_LEFT | TA_BASELINE, footerText);
            DrawTextAt(canvas, FScoreData->PWith - FRightMargin, y, TA_RIGHT | TA_BASELINE, number);
        } else {
            DrawTextAt(canvas, FLeftMargin, y, TA_LEFT | TA_BASELINE, number);
        }
    }
    if (codedPageText) {
        SetHeaderFont(canvas);
        DrawCodedTexts(canvas, *pageText, pageNumber, false);
    }
}

// Runs through the codes as a small state machine: format and placement codes change cur and
// placement, and a text is drawn with what has gathered so far. With drawing false nothing is
// drawn on the way; the last text becomes the word before the page number and one text is drawn at
// the end, so codes after the word count too.
void TScoreEditor::DrawCodedTexts(TQOR_Canvas &canvas, TStringCtrlList &list, int pageNumber, bool drawing)
{
    const TPrintSectionData &s = Section();
    const TStringCtrlRec start =
        MakeStringCtrlRec(s.CommentFont.Name, s.CommentFont.Size, s.CommentFont.Style, scAlignLeft, true, 0, 0);
    TStringCtrlRec cur = start;
    uint8_t placement = 0;
    // Alternating placements decide the side until a text was drawn.
    bool alternating = false;
    std::string prefix;
    auto draw = [&](const std::string &text) {
        canvas.SetFont(Q(cur.FontName), FontPixels(cur.FontSize), 0, cur.FontStyle);
        canvas.SetBkMode(1);
        // Worked out at each draw, so a page-start code ahead of a text changes the side an
        // alternating placement picks for it.
        const int32_t shown = pageNumber - 1 + FCountStart;
        const bool oddShown = shown % 2 != 0;
        const int32_t left = FLeftMargin, right = FScoreData->PWith - FRightMargin;
        int32_t x = left;
        uint16_t align = TA_LEFT;
        const bool oddLeft = alternating && (placement == scOddLeftTop || placement == scOddLeftBottom);
        const bool oddRight = alternating && (placement == scOddRightTop || placement == scOddRightBottom);
        if (oddLeft || oddRight) {
            // The two flags agree when an odd-left text meets an odd page or an odd-right text an
            // even one. On page 4 an odd-left text gives true == false and so goes to the right.
            const bool onLeft = oddLeft == oddShown;
            x = onLeft ? left : right;
            align = onLeft ? TA_LEFT : TA_RIGHT;
        } else if (cur.Alignment == scAlignRight) {
            x = right;
            align = TA_RIGHT;
        } else if (cur.Alignment == scAlignCentre) {
            x = left + (right - left) / 2;
            align = TA_CENTER;
        }
        // A positive offset moves the text towards the nearer page edge, up at the top and down at
        // the bottom. With a top margin of 50, size 12 and offset 5 the upper baseline is 57; with
        // page height 1000 and bottom margin 50 the lower one is 943.
        const int32_t y = IsTopPlacement(placement) ? FScoreData->TM + cur.FontSize - cur.OffsetY
                                                    : FPageHeight - FScoreData->BM - cur.FontSize + cur.OffsetY;
        canvas.SetTextAlign(align | TA_BASELINE);
        canvas.TextOut(PixelX(x), PixelY(y), Q(text));
    };
    TStringCTRLObject *o = nullptr;
    while (list.Next(o)) {
        if (IsPlacementCode(o->Code)) {
            placement = o->Code;
            alternating = true;
            // Top and bottom codes share one order of five, so the remainder gives the side: code
            // 7 gives (7 - 1) % 5 = 1, the centre. Slots 3 and 4 store left here, but draw decides
            // their side from the page number while alternating is set.
            const int slot = (o->Code - 1) % 5; // 0 left, 1 centre, 2 right, 3-4 alternating
            cur.Alignment = slot == 1 ? scAlignCentre : slot == 2 ? scAlignRight : scAlignLeft;
            cur.Top = IsTopPlacement(o->Code);
            continue;
        }
        switch (o->Code) {
        // Adds to the current size, so two such codes before one text add up, whereas the vertical
        // offset below replaces the earlier one.
        case scFontSize: cur.FontSize = Limited(int64_t(cur.FontSize) + o->Value); break;
        case scBold: cur.FontStyle |= fsBold; break;
        case scItalic: cur.FontStyle |= fsItalic; break;
        case scOffsetY: cur.OffsetY = Limited(o->Value); break;
        // A member, not part of cur: it outlives this call and reaches the texts drawn later on
        // the same page.
        case scPageStart: FCountStart = o->Value; break;
        case scText:
            if (!drawing) {
                prefix = o->Text;
                break;
            }
            draw(o->Text);
            // Formatting holds for one text and then falls back to the comment font, left-aligned.
            // placement is kept, so a following text without a placement code stays at the top or
            // bottom where the last one stood.
            cur.FontSize = start.FontSize;
            cur.FontStyle = start.FontStyle;
            cur.OffsetY = start.OffsetY;
            cur.Alignment = start.Alignment;
            alternating = false;
            break;
        default: break;
        }
    }
    if (!drawing) {
        const std::string number = std::to_string(pageNumber - 1 + FCountStart);
        draw(prefix.empty() ? number : prefix + " " + number);
    }
}

// Paints the current page at the editor's own zoom and scroll. Lines are tested against the view
// in the units of their Top and Bottom; titles, footer and free drawings are drawn whatever part
// is in view.
void TScoreEditor::DrawScreenPage(TQOR_Canvas &canvas, int32_t viewTop, int32_t viewBottom)
{
    TPageObject *page = FScoreData ? FScoreData->CurrentPage : nullptr;
    if (!page || FPaintLock)
        return;
    const TGlyphContext keepGlyphs = FEngine.FGlyphContext;
    SetNotationFonts(canvas.PixelsPerInch(), FNoteSize * FZoom);
    DrawHeaderFooter(canvas, FCurrentPageNumber);
    for (int k = 0; page->HasLines() && k < page->Lines->Count(); ++k) {
        TPageLineObject &line = *page->Lines->Items(k);
        // A line that merely touches the view is skipped: one from 300 to 500 is not drawn for a
        // view starting at 500.
        if (line.Top < viewBottom && line.Bottom > viewTop)
            DrawLine(canvas, FCurrentPageNumber, 0, line, k + 1, false, false);
    }
    // Over the lines, as the page prints: a white text box hides notes.
    if (page->HasFreeDrawings())
        TFreeDrawPainter(canvas).PaintAll(*page->FreeDrawList, 0, 0, FZoom);
    FEngine.FGlyphContext = keepGlyphs;
}
