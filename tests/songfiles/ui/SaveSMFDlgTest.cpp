/*
 * Drives the dialog that exports a song as a MIDI file and checks its controls, the bytes it
 * writes and the settings it keeps. The fixture builds a song with five used tracks and a folder
 * for the target. A test creates the dialog on the shared Store, hands over song and path with
 * SetDLG, and then calls StartSaveBtnClick, which has finished the export or reported its failure
 * when it returns. Free disk space is asked through the replaceable function SaveSMFFreeSpace, so
 * a full drive can be played without one.
 */
#include "songfiles/ui/TSaveSMFDlg.h"

#include "base/FileFailure.h"
#include "base/SettingIds.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_ComboBox.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "devices/ui/TOwnerDrawList.h"
#include "songfiles/SongFixture.h"
#include "songfiles/ui/SaveSMFTrackRow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace save_smf_dlg_test {

namespace {

namespace fs = std::filesystem;

// Renders the widget into a PNG in the build folder for a person to look at. No picture is
// compared, so a changed look does not fail a test.
QString Gallery(QWidget *w, const QString &name)
{
    const QString dir = QStringLiteral(MV_BINARY_DIR) + QStringLiteral("/songfiles_gallery");
    QDir().mkpath(dir);
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(QColor(224, 222, 216));
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    img.save(path);
    return path;
}

// Closes the next message box with OK and gives its texts.
struct TMessageWatch {
    QString Caption, Text, Cause;
    bool Shown = false;
    // Has to be called before the step that opens the box. That step blocks until the box is
    // closed, and the timer fires in the event loop running meanwhile. The timer keeps a pointer
    // to this object, which must therefore still exist when it fires.
    void Arm()
    {
        QTimer::singleShot(0, [this] {
            // With no box open Shown stays false, and the test sees that the message is missing.
            if (!CurrentMessageDlg)
                return;
            Shown = true;
            Caption = CurrentMessageDlg->windowTitle();
            Text = CurrentMessageDlg->Text1->text();
            Cause = CurrentMessageDlg->Text2->text();
            // The click ends the box, so the texts have to be read before it.
            CurrentMessageDlg->OKBtn->click();
        });
    }
};

class SaveSMFDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared resolution is set to 96 and the song to 192, so a test can tell which of the
        // two the dialog used.
        TickerResolution().SetResolution(96);
        Song.ppQTickerRes = 192;
        // Each track stands for one case: 2 is plain, 3 has program changes switched off, 5 is
        // hidden, 7 is hidden by solo and 64 is the last track.
        AddTrackPart(Song, 2, 0, 0, 2, {60, 62});
        AddTrackPart(Song, 3, 1, 0, 2, {64});
        AddTrackPart(Song, 5, 2, 0, 2, {67});
        AddTrackPart(Song, 7, 9, 0, 2, {36});
        AddTrackPart(Song, 64, 3, 0, 2, {72});
        Song.Track(2)->TrackName = "Piano";
        Song.Track(3)->ExportProgramChanges = false;
        Song.Track(5)->Condition = NTC_Hide;
        Song.Track(7)->Condition = NTC_SoloHide;
        // Each test runs in its own process beside the others.
        Dir = fs::path(testing::TempDir()) / ("smf_dlg_test_" + std::to_string(::getpid()));
        // Process numbers come round again, so a folder from an earlier run may still be there and
        // would bring its files along.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Path = (Dir / "Export Song.mid").string();
        // Tests may replace this function for the whole process. TearDown puts the saved one back.
        SavedFreeSpace = SaveSMFFreeSpace;
    }
    void TearDown() override
    {
        SaveSMFFreeSpace = SavedFreeSpace;
        fs::remove_all(Dir);
    }

    QStringList Rows(const TSaveSMFDlg &dlg) const
    {
        QStringList r;
        for (int i = 0; i < dlg.WorkListBox->count(); ++i)
            r << dlg.WorkListBox->item(i)->text();
        return r;
    }

    TResolutionGuard Guard;
    // Outlives the dialogs of a test, so what one of them stores can be checked after it is gone
    // or be read by the next.
    TConfigFile Store{"unused", 1};
    TTapeSong Song{"Export"};
    fs::path Dir;
    std::string Path;
    std::function<qint64(const QString &)> SavedFreeSpace;
};

