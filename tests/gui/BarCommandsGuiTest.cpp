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
#include "controls/Qor_Scroll.h"
#include "engine/TMidiEngine.h"
#include "shell/TArrangementPlaceholder.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "shell/TUsedTrackList.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"
#include "songfiles/SongFile.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QTest>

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
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
    return path;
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
    auto* arrangement = dynamic_cast<TArrangementPlaceholder*>(form->TapeView()->Arrangement());
    ASSERT_NE(arrangement, nullptr);
    // A click into the arrangement's track list makes it the active editor.
    TUsedTrackList* list = arrangement->TrackList();
    const int row = list->RowOfTrack(2);
    ASSERT_GE(row, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
    ASSERT_TRUE(WaitFor([&] { return form->TapeView()->ActiveEditor() == 1; }));
    EXPECT_FALSE(Window().MenuItem(QStringLiteral("InsertMenu"))->isEnabled()) << "nothing copied yet";
    const QImage before = form->grab().toImage();
    const QString undoBefore = UndoText(Window());

    // Copy bars 1-4 and paste them at bar 9.
    AnswerNextDialog(BarsDialogCount(4));
    Trigger(QStringLiteral("CopyMenu"));
    ASSERT_TRUE(WaitFor([&] { return Window().MenuItem(QStringLiteral("InsertMenu"))->isEnabled(); }));
    form->RelocateTo(8 * Bar);
    AnswerNextDialog(BarsDialogCount(1));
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
