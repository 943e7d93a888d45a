// The bar options dialog on its own: the limits of OK and Enter, Escape,
// and the boxes that enable their edits and drive the preview.

#include "PageViewRig.h"

#include "base/MusicTables.h"
#include "controls/TTuneGroup.h"
#include "shell/TClefGrid.h"
#include "song/NotationTables.h"
#include "song/TGraficCharCounter.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scoreeditor/ui/TBarOptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace bar_options_dialog_test {

namespace {

// Gives the tests below the dialog's opening state for bar 1 of a layout. It goes through
// InitialBarOptions with a newly created symbol instead of filling the boxes by hand, so a change
// to those starting rules shows up in these tests too.
TBarOptionsState FirstBarOfLayout()
{
    TBarOptionsInput bar;
    bar.Place = bpFirst;
    bar.LayoutFirstBar = true;
    bar.Number = 1;
    auto symbol = TGraficCharCounter::Create(0, 0, 0, TGraficCharCounter::BarOptionsCode, 0, 0, 0);
    return InitialBarOptions(bar, *symbol, true);
}

} // namespace

// Runs four pairs of texts, each closed once by button and once by key. "1200" comes back as 999,
// an empty start value as 0 and a space of "95" as 80, while the pair 999 and 80 stays as it is,
// so both upper limits are themselves allowed.
TEST(BarOptionsDialog, OkAndEnterBringStartValueAndSpaceIntoTheirLimits)
{
    EnsureAppAndFonts();
    struct Case {
        const char *start, *space;
        const char *wantStart, *wantSpace;
    };
    const Case cases[] = {
        {"1200", "5", "999", "5"}, {"", "5", "0", "5"}, {"12", "95", "12", "80"}, {"999", "80", "999", "80"},
    };
    for (bool byEnter : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.start) + " / " + c.space + (byEnter ? " by Enter" : " by OK"));
            // A new dialog for each case keeps the corrected texts and the Accepted result of one
            // case from satisfying the next.
            TBarOptionsDlg dlg;
            dlg.show();
            dlg.StartValueEdit->setText(QString::fromLatin1(c.start));
            dlg.DeltaEdit->setText(QString::fromLatin1(c.space));
            if (byEnter)
                QTest::keyClick(&dlg, Qt::Key_Return);
            else
                dlg.OKBtn->click();
            // The edits are read after closing, so the limited values must be written back into
            // them.
            EXPECT_EQ(dlg.StartValueEdit->text().toStdString(), c.wantStart);
            EXPECT_EQ(dlg.DeltaEdit->text().toStdString(), c.wantSpace);
            EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        }
}

TEST(BarOptionsDialog, EscapeClosesWithAbort)
{
    EnsureAppAndFonts();
    TBarOptionsDlg dlg;
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), TBarOptionsDlg::AbortResult);
    EXPECT_FALSE(dlg.isVisible());
}

