// The MIDI file import dialog, offscreen: header panels, options kept in the
// settings, the log and the gauge of a read, a damaged file, and a picture
// of the dialog after reading.
#include "SMFBytes.h"
#include "SongFixture.h"

#include "base/FileIO.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/TQORMessageDlg.h"
#include "song/TTapeSong.h"
#include "songfiles/ui/TLoadSMFDlg.h"
#include "songfiles/ui/TPercentGauge.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace t_load_smf_dlg_test {

using namespace smf;

namespace {

// gtest builds a new fixture for each TEST_F, so settings, song and messages start fresh. The
// dialogs get raw pointers to Store and Song; they live in locals of the test body, which end
// before the fixture does.
struct TDlgFixture : ::testing::Test {
    QTemporaryDir Dir;
    TResolutionGuard Guard;
    TTestDefaults Defaults;
    TConfigFile Store{"unused", 1};
    std::unique_ptr<TTapeSong> Song = std::make_unique<TTapeSong>("import");
    QStringList Messages;

    std::string Folder() const { return Dir.path().toStdString() + "/"; }
    // Gives back the bare name, not the path, because Make puts Folder() in front itself; this
    // allows Make(Write(...)) in one line.
    std::string Write(const std::string &name, const TBytes &bytes)
    {
        WriteFileAtomically(Folder() + name, bytes);
        return name;
    }
    // The message hook is set before SetFileAndSong, so a message raised there also lands in
    // Messages. The dialog works on the object Song holds at this moment: replace Song first, then
    // call Make.
    std::unique_ptr<TLoadSMFDlg> Make(const std::string &name)
    {
        auto d = std::make_unique<TLoadSMFDlg>(nullptr, &Store, nullptr, Defaults.Get());
        d->ShowMessage = [this](const QString &text) { Messages << text; };
        d->SetFileAndSong(Folder(), name, Song.get());
        return d;
    }
    static QStringList LogLines(const TLoadSMFDlg &d)
    {
        QStringList lines;
        for (int i = 0; i < d.WorkListBox->count(); ++i)
            lines << d.WorkListBox->item(i)->text();
        return lines;
    }
};

// A format 1 file with 120 ticks per quarter. Its first track has only a tempo, 0x07A120 or 500000
// microseconds per quarter; the second has one note, a quarter long.
TBytes TwoTrackFile()
{
    TBytes file = Header(1, 2, 120);
    AddTrack(file, Cat({Meta(0, 0x51, {0x07, 0xA1, 0x20}), EndOfTrack()}));
    AddTrack(file, Cat({VarLen(0), {0x90, 60, 100}, VarLen(120), {0x80, 60, 64}, EndOfTrack()}));
    return file;
}

// A new QImage holds undefined pixels, so it is filled first. Magenta makes any spot the widget
// leaves unpainted easy to see.
QImage Render(QWidget &w)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::magenta);
    w.render(&img);
    return img;
}

} // namespace

TEST_F(TDlgFixture, HeaderPanelsAndProgressUnit)
{
    const std::string name = Write("abcdefghijklmnopqrstuvwxyz.mid", TwoTrackFile()); // 30 characters
    auto d = Make(name);
    // The 30 characters are too long for the panel: the last 25 stay behind three dots, 28 in all,
    // so the extension remains readable.
    EXPECT_EQ(d->NameOut->text(), QStringLiteral("...fghijklmnopqrstuvwxyz.mid"));
    EXPECT_EQ(d->FormatOut->text(), QStringLiteral("1"));
    EXPECT_EQ(d->NTrackOut->text(), QStringLiteral("2"));
    EXPECT_EQ(d->ppQOut->text(), QStringLiteral("120"));
    EXPECT_EQ(d->SizeOut->text(), QString::number(TwoTrackFile().size()));
    EXPECT_EQ(d->ProgressUnit(), 1u); // a file under 200 bytes
    EXPECT_FALSE(d->Karaoke());
    auto short24 = Make(Write("abcdefghijklmnopqrst.mid", TwoTrackFile()));
    EXPECT_EQ(short24->NameOut->text(), QStringLiteral("abcdefghijklmnopqrst.mid"));
    EXPECT_TRUE(Make(Write("song.KAR", TwoTrackFile()))->Karaoke());
}

TEST_F(TDlgFixture, UnreadableHeaderLeavesThePanelsEmpty)
{
    auto d = Make(Write("text.mid", Text("no MIDI here")));
    EXPECT_TRUE(d->FormatOut->text().isEmpty());
    EXPECT_TRUE(d->ppQOut->text().isEmpty());
    EXPECT_EQ(d->NameOut->text(), QStringLiteral("text.mid"));
}

