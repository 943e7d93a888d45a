// The global pane on a tape view: the views the setting names, the layout
// at any height, line breaks made and removed in the karaoke view, the
// chord transposition, following the play position, the karaoke text
// window and its saved file, and the posted request that frees it.
#include "QuietTapeHost.h"
#include "sequencer/TGlobalCtrlForm.h"
#include "sequencer/TGlobalCtrlKaraokeTXT.h"
#include "SequencerSongs.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "shell/TTapeForm.h"
#include "song/TStrCounterColl.h"
#include "song/TUndoContainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace global_pane_test {

namespace {

// Keeps each undo step it is handed, so a test can tell how many changes were recorded.
class TPaneHost : public TQuietTapeHost {
public:
    std::vector<std::unique_ptr<TUndoBasisObject>> Steps;
    void AddUndo(TTapeSong*, std::unique_ptr<TUndoBasisObject> step) override { Steps.push_back(std::move(step)); }
};

// A tape view with the global pane on it, over a song of one track. The song and the host are
// declared before the tape view that holds pointers to them, and so they outlive it.
struct TPaneRig {
    QTemporaryDir Dir;
    TSongBuilder Builder{96, 8};
    TPaneHost Host;
    std::unique_ptr<TTapeForm> Tape;
    TGlobalCtrlForm* Pane = nullptr;

    explicit TPaneRig(int view)
    {
        // The settings and the stored view must be in place before the pane is created, since the
        // pane starts with the view it finds there.
        ProgramSettings = std::make_unique<TConfigFile>(Dir.filePath("ZE6.cfd").toStdString(), ProgramSettingsVersion);
        ProgramSettings->SetInteger(Setting::GlobalPaneShownView.Id, view);
        Builder.Track(1, "Melody");
        MatchResolution(Builder, 96);
        Builder.Song().SongName = "Test Song";
        Tape = std::make_unique<TTapeForm>(nullptr, &Host);
        Tape->SetSong(&Builder.Song());
        Tape->resize(900, 400);
        Pane = new TGlobalCtrlForm(*Tape);
        Pane->resize(800, 300);
        Tape->show();
    }
    // Destroys the tape view while the global settings still exist, and only then the settings.
    ~TPaneRig()
    {
        Tape.reset();
        ProgramSettings.reset();
    }
    TTapeSong& Song() { return Builder.Song(); }
    // Sends the release of the key alone. The pane acts on it, while the text field never gets a
    // key press and so doesn't edit its own text. The event is handled before the call returns.
    void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent release(QEvent::KeyRelease, key, m);
        QCoreApplication::sendEvent(Pane->TextWin, &release);
    }
    // Puts the caret in front of the character with this index in the shown text and clears any
    // selection.
    void Caret(int memoPos)
    {
        QTextCursor c = Pane->TextWin->textCursor();
        c.setPosition(memoPos);
        Pane->TextWin->setTextCursor(c);
    }
};

// Seven lyric events, of which the "\r" at tick 384 is a line break and shows as a new line. The
// first syllable sits at tick 6, close enough to the start that a break can't be moved in front of
// it.
void AddLyrics(TSongBuilder& b)
{
    b.Lyric(6, "Hel-")
        .Lyric(96, "lo ")
        .Lyric(192, "dear ")
        .Lyric(288, "world")
        .Lyric(384, "\r")
        .Lyric(480, "Sec-")
        .Lyric(576, "ond");
    // The middle chord has a "$" and an "@2" in its stored text, which the views show differently:
    // "F$m7" in the pane and "F#m7" in the text window.
    b.ChordSymbol(0, "C").ChordSymbol(192, "F$m7@2").ChordSymbol(384, "G7");
}

} // namespace

TEST(GlobalPane, StoredViewsOutsideTheRangeGiveTheEmptyView)
{
    // One value below the valid views and one above them.
    for (int view : {0, 7}) {
        TPaneRig rig(view);
        rig.Pane->SetSong(&rig.Song());
        rig.Pane->show();
        EXPECT_EQ(rig.Pane->Mixer(), nullptr);
        EXPECT_FALSE(rig.Pane->TextWin->isVisible());
        EXPECT_TRUE(rig.Pane->Func_InsBtn->isVisible());
        EXPECT_TRUE(rig.Pane->Func_DelBtn->isVisible());
        EXPECT_TRUE(rig.Pane->Func_GridBtn->isVisible());
        EXPECT_EQ(rig.Pane->GetActiveView(), gvNone);
    }
}

