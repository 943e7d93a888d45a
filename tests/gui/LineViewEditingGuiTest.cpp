// The line view of the tape view as a score editor, on the layouts
// fixture: the window's keys act on what is marked there as in the page
// view (the arrows, Delete, A, B, the voices, Insert) and the wheel scrolls
// its staves; the note palette's step button and a chord played into the
// loopback input write the chord at the step position, undone from the
// Edit menu; a crescendo and a line of the symbol palettes are dragged out,
// a marked crescendo stretched by its handle and a macro placed from the
// menu beside the palettes; MIDI thru follows the staff clicked.
#include "../common/NoteLength.h"
#include "GuiDriver.h"
#include "ListRowDrag.h"
#include "ScorePagePixels.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "controls/C2_ToolBttns.h"
#include "controls/QOR_WinCtrl.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TScoreOption_Arrange_Frame.h"
#include "scoreeditor/ui/TScoreOption_Spur_Frame.h"
#include "scoreeditor/ui/TScoreOption_Transp_Frame.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScoreTextToolDlg.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TScorePanel.h"
#include "song/TGraficCollection.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TStrCounter.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace line_view_editing_gui_test {

namespace {

constexpr int SelectButton = 1;
constexpr int InsertButton = 1, StepButton = 2;
constexpr int QuarterButton = 8;
constexpr uint8_t StepForwardKey = 94;
// High above the fixture's notes, so that none of them is in the way.
constexpr uint8_t C = 96, E = 100, G = 103;

// The lengths of the symbols of one code in every part, in order.
std::vector<int32_t> SymbolLengths(TTapeSong &song, uint8_t code)
{
    std::vector<int32_t> out;
    for (int t = 1; t <= TrackSlotCount; ++t)
        if (const TTrackHeader *track = song.Track(t); track && track->PartList)
            for (const auto &part : *track->PartList)
                for (int i = 0; part->Grafics && i < part->Grafics->Count(); ++i)
                    if (const TGraficCharCounter &g = *part->Grafics->Items(i); g.Char == code)
                        out.push_back(g.LengthT);
    std::sort(out.begin(), out.end());
    return out;
}

// The one length that is in after and not in before; 0 for none.
int32_t NewLength(const std::vector<int32_t> &before, const std::vector<int32_t> &after)
{
    std::vector<int32_t> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    return added.size() == 1 ? added.front() : 0;
}

int CountMacros(const TScoreData &layout)
{
    int n = 0;
    for (const auto &track : *layout.PrintSection->PrintTrackList)
        for (const auto &text : *track->FreeTrackTextList)
            n += text->Macro ? 1 : 0;
    return n;
}

// The view's pixel of a layout point.
QPoint Pixel(const TLineEditor &view, QPoint unit)
{
    const double z = view.Scale();
    return {int(unit.x() * z), int(unit.y() * z) - int(view.ScrollUnits().y() * z)};
}

// A pixel on a drawn note of the first staff's second shown bar, and the
// note's track: found by the hit test as a click finds it.
std::optional<QPoint> NotePixel(TLineEditor &view)
{
    TPageLineObject &line = *view.Line();
    if (line.BarCount() < 2)
        return std::nullopt;
    TBarInfoObject &bar = *line.BarInfos->Items(1);
    TPageLineTrackObject &staff = *line.Staves.First();
    for (int32_t y = staff.FirstLine - 40; y < staff.StaffBottom; y += 3)
        for (int32_t x = bar.BarRect.Left; x < bar.BarRect.Right; x += 3)
            if (view.HitTestStaffAt(line, 0, bar, staff, nullptr, x, y) == ssm_Noten) {
                const QPoint at = Pixel(view, {x, y});
                if (at.y() > TLineEditor::RulerPixels && at.y() < view.height())
                    return at;
            }
    return std::nullopt;
}

// A point inside the first staff's second shown bar, rows units below its
// top line, and the staff's track.
QPoint StaffPoint(TLineEditor &view, int staffRow, int32_t rows, TTrackHeader **track = nullptr,
                  TTapeSong *song = nullptr)
{
    const TPageLineObject &line = *view.Line();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const TPageLineTrackObject &staff = *line.Staves[staffRow];
    if (track && song)
        *track = song->Track(staff.PrintTrack->TrackNr);
    return Pixel(view, {bar.BarRect.Left + (bar.BarRect.Right - bar.BarRect.Left) / 4, staff.FirstLine + rows});
}

class TLineViewGuiTest : public TGuiTest {
protected:
    // The layouts fixture in the tape view with its score panel open and
    // laid out.
    bool OpenLineView()
    {
        OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
        Song = WaitForWidget<TSongForm>();
        if (!Song)
            return false;
        Trigger(QStringLiteral("SequenzerMenu"));
        if (!WaitFor([&] { return (Tape = Song->TapeView()) && Arrangement(Song); }))
            return false;
        ClickButton(Arrangement(Song)->ShowScoreBttn);
        const bool shown = WaitFor([&] {
            auto *panel = dynamic_cast<TScorePanel *>(Tape->ScorePanel());
            Form = panel ? dynamic_cast<TScoreEditorForm *>(panel->Editor()) : nullptr;
            View = Form ? Form->LineView() : nullptr;
            return View && View->isVisible() && View->Bound() && View->Line() && View->Line()->BarCount() > 2;
        });
        return shown;
    }
    // A key as the user presses it: into the window that has the focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &Window(), Qt::Key(key), modifiers);
    }
    TTapeSong &TheSong() { return *Song->Song(); }

