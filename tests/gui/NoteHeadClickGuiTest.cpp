// Notes of the layouts fixture clicked where the user sees them: in the
// score view a click on a drawn head marks that note and a drag from it one
// step up raises it (Edit > Undo takes it back); in the tape view's line
// view a click on a drawn head marks that note.  Where a head is drawn comes
// from the picture (the note drawn in the mark colour against the plain
// one), never from the hit test under test.
#include "GuiDriver.h"
#include "DrawnChange.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "scoreeditor/ui/ScoreTextFonts.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "shell/TScorePanel.h"
#include "shell/TSongForm.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"

#include <QTest>

namespace note_head_click_gui_test {

namespace {

// The first note the engine drew on the line after its first bar and off
// its bar's first beat, where the fixture's chord names stand over the
// heads of the top staff.
TNoteItem *FirstDrawnNote(TScoreBase &engine, const TPageLineObject &line)
{
    for (const auto &staff : line.Staves)
        for (const auto *bars : DrawnVoiceBarsOf(engine, line, *staff))
            for (int b = 1; bars && b < bars->Count(); ++b) {
                const TBarNoteObject &bar = *(*bars)[b];
                for (const auto &item : bar)
                    if (item->IsNote() && item->Tick != bar.First()->Tick)
                        return item.get();
            }
    return nullptr;
}

uint8_t KeyOf(const TNoteItem &item) { return item.Event() ? item.Event()->Data1 : item.Key2; }

// The one marked note's record, or none.
const TSymbolMsgInfos *MarkedNote(TScoreEditorBase &view)
{
    const auto notes = view.MarkedObjects().CollectObjectsOfKind(mkNote);
    return notes.size() == 1 ? notes.front()->GetInfo() : nullptr;
}

bool HasNote(TTapeSong &song, const TSymbolMsgInfos &at, int key)
{
    TPart *part = song.GetPart(at.Track, at.PartIndex);
    int32_t on = 0, off = 0;
    return part && part->Notes &&
           part->Notes->FindNoteStartingAt(at.Tick - part->PartStart, uint8_t(key), on, nullptr, off, nullptr) == 1 &&
           on == at.Tick - part->PartStart;
}

TScoreEditorForm *LineWindow(TTapeForm *tape)
{
    auto *panel = tape ? dynamic_cast<TScorePanel *>(tape->ScorePanel()) : nullptr;
    return panel ? dynamic_cast<TScoreEditorForm *>(panel->Editor()) : nullptr;
}

} // namespace

TEST_F(TGuiTest, AClickOnADrawnNoteHeadMarksItAndADragFromItRaisesItAStep)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    TTapeSong &song = *SongWindow()->Song();
    const TPageLineObject &line = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    view->SetScroll(0, line.Top - 100);

    // Where the note is drawn: the page once with it in the mark colour.
    const QImage plain = view->PageImage().copy();
    TNoteItem *drawn = FirstDrawnNote(view->Core()->Engine(), line);
    ASSERT_NE(drawn, nullptr) << "a note on the first line";
    const int key = KeyOf(*drawn);
    drawn->Marked = 1;
    view->RefreshView();
    const QImage coloured = view->PageImage().copy();
    drawn->Marked = 0;
    view->RefreshView();
    const QPoint head = DrawnHeadCentre(plain, coloured);
    ASSERT_GE(head.x(), 0) << "the note is drawn";
    coloured.save(UserFile(QStringLiteral("page_note_coloured.png")));

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, head);
    const TSymbolMsgInfos *marked = MarkedNote(*view);
    ASSERT_NE(marked, nullptr) << "the click marks one note";
    EXPECT_EQ(marked->Key, key) << "the note drawn there";
    const TSymbolMsgInfos note = *marked;
    ASSERT_TRUE(HasNote(song, note, key));

    // One step up: ten note units on the page, at the view's scale.
    const int step = int(10 * view->NoteSizeZoom() * view->Zoom() + 0.5);
    DragMouse(view, head, head - QPoint(0, step));
    EXPECT_TRUE(WaitFor([&] { return !HasNote(song, note, key); })) << "the note left its key";
    int raised = -1;
    for (int k = key + 1; k <= key + 2 && raised < 0; ++k)
        if (HasNote(song, note, k))
            raised = k;
    EXPECT_GT(raised, key) << "one step up: a semitone or a tone";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("NoteHeadDraggedUp")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return HasNote(song, note, key); })) << "undo gives the key back";
}

TEST_F(TGuiTest, AClickOnADrawnNoteHeadInTheLineViewMarksIt)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    TTapeForm *tape = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tape = song->TapeView()) && Arrangement(song); }));
    ClickButton(Arrangement(song)->ShowScoreBttn);
    TScoreEditorForm *window = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (window = LineWindow(tape)) && window->LineView(); }));
    TLineEditor &view = *window->LineView();
    ASSERT_TRUE(WaitFor([&] { return view.isVisible() && view.width() > 200 && view.Bound() && view.Line(); }));
    ClickButton(*window->LeftTool()->LineEditorTool, 1);
    ASSERT_EQ(view.ScreenWorkMode(), swm_SelectMode);

    const QImage plain = view.Render();
    TNoteItem *drawn = FirstDrawnNote(view.Core()->Engine(), *view.Line());
    ASSERT_NE(drawn, nullptr) << "a note in the shown bars";
    const int key = KeyOf(*drawn);
    drawn->Marked = 1;
    const QImage coloured = view.Render();
    drawn->Marked = 0;
    const QPoint head = DrawnHeadCentre(plain, coloured, TLineEditor::RulerPixels);
    ASSERT_GE(head.x(), 0) << "the note is drawn";
    coloured.save(UserFile(QStringLiteral("line_note_coloured.png")));

    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, head);
    const TSymbolMsgInfos *marked = MarkedNote(view);
    ASSERT_NE(marked, nullptr) << "the click marks one note";
    EXPECT_EQ(marked->Key, key) << "the note drawn there";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LineViewNoteHeadMarked")).isEmpty());
}

} // namespace note_head_click_gui_test
