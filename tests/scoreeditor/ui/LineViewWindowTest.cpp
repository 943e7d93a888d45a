// The score window in its line view (the tape view's panel): the staff
// list beside the view, scroll bars, staff list and view in step, zoom of
// view and staff list together, the palette's note values reaching the
// line view, and the layout's own bar ranges back when the window goes;
// the symbol palettes and text tools placing in the line view, the one
// marked text edited in place, the margin mode and the palettes' own setting.
#include "FakeScoreHost.h"
#include "DrawnChange.h"
#include "MessageBoxAnswers.h"

#include "actions/ActionCodes.h"
#include "actions/UndoAppliers.h"
#include "scoreeditor/ui/ScoreStepTexts.h"
#include "actions/UndoCycle.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TInPlaceTextEdit.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScoreTextToolDlg.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TScoreData.h"
#include "sequencer/TScoreTrackRoll.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace line_view_window_test {

namespace {

// A fake host that counts how often it is asked to make the pane the active editor and keeps the
// last area it was told to mark. Each mark overwrites the one before, so a test reads Area
// straight after the step it checks. Activations only grows, so it is compared with zero or with
// an earlier count.
struct TActivatingHost : TFakeHost {
    int Activations = 0;
    struct TArea {
        int Track = 0;
        int32_t FirstBar = 0;
        int Kind = 0, Bars = 0;
    } Area;
    void SetActiveEditor() override { ++Activations; }
    void MarkArrangementArea(int trackNr, int32_t firstBar, int kind, int barCount) override
    {
        Area = {trackNr, firstBar, kind, barCount};
    }
};

// Members are built in this order and destroyed in reverse, so the form goes first, while the host
// it was given and the song it is bound to still exist. Keep Form last.
struct TLineWindowRig {
    TLineWindowRig() : Song(24, 3)
    {
        Form.resize(1000, 400);
        Form.SetSongAndRestoreTools(&Song.Song(), -1, true);
    }
    TLayoutSong Song;
    TActivatingHost Host;
    TScoreEditorForm Form{nullptr, Host, emScorePanel};
};

// A pixel on the first staff's line, inside the view's second shown bar.
QPoint OnFirstStaff(const TLineEditor &v)
{
    // Read from the laid-out line, so the view must already be bound and show at least two bars
    // and one staff.
    const TPageLineObject &line = *v.Line();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const TPageLineTrackObject &staff = *line.Staves[0];
    const int32_t x = bar.XStart + bar.TotalWidth / 3;
    const int32_t y = staff.FirstLine + 20;
    // The scroll position is in layout units like the staff's y, so it is scaled to pixels before
    // it is subtracted. At scale 0.5, FirstLine 300 gives y 320 and pixel 160; a scroll of 200
    // takes off 100, and the added 1 makes 61. That 1 keeps the cut by int() from landing short of
    // the position. The x gets no scroll correction.
    const int sy = int(v.ScrollUnits().y() * v.Scale());
    return {int(x * v.Scale()) + 1, int(y * v.Scale()) - sy + 1};
}

// Press and release on one pixel, given straight to the view's handlers and not through Qt's event
// queue. The last argument of MouseDown is false for a single click; the double clicks further
// down pass true.
void Click(TLineEditor &v, QPoint at)
{
    v.MouseDown(Qt::LeftButton, Qt::NoModifier, at, false);
    v.MouseUp(Qt::LeftButton, Qt::NoModifier, at);
}

// A part may have no symbol collection at all. That counts as 0, so counts before and after a
// placing can be compared either way.
int SymbolCount(TPart &part) { return part.Grafics ? part.Grafics->Count() : 0; }

} // namespace

