// The line view over a built song: it shows every bar of the song while
// bound and gives the layout its own bar ranges back on every way out, it
// scrolls by bars and staves, zooms within its table, turns with the play
// position, draws its ruler by meter and grid, and places a note with the
// mouse as one undo step at velocity 100, merged with the notes of its
// key that it overlaps.

#include "DrawnVoiceSlots.h"
#include "FakeScoreHost.h"
#include "SongSnapshot.h"

#include <gtest/gtest.h>
#include "songfiles/SongLayouts.h"

#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPageList.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTickerResolution.h"

#include <QTest>

namespace line_editor_test {

namespace {

struct TLineRig {
    explicit TLineRig(int32_t bars = 24, int tracks = 2) : Song(bars, tracks)
    {
        View.resize(900, 300);
        View.SetSongAndLayout(&Song.Song(), 0, 0);
    }
    TScoreData &Layout() { return *GetScoreData(Song.Song(), 0); }
    TLayoutSong Song;
    TFakeHost Host;
    TLineEditor View{nullptr, Host};
};

int NoteCount(TTapeSong &song)
{
    int n = 0;
    for (int t = 1; t <= TrackSlotCount; ++t)
        if (TTrackHeader *track = song.Track(t))
            for (const auto &part : *track->PartList)
                n += part->Notes->Count();
    return n;
}

// A pixel on the first staff, inside the view's second shown bar.
QPoint OnFirstStaff(const TLineEditor &v)
{
    const TPageLineObject &line = *v.Line();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const TPageLineTrackObject &staff = *line.Staves[0];
    const int32_t x = bar.XStart + bar.TotalWidth / 2;
    const int32_t y = staff.FirstLine + 20;
    const int sy = int(v.ScrollUnits().y() * v.Scale());
    return {int(x * v.Scale()) + 1, int(y * v.Scale()) - sy + 1};
}

} // namespace

TEST(LineEditor, WhileBoundTheLayoutShowsTheSongAndEveryWayOutGivesItsRangesBack)
{
    TLineRig rig;
    TScoreData &layout = rig.Layout();
    rig.View.RestoreLayoutFields();
    // A layout of bars 3-10 only.
    layout.FieldList->SetSingleRange(2, 8);
    TFieldCollection *own = layout.FieldList.get();
    rig.View.SetSongAndLayout(&rig.Song.Song(), 0, 0);
    ASSERT_TRUE(rig.View.Bound());
    EXPECT_NE(layout.FieldList.get(), own);
    EXPECT_EQ(layout.FieldList->FirstSongBar(), 0);
    EXPECT_GE(layout.FieldList->TotalBarCount(), 24);
    EXPECT_GT(rig.View.Line()->BarCount(), 1);

    // Rebinding, unbinding and the view's end each give the ranges back.
    rig.View.SetSongAndLayout(&rig.Song.Song(), 0, 0);
    rig.View.SetSongAndLayout(nullptr, 0, 0);
    EXPECT_EQ(layout.FieldList.get(), own);
    EXPECT_EQ(layout.FieldList->FirstSongBar(), 2) << "not the view's range from bar 0";
    EXPECT_EQ(layout.CurrentPage, nullptr);
    {
        TFakeHost host;
        TLineEditor other(nullptr, host);
        other.resize(600, 200);
        other.SetSongAndLayout(&rig.Song.Song(), 0, 0);
        EXPECT_NE(layout.FieldList.get(), own);
    }
    EXPECT_EQ(layout.FieldList.get(), own);
    EXPECT_EQ(layout.FieldList->FirstSongBar(), 2);
}

TEST(LineEditor, ASongWithoutPartsShowsOneHundredTwentyBars)
{
    TLayoutSong song(4, 1);
    for (const auto &part : *song.Song().Track(2)->PartList)
        (void)part;
    song.Song().Track(2)->PartList->ExtractAll();
    TFakeHost host;
    TLineEditor view(nullptr, host);
    view.resize(600, 200);
    view.SetSongAndLayout(&song.Song(), 0, 0);
    EXPECT_EQ(view.TotalBars(), TLineEditor::EmptySongBars);
}

TEST(LineEditor, ScrollsByBarsAndStavesAndZoomStaysInItsTable)
{
    TLineRig rig;
    TLineEditor &v = rig.View;
    const int shown = v.Line()->BarCount();
    v.SetFirstBar(3);
    EXPECT_EQ(v.FirstShownBar(), 4);
    EXPECT_EQ(v.Line()->FirstBar, 4);
    EXPECT_EQ(v.ShownEndBar(), 4 + v.Line()->BarCount());
    v.SetTopStaff(1);
    EXPECT_EQ(v.TopStaffRow(), 1);
    EXPECT_EQ(v.ScrollUnits().y(), v.Line()->Staves[1]->Offset);
    EXPECT_GT(v.ScrollUnits().y(), 0);

    for (int i = 0; i < 6; ++i)
        v.ZoomIn();
    EXPECT_EQ(v.ZoomIndex(), 4);
    EXPECT_DOUBLE_EQ(v.Scale(), 0.7);
    EXPECT_LT(v.Line()->BarCount(), shown) << "a larger scale shows fewer bars";
    for (int i = 0; i < 6; ++i)
        v.ZoomOut();
    EXPECT_EQ(v.ZoomIndex(), 0);
    EXPECT_DOUBLE_EQ(v.Scale(), 0.2);
    // A stored index outside the table gives the second step.
    EXPECT_EQ(TLineEditor::ValidZoomIndex(-1), 1);
    EXPECT_EQ(TLineEditor::ValidZoomIndex(5), 1);
    EXPECT_EQ(TLineEditor::ValidZoomIndex(4), 4);
}

TEST(LineEditor, ThePlayPositionTurnsTheViewInTheLastQuarterAndOutsideTheShownBars)
{
    TLineRig rig;
    TLineEditor &v = rig.View;
    const int32_t quarter = TickerResolution().Quarter;
    const int32_t end = v.ShownLastTick();
    const int32_t endBar = v.ShownEndBar();
    v.FollowPosition(end - quarter - 10, true);
    EXPECT_EQ(v.FirstShownBar(), 1) << "before the last quarter the view stays";
    v.FollowPosition(end - quarter / 2, true);
    EXPECT_EQ(v.FirstShownBar(), endBar - 1) << "the bar of the position comes first";
    v.FollowPosition(0, false);
    EXPECT_EQ(v.FirstShownBar(), 1) << "a position before the shown bars turns back";
}

TEST(LineEditor, RulerLongMarksByMeterAndGrid)
{
    const TTickerResolution &r = TickerResolution();
    const struct {
        int Numerator, Denominator;
        int32_t Grid;
        int Step;
    } cases[] = {
        {6, 8, r.Sixteenth, 6}, {6, 8, r.Eighth, 3}, {12, 8, r.ThirtySecond, 4}, {9, 8, r.Quarter, 5},
        {4, 4, r.Eighth, 2},    {4, 4, r.Quarter, 1}, {3, 4, r.QuarterTriplet, 1}, {4, 4, r.Sixteenth, 4},
        {2, 2, r.ThirtySecond, 4}, {4, 4, r.EighthTriplet, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TLineEditor::RulerLongMarkStep(c.Numerator, c.Denominator, c.Grid), c.Step)
            << c.Numerator << "/" << c.Denominator << " grid " << c.Grid;
}

TEST(LineEditor, TheNoteToolPlacesANoteAsOneStepAtVelocityHundred)
{
    TLineRig rig;
    TLineEditor &v = rig.View;
    v.SetNoteValue(8, false);
    v.SetWorkMode(swm_InsertMode);
    const int before = NoteCount(rig.Song.Song());
    const QPoint at = OnFirstStaff(v);
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(NoteCount(rig.Song.Song()), before + 1);
    EXPECT_EQ(v.PlayInfo().Velocity, TLineEditor::DefaultVelocity);
    EXPECT_TRUE(v.Bound()) << "the line was built anew with the note";
    v.Render().save(QStringLiteral(MV_BINARY_DIR "/line_view_note.png"));

    // A click in the ruler moves the song position and places nothing.
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, QPoint(at.x(), 5));
    EXPECT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(NoteCount(rig.Song.Song()), before + 1);
}

// Placing a note lays the line out anew, with new staff and bar records:
// the staff and bar the view keeps as current are the new records of the
// same staff and bar, so that what reads them next (a step press, the bar
// cursor, the next placed note) reads no freed record.
TEST(LineEditor, TheCurrentStaffAndBarAfterAPlacedNoteAreTheNewLinesRecords)
{
    TLineRig rig;
    TLineEditor &v = rig.View;
    v.SetNoteValue(8, false);
    v.SetWorkMode(swm_InsertMode);
    const QPoint at = OnFirstStaff(v);
    QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_NE(v.CurBar(), nullptr);
    const int32_t barNumber = v.CurBar()->BarNumber;
    const TPrintTrackObject *printTrack = v.CurStaff()->PrintTrack;
    QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    ASSERT_EQ(v.CurLine(), v.Line());
    ASSERT_NE(v.CurBar(), nullptr);
    ASSERT_NE(v.CurStaff(), nullptr);
    EXPECT_GE(v.Line()->BarInfos->IndexOf(v.CurBar()), 0) << "a bar of the new line";
    EXPECT_GE(v.Line()->Staves.IndexOf(v.CurStaff()), 0) << "a staff of the new line";
    EXPECT_EQ(v.CurBar()->BarNumber, barNumber);
    EXPECT_EQ(v.CurStaff()->PrintTrack, printTrack);

    // Scrolled so far that the bar is no longer shown: no current bar.
    v.SetFirstBar(barNumber + 2);
    EXPECT_EQ(v.CurBar(), nullptr);
    EXPECT_EQ(v.CurStaff(), nullptr);
    EXPECT_EQ(v.CurLine(), v.Line());
}

// A note placed with voice 2, 4 or 5 of the voice palette shows in its
// voice's own slot of the staff, the staff's voices turned on.
TEST(LineEditor, ANoteOfAnotherVoiceShowsInItsVoicesSlot)
{
    for (const TVoiceButtonSlot &c : VoiceButtonSlots) {
        SCOPED_TRACE(c.Button);
        TLineRig rig;
        TLineEditor &v = rig.View;
        v.SetNoteValue(8, false);
        v.SelectVoiceTool(c.Button);
        // On the top line near the bar's end, an F above voice 1's notes.
        constexpr uint8_t F = 77;
        const TBarInfoObject &bar = *v.Line()->BarInfos->Items(1);
        const TPageLineTrackObject &staff = *v.Line()->Staves[0];
        const int sy = int(v.ScrollUnits().y() * v.Scale());
        const QPoint at(int((bar.XStart + bar.TotalWidth * 7 / 8) * v.Scale()) + 1,
                        int(staff.FirstLine * v.Scale()) - sy + 1);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        const TPageLineTrackObject &placed = *v.Line()->Staves[0];
        EXPECT_EQ(placed.PrintTrack->Voices, 1);
        const TLineVoices *voices = v.Core()->Engine().LineVoices(*v.Line());
        ASSERT_NE(voices, nullptr);
        EXPECT_EQ(SlotsHoldingKey(voices->Staves[0], F), std::vector<int>{c.Slot});
    }
}

TEST(LineEditor, ADoubleClickOnSelectedBarsSwitchesBetweenStaffAndSystem)
{
    TLineRig rig;
    TLineEditor &v = rig.View;
    v.SetWorkMode(swm_SelectMode);
    // A spot of the first staff's second bar where no object lies: a
    // click there selects the bar.
    const TPageLineObject &line = *v.Line();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const TPageLineTrackObject &staff = *line.Staves[0];
    const int sy = int(v.ScrollUnits().y() * v.Scale());
    QPoint spot(-1, -1);
    for (int32_t y = staff.StaffTop + 2; y < staff.StaffBottom && spot.x() < 0; y += 6)
        for (int32_t x = bar.XStart + 4; x < bar.XStart + bar.TotalWidth - 4; x += 6) {
            const QPoint at(int(x * v.Scale()) + 1, int(y * v.Scale()) - sy + 1);
            if (at.y() <= TLineEditor::RulerPixels)
                continue;
            v.MouseDown(Qt::LeftButton, Qt::NoModifier, at, false);
            v.MouseUp(Qt::LeftButton, Qt::NoModifier, at);
            if (v.GetSelectedBarRange().First >= 0) {
                spot = at;
                break;
            }
        }
    ASSERT_GE(spot.x(), 0) << "a free spot of the bar";
    const int kind = v.ScreenSubSelectMode();
    ASSERT_TRUE(kind == ssm_Bars || kind == ssm_SystemBars);
    v.MouseDown(Qt::LeftButton, Qt::NoModifier, spot, true);
    v.MouseUp(Qt::LeftButton, Qt::NoModifier, spot);
    EXPECT_EQ(v.ScreenSubSelectMode(), kind == ssm_Bars ? ssm_SystemBars : ssm_Bars);
    EXPECT_GE(v.GetSelectedBarRange().First, 0) << "the bars stay selected";
    EXPECT_TRUE(rig.Host.Steps.empty()) << "selecting changes nothing";
}

// The notes of a key in a part: (part-relative start, length) pairs.
std::vector<std::pair<int32_t, int32_t>> NotesOfKey(TPart &part, uint8_t key)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t from = 0;;) {
        int32_t on = 0, off = 0;
        TMidiMsg *onMsg = nullptr, *offMsg = nullptr;
        if (part.Notes->FindMsgFrom(0x90, key, from, on, &onMsg) != 1 ||
            part.Notes->FindMsgFrom(0x80, key, on + 1, off, &offMsg) != 1)
            break;
        out.emplace_back(on, off - on);
        from = on + 1;
    }
    return out;
}

