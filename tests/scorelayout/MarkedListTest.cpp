// The selection as the grids and the event list use it: MIDI-event marks,
// their order, toggling and the searches over them; page-object marks.
#include "scorelayout/TMarkedList.h"

#include "scorelayout/TFreeDrawMainObject.h"

#include <gtest/gtest.h>

namespace marked_list_test {

namespace {

std::vector<int32_t> Positions(const TMarkedList &list)
{
    std::vector<int32_t> p;
    for (const auto &e : list)
        p.push_back(e->Position);
    return p;
}

struct Events {
    TPooled<TMidiMsg> a = MakePooled<TMidiMsg>(0x90, 60, 100);
    TPooled<TMidiMsg> b = MakePooled<TMidiMsg>(0x90, 62, 100);
    TPooled<TMidiMsg> c = MakePooled<TMidiMsg>(0x90, 64, 100);
    TPooled<TMidiMsg> off = MakePooled<TMidiMsg>(0x80, 60, 0);
};

} // namespace

TEST(MarkedList, CreatedEmptyWithOneHandle)
{
    TMarkedList list;
    EXPECT_FALSE(list.HasMarks());
    EXPECT_FALSE(list.BoundsActive);
    EXPECT_EQ(list.HandleFlags, 1);
    EXPECT_EQ(list.CommonKind(), mkNone);
}

// Equal positions keep the order of marking; a page-object mark stands
// where it was appended and never stops the scan for an insertion point.
TEST(MarkedList, MarksStayInTickOrderAroundPageObjects)
{
    Events ev;
    TFreeDrawTextObject box;
    TMarkedList list;
    EXPECT_EQ(list.ToggleFreeObject(&box, false), TMarkedList::MarkUnchanged);
    int index = 99;
    EXPECT_EQ(list.MarkMidiEvent(480, ev.a.get(), nullptr, false, index), TMarkedList::MarkUnchanged);
    EXPECT_EQ(index, 1);
    list.MarkMidiEvent(0, ev.b.get(), nullptr, false, index);
    EXPECT_EQ(index, 1);
    list.MarkMidiEvent(480, ev.c.get(), nullptr, false, index);
    EXPECT_EQ(index, 3);

    EXPECT_EQ(Positions(list), (std::vector<int32_t>{0, 0, 480, 480}));
    EXPECT_EQ(list[0]->Kind, mkPageObject);
    EXPECT_EQ(static_cast<TMarkedMidiObj *>(list[1])->Event.Get(), ev.b.get());
    EXPECT_EQ(static_cast<TMarkedMidiObj *>(list[2])->Event.Get(), ev.a.get());
    EXPECT_EQ(static_cast<TMarkedMidiObj *>(list[3])->Event.Get(), ev.c.get());
    EXPECT_EQ(list[2]->ListIndex, -1);
}

// An event is marked once per (position, event, partner); toggle takes
// the mark off again.
TEST(MarkedList, MarkingAMarkedEvent)
{
    struct Case {
        const char *name;
        int32_t position;
        bool samePartner;
        bool toggle;
        int result;
        int index;
        int count;
    };
    const Case cases[] = {
        {"again without toggle", 96, true, false, TMarkedList::MarkUnchanged, -1, 1},
        {"again with toggle", 96, true, true, TMarkedList::MarkRemoved, -1, 0},
        {"other partner", 96, false, true, TMarkedList::MarkUnchanged, 1, 2},
        {"other position", 97, true, true, TMarkedList::MarkUnchanged, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Events ev;
        TMarkedList list;
        int index = 0;
        list.MarkMidiEvent(96, ev.a.get(), ev.off.get(), false, index);
        EXPECT_EQ(list.MarkMidiEvent(c.position, ev.a.get(), c.samePartner ? ev.off.get() : nullptr, c.toggle, index),
                  c.result);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(list.Count(), c.count);
    }
}

// A mark outlives its event without pointing at freed memory: a new event
// in the freed slot is not the marked one.
TEST(MarkedList, MarkOfADeletedEventFindsNothing)
{
    auto event = MakePooled<TMidiMsg>(0x90, 60, 100);
    TMarkedList list;
    int index = 0;
    list.MarkMidiEvent(0, event.get(), nullptr, false, index);
    TMidiMsg *old = event.get();
    event.reset();
    auto reused = MakePooled<TMidiMsg>(0x90, 60, 100);
    ASSERT_EQ(reused.get(), old);
    TMarkedMidiObj *found = nullptr;
    EXPECT_FALSE(list.FindMarkedMidiEvent(0, reused.get(), nullptr, found));
    EXPECT_EQ(static_cast<TMarkedMidiObj *>(list[0])->Event.Get(), nullptr);
    EXPECT_EQ(list.MarkMidiEvent(0, reused.get(), nullptr, false, index), TMarkedList::MarkUnchanged);
    EXPECT_EQ(list.Count(), 2);
}

TEST(MarkedList, EarliestLatestAndLast)
{
    Events ev;
    TMarkedList list;
    EXPECT_EQ(list.EarliestMarkedMidi(), nullptr);
    EXPECT_EQ(list.LatestMarkedMidi(), nullptr);
    EXPECT_EQ(list.LastMarkedMidi(), nullptr);
    int index = 0;
    list.MarkMidiEvent(480, ev.a.get(), nullptr, false, index);
    list.MarkMidiEvent(96, ev.b.get(), nullptr, false, index);
    list.MarkMidiEvent(96, ev.c.get(), nullptr, false, index);
    list.MarkMidiEvent(480, ev.c.get(), nullptr, false, index);
    EXPECT_EQ(list.EarliestMarkedMidi(), list[0]); // the first of equals
    EXPECT_EQ(list.LatestMarkedMidi(), list[3]);   // the last of equals
    EXPECT_EQ(list.LastMarkedMidi(), list[3]);
    EXPECT_EQ(list.SingleMarkedNote(), nullptr);
}

// The searches start at 0 and at the end of the tick range: marks outside
// them are not found.
TEST(MarkedList, EarliestAndLatestIgnoreMarksOutsideTheSearchRange)
{
    Events ev;
    TMarkedList list;
    int index = 0;
    list.MarkMidiEvent(1658880000, ev.a.get(), nullptr, false, index);
    EXPECT_EQ(list.EarliestMarkedMidi(), nullptr);
    EXPECT_EQ(list.LatestMarkedMidi(), list[0]);
    list.UnmarkAll();
    list.MarkMidiEvent(-5, ev.a.get(), nullptr, false, index);
    EXPECT_EQ(list.LatestMarkedMidi(), nullptr);
    EXPECT_EQ(list.EarliestMarkedMidi(), list[0]);
    EXPECT_EQ(list.SingleMarkedNote(), list[0]);
}

TEST(MarkedList, UnmarkAtIgnoresIndexesOutside)
{
    Events ev;
    TMarkedList list;
    int index = 0;
    list.MarkMidiEvent(0, ev.a.get(), nullptr, false, index);
    list.MarkMidiEvent(10, ev.b.get(), nullptr, false, index);
    list.UnmarkAt(2);
    list.UnmarkAt(-1);
    EXPECT_EQ(list.Count(), 2);
    list.UnmarkAt(0);
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{10}));
}

