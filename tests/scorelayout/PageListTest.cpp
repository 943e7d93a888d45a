/*
 * Checks the stored and edited forms of line infos and pages: the binary stream in a newer and an
 * older layout, the text form, copies, and what the page list does before a layout. The stream
 * tests write an object, then read its bytes under different class versions, cutting out by hand
 * what an older file lacks. The page tests build lines with known bars and rectangles and ask a
 * page for them by bar number or by coordinates. In the page list, free drawings decide which
 * pages at the end survive.
 */
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPageList.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"

#include <gtest/gtest.h>

namespace page_list_test {

namespace {

// The values differ by staff, so a wrong index or a swapped field shows up: entry 1 has Tck 2 and
// holds 2, 20, 200, 7 and -2.
TLineInfoObject ThreeStaves()
{
    TLineInfoObject info;
    for (int32_t t : {1, 2, 3}) {
        auto *s = info.Singles->AddNew<TSingleLineInfoObject>(t);
        s->yFirst = t;
        s->ySec = 10 * t;
        s->yNext = 100 * t;
        s->yText = 7;
        s->yChord = -t;
    }
    info.Locked = 1;
    info.BarDif = -2;
    return info;
}

TEST(PageForms, LineInfoReadsLockedAndBarDifOnlyWhenTheFileHasThem)
{
    TLineInfoObject info = ThreeStaves();
    TWriter w;
    info.WriteToStream(w);
    w.WriteWord(0xBEEF); // the next record
    for (uint8_t byte23 : {uint8_t(1), uint8_t(0)}) {
        TFileFormat format = w.Format();
        // The version byte tells the reader whether the two fields are there, so it has to change
        // together with the bytes.
        format.ClassVersions[csLineInfo] = byte23;
        TBytes bytes = w.Data();
        // Locked and BarDif take 8 bytes at the end of the record, in front of the 2-byte marker,
        // so the cut runs from 10 to 2 bytes before the end.
        if (byte23 == 0) // an older file has no Locked and BarDif
            bytes.erase(bytes.end() - 10, bytes.end() - 2);
        TReader r(bytes, format);
        auto back = TLineInfoObject::CreateFromReader(r);
        EXPECT_EQ(back->Singles->Count(), 3);
        EXPECT_EQ(back->Locked, byte23 ? 1 : 0);
        EXPECT_EQ(back->BarDif, byte23 ? -2 : 0);
        // Finding the marker shows that the reader took neither too much nor too little of the
        // record.
        EXPECT_EQ(r.ReadWord(), 0xBEEF);
    }
}

TEST(PageForms, StaffCorrectionsAndStaffEdits)
{
    TLineInfoObject info = ThreeStaves();
    EXPECT_EQ(info.GetStaffCorrection(1), (TStaffCorrection{2, 20, 200, 7, -2}));
    // Index 3 is past the three entries and gives a default correction instead of an error.
    EXPECT_EQ(info.GetStaffCorrection(3), TStaffCorrection{});
    // 6 + 60 + 600: yFirst, ySec and yNext of the three staves add height, while the text and
    // chord corrections do not.
    EXPECT_EQ(info.ExtraHeight(), 666);

    TLineInfoList list;
    list.Add(TLineInfoObject::CreateCopy(info));
    // Staves are named by position and not by Tck: position 1 is the entry with Tck 2. After the
    // add below the order is 1, 3, 9, and moving position 2 to 0 makes it 9, 1, 3.
    list.RemoveStaffFromAllLines(1);
    ASSERT_EQ(list[0]->Singles->Count(), 2);
    EXPECT_EQ(list[0]->Singles->Items(0)->Tck, 1);
    EXPECT_EQ(list[0]->Singles->Items(1)->Tck, 3);
    list.AddStaffToAllLines(9);
    list.MoveStaffInAllLines(2, 0);
    list.MoveStaffInAllLines(0, 5); // past the entries: nothing
    EXPECT_EQ(list[0]->Singles->Items(0)->Tck, 9);
    EXPECT_TRUE(list[0]->Singles->Items(0)->Visible);
}

TEST(PageForms, LineInfoTextForms)
{
    const TTextLines lines = {
        "<LineInfoList>",
        "<LineObj=0>",
        " xLeft=-5 ",
        " <Single=t12/",
        " <Single>",
        "  Tck=4",
        "  Visible=FALSE",
        "  yNext=30",
        " </Single>",
        "</LineObj>",
        "<LineObj=1>",
        " Locked=1",
        "</LineObj>",
        "</LineInfoList>",
    };
    std::size_t index = 0;
    TLineInfoList list;
    // Reading stops on the closing line and leaves index there, so a caller has to step over it.
    // The Single that ends in a slash is complete in its one line and carries its Tck after the t,
    // while the other runs to its closing tag. Visible is not given in the first and keeps its
    // default.
    list.ReadText(lines, index, "</LineInfoList>");
    EXPECT_EQ(index, lines.size() - 1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->xLeft, -5);
    ASSERT_EQ(list[0]->Singles->Count(), 2);
    EXPECT_EQ(list[0]->Singles->Items(0)->Tck, 12);
    EXPECT_TRUE(list[0]->Singles->Items(0)->Visible);
    EXPECT_EQ(list[0]->Singles->Items(1)->Tck, 4);
    EXPECT_FALSE(list[0]->Singles->Items(1)->Visible);
    EXPECT_EQ(list[0]->Singles->Items(1)->yNext, 30);
    EXPECT_EQ(list[1]->Locked, 1);
}

TEST(PageForms, PageReadsEmptyOnlyWhenTheFileHasIt)
{
    TPageObject page(1, 8, 100, 200, 0, 3840);
    page.Empty = true;
    page.FreeDrawList->AddObject(std::make_unique<TFreeDrawMainObject>(1, 2, 3, 4, "x"));
    TWriter w;
    page.WriteToStream(w);
    for (uint8_t byte24 : {uint8_t(1), uint8_t(0)}) {
        TFileFormat format = w.Format();
        format.ClassVersions[csPage] = byte24;
        TBytes bytes = w.Data();
        // Empty is the last byte of the record, so dropping a single byte gives the older layout.
        if (byte24 == 0)
            bytes.pop_back();
        TReader r(bytes, format);
        auto back = TPageObject::CreateFromReader(r);
        EXPECT_EQ(back->Empty, byte24 != 0);
        EXPECT_EQ(back->FreeDrawList->Count(), 1);
        // The page was built with first bar 1, yet 0 comes back: the first bar is not restored
        // from the stream.
        EXPECT_EQ(back->FirstBar, 0);
        EXPECT_EQ(r.Position(), bytes.size());
    }
    auto copy = TPageObject::CreateCopy(page);
    // A copy takes the size and the drawings but not the Empty mark, which is true in the source.
    EXPECT_FALSE(copy->Empty);
    EXPECT_EQ(copy->Right, 100);
    EXPECT_EQ(copy->Bottom, 200);
    EXPECT_EQ(copy->FreeDrawList->Count(), 1);
}

std::unique_ptr<TPageLineObject> LineOfBars(int32_t firstBar, int bars, int32_t top)
{
    auto line = std::make_unique<TPageLineObject>(firstBar, 100, top, 300);
    line->BarInfos = std::make_unique<TBarInfoColl>(false);
    for (int i = 0; i < bars; ++i)
        line->BarInfos->AddNew<TBarInfoObject>(i, firstBar + i);
    line->BarInfos->First()->BarRect.Left = 400;
    auto *staff = line->Staves.AddNew<TPageLineTrackObject>();
    staff->StaffTop = top;
    staff->StaffBottom = top + 150;
    return line;
}

TEST(PageList, LinesOfAPage)
{
    TPageObject page(5, 4, 100, 0, 0, 0);
    // The page starts with the empty bar range 5 to 4, and adding the two lines moves LastBar to 9
    // + 4 - 1 = 12.
    page.AddLine(LineOfBars(5, 4, 0));
    page.AddLine(LineOfBars(9, 4, 400));
    EXPECT_EQ(page.LastBar, 12);
    int32_t offset = 0;
    // Bar 7 is the third of the first line's bars 5 to 8, hence offset 2. A bar found in no line
    // sets the offset to -1 as well.
    EXPECT_EQ(page.FindLineIndexOfLayoutBar(7, offset), 0);
    EXPECT_EQ(offset, 2);
    EXPECT_EQ(page.FindLineIndexOfLayoutBar(13, offset), -1);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(page.FindLineOfLayoutBar(9), page.GetLine(1));
    EXPECT_EQ(page.GetLine(2), nullptr);

    int staff = 0;
    // Left of x 400 the code is 4, with the staff index while y is on the staff and -1 below it;
    // right of 400 the code is 0. y 900 is below both lines, which end at 300 and 700. The point
    // 2, 3 would give 4 too, but the drawing that covers it wins.
    struct TCase {
        int32_t x, y;
        int code, staff;
    } cases[] = {{50, 100, 4, 0}, {50, 250, 4, -1}, {500, 100, 0, -1}, {500, 900, 3, -1}, {2, 3, 5, -1}};
    page.FreeDrawList->AddObject(std::make_unique<TFreeDrawMainObject>(0, 0, 10, 10, ""));
    for (const TCase &k : cases) {
        EXPECT_EQ(page.HitTestLines(k.x, k.y, staff), k.code) << k.x << "," << k.y;
        EXPECT_EQ(staff, k.staff) << k.x << "," << k.y;
    }
    // y 380 lies in the gap between the lines, which span 0 to 300 and 400 to 700. With true no
    // line matches; with false the second one is taken.
    EXPECT_EQ(page.FindLineAtY(false, 0, 380), page.GetLine(1));
    EXPECT_EQ(page.FindLineAtY(true, 0, 380), nullptr);
}

TEST(PageList, PrepareForLayoutKeepsPagesWithDrawings)
{
    TPageList pages;
    for (int i = 0; i < 3; ++i) {
        auto *p = pages.AddNew<TPageObject>(1, 1, 0, 0, 0, 0);
        p->AddLine(LineOfBars(1, 1, 0));
    }
    pages[1]->FreeDrawList->AddObject(std::make_unique<TFreeDrawMainObject>());
    // The copy has to be made before PrepareForLayout changes the pages, so that the relayout
    // variant also starts from three pages.
    auto copy = TPageList::CreateCopy(pages);
    pages.PrepareForLayout();
    // The last page has no drawing and goes. The first has none either but stays, as removing it
    // would move the drawing behind it to another page number.
    ASSERT_EQ(pages.Count(), 2);
    EXPECT_FALSE(pages[0]->HasLines());
    EXPECT_FALSE(pages[1]->HasLines());
    EXPECT_EQ(pages[1]->FreeDrawList->Count(), 1);

    copy->PrepareForRelayout();
    EXPECT_EQ(copy->Count(), 2);
    EXPECT_TRUE(copy->Items(0)->HasLines() == false); // copies have no lines
    copy->Items(0)->AddLine(LineOfBars(1, 1, 0));
    copy->AddNew<TPageObject>();
    // There are three pages now: one with a line, one with a drawing and a new empty one, which
    // alone is dropped.
    copy->RemoveTrailingEmptyPages();
    EXPECT_EQ(copy->Count(), 2);
    // Drawings are told apart by identity: the copy has its own object and does not know the
    // source's, though both stand on the second page.
    EXPECT_TRUE(copy->HoldsFreeDrawing(copy->Items(1)->FreeDrawList->First()));
    EXPECT_FALSE(copy->HoldsFreeDrawing(pages[1]->FreeDrawList->First()));

    TPageList range;
    range.AddNew<TPageObject>(1, 8, 0, 0, 0, 0);
    range.AddNew<TPageObject>(9, 16, 0, 0, 0, 0);
    int first = 0, last = 0;
    // Bar 8 closes the first page and bar 9 opens the second, so the range covers both. Bars 17 to
    // 20 lie past the last page and give false.
    EXPECT_TRUE(range.FindPageRange(8, 9, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    EXPECT_FALSE(range.FindPageRange(17, 20, first, last));
}

TEST(PageList, TextForm)
{
    const TTextLines lines = {"<PageList>",  "<PageObject>",       " Empty=TRUE", " <FreeDrawList>",
                              "<FreeDObj=2/", " FrameLine=3",      "</FreeDObj>", " </FreeDrawList>",
                              "</PageObject>", "<PageObject>", "</PageObject>", "</PageList>"};
    std::size_t index = 0;
    TPageList pages;
    // The drawing's block is nested in the page, so the inner list has to use up its lines before
    // the page can find its own closing tag. The second page has no keys and gets Empty as false.
    pages.ReadText(lines, index, "</PageList>");
    EXPECT_EQ(index, lines.size() - 1);
    ASSERT_EQ(pages.Count(), 2);
    EXPECT_TRUE(pages[0]->Empty);
    EXPECT_EQ(pages[0]->FreeDrawList->Count(), 1);
    EXPECT_FALSE(pages[1]->Empty);
}

} // namespace

} // namespace page_list_test
