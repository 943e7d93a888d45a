// The bar pass: everything of one bar of one staff that is not a note:
// editing marks, bar number, staff lines, text rows, the part label, the
// closing bar line with the courtesy signatures at a line's end, and the
// symbols and texts of the part, the track and the score.

#include "engraving/TScoreBase.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"
#include "engraving/BarGlyphs.h"
#include "engraving/ClefGlyphs.h"
#include "engraving/ScoreTexts.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/NotationTables.h"
#include "song/TGraficCollection.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTaktArtListe.h"
#include "song/TTonartListe.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int TransparentBackground = 1;

constexpr double SmallFactor = 0.7;
constexpr int32_t NumberLift = 20;
// Room between a line's first clef and the bar number over it.
constexpr int32_t NumberClefGap = 6;
constexpr uint8_t NaturalsOf = 16;
constexpr int32_t CourtesyMeterGap = 16;
// Where the courtesy key and time signature start in their room.
constexpr int32_t CourtesyKeyInset = 15;
constexpr int32_t CourtesyMeterInset = 10;
// The spacing entry of a time signature's width (S2).
constexpr int MeterWidthEntry = 2;
constexpr int32_t DoubleLineDistance = 12;
// The thick stroke of a final bar line.
constexpr int32_t FinalBarThickWidth = 11;
constexpr int32_t AccordionMeterX = 65, MeterX = 20;
constexpr int32_t GrandKeyUpper = 54, GrandKeyLower = 73;
constexpr double LabelLift = 1.25;
// Room between a section label and the chord row or bar number beneath it.
constexpr int32_t LabelGap = 4;
// How far a bar number's frame reaches past the text's right end.
constexpr double NumberFrameRight = 7;
constexpr uint8_t FrameStyle = 8;
constexpr int ClosingRepeatEnd = 127, ClosingDouble = 130, ClosingFinal = 131;
constexpr uint8_t LineBreakMark = 160, PageBreakMark = 242;

enum TRangeMarkerShape : int { rmFirst = 0, rmInLine = 1, rmEnd = 2, rmLineStart = 3 };

int32_t Trunc(double v) { return TruncToInt(v); }
int32_t ScoreBaseBarPassNearest(double v) { return RoundHalfEven(v); }

// Staff lines as steps below the first line, by staff kind.
std::vector<int32_t> StaffLineSteps(const TPrintTrackObject &pt)
{
    if (pt.KeyType == KeyTypeNoteMap) {
        switch (pt.nMapLine) {
        case 1: return {20};
        case 2: return {0, 40};
        case 3: return {0, 40, 80};
        case 4: return {0, 20, 40, 60};
        default: return {0, 20, 40, 60, 80};
        }
    }
    if (pt.KeyType == TabOnly)
        return {};
    return {0, 20, 40, 60, 80};
}

} // namespace

bool TScoreBase::HidesEditingMark(uint8_t code) const
{
    return !FBarPass.EditingMarks && (code == LineBreakMark || code == PageBreakMark);
}

int TScoreBase::FindClosingBarSymbol(const TGraficCollection *list) const
{
    if (!list)
        return 0;
    const int32_t end = CheckedAdd(FBarPass.BarStart, FBarPass.BarLength);
    for (const auto &s : *list) {
        if (s->Tick < FBarPass.BarStart || s->Tick >= end)
            continue;
        if (s->Char == ClosingRepeatEnd || s->Char == ClosingDouble || s->Char == ClosingFinal)
            return s->Char;
    }
    return 0;
}

