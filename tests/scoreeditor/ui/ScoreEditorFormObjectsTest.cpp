// The score window's side of the page objects and the lyrics tool: the
// graphic palette choosing the view's tools, the object menu, the
// hidden-bars menu's entries and actions, double clicks on the page's
// parts, and the lyrics tool taking a text, placing it one syllable a
// click and stepping back through the host's undo.
#include "FakeScoreHost.h"

#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scoreeditor/ui/TScoreTextToolDlg.h"
#include "sequencer/TEventDlg.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace score_editor_form_objects_test {

namespace {

// Holds the global ProgramSettings aside for its own lifetime and puts a fresh TConfigFile in its
// place, so that settings a test writes end with the test. Instances may be nested as long as they
// end in reverse order, which scopes and members ensure.
struct TScratchSettings {
    TScratchSettings()
    {
        // The old object has to be moved out before the next line assigns, because assigning to
        // the unique_ptr would delete what it still held.
        Saved = std::move(ProgramSettings);
        ProgramSettings = std::make_unique<TConfigFile>("unused", 1);
    }
    // The move assignment deletes the scratch object and hands the saved one back, or null if
    // there was none before.
    ~TScratchSettings() { ProgramSettings = std::move(Saved); }
    std::unique_ptr<TConfigFile> Saved;
};

// A host whose undo list is a real one, as the song window's.
struct TUndoingHost : TFakeHost {
    // Not owned, and null until the rig sets it; Undo dereferences it, so it must be set before a
    // step is taken back.
    TTapeSong *Song = nullptr;
    TUndoContainer List{20};
    int Undos = 0;
    // OptionPages and OptionItems grow together, one entry a call, so equal indexes belong to one
    // call. Tests clear them before an action and then compare the whole vector, which also
    // catches a second, unwanted call.
    std::vector<int> OptionPages;
    std::vector<int> OptionItems;
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override { PushUndoStep(List, std::move(step)); }
    void Undo() override
    {
        ++Undos;
        RunUndoRedo(*Song, List, true, ProgramUndoAppliers(), false);
    }
    bool OpenScoreOptions(int page, int item) override
    {
        OptionPages.push_back(page);
        OptionItems.push_back(item);
        return false;
    }
};

// The member order at the end of the struct matters. Settings, Song and Host are built before
// Form, which takes Host by reference, and they are destroyed after it, so the form's destructor
// still finds all three.
struct TObjectsFormRig {
    TObjectsFormRig() : Song(40), Form(nullptr, Host, emScoreView)
    {
        // Undo runs its steps through ProgramUndoAppliers(), so the appliers are registered before
        // a test can place or undo anything.
        RegisterUndoAppliers(ProgramUndoAppliers());
        Host.Song = &Song.Song();
        // Tests use fixed pixels such as (200, 200) on the view, so the window gets a fixed size
        // before the song is shown.
        Form.resize(1000, 700);
        Form.SetSongAndRestoreTools(&Song.Song(), 0, true);
    }
    TScorePageView &View() { return *Form.PageView(); }
    TScoreData &Layout() { return *View().Core()->ScoreData(); }
    // The pixel of the view that shows the page point.
    QPoint PixelOf(QPoint unit)
    {
        // Page point and scroll offset are scaled and truncated separately, and then subtracted.
        // At zoom 0.5 with point 100 and scroll 51 this gives 50 - 25 = 25, while truncating the
        // scaled difference 24.5 would give 24. The scroll is read at the time of the call, so
        // SetScroll has to come first.
        const double z = View().Zoom();
        return {TruncToInt(unit.x() * z) - TruncToInt(View().ScrollUnits().x() * z),
                TruncToInt(unit.y() * z) - TruncToInt(View().ScrollUnits().y() * z)};
    }
    // Both ends are included: SelectBars(4, 23) selects 23 - 4 + 1 = 20 bars. With first above
    // last the loop does not run and the selection stays as it was.
    void SelectBars(int first, int last)
    {
        for (int b = first; b <= last; ++b) {
            auto bar = std::make_unique<TSelBarObj>();
            bar->BarIndex = b;
            if (b == first)
                View().SelectedBars().SetSingle(std::move(bar));
            else
                View().SelectedBars().Add(std::move(bar));
        }
    }
    // A pixel on a hidden-bar marker of the kind; (-1, -1) when none.
    QPoint FindMarker(int wantKind, int32_t &count)
    {
        // Scans the viewport row by row and stops at the first pixel that hits, so the result is
        // the topmost and then leftmost one. The count belongs to the returned marker because
        // nothing is tested after it. On (-1, -1) the count has no meaning, since a marker of
        // another kind may have written it.
        const QRect view = View().Viewport();
        int kind = 0;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                if (View().HitTestHiddenBarMarker({x, y}, count, kind) && kind == wantKind)
                    return {x, y};
        return {-1, -1};
    }
    int Drawings()
    {
        // A page without a drawing list counts as 0, so a test can compare before and after even
        // when the first drawing creates the list.
        const TPageObject *page = Layout().CurrentPage;
        return page && page->FreeDrawList ? page->FreeDrawList->Count() : 0;
    }
    TScratchSettings Settings;
    TLayoutSong Song;
    TUndoingHost Host;
    TScoreEditorForm Form;
};

// Presses and releases in the middle of button n, counted from 1 along the rows. In a grid of four
// columns button 6 has n - 1 = 5, so column 5 % 4 = 1 and row 5 / 4 = 1. The number is not checked
// here; it has to lie within the grid.
void Click(TC2_MultiToolBttn &grid, int n)
{
    const int col = (n - 1) % grid.nColl(), row = (n - 1) / grid.nColl();
    const QPoint at(col * grid.CellW() + grid.CellW() / 2, row * grid.CellH() + grid.CellH() / 2);
    QTest::mousePress(&grid, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, at);
}

} // namespace

