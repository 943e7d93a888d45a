// Commands on the marks of the page view: the Delete key deletes what is
// marked in one undo step that gives the song back, and after a note the
// mark walks on to the next note of its track.

#include "HitRig.h"

#include <QTest>

#include "SongSnapshot.h"
#include "actions/UndoAppliers.h"
#include "song/TGraficCollection.h"
#include "song/TMainAttribut.h"
#include "song/TStrCounterColl.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TScoreData.h"

namespace page_view_commands_test {

using namespace hitrig;

namespace {

// The tests put symbols with these codes into the song through the builder and find them again by
// comparing Char, so both sides have to use the same constant.
constexpr uint8_t Forte = 142, Segno = 130;
constexpr int32_t DeleteStepText = 13304;

// The song for the delete cases: a slur, a forte 48 ticks into bar 2 and a segno at the start of
// bar 3. Spots count bars from 0, so the cases reach these bars with 1 and 2.
void Extras(TSongBuilder &b)
{
    AddSlur(b);
    b.PartSymbol(b.BarTick(2) + 48, Forte, 120);
    b.GlobalSymbol(b.BarTick(3), Segno);
}

// Any key with -1.
bool HasNoteOn(TPart &part, int32_t tick, int key)
{
    // The tick is relative to the part, so callers subtract PartStart first. A result of 1 is not
    // enough: the tick handed back in on must also be the one asked for. A part without a note
    // list has no note.
    int32_t on = 0, off = 0;
    return part.Notes && part.Notes->FindNoteStartingAt(tick, key, on, nullptr, off, nullptr) == 1 && on == tick;
}

// Null when no note or more than one is marked, so a caller that checks for null has also checked
// the count. Marks of other kinds are not counted. The cast relies on mkNote objects being
// TMarkedNotenObj.
const TMarkedNotenObj *SingleNoteMark(TScorePageView &v)
{
    const auto notes = v.MarkedObjects().CollectObjectsOfKind(mkNote);
    return notes.size() == 1 ? static_cast<const TMarkedNotenObj *>(notes.front()) : nullptr;
}

} // namespace

// Each case clicks one object on a fresh song, deletes it by key and hands the recorded step to
// the undo and redo cycle. Gone is asked twice: true right after the delete, false once the cycle
// has ended undone.
TEST(PageViewCommands, DeleteTakesTheMarkedObjectAwayInOneStepThatUndoGivesBack)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    struct TCase {
        const char *What;
        int Staff, Bar;
        TSubSelectMode Mode;
        // Takes the rig as an argument because every case builds its own, and looks everything up
        // anew on each call, so no pointer from before the delete or the undo is used.
        std::function<bool(THitRig &)> Gone;
    } cases[] = {
        {"a part symbol", 1, 1, ssm_Symbol,
         [](THitRig &r) {
             const TGraficCollection &g = *r.Song().Track(3)->PartAtBar(2)->Grafics;
             return std::none_of(g.begin(), g.end(), [](const auto &s) { return s->Char == Forte; });
         }},
        {"a global symbol", 0, 2, ssm_GlobalSymbol,
         [](THitRig &r) {
             // The global list may be absent altogether once its symbol is deleted, so a null list
             // counts as gone too.
             const TGraficCollection *g = r.View.Core()->ScoreData()->GlobalGraficList.get();
             return !g || std::none_of(g->begin(), g->end(), [](const auto &s) { return s->Char == Segno; });
         }},
        {"a note", 0, 1, ssm_Noten,
         [](THitRig &r) {
             // The first staff's bar 2 lost one of its four notes.
             TPart &p = *r.Song().Track(2)->PartAtBar(2);
             // Counts the quarters of bar 2 on which some note starts, in ticks relative to the
             // part. With all four notes n is 4; one deleted leaves 3, whichever of them the click
             // hit.
             int n = 0;
             for (int32_t t = 0; t < 4; ++t)
                 n += HasNoteOn(p, r.Rig.Build.BarTick(2) - p.PartStart + t * r.Rig.Build.Quarter(), -1);
             return n < 4;
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig(Extras);
        TScorePageView &v = rig.View;
        const TSpot spot = Spot(rig, 0, c.Staff, c.Bar, c.Mode);
        ASSERT_TRUE(spot.Line);
        // The edit runs inside the cycle, which gets the song and the step the edit returns. The
        // lambda returns a value, so only EXPECT checks can stand in it: a failing ASSERT returns
        // without one.
        const std::string cycle = CheckUndoRedoCycle(
            rig.Song(),
            [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
                ClickAt(rig, spot);
                // The drag is ended before the key arrives, so that Delete meets a plain mark and
                // no mouse action still under way.
                v.EndDrag();
                EXPECT_EQ(v.MarkedObjects().Count(), 1);
                EXPECT_TRUE(v.KeyDown(Qt::Key_Delete, Qt::NoModifier));
                EXPECT_TRUE(c.Gone(rig));
                // Just one step is handed on. None, or a delete split over several, gives null
                // here and also fails the size check after the cycle.
                if (rig.Host.Steps.size() != 1)
                    return nullptr;
                return std::move(rig.Host.Steps.front());
            },
            ProgramUndoAppliers());
        EXPECT_EQ(cycle, "");
        // Moving the step out empties its pointer but leaves the slot in the vector, so the size
        // is still 1 here.
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        // The cycle ends undone: the object is back.
        EXPECT_FALSE(c.Gone(rig));
    }
}

// A false result tells the caller that the view did not use the key. No step may be recorded
// either, or undo would hold an entry that changes nothing.
TEST(PageViewCommands, DeleteWithoutMarksIsLeftToTheWindow)
{
    THitRig rig;
    EXPECT_FALSE(rig.View.KeyDown(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_TRUE(rig.Host.Steps.empty());
}

// Both cases run one after the other on the same song, so the second starts with the first note
// already gone and one step already recorded. The two notes lie far enough apart not to disturb
// each other.
TEST(PageViewCommands, AfterADeletedNoteTheMarkGoesToTheNextNoteOrTheLastOne)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    TPart &part = *rig.Song().Track(2)->PartList->Items(0);
    const int32_t quarter = rig.Rig.Build.Quarter();
    // Bar 9 starts where bar 8 ends, so one quarter before it is the last beat of bar 8.
    const int32_t lastTick = rig.Rig.Build.BarTick(9) - quarter;
    struct TCase {
        const char *What;
        int32_t Tick;     // of the note marked, absolute
        // Compared with the mark's Info.Tick, which is absolute like Tick above. Only the searches
        // in the part need PartStart taken off.
        int32_t NextTick; // of the note marked after the delete
    } cases[] = {
        {"a note in the middle: the next one", rig.Rig.Build.BarTick(2) + quarter, rig.Rig.Build.BarTick(2) + 2 * quarter},
        {"the track's last note: the one before", lastTick, lastTick - quarter},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        // The first case ends with the next note marked. Without this the second delete could take
        // that note along with its own.
        v.UnmarkAll(false);
        int32_t on = 0, off = 0;
        TMidiMsg *msg = nullptr;
        // Any key is accepted here, since only the tick is known. The key found is copied at once,
        // because the message belongs to the note about to be deleted and the later check needs
        // the key.
        ASSERT_EQ(part.Notes->FindNoteStartingAt(c.Tick - part.PartStart, -1, on, &msg, off, nullptr), 1);
        const uint8_t key = msg->Data1;
        ASSERT_TRUE(v.MarkNoteAt(2, part, key, quarter, c.Tick - part.PartStart));
        // Steps pile up over the cases, so the count is compared with the one before: 0 to 1 in
        // the first case, 1 to 2 in the second.
        const std::size_t steps = rig.Host.Steps.size();
        v.DeleteMarked();
        EXPECT_FALSE(HasNoteOn(part, c.Tick - part.PartStart, key));
        ASSERT_EQ(rig.Host.Steps.size(), steps + 1);
        EXPECT_EQ(rig.Host.Steps.back()->DescriptionId, DeleteStepText);
        const TMarkedNotenObj *mark = SingleNoteMark(v);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->Info.Tick, c.NextTick);
        // The mark has to refer to a real note of the song, and that note must carry the flag
        // itself.
        ASSERT_NE(mark->Info.Note.Get(), nullptr);
        EXPECT_EQ(mark->Info.Note.Get()->Marked, 1) << "the next note is drawn marked";
    }
}

// The slur's end note deleted: its start note loses the slur in every
// layout, the last of the song's layouts too (here the only one).
TEST(PageViewCommands, ADeletedNoteTakesTheSlursThatReachItAlong)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    THitRig rig(AddSlur);
    TScorePageView &v = rig.View;
    TPart &part = *rig.Song().Track(3)->PartAtBar(2);
    // Both ticks are relative to the part: the slur starts on the first beat of bar 2 with key 62
    // and ends two quarters later, on the third beat, with key 64.
    const int32_t start = rig.Rig.Build.BarTick(2) - part.PartStart, end = start + 2 * rig.Rig.Build.Quarter();
    // Searches for the start note on every call, as delete and undo may change what hangs on it. A
    // missing note, a note without attributes and one without a slur start all give false.
    auto startSlur = [&] {
        int32_t on = 0, off = 0;
        TMidiMsg *msg = nullptr;
        part.Notes->FindNoteStartingAt(start, 62, on, &msg, off, nullptr);
        return msg && msg->Attributes && msg->Attributes->FindForPart(0, atSlurStart);
    };
    // Without a slur at the outset the check after the delete would pass for nothing.
    ASSERT_TRUE(startSlur());
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            EXPECT_TRUE(v.MarkNoteAt(3, part, 64, rig.Rig.Build.Quarter(), end));
            v.DeleteMarked();
            EXPECT_FALSE(startSlur());
            return rig.Host.Steps.empty() ? nullptr : std::move(rig.Host.Steps.front());
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_TRUE(startSlur()) << "undo gives the slur back";
}

// A marked part symbol grabbed and dragged a beat later and lower: one
// step that moves it (or with Ctrl copies it) and that undo takes back.
TEST(PageViewCommands, ADraggedSymbolMovesOrCopiesByTheTicksAndHeightOfTheDrag)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    const struct {
        const char *What;
        // Only the release carries the modifier; press and moves go without it. So Ctrl at the
        // drop alone decides between one forte afterwards and two.
        Qt::KeyboardModifiers AtRelease;
        int Count;
    } cases[] = {{"a move", Qt::NoModifier, 1}, {"a copy with Ctrl", Qt::ControlModifier, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig([](TSongBuilder &b) { b.PartSymbol(b.BarTick(2) + 48, Forte, 120); });
        TScorePageView &v = rig.View;
        // Pixel positions depend on the zoom, so it is set before any of them is worked out.
        v.ZoomIn();
        TPart &part = *rig.Song().Track(3)->PartAtBar(2);
        // The pointers belong to the part's list and hold only until the next edit, so the list is
        // gathered again each time and the old tick and height are kept as plain numbers.
        auto fortes = [&] {
            std::vector<const TGraficCharCounter *> out;
            for (const auto &g : *part.Grafics)
                if (g->Char == Forte)
                    out.push_back(g.get());
            return out;
        };
        const TSpot spot = Spot(rig, 0, 1, 1, ssm_Symbol);
        const QPoint on = PixelOn(rig, spot, ssm_Symbol);
        const int32_t tickBefore = fortes().front()->Tick, yBefore = fortes().front()->yPos;
        const int32_t quarter = rig.Rig.Build.Quarter();
        const std::string cycle = CheckUndoRedoCycle(
            rig.Song(),
            [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
                // The click only marks the symbol. The second press, on the symbol now marked, is
                // what takes hold of it for the drag.
                QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, on);
                EXPECT_EQ(v.MarkedObjects().Count(), 1);
                // Two quarters to the right (the bar's spacing points), a
                // little lower.
                const QPoint to = on + QPoint(int((spot.Bar->BarRect.Right - spot.Bar->BarRect.Left) *
                                                  v.NoteSizeZoom() * v.Zoom() / 2),
                                              8);
                QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, on);
                QTest::mouseMove(&v, (on + to) / 2, -1);
                QTest::mouseMove(&v, to, -1);
                QTest::mouseRelease(&v, Qt::LeftButton, c.AtRelease, to);
                EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
                const auto after = fortes();
                EXPECT_EQ(int(after.size()), c.Count);
                // One match is enough, because a copy leaves the original in its old place. The
                // drag covers about two quarters but only one is demanded, which leaves room for
                // uneven spacing in the bar.
                EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const TGraficCharCounter *g) {
                    return g->Tick >= tickBefore + quarter && g->yPos > yBefore;
                })) << "one lies later and lower";
                return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
            },
            ProgramUndoAppliers());
        EXPECT_EQ(cycle, "");
        // Undo has to remove the copy in the Ctrl case and put the symbol back in the other; both
        // end with a single forte at the old tick.
        ASSERT_EQ(fortes().size(), 1u);
        EXPECT_EQ(fortes().front()->Tick, tickBefore);
    }
}