TEST(MarkedList, PageObjectMarks)
{
    TFreeDrawTextObject text;
    TFreeDrawMainObject plain;
    TMarkedList list;
    EXPECT_EQ(list.ToggleFreeObject(&text, false), TMarkedList::MarkUnchanged);
    EXPECT_EQ(list.ToggleFreeObject(&text, false), TMarkedList::MarkUnchanged);
    EXPECT_EQ(list.Count(), 1);
    TMarkedFreeGlobalObj *found = nullptr;
    EXPECT_TRUE(list.FindFreeObjectMark(&text, found));
    EXPECT_EQ(found->PageObject, &text);
    EXPECT_EQ(found->Position, 0);
    EXPECT_EQ(list.ToggleFreeObject(&text, true), TMarkedList::MarkRemoved);
    EXPECT_FALSE(list.FindFreeObjectMark(&text, found));
    EXPECT_EQ(found, nullptr);

    list.ToggleFreeObject(&text, false);
    list.ToggleFreeObject(&plain, false);
    EXPECT_EQ(list.CollectMarkedPageObjects(), (std::vector<TFreeDrawMainObject *>{&plain, &text}));
    EXPECT_TRUE(list.CollectObjectsOfKind(mkPageObject).empty());
    EXPECT_EQ(list.CommonKind(), mkPageObject);
}

