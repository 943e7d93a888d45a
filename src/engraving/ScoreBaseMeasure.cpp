// The measuring pass: notes of every staff and voice become spacing points
// of their bar, and lyrics, verses, chord symbols and score symbols reserve
// their room.

#include "engraving/TScoreBase.h"

#include "engraving/NoteHeads.h"
#include "engraving/SpellingAgreement.h"
#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "drawing/QorCanvas.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTickerResolution.h"
#include "song/TTonartListe.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t KindLyrics = TextKindCentred;   // lyrics and verses
constexpr uint8_t KindChords = TextKindFromTick;  // chord symbols
constexpr uint8_t KindKuvelo = TextKindHalfRight; // verses of a Kuvelo staff
constexpr int FirstVerse = 1;
// Later verses reserve no room, so they have no influence on the bar's width here.
constexpr int LastMeasuredVerse = 4;
// Both gaps are added to the whole text width before it is halved, so half of each falls to either
// side.
constexpr int32_t TextGap = 10;
constexpr int32_t ChordGap = 4;

enum : uint8_t {
    symWidenLeft = 126,
    symWidenRightLarge = 127,
    symWidenRightSmall = 130,
    symCarryWidth = 137,
    symBarOptions = 138,
    symWidenRightLarge2 = 153,
    symClefChangeA = 157,
    symClefChangeB = 158,
    symPreSpaceA = 180,
    symPreSpaceB = 181,
    symPreSpaceC = 183,
};

// Staff kinds whose notes sound an octave off the written pitch.
int OctaveShift(uint8_t keyType)
{
    constexpr int Octave = 12;
    switch (keyType) {
    case 3:
    case 5:
    case 9: return Octave;
    case 4: return -Octave;
    default: return 0;
    }
}

// Entries holding just a tab or a line break have nothing to print and must not widen the bar.
bool IsLoneControlCharacter(const std::string &text)
{
    return text.size() == 1 && (text[0] == '\t' || text[0] == '\n' || text[0] == '\r');
}

// Ties go to the even multiple: on a grid of 30, tick 44 becomes 30, 45 becomes 60 and 75 becomes
// 60 as well. A grid of zero or less returns the tick unchanged rather than dividing by it.
int32_t RoundToGrid(int32_t tick, int32_t grid)
{
    if (grid <= 0)
        return tick;
    return int32_t(RoundDivHalfEven(tick, grid) * grid);
}

// Between an accidental and the head or dot before it.
constexpr int32_t AccidentalClearance = 4;
// Left of a displaced head's column an accidental moves out of its way.
constexpr int32_t DisplacedAccidentalShift = 28;

int DotsOfValue(int value)
{
    switch (value) {
    case nvDoubleDottedHalf:
    case nvDoubleDottedQuarter: return 2;
    case nvDottedWhole:
    case nvDottedHalf:
    case nvDottedQuarter:
    case nvDottedEighth:
    case nvDottedSixteenth:
    case nvDottedThirtySecond: return 1;
    default: return 0;
    }
}

// What the notes of one chord (the items from first that start at its
// tick) take sideways: the room their accidentals need before the chord
// and how far their heads and dots reach after it.
struct TChordReach {
    int32_t Before = 0;
    int32_t After = 0;
};

// The range runs from first up to but not including end. Displaced heads and bracketed signs are
// looked for first, over the whole chord, because a single one changes the room that the
// accidentals of all its notes need. An accidental reaching 20 in a chord with a displaced head
// asks for 20 + 28 + 4 = 52 before the chord.
TChordReach ChordReachOf(const TBarNoteObject &voice, int first, int end, bool lineFirstBar, int dotDistance)
{
    bool displaced = false;
    for (int i = first; i < end; ++i)
        displaced = displaced || voice.Items(i)->HeadShift != 0;
    bool wide = false;
    for (int i = first; i < end && !wide; ++i)
        wide = voice.Items(i)->IsNote() && SignInParentheses(*voice.Items(i), lineFirstBar);
    TChordReach r;
    for (int i = first; i < end; ++i) {
        const TNoteItem &item = *voice.Items(i);
        if (!item.IsNote())
            continue;
        if (item.Accidental != 0) {
            TNoteHeadItem head = HeadItemOf(item);
            head.WideColumns = wide;
            if (const int reach = AccidentalReach(head, lineFirstBar); reach > 0)
                r.Before = std::max(r.Before, reach + (displaced ? DisplacedAccidentalShift : 0) + AccidentalClearance);
        }
        const bool whole = item.ValueIndex == nvWhole || item.ValueIndex == nvDottedWhole;
        // A head shifted to the left adds nothing to the reach after the chord; a shift to the
        // right adds its full amount.
        r.After = std::max(r.After, HeadAndDotsReach(whole, DotsOfValue(item.ValueIndex), dotDistance) +
                                        std::max(0, item.HeadShift));
    }
    return r;
}

