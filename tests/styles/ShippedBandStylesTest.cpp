// Every shipped band style, as the build writes it, generated in every
// form over the demo sheet (Intro, sections A and B, a repeat with a first
// ending, a Coda and Fine).

#include "DemoChordSheet.h"
#include "ListenFile.h"
#include "SongBuilder.h"
#include "base/DefaultStylesIni.h"
#include "base/TConfigFile.h"
#include "scorelayout/TPrintInfos.h"
#include "song/TNotenMap.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/TSMFReader.h"
#include "styles/BandGenerator.h"
#include "styles/BandStyleFile.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <gtest/gtest.h>

#include <set>

namespace shipped_band_styles_test {

namespace {

constexpr int FirstDrumKey = 35;
constexpr int LastDrumKey = 81;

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
            TSongBuilder builder(96, DemoSheetBars);
            builder.Meter(1, style->Numerator, style->Denominator);
            TTapeSong &song = builder.Song();
            FillDemoChordSheet(song);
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

// The tool's listen file plays what the band window would generate: read
// back, every active instrument's channel sounds, at the style's meter.
TEST(ShippedBandStylesTest, AStyleWrittenToListenToReadsBackWithEveryInstrument)
{
    const uint16_t savedResolution = TickerResolution().Resolution;
    std::unique_ptr<TStyleObject> style;
    std::string error;
    const TShippedStyle &shipped = ShippedStyles().front();
    ASSERT_TRUE(LoadBandStyle(std::string(MV_BAND_STYLES_DIR) + "/" + shipped.RelativePath, style, &error)) << error;
    const std::string path = ::testing::TempDir() + "listen.mid";
    WriteStyleListenFile(*style, path);

    TConfigFile store{"unused", 1};
    TPrintInfos infos = DefaultPrintInfosStart();
    TNotenMapList maps;
    TTapeSong song("listen");
    TSMFReader reader(song, TSMFReadOptions{}, {}, nullptr, {&infos, &store, &maps});
    ASSERT_TRUE(reader.LoadFile(path));
    EXPECT_EQ(reader.Format(), 1);
    uint16_t meter = 0;
    int32_t firstTick = 0;
    song.TaktArtList->GetBarMeterAndTick(1, meter, firstTick);
    EXPECT_EQ(meter, MakeMeter(style->Numerator, style->Denominator));

    std::set<int> expected, sounding;
    for (int i = 0; i < style->Instruments.Count(); ++i)
        if (style->Instruments[i]->Active)
            expected.insert(style->Instruments[i]->Channel);
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader &track = *song.Track(n);
        for (const auto &part : *track.PartList)
            for (const TMidiCounter &entry : *part->Notes)
                for (const TMidiMsg &m : entry.Messages)
                    if (m.EventKind() == 0x90 && m.Data2 > 0)
                        sounding.insert(track.MidiChannel);
    }
    EXPECT_EQ(sounding, expected);
    TickerResolution().SetResolution(savedResolution);
}

} // namespace

} // namespace shipped_band_styles_test
