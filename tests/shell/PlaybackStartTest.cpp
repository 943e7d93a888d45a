// A play start inside a song on the loopback engine: MIDI setup's three
// update items decide what goes out before the first event, the volumes and
// mixer controllers in force at the start and the tempo there.  Nothing of
// it changes the song.
#include "ShellTestEnv.h"

#include "../common/SongBuilder.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "engine/TEngineClock.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TSongForm.h"
#include "shell/TTransport.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongFile.h"

#include <QAction>

#include <map>

namespace playback_start_test {

namespace {

// Ticks of a quarter note, which makes a bar 384 ticks.
constexpr int32_t Q = 96;
constexpr int32_t Bar = 4 * Q;
constexpr uint8_t VolumeCtrl = 7;
constexpr uint8_t PanCtrl = 10;
// Differs from the song's 120 and 90, so the tempo read back tells where it came from.
constexpr double HeldTempo = 150;

// A song of 8 bars: track 2 plays from bar 1 with volume 100, turned to 70
// and panned to 20 in bar 2; the tempo goes from 120 to 90 in bar 2.
struct TStartRig : TStartedProgram {
    // Not owned: the backend moves into the engine, and the pointer holds only as long as the
    // window does.
    TLoopbackBackend* Ports = nullptr;
    std::unique_ptr<TMV> Window;

    TStartRig()
    {
        auto backend = TLoopbackBackend::CreateDefault();
        Ports = backend.get();
        Window = std::make_unique<TMV>(std::make_unique<TMidiSession>(
            std::make_unique<TMidiEngine>(std::move(backend), std::make_unique<TVirtualClock>())));
        TSongBuilder b(Q, 8);
        // The only note lies at tick 1152, behind the start at 768 that the first test uses, while
        // the changes at 0, 384 and 480 all lie before it.
        b.Track(2, "Piano").Part(1, 8).Note(3 * Bar, Q, 60);
        TPart& part = *b.Song().Track(2)->PartList->Items(0);
        part.Ctrls->InsertEvent(0, 0xB0, VolumeCtrl, 100);
        part.Ctrls->InsertEvent(Bar, 0xB0, VolumeCtrl, 70);
        part.Ctrls->InsertEvent(Bar + Q, 0xB0, PanCtrl, 20);
        b.Song().MasterTempo = 120;
        b.Song().GlobalCtrlColl->InsertTempo(Bar, 90);
        const std::string path = DocumentsFolder + "start.tsn";
        // The window loads its own song from the file, so the builder's song is only the source
        // and the test starts from an unmodified one.
        SaveSongFile(path, b.Song());
        Window->OpenFile(QString::fromStdString(path), 0, 0);
        S().SetView(vkTape, false);
    }
    ~TStartRig() { Window.reset(); }
    TSongForm& S() { return *Window->SongWindow(); }
    TTapeSong& Song() { return *S().Song(); }
    TMidiEngine& Engine() { return Window->Session().Engine(); }
    // The menu item as the user clicks it: the check mark toggles.
    void SetItem(const char* name, bool on)
    {
        // Triggering flips the check mark, so it is done only when the state differs. A failed
        // ASSERT here leaves this helper, not the calling test.
        QAction* item = Window->MenuItem(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        if (item->isChecked() != on)
            item->trigger();
        ASSERT_EQ(item->isChecked(), on) << name;
    }
    // Control change number -> value sent on the track's channel.
    std::map<int, int> SentControllers()
    {
        // Takes the messages out of the backend, so a second call sees only newer ones. If a
        // controller was sent more than once, the last value stays in the map.
        std::map<int, int> out;
        const uint8_t channel = Song().Track(2)->MidiChannel;
        for (const TLoopbackSent& s : Ports->TakeSent())
            if (s.Bytes.size() == 3 && s.Bytes[0] == (0xB0 | channel))
                out[s.Bytes[1]] = s.Bytes[2];
        return out;
    }
};

} // namespace

TEST(PlaybackStartTest, TheUpdateItemsDecideWhatIsInForceAtTheStart)
{
    struct TCase {
        const char* What;
        bool Volume, Tempo, Controllers;
    };
    // Besides all on and all off, each item is on alone, so a flag wired to the wrong item shows
    // up.
    for (const TCase& c : {TCase{"all on", true, true, true}, TCase{"all off", false, false, false},
                           TCase{"volume only", true, false, false}, TCase{"tempo only", false, true, false},
                           TCase{"controllers only", false, false, true}}) {
        SCOPED_TRACE(c.What);
        // A new program and song for each case, so no flag, tempo or undo step carries over from
        // the one before.
        TStartRig rig;
        rig.SetItem("Volumenaktualisieren", c.Volume);
        rig.SetItem("Tempoaktualisieren", c.Tempo);
        rig.SetItem("Ctrlaktualisieren", c.Controllers);
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::ChaseVolume), c.Volume);
        EXPECT_EQ(rig.Song().UpdateVolume, c.Volume) << "the shown song takes the menu's flag";
        EXPECT_EQ(rig.Song().UpdateTempo, c.Tempo);
        EXPECT_EQ(rig.Song().UpdateControllers, c.Controllers);
        rig.Engine().EngineSetTempo(HeldTempo);
        // Tick 768 lies behind the volume and pan changes of bar 2, so the values in force there
        // are 70 and 20, and the song's tempo is 90.
        rig.Engine().EngineRelocate(2 * Bar, nullptr);
        // Drops what opening and relocating sent, so that only the output of the start is looked
        // at.
        rig.Ports->TakeSent();
        // Taken just before the start, to compare the tempo list before and after Continue.
        const int tempos = rig.Song().GlobalCtrlColl->Count();

