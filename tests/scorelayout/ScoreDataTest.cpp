/*
 * Checks a score layout from its default settings through page and line bookkeeping, note sizes,
 * option texts and hit testing to its binary and text forms. Layouts come from CreateDefault with
 * a settings store that is empty unless a test fills it, and expected coordinates are sums of
 * margins and header heights, so one changed default shifts results in several tests. Pages have
 * to be added before one can be made current, and hits on a page are tested after SetCurrentPage.
 * The stored forms are checked by reading them back and comparing fields.
 */
#include "scorelayout/TScoreData.h"

#include "base/FileFields.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "scorelayout/TPrintInfos.h"

#include <gtest/gtest.h>

namespace score_data_test {

namespace {

// infos and store die when this returns while the layout lives on, so CreateDefault must not keep
// a reference to either. Track numbers run 2, 5, 8 and so on, which exposes an index mistaken for
// a track number: track 5 sits at index 1.
std::unique_ptr<TScoreData> NewLayout(uint8_t type = stSongLayout, int tracks = 0)
{
    TConfigFile store("unused", 1);
    TPrintInfos infos;
    infos.FirstHeaderHeight = 700;
    infos.NoteSize = 1.5;
    auto d = TScoreData::CreateDefault(type, infos, store);
    for (int i = 0; i < tracks; ++i)
        d->PrintSection->PrintTrackList->AddNew<TPrintTrackObject>()->TrackNr = uint8_t(2 + 3 * i);
    return d;
}

TEST(ScoreData, DefaultLayoutFollowsTheSettings)
{
    auto d = NewLayout();
    struct TCase {
        const char *what;
        int32_t got, want;
    } cases[] = {{"PWith", d->PWith, 4960}, {"PHeight", d->PHeight, 7016}, {"TM", d->TM, 236},
                 {"BM", d->BM, 236},        {"LM", d->LM, 256},            {"RM", d->RM, 236},
                 {"PT", d->PT, 2},          {"Layout", d->Layout, 1},      {"Zoom", d->Zoom, 2},
                 {"Portrait", d->Portrait, 1}, {"FirstHH", d->PrintSection->FirstHH, 700},
                 {"CurrentPageIndex", d->CurrentPageIndex, -1}, {"LinesPerPage", d->LinesPerPage, 1}};
    for (const TCase &k : cases)
        EXPECT_EQ(k.got, k.want) << k.what;
    EXPECT_EQ(d->PrintSection->Name, "Main");
    ASSERT_TRUE(d->ScoreTexts);

    // The left border passes through as stored, but the line layout does not: a stored 1 becomes
    // Layout 0, while the empty store above gave Layout 1.
    TConfigFile store("unused", 1);
    store.SetInteger(Setting::PageLeftBorder.Id, 300);
    store.SetInteger(Setting::PageLineLayout.Id, 1);
    auto e = TScoreData::CreateDefault(stSongLayout, TPrintInfos(), store);
    EXPECT_EQ(e->LM, 300);
    EXPECT_EQ(e->Layout, 0);
}

TEST(ScoreData, PagesHeadersAndCurrentPage)
{
    for (bool firstEmpty : {false, true}) {
        auto d = NewLayout();
        // Page one starts its systems at 236 + 700 = 936. With FirstEmpty page two keeps the tall
        // header and starts at 936 too, otherwise at 336; page three uses NextHH either way.
        d->PrintSection->FirstEmpty = firstEmpty;
        d->PrintSection->NextHH = 100;
        d->PrintSection->FoodHigh = 50;
        EXPECT_EQ(d->AddPage(1, 1, 0, 0)->Top, 236 + 700);
        EXPECT_EQ(d->AddPage(2, 2, 0, 0)->Top, 236 + (firstEmpty ? 700 : 100));
        EXPECT_EQ(d->AddPage(3, 3, 0, 0)->Top, 236 + 100);
        EXPECT_EQ(d->GetPage(0)->Left, 256);
        EXPECT_EQ(d->GetPage(3), nullptr);

        // The result is the height left for systems: both margins, NextHH and FoodHigh take 622
        // from 7016, leaving 6394. Integer division by the line height of 20 then gives 319 lines.
        EXPECT_EQ(d->SetCurrentPage(2, 7016), 7016 - (236 + 236 + 100 + 50));
        EXPECT_EQ(d->LineHeight, 20);
        EXPECT_EQ(d->LinesPerPage, (7016 - 622) / 20);
        EXPECT_EQ(d->PageSystemsTop(), 336);
        // Margins that leave no height still place one line.
        d->TM = 8000;
        d->SetCurrentPage(0, 7016);
        EXPECT_EQ(d->LinesPerPage, 1);
        // Past the pages: page 0, the size as given.
        EXPECT_EQ(d->SetCurrentPage(7, 1234), 1234);
        EXPECT_EQ(d->CurrentPageIndex, 0);
    }
    // A fixed strip takes off no margins or headers: the height comes back as given, and the 9 set
    // here is reset to one line.
    auto strip = NewLayout(stFixedStrip);
    strip->AddPage(1, 1, 0, 0);
    strip->LinesPerPage = 9;
    EXPECT_EQ(strip->SetCurrentPage(0, 500), 500);
    EXPECT_EQ(strip->LinesPerPage, 1);
    auto empty = NewLayout();
    empty->SetCurrentPage(0, 10);
    EXPECT_EQ(empty->CurrentPage, nullptr);
    EXPECT_EQ(empty->CurrentPageIndex, -1);
}

TEST(ScoreData, LineInfosByGlobalLineNumber)
{
    auto d = NewLayout(stSongLayout, 2);
    TPageObject *first = d->AddPage(1, 0, 0, 0);
    TPageObject *second = d->AddPage(1, 0, 0, 0);
    for (int i = 0; i < 5; ++i)
        first->AddLine(std::make_unique<TPageLineObject>(1, 0, 0, 10));
    TLineInfoObject *info = d->GetLineInfo(second, 3);
    EXPECT_EQ(d->LineList->Count(), 9);
    EXPECT_EQ(info, d->LineList->Items(8));
    ASSERT_EQ(info->Singles->Count(), 2);
    EXPECT_EQ(info->Singles->Items(1)->Tck, 5);
    TPageObject stranger;
    EXPECT_EQ(d->GetLineInfo(&stranger, 0), nullptr);
    d->TrimLineInfos();
    EXPECT_EQ(d->LineList->Count(), 5);

    auto copy = TScoreData::CreateCopy(*d);
    EXPECT_EQ(copy->LineList->Count(), 5);
    EXPECT_EQ(copy->PageList->Count(), 2);
    EXPECT_EQ(copy->CurrentPage, nullptr);
    EXPECT_EQ(copy->PrintTrackIndex(5), 1);
    EXPECT_EQ(copy->PrintTrackNrAt(2), -1);
}

TEST(ScoreData, NoteSizeByTrackCount)
{
    // The pairs at 8 and 9 and at 14 and 15 tracks pin the exact steps; where the size changes
    // between 2 and 5 is left open. Sizes are compared exactly, so one computed with rounding
    // could fail.
    for (auto [tracks, size] : std::vector<std::pair<int, double>>{
             {0, 1.0}, {1, 2.4}, {2, 2.4}, {5, 1.8}, {8, 1.4}, {9, 1.0}, {14, 1.0}, {15, 0.8}}) {
        auto d = NewLayout(stSongLayout, tracks);
        d->SetNoteSizeByTrackCount();
        EXPECT_EQ(d->PrintSection->NotSize, size) << tracks;
    }
}

TEST(ScoreData, LayoutMetaTexts)
{
    auto d = NewLayout(stSongLayout, 0);
    d->PrintSection->PrintTrackList->AddNew<TPrintTrackObject>()->TrackNr = 2;
    d->PrintSection->PrintTrackList->AddNew<TPrintTrackObject>()->TrackNr = 5;
    EXPECT_EQ(d->LayoutTrackListText(), "$TS:2,5,");

    TPrintSectionData &s = *d->PrintSection;
    s.SwingOn = true;
    s.SwingTyp = 3;
    s.NoteBest = 2;
    s.NoteMin = 2;
    s.NEasy = true;
    s.NGroup = false;
    s.NDouble = true;
    const std::string text = d->LayoutOptionsText();
    EXPECT_EQ(text.size(), 38u);

    auto e = NewLayout();
    EXPECT_TRUE(e->ApplyLayoutOptionsText(text));
    TPrintSectionData &t = *e->PrintSection;
    EXPECT_TRUE(t.SwingOn);
    EXPECT_EQ(t.SwingTyp, 0); // only 1 or 0 travels
    EXPECT_EQ(t.NoteBest, 2);
    EXPECT_EQ(t.NoteMin, 2);
    EXPECT_TRUE(t.NEasy);
    EXPECT_FALSE(t.NGroup);
    EXPECT_TRUE(t.NDouble);
    EXPECT_EQ(e->LayoutOptionsText(), text);

    auto f = NewLayout();
    const std::string before = f->LayoutOptionsText();
    // Keeps the four-character prefix and 31 more, 35 of 38 characters. A short text has to be
    // refused as a whole, and the comparison below catches options taken over before the shortage
    // was noticed.
    EXPECT_FALSE(f->ApplyLayoutOptionsText(text.substr(0, 4 + 31)));
    EXPECT_EQ(f->LayoutOptionsText(), before);
}

TEST(ScoreData, HitTestPage)
{
    auto d = NewLayout();
    int staff = 0;
    EXPECT_EQ(d->HitTestPage(10, 10, staff), phNothing);
    TPageObject *page = d->AddPage(1, 0, 0, 0);
    page->FreeDrawList->AddObject(std::make_unique<TFreeDrawMainObject>(2000, 2000, 100, 100, ""));
    // The systems start at 236 + 700 = 936, so y 100 lies in the margin, 500 in the header and
    // 1500 below both, where there is no staff or drawing to hit.
    d->SetCurrentPage(0, 7016);
    EXPECT_EQ(d->HitTestPage(10, 100, staff), phTopMargin);
    EXPECT_EQ(d->HitTestPage(10, 500, staff), phHeader);
    EXPECT_EQ(d->HitTestPage(10, 1500, staff), phNothing);
    EXPECT_EQ(d->HitTestPage(2050, 2050, staff), phFreeDrawing);
    EXPECT_EQ(staff, -1);
}

} // namespace

namespace {

// A layout as this program writes it in format 5, and the format to read
// those bytes back in.
struct TWritten {
    TBytes Bytes;
    TFileFormat Format;
};

TWritten Written(const TScoreData &d)
{
    TWriter w;
    d.WriteToStream(w);
    return {w.Data(), w.Format()};
}

// The page values differ from the defaults, so a field that is skipped or read out of order shows
// up. Asking for line info 1 also creates info 0, which is why two come back.
std::unique_ptr<TScoreData> FullLayout()
{
    auto d = NewLayout(stSongLayout, 2);
    d->ScoreType = 5;
    d->Portrait = false;
    d->TM = 11;
    d->BM = 12;
    d->LM = 13;
    d->RM = 14;
    d->PT = 5;
    d->Zoom = 3;
    d->PWith = 8400;
    d->PHeight = 5100;
    d->Layout = 2;
    d->FieldList->SetSingleRange(2, 30);
    TPageObject *page = d->AddPage(1, 4, 0, 0);
    page->Empty = true;
    auto box = std::make_unique<TFreeDrawPaintBoxObject>();
    box->FrameLine = 7;
    page->FreeDrawList->AddObject(std::move(box));
    d->GetLineInfo(page, 1)->xLeft = -30;
    return d;
}

TEST(ScoreDataForms, CurrentFormRoundTrip)
{
    auto d = FullLayout();
    const TWritten first = Written(*d);
    TReader r(first.Bytes, first.Format);
    auto back = TScoreData::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    struct TCase {
        const char *what;
        int32_t got, want;
    } cases[] = {{"ScoreType", back->ScoreType, 5}, {"Portrait", back->Portrait, 0}, {"TM", back->TM, 11},
                 {"BM", back->BM, 12},              {"LM", back->LM, 13},           {"RM", back->RM, 14},
                 {"PT", back->PT, 5},               {"Zoom", back->Zoom, 3},        {"PWith", back->PWith, 8400},
                 {"PHeight", back->PHeight, 5100},  {"Layout", back->Layout, 2},
                 {"fields", back->FieldList->TotalBarCount(), 30}, {"pages", back->PageList->Count(), 1},
                 {"line infos", back->LineList->Count(), 2},   {"xLeft", back->LineList->Items(1)->xLeft, -30},
                 {"tracks", back->PrintSection->PrintTrackList->Count(), 2},
                 {"empty", back->PageList->First()->Empty, 1},
                 {"current page", back->CurrentPageIndex, -1}, {"lines per page", back->LinesPerPage, 1}};
    for (const TCase &k : cases)
        EXPECT_EQ(k.got, k.want) << k.what;
    EXPECT_EQ(back->ScoreTexts, nullptr);
    EXPECT_EQ(Written(*back).Bytes, first.Bytes);

    // An older writer's layout version 4 has no line layout byte.
    TFileFormat layout4 = first.Format;
    layout4.ClassVersions[csScoreData] = 4;
    // The line layout byte is the last one written. With 0xAB appended, erasing at end - 2 removes
    // that byte and leaves the marker right behind the remaining data. A version 4 read must fall
    // back to Layout 1 and leave 0xAB unread; taking it for the layout would fail both checks.
    TBytes older = first.Bytes;
    older.push_back(0xAB); // the next record
    older.erase(older.end() - 2);
    TReader r4(older, layout4);
    auto four = TScoreData::CreateFromReader(r4);
    EXPECT_EQ(four->Layout, 1);
    EXPECT_EQ(r4.ReadByte(), 0xAB);
}

TEST(ScoreDataForms, TextForm)
{
    const TTextLines lines = {"<ScoreData>",
                              " ScoreType=5",
                              " TM=100 BM=200",
                              " Portrait=FALSE Layout=2 PT=3",
                              " <FieldList>",
                              "  <FieldObj>",
                              "   BarNum=12",
                              "  </FieldObj>",
                              " </FieldList>",
                              " <PageList>",
                              "  <PageObject>",
                              "  </PageObject>",
                              " </PageList>",
                              " <LineList>",
                              "  <LineObj=0>",
                              "   <Single=3/",
                              "  </LineObj>",
                              " </LineList>",
                              "</ScoreData>"};
    auto d = NewLayout();
    // Text reading starts from base values of its own, TM 354 and Zoom 0 rather than 236 and 2, so
    // this reset belongs before ReadText.
    d->ResetForTextRead();
    EXPECT_EQ(d->TM, 354);
    EXPECT_EQ(d->Zoom, 0);
    std::size_t index = 0;
    d->ReadText(lines, index, "</ScoreData>");
    // Reading stops on the closing tag, not behind it, so a caller that continues has to step over
    // that line itself.
    EXPECT_EQ(index, lines.size() - 1);
    EXPECT_EQ(d->TM, 100);
    EXPECT_EQ(d->BM, 200);
    EXPECT_FALSE(d->Portrait);
    EXPECT_EQ(d->Layout, 2);
    EXPECT_EQ(d->PT, 3);
    EXPECT_EQ(d->FieldList->TotalBarCount(), 12);
    EXPECT_EQ(d->PageList->Count(), 1);
    ASSERT_EQ(d->LineList->Count(), 1);
    EXPECT_EQ(d->LineList->First()->Singles->First()->Tck, 3);
}

} // namespace

} // namespace score_data_test
