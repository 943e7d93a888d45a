// Line layout: which bars form a line, the room each bar's header and end
// need, and how the line is fitted to the usable width.

#include "engraving/TScoreBase.h"

#include "base/CheckedMath.h"
#include "base/QorErrors.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TScoreData.h"
#include "song/NotationTables.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTonartListe.h"
#include "song/TTrackHeader.h"

#include <algorithm>

namespace {

constexpr uint8_t LineBreakCode = 160;
constexpr int32_t StripEndSpace = -12;
constexpr int32_t LowestEndSpace = -100;
constexpr int32_t CourtesyKeyGap = 28;
constexpr int32_t WideMeterExtra = 10;
constexpr int WideMeterFirst = 10;
constexpr int SmallLastLineBars = 4;
// Fails the keep >= 1 test in LayoutLine, so a line that never filled up loses no bar.
constexpr int32_t NoNumberToKeep = -1;

bool IsKeylessKind(uint8_t keyType) { return keyType == KeyTypeNoteMap || keyType == KeyTypeAccordion; }

struct TSpacingValues {
    int32_t S0, S1, S2, S3;
};
TSpacingValues Spacing() { return {LineLength(0), LineLength(1), LineLength(2), LineLength(3)}; }

} // namespace

int32_t TScoreBase::LayoutWidthInUnits() const
{
    // A scale of 0 or less counts as 1, which avoids a division by zero. A width of 1000 at scale
    // 0.5 gives 2000 units.
    const double scale = FScale > 0 ? FScale : 1.0;
    return RoundHalfEven(FLineWidth / scale);
}

// Walks the meter regions until one starts after songBar, which requires ascending FirstNum; a bar
// before the first region takes that region's meter. Without meters the default applies and bar 3
// starts at 2 * whole.
TScoreBase::TSongBarFacts TScoreBase::SongBarFacts(int32_t songBar) const
{
    TSongBarFacts f;
    f.SongBar = songBar;
    const int32_t whole = TickerResolution().Whole;
    if (FMeters && !FMeters->Empty()) {
        // Read only: the list's bar cursor belongs to the song's editors.
        const TTaktArtFeld *region = FMeters->First();
        for (const auto &r : *FMeters) {
            if (r->FirstNum > songBar)
                break;
            region = r.get();
        }
        f.MeterWord = region->Meter();
        f.Grouping = region->Aufteilung;
        f.StartTick = FMeters->BarToTick(songBar);
    } else {
        f.MeterWord = DefaultMeter;
        f.StartTick = CheckedMul(std::max(songBar - 1, 0), whole);
    }
    const int den = std::max<int>(1, MeterDenominator(f.MeterWord));
    // The division comes first and drops remainders: with whole = 3840, a 6/8 bar lasts 6 * 480 =
    // 2880 ticks. A denominator of 0 is treated as 1.
    f.Length = CheckedMul<int32_t>(MeterNumerator(f.MeterWord), whole / den);
    f.Key = FKeys ? FKeys->KeyAtBar(songBar) : 0;
    return f;
}

int32_t TScoreBase::SongBarOfLayoutBar(int32_t layoutBar) const
{
    return FScoreData ? FScoreData->FieldList->LayoutBarToSongBar(layoutBar) : layoutBar;
}

// Picks staves in one of three ways: the strip takes the first print track with the wanted number,
// a line with staves of its own takes the visible ones in its order, and otherwise the tracks
// marked ShowTrack are used. AddBarRecord walks this list, so it must be built before a bar is
// added.
void TScoreBase::BuildLineStaves(TLineVoices &voices, const TPageLineObject &line, int stripTrack)
{
    voices.Staves.clear();
    const TPrintSectionData *section = MainSection();
    if (!section || !section->PrintTrackList)
        return;
    const TPrintTrackList &tracks = *section->PrintTrackList;
    // A staff is large: growing the list one by one moved them all again.
    voices.Staves.reserve(std::size_t(std::min(tracks.Count(), MaxEngineStaves)));
    int asked = 0;
    auto add = [&](int index) {
        // Counts the staves left out below as well. A line asking for more than the limit
        // therefore ends in the exception, while a single staff with a high index in a short line
        // is dropped silently.
        ++asked;
        // The engine keeps key and bar accidentals for its first staves
        // only; a layout with more print tracks (a damaged file or another
        // program's) leaves the later ones out, as the score editor does.
        if (index >= MaxEngineStaves)
            return;
        TLineStaff s;
        s.PrintTrack = tracks.Items(index);
        s.SectionIndex = index;
        voices.Staves.push_back(std::move(s));
    };
    if (FViewMode == vkFixedStrip) {
        for (int i = 0; i < tracks.Count(); ++i)
            if (tracks.Items(i)->TrackNr == stripTrack) {
                add(i);
                break;
            }
    } else if (!line.Staves.Empty()) {
        for (const auto &staff : line.Staves)
            if (staff->Visible)
                for (int i = 0; i < tracks.Count(); ++i)
                    if (tracks.Items(i)->TrackNr == staff->Track) {
                        add(i);
                        break;
                    }
    } else {
        for (int i = 0; i < tracks.Count(); ++i)
            if (tracks.Items(i)->ShowTrack)
                add(i);
    }
    if (asked > MaxEngineStaves)
        throw ERangeError("a line of " + std::to_string(asked) +
                          " staves exceeds the 57 the engine holds");
}

