// The lyric and chord rows of a bar: syllables centred on their notes with
// hyphens between joined syllables, chord names left of their beat.

#include "engraving/ScoreSymbols.h"
#include "engraving/ScoreTexts.h"
#include "engraving/TScoreBase.h"

#include "base/CheckedMath.h"
#include "base/NotationFontRecords.h"
#include "scorelayout/ChordNameMarks.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/ui/GuitarDiagram.h"
#include "song/TGraficCollection.h"
#include "song/TStrCounterColl.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

int ScoreBaseTextRowsT(double v) { return TruncToInt(v); }
int ScoreBaseTextRowsR(double v) { return RoundHalfEven(v); }

constexpr int ModeLyrics = 0;
constexpr int ChordEndingShift = 26; // right of an ending bracket at the bar start
constexpr int ChordLeftShift = 13;
constexpr double ChordCentreShare = 0.18;
constexpr int SyllableIndent = 4;
constexpr int MinimumGap = 2;
constexpr char Joiner = '_';
// A chord-sheet name the band cannot read: red, with a question mark.
constexpr TColor UnreadableChordColour = 0x0000C0;
constexpr char UnreadableChordMark = '?';
const QString Ellipsis = QString(QChar(0x2026));

// Chord diagrams: the name stands over the grid, the narrow grids ("%"
// and "&") nearer the diagram's left edge.
constexpr uint8_t NarrowGrid = '%';
constexpr uint8_t NarrowGridHigher = '&';
constexpr int DiagramNameNarrow = 25;
constexpr int DiagramNameWide = 45;
constexpr int DiagramDrop = 110; // below the name's text height

// The band sheet's check mark of a chord the chord sheet lacks.
constexpr TColor BandCheckPen = 0x008000;
constexpr TColor BandCheckBrush = 0x00FF00;
constexpr int BandCheckSize = 4;
constexpr int BandBeats = 4;
constexpr TColor Black = 0x000000, White = 0xFFFFFF;
constexpr int ScoreBaseTextRowsTransparentBackground = 1;

int32_t SnapTick(int32_t tick)
{
    const int32_t grid = TickerResolution().SixtyFourth;
    if (grid <= 0)
        return tick;
    return int32_t(RoundDivHalfEven(tick, grid) * grid);
}

bool StartsRaisedClass(const std::string& text)
{
    const char c = text.empty() ? '\0' : text.front();
    return (c >= '1' && c <= '9') || (c >= 'a' && c <= 'z');
}

void ReplaceFirst(std::string& text, char from, char to)
{
    if (const auto p = text.find(from); p != std::string::npos)
        text[p] = to;
}

void RemoveAll(std::string& text, char c) { std::erase(text, c); }

// The text of an event as the row draws it; bracketed texts are underlined.
struct TRowText {
    std::string Text;
    bool Bracketed = false;
    bool Raised = false;
};

void TakeBracket(TRowText& t)
{
    t.Bracketed = true;
    t.Text.erase(0, 1);
    if (const auto p = t.Text.find(' '); p != std::string::npos)
        t.Text.erase(p, 1);
}

bool IsPlainNeighbour(const TStrCounterColl& list, int index)
{
    if (index < 0 || index >= list.Count())
        return false;
    const int other = index + 1 < list.Count() ? index + 1 : index - 1;
    if (other < 0)
        return false;
    const TStrCounter& n = *list.Items(other);
    return n.Tick == list.Items(index)->Tick && !n.HasAtCode();
}

TRowText LyricText(const TStrCounterColl& list, int index, const TPrintTrackObject& track)
{
    TRowText t;
    t.Text = list.Items(index)->GetPlainText();
    if (IsSingleControlChar(t.Text))
        t.Text.clear();
    if (!t.Text.empty() && track.WithHarmFont && IsPlainNeighbour(list, index)) {
        const bool layoutRule = track.HarmonicaLayout && !track.HarmonicaLayoutOption();
        t.Raised = layoutRule ? !StartsRaisedClass(t.Text) : StartsRaisedClass(t.Text);
    }
    if (track.WithHarmFont && !t.Text.empty() && t.Text.front() == '[')
        TakeBracket(t);
    return t;
}

