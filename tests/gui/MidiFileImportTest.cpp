// MIDI files as other programs write them, imported through File > Open:
// chunks of their own, stray system messages, and track chunks whose names
// are the tracks' names.
#include "GuiDriver.h"

#include "base/FileIO.h"
#include "controls/QOR_WinCtrl.h"
#include "shell/TSongForm.h"
#include "sequencer/TTrackRoll.h"
#include "song/TTapeSong.h"
#include "songfiles/ui/TLoadSMFDlg.h"

#include <QListWidget>
#include <QTreeWidget>

#include <initializer_list>
#include <string>

namespace midi_file_import_test {

namespace {

void Append(TBytes& out, std::initializer_list<TBytes> parts)
{
    for (const TBytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
}

TBytes Chunk(const std::string& id, const TBytes& body)
{
    const auto n = uint32_t(body.size());
    TBytes c;
    c.reserve(8 + body.size());
    for (char ch : id)
        c.push_back(uint8_t(ch));
    for (int shift = 24; shift >= 0; shift -= 8)
        c.push_back(uint8_t(n >> shift));
    c.insert(c.end(), body.begin(), body.end());
    return c;
}

TBytes Name(const std::string& text)
{
    TBytes m;
    m.reserve(4 + text.size());
    for (uint8_t b : {0x00, 0xFF, 0x03})
        m.push_back(b);
    m.push_back(uint8_t(text.size()));
    for (char ch : text)
        m.push_back(uint8_t(ch));
    return m;
}

// Four bars of quarter notes on a channel.
TBytes Notes(uint8_t channel, uint8_t key)
{
    TBytes e;
    for (int beat = 0; beat < 16; ++beat)
        Append(e, {{0x00, uint8_t(0x90 | channel), uint8_t(key + beat % 5), 100},
                   {0x60, uint8_t(0x80 | channel), uint8_t(key + beat % 5), 0}});
    return e;
}

const TBytes EndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

// A format 1 file: a chunk of the writing program's own data before the
// tracks, the song's title in the tempo chunk, a bass with a song position
// message in it and strings on a program whose instrument name differs.
TBytes OtherProgramsFile()
{
    TBytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 96};
    Append(file, {Chunk("Xprg", {'s', 'e', 't', 't', 'i', 'n', 'g', 's'})});
    TBytes tempo = Name("Evening Song");
    Append(tempo, {{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, EndOfTrack});
    TBytes bass = Name("Bass");
    Append(bass, {{0x00, 0xC1, 33, 0x00, 0xF2, 0x00, 0x00}, Notes(1, 36), EndOfTrack});
    TBytes strings = Name("Strings");
    Append(strings, {{0x00, 0xC2, 48}, Notes(2, 60), EndOfTrack});
    Append(file, {Chunk("MTrk", tempo), Chunk("MTrk", bass), Chunk("MTrk", strings)});
    return file;
}

// A format 1 file as LilyPond writes it, under its name "<score>.midi": a
// tempo chunk, a staff's chunk named after its voice, and the lyrics in a
// chunk of their own.
TBytes LilyPondShapedFile()
{
    TBytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0x01, 0x80};
    TBytes tempo = {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8, 0x00, 0xFF, 0x51, 0x03, 0x09, 0x89, 0x68};
    Append(tempo, {EndOfTrack});
    TBytes voice = Name(":mel");
    Append(voice, {{0x00, 0xC0, 73}, Notes(0, 67), EndOfTrack});
    TBytes lyrics = {0x00, 0xFF, 0x05, 0x02, 'O', 'h', 0x83, 0x00, 0xFF, 0x05, 0x03, 's', 'u', 'n'};
    Append(lyrics, {EndOfTrack});
    Append(file, {Chunk("MTrk", tempo), Chunk("MTrk", voice), Chunk("MTrk", lyrics)});
    return file;
}

// The names the song window's track list shows.
QStringList TrackNames(TSongForm* song)
{
    QStringList names;
    if (auto* list = song ? song->findChild<TTrackRoll*>() : nullptr)
        for (int nr = 1; nr <= TTrackRoll::LastTrack; ++nr)
            if (!list->NameText(nr).isEmpty())
                names << list->NameText(nr);
    return names;
}

} // namespace

TEST_F(TGuiTest, MidiFileOfAnotherProgramKeepsItsTrackNamesAndLogsWhatWasSkipped)
{
    const QString mid = UserFile(QStringLiteral("Other program.mid"));
    WriteTestFile(mid, OtherProgramsFile());
    QStringList log;
    const TDialogAnswer readAndKeepLog = [&log](QWidget* dialog) {
        StartMidiImport()(dialog);
        if (auto* import = qobject_cast<TLoadSMFDlg*>(dialog))
            for (int i = 0; i < import->WorkListBox->count(); ++i)
                log << import->WorkListBox->item(i)->text();
    };
    OpenWithFileMenu(mid, {readAndKeepLog});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    // The used tracks are listed in the tape view; the score view shows pages.
    if (song->HasScoreView())
        Trigger(QStringLiteral("ShowTapeBttn"));
    // The tracks carry the names of their chunks, not of their instruments.
    EXPECT_TRUE(WaitFor([&] {
        return TrackNames(song) == QStringList{"Bass", "Strings"};
    })) << TrackNames(song).join(u',').toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("„Xprg“")).size() == 1) << log.join(u'\n').toStdString();
    // The log speaks the interface language.
    EXPECT_TRUE(log.filter(QStringLiteral("1 Systemnachricht übersprungen (F2 1x)")).size() == 1)
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Track:  3  Bass   Size:   147"))) << log.join(u'\n').toStdString();
}

TEST_F(TGuiTest, MidiFileNamedDotMidiOpensThroughTheFileMenu)
{
    const QString midi = UserFile(QStringLiteral("score.midi"));
    WriteTestFile(midi, LilyPondShapedFile());
    OpenWithFileMenu(midi, {StartMidiImport()});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->Song()->KaraokeList->Count(), 2);
    EXPECT_EQ(song->Song()->GlobalCtrlColl->TempoAtTick(0), 96);
}

} // namespace midi_file_import_test