// Each voice slot in use gets one flags object and one note object for the bar, even when notes
// stays null because no part was found. That keeps positions in these lists equal to the bar's
// position in the line.
void TScoreBase::AddVoiceObjects(TLineVoices &voices, const TSongBarFacts &bar, int stripTrack)
{
    const int32_t end = CheckedAdd(bar.StartTick, bar.Length);
    for (TLineStaff &staff : voices.Staves) {
        void *notes = nullptr;
        int32_t partStart = 0;
        if (FViewMode == vkFixedStrip) {
            notes = FNotes;
            staff.SingleVoice = true;
            // The part's first bar is a bar index: bar 0 starts the song.
            partStart = FMeters ? FMeters->BarToTick(CheckedAdd(FPartFirstBar, 1)) : 0;
        } else if (FViewMode != vkBandSheet && FSong) {
            TPart *part = nullptr;
            int index = -1;
            if (TTrackHeader *track = FSong->Track(staff.PrintTrack->TrackNr);
                track && track->PartAtTick(bar.StartTick, &part, index) && part) {
                notes = part->Notes.get();
                partStart = part->PartStart;
            }
        }
        (void)stripTrack;
        for (int v = 0; v < VoiceSlots; ++v) {
            if (!staff.SlotInUse(v))
                continue;
            auto flags = std::make_unique<TBarStructObject>();
            flags->MeterWord = bar.MeterWord;
            staff.Voices[std::size_t(v)].Flags.Add(std::move(flags));
            staff.Voices[std::size_t(v)].Notes.Add(
                std::make_unique<TBarNoteObject>(notes, bar.SongBar, end, partStart, bar.StartTick));
        }
    }
}