// Index of the first text at or after the tick.
int FirstTextFrom(const TStrCounterColl &texts, int32_t tick)
{
    TStrCounter *found = nullptr;
    int index = 0;
    // Searching one tick earlier makes the next entry the first of several that share the tick. A
    // result other than 2 starts at the beginning of the list.
    return texts.FindLastAtOrBefore(tick - 1, &found, index) == 2 ? index + 1 : 0;
}

} // namespace

// The offset turns ticks counted from a part's start into song ticks; global symbols pass 0. Start
// and end are compared in 64 bits, and the end is excluded, so a symbol exactly on a barline
// counts for the following bar alone.
void TScoreBase::ApplySymbols(const TGraficCollection &symbols, int32_t offset, TBarInfoObject &bar)
{
    const int64_t end = int64_t(bar.StartTick) + bar.Length;
    for (const auto &g : symbols) {
        const int64_t tick = int64_t(g->Tick) + offset;
        if (tick < bar.StartTick || tick >= end)
            continue;
        const int32_t t = int32_t(tick);
        switch (g->Char) {
        case symWidenLeft: bar.WidenLeft(); break;
        case symWidenRightLarge:
        case symWidenRightLarge2: bar.WidenRightLarge(); break;
        case symWidenRightSmall: bar.WidenRightSmall(); break;
        case symCarryWidth: bar.CopyCarryWidth(*g); break;
        case symBarOptions: {
            // The layout already decided what the bar shows; the options
            // add their numbering and the space after the bar.
            const bool clef = bar.ShowClef, meter = bar.ShowMeter, key = bar.ShowKey;
            bar.ApplyBarOptions(*g, false, false);
            bar.ShowClef = clef;
            bar.ShowMeter = meter;
            bar.ShowKey = key;
            break;
        }
        case symClefChangeA:
        case symClefChangeB:
        case symPreSpaceA:
        case symPreSpaceB:
        case symPreSpaceC: bar.AddPreSpaceAtTick(t, g->Char); break;
        default: break;
        }
    }
}

// For a printer the width comes from the reference canvas when there is one. The font must
// therefore have been set through SetTextFont, which sets it on both; otherwise the text would be
// measured in the reference canvas's previous font.
int32_t TScoreBase::MeasureText(TQOR_Canvas &canvas, const std::string &text) const
{
    TQOR_Canvas &c = canvas.GetKind() == skPrinter && FReferenceCanvas ? *FReferenceCanvas : canvas;
    return c.TextWidth(QString::fromStdString(text));
}

void TScoreBase::SetTextFont(TQOR_Canvas &canvas, const std::string &name, int32_t size, uint8_t style,
                             uint32_t colour) const
{
    const int scaled = RoundHalfEven(size * FHeaderScale);
    canvas.SetFont(QString::fromStdString(name), scaled, colour, style);
    if (canvas.GetKind() == skPrinter && FReferenceCanvas)
        FReferenceCanvas->SetFont(QString::fromStdString(name), scaled, colour, style);
}