void TScoreBase::PaintBarPass(TQOR_Canvas &canvas, const TBarPassInput &in)
{
    if (!in.Track || !FBarInfo)
        return;
    TPrintTrackObject &pt = *in.Track;
    canvas.SetFontColor(FColorNotes);
    canvas.SetTextAlign(TA_LEFT);
    FillBarPassState(in);

    if (FBarPass.EditingMarks && FViewMode == vkPage && in.StaffIndex == 0)
        PaintRangeMarkers(canvas, in);

    std::string label = in.Label;
    // A staff that labels its sections by markers shows a bar's marker; a
    // bar without one keeps its part's name.
    if (pt.GlobSymb && pt.FromMeta && FSong)
        if (std::string marker = BarMarkerText(in.BarStart, CheckedAdd(in.BarStart, FBarInfo->Length)); !marker.empty())
            label = std::move(marker);

    const std::optional<int32_t> numberEnd = FBarPass.RepeatBar ? std::nullopt : PaintBarNumber(canvas, in);
    PaintStaffLines(canvas, in);

    const bool hidden = BarHidesTextRows(FGlobalGraphics);
    const TPrintSectionData *section = MainSection();
    if (!hidden && section) {
        int32_t textY = pt.yText + in.Correction.yText;
        if (pt.KeyType == KeyTypeGrand)
            textY += pt.ySec + in.Correction.ySec;
        if (pt.Lyrics)
            DrawTextRow(canvas, FLyrics, section->LyricsFont.Size, textY, 0);
        if (pt.Chords)
            DrawTextRow(canvas, FChordTexts, section->ChordFont.Size,
                        -(pt.yChord + in.Correction.yChord) - section->ChordFont.Size / 2, 1);
    }

    if (FViewMode == vkPage && !label.empty())
        PaintPartLabel(canvas, in, label, numberEnd);
    // The layout's last bar is closed too.
    PaintLineEnd(canvas, in);
    PaintBarSymbols(canvas, in, hidden);
}

void TScoreBase::FillBarPassState(const TBarPassInput &in)
{
    FBarPass = TBarPassState{};
    FBarPass.BarStart = in.BarStart;
    FBarPass.BarLength = FBarInfo->Length;
    FBarPass.PartStart = in.PartStart;
    FBarPass.StaffTop = in.StaffTop;
    FBarPass.StaffY = in.Y1;
    FBarPass.StaffBottom = in.Y2;
    FBarPass.LineX = FCurrentLine ? CheckedAdd(FCurrentLine->Left, in.XOffset) : in.XOffset;
    FBarPass.BarX = in.X;
    FBarPass.DrawnWidth = in.DrawnWidth;
    FBarPass.BandBar = in.LayoutBar;
    FBarPass.ShowNoteSymb = in.Track->ShowNoteSymb;
    FBarPass.GlyphScale = in.Track->SmallNote ? SmallFactor * FScale : FScale;
    FBarPass.Track = in.Track;
    FBarPass.Correction = in.Correction;
    FBarPass.EditingMarks = !in.Print && !in.Metafile;
    FBarPass.Printing = in.Print;
    FBarPass.ChordFont = in.ChordFont;
    FBarPass.GermanNames = in.GermanNames;
    FBarPass.SharpKey = KeyUsesSharps(TransposeKeyIndex(in.Key, in.Track->Transpose, in.Track->Enharm));
    FBarPass.TabLines = IsTabClef(in.Track->KeyType) ? TabLines(*in.Track) : 0;
    FBarPass.RepeatBar = BarRepeatsEarlierBar(in.BarStart, CheckedAdd(in.BarStart, FBarInfo->Length));
}

void TScoreBase::PaintRangeMarkers(TQOR_Canvas &canvas, const TBarPassInput &in)
{
    if (!FScoreData || !FScoreData->FieldList)
        return;
    const TFieldCollection &fields = *FScoreData->FieldList;
    if (fields.IsRangeStartBar(in.LayoutBar)) {
        const int shape = in.LayoutBar == 1 ? rmFirst : FBarInLine != 0 ? rmInLine : rmLineStart;
        const TRect box = DrawRangeMarker(canvas, in.X, shape, false, in.Y1);
        if (FView)
            FView->RegisterRangeMarker(in.LayoutBar, shape, box);
    }
    if (in.LayoutBar == fields.LayoutBarEnd()) {
        const TRect box = DrawRangeMarker(canvas, in.X + in.DrawnWidth, rmEnd, false, in.Y1);
        if (FView)
            FView->RegisterRangeMarker(in.LayoutBar, rmEnd, box);
    }
}

