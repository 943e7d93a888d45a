// The option pages on both hosts: the score options dialog's working copies
// (a loaded TScoreOptionsWork) and a settings store.
#include "ScoreOptionsRig.h"

#include "base/FontSettings.h"
#include "base/SettingIds.h"
#include "controls/qor_scl.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scoreeditor/ui/TGriffschriftKopfDlg.h"
#include "scoreeditor/ui/TSchlusstaktDlg.h"
#include "scoreeditor/ui/TSplitKeyDlg.h"
#include "scoreeditor/ui/TScoreOption_Abstand_Frame.h"
#include "scoreeditor/ui/TScoreOption_Chords_Frame.h"
#include "scoreeditor/ui/TScoreOption_ExtNotation_Frame.h"
#include "scoreeditor/ui/TScoreOption_Noten_Frame.h"
#include "scoreeditor/ui/TScoreOption_Page_Frame.h"
#include "scoreeditor/ui/TScoreOption_Schriften_Frame.h"
#include "scoreeditor/ui/TScoreOption_Spur_Frame.h"
#include "scoreeditor/ui/TScoreOption_Titel_Frame.h"
#include "scoreeditor/ui/TScoreOption_Transp_Frame.h"
#include "scoreeditor/ui/TTempoEingabeDlg.h"
#include "shell/TClefGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace score_options_pages_test {