// A chord dragged to a later beat: inserted there, gone here, in one step.
TEST(PageViewCommands, ADraggedChordMovesToTheDropsTick)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    THitRig rig([](TSongBuilder &b) { b.ChordSymbol(b.BarTick(2), "Am"); });
    TScorePageView &v = rig.View;
    v.ZoomIn();
    std::optional<TSpot> found = FindSpot(rig, 0, 0, 1, ssm_Chord);
    if (!found)
        GTEST_SKIP() << "the chord row is not hit on this layout";
    // The middle of the chord: the corners and edges of its mark are
    // handles that resize.
    TPart *part = rig.Song().Track(found->Staff->Track)->PartAtBar(found->Bar->BarNumber);
    auto chordAt = [&](QPoint at) {
        return v.HitTestStaffAt(*found->Line, 0, *found->Bar, *found->Staff, part, at.x(), at.y()) == ssm_Chord;
    };
    // Walks right and then down, a page unit at a time, until the hit test leaves the chord. From
    // (100, 50) to a far corner at (140, 62) the grab point becomes (120, 56).
    QPoint far = found->At;
    while (chordAt(far + QPoint(1, 0)))
        far.rx() += 1;
    while (chordAt(far + QPoint(0, 1)))
        far.ry() += 1;
    found->At = (found->At + far) / 2;
    const QPoint on = PixelOf(v, found->At);
    // Turning page units into pixels rounds, so the pixel is turned back and tested again to be
    // sure that it still hits the chord.
    ASSERT_TRUE(chordAt(v.PagePoint(on)));
    TStrCounterColl &chords = *rig.Song().ChordList;
    const int32_t before = chords.Items(0)->Tick;
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, on);
            const QPoint to =
                on + QPoint(int((found->Bar->BarRect.Right - found->Bar->BarRect.Left) * v.NoteSizeZoom() * v.Zoom() / 2), 0);
            QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, on);
            QTest::mouseMove(&v, to, -1);
            QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, to);
            // A count of 1 with a later tick shows a move: a copy would leave two chords, a plain
            // delete none.
            EXPECT_EQ(chords.Count(), 1);
            EXPECT_GT(chords.Items(0)->Tick, before);
            return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_EQ(chords.Items(0)->Tick, before);
}
// A chord's record keeps it in its entries, not as a sub-record: the
// delete must still hand it up.
TEST(PageViewCommands, ADeletedChordComesBackWithUndo)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    THitRig rig([](TSongBuilder &b) { b.ChordSymbol(b.BarTick(2), "Am"); });
    TScorePageView &v = rig.View;
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Chord);
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            ClickAt(rig, spot);
            v.EndDrag();
            v.DeleteMarked();
            EXPECT_EQ(rig.Song().ChordList->Count(), 0);
            return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
}