std::optional<int32_t> TScoreBase::PaintBarNumber(TQOR_Canvas &canvas, const TBarPassInput &in)
{
    const TPrintSectionData *section = MainSection();
    if (!section || !FScoreData || in.Track->FromLast)
        return std::nullopt;
    if (!in.NumberShown && !FBarInfo->ShowBarNumber)
        return std::nullopt;
    // The offset of the last restart at or before the bar: numbering goes
    // on from the restart, not only at the restarting bar.
    int32_t n = CheckedAdd(in.Number, FBarInfo->EngineValue);
    if (FUpbeat) {
        if (n <= 1)
            return std::nullopt;
        n -= 1;
    }
    const TSectionFont &font = section->BarNumberFont;
    const uint8_t style = uint8_t(font.Style | (section->NumFrame ? FrameStyle : 0));
    const QString text = QString::number(n);
    DrawFramedText(canvas, FGlyphContext, in.X, in.Y1 - Trunc(BarNumberLift(in) * FScale), text,
                   QString::fromStdString(font.Name), Trunc(font.Size * FScale), style, FColorNotes, FScale, TA_CENTER);
    // The frame reaches 7 units past the text's right end.
    return in.X + canvas.TextWidth(text) / 2 + (section->NumFrame ? Trunc(NumberFrameRight * FScale) : 0);
}

int32_t TScoreBase::BarNumberLift(const TBarPassInput &in) const
{
    // At a line's start the number stands over the clef drawn there, not in
    // its curl.
    if (!FBarInfo->ShowClef)
        return NumberLift;
    const TStaffClefs clefs = StaffClefsAt(*in.Track, in.BarStart);
    const int clef = clefs.Staff == KeyTypeGrand ? clefs.Upper : clefs.Staff;
    return std::max(NumberLift, ClefReachAboveStaff(clef) + NumberClefGap);
}

void TScoreBase::PaintStaffLines(TQOR_Canvas &canvas, const TBarPassInput &in)
{
    const TPrintTrackObject &pt = *in.Track;
    const double s = FBarPass.GlyphScale;
    const int width = std::max(1, ScoreBaseBarPassNearest(FGlyphContext.LineW * FScale));
    const int32_t x1 = in.X, x2 = in.X + in.DrawnWidth - 1;
    const auto line = [&](int32_t y) { canvas.DrawLineWidth(x1, y, x2, y, FColorLines, width); };
    for (int32_t k : StaffLineSteps(pt))
        line(in.Y1 + ScoreBaseBarPassNearest(k * s));
    if (pt.KeyType == KeyTypeGrand) {
        const int32_t second = pt.ySec + in.Correction.ySec;
        for (int32_t k : StaffLineSteps(pt))
            line(in.Y1 + ScoreBaseBarPassNearest((second + k) * s));
    }
    if (pt.KeyType == KeyTypeAccordion && pt.HarmonicaLayoutOption())
        line(in.StaffTop + Trunc(pt.StaffHeight(true) * FScale));
}

void TScoreBase::PaintPartLabel(TQOR_Canvas &canvas, const TBarPassInput &in, const std::string &label,
                                std::optional<int32_t> numberEnd)
{
    const TPrintSectionData *section = MainSection();
    if (!section)
        return;
    const TPrintTrackObject &pt = *in.Track;
    const QString text = QString::fromStdString(label);
    int32_t numberTop = 0;
    if (numberEnd) {
        const TSectionFont &number = section->BarNumberFont;
        canvas.SetFontDefaultCharset(QString::fromStdString(number.Name), Trunc(number.Size * FScale), FColorText,
                                     number.Style);
        numberTop = in.Y1 - Trunc(BarNumberLift(in) * FScale) - canvas.TextHeight(QStringLiteral("0"));
    }
    const TSectionFont &font = section->PartFont;
    canvas.SetFontDefaultCharset(QString::fromStdString(font.Name), Trunc(font.Size * FScale), FColorText, font.Style);
    canvas.SetTextAlign(TA_LEFT);
    canvas.SetBkMode(TransparentBackground);
    const int32_t height = canvas.TextHeight(text), gap = ScoreBaseBarPassNearest(LabelGap * FScale);
    int32_t x = in.X;
    int32_t y = in.StaffTop + Trunc((double(pt.yFirst) - pt.yChord - in.Correction.yChord) * FScale) -
                ScoreBaseBarPassNearest(section->TrackNameFont.Size * FBarPass.GlyphScale * LabelLift);
    // The chord row begins at the bar's x as the label does: the label's
    // foot stays above the row's top.
    if (pt.Chords)
        y = std::min(
            y, in.Y1 +
                   Trunc((-(pt.yChord + in.Correction.yChord) - section->ChordFont.Size / 2) * FBarPass.GlyphScale) -
                   gap - height);
    // The bar's number stands centred over the bar's x: the label goes
    // above it where the staff's own room allows, else beside it.
    if (numberEnd) {
        if (const int32_t above = std::min(y, numberTop - gap - height); above >= in.StaffTop)
            y = above;
        else
            x = std::max(x, *numberEnd + gap);
    }
    canvas.TextOut(x, y, text);
}

