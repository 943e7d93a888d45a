// The notes sounding across a line start, carried along a walk over the
// song's lines, against the search from the part's start that each line
// made on its own: the same notes, and so the same pages.

#include "GlyphTestLog.h"
#include "ScoreLayoutRig.h"

#include "base/QorErrors.h"
#include "engraving/NoteEvents.h"
#include "engraving/TSongWalk.h"
#include "engraving/TSoundingCursor.h"
#include "engraving/VoiceAnalysis.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TGraficCollection.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTrackHeader.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace sounding_cursor_test {

namespace {

std::string Describe(const TCarriedNotes &notes)
{
    std::string s;
    for (const TCarriedNote &n : notes)
        s += std::to_string(n.Key) + "@" + std::to_string(n.Start) + "-" + std::to_string(n.End) + " ";
    return s;
}

bool Same(const TCarriedNotes &a, const TCarriedNotes &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Start != b[i].Start || a[i].End != b[i].End || a[i].Key != b[i].Key || a[i].On != b[i].On)
            return false;
    return true;
}

// Few keys, so that note-ons of one key overlap; some note-offs without a
// note-on, note-ons without a note-off, and note-ons of velocity 0.
void FillRandomList(TNoteCounterColl &notes, std::mt19937 &rnd)
{
    const int events = int(rnd() % 200);
    for (int i = 0; i < events; ++i) {
        const int32_t tick = int32_t(rnd() % 4000);
        const uint8_t key = uint8_t(60 + rnd() % 6);
        switch (rnd() % 7) {
        case 0: notes.InsertEvent(tick, 0x80, key, 0); break;
        case 1: notes.InsertEvent(tick, 0x90, key, 0); break;
        case 2: notes.InsertEvent(tick, 0x90, key, 90); break;
        default: notes.InsertEvent(tick, 0x90, key, 100); notes.InsertEvent(tick + int32_t(rnd() % 1500), 0x80, key, 0);
        }
    }
}

TEST(SoundingCursor, GivesWhatTheSearchFromTheStartGives)
{
    std::mt19937 rnd(11);
    for (int round = 0; round < 200; ++round) {
        TNoteCounterColl first, second;
        FillRandomList(first, rnd);
        FillRandomList(second, rnd);
        TSoundingCursor cursor;
        int32_t tick = 0;
        for (int step = 0; step < 40; ++step) {
            // Mostly rising ticks, asked twice at times; now and then an
            // earlier tick or the other list, which start the walk again.
            const unsigned kind = rnd() % 10;
            if (kind < 7)
                tick += int32_t(rnd() % 300);
            else if (kind == 7)
                tick = int32_t(rnd() % 4000);
            const TNoteCounterColl &list = rnd() % 8 == 0 ? second : first;
            const TCarriedNotes expected = NotesSoundingAcross(list, tick);
            const TCarriedNotes &got = cursor.At(list, tick);
            ASSERT_TRUE(Same(got, expected)) << "round " << round << " tick " << tick << "\n got " << Describe(got)
                                             << "\n want " << Describe(expected);
        }
    }
}

// Lays out every line of the song from bar 1 and paints each: the dump of
// each line's bars and the drawing calls.
std::vector<std::string> LayAndPaint(TScoreLayoutRig &rig)
{
    std::vector<std::string> pages;
    const int32_t last = rig.Engine.CountLayoutBars();
    for (int32_t first = 1; first <= last;) {
        TPageLineObject &line = rig.NewLine();
        rig.Engine.LayoutLine(rig.Canvas, first, last, line, nullptr, 0, true, false);
        if (!line.BarInfos || line.BarInfos->Empty())
            break;
        pages.push_back(DumpLine(rig.Engine, line));
        TRecordingCanvas canvas(skPDF);
        rig.Engine.PaintPage(canvas, 0, 0, 30000, first == 1, true, false, line, nullptr);
        for (const std::string &call : canvas.Log())
            pages.push_back(call);
        first = line.BarInfos->LastBarNumber() + 1;
    }
    return pages;
}

// A few bars that repeat or fill, in the layout's list and in the staves'
// own lists (a walk looks them up by tick): at bar starts and on the last
// tick of a bar.
void AddRepeatSymbols(TScoreLayoutRig &rig, std::mt19937 &rnd, int32_t bars)
{
    constexpr std::array<uint8_t, 4> Codes{rsOneBarRepeat, rsRepeatContinued, rsTwoBarRepeat, rsOtherFill};
    const auto pick = [&] {
        const int32_t bar = 2 + int32_t(rnd() % uint32_t(bars - 1));
        const uint8_t code = Codes[rnd() % Codes.size()];
        const int32_t tick = rig.Build.BarTick(bar) - (code == rsTwoBarRepeat && rnd() % 2 ? 1 : 0);
        return std::pair{tick, code};
    };
    TPrintTrackList &staves = *rig.Layout->PrintSection->PrintTrackList;
    for (int n = 0; n < 3; ++n) {
        const auto [tick, code] = pick();
        rig.Layout->GlobalGraficList->InsertSorted(tick, 0, 0, code, 0, 0, 0);
        const auto [own, ownCode] = pick();
        staves[int(rnd() % uint32_t(staves.Count()))]->TrackGraficList->InsertSorted(own, 0, 0, ownCode, 0, 0, 0);
    }
}

