// The staff list beside the score's line view: its picture, the spacing
// handles dragged within and beyond their limits with undo, a drag whose
// staff went away, the highlight and solo clicks, zoom steps and the lookup
// of a track's staff.

#include "SequencerSongs.h"
#include "SongSnapshot.h"

#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "drawing/NotationFonts.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "sequencer/TScoreTrackRoll.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace t_score_track_roll_test {

namespace {

// The score window as the list sees it: it keeps the steps, and a relayout
// stacks the staves again as the line view does.
class TRecordingScoreHost : public TScoreTrackRollHost {
public:
    void ActivatePane() override { Calls.push_back("activate"); }
    void HighlightTrack(int nr) override { Calls.push_back("highlight " + std::to_string(nr)); }
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override
    {
        Calls.push_back("undo step");
        Steps.push_back(std::move(step));
    }
    void RelayoutLineView() override
    {
        Calls.push_back("relayout");
        if (Layout)
            Layout->PrintSection->PrintTrackList->StackTracks(0);
    }
    int Count(const std::string& call) const { return int(std::count(Calls.begin(), Calls.end(), call)); }
    TScoreData* Layout = nullptr;
    std::vector<std::string> Calls;
    std::vector<std::unique_ptr<TUndoBasisObject>> Steps;
};

class TTestScoreTrackRoll : public TScoreTrackRoll {
public:
    using TScoreTrackRoll::TScoreTrackRoll;
    void Press(int y, int x = 30) { MouseDown(Qt::LeftButton, Qt::NoModifier, x, y); }
    void Move(int y, int x = 30) { MouseMove(Qt::NoModifier, x, y); }
    void Release(int y, int x = 30) { MouseUp(Qt::LeftButton, Qt::NoModifier, x, y); }
    void Drag(int from, int to)
    {
        Press(from);
        Move(to);
        Release(to);
    }
    void Click(int y, int x = 30)
    {
        Press(y, x);
        Release(y, x);
    }
    QImage Render()
    {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        render(&image);
        return image;
    }
};

// Colours of the blocks as the screen shows them.
const QColor Face(0xE0, 0xDE, 0xD8);
const QColor Dark(0x98, 0x95, 0x8B);
const QColor Light(0xFF, 0xFF, 0xFF);
const QColor Red(0xFF, 0x00, 0x00);

// Three staves at zoom 0.4 (index 2), in pixels from the list's top:
// track 2 treble: top 0, chord line 16, first block to 40, text line 80, end 100;
// track 3 grand:  top 100, chord 112, first block to 124, upper staff to 172,
//                 text line 208, end 232;
// track 4 drums:  top 232, chord 242, first block to 252, text 288, end 292.
class TScoreTrackRollTest : public ::testing::Test {
protected:
    TScoreTrackRollTest() : B(96, 8)
    {
        MatchResolution(B, 96);
        B.Track(2, "Melody").Part(1, 4).Note(B.BarTick(1), 96, 60);
        B.Track(3, "Piano").Part(1, 4).Note(B.BarTick(1), 96, 48);
        B.Track(4, "Drums").Part(1, 4).Note(B.BarTick(1), 96, 36);
        RegisterUndoAppliers(Appliers);
        auto layout = B.Layout(Store);
        TRegisterCollection& registers = EnsureArrangeList(Song());
        registers.Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
        Host.Layout = &Layout();
        Shape(0, 2, 0, 100, 0, 150, 40, 100);
        Shape(1, 3, KeyTypeGrand, 60, 120, 150, 30, 90);
        Shape(2, 4, KeyTypeNoteMap, 50, 0, 100, 25, 90);
        Staves().StackTracks(0);
        Store.SetInteger(Setting::StaffListZoom.Id, 2);
        List = std::make_unique<TTestScoreTrackRoll>(nullptr, &Store);
        List->SetHost(&Host);
        List->resize(60, 320);
        List->SetSongAndLayout(&Song(), &Layout(), 0, 0);
    }
    TTapeSong& Song() { return B.Song(); }
    TScoreData& Layout() { return *ArrangeListOf(Song())->LayoutAt(0); }
    TPrintTrackList& Staves() { return *Layout().PrintSection->PrintTrackList; }
    TPrintTrackObject& Staff(int index) { return *Staves().Items(index); }
    void Shape(int index, int trackNr, uint8_t keyType, int32_t first, int32_t sec, int32_t next, int32_t chord,
               int32_t text)
    {
        ASSERT_GT(Staves().Count(), index);
        TPrintTrackObject& s = Staff(index);
        ASSERT_EQ(s.TrackNr, trackNr);
        s.KeyType = keyType;
        s.yFirst = first;
        s.ySec = sec;
        s.yNext = next;
        s.yChord = chord;
        s.yText = text;
    }
    TSongBuilder B;
    TConfigFile Store{"", ProgramSettingsVersion};
    TUndoAppliers Appliers;
    TRecordingScoreHost Host;
    std::unique_ptr<TTestScoreTrackRoll> List;
};

bool HasInk(const QImage& image, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

} // namespace

TEST_F(TScoreTrackRollTest, BlocksShowTheStavesTheHighlightAndTheSolo)
{
    LoadMusicFonts(MusicFontFolder());
    List->SetHighlightedTrack(3);
    Song().SoloTrack = 4;
    QImage image = List->Render();
    image.save(QStringLiteral(MV_BINARY_DIR "/staff_list.png"));
    // Track 2: face blocks, bevelled at the line between them.
    EXPECT_EQ(image.pixelColor(40, 20), Face);
    EXPECT_EQ(image.pixelColor(40, 39), Dark) << "lower edge of the first block";
    EXPECT_EQ(image.pixelColor(40, 40), Light) << "upper edge of the staff block";
    EXPECT_EQ(image.pixelColor(40, 16), Face) << "no chord line outside edit mode";
    EXPECT_TRUE(HasInk(image, 4, 24, 20, 38)) << "the track number";
    EXPECT_TRUE(HasInk(image, 4, 44, 24, 96)) << "the clef";
    // Track 3, highlighted: its first block is dark, its two staves face.
    EXPECT_EQ(image.pixelColor(40, 110), Dark);
    EXPECT_EQ(image.pixelColor(40, 150), Face);
    EXPECT_EQ(image.pixelColor(40, 200), Face);
    EXPECT_EQ(image.pixelColor(40, 171), Dark) << "the upper staff ends at 172";
    // Track 4, the solo track with one staff: its staff block is red.
    EXPECT_EQ(image.pixelColor(40, 245), Face);
    EXPECT_EQ(image.pixelColor(40, 270), Red);
    // Below the last staff one block to the bottom.
    EXPECT_EQ(image.pixelColor(40, 292), Light);
    EXPECT_EQ(image.pixelColor(40, 305), Face);
    EXPECT_EQ(image.pixelColor(40, 319), Dark);

    // Edit mode splits at the chord and text lines; the solo of a
    // two-staff track colours its upper staff.
    List->SetEditMode(true);
    Song().SoloTrack = 3;
    image = List->Render();
    image.save(QStringLiteral(MV_BINARY_DIR "/staff_list_edit.png"));
    EXPECT_EQ(image.pixelColor(40, 15), Dark);
    EXPECT_EQ(image.pixelColor(40, 16), Light);
    EXPECT_EQ(image.pixelColor(40, 79), Dark) << "text line of track 2";
    EXPECT_EQ(image.pixelColor(40, 80), Light);
    EXPECT_EQ(image.pixelColor(40, 150), Red);
    EXPECT_EQ(image.pixelColor(40, 200), Face) << "the lower staff of the solo track";
    EXPECT_EQ(image.pixelColor(40, 207), Dark) << "text line of track 3 below its second staff";
    EXPECT_EQ(image.pixelColor(40, 270), Face);

    // The list scrolled to its second staff starts with it at the top.
    List->SetSongAndLayout(&Song(), &Layout(), 0, 1);
    image = List->Render();
    EXPECT_EQ(image.pixelColor(40, 5), Dark) << "track 3's first block, highlighted";
    EXPECT_EQ(image.pixelColor(40, 50), Red);
}

TEST_F(TScoreTrackRollTest, WithoutDataTheListIsOneBlock)
{
    TSongBuilder empty(96, 4);
    List->SetSongAndLayout(&empty.Song(), &Layout(), 0, 0);
    EXPECT_FALSE(List->HasData()) << "a song without layout registers";
    QImage image = List->Render();
    EXPECT_EQ(image.pixelColor(40, 20), Face);
    EXPECT_EQ(image.pixelColor(40, 39), Face);
    EXPECT_EQ(image.pixelColor(40, 0), Light);
    EXPECT_EQ(image.pixelColor(59, 100), Dark);
    EXPECT_EQ(List->LineOfTrack(3), 0);
    List->Click(20);
    EXPECT_EQ(Host.Count("highlight 2"), 0);
    // A layout that is no register of the song (index -1) is shown.
    List->SetSongAndLayout(&empty.Song(), &Layout(), -1, 0);
    EXPECT_TRUE(List->HasData());
    List->SetSongAndLayout(&Song(), nullptr, 0, 0);
    EXPECT_FALSE(List->HasData());
    List->Render();
}

TEST_F(TScoreTrackRollTest, SpacingDragsStayWithinTheirLimitsAndUndo)
{
    struct TCase {
        const char* What;
        bool Edit;
        int From, To; // pixels; 0.4 pixels a layout unit
        int StaffIndex;
        int32_t TPrintTrackObject::*Field;
        int32_t Expected;
    };
    using P = TPrintTrackObject;
    const std::vector<TCase> cases{
        {"space above track 2 by 20 px", false, 40, 60, 0, &P::yFirst, 150},
        {"space above below its floor", false, 40, 2, 0, &P::yFirst, 45},
        {"grand staff's upper staff down", false, 172, 200, 1, &P::ySec, 190},
        {"upper staff beyond 400", false, 170, 310, 1, &P::ySec, 400},
        {"upper staff below 80", false, 172, 130, 1, &P::ySec, 80},
        {"end of track 4 up", false, 292, 284, 2, &P::yNext, 80},
        {"end of track 2 beyond 600", false, 101, 318, 0, &P::yNext, 600},
        {"chord line never below 0", true, 112, 60, 1, &P::yChord, 0},
        {"chord line never past yFirst", true, 16, 60, 0, &P::yChord, 100},
        {"chord line of track 3", true, 112, 116, 1, &P::yChord, 40},
        {"text line below the staff's end", true, 80, 110, 0, &P::yText, 145},
        {"text line at least 80", true, 80, 50, 0, &P::yText, 80},
        {"text line of the grand staff", true, 208, 220, 1, &P::yText, 120},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        List->SetEditMode(c.Edit);
        Host.Calls.clear();
        const TSongSnapshot before = SnapshotSong(Song());
        const int32_t old = Staff(c.StaffIndex).*c.Field;
        const std::string report = CheckUndoRedoCycle(
            Song(),
            [&](TTapeSong&) -> std::unique_ptr<TUndoBasisObject> {
                List->Drag(c.From, c.To);
                EXPECT_EQ(Staff(c.StaffIndex).*c.Field, c.Expected);
                return Host.Steps.empty() ? nullptr : std::move(Host.Steps.back());
            },
            Appliers);
        EXPECT_EQ(report, "");
        Host.Steps.clear();
        EXPECT_EQ(Staff(c.StaffIndex).*c.Field, old) << "after the last undo";
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
        EXPECT_EQ(Host.Calls, (std::vector<std::string>{"activate", "undo step", "relayout"}));
        EXPECT_EQ(List->GetDragLineY(), -1);
        EXPECT_EQ(List->GetDragMode(), 0);
        Staves().StackTracks(0);
    }
}

TEST_F(TScoreTrackRollTest, HandlesDependOnTheModeAndTheShownStaves)
{
    // The chord line is no handle outside edit mode: the press is a click.
    List->Press(16);
    EXPECT_EQ(List->GetDragMode(), 0);
    List->Release(16);
    EXPECT_EQ(Host.Count("highlight 2"), 1);
    // A press on a handle released where it began leaves no step.
    Host.Calls.clear();
    List->Click(40);
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"activate", "relayout"}));
    EXPECT_TRUE(Host.Steps.empty());
    // A staff switched off takes no room: track 4 follows track 2.
    Staff(1).ShowTrack = false;
    Staves().StackTracks(0);
    List->Drag(120, 124);
    EXPECT_EQ(Staff(2).yFirst, 60);
    EXPECT_EQ(Staff(1).yFirst, 60) << "the hidden staff is not touched";
}

