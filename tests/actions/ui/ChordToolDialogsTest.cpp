// The chord tool dialogs: transposition, song analyser and the chord-grid
// confirmation, each rendered to a PNG to look at.

#include "ActionUiTestUtil.h"
#include "SongBuilder.h"

#include "actions/ui/TAnalyseSongDlg.h"
#include "actions/ui/TGitiScanDlg.h"
#include "actions/ui/THarmonicaToolDlg.h"
#include "actions/ui/TTransponierenDlg.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/Qor_Scroll.h"
#include "controls/TTuneGroup.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "drawing/NotationFonts.h"
#include "scorelayout/TScoreData.h"
#include "song/TTonartListe.h"
#include "song/TUndoContainer.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace chord_tool_dialogs_test {

TEST(TransponierenDlg, SongTransposeAndPlainKeySetUps)
{
    LoadMusicFonts(MusicFontFolder());
    TTransponierenDlg dlg;
    // The dialog makes itself known through the static Current as soon as it is constructed.
    EXPECT_EQ(TTransponierenDlg::Current, &dlg);
    dlg.SetupForSongTranspose(9);
    // Shown before the visibility checks: isVisible is false for children of a window that is not
    // shown, so hidden and shown controls could not be told apart.
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), at::En(8330));
    EXPECT_TRUE(dlg.ChordsCheckBox->isVisible());
    EXPECT_TRUE(dlg.ChordsCheckBox->Checked());
    EXPECT_FALSE(dlg.GlobalTransposeCheckBox->isVisible());
    EXPECT_EQ(dlg.TonartLabel->text(), at::En(8334));
    EXPECT_EQ(dlg.TransposeLabel->text(), at::En(8332));
    EXPECT_EQ(dlg.TransposePanel->text(), "0");
    EXPECT_EQ(dlg.VonTune->FKey, 9);
    EXPECT_EQ(dlg.HelpMode(), 1);
    EXPECT_EQ(dlg.GetSemitones(), 0);
    // The ends of the scroll bar and its large step.
    EXPECT_EQ(dlg.TransposeScrollBar->LargeChange(), 6);
    // The scroll bar runs from 0 to 48 with no transposition at 24, so semitones are the position
    // minus 24: 0 gives -24 and 26 gives 2.
    dlg.TransposeScrollBar->SetPosition(0);
    EXPECT_EQ(dlg.GetSemitones(), -24);
    dlg.TransposeScrollBar->SetPosition(48);
    EXPECT_EQ(dlg.GetSemitones(), 24);
    dlg.TransposeScrollBar->SetPosition(26);
    // Called by hand after the position is set, so that the number and the target key are brought
    // up to date before they are checked.
    dlg.TransposeScrollBarChange();
    EXPECT_EQ(dlg.TransposePanel->text(), "2");
    // The expected key is computed with the program's own function, so this checks that the dialog
    // passes on its start key 9 and the 2 semitones, not the key arithmetic.
    EXPECT_EQ(dlg.NachTune->FKey, TransposeKeyIndex(9, 2, false));
    at::SaveGallery(&dlg, "transpose_song");

    TTransponierenDlg plain;
    plain.SetupForKey(4);
    plain.show();
    EXPECT_FALSE(plain.ChordsCheckBox->isVisible());
    EXPECT_EQ(plain.HelpMode(), 1);
}

TEST(TransponierenDlg, KeyChangeAndKeyDeleteSetUps)
{
    LoadMusicFonts(MusicFontFolder());
    TTransponierenDlg dlg;
    // Here the scroll bar picks a key directly instead of an interval: 5 becomes its position, and
    // 7 is the number shown after the panel's text. That is why the plus and minus label is hidden
    // and the range is 0 to 15.
    dlg.SetupForKeyChange(5, 7);
    dlg.show();
    EXPECT_TRUE(dlg.DirectKey());
    EXPECT_FALSE(dlg.PlusMinusLabel->isVisible());
    EXPECT_EQ(dlg.TransposeScrollBar->Max(), 15);
    EXPECT_EQ(dlg.TransposeScrollBar->ScrollerWidth(), 30);
    EXPECT_EQ(dlg.GetScrollPosition(), 5);
    EXPECT_EQ(dlg.TransposePanel->x(), 24);
    EXPECT_EQ(dlg.TransposePanel->text(), at::En(8335) + " 7");
    EXPECT_EQ(dlg.windowTitle(), at::En(8336));
    EXPECT_EQ(dlg.TransposeLabel->text(), at::En(8336));
    EXPECT_EQ(dlg.TonartLabel->text(), at::En(8331));
    EXPECT_EQ(dlg.HelpMode(), 2);
    dlg.TransposeScrollBar->SetPosition(12);
    dlg.TransposeScrollBarChange();
    EXPECT_EQ(dlg.NachTune->FKey, 12); // the position is the key
    at::SaveGallery(&dlg, "transpose_key_change");

    TTransponierenDlg del;
    // The keys before and after are both given, 3 and 5, so there is nothing to choose and the
    // scroll bar is disabled.
    del.SetupForKeyDelete(3, 5, 9);
    del.show();
    EXPECT_FALSE(del.TransposeScrollBar->isEnabled());
    EXPECT_FALSE(del.PlusMinusLabel->isVisible());
    EXPECT_EQ(del.VonTune->FKey, 3);
    EXPECT_EQ(del.NachTune->FKey, 5);
    EXPECT_EQ(del.windowTitle(), at::En(8337));
    EXPECT_EQ(del.TransposePanel->text(), at::En(8335) + " 9");
    at::SaveGallery(&del, "transpose_key_delete");
    // Escape closes.
    QTest::keyClick(&del, Qt::Key_Escape);
    EXPECT_FALSE(del.isVisible());
    EXPECT_NE(del.result(), DevDlg::mrOk);
}

