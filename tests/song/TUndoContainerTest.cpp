// Undo steps, their records and the undo / redo stacks.

#include <gtest/gtest.h>

#include "devices/TInstrLib.h"
#include "song/TTonartListe.h"
#include "song/TUndoContainer.h"

#include <string>
#include <vector>

namespace t_undo_container_test {

namespace {

// Counts the live instances, so a test sees which saved objects were freed.
struct TTracked {
    // Shared by the tests in this program. A test that checks it first sets it to 0, which is
    // right only while no instance is alive.
    static inline int Alive = 0;
    explicit TTracked(int id) : Id(id) { ++Alive; }
    ~TTracked() { --Alive; }
    int Id;
};

// A step that carries one counted object at index 0. The object lives exactly as long as the step,
// so Alive also tells how many such steps exist.
std::unique_ptr<TUndoBasisObject> StepWithId(int id)
{
    auto step = TUndoBasisObject::CreateStep(13280);
    step->AddSaved(std::make_unique<TTracked>(id));
    return step;
}

// Works only for steps made by StepWithId: at() throws for a step without items, and the result of
// SavedAs is used without a null check.
int StepId(const TUndoBasisObject *step)
{
    return step->Items.at(0).SavedAs<TTracked>()->Id;
}

// Reads from index 0 on. The lists keep the newest step first, so the numbers come out from newest
// to oldest.
std::vector<int> Ids(const TQorList<TUndoBasisObject> &list)
{
    std::vector<int> ids;
    for (const auto &s : list)
        ids.push_back(StepId(s.get()));
    return ids;
}

} // namespace

TEST(UndoContainer, DepthNineKeepsTheNineNewestAndFreesTheOldest)
{
    TUndoContainer c(9);
    TTracked::Alive = 0;
    for (int i = 1; i <= 10; ++i)
        c.Push(StepWithId(i));
    // The tenth push goes beyond the depth, so step 1 drops off the end and its object is freed
    // with it.
    EXPECT_EQ(Ids(c.UndoList), (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(TTracked::Alive, 9);
}

TEST(UndoContainer, PopOnEmptyListsReturnsNoneAndChangesNothing)
{
    TUndoContainer c(9);
    EXPECT_EQ(c.PopUndo(), nullptr);
    EXPECT_EQ(c.PopRedo(), nullptr);
    c.Push(StepWithId(1));
    // A step waiting in the undo list is of no use to PopRedo, which looks only at its own list.
    EXPECT_EQ(c.PopRedo(), nullptr);
    EXPECT_EQ(c.UndoList.Count(), 1);
    EXPECT_EQ(c.RedoList.Count(), 0);
}

TEST(UndoContainer, UndoRedoMoveTheNewestStepBetweenTheLists)
{
    TUndoContainer c(9);
    c.Push(StepWithId(1));
    c.Push(StepWithId(2));
    // The pointer is only borrowed. The step has already moved to the redo list, which owns it, so
    // the caller must not free it.
    TUndoBasisObject *s = c.PopUndo();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(StepId(s), 2);
    EXPECT_EQ(Ids(c.UndoList), std::vector<int>{1});
    EXPECT_EQ(Ids(c.RedoList), std::vector<int>{2});
    TUndoBasisObject *second = c.PopUndo();
    EXPECT_EQ(second, c.RedoList.First());
    // The step undone last stands first, so redo brings the steps back in the reverse order of the
    // undos.
    EXPECT_EQ(Ids(c.RedoList), (std::vector<int>{1, 2}));
    EXPECT_EQ(StepId(c.PopRedo()), 1);
    EXPECT_EQ(Ids(c.UndoList), std::vector<int>{1});
    EXPECT_EQ(Ids(c.RedoList), std::vector<int>{2});
}

TEST(UndoContainer, PushAfterUndoFreesTheRedoSteps)
{
    TUndoContainer c(9);
    TTracked::Alive = 0;
    c.Push(StepWithId(1));
    c.Push(StepWithId(2));
    c.PopUndo();
    // Undo only moves the step. Both objects are still alive.
    EXPECT_EQ(TTracked::Alive, 2);
    // A new action makes the undone step 2 unreachable. It is freed while step 3 is added, so the
    // count stays at 2.
    c.Push(StepWithId(3));
    EXPECT_TRUE(c.RedoList.Empty());
    EXPECT_EQ(Ids(c.UndoList), (std::vector<int>{3, 1}));
    EXPECT_EQ(TTracked::Alive, 2);
}

TEST(UndoContainer, DeleteAtClearAndDepthZero)
{
    TUndoContainer c(9);
    TTracked::Alive = 0;
    for (int i = 1; i <= 3; ++i)
        c.Push(StepWithId(i));
    c.DeleteAt(5); // beyond the list: nothing
    c.DeleteAt(-1);
    // The list is 3, 2, 1 at this point, so index 1 removes step 2.
    c.DeleteAt(1);
    EXPECT_EQ(Ids(c.UndoList), (std::vector<int>{3, 1}));
    // Leaves one step in each list, so that Clear has to empty both.
    c.PopUndo();
    c.Clear();
    EXPECT_TRUE(c.UndoList.Empty());
    EXPECT_TRUE(c.RedoList.Empty());
    EXPECT_EQ(TTracked::Alive, 0);

    // Depth 0 switches undo off. Push still takes ownership and frees the step at once, so the
    // caller need not ask for the depth first.
    TUndoContainer off(0);
    off.Push(StepWithId(4));
    EXPECT_TRUE(off.UndoList.Empty());
    EXPECT_EQ(TTracked::Alive, 0);
    // A null step is accepted and adds nothing.
    off.Push(nullptr);
    EXPECT_TRUE(off.UndoList.Empty());
}

TEST(UndoContainer, DepthComesFromSetting1013)
{
    EXPECT_EQ(Setting::UndoDepth.Id, 1013);
    EXPECT_EQ(Setting::UndoDepth.Default, 9);
    // With no store to read from, the setting's default is the answer.
    EXPECT_EQ(UndoDepthFromSettings(), 9); // no settings store open in the tests
}

TEST(UndoBasisObject, StepAndRecordFields)
{
    auto step = TUndoBasisObject::CreateStep(13283);
    EXPECT_EQ(step->Kind, 0);
    EXPECT_EQ(step->Action, 0);
    EXPECT_EQ(step->Description, " - .E."); // no language file: the default text
    EXPECT_EQ(step->Song, nullptr);
    EXPECT_TRUE(step->Items.empty());
    EXPECT_EQ(UndoDescriptionText(13200), " - .E.");

    // The step owns the record, and the returned pointer serves to fill it. The pointer keeps the
    // class that was passed in, so no cast is needed.
    auto *g = step->AddRecord(std::make_unique<TUndoGlobalObject>(13283, 7));
    EXPECT_EQ(g->Kind, ukGlobal);
    EXPECT_EQ(g->Action, 7);
    EXPECT_EQ(g->Value, 0);
    g->AddKeyEntry(3, 384, 9);
    TGlobalObj *tv = g->AddTickValue(96, 140);
    // A bar shift uses the same class as a tick value: Tick holds the bar 5 and Value the shift of
    // -768. The earlier pointer tv is read after this call, so adding an entry must not move the
    // objects already there.
    TGlobalObj *bs = g->AddBarShift(5, -768);
    ASSERT_EQ(g->Entries.size(), 3u);
    const TTonartObj *key = g->Entries[0].Get<TTonartObj>();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->BarNr, 3);
    EXPECT_EQ(key->Tick, 384);
    EXPECT_EQ(key->Tonart, 9);
    EXPECT_EQ(g->Entries[0].Get<TGlobalObj>(), nullptr); // asked for the wrong class
    EXPECT_EQ(tv->Tick, 96);
    EXPECT_EQ(tv->Value, 140);
    EXPECT_EQ(tv->EndTick, 0);
    EXPECT_EQ(bs->Tick, 5);
    EXPECT_EQ(bs->Value, -768);
    EXPECT_EQ(step->RecordAt(0), g);
    // An index behind the last record throws. A null result is kept for another case, an item that
    // is no record.
    EXPECT_THROW(step->RecordAt(1), ERangeError);

    TUndoNotenObject n(13312, 1, ukNotes);
    EXPECT_EQ(n.Value, 0);
    // -1 stands for "no track" and "no part", because 0 would be a valid index.
    EXPECT_EQ(n.TrackNr, -1);
    EXPECT_EQ(n.PartIndex, -1);
    EXPECT_EQ(n.Value3, -1);
    EXPECT_EQ(n.Value4, 0);
    EXPECT_EQ(n.Value5, 0);

    TUndoTaktartObject ta(13210, 25);
    EXPECT_EQ(ta.StartTick, 0);
    // A time signature record starts as 4/4, so a signature that was not filled in is still a
    // usable one.
    EXPECT_EQ(ta.Numerator, 4);
    EXPECT_EQ(ta.Denominator, 4);
    EXPECT_EQ(ta.SecondTick, 0);
    TUndoTaktObject tk(13211, 29);
    EXPECT_EQ(tk.Bar, 0);
    EXPECT_EQ(tk.Ticks, 0);
    TUndoPageObject pg(13250, 6);
    EXPECT_EQ(pg.Kind, ukScore);
    EXPECT_EQ(pg.LayoutIndex, -1);
    EXPECT_EQ(pg.PageIndex, -1);
    EXPECT_EQ(pg.ObjectIndex, -1);
    EXPECT_TRUE(pg.Saved.Empty());
    TUndoPrintSectionObject ps(13400, 1);
    EXPECT_EQ(ps.Kind, ukPrintSection);
    EXPECT_EQ(ps.LayoutIndex, -1);
    EXPECT_EQ(ps.TrackIndex, -1);
    EXPECT_EQ(ps.MarkState, 0);
    TUndoShowHideBarObject sh(13238, 5, 2, 4, 7, 0);
    EXPECT_EQ(sh.FirstBar, 4);
    EXPECT_EQ(sh.LastBar, 7);
    TUndoMarginObject m(13236, 2, 3, 1, 500, 4, 2, 11, 12);
    EXPECT_EQ(m.MarginType, 3);
    // The old margin is the fifth number passed in and Value2 the last. With distinct numbers, two
    // swapped arguments would show.
    EXPECT_EQ(m.SavedValue, 500);
    EXPECT_EQ(m.Value2, 12);
}

TEST(UndoBasisObject, ReverseItemsTurnsTheOrderRound)
{
    auto step = TUndoBasisObject::CreateStep(13310);
    // An empty step is allowed, so a caller can reverse without checking for records.
    step->ReverseItems(); // empty: nothing happens
    // The action number marks each record by the order of adding. After the reversal the record
    // added last stands first.
    for (int a = 1; a <= 3; ++a)
        step->AddRecord(std::make_unique<TUndoNotenObject>(13310, uint8_t(a), ukNotes));
    step->ReverseItems();
    EXPECT_EQ(step->RecordAt(0)->Action, 3);
    EXPECT_EQ(step->RecordAt(1)->Action, 2);
    EXPECT_EQ(step->RecordAt(2)->Action, 1);
}

// Saved copies can hang on a step in three ways, tried here together: as an item of a record, in
// the record's own Saved field, and passed in when the record is made. The inner block ends the
// step's life, and the count must fall from 3 to 0 without further calls.
TEST(UndoBasisObject, FreeingAStepFreesItsRecordsAndTheirSavedCopies)
{
    TTracked::Alive = 0;
    {
        auto step = TUndoBasisObject::CreateStep(13281);
        auto *rec = step->AddRecord(std::make_unique<TUndoNotenObject>(13281, 2, ukNotes));
        rec->AddSaved(std::make_unique<TTracked>(1));
        auto *page = step->AddRecord(std::make_unique<TUndoPageObject>(13251, 7));
        page->Saved = TOwnedObject::Own(std::make_unique<TTracked>(2));
        auto band = TUndoBandObject::CreateWithObject(13000, 1, 4, TOwnedObject::Own(std::make_unique<TTracked>(3)));
        step->AddRecord(std::move(band));
        EXPECT_EQ(TTracked::Alive, 3);
    }
    EXPECT_EQ(TTracked::Alive, 0);
}

TEST(UndoBasisObject, TrackInfosTakeTheInstrumentOrTheDefaultPiano)
{
    TUndoTrackObject t(13271, 4);
    EXPECT_EQ(t.Kind, ukTrack);
    TInstrDef strings("Synth", "Strings", "Slow Strings");
    // The record copies the names out of the instrument. Its result is read only after a second
    // entry has been added, so the list must not move its entries.
    TTrackInfos *a = t.AddTrackInfo(5, "Bass", 1, &strings, 3, 90, 2, 2, 2, -1);
    // Without an instrument the names of the default piano are used, so an undo always has an
    // instrument to put back.
    TTrackInfos *b = t.AddTrackInfo(6, "Keys", 0, nullptr, 0, 100, 0, 0, 2, -1);
    ASSERT_EQ(t.TrackInfos.Count(), 2);
    EXPECT_EQ(a->TrackNr, 5);
    EXPECT_EQ(a->TrackName, "Bass");
    EXPECT_EQ(a->DeviceName, "Synth");
    EXPECT_EQ(a->FamilyName, "Strings");
    EXPECT_EQ(a->InstrumentName, "Slow Strings");
    EXPECT_EQ(a->MidiChannel, 3);
    EXPECT_EQ(a->HdrVolume, 90);
    EXPECT_EQ(a->Condition, 2);
    EXPECT_EQ(a->ShowInMainScore, 1);
    EXPECT_EQ(a->Index, -1);
    const auto piano = TInstrDef::CreateDefaultPiano();
    EXPECT_EQ(b->DeviceName, piano->DeviceName);
    EXPECT_EQ(b->FamilyName, "Piano");
    EXPECT_EQ(b->InstrumentName, "acoustic Grand Piano");
}

TEST(UndoBasisObject, BandRecordConstructors)
{
    auto a = TUndoBandObject::Create(13000, 2, 7, 3, "Am", 12);
    EXPECT_EQ(a->Kind, ukBand);
    EXPECT_EQ(a->Action, 2);
    EXPECT_EQ(a->Position, 7);
    EXPECT_EQ(a->Value1, 3);
    EXPECT_EQ(a->ChordText, "Am");
    EXPECT_EQ(a->Value2, 12);
    EXPECT_EQ(a->Value3, 0);
    EXPECT_TRUE(a->Saved.Empty());

    // Expected values for the makers that take no chord text. They leave the text empty and set
    // Value2 to 31. Value1 is 1 except for action 9, where it is 0, and an extra argument goes to
    // Value3.
    struct TCase {
        std::unique_ptr<TUndoBandObject> r;
        int32_t value1, value2, value3;
    };
    TCase cases[] = {
        {TUndoBandObject::CreateWithObject(13000, 1, 7, TOwnedObject()), 1, 31, 0},
        {TUndoBandObject::CreateAction34(13000, 3, 7, 5), 1, 31, 5},
        {TUndoBandObject::CreateAction56(13000, 6, 7, 6), 1, 31, 6},
        {TUndoBandObject::CreateAction9(13000, 9, 7), 0, 31, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.r->Action));
        EXPECT_EQ(c.r->Position, 7);
        EXPECT_EQ(c.r->Value1, c.value1);
        EXPECT_EQ(c.r->ChordText, "");
        EXPECT_EQ(c.r->Value2, c.value2);
        EXPECT_EQ(c.r->Value3, c.value3);
    }
}

TEST(OwnedObject, TakeHandsTheObjectBack)
{
    TTracked::Alive = 0;
    TOwnedObject o = TOwnedObject::Own(std::make_unique<TTracked>(8));
    EXPECT_TRUE(o.Is<TTracked>());
    // Asking for the wrong class gives null and leaves the object where it is, so a wrong guess
    // loses nothing.
    EXPECT_EQ(o.Take<int>(), nullptr);
    EXPECT_FALSE(o.Empty());
    // Ownership moves to the caller. The count stays at 1, which shows that the object was handed
    // over and not copied.
    std::unique_ptr<TTracked> back = o.Take<TTracked>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Id, 8);
    EXPECT_TRUE(o.Empty());
    EXPECT_EQ(TTracked::Alive, 1);
    back.reset();
    EXPECT_EQ(TTracked::Alive, 0);
    // Wrapping a null pointer counts as empty, just like a holder that was never filled.
    EXPECT_TRUE(TOwnedObject::Own(std::unique_ptr<TTracked>()).Empty());
}