    TSongForm *Song = nullptr;
    TTapeForm *Tape = nullptr;
    TScoreEditorForm *Form = nullptr;
    TLineEditor *View = nullptr;
};

} // namespace

TEST_F(TLineViewGuiTest, TheWindowsKeysActOnTheLineViewsMarksAndTheWheelScrollsItsStaves)
{
    ASSERT_TRUE(OpenLineView());
    TTapeSong &song = TheSong();

    // The wheel over the view goes a staff down and up again.
    const QPoint middle(View->width() / 2, View->height() / 2);
    for (const auto &[delta, row] : {std::pair{-120, 1}, {120, 0}}) {
        QWheelEvent wheel(middle, View->mapToGlobal(middle), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(View, &wheel);
        EXPECT_EQ(View->TopStaffRow(), row) << delta;
        EXPECT_EQ(Form->LineViewVerticalBar()->value(), row);
    }

    // The select tool, and a click on a note of the melody marks it.
    ClickButton(*Form->LeftTool()->LineEditorTool, SelectButton);
    ASSERT_EQ(View->ScreenWorkMode(), swm_SelectMode);
    const std::optional<QPoint> at = NotePixel(*View);
    ASSERT_TRUE(at.has_value()) << "no note drawn in the second bar";
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *at);
    auto marked = View->MarkedObjects().CollectObjectsOfKind(mkNote);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(Tape->ActiveEditor(), edScorePanel);
    const auto &mark = static_cast<const TMarkedNotenObj &>(*marked.front());
    TPart *part = song.GetPart(mark.Info.Track, mark.Info.PartIndex);
    ASSERT_NE(part, nullptr);
    const int32_t tick = mark.Info.Tick - part->PartStart;
    const uint8_t key = mark.Key;
    auto hasNote = [&](int32_t t, uint8_t k) {
        int32_t on = 0, off = 0;
        return part->Notes->FindNoteStartingAt(t, k, on, nullptr, off, nullptr) == 1 && on == t;
    };
    ASSERT_TRUE(hasNote(tick, key));

    // Up a semitone and an eighth to the right with the quarter chosen.
    View->SetNoteValue(QuarterButton, true);
    Key(Qt::Key_Up);
    EXPECT_TRUE(hasNote(tick, uint8_t(key + 1))) << "Up raised the marked note";
    const int32_t eighth = TickerResolution().Eighth;
    Key(Qt::Key_Right);
    EXPECT_TRUE(hasNote(tick + eighth, uint8_t(key + 1))) << "Right moved it by an eighth";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LineViewKeysNudged")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return hasNote(tick, key); })) << "both steps undone";

    // A marks nothing any more; the click marks again and Delete deletes.
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *at);
    ASSERT_TRUE(View->MarkedObjects().HasKind(mkNote));
    Key(Qt::Key_A);
    EXPECT_FALSE(View->MarkedObjects().HasMarks()) << "A unmarked";
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *at);
    Key(Qt::Key_Delete);
    EXPECT_FALSE(hasNote(tick, key)) << "Delete deleted the marked note";
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return hasNote(tick, key); }));

    // Insert switches to the note tool and back.
    Key(Qt::Key_Insert);
    EXPECT_EQ(View->ScreenWorkMode(), swm_InsertMode);
    EXPECT_EQ(Form->Grid(pgNoteMode)->GetCheckedBttn(), InsertButton);
    Key(Qt::Key_Insert);
    EXPECT_EQ(View->ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(Form->LeftTool()->LineEditorTool->GetCheckedBttn(), SelectButton);

    // The eighth's key chooses the eighth as its palette button does.
    constexpr int EighthButton = 11;
    Key(Qt::Key_8);
    EXPECT_EQ(Form->Grid(pgNotes)->GetCheckedBttn(), EighthButton);
    EXPECT_EQ(View->NoteValue(), EighthButton);
    EXPECT_EQ(View->ScreenWorkMode(), swm_InsertMode);
    EXPECT_EQ(Form->Grid(pgNoteMode)->GetCheckedBttn(), InsertButton);

    // While the song plays and the view follows it, the keys still act on
    // the marked note, one undo step each, and Undo gives it back.
    ClickButton(*Form->LeftTool()->LineEditorTool, SelectButton);
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *at);
    ASSERT_TRUE(View->MarkedObjects().HasKind(mkNote));
    const int undoBefore = song.Undo->UndoList.Count();
    TMidiEngine &engine = Window().Session().Engine();
    Trigger(QStringLiteral("PlayBttn"));
    ASSERT_TRUE(WaitFor([&] { return engine.EngineIsPlaying(); }));
    Key(Qt::Key_Up);
    Key(Qt::Key_Delete);
    Key(Qt::Key_A);
    Key(Qt::Key_Up);
    QTest::qWait(200);
    Trigger(QStringLiteral("StopBttn"));
    ASSERT_TRUE(WaitFor([&] { return !engine.EngineIsPlaying(); }));
    EXPECT_FALSE(hasNote(tick, key));
    EXPECT_FALSE(hasNote(tick, uint8_t(key + 1))) << "raised, then deleted";
    EXPECT_EQ(song.Undo->UndoList.Count(), undoBefore + 2)
        << "A unmarked what Delete left marked: the second Up is idle";
    Trigger(QStringLiteral("UndoMenu"));
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return hasNote(tick, key); }));
}