TEST_F(TDlgFixture, OptionsComeFromAndGoToTheSettings)
{
    // Set before Make, because the new dialog takes its check boxes from the store. LoadLyrics has
    // no entry yet and comes up checked.
    Store.SetBoolean(Setting::SMFLoadSysex.Id, false);
    auto d = Make(Write("a.mid", TwoTrackFile()));
    EXPECT_TRUE(d->LoadLyrics->Checked());
    EXPECT_FALSE(d->LoadSysex->Checked());
    d->LoadLyrics->SetChecked(false);
    d->StartReadBtnClick();
    // Each fallback is the opposite of the expected value, so an entry that was never written
    // fails the check instead of passing by default.
    EXPECT_FALSE(Store.GetBoolean(Setting::SMFLoadLyrics.Id, true));
    EXPECT_TRUE(Store.GetBoolean(Setting::SMFLoadNotes.Id, false));
    auto next = Make("a.mid");
    EXPECT_FALSE(next->LoadLyrics->Checked());
    EXPECT_TRUE(next->LoadNotes->Checked());
}

TEST_F(TDlgFixture, ReadingFillsTheSongLogAndGaugeAndClosesWithOk)
{
    auto d = Make(Write("two.mid", TwoTrackFile()));
    // The call returns only when the read has ended, so result, log and song can be checked right
    // after it.
    d->StartReadBtnClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(d->CancelBtn->isHidden());
    EXPECT_EQ(d->PercentBar->Percent(), 100);
    // Song tracks are filled from number 2 on. Size 11 is 7 bytes of tempo event and 4 of end of
    // track; size 12 is two note events of 4 bytes, each with its delta time, and the same 4 at
    // the end.
    EXPECT_EQ(LogLines(*d), (QStringList{"Track:  2     Size:    11", "Track:  3     Size:    12"}));
    EXPECT_EQ(Song->ppQTickerRes, 480);
    // The chunk with nothing but a tempo leaves its track with NTC_Hide, while the one with the
    // note fills the part list of track 3.
    EXPECT_EQ(Song->Track(2)->Condition, NTC_Hide);
    EXPECT_FALSE(Song->Track(3)->PartList->Empty());
    EXPECT_TRUE(Messages.isEmpty());
    const QImage picture = Render(*d);
    picture.save(QStringLiteral(MV_BINARY_DIR "/load_smf_dialog.png"));
    // The full gauge is filled to its right end.
    const QPoint gaugeEnd = d->PercentBar->mapTo(d.get(), QPoint(d->PercentBar->width() - 4, 4));
    // The picture shows the whole dialog, so the point was mapped from gauge to dialog
    // coordinates. It lies four pixels in from the right and the top.
    EXPECT_EQ(picture.pixelColor(gaugeEnd), QColor(46, 104, 170));
}

TEST_F(TDlgFixture, DamagedFileIsReportedAndClosesWithoutASong)
{
    // The third argument is the ticks per quarter; zero gives no usable time base, so the read has
    // to fail.
    TBytes bad = Header(0, 1, 0);
    AddTrack(bad, EndOfTrack());
    auto d = Make(Write("bad.mid", bad));
    d->StartReadBtnClick();
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("bad.mid")));
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("0 ticks per quarter")));
}

TEST_F(TDlgFixture, CutOffFileIsReadAndTheCutReported)
{
    TBytes cut = Header(0, 1, 96);
    // The events take 8 bytes, 1+3 and 1+3, but the chunk is given a length of 500, so the file
    // ends inside it. Unlike a zero resolution, this is only reported and the dialog still closes
    // with OK.
    AddTrack(cut, Cat({VarLen(0), {0x90, 60, 100}, VarLen(96), {0x80, 60, 0}}), 500);
    auto d = Make(Write("cut.mid", cut));
    d->StartReadBtnClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("cut off")));
}

// Chunks beyond the last free track: one numbered notice counts them and
// their events, beside the other notes, each on a line of its own.
TEST_F(TDlgFixture, ChunksBeyondTheTracksGiveOneNoticeWithTheirCounts)
{
    TBytes file = Header(1, 50, 96);
    for (int i = 0; i < 49; ++i)
        AddTrack(file, Cat({VarLen(0),
                            {uint8_t(0x90 | i % 16), 60, 100},
                            VarLen(96),
                            {uint8_t(0x80 | i % 16), 60, 0},
                            EndOfTrack()}));
    // The last chunk is cut off by the end of the file.
    AddTrack(file, Cat({VarLen(0), {0x90, 62, 100}}), 40);
    auto d = Make(Write("many.mid", file));
    d->StartReadBtnClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_EQ(Messages.size(), 1);
    // The message is a heading ending in the file name, then a '#' and the notes. Two parts
    // therefore mean a single '#', however many notes follow it.
    const QStringList lines = Messages[0].split(QLatin1Char('#'));
    ASSERT_EQ(lines.size(), 2) << Messages[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("many.mid:")));
    const QStringList notes = lines[1].split(QLatin1Char('\n'));
    ASSERT_EQ(notes.size(), 2) << lines[1].toStdString();
    // Chunks 46 to 50: four of two events, the cut one of one.
    EXPECT_EQ(notes[0], TLoadSMFDlg::LeftOutNotice(5, 9));
    EXPECT_TRUE(notes[0].startsWith(QStringLiteral("5 track chunks (9 events) were left out")))
        << notes[0].toStdString();
    EXPECT_TRUE(notes[1].contains(QStringLiteral("cut off")));
    EXPECT_TRUE(LogLines(*d).contains(notes[0]));
}

