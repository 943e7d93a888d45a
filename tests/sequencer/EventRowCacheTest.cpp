// The rows the event list keeps between refreshes: after every change of
// the song, made through the real edit actions and taken back with undo,
// they must equal the rows a build from nothing gives, and no row may
// point to a gone event.
#include "EventListTestRig.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TMidiCounterColl.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <array>
#include <functional>
#include <random>

namespace event_row_cache_test {

namespace {

// Two selected parts on tracks 2 and 3 with notes, controllers and a few
// song events, bound to a list behind the test host.
struct TCacheRig {
    TSongBuilder B{96, 16};
    TPart* First = nullptr;
    TPart* Second = nullptr;
    std::unique_ptr<TFakeEventHost> Host;
    std::unique_ptr<TEventForm> List;
    TCacheRig()
    {
        B.Track(2).Part(1, 4);
        B.Track(3).Part(3, 4);
        First = B.Song().Track(2)->PartList->Items(0);
        Second = B.Song().Track(3)->PartList->Items(0);
        First->Selected = 1;
        Second->Selected = 1;
        for (TPart* part : {First, Second})
            for (int32_t t = 0; t < 4 * 384; t += 48) {
                part->Notes->InsertEvent(t, 0x90, uint8_t(60 + t / 48 % 5), 100);
                part->Notes->InsertEvent(t + 40, 0x80, uint8_t(60 + t / 48 % 5), 0);
                part->Ctrls->InsertEvent(t, 0xB0, 7, uint8_t(t / 48 % 128));
            }
        B.ChordSymbol(384, "C").ChordSymbol(3 * 384, "G7").Lyric(384, "la");
        B.Song().GlobalCtrlColl->InsertTempo(384, 100);
        Host = std::make_unique<TFakeEventHost>(B.Song());
        List = std::make_unique<TEventForm>(nullptr, Host.get());
        Host->List = List.get();
        List->resize(262, 400);
        List->SetSong(&B.Song());
    }
    void Notes(int op, TPart* part, int track, std::initializer_list<TNoteMsg> notes)
    {
        auto list = std::make_unique<TNoteRecords>();
        for (const TNoteMsg& n : notes)
            list->push_back(TNoteMsg::CreateCopy(n));
        Host->EditTrackEvents(op, std::move(list), part, track);
    }
    static TNoteMsg Note(int32_t start, int32_t length, uint8_t key)
    {
        return TNoteMsg(key, -1, nullptr, 0, length, start, 0, 90);
    }
};

// The kept rows against a fresh build: same rows in the same order, each
// event alive.
void ExpectLikeAFreshBuild(TCacheRig& r, const std::string& step)
{
    SCOPED_TRACE(step);
    const TBuiltRows fresh = BuildEventRows(&r.B.Song(), r.List->Filters());
    const TEventRows& kept = r.List->Rows();
    ASSERT_EQ(kept.size(), fresh.Rows.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_TRUE(kept[i] == fresh.Rows[i]) << "row " << i << " tick " << kept[i].Tick;
        ASSERT_TRUE(kept[i].Msg.Empty() || kept[i].Msg.Alive()) << "row " << i;
        ASSERT_TRUE(kept[i].Text.Empty() || kept[i].Text.Alive()) << "row " << i;
    }
}

} // namespace

TEST(EventRowCache, EditsAndUndoLeaveTheRowsOfAFreshBuild)
{
    TCacheRig r;
    ExpectLikeAFreshBuild(r, "bound");
    const int track2 = 2, track3 = 3;
    const std::vector<std::pair<std::string, std::function<void()>>> edits = {
        {"note inserted", [&] { r.Notes(neInsert, r.First, track2, {TCacheRig::Note(100, 30, 72)}); }},
        {"note deleted", [&] { r.Notes(neDelete, r.First, track2, {TCacheRig::Note(48, 40, 61)}); }},
        {"note moved to the other part",
         [&] {
             r.Notes(neDelete, r.First, track2, {TCacheRig::Note(96, 40, 62)});
             r.Notes(neInsert, r.Second, track3, {TCacheRig::Note(10, 40, 62)});
         }},
        // A note-on of key 63 before the note-off of the note at 144 leaves
        // that note open: a row far from the inserted one changes kind.
        {"overlapping note-on", [&] { r.Notes(neInsert, r.First, track2, {TCacheRig::Note(150, 200, 63)}); }},
        {"controller inserted",
         [&] {
             r.Host->DoNoteListEdit(loInsert, {TCtrlMsg(0xB0, ccInserted, 97, 255, 255, 5, 10)}, true, r.Second, 3);
         }},
        {"program change inserted",
         [&] { r.Host->DoNoteListEdit(loInsert, {TCtrlMsg(0xC0, ccInserted, 0, 255, 255, 0, 9)}, false, r.First, 2); }},
        {"chord inserted",
         [&] {
             auto chord = TStrCounter::Create(2 * 384, false, 0, 0, "Am");
             r.Host->DoChordEdit(loInsert, *chord, *chord);
         }},
        {"tempo inserted", [&] { r.Host->DoGlobalCtrlEdit(loInsert, 140, 5 * 384, 0, 5 * 384); }},
    };
    for (const auto& [name, edit] : edits) {
        edit();
        ExpectLikeAFreshBuild(r, name);
    }
    int undone = 0;
    while (r.B.Song().Undo->UndoList.Count() > 0 && undone < 20) {
        r.Host->Undo();
        ExpectLikeAFreshBuild(r, "undo " + std::to_string(++undone));
    }
    EXPECT_GE(undone, int(edits.size()));
}

// Changes made to the song's lists directly, without an edit action: a
// message changed in place, a part moved, the selection changed.
TEST(EventRowCache, ChangesInPlaceAndOfTheSelection)
{
    TCacheRig r;
    const std::vector<std::pair<std::string, std::function<void()>>> edits = {
        // Velocity 0 turns the note-on into a note-off.
        {"velocity 0 in place", [&] { r.First->Notes->Items(2)->Messages.Items(0)->Data2 = 0; }},
        {"controller became a pitch bend", [&] { r.Second->Ctrls->Items(5)->Messages.Items(0)->Status = 0xE0; }},
        {"message deleted and another made",
         [&] {
             r.Second->Ctrls->Items(3)->Messages.Delete(0);
             r.Second->Ctrls->InsertEvent(3 * 48, 0xB0, 7, 1);
         }},
        {"part moved",
         [&] {
             r.Second->PartStart += 384;
             r.Second->PartEnd += 384;
         }},
        {"part deselected", [&] { r.Second->Selected = 0; }},
        {"nothing selected", [&] { r.First->Selected = 0; }},
        {"both again",
         [&] {
             r.First->Selected = 1;
             r.Second->Selected = 1;
         }},
    };
    for (const auto& [name, edit] : edits) {
        edit();
        r.List->RefreshKeepingSelection();
        ExpectLikeAFreshBuild(r, name);
    }
}

// Pairing notes in one walk gives what searching from each message gives:
// the next message of the key at a later tick for a note-on, the last one
// at an earlier tick for a note-off.
TEST(EventRowCache, NotePairingMatchesTheSearches)
{
    TCacheRig r;
    TMidiCounterColl& notes = *r.First->Notes;
    notes.FreeItems();
    std::mt19937 random(5);
    for (int i = 0; i < 400; ++i) {
        constexpr std::array<uint8_t, 4> statuses{0x90, 0x80, 0x90, 0xA0};
        const uint8_t status = statuses[random() % 4];
        const uint8_t velocity = random() % 6 == 0 ? 0 : 80;
        notes.InsertEvent(int32_t(random() % 300), status, uint8_t(60 + random() % 4), velocity);
    }
    r.Second->Selected = 0;
    TEventFilters onlyNotes;
    onlyNotes.Ctrl = onlyNotes.Chords = onlyNotes.Lyrics = onlyNotes.Global = false;
    std::vector<std::pair<uint8_t, const TMidiMsg*>> expected;
    for (TMidiCounter& entry : notes)
        for (TMidiMsg& m : entry.Messages) {
            int32_t at = 0;
            TMidiMsg* other = nullptr;
            if (m.EventKind() == 0x90) {
                const bool found = notes.FindMsgFrom(0, m.Data1, entry.Tick + 1, at, &other) == 1;
                expected.emplace_back(found && other->EventKind() != 0x90 ? rkNote : rkOpenNote, &m);
            } else if (m.EventKind() == 0x80) {
                const bool found = notes.FindMsgBackFrom(0, m.Data1, entry.Tick - 1, at, &other) == 1;
                if (!found || other->EventKind() == 0x80)
                    expected.emplace_back(rkNoteOff, &m);
            } else {
                expected.emplace_back(rkChannel, &m);
            }
        }
    const TBuiltRows built = BuildEventRows(&r.B.Song(), onlyNotes);
    ASSERT_EQ(built.Rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(built.Rows[i].Kind, expected[i].first) << "row " << i;
        EXPECT_EQ(built.Rows[i].Msg.Get(), expected[i].second) << "row " << i;
    }
}

} // namespace event_row_cache_test
