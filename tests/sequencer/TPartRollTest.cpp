// The part area: its geometry, the selection gestures, what the move, copy,
// band and new-part drags hand to the host, and the picture it paints.

#include "SequencerSongs.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "devices/TInstrLib.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TPartRollHost.h"
#include "song/ProgramGlobals.h"
#include "song/TTapeClip.h"
#include "song/TTapeSong.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <ranges>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace t_part_roll_test {

namespace {

class TRecordingHost : public TPartRollHost {
public:
    void MoveCopySelectedParts(int trackOffset, int32_t barOffset, bool copy) override
    {
        Calls.push_back(std::string(copy ? "copy " : "move ") + std::to_string(trackOffset) + " " +
                        std::to_string(barOffset));
    }
    void NewPart(int32_t startTick, int32_t endTick, int32_t barCount, int32_t firstBar, int trackNr) override
    {
        Calls.push_back("new " + std::to_string(startTick) + "-" + std::to_string(endTick) + " bars " +
                        std::to_string(barCount) + " from " + std::to_string(firstBar) + " track " +
                        std::to_string(trackNr));
    }
    void ChangeSelectedPartsLength(int32_t barOffset) override
    {
        Calls.push_back("length " + std::to_string(barOffset));
    }
    void PastePartClip(int trackNr, int32_t bar) override
    {
        Calls.push_back("paste " + std::to_string(trackNr) + " " + std::to_string(bar));
    }
    void ShowPartTool(int32_t, int32_t) override { Calls.push_back("palette"); }
    void PartSelectionChanged(bool, bool, TPart*) override {}
    void TrackMarkChanged(int, bool) override {}
    void OpenPartInKeyEditor(int trackNr, TPart*) override { Calls.push_back("open " + std::to_string(trackNr)); }
    void ScrollScoreTo(int, int32_t) override {}
    void SetFirstBar(int32_t) override {}
    void ActivateIfInactive() override {}
    std::vector<std::string> Calls;
};

class TTestPartRoll : public TPartRoll {
public:
    using TPartRoll::TPartRoll;
    void Press(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) { MouseDown(Qt::LeftButton, m, x, y); }
    void Move(int x, int y) { MouseMove(Qt::NoModifier, x, y); }
    void Release(int x, int y) { MouseUp(Qt::LeftButton, Qt::NoModifier, x, y); }
    using TPartRoll::SetMarksThroughPainter;
    void RightClick(int x, int y)
    {
        MouseDown(Qt::RightButton, Qt::NoModifier, x, y);
        MouseUp(Qt::RightButton, Qt::NoModifier, x, y);
    }
    QImage Render()
    {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        render(&image);
        return image;
    }
};

// At a sixteenth per pixel a 4/4 bar of 96 ticks per quarter is 16 pixels.
constexpr int Bar = 16;
constexpr int Row = TPartRoll::RowPixels;

// A device "Synth" with a melody family "Keys" (member "Piano") and a drum
// set family "Drums".
std::unique_ptr<TInstrLib> SynthWithKeysAndDrums()
{
    auto library = std::make_unique<TInstrLib>("Test", 1);
    std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>("Synth", false, dtFreeMidi, 0);
    static_cast<TOutDevice*>(d.get())
        ->AddFamily("Keys", 3, fkInstruments)
        ->Members.Add(std::make_unique<TInstrument>("Piano", 0, 0, 0, 0));
    static_cast<TOutDevice*>(d.get())->AddFamily("Drums", 4, fkDrumSet);
    library->AddDevice(d);
    return library;
}

class TPartRollTest : public ::testing::Test {
protected:
    TPartRollTest() : B(96, 32)
    {
        MatchResolution(B, 96);
        // Parts at bars 1-4 of tracks 3, 4 and 5, and bars 9-10 of track 4.
        for (int nr : {3, 4, 5})
            B.Track(nr).Part(1, 4).Note(B.BarTick(1), 96, 60 + nr);
        B.Track(4).Part(9, 2).Note(B.BarTick(9), 48, 70);
        Roll.SetHost(&Host);
        Roll.resize(40 * Bar, 10 * Row);
        Roll.SetSong(&B.Song());
        Roll.SetZoom(24);
        Roll.SetTransparent(false);
    }
    TPart* PartOf(int track, int index) { return B.Song().Track(track)->PartList->Items(index); }
    std::vector<std::string> SelectedParts()
    {
        std::vector<std::string> out;
        for (int nr = 1; nr <= 64; ++nr)
            for (const auto& p : *B.Song().Track(nr)->PartList)
                if (p->Selected)
                    out.push_back(std::to_string(nr) + ":" + std::to_string(p->StartTaktNr));
        return out;
    }
    static int Y(int track) { return (track - 1) * Row + Row / 2; }

