/*
 * Turns a song's chord symbols into a chord sheet the song owns, and that sheet into a score
 * layout with form marks and chord names above one staff. Filling writes names into the slots of
 * the sheet's bars. Building makes the layout, fills a missing sheet first and then places marks
 * and names by tick. Rebuilding empties the layout's symbol and text lists and places everything
 * again, while staff and page settings stay. Ticks are worked out from the song's meter list at
 * that moment, so a layout made before a change of meter keeps the old positions until it is
 * rebuilt.
 */
#include "styles/ChordSheetScore.h"

#include "scorelayout/TPrintInfos.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "styles/ChordSheetMeter.h"
#include "styles/TBandSong.h"

#include <algorithm>

namespace {

constexpr int ChordTrackNr = 1;
constexpr int32_t SheetStaffFirst = 110;
constexpr int32_t SheetStaffNext = 120;
constexpr int32_t SheetChordRow = 80;
constexpr int32_t SheetSystemDistance = 20;
constexpr double SheetNoteSize = 1.8;
constexpr int32_t SheetFirstHeader = 60;
constexpr int32_t SheetNextHeader = 30;
constexpr int32_t SheetFooter = 0;
constexpr uint8_t SheetBarNumbers = 3; // on every fourth bar

// Pairs one bit of a bar's mark flags with the symbol that shows it. PartEndBefore also asks for a
// part-end symbol one tick ahead of the bar.
struct TMarkSymbol {
    uint8_t Bit;
    uint8_t Symbol;
    bool PartEndBefore;
};
constexpr TMarkSymbol StartSymbols[] = {
    {StartMarkIntro, SymbolIntro, false},        {StartMarkRepeatBegin, SymbolRepeatBegin, false},
    {StartMarkPartStart, SymbolPartStart, true}, {StartMarkFirstEnding, SymbolFirstEnding, false},
    {StartMarkCoda, SymbolCoda, true},
};
constexpr TMarkSymbol EndSymbols[] = {
    {EndMarkFine, SymbolFine, false},
    {EndMarkRepeatEnd, SymbolRepeatEnd, false},
    {EndMarkAlCoda, SymbolAlCoda, false},
};

void AddSymbol(TScoreData &layout, int32_t tick, uint8_t symbol)
{
    layout.GlobalGraficList->InsertSorted(tick, 0, 0, symbol, SheetSymbolValue, 0, 0);
}

// Creates only what is missing, so symbols and texts already in the layout stay. AddSymbol needs
// the symbol list to exist, so this has to run before it.
void EnsureLists(TScoreData &layout)
{
    if (!layout.GlobalGraficList)
        layout.GlobalGraficList = std::make_unique<TGraficCollection>();
    if (!layout.ScoreTexts)
        layout.ScoreTexts = std::make_unique<TStrCounterColl>();
}

void SetBarRange(TScoreData &layout, int32_t barCount)
{
    layout.FieldList->FreeItems();
    layout.FieldList->AddNew<TPrintFieldObject>(0, barCount);
}

// Takes start and length of each bar from the song's meters instead of a fixed bar length, so bars
// of different meters stay in line with the music. An empty sheet places nothing and sets the bar
// range to 0.
void AddSheetSymbols(TScoreData &layout, TTapeSong &song, const TBandSong &sheet)
{
    TTaktArtListe &meters = *song.TaktArtList;
    const int32_t quarter = TickerResolution().Quarter;
    for (int i = 0; i < sheet.Bars.Count(); ++i) {
        // The meter list counts bars from 1, the sheet's collection from 0.
        const int32_t length = meters.GetBarLengthTicks(i + 1);
        const int32_t start = meters.BarToTick(i + 1);
        const int32_t step = ChordSlotStepAt(meters, start, quarter);
        AddBandBarSymbols(layout, *sheet.Bars[i], start, length, ChordSlotsInBar(length, step), step);
    }
    SetBarRange(layout, sheet.Bars.Count());
}

} // namespace

TBandSong *ChordSheetOf(TTapeSong &song) { return song.ChordSheet.Get<TBandSong>(); }

uint16_t ChordSheetScoreMeter(const TTapeSong &song)
{
    // A song without a meter entry counts as DefaultMeter. Just a numerator of 3 gives 3/4, so 6/8
    // with its 6 comes out as 4/4.
    const uint8_t n = MeterNumerator(song.TaktArtList->Empty() ? DefaultMeter : song.TaktArtList->First()->Meter());
    return MakeMeter(n == 3 ? 3 : 4, 4);
}

int32_t FillChordSheetFromChords(TTapeSong &song, bool afresh)
{
    if (!ChordSheetOf(song))
        song.ChordSheet = TOwnedObject::Own(std::make_unique<TBandSong>(SheetKind44));
    TBandSong &sheet = *ChordSheetOf(song);
    // Without afresh the bars keep their marks, and just the chord names of the bars visited below
    // are overwritten.
    if (afresh)
        sheet.Bars.FreeItems();
    TTaktArtListe &meters = *song.TaktArtList;
    // Stays 1 when the song has no end, which still fills three bars.
    int32_t n = 1;
    const int32_t end = song.GetSongEnd();
    if (end != NoSongEnd)
        meters.RoundTickToGrid(end, true, n);
    const TStrCounterColl &chords = *song.ChordList;
    // With n = 8 this visits bars 1 to 10 and the function returns 9.
    for (int32_t i = 0; i <= n + 1; ++i) {
        TBandBar *bar = sheet.GetBar(i + 1);
        if (!bar)
            bar = sheet.Bars.Add(std::make_unique<TBandBar>(uint16_t(i + 1), sheet.SheetKind));
        if (afresh && i == 0)
            bar->StartMarks = StartMarkPartStart;
        if (afresh && i == n + 1)
            bar->EndMarks = EndMarkFine;
        uint16_t meter = 0;
        int32_t tick = 0;
        meters.GetBarMeterAndTick(i + 1, meter, tick);
        // The step follows the meter of this bar, so the slots adapt where the meter changes
        // within the song.
        const int32_t step = ChordSlotStep(meter, TickerResolution().Quarter);
        const int slots = ChordSlotsInBar(meters.GetBarLengthTicks(i + 1), step);
        // Slots the bar has no beat for are visited too and emptied, so no name of an earlier fill
        // lingers in a bar that has become shorter.
        for (int slot = 0; slot < ChordSlotsPerBar; ++slot)
            bar->Slots[std::size_t(slot)].ChordName =
                slot < slots ? FittedChordName(TextExactlyAtTick(chords, tick + slot * step)) : "";
    }
    sheet.RenumberBars();
    return n + 1;
}