TEST_F(TLineViewGuiTest, AChordPlayedInStepEntryIsWrittenAtTheLineViewsStepPosition)
{
    ASSERT_TRUE(OpenLineView());
    TTapeSong &song = TheSong();
    TMidiEngine &engine = Window().Session().Engine();
    const int undoBefore = song.Undo->UndoList.Count();

    ClickButton(*Form->Grid(pgNotes), QuarterButton);
    AnswerNextDialog(PressOk());
    ClickButton(*Form->Grid(pgNoteMode), StepButton);
    ASSERT_TRUE(WaitFor([&] { return Song->StepInputOn(); }));
    ASSERT_EQ(View->ScreenWorkMode(), swm_StepMode);

    // The melody staff's second shown bar at its start chooses the staff
    // and the position.
    const TBarInfoObject &bar = *View->Line()->BarInfos->Items(1);
    TTrackHeader *track = nullptr;
    const QPoint at = StaffPoint(*View, 0, 20, &track, &song);
    ASSERT_NE(track, nullptr);
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int((bar.BarRect.Left + 2) * View->Scale()), at.y()));
    ASSERT_EQ(View->StepTrack(), track);
    ASSERT_TRUE(WaitFor([&] { return engine.EngineGetPosition() == bar.StartTick; }))
        << engine.EngineGetPosition() << " " << bar.StartTick;
    const int32_t start = bar.StartTick;

    for (uint8_t key : {C, E, G})
        ASSERT_TRUE(Ports().Inject(0, {0x90, key, 100}));
    ASSERT_TRUE(WaitFor([&] { return View->StepNotes().size() == 3; }));
    ASSERT_TRUE(Ports().Inject(0, {0x90, StepForwardKey, 100}));
    ASSERT_TRUE(Ports().Inject(0, {0x80, StepForwardKey, 0}));
    const int32_t quarter = TickerResolution().Quarter;
    ASSERT_TRUE(WaitFor([&] { return engine.EngineGetPosition() == start + quarter; }));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LineViewStepChordHeld")).isEmpty());
    for (uint8_t key : {C, E, G})
        ASSERT_TRUE(Ports().Inject(0, {0x80, key, 0}));
    ASSERT_TRUE(WaitFor([&] { return View->StepNotes().empty(); }));

    const int32_t written = quarter - TickerResolution().SixtyFourth;
    for (uint8_t key : {C, E, G})
        EXPECT_EQ(NoteLengthAt(*track, start, key), written) << int(key);
    EXPECT_EQ(song.Undo->UndoList.Count(), undoBefore + 3);

    // The quarter's key steps on by a quarter while step entry runs.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &Window(), Qt::Key_4);
    EXPECT_TRUE(WaitFor([&] { return engine.EngineGetPosition() == start + 2 * quarter; }))
        << engine.EngineGetPosition();

    // The note tool again ends step entry; Undo takes the chord out.
    ClickButton(*Form->Grid(pgNoteMode), InsertButton);
    EXPECT_TRUE(WaitFor([&] { return !Song->StepInputOn(); }));
    for (int n = 0; n < 3; ++n)
        Trigger(QStringLiteral("UndoMenu"));
    for (uint8_t key : {C, E, G})
        EXPECT_TRUE(WaitFor([&] { return NoteLengthAt(*track, start, key) == 0; })) << int(key);
}