    TSongBuilder B;
    TRecordingHost Host;
    TTestPartRoll Roll{nullptr};
};

TEST_F(TPartRollTest, GeometryFollowsRowsBarsAndTheLastTrack)
{
    EXPECT_EQ(Roll.TrackAtY(0), 1);
    EXPECT_EQ(Roll.TrackAtY(Row * 3 + 1), 4);
    // Below track 64 is track 64.
    Roll.SetFirstRow(60);
    EXPECT_EQ(Roll.TrackAtY(Row * 9), 64);
    Roll.SetFirstRow(1);
    // Less than half a bar rounds back to the bar line.
    EXPECT_EQ(Roll.RoundedBarAtX(Bar * 2 + Bar / 2 - 1), 3);
    EXPECT_EQ(Roll.RoundedBarAtX(Bar * 2 + Bar / 2 + 1), 4);
    EXPECT_EQ(Roll.PartAt(Bar + 3, Y(4)), PartOf(4, 0));
    EXPECT_EQ(Roll.PartAt(Bar * 6, Y(4)), nullptr);
    EXPECT_EQ(Roll.PartAt(Bar, Y(7)), nullptr);
}

TEST_F(TPartRollTest, NamesWiderThanThePartAreShortened)
{
    EXPECT_EQ(Roll.FittedName(QStringLiteral("Verse"), 400), QStringLiteral("Verse"));
    const QString shortened = Roll.FittedName(QStringLiteral("A very long part name"), 40);
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("..")));
    EXPECT_LT(shortened.size(), 21);
    // Too narrow even for the dots: no name.
    EXPECT_EQ(Roll.FittedName(QStringLiteral("Verse"), 5), QString());
    // Names are measured again in a new font, not taken from the old one.
    QFont larger = Roll.font();
    larger.setPixelSize(3 * QFontMetrics(larger).height());
    Roll.setFont(larger);
    const QString inLarger = Roll.FittedName(QStringLiteral("A very long part name"), 40);
    EXPECT_LT(inLarger.size(), shortened.size());
    EXPECT_LE(QFontMetrics(larger).horizontalAdvance(inLarger), 40 - 6);
}

// Short parts side by side, as a song cut into bars shows them: at every
// zoom each name, dots and all, ends two columns before the next part, so
// names never run into each other; a part too narrow for the dots shows none.
TEST_F(TPartRollTest, ANameEndsInsideItsPartClearOfTheNext)
{
    const int32_t counts[] = {1, 1, 2, 1, 3, 1};
    int32_t bar = 1;
    for (int32_t count : counts) {
        B.Track(7).Part(bar, count).Note(B.BarTick(bar), 48, 60);
        bar += count;
    }
    for (const auto& part : *B.Song().Track(7)->PartList)
        part->PartName = "Verse with a long name";
    Roll.SetSong(&B.Song());
    const int top = (7 - 1) * Row;
    for (int32_t zoom : {12, 24, 48, 96}) {
        Roll.SetZoom(zoom);
        const QImage image = Roll.Render();
        image.save(QStringLiteral(MV_BINARY_DIR "/part_area_names_%1.png").arg(zoom));
        for (const auto& part : *B.Song().Track(7)->PartList) {
            const int x1 = Roll.XOfTick(part->PartStart);
            const int xe = Roll.XOfTick(part->PartEnd);
            int first = -1, last = -1;
            for (int x = x1; x < xe; ++x)
                for (int y = top + 3; y < top + TPartRoll::PartHeight - 2; ++y)
                    if (qGray(image.pixel(x, y)) < 100) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
            const std::string where = "zoom " + std::to_string(zoom) + ", bar " + std::to_string(part->StartTaktNr + 1);
            if (Roll.FittedName(QString::fromStdString(part->PartName), xe + 2 - x1).isEmpty()) {
                EXPECT_EQ(first, -1) << where;
                continue;
            }
            ASSERT_GE(first, x1 + 2) << where;
            EXPECT_LE(last, xe - 2) << where;
        }
    }
    // A bar of 32 pixels has room for a shortened name; one of 4 has none.
    EXPECT_FALSE(Roll.FittedName(QStringLiteral("Verse with a long name"), 32 + 2).isEmpty());
    EXPECT_TRUE(Roll.FittedName(QStringLiteral("Verse with a long name"), 4 + 2).isEmpty());
}

