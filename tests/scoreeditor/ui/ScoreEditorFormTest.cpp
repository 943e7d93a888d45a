// The score window around the page view: palettes setting the view's tools,
// the palette state kept in the song, the key commands, the palette boxes'
// places and the page tabs.
#include "FakeScoreHost.h"
#include "MessageBoxAnswers.h"
#include "LanguageFileTexts.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"
#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/ProgramCursors.h"
#include "controls/C2_TabControl.h"
#include "controls/C2_ToolBttns.h"
#include "controls/QOR_WinCtrl.h"
#include "scoreeditor/ui/ScorePalettePictures.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TScoreData.h"
#include "song/ProgramGlobals.h"
#include "song/TFreeTextStyles.h"
#include "song/TTapeSong.h"
#include "scoreeditor/ui/TScoreEditor.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QPixmapCache>
#include <QScrollBar>
#include <QTextStream>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace score_editor_form_test {

namespace {

// Program settings of the test's own, put back afterwards.
struct TScratchSettings {
    TScratchSettings()
    {
        Saved = std::move(ProgramSettings);
        ProgramSettings = std::make_unique<TConfigFile>("unused", 1);
    }
    ~TScratchSettings() { ProgramSettings = std::move(Saved); }
    std::unique_ptr<TConfigFile> Saved;
};

struct TFormRig {
    explicit TFormRig(int32_t bars = 40) : Song(bars), Form(nullptr, Host, emScoreView)
    {
        Form.resize(1000, 700);
        Form.SetSongAndRestoreTools(&Song.Song(), 0, true);
    }
    TScorePageView &View() { return *Form.PageView(); }
    TScratchSettings Settings;
    TLayoutSong Song;
    TFakeHost Host;
    TScoreEditorForm Form;
};

// A press and release on button n of a grid, as the mouse does it.
void Click(TC2_MultiToolBttn &grid, int n)
{
    ASSERT_GE(n, 1);
    ASSERT_LE(n, grid.nBttn());
    const int col = (n - 1) % grid.nColl(), row = (n - 1) / grid.nColl();
    const QPoint at(col * grid.CellW() + grid.CellW() / 2, row * grid.CellH() + grid.CellH() / 2);
    QTest::mousePress(&grid, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, at);
}

QString GalleryDir()
{
    const QString dir = QStringLiteral(MV_BINARY_DIR "/scoreview_gallery");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

TEST(ScoreEditorFormTest, PaletteButtonsSetTheViewsTools)
{
    struct TCase {
        const char *What;
        int Palette; // symbol palette to choose first; 0: none
        TPaletteGrid Grid;
        int Button;
        std::function<bool(const TScorePageView &)> Holds;
    };
    const TCase cases[] = {
        {"eighth note", 0, pgNotes, 11,
         [](const TScorePageView &v) { return v.NoteValue() == 11 && v.ScreenWorkMode() == swm_InsertMode; }},
        {"step entry", 0, pgNoteMode, 2, [](const TScorePageView &v) { return v.ScreenWorkMode() == swm_StepMode; }},
        {"cross head", 0, pgNoteHeads, 3, [](const TScorePageView &v) { return v.NoteHeadKind() == ht_Cross; }},
        {"voice 3", 0, pgVoices, 3, [](const TScorePageView &v) { return v.VoiceValue() == 9; }},
        {"voice 4", 0, pgVoices, 4, [](const TScorePageView &v) { return v.VoiceValue() == 2; }},
        {"free text", 0, pgText, 7,
         [](const TScorePageView &v) {
             return v.ScreenWorkMode() == swm_InsertMode && v.ScreenSubInsertMode() == sum_FreeTextMode &&
                    v.ScreenGraficSymbol() == TScoreEditorBase::FreeTextSymbolCode;
         }},
        {"chords", 0, pgText, 8, [](const TScorePageView &v) { return v.CurrentTextMode() == stm_ChordsMode; }},
        {"segno", 1, pgSymbols, 16, [](const TScorePageView &v) { return v.ScreenGraficSymbol() == 153; }},
        {"decrescendo", 2, pgSymbols, 11,
         [](const TScorePageView &v) {
             return v.ScreenGraficSymbol() == 162 && v.ScreenSubInsertMode() == sum_GraficInsertSymbole;
         }},
        {"staff symbol", 3, pgSymbols, 1, [](const TScorePageView &v) { return v.ScreenGraficSymbol() == 70; }},
        {"articulation", 4, pgSymbols, 5, [](const TScorePageView &v) { return v.ArticulationCode() == 3; }},
        {"Vor", 5, pgSymbols, 7, [](const TScorePageView &v) { return v.VorValue() == 6; }},
        {"fingering", 6, pgSymbols, 5, [](const TScorePageView &v) { return v.ScreenGraficSymbol() == 217; }},
        {"line", 7, pgSymbols, 8, [](const TScorePageView &v) { return v.ScreenGraficSymbol() == 198; }},
        {"mark", 8, pgSymbols, 17, [](const TScorePageView &v) { return v.ScreenGraficSymbol() == 38; }},
        {"bass", 9, pgSymbols, 3, [](const TScorePageView &v) { return v.SymbolSubCode() == 115; }},
    };
    TFormRig rig;
    TMessageAnswers answers;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Palette)
            Click(*rig.Form.Grid(pgPalettes), c.Palette);
        Click(*rig.Form.Grid(c.Grid), c.Button);
        EXPECT_TRUE(c.Holds(rig.View()));
        EXPECT_EQ(rig.Form.Grid(c.Grid)->GetCheckedBttn(), c.Button);
    }
    EXPECT_EQ(answers.Count, 1) << "choosing step entry tells the user how it works";
}