TEST(GlobalPane, ViewButtonsSwitchAndStoreTheView)
{
    TPaneRig rig(gvMixer);
    rig.Pane->SetSong(&rig.Song());
    ASSERT_NE(rig.Pane->Mixer(), nullptr);
    EXPECT_EQ(rig.Pane->GetActiveView(), gvMixer);
    rig.Pane->TempoBttn->click();
    // The mixer is gone as soon as another view is chosen, so whoever uses Mixer() has to expect
    // null.
    EXPECT_EQ(rig.Pane->Mixer(), nullptr);
    EXPECT_EQ(ProgramSettings->GetInteger(Setting::GlobalPaneShownView.Id, 0), gvTempo);
    // Relays do nothing without the mixer.
    rig.Pane->DecayMeters();
    rig.Pane->SetTrackMeter(1, 100);
    rig.Pane->SetActiveViewButton(5);
    EXPECT_EQ(rig.Pane->GetActiveView(), gvNone);
    rig.Pane->MixerBttn->click();
    ASSERT_NE(rig.Pane->Mixer(), nullptr);
    // Only whole strips count: (800 - 232) / 40 = 568 / 40 gives 14, and the 8 pixels left over
    // hold none.
    EXPECT_EQ(rig.Pane->Mixer()->StripCount(), (800 - 232) / 40);
}

TEST(GlobalPane, LayoutBelowFourteenPixelsHasNoNegativeSizes)
{
    TPaneRig rig(gvMixer);
    rig.Pane->SetSong(&rig.Song());
    // Three heights below fourteen pixels and fourteen itself, the first at which the subtraction
    // no longer falls below zero. The search covers nested widgets as well.
    for (int h : {0, 5, 13, 14}) {
        rig.Pane->resize(300, h);
        for (QWidget* w : rig.Pane->findChildren<QWidget*>()) {
            EXPECT_GE(w->width(), 0);
            EXPECT_GE(w->height(), 0);
        }
    }
}

TEST(GlobalPane, EnterMakesALineBreakAndBackspaceRemovesOnlyLineBreaks)
{
    TPaneRig rig(gvKaraoke);
    AddLyrics(rig.Builder);
    rig.Pane->SetSong(&rig.Song());
    rig.Pane->show();
    ASSERT_TRUE(rig.Pane->TextWin->isVisible());
    EXPECT_EQ(rig.Pane->TextWin->toPlainText(), QStringLiteral("Hel-lo dear world\nSec-ond"));
    TStrCounterColl& lyrics = *rig.Song().KaraokeList;
    const int before = lyrics.Count();

    // Enter inside the first syllable at tick 6: the break stays at tick 6.
    rig.Caret(1);
    // A quarter has 96 ticks, so a thirty-second has 12. Tick 6 - 12 would lie before the start of
    // the song, which is why this break keeps the syllable's own tick.
    rig.Key(Qt::Key_Return);
    ASSERT_EQ(lyrics.Count(), before + 1);
    EXPECT_EQ(rig.Host.Steps.size(), 1u);
    int breakAt6 = 0;
    for (int i = 0; i < lyrics.Count(); ++i)
        breakAt6 += IsLineBreakEvent(*lyrics[i]) && lyrics[i]->Tick == 6;
    EXPECT_EQ(breakAt6, 1);

    // Enter inside "dear" (tick 192) moves the break a thirty-second earlier.
    const int dear = rig.Pane->TextWin->toPlainText().indexOf(QStringLiteral("dear"));
    rig.Caret(dear + 1);
    rig.Key(Qt::Key_Enter);
    ASSERT_EQ(lyrics.Count(), before + 2);
    int breakAt180 = 0;
    // The break lands at 192 - 12 = 180, in front of the syllable it was made in.
    for (int i = 0; i < lyrics.Count(); ++i)
        breakAt180 += IsLineBreakEvent(*lyrics[i]) && lyrics[i]->Tick == 180;
    EXPECT_EQ(breakAt180, 1);

    // Backspace on a syllable does nothing.
    const int world = rig.Pane->TextWin->toPlainText().indexOf(QStringLiteral("world"));
    rig.Caret(world + 2);
    rig.Key(Qt::Key_Backspace);
    EXPECT_EQ(lyrics.Count(), before + 2);
    // At the end of a line it removes the break there.
    rig.Caret(world + 5);
    rig.Key(Qt::Key_Backspace);
    EXPECT_EQ(lyrics.Count(), before + 1);
    // Two breaks made and one removed; the Backspace inside the syllable recorded no step.
    EXPECT_EQ(rig.Host.Steps.size(), 3u);
}