TEST_F(TPartRollTest, ClicksSelectAndCtrlClicksAddOrRemove)
{
    Roll.Press(Bar, Y(3));
    Roll.Release(Bar, Y(3));
    EXPECT_EQ(SelectedParts(), (std::vector<std::string>{"3:0"}));
    Roll.Press(Bar * 9, Y(4), Qt::ControlModifier);
    Roll.Release(Bar * 9, Y(4));
    EXPECT_EQ(SelectedParts(), (std::vector<std::string>{"3:0", "4:8"}));
    Roll.Press(Bar, Y(3), Qt::ControlModifier);
    Roll.Release(Bar, Y(3));
    EXPECT_EQ(SelectedParts(), (std::vector<std::string>{"4:8"}));
    // A press on empty space clears the selection.
    Roll.Press(Bar * 20, Y(6));
    Roll.Release(Bar * 20, Y(6));
    EXPECT_TRUE(SelectedParts().empty());
}

TEST_F(TPartRollTest, BandSelectsPartsWhollyInsideOnTheTracksBetweenItsCorners)
{
    // Over the rows of tracks 3 to 5 and bars 1 to 5: only track 4's first part.
    Roll.Press(Bar * 5 + 2, Y(3), Qt::ShiftModifier);
    Roll.Move(2, Y(5));
    Roll.Release(2, Y(5));
    EXPECT_EQ(SelectedParts(), (std::vector<std::string>{"4:0"}));
    // Drawn from lower right to upper left it takes both parts of track 4.
    Roll.Press(Bar * 20, Y(6));
    Roll.Release(Bar * 20, Y(6));
    Roll.Press(Bar * 11, Y(5), Qt::ShiftModifier);
    Roll.Move(2, Y(3));
    Roll.Release(2, Y(3));
    EXPECT_EQ(SelectedParts(), (std::vector<std::string>{"4:0", "4:8"}));
    // Within one row nothing.
    Roll.Press(Bar * 20, Y(6));
    Roll.Release(Bar * 20, Y(6));
    Roll.Press(Bar * 5 + 2, Y(4), Qt::ShiftModifier);
    Roll.Move(Bar * 12, Y(4) + 3);
    Roll.Release(Bar * 12, Y(4) + 3);
    EXPECT_TRUE(SelectedParts().empty());
}

TEST_F(TPartRollTest, DragsHandTheirRoundedOffsetsToTheHost)
{
    struct TCase {
        const char* Name;
        Qt::KeyboardModifiers Modifiers;
        int ToX;
        int ToY;
        const char* Expected;
    };
    const std::vector<TCase> cases = {
        {"two bars on, two tracks down", Qt::NoModifier, Bar * 3 + 2, Y(5), "move 2 2"},
        {"less than half a bar", Qt::NoModifier, Bar + Bar / 2 - 2, Y(3), "move 0 0"},
        {"back a bar, up a track, with Shift a copy", Qt::ShiftModifier, 3, Y(2), "copy -1 -1"},
    };
    for (const TCase& c : cases) {
        Host.Calls.clear();
        Roll.Press(Bar + 2, Y(3));
        Roll.Release(Bar + 2, Y(3));
        Roll.Press(Bar + 2, Y(3), c.Modifiers);
        Roll.Move(c.ToX, c.ToY);
        EXPECT_EQ(Roll.GetDragMode(), c.Modifiers == Qt::ShiftModifier ? 9 : 7) << c.Name;
        Roll.Release(c.ToX, c.ToY);
        EXPECT_EQ(Host.Calls, (std::vector<std::string>{c.Expected})) << c.Name;
    }
}