TEST(ScoreEditorFormObjects, HiddenBarsMenuOffersTheCountsBelowTheMarkers)
{
    TScratchSettings settings;
    struct TCase {
        int Count, Kind;
        std::vector<int> Want; // -1 show all, 0 remove the break
    } cases[] = {
        {20, hmBetween, {-1, 4, 8, 16}},  {20, hmBeforeFirst, {-1, 4, 8, 16}}, {1, hmBetween, {-1}},
        {5, hmBetween, {-1, 4}},          {33, hmBetween, {-1, 4, 8, 16, 32}}, {0, hmAfterEnd, {4, 8, 16, 32}},
        {3, hmAfterEnd, {4, 8, 16, 32}}, {0, hmBreak, {0}},
    };
    // Between bars and before the first, the entries are show all plus those of 4, 8, 16 and 32
    // that are smaller than the hidden count: 20 gives 4, 8, 16, while 1 leaves just show all.
    // After the end the count plays no part, as 0 and 3 both give all four sizes without show all.
    // A break has its removal alone.
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " bars, kind " << c.Kind);
        const auto entries = TScoreEditorForm::HiddenBarsEntries(c.Count, c.Kind);
        std::vector<int> counts;
        for (const auto &e : entries)
            counts.push_back(e.Count);
        EXPECT_EQ(counts, c.Want);
    }
}