TEST_F(SaveSMFDlg, ShowsTheSongAndListsTheTracksThatAreExported)
{
    TSaveSMFDlg dlg(nullptr, &Store);
    // Before a song is set the field shows 96; SetDLG replaces it with the 192 of the song.
    EXPECT_EQ(dlg.ppQOut->text(), "96");
    dlg.SetDLG(&Song, Path);
    EXPECT_EQ(dlg.NameOut->text(), "Export Song.mid");
    EXPECT_EQ(dlg.ppQOut->text(), "192");
    // Hidden track 5 is left out, solo-muted 7 stays, 64 has no row.
    EXPECT_EQ(Rows(dlg), (QStringList{"2", "3", "7"}));
    // The program change box belongs to the selected row, and no row is selected yet.
    EXPECT_FALSE(dlg.SavePrgChnCheckBox->isEnabled());
    dlg.show();
    Gallery(&dlg, QStringLiteral("TSaveSMFDlg"));
}

TEST_F(SaveSMFDlg, SettingsFillTheControlsAndFormatZeroDisablesTrackEvents)
{
    {
        // Nothing is stored yet, so this dialog shows the defaults. It is gone before the settings
        // are changed for the second one.
        TSaveSMFDlg dlg(nullptr, &Store);
        EXPECT_TRUE(dlg.Format1->Checked());
        EXPECT_TRUE(dlg.SaveTrackEvents->isEnabled());
        EXPECT_FALSE(dlg.SaveLyricTabs->Checked());
        EXPECT_FALSE(dlg.nCharEdit->isEnabled());
        EXPECT_TRUE(dlg.SaveHyphenLine->Checked());
        EXPECT_EQ(dlg.ChordAuswahl->ItemIndex(), 0);
    }
    Store.SetBoolean(Setting::SmfExportFormat1.Id, false);
    Store.SetBoolean(Setting::SmfExportSysex.Id, false);
    Store.SetBoolean(Setting::SmfExportLyricTabs.Id, true);
    // The chord box has no entry 7, and the dialog falls back to the first one instead of showing
    // none.
    Store.SetInteger(Setting::SmfExportChordKind.Id, 7);
    TSaveSMFDlg dlg(nullptr, &Store);
    EXPECT_TRUE(dlg.Format0->Checked());
    EXPECT_FALSE(dlg.SaveTrackEvents->isEnabled());
    EXPECT_FALSE(dlg.SaveSysex->Checked());
    EXPECT_TRUE(dlg.nCharEdit->isEnabled());
    EXPECT_EQ(dlg.ChordAuswahl->ItemIndex(), 0);
    // Setting the button from code and calling its handler takes the place of a click.
    dlg.Format1->SetChecked(true);
    dlg.Format1Click();
    EXPECT_TRUE(dlg.SaveTrackEvents->isEnabled());
    // Lyric formatting follows the lyrics box as it is clicked.
    dlg.show();
    ASSERT_TRUE(dlg.SaveLyrics->Checked());
    // A real mouse click is sent here, to check that the other controls follow the new state of
    // the box and not the one before the click.
    QTest::mouseClick(dlg.SaveLyrics, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dlg.SaveLyricTabs->isEnabled());
    EXPECT_FALSE(dlg.SteuerzeichenEdit->isEnabled());
    QTest::mouseClick(dlg.SaveLyrics, Qt::LeftButton, {}, QPoint(5, 5));
    // Switching the lyrics on again does not simply enable everything: the edit field also depends
    // on the tabs box, which the settings turned on.
    EXPECT_TRUE(dlg.SaveLyricTabs->isEnabled());
    EXPECT_TRUE(dlg.SteuerzeichenEdit->isEnabled()) << "tabs are on from the settings";
}