TEST_F(TDlgFixture, StyleChunkIsLoggedBySubChunk)
{
    TBytes cseg;
    AddChunk(cseg, "Sdec", Text("Main A"));
    AddChunk(cseg, "Ctab", TBytes(27, 0));
    AddChunk(cseg, "Cntt", TBytes(2, 0));
    TBytes casm;
    AddChunk(casm, "CSEG", cseg);
    TBytes file = Header(0, 1, 96);
    AddTrack(file, EndOfTrack());
    AddChunk(file, "CASM", casm);
    auto d = Make(Write("style.sty", file));
    d->StartReadBtnClick();
    const QStringList log = LogLines(*d);
    // Lines are compared whole, so the leading blanks that show the nesting count too. The sizes
    // are those of the chunk contents: 6 for the text Main A, 27 and 2 for the zero bytes.
    EXPECT_TRUE(log.contains(QStringLiteral("CASM (Size=%1)").arg(casm.size())));
    EXPECT_TRUE(log.contains(QStringLiteral("  CSEG (Size=%1)").arg(cseg.size())));
    EXPECT_TRUE(log.contains(QStringLiteral("    -Cdec(Size=6)")));
    EXPECT_TRUE(log.contains(QStringLiteral("      StyleParts: Main A")));
    EXPECT_TRUE(log.contains(QStringLiteral("     -Ctab(Size=27)")));
    EXPECT_TRUE(log.contains(QStringLiteral("  -Cntt (Size=2)")));
}

// A file of one-note chunks, one for each.
TBytes OneNoteChunks(int chunks)
{
    TBytes file = Header(1, uint16_t(chunks), 96);
    for (int i = 0; i < chunks; ++i)
        AddTrack(file, Cat({VarLen(0),
                            {uint8_t(0x90 | i % 16), 60, 100},
                            VarLen(96),
                            {uint8_t(0x80 | i % 16), 60, 0},
                            EndOfTrack()}));
    return file;
}

// Thousands of chunks write more log lines than anyone reads: the list
// shows the newest and, above them, how many it leaves out.
TEST_F(TDlgFixture, LongLogShowsTheNewestLinesAndCountsTheRest)
{
    constexpr int chunks = 3000;
    auto d = Make(Write("many.mid", OneNoteChunks(chunks)));
    d->StartReadBtnClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const QStringList log = LogLines(*d);
    ASSERT_EQ(log.size(), int(TImportLog::DefaultKept) + 1);
    // Tracks 2 to 46 take the first chunks; each later chunk leaves one
    // line, and the notice ends the log.
    const int lines = 45 + (chunks - 45) + 1;
    // For 3000 chunks that is 45 + 2955 + 1 = 3001 lines, and the first row counts all but the
    // newest DefaultKept of them.
    EXPECT_EQ(log.front(), TLoadSMFDlg::OmittedLinesRow(std::size_t(lines) - TImportLog::DefaultKept));
    EXPECT_TRUE(log.front().contains(QString::number(lines - int(TImportLog::DefaultKept)))) << log.front().toStdString();
    EXPECT_EQ(log.back(), TLoadSMFDlg::LeftOutNotice(chunks - 45, 2 * (chunks - 45)));
    EXPECT_EQ(d->WorkListBox->currentRow(), log.size() - 1);
}

// Whatever stops the dialog while it reads (its Cancel button, Escape or
// the close button, a program end) stops the read: the dialog closes
// without a song and without a message.
TEST_F(TDlgFixture, StoppingTheDialogDuringTheReadStopsIt)
{
    const std::vector<std::pair<const char *, std::function<void(TLoadSMFDlg &)>>> stops = {
        {"Cancel", [](TLoadSMFDlg &d) { d.CancelBtn->click(); }},
        {"reject", [](TLoadSMFDlg &d) { d.reject(); }},
    };
    for (const auto &[name, stop] : stops) {
        // A new song for each pass, made before Make hands its pointer to the dialog. The dialog
        // of the pass before is already destroyed, so it cannot reach the old song.
        Song = std::make_unique<TTapeSong>("import");
        auto d = Make(Write("stop.mid", OneNoteChunks(40)));
        d->SetShowInterval(0);
        bool wasReading = false;
        TLoadSMFDlg *dlg = d.get();
        // The timer fires from inside StartReadBtnClick, and wasReading proves that the stop came
        // in the middle of the read. The captured references stay valid because that call does not
        // return until the read is over.
        QTimer::singleShot(0, dlg, [&, dlg] {
            wasReading = dlg->Reading();
            stop(*dlg);
        });
        d->StartReadBtnClick();
        EXPECT_TRUE(wasReading) << name;
        EXPECT_NE(d->result(), QDialog::Accepted) << name;
        EXPECT_FALSE(d->Reading()) << name;
        // A full read would put chunk 39 of the 40 into track 40, so an empty track shows that the
        // read ended early.
        EXPECT_TRUE(Song->Track(40)->PartList->Empty()) << name;
        EXPECT_TRUE(Messages.isEmpty()) << name;
    }
}

} // namespace t_load_smf_dlg_test