// Measures the bar for each staff and keeps the widest header and end space, since one bar record
// serves the whole line. Courtesy room is reserved on a bar before a change although it is not yet
// known which bar will close the line; LayoutLine takes it back from those that do not.
TBarInfoObject *TScoreBase::AddBarRecord(TPageLineObject &line, TLineVoices &voices, int32_t layoutBar,
                                         int32_t lineFirstBar, int stripTrack)
{
    const TSpacingValues sp = Spacing();
    const int32_t songBar = SongBarOfLayoutBar(layoutBar);
    const TSongBarFacts bar = SongBarFacts(songBar);
    const bool hasPrevious = layoutBar > 1;
    // Neighbours are taken in layout order and then mapped to song bars, so the comparison is with
    // the bar laid out before, wherever that lies in the song. Layout bar 1 has none and counts as
    // a change of meter.
    const TSongBarFacts previous = hasPrevious ? SongBarFacts(SongBarOfLayoutBar(layoutBar - 1)) : TSongBarFacts{};
    const bool meterChanged = !hasPrevious || previous.MeterWord != bar.MeterWord;
    const bool lineFirst = layoutBar == lineFirstBar;
    const bool hasNext = layoutBar < FLastBar;
    const TSongBarFacts next = hasNext ? SongBarFacts(SongBarOfLayoutBar(layoutBar + 1)) : TSongBarFacts{};

    // Bar options.
    int32_t storedNumber = 0;
    const TGraficCharCounter *options =
        FGlobalGraphics ? FGlobalGraphics->FindCode138InRange(bar.StartTick, bar.Length, storedNumber) : nullptr;
    bool showClef = lineFirst;
    bool showMeter = meterChanged;
    bool optionShowsKey = false;
    bool courtesyAllowed = true;
    // An options record replaces the defaults: meterChanged no longer decides showMeter, and the
    // key's flag must be both present and set.
    if (options) {
        showClef = options->ShowClefOr(lineFirst);
        showMeter = options->ShowMeterOr(lineFirst && layoutBar == 1);
        optionShowsKey = options->HasShowKey() && options->GetShowKey();
        courtesyAllowed = options->GetShowSignatureChange();
    }

    AddVoiceObjects(voices, bar, stripTrack);

    int32_t header = 0;
    int32_t endSpace = LowestEndSpace;
    // The courtesy key and time signature stand side by side at a line's
    // end, so a bar before a change of both reserves room for both.
    int32_t courtesyMeter = 0, courtesyKeyWidth = 0;
    bool courtesyFlag = false;
    bool keyShown = false;
    bool clefShown = false;
    uint8_t courtesyKey = NoKey;
    const int num = MeterNumerator(bar.MeterWord);
    for (const TLineStaff &staff : voices.Staves) {
        const TPrintTrackObject &pt = *staff.PrintTrack;
        const uint8_t kind = pt.KeyType;
        const bool keyless = IsKeylessKind(kind);
        const uint8_t key = TransposeKeyIndex(bar.Key, pt.Transpose, pt.Enharm);
        const uint8_t prevKey = hasPrevious ? TransposeKeyIndex(previous.Key, pt.Transpose, pt.Enharm) : NoKey;
        bool keyChanged = !keyless && key != prevKey && FViewMode != vkFixedStrip;
        // A change to a key without accidentals is measured with the
        // cancelling naturals of the old key.
        const bool measuredWithOld = keyChanged && prevKey != NoKey && KeySignatureWidth(key) == 0;
        const uint8_t measured = measuredWithOld ? prevKey : key;
        const int32_t kw = keyless ? 0 : KeySignatureWidth(measured);
        int32_t g = 0;
        int32_t f = sp.S3;
        bool mayCourtesy = true;
        if (FViewMode == vkFixedStrip) {
            f = StripEndSpace;
            keyChanged = false;
            mayCourtesy = false;
        } else if (FViewMode == vkEndlessLine && !lineFirst) {
            mayCourtesy = false;
            g = sp.S0 + (meterChanged ? sp.S2 : 0) + (keyChanged ? kw : 0);
        } else {
            // The endless line draws clef, key and time signature before
            // whichever bar it starts with: that bar takes the room a page
            // line's first bar takes.  Its end is no line end.
            if (FViewMode == vkEndlessLine)
                mayCourtesy = false;
            if (lineFirst && kind == KeyTypeAccordion) {
                g = sp.S0 + (showMeter ? sp.S0 / 2 : sp.S0 / 5);
            } else if (lineFirst) {
                g = sp.S0;
                if (!options || optionShowsKey || keyChanged) {
                    g += kw;
                    if (num >= WideMeterFirst && num <= MaxBeats)
                        g += WideMeterExtra;
                }
                if (!options || options->ShowClefOr(true)) {
                    g += kind == KeyTypeNoteMap ? sp.S0 + sp.S0 / 2 : sp.S1;
                    clefShown = true;
                }
            } else if (kind == KeyTypeAccordion) {
                g = sp.S0;
            } else {
                g = sp.S0;
                if (keyChanged || optionShowsKey)
                    g += kw;
                if (options && options->HasShowClef() && options->GetShowClef()) {
                    g += sp.S1;
                    clefShown = true;
                }
            }
            if (showMeter)
                g += sp.S2;
        }
        if (keyChanged)
            keyShown = true;
        if (mayCourtesy && courtesyAllowed && hasNext) {
            if (MeterNumerator(next.MeterWord) != num ||
                MeterDenominator(next.MeterWord) != MeterDenominator(bar.MeterWord)) {
                courtesyMeter = sp.S2;
                courtesyFlag = true;
            }
            const uint8_t nextKey = TransposeKeyIndex(next.Key, pt.Transpose, pt.Enharm);
            // A staff already measured with its old key reserves no room for another change. If
            // the next key has width 0, the current one is measured for its naturals: width 40
            // gives 40 + 28 = 68 units, and a change of meter adds S2.
            if (!keyless && nextKey != measured && !measuredWithOld) {
                const uint8_t shown = KeySignatureWidth(nextKey) == 0 ? measured : nextKey;
                courtesyKeyWidth = std::max(courtesyKeyWidth, KeySignatureWidth(shown) + CourtesyKeyGap);
                courtesyFlag = true;
                courtesyKey = nextKey;
            }
        }
        header = std::max(header, g);
        endSpace = std::max(endSpace, f);
    }
    const int32_t courtesy = CheckedAdd(courtesyMeter, courtesyKeyWidth);
    if (courtesyFlag)
        endSpace = CheckedAdd(endSpace, courtesy);
    // One staff with a changed key is enough; failing that the options decide, and without options
    // the line's first bar shows its key.
    const bool showKey = keyShown || (options ? optionShowsKey : lineFirst);

    const int linePos = line.BarInfos->Count() + 1;
    TBarInfoObject *info = line.BarInfos->AddBar(linePos, layoutBar, courtesyFlag ? courtesy : 0, bar.Grouping, false,
                                                 endSpace, header, bar.StartTick, courtesyFlag, showKey, bar.MeterWord,
                                                 showMeter, songBar, courtesyFlag ? courtesyKey : -1);
    info->ShowClef = clefShown || (lineFirst && showClef);
    info->EngineValue = storedNumber;
    TLineBarFacts facts;
    facts.LayoutBar = layoutBar;
    facts.SongBar = songBar;
    facts.PreviousSongBar = hasPrevious ? previous.SongBar : 0;
    facts.NextSongBar = hasNext ? next.SongBar : 0;
    facts.Grouping = bar.Grouping;
    facts.MeterWord = bar.MeterWord;
    facts.Key = bar.Key;
    facts.NextKey = courtesyFlag ? courtesyKey : NoKey;
    facts.StoredBarNumber = storedNumber;
    facts.LineBreak = FGlobalGraphics && (HasGraficCodeAtTick(*FGlobalGraphics, bar.StartTick, LineBreakCode) ||
                                          HasGraficCode242AtTick(*FGlobalGraphics, bar.StartTick));
    // Bars runs parallel to line.BarInfos, so a bar dropped from one must be dropped from the
    // other, as LayoutLine does.
    voices.Bars.push_back(facts);
    return info;
}

