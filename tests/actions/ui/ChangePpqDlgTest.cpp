// The resolution dialog: the song's value checked, OK rescales the song,
// Escape leaves it alone, lost notes and refusals are reported.

#include "ActionUiTestUtil.h"
#include "SongBuilder.h"

#include "actions/ui/TChange_ppQ_Dlg.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "song/TNoteCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TTrackHeader.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace change_ppq_dlg_test {

namespace {

TC2_RadioBttn* RadioFor(TChange_ppQ_Dlg& dlg, int value)
{
    // The buttons are found by object name, so the dialog has to name each one Radio_ plus its
    // resolution. findChild returns null for an unknown name, and the callers use the result
    // unchecked.
    return dlg.findChild<TC2_RadioBttn*>(QStringLiteral("Radio_%1").arg(value));
}

// The builder sets the program-wide resolution; the song takes it too.
TTapeSong& SongAt(TSongBuilder& b)
{
    // Has to happen before SetSong, since the dialog shows and rescales from the song's own value.
    b.Song().ppQTickerRes = b.Quarter();
    return b.Song();
}

int32_t FirstNoteTick(TTapeSong& song) { return song.GetPart(2, 0)->Notes->Items(0)->Tick; }

} // namespace

TEST(ChangePpqDlg, ShowsTheSongResolutionAndRescalesOnOk)
{
    TSongBuilder b(96, 4);
    b.Track(2).Part(1, 4).Note(24, 24, 60);
    TChange_ppQ_Dlg dlg;
    dlg.SetSong(&SongAt(b));
    EXPECT_EQ(dlg.windowTitle(), at::En(14000));
    EXPECT_EQ(dlg.FormatOut->text(), QStringLiteral("96"));
    for (int32_t value : SongResolutions)
        EXPECT_EQ(RadioFor(dlg, value)->Checked(), value == 96) << value;
    dlg.show();
    at::SaveGallery(&dlg, QStringLiteral("change_ppq"));

    RadioFor(dlg, 1920)->SetChecked(true);
    EXPECT_FALSE(RadioFor(dlg, 96)->Checked());
    // False means that no message box came up: scaling upwards loses no notes here.
    EXPECT_FALSE(at::AnswerMessageBox([&] { dlg.OkBtnClick(); }));
    EXPECT_EQ(dlg.result(), DevDlg::mrOk);
    EXPECT_EQ(b.Song().ppQTickerRes, 1920);
    // The factor is 1920 / 96 = 20, so the note at tick 24 moves to 480.
    EXPECT_EQ(FirstNoteTick(b.Song()), 480);
}

TEST(ChangePpqDlg, EscapeAndTheSameValueLeaveTheSongAlone)
{
    TSongBuilder b(384, 4);
    b.Track(2).Part(1, 4).Note(96, 24, 60);
    {
        TChange_ppQ_Dlg dlg;
        dlg.SetSong(&SongAt(b));
        // Another value is chosen first, to show that the choice alone does not touch the song
        // before OK.
        RadioFor(dlg, 96)->SetChecked(true);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), DevDlg::mrAbort);
    }
    EXPECT_EQ(b.Song().ppQTickerRes, 384);
    EXPECT_EQ(FirstNoteTick(b.Song()), 96);
    TChange_ppQ_Dlg dlg;
    dlg.SetSong(&SongAt(b));
    // The button still stands on 384, so OK closes normally and the ticks stay as they are.
    dlg.OkBtnClick();
    EXPECT_EQ(dlg.result(), DevDlg::mrOk);
    EXPECT_EQ(FirstNoteTick(b.Song()), 96);
}

TEST(ChangePpqDlg, NotesLostByTheScalingAreCounted)
{
    TSongBuilder b(1920, 4);
    // Going from 1920 to 96 divides by 20. The two notes of length 3 shrink to less than one tick
    // and are lost, while 960 becomes 48 and survives.
    b.Track(2).Part(1, 4).Note(0, 3, 60).Note(1920, 3, 62).Note(3840, 960, 64);
    TChange_ppQ_Dlg dlg;
    dlg.SetSong(&SongAt(b));
    RadioFor(dlg, 96)->SetChecked(true);
    QString text;
    EXPECT_TRUE(at::AnswerMessageBox([&] { dlg.OkBtnClick(); }, &text));
    // The message starts with the number of lost notes. It is a report and not a refusal: the
    // dialog still ends with mrOk and the song is rescaled.
    EXPECT_TRUE(text.startsWith(QStringLiteral("2 ") + at::En(12248))) << text.toStdString();
    EXPECT_EQ(dlg.result(), DevDlg::mrOk);
    EXPECT_EQ(b.Song().ppQTickerRes, 96);
}

TEST(ChangePpqDlg, ASongTooLongForTheResolutionIsRefusedAndKept)
{
    TSongBuilder b(96, 4);
    // At 20 times the resolution this text would lie at tick 4,000,000,000, beyond the
    // 2,147,483,647 that a signed 32-bit tick can hold.
    b.Song().KaraokeList->AddText(200000000, 1, false, "la");
    TChange_ppQ_Dlg dlg;
    dlg.SetSong(&SongAt(b));
    RadioFor(dlg, 1920)->SetChecked(true);
    dlg.show();
    // A real click instead of OkBtnClick, because the button's own handling could close the dialog
    // after the handler has refused. The dialog is shown first so that the visibility check means
    // something.
    EXPECT_TRUE(at::AnswerMessageBox([&] { QTest::mouseClick(dlg.OkBtn, Qt::LeftButton); }));
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_TRUE(dlg.isVisible()) << "the OK button's click keeps the dialog open";
    EXPECT_EQ(b.Song().ppQTickerRes, 96);
    EXPECT_EQ(b.Song().KaraokeList->First()->Tick, 200000000);
}

} // namespace change_ppq_dlg_test