TEST(LineEditor, APlacedNoteMergesWithTheNotesOfItsKeyItOverlapsAndUndoGivesThemBack)
{
    // The rig's first staff plays keys 61-64 as quarters in every bar;
    // bar 2's key 61 sounds from its start for a quarter.
    const int32_t q = TickerResolution().Quarter, sf = TickerResolution().SixtyFourth;
    const struct {
        const char *Name;
        int32_t Offset, Length; // from bar 2's start
        int32_t MergedStart, MergedLength; // from bar 2's start, the note placed
        int NotesAfter;                    // key 61 notes from bar 2's start to its end
    } cases[] = {
        {"across the note's end", q / 2, q, 0, q / 2 + q - sf, 1},
        {"in the free rest of the bar", 2 * q, q, 2 * q, q - sf, 2},
        {"inside the note: it splits", q / 2, q / 4, q / 2, q / 4 - sf, 2},
        // The piece before would be shorter than the shortest note: none.
        {"inside the note, at its very start", q / 4, q / 2, q / 4, q / 2 - sf, 1},
    };
    RegisterUndoAppliers(ProgramUndoAppliers());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TLineRig rig;
        TTapeSong &song = rig.Song.Song();
        const auto before = SnapshotSong(song);
        TPart &part = *song.Track(2)->PartAtBar(2);
        const int32_t bar2 = rig.Song.Rig.Build.BarTick(2);
        TPlayMIDIMsgInfos play;
        play.Key = 61;
        play.Tick = bar2 + c.Offset;
        play.Track = 2;
        rig.View.InsertNote(play, c.Length, part, 2);
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        EXPECT_EQ(play.Tick, bar2 - part.PartStart + c.MergedStart);
        EXPECT_EQ(play.Length, c.MergedLength);
        EXPECT_EQ(play.Velocity, TLineEditor::DefaultVelocity);
        int inBar = 0;
        std::string notes;
        for (const auto &[start, length] : NotesOfKey(part, 61)) {
            inBar += start + part.PartStart >= bar2 && start + part.PartStart < bar2 + 4 * q;
            notes += std::to_string(start + part.PartStart - bar2) + "+" + std::to_string(length) + " ";
        }
        SCOPED_TRACE(notes);
        EXPECT_EQ(inBar, c.NotesAfter);
        ASSERT_TRUE(UndoLast(song, rig.Host.Steps));
        std::string undone;
        for (const auto &[start, length] : NotesOfKey(part, 61))
            undone += std::to_string(start + part.PartStart - bar2) + "+" + std::to_string(length) + " ";
        SCOPED_TRACE("undone: " + undone);
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(song)), "") << "undo gives the old notes back";
    }
}