TEST_F(TPartRollTest, HoldingStillOnASelectedPartArmsTheMove)
{
    Roll.Press(Bar + 2, Y(3));
    Roll.Release(Bar + 2, Y(3));
    Roll.Press(Bar + 2, Y(3));
    Roll.TimerMessage(TFirstWindow::HoldTimerId);
    EXPECT_EQ(Roll.GetDragMode(), 7);
    Roll.Release(Bar + 2, Y(3));
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"move 0 0"}));
}

TEST_F(TPartRollTest, DrawingOverEmptyBarsAsksForANewPartLeftToRightOnly)
{
    Roll.Press(Bar * 12 + 3, Y(6));
    Roll.Move(Bar * 15 + 2, Y(6));
    Roll.Release(Bar * 15 + 2, Y(6));
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"new 4608-5759 bars 3 from 12 track 6"}));
    Host.Calls.clear();
    Roll.Press(Bar * 15, Y(6));
    Roll.Move(Bar * 12, Y(6));
    Roll.Release(Bar * 12, Y(6));
    EXPECT_TRUE(Host.Calls.empty());
}

TEST_F(TPartRollTest, PaintsRecordRowPartsAndSelection)
{
    PartOf(4, 0)->Selected = 1;
    const QImage plain = Roll.Render();
    plain.save(QStringLiteral(MV_BINARY_DIR "/part_area_plain.png"));
    EXPECT_EQ(plain.pixelColor(Bar * 30, Row / 2), QColor(255, 0, 0)) << "the record row";
    EXPECT_EQ(plain.pixelColor(Bar * 30, Row + Row / 2), QColor(255, 255, 192)) << "track 2's row";
    // Inside an unselected part, clear of the name and grips: the face colour.
    EXPECT_EQ(plain.pixelColor(Bar * 3, Y(3) + 6), QColor(240, 240, 240));
    EXPECT_EQ(plain.pixelColor(Bar * 3, Y(4) + 6), QColor(128, 128, 128)) << "the selected part";
    Roll.SetTransparent(true);
    const QImage transparent = Roll.Render();
    transparent.save(QStringLiteral(MV_BINARY_DIR "/part_area_transparent.png"));
    // The note-on of track 5 (key 65) is a dot at the part's first column.
    EXPECT_EQ(transparent.pixelColor(1, (5 - 1) * Row + 19 - 65 / 6), QColor(0, 0, 0));
    // A selected part that begins a bar left of the window keeps its whole
    // outline, over the row line below it up to the last corner.
    PartOf(4, 1)->Selected = 1;
    Roll.SetTransparent(false);
    Roll.SetFirstBar(10);
    const QImage scrolled = Roll.Render();
    const int lastColumn = Bar - 1; // bar 10's last tick
    for (int x : {0, lastColumn, lastColumn + 1})
        EXPECT_EQ(scrolled.pixelColor(x, Y(4) - Row / 2 + Row), QColor(128, 128, 128)) << "column " << x;
    EXPECT_EQ(scrolled.pixelColor(lastColumn + 2, Y(4) - Row / 2 + Row), QColor(160, 160, 160)) << "the row line";
}

