// Several layouts laid out on a thread of their own while the caller draws
// them: the pages are those of single views, whatever the layouts' spacing,
// errors on the thread reach the caller, and every path ends the thread.

#include "FakeScoreHost.h"

#include "base/QorErrors.h"
#include "drawing/QorCanvas.h"
#include "scoreeditor/ui/ScorePdfExport.h"
#include "scoreeditor/ui/TLayoutPaginator.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintSectionData.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace layout_paginator_test {

namespace {

constexpr int Ppi = 600;

// Every page of a core as a PDF surface gets it.
std::vector<std::string> DrawnPages(TScoreEditor &core)
{
    TRecordingCanvas pdf(skPDF);
    for (int p = 0; p < core.PageCount(); ++p) {
        pdf.TextOut(0, 0, QStringLiteral("page %1").arg(p));
        core.DrawPage(pdf, p);
    }
    return pdf.Log();
}

// The pages of the layout as a page view of it alone draws them.
std::vector<std::string> SingleViewPages(TTapeSong &song, int index, const TPrintPageSetup &setup)
{
    TQorDC measure(nullptr, Ppi);
    TScreen_Canvas reference(&measure);
    TScoreEditor view(reference, setup);
    view.KeepPagesLaidOut(true);
    auto copy = TScoreData::CreateCopy(*GetScoreData(song, index));
    view.SetLayout(&song, copy.get(), index);
    return DrawnPages(view);
}

int PageCountOf(TTapeSong &song, int index, const TPrintPageSetup &setup)
{
    TQorDC measure(nullptr, Ppi);
    TScreen_Canvas reference(&measure);
    TScoreEditor view(reference, setup);
    auto copy = TScoreData::CreateCopy(*GetScoreData(song, index));
    view.SetLayout(&song, copy.get(), index);
    return view.PageCount();
}

// The song's layout and its part, and a third of the full score in wide
// spacing with titles and page numbers: it writes another note width table.
struct TThreeLayouts {
    TThreeLayouts() : Song(160, 2)
    {
        TRegisterCollection &r = *ArrangeListOf(Song.Song());
        auto wide = TScoreData::CreateCopy(*r.LayoutAt(0));
        wide->PrintSection->NotSpace = smWide;
        wide->PrintSection->Ti1 = "Wide";
        wide->PrintSection->TiNext = "&lrt&tWide";
        wide->PrintSection->PageNumOn = true;
        r.Add(std::make_unique<TRegisterObject>("Wide", std::move(wide), rtScoreLayout));
    }
    TTapeSong &song() { return Song.Song(); }
    TLayoutSong Song;
    TPrintPageSetup Setup;
};

} // namespace

TEST(LayoutPaginator, LaysOutEachLayoutAsASingleViewDoesWhileTheOneBeforeIsDrawn)
{
    TThreeLayouts rig;
    TTapeSong &song = rig.song();
    // Spacing standard, standard, wide, standard again; the first twice in
    // a row; an index past the list takes the first, as a view's binding.
    const std::vector<int> order = {0, 1, 2, 0, 0, 9};
    std::vector<std::vector<std::string>> expected;
    for (int index : order)
        expected.push_back(SingleViewPages(song, index == 9 ? 0 : index, rig.Setup));
    const int pagesBefore = GetScoreData(song, 0)->PageList->Count();

    TLayoutPaginator layouts(song, order, Ppi, rig.Setup);
    std::size_t k = 0;
    int pages = 0;
    while (TScoreEditor *core = layouts.Next()) {
        ASSERT_LT(k, order.size());
        SCOPED_TRACE("layout " + std::to_string(order[k]));
        EXPECT_GT(core->PageCount(), 0);
        EXPECT_EQ(DrawnPages(*core), expected[k]);
        pages += core->PageCount();
        ++k;
    }
    EXPECT_EQ(k, order.size());
    EXPECT_GT(pages, int(order.size()));
    EXPECT_EQ(layouts.Next(), nullptr) << "asked again after the last";
    // The cores laid out copies: the song's own layout is as it was.
    EXPECT_EQ(GetScoreData(song, 0)->PageList->Count(), pagesBefore);
    EXPECT_EQ(NoteWidths().Widths, NoteWidthTableFor(smStandard, nullptr).Widths);
    UpdateNoteWidthTable(smStandard, nullptr);
}

TEST(LayoutPaginator, EndsItsThreadWhateverTheCallerTookOfIt)
{
    TThreeLayouts rig;
    {
        TLayoutPaginator untouched(rig.song(), {0, 1, 2}, Ppi, rig.Setup);
    }
    {
        TLayoutPaginator oneTaken(rig.song(), {0, 1, 2}, Ppi, rig.Setup);
        ASSERT_NE(oneTaken.Next(), nullptr);
    }
    TLayoutPaginator none(rig.song(), {}, Ppi, rig.Setup);
    EXPECT_EQ(none.Next(), nullptr);
}

TEST(LayoutPaginator, DamagedDataOnTheThreadFailsTheWriteAsWithoutIt)
{
    EnsureAppAndFonts();
    // Four ticks a quarter: the sixteenth triplet is no whole tick, and
    // laying a bar out is a range error.
    TSongBuilder build(4, 4);
    build.Track(2, "Staff").Note(0, 4, 60);
    TConfigFile store("unused", 1);
    EnsureArrangeList(build.Song())
        .Add(std::make_unique<TRegisterObject>("Arrange", build.Layout(store), rtScoreLayout));
    TPrintPageSetup setup;
    TQorDC measure(nullptr, Ppi);
    TScreen_Canvas reference(&measure);
    {
        TScoreEditor single(reference, setup);
        EXPECT_THROW(single.SetSongAndArrangement(&build.Song(), 0), ERangeError) << "the damage itself";
    }
    {
        TLayoutPaginator layouts(build.Song(), {0, 0}, Ppi, setup);
        EXPECT_THROW(layouts.Next(), ERangeError);
        EXPECT_THROW(layouts.Next(), ERangeError) << "every later layout is lost too";
    }
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("damaged.pdf"));
    EXPECT_THROW(WriteLayoutsPdf(build.Song(), {0, 0}, reference, setup, name), ERangeError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no file, no half file";
}

TEST(LayoutPaginator, TheWriterLeavesTheLayoutsOfOpenViewsAsTheyAre)
{
    TThreeLayouts rig;
    TTapeSong &song = rig.song();
    // A view shows the song's own layout, as the dialog's preview or the
    // score window does: the writer lays out copies, not the pages it shows.
    TQorDC measure(nullptr, Ppi);
    TScreen_Canvas reference(&measure);
    TScoreEditor shown(reference, rig.Setup);
    shown.SetSongAndArrangement(&song, 0);
    const TScoreData &layout = *GetScoreData(song, 0);
    const TPageObject *firstPage = layout.GetPage(0);
    const std::vector<std::string> before = DrawnPages(shown);
    int pages = 0;
    for (int index : {2, 0})
        pages += PageCountOf(song, index, rig.Setup);
    ASSERT_GT(pages, 3);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("two.pdf"));
    EXPECT_EQ(WriteLayoutsPdf(song, {2, 0}, reference, rig.Setup, name), pages);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    EXPECT_EQ(layout.GetPage(0), firstPage);
    EXPECT_EQ(DrawnPages(shown), before);
}

} // namespace layout_paginator_test