// The left tool window's select button is down exactly while the view
// selects: every palette, key and tool-window path that changes the work
// mode shows it there, so that a click never places what the window
// says would be selected.
TEST(ScoreEditorFormTest, TheLeftToolWindowShowsTheModeTheViewWorksIn)
{
    struct TCase {
        const char *What;
        std::function<void(TScoreEditorForm &)> Act;
    };
    TFormRig rig;
    const TCase cases[] = {
        {"a note head", [](TScoreEditorForm &f) { Click(*f.Grid(pgNoteHeads), 3); }},
        {"a voice", [](TScoreEditorForm &f) { Click(*f.Grid(pgVoices), 2); }},
        {"the bellows key", [](TScoreEditorForm &f) { f.ExecuteKeyCommand(TScoreEditorForm::kcPushPull, false); }},
        {"the tab mark key", [](TScoreEditorForm &f) { f.ExecuteKeyCommand(TScoreEditorForm::kcTabMark, false); }},
        {"a dynamic",
         [](TScoreEditorForm &f) {
             Click(*f.Grid(pgPalettes), 2);
             Click(*f.Grid(pgSymbols), 3);
         }},
        {"a note value", [](TScoreEditorForm &f) { Click(*f.Grid(pgNotes), 11); }},
        {"the insert key", [](TScoreEditorForm &f) { f.ExecuteKeyCommand(TScoreEditorForm::kcInsertMode, false); }},
        {"the page margins", [](TScoreEditorForm &f) { Click(*f.LeftTool()->ScoreEditorTool, 2); }},
        {"the song shown again in insert mode",
         [&rig](TScoreEditorForm &f) {
             TTapeSong *song = &rig.Song.Song();
             song->ViewState.WorkMode = swm_InsertMode;
             f.SetSongAndRestoreTools(song, 0, true);
         }},
    };
    TScorePageView &view = rig.View();
    TC2_MultiToolBttn &modes = *rig.Form.LeftTool()->ScoreEditorTool;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        Click(modes, 1);
        ASSERT_EQ(view.ScreenWorkMode(), swm_SelectMode);
        ASSERT_EQ(modes.GetCheckedBttn(), 1);
        c.Act(rig.Form);
        EXPECT_EQ(modes.GetCheckedBttn() == 1, view.ScreenWorkMode() == swm_SelectMode)
            << "mode " << int(view.ScreenWorkMode()) << ", button " << modes.GetCheckedBttn();
    }
    // With the select button down a click on a staff places nothing.
    Click(modes, 1);
    ASSERT_EQ(modes.GetCheckedBttn(), 1);
    const TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
    const TPageLineTrackObject &staff = *line.Staves.First();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const double z = view.Zoom();
    const QPoint at(TruncToInt((line.Left + (bar.BarRect.Left + bar.BarRect.Right) / 2 * view.NoteSizeZoom()) * z) -
                        TruncToInt(view.ScrollUnits().x() * z),
                    TruncToInt((staff.FirstLine + 15) * z) - TruncToInt(view.ScrollUnits().y() * z));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(rig.Host.Steps.empty());
}

// What the window shows is what a click does: the select button down
// exactly in select mode, the note mode's insert button down exactly while
// a click places (insert or text mode), whatever key command ran.
std::string ShownToolMismatch(TScoreEditorForm &form, TScoreEditorBase &view)
{
    TC2_MultiToolBttn &work = form.LineView() ? *form.LeftTool()->LineEditorTool : *form.LeftTool()->ScoreEditorTool;
    const int noteMode = form.Grid(pgNoteMode)->GetCheckedBttn();
    const TScreenWorkMode mode = view.ScreenWorkMode();
    const bool places = mode == swm_InsertMode || mode == swm_TextMode;
    if ((work.GetCheckedBttn() == 1) != (mode == swm_SelectMode) || (noteMode == 1) != places)
        return "mode " + std::to_string(int(mode)) + ", select button " + std::to_string(work.GetCheckedBttn()) +
               ", note mode button " + std::to_string(noteMode);
    return {};
}

void CheckEveryKeyCommand(TScoreEditorForm &form, TScoreEditorBase &view)
{
    // Every code of the window's key table, the unused ones too.
    std::vector<int> codes{6, 7, 8, 9, 10, 11, 12, 13, 24, 25};
    for (int code = TScoreEditorForm::kcUp; code <= TScoreEditorForm::kcTabDown; ++code)
        codes.push_back(code);
    codes.insert(codes.end(), {TScoreEditorForm::kcPageUp, TScoreEditorForm::kcPageDown});
    struct TStart {
        const char *What;
        std::function<void()> Set;
    } starts[] = {
        {"select mode", [&] { Click(form.LineView() ? *form.LeftTool()->LineEditorTool : *form.LeftTool()->ScoreEditorTool, 1); }},
        {"the quarter note", [&] { Click(*form.Grid(pgNotes), 8); }},
    };
    for (const TStart &start : starts)
        for (const int code : codes) {
            SCOPED_TRACE(std::string(start.What) + ", key command " + std::to_string(code));
            start.Set();
            ASSERT_EQ(ShownToolMismatch(form, view), "");
            form.ExecuteKeyCommand(code, false);
            EXPECT_EQ(ShownToolMismatch(form, view), "");
            // The margin key's mode is left through its own key.
            if (view.ScreenWorkMode() == swm_MarginMode)
                form.ExecuteKeyCommand(TScoreEditorForm::kcMarginMode, false);
        }
}

