// The mixer: its zone table at the edges of every range, knob and fader
// values at their ends, strip counts and scrolling, meters that repaint
// only their segments, button drags, value steps and one undo step per drag.
#include "sequencer/MixerGeometry.h"
#include "sequencer/TMixerWin.h"
#include "SequencerSongs.h"

#include "engine/TrackConditions.h"
#include "shell/TTapeForm.h"
#include "song/TTrackHeader.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace mixer_win_test {

using namespace Mixer;

namespace {

// The meaning of A, B and C depends on Kind. For "command" they are command, track and flag, for
// "at position" command and track, for "set" track, controller and value, and for "channel undo" A
// is the track. Fields not given stay 0.
struct TCall {
    std::string Kind;
    int A = 0, B = 0, C = 0;
};

// Keeps the mixer's calls to its host in order, so that a test can check what was sent, how often
// and what came first.
class TFakeMixerHost : public TMixerHost {
public:
    std::vector<TCall> Calls;
    void MixerTrackCommand(int command, int trackNr, bool flag) override
    {
        Calls.push_back({"command", command, trackNr, flag});
    }
    void MixerTrackCommandAtPosition(int command, int trackNr) override
    {
        Calls.push_back({"at position", command, trackNr});
    }
    void MixerSetTrackCtrl(int trackNr, int controller, int value) override
    {
        Calls.push_back({"set", trackNr, controller, value});
    }
    void MixerChannelUndo(int trackNr) override { Calls.push_back({"channel undo", trackNr}); }
    // The tests run with no engine, so the mixer has to cope with null here.
    TMidiEngine* MixerEngine() const override { return nullptr; }
    int Count(const std::string& kind) const
    {
        return int(std::count_if(Calls.begin(), Calls.end(), [&](const TCall& c) { return c.Kind == kind; }));
    }
};

// Records what the mixer asks to repaint and answers the channel picker.
class TTestMixer : public TMixerWin {
public:
    using TMixerWin::TMixerWin;
    std::vector<QRect> Repainted;
    // The answer that PickChannel gives; a test sets it before it presses the channel zone.
    int PickedChannel = -1;
    int Picks = 0;

protected:
    void RepaintRect(const QRect& r) override
    {
        Repainted.push_back(r);
        // The request is passed on, so the window still repaints as usual.
        TMixerWin::RepaintRect(r);
    }
    int PickChannel(int, uint16_t) override
    {
        ++Picks;
        return PickedChannel;
    }
};

// Zones and faders are measured upwards from the bottom edge, so the tests write y as Height minus
// a distance.
constexpr int Height = 420;

// A song with 64 tracks and a mixer wired to the recording host. The mixer is given pointers to
// Host and to the song, so both are declared before Parent and are destroyed after it.
struct TMixerRig {
    TSongBuilder Builder{96, 4};
    TFakeMixerHost Host;
    QWidget Parent;
    TTestMixer* Mixer;

    explicit TMixerRig(int width = 1000)
    {
        for (int n = 1; n <= 64; ++n)
            Builder.Track(n);
        MatchResolution(Builder, 96);
        // The extra 300 leaves room to widen the mixer from 1000 to 1200 later.
        Parent.resize(width + 300, Height);
        Mixer = new TTestMixer(&Parent, 0, &Host);
        Mixer->SetBoundsAndCount(0, 0, width, Height);
        Mixer->SetSong(&Builder.Song());
        // The meters draw into the strip picture once it exists.
        QImage img(Mixer->size(), QImage::Format_RGB32);
        // render() paints at once, although the window is never shown.
        Mixer->render(&img);
    }
    // The result is dereferenced without a check, so n must be a track the builder made, here 1 to
    // 64.
    TTrackHeader& Track(int n) { return *Builder.Song().Track(n); }
    // A point inside a zone of a strip (1-based), as window coordinates.
    QPoint In(int strip, int zone) const { return Mixer->ZoneRect(strip, zone).center(); }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(Mixer, b, {}, p); }
    // The event is built by hand to carry the left button as held, which marks the move as a drag.
    // sendEvent delivers it before it returns, so the effect can be checked on the next line.
    void Move(QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, Mixer->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(Mixer, &e);
    }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(Mixer, b, {}, p); }
};

} // namespace