// One form goes through scrolling, the wheel and zooming in turn. Each step starts from what the
// one before left, so the expected numbers depend on the order: the wheel reaches row 1 only
// because row 0 was on top.
TEST(LineViewWindow, TheLineViewSitsBesideTheStaffListAndScrollsWithItsBars)
{
    TLineWindowRig rig;
    TScoreEditorForm &f = rig.Form;
    ASSERT_NE(f.LineView(), nullptr);
    EXPECT_EQ(f.PageView(), nullptr);
    TLineEditor &v = *f.LineView();
    ASSERT_TRUE(v.Bound());
    EXPECT_EQ(v.Layout(), SequencerScoreOf(rig.Song.Song())) << "the arrangement's notation";
    EXPECT_TRUE(f.TrackRoll()->HasData());
    // QRect::right() is the last pixel inside, x + width - 1. A staff list 200 wide at 0 ends at
    // 199, so a view starting at 200 passes.
    EXPECT_LT(f.TrackRoll()->geometry().right(), v.x() + 1);

    EXPECT_EQ(f.LineViewHorizontalBar()->maximum(), v.TotalBars());
    // Rows count from 0, so with three staves the last one can still be scrolled to the top.
    EXPECT_EQ(f.LineViewVerticalBar()->maximum(), 2) << "three staves";
    f.LineViewHorizontalBar()->setValue(5);
    // The scroll bar counts from 0 and the bars from 1, so value 5 shows bar 6.
    EXPECT_EQ(v.FirstShownBar(), 6);
    // The arrangement marks the bars the view shows, from the top staff's track.
    EXPECT_EQ(rig.Host.Area.FirstBar, 6);
    EXPECT_EQ(rig.Host.Area.Kind, 2);
    EXPECT_EQ(rig.Host.Area.Bars, v.Line()->BarCount());
    EXPECT_EQ(rig.Host.Area.Track, v.TopStaffTrack());
    EXPECT_GT(rig.Host.Activations, 0) << "a scroll makes the pane the active one";
    // A column beyond the bar grows it.
    f.SetLineViewColumn(f.LineViewHorizontalBar()->maximum() + 3);
    // QScrollBar clamps a value beyond its range to the maximum itself. Ending one below it shows
    // that the range was raised, not that the value was cut.
    EXPECT_EQ(f.LineViewHorizontalBar()->value(), f.LineViewHorizontalBar()->maximum() - 1);

    // A wheel step down shows the next staff at the top.
    f.MouseWheel(-120, QPoint());
    EXPECT_EQ(v.TopStaffRow(), 1);
    f.SetLineViewTopRow(2);
    EXPECT_EQ(v.TopStaffRow(), 2);
    EXPECT_EQ(f.TrackRoll()->GetFirstStaff(), 2);
    EXPECT_EQ(f.GetLineViewTopRow(), 2);
    EXPECT_EQ(rig.Song.Song().ViewState.LineViewTopRow, 2);

    const int zoom = v.ZoomIndex();
    f.ZoomIn();
    // Index 4 is the upper limit: 3 goes to 4, and 4 stays.
    EXPECT_EQ(v.ZoomIndex(), std::min(zoom + 1, 4));
    EXPECT_EQ(f.TrackRoll()->GetZoomIndex(), v.ZoomIndex()) << "view and staff list zoom together";
    f.ZoomOut();
    f.ZoomOut();
    EXPECT_EQ(f.TrackRoll()->GetZoomIndex(), v.ZoomIndex());
    f.grab().save(QStringLiteral(MV_BINARY_DIR "/line_view_window.png"));
}

TEST(LineViewWindow, TheLayoutGetsItsRangesBackWhenTheWindowLeavesTheSong)
{
    TLayoutSong song(24, 2);
    TScoreData *layout = BuildScoreLayout(song.Song(), true);
    ASSERT_NE(layout, nullptr);
    layout->FieldList->SetSingleRange(3, 5);
    // Kept only to compare addresses. The layout's list is swapped while a window is bound, and
    // the same object has to come back, not an equal copy.
    TFieldCollection *own = layout->FieldList.get();
    {
        // The scope covers both ways of leaving a song: setting a null song, and destroying the
        // form while it is still bound. The host is declared first so that it outlives the form.
        TActivatingHost host;
        TScoreEditorForm form(nullptr, host, emScorePanel);
        form.resize(900, 300);
        form.SetSongAndRestoreTools(&song.Song(), -1, true);
        EXPECT_NE(layout->FieldList.get(), own);
        form.SetSongAndRestoreTools(nullptr, -1, false);
        EXPECT_EQ(layout->FieldList.get(), own) << "unbound";
        form.SetSongAndRestoreTools(&song.Song(), -1, true);
        // Without a second swap here the check after the scope would prove nothing, since the
        // layout's own list would already be in place.
        EXPECT_NE(layout->FieldList.get(), own);
    }
    EXPECT_EQ(layout->FieldList.get(), own) << "the window went";
    EXPECT_EQ(layout->FieldList->FirstSongBar(), 3);
}

