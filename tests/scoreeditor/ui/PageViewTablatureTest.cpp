// Note entry on an accordion tablature staff: a place on the staff is the
// written note of a button; the staff step chooses the row within the row
// group, the tab tool the group, the bellows tool the key that sounds.  A
// marked note dragged up or down moves by buttons, not semitones.

#include "HitRig.h"

#include "SongSnapshot.h"
#include "actions/UndoAppliers.h"
#include "scoreeditor/ui/NotePositions.h"
#include "scorelayout/THarmonicaLayout.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TMainAttribut.h"
#include "song/TMidiCounterColl.h"

#include <QTest>

#include <map>

namespace page_view_tablature_test {

using namespace hitrig;

namespace {

constexpr int TabTrack = 3;
constexpr int QuarterTool = 8;
constexpr int PushTool = 1, PullTool = 2;
constexpr int FirstGroupTool = 1, SecondGroupTool = 2;

// The position value of a written note's staff step (the middle of the
// step's range; 10 units a step, 70 an octave, written one octave up).
int32_t PositionOf(int written)
{
    static const int stepOf[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    return (written / 12 + 1) * notepos::OctaveUnits + stepOf[written % 12] * notepos::StepUnits + 5;
}

// Buttons written on the staff as the written-note table has them: 64
// (row 2), 65 (rows 1 and 3), 67 (row 2), 69 (row 1), 71 (row 2) and 64 in
// row 4; the keys are the test's own.  The staff's notes 62, 64 and 65 are
// pull buttons.
std::unique_ptr<THarmonicaLayout> TestButtons()
{
    auto b = std::make_unique<THarmonicaLayout>("Test");
    b->nDiskantRow = 4;
    b->Druck[1][6] = 60, b->Zug[1][6] = 62; // written 65
    b->Zug[1][7] = 65;                      // written 69, no push key
    b->Druck[2][5] = 61, b->Zug[2][5] = 64; // written 64
    b->Zug[2][6] = 67;                      // written 67
    b->Zug[2][7] = 69;                      // written 71
    b->Druck[3][5] = 70, b->Zug[3][5] = 72; // written 65
    b->Druck[4][4] = 74, b->Zug[4][4] = 76; // written 64
    b->RowButtonCount = {0, 7, 7, 5, 4, 0};
    return b;
}

struct TTabRig : THitRig {
    explicit TTabRig(bool buttons = true)
    {
        RegisterUndoAppliers(ProgramUndoAppliers());
        TPrintTrackObject &staff = Staff();
        staff.KeyType = KeyTypeAccordion;
        if (buttons)
            staff.HarmonicaLayout = TestButtons();
        View.RelayoutScore();
        View.ZoomIn();
    }
    TPrintTrackObject &Staff()
    {
        return *View.Core()->ScoreData()->PrintSection->PrintTrackList->FindTrack(TabTrack);
    }
};

const TNotenAttribut *NoteAttributeAt(TPart &part, int32_t tick, int key)
{
    int32_t on = 0, off = 0;
    TMidiMsg *msg = nullptr;
    if (!part.Notes || part.Notes->FindNoteStartingAt(tick, key, on, &msg, off, nullptr) != 1 || !msg)
        return nullptr;
    return msg->Attributes ? msg->Attributes->FindNoteAttribute(0) : nullptr;
}

bool HasNote(TPart &part, int32_t tick, int key)
{
    int32_t on = 0, off = 0;
    return part.Notes && part.Notes->FindNoteStartingAt(tick, key, on, nullptr, off, nullptr) == 1 && on == tick;
}

} // namespace

TEST(PageViewTablature, APositionIsTheKeyOfTheButtonWrittenThere)
{
    const struct {
        const char *What;
        int Written;
        int Bellows, Group;
        bool WithButtons;
        int Key, Row0;
    } cases[] = {
        {"row 1 pulled", 65, PullTool, FirstGroupTool, true, 62, 0},
        {"row 1 pushed", 65, PushTool, FirstGroupTool, true, 60, 0},
        {"a step lower: row 2", 64, PushTool, FirstGroupTool, true, 61, 1},
        {"row 2 pulled", 67, PullTool, FirstGroupTool, true, 67, 1},
        {"the second group: row 3", 65, PushTool, SecondGroupTool, true, 70, 2},
        {"the second group: row 4", 64, PullTool, SecondGroupTool, true, 76, 3},
        {"a push key the button lacks", 69, PushTool, FirstGroupTool, true, -1, 0},
        {"no button written there", 72, PullTool, FirstGroupTool, true, -1, 0},
        {"a staff without buttons: the written note", 72, PushTool, FirstGroupTool, false, 72, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TTabRig rig(c.WithButtons);
        TScorePageView &v = rig.View;
        v.SetPushPull(c.Bellows);
        v.SetTabMark(c.Group);
        EXPECT_EQ(v.PositionToTabKey(PositionOf(c.Written), rig.Staff()), c.Key);
        if (c.Key >= 0 && c.WithButtons) {
            EXPECT_EQ(v.PlayInfo().PushPull, c.Bellows == PushTool);
            EXPECT_EQ(v.PlayInfo().Tab, c.Row0);
        }
    }
}

// A click on the tablature puts the button's key in, with its bellows
// direction and row, so that it is drawn where it was placed.
TEST(PageViewTablature, AClickPlacesTheButtonUnderThePointer)
{
    TTabRig rig;
    TScorePageView &v = rig.View;
    v.SetNoteValue(QuarterTool, false);
    v.SetPushPull(PushTool);
    v.SetTabMark(FirstGroupTool);
    const TSpot spot = Spot(rig, 0, 1, 1, ssm_Noten);
    TPart &part = *rig.Song().Track(TabTrack)->PartAtBar(spot.Bar->BarNumber);
    const int32_t tick = v.EditRecord().Tick - part.PartStart;
    const int32_t clefBase = notepos::ClefBase(KeyTypeAccordion);
    const int32_t y = spot.Staff->FirstLine + RoundHalfEven((clefBase - PositionOf(64)) * v.NoteSizeZoom());
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, {spot.At.x(), y}));
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    ASSERT_TRUE(HasNote(part, tick, 61)) << "row 2's push key of the button written at 64";
    const TNotenAttribut *a = NoteAttributeAt(part, tick, 61);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ChgPress, 1);
    EXPECT_EQ(a->GetTabField(), 1);
    v.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_tablature_entry.png"));
}