TEST(ScoreEditorFormObjects, HiddenBarsMenuShowsBarsAtTheMarker)
{
    struct TCase {
        const char *Entry;
        // The total counts what the field list shows: 40 bars less 20 hidden is 20, so showing 8
        // gives 28, showing 4 gives 24 and showing all gives 40.
        int32_t ShownAfter;
    } cases[] = {{"HidePickShowAllBars", 40}, {"HidePickShow_8_Bars", 28}, {"HidePickShow_4_Bars", 24}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Entry);
        // A new rig for each case, so that every entry starts from the same hidden bars and an
        // undo list of its own.
        TObjectsFormRig rig;
        TFieldCollection &fields = *rig.Layout().FieldList;
        ASSERT_EQ(fields.TotalBarCount(), 40);
        rig.SelectBars(4, 23);
        rig.View().HideSelectedBars();
        ASSERT_EQ(fields.TotalBarCount(), 20);
        rig.View().SetWorkMode(swm_SelectMode);
        int32_t count = 0;
        const QPoint marker = rig.FindMarker(hmBetween, count);
        // Has to stop the test here, since the clicks below would otherwise go to (-1, -1),
        // outside the view.
        ASSERT_NE(marker.x(), -1);
        EXPECT_EQ(count, 20);
        // A click released on the marker opens the menu with its entries.
        QTest::mousePress(&rig.View(), Qt::LeftButton, {}, marker);
        QTest::mouseRelease(&rig.View(), Qt::LeftButton, {}, marker);
        QMenu &menu = *rig.Form.HiddenBarsMenu();
        EXPECT_TRUE(menu.isVisible());
        // For 20 hidden bars these are show all, 4, 8 and 16.
        EXPECT_EQ(menu.actions().size(), 4);
        auto *entry = menu.findChild<QAction *>(QLatin1String(c.Entry));
        ASSERT_NE(entry, nullptr);
        // Triggering the action directly does not close the popup as a user's choice would, so it
        // is hidden by hand first.
        menu.hide();
        entry->trigger();
        EXPECT_EQ(fields.TotalBarCount(), c.ShownAfter);
        rig.Host.Undo();
        // The hiding was an undo step of its own. Back at 20 means that just the showing was
        // undone; if the entry had made no step, this undo would take back the hiding and give 40.
        EXPECT_EQ(fields.TotalBarCount(), 20) << "one undo step";
    }
}

TEST(ScoreEditorFormObjects, BarMenuOffersHidingOnSelectedBarsAndShowingOnAMarker)
{
    TObjectsFormRig rig;
    rig.SelectBars(4, 7);
    TBarMenuState onBars;
    onBars.HideBars = true;
    ASSERT_TRUE(rig.Form.ShowBarMenu(QPoint(10, 10), onBars));
    auto entry = [&](const char *name) { return rig.Form.BarMenu()->findChild<QAction *>(QLatin1String(name)); };
    EXPECT_TRUE(entry("Takteausblenden")->isEnabled());
    EXPECT_FALSE(entry("Takteeinblenden")->isEnabled());
    rig.Form.BarMenu()->hide();
    entry("Takteausblenden")->trigger();
    // Bars 4 to 7 are four bars, so 40 - 4 = 36 remain.
    EXPECT_EQ(rig.Layout().FieldList->TotalBarCount(), 36);
    // Nothing selected and no marker: no bar menu.
    EXPECT_FALSE(rig.Form.ShowBarMenu(QPoint(10, 10), TBarMenuState{}));
    TBarMenuState onMarker;
    onMarker.ShowBars = true;
    ASSERT_TRUE(rig.Form.ShowBarMenu(QPoint(10, 10), onMarker));
    EXPECT_TRUE(entry("Takteeinblenden")->isEnabled());
    EXPECT_FALSE(entry("Takteausblenden")->isEnabled());
    rig.Form.BarMenu()->hide();
}

TEST(ScoreEditorFormObjects, GraphicPaletteChoosesThePageViewsTools)
{
    TObjectsFormRig rig;
    TC2_MultiToolBttn &grid = *rig.Form.Grid(pgGraphics);
    EXPECT_TRUE(grid.isEnabled());
    struct TCase {
        int Button;
        TScreenWorkMode Mode;
        TSubInsertMode Insert;
    } cases[] = {{1, swm_InsertMode, sum_GlobalTextSymbole}, {2, swm_InsertMode, sum_GlobalInsertSymbole}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Button);
        Click(grid, c.Button);
        EXPECT_EQ(rig.View().ScreenWorkMode(), c.Mode);
        EXPECT_EQ(rig.View().ScreenSubInsertMode(), c.Insert);
    }
    Click(grid, 6);
    EXPECT_EQ(rig.View().ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(rig.View().ScreenSubSelectMode(), ssm_Global);

    // The box tool draws a box; the object menu over it deletes it.
    Click(grid, 2);
    // Counted after the tool is chosen and compared as a difference, so drawings already on the
    // page do not disturb the test.
    const int before = rig.Drawings();
    QTest::mousePress(&rig.View(), Qt::LeftButton, {}, QPoint(200, 200));
    // No move is sent between press and release: the release point alone has to give the second
    // corner. The menu is then opened at (230, 220), which lies inside the box from (200, 200) to
    // (260, 250).
    QTest::mouseRelease(&rig.View(), Qt::LeftButton, {}, QPoint(260, 250));
    ASSERT_EQ(rig.Drawings(), before + 1);
    ASSERT_TRUE(rig.View().OpenPageMenus(QPoint(230, 220), QPoint(230, 220)));
    QMenu &menu = *rig.Form.ObjectMenu();
    EXPECT_TRUE(menu.isVisible());
    for (const char *name : {"NachvornMenu", "NachhintenMenu", "DeleteMenu", "EigenschaftenMenu"})
        EXPECT_TRUE(menu.findChild<QAction *>(QLatin1String(name))->isEnabled()) << name;
    menu.hide();
    menu.findChild<QAction *>(QStringLiteral("DeleteMenu"))->trigger();
    EXPECT_EQ(rig.Drawings(), before);
    // The latest step is the deletion, so one undo brings the box back; the step that drew it
    // stays in the list.
    rig.Host.Undo();
    EXPECT_EQ(rig.Drawings(), before + 1);
}