TEST(LineViewWindow, TheSymbolPalettesPlaceInTheLineViewAndPaletteOneGivesWayToTheDynamics)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    TLineWindowRig rig;
    TScoreEditorForm &f = rig.Form;
    TLineEditor &v = *f.LineView();
    // The arrangement symbols stand no line: the dynamics are shown, none armed.
    f.PaletteChosen(2);
    f.SymbolButton(3);
    // Taken after a button of palette 2 has run, so a selector started by the switch to palette 1
    // would show as a change.
    const uint8_t armed = v.ScreenGraficSymbol();
    f.PaletteChosen(1);
    EXPECT_EQ(f.Grid(pgPalettes)->GetCheckedBttn(), 2);
    EXPECT_EQ(f.Grid(pgSymbols)->nBttn(), SymbolPaletteButtons(2));
    EXPECT_EQ(v.ScreenGraficSymbol(), armed) << "no selector ran";

    // A dynamic of palette 2 on the first staff, one step, undone.
    f.PaletteChosen(2);
    f.SymbolButton(1);
    ASSERT_EQ(v.ScreenWorkMode(), swm_InsertMode);
    ASSERT_EQ(v.ScreenSubInsertMode(), sum_GraficSymbole);
    // Counted after the palette and symbol buttons, so only the click below can raise it.
    const int activations = rig.Host.Activations;
    // The part under the pixel from OnFirstStaff: the first staff shows track 2 in this song, and
    // the pixel lies in the second shown bar, hence the 1 added.
    TPart &part = *rig.Song.Song().Track(2)->PartAtBar(v.FirstShownBar() + 1);
    const int before = SymbolCount(part);
    Click(v, OnFirstStaff(v));
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(rig.Host.Steps.front()->DescriptionId, SymbolPlacedStepText) << "named after the symbol placed";
    EXPECT_EQ(SymbolCount(part), before + 1);
    EXPECT_GT(rig.Host.Activations, activations) << "the press made the pane the active one";
    v.Render().save(QStringLiteral(MV_BINARY_DIR "/line_view_symbol.png"));
    ASSERT_TRUE(UndoLast(rig.Song.Song(), rig.Host.Steps));
    EXPECT_EQ(SymbolCount(part), before);
}

TEST(LineViewWindow, TheLineViewsOwnLayoutRefusesLyricsFreeTextsAndOtherHeads)
{
    TLineWindowRig rig;
    TScoreEditorForm &f = rig.Form;
    TLineEditor &v = *f.LineView();
    ASSERT_TRUE(v.OwnLayout());
    TMessageAnswers answers;
    // A refused button brings exactly one message and leaves select mode as it was; an accepted
    // one brings none and switches the mode. Button numbers count separately for note heads and
    // texts, so 2 appears once for each.
    const struct {
        bool Heads;
        int Button;
        bool Refused;
    } cases[] = {
        {false, 1, false}, {false, 2, true}, {false, 6, true}, {false, 7, true},
        {false, 8, false}, {false, 9, true}, {true, 1, false}, {true, 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Heads ? "head " : "text ") + std::to_string(c.Button));
        // An accepted case leaves text or insert mode behind. Without going back to select mode,
        // the next refused case could not show that nothing changed.
        f.LeftToolCommand(1, TScoreLeftToolDlg::WorkModeGroup);
        ASSERT_EQ(v.ScreenWorkMode(), swm_SelectMode);
        const int shown = answers.Count;
        if (c.Heads)
            f.NoteHeadButton(c.Button);
        else
            f.TextButton(c.Button);
        // Runs the event loop briefly, so a message that comes up only from a queued event is
        // counted too.
        QTest::qWait(30);
        EXPECT_EQ(answers.Count, shown + (c.Refused ? 1 : 0));
        if (c.Refused)
            EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode) << "nothing changed";
        else
            EXPECT_EQ(v.ScreenWorkMode(), c.Heads ? swm_InsertMode : swm_TextMode);
        f.CloseTextTool();
    }
}

// Whether the list holds a text.
bool Holds(const TStrCounterColl &list, const std::string &text)
{
    // Compares the whole entry, separator included: "Hal" does not match "Hal-".
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Text == text)
            return true;
    return false;
}

