// The layouts fixture in the score window (View > Score sheet), as a new
// user works it: a free text placed on the melody staff is the mark, it is
// dragged down onto the bass staff, and Edit > Undo puts it back; then the melody staff becomes an accordion
// tablature in the score settings' clef page, and a click with the note
// tool places the button written under the pointer.
#include "GuiDriver.h"
#include "ScoreSheetGuiTest.h"
#include "ScorePagePixels.h"

#include "FixtureNames.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreOption_Transp_Frame.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TGraficCollection.h"
#include "song/TMidiCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/TRegisterCollection.h"

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <optional>

namespace score_staff_drop_gui_test {

namespace {

constexpr int MelodyTrack = 2;
constexpr int MelodyStaff = 0, BassStaff = 1;
constexpr int QuarterButton = 8;
constexpr int AccordionClefButton = 13;

// A pixel inside the single mark's frame, away from its handles, where a
// press finds the staff given and a staff text on it.
std::optional<QPoint> PixelOnMark(TScorePageView &view, TTapeSong &song, TPageLineObject &line,
                                  const TPageLineTrackObject &staff)
{
    TMarkEdges box;
    if (view.MarkedObjects().Count() != 1 || !view.MarkedObjects().Items(0)->GetBounds(box))
        return std::nullopt;
    for (int32_t y = box.Top; y <= box.Bottom; ++y)
        for (int32_t x = box.Left; x <= box.Right; ++x) {
            const QPoint px = PixelOf(view, {x, y});
            const QPoint at = view.PagePoint(px);
            if (!view.Viewport().contains(px) ||
                view.MarkedObjects().HitTestHandles(at.x(), at.y(), view.HandleTolerance(), false) != 0 ||
                view.LocateStaffAt(at.x(), at.y(), true, false, 0, nullptr) != 1 || view.CurStaff() != &staff)
                continue;
            TBarInfoObject &bar = *view.CurBar();
            TPart *part = song.Track(staff.Track)->PartAtBar(bar.BarNumber);
            if (view.HitTestStaffAt(line, 0, bar, *view.CurStaff(), part, at.x(), at.y()) == ssm_TrackText)
                return px;
        }
    return std::nullopt;
}

bool HasNoteOn(TPart &part, int32_t tick, int key)
{
    int32_t on = 0, off = 0;
    return part.Notes && part.Notes->FindNoteStartingAt(tick, key, on, nullptr, off, nullptr) == 1 && on == tick;
}

} // namespace

using TScoreStaffDropGuiTest = TScoreSheetGuiTest;

TEST_F(TScoreStaffDropGuiTest, APlacedFreeTextIsMarkedAndDraggedOntoTheBassStaffUndoes)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();
    const std::optional<QPoint> note = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(note.has_value());
    TPageLineObject &line = *view->Core()->ScoreData()->CurrentPage->Lines->First();
    const TPageLineTrackObject &melody = *line.Staves[MelodyStaff];
    const TPageLineTrackObject &bass = *line.Staves[BassStaff];
    const TPrintTrackObject &melodyTexts = *melody.PrintTrack, &bassTexts = *bass.PrintTrack;
    const int onMelody = melodyTexts.FreeTrackTextList->Count(), onBass = bassTexts.FreeTrackTextList->Count();

    // The text palette's free text, typed into the text dialog and placed
    // above the melody staff.
    PlaceFreeText(*form, *view, *note - QPoint(0, 12), QStringLiteral("dolce"));
    ASSERT_EQ(melodyTexts.FreeTrackTextList->Count(), onMelody + 1);
    ASSERT_EQ(view->MarkedObjects().Count(), 1) << "the placed text is the mark";
    EXPECT_EQ(view->MarkedObjects().Items(0)->Kind, mkTrackText);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreFreeTextMarked")).isEmpty());

    // Marking again, the text is grabbed and let go on the bass staff.
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    ASSERT_EQ(view->MarkedObjects().Count(), 1);
    const std::optional<QPoint> grab = PixelOnMark(*view, song, line, melody);
    ASSERT_TRUE(grab.has_value()) << "no pixel on the text away from its frame's handles";
    const QPoint to(grab->x(), PixelOf(*view, {0, bass.FirstLine + int32_t(40 * view->NoteSizeZoom())}).y());
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, *grab);
    ASSERT_EQ(view->ScreenWorkMode(), swm_MoveMode);
    QTest::mouseMove(view, (*grab + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(bassTexts.FreeTrackTextList->Count(), onBass + 1) << "on the staff under the pointer";
    EXPECT_EQ(melodyTexts.FreeTrackTextList->Count(), onMelody);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreFreeTextDroppedOnBass")).isEmpty());

    ASSERT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(melodyTexts.FreeTrackTextList->Count(), onMelody + 1) << "back on the melody";
    EXPECT_EQ(bassTexts.FreeTrackTextList->Count(), onBass);
}

TEST_F(TScoreStaffDropGuiTest, OnAnAccordionTablatureAClickPlacesTheNoteWrittenThere)
{
    TScoreEditorForm *form = nullptr;
    TScorePageView *view = OpenScoreWindow(form);
    ASSERT_NE(view, nullptr);
    TTapeSong &song = *SongWindow()->Song();

    // Notation > Score settings, the clef page: the melody's staff gets
    // the accordion tablature.
    AnswerNextDialog([&](QWidget *d) {
        auto *dlg = qobject_cast<TScoreOptionsDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->PageListBox->setCurrentRow(TScoreOptionsDlg::pgTransp);
        TScoreOption_Transp_Frame &page = *dlg->TranspFrame;
        page.TrackListBox->setCurrentRow(MelodyStaff);
        page.TrackListBoxClick();
        page.KeyToolBttnBttnChecked(AccordionClefButton);
        dlg->OkBtn->click();
    });
    Trigger(QStringLiteral("Einstellungen"));
    const TPrintTrackObject *staff = ArrangeListOf(song)->LayoutAt(0)->PrintSection->PrintTrackList->FindTrack(MelodyTrack);
    ASSERT_NE(staff, nullptr);
    ASSERT_EQ(staff->KeyType, KeyTypeAccordion);
    ASSERT_TRUE(WaitFor([&] { return view->PrintPageCount() >= 1; }));

    // The quarter note tool, and a click on the tablature's top line (the
    // F written there; with no buttons given, the written note sounds) at
    // the melody's first note.
    ClickButton(*form->Grid(pgNotes), QuarterButton);
    ASSERT_EQ(view->ScreenSubInsertMode(), sum_Noten);
    const std::optional<QPoint> first = PixelOver(*view, song, ssm_Noten);
    ASSERT_TRUE(first.has_value()) << "no melody note under any pixel";
    const int32_t tick = view->EditRecord().Tick;
    TPart &part = *song.Track(MelodyTrack)->PartList->Items(0);
    const TPageLineTrackObject &tab = *view->Core()->ScoreData()->CurrentPage->Lines->First()->Staves[MelodyStaff];
    const QPoint topLine(first->x(), PixelOf(*view, {0, tab.FirstLine}).y());
    constexpr int WrittenOnTopLine = 77;
    const bool before = HasNoteOn(part, tick - part.PartStart, WrittenOnTopLine);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, topLine);
    EXPECT_TRUE(HasNoteOn(part, tick - part.PartStart, WrittenOnTopLine));
    EXPECT_FALSE(before);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreTablatureNotePlaced")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_FALSE(HasNoteOn(part, tick - part.PartStart, WrittenOnTopLine)) << "the placed note undone";
}

} // namespace score_staff_drop_gui_test