namespace {

// The rows of a staff's five lines at the image's right edge, where no
// note stands, the first staff below the ruler.
std::vector<int> StaffLineRows(const QImage &image, std::size_t lines = 5)
{
    std::vector<int> rows;
    for (int x = image.width() - 10; x > image.width() / 2 && rows.size() != lines; x -= 20) {
    rows.clear();
    for (int y = TLineEditor::RulerPixels + 1; y < image.height() && rows.size() < lines; ++y)
        if (qGray(image.pixel(x, y)) < 200 && (rows.empty() || rows.back() != y - 1))
            rows.push_back(y);
        else if (qGray(image.pixel(x, y)) < 200)
            rows.back() = y;
    }
    return rows;
}

// The columns where a bar line crosses the whole staff between its top and
// bottom line; a run of such columns counts once.
std::vector<int> BarLineColumns(const QImage &image, int top, int bottom)
{
    std::vector<int> columns;
    bool inRun = false;
    // Column 0 is the view's border.
    for (int x = 1; x < image.width(); ++x) {
        bool dark = true;
        for (int y = top; y <= bottom && dark; ++y)
            dark = qGray(image.pixel(x, y)) < 160;
        if (dark && !inRun)
            columns.push_back(x);
        inRun = dark;
    }
    return columns;
}

} // namespace

