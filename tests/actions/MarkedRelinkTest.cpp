// Marks follow their objects through edits and undo: a text put back by an
// undo is an equal copy, and the mark binds to it; a mark whose object is
// gone is dropped.

#include "ActionTestSong.h"

#include "actions/MarkedRelink.h"
#include "actions/NoteActions.h"
#include "actions/SongTextActions.h"
#include "actions/UndoCycle.h"
#include "scorelayout/TMarkedList.h"

namespace marked_relink_test {

namespace {

// The tests mark an object, change the song through an action or an undo, and then call
// RelinkMarkedObjects. That call either binds the mark to the object now in the song or drops the
// mark.
struct MarkedRelink : ActionSongTest {
    TMarkedList Marks;

    // Links both ways: the mark refers to the text, and the text carries the Marked flag. The mark
    // also keeps the tick and the text, which remain known when the object itself has been
    // replaced.
    TMarkedStringObj &MarkText(uint8_t kind, TStrCounter *text)
    {
        TSymbolMsgInfos info;
        info.Tick = text->Tick;
        info.Text = text->Text;
        info.Obj.Text = TEventRef<TStrCounter>(text);
        text->Marked = 1;
        return static_cast<TMarkedStringObj &>(*Marks.Add(std::make_unique<TMarkedStringObj>(kind, info)));
    }
    // Length and event list are left unset on purpose of the checks below, which expect relinking
    // to fill them from the song.
    TMarkedNotenObj &MarkNote(int32_t tick, uint8_t key)
    {
        TSymbolMsgInfos info;
        info.Tick = tick;
        info.Track = TrackNr;
        auto mark = std::make_unique<TMarkedNotenObj>(info);
        mark->Key = key;
        return static_cast<TMarkedNotenObj &>(*Marks.Add(std::move(mark)));
    }
    void Undo() { RunUndoRedo(Song(), *Song().Undo, true, Appliers, false); }
};

std::unique_ptr<TStrCounter> Text(int32_t tick, const std::string &text)
{
    return TStrCounter::Create(tick, false, 0, 0, text);
}

} // namespace

TEST_F(MarkedRelink, TextMarksBindToTheCopyAnUndoPutsBackAndGoWithTheirText)
{
    struct Case {
        uint8_t Kind;
        TStrCounterColl *(*List)(TTapeSong &);
        std::unique_ptr<TUndoBasisObject> (*Delete)(TTapeSong &, const TStrCounter &);
    };
    const Case cases[] = {
        {mkChord, [](TTapeSong &s) { return s.ChordList.get(); },
         [](TTapeSong &s, const TStrCounter &t) { return DoChordSymbolEdit(s, 2, t, *Text(0, "")); }},
        {mkKaraoke, [](TTapeSong &s) { return s.KaraokeList.get(); },
         [](TTapeSong &s, const TStrCounter &t) { return DoLyricEdit(s, 2, t, nullptr, *Text(0, "")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Kind));
        // Both cases share one mark list, so it is cleared before the next kind of text is marked.
        Marks.UnmarkAll();
        TStrCounterColl &list = *c.List(Song());
        TStrCounter *original = list.Items(list.Count() - 1);
        // The text is copied before the delete, because the object behind the pointer must not be
        // read once it has left the list.
        const std::string text = original->Text;
        TMarkedStringObj &mark = MarkText(c.Kind, original);
        Song().Undo->Push(c.Delete(Song(), *original));
        Undo();

        RelinkMarkedObjects(Song(), nullptr, Marks, 1.0);
        ASSERT_EQ(Marks.Count(), 1);
        TStrCounter *back = mark.Info.Obj.Text.Get();
        ASSERT_NE(back, nullptr);
        // Comparing pointers shows that the mark holds the object now in the list and not just one
        // with equal contents. The flag must be set again as well, since the copy is a different
        // object.
        EXPECT_EQ(back, list.Items(list.Count() - 1));
        EXPECT_EQ(back->Text, text);
        EXPECT_EQ(back->Marked, 1);

        // This time no undo follows, so there is nothing to bind to and relinking has to remove
        // the mark.
        Song().Undo->Push(c.Delete(Song(), *back));
        RelinkMarkedObjects(Song(), nullptr, Marks, 1.0);
        EXPECT_EQ(Marks.Count(), 0);
    }
}

TEST_F(MarkedRelink, NoteMarksTakeTheNotesLengthAndDrawnItemAndGoWithTheNote)
{
    MarkNote(96, 62);
    MarkNote(0, 60);
    int asked = 0;
    TRelinkViewHooks hooks;
    // The hook counts its calls and finds no drawn note. Both marks must survive that: a mark
    // depends on the note in the song, not on a drawn item.
    hooks.FindDrawnNote = [&](const TMarkedNotenObj &) {
        ++asked;
        return nullptr;
    };
    RelinkMarkedObjects(Song(), nullptr, Marks, 1.0, hooks);
    ASSERT_EQ(Marks.Count(), 2);
    EXPECT_EQ(asked, 2);
    for (int i = 0; i < 2; ++i) {
        const auto &mark = static_cast<const TMarkedNotenObj &>(*Marks.Items(i));
        EXPECT_EQ(mark.Info.Length, 96);
        EXPECT_EQ(mark.Info.EventList, Part().Notes.get());
    }

    // Deletes only key 60 at tick 0, so the mark on 62 has to be the one left.
    auto removed = DoNoteDeleteAtTick(Song(), TrackNr, 60, 0, 0);
    ASSERT_NE(removed, nullptr);
    RelinkMarkedObjects(Song(), nullptr, Marks, 1.0, hooks);
    ASSERT_EQ(Marks.Count(), 1);
    EXPECT_EQ(static_cast<const TMarkedNotenObj &>(*Marks.Items(0)).Key, 62);
}

} // namespace marked_relink_test