TEST_F(TScoreTrackRollTest, ADragWhoseStaffWentAwayOnlyRelayouts)
{
    List->Press(172);
    List->Move(200);
    EXPECT_EQ(List->GetDragMode(), 3);
    EXPECT_EQ(List->GetDragLineY(), 200);
    const QImage during = List->Render();
    EXPECT_EQ(during.pixelColor(40, 200), QColor(Qt::black)) << "the drag line";
    EXPECT_EQ(during.pixelColor(40, 172), Light) << "only where the mouse is";
    auto gone = Staves().Extract(1);
    const TSongSnapshot before = SnapshotSong(Song());
    Host.Calls.clear();
    List->Release(200);
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"relayout"}));
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
    EXPECT_EQ(List->GetDragLineY(), -1);
    EXPECT_EQ(gone->ySec, 120);
}

TEST_F(TScoreTrackRollTest, ClicksHighlightOrSwitchTheSolo)
{
    List->Click(110);
    EXPECT_EQ(List->GetHighlightedTrack(), 3);
    EXPECT_EQ(Host.Count("highlight 3"), 1);
    List->Click(150);
    EXPECT_EQ(Song().SoloTrack, 3) << "a click on the staff solos its track";
    List->Click(200);
    EXPECT_EQ(Song().SoloTrack, -1) << "a second click ends the solo";
    List->Click(260);
    EXPECT_EQ(Song().SoloTrack, 4);
    List->Click(305);
    EXPECT_EQ(Song().SoloTrack, 4) << "below the last staff nothing happens";
    EXPECT_EQ(Host.Count("activate"), 5);
}

