/*
 * Drives the song wizard through its click handlers and widgets and checks both the dialog and the
 * layout template behind it. The fixture fills one TLayout and hands the wizard its address, so
 * whatever a page stores can be read straight from Template. Leaving page 1 with Next turns the
 * instrument count into tracks, StoreToTemplate writes the settings, and FillFromTemplate carries
 * values the other way. Tests that look at tracks therefore have to press Next first.
 */
#include "WindowRig.h"

#include "base/FileIO.h"
#include "base/LanguageTexts.h"
#include "base/MusicTables.h"
#include "base/TConfigFile.h"
#include "base/SettingIds.h"
#include "controls/C2_PushButtons.h"
#include "shell/TSongWizardDlg.h"
#include "songfiles/TLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>

#include <fstream>

namespace song_wizard_test {

namespace {

// Bases are built before members and destroyed after them, so the started program is there for the
// whole life of Template and Wizard.
struct TWizardRig : TStartedProgram, ::testing::Test {
    TWizardRig()
    {
        TConfigFile empty(std::string(), TemplateFileVersion);
        // The template is filled before the wizard sees it. It then holds one track, which the
        // tests below count from.
        Template.ReadFromStore(empty);
        Wizard.SetTemplate(&Template, "Noname.lot");
    }
    // Declared before Wizard so that it is destroyed after it: the dialog was given its address.
    TLayout Template;
    TSongWizardDlg Wizard;
};

TEST_F(TWizardRig, PagesFollowNextAndBack)
{
    // Each step: the button pressed (N next, B back), then the page, whether
    // Back shows and whether Next reads "finish".
    const QString next = QString::fromStdString(GetLangText(7105, "")) + QStringLiteral(" >");
    const QString finish = QString::fromStdString(GetLangText(8323, ""));
    const struct {
        char Press;
        int Page;
        bool Back;
        bool Finish;
    } steps[] = {
        {'-', 1, false, false}, {'B', 1, false, false}, {'N', 2, true, false}, {'N', 3, true, true},
        {'B', 2, true, false},  {'B', 1, false, false}, {'N', 2, true, false}, {'N', 3, true, true},
    };
    // The '-' row presses nothing and checks the page as it opens. The 'B' row after it shows that
    // Back on page 1 stays there.
    for (const auto& s : steps) {
        if (s.Press == 'N')
            Wizard.NextBttnClick();
        else if (s.Press == 'B')
            Wizard.BackBttnClick();
        EXPECT_EQ(Wizard.Page(), s.Page);
        // Page() counts from 1, the tab index from 0.
        EXPECT_EQ(Wizard.PageControl->currentIndex(), s.Page - 1);
        // isHidden is asked because the dialog itself is not shown here: isVisible would be false
        // for the button either way.
        EXPECT_EQ(!Wizard.BackBtn->isHidden(), s.Back);
        EXPECT_EQ(Wizard.NextBtn->text(), s.Finish ? finish : next);
    }
    EXPECT_EQ(Wizard.result(), 0);
    // Next on page 3 is the finish button: it accepts the dialog instead of turning a page.
    Wizard.NextBttnClick();
    EXPECT_EQ(Wizard.result(), QDialog::Accepted);
    EXPECT_FALSE(Wizard.BandSong());
}

TEST_F(TWizardRig, InstrumentCountSetsTracksAndNotationSize)
{
    // The count gives an upper limit, not a fixed size. Three instruments bring 150 down to 120
    // and fifteen bring it down to 70, but 90 stays 90 for five because it is small enough
    // already.
    EXPECT_EQ(TSongWizardDlg::NotationSizeForCount(1, 104), 104);
    EXPECT_EQ(TSongWizardDlg::NotationSizeForCount(2, 150), 150);
    EXPECT_EQ(TSongWizardDlg::NotationSizeForCount(3, 150), 120);
    EXPECT_EQ(TSongWizardDlg::NotationSizeForCount(5, 90), 90);
    EXPECT_EQ(TSongWizardDlg::NotationSizeForCount(6, 150), 100);
    EXPECT_EQ(TSongWizardDlg::NotationSizeForCount(12, 150), 80);
    EXPECT_EQ(TSongWizardDlg::NotationSizeForCount(15, 150), 70);

    // The wizard starts with one instrument, so eleven clicks make twelve, and twelve limit the
    // notation size to 80.
    for (int i = 0; i < 11; ++i)
        Wizard.AddInstrumentBtnClick();
    Wizard.NextBttnClick();
    EXPECT_EQ(Template.Tracks.size(), 12u);
    EXPECT_EQ(Wizard.NotationSizeScroll->value(), 80);
    EXPECT_EQ(Template.Tracks[11]->Name, "Instrument 12");

    // Back to one instrument leaves exactly one track.
    Wizard.BackBttnClick();
    Wizard.SingelInstrumentBtnClick();
    EXPECT_FALSE(Wizard.DelInstrBtn->isEnabled());
    // Leaving page 1 a second time has to remove the eleven surplus tracks, not just add missing
    // ones.
    Wizard.NextBttnClick();
    EXPECT_EQ(Template.Tracks.size(), 1u);
}

TEST_F(TWizardRig, FortyEightIsTheMostInstruments)
{
    Wizard.SetInstrumentCount(TSongWizardDlg::MaxInstruments);
    EXPECT_FALSE(Wizard.AddInstrumentBtn->isEnabled());
    // Calling the handler directly gets past the disabled button, so the handler has to keep the
    // limit itself.
    Wizard.AddInstrumentBtnClick();
    EXPECT_EQ(Wizard.InstrumentCount(), 48);
    Wizard.NextBttnClick();
    EXPECT_FALSE(Wizard.Page2InsBtn->isEnabled());
    Wizard.Page2InsBtnClick();
    EXPECT_EQ(Template.Tracks.size(), 48u);
}

TEST_F(TWizardRig, TheLastTrackIsNeverGrouped)
{
    // Must be set before Next, because the tracks get their grouping when page 1 is left.
    ProgramSettings->SetBoolean(Setting::SystemGroupAlways.Id, true);
    Wizard.SetInstrumentCount(3);
    Wizard.NextBttnClick();
    EXPECT_TRUE(Template.Tracks[0]->ToNextFlag);
    EXPECT_TRUE(Template.Tracks[1]->ToNextFlag);
    EXPECT_FALSE(Template.Tracks[2]->ToNextFlag);
    // Moving the second track to the end takes its grouping away.
    Wizard.TrackListBox->setCurrentRow(1);
    // Row 1 moves down by one, so the order becomes Instrument 1, 3, 2. The flag joins a track to
    // the one below it, and the moved track now has none below.
    Wizard.Page2MoveClick(1);
    EXPECT_TRUE(Template.Tracks[0]->ToNextFlag);
    EXPECT_FALSE(Template.Tracks[2]->ToNextFlag);
    EXPECT_EQ(Template.Tracks[2]->Name, "Instrument 2");
    EXPECT_FALSE(Wizard.CheckGruppierung->isEnabled());
    // A new track after the first one is not grouped; the list grows.
    Wizard.TrackListBox->setCurrentRow(0);
    Wizard.Page2InsBtnClick();
    ASSERT_EQ(Template.Tracks.size(), 4u);
    EXPECT_EQ(Template.Tracks[1]->Name, "New");
    // The always-group setting is still on, yet an inserted track starts ungrouped.
    EXPECT_FALSE(Template.Tracks[1]->ToNextFlag);
    EXPECT_EQ(Wizard.TrackListBox->currentRow(), 1);
}

TEST_F(TWizardRig, ThreeFourClearsAllaBreve)
{
    Wizard.MeterChange(MeterToComboIndex(4, 4));
    EXPECT_TRUE(Wizard.AllaBreveCheck->isEnabled());
    Wizard.AllaBreveCheck->setChecked(true);
    Wizard.MeterChange(MeterToComboIndex(3, 4));
    // The box is unchecked as well as disabled; a disabled box that stayed checked could still be
    // read as chosen.
    EXPECT_FALSE(Wizard.AllaBreveCheck->isEnabled());
    EXPECT_FALSE(Wizard.AllaBreveCheck->isChecked());
    // A metre with groupings offers them.
    Wizard.MeterChange(MeterToComboIndex(7, 8));
    EXPECT_TRUE(Wizard.TaktaufteilungsBox->isEnabled());
    EXPECT_GT(Wizard.TaktaufteilungsBox->count(), 1);
    Wizard.StoreToTemplate();
    EXPECT_EQ(Template.MeterNum, 7);
    EXPECT_EQ(Template.LayoutFlag, 0);
}

TEST_F(TWizardRig, AZeroMarginIsStoredAsZeroAndAnEmptyOneKeepsTheValue)
{
    Template.TM = 300;
    Template.BM = 250;
    Wizard.FillFromTemplate();
    // The edits are in the order top, bottom, left, right: TM, BM, LM, RM.
    Wizard.MarginEdits[0]->setText(QStringLiteral("0"));
    Wizard.MarginEdits[1]->clear();
    Wizard.MarginEdits[2]->setText(QStringLiteral("20"));
    Wizard.StoreToTemplate();
    EXPECT_EQ(Template.TM, 0);
    EXPECT_EQ(Template.BM, 250);
    // Both conversions fit 600 units to the inch: 20 / 25.4 * 600 = 472.4, stored as 472, and 10.5
    // mm gives 248.0. The text may use a decimal comma.
    EXPECT_EQ(Template.LM, 472); // 20 mm
    EXPECT_EQ(TSongWizardDlg::MillimetresToUnits(QStringLiteral("10,5"), -1), 248);
}

TEST_F(TWizardRig, ABandSongEndsAtOnceWithItsMetre)
{
    Wizard.SetInstrumentCount(5);
    Wizard.BandSongChoice(5);
    EXPECT_EQ(Wizard.result(), QDialog::Accepted);
    // Finishing on page 3 is accepted too; BandSong() tells the two endings apart.
    EXPECT_TRUE(Wizard.BandSong());
    EXPECT_EQ(Template.MeterNum, 3);
    EXPECT_EQ(Template.MeterDen, 8);
    EXPECT_EQ(Template.Tracks.size(), 1u) << "the instrument count is not stored";
}

TEST_F(TWizardRig, ATemplateIsSavedAndLoadedUnchanged)
{
    Wizard.SetInstrumentCount(2);
    // The second track exists only once page 1 has been left.
    Wizard.NextBttnClick();
    Template.Tracks[1]->Name = "Bass";
    Template.Tracks[1]->KeyType = 2;
    Template.Tracks[1]->Transposition = -12;
    Wizard.NextBttnClick();
    Wizard.SongTitelEdit->setText(QStringLiteral("Blue Bossa"));
    Wizard.MeterChange(MeterToComboIndex(3, 4));
    Wizard.TonartComboBox->setCurrentIndex(6);
    Wizard.TempoScroll->setValue(132);
    Wizard.MarginEdits[3]->setText(QStringLiteral("0"));
    Wizard.TickerResComboBox->setCurrentIndex(3);
    const QString path = QString::fromStdString(DocumentsFolder + "Bossa.lot");
    // Title, metre, key and tempo are so far set only in the widgets, so saving has to collect
    // them first. It also remembers the file's folder as the template folder.
    ASSERT_TRUE(Wizard.SaveTemplateFile(path));
    EXPECT_EQ(GetTemplateFolder(*ProgramSettings), DocumentsFolder);

    // A second layout and dialog, so that the values checked below can come only from the file.
    TLayout other;
    TConfigFile empty(std::string(), TemplateFileVersion);
    other.ReadFromStore(empty);
    TSongWizardDlg second;
    second.SetTemplate(&other, "Noname.lot");
    ASSERT_TRUE(second.LoadTemplateFile(path));
    EXPECT_EQ(second.InstrumentCount(), 2);
    EXPECT_EQ(second.SongTitelEdit->text(), QStringLiteral("Blue Bossa"));
    EXPECT_EQ(second.TaktartComboBox->currentText(), QStringLiteral("3/4"));
    EXPECT_EQ(second.TonartComboBox->currentIndex(), 6);
    EXPECT_EQ(second.TempoScroll->value(), 132);
    EXPECT_EQ(second.MarginEdits[3]->text(), TSongWizardDlg::UnitsToMillimetres(0));
    EXPECT_EQ(second.TickerResComboBox->currentIndex(), 3);
    EXPECT_EQ(other.Tracks[1]->Name, "Bass");
    EXPECT_EQ(other.Tracks[1]->KeyType, 2);
    EXPECT_EQ(other.Tracks[1]->Transposition, -12);
    EXPECT_EQ(other.RM, 0);
    EXPECT_EQ(other.TM, Template.TM);
    // Orientation, paper kind and page size are not part of the file: a
    // loaded template takes the program's page settings.
}

TEST_F(TWizardRig, ADamagedTemplateIsReportedAndTheTemplateStays)
{
    const std::string path = DocumentsFolder + "Broken.lot";
    std::ofstream(path, std::ios::binary) << "\x01\x02 not a template at all";
    Template.Titel = "Mine";
    QString said;
    AnswerNextBox([&](TQORMessageDlg* box) {
        said = QStringLiteral("shown");
        box->OKBtn->click();
    });
    // A failed load returns false and must leave the template's old values in place.
    EXPECT_FALSE(Wizard.LoadTemplateFile(QString::fromStdString(path)));
    EXPECT_FALSE(said.isEmpty()) << "the message box showed";
    EXPECT_EQ(Template.Titel, "Mine");
}

// Renders each page and tab with three instruments; the only check is that page 3 is reached.
TEST_F(TWizardRig, LooksOfThePages)
{
    Wizard.SetInstrumentCount(3);
    SaveLook(Render(&Wizard), QStringLiteral("SongWizard1"));
    Wizard.NextBttnClick();
    SaveLook(Render(&Wizard), QStringLiteral("SongWizard2"));
    Wizard.TrackTabs->setCurrentIndex(1);
    SaveLook(Render(&Wizard), QStringLiteral("SongWizard2b"));
    Wizard.NextBttnClick();
    for (int tab = 0; tab < 3; ++tab) {
        Wizard.SettingsTabs->setCurrentIndex(tab);
        SaveLook(Render(&Wizard), QStringLiteral("SongWizard3_%1").arg(tab));
    }
    EXPECT_EQ(Wizard.Page(), 3);
}

} // namespace

} // namespace song_wizard_test
