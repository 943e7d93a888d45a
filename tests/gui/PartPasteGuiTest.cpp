// A part copied with the arrangement's part palette and put somewhere else
// with Edit > Paste, as a user does it on a saved song: the part selected,
// copied, an unused track row and a bar on the ruler chosen, pasted, the
// song checked, and Edit > Undo taking the paste back.  The palette's
// "Teilen..." splits the chosen part at the song position; its generator
// and harmoniser answer as the score editor does; a grey button reads grey.
#include "../common/CaptionColourPixels.h"
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "base/LanguageTexts.h"
#include "sequencer/TBarRoll.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TSeqPartToolDlg.h"
#include "sequencer/TSequenzerForm.h"
#include "sequencer/TTrackRoll.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/ProgramGlobals.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeClip.h"
#include "song/TTapeSong.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace part_paste_gui_test {

using namespace fixtures;

namespace {

// "track:first bar+count" of every part.
std::vector<std::string> Parts(const TTapeSong& song)
{
    std::vector<std::string> out;
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        for (const auto& p : *song.Track(nr)->PartList)
            out.push_back(std::to_string(nr) + ":" + std::to_string(p->StartTaktNr) + "+" + std::to_string(p->TaktNum));
    return out;
}

int NoteOns(const TPart& part)
{
    int n = 0;
    for (const auto& c : *part.Notes)
        for (const TMidiMsg& m : c.Messages)
            n += (m.Status & 0xF0) == 0x90 && m.Data2 > 0 ? 1 : 0;
    return n;
}

// The first used track with a part, and its first part.
int FirstTrackWithPart(const TTapeSong& song)
{
    for (int nr = 2; nr <= TrackSlotCount; ++nr)
        if (!song.Track(nr)->PartList->Empty())
            return nr;
    return -1;
}

} // namespace

TEST_F(TGuiTest, PartPaletteCopyIsPastedWithEditPasteAndUndone)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(LayoutsTsn)));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TSequenzerForm* a = Arrangement(song);
    TPartRoll* area = a->PartArea();
    TTrackRoll* list = a->TrackRoll();
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > 10 * TPartRoll::RowPixels; }));
    TTapeSong& s = *song->Song();
    const std::vector<std::string> before = Parts(s);
    const int source = FirstTrackWithPart(s);
    ASSERT_GT(source, 1);
    const TPart& sourcePart = *s.Track(source)->PartList->Items(0);
    ASSERT_EQ(sourcePart.StartTaktNr, 0) << "the fixture's parts start at bar 1";
    const int sourceNotes = NoteOns(sourcePart);
    ASSERT_GT(sourceNotes, 0);
    // The target: the first unused slot after the song's tracks, at bar 3.
    int target = source;
    while (target <= TrackSlotCount && !s.Track(target)->IsUnusedSlot())
        ++target;
    ASSERT_LT(target, 12) << "an unused row within sight";
    QAction* paste = Window().MenuItem(QStringLiteral("InsertMenu"));
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isEnabled()) << "nothing to paste yet";

    // The part selected with a click, the part palette opened with a right
    // click, and its copy button pressed.
    const QPoint onPart(4, (source - 1) * TPartRoll::RowPixels + 9);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, onPart);
    ASSERT_TRUE(sourcePart.Selected);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, onPart);
    TSeqPartToolDlg* palette = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (palette = a->PartTool()) != nullptr && palette->isVisible(); }));
    ClickButton(palette->PTool_CopyBttn);
    ASSERT_NE(ProgramGlobals().InPartClipboard, nullptr);
    EXPECT_TRUE(WaitFor([&] { return paste->isEnabled(); })) << "Edit > Paste follows the copy";

    // Another place: the unused track's row and bar 3 on the ruler.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(40, (target - 1) * TTrackRoll::RowPixels + 9));
    ASSERT_TRUE(WaitFor([&] { return s.Track(target)->Selected; }));
    const int32_t bar3 = s.TaktArtList->BarToTick(3);
    TBarRoll* ruler = a->Ruler();
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->XOfTick(bar3) + 1, ruler->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return song->TapeView()->GetPlayPosition() == bar3; }));

    Trigger(QStringLiteral("InsertMenu"));
    ASSERT_TRUE(WaitFor([&] { return !s.Track(target)->PartList->Empty(); }));
    const TPart& pasted = *s.Track(target)->PartList->Items(0);
    EXPECT_EQ(pasted.StartTaktNr, 2) << "from bar 3 on";
    EXPECT_EQ(pasted.PartStart, bar3);
    EXPECT_EQ(pasted.TaktNum, sourcePart.TaktNum);
    EXPECT_EQ(NoteOns(pasted), sourceNotes);
    EXPECT_EQ(s.Track(target)->TrackName, s.Track(source)->TrackName + std::to_string(target))
        << "the free slot is named after the copied part's track";
    EXPECT_EQ(Parts(s).size(), before.size() + 1);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PartPasted")).isEmpty());

    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return Parts(s) == before; }));
    EXPECT_TRUE(s.Track(target)->IsUnusedSlot());
}