void SyncChordSheetMeter(TTapeSong &song)
{
    if (TBandSong *sheet = ChordSheetOf(song))
        sheet->SheetKind =
            SheetKindOfMeter(song.TaktArtList->Empty() ? DefaultMeter : song.TaktArtList->First()->Meter());
}

void AddBandBarSymbols(TScoreData &layout, const TBandBar &bar, int32_t tick, int32_t barTicks, int beats,
                       int32_t step)
{
    EnsureLists(layout);
    for (const TMarkSymbol &m : StartSymbols) {
        if (!(bar.StartMarks & m.Bit))
            continue;
        // A bar at tick 0 has no tick before it, so it gets no part-end symbol.
        if (m.PartEndBefore && tick > 0)
            AddSymbol(layout, tick - 1, SymbolPartEnd);
        AddSymbol(layout, tick, m.Symbol);
    }
    // End marks sit on the bar's last tick, since tick + barTicks already belongs to the next bar:
    // a bar at 1920 with 1920 ticks has them at 3839.
    for (const TMarkSymbol &m : EndSymbols)
        if (bar.EndMarks & m.Bit)
            AddSymbol(layout, tick + barTicks - 1, m.Symbol);
    // A negative beat means the slot gets no text. With a step of 480, beat 2 of a bar at tick
    // 1920 lands on 1920 + 2 * 480 = 2880.
    const TSlotBeats placed = ChordSlotBeats(bar, beats);
    for (int i = 0; i < ChordSlotsPerBar; ++i)
        if (placed[std::size_t(i)] >= 0)
            layout.ScoreTexts->AddText(tick + placed[std::size_t(i)] * step, 0, false, bar.Slots[std::size_t(i)].ChordName);
}

TScoreData *BuildChordSheetScore(TTapeSong &song, const TLayoutDefaults &defaults)
{
    // Pointers returned by an earlier call must not be used after this.
    song.ChordSheetScore.Reset();
    auto layout = TScoreData::CreateDefault(stSongLayout, *defaults.PrintInfos, *defaults.Store);
    layout->PrintSection->TFirstPage = false; // no staff name over the chord staff
    EnsureLists(*layout);
    if (!song.ChordSheetFromFile)
        layout->ScoreTexts = std::make_unique<TStrCounterColl>();
    // The song's chord symbols make a song's first sheet.  A sheet it has is
    // the user's: filling it again from the symbols the last generation
    // wrote would wipe every name typed, moved by a change of meter or not
    // readable since then.
    if (!ChordSheetOf(song))
        FillChordSheetFromChords(song, true);
    // Has to follow the fill: it does nothing without a sheet, and a newly made one starts as
    // SheetKind44 whatever the meter.
    SyncChordSheetMeter(song);
    // The sheet's bars stand where the song's bars are, as the generator
    // plays them.
    AddSheetSymbols(*layout, song, *ChordSheetOf(song));
    TPrintSectionData &s = *layout->PrintSection;
    s.yToNextSys = SheetSystemDistance;
    s.NotSize = SheetNoteSize;
    s.Ti1.clear();
    s.Ti2.clear();
    s.TeL1.clear();
    s.TeL2.clear();
    s.TeR1.clear();
    s.PageNumOn = false;
    s.NumFrame = false;
    s.FirstHH = SheetFirstHeader;
    s.NextHH = SheetNextHeader;
    s.FoodHigh = SheetFooter;
    s.NumTyp = SheetBarNumbers;

    // Without this track no staff is added, but the layout with its marks and chords is still
    // returned.
    if (const TTrackHeader *track = song.Track(ChordTrackNr)) {
        TPrintTrackObject &staff =
            AddPrintTrackForTrack(song, *track, track->KeyTyp, SheetStaffFirst, *layout, SheetChordRow,
                                  defaults.PrintInfos->yText, defaults.PrintInfos->ySec, SheetStaffNext, defaults);
        staff.TrackTitle.clear();
        staff.Chords = true;
        staff.Lyrics = staff.Strophen = staff.GlobSymb = false;
    }
    // Taken before the move empties the local pointer. The song owns the layout, so callers must
    // not delete it.
    TScoreData *raw = layout.get();
    song.ChordSheetScore = TOwnedObject::Own(std::move(layout));
    return raw;
}

void BuildBandScoreSymbols(TTapeSong &song)
{
    TScoreData *layout = song.ChordSheetScore.Get<TScoreData>();
    const TBandSong *sheet = ChordSheetOf(song);
    if (!layout || !sheet)
        return;
    EnsureLists(*layout);
    // AddSheetSymbols only adds, so without emptying both lists every mark and chord would stand
    // there twice.
    layout->GlobalGraficList->FreeItems();
    layout->ScoreTexts->FreeItems();
    AddSheetSymbols(*layout, song, *sheet);
}