// Text events of a file land in the chord list too ("Piano", "Created
// by ..."): only a text that parses as a chord is spelt as one.
bool IsChordName(const std::string& text, bool german)
{
    std::string name = StripChordVariantSuffix(text);
    ChordRecord record;
    return ParseChordName(record, name, german) && !record.NoChord;
}

// A chord sheet is all chords: a text of its chord row that does not parse
// is a name the band cannot read, and says so where it stands.
bool UnreadableSheetChord(const std::string& text, bool german)
{
    std::string name = StripChordVariantSuffix(text);
    ChordRecord record;
    return !name.empty() && !IsNoChordMark(name) && !ParseChordName(record, name, german);
}

// The text cut to the width, with an ellipsis where it was cut; empty
// when not even the ellipsis fits.
QString CutToWidth(TQOR_Canvas& c, const QString& text, int32_t width)
{
    if (c.TextWidth(text) <= width)
        return text;
    QString cut = text;
    while (!cut.isEmpty()) {
        cut.chop(1);
        if (c.TextWidth(cut.trimmed() + Ellipsis) <= width)
            return cut.trimmed() + Ellipsis;
    }
    return {};
}

TRowText ChordText(const TStrCounter& e)
{
    TRowText t;
    t.Text = e.GetPlainText();
    if (IsNoChordMark(t.Text))
        return t; // "N.C." keeps its points
    if (!t.Text.empty() && t.Text.front() != '.') {
        ReplaceFirst(t.Text, '.', ' ');
        ReplaceFirst(t.Text, '\t', ' ');
    }
    if (!t.Text.empty() && t.Text.front() == '[')
        TakeBracket(t);
    return t;
}

} // namespace

struct TScoreBase::TTextRow {
    TQOR_Canvas& Canvas;
    const TStrCounterColl& Texts;
    int32_t FontSize;
    int32_t YOffset;
    bool Lyrics;
    int32_t LastTick; // the bar's last tick
    int32_t LastX;
    // The font of the event being drawn, for the measuring surface.
    QString FontName = {};
    int32_t FontHeight = 0;
    uint8_t FontStyle = 0;

    void SetFont(const std::string& name, int32_t height, TColor colour, uint8_t style)
    {
        FontName = QString::fromStdString(name);
        FontHeight = height;
        FontStyle = style;
        Canvas.SetFont(FontName, height, colour, style);
    }
};

bool TScoreBase::ChordRowNamesAChord(const TStrCounter& text, bool german)
{
    return IsChordName(ChordText(text).Text, german);
}

int TScoreBase::FirstEventInBar(const TStrCounterColl& list, int32_t barStart, int32_t lastTick) const
{
    // The list keeps tick order and snapping keeps it too: every bar of a
    // long song looks its first text up by halving, not from the song's start.
    int lo = 0, hi = list.Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (SnapTick(list.Items(mid)->Tick) < barStart)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == list.Count())
        return -1;
    return SnapTick(list.Items(lo)->Tick) < lastTick ? lo : -1;
}

bool TScoreBase::HasPlainNeighbour(const TStrCounterColl& list, int index) const
{
    return IsPlainNeighbour(list, index);
}

