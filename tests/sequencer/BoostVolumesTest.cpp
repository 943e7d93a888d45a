// Boost is heard: while a song plays on the loopback engine, the "b" of a
// track makes the arrangement send every other track's volume at the play
// position 50 percent lower, and taking the boost back sends them as they
// were.  Silencing (switch off, solo) goes through the tracks' output, one
// channel of one port each.  Tracks on a device without a port take part in
// every command without a crash.

// The song side first: it brings the engine's types in without the clash of
// the two track-condition names.
#include "QuietTapeHost.h"
#include "SequencerSongs.h"

#include "base/ProgramSettings.h"
#include "base/TConfigFile.h"
#include "engine/TrackConditions.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TTapeForm.h"
#include "song/TEngineTrackOutput.h"
#include "song/TSongSchedule.h"
#include "songfiles/SongTrackSettings.h"

#include "../engine/EngineTestRig.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace boost_volumes_test {

namespace {

constexpr const char* Synth = "Test Synth";
constexpr const char* Unplugged = "Unplugged Synth";
constexpr uint8_t VolumeCtrl = 7;
constexpr int32_t BarTicks = 4 * 96;
constexpr int32_t LaterVolumeTick = 6 * BarTicks; // bar 7, after the boost is pressed

std::unique_ptr<TOutDevice> Device(const char* name, int port)
{
    auto device = std::make_unique<TOutDevice>(name, true, dtFreeMidi, 0);
    device->DevPort = port;
    device->AddFamily("Piano", 1, fkInstruments)->AddMember("Grand");
    device->AddFamily("Controllers", -1, fkControllers);
    device->AddController("Volume")->CtrlNr = VolumeCtrl;
    return device;
}

std::unique_ptr<TInstrLib> Library()
{
    auto lib = std::make_unique<TInstrLib>("Boost", 1);
    std::unique_ptr<TDevice> synth = Device(Synth, 0);
    lib->AddDevice(synth);
    std::unique_ptr<TDevice> unplugged = Device(Unplugged, -1);
    lib->AddDevice(unplugged);
    return lib;
}

class TEngineTapeHost : public TQuietTapeHost {
public:
    explicit TEngineTapeHost(TMidiEngine& engine) : FEngine(engine) {}
    TMidiEngine* Engine() const override { return &FEngine; }
    bool IsPlaying() const override { return true; }

private:
    TMidiEngine& FEngine;
};

// Track -> volume sent, from the control changes of one batch.
std::map<int, int> VolumesByChannel(const std::vector<TLoopbackSent>& sent)
{
    std::map<int, int> out;
    for (const TLoopbackSent& s : sent)
        if (s.Bytes.size() == 3 && (s.Bytes[0] & 0xF0) == 0xB0 && s.Bytes[1] == VolumeCtrl)
            out[s.Bytes[0] & 0x0F] = s.Bytes[2];
    return out;
}

std::set<int> AllNotesOffChannels(const std::vector<TLoopbackSent>& sent)
{
    std::set<int> out;
    for (const TLoopbackSent& s : sent)
        if (s.Bytes.size() == 3 && (s.Bytes[0] & 0xF0) == 0xB0 && s.Bytes[1] == 123)
            out.insert(s.Bytes[0] & 0x0F);
    return out;
}

class BoostVolumesTest : public ::testing::Test {
protected:
    BoostVolumesTest()
    {
        ProgramSettings = std::make_unique<TConfigFile>(Dir.filePath("ZE6.cfd").toStdString(), ProgramSettingsVersion);
        FOldLibrary = SetDeviceLibrary(Library());
        FOldOutput = SetTrackOutput(&Output);
        MatchResolution(B, 96);
        B.Song().MasterTempo = 120;
        // Tracks 2-4 on channels 2-4 and 5 on channel 3 too; 6 plays on a
        // device without a port, 7 on one the library does not know.
        for (int nr : {2, 3, 4, 5, 6, 7}) {
            B.Track(nr).Part(1, 8).Note(0, 96, uint8_t(60 + nr));
            TTrackHeader& t = *B.Song().Track(nr);
            t.Instrument = std::make_unique<TInstrDef>(nr == 6   ? Unplugged
                                                       : nr == 7 ? "Nowhere"
                                                                 : Synth,
                                                       "Piano", "Grand");
            t.MidiChannel = uint8_t(nr == 5 ? 3 : nr);
        }
        Volume(2, 0, 100);
        Volume(3, 0, 80);
        Volume(3, 2 * BarTicks, 60);       // in force from bar 3 on
        B.Song().Track(4)->HdrVolume = 90; // no volume event up to bar 7: the start volume holds
        Volume(2, LaterVolumeTick, 80);
        Volume(4, LaterVolumeTick, 100);
        Volume(5, 0, 40);
        const auto installed = TapeWindowFactories().Arrangement;
        TapeWindowFactories().Arrangement = [](TTapeForm& tape) -> TArrangementWindow* {
            return new TSequenzerForm(tape);
        };
        Tape = std::make_unique<TTapeForm>(nullptr, &Host);
        TapeWindowFactories().Arrangement = installed;
        Tape->resize(1000, 500);
        Tape->SetSong(&B.Song());
    }
    ~BoostVolumesTest() override
    {
        Rig.Engine->EngineStop();
        Tape.reset();
        SetTrackOutput(FOldOutput);
        SetDeviceLibrary(std::move(FOldLibrary));
        ProgramSettings.reset();
    }
    void Volume(int trackNr, int32_t tick, uint8_t value)
    {
        B.Song().Track(trackNr)->PartList->Items(0)->Ctrls->InsertEvent(tick, 0xB0, VolumeCtrl, value);
    }
    // Plays from the start into bar 5 and forgets what was sent so far.
    void PlayIntoBar5()
    {
        B.Song().PreparePlayRecord({});
        Rig.Engine->EngineSetTempo(120);
        Rig.Engine->EnginePreparePlayback(Builder.Build(B.Song(), DeviceLibrary()));
        Rig.Engine->EngineStart();
        Rig.RunTo(At120(4 * BarTicks + 48));
        ASSERT_GT(Rig.Engine->EngineGetPosition(), 4 * BarTicks);
        Rig.Ports->TakeSent();
    }
    std::vector<TLoopbackSent> Command(int command, int trackNr)
    {
        Tape->DoTrackCommand(command, trackNr, true);
        return Rig.Ports->TakeSent();
    }
    uint8_t Condition(int trackNr) { return B.Song().Track(trackNr)->Condition; }