TEST(LineViewWindow, TheLyricsToolPlacesKaraokeAndChordsAndADoubleClickOnWhatIsDrawnEditsItInPlace)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    constexpr int KaraokeButton = 1, ChordButton = 8;
    // Placed is the first piece of Text with its separator kept: "Hal-le-lu-ja" gives "Hal-", and
    // "Gm7 C7" gives "Gm7 " with the blank.
    const struct {
        const char *What;
        int Button;
        const char *Text, *Placed;
        TSubSelectMode Hit;
    } cases[] = {
        {"karaoke", KaraokeButton, "Hal-le-lu-ja", "Hal-", ssm_Karaoke},
        {"chord", ChordButton, "Gm7 C7", "Gm7 ", ssm_Chord},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TLineWindowRig rig;
        TScoreEditorForm &f = rig.Form;
        f.show();
        TLineEditor &v = *f.LineView();
        TTapeSong &song = rig.Song.Song();
        TStrCounterColl &list = c.Button == ChordButton ? *song.ChordList : *song.KaraokeList;
        const int before = list.Count();
        f.LeftToolCommand(1, TScoreLeftToolDlg::WorkModeGroup);
        // Taken in select mode before anything is placed. The later picture is taken in select
        // mode as well, so the text is what differs between them and no mode's own drawing gets
        // in.
        const QImage plain = v.Render();

        f.TextButton(c.Button);
        ASSERT_NE(f.TextTool(), nullptr);
        f.TextTool()->TextMemo->setPlainText(QString::fromLatin1(c.Text));
        f.TakeText();
        ASSERT_EQ(v.ScreenWorkMode(), swm_TextMode);
        ASSERT_EQ(v.CurrentSyllable(), c.Placed);
        Click(v, OnFirstStaff(v));
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        ASSERT_EQ(list.Count(), before + 1);
        EXPECT_TRUE(Holds(list, c.Placed));
        EXPECT_NE(v.CurrentSyllable(), c.Placed) << "the tool steps on";
        EXPECT_TRUE(f.TextTool()->UndoLyricsBtn->isEnabled());
        // A layout change in the staff list: no stepping back past it.
        f.RestackLineView();
        EXPECT_FALSE(f.TextTool()->UndoLyricsBtn->isEnabled());
        f.CloseTextTool();

        // In select mode a click where the text is drawn marks it, and a
        // double click there edits it in place.
        f.LeftToolCommand(1, TScoreLeftToolDlg::WorkModeGroup);
        const QImage placed = v.Render();
        placed.save(QStringLiteral(MV_BINARY_DIR "/line_view_placed_%1.png").arg(QLatin1String(c.What)));
        // The text need not be drawn where the placing click went, so the next clicks aim at the
        // centre of what changed between the two pictures. The ruler is left out of the
        // comparison.
        const QPoint drawn = DrawnChangeCentre(plain, placed, TLineEditor::RulerPixels);
        ASSERT_GE(drawn.x(), 0) << "the placed text is drawn";
        Click(v, drawn);
        ASSERT_EQ(v.MarkedObjects().Count(), 1) << "the click marks what is drawn there";
        EXPECT_EQ(v.ScreenSubSelectMode(), c.Hit);
        v.MouseDown(Qt::LeftButton, Qt::NoModifier, drawn, true);
        v.MouseUp(Qt::LeftButton, Qt::NoModifier, drawn);
        ASSERT_TRUE(v.IsInPlaceEditOpen());
        EXPECT_TRUE(f.IsEnteringText()) << "the window's keys wait";
        EXPECT_EQ(v.InPlaceEdit()->text(), QString::fromLatin1(c.Placed));
        f.grab().save(QStringLiteral(MV_BINARY_DIR "/line_view_in_place_edit_%1.png").arg(QLatin1String(c.What)));
        // Drops the placing step, so the count of 1 below belongs to the edit alone and the undo
        // takes back the edit, not the placing.
        rig.Host.Steps.clear();
        v.InPlaceEdit()->selectAll();
        QTest::keyClicks(v.InPlaceEdit(), QStringLiteral("Hey"));
        QTest::keyClick(v.InPlaceEdit(), Qt::Key_Return);
        EXPECT_FALSE(v.IsInPlaceEditOpen());
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        EXPECT_TRUE(Holds(list, "Hey"));
        ASSERT_TRUE(UndoLast(song, rig.Host.Steps));
        EXPECT_TRUE(Holds(list, c.Placed)) << "undo gives the old text back";
        EXPECT_FALSE(Holds(list, "Hey"));

        // Page Up in the field closes it, as the window's page keys do in
        // either view, and takes nothing over.
        v.Render();
        // The text may or may not still be marked after the undo. Clicking only when nothing is
        // marked gives the double click the same start as the first time.
        if (v.MarkedObjects().Count() == 0)
            Click(v, drawn);
        v.MouseDown(Qt::LeftButton, Qt::NoModifier, drawn, true);
        v.MouseUp(Qt::LeftButton, Qt::NoModifier, drawn);
        ASSERT_TRUE(v.IsInPlaceEditOpen());
        QTest::keyClicks(v.InPlaceEdit(), QStringLiteral("Ho"));
        QTest::keyClick(v.InPlaceEdit(), Qt::Key_PageUp);
        EXPECT_FALSE(v.IsInPlaceEditOpen());
        EXPECT_FALSE(f.IsEnteringText());
        // Holds only if the undo above took its step off the list and Page Up added none.
        EXPECT_TRUE(rig.Host.Steps.empty());
        EXPECT_TRUE(Holds(list, c.Placed));
    }
}