void TScoreBase::DrawTextRow(TQOR_Canvas& c, const TStrCounterColl* texts, int32_t fontSize, int32_t yOffset, int mode)
{
    if (!texts || !FBarPass.Track || !FBarInfo)
        return;
    const bool lyrics = mode == ModeLyrics;
    c.SetTextAlign(lyrics ? TA_CENTER | TA_TOP : TA_LEFT | TA_TOP);
    c.SetBrushStyle(bsSolid);
    c.SetBkMode(1);
    const int32_t last = CheckedAdd(FBarPass.BarStart, FBarPass.BarLength) - 1;
    const int first = FirstEventInBar(*texts, FBarPass.BarStart, last);
    if (first < 0)
        return;
    TTextRow row{c, *texts, fontSize, yOffset, lyrics, last, 0};
    // The chord row runs on from bar to bar of a staff's line; it starts
    // anew on another line or staff, and when a line is painted again.
    const int barIndex = FCurrentLine && FCurrentLine->BarInfos ? FCurrentLine->BarInfos->IndexOf(FBarInfo) : -1;
    if (FChordRow.Line != FCurrentLine || FChordRow.Track != FBarPass.Track || barIndex <= FChordRow.BarIndex)
        FChordRow = {FCurrentLine, FBarPass.Track, barIndex, std::numeric_limits<int32_t>::min()};
    FChordRow.BarIndex = barIndex;
    for (int i = first; i < texts->Count(); ++i) {
        if (SnapTick(texts->Items(i)->Tick) > last)
            break;
        DrawRowEvent(row, i);
    }
}

void TScoreBase::DrawRowEvent(TTextRow& row, int index)
{
    TQOR_Canvas& c = row.Canvas;
    TStrCounter& e = *row.Texts.Items(index);
    const TPrintTrackObject& track = *FBarPass.Track;
    const double F = FScale;
    const double G = FBarPass.GlyphScale;
    e.Work1 = 0; // the syllable's lift
    TRowText t = row.Lyrics ? LyricText(row.Texts, index, track) : ChordText(e);
    if (t.Text.empty())
        return;

    int32_t x = FBarPass.LineX + ScoreBaseTextRowsT(FBarInfo->TickToX(e.Tick, FProportional) * F);
    int32_t dx = 0, dy = 0;
    e.GetDeltaXY(FLayoutIndex, dx, dy);
    dx = dx ? ScoreBaseTextRowsR(dx * F) : 0;
    dy = dy ? ScoreBaseTextRowsR(dy * F) : 0;
    const int32_t baseY = FBarPass.StaffY + ScoreBaseTextRowsT(row.YOffset * G);
    const bool chordName = !row.Lyrics && IsChordName(t.Text, FBarPass.GermanNames);
    const bool noChordMark = !row.Lyrics && IsNoChordMark(t.Text);
    const bool unreadable =
        !row.Lyrics && !chordName && FViewMode == vkBandSheet && UnreadableSheetChord(t.Text, FBarPass.GermanNames);
    if (unreadable)
        t.Text += UnreadableChordMark;
    if (chordName) {
        t.Text = TransposeChordText(t.Text, e.Attributes.get(), track.AbsTrans, FBarPass.SharpKey, FBarPass.GermanNames,
                                    false);
        if (FViewMode == vkPage && SnapTick(e.Tick) == FBarPass.BarStart && FGlobalGraphics &&
            FindBarSymbolAtTick(*FGlobalGraphics, FBarPass.BarStart))
            dx += ScoreBaseTextRowsR(ChordEndingShift * F);
    }
    if (!track.WithHarmFont && row.LastX + MinimumGap >= x)
        x += MinimumGap;

    const TColor colour = e.Marked ? MarkedSymbolColour : FColorLyrics;
    if (!row.Lyrics && track.GitCH) {
        if (const uint8_t kind = ChordDiagramKind(e.Text); kind != 0) {
            UseChordFont(row, t.Bracketed, colour);
            DrawChordDiagram(row, e, t.Text, kind, x + dx, baseY + dy, colour);
            if (const TPrintSectionData* section = MainSection())
                c.SetFontName(QString::fromStdString(section->MFonts));
            row.LastX = x;
            return;
        }
    }
    bool hyphens = true;
    // The chord font draws some characters as signs ("?" is a note, "o" the
    // diminished circle): a name it cannot read stands as typed, in the
    // row's text font.
    if (chordName || noChordMark)
        UseChordFont(row, t.Bracketed, colour);
    else if (unreadable)
        UsePlainRowFont(row, t.Bracketed, e.Marked ? colour : UnreadableChordColour);
    else if (!row.Lyrics)
        UsePlainRowFont(row, t.Bracketed, colour);
    else
        x = UseLyricFont(row, t.Bracketed, colour, x, hyphens);

    if (!row.Lyrics) {
        if (FViewMode == vkBandSheet)
            DrawBandCheck(c, e.Tick, x + dx, baseY + dy);
        DrawChordRowText(row, index, QString::fromStdString(t.Text), x, dx, baseY + dy,
                         chordName || noChordMark || unreadable);
    } else {
        DrawSyllable(row, index, t.Text, t.Raised, x, dx, baseY + dy, colour, hyphens);
    }
    if (const TPrintSectionData* section = MainSection())
        c.SetFontName(QString::fromStdString(section->MFonts));
    row.LastX = x;
}

