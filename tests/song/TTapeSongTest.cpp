// The song document: construction, song-level queries and the play record.

#include <gtest/gtest.h>

#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

namespace t_tape_song_test {

namespace {

// A part on a track, bars counted from 0 as the part does; 4/4 at 96.
TPart *AddPart(TTapeSong &song, int trackNr, int32_t firstBar, int32_t bars)
{
    // The track number must be 1 to 64, since Track gives null for others and the next line uses
    // the pointer at once.
    TTrackHeader *t = song.Track(trackNr);
    if (t->Condition & NTC_None)
        t->Condition = 0;
    // A bar is 4 * 96 = 384 ticks. The part's end is inclusive, hence the - 1 below: bars 0 to 3
    // give ticks 0..1535.
    const int32_t start = firstBar * 384;
    return t->CreatePartSorted("P", start, firstBar, bars, 2, start + bars * 384 - 1);
}

} // namespace

TEST(TapeSong, NewSongHas64TracksAndItsDefaults)
{
    // The resolution is global, so a foreign value is set first to show that constructing a song
    // puts it back to 96. The tick numbers in these tests depend on that.
    TickerResolution().SetResolution(480);
    TTapeSong song("Song1");
    EXPECT_EQ(TickerResolution().Resolution, 96);
    EXPECT_EQ(song.SongName, "Song1");
    EXPECT_EQ(song.ChordSheetName, "Song1");
    EXPECT_EQ(song.Track(0), nullptr);
    EXPECT_EQ(song.Track(65), nullptr);
    for (int n = 1; n <= 64; ++n) {
        ASSERT_NE(song.Track(n), nullptr);
        EXPECT_EQ(song.Track(n)->TrackNr, n);
        // Track 1 is left out because it is in use from the start as the record track.
        if (n > 1) {
            EXPECT_EQ(song.Track(n)->Condition, NTC_None) << n;
        }
    }
    const TTrackHeader &rec = *song.Track(1);
    EXPECT_EQ(rec.TrackName, "RECORD");
    EXPECT_EQ(rec.Condition, 0);
    EXPECT_EQ(rec.TrackType, 2);
    EXPECT_EQ(rec.MidiChannel, 0);
    EXPECT_EQ(rec.HdrVolume, 100);
    EXPECT_EQ(rec.Instrument->FamilyName, "Piano");
    EXPECT_EQ(rec.Instrument->InstrName, "acoustic Grand Piano");
    // With no parts the end is a fixed far limit, 4320000 bars of 384 ticks less one tick. The bar
    // count does not follow it and stays at 820.
    EXPECT_EQ(song.GetSongEnd(), 1658879999);
    EXPECT_EQ(song.GetBarCount(), 820);
    EXPECT_EQ(song.BeatStyle, 2);
    EXPECT_EQ(song.MasterTempo, 120);
    EXPECT_EQ(song.ppQTickerRes, 96);
    EXPECT_EQ(song.NotenMin, 2);
    EXPECT_EQ(song.NotenIdeal, 1);
    EXPECT_EQ(song.SoloTrack, -1);
    EXPECT_EQ(song.SourceFormat, 4);
    EXPECT_EQ(song.MixerExtraCtrl, 255);
    EXPECT_EQ(song.SongFolder, "C:\\");
    EXPECT_TRUE(song.IsNew);
    EXPECT_TRUE(song.AutoSaveEnabled);
    EXPECT_FALSE(song.Modified);
    EXPECT_FALSE(song.TempoEditEnabled);
    EXPECT_EQ(song.TaktArtList->Count(), 1);
    EXPECT_EQ(song.TaktArtList->First()->Meter(), 0x0404);
    EXPECT_EQ(song.TuneList->Count(), 1);
    EXPECT_EQ(song.TuneList->GetSongKey(), 0);
    EXPECT_EQ(song.Undo->MaxDepth, 9);
    EXPECT_TRUE(song.Undo->UndoList.Empty());
    EXPECT_EQ(song.ViewBlock.TrackCount, 0); // the play record starts zeroed
    EXPECT_EQ(song.ViewBlock.PlayEnd, 0);
    EXPECT_TRUE(song.ArrangeList.Empty());
    EXPECT_TRUE(song.ChordSheet.Empty());
}

TEST(TapeSong, SongEndAndBarCount)
{
    TTapeSong song("s");
    AddPart(song, 3, 0, 4);                 // ticks 0..1535
    AddPart(song, 64, 10, 2);               // ticks 3840..4607
    // The end is the last tick of the latest part on whichever track holds it, here track 64: 12 *
    // 384 - 1 = 4607. Those 12 bars are below the minimum of 820.
    EXPECT_EQ(song.GetSongEnd(), 4607);
    EXPECT_EQ(song.GetBarCount(), 820);     // raised to BarCount
    AddPart(song, 7, 1000, 3);              // ends 385151: bar 1004 after rounding
    // Bars 1000 to 1002 are filled, so the last tick is 385151; the bar count comes out one above
    // these 1003 bars.
    EXPECT_EQ(song.GetSongEnd(), 1003 * 384 - 1);
    EXPECT_EQ(song.GetBarCount(), 1004);
    AddPart(song, 8, 20000, 1);             // far beyond bar 9999
    EXPECT_EQ(song.GetBarCount(), 9999);
    // The upper limit is applied after the song's own BarCount too, so 12000 is also cut to 9999.
    song.BarCount = 12000;
    EXPECT_EQ(song.GetBarCount(), 9999);
}

TEST(TapeSong, TempoAtTickAndSetTempoAt)
{
    TTapeSong song("s");
    // Without tempo events the master tempo holds at any tick.
    EXPECT_EQ(song.TempoAtTick(5000), 120);
    // SetTempoAt does nothing while tempo editing is off, so the master tempo must still be 120
    // afterwards.
    song.TempoEditEnabled = false;
    song.SetTempoAt(0, 90);
    EXPECT_EQ(song.MasterTempo, 120);
    song.TempoEditEnabled = true;
    song.SetTempoAt(0, 90);                 // no tempo event: the master tempo
    EXPECT_EQ(song.MasterTempo, 90);
    song.GlobalCtrlColl->InsertTempo(384, 140);
    song.GlobalCtrlColl->InsertTempo(768, 60);
    // A tempo holds from the tick of its event up to the tick before the next one. Tick 383 lies
    // before the first event and gets the master tempo 90, while 384 and 767 both get 140.
    EXPECT_EQ(song.TempoAtTick(383), 90);
    EXPECT_EQ(song.TempoAtTick(384), 140);
    EXPECT_EQ(song.TempoAtTick(767), 140);
    EXPECT_EQ(song.TempoAtTick(100000), 60);
    // No event is inserted at 500. The one in force there is changed, and the master tempo stays
    // at 90 because it covers just the ticks before 384.
    song.SetTempoAt(500, 150);              // the event at 384 takes it
    EXPECT_EQ(song.TempoAtTick(384), 150);
    EXPECT_EQ(song.MasterTempo, 90);
}

TEST(TapeSong, PartLookups)
{
    TTapeSong song("s");
    TPart *a = AddPart(song, 64, 2, 2);
    TPart *b = AddPart(song, 5, 0, 1);
    // Tracks count from 1 but parts within a track from 0. An index or track number out of range
    // gives null.
    EXPECT_EQ(song.GetPart(64, 0), a);
    EXPECT_EQ(song.GetPart(64, 1), nullptr);
    EXPECT_EQ(song.GetPart(64, -1), nullptr);
    EXPECT_EQ(song.GetPart(0, 0), nullptr);
    EXPECT_EQ(song.GetPart(65, 0), nullptr);
    EXPECT_TRUE(song.TrackHasPart(5, b));
    EXPECT_FALSE(song.TrackHasPart(64, b));
    EXPECT_FALSE(song.TrackHasPart(65, b));
    // The part in bars 2 and 3 covers ticks 768..1535, so 800..900 collides with it and 0..700
    // does not.
    EXPECT_FALSE(song.IsTrackRangeFree(800, 900, 64));
    EXPECT_TRUE(song.IsTrackRangeFree(0, 700, 64));
    // A track that does not exist is reported as not free, so a caller does not take it for room
    // to put a part.
    EXPECT_FALSE(song.IsTrackRangeFree(0, 10, 0));
}

TEST(TapeSong, TrackSearches)
{
    TTapeSong song("s");
    EXPECT_EQ(song.NextSelectedTrack(1), -1);
    song.Track(9)->Selected = true;
    song.Track(40)->Selected = true;
    EXPECT_EQ(song.NextSelectedTrack(1), 9);
    // The search includes its starting track. To go on after a hit, the caller must start one
    // track higher, as the next call does with 10.
    EXPECT_EQ(song.NextSelectedTrack(9), 9);
    EXPECT_EQ(song.NextSelectedTrack(10), 40);
    EXPECT_EQ(song.NextSelectedTrack(41), -1);
    EXPECT_EQ(song.NextSelectedTrack(-1), -1);

    // Track 1 is already in use, so the first unused slot is 2.
    EXPECT_EQ(song.NextUnusedTrack(1), 2);
    song.Track(2)->Condition = 0;
    song.Track(3)->Condition = NTC_None | NTC_Hide; // still an unused slot
    EXPECT_EQ(song.NextUnusedTrack(1), 3);
    for (int n = 2; n <= 64; ++n)
        song.Track(n)->Condition = 0;
    EXPECT_EQ(song.NextUnusedTrack(1), -1);

    AddPart(song, 4, 0, 2);
    AddPart(song, 5, 0, 2);
    song.Track(4)->MidiChannel = 6;
    song.Track(5)->MidiChannel = 6;
    song.Track(6)->MidiChannel = 6;
    // Tracks 4 and 5 hold ticks 0..767 and cannot take 0..100, so track 6, which has no parts, is
    // the answer. From tick 768 on the starting track itself is free.
    EXPECT_EQ(song.NextTrackFreeInRange(4, 0, 100), 6);
    EXPECT_EQ(song.NextTrackFreeInRange(4, 768, 900), 4);
    EXPECT_EQ(song.TrackWithPartsOnChannel(6), 4);
    EXPECT_EQ(song.TrackWithPartsOnChannel(11), -1);
    int nr = 0;
    EXPECT_EQ(song.FindTrackByChannel(5, 6, nr), song.Track(5));
    EXPECT_EQ(nr, 5);
    EXPECT_EQ(song.FindTrackByChannel(7, 6, nr), nullptr);
    // A failed search leaves the number at 65, one past the last track, so the returned pointer
    // has to be checked before the number is used.
    EXPECT_EQ(nr, 65);
}

TEST(TapeSong, FirstFreeChannel)
{
    TTapeSong song("s");
    EXPECT_EQ(song.FirstFreeChannel(), 0); // track 1 does not count
    song.Track(2)->Condition = 0;
    song.Track(2)->MidiChannel = 0;
    EXPECT_EQ(song.FirstFreeChannel(), 1);
    // Channels 0..8 and 10..15 taken by used tracks: 0, never 9.
    for (int ch = 0, n = 2; ch < 16; ++ch) {
        // Channel 9 gets no track, so it is the one channel left open. Tracks are handed out
        // without a gap: channels 0 to 8 go to tracks 2 to 10, and 10 to 15 to tracks 11 to 16.
        if (ch == 9)
            continue;
        song.Track(n)->Condition = 0;
        song.Track(n)->MidiChannel = uint8_t(ch);
        ++n;
    }
    // The 0 here means that nothing was found, yet it is also the answer when channel 0 is free.
    // The caller cannot tell the two apart from the result.
    EXPECT_EQ(song.FirstFreeChannel(), 0);
    // A hidden track does not reserve its channel.
    song.Track(5)->Condition = NTC_Hide;  // channel 3
    EXPECT_EQ(song.FirstFreeChannel(), 3);
    // Track 5 must take its channel again first, or the next search would still stop at 3 and say
    // nothing about track 6.
    song.Track(5)->Condition = 0;
    song.Track(6)->Condition = NTC_None;  // channel 4
    EXPECT_EQ(song.FirstFreeChannel(), 4);
}

TEST(TapeSong, CountSelectedTracks)
{
    TTapeSong song("s");
    TSelectedTracks r = song.CountSelectedTracks();
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.First, -1);
    // Track 3 keeps its unused condition. It still counts as selected, and it is the slot that
    // makes UnusedSlotSelected true below.
    song.Track(3)->Selected = true;
    song.Track(12)->Selected = true;
    song.Track(12)->Condition = 0;
    song.Track(12)->ShowInMainScore = true;
    song.Track(13)->Condition = 0;
    song.Track(13)->ShowInMainScore = true;
    song.Track(14)->Condition = NTC_Hide;
    song.Track(14)->ShowInMainScore = true;
    r = song.CountSelectedTracks();
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(r.First, 3);
    EXPECT_TRUE(r.UnusedSlotSelected);
    // Tracks 12 and 13 count and the hidden track 14 does not. Track 13 is not selected, so this
    // count is independent of the selection.
    EXPECT_EQ(r.ShownInScore, 2);
}

