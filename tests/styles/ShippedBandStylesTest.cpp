// Every shipped band style, as the build writes it, generated in every
// form over a sheet with Intro, sections A and B, a repeat with a first
// ending, a Coda and Fine.

#include "SongBuilder.h"
#include "base/DefaultStylesIni.h"
#include "song/TTapeSong.h"
#include "styles/BandGenerator.h"
#include "styles/BandStyleFile.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int SheetBars = 32;
constexpr int FirstDrumKey = 35;
constexpr int LastDrumKey = 81;

// Intro 1-2, A 3-10 repeated with a first ending on 10, B 11-26 with an al
// Coda on 26, Coda 27-32 and Fine; a chord a bar, slash chords among them.
void FillSheet(TTapeSong &song)
{
    auto sheet = std::make_unique<TBandSong>(SheetKind44);
    while (sheet->Bars.Count() > SheetBars)
        sheet->Bars.DeleteAndFree(sheet->Bars.Count() - 1);
    const char *const chords[] = {"C", "Am7", "Dm", "G7", "C/E", "F", "G/B", "Cmaj7"};
    for (int n = 1; n <= SheetBars; ++n) {
        TBandBar &bar = *sheet->GetBar(n);
        bar.StartMarks = 0;
        bar.Slots[0].ChordName = chords[(n - 1) % 8];
        if (n % 2 == 0)
            bar.Slots[2].ChordName = chords[n % 8];
    }
    sheet->GetBar(1)->StartMarks = StartMarkIntro;
    sheet->GetBar(3)->StartMarks = StartMarkPartStart | StartMarkRepeatBegin;
    sheet->GetBar(10)->StartMarks = StartMarkFirstEnding;
    sheet->GetBar(10)->EndMarks = EndMarkRepeatEnd;
    sheet->GetBar(11)->StartMarks = StartMarkPartStart;
    sheet->GetBar(26)->EndMarks = EndMarkAlCoda;
    sheet->GetBar(27)->StartMarks = StartMarkCoda;
    sheet->GetBar(SheetBars)->EndMarks = EndMarkFine;
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
}

TEST(ShippedBandStylesTest, EveryStyleGeneratesInEveryForm)
{
    ASSERT_EQ(ShippedStyles().size(), 70u);
    for (const TShippedStyle &shipped : ShippedStyles()) {
        SCOPED_TRACE(shipped.RelativePath);
        std::unique_ptr<TStyleObject> style;
        std::string error;
        ASSERT_TRUE(LoadBandStyle(std::string(MV_BAND_STYLES_DIR) + "/" + shipped.RelativePath, style, &error))
            << error;
        EXPECT_GT(style->Tempo, 40);
        for (int form : {bfA, bfB, bfAB, bfABA}) {
            SCOPED_TRACE(form);
            // The band window gives the song the style's meter first.
            TSongBuilder builder(96, SheetBars);
            builder.Meter(1, style->Numerator, style->Denominator);
            TTapeSong &song = builder.Song();
            FillSheet(song);
            const TBandGenerateResult r = BandGenerateArrangement(song, *style, form, [](uint32_t b) { return b / 2; });
            ASSERT_EQ(r.Error, 0);
            const int32_t barTicks = StyleBarTicks(*style, 1);
            for (int i = 0; i < style->Instruments.Count(); ++i) {
                const TStyleInstr &instr = *style->Instruments[i];
                const TTrackHeader &track = *song.Track(i + 2);
                if (!instr.Active) {
                    EXPECT_TRUE(track.PartList->Empty());
                    continue;
                }
                // Every bar of every part sounds.
                std::set<int32_t> barsSounding;
                int32_t bars = 0;
                for (const auto &part : *track.PartList) {
                    bars += part->TaktNum;
                    for (const TMidiCounter &entry : *part->Notes)
                        for (const TMidiMsg &m : entry.Messages) {
                            if (m.EventKind() != 0x90 || m.Data2 == 0)
                                continue;
                            barsSounding.insert((part->PartStart + entry.Tick) / barTicks);
                            if (instr.GeneratorType == gtDrum) {
                                EXPECT_GE(m.Data1, FirstDrumKey);
                                EXPECT_LE(m.Data1, LastDrumKey);
                            } else if (instr.GeneratorType == gtBass) {
                                EXPECT_GE(m.Data1, 24);
                                EXPECT_LE(m.Data1, 60);
                            } else {
                                EXPECT_GE(m.Data1, 40);
                                EXPECT_LE(m.Data1, 96);
                            }
                        }
                }
                EXPECT_GT(bars, 0);
                EXPECT_EQ(int32_t(barsSounding.size()), bars) << instr.Name;
            }
        }
    }
}

} // namespace