        // Continue starts from the relocated position, where Play in the next test starts from the
        // beginning of the song.
        rig.Window->Transport().Continue();
        ASSERT_TRUE(rig.S().Playing);
        EXPECT_EQ(rig.Song().ViewBlock.PlayStart, 2 * Bar);
        const std::map<int, int> sent = rig.SentControllers();
        // -1 stands for not sent. With the item on, 70 is expected and not 100, because the later
        // of the two volume events is in force at the start.
        EXPECT_EQ(sent.count(VolumeCtrl) ? sent.at(VolumeCtrl) : -1, c.Volume ? 70 : -1);
        EXPECT_EQ(sent.count(PanCtrl) ? sent.at(PanCtrl) : -1, c.Controllers ? 20 : -1);
        // With the item off the engine keeps the 150 it was given, although the song says 90 here.
        EXPECT_EQ(rig.Engine().EngineGetTempo(), c.Tempo ? 90 : HeldTempo);

        EXPECT_FALSE(rig.Song().Modified);
        EXPECT_EQ(rig.Song().Undo->UndoList.Count(), 0);
        EXPECT_EQ(rig.Song().GlobalCtrlColl->Count(), tempos) << "the held tempo is no tempo event of the song";
        rig.Window->Transport().Stop();
    }
}

// Nothing lies before tick 0, so there is nothing to bring up to date: the volume of 100 is an
// ordinary event of the song at that tick. The tempo is the song's 120 and not the held 150, even
// with the tempo item off.
TEST(PlaybackStartTest, FromTheSongStartItsOwnFirstEventsSayIt)
{
    TStartRig rig;
    rig.SetItem("Tempoaktualisieren", false);
    rig.Engine().EngineSetTempo(HeldTempo);
    // Empties the list, so that a volume sent while the song was opened is not mistaken for one
    // sent by Play.
    rig.Ports->TakeSent();
    rig.Window->Transport().Play();
    EXPECT_EQ(rig.SentControllers().count(VolumeCtrl), 0u) << "nothing is sent ahead";
    EXPECT_EQ(rig.Engine().EngineGetTempo(), 120) << "the song's tempo at its start";
    rig.Window->Transport().Stop();
}

} // namespace playback_start_test