TEST_F(SaveSMFDlg, RowOptionsFollowTheTrackFlags)
{
    struct Case {
        bool Program, Volume;
        const char *Text;
    };
    // A dash takes the place of the part that is switched off, so the text always has two halves.
    const Case cases[] = {
        {true, true, "Prg/Vel"}, {true, false, "Prg/-"}, {false, true, "-/Vel"}, {false, false, "-/-"}};
    for (const Case &c : cases) {
        Song.Track(2)->ExportProgramChanges = c.Program;
        Song.Track(2)->ExportVelocities = c.Volume;
        EXPECT_EQ(SaveSMFRow::OptionsText(*Song.Track(2)), c.Text);
    }

    TSaveSMFDlg dlg(nullptr, &Store);
    dlg.SetDLG(&Song, Path);
    dlg.show();
    // The rows are tracks 2, 3 and 7, so row 1 is track 3, whose program changes SetUp switched
    // off.
    dlg.WorkListBox->ClickRow(1); // track 3
    EXPECT_TRUE(dlg.SavePrgChnCheckBox->isEnabled());
    EXPECT_FALSE(dlg.SavePrgChnCheckBox->Checked());
    EXPECT_TRUE(dlg.SaveVelocityCheckBox->Checked());
    // The boxes are clicked: the track takes the state after the click.
    QTest::mouseClick(dlg.SavePrgChnCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dlg.SavePrgChnCheckBox->Checked());
    EXPECT_TRUE(Song.Track(3)->ExportProgramChanges);
    EXPECT_EQ(SaveSMFRow::OptionsText(*Song.Track(3)), "Prg/Vel");
    QTest::mouseClick(dlg.SaveVelocityCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dlg.SaveVelocityCheckBox->Checked());
    EXPECT_FALSE(Song.Track(3)->ExportVelocities);
    // The second click has to bring the flag back, which shows that the track follows the box in
    // both directions.
    QTest::mouseClick(dlg.SaveVelocityCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Song.Track(3)->ExportVelocities);
}

TEST_F(SaveSMFDlg, RowsAreGreenOnceWritten)
{
    struct Case {
        bool Selected, Written;
        QColor Back;
    };
    const Case cases[] = {
        {false, false, SaveSMFRow::PlainBack},
        {false, true, SaveSMFRow::WrittenBack},
        {true, false, SaveSMFRow::SelectedBack},
        {true, true, SaveSMFRow::WrittenSelectedBack},
    };
    QImage sheet(300, 4 * 18, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter sheetPainter(&sheet);
    int y = 0;
    for (const Case &c : cases) {
        QImage img(300, 18, QImage::Format_ARGB32);
        // No row uses magenta, so a spot the drawing leaves out fails the colour checks below.
        img.fill(Qt::magenta);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&img);
            DrawTrackRow(p, QRect(0, 0, 300, 18), c.Selected, c.Written, *Song.Track(2));
        }
        // One point near the top and one at the right edge show that the background fills the
        // whole row. The image is 18 pixels high, so y 17 is its lowest line.
        EXPECT_EQ(img.pixelColor(60, 2), c.Back) << c.Selected << c.Written;
        EXPECT_EQ(img.pixelColor(290, 9), c.Back);
        EXPECT_NE(img.pixelColor(150, 17), c.Back); // the line at the bottom
        sheetPainter.drawImage(0, y, img);
        y += 18;
    }
    // Painting on the sheet has to end before it is saved.
    sheetPainter.end();
    sheet.save(QStringLiteral(MV_BINARY_DIR) + QStringLiteral("/songfiles_gallery/TrackRows.png"));
}