TEST(UndoRecords, SavedEventCopiesAreDeepAndOwned)
{
    auto text = TStrCounter::Create(96, false, 3, 7, "la");
    auto before = TStrCounter::Create(96, false, 0, 5, "lu");
    TUndoGlobalObject g(13225, 19);
    TStrCounter *saved = g.AddStrCounter(*text);
    // Combines both states in one entry: the first argument gives the current text and tick, the
    // second the old text and value, so one entry is enough to go either way.
    TChangeStrCounter *changed = g.AddChangedStrCounter(*text, *before);
    // Changed after saving. Entries that only pointed to the original would show the new text.
    text->Text = "changed later";
    EXPECT_EQ(saved->Text, "la");
    EXPECT_NE(saved, text.get());
    EXPECT_EQ(changed->Text, "la");
    EXPECT_EQ(changed->Tick, 96);
    EXPECT_EQ(changed->OldText, "lu");
    EXPECT_EQ(changed->OldValue, 5);
    ASSERT_EQ(g.Entries.size(), 2u);
    EXPECT_EQ(g.Entries[1].Get<TChangeStrCounter>(), changed);
    const uint8_t bytes[] = {'M', 'k'};
    // The bytes have no closing zero, so their count of 2 is passed along.
    auto meta = TMetaStrCounter::Create(10, bytes, 2, 6);
    TMetaStrCounter *m = g.AddMetaStrCounter(*meta);
    EXPECT_EQ(m->Tick, 10);
    EXPECT_EQ(m->MetaType, 6);

    TUndoNotenObject n(13350, 1, ukSysex);
    TSysexCounter sx;
    sx.Tick = 48;
    // The temporary vector ends with this statement, so the message has to keep its own bytes.
    sx.Msg = TSysexMsg(std::vector<uint8_t>{0xF0, 0x41, 0xF7}.data(), 3);
    TUndoSysexMsg *u = n.AddSysexMsg(4, sx);
    EXPECT_EQ(u->Index, 4);
    EXPECT_EQ(u->Message->Tick, 48);
    EXPECT_EQ(u->Message->Msg.Bytes, (std::vector<uint8_t>{0xF0, 0x41, 0xF7}));
    n.AddStrCounter(*before);
    // Saved events and records share one item list and are told apart by the class asked for.
    ASSERT_EQ(n.Count(), 2);
    EXPECT_EQ(n.Items[0].SavedAs<TUndoSysexMsg>(), u);
    EXPECT_EQ(n.Items[1].SavedAs<TStrCounter>()->Text, "lu");
    EXPECT_EQ(n.RecordAt(1), nullptr); // a saved event, not a record
}