    QTemporaryDir Dir;
    TEngineRig Rig{1, 0};
    TEngineTrackOutput Output{*Rig.Engine};
    TSongBuilder B{96, 16};
    TEngineTapeHost Host{*Rig.Engine};
    TSongScheduleBuilder Builder;
    std::unique_ptr<TTapeForm> Tape;

private:
    std::unique_ptr<TInstrLib> FOldLibrary;
    TTrackOutput* FOldOutput = nullptr;
};

} // namespace

TEST_F(BoostVolumesTest, ABoostLowersTheOthersAtThePlayPositionAndUnboostBringsThemBack)
{
    PlayIntoBar5();
    // Track 2 boosted: channels 3 and 4 play at half their volume at the
    // position (track 3's 60 from bar 3, track 4's start volume); channel 3
    // also carries track 5, which sends its own half after track 3.
    EXPECT_EQ(VolumesByChannel(Command(tcBoostOn, 2)), (std::map<int, int>{{2, 100}, {3, 20}, {4, 45}}));
    EXPECT_EQ(B.Song().Track(3)->CurrentVolume, 30);
    EXPECT_EQ(B.Song().Track(3)->TrackVolumeChange, -50);
    EXPECT_EQ(B.Song().Track(2)->TrackVolumeChange, 0);

    // Boosting track 3 boosts track 5 on its channel too: both keep their
    // volumes, only track 4 stays lowered.
    EXPECT_EQ(VolumesByChannel(Command(tcBoostOn, 3)), (std::map<int, int>{{2, 100}, {3, 40}, {4, 45}}));
    EXPECT_TRUE(Condition(5) & NTC_BoostTrack);

    Command(tcBoostOff, 3);
    EXPECT_FALSE(Condition(5) & NTC_BoostTrack) << "unboost takes the channel's boost back";
    EXPECT_EQ(VolumesByChannel(Command(tcBoostOff, 2)), (std::map<int, int>{{2, 100}, {3, 40}, {4, 90}}));
    for (int nr : {2, 3, 4, 5})
        EXPECT_EQ(B.Song().Track(nr)->TrackVolumeChange, 0) << nr;
    EXPECT_EQ(B.Song().Track(3)->CurrentVolume, 60);
}