// The overlay controller's steps over a part's bottom line: each value
// holds up to the column of the next change, the first carried over from
// the track's earlier parts or else the track's start volume.
TEST_F(TPartRollTest, TheTransparentViewDrawsTheControllerAsSteps)
{
    const QColor steps(178, 178, 178);
    const QColor selectedSteps(128, 128, 192);
    for (int nr : {3, 4})
        for (const auto& p : *B.Song().Track(nr)->PartList)
            p->PartName.clear();
    B.Song().Track(3)->HdrVolume = 60;
    B.Song().Track(4)->HdrVolume = 100;
    // Track 3: 60 from the start, 102 from column 10, 30 from column 30.
    PartOf(3, 0)->Ctrls->InsertEvent(240, 0xB0, 7, 102);
    PartOf(3, 0)->Ctrls->InsertEvent(720, 0xB0, 7, 30);
    PartOf(3, 0)->Ctrls->InsertEvent(720, 0xB0, 10, 0); // another controller: no step
    // Track 4: its first part ends at 90, which its second part starts with.
    PartOf(4, 0)->Ctrls->InsertEvent(96, 0xB0, 7, 90);
    PartOf(4, 1)->Selected = 1;
    Roll.SetTransparent(true);
    const QImage image = Roll.Render();
    image.save(QStringLiteral(MV_BINARY_DIR "/part_area_steps.png"));
    const int y3 = (3 - 1) * Row;
    const int y4 = (4 - 1) * Row;
    struct TCase {
        int Column;
        int Top; // the bar's first row
        QColor Colour;
    };
    const TCase cases[] = {
        {5, y3 + 21 - 60 / 6, steps},   {9, y3 + 21 - 60 / 6, steps},  {12, y3 + 21 - 102 / 6, steps},
        {29, y3 + 21 - 102 / 6, steps}, {33, y3 + 21 - 30 / 6, steps}, {50, y3 + 21 - 30 / 6, steps},
        {3, y4 + 21 - 100 / 6, steps},  {8, y4 + 21 - 90 / 6, steps},  {8 * Bar + 5, y4 + 21 - 90 / 6, selectedSteps},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(image.pixelColor(c.Column, c.Top), c.Colour) << "column " << c.Column;
        EXPECT_EQ(image.pixelColor(c.Column, c.Top - c.Top % Row + 18), c.Colour) << "column " << c.Column;
        EXPECT_NE(image.pixelColor(c.Column, c.Top - 1), c.Colour) << "column " << c.Column;
    }
    // Each change draws its line from the bottom up to its value.
    EXPECT_EQ(image.pixelColor(11, y3 + 20 - 102 / 6), QColor(0, 255, 255));
    // Scrolled by two bars, the steps left of the window still set the value.
    const QImage whole = image.copy(2 * Bar + 4, y3, 20, Row);
    Roll.SetFirstBar(3);
    EXPECT_EQ(Roll.Render().copy(4, y3, 20, Row), whole);
}

// Small notes on a melody instrument: the first note-on of a tick turns
// the stems of all its notes; a drum set's notes stay dots.
TEST_F(TPartRollTest, TheTransparentViewGivesMelodyNotesStems)
{
    std::unique_ptr<TInstrLib> old = SetDeviceLibrary(SynthWithKeysAndDrums());
    for (int nr : {7, 8}) {
        // A tick's notes are kept highest first: 72 turns 48's stem down at
        // bar 2; at bar 3 both stems go up.
        B.Track(nr).Part(1, 4).Note(B.BarTick(2), 96, 72).Note(B.BarTick(2), 96, 48);
        B.Note(B.BarTick(3), 96, 60).Note(B.BarTick(3), 96, 50);
        PartOf(nr, 0)->PartName.clear();
    }
    B.Song().Track(7)->Instrument = std::make_unique<TInstrDef>("Synth", "Keys", "Piano");
    B.Song().Track(8)->Instrument = std::make_unique<TInstrDef>("Synth", "Drums", "Kick");
    ASSERT_EQ(PartOf(7, 0)->Notes->Items(0)->Messages.Items(0)->Data1, 72);
    Roll.SetTransparent(true);
    const QImage image = Roll.Render();
    SetDeviceLibrary(std::move(old));
    image.save(QStringLiteral(MV_BINARY_DIR "/part_area_stems.png"));

    const QColor black(0, 0, 0);
    const auto ink = [&](int x, int y) { return image.pixelColor(x, y) == black; };
    for (int nr : {7, 8}) {
        const int y = (nr - 1) * Row;
        const bool stems = nr == 7;
        // Bar 2 at x 16: keys 72 (k 12) and 48 (k 8), both down.
        EXPECT_TRUE(ink(17, y + 19 - 12)) << nr << ": the dot";
        EXPECT_EQ(ink(18, y + 18 - 12), stems) << nr;
        EXPECT_EQ(ink(17, y + 24 - 12), stems) << nr;
        EXPECT_EQ(ink(17, y + 24 - 8), stems) << nr << ": key 48 follows the first note down";
        // Up, key 48 would stand on x 18 from y + 12 to y + 6.
        EXPECT_FALSE(ink(18, y + 16 - 8)) << nr;
        EXPECT_FALSE(ink(18, y + 14 - 12)) << nr;
        // Bar 3 at x 32: keys 60 (k 10) and 50 (k 8), both up.
        EXPECT_TRUE(ink(33, y + 19 - 10)) << nr << ": the dot";
        EXPECT_EQ(ink(33, y + 20 - 8), stems) << nr;
        EXPECT_EQ(ink(34, y + 14 - 10), stems) << nr;
        EXPECT_FALSE(ink(33, y + 24 - 10)) << nr;
        EXPECT_FALSE(ink(33, y + 24 - 8)) << nr;
    }
}