TEST(ScoreEditorFormTest, NoKeyCommandLeavesTheViewInAModeTheWindowDoesNotShow)
{
    TFormRig rig;
    CheckEveryKeyCommand(rig.Form, rig.View());
    TScratchSettings settings;
    TLayoutSong song(12, 2);
    TFakeHost host;
    TScoreEditorForm lineForm(nullptr, host, emScorePanel);
    lineForm.resize(1000, 400);
    lineForm.SetSongAndRestoreTools(&song.Song(), -1, true);
    ASSERT_NE(lineForm.LineView(), nullptr);
    CheckEveryKeyCommand(lineForm, *lineForm.LineView());
}

TEST(ScoreEditorFormTest, PaletteStateComesBackFromTheSong)
{
    TFormRig rig;
    TSongViewState &state = rig.Song.Song().ViewState;
    // Palette 1 with its last button, then a stored button beyond the grid.
    // The song comes back placing notes: the palette's button shows once
    // the palette is chosen again.
    state.SymbolPalette = 1;
    state.SymbolButtons[0] = 16;
    rig.Form.SetSongAndRestoreTools(&rig.Song.Song(), 0, true);
    EXPECT_EQ(rig.Form.Grid(pgSymbols)->GetCheckedBttn(), -1) << "notes are placed, no symbol";
    Click(*rig.Form.Grid(pgPalettes), 1);
    EXPECT_EQ(rig.Form.Grid(pgSymbols)->GetCheckedBttn(), 16);
    state.SymbolButtons[0] = 17;
    state.NoteHeadButton = 40;
    state.VoiceButton = 0;
    rig.Form.SetSongAndRestoreTools(&rig.Song.Song(), 0, true);
    Click(*rig.Form.Grid(pgPalettes), 1);
    EXPECT_EQ(rig.Form.Grid(pgSymbols)->GetCheckedBttn(), 1);
    EXPECT_EQ(rig.Form.Grid(pgNoteHeads)->GetCheckedBttn(), 1);
    EXPECT_EQ(rig.Form.Grid(pgVoices)->GetCheckedBttn(), 1);

    // Palette 5, button 7: leaving and coming back keeps Vor value 6.
    Click(*rig.Form.Grid(pgPalettes), 5);
    Click(*rig.Form.Grid(pgSymbols), 7);
    Click(*rig.Form.Grid(pgNotes), 11);
    rig.Form.StoreToolStateInSong();
    rig.Form.SetSongAndRestoreTools(nullptr, 0, true);
    rig.Form.SetSongAndRestoreTools(&rig.Song.Song(), 0, true);
    EXPECT_EQ(rig.Form.Grid(pgPalettes)->GetCheckedBttn(), 5);
    EXPECT_EQ(rig.Form.Grid(pgSymbols)->GetCheckedBttn(), 7);
    EXPECT_EQ(rig.View().VorValue(), 6);
    EXPECT_EQ(rig.Form.Grid(pgNotes)->GetCheckedBttn(), 11);
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::SymbolPalette), 5);
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::LastArticulationButton), 7);
}

// The palettes that choose what a click places (note values, text kinds,
// the symbol palettes that place symbols) show exactly one button down, and
// it is the tool a click uses, however the tool came: a palette page, a
// button of another palette, a key, the select tool and back, an undo.
std::string ShownPlacingTools(TScoreEditorForm &form, TScoreEditorBase &view)
{
    const int notes = form.Grid(pgNotes)->GetCheckedBttn();
    const int text = form.Grid(pgText)->GetCheckedBttn();
    const int symbol = form.Grid(pgSymbols)->GetCheckedBttn();
    std::string shown = "notes " + std::to_string(notes) + ", text " + std::to_string(text) + ", symbol " +
                        std::to_string(symbol) + "; mode " + std::to_string(int(view.ScreenWorkMode())) + ", tool " +
                        std::to_string(int(view.ScreenSubInsertMode()));
    const bool placesNotes = view.ScreenWorkMode() == swm_InsertMode && view.ScreenSubInsertMode() == sum_Noten;
    const bool placesText = view.ScreenWorkMode() == swm_TextMode ||
                            (view.ScreenWorkMode() == swm_InsertMode && view.ScreenSubInsertMode() == sum_FreeTextMode);
    const bool placesSymbol = view.ScreenWorkMode() == swm_InsertMode && !placesNotes && !placesText;
    const bool right = (notes > 0) == placesNotes && (!placesNotes || notes == view.NoteValue()) &&
                       (text > 0) == placesText && (symbol > 0) == placesSymbol;
    return right ? std::string() : shown;
}