TEST_F(TLineViewGuiTest, StretchedSymbolsAndAMacroArePlacedAndAMarkedCrescendoStretchesByItsHandle)
{
    ASSERT_TRUE(OpenLineView());
    TTapeSong &song = TheSong();
    constexpr int DynamicsPalette = 2, CrescendoButton = 10, LinesPalette = 7, TrillButton = 1;
    constexpr uint8_t CrescendoCode = 161, TrillCode = 180;
    ASSERT_TRUE(Form->Box(pbSymbols)->isVisible()) << "the symbol palettes are offered in the line view";

    // A crescendo below the melody staff, dragged out to the right.
    ClickButton(*Form->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*Form->Grid(pgSymbols), CrescendoButton);
    ASSERT_EQ(View->ScreenSubInsertMode(), sum_GraficInsertSymbole);
    ASSERT_EQ(View->ScreenGraficSymbol(), CrescendoCode);
    const std::vector<int32_t> crescendos = SymbolLengths(song, CrescendoCode);
    const QPoint below = StaffPoint(*View, 0, 100);
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_TRUE(View->AnchorLine().has_value()) << "the held crescendo is tied to its snap point";
    QTest::mouseMove(View, below + QPoint(30, 0));
    QTest::mouseMove(View, below + QPoint(60, 0));
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, below + QPoint(60, 0));
    const std::vector<int32_t> placed = SymbolLengths(song, CrescendoCode);
    ASSERT_EQ(placed.size(), crescendos.size() + 1);
    const int32_t length = NewLength(crescendos, placed);
    EXPECT_GT(length, 10) << "stretched by the drag";
    ASSERT_TRUE(View->MarkedObjects().HasKind(mkSymbol)) << "the placed crescendo is marked";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LineViewCrescendoPlaced")).isEmpty());

    // Its right handle, grabbed with the select tool, stretches it further
    // in one step.
    ClickButton(*Form->LeftTool()->LineEditorTool, SelectButton);
    ASSERT_EQ(View->ScreenWorkMode(), swm_SelectMode);
    const TMarkedList &marks = View->MarkedObjects();
    ASSERT_EQ(marks.Count(), 1);
    const int32_t mid = marks.BoundsTop + (marks.BoundsBottom - marks.BoundsTop) / 2;
    const QPoint handle = Pixel(*View, {marks.BoundsRight + View->HandleTolerance() / 2, mid});
    const int steps = song.Undo->UndoList.Count();
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, handle);
    ASSERT_EQ(View->DragKind(), ssm_GHotSpot_rm);
    QTest::mouseMove(View, handle + QPoint(20, 0));
    QTest::mouseMove(View, handle + QPoint(50, 0));
    EXPECT_TRUE(View->ResizePreviewShown()) << "the outline shows while the button is held";
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, handle + QPoint(50, 0));
    EXPECT_GT(NewLength(crescendos, SymbolLengths(song, CrescendoCode)), length)
        << "the release lengthens the crescendo";
    EXPECT_EQ(song.Undo->UndoList.Count(), steps + 1) << "one step";
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(SymbolLengths(song, CrescendoCode), placed) << "the stretch undone";
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(SymbolLengths(song, CrescendoCode), crescendos) << "the crescendo undone";

    // A trill line of the lines palette stretches downwards.
    ClickButton(*Form->Grid(pgPalettes), LinesPalette);
    ClickButton(*Form->Grid(pgSymbols), TrillButton);
    ASSERT_EQ(View->ScreenGraficSymbol(), TrillCode);
    const std::vector<int32_t> trills = SymbolLengths(song, TrillCode);
    const QPoint above = StaffPoint(*View, 0, -30);
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, above);
    QTest::mouseMove(View, above + QPoint(0, 10));
    QTest::mouseMove(View, above + QPoint(0, 20));
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, above + QPoint(0, 20));
    const std::vector<int32_t> withTrill = SymbolLengths(song, TrillCode);
    EXPECT_EQ(withTrill.size(), trills.size() + 1);
    EXPECT_GT(NewLength(trills, withTrill), 0) << "stretched by the drag";
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(SymbolLengths(song, TrillCode), trills);

    // A macro of the menu beside the dynamics palette, clicked above the staff.
    ClickButton(*Form->Grid(pgPalettes), DynamicsPalette);
    ASSERT_TRUE(Form->FreeTextButton()->isVisible());
    QTest::mouseClick(Form->FreeTextButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Form->FreeTextMenu()->isVisible(); }));
    QMenu *macros = Form->MacroMenu();
    ASSERT_NE(macros, nullptr);
    QMenu *group = macros->actions().isEmpty() ? nullptr : macros->actions().first()->menu();
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->actions().isEmpty());
    Form->FreeTextMenu()->hide();
    group->actions().first()->trigger();
    ASSERT_EQ(View->ScreenSubInsertMode(), sum_MacroGrafic);
    const TScoreData &layout = *View->Layout();
    const int macrosBefore = CountMacros(layout);
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, above);
    EXPECT_EQ(CountMacros(layout), macrosBefore + 1) << "on the line view's own layout";
    EXPECT_TRUE(View->MarkedObjects().HasKind(mkMacro));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LineViewMacroPlaced")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(CountMacros(layout), macrosBefore) << "the macro undone";
}

// The smallest rectangle holding the pixels that differ clearly between
// two pictures of a view from the row `top` down; empty when none do.
QRect ChangedBox(const QImage &before, const QImage &after, int top)
{
    constexpr int Clear = 96;
    QRect box;
    for (int y = std::max(top, 0); y < std::min(before.height(), after.height()); ++y)
        for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))}) >= Clear)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// A karaoke syllable clicked under the melody's notes, where the song's
// score has its lyric row, is drawn there: the row of the line view stands
// below the staff's lowest note and stem as the score's does, not among
// the stems and beams.
TEST_F(TLineViewGuiTest, ASyllableLandsWhereClickedInTheRowBelowTheStaffsNotes)
{
    ASSERT_TRUE(OpenLineView());
    TTapeSong &song = TheSong();
    constexpr int KaraokeButton = 1, LargestZoomSteps = 4;
    for (int i = 0; i < LargestZoomSteps; ++i)
        Form->ZoomLineView(true);
    ClickButton(*Form->Grid(pgText), KaraokeButton);
    TScoreTextToolDlg *tool = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tool = Form->TextTool()) && tool->isVisible(); }));
    tool->TextMemo->clear();
    QTest::keyClicks(tool->TextMemo, QStringLiteral("Hal-le-lu-ja"));
    ClickButton(tool->TakeTextBtn);
    ASSERT_EQ(View->ScreenWorkMode(), swm_TextMode);

    // The score's row of the melody, half a syllable down; on the last beat
    // of the second bar, where the song has no syllable.
    const TPageLineTrackObject &staff = *View->Line()->Staves[0];
    const TPrintTrackObject *scored = nullptr;
    for (const auto &s : *GetScoreData(song, 0)->PrintSection->PrintTrackList)
        if (s->TrackNr == staff.PrintTrack->TrackNr)
            scored = s.get();
    ASSERT_NE(scored, nullptr);
    const int32_t rowTop = staff.FirstLine + scored->yText;
    const int32_t halfSyllable = View->Layout()->PrintSection->LyricsFont.Size / 2;
    const TBarInfoObject &bar = *View->Line()->BarInfos->Items(1);
    const QPoint at = Pixel(*View, {bar.BarRect.Left + (bar.BarRect.Right - bar.BarRect.Left) * 9 / 10,
                                    rowTop + halfSyllable});
    const int syllables = song.KaraokeList->Count();
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(song.KaraokeList->Count(), syllables + 1);
    TStrCounter *placed = nullptr;
    for (int i = 0; i < song.KaraokeList->Count(); ++i)
        if (song.KaraokeList->Items(i)->Text == "Hal-")
            placed = song.KaraokeList->Items(i);
    ASSERT_NE(placed, nullptr);

    // Where it is drawn: the view once more with the syllable in the mark colour.
    const QImage plain = View->Render();
    placed->Marked = 1;
    const QImage coloured = View->Render();
    placed->Marked = 0;
    plain.save(QStringLiteral(MV_BINARY_DIR "/line_view_syllable_row.png"));
    const QRect syllable = ChangedBox(plain, coloured, TLineEditor::RulerPixels);
    ASSERT_FALSE(syllable.isEmpty()) << "the syllable is drawn";
    EXPECT_GE(syllable.top(), Pixel(*View, {0, rowTop}).y() - 1) << "below the notes, in the score's row";
    EXPECT_LE(syllable.top(), at.y());
    EXPECT_GE(syllable.bottom(), at.y()) << "across the row clicked";
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(song.KaraokeList->Count(), syllables);
}