TEST(ScoreEditorFormObjects, DoubleClicksOnThePagesPartsOpenTheScoreOptions)
{
    TObjectsFormRig rig;
    TScoreData &layout = rig.Layout();
    const TPageLineObject &first = *layout.CurrentPage->Lines->First();
    const TPageLineObject &last = *layout.CurrentPage->Lines->Last();
    struct TCase {
        const char *Name;
        // In page units, not pixels; PixelOf converts it once the view is scrolled.
        QPoint Unit;
        int Page;
    } cases[] = {
        {"above the top margin", {layout.PWith / 2, layout.TM / 2}, 5},
        {"below the last line", {layout.PWith / 2, last.Bottom + 20}, 4},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        rig.Host.OptionPages.clear();
        // Brings the point into view, 200 units below the upper edge: a point at y 1000 scrolls to
        // 800, and one in the top margin, less than 200 down, is held at 0. This comes before
        // PixelOf, which subtracts the scroll.
        rig.View().SetScroll(0, std::max(0, c.Unit.y() - 200));
        QTest::mouseDClick(&rig.View(), Qt::LeftButton, {}, rig.PixelOf(c.Unit));
        EXPECT_EQ(rig.Host.OptionPages, std::vector<int>{c.Page});
    }
    // A double click on a bar is none of these.
    rig.Host.OptionPages.clear();
    rig.View().SetScroll(0, 0);
    EXPECT_FALSE(rig.View().DoubleClickPageArea(rig.PixelOf({first.Left + 400, first.Top + 100})));
    EXPECT_TRUE(rig.Host.OptionPages.empty());
}