namespace {

// The page may write its decimals with a comma or a point. With this the expected texts hold for
// both; the argument is a copy, so the widget's text is untouched.
QString Dotted(QString text) { return text.replace(QLatin1Char(','), QLatin1Char('.')); }

// Nothing has been set in a new store, so a page loaded from it shows the defaults of the
// settings.
TConfigFile FreshStore() { return TConfigFile("unused", 1); }

// A page loaded from one store and stored into a copy of it writes back
// exactly what it showed.
template <class TPage>
void ExpectSettingsRoundTrip(TConfigFile &store)
{
    TPage page;
    page.SetupTexts();
    page.LoadSettings(store);
    // Storing into a copy leaves the original as the measure, and lets one store serve several
    // pages in turn. The whole contents are compared, so a change to a setting that the page does
    // not show is noticed as well.
    auto copy = store.CreateCopy();
    page.StoreSettings(*copy);
    EXPECT_EQ(copy->SaveToBytes(), store.SaveToBytes()) << page.objectName().toStdString();
}

void SavePicture(QWidget &page, const QString &name)
{
    // Each side is at least 600 by 400: a hint of 500 by 700 gives 600 by 700.
    page.resize(page.sizeHint().expandedTo(QSize(600, 400)));
    const QString dir = QStringLiteral(MV_BINARY_DIR "/scoreoptions_gallery");
    QDir().mkpath(dir);
    ScoreOptions::Render(page).save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

TEST(ScoreOptionPages, EveryStorePageStoresWhatItLoaded)
{
    EnsureAppAndFonts();
    TConfigFile store = FreshStore();
    // Values set by hand, so that a page which wrote back fixed defaults instead of what it loaded
    // would be caught.
    store.SetInteger(Setting::TitleAlign.Id, 2);
    store.SetString(Setting::HeaderLeft2.Id, "Allegro");
    store.SetInteger(Setting::NoteBestValue.Id, 4);
    store.SetInteger(Setting::BarNumberKind.Id, 3);
    store.SetInteger(Setting::ChordMinorStyle.Id, 2);
    store.SetBoolean(Setting::EasyNotation.Id, false);
    store.SetInteger(Setting::NoteGlyphWholeFourthRow.Id, 'x');
    store.SetInteger(Setting::NoteSpacingMode.Id, 3);
    // A single width, set together with spacing mode 3 above, the mode in which the widths can be
    // edited.
    store.SetInteger(2501, 170);
    store.SetInteger(Setting::FreeTrackTextAlign.Id, 1);
    // A frame width above 1 must survive, although the page shows the frame as a check box.
    store.SetInteger(Setting::TextToolFrameWidth.Id, 3);
    ExpectSettingsRoundTrip<TScoreOption_Titel_Frame>(store);
    ExpectSettingsRoundTrip<TScoreOption_Noten_Frame>(store);
    ExpectSettingsRoundTrip<TScoreOption_Schriften_Frame>(store);
    ExpectSettingsRoundTrip<TScoreOption_Chords_Frame>(store);
    ExpectSettingsRoundTrip<TScoreOption_ExtNotation_Frame>(store);
    ExpectSettingsRoundTrip<TScoreOption_Abstand_Frame>(store);
    ExpectSettingsRoundTrip<TScoreOption_Page_Frame>(store);
}

TEST(PageSetupPage, PaperFormatsOrientationAndMillimetres)
{
    EnsureAppAndFonts();
    TScoreOptionsRig r;
    TScoreOption_Page_Frame page;
    page.SetupTexts();
    page.LoadFromArrangement(r.Work);
    // setChecked and setCurrentIndex do not send the signals of a user's click or choice, so the
    // handlers are called by hand after them. The argument says whether the page is upright.
    page.QuerCheck->setChecked(true);
    page.OrientationClick(false);
    page.FormatComboBox->setCurrentIndex(2);
    page.FormatComboBoxChange();
    // Format 2 is 210 by 297 mm upright. Lying, the longer side becomes the width.
    EXPECT_EQ(Dotted(page.Edit(page.eWidth)->text()), QStringLiteral("297.0"));
    EXPECT_EQ(Dotted(page.Edit(page.eHeight)->text()), QStringLiteral("210.0"));
    // The format must be recognised with its sides exchanged too, or the list would fall back to
    // the user size at index 0.
    EXPECT_EQ(page.FormatComboBox->currentIndex(), 2) << "switching orientation keeps the format";
    page.HochCheck->setChecked(true);
    page.OrientationClick(true);
    EXPECT_EQ(page.FormatComboBox->currentIndex(), 2);
    EXPECT_EQ(Dotted(page.Edit(page.eWidth)->text()), QStringLiteral("210.0"));

    // No format of the list is kept at a width of 200 mm with this height, so the choice drops to
    // index 0.
    page.Edit(page.eWidth)->setText(QStringLiteral("200"));
    page.EditChange(page.eWidth);
    EXPECT_EQ(page.FormatComboBox->currentIndex(), 0) << "a typed width is a user size";

    const int32_t before = r.Work.Page.LM;
    // Typed with a comma, while the next test uses a point: both must be read as twelve and a
    // half.
    page.Edit(page.eLeft)->setText(QStringLiteral("12,5"));
    page.EditChange(page.eLeft);
    EXPECT_EQ(r.Work.Page.LM, before) << "nothing reaches the copies before the page stores";
    page.StoreToArrangement();
    // 12.5 mm are 295 print units, at about 23.6 to the millimetre.
    EXPECT_EQ(r.Work.Page.LM, 295);
    EXPECT_EQ(r.Work.Page.PT, 0);
    SavePicture(page, QStringLiteral("page_setup_score"));
}

TEST(PageSetupPage, TheOptionsHostWritesEveryEditAtOnce)
{
    EnsureAppAndFonts();
    TConfigFile store = FreshStore();
    TScoreOption_Page_Frame page;
    page.SetupTexts();
    page.LoadSettings(store);
    // The way back from units to millimetres: 256 divided by about 23.6 is shown as 10.8.
    EXPECT_EQ(Dotted(page.Edit(page.eLeft)->text()), QStringLiteral("10.8")) << "the defined default 256";
    EXPECT_EQ(Dotted(page.Edit(page.eRight)->text()), QStringLiteral("10.0"));
    // isHidden and not isVisible, because the page itself is never shown here and isVisible would
    // be false for any of its widgets.
    EXPECT_TRUE(page.ersteSeiteLeerCheck->isHidden());
    page.Edit(page.eLeft)->setText(QStringLiteral("12.5"));
    page.EditChange(page.eLeft);
    // Already in the store without a call of StoreSettings, unlike the working copies in the test
    // above.
    EXPECT_EQ(store.GetInteger(Setting::PageLeftBorder.Id, 0), 295);
    page.LayoutComboBox->setCurrentIndex(0);
    page.LayoutComboBoxChange();
    // The list counts from 0 and the setting from 1, so the first entry is stored as 1.
    EXPECT_EQ(store.GetInteger(Setting::PageLineLayout.Id, 0), 1) << "1614 = layout index + 1";
    page.QuerCheck->setChecked(true);
    page.OrientationClick(false);
    // The fallback is true, so a missing entry would fail the check as much as a wrong one.
    EXPECT_FALSE(store.GetBoolean(Setting::PagePortrait.Id, true));
    // A second page on the same store proves that the values can be read back, and not just that
    // the first page still shows them.
    TScoreOption_Page_Frame again;
    again.SetupTexts();
    again.LoadSettings(store);
    EXPECT_EQ(Dotted(again.Edit(again.eLeft)->text()), QStringLiteral("12.5"));
    EXPECT_EQ(again.LayoutComboBox->currentIndex(), 0);
    SavePicture(again, QStringLiteral("page_setup_options"));
}

TEST(TitlesPage, TempoMarksAndTheTwoHosts)
{
    EnsureAppAndFonts();
    TTempoEingabeDlg tempo;
    tempo.Setup(QStringLiteral("ca. "), QStringLiteral("MS Sans Serif"));
    EXPECT_FALSE(tempo.FontCheckBox->isChecked());
    // Button 5 appends its character to the text already there and ticks the music font. The order
    // matters, since in a plain font the character would show as an ordinary bracket.
    tempo.MultiToolBttnBttnChecked(5);
    EXPECT_TRUE(tempo.FontCheckBox->isChecked()) << "a symbol switches to the music font first";
    EXPECT_EQ(tempo.GetText(), QStringLiteral("ca. ["));
    EXPECT_EQ(tempo.GetFontName(), QLatin1String(TempoMarkFontName));

    TScoreOptionsRig r;
    // Set before loading, so that the comment field comes up in the music font and the page has a
    // flag to clear.
    r.Work.Section->TeL1QORF = true;
    TScoreOption_Titel_Frame page;
    page.SetupTexts();
    page.LoadFromArrangement(r.Work);
    EXPECT_TRUE(TScoreOption_Titel_Frame::HasMusicFont(page.Komment_1_Edit));
    // The font of the field carries the information: taking the music font away is what clears the
    // flag in the copies when the page stores.
    TScoreOption_Titel_Frame::SetMusicFont(page.Komment_1_Edit, false);
    page.Titel_1_Edit->setText(QStringLiteral("Song"));
    page.RechtsCheck->setChecked(true);
    page.StoreToArrangement();
    EXPECT_FALSE(r.Work.Section->TeL1QORF) << "a plain tempo mark clears the flag";
    EXPECT_EQ(r.Work.Section->Ti1, "Song");
    // Alignment is stored as a number: the right-hand button gives 2, and a stored 0 ticks the
    // left-hand one below.
    EXPECT_EQ(r.Work.Section->TitelAllign, 2);
    SavePicture(page, QStringLiteral("titles_score"));

    for (const char *language : {"d", "gb"}) {
        TConfigFile store = FreshStore();
        // Must be in the store before LoadSettings, because the text for the page number is chosen
        // by language: "d" gives "Seite", "gb" gives "Page".
        store.SetString(Setting::LanguageLetter.Id, language);
        store.SetInteger(Setting::TitleAlign.Id, 0);
        TScoreOption_Titel_Frame options;
        options.SetupTexts();
        options.LoadSettings(store);
        EXPECT_EQ(options.SeiteEdit->text(), QLatin1String(language[0] == 'd' ? "Seite" : "Page"));
        EXPECT_TRUE(options.Titel_1_Edit->text().isEmpty());
        // In the options host the titles are empty and this header field is disabled: there is no
        // song they could belong to.
        EXPECT_FALSE(options.KopfFolgeEdit->isEnabled());
        EXPECT_TRUE(options.Linkscheck->isChecked());
        options.FussEdit->setText(QStringLiteral("Mine"));
        options.StoreSettings(store);
        EXPECT_EQ(GetSetting(store, Setting::FooterText), "Mine") << "the default footer is kept too";
    }
}

TEST(NotesPage, ClampsScalesAndTheAsymmetricMappings)
{
    EnsureAppAndFonts();
    TScoreOptionsRig r;
    TScoreOption_Noten_Frame page;
    page.SetupTexts();
    // The slider shows fifty times the note size: 2.0 stands at 100, and a slider at 30 is stored
    // as 0.6 further down.
    r.Work.Section->NotSize = 2.0;
    page.LoadFromArrangement(r.Work);
    EXPECT_EQ(page.NoteScroll->value(), 100);
    // What was put in stays as it is until the field is left; then the
    // nearest valid value shows (1..40).
    const struct {
        // The text put in and the text expected after the field has been left. An empty field and
        // a lone minus sign end at the lower limit.
        const char *Typed, *Left;
    } barsPerLine[] = {{"99", "40"}, {"0", "1"}, {"07", "7"}, {"12", "12"}, {"", "1"}, {"-", "1"}};
    for (const auto &c : barsPerLine) {
        page.BarPerLinie->setText(QLatin1String(c.Typed));
        // While the user is still typing, the handler must not rewrite the text, or a number could
        // not be entered digit by digit.
        page.BarPerLinieChange();
        EXPECT_EQ(page.BarPerLinie->text(), QLatin1String(c.Typed)) << c.Typed;
        // setText does not send this signal, so leaving the field is imitated by emitting it.
        emit page.BarPerLinie->editingFinished();
        EXPECT_EQ(page.BarPerLinie->text(), QLatin1String(c.Left)) << c.Typed;
    }
    // Choosing a staff size from the list moves the slider: entry 3 to 104, entry 8 to 53.
    for (auto [index, scale] : {std::pair{3, 104}, {8, 53}}) {
        page.RastralComboBox->setCurrentIndex(index);
        page.RastralComboBoxChange();
        EXPECT_EQ(page.NoteScroll->value(), scale);
    }
    page.NoteScroll->setValue(30);
    page.StoreToArrangement();
    EXPECT_DOUBLE_EQ(r.Work.Section->NotSize, 0.6);

    // Pairs of the value put into the section and the value wanted after loading and storing, for
    // four settings at once.
    struct TCase {
        uint8_t NoteBest, WantBest, NoteMin, WantMin, NumTyp, WantNum, NotSpace, WantSpace;
    };
    // Stored values outside the lists take the fallbacks; NumTyp outside
    // 0..3 leaves the radios, which store as 3 here (nur4te was last).
    const TCase cases[] = {{0, 0, 2, 2, 0, 0, 0, 0},
                           {1, 1, 3, 3, 1, 1, 1, 1},
                           {3, 3, 2, 2, 2, 2, 3, 3},
                           {2, 2, 9, 2, 3, 3, 2, 2},
                           {7, 2, 0, 2, 9, 3, 8, 2}};
    for (const TCase &c : cases) {
        // A new section and a new page for each case, because a button left over from the case
        // before would change the result for values that set no button.
        TScoreOptionsRig rc;
        rc.Work.Section->NoteBest = c.NoteBest;
        rc.Work.Section->NoteMin = c.NoteMin;
        rc.Work.Section->NumTyp = c.NumTyp;
        rc.Work.Section->NotSpace = c.NotSpace;
        TScoreOption_Noten_Frame p;
        p.SetupTexts();
        // Ticked before loading, so that NumTyp 9, which sets no button, is stored as 3.
        p.BarNumbers[3]->setChecked(true);
        p.LoadFromArrangement(rc.Work);
        p.StoreToArrangement();
        // The int cast makes the message show a number; a uint8_t would be printed as a character.
        EXPECT_EQ(rc.Work.Section->NoteBest, c.WantBest) << int(c.NoteBest);
        EXPECT_EQ(rc.Work.Section->NoteMin, c.WantMin) << int(c.NoteMin);
        EXPECT_EQ(rc.Work.Section->NumTyp, c.WantNum) << int(c.NumTyp);
        EXPECT_EQ(rc.Work.Section->NotSpace, c.WantSpace) << int(c.NotSpace);
    }
    EXPECT_TRUE(page.BarNumbers[1]->objectName() == QLatin1String("immerNrCheck")) << "NumTyp 1 is immerNrCheck";
    SavePicture(page, QStringLiteral("notes_score"));
}

TEST(NotesPage, SettingsHostMapsIdealAndMinimumAndSwitchesPages)
{
    EnsureAppAndFonts();
    TConfigFile store = FreshStore();
    // The stored value is the button index plus 1: 1 ticks Ideal[0], 2 ticks Minimum[1]. Storing
    // reverses this, so Ideal[3] becomes 4 and Minimum[0] becomes 1.
    store.SetInteger(Setting::NoteBestValue.Id, 1);
    store.SetInteger(Setting::NoteMinValue.Id, 2);
    TScoreOption_Noten_Frame page;
    page.SetupTexts();
    int switched = 0;
    // The page does not switch by itself: it hands the wanted page number to its host through this
    // hook. Both buttons below must reach it.
    page.SelectOptionsPage = [&](int p) { switched = p; };
    page.LoadSettings(store);
    EXPECT_TRUE(page.Ideal[0]->isChecked()) << "4000 = 1 is the quarter";
    EXPECT_TRUE(page.Minimum[1]->isChecked()) << "4001 = 2 is the thirty-second";
    // An upbeat belongs to one arrangement, so the box has no use among the program defaults.
    EXPECT_FALSE(page.auftaktCheck->isEnabled());
    EXPECT_TRUE(page.DetailAufBttn->isHidden());
    page.NoationExtendeBttnChange();
    EXPECT_EQ(switched, TScoreOption_Noten_Frame::ExtendedNotationPage);
    page.DetailDichteBttnClick();
    EXPECT_EQ(switched, TScoreOption_Noten_Frame::SpacingPage);
    page.Ideal[3]->setChecked(true);
    page.Minimum[0]->setChecked(true);
    page.StoreSettings(store);
    EXPECT_EQ(store.GetInteger(Setting::NoteBestValue.Id, 0), 4);
    EXPECT_EQ(store.GetInteger(Setting::NoteMinValue.Id, 0), 1);
    SavePicture(page, QStringLiteral("notes_options"));
}

// Damaged defaults show as the nearest choice of the page; storing the page
// writes that choice.
TEST(NotesPage, DamagedDefaultsShowAndStoreAsTheNearestChoice)
{
    EnsureAppAndFonts();
    // One damaged setting per case: its id, the number put in and the number expected after
    // loading and storing. Values above the range go to the top and values below it to the bottom,
    // such as 400 bars to 40 and 0 bars to 1.
    const struct {
        int32_t Id;
        int32_t Stored;
        int32_t Kept;
    } cases[] = {
        {Setting::BarsPerLine.Id, 400, 40},   {Setting::BarsPerLine.Id, 0, 1},   {Setting::NoteSpacingMode.Id, 7, 3},
        {Setting::NoteSpacingMode.Id, -1, 0}, {Setting::BarNumberKind.Id, 9, 3}, {Setting::NoteBestValue.Id, 12, 4},
        {Setting::NoteMinValue.Id, 0, 1},
    };
    for (const auto &c : cases) {
        // New for each case, so that just the one setting is out of range.
        TConfigFile store = FreshStore();
        store.SetInteger(c.Id, c.Stored);
        TScoreOption_Noten_Frame page;
        page.SetupTexts();
        page.LoadSettings(store);
        page.StoreSettings(store);
        // The fallback of -99 is none of the expected values, so a setting the page failed to
        // write is noticed.
        EXPECT_EQ(store.GetInteger(c.Id, -99), c.Kept) << c.Id << " stored as " << c.Stored;
    }
}

TEST(NotesPage, TheUpbeatBoxOpensThePickerOnceAndFollowsTheCount)
{
    EnsureAppAndFonts();
    TScoreOptionsRig r;
    TScoreOption_Noten_Frame page;
    page.SetupTexts();
    page.LoadFromArrangement(r.Work);
    int opened = 0;
    int answerCount = 0;
    bool answerOk = false;
    // Replaces the picker dialog. It fills in count and unit even when it reports a cancel, so the
    // page has to go by the returned value and the count together.
    page.ChooseLength = [&](int &count, int &unit, bool upbeat) {
        ++opened;
        EXPECT_TRUE(upbeat);
        count = answerCount;
        unit = 3;
        return answerOk;
    };
    // click toggles the box and runs its handler as a user would. The page then takes the tick
    // away again, and this must not open the picker a second time.
    page.auftaktCheck->click();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(page.auftaktCheck->isChecked()) << "cancelled with a count of 0";
    answerOk = true;
    answerCount = 2;
    page.auftaktCheck->click();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(page.auftaktCheck->isChecked());
    // Count and unit go into the section at once, without StoreToArrangement.
    EXPECT_EQ(r.Work.Section->Auftn, 2);
    EXPECT_EQ(r.Work.Section->Aufte, 3);
    // The caption repeats the chosen count, so it has to be renewed after the picker closes.
    EXPECT_TRUE(page.auftaktCheck->text().contains(QStringLiteral("(2x")));
}

TEST(FinalBarDialog, CleansTheCountAndReadsUnits)
{
    EnsureAppAndFonts();
    TSchlusstaktDlg dialog;
    // A negative count is shown as 0, and the unit 7 ends on the row of the eighth.
    dialog.SetValues(-3, 7, false);
    EXPECT_EQ(dialog.Edit->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.ListBox->currentRow(), TSchlusstaktDlg::EighthUnit);
    dialog.Edit->setText(QStringLiteral("2x"));
    // The first OK turns "2x" into "2" and returns false, so the user sees the number before it
    // counts. The second finds nothing to clean and returns true.
    EXPECT_FALSE(dialog.OKBtnClick()) << "the cleaned count waits for a second OK";
    EXPECT_EQ(dialog.Edit->text(), QStringLiteral("2"));
    EXPECT_TRUE(dialog.OKBtnClick());
    int count = 0, unit = 0;
    dialog.GetValues(count, unit);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(unit, TSchlusstaktDlg::EighthUnit);
}

TEST(SpacingPage, ResetsWorkOnTheCopiesAndStoreWritesAll)
{
    EnsureAppAndFonts();
    // The width table belongs to the whole program, and storing the page below changes it. The
    // same call at the end keeps that change from reaching later tests.
    UpdateNoteWidthTable(1, nullptr);
    TConfigFile store = FreshStore();
    store.SetInteger(Setting::NoteSpacingMode.Id, 3);
    // Differs from the standard width, so that the reset below has something to change.
    store.SetInteger(2501, 200);
    TScoreOption_Abstand_Frame page;
    page.SetupTexts();
    page.LoadSettings(store);
    EXPECT_TRUE(page.AbstandListBox->isEnabled());
    EXPECT_EQ(page.Value(1), 200);
    // A copy, to compare with after the reset.
    const TNoteWidthTable before = NoteWidths();
    // Puts standard widths into the page's own values: 163 for the first, 42 for number 22. The
    // program's table and the store keep theirs until StoreSettings.
    page.Reload(1);
    EXPECT_EQ(page.Value(1), 163);
    EXPECT_EQ(page.Value(22), 42);
    EXPECT_EQ(NoteWidths().Widths, before.Widths) << "the reset leaves the program's table";
    EXPECT_EQ(store.GetInteger(2501, 0), 200);
    // Rows count from 0 and values from 1, so row 1 edits value 2.
    page.AbstandListBox->setCurrentRow(1);
    // As typed, digit by digit: the third would exceed 250 and goes again.
    page.Abstandwert->clear();
    // keyClicks sends one key after the other, so the limit is applied during typing. "30" is
    // accepted; the second zero would make it 300, so the text stays at "30".
    QTest::keyClicks(page.Abstandwert, QStringLiteral("300"));
    EXPECT_EQ(page.Abstandwert->text(), QStringLiteral("30"));
    EXPECT_EQ(page.Value(2), 30);
    page.Abstandwert->clear();
    QTest::keyClicks(page.Abstandwert, QStringLiteral("0"));
    // A typed 0 is below the range, and the value takes its lower limit of 1.
    EXPECT_EQ(page.Value(2), 1);
    // Row 31 is already one of the line lengths. It is stored under 2600 and comes back as the
    // first entry of Lengths.
    page.AbstandListBox->setCurrentRow(31);
    page.Abstandwert->clear();
    QTest::keyClicks(page.Abstandwert, QStringLiteral("44"));
    page.StoreSettings(store);
    // The width from the reset reaches the store only now.
    EXPECT_EQ(store.GetInteger(2501, 0), 163);
    EXPECT_EQ(store.GetInteger(2600, 0), 44) << "the line lengths are stored too";
    EXPECT_EQ(NoteWidths().Lengths[0], 44);
    page.SetMode(0);
    // With a fixed mode the single widths have no effect, so the list is locked.
    EXPECT_FALSE(page.AbstandListBox->isEnabled());
    SavePicture(page, QStringLiteral("spacing_options"));
    UpdateNoteWidthTable(1, nullptr);
}

// The notes page's density and the spacing page edit one setting: each
// mode carries one name on both, whichever page chose it.
TEST(SpacingPage, EachModeHasTheNameTheNotesPageGivesIt)
{
    EnsureAppAndFonts();
    for (int mode = 0; mode < 4; ++mode) {
        TConfigFile store = FreshStore();
        // One number drives both pages: it is the index into Density on one and into ModeButtons
        // on the other.
        store.SetInteger(Setting::NoteSpacingMode.Id, mode);
        TScoreOption_Noten_Frame notes;
        notes.SetupTexts();
        notes.LoadSettings(store);
        TScoreOption_Abstand_Frame spacing;
        spacing.SetupTexts();
        spacing.LoadSettings(store);
        ASSERT_TRUE(notes.Density[size_t(mode)]->isChecked()) << mode;
        ASSERT_TRUE(spacing.ModeButtons[size_t(mode)]->isChecked()) << mode;
        // Two missing texts would be equal as well, so the comparison below needs this check.
        EXPECT_FALSE(spacing.ModeButtons[size_t(mode)]->text().isEmpty()) << mode;
        EXPECT_EQ(notes.Density[size_t(mode)]->text(), spacing.ModeButtons[size_t(mode)]->text()) << mode;
    }
}

TEST(FontsPage, SizesGlobalFontAndFreeTextSettings)
{
    EnsureAppAndFonts();
    TScoreOptionsRig r;
    // Sizes are kept as multiples of points, with a divisor for each row: 168 is shown as 28, so
    // the titles use 6, and 30 is shown as 10, so the lyrics use 3.
    r.Work.Section->TitleFont = {"Serif", 0, 168};
    r.Work.Section->LyricsFont = {"Serif", 0, 30};
    r.Work.Section->ChordFont = {"DA5d Odizav", 0, 42};
    TScoreOption_Schriften_Frame page;
    page.SetupTexts();
    page.LoadFromArrangement(r.Work);
    // The row text is divided by '#', and its third piece is the size.
    EXPECT_EQ(page.RowText(0).section(QLatin1Char('#'), 2, 2), QStringLiteral("28"));
    EXPECT_EQ(page.RowText(4).section(QLatin1Char('#'), 2, 2), QStringLiteral("10"));
    EXPECT_EQ(TScoreOption_Schriften_Frame::Divisor(7), 6) << "free text sizes are points x 6";
    // The hook takes the place of the font dialog, and false means cancel: the fonts must then
    // stay as they are.
    page.ChooseFont = [](TFontChoice &) { return false; };
    page.GlobalFontBttnClick();
    EXPECT_EQ(r.Work.Section->TitleFont.Name, "Serif") << "cancelled";
    // For the global font the page asks for a name alone, so the rows keep their own sizes.
    page.ChooseFont = [](TFontChoice &c) {
        EXPECT_TRUE(c.NameOnly);
        c.Name = QStringLiteral("Sans");
        return true;
    };
    page.GlobalFontBttnClick();
    EXPECT_EQ(r.Work.Section->TitleFont.Name, "Sans");
    // The title and part fonts both take the new name, while the chord symbols keep theirs, since
    // they would be unreadable in a text font.
    EXPECT_EQ(r.Work.Section->PartFont.Name, "Sans");
    EXPECT_EQ(r.Work.Section->ChordFont.Name, "DA5d Odizav") << "rows 9-13 keep their fonts";
    int colours = 0;
    page.ChooseColour = [&](uint32_t &) { return ++colours, true; };
    page.HideFreeTextBoxes();
    // The chooser counts its calls, so a colour dialog opened in this host would be noticed.
    page.ColourClick(true);
    EXPECT_EQ(colours, 0) << "no colours in the score options";
    bool tracks = false;
    EXPECT_NE(r.Apply(tracks), 0) << "a changed font hands the copies over";

    TConfigFile store = FreshStore();
    TScoreOption_Schriften_Frame options;
    options.SetupTexts();
    options.LoadSettings(store);
    // The names of the widgets cross over: CenterBttn and TextFrameCheck belong to the free track
    // text, FreeRightBttn and FreeTextFrameCheck to the text tool.
    options.CenterBttn->setChecked(true);
    options.FreeRightBttn->setChecked(true);
    options.FreeTextFrameCheck->setChecked(true);
    options.TextFrameCheck->setChecked(true);
    options.StoreSettings(store);
    EXPECT_EQ(GetSetting(store, Setting::FreeTrackTextAlign), 1);
    EXPECT_EQ(GetSetting(store, Setting::TextToolValue), 2);
    EXPECT_TRUE(GetSetting(store, Setting::FreeTrackTextFrame));
    // The tick is stored as a width: a newly ticked frame gets 1 and an unticked one 0.
    EXPECT_EQ(GetSetting(store, Setting::TextToolFrameWidth), 1);
    options.FreeTextFrameCheck->setChecked(false);
    options.StoreSettings(store);
    EXPECT_EQ(GetSetting(store, Setting::TextToolFrameWidth), 0);
    // The reset writes to the store at once, since the font size is read back without another
    // StoreSettings.
    options.ResetBttnClick();
    EXPECT_EQ(ConfigGetFontBlock(store, Setting::TextToolFontName.Id).Size, Setting::TextToolFontSize.Default);
    // The size is kept as 48 and shown as 8, by the divisor 6 of this row.
    EXPECT_EQ(options.RowText(7).section(QLatin1Char('#'), 2, 2), QString::number(48 / 6));
    SavePicture(options, QStringLiteral("fonts_options"));
}

TEST(ChordsPage, FreshStoreAndTrackedStore)
{
    EnsureAppAndFonts();
    TConfigFile store = FreshStore();
    TScoreOption_Chords_Frame page;
    page.SetupTexts();
    page.LoadSettings(store);
    // One preview for each group with its default spelling, in the order of the groups.
    const char *fresh[] = {"Gj7", "Gm", "Gsus", "G'", "G#", "G9", "G5"};
    for (int g = 0; g < TScoreOption_Chords_Frame::GroupCount; ++g)
        EXPECT_EQ(page.Preview(g), QLatin1String(fresh[g]));
    EXPECT_TRUE(page.MCFontCheck->isChecked());
    EXPECT_TRUE(page.hCheck->isChecked());
    EXPECT_EQ(page.ChordExampleLabel->text(), ScoreOptions::Text(1602));
    EXPECT_EQ(page.ChordOptionsLabel->text(), ScoreOptions::Text(1610));
    EXPECT_FALSE(page.ChordExampleLabel->text().isEmpty());
    // The result says whether storing changed anything. A page that was just loaded has no change
    // to report.
    EXPECT_FALSE(page.StoreSettingsTracked(store));
    // The third button of the minor group changes the preview from "Gm" to "Gmin". The first store
    // afterwards reports the change, and the second does not, as the store has caught up.
    page.Groups[1]->button(2)->click();
    EXPECT_EQ(page.Preview(1), QStringLiteral("Gmin"));
    EXPECT_TRUE(page.StoreSettingsTracked(store));
    EXPECT_FALSE(page.StoreSettingsTracked(store));
    // Changed behind the page's back, so it must be loaded again. Loading also sets the new
    // starting point, and the next store reports no change.
    store.SetBoolean(Setting::ChordSymbolFont.Id, false);
    page.LoadSettings(store);
    EXPECT_FALSE(page.MCFontCheck->isChecked());
    EXPECT_FALSE(page.StoreSettingsTracked(store));
    SavePicture(page, QStringLiteral("chords_options"));
}

TEST(ExtendedNotationPage, DefaultsResetVariantsAndGlyphs)
{
    EnsureAppAndFonts();
    TConfigFile store = FreshStore();
    TScoreOption_ExtNotation_Frame page;
    page.SetupTexts();
    page.LoadSettings(store);
    EXPECT_TRUE(page.Switches[page.swEasy]->isChecked());
    EXPECT_TRUE(page.Switches[page.swEasy1]->isChecked());
    EXPECT_DOUBLE_EQ(page.Spins[2]->value(), Setting::BarLineWidth.Default);
    // Any value other than the default will do; it gives the reset something to undo.
    page.Spins[2]->setValue(1.0);
    page.SetBackBttnClick();
    EXPECT_DOUBLE_EQ(page.Spins[2]->value(), Setting::BarLineWidth.Default);
    // The main switch locks the switches under it but keeps their ticks, so the choice is still
    // there when it is turned on again.
    page.Switches[page.swEasy]->click();
    EXPECT_FALSE(page.Switches[page.swEasy1]->isEnabled());
    EXPECT_TRUE(page.Switches[page.swEasy1]->isChecked()) << "disabled, not changed";
    // Replaces the glyph picker: it writes the choice into the argument and returns true for OK.
    // Button 3 belongs to the setting read back below.
    page.ChooseGlyph = [](char &c) { return c = 'x', true; };
    page.GlyphButtonClick(3);
    page.StoreSettings(store);
    EXPECT_EQ(store.GetInteger(Setting::NoteGlyphWholeFourthRow.Id, 0), 'x');
    SavePicture(page, QStringLiteral("extended_notation_options"));

    TConfigFile settings = FreshStore();
    TScoreOption_ExtNotation_Frame scored;
    scored.SetupTexts();
    // This call prepares the page for the score options: the glyphs come from the settings and the
    // buttons for changing them are hidden.
    scored.ShowCurrentGlyphs(&settings);
    EXPECT_TRUE(scored.GlyphButtons[0]->isHidden());
    scored.ChooseGlyph = [](char &c) { return c = 'x', true; };
    scored.GlyphButtonClick(3);
    // An empty target store: the fallback of 0 coming back proves that the glyph was not written.
    TConfigFile out = FreshStore();
    scored.StoreSettings(out);
    EXPECT_EQ(out.GetInteger(Setting::NoteGlyphWholeFourthRow.Id, 0), 0) << "the score host stores no glyphs";

    TGriffschriftKopfDlg picker;
    EXPECT_EQ(picker.GetGlyph(), 'n');
    picker.SetGlyph('x');
    EXPECT_EQ(picker.GetGlyph(), 'x');
    // A character the picker does not offer leaves the last choice in place, so it still returns
    // 'x' after '#'.
    picker.SetGlyph('#');
    EXPECT_EQ(picker.GetGlyph(), 'x');
}

TEST(TrackOptionsPage, StoresTheStaffItLeavesAndClampsSpacings)
{
    EnsureAppAndFonts();
    TScoreOptionsRig r;
    TScoreOption_Spur_Frame page;
    page.SetupTexts();
    page.LoadFromArrangement(r.Work);
    page.SpurnameEdit->setText(QStringLiteral("First"));
    // A whole number put in stays as it is; the staff takes the nearest
    // valid value (0..500).
    page.Spacings[0]->setText(QStringLiteral("700"));
    page.SpacingChange(0);
    EXPECT_EQ(page.Spacings[0]->text(), QStringLiteral("700"));
    // Copied before the switch, to show that filling the fields for the second staff does not
    // write the first one's title into it.
    const std::string second = r.Work.Staff(1)->TrackTitle;
    // Changing the row first stores the fields into the staff being left and then loads the new
    // one. In the reverse order the typed title would be lost.
    page.TrackListBox->setCurrentRow(1);
    EXPECT_EQ(r.Work.Staff(0)->TrackTitle, "First");
    EXPECT_EQ(r.Work.Staff(0)->yFirst, 500);
    EXPECT_EQ(r.Work.Staff(1)->TrackTitle, second);
    // The box is clicked with the second staff selected, but the mark is kept on the staff above
    // it, hence Staff(0).
    page.vonLetzterCheck->click();
    EXPECT_TRUE(r.Work.Staff(0)->ToNext);
    page.PartCheck->setChecked(false);
    page.PartLabelTypeComboBox->setCurrentIndex(1);
    // setCurrentIndex does not send activated, which stands for a choice by the user. Choosing a
    // kind of label also ticks the box that shows it.
    emit page.PartLabelTypeComboBox->activated(1);
    EXPECT_TRUE(page.PartCheck->isChecked());
    SavePicture(page, QStringLiteral("track_options_score"));

    TScoreOptionsRig one(1);
    // Set before loading, because the page decides while loading which boxes can be used. The
    // single staff has no neighbour to share a line with.
    one.Work.Staff(0)->KeyType = 1;
    TScoreOption_Spur_Frame single;
    single.SetupTexts();
    single.LoadFromArrangement(one.Work);
    EXPECT_FALSE(single.LinienAnfangOffenCheck->isEnabled());
}

TEST(TranspositionPage, ListEntriesSplitKeyAndVoices)
{
    EnsureAppAndFonts();
    TScoreOptionsRig r;
    r.Work.Staff(0)->Transpose = -2;
    TScoreOption_Transp_Frame page;
    page.SetupTexts();
    page.LoadFromArrangement(r.Work);
    // The list runs from high to low with 0 in row 24: the row is 24 minus the transposition, so
    // -2 stands in row 26.
    EXPECT_EQ(page.TransposeList->currentRow(), 26);
    page.TransposeList->setCurrentRow(24);
    // Choosing a row writes to the staff at once, without a store.
    EXPECT_EQ(r.Work.Staff(0)->Transpose, 0);

    // No split key yet, and the chooser below is cancelled. The staff must still get a usable key,
    // so the page puts in 54.
    r.Work.Staff(0)->SplitKey = 0;
    page.ChooseSplitKey = [](int &) { return false; };
    // SetChecked only moves the button; the handler is called by hand to do the work.
    page.KeyToolBttn->SetChecked(2);
    page.KeyToolBttnBttnChecked(2);
    EXPECT_EQ(r.Work.Staff(0)->SplitKey, 54);
    EXPECT_EQ(r.Work.Staff(0)->KeyType, 1);
    EXPECT_EQ(r.Work.Staff(0)->Voices, 1);

    int asked = 0;
    // The answer 7 gives up the voices: going back to a single kind of staff then sets Voices to
    // 0.
    page.AskKeepVoices = [&] { return ++asked, 7; };
    page.KeyToolBttn->SetChecked(1);
    page.KeyToolBttnBttnChecked(1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.Work.Staff(0)->KeyType, 0);
    EXPECT_EQ(r.Work.Staff(0)->Voices, 0);

    bool askedDrums = false;
    // The map chooser is cancelled but records whether it was asked for a drum map, as button 9
    // requires.
    page.ChooseMap = [&](int &, bool drum) {
        askedDrums = drum;
        return false;
    };
    page.KeyToolBttn->SetChecked(9);
    page.KeyToolBttnBttnChecked(9);
    EXPECT_EQ(r.Work.Staff(0)->KeyType, 0) << "a cancelled map keeps the kind";
    // The tool button had already moved to 9, so the page has to set it back to match the
    // unchanged staff.
    EXPECT_EQ(page.KeyToolBttn->Checked(), 1);
    EXPECT_TRUE(askedDrums);
    SavePicture(page, QStringLiteral("transposition_score"));
}

TEST(TrackRows, LabelsAreCutAtThirteenCharacters)
{
    // Twelve characters pass whole. From thirteen on, the first eleven are kept and two dots
    // follow, so "ThirteenChars" becomes "ThirteenCha..".
    EXPECT_EQ(TrackRowLabel("TwelveChars!"), QStringLiteral("TwelveChars!"));
    EXPECT_EQ(TrackRowLabel("ThirteenChars"), QStringLiteral("ThirteenCha.."));
}

TEST(ScoreOptionPickers, HelpButtonsOpenTheirTopics)
{
    EnsureAppAndFonts();
    QString opened;
    // The opener is one object shared by the whole program. The replacement refers to the local
    // string, so the former one has to be put back before the test ends.
    auto keep = std::exchange(ScoreOptions::HelpOpener(), [&](const QString &topic) { opened = topic; });
    TTempoEingabeDlg tempo;
    TSplitKeyDlg split;
    TSchlusstaktDlg finalBar;
    const std::pair<QDialog *, const char *> cases[] = {
        {&tempo, "?336_1,a3,a33"}, {&split, "?331_0,a3,a33"}, {&finalBar, "?332_0,a3,a33"}};
    for (const auto &[dialog, topic] : cases) {
        // Emptied before each click, so that the topic of the dialog before cannot pass for this
        // one.
        opened.clear();
        // The three dialogs share the object name of their help button, which lets one loop serve
        // them.
        auto *help = dialog->findChild<QPushButton *>(QStringLiteral("HelpBtn"));
        ASSERT_NE(help, nullptr) << dialog->objectName().toStdString();
        EXPECT_EQ(help->text(), ScoreOptions::Text(7106));
        help->click();
        EXPECT_EQ(opened, QLatin1String(topic)) << dialog->objectName().toStdString();
    }
    ScoreOptions::HelpOpener() = std::move(keep);
}

} // namespace score_options_pages_test