// A macro of the menu beside the palettes, clicked on the melody staff's
// second bar, is drawn there, inside the frame that marks it: not on
// another staff or bar, and not left out.
TEST_F(TLineViewGuiTest, AMacroIsDrawnWhereItIsPlaced)
{
    ASSERT_TRUE(OpenLineView());
    constexpr int DynamicsPalette = 2;
    ClickButton(*Form->Grid(pgPalettes), DynamicsPalette);
    QTest::mouseClick(Form->FreeTextButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Form->FreeTextMenu()->isVisible(); }));
    QMenu *group = Form->MacroMenu()->actions().isEmpty() ? nullptr : Form->MacroMenu()->actions().first()->menu();
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->actions().isEmpty());
    Form->FreeTextMenu()->hide();
    group->actions().first()->trigger();
    ASSERT_EQ(View->ScreenSubInsertMode(), sum_MacroGrafic);

    const QPoint at = StaffPoint(*View, 0, -30);
    const int steps = TheSong().Undo->UndoList.Count();
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(TheSong().Undo->UndoList.Count(), steps + 1);
    const TMarkedList &marks = View->MarkedObjects();
    ASSERT_TRUE(marks.HasKind(mkMacro));
    const QRect frame(Pixel(*View, {marks.BoundsLeft, marks.BoundsTop}),
                      Pixel(*View, {marks.BoundsRight, marks.BoundsBottom}));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LineViewMacroDrawn")).isEmpty());

    // Where it is drawn: the view once more with the macro moved out of the
    // shown bars, unmarked and without the bar cursor.
    ASSERT_EQ(CountMacros(*View->Layout()), 1) << "the fixture's line view has no macro of its own";
    TStrCounter *macro = nullptr;
    for (const auto &staff : *View->Layout()->PrintSection->PrintTrackList)
        for (const auto &text : *staff->FreeTrackTextList)
            macro = text->Macro ? text.get() : macro;
    ASSERT_NE(macro, nullptr);
    View->UnmarkAll(true);
    View->HideBarCursor(false);
    const QImage with = View->Render();
    with.save(QStringLiteral(MV_BINARY_DIR "/line_view_macro.png"));
    const int32_t tick = macro->Tick;
    macro->Tick = std::numeric_limits<int32_t>::max() / 2;
    const QImage without = View->Render();
    macro->Tick = tick;
    const QRect drawn = ChangedBox(without, with, TLineEditor::RulerPixels);
    ASSERT_FALSE(drawn.isEmpty()) << "the macro is drawn";
    constexpr int Slack = 2;
    EXPECT_TRUE(frame.adjusted(-Slack, -Slack, Slack, Slack).contains(drawn))
        << "drawn " << drawn.left() << "," << drawn.top() << " " << drawn.width() << "x" << drawn.height() << ", frame "
        << frame.left() << "," << frame.top() << " " << frame.width() << "x" << frame.height();
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(CountMacros(*View->Layout()), 0);
}

