// Two paths a user takes with a song's contents: a MIDI file of more track
// chunks than a song has tracks, whose notice must be readable and
// answerable on the screen; and the song analyser from the Tools menu on a
// plain I-IV-V7 song whose score shows no chord row yet.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "actions/ui/TAnalyseSongDlg.h"
#include "base/FileIO.h"
#include "base/LanguageTexts.h"
#include "base/TConfigFile.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/ui/TLoadSMFDlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include <string>

namespace import_notice_and_analyser_gui_test {

namespace {

void Put32(TBytes& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(uint8_t(v >> shift));
}

// A format-1 file of `chunks` track chunks, each one note on its channel.
TBytes ManyChunks(int chunks)
{
    TBytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, uint8_t(chunks >> 8), uint8_t(chunks), 0, 96};
    for (int i = 0; i < chunks; ++i) {
        const uint8_t channel = uint8_t(i % 16);
        const TBytes events = {
            0x00, uint8_t(0x90 | channel), 60, 100, 0x60, uint8_t(0x80 | channel), 60, 0, 0x00, 0xFF, 0x2F, 0x00};
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        Put32(file, uint32_t(events.size()));
        file.insert(file.end(), events.begin(), events.end());
    }
    return file;
}

// The whole screen with the box on it, as the user sees it.
void SaveScreen(QWidget* box, const QString& name)
{
    box->repaint();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    const QString dir = QStringLiteral(MV_BINARY_DIR) + QStringLiteral("/gui_screenshots");
    QDir().mkpath(dir);
    box->screen()->grabWindow(0).save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

bool Inside(const QRect& area, const QRect& r) { return area.contains(r.topLeft()) && area.contains(r.bottomRight()); }

} // namespace

TEST_F(TGuiTest, SixtyChunkFileShowsItsNoticeOnTheScreen)
{
    const QString mid = UserFile(QStringLiteral("Sixty chunks.mid"));
    WriteTestFile(mid, ManyChunks(60));
    QString text;
    bool onScreen = false;
    const TDialogAnswer readNotice = [&](QWidget* dialog) {
        auto* box = qobject_cast<TQORMessageDlg*>(dialog);
        ASSERT_NE(box, nullptr);
        text = box->Text1->text() + QLatin1Char('#') + box->Text2->text();
        const QRect area = box->screen()->availableGeometry();
        const QRect ok(box->OKBtn->mapToGlobal(QPoint(0, 0)), box->OKBtn->size());
        onScreen = Inside(area, box->frameGeometry()) && Inside(area, ok) && box->OKBtn->isVisible();
        SaveScreen(box, QStringLiteral("SixtyChunkNotice"));
        PressOk()(dialog);
    };
    OpenWithFileMenu(mid, {StartMidiImport(), readNotice});
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    EXPECT_TRUE(onScreen);
    // Chunks 46 to 60 found no track: 15 chunks of two events each.
    EXPECT_TRUE(text.contains(TLoadSMFDlg::LeftOutNotice(15, 30))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(mid)) << text.toStdString();
    EXPECT_FALSE(SongWindow()->Song()->Track(46)->PartList->Empty());
}

namespace {

// G, C, D7 and G again over a bass, written as a song whose score layout
// shows no chord row.
void WritePlainSong(const QString& path)
{
    TSongBuilder b(96, 5);
    struct TBarChord {
        uint8_t Bass;
        std::vector<uint8_t> Keys;
    };
    const TBarChord bars[] = {{43, {55, 59, 62}}, {48, {60, 64, 67}}, {50, {62, 66, 69, 72}}, {43, {55, 59, 62}}};
    b.Track(2, "Piano").Part(1, 5);
    for (int bar = 0; bar < 4; ++bar)
        for (uint8_t key : bars[bar].Keys)
            b.Note(b.BarTick(bar + 1), 4 * b.Quarter() - 12, key);
    b.Track(3, "Bass").Part(1, 5);
    for (int bar = 0; bar < 4; ++bar)
        b.Note(b.BarTick(bar + 1), 4 * b.Quarter() - 12, bars[bar].Bass);
    TConfigFile store("unused", 1);
    auto layout = b.Layout(store);
    for (const auto& staff : *layout->PrintSection->PrintTrackList)
        staff->Chords = false;
    EnsureArrangeList(b.Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    b.Song().ViewState.OpenView = 3;
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
}

QStringList ChordTexts(const TTapeSong& song)
{
    QStringList texts;
    for (const auto& c : *song.ChordList)
        texts << QString::fromStdString(c->Text).trimmed();
    return texts;
}

} // namespace

TEST_F(TGuiTest, SongAnalyserFromTheToolsMenuNamesThePlainChordsAndShowsThem)
{
    const QString path = UserFile(QStringLiteral("Plain.tsn"));
    WritePlainSong(path);
    OpenWithFileMenu(path);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    if (!SongWindow()->HasScoreView())
        Trigger(QStringLiteral("ShowScoreButton"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow()->HasScoreView(); }));
    TTapeSong& song = *SongWindow()->Song();
    AnswerNextDialog([](QWidget* dialog) {
        auto* analyser = qobject_cast<TAnalyseSongDlg*>(dialog);
        ASSERT_NE(analyser, nullptr);
        ClickButton(analyser->OKBtn);
        ClickButton(analyser->CloseBtn);
    });
    Trigger(QStringLiteral("Songanalyser"));
    EXPECT_EQ(ChordTexts(song), (QStringList{"G", "C", "D7", "G"}));
    // The undo step says what it undoes.
    QAction* undo = Window().MenuItem(QStringLiteral("UndoMenu"));
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->text().contains(QString::fromStdString(GetLangText(14361, "?")))) << undo->text().toStdString();
    // The first staff shows the chord row now, and the scan of guitar
    // chords is offered.
    const TPrintTrackObject& first = *GetScoreData(song, 0)->PrintSection->PrintTrackList->First();
    EXPECT_TRUE(first.Chords);
    EXPECT_TRUE(Window().MenuItem(QStringLiteral("Guitarchords"))->isEnabled());
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("SongAnalyserChords")).isEmpty());
    // Undo brings back the song without chords.
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(song.ChordList->Empty());
}

} // namespace import_notice_and_analyser_gui_test
