// Palette buttons on notes marked in the score window, as a new user
// works on the layouts fixture: two notes marked with the mouse get a note
// head, a voice, an articulation, an accidental and a slur from the
// palettes; F4 does the accidental button again, and Edit > Undo takes the
// steps back one by one.
#include "GuiDriver.h"
#include "ScorePagePixels.h"

#include "FixtureNames.h"
#include "base/CheckedMath.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"
#include "song/TMidiCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QTest>

#include <vector>

namespace score_note_commands_gui_test {

namespace {

struct TNotePixel {
    QPoint Pixel;
    int32_t Tick;
    uint8_t Key;
};

// Pixels of the first staff's notes in the first bars of the page's first
// line, one per note, where the view's staff test finds them.
std::vector<TNotePixel> NotePixels(TScorePageView &view, TTapeSong &song)
{
    std::vector<TNotePixel> found;
    TPageLineObject &line = *view.Core()->ScoreData()->CurrentPage->Lines->First();
    TPageLineTrackObject &staff = *line.Staves.First();
    for (int b = 0; b < line.BarInfos->Count() && b < 3; ++b) {
        TBarInfoObject &bar = *line.BarInfos->Items(b);
        TPart *part = song.Track(staff.Track)->PartAtBar(bar.BarNumber);
        const int32_t left = line.Left + bar.BarRect.Left, right = line.Left + bar.BarRect.Right;
        for (int32_t x = left; x < right; x += 2)
            for (int32_t y = staff.StaffTop - 60; y < staff.StaffBottom + 60; y += 2) {
                const QPoint px = PixelOf(view, {x, y});
                const QPoint at = view.PagePoint(px);
                if (!view.Viewport().contains(px) ||
                    view.HitTestStaffAt(line, 0, bar, staff, part, at.x(), at.y()) != ssm_Noten)
                    continue;
                const TSymbolMsgInfos &hit = view.EditRecord();
                bool known = false;
                for (const TNotePixel &n : found)
                    known = known || (n.Tick == hit.Tick && n.Key == hit.Key);
                if (!known)
                    found.push_back({px, hit.Tick, hit.Key});
            }
    }
    return found;
}

} // namespace

TEST_F(TGuiTest, PaletteButtonsChangeTheMarkedNotesF4RepeatsAndUndoTakesTheStepsBack)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    if (SongWindow()->HasScoreView())
        Trigger(QStringLiteral("ShowTapeBttn"));
    Trigger(QStringLiteral("NotationsblattMenu"));
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    TScorePageView *view = form->PageView();
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    TTapeSong &song = *SongWindow()->Song();

    // Two notes of different keys, the second marked with Ctrl.
    const std::vector<TNotePixel> pixels = NotePixels(*view, song);
    ASSERT_GE(pixels.size(), 2u) << "notes under the first bars";
    const TNotePixel &a = pixels.front();
    const TNotePixel *b = nullptr;
    for (const TNotePixel &n : pixels)
        if (!b && n.Key != a.Key && n.Tick > a.Tick)
            b = &n;
    ASSERT_NE(b, nullptr) << "a later note of another key";
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, a.Pixel);
    view->EndDrag();
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, b->Pixel);
    view->EndDrag();
    const auto marks = view->MarkedObjects().CollectObjectsOfKind(mkNote);
    ASSERT_EQ(marks.size(), 2u);
    const int track = marks.front()->GetInfo()->Track;
    TPart *part = song.GetPart(track, marks.front()->GetInfo()->PartIndex);
    ASSERT_NE(part, nullptr);
    auto note = [&](const TNotePixel &n) {
        int32_t on = 0, off = 0;
        TMidiMsg *m = nullptr;
        part->Notes->FindNoteStartingAt(n.Tick - part->PartStart, n.Key, on, &m, off, nullptr);
        return m;
    };
    auto attr = [&](const TNotePixel &n) {
        TMidiMsg *m = note(n);
        return m && m->Attributes ? m->Attributes->FindNoteAttribute(0) : nullptr;
    };
    ASSERT_NE(note(a), nullptr);
    ASSERT_NE(note(*b), nullptr);

    // Head button 2: the second head kind on both notes, none on others.
    ClickButton(*form->Grid(pgNoteHeads), 2);
    ASSERT_NE(attr(a), nullptr);
    EXPECT_EQ(attr(a)->Header, 7);
    EXPECT_EQ(attr(*b)->Header, 7);
    // Voice button 2: voice 1, whether the staff showed voices or not.
    ClickButton(*form->Grid(pgVoices), 2);
    EXPECT_EQ(note(a)->GetVoice(0), 1);
    EXPECT_EQ(note(*b)->GetVoice(0), 1);
    ASSERT_EQ(view->MarkedObjects().CollectObjectsOfKind(mkNote).size(), 2u) << "the notes stay marked";
    // The articulation palette's fifth button: articulation 3.
    ClickButton(*form->Grid(pgPalettes), 4);
    ClickButton(*form->Grid(pgSymbols), 5);
    const TNotenArtikulationAttribut *art = note(a)->Attributes->FindArticulationAttribute(0);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->Artik, 3);
    // An accidental shown, then a slur from the first note to the second.
    ClickButton(*form->Grid(pgAttributes), 1);
    EXPECT_EQ(attr(a)->Sign, 1);
    ClickButton(*form->Grid(pgAttributes), 10);
    const auto *slur = dynamic_cast<const TBogenAttribut *>(note(a)->Attributes->FindForPart(0, atSlurStart));
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->EndAbsKey, b->Key);
    EXPECT_EQ(slur->TickDelta, b->Tick - a.Tick);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("MarkedNotesHeadsVoiceArticulationSlur")).isEmpty());

    // F4 does the accidental button again (a slur is not repeated).
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F4);
    EXPECT_EQ(attr(a)->Sign, 0);
    EXPECT_NE(note(a)->Attributes->FindForPart(0, atSlurStart), nullptr);

    // Edit > Undo, step by step: the accidental again, the slur gone, then
    // the articulation, the voice and the head.
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(attr(a)->Sign, 1);
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(note(a)->Attributes->FindForPart(0, atSlurStart), nullptr);
    for (int i = 0; i < 4; ++i)
        Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(note(a)->GetVoice(0), 0);
    EXPECT_TRUE(!attr(a) || attr(a)->Header == 0);
    EXPECT_TRUE(!note(a)->Attributes || !note(a)->Attributes->FindArticulationAttribute(0) ||
                note(a)->Attributes->FindArticulationAttribute(0)->Artik == 0);
}

} // namespace score_note_commands_gui_test