// The staff parts of a line: its name opens the track page and the first
// bar's header (clef and key) the clef page, each with that staff chosen.
TEST(ScoreEditorFormObjects, DoubleClicksOnAStaffsHeadersOpenItsPagesWithTheStaffChosen)
{
    TObjectsFormRig rig;
    TScoreData &layout = rig.Layout();
    rig.View().SetWorkMode(swm_SelectMode);
    rig.View().SetScroll(0, 0);
    // The loop below opens the pages of two staves, so the first line must have at least that
    // many.
    ASSERT_GE(layout.CurrentPage->Lines->First()->Staves.Count(), 2);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const TPageLineObject &line = *layout.CurrentPage->Lines->First();
        const TBarInfoObject &bar = *line.BarInfos->First();
        // The offset is the room the clef and key take at the left of the bar. With 0 there would
        // be no header to click, and half of it would fall on the bar's edge.
        ASSERT_GT(bar.SavedLeftOffset, 0);
        const TPageLineTrackObject &staff = *line.Staves[s];
        const int32_t y = (staff.StaffTop + staff.StaffBottom) / 2;
        // The options are expected to get the index in the print track list, which need not equal
        // the staff's place s in the line.
        const int printTrack = layout.PrintSection->PrintTrackList->IndexOf(staff.PrintTrack);
        ASSERT_GE(printTrack, 0);
        // A pixel whose page point lies left of the bars, on the staff.
        QPoint name(-1, -1);
        // Walks right along the staff's middle until the layout reports this staff's line header.
        // PagePoint turns each pixel back into page units, and the staff is compared too, so a
        // neighbour's name is not taken for it. The loop ends at the first hit.
        for (int x = 0; x < rig.View().width() && name.x() < 0; ++x) {
            const QPoint at = rig.View().PagePoint({x, rig.PixelOf({0, y}).y()});
            int hitStaff = -1;
            if (layout.HitTestPage(at.x(), at.y(), hitStaff) == phLineHeader && hitStaff == s)
                name = {x, rig.PixelOf({0, y}).y()};
        }
        ASSERT_GE(name.x(), 0);
        rig.Host.OptionPages.clear();
        rig.Host.OptionItems.clear();
        QTest::mouseDClick(&rig.View(), Qt::LeftButton, {}, name);
        EXPECT_EQ(rig.Host.OptionPages, std::vector<int>{2});
        EXPECT_EQ(rig.Host.OptionItems, std::vector<int>{printTrack});

        // The header of the line's first bar: its clef and key.
        rig.Host.OptionPages.clear();
        rig.Host.OptionItems.clear();
        // BarRect is relative to the line, so the line's left is added. With the line at 100, the
        // bar at 0 and an offset of 60, the click goes to 130, the middle of the header.
        const QPoint header = rig.PixelOf({line.Left + bar.BarRect.Left + bar.SavedLeftOffset / 2, y});
        QTest::mouseDClick(&rig.View(), Qt::LeftButton, {}, header);
        EXPECT_EQ(rig.Host.OptionPages, std::vector<int>{1});
        EXPECT_EQ(rig.Host.OptionItems, std::vector<int>{printTrack});
        // The bar the first click selected stays selected, as bars.
        EXPECT_EQ(rig.View().ScreenSubSelectMode(), ssm_Bars);
        EXPECT_EQ(rig.Host.List.UndoList.Count(), 0) << "nothing placed";
    }
}

TEST(ScoreEditorFormObjects, LyricsToolCountsLineEndsAsTwoCharacters)
{
    TObjectsFormRig rig;
    TScoreTextToolDlg tool(&rig.Form);
    tool.TextMemo->setPlainText(QStringLiteral("Hal-le-lu-ja\nsing"));
    EXPECT_EQ(tool.TakeableText(), QStringLiteral("Hal-le-lu-ja  sing  "));
    // The memo holds a line end as one character, the taken text as two blanks. The "s" of "sing"
    // is at 13 in the memo (12 letters and hyphens, then the line end) and so at 14 in the text;
    // positions in the first line are equal. A caret at the very end, 17, gives 1 instead of 18.
    struct TCase {
        int Caret; // in the memo
        int Start;
    } cases[] = {{17, 1}, {13, 14}, {4, 4}, {0, 0}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Caret);
        QTextCursor caret = tool.TextMemo->textCursor();
        caret.setPosition(c.Caret);
        // textCursor() returns a copy, so the moved caret takes effect only when it is set back.
        tool.TextMemo->setTextCursor(caret);
        EXPECT_EQ(tool.StartPosition(), c.Start);
    }
    // "sing" starts at 14 in the text: the memo marks its four letters.
    tool.SelectSyllable(14, 4);
    EXPECT_EQ(tool.TextMemo->textCursor().selectedText(), QStringLiteral("sing"));
}