TEST(UndoRecords, PartInfosSaveACopyOrAMarker)
{
    TPart part("Verse", 384, 767, 0, 2, 1, 1);
    part.Notes->InsertEvent(0, 0x90, 60, 100);
    TUndoPartObject r(13281, 2);
    EXPECT_EQ(r.Kind, ukPart);
    EXPECT_EQ(r.Value1, nullptr);
    EXPECT_EQ(r.Value2, 0);
    EXPECT_EQ(r.ChordFlag, 0);
    // The offset is the position minus the tick given before the name: 384 - 100 = 284. The marker
    // below follows the same rule with 768 - 700 = 68.
    TPartInfos *info = r.AddPartInfo(3, 100, "Verse", &part, 384, 0, -1);
    ASSERT_NE(info->PartCopy, nullptr);
    EXPECT_NE(info->PartCopy.get(), &part);
    EXPECT_EQ(info->PartCopy->PartStart, 384);
    EXPECT_EQ(info->PartCopy->Notes->Count(), 1);
    EXPECT_EQ(info->StartOffset, 284);
    EXPECT_FALSE(info->IsMarker);
    EXPECT_EQ(r.PartName, "Verse");
    TPartInfos *marker = r.AddPartMarker(4, 768, 2, 700);
    EXPECT_TRUE(marker->IsMarker);
    EXPECT_EQ(marker->PartCopy, nullptr);
    EXPECT_EQ(marker->StartOffset, 68);
    EXPECT_EQ(marker->PartIndex, -1);
    // Without a part the entry is still added, just with no copy, and it counts among the three.
    EXPECT_EQ(r.AddPartInfo(5, -1, "none", nullptr, 0, -1, -1)->PartCopy, nullptr);
    EXPECT_EQ(r.PartInfos.Count(), 3);
}

} // namespace t_undo_container_test
