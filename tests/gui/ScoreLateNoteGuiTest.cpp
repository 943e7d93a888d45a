// A song played in, not typed in: a note a little late of its beat is drawn
// at the beat before it.  Clicked on its head in the score window, it is
// the mark, the articulation palette's accent reaches it and so does the
// next button pressed; Edit > Undo takes both back.
#include "GuiDriver.h"
#include "ScorePagePixels.h"

#include "../common/SongBuilder.h"
#include "base/TConfigFile.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TMarkedObjBase.h"
#include "shell/TSongForm.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"

#include <QTest>

#include <optional>

namespace score_late_note_gui_test {

namespace {

constexpr uint8_t LateKey = 72;
constexpr int32_t LateLength = 30;
constexpr int ArticulationPalette = 4, AccentButton = 5, TenutoButton = 3;
constexpr uint8_t AccentCode = 3, TenutoCode = 1;

// A melody of quarters over 8 bars and, in bar 2, a note a 64th after the
// half beat; its tick into late.
void WriteLateNoteSong(const QString &path, int32_t &late)
{
    TSongBuilder b(96, 8);
    b.Track(2, "Melody");
    for (int32_t bar = 1; bar <= 8; ++bar)
        for (int q = 0; q < 4; ++q)
            b.Note(b.BarTick(bar) + q * b.Quarter(), b.Quarter(), uint8_t(60 + q));
    late = b.BarTick(2) + b.Quarter() / 2 + b.Quarter() / 16;
    b.Note(late, LateLength, LateKey);
    TConfigFile store("unused", 1);
    EnsureArrangeList(b.Song()).Add(std::make_unique<TRegisterObject>("Arrange", b.Layout(store), rtScoreLayout));
    b.Song().ViewState.OpenView = 2;
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
}

// A pixel over the late note's head in the second bar of the first line.
std::optional<QPoint> LateNotePixel(TScorePageView &view, TTapeSong &song)
{
    TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
    TPageLineTrackObject &staff = *line.Staves.First();
    TBarInfoObject &bar = *line.BarInfos->Items(1);
    TPart *part = song.Track(staff.Track)->PartAtBar(bar.BarNumber);
    // Bars lie from their line's left edge, scaled by the note size already.
    for (int32_t y = staff.StaffTop - 60; y < staff.StaffBottom + 60; y += 2)
        for (int32_t x = line.Left + bar.BarRect.Left; x < line.Left + bar.BarRect.Right; x += 2) {
            const QPoint px = PixelOf(view, {x, y});
            const QPoint at = view.PagePoint(px);
            if (view.Viewport().contains(px) &&
                view.HitTestStaffAt(line, 0, bar, staff, part, at.x(), at.y()) == ssm_Noten &&
                view.EditRecord().Key == LateKey)
                return px;
        }
    return std::nullopt;
}

const TNotenArtikulationAttribut *ArticulationOf(TTapeSong &song, int32_t tick)
{
    TPart *part = song.Track(2)->PartList->First();
    int32_t on = 0, off = 0;
    TMidiMsg *note = nullptr;
    if (part->Notes->FindNoteStartingAt(tick - part->PartStart, LateKey, on, &note, off, nullptr) != 1 || !note)
        return nullptr;
    return note->Attributes ? note->Attributes->FindArticulationAttribute(0) : nullptr;
}

} // namespace

TEST_F(TGuiTest, ALateNoteClickedInTheScoreTakesTheAccentOfThePalette)
{
    const QString path = UserFile(QStringLiteral("Played.tsn"));
    int32_t late = 0;
    WriteLateNoteSong(path, late);
    TScorePageView *view = OpenInScoreView(path);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    TTapeSong &song = *SongWindow()->Song();

    const std::optional<QPoint> head = LateNotePixel(*view, song);
    ASSERT_TRUE(head.has_value()) << "the late note's head is not drawn in bar 2";
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *head);
    view->EndDrag();
    const auto marks = view->MarkedObjects().CollectObjectsOfKind(mkNote);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks.front()->GetInfo()->Tick, late) << "marked with its own note-on";

    ClickButton(*form->Grid(pgPalettes), ArticulationPalette);
    ClickButton(*form->Grid(pgSymbols), AccentButton);
    const TNotenArtikulationAttribut *accent = ArticulationOf(song, late);
    ASSERT_NE(accent, nullptr) << "the palette's accent reached the note";
    EXPECT_EQ(accent->Artik, AccentCode);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("LateNoteAccented")).isEmpty());
    // The note stays marked for the next button: a tenuto in the accent's
    // place.
    ClickButton(*form->Grid(pgSymbols), TenutoButton);
    const TNotenArtikulationAttribut *tenuto = ArticulationOf(song, late);
    ASSERT_NE(tenuto, nullptr);
    EXPECT_EQ(tenuto->Artik, TenutoCode) << "the second button reached the note too";

    Trigger(QStringLiteral("UndoMenu"));
    accent = ArticulationOf(song, late);
    ASSERT_NE(accent, nullptr);
    EXPECT_EQ(accent->Artik, AccentCode) << "the tenuto undone";
    Trigger(QStringLiteral("UndoMenu"));
    accent = ArticulationOf(song, late);
    EXPECT_TRUE(!accent || accent->Artik == 0) << "the accent undone";
}

} // namespace score_late_note_gui_test
