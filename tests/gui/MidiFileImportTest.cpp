// MIDI files as other programs write them, imported through File > Open:
// chunks of their own, stray system messages, and track chunks whose names
// are the tracks' names.
#include "ResidentBytes.h"
#include "GuiDriver.h"
#include "PdfTitle.h"

#include "base/FileIO.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/TQORMessageDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "shell/TSongForm.h"
#include "sequencer/TTrackRoll.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/ui/TLoadSMFDlg.h"
#include "songfiles/ui/TPercentGauge.h"

#include <QLabel>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <unistd.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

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

TBytes Text(const std::string& text)
{
    TBytes m = {0x00, 0xFF, 0x01, uint8_t(text.size())};
    m.insert(m.end(), text.begin(), text.end());
    return m;
}

// A karaoke song as a karaoke program writes it under ".mid": the title
// tagged "@T" in the first chunk's name only, the karaoke tags, a generator's
// "DURATION: 46" after the first syllable at tick 0, and a bass (192 per
// quarter) whose key 40 is struck again while it sounds.
TBytes KaraokeSongFile()
{
    TBytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 192};
    TBytes first = Name("@TTwinkle, Twinkle, Little Star");
    Append(first, {Text("@KMIDI KARAOKE FILE"), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, EndOfTrack});
    TBytes words = Name("Words");
    Append(words, {Text("@LENGL"), Text("Twin"), Text("DURATION: 46"),
                   {0x81, 0x40, 0xFF, 0x01, 0x04, 'k', 'l', 'e', ' '}, EndOfTrack});
    TBytes bass = Name("Bass");
    // A melody note from tick 0 (the song starts with its first syllable),
    // then key 40 at 1711, 2095, off 2097, off 2481, on 2483, off 2800.
    Append(bass, {{0x00, 0x90, 60, 80, 0x81, 0x40, 0x80, 60, 64},
                  {0x8B, 0x6F, 0x90, 40, 90, 0x83, 0x00, 0x90, 40, 70, 0x02, 0x80, 40, 64},
                  {0x83, 0x00, 0x80, 40, 64, 0x02, 0x90, 40, 50, 0x82, 0x3D, 0x80, 40, 64},
                  EndOfTrack});
    Append(file, {Chunk("MTrk", first), Chunk("MTrk", words), Chunk("MTrk", bass)});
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

// One track of a note every sixteenth, note-on and note-off at ticks of
// their own: 70,000 notes are 140,000 entries of the track's note list.
TBytes DenseTrackFile(int notes)
{
    TBytes events;
    events.reserve(std::size_t(notes) * 8 + 4);
    for (int i = 0; i < notes; ++i) {
        const auto key = uint8_t(48 + (i * 7) % 24);
        Append(events, {{uint8_t(i == 0 ? 0 : 12), 0x90, key, 96}, {12, 0x80, key, 64}});
    }
    Append(events, {{0x00, 0xFF, 0x2F, 0x00}});
    TBytes file = Chunk("MThd", {0, 0, 0, 1, 0, 96});
    Append(file, {Chunk("MTrk", events)});
    return file;
}

int NoteMessages(const TTapeSong& song, int trackNr)
{
    int count = 0;
    for (const auto& part : *song.Track(trackNr)->PartList)
        for (const TMidiCounter& e : *part->Notes)
            count += e.Messages.Count();
    return count;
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

// A karaoke song opened through File > Open: its score page and PDF are
// titled without the "@T" tag, its lyrics start with the first syllable
// and not with the generator's information, and the bass key struck again
// while it sounds keeps both notes, each with its own velocity.
TEST_F(TGuiTest, KaraokeMidiFileKeepsItsTitleFirstSyllableAndReStruckNotes)
{
    const QString mid = UserFile(QStringLiteral("Twinkle.mid"));
    WriteTestFile(mid, KaraokeSongFile());
    OpenWithFileMenu(mid, {StartMidiImport()});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    const TTapeSong& s = *song->Song();
    EXPECT_EQ(s.FileTitle, "Twinkle, Twinkle, Little Star");
    ASSERT_GE(s.KaraokeList->Count(), 2);
    EXPECT_EQ(s.KaraokeList->Items(0)->Text, "Twin");
    EXPECT_EQ(s.KaraokeList->Items(1)->Text, "kle ");
    struct TNoteAt {
        int32_t Tick;
        int Status, Velocity;
        bool operator==(const TNoteAt&) const = default;
    };
    std::vector<TNoteAt> bass;
    for (int nr = 2; nr <= TrackSlotCount; ++nr)
        if (s.Track(nr)->TrackName == "Bass")
            for (const auto& part : *s.Track(nr)->PartList)
                for (const TMidiCounter& e : *part->Notes)
                    for (const TMidiMsg& m : e.Messages)
                        if (m.Data1 == 40)
                            bass.push_back({part->PartStart + e.Tick, m.Status, m.Data2});
    EXPECT_EQ(bass, (std::vector<TNoteAt>{{1711, 0x90, 90},
                                          {2089, 0x80, 0},
                                          {2095, 0x90, 70},
                                          {2481, 0x80, 64},
                                          {2483, 0x90, 50},
                                          {2800, 0x80, 64}}));
    if (song->HasScoreView())
        Trigger(QStringLiteral("ShowTapeBttn"));
    Trigger(QStringLiteral("ShowScoreButton"));
    TScorePageView* view = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (view = song->findChild<TScorePageView*>()) && view->isVisible(); }));
    const QString pdf = UserFile(QStringLiteral("Twinkle.pdf"));
    AnswerNextDialog(ChooseFile(pdf));
    Trigger(QStringLiteral("ExportPDF"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfTitle(pdf).toStdString(), "Twinkle, Twinkle, Little Star");
}

