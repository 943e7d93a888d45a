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
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace score_editor_form_objects_test {

namespace {

struct TScratchSettings {
    TScratchSettings()
    {
        Saved = std::move(ProgramSettings);
        ProgramSettings = std::make_unique<TConfigFile>("unused", 1);
    }
    ~TScratchSettings() { ProgramSettings = std::move(Saved); }
    std::unique_ptr<TConfigFile> Saved;
};

// A host whose undo list is a real one, as the song window's.
struct TUndoingHost : TFakeHost {
    TTapeSong *Song = nullptr;
    TUndoContainer List{20};
    int Undos = 0;
    std::vector<int> OptionPages;
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override { PushUndoStep(List, std::move(step)); }
    void Undo() override
    {
        ++Undos;
        RunUndoRedo(*Song, List, true, ProgramUndoAppliers(), false);
    }
    bool OpenScoreOptions(int page) override
    {
        OptionPages.push_back(page);
        return false;
    }
};

struct TObjectsFormRig {
    TObjectsFormRig() : Song(40), Form(nullptr, Host, emScoreView)
    {
        RegisterUndoAppliers(ProgramUndoAppliers());
        Host.Song = &Song.Song();
        Form.resize(1000, 700);
        Form.SetSongAndRestoreTools(&Song.Song(), 0, true);
    }
    TScorePageView &View() { return *Form.PageView(); }
    TScoreData &Layout() { return *View().Core()->ScoreData(); }
    // The pixel of the view that shows the page point.
    QPoint PixelOf(QPoint unit)
    {
        const double z = View().Zoom();
        return {TruncToInt(unit.x() * z) - TruncToInt(View().ScrollUnits().x() * z),
                TruncToInt(unit.y() * z) - TruncToInt(View().ScrollUnits().y() * z)};
    }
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
        const TPageObject *page = Layout().CurrentPage;
        return page && page->FreeDrawList ? page->FreeDrawList->Count() : 0;
    }
    TScratchSettings Settings;
    TLayoutSong Song;
    TUndoingHost Host;
    TScoreEditorForm Form;
};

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
        int32_t ShownAfter;
    } cases[] = {{"HidePickShowAllBars", 40}, {"HidePickShow_8_Bars", 28}, {"HidePickShow_4_Bars", 24}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Entry);
        TObjectsFormRig rig;
        TFieldCollection &fields = *rig.Layout().FieldList;
        ASSERT_EQ(fields.TotalBarCount(), 40);
        rig.SelectBars(4, 23);
        rig.View().HideSelectedBars();
        ASSERT_EQ(fields.TotalBarCount(), 20);
        rig.View().SetWorkMode(swm_SelectMode);
        int32_t count = 0;
        const QPoint marker = rig.FindMarker(hmBetween, count);
        ASSERT_NE(marker.x(), -1);
        EXPECT_EQ(count, 20);
        // A click released on the marker opens the menu with its entries.
        QTest::mousePress(&rig.View(), Qt::LeftButton, {}, marker);
        QTest::mouseRelease(&rig.View(), Qt::LeftButton, {}, marker);
        QMenu &menu = *rig.Form.HiddenBarsMenu();
        EXPECT_TRUE(menu.isVisible());
        EXPECT_EQ(menu.actions().size(), 4);
        auto *entry = menu.findChild<QAction *>(QLatin1String(c.Entry));
        ASSERT_NE(entry, nullptr);
        menu.hide();
        entry->trigger();
        EXPECT_EQ(fields.TotalBarCount(), c.ShownAfter);
        rig.Host.Undo();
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
    const int before = rig.Drawings();
    QTest::mousePress(&rig.View(), Qt::LeftButton, {}, QPoint(200, 200));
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
        QPoint Unit;
        int Page;
    } cases[] = {
        {"above the top margin", {layout.PWith / 2, layout.TM / 2}, 5},
        {"below the last line", {layout.PWith / 2, last.Bottom + 20}, 4},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        rig.Host.OptionPages.clear();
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

TEST(ScoreEditorFormObjects, LyricsToolCountsLineEndsAsTwoCharacters)
{
    TObjectsFormRig rig;
    TScoreTextToolDlg tool(&rig.Form);
    tool.TextMemo->setPlainText(QStringLiteral("Hal-le-lu-ja\nsing"));
    EXPECT_EQ(tool.TakeableText(), QStringLiteral("Hal-le-lu-ja  sing  "));
    struct TCase {
        int Caret; // in the memo
        int Start;
    } cases[] = {{17, 1}, {13, 14}, {4, 4}, {0, 0}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Caret);
        QTextCursor caret = tool.TextMemo->textCursor();
        caret.setPosition(c.Caret);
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
    tool->TextMemo->moveCursor(QTextCursor::End);
    QTest::mouseClick(tool->TakeTextBtn, Qt::LeftButton);
    ASSERT_EQ(rig.View().CurrentSyllable(), "Hal-");

    // Four clicks on the first staff's first four bars.
    const TPageLineObject &line = *rig.Layout().CurrentPage->Lines->First();
    const TPageLineTrackObject &staff = *line.Staves.First();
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
    auto lyrics = [&] {
        std::vector<std::string> texts;
        for (const auto &part : *track.PartList)
            for (int i = 0; part->Lyrics && i < part->Lyrics->Count(); ++i)
                texts.push_back(part->Lyrics->Items(i)->Text);
        return texts;
    };
    EXPECT_EQ(lyrics(), (std::vector<std::string>{"Hal-", "le-", "lu-", "ja "}));
    EXPECT_TRUE(tool->UndoLyricsBtn->isEnabled());

    QTest::mouseClick(tool->UndoLyricsBtn, Qt::LeftButton);
    EXPECT_EQ(rig.Host.Undos, 1);
    EXPECT_EQ(lyrics(), (std::vector<std::string>{"Hal-", "le-", "lu-"}));
    EXPECT_EQ(rig.View().CurrentSyllable(), "ja ") << "the syllable comes back to be placed again";
    EXPECT_EQ(tool->TextMemo->textCursor().selectedText(), QStringLiteral("ja"));
    QDir().mkpath(QStringLiteral(MV_BINARY_DIR "/scoreview_gallery"));
    EXPECT_TRUE(tool->grab().save(QStringLiteral(MV_BINARY_DIR "/scoreview_gallery/lyrics_tool.png")));
    EXPECT_TRUE(rig.View().PageImage().save(QStringLiteral(MV_BINARY_DIR "/scoreview_gallery/lyrics_placed.png")));

    // The close button posts its message; the text and place outlive the tool.
    tool->move(123, 45);
    QTest::mouseClick(tool->CloseTextEditorBttn, Qt::LeftButton);
    EXPECT_NE(rig.Form.TextTool(), nullptr) << "the click ends before the tool goes";
    QApplication::processEvents();
    EXPECT_EQ(rig.Form.TextTool(), nullptr);
    EXPECT_EQ(rig.View().CurrentTextMode(), stm_KaraokeMode);
    Click(*rig.Form.Grid(pgText), LyricsButton);
    ASSERT_NE(rig.Form.TextTool(), nullptr);
    EXPECT_EQ(rig.Form.TextTool()->TextMemo->toPlainText(), QStringLiteral("Hal-le-lu-ja"));
    EXPECT_EQ(rig.Form.TextTool()->pos(), QPoint(123, 45));
}

} // namespace score_editor_form_objects_test