// Random songs of held and overlapping notes (ties across many line starts),
// several parts and voices, key changes and a few repeated bars, laid out
// line by line alone and within a walk.  Within the walk the bar a line
// gives back is taken over by the next line where its place did not enter
// its analysis: the pages stay the same.
TEST(SoundingCursor, SongWalkPaintsTheSamePages)
{
    std::mt19937 rnd(5);
    int carriedLines = 0;
    int takenOver = 0;
    for (int round = 0; round < 12; ++round) {
        constexpr int32_t Bars = 24;
        TScoreLayoutRig rig(96, Bars);
        rig.Build.Key(1, uint8_t(rnd() % 15));
        for (int n = 0; n < 3; ++n)
            rig.Build.Key(2 + int32_t(rnd() % (Bars - 1)), uint8_t(rnd() % 15));
        for (int t = 0; t < 1 + int(rnd() % 3); ++t) {
            rig.Build.Track(2 + t);
            const int32_t split = 1 + int32_t(rnd() % (Bars - 1));
            for (const auto &[from, count] : {std::pair{1, split}, std::pair{split + 1, Bars - split}}) {
                rig.Build.Part(from, count);
                const int32_t span = count * 4 * 96;
                for (int n = 0; n < 30 + int(rnd() % 40); ++n) {
                    const int32_t length = rnd() % 4 == 0 ? int32_t(rnd() % (8 * 4 * 96)) : int32_t(rnd() % 400);
                    rig.Build.Note(int32_t(rnd() % uint32_t(span)), std::max(length, 1), uint8_t(55 + rnd() % 12));
                    if (rnd() % 5 == 0)
                        rig.Build.Voice(int32_t(rnd() % 4));
                }
            }
        }
        rig.Bind(vkPage, int32_t(600 + rnd() % 1500));
        AddRepeatSymbols(rig, rnd, Bars);
        const std::vector<std::string> alone = LayAndPaint(rig);
        std::vector<std::string> walked;
        {
            const TSongWalk walk(rig.Engine);
            walked = LayAndPaint(rig);
        }
        takenOver += rig.Engine.ReturnedVoicesTaken();
        ASSERT_FALSE(alone.empty());
        ASSERT_EQ(walked.size(), alone.size()) << "round " << round;
        for (std::size_t i = 0; i < alone.size(); ++i)
            ASSERT_EQ(walked[i], alone[i]) << "round " << round << " row " << i;
        for (const auto &line : rig.Lines)
            if (line->BarInfos && !line->BarInfos->Empty())
                for (int t = 1; t <= 4; ++t)
                    if (const TTrackHeader *track = rig.Build.Song().Track(t + 1); track && !track->IsUnusedSlot())
                        for (const auto &part : *track->PartList)
                            carriedLines +=
                                !NotesSoundingAcross(*part->Notes, line->StartTick - part->PartStart).empty();
    }
    // The songs hold notes across line starts, and lines take over the bar
    // the line before gave back, or the test shows nothing.
    EXPECT_GT(carriedLines, 20);
    EXPECT_GT(takenOver, 20);
}

// Two notes of one key that end on one tick leave one note-off (the list
// keeps one of two equal events at a tick), so the key's later note-ons
// pile up unclosed and every bar up to its next note-off is handed all of
// them; with voices apart, a bar's start holds one of them per staff
// position.
TEST(SoundingCursor, NoteOnsWithoutNoteOffsPaintTheSamePagesInAWalk)
{
    std::mt19937 rnd(9);
    for (int round = 0; round < 6; ++round) {
        constexpr int32_t Bars = 40;
        constexpr int32_t Eighth = 48;
        TScoreLayoutRig rig(96, Bars);
        rig.Build.Track(2);
        for (int32_t at = 0; at + 2 * Eighth < Bars * 4 * 96; at += Eighth) {
            const uint8_t key = uint8_t(60 + rnd() % 3);
            // A longer note under the next one, both ending together.
            rig.Build.Note(at, rnd() % 3 == 0 ? 2 * Eighth : Eighth, key);
            if (rnd() % 4 == 0)
                rig.Build.Voice(int32_t(rnd() % 3));
        }
        rig.Bind(vkPage, int32_t(700 + rnd() % 1000));
        const std::vector<std::string> alone = LayAndPaint(rig);
        std::vector<std::string> walked;
        {
            const TSongWalk walk(rig.Engine);
            walked = LayAndPaint(rig);
        }
        ASSERT_FALSE(alone.empty());
        ASSERT_EQ(walked, alone) << "round " << round;
        // The unclosed note-ons are there, or the test shows nothing.
        const TPart &part = *(*rig.Build.Song().Track(2)->PartList->begin());
        EXPECT_GT(NotesSoundingAcross(*part.Notes, (Bars - 1) * 4 * 96).size(), 3u) << "round " << round;
    }
}

} // namespace

} // namespace sounding_cursor_test