// A track longer than a part of a song file holds opens as several parts
// of its track, is saved as a song and opens again whole.
TEST_F(TGuiTest, MidiFileOfOneLongDenseTrackIsSavedAsASongAndOpensAgainWhole)
{
    const QString mid = UserFile(QStringLiteral("Dense.mid"));
    WriteTestFile(mid, DenseTrackFile(70000));
    QString notice;
    const TDialogAnswer readNotice = [&notice](QWidget* dialog) {
        if (auto* box = qobject_cast<TQORMessageDlg*>(dialog))
            notice = box->Text1->text() + QLatin1Char('#') + box->Text2->text();
        PressOk()(dialog);
    };
    OpenWithFileMenu(mid, {StartMidiImport(), readNotice});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    EXPECT_TRUE(notice.contains(QStringLiteral("Spur 2"))) << notice.toStdString();
    EXPECT_EQ(song->Song()->Track(2)->PartList->Count(), 3);
    EXPECT_EQ(NoteMessages(*song->Song(), 2), 140000);

    const QString saved = UserFile(QStringLiteral("Dense.tsn"));
    AnswerNextDialog(ChooseFile(UserFile(QStringLiteral("Dense"))));
    Trigger(QStringLiteral("SaveBttn"));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(saved).size() > 0; }));
    EXPECT_FALSE(song->Song()->Modified);

    std::unique_ptr<TTapeSong> reopened;
    ASSERT_TRUE(LoadSongFile(saved.toStdString(), reopened, false));
    EXPECT_EQ(NoteMessages(*reopened, 2), 140000);
}

// The import dialog's start, and its Cancel once the gauge shows the read
// that far.
TDialogAnswer StartThenCancelAt(int percent)
{
    return [percent](QWidget* dialog) {
        auto* import = qobject_cast<TLoadSMFDlg*>(dialog);
        ASSERT_NE(import, nullptr);
        auto* poll = new QTimer(import);
        QObject::connect(poll, &QTimer::timeout, import, [import, poll, percent] {
            if (import->PercentBar->Percent() >= percent) {
                poll->stop();
                import->CancelBtn->click();
            }
        });
        poll->start(0);
        ClickButton(import->StartReadBtn);
    };
}

// An import of a large file cancelled half-way through its read gives back
// what it had read: once the dialog is gone the program is about as large
// as after an import cancelled at once.  A song of that size took some
// hundred megabytes, most of them in the places the song's events came from.
TEST_F(TGuiTest, AMidiImportCancelledHalfWayGivesItsMemoryBack)
{
    const QString mid = UserFile(QStringLiteral("Long.mid"));
    WriteTestFile(mid, DenseTrackFile(3000000));
    OpenWithFileMenu(mid, {StartThenCancelAt(0)});
    ASSERT_EQ(SongWindow(), nullptr);
    const std::size_t before = ResidentBytes();
    OpenWithFileMenu(mid, {StartThenCancelAt(50)});
    ASSERT_EQ(SongWindow(), nullptr) << "the read was cancelled";
    const std::size_t after = ResidentBytes();
    EXPECT_LT(after, before + (16 << 20)) << "before " << (before >> 20) << " MB, after " << (after >> 20) << " MB";
}

} // namespace midi_file_import_test