// The line view draws 1:1 whatever the layout's note size, as the staff
// list beside it stacks the staves: a click finds the bar drawn under the
// pointer, and the ruler locates the song in that bar.
TEST(LineEditor, AClickFindsTheBarDrawnUnderThePointerAtAnyNoteSize)
{
    std::vector<int> oneToOne;
    for (const double noteSize : {1.0, 1.5}) {
        TLayoutSong song(8, 1);
        song.Song().Track(2)->PartList->ExtractAll();
        GetScoreData(song.Song(), 0)->PrintSection->NotSize = noteSize;
        TFakeHost host;
        TLineEditor v(nullptr, host);
        v.resize(900, 200);
        v.SetSongAndLayout(&song.Song(), 0, 0);
        ASSERT_TRUE(v.Bound());
        const QImage image = v.Render();
        image.save(QStringLiteral(MV_BINARY_DIR "/line_view_note_size_%1.png").arg(noteSize * 10));
        const std::vector<int> rows = StaffLineRows(image);
        ASSERT_EQ(rows.size(), 5u) << noteSize;
        const std::vector<int> columns = BarLineColumns(image, rows.front(), rows.back());
        const TPageLineObject &line = *v.Line();
        ASSERT_GE(columns.size(), 3u) << noteSize;
        if (oneToOne.empty())
            oneToOne = columns;
        EXPECT_EQ(columns, oneToOne) << "note size " << noteSize << " draws the bars as wide as 1:1";
        // The drawn bar lines end bars; the first shown bar lies before the first.
        for (std::size_t k = 0; k + 1 < columns.size() && int(k) + 1 < line.BarCount(); ++k) {
            const TBarInfoObject *bar = line.BarInfos->Items(int(k) + 1);
            const int x = columns[k] + 4;
            const QPoint at(x, (rows[1] + rows[2]) / 2);
            QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, at);
            EXPECT_EQ(v.CurBar(), bar) << "note size " << noteSize << ", bar line " << k;
            // The ruler above the same pixel locates the song in that bar.
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, QPoint(x, TLineEditor::RulerPixels / 2));
            EXPECT_GE(host.Sought, bar->StartTick) << "note size " << noteSize << ", bar line " << k;
            EXPECT_LT(host.Sought, bar->StartTick + bar->Length) << "note size " << noteSize << ", bar line " << k;
        }
    }
}