TEST(TapeSong, DetectKuveloSong)
{
    TTapeSong song("s");
    // The flag starts true so that the first call has to clear it: detection sets the flag both
    // ways from the meta events.
    song.KuveloSong = true;
    song.DetectKuveloSong();
    EXPECT_FALSE(song.KuveloSong);
    // The word stands in the middle of the text, so a search within it is needed, not a comparison
    // of the whole.
    const std::string text = "made with KUVELO 2";
    song.MetaEvents->Add(TMetaStrCounter::Create(0, reinterpret_cast<const uint8_t *>(text.data()),
                                                 int32_t(text.size()), 1));
    song.DetectKuveloSong();
    EXPECT_TRUE(song.KuveloSong);
}

TEST(TapeSong, NotenMinSetsTheSmallestNotatedLength)
{
    TTapeSong song("s");
    TTickerResolution &r = TickerResolution();
    // At 96 ticks per quarter, codes 1 to 3 are the quarter divided by 2, 4 and 8. Codes 7 and 8
    // are the triplet values 96 / 3 = 32 and 96 / 6 = 16.
    struct TCase {
        uint8_t code;
        uint16_t ticks;
    } cases[] = {{1, 48}, {2, 24}, {3, 12}, {7, 32}, {8, 16}};
    for (const auto &c : cases) {
        song.NotenMin = c.code;
        song.ApplyNotenMin();
        EXPECT_EQ(r.MinNoteTicks, c.ticks) << int(c.code);
    }
    // Code 5 stands for no length and leaves the setting alone, so the 16 of the last case
    // remains.
    song.NotenMin = 5;
    song.ApplyNotenMin();
    EXPECT_EQ(r.MinNoteTicks, 16);           // unchanged
}