TEST(ScoreEditorFormObjects, LyricsToolPlacesSyllablesAndStepsBackThroughTheHostsUndo)
{
    TObjectsFormRig rig;
    constexpr int LyricsButton = 2;
    Click(*rig.Form.Grid(pgText), LyricsButton);
    TScoreTextToolDlg *tool = rig.Form.TextTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->UndoLyricsBtn->isEnabled());
    tool->TextMemo->setPlainText(QStringLiteral("Hal-le-lu-ja"));
    // With the caret at the end of the memo the text is taken from its beginning, so "Hal-" is the
    // first syllable to place.
    tool->TextMemo->moveCursor(QTextCursor::End);
    QTest::mouseClick(tool->TakeTextBtn, Qt::LeftButton);
    ASSERT_EQ(rig.View().CurrentSyllable(), "Hal-");

    // Four clicks on the first staff's first four bars.
    const TPageLineObject &line = *rig.Layout().CurrentPage->Lines->First();
    const TPageLineTrackObject &staff = *line.Staves.First();
    // This belongs to the song and stays valid while syllables are placed. The line and staff
    // above belong to the layout, so they are not used once the clicks have started.
    TTrackHeader &track = *rig.Song.Song().Track(staff.Track);
    // Each placing lays its line out anew: the points are taken first.
    std::vector<QPoint> clicks;
    for (int b = 0; b < 4; ++b) {
        const TBarInfoObject &bar = *line.BarInfos->Items(b);
        const int32_t x = line.Left + (bar.BarRect.Left + bar.BarRect.Right) / 2;
        clicks.push_back(rig.PixelOf({x, staff.StaffTop + 20}));
    }
    for (const QPoint &at : clicks) {
        rig.View().MouseDown(Qt::LeftButton, {}, at);
        rig.View().MouseUp(Qt::LeftButton, {}, at);
    }
    // Gathers the texts over every part of the track, because a click's syllable lands in
    // whichever part it belongs to; parts without a lyrics list are skipped.
    auto lyrics = [&] {
        std::vector<std::string> texts;
        for (const auto &part : *track.PartList)
            for (int i = 0; part->Lyrics && i < part->Lyrics->Count(); ++i)
                texts.push_back(part->Lyrics->Items(i)->Text);
        return texts;
    };
    // A syllable inside a word keeps its hyphen. The last one carries a blank, since the taken
    // text ends its line with blanks.
    EXPECT_EQ(lyrics(), (std::vector<std::string>{"Hal-", "le-", "lu-", "ja "}));
    EXPECT_TRUE(tool->UndoLyricsBtn->isEnabled());

    QTest::mouseClick(tool->UndoLyricsBtn, Qt::LeftButton);
    EXPECT_EQ(rig.Host.Undos, 1);
    EXPECT_EQ(lyrics(), (std::vector<std::string>{"Hal-", "le-", "lu-"}));
    EXPECT_EQ(rig.View().CurrentSyllable(), "ja ") << "the syllable comes back to be placed again";
    // The memo marks "ja" without the blank: that blank comes from the line end and is not in the
    // memo's text.
    EXPECT_EQ(tool->TextMemo->textCursor().selectedText(), QStringLiteral("ja"));
    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral(MV_BINARY_DIR "/scoreview_gallery"));
    EXPECT_TRUE(tool->grab().save(QStringLiteral(MV_BINARY_DIR "/scoreview_gallery/lyrics_tool.png")));
    EXPECT_TRUE(rig.View().PageImage().save(QStringLiteral(MV_BINARY_DIR "/scoreview_gallery/lyrics_placed.png")));

    // The close button posts its message; the text and place outlive the tool.
    tool->move(123, 45);
    QTest::mouseClick(tool->CloseTextEditorBttn, Qt::LeftButton);
    EXPECT_NE(rig.Form.TextTool(), nullptr) << "the click ends before the tool goes";
    // Delivers the posted close message. From here on the pointer in tool must not be used; the
    // form is asked for its text tool again.
    QApplication::processEvents();
    EXPECT_EQ(rig.Form.TextTool(), nullptr);
    EXPECT_EQ(rig.View().CurrentTextMode(), stm_KaraokeMode);
    Click(*rig.Form.Grid(pgText), LyricsButton);
    ASSERT_NE(rig.Form.TextTool(), nullptr);
    EXPECT_EQ(rig.Form.TextTool()->TextMemo->toPlainText(), QStringLiteral("Hal-le-lu-ja"));
    EXPECT_EQ(rig.Form.TextTool()->pos(), QPoint(123, 45));
}