void TScoreBase::ClosingLine(TQOR_Canvas &canvas, const TBarPassInput &in, int32_t x)
{
    DrawBarLine(canvas, x, in.ClosingTop, ScoreBaseBarPassNearest(FGlyphContext.BarLW * FScale), FColorNotes,
                in.ClosingBottom);
}

void TScoreBase::PaintPlainClosing(TQOR_Canvas &canvas, const TBarPassInput &in)
{
    const int32_t e = in.X + in.DrawnWidth;
    const bool last = FBarInLine == 1;
    if (!(last && FBarInfo->OpenLineEnd)) {
        ClosingLine(canvas, in, e - 1);
        PaintPieceEnd(canvas, in);
    }
    if (in.Gap > 0 && !last)
        ClosingLine(canvas, in, e + in.Gap - 1);
}

void TScoreBase::PaintPieceEnd(TQOR_Canvas &canvas, const TBarPassInput &in)
{
    // The score's last bar ends on a final bar line, flush with the staff
    // lines' end, unless a closing sign of the bar draws its own.
    if (in.HasFollowingBar || FViewMode == vkBandSheet || FViewMode == vkFixedStrip ||
        FindClosingBarSymbol(FGlobalGraphics) != 0)
        return;
    TBarSymbolPlace place;
    place.X = in.X + in.DrawnWidth - Trunc(FinalBarThickWidth * FScale);
    place.Y = in.Y1;
    place.Top = in.ClosingTop;
    place.Bottom = in.ClosingBottom;
    DrawBarSymbol(canvas, FGlyphContext, place, FSmallStaff, QString(), FScale, FColorNotes,
                  in.Track ? in.Track->KeyType : 0, scFinalBar);
}

void TScoreBase::PaintLineEnd(TQOR_Canvas &canvas, const TBarPassInput &in)
{
    const bool lineEnd = FBarInLine == 1 && FViewMode != vkBandSheet && FViewMode != vkFixedStrip;
    if (!lineEnd || !in.HasFollowingBar) {
        PaintPlainClosing(canvas, in);
        return;
    }
    const TPrintTrackObject &pt = *in.Track;
    const TBarInfoObject &bar = *FBarInfo;
    // Drum and tablature staves follow the note staves' closing lines.
    const bool keyless = IsKeylessPaintKind(pt.KeyType) && !(FCurrentLine && LineHasNoteStaff(*FCurrentLine));
    const bool meterChanges = in.FollowingMeter != in.MeterWord;
    const uint8_t key = TransposeKeyIndex(in.Key, pt.Transpose, pt.Enharm);
    const uint8_t nextKey = TransposeKeyIndex(in.FollowingKey, pt.Transpose, pt.Enharm);
    const bool keyChanges = !keyless && key != nextKey;
    const bool courtesy = bar.HasEndSign;
    const int32_t right = in.X + in.DrawnWidth;
    // The courtesy signs stand in the room the layout reserved at the bar's
    // end: the key first, the time signature in the last S2 of the room.
    const int32_t roomStart = courtesy ? right - Trunc(bar.EndSignWidth * FScale) : right;
    const int32_t endSpace = bar.RightOffset - (courtesy ? bar.EndSignWidth : 0);
    const uint8_t shown = KeySignatureWidth(nextKey) == 0 ? uint8_t(key + NaturalsOf) : nextKey;

    if (!keyChanges) {
        if (meterChanges && courtesy)
            ClosingLine(canvas, in, roomStart - Trunc((endSpace + CourtesyMeterGap) * FScale));
        else if (!bar.OpenLineEnd)
            ClosingLine(canvas, in, roomStart - 1);
    } else if (!courtesy) {
        if (!bar.OpenLineEnd)
            ClosingLine(canvas, in, right - 1);
    } else {
        const int32_t lineX = roomStart - 1;
        switch (FindClosingBarSymbol(FGlobalGraphics)) {
        case ClosingDouble: ClosingLine(canvas, in, lineX); break;
        case ClosingRepeatEnd:
        case ClosingFinal: break;
        default:
            ClosingLine(canvas, in, lineX);
            ClosingLine(canvas, in, lineX - Trunc(DoubleLineDistance * FScale));
            break;
        }
        const int32_t keyX = roomStart + Trunc(CourtesyKeyInset * FScale);
        if (pt.KeyType == KeyTypeGrand) {
            DrawKeySignature(canvas, FGlyphContext, keyX, in.StaffTop + ScoreBaseBarPassNearest(GrandKeyUpper * FScale),
                             FSmallStaff, FColorNotes, FBarPass.GlyphScale, 0, shown);
            DrawKeySignature(
                canvas, FGlyphContext, keyX,
                in.StaffTop + ScoreBaseBarPassNearest((double(pt.ySec) + in.Correction.ySec + GrandKeyLower) * FScale),
                FSmallStaff, FColorNotes, FBarPass.GlyphScale, 2, shown);
        } else if (!IsKeylessPaintKind(pt.KeyType)) {
            DrawKeySignature(canvas, FGlyphContext, keyX, in.Y1, FSmallStaff, FColorNotes, FBarPass.GlyphScale,
                             pt.KeyType, shown);
        }
    }
    if (meterChanges && courtesy) {
        // The time signature routine moves accordion staves' line-end
        // signatures left by its own shift; the inset makes up for it.
        const int32_t inset =
            pt.KeyType == KeyTypeAccordion ? AccordionMeterX - MeterX + CourtesyMeterInset : CourtesyMeterInset;
        const int32_t meterRoom = right - Trunc(LineLength(MeterWidthEntry) * FScale);
        DrawTimeSignature(canvas, meterRoom + Trunc(inset * FScale), false, in.FollowingMeter, in.LayoutBar, FBarInLine,
                          pt, in.Correction.ySec, in.Y1);
    }
}