TEST_F(TGuiTest, PartPaletteSplitsAtTheSongPositionAndAnswersItsOtherTools)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(LayoutsTsn)));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TSequenzerForm* a = Arrangement(song);
    TPartRoll* area = a->PartArea();
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > 10 * TPartRoll::RowPixels; }));
    TTapeSong& s = *song->Song();
    const int source = FirstTrackWithPart(s);
    ASSERT_GT(source, 1);
    const TPart& part = *s.Track(source)->PartList->Items(0);
    ASSERT_GE(part.TaktNum, 2) << "a part of two bars or more to split";
    const int partsBefore = s.Track(source)->PartList->Count();
    const int32_t partEnd = part.PartEnd;

    // The part chosen with a click, the palette opened with a right click.
    const QPoint onPart(4, (source - 1) * TPartRoll::RowPixels + 9);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, onPart);
    ASSERT_TRUE(part.Selected);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, onPart);
    TSeqPartToolDlg* palette = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (palette = a->PartTool()) != nullptr && palette->isVisible(); }));
    for (QPushButton* b : {palette->PTool_SplitBttn, palette->PTool_GeneratorBttn, palette->PTool_HarmoniserBttn})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();

    // The generator and the harmoniser say what the score editor says, in a
    // box that belongs to the palette: a window manager stacks it over the
    // palette, whose tool window would hide a box of the window below.
    const QString notAvailable = QString::fromStdString(GetLangText(12224, "?"));
    for (QPushButton* b : {palette->PTool_GeneratorBttn, palette->PTool_HarmoniserBttn}) {
        QString text;
        QWidget* owner = nullptr;
        AnswerNextDialog(ReadDialog(&text, [&owner](QWidget* dialog) {
            owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
            PressOk()(dialog);
        }));
        ClickButton(b);
        EXPECT_TRUE(text.contains(notAvailable)) << text.toStdString();
        EXPECT_EQ(owner, palette) << b->text().toStdString();
    }
    EXPECT_EQ(s.Track(source)->PartList->Count(), partsBefore);

    // The song position at bar 2 on the ruler, then "Teilen...".
    const int32_t bar2 = s.TaktArtList->BarToTick(part.StartTaktNr + 2);
    TBarRoll* ruler = a->Ruler();
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->XOfTick(bar2) + 1, ruler->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return song->TapeView()->GetPlayPosition() == bar2; }));
    ClickButton(palette->PTool_SplitBttn);
    ASSERT_TRUE(WaitFor([&] { return s.Track(source)->PartList->Count() == partsBefore + 1; }));
    EXPECT_EQ(s.Track(source)->PartList->Items(0)->TaktNum, 1);
    EXPECT_EQ(s.Track(source)->PartList->Items(1)->PartStart, bar2);
    EXPECT_EQ(s.Track(source)->PartList->Items(1)->PartEnd, partEnd);

    // Nothing chosen: the three buttons are grey and read grey.
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        for (const auto& p : *s.Track(nr)->PartList)
            p->Selected = 0;
    a->PartSelectionChanged(false, true, nullptr);
    const QColor caption(0x42, 0x41, 0x3C);
    for (QPushButton* b : {palette->PTool_SplitBttn, palette->PTool_GeneratorBttn, palette->PTool_HarmoniserBttn}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(CaptionColourPixels(*b, caption), 0) << b->text().toStdString();
    }
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PartPaletteGrey")).isEmpty());
}

} // namespace part_paste_gui_test