TEST(MixerGeometry, ZoneBoundsAreExclusiveAtBothEdges)
{
    // Each edge is tried at the middle of the other direction, so only one bound is tested at a
    // time. One step inside must hit the zone; the bound itself must not, though it may belong to
    // a neighbour.
    for (int zone = zChorusKnob; zone <= zLast; ++zone) {
        const TZoneBounds& z = ZoneBounds(zone);
        const int mx = (z.XLow + z.XHigh) / 2, mh = (z.HeightLow + z.HeightHigh) / 2;
        EXPECT_EQ(ZoneAt(z.XLow + 1, mh), zone) << zone;
        EXPECT_EQ(ZoneAt(z.XHigh - 1, mh), zone) << zone;
        EXPECT_EQ(ZoneAt(mx, z.HeightLow + 1), zone) << zone;
        EXPECT_EQ(ZoneAt(mx, z.HeightHigh - 1), zone) << zone;
        EXPECT_NE(ZoneAt(z.XLow, mh), zone) << zone;
        EXPECT_NE(ZoneAt(z.XHigh, mh), zone) << zone;
        EXPECT_NE(ZoneAt(mx, z.HeightLow), zone) << zone;
        EXPECT_NE(ZoneAt(mx, z.HeightHigh), zone) << zone;
    }
    // Heights 5 and 400 lie below and above all zones at this x.
    EXPECT_EQ(ZoneAt(20, 5), zNone);
    EXPECT_EQ(ZoneAt(20, 400), zNone);
}

TEST(MixerGeometry, KnobAndFaderValuesAtTheirEnds)
{
    EXPECT_EQ(KnobValueAt(-5), 0);
    EXPECT_EQ(KnobValueAt(0), 0);
    // The values fit 127 * x / 40 with the fraction dropped: 1 gives 3.175, so 3, and 39 gives
    // 123.8, so 123. Outside 0 to 40 the result stays at 0 or 127.
    EXPECT_EQ(KnobValueAt(1), 3);
    EXPECT_EQ(KnobValueAt(39), 123);
    EXPECT_EQ(KnobValueAt(40), 127);
    EXPECT_EQ(KnobValueAt(60), 127);
    EXPECT_EQ(FaderValueAt(400, 400 - 32), 0);
    EXPECT_EQ(FaderValueAt(400, 400 - 20), 0);
    // The fader uses the same 40 steps, but starts 32 above the bottom: 33 is the first step and
    // gives 3, and 72 is the fortieth and gives 127.
    EXPECT_EQ(FaderValueAt(400, 400 - 33), 3);
    EXPECT_EQ(FaderValueAt(400, 400 - 72), 127);
    EXPECT_EQ(FaderValueAt(400, 0), 127);
    EXPECT_EQ(StripCountFor(1000), 25);
    EXPECT_EQ(StripCountFor(39), 0);
    // A strip is 40 wide, so 4000 would hold 100, but there are never more than 64. A strip that
    // does not fit whole is not counted, so 39 gives 0.
    EXPECT_EQ(StripCountFor(4000), 64);
}

TEST(MixerWin, StripCountScrollingAndWidening)
{
    TMixerRig rig(1000);
    EXPECT_EQ(rig.Mixer->StripCount(), 25);
    for (int i = 0; i < 20; ++i)
        rig.Mixer->ScrollRight();
    // One scroll moves three tracks, so 20 would move 60, but with 25 strips the offset stops at
    // 64 - 25 = 39.
    EXPECT_EQ(rig.Mixer->TrackOfStrip(1), 40);
    EXPECT_EQ(rig.Mixer->TrackOfStrip(25), 64);
    // Widening with the last track shown pulls the first track back.
    rig.Mixer->SetBoundsAndCount(0, 0, 1200, Height);
    EXPECT_EQ(rig.Mixer->StripCount(), 30);
    EXPECT_EQ(rig.Mixer->TrackOfStrip(30), 64);
    // Thirty strips allow an offset of 34 at most, so the old 39 has to shrink or the last five
    // strips would be empty. One scroll to the left then gives 31.
    EXPECT_EQ(rig.Mixer->TrackOfStrip(1), 35);
    rig.Mixer->ScrollLeft();
    EXPECT_EQ(rig.Mixer->FirstTrackOffset(), 31);
    for (int i = 0; i < 20; ++i)
        rig.Mixer->ScrollLeft();
    EXPECT_EQ(rig.Mixer->FirstTrackOffset(), 0);
}