// Takes each used voice slot of the staff through AnalyseVoice and then turns its notes and rests
// into spacing points of the bar. FVoice, FBarFlags and FAccidentals are working state that
// belongs to the slot at hand, so they are set anew for each one before the analysis.
void TScoreBase::MeasureStaffVoices(TLineStaff &staff, int barIndex, int32_t layoutBar, TBarInfoObject &bar,
                                    const TLineBarFacts &facts, uint8_t barKey)
{
    TPrintTrackObject &pt = *staff.PrintTrack;
    for (int v = 0; v < VoiceSlots; ++v) {
        if (!staff.SlotInUse(v))
            continue;
        TVoiceSlot &slot = staff.Voices[std::size_t(v)];
        // Slots may hold fewer bars than the line, and notes and flags are checked separately
        // because both are indexed below.
        if (barIndex >= slot.Notes.Count() || barIndex >= slot.Flags.Count())
            continue;
        FBarFlags = slot.Flags.Items(barIndex);
        FVoice = slot.Notes.Items(barIndex);
        // Each voice starts from the accidentals of the key, so one written in another voice of
        // the bar does not carry over into this one.
        FAccidentals[std::size_t(staff.SectionIndex)] = FKeyAccidentals[std::size_t(staff.SectionIndex)];
        const bool lower = v >= VoiceSlots / 2;
        // A first voice standing alone on its staff gets its own class; the others use their slot
        // number. The upper half of the slot numbers counts as lower.
        const int voiceClass = (v == 0 && (pt.Voices == 0 || staff.SingleVoice)) ? SingleUpperVoice : v;
        AnalyseVoice(staff, slot, barIndex, layoutBar, facts, voiceClass, pt.KeyType != KeyTypeGrand, lower, barKey);
        // The analysis may have taken over a returned bar's objects.
        FBarFlags = slot.Flags.Items(barIndex);
        FVoice = slot.Notes.Items(barIndex);
        // Proportional spacing takes no widths from the notes, but the analysis above must still
        // have run.
        if (FProportional)
            continue;
        const int count = FVoice->Count();
        TChordReach chord;
        int chordEnd = 0;
        for (int i = 0; i < count; ++i) {
            const TNoteItem *item = FVoice->Items(i);
            if (!item->IsNote() && !item->IsRest())
                continue;
            // The reach is worked out once, at the first note of a chord, and reused up to
            // chordEnd. This relies on notes with the same tick standing next to each other in the
            // voice.
            if (item->IsNote() && i >= chordEnd) {
                chordEnd = i + 1;
                while (chordEnd < count && FVoice->Items(chordEnd)->Tick == item->Tick)
                    ++chordEnd;
                chord = ChordReachOf(*FVoice, i, chordEnd, FBarInLine == 0, FGlyphContext.DotDistance);
            }
            const int32_t durationMinusOne = std::max(0, item->EndTick - item->Tick);
            int value = item->ValueIndex;
            // Values past the shortest known one are spaced like a quarter.
            if (value > nvHundredTwentyEighth)
                value = nvQuarter;
            const bool note = item->IsNote();
            const int32_t grace = note ? item->VorValue() : 0;
            // The room before the chord is passed as a negative number because it lies left of the
            // note's position. Rests pass 0 on both sides.
            bar.AddSpacePoint(item->Tick, value, false, 0, note ? -chord.Before : 0, grace, 0, durationMinusOne,
                              note ? chord.After : 0);
        }
    }
    // Has to wait until every voice of the staff has been analysed, since it compares the voices
    // in pairs.
    if (pt.Voices != 0 && !staff.SingleVoice)
        ArrangeStaffVoices(staff, barIndex, bar);
}