// The miniature's marks written straight into the picture and the same
// marks handed to the painter (as on a scaled screen) give the same pixels:
// a random song of melody and drum tracks with chords, dense controller
// curves, program changes and system-exclusive events, in views scrolled,
// zoomed by whole and broken ticks a pixel, with and without the
// transparent view.
TEST_F(TPartRollTest, MarksInThePixelsAndThroughThePainterAgree)
{
    std::unique_ptr<TInstrLib> old = SetDeviceLibrary(SynthWithKeysAndDrums());
    std::mt19937 random(54);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int nr = 1; nr <= 11; ++nr) {
        B.Track(nr);
        B.Song().Track(nr)->Instrument = nr % 3 == 0 ? std::make_unique<TInstrDef>("Synth", "Drums", "Kick")
                                                     : std::make_unique<TInstrDef>("Synth", "Keys", "Piano");
        B.Song().Track(nr)->HdrVolume = uint8_t(between(0, 127));
        // Parts may overlap, or run past the song's end, but each starts
        // at a bar of its own.
        std::vector<int> starts(30);
        std::iota(starts.begin(), starts.end(), 1);
        std::shuffle(starts.begin(), starts.end(), random);
        for (int count = between(1, 3); count > 0; --count) {
            const int first = starts[std::size_t(count)];
            B.Part(first, between(1, 12));
            const auto& parts = *B.Song().Track(nr)->PartList;
            TPart& made = **std::ranges::find_if(parts, [&](const auto& p) { return p->StartTaktNr == first - 1; });
            made.Selected = between(0, 3) == 0;
            const int32_t length = made.PartEnd - made.PartStart;
            for (int n = between(0, 60); n > 0; --n) {
                const int32_t t = made.PartStart + between(0, length - 50);
                for (int chord = between(1, 3); chord > 0; --chord)
                    B.Note(t, between(1, 48), uint8_t(between(0, 127)));
            }
            for (int n = between(0, 200); n > 0; --n) {
                const uint8_t controller = uint8_t(std::array{1, 7, 7, 10}[between(0, 3)]);
                made.Ctrls->InsertEvent(between(0, length), 0xB0, controller, uint8_t(between(0, 127)));
            }
            for (int n = between(0, 4); n > 0; --n)
                made.Ctrls->InsertEvent(between(0, length), 0xC0, uint8_t(between(0, 127)), 0);
            for (int n = between(0, 3); n > 0; --n)
                made.Sysex->InsertAt(between(0, length), TSysexMsg(), false);
        }
    }
    struct TView {
        double Zoom;
        int32_t FirstBar;
        int Controller;
        bool Transparent;
    };
    const TView views[] = {
        {24, 1, 7, true},  {24, 1, 7, false},  {6, 3, 1, true},  {7, 2, 10, true},
        {2.5, 4, 7, true}, {37.5, 1, 1, true}, {96, 1, 7, true}, {24, 2, 200, true},
    };
    for (const TView& v : views) {
        Roll.SetZoom(v.Zoom);
        Roll.SetFirstBar(v.FirstBar);
        Roll.SetOverlayController(v.Controller);
        Roll.SetTransparent(v.Transparent);
        Roll.SongChanged();
        Roll.SetMarksThroughPainter(false);
        const QImage pixels = Roll.Render();
        Roll.SetMarksThroughPainter(true);
        const QImage painted = Roll.Render();
        const std::string view = "zoom " + std::to_string(v.Zoom) + " bar " + std::to_string(v.FirstBar) +
                                 " controller " + std::to_string(v.Controller);
        if (v.Transparent && v.Controller <= 127) {
            // Something to compare: controller lines were drawn.
            EXPECT_TRUE(std::ranges::any_of(std::views::iota(0, pixels.width() * pixels.height()), [&](int i) {
                return pixels.pixel(i % pixels.width(), i / pixels.width()) == qRgb(0, 255, 255);
            })) << view;
        }
        int differ = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                if (pixels.pixel(x, y) != painted.pixel(x, y) && differ++ < 5)
                    ADD_FAILURE() << view << ": pixel " << x << "," << y;
        EXPECT_EQ(differ, 0) << view;
        if (v.Zoom == 24 && v.Transparent && v.Controller == 7)
            pixels.save(QStringLiteral(MV_BINARY_DIR "/part_area_random.png"));
    }
    SetDeviceLibrary(std::move(old));
}