// A rubber band over notes and a chord symbol frames the marks with group
// handles; Delete takes the frame and its handles away with the marks, and
// the view shows the page as it is drawn there.
TEST(PageViewCommands, DeletedMarksTakeTheirFrameAndHandlesAlong)
{
    THitRig rig([](TSongBuilder &b) { b.ChordSymbol(b.BarTick(2), "Am"); });
    TScorePageView &v = rig.View;
    v.ZoomIn();
    const TSpot chord = Spot(rig, 0, 0, 1, ssm_Chord);
    // The bar's edge is scaled by the note size and counted from the line's left. Ten units less
    // keep the band's end inside the bar.
    const int32_t right = chord.Line->Left + int32_t(chord.Bar->BarRect.Right * v.NoteSizeZoom()) - 10;
    const QPoint from = PixelOf(v, {chord.At.x() - 15, chord.At.y() - 30});
    const QPoint to = PixelOf(v, {right, chord.Staff->StaffBottom});
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&v, (from + to) / 2, -1);
    QTest::mouseMove(&v, to, -1);
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, to);
    const TMarkedList &marks = v.MarkedObjects();
    ASSERT_TRUE(marks.HasKind(mkChord));
    ASSERT_TRUE(marks.HasKind(mkNote));
    ASSERT_TRUE(marks.BoundsActive);
    // Grabbing paints the view, so the screen values read next belong to the frame as it is drawn.
    // They are copied into a rectangle because marks is a live reference that the delete changes.
    v.grab();
    const QRect frame(marks.ScreenX, marks.ScreenY, marks.ScreenWidth, marks.ScreenHeight);
    EXPECT_TRUE(v.KeyDown(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_EQ(rig.Song().ChordList->Count(), 0);
    EXPECT_FALSE(marks.BoundsActive);
    // Where the handles stood the view shows the page's own pixels (the bar
    // the band's press selected lets its highlight go first).
    v.ClearBarSelection(true);
    const QImage shown = v.grab().toImage();
    const QImage &page = v.PageImage();
    shown.save(QStringLiteral(MV_BINARY_DIR "/page_view_deleted_marks.png"));
    page.save(QStringLiteral(MV_BINARY_DIR "/page_view_deleted_marks_page.png"));
    // Compares a square of 5 by 5 pixels around each corner of the old frame, where a handle left
    // behind would differ from the page. Points outside the page image are skipped.
    for (const QPoint corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = corner + QPoint(dx, dy);
                if (page.rect().contains(p)) {
                    EXPECT_EQ(shown.pixel(p), page.pixel(p)) << p.x() << "," << p.y();
                }
            }
}

// A marked drawing of the page goes with Delete in one step that undo
// gives back.
TEST(PageViewCommands, DeleteTakesAMarkedPageDrawingAway)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    THitRig rig;
    TScorePageView &v = rig.View;
    TFreeDrawList &drawings = *rig.Page().FreeDrawList;
    auto box = std::make_unique<TFreeDrawPaintBoxObject>();
    box->x = 1200, box->y = 400, box->w = 800, box->h = 400;
    // The plain pointer is taken before the list becomes the owner of the box. It serves only to
    // mark the drawing and is not used after the delete.
    TFreeDrawMainObject *object = box.get();
    drawings.AddObject(std::move(box));
    // Counted with the new box already in the list, so the delete must give one less and the undo
    // this same number.
    const int count = drawings.Count();
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            v.MarkedObjects().ToggleFreeObject(object, false);
            EXPECT_TRUE(v.KeyDown(Qt::Key_Delete, Qt::NoModifier));
            EXPECT_EQ(drawings.Count(), count - 1);
            EXPECT_FALSE(v.MarkedObjects().HasMarks());
            return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_EQ(drawings.Count(), count);
}

} // namespace page_view_commands_test