// The line reaches down to its last staff: a click between the lines of
// any drawn staff finds that staff.
TEST(LineEditor, AClickOnAnyDrawnStaffFindsThatStaff)
{
    constexpr int Staves = 3, LinesPerStaff = 5;
    TLayoutSong song(8, Staves);
    for (int track = 1; track <= TrackSlotCount; ++track)
        if (TTrackHeader *header = song.Song().Track(track))
            header->PartList->ExtractAll();
    TFakeHost host;
    TLineEditor v(nullptr, host);
    v.resize(900, 300);
    v.SetSongAndLayout(&song.Song(), 0, 0);
    ASSERT_TRUE(v.Bound());
    ASSERT_EQ(v.Line()->Staves.Count(), Staves);
    const QImage image = v.Render();
    const std::vector<int> rows = StaffLineRows(image, Staves * LinesPerStaff);
    ASSERT_EQ(rows.size(), std::size_t(Staves * LinesPerStaff));
    const std::vector<int> columns = BarLineColumns(image, rows[0], rows[LinesPerStaff - 1]);
    ASSERT_GE(columns.size(), 2u);
    for (int staff = 0; staff < Staves; ++staff) {
        const std::size_t top = std::size_t(staff * LinesPerStaff);
        const QPoint at(columns[0] + 4, (rows[top + 1] + rows[top + 2]) / 2);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(v.CurStaff(), v.Line()->Staves[staff]) << "staff " << staff;
    }
}