// Dragged a staff step up, a marked pull button goes to the next button on
// the staff, whatever the semitones between their keys; with Ctrl the old
// one stays.
TEST(PageViewTablature, APitchDragMovesTheMarkedNoteByButtons)
{
    const struct {
        const char *What;
        Qt::KeyboardModifiers AtRelease;
    } cases[] = {{"a move", Qt::NoModifier}, {"a copy", Qt::ControlModifier}};
    // The next button up from each of the staff's pull keys: up the staff
    // a key may even be lower.
    const std::map<int, int> nextUp = {{62, 67}, {64, 62}, {65, 69}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TTabRig rig;
        TScorePageView &v = rig.View;
        const TSpot spot = Spot(rig, 0, 1, 1, ssm_Noten);
        const int key = v.EditRecord().Key;
        ASSERT_TRUE(nextUp.count(key)) << "grabbed " << key;
        TPart &part = *rig.Song().Track(TabTrack)->PartAtBar(spot.Bar->BarNumber);
        const int32_t tick = v.EditRecord().Tick - part.PartStart;
        const QPoint on = PixelOn(rig, spot, ssm_Noten);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, on);
        ASSERT_EQ(v.MarkedObjects().Count(), 1);
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, on);
        // One staff step above the button's written note.
        int row0 = 0, head = 0;
        bool push = false;
        const int written = rig.Staff().HarmonicaLayout->KeyToButton(key, row0, head, push);
        const int32_t clefBase = notepos::ClefBase(KeyTypeAccordion);
        const int32_t above = PositionOf(written) + notepos::StepUnits;
        const int32_t y = spot.Staff->FirstLine + RoundHalfEven((clefBase - above) * v.NoteSizeZoom());
        const QPoint to = PixelOf(v, {spot.At.x(), y});
        QTest::mouseMove(&v, (on + to) / 2, -1);
        QTest::mouseMove(&v, to, -1);
        ASSERT_TRUE(v.PitchDragging());
        EXPECT_EQ(v.PlayInfo().Key, nextUp.at(key)) << "the next button sounds";
        QTest::mouseRelease(&v, Qt::LeftButton, c.AtRelease, to);
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        EXPECT_TRUE(HasNote(part, tick, nextUp.at(key)));
        EXPECT_EQ(HasNote(part, tick, key), c.AtRelease.testFlag(Qt::ControlModifier));
    }
}

} // namespace page_view_tablature_test