// The display button of the track options opens the score options on the
// layout the line view shows: a wider distance to the next staff there
// moves the line view's second staff and leaves the song's score alone;
// the same button of the score view's window changes the score and leaves
// the line view's layout alone.
TEST_F(TLineViewGuiTest, TheScoreOptionsOfEachViewChangeItsOwnLayoutOnly)
{
    ASSERT_TRUE(OpenLineView());
    TTapeSong &song = TheSong();
    TScoreData *line = View->Layout();
    TScoreData *score = GetScoreData(song, 0);
    ASSERT_NE(line, score);
    constexpr int TrackOptionsButton = 3, NextStaffSpacing = 1;
    const int32_t scoreNext = score->PrintSection->PrintTrackList->Items(0)->yNext;
    const int32_t lineNext = line->PrintSection->PrintTrackList->Items(0)->yNext;
    const int32_t secondStaff = View->Line()->Staves[1]->Offset;
    auto widen = [](int32_t next) {
        return [next](QWidget *dialog) {
            auto *options = qobject_cast<TScoreOptionsDlg *>(dialog);
            ASSERT_NE(options, nullptr);
            ASSERT_TRUE(options->SpurFrame->isVisible());
            options->SpurFrame->TrackListBox->setCurrentRow(0);
            QLineEdit *edit = options->SpurFrame->Spacings[NextStaffSpacing];
            edit->selectAll();
            QTest::keyClicks(edit, QString::number(next));
            PressButton(QStringLiteral("OK"))(dialog);
        };
    };
    AnswerNextDialog(widen(lineNext + 100));
    ClickButton(*Form->LeftTool()->Bttn_Eigenschaften, TrackOptionsButton);
    EXPECT_EQ(line->PrintSection->PrintTrackList->Items(0)->yNext, lineNext + 100) << "the line view's layout";
    EXPECT_EQ(score->PrintSection->PrintTrackList->Items(0)->yNext, scoreNext) << "the score untouched";
    ASSERT_TRUE(View->Bound());
    EXPECT_EQ(View->Line()->Staves[1]->Offset, secondStaff + 100) << "laid out with the new distance";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LineViewOptionsApplied")).isEmpty());

    // The score view's window: the same button edits the song's score.
    Trigger(QStringLiteral("NotationsblattMenu"));
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitFor([&] { return form->PageView() && form->PageView()->PrintPageCount() >= 1; }));
    AnswerNextDialog(widen(scoreNext + 60));
    ClickButton(*form->LeftTool()->Bttn_Eigenschaften, TrackOptionsButton);
    EXPECT_EQ(score->PrintSection->PrintTrackList->Items(0)->yNext, scoreNext + 60) << "the score";
    EXPECT_EQ(SequencerScoreOf(song)->PrintSection->PrintTrackList->Items(0)->yNext, lineNext + 100)
        << "the line view's layout untouched";
}

// The channel the last note-on of the key went out on; -1 for none.
int ThruChannel(TLoopbackBackend &ports, uint8_t key)
{
    int channel = -1;
    for (const TLoopbackSent &sent : ports.Sent())
        if (sent.Bytes.size() > 1 && (sent.Bytes[0] & 0xF0) == 0x90 && sent.Bytes[1] == key)
            channel = sent.Bytes[0] & 0x0F;
    return channel;
}

// With MIDI thru on, a click on a staff points thru at its track's
// instrument, in the line view and in the page view: a key played on the
// loopback input sounds on that track's channel, and on the other track's
// channel after a click on its staff.
TEST_F(TLineViewGuiTest, MidiThruFollowsTheStaffClickedInBothViews)
{
    ASSERT_TRUE(OpenLineView());
    TTapeSong &song = TheSong();
    QAction *thru = Window().MenuItem(QStringLiteral("MIDIThru"));
    ASSERT_NE(thru, nullptr);
    if (!thru->isChecked())
        Trigger(QStringLiteral("MIDIThru"));
    ASSERT_TRUE(thru->isChecked());
    constexpr uint8_t Key = 60;
    auto played = [&](TTrackHeader &track) {
        Ports().TakeSent();
        EXPECT_TRUE(Ports().Inject(0, {0x90, Key, 100}));
        const bool heard = WaitFor([&] { return ThruChannel(Ports(), Key) == track.MidiChannel; });
        EXPECT_TRUE(Ports().Inject(0, {0x80, Key, 0}));
        return heard;
    };
    ClickButton(*Form->LeftTool()->LineEditorTool, SelectButton);
    for (int row : {1, 0}) {
        TTrackHeader *track = nullptr;
        QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, StaffPoint(*View, row, 20, &track, &song));
        ASSERT_NE(track, nullptr);
        EXPECT_TRUE(played(*track)) << "line view, staff row " << row;
    }

    Trigger(QStringLiteral("NotationsblattMenu"));
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    TScorePageView *page = form->PageView();
    ASSERT_TRUE(WaitFor([&] { return page && page->PrintPageCount() >= 1; }));
    ASSERT_TRUE(ChooseScoreSelectTool(page));
    const TPageLineObject &line = *page->Core()->ScoreData()->CurrentPage->Lines->First();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const int32_t x = line.Left + (bar.BarRect.Left + bar.BarRect.Right) / 2;
    for (int row : {1, 0}) {
        const TPageLineTrackObject &staff = *line.Staves[row];
        TTrackHeader *track = song.Track(staff.PrintTrack->TrackNr);
        ASSERT_NE(track, nullptr);
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, PixelInside(*page, {x, staff.FirstLine + 20}));
        EXPECT_TRUE(played(*track)) << "page view, staff row " << row;
    }
}