// A track without parts still has its staff: the note tool's click there
// makes the part over the layout's bars and places the note in it, one
// undo step that takes both out.
TEST(LineEditor, TheNoteToolOnAStaffWithoutPartsMakesThePartInTheNotesStep)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    TLayoutSong song(24, 2);
    TTapeSong &s = song.Song();
    s.Track(3)->PartList->FreeItems();
    TFakeHost host;
    TLineEditor v{nullptr, host};
    v.resize(900, 300);
    v.SetSongAndLayout(&s, 0, 0);
    v.SetNoteValue(8, false);
    const TPageLineObject &line = *v.Line();
    const TPageLineTrackObject &staff = *line.Staves[1];
    ASSERT_EQ(staff.Track, 3);
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const int sy = int(v.ScrollUnits().y() * v.Scale());
    const QPoint at{int((bar.XStart + bar.TotalWidth / 2) * v.Scale()) + 1,
                    int((staff.FirstLine + 20) * v.Scale()) - sy + 1};
    const std::string cycle = CheckUndoRedoCycle(
        s,
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at);
            EXPECT_EQ(s.Track(3)->PartList->Count(), 1);
            const TPart *part = s.Track(3)->PartAtBar(2);
            EXPECT_TRUE(part && part->Notes->Count() > 0);
            if (part) {
                EXPECT_EQ(part->StartTaktNr, 0) << "from the layout's first bar";
                EXPECT_GE(part->TaktNum, 24) << "over every bar the view shows";
            }
            v.Render().save(QStringLiteral(MV_BINARY_DIR "/line_view_made_part.png"));
            return host.Steps.size() == 1 ? std::move(host.Steps.front()) : nullptr;
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_EQ(s.Track(3)->PartList->Count(), 0);
}

} // namespace line_editor_test