// A text of the chord row stands left of its beat by a share of its width,
// never over the text before it, and within the line: a plain text ends
// where the next text of the line begins; a chord name at the line's end
// moves left as far as the text before it allows, and what still does not
// fit runs on into the margin: a name is never cut, a cut one ("Am(")
// would read as another chord or as a fault that is not there.
void TScoreBase::DrawChordRowText(TTextRow& row, int index, const QString& text, int32_t x, int32_t dx, int32_t y,
                                  bool chordName)
{
    TQOR_Canvas& c = row.Canvas;
    const double F = FScale;
    const int32_t space = c.TextWidth(QStringLiteral(" "));
    const int32_t width = c.TextWidth(text);
    int32_t leftmost = FBarPass.LineX;
    if (FChordRow.Right != std::numeric_limits<int32_t>::min())
        leftmost = std::max(leftmost, FChordRow.Right + space);
    int32_t left = x - ScoreBaseTextRowsR(ChordLeftShift * F) + dx - ScoreBaseTextRowsR(ChordCentreShare * width);
    left = std::max(left, leftmost);
    int32_t right = LineRightX();
    if (!chordName)
        right = std::min(right, NextRowTextX(row, index) - space);
    else if (left + width > right)
        left = std::max(right - width, leftmost);
    const QString shown = chordName ? text : CutToWidth(c, text, right - left);
    if (shown.isEmpty())
        return;
    c.SetTextAlign(TA_LEFT | TA_TOP);
    c.TextOut(left, y, shown);
    FChordRow.Right = left + c.TextWidth(shown);
}

int32_t TScoreBase::LineRightX() const
{
    if (!FCurrentLine || !FCurrentLine->BarInfos || FCurrentLine->BarInfos->Empty())
        return std::numeric_limits<int32_t>::max();
    const TBarInfoObject& last = *FCurrentLine->BarInfos->Last();
    return FBarPass.LineX + ScoreBaseTextRowsT((int64_t(last.XStart) + last.TotalWidth) * FScale);
}

// Where the next text of a later tick stands in the line (texts of one
// tick follow each other up to there), the line's end when it stands in a
// later line.
int32_t TScoreBase::NextRowTextX(const TTextRow& row, int index) const
{
    if (!FCurrentLine || !FCurrentLine->BarInfos)
        return LineRightX();
    const int32_t own = SnapTick(row.Texts.Items(index)->Tick);
    int next = index + 1;
    while (next < row.Texts.Count() && SnapTick(row.Texts.Items(next)->Tick) == own)
        ++next;
    if (next >= row.Texts.Count())
        return LineRightX();
    const int32_t tick = SnapTick(row.Texts.Items(next)->Tick);
    TBarInfoObject* bar = FCurrentLine->BarInfos->FindBarAtTick(tick);
    if (!bar)
        return LineRightX();
    return FBarPass.LineX + ScoreBaseTextRowsT(bar->TickToX(tick, FProportional) * FScale) -
           ScoreBaseTextRowsR(ChordLeftShift * FScale);
}