TEST(ScoreEditorFormTest, ExactlyOnePaletteShowsTheToolAClickPlaces)
{
    TFormRig rig;
    TScoreEditorForm &form = rig.Form;
    TScorePageView &view = rig.View();
    constexpr int QuarterButton = 8, ChordsButton = 8, MezzoForteButton = 6;
    constexpr int ArrangePalette = 1, DynamicsPalette = 2, StaffPalette = 3, LinesPalette = 7;
    const struct {
        const char *What;
        std::function<void()> Act;
    } steps[] = {
        {"the quarter note", [&] { Click(*form.Grid(pgNotes), QuarterButton); }},
        {"the dynamics page", [&] { Click(*form.Grid(pgPalettes), DynamicsPalette); }},
        {"the staff symbols page", [&] { Click(*form.Grid(pgPalettes), StaffPalette); }},
        {"the arrangement page", [&] { Click(*form.Grid(pgPalettes), ArrangePalette); }},
        {"the dynamics page again", [&] { Click(*form.Grid(pgPalettes), DynamicsPalette); }},
        {"the quarter note again", [&] { Click(*form.Grid(pgNotes), QuarterButton); }},
        {"the chords", [&] { Click(*form.Grid(pgText), ChordsButton); }},
        {"mf", [&] { Click(*form.Grid(pgSymbols), MezzoForteButton); }},
        {"voice 2", [&] { Click(*form.Grid(pgVoices), 2); }},
        {"the lines page", [&] { Click(*form.Grid(pgPalettes), LinesPalette); }},
        {"the select tool", [&] { Click(*form.LeftTool()->ScoreEditorTool, 1); }},
        {"the insert key", [&] { form.ExecuteKeyCommand(TScoreEditorForm::kcInsertMode, false); }},
        {"the select key", [&] { form.ExecuteKeyCommand(TScoreEditorForm::kcSelectMode, false); }},
        {"an undo's refresh", [&] { form.RefreshAll(); }},
        {"the note mode's insert", [&] { Click(*form.Grid(pgNoteMode), 1); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.What);
        step.Act();
        EXPECT_EQ(ShownPlacingTools(form, view), "");
    }
}

TEST(ScoreEditorFormTest, KeyCommandsActOnTheView)
{
    TFormRig rig(400);
    TScoreEditorForm &form = rig.Form;
    TScorePageView &view = rig.View();
    // Insert and S switch between insert and select mode.
    view.SetWorkMode(swm_SelectMode);
    form.ExecuteKeyCommand(TScoreEditorForm::kcInsertMode, false);
    EXPECT_EQ(view.ScreenWorkMode(), swm_InsertMode);
    EXPECT_EQ(form.Grid(pgNoteMode)->GetCheckedBttn(), 1);
    form.ExecuteKeyCommand(TScoreEditorForm::kcSelectMode, false);
    EXPECT_EQ(view.ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(form.LeftTool()->ScoreEditorTool->GetCheckedBttn(), 1);
    EXPECT_EQ(form.Grid(pgNoteMode)->GetCheckedBttn(), -1);
    // A unmarks.
    view.SelectInFrame(QRect(0, 0, 100000, 100000));
    ASSERT_TRUE(view.MarkedObjects().HasMarks());
    form.ExecuteKeyCommand(TScoreEditorForm::kcUnmarkAll, false);
    EXPECT_FALSE(view.MarkedObjects().HasMarks());
    // Z and U flip push/pull and the tab mark, both ways.
    const bool push = view.PushPull();
    form.ExecuteKeyCommand(TScoreEditorForm::kcPushPull, false);
    EXPECT_NE(view.PushPull(), push);
    form.ExecuteKeyCommand(TScoreEditorForm::kcPushPull, false);
    EXPECT_EQ(view.PushPull(), push);
    const bool tab = view.TabMark();
    form.ExecuteKeyCommand(TScoreEditorForm::kcTabMark, false);
    EXPECT_NE(view.TabMark(), tab);
    EXPECT_EQ(form.LastToolGroup(), 7);
    // Page Down scrolls, then turns the page at the bottom; Page Up back.
    ASSERT_GE(view.PrintPageCount(), 3);
    view.ZoomIn();
    view.ZoomIn();
    QScrollBar *bar = view.VerticalBar();
    ASSERT_GT(bar->maximum(), 0);
    form.ExecuteKeyCommand(TScoreEditorForm::kcPageDown, false);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(view.PageIndex(), 0);
    for (int i = 0; i < 50 && view.PageIndex() == 0; ++i)
        form.ExecuteKeyCommand(TScoreEditorForm::kcPageDown, false);
    EXPECT_EQ(view.PageIndex(), 1);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(form.PageControl()->ActivTab(), 2);
    form.ExecuteKeyCommand(TScoreEditorForm::kcPageUp, false);
    EXPECT_EQ(view.PageIndex(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The last page at its bottom: nothing moves.
    form.ShowPage(view.PrintPageCount() - 1);
    bar->setValue(bar->maximum());
    form.ExecuteKeyCommand(TScoreEditorForm::kcPageDown, false);
    EXPECT_EQ(view.PageIndex(), view.PrintPageCount() - 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Codes outside the table change nothing.
    const TScreenWorkMode mode = view.ScreenWorkMode();
    for (int code : {0, 5, 11, 32, 46, 47, 99, -1})
        form.ExecuteKeyCommand(code, false);
    EXPECT_EQ(view.ScreenWorkMode(), mode);
    EXPECT_EQ(view.PageIndex(), view.PrintPageCount() - 1);
}

TEST(ScoreEditorFormTest, DigitsArmFingeringsAndXCFlipTheAccordionTools)
{
    TFormRig rig;
    TScoreEditorForm &form = rig.Form;
    Click(*form.Grid(pgPalettes), 6);
    Click(*form.Grid(pgSymbols), 5);
    ASSERT_EQ(rig.View().ScreenGraficSymbol(), 217);
    struct TCase {
        int Key;
        int Button;
        int Code;
    };
    for (const TCase c :
         {TCase{'3', 5, 217}, TCase{'1', 7, 219}, TCase{'9', 8, 225}, TCase{'0', 8, 225}, TCase{'5', 13, 230}}) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(form.MapKey(c.Key, 14), TScoreEditorForm::kcKeyUsed);
        EXPECT_EQ(form.Grid(pgSymbols)->GetCheckedBttn(), c.Button);
        EXPECT_EQ(rig.View().ScreenGraficSymbol(), c.Code);
    }
    // A letter is no palette key; without palette 9 X and C are left alone.
    EXPECT_EQ(form.MapKey('Q', 11), 11);
    const bool tab = rig.View().TabMark();
    EXPECT_EQ(form.MapKey('X', 35), 35);
    EXPECT_EQ(rig.View().TabMark(), tab);
    Click(*form.Grid(pgPalettes), 9);
    const bool push = rig.View().PushPull();
    EXPECT_EQ(form.MapKey('X', 35), 35) << "the key goes on as its command";
    EXPECT_NE(rig.View().TabMark(), tab);
    form.MapKey('C', 33);
    EXPECT_NE(rig.View().PushPull(), push);
}

TEST(ScoreEditorFormTest, PaletteBoxesPackInOrderAndKeepTheirPlaces)
{
    EnsureAppAndFonts();
    TScratchSettings settings;
    TFakeHost host;
    int symbolsAt = -1;
    {
        TScoreEditorForm form(nullptr, host, emScoreView);
        // Defaults 1, 50, 100, 150 and 200 + 200: packed in that order.
        const TPaletteBox order[] = {pbNotes, pbVoices, pbText, pbGraphics, pbSymbols};
        int x = 0;
        for (TPaletteBox b : order) {
            EXPECT_EQ(form.Box(b)->x(), x) << b;
            x += form.Box(b)->width() + 1;
        }
        // A hidden box keeps its place in the order and takes no room.
        form.Box(pbText)->hide();
        form.ArrangeToolBoxes();
        EXPECT_EQ(form.Box(pbGraphics)->x(), form.Box(pbVoices)->x() + form.Box(pbVoices)->width() + 1);
        form.Box(pbText)->show();
        form.ArrangeToolBoxes();
        EXPECT_EQ(form.Box(pbText)->x(), form.Box(pbVoices)->x() + form.Box(pbVoices)->width() + 1);
        symbolsAt = form.Box(pbSymbols)->x();
    }
    // The multi-tool box is kept 200 pixels left of where it stood and comes
    // back there, start after start.
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::ScoreSymbolsBoxLeft), symbolsAt - 200);
    for (int start = 0; start < 2; ++start) {
        TScoreEditorForm again(nullptr, host, emScoreView);
        EXPECT_EQ(again.Box(pbSymbols)->x(), symbolsAt) << start;
    }
    // Closing a box is kept.
    {
        TScoreEditorForm form(nullptr, host, emScoreView);
        form.Box(pbVoices)->CloseTool();
        form.MenuToolMoved();
        EXPECT_FALSE(GetSetting(*ProgramSettings, Setting::ScoreVoicesBoxOpen));
    }
    TScoreEditorForm closed(nullptr, host, emScoreView);
    EXPECT_FALSE(closed.Box(pbVoices)->IsToolOpen());
}

// The left tool window holds its three boxes; the event tools' box is never
// shown, so the stacking takes the work modes and the display buttons only
// and the window is 21 pixels taller than they are together.  A press
// reports the grid's group and the button.
TEST(ScoreEditorFormTest, TheLeftToolWindowStacksItsShownBoxes)
{
    EnsureAppAndFonts();
    TScoreLeftToolDlg tool(nullptr);
    ASSERT_NE(tool.EventTool, nullptr);
    EXPECT_TRUE(tool.EventTool->isHidden());
    EXPECT_EQ(tool.EventTool->Caption, QString::fromStdString(GetLangText(5692, ".E.")));
    tool.ArrangeTools();
    EXPECT_EQ(tool.WorkModeTool->y(), 0);
    EXPECT_EQ(tool.DarstellungsTool->y(), tool.WorkModeTool->height() + 1);
    const int stacked = tool.WorkModeTool->height() + tool.DarstellungsTool->height() + 2;
    EXPECT_EQ(tool.height(), stacked + 21);
    std::vector<std::pair<int, int>> messages;
    QObject::connect(&tool, &TToolFormBaseDlg::OnBttnMessage,
                     [&](TToolFormBaseDlg *, int group, int button) { messages.emplace_back(group, button); });
    Click(*tool.ScoreEditorViewTool, 2);
    Click(*tool.LineEditorTool, 2);
    EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{{3, 2}, {0, 2}}));
}