TEST(MixerWin, MetersRaiseDecayResetAndRepaintOnlyTheirSegments)
{
    TMixerRig rig(1000);
    rig.Mixer->Repainted.clear();
    // Track 25 is the last one in sight at this width; 26 further down is the first one out of
    // sight.
    rig.Mixer->MeterRaise(25, 100);
    EXPECT_EQ(rig.Mixer->MeterLevel(25), 100);
    ASSERT_EQ(rig.Mixer->Repainted.size(), 1u);
    EXPECT_EQ(rig.Mixer->Repainted[0], rig.Mixer->MeterRect(25));
    EXPECT_EQ(rig.Mixer->Repainted[0].width(), 8);
    // A lower level does not lower the meter; a track out of sight is ignored.
    rig.Mixer->MeterRaise(25, 50);
    rig.Mixer->MeterRaise(26, 100);
    EXPECT_EQ(rig.Mixer->MeterLevel(25), 100);
    EXPECT_EQ(rig.Mixer->MeterLevel(26), 0);
    rig.Mixer->Repainted.clear();
    rig.Mixer->MeterDecay();
    EXPECT_EQ(rig.Mixer->MeterLevel(25), 80);
    // The level and the drawn level are kept apart: the first has already dropped by 20, the
    // second still holds 100.
    EXPECT_EQ(rig.Mixer->MeterDrawnLevel(25), 100);
    ASSERT_EQ(rig.Mixer->Repainted.size(), 1u);
    EXPECT_EQ(rig.Mixer->Repainted[0], rig.Mixer->MeterRect(25));
    // Four more steps of 20 take 80 down to 0.
    for (int i = 0; i < 4; ++i)
        rig.Mixer->MeterDecay();
    EXPECT_EQ(rig.Mixer->MeterLevel(25), 0);
    rig.Mixer->MeterRaise(4, 127);
    rig.Mixer->MeterReset();
    EXPECT_EQ(rig.Mixer->MeterLevel(4), 0);
    // A reset clears the drawn level as well, unlike a decay step.
    EXPECT_EQ(rig.Mixer->MeterDrawnLevel(4), 0);
    // After scrolling by 3, track 4 is the first strip.
    rig.Mixer->ScrollRight();
    rig.Mixer->Repainted.clear();
    rig.Mixer->MeterRaise(4, 100);
    ASSERT_EQ(rig.Mixer->Repainted.size(), 1u);
    // Levels belong to tracks but rectangles to strips, so after the scroll track 4 has to repaint
    // strip 1.
    EXPECT_EQ(rig.Mixer->Repainted[0], rig.Mixer->MeterRect(1));
}

TEST(MixerWin, MuteDraggedOntoTheNextSolo)
{
    TMixerRig rig;
    rig.Press(rig.In(2, zMute));
    rig.Move(rig.In(3, zSolo));
    rig.Release(rig.In(3, zSolo));
    // The command follows the zone and strip under the pointer at release, so the mute button
    // pressed first sends nothing.
    ASSERT_EQ(rig.Host.Calls.size(), 1u);
    EXPECT_EQ(rig.Host.Calls[0].Kind, "command");
    EXPECT_EQ(rig.Host.Calls[0].A, tcSolo);
    EXPECT_EQ(rig.Host.Calls[0].B, 3);
}

