#include "DemoChordSheet.h"

#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "styles/ChordSheetMeter.h"
#include "styles/TBandSong.h"

#include <memory>

namespace {

// The slot at or after the middle of a bar of the song's first meter: beat
// 3 of four, beat 2 of two, the fourth eighth of six-eight, beat 3 of three.
int HalfBarSlot(const TTapeSong &song)
{
    const TTaktArtListe &meters = *song.TaktArtList;
    const int32_t quarter = TickerResolution().Quarter;
    const int32_t step = ChordSlotStep(meters.Empty() ? DefaultMeter : meters.First()->Meter(), quarter);
    const int32_t half = meters.GetBarLengthTicks(1) / 2;
    return int((half + step - 1) / step);
}

} // namespace

void FillDemoChordSheet(TTapeSong &song)
{
    auto sheet = std::make_unique<TBandSong>(SheetKind44);
    while (sheet->Bars.Count() > DemoSheetBars)
        sheet->Bars.DeleteAndFree(sheet->Bars.Count() - 1);
    const char *const chords[] = {"C", "Am7", "Dm", "G7", "C/E", "F", "G/B", "Cmaj7"};
    const int half = HalfBarSlot(song);
    for (int n = 1; n <= DemoSheetBars; ++n) {
        TBandBar &bar = *sheet->GetBar(n);
        bar.StartMarks = 0;
        bar.Slots[0].ChordName = chords[(n - 1) % 8];
        if (n % 2 == 0)
            bar.Slots[std::size_t(half)].ChordName = chords[n % 8];
    }
    // Intro 1-2, A 3-10 repeated with a first ending on 10, B 11-26 with an
    // al Coda on 26, Coda 27-32 and Fine.
    sheet->GetBar(1)->StartMarks = StartMarkIntro;
    sheet->GetBar(3)->StartMarks = StartMarkPartStart | StartMarkRepeatBegin;
    sheet->GetBar(10)->StartMarks = StartMarkFirstEnding;
    sheet->GetBar(10)->EndMarks = EndMarkRepeatEnd;
    sheet->GetBar(11)->StartMarks = StartMarkPartStart;
    sheet->GetBar(26)->EndMarks = EndMarkAlCoda;
    sheet->GetBar(27)->StartMarks = StartMarkCoda;
    sheet->GetBar(DemoSheetBars)->EndMarks = EndMarkFine;
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
}