TEST(TapeSong, PlayRecordForPlaybackAndRecording)
{
    TTapeSong song("s");
    AddPart(song, 2, 0, 2);
    // An activity is queued beforehand to show that preparing the record drops old entries.
    song.Activities->PutActivity(3, 1);
    // EndTick is left at its default, and the play end then comes from the song: two bars, last
    // tick 767.
    TPlayRequest req;
    req.StartTick = 96;
    req.LoopStart = 0;
    req.LoopEnd = 383;
    req.LoopMode = 2;
    song.PreparePlayRecord(req);
    const TPlayRecord &r = song.ViewBlock;
    EXPECT_EQ(r.PlayStart, 96);
    EXPECT_EQ(r.PlayEnd, 767);               // the song end
    EXPECT_EQ(r.LoopEnd, 383);
    EXPECT_EQ(r.LoopMode, 2);
    EXPECT_EQ(r.TrackCount, 64);
    // The record points straight at the song's lists and holds no copies, so the song has to
    // outlive whatever plays from it.
    EXPECT_EQ(r.Tempos, song.GlobalCtrlColl.get());
    EXPECT_EQ(r.Meters, song.TaktArtList.get());
    EXPECT_EQ(r.FirstTexts, song.KaraokeList.get());
    EXPECT_EQ(r.ThirdTexts, song.ExtraTexts.get());
    EXPECT_EQ(r.Activities, song.Activities.get());
    // The record start lies one tick after the record end. This empty range means that no tick is
    // recorded during plain playback.
    EXPECT_EQ(r.RecordStart, 1658880000);
    EXPECT_EQ(r.RecordEnd, 1658879999);
    TActivityEntry e;
    EXPECT_FALSE(song.Activities->TakeNext(e)); // cleared

    req.Recording = true;
    song.PreparePlayRecord(req);
    // Recording without marks begins one tick after the play start, 96 + 1, and runs to the far
    // limit.
    EXPECT_EQ(song.ViewBlock.RecordStart, 97);
    EXPECT_EQ(song.ViewBlock.RecordEnd, 1658879999);
    // MarkEnd is exclusive while RecordEnd is inclusive, so 768 becomes 767. The marks replace the
    // play start as the record start, and an explicit EndTick replaces the song end.
    req.MarkStart = 384;
    req.MarkEnd = 768;
    req.EndTick = 2000;
    song.PreparePlayRecord(req);
    EXPECT_EQ(song.ViewBlock.RecordStart, 384);
    EXPECT_EQ(song.ViewBlock.RecordEnd, 767);
    EXPECT_EQ(song.ViewBlock.PlayEnd, 2000);
    song.ClearPlayRecord();
    EXPECT_EQ(song.ViewBlock.TrackCount, 0);
}