// Each text tool starts with its own text: the chord tool chosen after the
// lyrics tool took a verse shows no verse and holds no syllable, so a click
// without a taken text goes back to marking and places nothing; a chord
// line taken places chords, and the lyrics tool shows its verse again.
TEST(ScoreEditorFormObjects, EachTextToolStartsWithItsOwnText)
{
    TObjectsFormRig rig;
    constexpr int LyricsButton = 2, ChordsButton = 8;
    // The memo texts are the program's, kept from one tool window to the
    // next: this test starts with none kept.
    for (int button = 1; button <= rig.Form.Grid(pgText)->nBttn(); ++button)
        TScoreTextToolDlg::KeptText(button).clear();
    Click(*rig.Form.Grid(pgText), LyricsButton);
    TScoreTextToolDlg *tool = rig.Form.TextTool();
    ASSERT_NE(tool, nullptr);
    tool->TextMemo->setPlainText(QStringLiteral("Hal-le-lu-ja"));
    tool->TextMemo->moveCursor(QTextCursor::End);
    QTest::mouseClick(tool->TakeTextBtn, Qt::LeftButton);
    ASSERT_EQ(rig.View().CurrentSyllable(), "Hal-");

    Click(*rig.Form.Grid(pgText), ChordsButton);
    // The window stays the same object when another text tool is chosen, which is why the test can
    // go on using the pointer.
    ASSERT_EQ(rig.Form.TextTool(), tool);
    EXPECT_EQ(tool->TextMemo->toPlainText(), QString());
    EXPECT_EQ(rig.View().CurrentSyllable(), "");
    const TPageLineObject &line = *rig.Layout().CurrentPage->Lines->First();
    const TPageLineTrackObject &staff = *line.Staves.First();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    // Computed once and used for both clicks: the first places nothing, so the layout does not
    // change in between.
    const QPoint at = rig.PixelOf({line.Left + (bar.BarRect.Left + bar.BarRect.Right) / 2, staff.StaffTop + 20});
    TTapeSong &song = rig.Song.Song();
    const int chords = song.ChordList ? song.ChordList->Count() : 0;
    rig.View().MouseDown(Qt::LeftButton, {}, at);
    rig.View().MouseUp(Qt::LeftButton, {}, at);
    EXPECT_EQ(rig.View().ScreenWorkMode(), swm_SelectMode) << "no text: the click marks";
    EXPECT_EQ(song.ChordList ? song.ChordList->Count() : 0, chords);

    // The click without a text switched the view back to select mode, so the chord tool has to be
    // chosen again before a line is taken.
    Click(*rig.Form.Grid(pgText), ChordsButton);
    tool->TextMemo->setPlainText(QStringLiteral("Am G"));
    tool->TextMemo->moveCursor(QTextCursor::End);
    QTest::mouseClick(tool->TakeTextBtn, Qt::LeftButton);
    rig.View().MouseDown(Qt::LeftButton, {}, at);
    rig.View().MouseUp(Qt::LeftButton, {}, at);
    ASSERT_TRUE(song.ChordList);
    // "Am G" holds two chords, but one click places one of them.
    ASSERT_EQ(song.ChordList->Count(), chords + 1);
    bool am = false;
    // rfind with position 0 tests for a beginning, so a blank after the name does no harm. The
    // whole list is searched because the song may hold chords already.
    for (int i = 0; i < song.ChordList->Count(); ++i)
        am = am || song.ChordList->Items(i)->Text.rfind("Am", 0) == 0;
    EXPECT_TRUE(am);

    Click(*rig.Form.Grid(pgText), LyricsButton);
    EXPECT_EQ(tool->TextMemo->toPlainText(), QStringLiteral("Hal-le-lu-ja"));
}

namespace {

// The event dialog, once it shows, answered: the text it shows noted, a
// new text and position put in, then OK (or Cancel).
struct TEventDlgAnswer {
    QString Shown;
    bool Seen = false;
    QTimer Timer;
    TEventDlgAnswer(const QString &text, int32_t position, bool ok)
    {
        // The properties call does not return until the dialog is closed, so the answer comes from
        // a timer that fires inside the dialog's own event loop. It looks every 10 ms until the
        // dialog is visible.
        Timer.setInterval(10);
        // The values are copied because the constructor's parameters are gone when the timer
        // fires. The object itself is captured by address, so it must stay in place while the
        // timer runs.
        QObject::connect(&Timer, &QTimer::timeout, [this, text, position, ok] {
            TEventDlg *dialog = CurrentEventDlg();
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the dialog is answered, so that a later tick cannot answer twice.
            Timer.stop();
            Seen = true;
            // Read before the next line overwrites the field with the new text.
            Shown = dialog->EditTextChord->text();
            dialog->EditTextChord->setText(text);
            dialog->SetPosition(position);
            // Text and position were put in for Cancel as well, so the cancelled case shows that
            // typed values are dropped.
            ok ? dialog->accept() : dialog->reject();
        });
        Timer.start();
    }
};

} // namespace

