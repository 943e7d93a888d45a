// The edit and tools menus on a saved song, as a user works them in the
// tape view: bars 1-4 copied and pasted at bar 9, a key change inserted,
// the song transposed, each seen in the song and on screen and undone; and
// the song's resolution changed.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "actions/ui/TChange_ppQ_Dlg.h"
#include "actions/ui/TDeleteInsertBarsDlg.h"
#include "actions/ui/TTransponierenDlg.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_ComboBox.h"
#include "controls/Qor_Scroll.h"
#include "sequencer/TSequenzerForm.h"
#include "sequencer/TTrackRoll.h"
#include "engine/TMidiEngine.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"
#include "song/TStrCounterColl.h"
#include "song/TTonartListe.h"
#include "songfiles/SongFile.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace bar_commands_gui_test {

namespace {

constexpr int32_t Bar = 384;

// Two tracks with a part over bars 1-16; notes in bars 1-8 only.
QString WriteSong(const QString& path)
{
    TSongBuilder b(96, 16);
    for (int i = 0; i < 2; ++i) {
        b.Track(2 + i, i == 0 ? "Melody" : "Bass").Part(1, 16);
        b.Song().Track(2 + i)->MidiChannel = uint8_t(i);
        for (int n = 0; n < 8 * 4; ++n)
            b.Note(n * 96, 80, uint8_t(60 - i * 12 + n % 5));
    }
    b.Song().GlobalCtrlColl->InsertTempo(0, 120);
    b.Song().GlobalCtrlColl->InsertTempo(Bar, 100);
    b.ChordSymbol(0, "C").ChordSymbol(96, "F").Lyric(0, "la").Lyric(Bar, "lo");
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
    return path;
}

// "tick:text" of a song list, or "tick" of the tempo map.
template <class L>
std::string Ticks(const L& list)
{
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        const auto* e = list.Items(i);
        out += std::to_string(e->Tick);
        if constexpr (requires { e->Text; })
            out += ":" + e->Text;
        out += " ";
    }
    return out;
}

// The note-ons of the track's parts in [from, to).
int NoteOns(TTapeSong& song, int track, int32_t from, int32_t to)
{
    int n = 0;
    for (const auto& p : *song.Track(track)->PartList)
        for (const auto& c : *p->Notes)
            if (c.Tick + p->PartStart >= from && c.Tick + p->PartStart < to)
                for (const TMidiMsg& m : c.Messages)
                    n += (m.Status & 0xF0) == 0x90 && m.Data2 > 0 ? 1 : 0;
    return n;
}

int FirstKey(TTapeSong& song, int track)
{
    for (const auto& c : *song.Track(track)->PartList->Items(0)->Notes)
        for (const TMidiMsg& m : c.Messages)
            if ((m.Status & 0xF0) == 0x90 && m.Data2 > 0)
                return m.Data1;
    return -1;
}

// The bars dialog answered with a count of bars.
TDialogAnswer BarsDialogCount(int count)
{
    return [count](QWidget* d) {
        auto* dialog = qobject_cast<TDeleteInsertBarsDlg*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->nTakteEdit->setText(QString::number(count));
        dialog->OkBtnClick();
    };
}

// The bars dialog answered with a start bar typed over the one it offers
// (kept within the song's bars) and a count of bars.
TDialogAnswer BarsDialogStartAndCount(int lastOffered, int start, int count)
{
    return [=](QWidget* d) {
        auto* dialog = qobject_cast<TDeleteInsertBarsDlg*>(d);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->TaktNrEdit->isVisible());
        EXPECT_LE(dialog->TaktNrEdit->text().toInt(), lastOffered) << "the offered start lies within the song";
        dialog->TaktNrEdit->setFocus();
        dialog->TaktNrEdit->selectAll();
        QTest::keyClicks(dialog->TaktNrEdit, QString::number(start));
        dialog->nTakteEdit->setText(QString::number(count));
        dialog->OkBtnClick();
    };
}

// The transpose dialog's scroll bar set, then OK.
TDialogAnswer TransposeTo(int position)
{
    return [position](QWidget* d) {
        auto* dialog = qobject_cast<TTransponierenDlg*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->TransposeScrollBar->SetPosition(position);
        dialog->accept();
    };
}

QString UndoText(TMV& w) { return w.MenuItem(QStringLiteral("UndoMenu"))->text(); }

// A click on the track's name in the arrangement's track list makes the
// arrangement the active editor.
void ClickTrackName(TTrackRoll* list, int track)
{
    QTest::mouseClick(list, Qt::LeftButton, {},
                      QPoint(TTrackRoll::NameLeft + 4, (track - list->GetFirstRow()) * TTrackRoll::RowPixels + 9));
}

} // namespace

