// The shared test songs opened as a user opens them, through File > Open:
// the MIDI and karaoke files through the import dialog, the song files
// straight into a song window.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "shell/TSongForm.h"
#include "sequencer/TTrackRoll.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QTreeWidget>

namespace fixture_songs_gui_test {

using namespace fixtures;

namespace {

// Tracks of the song with parts.
int TracksWithParts(const TTapeSong &song)
{
    int used = 0;
    for (int n = 1; n <= TrackSlotCount; ++n)
        used += !song.Track(n)->IsUnusedSlot() && !song.Track(n)->PartList->Empty();
    return used;
}

} // namespace

TEST_F(TGuiTest, TestSongsOpenThroughTheFileMenu)
{
    struct TCase {
        const char *File;
        bool Import;
        int Tracks;
    };
    for (const TCase c : {TCase{FourTracksMid, true, 4}, TCase{KaraokeKar, true, 2}, TCase{LayoutsTsn, false, 4},
                          TCase{Tracks64Tsn, false, TrackSlotCount}, TCase{Pages100Tsn, false, 4}}) {
        SCOPED_TRACE(c.File);
        const QString path = QString::fromStdString(FixturePath(c.File));
        if (c.Import)
            OpenWithFileMenu(path, {StartMidiImport()});
        else
            OpenWithFileMenu(path);
        TSongForm *song = WaitForWidget<TSongForm>();
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(WaitFor([&] { return song->Song() && TracksWithParts(*song->Song()) == c.Tracks; }));
        // The used tracks are listed in the tape view; the score view shows pages.
        if (song->HasScoreView())
            Trigger(QStringLiteral("ShowTapeBttn"));
        EXPECT_GE(TrackRowCount(song), c.Tracks);
        Trigger(QStringLiteral("Songschliessen"));
        ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));
    }
}

} // namespace fixture_songs_gui_test
