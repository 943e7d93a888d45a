// The searches a bar's walk makes from an entry of its window find what the
// searches over the whole list find for that entry's tick, wherever the
// window lies and whether or not the answer lies inside it.

#include "engraving/NoteEvents.h"
#include "song/TNoteCounterColl.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

namespace entry_window_test {

namespace {

constexpr uint8_t FirstKey = 60;
constexpr int Keys = 5;

bool Same(const TFoundNote &a, const TFoundNote &b) { return a.Msg == b.Msg && (!a || a.Tick == b.Tick); }

// Few keys, so that notes of one key overlap; note-offs without note-on,
// note-ons without note-off and note-ons of velocity 0.
void FillRandomList(TNoteCounterColl &notes, std::mt19937 &rnd)
{
    const int events = 1 + int(rnd() % 120);
    for (int i = 0; i < events; ++i) {
        const int32_t tick = int32_t(rnd() % 2000);
        const uint8_t key = uint8_t(FirstKey + rnd() % Keys);
        switch (rnd() % 5) {
        case 0: notes.InsertEvent(tick, 0x80, key, 0); break;
        case 1: notes.InsertEvent(tick, 0x90, key, 0); break;
        default: notes.InsertEvent(tick, 0x90, key, 100); notes.InsertEvent(tick + int32_t(rnd() % 600), 0x80, key, 0);
        }
    }
}

void ExpectSameSearches(const TMidiCounterColl &list, int first, int last, const std::string &what)
{
    TEntryWindow window;
    window.Assign(list, first, last);
    for (int i = 0; i < list.Count(); ++i) {
        const int32_t tick = list.Items(i)->Tick;
        for (int k = 0; k < Keys; ++k) {
            const uint8_t key = uint8_t(FirstKey + k);
            ASSERT_TRUE(Same(FindNoteOnBeforeEntry(window, key, i), FindNoteOnBefore(list, key, tick)))
                << what << ": note-on before entry " << i << " key " << int(key);
            ASSERT_TRUE(Same(FindNoteOffFromEntry(window, key, i), FindNoteOffFrom(list, key, tick)))
                << what << ": note-off from entry " << i << " key " << int(key);
        }
    }
}

} // namespace

TEST(EntryWindow, SearchesFromAnEntryFindWhatTheTickSearchesFind)
{
    std::mt19937 rnd(7);
    for (int round = 0; round < 150; ++round) {
        TNoteCounterColl notes;
        FillRandomList(notes, rnd);
        const int count = notes.Count();
        const int first = int(rnd() % unsigned(count + 1));
        const int last = first + int(rnd() % unsigned(count - first + 1));
        ExpectSameSearches(notes, first, last, "round " + std::to_string(round));
        // A window reused for another stretch forgets the one before.
        ExpectSameSearches(notes, 0, count, "whole list, round " + std::to_string(round));
    }
}

// Two entries of one tick (a list another program wrote so): the searches
// start at the first of them, as the tick searches do.
TEST(EntryWindow, EntriesOfOneTickSearchFromTheFirstOfThem)
{
    TNoteCounterColl notes;
    notes.Add(TMidiCounter::CreateWithMsg(0, 0x90, FirstKey, 100));
    notes.Add(TMidiCounter::CreateWithMsg(480, 0x90, FirstKey + 1, 100));
    notes.Add(TMidiCounter::CreateWithMsg(480, 0x80, FirstKey, 0));
    notes.Add(TMidiCounter::CreateWithMsg(480, 0x90, FirstKey, 90));
    notes.Add(TMidiCounter::CreateWithMsg(960, 0x80, FirstKey + 1, 0));
    notes.Add(TMidiCounter::CreateWithMsg(960, 0x80, FirstKey, 0));
    for (const auto &[first, last] : {std::pair{0, 6}, {2, 4}, {3, 3}, {5, 6}})
        ExpectSameSearches(notes, first, last, "window " + std::to_string(first) + "-" + std::to_string(last));
}

} // namespace entry_window_test