// The slots fall into two halves, and only neighbours within a half are compared: with eight slots
// that would be 0-1, 1-2, 2-3 and 4-5, 5-6, 6-7, but not 3-4.
void TScoreBase::ArrangeStaffVoices(TLineStaff &staff, int barIndex, TBarInfoObject &bar)
{
    constexpr int PartVoices = VoiceSlots / 2;
    for (int first : {0, PartVoices}) {
        for (int v = first; v + 1 < first + PartVoices; ++v) {
            TVoiceSlot &upper = staff.Voices[std::size_t(v)];
            TVoiceSlot &lower = staff.Voices[std::size_t(v + 1)];
            if (!staff.SlotInUse(v) || !staff.SlotInUse(v + 1) || barIndex >= upper.Notes.Count() ||
                barIndex >= lower.Notes.Count())
                continue;
            MarkSharedHeadsInBar(*upper.Notes.Items(barIndex), *lower.Notes.Items(barIndex));
        }
        // A head the first voice shares with a longer or shorter note of the
        // second needs room after it for the pair.
        const TVoiceSlot &main = staff.Voices[std::size_t(first)];
        // HeadLink is read after the pairs of this half have been marked. Proportional bars keep
        // the marks but get no extra space.
        if (FProportional || !staff.SlotInUse(first) || barIndex >= main.Notes.Count())
            continue;
        for (const auto &item : *main.Notes.Items(barIndex))
            if (item->IsNote() && item->HeadLink != HeadLinkNone)
                bar.AddPostSpaceAtTick(item->Tick);
    }
}

// Collects the notes sounding in the bar from the parts of all staves except note map ones.
// MeasureBars calls it ahead of its staff loop, so the first staff analysed already has the notes
// of the last one at hand. The agreement object is created on first use and then restarted for
// each bar.
void TScoreBase::GatherBarSonority(const TLineVoices &voices, const TBarInfoObject &bar)
{
    if (!FAgreement)
        FAgreement = std::make_shared<TSpellingAgreement>();
    FAgreement->BeginBar(bar.StartTick, CheckedAdd(bar.StartTick, bar.Length));
    for (const TLineStaff &staff : voices.Staves) {
        const TPrintTrackObject &pt = *staff.PrintTrack;
        if (pt.KeyType == KeyTypeNoteMap)
            continue;
        if (const TPart *part = PartOfBar(pt, bar.StartTick); part && part->Notes)
            FAgreement->AddPartNotes(*part->Notes, part->PartStart);
    }
}