TEST(MixerWin, ButtonCommandsAtRelease)
{
    TMixerRig rig;
    // The on button reports through the host's position call, the other four through the plain
    // command.
    struct TCase {
        int Zone;
        std::string Kind;
        int Command;
    } cases[] = {{zBoost, "command", tcBoostOn},
                 {zMute, "command", tcMute},
                 {zSolo, "command", tcSolo},
                 {zInstrument, "command", tcInstrument},
                 {zOn, "at position", tcOnOff}};
    for (const TCase& c : cases) {
        rig.Host.Calls.clear();
        rig.Press(rig.In(5, c.Zone));
        rig.Release(rig.In(5, c.Zone));
        ASSERT_EQ(rig.Host.Calls.size(), 1u) << c.Zone;
        EXPECT_EQ(rig.Host.Calls[0].Kind, c.Kind) << c.Zone;
        EXPECT_EQ(rig.Host.Calls[0].A, c.Command) << c.Zone;
        EXPECT_EQ(rig.Host.Calls[0].B, 5) << c.Zone;
    }
    // On pressed on the solo track changes nothing.
    rig.Builder.Song().SoloTrack = 5;
    rig.Host.Calls.clear();
    rig.Press(rig.In(5, zOn));
    rig.Release(rig.In(5, zOn));
    ASSERT_EQ(rig.Host.Calls.size(), 1u);
    EXPECT_EQ(rig.Host.Calls[0].A, 1);
    // Released away from the button: nothing.
    rig.Host.Calls.clear();
    rig.Press(rig.In(5, zMute));
    // A y of 5 is 415 above the bottom and so over no zone, which makes the release cancel the
    // button.
    rig.Move(QPoint(rig.In(5, zMute).x(), 5));
    rig.Release(QPoint(rig.In(5, zMute).x(), 5));
    EXPECT_TRUE(rig.Host.Calls.empty());
}

TEST(MixerWin, FaderDragIsOneUndoStep)
{
    TMixerRig rig;
    rig.Track(2).CurrentVolume = 100;
    const QRect fader = rig.Mixer->ZoneRect(2, zFader);
    const int x = fader.center().x();
    // Pressed 40 above the bottom and dragged one pixel at a time to 60, where the value is 127 *
    // 28 / 40, so 88.
    rig.Press(QPoint(x, Height - 40));
    for (int y = Height - 41; y >= Height - 60; --y)
        rig.Move(QPoint(x, y));
    rig.Release(QPoint(x, Height - 60));
    EXPECT_EQ(rig.Track(2).CurrentVolume, FaderValueAt(Height, Height - 60));
    // The twenty moves in between must not store anything, or undo would go back pixel by pixel.
    ASSERT_EQ(rig.Host.Count("set"), 1);
    EXPECT_EQ(rig.Host.Calls[0].A, 2);
    // Controller 7 is channel volume in MIDI. The store comes first and the volume command after
    // it.
    EXPECT_EQ(rig.Host.Calls[0].B, 7);
    EXPECT_EQ(rig.Host.Calls[0].C, FaderValueAt(Height, Height - 60));
    EXPECT_EQ(rig.Host.Calls[1].Kind, "command");
    EXPECT_EQ(rig.Host.Calls[1].A, tcVolumeChanged);
}

TEST(MixerWin, KnobFollowsThePointerAndStoresOnceAtRelease)
{
    TMixerRig rig;
    const QPoint knob = rig.In(3, zPanKnob);
    // Strip 3 starts after two strips, at 80. Knob values are counted from the strip's left edge,
    // not from the knob's own.
    const int left = 2 * StripWidth;
    rig.Press(QPoint(left + 10, knob.y()));
    // The value follows the pointer from the press on: 10 gives 31 here, and 30 gives 95 at the
    // end. NoEvent drops to 0 at the same time.
    EXPECT_EQ(rig.Track(3).MixerValues[0].Value, KnobValueAt(10));
    EXPECT_EQ(rig.Track(3).MixerValues[0].NoEvent, 0);
    for (int x = 11; x <= 30; ++x)
        rig.Move(QPoint(left + x, knob.y()));
    rig.Release(QPoint(left + 30, knob.y()));
    EXPECT_EQ(rig.Track(3).MixerValues[0].Value, KnobValueAt(30));
    ASSERT_EQ(rig.Host.Count("set"), 1);
    // Controller 10 is pan in MIDI.
    EXPECT_EQ(rig.Host.Calls[0].B, 10);
    EXPECT_EQ(rig.Host.Calls[1].A, 11); // the pan refresh
}