// The arrangement page of the score options with the keyboard: the staff
// or track chosen with the arrows, Home and End is the one the name edit
// shows and the one the name typed next goes to.
TEST_F(TLineViewGuiTest, TheArrangementPageTakesTheStaffChosenWithTheKeys)
{
    ASSERT_TRUE(OpenLineView());
    TTapeSong &song = TheSong();
    Trigger(QStringLiteral("NotationsblattMenu"));
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitFor([&] { return form->PageView() && form->PageView()->PrintPageCount() >= 1; }));
    TScoreData *score = GetScoreData(song, 0);
    // The dialog hands the layout a new print section: asked anew each time.
    auto staves = [&]() -> const TPrintTrackList & { return *score->PrintSection->PrintTrackList; };
    const int count = staves().Count();
    ASSERT_GE(count, 3);
    const std::string firstTitle = staves().Items(0)->TrackTitle, secondShort = staves().Items(1)->ShortTitle;
    const std::string secondTitle = staves().Items(1)->TrackTitle;
    std::string shownForSecond;
    int firstCopyTrack = 0, secondCopyTrack = 0;
    std::string firstCopyName;
    constexpr int ArrangementButton = 1;
    AnswerNextDialog([&](QWidget *dialog) {
        auto *options = qobject_cast<TScoreOptionsDlg *>(dialog);
        ASSERT_NE(options, nullptr);
        TScoreOption_Arrange_Frame &page = *options->ArrangeFrame;
        ASSERT_TRUE(page.isVisible());
        auto keys = [](QListWidget *list, std::initializer_list<Qt::Key> pressed) {
            list->setFocus();
            for (Qt::Key key : pressed)
                QTest::keyClick(list, key);
        };
        auto type = [&](const QString &text) {
            page.NameEdit->setFocus();
            page.NameEdit->selectAll();
            QTest::keyClicks(page.NameEdit, text);
        };
        // The staves: down to the second, then to the last.
        keys(page.ArrangeSpurListe, {Qt::Key_Home, Qt::Key_Down});
        shownForSecond = page.NameEdit->text().toStdString();
        type(QStringLiteral("Second"));
        keys(page.ArrangeSpurListe, {Qt::Key_End});
        type(QStringLiteral("Last"));
        // The tracks: the first, then down to the second.
        const auto &copies = options->Work().Tracks;
        ASSERT_GE(copies.size(), 2u);
        firstCopyTrack = copies[0].TrackNr;
        secondCopyTrack = copies[1].TrackNr;
        firstCopyName = copies[0].Name;
        keys(page.AlleSpurenListe, {Qt::Key_Home, Qt::Key_Down});
        type(QStringLiteral("Renamed"));
        PressButton(QStringLiteral("OK"))(dialog);
    });
    ClickButton(*form->LeftTool()->Bttn_Eigenschaften, ArrangementButton);
    EXPECT_EQ(shownForSecond, secondTitle) << "the name edit shows the staff the arrow chose";
    EXPECT_EQ(staves().Items(0)->TrackTitle, firstTitle);
    EXPECT_EQ(staves().Items(1)->TrackTitle, "Second");
    EXPECT_EQ(staves().Items(1)->ShortTitle, secondShort) << "its short title is its own";
    EXPECT_EQ(staves().Items(count - 1)->TrackTitle, "Last");
    ASSERT_NE(song.Track(secondCopyTrack), nullptr);
    EXPECT_EQ(song.Track(secondCopyTrack)->TrackName, "Renamed") << "the track the arrow chose";
    EXPECT_EQ(song.Track(firstCopyTrack)->TrackName, firstCopyName);
}

// The clef page of the line view's score options: the clef chosen for a
// staff is the one the line view shows after OK and the one the dialog
// shows when it opens again, one undo step that Edit > Undo takes back.
TEST_F(TLineViewGuiTest, AClefChosenInTheLineViewsScoreOptionsStaysAndOneUndoTakesItBack)
{
    ASSERT_TRUE(OpenLineView());
    TTapeSong &song = TheSong();
    constexpr int ClefPageButton = 2;
    const int steps = song.Undo->UndoList.Count();
    int staff = -1, trackNr = 0, button = 0;
    uint8_t before = 0, chosen = 0;
    AnswerNextDialog([&](QWidget *dialog) {
        auto *options = qobject_cast<TScoreOptionsDlg *>(dialog);
        ASSERT_NE(options, nullptr);
        ASSERT_EQ(options->PageIndex(), TScoreOptionsDlg::pgTransp);
        staff = options->TranspFrame->CurrentIndex();
        const TPrintTrackObject *shown = options->Work().Staff(staff);
        ASSERT_NE(shown, nullptr);
        trackNr = shown->TrackNr;
        before = shown->KeyType;
        // A plain clef other than the staff's (not the grand staff, drums
        // or tablature, which ask more).
        button = before == 2 ? 4 : 3;
        chosen = uint8_t(button - 1);
        options->TranspFrame->KeyToolBttnBttnChecked(button);
        PressButton(QStringLiteral("OK"))(dialog);
    });
    ClickButton(*Form->LeftTool()->Bttn_Eigenschaften, ClefPageButton);
    ASSERT_GE(staff, 0);
    auto shownKind = [&]() -> int {
        for (const auto &s : View->Line()->Staves)
            if (s->Track == trackNr)
                return s->PrintTrack->KeyType;
        return -1;
    };
    EXPECT_TRUE(WaitFor([&] { return View->Line() && shownKind() == chosen; })) << "the line view shows the clef";
    EXPECT_EQ(song.Track(trackNr)->KeyTyp, chosen) << "kept with the track";
    EXPECT_EQ(song.Undo->UndoList.Count(), steps + 1) << "one undo step";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LineViewClefChosen")).isEmpty());

    int shownAgain = -1;
    AnswerNextDialog([&](QWidget *dialog) {
        auto *options = qobject_cast<TScoreOptionsDlg *>(dialog);
        ASSERT_NE(options, nullptr);
        shownAgain = options->Work().Staff(staff) ? options->Work().Staff(staff)->KeyType : -1;
        options->CancelBtn->click();
    });
    ClickButton(*Form->LeftTool()->Bttn_Eigenschaften, ClefPageButton);
    EXPECT_EQ(shownAgain, chosen) << "the dialog opens with the clef chosen";

    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return View->Line() && shownKind() == before; })) << "undo brings the old clef back";
    EXPECT_EQ(song.Track(trackNr)->KeyTyp, before);
}