TEST(GlobalPane, ChordViewShowsTransposesAndFollows)
{
    TPaneRig rig(gvChords);
    AddLyrics(rig.Builder);
    rig.Pane->SetSong(&rig.Song());
    rig.Pane->show();
    // Each chord is followed by a space, and the part from "@" on is not shown.
    EXPECT_EQ(rig.Pane->TextWin->toPlainText(), QStringLiteral("C F$m7 G7 "));
    EXPECT_TRUE(rig.Pane->ChordsBttn->text().endsWith(QStringLiteral(" 0")));
    rig.Pane->DownTransposeBttnClick();
    // The step wraps round: one down from the start gives 12, labelled 11, and two up from there
    // give 1. The setting follows each change.
    EXPECT_EQ(rig.Pane->TransposeStep(), 12);
    EXPECT_TRUE(rig.Pane->ChordsBttn->text().endsWith(QStringLiteral(" 11")));
    EXPECT_EQ(ProgramSettings->GetInteger(Setting::ChordTransposeStep.Id, 0), 12);
    rig.Pane->UpTransposeBttnClick();
    rig.Pane->UpTransposeBttnClick();
    EXPECT_EQ(rig.Pane->TransposeStep(), 1);
    EXPECT_NE(rig.Pane->TextWin->toPlainText(), QStringLiteral("C F$m7 G7 "));
    // Transposing changes only what is shown, so the list keeps its three chords and their texts.
    EXPECT_EQ(rig.Song().ChordList->Count(), 3);
    EXPECT_EQ((*rig.Song().ChordList)[1]->Text, "F$m7@2"); // the chord list itself stays

    // Tick 200 lies between the chords at 192 and 384, and the last one already reached is
    // followed.
    rig.Pane->FollowSongPosition(200, false);
    ASSERT_NE(rig.Pane->LastFollowedEvent(), nullptr);
    EXPECT_EQ(rig.Pane->LastFollowedEvent()->Tick, 192);
    EXPECT_TRUE(rig.Pane->TextWin->textCursor().hasSelection());
}

TEST(GlobalPane, KaraokeFollowSelectsTheSyllable)
{
    TPaneRig rig(gvKaraoke);
    AddLyrics(rig.Builder);
    rig.Pane->SetSong(&rig.Song());
    rig.Pane->show();
    // Tick 500 falls between "Sec-" at 480 and "ond" at 576. The second call goes back to tick
    // 300, so following also has to work when the position jumps backwards.
    rig.Pane->FollowSongPosition(500, false);
    EXPECT_EQ(rig.Pane->TextWin->textCursor().selectedText(), QStringLiteral("Sec-"));
    rig.Pane->FollowSongPosition(300, false);
    EXPECT_EQ(rig.Pane->TextWin->textCursor().selectedText(), QStringLiteral("world"));
}

