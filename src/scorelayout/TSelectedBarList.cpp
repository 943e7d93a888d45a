/*
 * Keeps a run of selected bars and works out how a click changes it. ApplyBarClick notes the old
 * range, then either extends the list with bars from the lookup or replaces it by the clicked bar.
 * GetRange reads only the two end items, so the list must stay in ascending bar order.
 */
#include "scorelayout/TSelectedBarList.h"

#include "scorelayout/TPageLineObject.h"

void TSelectedBarList::Clear()
{
    FirstStaff = LastStaff = -1;
    FreeItems();
}

// Differing staff fields mean the system: bars 3 to 5 with staves 0 and 1 give {3, 5, 2, 0}.
TBarRange TSelectedBarList::GetRange() const
{
    if (Empty())
        return {};
    return {First()->BarIndex, Last()->BarIndex, FirstStaff == LastStaff ? 1 : 2, FirstStaff};
}

void TSelectedBarList::RemoveAfter(int32_t barIndex)
{
    while (!Empty() && Last()->BarIndex > barIndex)
        DeleteAndFree(Count() - 1);
}

void TSelectedBarList::SetSingle(std::unique_ptr<TSelBarObj> item)
{
    Clear();
    Add(std::move(item));
}

void TSelectedBarList::RefreshRects(const TPageLineObject &line)
{
    if (!line.BarInfos)
        return;
    for (const auto &item : *this) {
        TBarInfoObject *bar = nullptr;
        TPageLineTrackObject *staff = nullptr;
        if (line.FindBarTrack(item->BarIndex + 1, 0, bar, staff)) {
            item->Rect.Left = bar->BarRect.Left;
            item->Rect.Right = bar->BarRect.Right;
            item->Bar = bar;
        } else {
            item->Rect.Left = OffLineLeft;
            item->Rect.Right = OffLineRight;
        }
    }
}

namespace {

// Needs a non-empty list. With 4 to 6 selected, clicking 2 puts 3 and then 2 in front, and
// clicking 5 drops 6; clicking 4 or 6 changes nothing. Bars the lookup lacks are skipped.
void ExtendTo(TSelectedBarList &list, int32_t clicked, const TBarLookup &lookup)
{
    const int32_t first = list.First()->BarIndex, last = list.Last()->BarIndex;
    if (clicked < first) {
        for (int32_t b = first - 1; b >= clicked; --b)
            if (auto item = lookup(b))
                list.Insert(0, std::move(item));
    } else if (clicked > last) {
        for (int32_t b = last + 1; b <= clicked; ++b)
            if (auto item = lookup(b))
                list.Add(std::move(item));
    } else if (clicked > first && clicked < last) {
        list.RemoveAfter(clicked);
    }
}

} // namespace

bool ApplyBarClick(TSelectedBarList &list, const TBarClick &click, const TBarLookup &lookup)
{
    const TBarRange old = list.GetRange();
    const bool extend = click.Shift && old.First >= 0;
    if (!extend)
        list.Clear();
    list.StaffMode = click.System ? TSelectedBarList::SystemMode : TSelectedBarList::StaffModeOn;
    if (extend) {
        ExtendTo(list, click.BarIndex, lookup);
        return list.GetCount() > 0;
    }
    const bool insideOld =
        old.First >= 0 && click.BarIndex >= old.First && click.BarIndex <= old.Last && click.Staff == old.Staff;
    // The list is already cleared, so a plain click inside the old range deselects, while a double
    // click goes on to select that bar.
    if (insideOld && !click.DoubleClick)
        return false;
    auto item = std::make_unique<TSelBarObj>();
    item->BarIndex = click.BarIndex;
    item->Rect = click.Rect;
    item->Bar = click.Bar;
    list.SetSingle(std::move(item));
    // Set after SetSingle, whose Clear resets both staves to -1.
    list.FirstStaff = click.Staff;
    list.LastStaff = click.System ? click.Staff + 1 : click.Staff;
    return true;
}