TEST_F(TGuiTest, BarAndSongCommandsOfTheEditMenu)
{
    const QString path = WriteSong(UserFile(QStringLiteral("Bars.tsn")));
    OpenWithFileMenu(path);
    TSongForm* form = WaitForWidget<TSongForm>();
    ASSERT_NE(form, nullptr);
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return form->TapeView() && form->TapeView()->Arrangement(); }));
    TTapeSong& song = *form->Song();
    auto* arrangement = dynamic_cast<TSequenzerForm*>(form->TapeView()->Arrangement());
    ASSERT_NE(arrangement, nullptr);
    TTrackRoll* list = arrangement->TrackRoll();
    ASSERT_TRUE(list->ListsTrack(2));
    ClickTrackName(list, 2);
    ASSERT_TRUE(WaitFor([&] { return form->TapeView()->ActiveEditor() == 1; }));
    EXPECT_FALSE(Window().MenuItem(QStringLiteral("InsertMenu"))->isEnabled()) << "nothing copied yet";
    const QImage before = form->grab().toImage();
    const QString undoBefore = UndoText(Window());

    // Copy bars 1-4 and paste them at bar 9, typed while the play position
    // stands past the song's 16 bars.
    AnswerNextDialog(BarsDialogCount(4));
    Trigger(QStringLiteral("CopyMenu"));
    ASSERT_TRUE(WaitFor([&] { return Window().MenuItem(QStringLiteral("InsertMenu"))->isEnabled(); }));
    form->RelocateTo(40 * Bar);
    AnswerNextDialog(BarsDialogStartAndCount(17, 9, 1));
    Trigger(QStringLiteral("InsertMenu"));
    EXPECT_EQ(NoteOns(song, 2, 8 * Bar, 12 * Bar), 16) << "four bars of quarters at bar 9";
    EXPECT_EQ(NoteOns(song, 3, 8 * Bar, 12 * Bar), 16);
    EXPECT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    EXPECT_NE(UndoText(Window()), undoBefore) << "the Undo item names the paste";
    EXPECT_NE(form->grab().toImage(), before) << "the arrangement shows the pasted bars";
    SaveScreenshot(QStringLiteral("BarsPasted"));
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(NoteOns(song, 2, 8 * Bar, 12 * Bar), 0);

    // A key change at bar 5.
    form->RelocateTo(4 * Bar);
    AnswerNextDialog(TransposeTo(2));
    Trigger(QStringLiteral("TonartInsert"));
    EXPECT_EQ(song.TuneList->KeyAtBar(5), 2);
    EXPECT_EQ(song.TuneList->KeyAtBar(4), 0);
    EXPECT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(song.TuneList->KeyAtBar(5), 0);

    // The song up a whole tone.
    const int key = FirstKey(song, 2);
    AnswerNextDialog(TransposeTo(TTransponierenDlg::Centre + 2));
    Trigger(QStringLiteral("GlobalesTranspose"));
    EXPECT_EQ(FirstKey(song, 2), key + 2);
    const QString transposed = UndoText(Window());
    EXPECT_FALSE(transposed.isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(FirstKey(song, 2), key);

    // The resolution doubled: the notes keep their places, the history goes
    // and the tape view zooms to an eighth.
    AnswerNextDialog([](QWidget* d) {
        auto* dialog = qobject_cast<TChange_ppQ_Dlg*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->Radio[1]->SetChecked(true);
        dialog->OkBtnClick();
    });
    Trigger(QStringLiteral("Change_ppQ_Menu"));
    EXPECT_EQ(song.ppQTickerRes, 192);
    EXPECT_EQ(NoteOns(song, 2, 0, 8 * 2 * Bar), 32);
    EXPECT_FALSE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    EXPECT_EQ(form->TapeView()->GetZoom(), 96);
    SaveScreenshot(QStringLiteral("ResolutionChanged"));
}

// Three beats deleted from the song's start in the arrangement: the first
// tempo, the chord and the lyric on tick 0 stay there, the notes of the
// beats go, and undo gives every list back as it was, also after a redo.
TEST_F(TGuiTest, DeleteBeatsFromTheSongStartAndUndo)
{
    const QString path = WriteSong(UserFile(QStringLiteral("Beats.tsn")));
    OpenWithFileMenu(path);
    TSongForm* form = WaitForWidget<TSongForm>();
    ASSERT_NE(form, nullptr);
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return form->TapeView() && form->TapeView()->Arrangement(); }));
    TTapeSong& song = *form->Song();
    auto* arrangement = dynamic_cast<TSequenzerForm*>(form->TapeView()->Arrangement());
    ASSERT_NE(arrangement, nullptr);
    TTrackRoll* list = arrangement->TrackRoll();
    ClickTrackName(list, 2);
    ASSERT_TRUE(WaitFor([&] { return form->TapeView()->ActiveEditor() == 1; }));
    form->RelocateTo(0);
    const std::string tempo = Ticks(*song.GlobalCtrlColl);
    const std::string chords = Ticks(*song.ChordList);
    const std::string lyrics = Ticks(*song.KaraokeList);
    const int notes = NoteOns(song, 2, 0, 16 * Bar);

    AnswerNextDialog([](QWidget* d) {
        auto* dialog = qobject_cast<TDeleteInsertBarsDlg*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->TaktArtComboBox->SetItemIndex(0); // quarters
        dialog->nTakteEdit->setText(QStringLiteral("3"));
        dialog->OkBtnClick();
    });
    Trigger(QStringLiteral("DeleteBeatsMenu"));
    EXPECT_EQ(NoteOns(song, 2, 0, 16 * Bar), notes - 3);
    EXPECT_EQ(Ticks(*song.ChordList).substr(0, 4), "0:C ");
    EXPECT_EQ(Ticks(*song.GlobalCtrlColl).substr(0, 2), "0 ");
    for (int round = 0; round < 2; ++round) {
        Trigger(QStringLiteral("UndoMenu"));
        EXPECT_EQ(Ticks(*song.GlobalCtrlColl), tempo) << "the first tempo stays on tick 0";
        EXPECT_EQ(Ticks(*song.ChordList), chords);
        EXPECT_EQ(Ticks(*song.KaraokeList), lyrics);
        EXPECT_EQ(NoteOns(song, 2, 0, 16 * Bar), notes);
        Trigger(QStringLiteral("RedoMenu"));
        EXPECT_EQ(NoteOns(song, 2, 0, 16 * Bar), notes - 3);
    }
}

} // namespace bar_commands_gui_test