// The object menu's properties of one chord symbol, lyric or karaoke
// syllable: the event dialog shows its text (a lyric without its verse
// code), and OK with another text or tick is one undo step that keeps the
// verse code; Cancel or no change leaves the song as it was.
TEST(ScoreEditorFormObjects, TextEventPropertiesChangeTextAndTickInOneUndoStep)
{
    TObjectsFormRig rig;
    TTapeSong &song = rig.Song.Song();
    const int32_t whole = TickerResolution().Whole;
    TPart &part = *song.Track(2)->PartList->Items(0);
    if (!part.Lyrics)
        part.Lyrics = std::make_unique<TStrCounterColl>();
    // A lyric "la@2" is shown as "la", and typing "lo" gives "lo@2". A karaoke text is shown and
    // replaced whole, so "Hal@2" becomes "Hel" without the code.
    struct TCase {
        const char *Name;
        uint8_t Kind;
        const char *Text;
        QString Typed;
        int32_t NewTick; // song tick; -1 keeps the event's
        bool Ok;
        QString Shown;
        const char *After;
        size_t Steps;
    } cases[] = {
        {"chord renamed", mkChord, "G", QStringLiteral("Em"), -1, true, QStringLiteral("G"), "Em", 1},
        {"chord moved", mkChord, "D7", QStringLiteral("D7"), 3 * whole, true, QStringLiteral("D7"), "D7", 1},
        {"lyric keeps its verse", mkLyric, "la@2", QStringLiteral("lo"), -1, true, QStringLiteral("la"), "lo@2", 1},
        {"karaoke as it is", mkKaraoke, "Hal@2", QStringLiteral("Hel"), -1, true, QStringLiteral("Hal@2"), "Hel", 1},
        {"cancelled", mkChord, "C", QStringLiteral("F"), -1, false, QStringLiteral("C"), "C", 0},
        {"nothing changed", mkKaraoke, "so", QStringLiteral("so"), -1, true, QStringLiteral("so"), "so", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const int32_t tick = 2 * whole;
        TStrCounterColl &list = c.Kind == mkChord ? *song.ChordList : c.Kind == mkLyric ? *part.Lyrics : *song.KaraokeList;
        // Emptied so that the event under test is the sole one, at index 0, whatever the song or
        // the case before left there.
        list.FreeItems();
        // Lyrics keep their tick relative to the part, chords and karaoke relative to the song. In
        // a part starting at 1 * whole, the lyric for song tick 2 * whole is stored as 1 * whole.
        TStrCounter *event = list.AddText(c.Kind == mkLyric ? tick - part.PartStart : tick, 1, false, c.Text);
        TSymbolMsgInfos info;
        info.Obj.Text = TEventRef<TStrCounter>(event);
        // Track and part index have to name the same part whose lyrics list was filled above.
        info.Track = 2;
        info.PartIndex = 0;
        TMarkedStringObj mark(c.Kind, info);
        const int before = rig.Host.List.UndoList.Count();
        // Has to exist before the call below, which waits for the dialog. For -1 the event's own
        // tick is put in, so the position counts as unchanged.
        TEventDlgAnswer answer(c.Typed, c.NewTick < 0 ? tick : c.NewTick, c.Ok);
        // The result tells OK from Cancel, not whether something changed: the last case returns
        // true and still adds no undo step.
        EXPECT_EQ(rig.Form.EditTextEventProperties(song, mark), c.Ok);
        EXPECT_TRUE(answer.Seen);
        EXPECT_EQ(answer.Shown, c.Shown);
        // One rig serves all cases and its undo list keeps growing, so the difference is compared
        // and not the total.
        EXPECT_EQ(size_t(rig.Host.List.UndoList.Count() - before), c.Steps);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Items(0)->Text, c.After);
        // Adds the part's start back to a lyric's tick, so that all kinds are compared in song
        // ticks.
        const int32_t shift = c.Kind == mkLyric ? part.PartStart : 0;
        EXPECT_EQ(list.Items(0)->Tick + shift, c.NewTick < 0 ? tick : c.NewTick);
    }
}

} // namespace score_editor_form_objects_test