TEST(LineViewWindow, TheMarginModeShowsItsGuidesAndTheStaffListsHandles)
{
    TLineWindowRig rig;
    TScoreEditorForm &f = rig.Form;
    TLineEditor &v = *f.LineView();
    const QImage plain = v.Render();
    constexpr int MarginButton = 2;
    f.LeftToolCommand(MarginButton, TScoreLeftToolDlg::WorkModeGroup);
    EXPECT_EQ(v.ScreenWorkMode(), swm_MarginMode);
    EXPECT_EQ(v.ScreenMarginMode(), smm_GlobalMargin);
    EXPECT_TRUE(f.TrackRoll()->GetEditMode());
    const QImage guides = v.Render();
    guides.save(QStringLiteral(MV_BINARY_DIR "/line_view_margin.png"));
    EXPECT_NE(guides, plain) << "the guides are drawn";
    // A palette ends the margin mode and the staff list's handles.
    f.PaletteChosen(2);
    EXPECT_NE(v.ScreenWorkMode(), swm_MarginMode);
    EXPECT_FALSE(f.TrackRoll()->GetEditMode());

    // The line view's tool has two buttons: the page view's third, its
    // line margins, reaches nothing here.
    ASSERT_NE(f.LeftTool(), nullptr);
    EXPECT_EQ(f.LeftTool()->LineEditorTool->nBttn(), 2);
    // Select mode is set first, so a button 3 that did anything would show as a change of mode.
    f.LeftToolCommand(1, TScoreLeftToolDlg::WorkModeGroup);
    constexpr int PageViewLineMarginButton = 3;
    f.LeftToolCommand(PageViewLineMarginButton, TScoreLeftToolDlg::WorkModeGroup);
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(v.ScreenMarginMode(), smm_None);
    // The margin key is the page view's: here it changes nothing.
    f.LeftToolCommand(1, TScoreLeftToolDlg::WorkModeGroup);
    f.ExecuteKeyCommand(TScoreEditorForm::kcMarginMode, false);
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(v.ScreenMarginMode(), smm_None);
    EXPECT_FALSE(f.TrackRoll()->GetEditMode());
}

TEST(LineViewWindow, ThePalettesOfTheLineViewFollowTheirOwnSetting)
{
    // Run alone, no rig has made the application the windows need.
    EnsureAppAndFonts();
    // The settings are global, so they are put aside here and given back at the end for the tests
    // that follow. The checks in between are EXPECTs for that reason: a failing ASSERT would
    // return before the settings are restored.
    auto saved = std::move(ProgramSettings);
    ProgramSettings = std::make_unique<TConfigFile>("unused", 1);
    // The two settings differ in each case, so a window that read the other view's setting would
    // fail.
    const struct {
        bool Line, Page;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases) {
        // Both values have to be stored before the forms are built, as nothing tells the forms to
        // read them again afterwards.
        ProgramSettings->SetBoolean(Setting::ScoreLineToolPanel.Id, c.Line);
        ProgramSettings->SetBoolean(Setting::ScoreToolPanel.Id, c.Page);
        TActivatingHost host;
        TScoreEditorForm line(nullptr, host, emScorePanel);
        TScoreEditorForm page(nullptr, host, emScoreView);
        // These forms are never shown, so isVisible() would be false for every panel. isHidden()
        // tells whether the panel itself was hidden.
        EXPECT_EQ(!line.ToolPanel()->isHidden(), c.Line);
        EXPECT_EQ(!page.ToolPanel()->isHidden(), c.Page);
    }
    ProgramSettings = std::move(saved);
}

} // namespace line_view_window_test