TEST_F(BoostVolumesTest, TheMasterDeltaAddsToTheBoost)
{
    B.Song().MasterDelta = 20;
    PlayIntoBar5();
    // The boosted track: 100 + 20 %; the others: 20 % - 50 % = -30 %.
    const std::map<int, int> volumes = VolumesByChannel(Command(tcBoostOn, 2));
    EXPECT_EQ(volumes.at(2), 120);
    EXPECT_EQ(volumes.at(4), 63);
    EXPECT_EQ(B.Song().Track(4)->MasterVolumeChange, 20);
}

// Volume events after the boost was pressed sound under the same change as
// the volumes sent at the press: the song's own values stay as they are.
struct TLaterVolumeCase {
    int32_t MasterDelta;
    bool Boost; // track 2 boosted; else boost on and off, which applies the master delta alone
    std::map<int, int> Sent;
};

class LaterVolumeEvents : public BoostVolumesTest, public ::testing::WithParamInterface<TLaterVolumeCase> {};

TEST_P(LaterVolumeEvents, PlayUnderTheBoostAndTheMasterDelta)
{
    const TLaterVolumeCase& c = GetParam();
    B.Song().MasterDelta = c.MasterDelta;
    PlayIntoBar5();
    Command(tcBoostOn, 2);
    if (!c.Boost)
        Command(tcBoostOff, 2);
    Rig.RunTo(At120(LaterVolumeTick + 48));
    EXPECT_EQ(VolumesByChannel(Rig.Ports->TakeSent()), c.Sent);
    EXPECT_EQ(B.Song().Track(4)->PartList->Items(0)->Ctrls->Items(0)->Messages.Items(0)->Data2, 100);
}

INSTANTIATE_TEST_SUITE_P(BoostVolumes, LaterVolumeEvents,
                         ::testing::Values(TLaterVolumeCase{0, false, {{2, 80}, {4, 100}}},
                                           TLaterVolumeCase{0, true, {{2, 80}, {4, 50}}},
                                           TLaterVolumeCase{20, true, {{2, 96}, {4, 70}}},
                                           TLaterVolumeCase{20, false, {{2, 96}, {4, 120}}},
                                           TLaterVolumeCase{-50, true, {{2, 40}, {4, 0}}}));

TEST_F(BoostVolumesTest, SilencingStopsOnlyTheChannelsOfTheSilencedTracks)
{
    PlayIntoBar5();
    EXPECT_EQ(AllNotesOffChannels(Command(tcOnOff, 4)), (std::set<int>{4})) << "switched off";
    Command(tcOnOff, 4);
    // Solo of track 2: tracks 3, 4 and 5 on channels 3 and 4 of the port;
    // track 6 has no port and 7 no device, so nothing goes out for them.
    EXPECT_EQ(AllNotesOffChannels(Command(tcSolo, 2)), (std::set<int>{3, 4}));
}

TEST_F(BoostVolumesTest, TracksWithoutAPortTakeEveryCommand)
{
    PlayIntoBar5();
    for (int nr : {6, 7}) {
        EXPECT_EQ(VolumesByChannel(Command(tcBoostOn, nr)), (std::map<int, int>{{2, 50}, {3, 20}, {4, 45}}))
            << nr << ": the others are lowered, nothing goes out for it";
        EXPECT_TRUE(Condition(nr) & NTC_BoostTrack) << nr;
        Command(tcBoostOff, nr);
        Command(tcMute, nr);
        EXPECT_TRUE(Condition(nr) & NTC_SoloHide) << nr;
        Command(tcMute, nr);
        Command(tcSolo, nr);
        EXPECT_EQ(B.Song().SoloTrack, nr);
        Command(tcUnsolo, nr);
        Command(tcOnOff, nr);
        EXPECT_EQ(Condition(nr), NTC_Hide) << nr;
        Command(tcOnOff, nr);
    }
}

} // namespace boost_volumes_test