void TScoreBase::PaintBarSymbols(TQOR_Canvas &canvas, const TBarPassInput &in, bool textRowsHidden)
{
    TPrintTrackObject &pt = *in.Track;
    const int32_t barEnd = CheckedAdd(in.BarStart, FBarInfo->Length);
    canvas.SetTextAlign(TA_BASELINE);
    DrawPartSymbols(canvas, FPartSymbols, pt.ShowNoteSymb);
    // A part's texts count from the part's start; the staff's own texts,
    // like its symbols, from the song's start.
    PaintFreeTexts(canvas, FPartTexts, pt.SmallNote, in.Y1, FBarPass.LineX, FBarPass.PartStart, in.BarStart, barEnd);
    if (FViewMode == vkBandSheet && !in.Print)
        DrawBeatSlashes(canvas);
    if (FViewMode != vkBandSheet && FViewMode != vkFixedStrip && !textRowsHidden && pt.Strophen)
        PaintVerses(canvas, FPartVerses, pt.yText + in.Correction.yText);
    // The line view places staff texts and symbol macros into its staves'
    // text lists: it shows them where they were put.
    if (FViewMode == vkEndlessLine)
        PaintFreeTexts(canvas, pt.FreeTrackTextList.get(), pt.SmallNote, in.Y1, FBarPass.LineX, 0, in.BarStart,
                       barEnd);
    if (FViewMode != vkBandSheet && FViewMode != vkPage)
        return;
    PaintSymbolList(canvas, pt.TrackGraficList.get(), SymbolListGlobal, false, false);
    PaintFreeTexts(canvas, pt.FreeTrackTextList.get(), pt.SmallNote, in.Y1, FBarPass.LineX, 0, in.BarStart, barEnd);
    if (pt.ShowNoteSymb == 2)
        PaintBeatSlashes(canvas, FGlobalGraphics);
    PaintSymbolList(canvas, FGlobalGraphics, SymbolListGlobal, FBarPass.RepeatBar, false);
}

std::string TScoreBase::BarMarkerText(int32_t from, int32_t to) const
{
    return FSong && FSong->MetaEvents ? MarkerTextInRange(*FSong->MetaEvents, from, to) : std::string();
}
