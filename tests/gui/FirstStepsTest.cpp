// A new user's first steps on the real program: a MIDI file imported,
// played, saved as a song and opened again from the recent files; a damaged
// MIDI file; closing a changed song.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "../common/SongDump.h"
#include "controls/C2_PushButtons.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "shell/MainMenuTable.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "sequencer/TTrackRoll.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TSaveSMFObject.h"
#include "songfiles/TTapeSongList.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTreeWidget>

#include <functional>

namespace first_steps_test {

namespace {

struct TTrackDef {
    int Slot;
    const char* Name;
    uint8_t Channel;
    uint8_t FirstKey;
};

// A melody, a bass, a piano and drums (channel 10), four bars.
// Slot 1 is the record track.
constexpr TTrackDef Band[] = {{2, "Melody", 0, 72}, {3, "Bass", 1, 36}, {4, "Piano", 2, 60}, {5, "Drums", 9, 36}};

void FillBand(TSongBuilder& b)
{
    for (const TTrackDef& t : Band) {
        b.Track(t.Slot, t.Name);
        b.Song().Track(t.Slot)->MidiChannel = t.Channel;
        for (int beat = 0; beat < 16; ++beat)
            b.Note(beat * b.Quarter(), b.Quarter() / 2, uint8_t(t.FirstKey + beat % 5));
    }
}

// The band as a format 1 MIDI file, one track a part, by the program's own
// writer.
TBytes BandMidiFile()
{
    TSongBuilder b(96, 4);
    FillBand(b);
    TSaveSMFObject writer;
    writer.SetSong(&b.Song());
    writer.SetLibrary(nullptr);
    writer.InsertReset = false;
    return writer.BuildFile(1, false);
}

TTrackRoll* TrackList(TSongForm* song) { return song ? song->findChild<TTrackRoll*>() : nullptr; }

// The rows of the song window's track list that show a track: slot, name, channel.
QStringList TrackRows(TSongForm* song)
{
    QStringList rows;
    if (TTrackRoll* list = TrackList(song))
        for (int nr = 1; nr <= TTrackRoll::LastTrack; ++nr)
            if (list->ListsTrack(nr))
                rows << QString::number(nr) + QLatin1Char('|') + list->NameText(nr) + QLatin1Char('|') +
                            list->ChannelText(nr);
    return rows;
}

// The channel buttons of the named tracks in the list: the band's four, the
// drum track showing "D".
QStringList NamedTrackChannels(TSongForm* song)
{
    QStringList channels;
    for (const QString& row : TrackRows(song))
        if (!row.section(QLatin1Char('|'), 1, 1).isEmpty())
            channels << row.section(QLatin1Char('|'), 2, 2);
    return channels;
}

const QStringList BandChannels{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("D")};

bool SentNoteOn(TLoopbackBackend& ports)
{
    for (const TLoopbackSent& s : ports.Sent())
        if (s.Bytes.size() == 3 && (s.Bytes[0] & 0xF0) == 0x90 && s.Bytes[2] > 0)
            return true;
    return false;
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST_F(TGuiTest, ImportedMidiFilePlaysIsSavedAsSongAndComesBackFromTheRecentFiles)
{
    const QString mid = UserFile(QStringLiteral("Band.mid"));
    WriteTestFile(mid, BandMidiFile());
    OpenWithFileMenu(mid, {StartMidiImport()});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    // The used tracks are listed in the tape view; the score view shows pages.
    if (song->HasScoreView())
        Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return NamedTrackChannels(song) == BandChannels; }))
        << TrackRows(song).join(u',').toStdString();
    const QStringList rows = TrackRows(song);
    const std::string imported = DumpTracksAndEvents(DumpSong(*song->Song()));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ImportedSong")).isEmpty());

    // Play and Stop on the loopback ports.
    Ports().TakeSent();
    Trigger(QStringLiteral("PlayBttn"));
    ASSERT_TRUE(WaitFor([&] { return Window().Session().Engine().EngineIsPlaying(); }));
    EXPECT_TRUE(WaitFor([&] { return SentNoteOn(Ports()); })) << "no note reached the MIDI ports";
    Trigger(QStringLiteral("StopBttn"));
    EXPECT_TRUE(WaitFor([&] { return !Window().Session().Engine().EngineIsPlaying(); }));

    // Save As a song file, then close the song: nothing is asked.
    const QString saved = UserFile(QStringLiteral("Band.tsn"));
    AnswerNextDialog(ChooseFile(saved, QStringLiteral("MV-Song Version 6 (*.tsn *.TSN)")));
    Trigger(QStringLiteral("SaveAsMenu"));
    ASSERT_TRUE(QFileInfo(saved).isFile());
    EXPECT_EQ(QString::fromStdString(song->Song()->SongName), saved);
    Trigger(QStringLiteral("Songschliessen"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));