TEST_F(SaveSMFDlg, ExportWritesTheFileAndLeavesOnlyClose)
{
    {
        std::ofstream old(Path, std::ios::binary);
        old << "old";
    }
    TSaveSMFDlg dlg(nullptr, &Store);
    dlg.SetDLG(&Song, Path);
    // Sysex is switched off here so that the check at the end can tell a stored choice from the
    // default, which is on.
    dlg.SaveSysex->SetChecked(false);
    dlg.StartSaveBtnClick();
    const TBytes file = ReadWholeFile(Path);
    // The header of a MIDI file takes 14 bytes, so the size is checked before single bytes of it
    // are read. The numbers in it are two bytes with the high one first; bytes 9, 11 and 13 are
    // the low halves of format, chunk count and division.
    ASSERT_GT(file.size(), 14u);
    EXPECT_EQ(file[9], 1);    // format 1
    EXPECT_EQ(file[11], 5);   // conductor, tracks 2, 3, 7 and 64
    EXPECT_EQ(file[13], 192); // the song's division
    EXPECT_EQ(dlg.SizeOut->text(), QString::number(file.size()));
    // The dialog counts the four exported tracks, while the header counts five chunks because the
    // conductor has one of its own.
    EXPECT_EQ(dlg.NTrackOut->text(), "4");
    for (int nr : {2, 3, 7, 64})
        EXPECT_TRUE(dlg.RowWritten(nr)) << nr;
    EXPECT_FALSE(dlg.RowWritten(5));
    EXPECT_TRUE(dlg.StartSaveBtn->isHidden());
    EXPECT_TRUE(dlg.CancelBtn->isHidden());
    EXPECT_FALSE(dlg.CloseBtn->isHidden());
    EXPECT_FALSE(dlg.HelpBtn->isHidden());
    // The dialog stays open after the export, so it has no result yet.
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_FALSE(Store.GetBoolean(Setting::SmfExportSysex.Id, true));
    dlg.show();
    Gallery(&dlg, QStringLiteral("TSaveSMFDlg_done"));
}

TEST_F(SaveSMFDlg, FormatZeroWritesOneChunkWithoutTrackNames)
{
    TSaveSMFDlg dlg(nullptr, &Store);
    dlg.SetDLG(&Song, Path);
    dlg.Format0->SetChecked(true);
    dlg.Format0Click();
    // The box is ticked although format 0 disables it. The track name must stay out of the file
    // all the same.
    dlg.SaveTrackEvents->SetChecked(true);
    dlg.StartSaveBtnClick();
    const TBytes file = ReadWholeFile(Path);
    EXPECT_EQ(file[9], 0);
    // All tracks share one chunk in format 0, and the names have no track of their own to stand
    // in.
    EXPECT_EQ(file[11], 1);
    const std::string text(file.begin(), file.end());
    EXPECT_EQ(text.find("Piano"), std::string::npos);
    EXPECT_FALSE(Store.GetBoolean(Setting::SmfExportFormat1.Id, true));
}

// Counts the paints of one widget.
struct TPaintCounter : QObject {
    int Paints = 0;
    // Returning false passes the event on, so the widget still paints and the counting changes
    // nothing.
    bool eventFilter(QObject *, QEvent *e) override
    {
        Paints += e->type() == QEvent::Paint;
        return false;
    }
};

// A large song reaches the next hundred bytes thousands of times; the byte
// count must not repaint (and wait for the display) each time.
TEST_F(SaveSMFDlg, ByteCountOfALargeExportRepaintsOnlyNowAndThen)
{
    TPart &part = AddTrackPart(Song, 9, 4, 0, 400);
    constexpr int Notes = 40000;
    // Each note lasts 4 ticks and the next begins 8 ticks after it, so no two overlap. The keys
    // run from 36 to 83 and start over.
    for (int i = 0; i < Notes; ++i) {
        const int32_t tick = i * 8;
        const auto key = uint8_t(36 + i % 48);
        part.Notes->Add(TMidiCounter::CreateWithMsg(tick, 0x94, key, 100));
        part.Notes->Add(TMidiCounter::CreateWithMsg(tick + 4, 0x84, key, 0));
    }
    TSaveSMFDlg dlg(nullptr, &Store);
    dlg.SetDLG(&Song, Path);
    dlg.show();
    // A widget that is not on the screen gets no paint events, and the count would stay low for
    // the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Paints left over from showing the dialog are handled before the counter is attached.
    QCoreApplication::processEvents();
    TPaintCounter counter;
    dlg.SizeOut->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    dlg.StartSaveBtnClick();
    const qint64 ms = clock.elapsed();
    dlg.SizeOut->removeEventFilter(&counter);
    const auto size = fs::file_size(Path);
    // Proves that the export was large, more than 240000 bytes. A small file would keep the paint
    // count low in any case.
    ASSERT_GT(size, std::uintmax_t(Notes) * 6);
    EXPECT_EQ(dlg.SizeOut->text(), QString::number(size));
    // One paint at the start and then one for every 40 ms at most.
    EXPECT_LE(counter.Paints, 2 + ms / 40) << ms << " ms";
}

