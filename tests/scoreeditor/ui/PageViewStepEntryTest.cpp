// MIDI step entry in the page view: keys played into the loopback engine's
// input reach the view as the song window passes them on; the engine's
// position is the step position, moved by the remote step keys.

#include "HitRig.h"

#include "../../engine/EngineTestRig.h"

#include "controls/TQORMessageDlg.h"
#include "scorelayout/THarmonicaLayout.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TAttributeList.h"
#include "song/TTickerResolution.h"

#include <QMouseEvent>

namespace page_view_step_entry_test {

using namespace hitrig;

namespace {

constexpr uint8_t C = 72, E = 76, G = 79;
constexpr uint8_t StepForwardKey = 94, StepBackKey = 92;
constexpr uint8_t NoteOn = 0x90, NoteOff = 0x80;
// Note values of the editing base.
constexpr int QuarterValue = 8, EighthValue = 11;

// The score view's host with a loopback engine: its position is the song
// position, and step input opens the engine's input forwarding.
struct TStepHost : TFakeHost {
    TEngineRig Rig{1, 1};
    bool StepInput = false;
    int32_t EnginePosition() const override { return Rig.Engine->EngineGetPosition(); }
    void SeekTo(int32_t tick) override { Rig.Engine->EngineRelocate(tick, nullptr); }
    void SetStepInput(bool on) override
    {
        StepInput = on;
        Rig.Engine->EngineForwardInput(on);
    }
};

struct TStepRig {
    explicit TStepRig(int32_t bars = 8) : Song(bars, 2)
    {
        auto layout = Song.Build.Layout(Song.Store);
        EnsureArrangeList(Song.Build.Song())
            .Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
        View.resize(900, 700);
        View.SetSongAndRestoreTools(&Song.Build.Song(), 0, true);
        View.SetNoteValue(QuarterValue, true);
        SetMessagesUnattended(true);
    }
    ~TStepRig() { SetMessagesUnattended(false); }

    TPageObject &Page() { return *View.Core()->ScoreData()->CurrentPage; }
    int32_t Quarter() const { return TickerResolution().Quarter; }
    int32_t Position() const { return Host.EnginePosition(); }
    TPart &Part() { return *Song.Build.Song().Track(2)->PartAtBar(2); }

    // Step mode on and a click near the start of bar 2 of the first staff.
    int32_t ClickStaff()
    {
        View.SetStepMode(true);
        TPageLineObject &line = *Page().Lines->Items(0);
        TPageLineTrackObject &staff = *line.Staves[0];
        TBarInfoObject &bar = *line.BarInfos->Items(1);
        // Bar frames stand in page units from the line's left edge.
        const QPoint at(line.Left + bar.BarRect.Left + 4, (staff.StaffTop + staff.StaffBottom) / 2);
        const double z = View.Zoom();
        const QPoint pixel(int((at.x() - View.ScrollUnits().x()) * z + 0.5),
                           int((at.y() - View.ScrollUnits().y()) * z + 0.5));
        View.MouseDown(Qt::LeftButton, Qt::NoModifier, pixel);
        View.MouseUp(Qt::LeftButton, Qt::NoModifier, pixel);
        return bar.StartTick;
    }

    // A key message into the engine's input port, passed on to the view.
    void Play(uint8_t status, uint8_t key, uint8_t velocity = 100)
    {
        Host.Rig.Ports->Inject(0, {status, key, velocity});
        for (uint32_t packed : Host.Rig.Log.TakeInputs())
            View.StepInputMessage(packed, Host.StepInput);
    }

    // The note of the key starting at the song tick in the part: its
    // length, 0 for none.
    int32_t NoteLength(uint8_t key, int32_t tick, TMidiMsg **on = nullptr)
    {
        TPart &part = Part();
        int32_t onTick = 0, offTick = 0;
        TMidiMsg *found = nullptr, *off = nullptr;
        if (part.Notes->FindNoteStartingAt(tick - part.PartStart, key, onTick, &found, offTick, &off) != 1)
            return 0;
        if (on)
            *on = found;
        return offTick - onTick;
    }