TEST(AnalyseSongDlg, LevelSettingOptionsAndTheRun)
{
    TConfigFile store("unused", ProgramSettingsVersion);
    // Stored before the dialog is built, which picks its level button from the setting. Level 5
    // selects the full analysis.
    store.SetInteger(Setting::AnalyserDetailLevel.Id, 5);
    TSongBuilder b(96, 2);
    // The notes are a triad on key 60, a C, while the chord symbol says Am. The contradiction lets
    // the test see below that the analysis replaced the symbol.
    b.Track(1).Part(1, 2).Chord3(0, 384, 60);
    b.ChordSymbol(0, "Am");
    TAnalyseSongDlg dlg(nullptr, &b.Song(), &store);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), at::En(7570));
    EXPECT_TRUE(dlg.AnalyseFullButton->Checked());
    EXPECT_FALSE(dlg.Analyse4Button->Checked());
    EXPECT_TRUE(dlg.TonartCheckBox->Checked());
    EXPECT_EQ(dlg.OptionenButton->text(), at::En(7573) + "...");
    // The options add 107 pixels and the setting remembers them.
    const int normal = dlg.height();
    EXPECT_EQ(normal, dlg.NormalHeight());
    EXPECT_FALSE(dlg.AnalyserGroupBox->isVisible());
    dlg.OptionenButtonClick();
    EXPECT_EQ(dlg.height(), normal + 107);
    EXPECT_TRUE(dlg.AnalyserGroupBox->isVisible());
    // The setting is written by the click itself, not when the dialog closes, so the second dialog
    // below already opens enlarged while the first is still open.
    EXPECT_TRUE(GetSetting(store, Setting::AnalyserOptionsShown));
    at::SaveGallery(&dlg, "analyse_song_options");
    {
        TAnalyseSongDlg again(nullptr, &b.Song(), &store);
        EXPECT_EQ(again.height(), again.NormalHeight() + 107);
    }
    // The same button works as a switch: a second click takes the 107 pixels away again.
    dlg.OptionenButtonClick();
    EXPECT_EQ(dlg.height(), normal);

    // Starting stores level 2 and leaves only Close.
    EXPECT_FALSE(dlg.CloseBtn->isVisible());
    // The analysis runs to its end inside this call, so the progress bar, the chord list and the
    // buttons can be checked right afterwards.
    dlg.OKBtnClick();
    // The full level is written back as 2, so the 5 put in at the start does not survive a run.
    EXPECT_EQ(store.GetInteger(Setting::AnalyserDetailLevel.Id, -1), 2);
    EXPECT_TRUE(dlg.CloseBtn->isVisible());
    EXPECT_FALSE(dlg.OKBtn->isVisible());
    EXPECT_FALSE(dlg.CancelBtn->isVisible());
    EXPECT_FALSE(dlg.HelpBtn->isVisible());
    EXPECT_FALSE(dlg.OptionenButton->isVisible());
    EXPECT_EQ(dlg.ProgressBar->value(), 100);
    // The text ends in a blank, which belongs to the stored form of the symbol and must be part of
    // the comparison.
    EXPECT_EQ(b.Song().ChordList->Items(0)->Text, "C ");
    // The introduction gives way to what the analysis found.
    ASSERT_GT(b.Song().ChordList->Count(), 0);
    EXPECT_EQ(dlg.Label1->text(), at::En(17240).arg(b.Song().ChordList->Count()));
    at::SaveGallery(&dlg, "analyse_song_done");
    // The caller takes the undo step out of the dialog after the run; before a run there is none,
    // as the next test shows.
    auto step = dlg.TakeUndoStep();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->DescriptionId, 14361); // "Song analysis: chord symbols"
}