TEST_F(SaveSMFDlg, CloseAfterExportEndsTheDialogWithOk)
{
    // With this setting a successful export closes the dialog by itself, with the result of an OK.
    Store.SetBoolean(Setting::SmfExportCloseDlg.Id, true);
    TSaveSMFDlg dlg(nullptr, &Store);
    dlg.SetDLG(&Song, Path);
    dlg.StartSaveBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(fs::exists(Path));
}

TEST_F(SaveSMFDlg, FailuresAreShownAndKeepTheOldFile)
{
    {
        std::ofstream old(Path, std::ios::binary);
        old << "old";
    }
    struct Case {
        const char *Name;
        qint64 Free;
        std::string Target;
        bool ReasonShown;
    };
    // The first two cases stop at the check of free space, with too little room or with an unknown
    // amount given as -1. The third has plenty of room and fails in the write itself, because the
    // folder does not exist. Only that one has a cause to show.
    const Case cases[] = {
        {"no room", 10, Path, false},
        {"drive unknown", -1, Path, false},
        {"missing folder", 1 << 30, (Dir / "missing" / "x.mid").string(), true},
    };
    for (const Case &c : cases) {
        const qint64 free = c.Free;
        SaveSMFFreeSpace = [free](const QString &) { return free; };
        TSaveSMFDlg dlg(nullptr, &Store);
        dlg.SetDLG(&Song, c.Target);
        TMessageWatch watch;
        // The message box blocks StartSaveBtnClick until it is answered, so the watch has to be
        // ready before.
        watch.Arm();
        dlg.StartSaveBtnClick();
        EXPECT_TRUE(watch.Shown) << c.Name;
        if (c.ReasonShown) {
            // A refused write names the file and the cause, as a refused
            // song save does.
            EXPECT_EQ(watch.Caption, "Error") << c.Name;
            EXPECT_TRUE(watch.Text.contains("x.mid")) << c.Name << watch.Text.toStdString();
            EXPECT_EQ(watch.Cause.toStdString(), FileFailureCause(ffFolderMissing)) << c.Name;
        } else {
            EXPECT_EQ(watch.Caption, "Info") << c.Name;
            EXPECT_EQ(watch.Text, "Not enough disk space.") << c.Name;
        }
        // After a failure the start button stays, so the user can try again; Close appears only
        // once an export has succeeded.
        EXPECT_FALSE(dlg.StartSaveBtn->isHidden()) << c.Name;
        EXPECT_TRUE(dlg.CloseBtn->isHidden()) << c.Name;
    }
    // Checked after all the cases: the two that aim at this path must not have emptied or replaced
    // the file before they gave up.
    EXPECT_EQ(ReadWholeFile(Path), (TBytes{'o', 'l', 'd'}));
}

TEST_F(SaveSMFDlg, ClosingStoresTheCloseChoice)
{
    {
        TSaveSMFDlg dlg(nullptr, &Store);
        // The dialog is neither shown nor used for an export. Its end at the close of the block is
        // enough to keep the choice.
        dlg.CloseDlgCheck->SetChecked(true);
    }
    EXPECT_TRUE(Store.GetBoolean(Setting::SmfExportCloseDlg.Id, false));
}

} // namespace

} // namespace save_smf_dlg_test