    TPageViewRig Song;
    TStepHost Host;
    TScorePageView View{nullptr, Host};
};

// A written note is as long as its steps less the sixty-fourth every
// inserted note gives up.
int32_t Written(int32_t length) { return length - TickerResolution().SixtyFourth; }

} // namespace

TEST(PageViewStepEntry, AChordHeldOverOneQuarterStepIsWrittenAtItsRelease)
{
    TStepRig rig;
    const int32_t start = rig.ClickStaff();
    ASSERT_EQ(rig.View.ScreenWorkMode(), swm_StepMode);
    ASSERT_TRUE(rig.Host.StepInput);
    ASSERT_TRUE(rig.View.StepTrack());
    ASSERT_EQ(rig.Position(), start) << "the click moved the song position";

    for (uint8_t key : {C, E, G})
        rig.Play(NoteOn, key);
    // Shown at once, nothing written yet.
    EXPECT_EQ(rig.View.StepNotes().size(), 3u);
    EXPECT_GT(rig.NoteLength(E, start), 0) << "held keys show in the part";
    EXPECT_TRUE(rig.Host.Steps.empty());
    rig.View.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_step_chord.png"));

    rig.Play(NoteOn, StepForwardKey);
    rig.Play(NoteOff, StepForwardKey);
    EXPECT_EQ(rig.Position(), start + rig.Quarter());
    for (uint8_t key : {C, E, G})
        rig.Play(NoteOff, key);
    for (uint8_t key : {C, E, G})
        EXPECT_EQ(rig.NoteLength(key, start), Written(rig.Quarter())) << int(key);
    EXPECT_EQ(rig.Host.Steps.size(), 3u) << "each written note is a step of undo";
    EXPECT_TRUE(rig.View.StepNotes().empty());
}

TEST(PageViewStepEntry, AKeyLetGoWithoutAnAdvanceLeavesNothing)
{
    TStepRig rig;
    const int32_t start = rig.ClickStaff();
    const int entries = rig.Part().Notes->Count();
    rig.Play(NoteOn, C);
    EXPECT_GT(rig.NoteLength(C, start), 0);
    rig.Play(NoteOff, C);
    EXPECT_EQ(rig.NoteLength(C, start), 0);
    EXPECT_EQ(rig.Part().Notes->Count(), entries) << "the shown note is gone without a trace";
    EXPECT_TRUE(rig.Host.Steps.empty());

    // A step back by Shift and forward again: no longer than a
    // thirty-second, so still nothing is written.
    rig.Play(NoteOn, C);
    rig.View.StepAdvance(TickerResolution().ThirtySecond, -1, Qt::NoModifier);
    rig.Play(NoteOff, C);
    EXPECT_EQ(rig.NoteLength(C, start), 0);
    EXPECT_TRUE(rig.Host.Steps.empty());
}

TEST(PageViewStepEntry, TwoEighthStepsGiveAQuarterAndARepeatedKeyIsIgnored)
{
    TStepRig rig;
    rig.View.SetNoteValue(EighthValue, true);
    const int32_t start = rig.ClickStaff();
    rig.Play(NoteOn, G);
    rig.Play(NoteOn, G, 90);
    EXPECT_EQ(rig.View.StepNotes().size(), 1u);
    rig.Play(NoteOn, StepForwardKey);
    rig.Play(NoteOn, StepForwardKey);
    rig.Play(NoteOff, G);
    EXPECT_EQ(rig.NoteLength(G, start), Written(rig.Quarter()));
    EXPECT_EQ(rig.Host.Steps.size(), 1u);
}

TEST(PageViewStepEntry, StepKeysMoveThePositionShiftTurnsThemAround)
{
    TStepRig rig;
    const int32_t start = rig.ClickStaff();
    const int32_t q = rig.Quarter();
    rig.Play(NoteOn, StepBackKey);
    EXPECT_EQ(rig.Position(), start - q);
    rig.View.StepAdvance(q, -1, Qt::ShiftModifier);
    EXPECT_EQ(rig.Position(), start - 2 * q) << "Shift steps back";
    rig.View.StepAdvance(-q, -1, Qt::ShiftModifier);
    EXPECT_EQ(rig.Position(), start - q) << "Shift turns the step-back key forward";
    rig.View.StepAdvance(100 * start, -1, Qt::ShiftModifier);
    EXPECT_EQ(rig.Position(), 0) << "never before the song start";
    // The song window's note keys step by their own length.
    rig.View.SetStepLength(2 * q, 0);
    EXPECT_EQ(rig.Position(), 2 * q);
}

TEST(PageViewStepEntry, MidiKeysDoNothingWithoutAClickedStaffOrStepInput)
{
    TStepRig rig;
    const int32_t start = rig.Song.Build.BarTick(2);
    rig.Host.SeekTo(start);
    const int entries = rig.Part().Notes->Count();
    // Step input off: nothing.
    rig.View.StepInputMessage(uint32_t(NoteOn) | uint32_t(C) << 8 | 100u << 16, false);
    // Step input on but no staff clicked: nothing either.
    rig.View.SetStepMode(true);
    rig.Play(NoteOn, C);
    rig.Play(NoteOn, StepForwardKey);
    rig.Play(NoteOff, C);
    EXPECT_TRUE(rig.View.StepNotes().empty());
    EXPECT_EQ(rig.Part().Notes->Count(), entries);
    EXPECT_TRUE(rig.Host.Steps.empty());

    // Leaving step mode lets held keys go unwritten.
    const int32_t clicked = rig.ClickStaff();
    rig.Play(NoteOn, E);
    rig.Play(NoteOn, StepForwardKey);
    rig.View.SetStepMode(false);
    EXPECT_FALSE(rig.Host.StepInput);
    EXPECT_FALSE(rig.View.StepTrack());
    EXPECT_EQ(rig.NoteLength(E, clicked), 0);
    EXPECT_EQ(rig.View.ScreenWorkMode(), swm_InsertMode);
    EXPECT_TRUE(rig.Host.Steps.empty());
}

TEST(PageViewStepEntry, OnAnAccordionStaffTheVelocityCodeChoosesBellowsAndRow)
{
    TStepRig rig;
    TPrintTrackObject &print = *rig.View.Core()->ScoreData()->PrintSection->PrintTrackList->Items(0);
    print.KeyType = KeyTypeAccordion;
    print.HarmonicaLayout = std::make_unique<THarmonicaLayout>("Test");
    const int base = print.HarmonicaLayout->Velocitybase;
    struct TCase {
        uint8_t Key;
        int Velocity;
        bool Push;
        int Row0;
    };
    // Pull in row r is base - 2(r - 1), push one less; others: push, row 1.
    const std::vector<TCase> cases = {
        {C, base, false, 0}, {E, base - 1, true, 0}, {G, base - 3, true, 1}, {84, base - 6, false, 3}, {86, 20, true, 0}};
    const int32_t start = rig.ClickStaff();
    for (const TCase &c : cases)
        rig.Play(NoteOn, c.Key, uint8_t(c.Velocity));
    rig.Play(NoteOn, StepForwardKey);
    for (const TCase &c : cases)
        rig.Play(NoteOff, c.Key);
    const int32_t layout = rig.View.LayoutIndex();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Velocity);
        TMidiMsg *on = nullptr;
        ASSERT_EQ(rig.NoteLength(c.Key, start, &on), Written(rig.Quarter()));
        // A note without an attribute is pulled in row 1.
        const TNotenAttribut *a = on->Attributes ? on->Attributes->FindNoteAttribute(layout) : nullptr;
        EXPECT_EQ(a && a->ChgPress != 0, c.Push);
        EXPECT_EQ(a ? int(a->Tab) : 0, c.Row0);
    }
}

TEST(PageViewStepEntry, APartTakenAwayWhileAKeyIsHeldIsLeftAlone)
{
    TStepRig rig;
    const int32_t start = rig.ClickStaff();
    rig.Play(NoteOn, C);
    ASSERT_GT(rig.NoteLength(C, start), 0);
    // As an undo might while the key is down: the part goes.
    TPartList &parts = *rig.Song.Build.Song().Track(2)->PartList;
    ASSERT_TRUE(parts.Extract(parts.IndexOf(&rig.Part())));
    // Neither the step nor the release reaches into it; nothing is written.
    rig.Play(NoteOn, StepForwardKey);
    rig.Play(NoteOff, C);
    EXPECT_TRUE(rig.Host.Steps.empty());
    rig.View.SetStepMode(false);
    EXPECT_TRUE(rig.View.StepNotes().empty());
}

} // namespace page_view_step_entry_test