// Works in two stages for each bar. First all staves add their notes and symbols to the spacing
// points; then, once the point widths are known, verses, lyrics and chord symbols each reserve
// room in a round of their own. Nothing happens without bar infos, score data or a main section,
// and bar numbers not found in the line are skipped.
void TScoreBase::MeasureBars(TQOR_Canvas &canvas, int32_t firstBar, TPageLineObject &line, int32_t lastBar)
{
    if (!line.BarInfos || !FScoreData || !MainSection())
        return;
    TLineVoices &voices = VoicesOf(line);
    TBarInfoColl &bars = *line.BarInfos;
    const TPrintSectionData &section = *MainSection();
    const bool chordFont = ChordSymbolFontOn();
    const bool german = GermanChordNamesOn();
    const int32_t textGap = int32_t(std::trunc(TextGap * FHeaderScale));
    const int32_t chordGap = int32_t(std::trunc(ChordGap * FHeaderScale));
    const int32_t sixtyFourth = TickerResolution().SixtyFourth;
    for (int32_t b = firstBar; b <= lastBar; ++b) {
        int index = -1;
        for (int i = 0; i < bars.Count(); ++i)
            if (bars.Items(i)->BarNumber == b) {
                index = i;
                break;
            }
        // The bars of the line and the facts in voices.Bars are matched by index, so an index
        // beyond either list cannot be used.
        if (index < 0 || index >= int(voices.Bars.size()))
            continue;
        TBarInfoObject &bar = *bars.Items(index);
        const TLineBarFacts &facts = voices.Bars[std::size_t(index)];
        FBarInfo = &bar;
        FFirstMeasuredBar = b == firstBar;
        FBarShowsKey = bar.ShowKey;
        // Points and texts of an earlier measuring are dropped, or they would add up when a line
        // is measured again.
        bar.Points.Clear();
        bar.TextItems.Clear();
        // 0 marks the first bar of the line, 1 the last and 2 those between. A line with a single
        // bar counts as first.
        FBarInLine = index == 0 ? 0 : (index == bars.Count() - 1 ? 1 : 2);
        if (index == 0)
            bar.ShowClef = true;
        bool anyLyrics = false, anyChords = false, anyVerses = false;
        bool chordSharps = true;
        int32_t chordTranspose = 0;
        uint8_t lastKind = 0;
        std::vector<std::pair<TLineStaff *, TPart *>> verseStaves;
        GatherBarSonority(voices, bar);
        for (int s = 0; s < int(voices.Staves.size()); ++s) {
            TLineStaff &staff = voices.Staves[std::size_t(s)];
            TPrintTrackObject &pt = *staff.PrintTrack;
            FStaffIndex = staff.SectionIndex;
            const uint8_t key = TransposeKeyIndex(facts.Key, pt.Transpose, pt.Enharm);
            // Bars that show no key keep the accidentals set by an earlier bar. The first measured
            // bar has none to rely on, so it sets them even when it shows no key.
            if (FKeys && (bar.ShowKey || FFirstMeasuredBar))
                SetKeyAccidentals(FKeyAccidentals[std::size_t(staff.SectionIndex)], staff.SectionIndex, key);
            // Written only when it changes: engines measuring one layout
            // on several threads set the same value.
            if (const int32_t absTrans = CheckedAdd(pt.Transpose, OctaveShift(pt.KeyType)); pt.AbsTrans != absTrans)
                pt.AbsTrans = absTrans;
            MeasureStaffVoices(staff, index, b, bar, facts, key);
            TPart *part = PartOfBar(pt, bar.StartTick);
            if (pt.Lyrics)
                anyLyrics = true;
            // The chord symbols come from one list for the whole score and are measured once, so
            // the first staff that shows them settles spelling and transposition for the bar.
            if (pt.Chords && !anyChords) {
                anyChords = true;
                chordSharps = KeyUsesSharps(key);
                chordTranspose = pt.AbsTrans;
            }
            if (pt.Strophen) {
                anyVerses = true;
                verseStaves.emplace_back(&staff, part);
            }
            if (pt.TrackGraficList)
                ApplySymbols(*pt.TrackGraficList, part ? part->PartStart : 0, bar);
            // After the loop this holds the kind of the last staff, which ComputePointWidths
            // receives.
            lastKind = pt.KeyType;
        }
        // Proportional bars need neither point widths nor room for texts, and they skip the global
        // symbols too. In the endless line view the first bar measured is set off by the width of
        // the header.
        if (FProportional) {
            if (FViewMode == vkEndlessLine && FFirstMeasuredBar)
                bar.LeftOffset = FHeaderWidth;
            continue;
        }
        // Must follow the staff loop, because it needs the points of all staves, and precede the
        // texts, which are fitted to the finished points.
        bar.ComputePointWidths(lastKind);
        const int64_t barEnd = int64_t(bar.StartTick) + bar.Length;
        auto inBar = [&](int32_t tick) { return tick >= bar.StartTick && tick < barEnd; };
        // Ends one round of texts. Clearing the items keeps the next row, which stands at another
        // height, from being pushed apart by this one.
        auto merge = [&bar] {
            bar.FitTextItems();
            bar.TextItems.Clear();
        };
        if (anyVerses && FViewMode != vkBandSheet) {
            const TSectionFont &f = section.LyricsFont;
            SetTextFont(canvas, f.Name, f.Size, f.Style, FColorText);
            // The verse is the outer loop, so texts of the same verse from all staves are fitted
            // together while different verses stay independent.
            for (int verse = FirstVerse; verse <= LastMeasuredVerse; ++verse) {
                for (auto &[staff, part] : verseStaves) {
                    if (!part || !part->Lyrics)
                        continue;
                    const TStrCounterColl &texts = *part->Lyrics;
                    // Verse ticks count from the part's start, hence the subtraction for the
                    // search and the addition below. Breaking off at the bar's end relies on the
                    // list being sorted by tick.
                    for (int i = FirstTextFrom(texts, bar.StartTick - part->PartStart); i < texts.Count(); ++i) {
                        const TStrCounter *t = texts.Items(i);
                        const int64_t tick = int64_t(t->Tick) + part->PartStart;
                        if (tick >= barEnd)
                            break;
                        if (t->Verse != verse || tick < bar.StartTick)
                            continue;
                        // Half the width with its gap is reserved: a text 50 wide and a gap of 10
                        // give 30.
                        const int32_t room = (MeasureText(canvas, t->GetPlainText()) + textGap) / 2;
                        if (room >= 1)
                            bar.ReserveSpaceAtTick(int32_t(tick), room,
                                                   staff->PrintTrack->Kuvelo ? KindKuvelo : KindLyrics);
                    }
                }
                merge();
            }
        }
        if (anyLyrics && FLyrics) {
            const TSectionFont &f = section.KaraokeFont;
            SetTextFont(canvas, f.Name, f.Size, f.Style, FColorText);
            // The search begins a sixty-fourth early because rounding can move a text into the
            // bar. On a grid of 30 and with a bar starting at 960, a text at 950 rounds to 960 and
            // belongs here, so inBar tests the rounded tick.
            for (int i = FirstTextFrom(*FLyrics, bar.StartTick - sixtyFourth); i < FLyrics->Count(); ++i) {
                const TStrCounter *t = FLyrics->Items(i);
                const int32_t rounded = RoundToGrid(t->Tick, sixtyFourth);
                if (rounded >= barEnd)
                    break;
                if (!inBar(rounded) || IsLoneControlCharacter(t->Text))
                    continue;
                const int32_t room = (MeasureText(canvas, t->GetPlainText()) + textGap) / 2;
                if (room >= 1)
                    bar.ReserveSpaceAtTick(t->Tick, room, KindLyrics);
            }
            merge();
        }
        if (anyChords && FChordTexts) {
            const TSectionFont &f = section.ChordFont;
            // Without a chord symbol font the names are printed in the music font, so name and
            // style are switched together; the size stays that of the chord font.
            const std::string name = chordFont ? f.Name : section.MFonts;
            SetTextFont(canvas, name, f.Size, chordFont ? f.Style : section.MFontStyle, FColorLyrics);
            for (int i = FirstTextFrom(*FChordTexts, bar.StartTick - sixtyFourth); i < FChordTexts->Count(); ++i) {
                const TStrCounter *t = FChordTexts->Items(i);
                const int32_t tick = RoundToGrid(t->Tick, sixtyFourth);
                if (tick >= barEnd)
                    break;
                if (!inBar(tick) || !ChordRowNamesAChord(*t, german))
                    continue;
                // The name is measured as it will be shown, since transposing can change its
                // length, for example from "C" to "C#".
                const std::string shown =
                    TransposeChordText(t->Text, t->Attributes.get(), chordTranspose, chordSharps, german, false);
                const int32_t room = (MeasureText(canvas, shown) + chordGap) / 2;
                if (room >= 1)
                    bar.ReserveSpaceAtTick(tick, room, KindChords);
            }
            merge();
        }
        // These ticks already count from the start of the song, so no part offset is added.
        if (FGlobalGraphics)
            ApplySymbols(*FGlobalGraphics, 0, bar);
    }
}

// Measures a whole line again after a change. The order matters: the bars are reset and the voices
// refilled before MeasureBars reads them, and the widths are restored last, once the new measuring
// is complete. A line without bars is left untouched.
void TScoreBase::RemeasureLine(TQOR_Canvas &canvas, TPageLineObject &line)
{
    if (!line.BarInfos || line.BarInfos->Empty())
        return;
    line.BarInfos->ResetBars();
    TLineVoices &voices = VoicesOf(line);
    // The notes are read from the song again: the items of the last
    // measuring may show events an edit has deleted since, and must not be
    // read once more.
    voices.ClearVoiceObjects();
    // The bars are added in the order of voices.Bars, which keeps each slot's bar index in step
    // with the index MeasureBars uses.
    for (const TLineBarFacts &bar : voices.Bars)
        AddVoiceObjects(voices, SongBarFacts(bar.SongBar), 0);
    FLastBar = CountLayoutBars();
    // Ticks are clamped against FCurrentLine elsewhere, so it has to point to this line before the
    // measuring starts.
    FCurrentLine = &line;
    MeasureBars(canvas, line.BarInfos->FirstBarNumber(), line, line.BarInfos->LastBarNumber());
    line.BarInfos->RestoreWidths();
}