// The stages depend on each other: staves, bar records with their measuring, the number of bars
// that stay, courtesy room, final placement, justification and tick range. With automatic set, the
// method finds the line's end itself within lastBar; otherwise it takes the given range, cut at
// the last layout bar.
void TScoreBase::LayoutLine(TQOR_Canvas &canvas, int32_t firstBar, int32_t lastBar, TPageLineObject &line,
                            const TLineInfoObject *lineInfo, int stripTrack, bool automatic, bool ignoreWidth)
{
    FFirstBar = 1;
    // A bar handed back by the previous call becomes reusable in this one. The move must come
    // before KeepReturnedBar can store a new one further down.
    FReusableBar = std::move(FReturnedBar);
    FReturnedBar.Clear();
    TLineVoices &voices = VoicesOf(line);
    voices.ClearBars();
    line.BarInfos.reset();
    ResetAccidentals();
    line.BarInfos = std::make_unique<TBarInfoColl>(FProportional);
    // AddBarRecord compares with FLastBar to learn whether a next bar exists, so this must be set
    // before the first record.
    FLastBar = CountLayoutBars();
    FCurrentLine = &line;
    line.FirstBar = firstBar;
    BuildLineStaves(voices, line, stripTrack);
    if (FLastBar < 1 || firstBar < 1 || firstBar > FLastBar) {
        line.StartTick = line.EndTick = 0;
        line.Right = line.Left;
        return;
    }
    lastBar = std::min(lastBar, FLastBar);
    if (lastBar < firstBar)
        lastBar = firstBar;
    TBarInfoColl &bars = *line.BarInfos;
    if (!automatic) {
        for (int32_t b = firstBar; b <= lastBar; ++b)
            AddBarRecord(line, voices, b, firstBar, stripTrack);
        MeasureBars(canvas, firstBar, line, lastBar);
        bars.LayoutAll(0);
    } else {
        const int32_t usable = LayoutWidthInUnits();
        const int32_t locked = lineInfo ? lineInfo->Locked : 0;
        const int32_t barDif = lineInfo ? lineInfo->BarDif : 0;
        int32_t keep = NoNumberToKeep;
        bool full = false;
        for (int32_t b = firstBar; b <= lastBar; ++b) {
            AddBarRecord(line, voices, b, firstBar, stripTrack);
            MeasureBars(canvas, b, line, b);
            const int count = bars.Count();
            int32_t change = 0, w = 0;
            bars.PlaceBar(count, 0, change, w, FScale, line.Top, line.Bottom);
            // The break belongs to the bar that starts the next line, so the width is declared
            // used up. A line's first bar is exempt; otherwise a line beginning at a break would
            // normally end after that one bar.
            if (voices.Bars.back().LineBreak && count > 1)
                w = usable;
            // Reaching the width exactly also counts as full: if w goes 300, 600, 900 with 900
            // usable, the third bar fills the line and keep is 2. If the first bar alone is too
            // wide, keep is 0 and the check after the loop lets it stay.
            if (w >= usable && !ignoreWidth && !full) {
                full = true;
                keep = count - 1;
                if (locked == 0 && barDif == 0)
                    break;
            }
            if (locked != 0) {
                // A locked count wins over the width. One bar too many is read before stopping:
                // Locked = 4 ends at the fifth bar, which is trimmed below. If the bars run out
                // earlier, those read so far stay.
                if (count > locked) {
                    keep = locked;
                    break;
                }
                keep = count;
            } else if (full && barDif != 0) {
                // barDif shifts the count that the width gave. Full at the fifth bar means keep =
                // 4, so +1 goes on to a sixth bar and keeps five, while -1 stops at once and keeps
                // three.
                const int32_t wanted = keep + barDif;
                if (count > wanted || b == lastBar) {
                    keep = wanted;
                    break;
                }
            }
        }
        if (bars.Count() > 1 && keep >= 1 && keep <= bars.Count() - 1) {
            // A single surplus bar can be handed on for reuse, and it must be saved before the
            // loop below deletes it.
            if (keep == bars.Count() - 1)
                KeepReturnedBar(voices, *bars.Last());
            while (bars.Count() > keep) {
                bars.DeleteAndFree(bars.Count() - 1);
                voices.RemoveBar(int(voices.Bars.size()) - 1);
            }
        }
        // Placing the bar that left took the courtesy room of the new last bar.
        if (TBarInfoObject *last = bars.Empty() ? nullptr : bars.Last();
            last && last->HadEndSign && !last->HasEndSign) {
            last->RightOffset = CheckedAdd(last->RightOffset, last->EndSignWidth);
            last->HasEndSign = true;
            last->RecomputeTotalWidth();
        }
    }
    // Only the line's last bar keeps its courtesy signatures.
    for (int i = 0; i + 1 < bars.Count(); ++i) {
        TBarInfoObject &b = *bars.Items(i);
        if (b.HasEndSign) {
            b.RightOffset = CheckedSub(b.RightOffset, b.EndSignWidth);
            b.HasEndSign = false;
            b.RecomputeTotalWidth();
        }
    }
    // Offsets and widths changed above, so the bars are placed anew before they are stretched.
    bars.LayoutAll(0);
    JustifyByViewKind(line, automatic);
    FinishLineRange(line);
    FReusableBar.Clear();
}