TEST_F(TPartRollTest, TheMoveFramesFollowTheDrag)
{
    PartOf(3, 0)->Selected = 1;
    Roll.Press(Bar + 2, Y(3));
    Roll.Move(Bar * 9 + 2, Y(7));
    const QImage dragging = Roll.Render();
    dragging.save(QStringLiteral(MV_BINARY_DIR "/part_area_drag.png"));
    // The frame's left edge lies at bar 9 in track 7's white row, inverted to black.
    EXPECT_EQ(dragging.pixelColor(Bar * 8 - 1, (7 - 1) * Row + 10), QColor(0, 0, 0));
    Roll.Release(Bar * 9 + 2, Y(7));
    EXPECT_EQ(Roll.Render().pixelColor(Bar * 8 - 1, (7 - 1) * Row + 10), QColor(255, 255, 255));
}

TEST_F(TPartRollTest, TheEndGripResizesSelectedPartsByRoundedBars)
{
    // Track 3's part ends at bar 4: its grip is the last 10 pixels.
    PartOf(3, 0)->Selected = 1;
    const int grip = Bar * 4 - 3;
    EXPECT_TRUE(Roll.OnEndGrip(grip, Y(3)));
    EXPECT_FALSE(Roll.OnEndGrip(grip, Y(4))) << "only a selected part has a live grip";
    Roll.Press(grip, Y(3));
    EXPECT_EQ(Roll.GetDragMode(), 10);
    Roll.Move(grip + 2 * Bar, Y(3));
    const QImage resizing = Roll.Render();
    resizing.save(QStringLiteral(MV_BINARY_DIR "/part_area_resize.png"));
    // The resize frame inverts the two new bars of track 3's pale yellow row.
    EXPECT_EQ(resizing.pixelColor(Bar * 5, Y(3)), QColor(0, 0, 63));
    Roll.Release(grip + 2 * Bar, Y(3));
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"length 2"}));
}

TEST_F(TPartRollTest, AnArmedPasteFollowsTheMouseAndPastesAtTheRoundedBar)
{
    ProgramGlobals().InPartClipboard = TInPartClip::Create(*B.Song().Track(4), *PartOf(4, 1));
    PartOf(3, 0)->Selected = 1;
    Roll.SetDragMode(13);
    EXPECT_TRUE(SelectedParts().empty()) << "arming unselects";
    EXPECT_EQ(Roll.GetPasteLength(), PartOf(4, 1)->PartEnd - PartOf(4, 1)->PartStart);
    Roll.Move(Bar * 12 + 5, Y(7));
    const QImage ghost = Roll.Render();
    ghost.save(QStringLiteral(MV_BINARY_DIR "/part_area_paste.png"));
    Roll.Press(Bar * 12 + 5, Y(7));
    Roll.Release(Bar * 12 + 5, Y(7));
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"paste 7 13"}));
    EXPECT_EQ(Roll.GetPasteLength(), -1);
    ProgramGlobals().InPartClipboard.reset();
}

TEST_F(TPartRollTest, ARightClickOpensThePartPalette)
{
    Roll.Press(Bar * 20, Y(6));
    Roll.Release(Bar * 20, Y(6));
    Host.Calls.clear();
    Roll.RightClick(Bar * 2, Y(3));
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"palette"}));
}