void TScoreBase::UsePlainRowFont(TTextRow& row, bool bracketed, TColor colour)
{
    const TPrintSectionData* section = MainSection();
    if (!section)
        return;
    const uint8_t underline = bracketed ? fsUnderline : 0;
    row.SetFont(section->MFonts, ScoreBaseTextRowsT(row.FontSize * FBarPass.GlyphScale), colour,
                uint8_t(section->MFontStyle | underline));
}

void TScoreBase::DrawChordDiagram(TTextRow& row, const TStrCounter& e, const std::string& name, uint8_t kind, int32_t x,
                                  int32_t y, TColor colour)
{
    TQOR_Canvas& c = row.Canvas;
    const double G = FBarPass.GlyphScale;
    const QString shown = QString::fromStdString(name);
    const bool narrow = kind == NarrowGrid || kind == NarrowGridHigher;
    c.SetTextAlign(TA_CENTER | TA_TOP);
    c.TextOut(x + ScoreBaseTextRowsR((narrow ? DiagramNameNarrow : DiagramNameWide) * G), y, shown);
    const int32_t gridY = y + c.TextHeight(shown) + ScoreBaseTextRowsT(DiagramDrop * G);
    DrawGuitarDiagram(c, x, gridY, G, colour, std::string(), 0, kind, e.Text);
}

// A chord of the score that the chord sheet does not hold on its beat.
void TScoreBase::DrawBandCheck(TQOR_Canvas& c, int32_t tick, int32_t x, int32_t y)
{
    if (!FBandChordBeats || FBarPass.BandBar == NoBandBar)
        return;
    const int beats = FBandChordBeats(FBarPass.BandBar);
    const int32_t quarter = TickerResolution().Quarter;
    if (beats < 0 || quarter <= 0)
        return;
    const int32_t beat = (tick - FBarPass.BarStart) / quarter;
    if (beat < 0 || beat >= BandBeats || (beats & (1 << beat)))
        return;
    c.SetPen(1, psSolid, BandCheckPen);
    c.SetBrush(bsSolid, BandCheckBrush);
    c.Rectangle(x, y, x + BandCheckSize, y + BandCheckSize);
    c.SetPen(1, psSolid, Black);
    c.SetBrush(bsSolid, White);
    c.SetBkMode(ScoreBaseTextRowsTransparentBackground);
}

void TScoreBase::UseChordFont(TTextRow& row, bool bracketed, TColor colour)
{
    const int32_t height = ScoreBaseTextRowsT(row.FontSize * FBarPass.GlyphScale);
    const uint8_t underline = bracketed ? fsUnderline : 0;
    if (FBarPass.ChordFont) {
        row.SetFont(ChordFontSetting.Name, height, colour, underline);
    } else if (const TPrintSectionData* section = MainSection()) {
        row.SetFont(section->MFonts, height, colour, uint8_t(section->MFontStyle | underline));
    }
}

int32_t TScoreBase::UseLyricFont(TTextRow& row, bool bracketed, TColor colour, int32_t x, bool& hyphens)
{
    const int32_t size = row.FontSize;
    const TPrintSectionData* section = MainSection();
    if (!section)
        return x;
    const double G = FBarPass.GlyphScale;
    const TPrintTrackObject& track = *FBarPass.Track;
    auto use = [&](const TSectionFont& f, int32_t height, uint8_t extraStyle) {
        row.SetFont(f.Name, height, colour, uint8_t(f.Style | extraStyle));
    };
    if (!track.WithHarmFont) {
        use(section->KaraokeFont, ScoreBaseTextRowsT(size * G), 0);
        return x;
    }
    // Accordion rows: the text stands a third of its size right of the note.
    hyphens = false;
    const int32_t shift = ScoreBaseTextRowsT(size / 3.0 * FScale);
    if (bracketed) {
        use(section->HarmFont, ScoreBaseTextRowsT(section->HarmFont.Size * G), fsUnderline);
        return x;
    }
    const TSectionFont& f = track.KeyType == 0 ? section->AccordionFont : section->HarmFont;
    use(f, ScoreBaseTextRowsT(f.Size * G), 0);
    return x + shift;
}