// A given range is stretched on a page, and on a band sheet unless it closes the layout with fewer
// than four bars: three closing bars keep their natural width, four are stretched. An automatic
// line is stretched unless it reaches the end, where a page with Schlussl set still is.
void TScoreBase::JustifyByViewKind(TPageLineObject &line, bool automatic)
{
    TBarInfoColl &bars = *line.BarInfos;
    if (bars.Empty())
        return;
    const bool reachesEnd = bars.LastBarNumber() >= FLastLayoutBar;
    bool justify = false;
    if (!automatic) {
        if (FViewMode == vkPage)
            justify = true;
        else if (FViewMode == vkBandSheet)
            justify = !(reachesEnd && bars.Count() < SmallLastLineBars);
    } else {
        const TPrintSectionData *section = MainSection();
        justify = !reachesEnd || (FViewMode == vkPage && section && section->Schlussl);
    }
    if (justify)
        bars.JustifyLine(LayoutWidthInUnits(), 0, FScale, line.Bottom, line.Top);
}

// Runs last because it needs the bars left after trimming and the right edge after justification.
// The end tick is inclusive: a last bar starting at 7680 with 3840 ticks gives 11519.
void TScoreBase::FinishLineRange(TPageLineObject &line)
{
    const TBarInfoColl &bars = *line.BarInfos;
    const TLineVoices *voices = LineVoices(line);
    if (bars.Empty() || !voices || voices->Bars.empty()) {
        line.StartTick = line.EndTick = 0;
        return;
    }
    const TSongBarFacts first = SongBarFacts(voices->Bars.front().SongBar);
    const TSongBarFacts last = SongBarFacts(voices->Bars.back().SongBar);
    line.StartTick = first.StartTick;
    line.EndTick = CheckedSub(CheckedAdd(last.StartTick, last.Length), 1);
    line.Right = bars.RightEdge();
}