TEST(AnalyseSongDlg, CancelBeforeStartingChangesNothing)
{
    // No level is stored here, so the dialog falls back to its default.
    TConfigFile store("unused", ProgramSettingsVersion);
    TSongBuilder b(96, 2);
    b.Track(1).Part(1, 2).Chord3(0, 384, 60);
    b.ChordSymbol(0, "Am");
    TAnalyseSongDlg dlg(nullptr, &b.Song(), &store);
    dlg.show();
    EXPECT_TRUE(dlg.Analyse4Button->Checked()); // the default level
    at::SaveGallery(&dlg, "analyse_song");
    QTest::keyClick(&dlg, Qt::Key_Escape);
    // Null tells the caller that there is nothing to push onto the undo list.
    EXPECT_EQ(dlg.TakeUndoStep(), nullptr);
    EXPECT_EQ(b.Song().ChordList->Items(0)->Text, "Am");
}

TEST(GitiScanDlg, EnterConfirmsAndEscapeChangesNothing)
{
    TGitiScanDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), at::En(7580));
    EXPECT_EQ(dlg.Label1->text(), at::En(7581));
    EXPECT_EQ(dlg.OKBtn->text(), at::En(7582));
    at::SaveGallery(&dlg, "guitar_chord_scan");
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), DevDlg::mrAbort);

    // A second dialog for Enter, because the first one is already closed and holds the result of
    // Escape.
    TGitiScanDlg ok;
    ok.show();
    QTest::keyClick(&ok, Qt::Key_Return);
    EXPECT_EQ(ok.result(), DevDlg::mrOk);
}

TEST(HarmonicaToolDlg, WarningFollowsTheRangeAndLayout)
{
    TConfigFile store("unused", ProgramSettingsVersion);
    TSongBuilder b(96, 8);
    b.Track(4).Part(1, 8).Note(b.BarTick(3), 96, 60);
    // Channels are counted from 0 here. This one matches the first accordion entry below, whose
    // numbers are 2 and 3, and not the second with 5 and 6.
    b.Song().Track(4)->MidiChannel = 2;
    TScoreData layout;
    layout.FieldList->AddNew<TPrintFieldObject>(0, 8);
    THarmonicaToolDlg dlg(nullptr, &store);
    EXPECT_TRUE(dlg.AbschnittRadioButton->Checked()); // setting 1395 defaults to the section
    EXPECT_EQ(dlg.AbschnittRadioButton->Caption(), at::En(9271));
    // The last two texts are the messages for the two warnings. The section passed in holds no
    // notes on the accordion's channels, but the song as a whole does, so the warning has to
    // change when the range does.
    dlg.SetState(&b.Song(), &layout, {{"Steirische", 2, 3}, {"Club", 5, 6}}, 1, 3, 4, "Events there", "Range is empty");
    dlg.show();
    EXPECT_EQ(dlg.Warning(), THarmonicaWarning::RangeEmpty);
    EXPECT_EQ(dlg.WarningMemo->text(), "Range is empty");
    EXPECT_EQ(dlg.WarningMemo->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    // With the whole song as range, the note on track 4 counts, and the memo changes from green to
    // red.
    dlg.AllesRadioButtonClick();
    EXPECT_EQ(dlg.Warning(), THarmonicaWarning::EventsPresent);
    EXPECT_EQ(dlg.WarningMemo->text(), "Events there");
    EXPECT_EQ(dlg.WarningMemo->palette().color(QPalette::WindowText), QColor(0xC1, 0, 0));
    at::SaveGallery(&dlg, "accordion_tool");
    // Changing the combo box is enough to renew the warning; no handler is called by hand. The
    // range is still the whole song, so the empty result comes from the other channels.
    dlg.MapTypeCombo->setCurrentIndex(1); // no track on channels 6 and 7
    EXPECT_EQ(dlg.Warning(), THarmonicaWarning::RangeEmpty);
    dlg.AbschnittRadioButtonClick();
    EXPECT_FALSE(dlg.AllesRadioButton->Checked());

    // Set before the second dialog is built, since the constructor reads it to choose between
    // section and whole song.
    store.SetBoolean(Setting::HarmonicaToolSection.Id, false);
    THarmonicaToolDlg whole(nullptr, &store);
    EXPECT_TRUE(whole.AllesRadioButton->Checked());
}

} // namespace chord_tool_dialogs_test