// The steps share one dialog and build on each other: the values read back at the end are the
// result of the box changes before them, so their order matters.
TEST(BarOptionsDialog, BoxesEnableTheirEditsAndDriveThePreview)
{
    EnsureAppAndFonts();
    TBarOptionsDlg dlg;
    TBarOptionsState s = FirstBarOfLayout();
    // Restart goes with the start value here, because its edit is expected to be enabled until
    // NewStartBarNr is cleared.
    s.Restart = true;
    s.StartValue = "5";
    dlg.SetBoxes(s);
    dlg.SetValues(0, MeterToComboIndex(4, 4), 2, "", true, "Verse", 0);
    dlg.UpdatePreview();
    EXPECT_TRUE(dlg.StartValueEdit->isEnabled());
    EXPECT_TRUE(dlg.StartValue->isEnabled());
    EXPECT_FALSE(dlg.DeltaEdit->isEnabled());
    // setChecked sends toggled but not clicked, so the edit has to follow the state of the box,
    // not the mouse click.
    dlg.NewStartBarNr->setChecked(false);
    EXPECT_FALSE(dlg.StartValueEdit->isEnabled());
    EXPECT_FALSE(dlg.StartValue->isEnabled());
    dlg.SpaceAfterBar->setChecked(true);
    EXPECT_TRUE(dlg.DeltaEdit->isEnabled());

    // At the layout's first bar in 4/4: alla breve and grouping are offered.
    EXPECT_TRUE(dlg.ShowAllaBreve->isEnabled());
    EXPECT_FALSE(dlg.AllaBreveCombo->isEnabled());
    dlg.AllaBreveCombo->setCurrentIndex(1);
    // Setting the index from code does not send activated, which Qt keeps for a user's choice, so
    // the test sends it itself. That choice must also check ShowAllaBreve, which in turn enables
    // the combo.
    emit dlg.AllaBreveCombo->activated(1);
    EXPECT_TRUE(dlg.ShowAllaBreve->isChecked());
    EXPECT_TRUE(dlg.AllaBreveCombo->isEnabled());
    EXPECT_TRUE(dlg.TuneGroup->FAllaBreve);
    EXPECT_EQ(dlg.TuneGroup->FAllaBreveKind, 1);
    EXPECT_TRUE(dlg.TaktaufteilungsList->isEnabled());
    EXPECT_TRUE(dlg.KeyToolBttn->isEnabled());

    // The display boxes reach the preview.
    dlg.ShowKey->setChecked(false);
    // ShowKey governs the clef and ShowTune the key signature; Boxes() below returns them as Clef
    // and Key in the same way.
    EXPECT_FALSE(dlg.TuneGroup->FShowClef);
    dlg.ShowTune->setChecked(false);
    EXPECT_FALSE(dlg.TuneGroup->FShowKeySignature);

    // The section label: the edit follows its box.
    EXPECT_TRUE(dlg.PartNameEdit->isEnabled());
    EXPECT_EQ(dlg.PartNameEdit->text(), QStringLiteral("Verse"));
    dlg.GlobalPartCheckBox->setChecked(false);
    EXPECT_FALSE(dlg.PartNameEdit->isEnabled());

    const TBarOptionsState read = dlg.Boxes();
    EXPECT_FALSE(read.Clef);
    EXPECT_FALSE(read.Key);
    EXPECT_TRUE(read.AllaBreve);
    EXPECT_EQ(read.AllaBreveKind, 1);
    EXPECT_FALSE(read.PartLabel);
    // Checked again only after the boxes were read, so it changes the saved picture and none of
    // the expectations.
    dlg.GlobalPartCheckBox->setChecked(true);
    ScoreOptions::Render(dlg).save(QStringLiteral(MV_BINARY_DIR "/bar_options_dialog.png"));
}

// In 5/8 the list has two rows, 3-2 and 2-3. Opening with grouping 1 selects the second, and
// moving to row 0 must reach both the preview and Boxes() without a further signal from the test.
TEST(BarOptionsDialog, TheGroupingListOffersTheMetersGroupingsAndShowsTheChoiceInThePreview)
{
    EnsureAppAndFonts();
    TBarOptionsDlg dlg;
    dlg.SetBoxes(FirstBarOfLayout());
    dlg.SetValues(0, MeterToComboIndex(5, 8), 0, GetMeterGroupingText(5, 1), false, "", 1);
    ASSERT_EQ(dlg.TaktaufteilungsList->count(), 2);
    EXPECT_EQ(dlg.TaktaufteilungsList->currentRow(), 1);
    EXPECT_EQ(dlg.TuneGroup->FGrouping, QStringLiteral("2-3"));
    dlg.TaktaufteilungsList->setCurrentRow(0);
    EXPECT_EQ(dlg.TuneGroup->FGrouping, QStringLiteral("3-2"));
    EXPECT_EQ(dlg.Boxes().Grouping, 0);
}

TEST(BarOptionsDialog, ABarBetweenOffersNoLineEndNoAllaBreveAndNoGrouping)
{
    EnsureAppAndFonts();
    TBarOptionsInput bar;
    // The meter is 4/4 as in the test of the boxes above, so alla breve and grouping are refused
    // here because of the bar's place, not its meter.
    bar.Place = bpBetween;
    bar.Number = 6;
    auto symbol = TGraficCharCounter::Create(0, 0, 0, TGraficCharCounter::BarOptionsCode, 0, 0, 0);
    TBarOptionsDlg dlg;
    dlg.SetBoxes(InitialBarOptions(bar, *symbol, true));
    dlg.SetValues(0, MeterToComboIndex(4, 4), 0, "", false, "", 0);
    EXPECT_FALSE(dlg.ShowBarStyleChange->isEnabled());
    EXPECT_FALSE(dlg.ShowOpenBarEnd->isEnabled());
    EXPECT_FALSE(dlg.ShowAllaBreve->isEnabled());
    EXPECT_FALSE(dlg.TaktaufteilungsList->isEnabled());
    EXPECT_FALSE(dlg.KeyToolBttn->isEnabled());
    EXPECT_FALSE(dlg.PartNameEdit->isEnabled());
    // Without a restart the edit shows the bar's own number, 6.
    EXPECT_EQ(dlg.StartValueEdit->text(), QStringLiteral("6"));
}

} // namespace bar_options_dialog_test