TEST(ScoreEditorFormTest, PanelsTabsAndCaptions)
{
    TFormRig rig(400);
    TScoreEditorForm &form = rig.Form;
    const int pages = rig.View().PrintPageCount();
    EXPECT_EQ(form.PageControl()->TabCount(), pages);
    EXPECT_EQ(form.ShowPage(-1), pages);
    EXPECT_EQ(form.ShowPage(pages), pages);
    EXPECT_EQ(rig.View().PageIndex(), 0);
    EXPECT_EQ(form.ShowPage(2), 2);
    EXPECT_EQ(form.PageControl()->ActivTab(), 3);
    EXPECT_EQ(form.ArrangeChooser()->currentText(), QStringLiteral("Arrange"));
    form.SwitchArrangement(1);
    EXPECT_EQ(form.ArrangeChooser()->currentText(), QStringLiteral("Part"));
    EXPECT_EQ(form.PageControl()->TabCount(), rig.View().PrintPageCount());
    // A click on the chooser opens the host's layout menu.
    form.ArrangeChooser()->showPopup();
    EXPECT_EQ(rig.Host.ArrangeMenus, 1);

    // The panels: shown, hidden, the left one a pixel wide when hidden.
    EXPECT_EQ(form.LeftPanel()->width(), 94);
    EXPECT_EQ(rig.View().y() + rig.View().parentWidget()->y(), 80 + 24);
    form.ShowToolPanel(false);
    form.ShowLeftPanel(false);
    EXPECT_EQ(form.LeftPanel()->width(), 1);
    EXPECT_EQ(rig.View().parentWidget()->y(), 0);
    form.ShowToolPanel(true);
    form.ShowLeftPanel(true);
    // Dragged by its caption bar, the docked tool window stays in place;
    // floating, it follows the pointer.
    auto dragCaption = [&] {
        TScoreLeftToolDlg &tool = *form.LeftTool();
        const QPoint before = tool.pos();
        QTest::mousePress(&tool, Qt::LeftButton, Qt::NoModifier, {20, 5});
        QTest::mouseRelease(&tool, Qt::LeftButton, Qt::NoModifier, {50, 65});
        return tool.pos() - before;
    };
    EXPECT_EQ(dragCaption(), QPoint(0, 0)) << "docked";
    form.ToggleLeftToolDock();
    EXPECT_FALSE(form.LeftTool()->Docked());
    EXPECT_EQ(form.LeftPanel()->width(), 1);
    EXPECT_EQ(dragCaption(), QPoint(30, 60)) << "floating";
    form.ToggleLeftToolDock();
    EXPECT_TRUE(form.LeftTool()->Docked());
    EXPECT_EQ(form.LeftPanel()->width(), 94);
    EXPECT_EQ(dragCaption(), QPoint(0, 0)) << "docked again";

    // Two language switches leave each hint list its own length.
    form.SetCaptions();
    form.SetCaptions();
    for (int list = 1; list <= HintListCount; ++list)
        EXPECT_EQ(form.HintList(list).size(), qsizetype(HintListIds(list).size())) << list;
    EXPECT_EQ(form.Grid(pgVoices)->HintList().size(), 7);

    // The view menu offers the exports; the left tool reports its groups.
    ASSERT_NE(form.ViewMenu()->findChild<QMenu *>(QStringLiteral("EMFExportPopupMenu")), nullptr);
    std::vector<std::pair<int, int>> messages;
    QObject::connect(form.LeftTool(), &TToolFormBaseDlg::OnBttnMessage,
                     [&](TToolFormBaseDlg *, int group, int button) { messages.emplace_back(group, button); });
    Click(*form.LeftTool()->ScoreEditorViewTool, 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::make_pair(3, 2));

    form.show();
    QTest::qWait(50);
    ASSERT_TRUE(form.grab().toImage().save(GalleryDir() + QStringLiteral("/score_window.png")));
}