// Hyphen lengths and strokes follow the row's font size.
void TScoreBase::DrawSyllable(TTextRow& row, int index, const std::string& text, bool raised, int32_t x, int32_t dx,
                              int32_t y, TColor colour, bool hyphens)
{
    TQOR_Canvas& c = row.Canvas;
    TStrCounter& e = *row.Texts.Items(index);
    const double F = FScale;
    std::string plain = text;
    const bool joins = hyphens && plain.find(Joiner) != std::string::npos;
    if (hyphens)
        RemoveAll(plain, Joiner);
    const QString shown = QString::fromStdString(plain);
    const int u = c.TextHeight(shown);
    const int hyphen = ScoreBaseTextRowsR(row.FontSize / 1.5 * F);
    const int stroke = ScoreBaseTextRowsR(row.FontSize / 15.0 * F);
    const int lift = raised ? -ScoreBaseTextRowsR((u + FLineWidths.PressH * F) * 0.8) : 0;
    e.Work1 = lift;
    const int yH = y + lift + ScoreBaseTextRowsR(u / 1.8);
    const int left = x + dx;
    if (hyphens && plain == "-") {
        c.DrawLineWidth(left - hyphen / 2, yH, left + hyphen / 2, yH, colour, stroke);
        return;
    }
    if (plain.empty())
        return;
    const int textY = c.GetKind() == skSVG ? y + lift + ScoreBaseTextRowsR(u / 1.3) : y + lift;
    c.TextOut(left + ScoreBaseTextRowsR(SyllableIndent * F), textY, shown);
    if (!hyphens)
        return;
    TQOR_Canvas& m = MeasuringCanvas(row);
    if (index > 0)
        DrawJoiningHyphen(row, index, m, left + ScoreBaseTextRowsR(SyllableIndent * F) - m.TextWidth(shown) / 2, yH,
                          hyphen, stroke, colour);
    if (joins && FBarInLine == 1 && index + 1 < row.Texts.Count() && row.Texts.Items(index + 1)->Tick > row.LastTick) {
        const int w = m.TextWidth(shown + QLatin1Char(' ')) / 2;
        const int start = left + ScoreBaseTextRowsR(SyllableIndent * F) + w;
        c.DrawLineWidth(start, yH, start + hyphen, yH, colour, stroke);
    }
}

void TScoreBase::DrawJoiningHyphen(TTextRow& row, int index, TQOR_Canvas& m, int32_t l, int32_t yH, int hyphen,
                                   int stroke, TColor colour)
{
    const TStrCounter& p = *row.Texts.Items(index - 1);
    if (p.Text.find(Joiner) == std::string::npos || !FCurrentLine || !FCurrentLine->BarInfos ||
        p.Tick < FCurrentLine->StartTick)
        return;
    std::string before = p.GetPlainText();
    RemoveAll(before, Joiner);
    const int32_t q = FBarPass.LineX + ScoreBaseTextRowsR(FCurrentLine->BarInfos->TickToX(p.Tick) * FScale) +
                      m.TextWidth(QString::fromStdString(before + ' ')) / 2;
    int length = hyphen;
    if (l - q < 2 * hyphen)
        length = ScoreBaseTextRowsR((l - q) / 2.0);
    const int start = q < l ? q + (l - q) / 2 - ScoreBaseTextRowsR(length / 2.0) : q;
    row.Canvas.DrawLineWidth(start, yH, start + length, yH, colour, stroke);
}

// Printers measure on the reference surface when one is set, with the
// font the row uses.
TQOR_Canvas& TScoreBase::MeasuringCanvas(TTextRow& row)
{
    if (row.Canvas.GetKind() != skPrinter || !FReferenceCanvas)
        return row.Canvas;
    FReferenceCanvas->SetFont(row.FontName, row.FontHeight, 0, row.FontStyle);
    return *FReferenceCanvas;
}