TEST(GlobalPane, KaraokeTextWindowSavesAndIsFreedByThePostedRequest)
{
    TPaneRig rig(gvKaraoke);
    AddLyrics(rig.Builder);
    rig.Pane->SetSong(&rig.Song());
    rig.Pane->show();
    rig.Pane->SaveTextBttnClick();
    ASSERT_NE(GlobalCtrlKaraokeTXT, nullptr);
    const QString withChords = GlobalCtrlKaraokeTXT->TextMemo->toPlainText();
    // The window opens with the chords switched on: title, empty line, then a chord line above the
    // words. A click on WriteChordsBttn below takes them out again.
    EXPECT_TRUE(withChords.startsWith(QStringLiteral("Test Song\n\n C")));
    EXPECT_TRUE(withChords.contains(QStringLiteral("F#m7")));
    GlobalCtrlKaraokeTXT->WriteChordsBttn->click();
    EXPECT_EQ(GlobalCtrlKaraokeTXT->TextMemo->toPlainText(), QStringLiteral("Test Song\n\nHel-lo dear world\nSec-ond"));

    const QString path = rig.Dir.filePath(QStringLiteral("words"));
    // Replaces the file dialog. The path has no extension, so the test also shows that ".txt" is
    // added.
    rig.Pane->ChooseTextFile = [&](QWidget*, const QString&) { return path; };
    GlobalCtrlKaraokeTXT->SaveTxtBtn->click();
    QFile saved(path + QStringLiteral(".txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file holds the text of the window plus a closing line end.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QStringLiteral("Test Song\n\nHel-lo dear world\nSec-ond\n"));

    // Close posts the request: the window lives until the event loop runs.
    GlobalCtrlKaraokeTXT->CloseBtn->click();
    EXPECT_NE(GlobalCtrlKaraokeTXT, nullptr);
    // Delivers the events waiting for the pane alone, which is enough for the request and runs
    // nothing else.
    QCoreApplication::sendPostedEvents(rig.Pane);
    EXPECT_EQ(GlobalCtrlKaraokeTXT, nullptr);
    // Another LParam changes nothing.
    rig.Pane->SaveTextBttnClick();
    QCoreApplication::postEvent(rig.Pane, new TToolFreeEvent(3));
    QCoreApplication::sendPostedEvents(rig.Pane);
    EXPECT_NE(GlobalCtrlKaraokeTXT, nullptr);
    // Called directly, this frees the window at once, without a posted request.
    rig.Pane->CloseKaraokeTextWindow();
    EXPECT_EQ(GlobalCtrlKaraokeTXT, nullptr);
}

TEST(GlobalPane, AFailedSaveIsReportedAndLeavesNoFile)
{
    TPaneRig rig(gvKaraoke);
    AddLyrics(rig.Builder);
    rig.Pane->SetSong(&rig.Song());
    rig.Pane->SaveTextBttnClick();
    ASSERT_NE(GlobalCtrlKaraokeTXT, nullptr);
    // The folder is never created, so the file in it can't be opened for writing.
    const QString folder = rig.Dir.filePath(QStringLiteral("missing"));
    rig.Pane->ChooseTextFile = [&](QWidget*, const QString&) { return folder + QStringLiteral("/words.txt"); };
    QString shown;
    QTimer closer;
    // The message box holds up the click below until it is closed, so a timer has to close it from
    // within the box's own event loop. It fires every 10 ms and does nothing as long as no box is
    // open.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (CurrentMessageDlg) {
            // Takes the text of the message before closing it. If the label isn't found, a fixed
            // word still records that a box appeared.
            shown = CurrentMessageDlg->findChild<QLabel*>(QStringLiteral("MessageLabel"))
                        ? CurrentMessageDlg->findChild<QLabel*>(QStringLiteral("MessageLabel"))->text()
                        : QStringLiteral("shown");
            CurrentMessageDlg->accept();
        }
    });
    closer.start(10);
    GlobalCtrlKaraokeTXT->SaveTxtBtn->click();
    closer.stop();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(QDir(folder).exists());
    rig.Pane->CloseKaraokeTextWindow();
}

TEST(GlobalPane, PaintsTheLegendAndTheStrips)
{
    TPaneRig rig(gvMixer);
    AddLyrics(rig.Builder);
    rig.Builder.Track(2, "Bass");
    // Track 2 is selected and track 1 is not, so the picture has a strip of each kind to compare.
    // This is set before SetSong passes the song to the pane.
    rig.Song().Track(2)->Selected = true;
    rig.Song().Track(2)->CurrentVolume = 90;
    rig.Pane->resize(700, 420);
    rig.Pane->SetSong(&rig.Song());
    QImage img(rig.Pane->size(), QImage::Format_RGB32);
    rig.Pane->render(&img);
    img.save(QStringLiteral(MV_BINARY_DIR "/global_pane_mixer.png"));
    const int H = img.height();
    // The legend's chorus and reverb band, and the selected strip's.
    EXPECT_EQ(img.pixelColor(190, H - 300), QColor(0xB8, 0xB4, 0xAB));
    // Strips are 40 pixels wide, so the second one starts at MixerLeft + 40. Three pixels inside
    // it the colour of a selected strip is expected, while the first strip has the same colour as
    // the legend.
    EXPECT_EQ(img.pixelColor(TGlobalCtrlForm::MixerLeft + 40 + 3, H - 265), QColor(0xB5, 0x76, 0x7A));
    EXPECT_EQ(img.pixelColor(TGlobalCtrlForm::MixerLeft + 3, H - 265), QColor(0xB8, 0xB4, 0xAB));
    for (int view : {gvKaraoke, gvChords}) {
        rig.Pane->ShowView(view, false);
        rig.Pane->render(&img);
        img.save(QStringLiteral(MV_BINARY_DIR "/global_pane_view%1.png").arg(view));
    }
    rig.Pane->SaveTextBttnClick();
    ASSERT_NE(GlobalCtrlKaraokeTXT, nullptr);
    QImage win(GlobalCtrlKaraokeTXT->size(), QImage::Format_RGB32);
    GlobalCtrlKaraokeTXT->render(&win);
    win.save(QStringLiteral(MV_BINARY_DIR "/global_pane_karaoke_window.png"));
    rig.Pane->CloseKaraokeTextWindow();
}

} // namespace global_pane_test