TEST(ScoreEditorFormTest, DrawingCursorsHaveNumbersOfTheirOwn)
{
    EnsureAppAndFonts();
    LoadProgramCursors();
    const QImage eraser = ProgramCursor(9).pixmap().toImage();
    EXPECT_EQ(eraser, QPixmap::fromImage(CursorPicture(QStringLiteral("DELETEGOM"))).toImage());
    const char *drawing[] = {"STIFTNEU", "RUBBER", "LINE", "BOXLEFT", "BOXRIGHT"};
    for (int n = CursorDrawPen; n <= CursorBoxRight; ++n) {
        const QImage shown = ProgramCursor(n).pixmap().toImage();
        EXPECT_EQ(shown, QPixmap::fromImage(CursorPicture(QLatin1String(drawing[n - CursorDrawPen]))).toImage()) << n;
    }
}

TEST(ScoreEditorFormTest, BarMenuFollowsTheSelectionAndTheClipboard)
{
    TFormRig rig;
    TScoreEditorForm &form = rig.Form;
    TScorePageView &view = rig.View();
    auto item = [&](const char *name) { return form.BarMenu()->findChild<QAction *>(QLatin1String(name)); };
    // Nothing selected: no bar menu.
    EXPECT_FALSE(form.UpdateBarMenu());

    TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
    view.SetCurrent(&line, &*line.Staves[0], line.BarInfos->Items(1));
    view.SelectBarAtCursor();
    ASSERT_EQ(view.SelectedBars().GetCount(), 1);
    auto saved = std::move(ProgramGlobals().InsertBarsClipboard);
    ASSERT_TRUE(form.UpdateBarMenu());
    for (const char *name : {"TaktekopierenMenu", "TakteauschneidenMenu", "TakteDeleteMenu", "LeertakteeinfgenMenu",
                             "Begleitgenerator", "TransponierenPopup"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    // Paste needs bars in the clipboard of the selection's kind.
    EXPECT_FALSE(item("ZwischenablageeinfgenMenu")->isEnabled());
    // Properties need one bar of one staff; hiding and breaks any selection.
    for (const char *name : {"TaktEigenschaften", "Takteausblenden", "Linienumbrucheinfgen", "Linienumbruchaufheben"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    ProgramGlobals().InsertBarsClipboard = std::move(saved);
}

TEST(ScoreEditorFormTest, FreeTextStylesMenuFollowsTheList)
{
    auto styles = std::make_unique<TFreeTextStyleList>();
    styles->Add(std::make_unique<TFreeTextObject>("Title"));
    styles->Add(std::make_unique<TFreeTextObject>("Comment"));
    SetProgramFreeTextStyles(std::move(styles));
    ProgramGlobals().FreeTrackTextsModified = false;
    TFormRig rig;
    TScoreEditorForm &form = rig.Form;
    auto submenu = [&](const char *name) { return form.FreeTextMenu()->findChild<QMenu *>(QLatin1String(name)); };
    ASSERT_NE(submenu("Eintragbearbeiten1"), nullptr);
    EXPECT_EQ(submenu("Eintragbearbeiten1")->actions().size(), 2);
    EXPECT_EQ(submenu("Eintraglschen1")->actions().size(), 2);
    EXPECT_EQ(form.FreeTextMenu()->actions().first()->text(), QStringLiteral("Title"));
    // The style controls show below palettes 1-3 only.
    Click(*form.Grid(pgPalettes), 2);
    EXPECT_FALSE(form.FreeTextButton()->isHidden());
    Click(*form.Grid(pgPalettes), 4);
    EXPECT_TRUE(form.FreeTextButton()->isHidden());
    // Deleting takes the style and its entries away and marks the list.
    ASSERT_TRUE(form.DeleteFreeTrackText(0, false));
    EXPECT_EQ(ProgramFreeTextStyles()->Count(), 1);
    EXPECT_TRUE(ProgramGlobals().FreeTrackTextsModified);
    EXPECT_EQ(submenu("Eintraglschen1")->actions().size(), 1);
    EXPECT_EQ(form.FreeTextMenu()->actions().first()->text(), QStringLiteral("Comment"));
    EXPECT_FALSE(form.DeleteFreeTrackText(5, false));
    SetProgramFreeTextStyles(nullptr);
    ProgramGlobals().FreeTrackTextsModified = false;
}

// The palette pictures are drawn once a process and pixel ratio: a later
// window gets the same picture, one drawn anew has the same pixels, and
// another ratio has its own picture at its own size.
TEST(ScoreEditorFormTest, PalettePicturesAreDrawnOncePerPixelRatio)
{
    EnsureAppAndFonts();
    for (int g = 0; g < pgGridCount; ++g) {
        const TPaletteGrid grid = TPaletteGrid(g);
        const QPixmap first = PaletteGridPicture(grid, 1.0);
        EXPECT_EQ(PaletteGridPicture(grid, 1.0).cacheKey(), first.cacheKey()) << g;
        const QPixmap doubled = PaletteGridPicture(grid, 2.0);
        EXPECT_EQ(doubled.size(), first.size() * 2) << g;
        EXPECT_EQ(doubled.devicePixelRatio(), 2.0) << g;
        QPixmapCache::clear();
        EXPECT_EQ(PaletteGridPicture(grid, 1.0).toImage(), first.toImage()) << g;
    }
}

// A window's symbol grid holds the rows of the palettes shown so far, each
// as the whole grid's picture has it, and blank rows for the others.
TEST(ScoreEditorFormTest, SymbolRowsAreDrawnAsTheirPalettesAreShown)
{
    TFormRig rig;
    const QImage all = PaletteGridPicture(pgSymbols, rig.Form.devicePixelRatioF()).toImage();
    const int rowHeight = all.height() / SymbolPaletteCount;
    auto row = [&](const QImage &picture, int palette) {
        return picture.copy(0, (palette - 1) * rowHeight, picture.width(), rowHeight);
    };
    const QImage blank = row(SymbolGridPicture(0, rig.Form.devicePixelRatioF()).toImage(), 1);
    auto expectRows = [&](std::initializer_list<int> shown) {
        const QImage held = rig.Form.Grid(pgSymbols)->Bitmap().toImage();
        ASSERT_EQ(held.size(), all.size());
        for (int palette = 1; palette <= SymbolPaletteCount; ++palette) {
            const bool drawn = std::find(shown.begin(), shown.end(), palette) != shown.end();
            EXPECT_EQ(row(held, palette), drawn ? row(all, palette) : blank) << palette;
        }
    };
    expectRows({1});
    Click(*rig.Form.Grid(pgPalettes), 4);
    expectRows({1, 4});
    Click(*rig.Form.Grid(pgPalettes), 1);
    Click(*rig.Form.Grid(pgPalettes), 9);
    expectRows({1, 4, 9});
}

// The ink of a palette cell: pixels other than the colour the grid keys out.
int InkPixels(const QImage &grid, int col, int row, int cellW, int cellH)
{
    const QRgb ground = QColor(192, 192, 192).rgb() & RGB_MASK;
    int ink = 0;
    for (int y = row * cellH; y < (row + 1) * cellH; ++y)
        for (int x = col * cellW; x < (col + 1) * cellW; ++x)
            ink += (grid.pixel(x, y) & RGB_MASK) != ground ? 1 : 0;
    return ink;
}

// Each symbol button shows a picture, and its hint, in both languages,
// names what it places: the trill of the staff symbols is no coda and the
// vertical line of the line palette no hairpin.
TEST(ScoreEditorFormTest, EverySymbolButtonShowsAPictureAndAHintOfWhatItPlaces)
{
    EnsureAppAndFonts();
    const QImage grid = PaletteGridPicture(pgSymbols, 1.0).toImage();
    ASSERT_TRUE(grid.save(GalleryDir() + QStringLiteral("/symbol_palettes.png")));
    const QHash<int, QString> english = LanguageFileTexts("gb.tsv"), german = LanguageFileTexts("de.tsv");
    ASSERT_FALSE(english.isEmpty());
    ASSERT_FALSE(german.isEmpty());
    for (int palette = 1; palette <= SymbolPaletteCount; ++palette) {
        const std::span<const int> hints = HintListIds(palette);
        ASSERT_GE(hints.size(), size_t(SymbolPaletteButtons(palette))) << palette;
        for (int button = 1; button <= SymbolPaletteButtons(palette); ++button) {
            EXPECT_GT(InkPixels(grid, button - 1, palette - 1, PaletteCellWidth, PaletteCellHeight), 10)
                << "palette " << palette << " button " << button << " shows no picture";
            const int id = hints[size_t(button - 1)];
            EXPECT_FALSE(english.value(id).isEmpty()) << palette << "/" << button;
            EXPECT_FALSE(german.value(id).isEmpty()) << palette << "/" << button;
        }
    }
    struct TCase {
        int Palette, Button;
        const char *English, *German;
    };
    const TCase cases[] = {
        {1, 2, "Start repeat", "Wiederholung Anfang"},
        {2, 10, "Crescendo hairpin", "Crescendo-Gabel"},
        {3, 4, "Coda", "Coda"},
        {3, 5, "Trill", "Triller"},
        {3, 16, "Trill line", "Trillerlinie"},
        {4, 3, "Accent", "Akzent"},
        {4, 4, "Tenuto", "Tenuto"},
        {6, 14, "String number", "Saitennummer"},
        {7, 3, "Vertical line", "Senkrechte Linie"},
        {7, 19, "Bend and release 1\u00BC", "Bending und zur\u00FCck 1\u00BC"},
        {8, 6, "Line", "Linie"},
    };
    for (const TCase &c : cases) {
        const int id = HintListIds(c.Palette)[size_t(c.Button - 1)];
        EXPECT_EQ(english.value(id), QString::fromUtf8(c.English)) << c.Palette << "/" << c.Button;
        EXPECT_EQ(german.value(id), QString::fromUtf8(c.German)) << c.Palette << "/" << c.Button;
    }
    // The palettes' own hints name them by what they hold.
    EXPECT_EQ(english.value(GridHintIds(pgPalettes)[2]), QStringLiteral("Fermatas, signs and ornaments"));
}

// A cell of a grid's picture (one row of cells, whatever the grid's
// columns); two cells show one picture when at most a few of their pixels
// differ (a glyph drawn in another column is antialiased a little
// differently).
QImage CellOf(const QImage &picture, int n)
{
    return picture.copy((n - 1) * PaletteCellWidth, 0, PaletteCellWidth, PaletteCellHeight);
}

bool SamePicture(const QImage &a, const QImage &b)
{
    constexpr int Channel = 48, FewPixels = 6;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            differing += std::abs(p.red() - q.red()) > Channel || std::abs(p.green() - q.green()) > Channel ||
                                 std::abs(p.blue() - q.blue()) > Channel
                             ? 1
                             : 0;
        }
    return differing <= FewPixels;
}

// No two buttons that do different things show the same picture: within
// each grid of the palettes and of the left tool window, and among all the
// symbol buttons (alike only where they place the same symbol).  The
// double bar shows two lines.
TEST(ScoreEditorFormTest, NoTwoUnlikeButtonsShareAPicture)
{
    TFormRig rig;
    struct TCell {
        QString Name;
        QString Does;
        QImage Picture;
    };
    std::vector<std::vector<TCell>> groups;
    const auto gridCells = [](const QString &name, const TC2_MultiToolBttn &grid, const QImage &picture,
                              const std::function<QString(int)> &does) {
        std::vector<TCell> cells;
        for (int n = 1; n <= grid.nBttn(); ++n)
            cells.push_back({name + QString::number(n), does(n), CellOf(picture, n)});
        return cells;
    };
    const auto own = [](int n) { return QString::number(n); };
    for (int g = 0; g < pgSymbols; ++g)
        groups.push_back(gridCells(QString::fromLatin1(PaletteGrids()[size_t(g)].Name) + QLatin1Char('/'),
                                   *rig.Form.Grid(TPaletteGrid(g)),
                                   PaletteGridPicture(TPaletteGrid(g), 1.0).toImage(), own));
    TScoreLeftToolDlg &left = *rig.Form.LeftTool();
    for (TC2_MultiToolBttn *grid : {left.ScoreEditorViewTool, left.ScoreEditorTool, left.Bttn_Eigenschaften}) {
        // The display buttons past the score options' pages do one thing.
        const int optionPages = grid == left.Bttn_Eigenschaften ? 6 : grid->nBttn();
        groups.push_back(gridCells(grid->objectName() + QLatin1Char('/'), *grid, grid->Bitmap().toImage(),
                                   [optionPages](int n) { return QString::number(std::min(n, optionPages + 1)); }));
    }
    const QImage symbolGrid = PaletteGridPicture(pgSymbols, 1.0).toImage();
    std::vector<TCell> symbols;
    for (int palette = 1; palette <= SymbolPaletteCount; ++palette)
        for (int n = 1; n <= SymbolPaletteButtons(palette); ++n) {
            const int code = SymbolPaletteCode(palette, n);
            symbols.push_back({QStringLiteral("palette %1/%2").arg(palette).arg(n),
                               code ? QStringLiteral("code %1").arg(code) : QStringLiteral("%1/%2").arg(palette).arg(n),
                               symbolGrid.copy((n - 1) * PaletteCellWidth, (palette - 1) * PaletteCellHeight,
                                               PaletteCellWidth, PaletteCellHeight)});
        }
    groups.push_back(symbols);
    for (const std::vector<TCell> &cells : groups)
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t j = i + 1; j < cells.size(); ++j)
                EXPECT_FALSE(cells[i].Does != cells[j].Does && SamePicture(cells[i].Picture, cells[j].Picture))
                    << cells[i].Name.toStdString() << " and " << cells[j].Name.toStdString() << " look alike";

    // The double bar: two strokes across the middle of its cell.
    const QImage doubleBar = symbols.front().Picture;
    const QRgb ground = QColor(192, 192, 192).rgb() & RGB_MASK;
    int strokes = 0;
    bool inStroke = false;
    for (int x = 0; x < doubleBar.width(); ++x) {
        const bool ink = (doubleBar.pixel(x, doubleBar.height() / 2) & RGB_MASK) != ground;
        strokes += ink && !inStroke ? 1 : 0;
        inStroke = ink;
    }
    EXPECT_EQ(strokes, 2) << "the double bar's picture";
}

} // namespace score_editor_form_test