// The parts are drawn once and copied while only overlays move.  After each
// change below the picture must be the one a part area painting the song for
// the first time shows, and differ from the one before the change.
TEST_F(TPartRollTest, ThePictureFollowsEveryChangeOfSongAndView)
{
    Roll.SetTransparent(true);
    const auto fresh = [&] {
        TTestPartRoll other(nullptr);
        other.resize(Roll.size());
        other.SetSong(&B.Song());
        other.SetZoom(Roll.GetTicksPerPixel());
        other.SetTransparent(Roll.GetTransparent());
        other.SetFirstBar(Roll.GetFirstBar());
        other.SetFirstRow(Roll.GetFirstRow());
        return other.Render();
    };
    struct TCase {
        const char* Change;
        std::function<void()> Apply;
    };
    const std::vector<TCase> cases{
        {"a note added, the song said changed",
         [&] {
             PartOf(3, 0)->Notes->InsertEvent(96 * 4, 0x90, 100, 100);
             Roll.SongChanged();
         }},
        {"a note's key changed in place, the song said changed",
         [&] {
             PartOf(5, 0)->Notes->Items(0)->Messages.Items(0)->Data1 = 30;
             Roll.SongChanged();
         }},
        {"a part moved by an edit that said nothing", [&] { PartOf(4, 1)->PartStart += 96 * 8; }},
        {"a part renamed by an edit that said nothing", [&] { PartOf(5, 0)->PartName = "Renamed"; }},
        {"a click selects a part", [&] { Roll.Press(Bar + 3, Y(3)); }},
        {"scrolled by bars", [&] { Roll.SetFirstBar(2); }},
        {"scrolled by tracks", [&] { Roll.SetFirstRow(2); }},
        {"zoomed", [&] { Roll.SetZoom(12); }},
        {"transparent view off", [&] { Roll.SetTransparent(false); }},
    };
    QImage before = Roll.Render();
    // An overlay over the picture leaves the parts under it as they were.
    Roll.SetMarkedBars(2, 4, 38, 3);
    Roll.SetMarkedBars(-1, 4, 38, 3);
    EXPECT_EQ(Roll.Render(), before);
    for (const TCase& c : cases) {
        c.Apply();
        const QImage after = Roll.Render();
        EXPECT_NE(after, before) << c.Change;
        EXPECT_EQ(after, fresh()) << c.Change;
        before = after;
    }
}

} // namespace

// The grid page's switches: each leaves its kind of mark out of the parts.
TEST_F(TPartRollTest, TheProgramSettingsSwitchNamesProgramChangesSysexAndTheControllerLane)
{
    auto keep = std::exchange(ProgramSettings, std::make_unique<TConfigFile>("unused", 1));
    TPart &part = *PartOf(3, 0);
    part.PartName = "Verse";
    part.Ctrls->InsertEvent(96, 0xC0, 5, 0);
    part.Ctrls->InsertEvent(240, 0xB0, 7, 100);
    part.Sysex->InsertAt(400, TSysexMsg(), false);
    Roll.SetTransparent(true);
    const auto count = [](const QImage &image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    };
    const auto render = [&] {
        Roll.ReadAreaSettings();
        return Roll.Render();
    };
    const QImage all = render();
    all.save(QStringLiteral(MV_BINARY_DIR "/part_area_all_marks.png"));
    for (QRgb colour : {qRgb(0, 128, 0), qRgb(0, 255, 0), qRgb(0, 255, 255)})
        EXPECT_GT(count(all, colour), 0) << std::hex << colour;
    struct TCase {
        TBoolSetting Setting;
        QRgb Gone; // 0: the name
    };
    const TCase cases[] = {{Setting::PartAreaShowProgramChanges, qRgb(0, 128, 0)},
                           {Setting::PartAreaShowSysex, qRgb(0, 255, 0)},
                           {Setting::PartAreaShowController, qRgb(0, 255, 255)},
                           {Setting::PartAreaShowNames, 0}};
    for (const TCase &c : cases) {
        ProgramSettings->SetBoolean(c.Setting.Id, false);
        const QImage without = render();
        ProgramSettings->SetBoolean(c.Setting.Id, true);
        if (c.Gone != 0) {
            EXPECT_EQ(count(without, c.Gone), 0) << c.Setting.Id;
        } else {
            std::vector<std::pair<TPart *, std::string>> names;
            for (int nr = 1; nr <= 64; ++nr)
                for (const auto &p : *B.Song().Track(nr)->PartList)
                    names.emplace_back(p.get(), std::exchange(p->PartName, std::string()));
            EXPECT_EQ(without, render()) << "no name drawn";
            for (auto &[p, name] : names)
                p->PartName = name;
        }
        EXPECT_NE(without, all) << c.Setting.Id;
    }
    EXPECT_EQ(render(), all) << "all back on";
    ProgramSettings = std::move(keep);
}

} // namespace t_part_roll_test