// The leading page-object marks name one drawing kind, and not the plain
// kind 0; a mark of another kind ends the walk.
TEST(MarkedList, UniformPageObjectMark)
{
    struct Case {
        const char *name;
        std::vector<uint8_t> kinds;
        bool midiFirst;
        bool uniform;
    };
    const Case cases[] = {
        {"empty", {}, false, false},
        {"one text", {fdkText}, false, true},
        {"two texts", {fdkText, fdkText}, false, true},
        {"text and box", {fdkText, fdkPaintBox}, false, false},
        {"plain kind", {fdkPlain, fdkPlain}, false, false},
        {"a note mark first", {fdkText}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TFreeDrawMainObject>> objects;
        TMarkedList list;
        auto event = MakePooled<TMidiMsg>(0x90, 60, 100);
        int index = 0;
        if (c.midiFirst)
            list.MarkMidiEvent(0, event.get(), nullptr, false, index);
        for (uint8_t kind : c.kinds) {
            objects.push_back(TFreeDrawMainObject::CreateOfKind(kind));
            list.ToggleFreeObject(objects.back().get(), false);
        }
        TMarkedFreeGlobalObj *uniform = list.UniformPageObjectMark();
        EXPECT_EQ(uniform != nullptr, c.uniform);
        if (uniform) {
            EXPECT_EQ(uniform, list[0]);
        }
    }
}

// A mark of another kind ends the walk without failing it: a box after
// it does not count against the text before it.
TEST(MarkedList, UniformPageObjectWalkEndsAtOtherKinds)
{
    auto text = TFreeDrawMainObject::CreateOfKind(fdkText);
    auto box = TFreeDrawMainObject::CreateOfKind(fdkPaintBox);
    auto event = MakePooled<TMidiMsg>(0x90, 60, 100);
    TMarkedList list;
    list.ToggleFreeObject(text.get(), false);
    int index = 0;
    list.MarkMidiEvent(0, event.get(), nullptr, false, index);
    list.ToggleFreeObject(box.get(), false);
    ASSERT_EQ(list[1]->Kind, mkNote);
    EXPECT_EQ(list.UniformPageObjectMark(), list[0]);
    list.UnmarkKind(mkNote);
    EXPECT_EQ(list.UniformPageObjectMark(), nullptr);
    list.UnmarkAt(1);
    EXPECT_EQ(list.UniformPageObjectMark(), list[0]);
}

// Marks that come in tick order are appended without a walk; the list
// answers exactly as a walk would: a chord's notes after each other, the
// same note found again (and toggled off) only at its own tick, and a mark
// out of order still in its place.
TEST(MarkedList, MarksInTickOrderKeepTheOrderAndFindTheirDuplicates)
{
    Events ev;
    TMarkedList list;
    int index = 99;
    list.MarkMidiEvent(96, ev.a.get(), ev.off.get(), false, index);
    EXPECT_EQ(index, 0);
    list.MarkMidiEvent(96, ev.b.get(), nullptr, false, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.MarkMidiEvent(96, ev.a.get(), ev.off.get(), false, index), TMarkedList::MarkUnchanged);
    EXPECT_EQ(index, -1) << "already marked";
    list.MarkMidiEvent(192, ev.c.get(), nullptr, false, index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.MarkMidiEvent(96, ev.b.get(), nullptr, true, index), TMarkedList::MarkRemoved);
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{96, 192}));
    list.MarkMidiEvent(48, ev.b.get(), nullptr, false, index);
    EXPECT_EQ(index, 0) << "out of order: walked to its place";
    list.MarkMidiEvent(300, ev.b.get(), nullptr, false, index);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{48, 96, 192, 300}));
    EXPECT_EQ(list.MarkMidiEvent(192, ev.c.get(), nullptr, true, index), TMarkedList::MarkRemoved);
    EXPECT_EQ(Positions(list), (std::vector<int32_t>{48, 96, 300}));
}

} // namespace marked_list_test