TEST(TapeSong, LayoutPartAttributesOfNotesAndTexts)
{
    TTapeSong song("s");
    TPart *p = AddPart(song, 40, 0, 1);
    p->Notes->InsertEvent(0, 0x90, 60, 100);
    TMidiMsg *note = p->Notes->Items(0)->Messages.Items(0);
    // The first argument is the layout part and the second the voice, so this note has voice 2 in
    // part 1 and voice 3 in part 2.
    note->SetVoice(1, 2, false);
    note->SetVoice(2, 3, false);
    ASSERT_EQ(note->GetVoice(2), 3);
    // Text attributes: each marked by its x offset, so the test sees which
    // one went where.
    auto withAttributes = [](std::vector<std::pair<int32_t, int32_t>> partAndMark) {
        auto list = std::make_unique<TAttributeList>();
        for (auto [part, mark] : partAndMark) {
            auto a = std::make_unique<TMainAttribut>(0, part);
            a->DeltaX = mark;
            list->Add(std::move(a));
        }
        return list;
    };
    // Three cases: a text with parts 1 and 2, one with part 1 alone, and a chord text with parts 1
    // and 3. The marks 11 to 33 stay with their attributes when part numbers change.
    auto lyric = TStrCounter::Create(0, false, 0, 0, "la");
    lyric->Attributes = withAttributes({{1, 11}, {2, 12}});
    TStrCounter *l = song.KaraokeList->Add(std::move(lyric));
    auto lonely = TStrCounter::Create(96, false, 0, 0, "lu");
    lonely->Attributes = withAttributes({{1, 21}});
    TStrCounter *lu = song.KaraokeList->Add(std::move(lonely));
    auto chordText = TStrCounter::Create(0, false, 0, 0, "Am");
    chordText->Attributes = withAttributes({{1, 31}, {3, 33}});
    TStrCounter *c = song.ChordList->Add(std::move(chordText));
    // Part and mark of every attribute of a text, in list order.
    auto parts = [](const TStrCounter *t) {
        std::vector<std::pair<int32_t, int32_t>> r;
        for (const auto &a : *t->Attributes)
            r.emplace_back(a->PartNr, a->DeltaX);
        return r;
    };
    using TParts = std::vector<std::pair<int32_t, int32_t>>;

    // Higher parts move down by one: mark 12 goes from part 2 to 1, and mark 33 from 3 to 2.
    song.RemoveAttributesOfLayoutPart(1);    // part 2 becomes part 1
    note = p->Notes->Items(0)->Messages.Items(0);
    EXPECT_EQ(note->GetVoice(1), 3);
    ASSERT_NE(l->Attributes, nullptr);
    EXPECT_EQ(parts(l), (TParts{{1, 12}}));
    // A list that loses its last attribute is given up and the pointer becomes null, so code
    // walking the attributes must test for that.
    EXPECT_EQ(lu->Attributes, nullptr);      // its only attribute went with the part
    ASSERT_NE(c->Attributes, nullptr);
    EXPECT_EQ(parts(c), (TParts{{2, 33}}));

    // Only part 1 gets the new number; the chord text's attribute in part 2 is left as it was.
    song.RenumberAttributesOfLayoutPart(1, 5);
    EXPECT_EQ(p->Notes->Items(0)->Messages.Items(0)->GetVoice(5), 3);
    EXPECT_EQ(parts(l), (TParts{{5, 12}}));
    EXPECT_EQ(parts(c), (TParts{{2, 33}}));

    song.ShiftAttributesOfLayoutParts(2);
    EXPECT_EQ(p->Notes->Items(0)->Messages.Items(0)->GetVoice(7), 3);
    EXPECT_EQ(parts(l), (TParts{{7, 12}}));
    EXPECT_EQ(parts(c), (TParts{{4, 33}}));
    // The limit is judged for each attribute by itself: 7 - 5 = 2 is carried out, while 4 - 5
    // would be -1, so that one stays at 4.
    song.ShiftAttributesOfLayoutParts(-5);   // a part number would turn negative: left as it is
    EXPECT_EQ(parts(l), (TParts{{2, 12}}));
    EXPECT_EQ(parts(c), (TParts{{4, 33}}));
}

} // namespace t_tape_song_test
