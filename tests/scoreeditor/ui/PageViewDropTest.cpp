// Marked symbols, lyrics and staff texts dragged onto another staff in the
// page view: the release puts them on the staff under the pointer (with
// Ctrl a copy stays behind) as one undo step; onto a staff whose track has
// no part there a part's object goes nowhere and stays where it was.

#include "HitRig.h"

#include "SongSnapshot.h"
#include "actions/UndoAppliers.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"
#include "song/TStrCounterColl.h"

#include <QTest>

namespace page_view_drop_test {

using namespace hitrig;

namespace {

constexpr uint8_t MezzoForte = 143;
// Tracks 2 and 3 play in every bar; track 4 has a part only in bars 5-6.
constexpr int TopTrack = 2, LowerTrack = 3, ShortTrack = 4;
constexpr int TopStaff = 0, LowerStaff = 1, ShortStaff = 2;

struct TDropRig : THitRig {
    TDropRig()
        : THitRig([](TSongBuilder &b) {
              b.PartSymbol(b.BarTick(2), MezzoForte, 100);
              b.Verse(b.BarTick(2), 1, "Halleluja");
              b.Track(ShortTrack, "Short").Part(5, 2).Note(b.BarTick(5), b.Quarter(), 67);
          })
    {
        RegisterUndoAppliers(ProgramUndoAppliers());
        TPrintTrackList &staves = *View.Core()->ScoreData()->PrintSection->PrintTrackList;
        for (int track : {TopTrack, LowerTrack, ShortTrack})
            staves.FindTrack(track)->Strophen = true;
        staves.FindTrack(LowerTrack)->FreeTrackTextList->Add(TStrCounter::Create(Rig.Build.BarTick(2), false, 0, -30, "dolce"));
        View.RelayoutScore();
        View.ZoomIn();
    }
    TPrintTrackObject &Staff(int track)
    {
        return *View.Core()->ScoreData()->PrintSection->PrintTrackList->FindTrack(track);
    }
    TPart &PartAt(int track, int32_t bar) { return *Song().Track(track)->PartAtBar(bar); }
};

int Symbols(TDropRig &rig, int track) { return rig.PartAt(track, 2).Grafics->Count(); }
int Lyrics(TDropRig &rig, int track) { return rig.PartAt(track, 2).Lyrics->Count(); }
int StaffTexts(TDropRig &rig, int track) { return rig.Staff(track).FreeTrackTextList->Count(); }

// Marks the object, grabs it and lets it go on the middle line of the
// other staff.
void DragToStaff(TDropRig &rig, const TSpot &spot, TSubSelectMode kind, int staff, Qt::KeyboardModifiers atRelease)
{
    TScorePageView &v = rig.View;
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOn(rig, spot, kind));
    ASSERT_EQ(v.MarkedObjects().Count(), 1);
    // The object itself is grabbed, away from the handles of its frame.
    const int line = rig.Page().Lines->IndexOf(spot.Line);
    TPart *part = rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
    std::optional<QPoint> on;
    const QPoint base = PixelOf(v, spot.At);
    for (int dy = -2; dy <= 30 && !on; ++dy)
        for (int dx = -2; dx <= 30 && !on; ++dx) {
            const QPoint at = v.PagePoint(base + QPoint(dx, dy));
            if (v.HitTestStaffAt(*spot.Line, line, *spot.Bar, *spot.Staff, part, at.x(), at.y()) == kind &&
                v.MarkedObjects().HitTestHandles(at.x(), at.y(), v.HandleTolerance(), false) == 0)
                on = base + QPoint(dx, dy);
        }
    ASSERT_TRUE(on.has_value()) << "no pixel on the object away from its handles";
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, *on);
    ASSERT_EQ(v.ScreenWorkMode(), swm_MoveMode);
    ASSERT_EQ(v.DragKind(), 29) << "a move, not a resize";
    const TPageLineTrackObject &target = *spot.Line->Staves[staff];
    const QPoint pressAt = v.PagePoint(*on);
    const QPoint to = PixelOf(v, {pressAt.x(), target.FirstLine + RoundHalfEven(40 * v.NoteSizeZoom())});
    QTest::mouseMove(&v, (*on + to) / 2, -1);
    QTest::mouseMove(&v, to, -1);
    QTest::mouseRelease(&v, Qt::LeftButton, atRelease, to);
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
}

} // namespace

TEST(PageViewDrop, MarkedObjectsGoToTheStaffUnderThePointerInOneUndoStep)
{
    const struct {
        const char *What;
        TSubSelectMode Kind;
        std::function<int(TDropRig &, int)> Count;
        Qt::KeyboardModifiers AtRelease;
    } cases[] = {
        {"a dynamic moved", ssm_Symbol, Symbols, Qt::NoModifier},
        {"a dynamic copied", ssm_Symbol, Symbols, Qt::ControlModifier},
        {"a lyric moved", ssm_Lyric, Lyrics, Qt::NoModifier},
        {"a lyric copied", ssm_Lyric, Lyrics, Qt::ControlModifier},
        {"a staff text moved", ssm_TrackText, StaffTexts, Qt::NoModifier},
        {"a staff text copied", ssm_TrackText, StaffTexts, Qt::ControlModifier},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TDropRig rig;
        const TSpot spot = Spot(rig, 0, LowerStaff, 1, c.Kind);
        ASSERT_EQ(c.Count(rig, LowerTrack), 1);
        ASSERT_EQ(c.Count(rig, TopTrack), 0);
        const bool copy = c.AtRelease.testFlag(Qt::ControlModifier);
        const std::string cycle = CheckUndoRedoCycle(
            rig.Song(),
            [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
                DragToStaff(rig, spot, c.Kind, TopStaff, c.AtRelease);
                EXPECT_EQ(c.Count(rig, TopTrack), 1) << "on the staff under the pointer";
                EXPECT_EQ(c.Count(rig, LowerTrack), copy ? 1 : 0);
                return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
            },
            ProgramUndoAppliers());
        EXPECT_EQ(cycle, "");
        EXPECT_EQ(c.Count(rig, LowerTrack), 1) << "the cycle ends undone";
        EXPECT_EQ(c.Count(rig, TopTrack), 0);
    }
}

// Track 4 has no part in bar 2: a dynamic or lyric dropped there has no
// list to go to and stays; a staff text belongs to the staff and goes.
TEST(PageViewDrop, APartsObjectDroppedWhereTheTrackHasNoPartStays)
{
    const struct {
        const char *What;
        TSubSelectMode Kind;
        std::function<int(TDropRig &, int)> Count;
        bool Goes;
    } cases[] = {
        {"a dynamic", ssm_Symbol, Symbols, false},
        {"a lyric", ssm_Lyric, Lyrics, false},
        {"a staff text", ssm_TrackText, StaffTexts, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TDropRig rig;
        const TSpot spot = Spot(rig, 0, LowerStaff, 1, c.Kind);
        const int shortTexts = StaffTexts(rig, ShortTrack);
        DragToStaff(rig, spot, c.Kind, ShortStaff, Qt::NoModifier);
        EXPECT_EQ(c.Count(rig, LowerTrack), c.Goes ? 0 : 1);
        EXPECT_EQ(rig.Host.Steps.size(), c.Goes ? 1u : 0u);
        EXPECT_EQ(StaffTexts(rig, ShortTrack), shortTexts + (c.Goes ? 1 : 0));
        EXPECT_EQ(Symbols(rig, TopTrack) + Lyrics(rig, TopTrack), 0) << "nothing lands on another staff";
    }
}

} // namespace page_view_drop_test