TEST_F(TScoreTrackRollTest, ZoomStepsStopAtTheEndsOfTheTable)
{
    struct TCase {
        int32_t Stored;
        int Index;
    };
    for (const TCase& c : std::vector<TCase>{{-3, 0}, {0, 0}, {1, 1}, {4, 4}, {9, 4}}) {
        Store.SetInteger(Setting::StaffListZoom.Id, c.Stored);
        TScoreTrackRoll list(nullptr, &Store);
        EXPECT_EQ(list.GetZoomIndex(), c.Index) << c.Stored;
        EXPECT_EQ(list.GetZoom(), TScoreTrackRoll::ZoomTable[size_t(c.Index)]);
    }
    EXPECT_EQ(List->GetZoom(), 0.4);
    List->ZoomIn();
    List->ZoomIn();
    EXPECT_EQ(List->GetZoom(), 0.7);
    List->ZoomIn();
    EXPECT_EQ(List->GetZoomIndex(), 4);
    for (int i = 0; i < 5; ++i)
        List->ZoomOut();
    EXPECT_EQ(List->GetZoomIndex(), 0);
    EXPECT_EQ(List->GetZoom(), 0.2);
    // The handles follow the zoom: track 2's first block now ends at 20.
    List->Drag(20, 30);
    EXPECT_EQ(Staff(0).yFirst, 150);
}

TEST_F(TScoreTrackRollTest, LineOfTrackFindsTheFirstStaffOfTheTrack)
{
    EXPECT_EQ(List->LineOfTrack(2), 0);
    EXPECT_EQ(List->LineOfTrack(3), 1);
    EXPECT_EQ(List->LineOfTrack(4), 2);
    EXPECT_EQ(List->LineOfTrack(9), 0) << "no staff of the track";
    auto copy = TPrintTrackObject::CreateCopy(Staff(1));
    Staves().Insert(0, std::move(copy));
    EXPECT_EQ(List->LineOfTrack(3), 0) << "the first of two";
}

} // namespace t_score_track_roll_test