// Each page of the score options opened from the left tool and confirmed
// without a change (on the staff page after staff drags that move nothing),
// in the line view and in the page view: no undo step, the song stays
// unmodified and its staves as they were.
TEST_F(TLineViewGuiTest, ScoreOptionsConfirmedWithoutAChangeMakeNoUndoStepInEitherView)
{
    ASSERT_TRUE(OpenLineView());
    TTapeSong &song = TheSong();
    ASSERT_FALSE(song.Modified);
    const int steps = song.Undo->UndoList.Count();
    auto staffBytes = [&] {
        std::vector<std::string> titles;
        for (const auto &staff : *GetScoreData(song, 0)->PrintSection->PrintTrackList)
            titles.push_back(std::to_string(staff->TrackNr) + staff->TrackTitle + std::to_string(staff->KeyType));
        return titles;
    };
    const std::vector<std::string> staves = staffBytes();
    constexpr int OptionPages = 6;
    auto confirmEachPage = [&](TScoreEditorForm &form, const char *view) {
        for (int button = 1; button <= OptionPages; ++button) {
            SCOPED_TRACE(std::string(view) + ", page button " + std::to_string(button));
            bool opened = false;
            AnswerNextDialog([&](QWidget *dialog) {
                auto *options = qobject_cast<TScoreOptionsDlg *>(dialog);
                opened = options != nullptr;
                if (options && options->PageIndex() == TScoreOptionsDlg::pgArrange) {
                    // A staff dragged about its own row, then out of the list.
                    QListWidget &list = *options->ArrangeFrame->ArrangeSpurListe;
                    ASSERT_GE(list.count(), 2);
                    const QPoint row = RowCentre(list, 1);
                    HoldAndDrag(list, row, row + QPoint(30, 3));
                    HoldAndDrag(list, row, row + QPoint(-600, 0));
                }
                PressButton(QStringLiteral("OK"))(dialog);
            });
            ClickButton(*form.LeftTool()->Bttn_Eigenschaften, button);
            EXPECT_TRUE(opened);
            EXPECT_EQ(song.Undo->UndoList.Count(), steps) << "no undo step";
            EXPECT_FALSE(song.Modified);
            EXPECT_EQ(staffBytes(), staves);
        }
    };
    confirmEachPage(*Form, "line view");
    Trigger(QStringLiteral("NotationsblattMenu"));
    auto *pageForm = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(pageForm, nullptr);
    ASSERT_TRUE(WaitFor([&] { return pageForm->PageView() && pageForm->PageView()->PrintPageCount() >= 1; }));
    confirmEachPage(*pageForm, "page view");
}

// In both views with the select tool, on the layouts fixture: a click on a
// place of the melody staff with nothing on it, and a note clicked and
// clicked again without moving it, make no undo step and leave the song
// unmodified.
TEST_F(TLineViewGuiTest, ClicksThatMoveNothingLeaveTheSongUnmodifiedInEitherView)
{
    ASSERT_TRUE(OpenLineView());
    TTapeSong &song = TheSong();
    ASSERT_FALSE(song.Modified);
    const int steps = song.Undo->UndoList.Count();
    auto clickTwice = [&](QWidget *view, QPoint at, const char *what) {
        SCOPED_TRACE(what);
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(song.Undo->UndoList.Count(), steps) << "no undo step";
        EXPECT_FALSE(song.Modified);
    };
    ClickButton(*Form->LeftTool()->LineEditorTool, SelectButton);
    ASSERT_EQ(View->ScreenWorkMode(), swm_SelectMode);
    const std::optional<QPoint> note = NotePixel(*View);
    ASSERT_TRUE(note.has_value());
    clickTwice(View, *note, "a note in the line view");
    EXPECT_TRUE(View->MarkedObjects().HasKind(mkNote));
    clickTwice(View, StaffPoint(*View, 0, 10), "a place of the line view's staff");
    EXPECT_TRUE(View->ScreenSubSelectMode() == ssm_Bars || View->ScreenSubSelectMode() == ssm_SystemBars)
        << "nothing there but the bar";

    Trigger(QStringLiteral("NotationsblattMenu"));
    auto *pageForm = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(pageForm, nullptr);
    ASSERT_TRUE(WaitFor([&] { return pageForm->PageView() && pageForm->PageView()->PrintPageCount() >= 1; }));
    TScorePageView *page = pageForm->PageView();
    ClickButton(*pageForm->LeftTool()->ScoreEditorTool, 1);
    ASSERT_EQ(page->ScreenWorkMode(), swm_SelectMode);
    const std::optional<QPoint> pageNote = PixelOver(*page, song, ssm_Noten);
    ASSERT_TRUE(pageNote.has_value());
    clickTwice(page, *pageNote, "a note in the page view");
    EXPECT_TRUE(page->MarkedObjects().HasKind(mkNote));
    const TPageLineObject &line = *page->Core()->ScoreData()->CurrentPage->Lines->First();
    const TPageLineTrackObject &staff = *line.Staves.First();
    const TBarInfoObject &bar = *line.BarInfos->Items(0);
    const int32_t barRight = line.Left + bar.BarRect.Right;
    clickTwice(page, PixelInside(*page, {barRight - 4, staff.FirstLine + 10}), "a place of the page view's staff");
    EXPECT_EQ(page->ScreenSubSelectMode(), ssm_Bars) << "nothing there but the bar";
    EXPECT_FALSE(page->MarkedObjects().HasKind(mkNote));
}

} // namespace line_view_editing_gui_test