    // The next start offers it first among the recent files.
    RestartProgram();
    ASSERT_NE(Window().RecentFileItem(0), nullptr);
    EXPECT_EQ(Window().RecentFileItem(0)->text(), saved);
    OpenRecentFile(1);
    song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    EXPECT_TRUE(WaitFor([&] { return TrackRows(song) == rows; })) << TrackRows(song).join(u',').toStdString();
    EXPECT_EQ(DumpTracksAndEvents(DumpSong(*song->Song())), imported);
}

TEST_F(TGuiTest, DamagedMidiFilesAreReportedAndOpenNoSong)
{
    const struct {
        const char* Name;
        TBytes Bytes;
        const char* Reason;
    } cases[] = {
        // The reasons as the German interface gives them.
        {"not a midi file.mid", TBytes{'R', 'I', 'F', 'X', 0, 0, 0, 4, 1, 2, 3, 4}, "keine Standard-MIDI-Datei"},
        {"empty.mid", TBytes{}, "keine Standard-MIDI-Datei"},
        {"damaged header.mid", TBytes{'M', 'T', 'h', 'd', 0, 0, 0, 5, 0, 1, 0, 2, 0}, "beschädigt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = UserFile(QString::fromLatin1(c.Name));
        WriteTestFile(path, c.Bytes);
        const QStringList before = FilesIn(UserFile({}));
        QString message;
        OpenWithFileMenu(path, {StartMidiImport(), ReadDialog(&message, PressOk())});
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.Reason))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.Name))) << message.toStdString();
        EXPECT_EQ(SongWindow(), nullptr);
        EXPECT_EQ(Window().SongList().Count(), 0);
        EXPECT_EQ(FilesIn(UserFile({})), before);
    }
}

TEST_F(TGuiTest, ClosingAChangedSongAsksAndCancelKeepsItOpen)
{
    // Started with the song on the command line.
    const QString path = UserFile(QStringLiteral("Changed.tsn"));
    {
        TSongBuilder b(96, 4);
        FillBand(b);
        SaveSongFile(path.toStdString(), b.Song());
    }
    const QByteArray original = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    RestartProgram(path);
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    ASSERT_FALSE(song->Song()->Modified);

    // A tempo dragged on the panel, taken back with Undo and set again with
    // Redo changes the song.
    QWidget* panel = Window().TempoPanel();
    const QPoint middle = panel->rect().center();
    DragMouse(panel, middle, middle - QPoint(20, 0));
    ASSERT_NE(Window().TempoPanel()->text(), QStringLiteral("120"));
    Trigger(QStringLiteral("UndoBttn"));
    Trigger(QStringLiteral("RedoBttn"));
    ASSERT_TRUE(song->Song()->Modified);

    QString question;
    AnswerNextDialog(ReadDialog(&question, PressCancel()));
    Trigger(QStringLiteral("Songschliessen"));
    EXPECT_TRUE(question.contains(path)) << question.toStdString();
    EXPECT_EQ(SongWindow(), song);
    EXPECT_EQ(Window().SongList().Count(), 1);

    // No closes it without writing.
    AnswerNextDialog(PressNo());
    Trigger(QStringLiteral("Songschliessen"));
    EXPECT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
}

TEST_F(TGuiTest, EveryMenuItemAndToolbarButtonHasItsOwnStableName)
{
    TMV& w = Window();
    QSet<QString> names;
    int count = 0;
    auto take = [&](const QString& name, const QString& where) {
        ++count;
        EXPECT_FALSE(name.isEmpty()) << "an unnamed item in " << where.toStdString();
        EXPECT_FALSE(names.contains(name)) << "twice: " << name.toStdString();
        names.insert(name);
    };
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        take(menu->menuAction()->objectName(), menu->objectName());
        for (QAction* a : menu->actions()) {
            if (a->menu())
                walk(a->menu());
            else
                take(a->objectName(), menu->objectName());
        }
    };
    for (QAction* top : w.menuBar()->actions())
        walk(top->menu());
    walk(w.WindowMenu());
    for (int item = 0; item < tbItemCount; ++item)
        if (auto* button = qobject_cast<TC2_SpeedBttn*>(w.ToolbarItem(TToolbarItem(item))))
            take(button->objectName(), QStringLiteral("the toolbar"));
    EXPECT_GT(count, 0);
    // The names are those of the menu table.
    for (const TMenuItemDef& def : MainMenuItems()) {
        if (def.Name) {
            EXPECT_TRUE(names.contains(QLatin1String(def.Name))) << def.Name;
        }
    }
}

} // namespace first_steps_test