TEST(MixerWin, ValueStepsRepeatAndCommitOnce)
{
    TMixerRig rig;
    rig.Track(2).MixerValues[2].Value = 64;
    const QPoint value = rig.In(2, zChorusValue);
    rig.Press(value);
    // The first step is taken at the press itself; the hold timer adds the others while the button
    // stays down.
    EXPECT_EQ(rig.Track(2).MixerValues[2].Value, 63);
    EXPECT_TRUE(rig.Mixer->IsHoldTimerOn());
    // A loaded machine may fire the repeat late: wait for it rather than a fixed time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Track(2).MixerValues[2].Value <= 61; },
                                10 * (TMixerWin::FirstRepeatMs + TMixerWin::RepeatMs)));
    rig.Move(value + QPoint(1, 0));
    // Read afresh, because the repeats may have gone below 61 by now. The release must store this
    // value and not take one more step.
    const int afterMove = rig.Track(2).MixerValues[2].Value;
    rig.Release(value + QPoint(1, 0));
    EXPECT_EQ(rig.Track(2).MixerValues[2].Value, afterMove);
    EXPECT_EQ(rig.Host.Count("set"), 1);
    EXPECT_FALSE(rig.Mixer->IsHoldTimerOn());
}

TEST(MixerWin, RightPressOnFullVolumeStillStores)
{
    TMixerRig rig;
    rig.Track(4).CurrentVolume = 127;
    const QPoint value = rig.In(4, zVolumeValue);
    rig.Press(value, Qt::RightButton);
    // The value cannot go past 127. The press still counts as an edit, so the release stores 127
    // once.
    EXPECT_EQ(rig.Track(4).CurrentVolume, 127);
    rig.Release(value, Qt::RightButton);
    ASSERT_EQ(rig.Host.Count("set"), 1);
    EXPECT_EQ(rig.Host.Calls[0].C, 127);
}

TEST(MixerWin, ChannelPickerMakesAStepOnlyForAChange)
{
    TMixerRig rig;
    rig.Track(6).MidiChannel = 3;
    rig.Mixer->PickedChannel = 3;
    rig.Press(rig.In(6, zChannel));
    rig.Release(rig.In(6, zChannel));
    // The picker was asked, but it gave back the channel the track already has, so no undo step is
    // made.
    EXPECT_EQ(rig.Mixer->Picks, 1);
    EXPECT_EQ(rig.Host.Count("channel undo"), 0);
    rig.Mixer->PickedChannel = 9;
    rig.Press(rig.In(6, zChannel));
    rig.Release(rig.In(6, zChannel));
    EXPECT_EQ(rig.Host.Count("channel undo"), 1);
    EXPECT_EQ(rig.Track(6).MidiChannel, 9);
    // The command about the new channel comes last, after the undo call.
    EXPECT_EQ(rig.Host.Calls.back().A, tcChannelChanged);
}

TEST(MixerWin, EmptySlotsHitNothingButTrackOne)
{
    TSongBuilder b(96, 4);
    b.Track(1);
    MatchResolution(b, 96);
    TFakeMixerHost host;
    QWidget parent;
    // Declared after parent, so it is destroyed first and removes itself from parent, which would
    // otherwise delete an object on the stack.
    TMixerWin mixer(&parent, 0, &host);
    mixer.SetBoundsAndCount(0, 0, 400, Height);
    mixer.SetSong(&b.Song());
    // The window has room for ten strips but the song has one track. The same height hits mute on
    // strip 1 and nothing on strip 2.
    EXPECT_EQ(mixer.HitTest(StripWidth + 20, Height - 170, false), zNone);
    EXPECT_EQ(mixer.HitTest(20, Height - 170, false), zMute);
}

} // namespace mixer_win_test
