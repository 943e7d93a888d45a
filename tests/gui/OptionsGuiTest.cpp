// The program options as a user reaches them: Extras > Options with its
// pages, OK and Cancel; the help-line page from View > Show help lines; the
// first-start window of a start without settings.

#include "GuiDriver.h"
#include "ScorePagePixels.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_ToolBttns.h"
#include "controls/qor_scl.h"
#include "devices/TInstrLib.h"
#include "engine/TLoopbackBackend.h"
#include "options/Frame_FirstStart.h"
#include "options/TOptionenDialog.h"
#include "options/TOption_DrumMap_Frame.h"
#include "options/TOption_General_Frame.h"
#include "options/TOption_Grid_Frame.h"
#include "options/TOption_Helpline_Frame.h"
#include "options/TOptionPage.h"
#include "scoreeditor/ui/TScoreOption_Abstand_Frame.h"
#include "scoreeditor/ui/TScoreOption_Noten_Frame.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TScoreOption_Titel_Frame.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/THelpLineLibrary.h"
#include "sequencer/TPartRoll.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/ProgramGlobals.h"
#include "song/TNotenMap.h"
#include "song/TTapeSong.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QListWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <optional>

namespace options_gui_test {

using namespace fixtures;

namespace {

// Does the edits on the options dialog, then presses OK or Cancel.
TDialogAnswer EditOptions(std::function<void(TOptionenDialog&)> edit, bool ok)
{
    return [edit = std::move(edit), ok](QWidget* dialog) {
        auto* dlg = qobject_cast<TOptionenDialog*>(dialog);
        ASSERT_NE(dlg, nullptr) << "the options dialog did not open";
        edit(*dlg);
        ClickButton(ok ? dlg->OkBtn : dlg->CancelBtn);
    };
}

TOption_General_Frame& General(TOptionenDialog& dlg)
{
    return *dynamic_cast<TOption_General_Frame*>(dlg.Page(opGeneral));
}

// On the general page, English chosen and made the active language.
void ChooseEnglish(TOptionenDialog& dlg)
{
    dlg.SelectPage(opGeneral);
    TOption_General_Frame& general = General(dlg);
    const QList<QListWidgetItem*> english =
        general.SprachenListBox->findItems(QString::fromStdString(LanguageLetterToName('e')), Qt::MatchExactly);
    ASSERT_EQ(english.size(), 1) << "the English language file is missing";
    general.SprachenListBox->setCurrentItem(english[0]);
    ClickButton(general.SetActiveSpracheButton);
}

} // namespace

TEST_F(TGuiTest, OptionsSetUndoDepthAndToolbarAndCancelKeepsThem)
{
    ASSERT_TRUE(Window().LargeToolbar());
    AnswerNextDialog(EditOptions(
        [](TOptionenDialog& dlg) {
            EXPECT_EQ(dlg.CurrentPageId(), opGeneral);
            General(dlg).UndoSpin->setValue(3);
            General(dlg).BeschriftungCheckBox->setChecked(false);
        },
        true));
    Trigger(QStringLiteral("Optionen"));
    EXPECT_FALSE(Window().LargeToolbar());
    EXPECT_EQ(Window().ToolbarItem(tbNew)->size(), QSize(42, 42));

    const QString path = UserFile(QStringLiteral("options.tsn"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(FixturePath(LayoutsTsn)), path));
    OpenWithFileMenu(path);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() && SongWindow()->Song(); }));
    EXPECT_EQ(SongWindow()->Song()->Undo->MaxDepth, 3);

    // Edits, then Cancel: nothing changes.
    AnswerNextDialog(EditOptions(
        [](TOptionenDialog& dlg) {
            General(dlg).UndoSpin->setValue(20);
            General(dlg).BeschriftungCheckBox->setChecked(true);
        },
        false));
    Trigger(QStringLiteral("Optionen"));
    EXPECT_FALSE(Window().LargeToolbar());
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::UndoDepth), 3);
    EXPECT_FALSE(GetSetting(*ProgramSettings, Setting::LargeToolbar));
}

// A new user's OK on the options, with nothing changed, leaves the score
// views their paper, in this run and the next.
TEST_F(TGuiTest, OkOnTheOptionsKeepsTheScorePaper)
{
    AnswerNextDialog(EditOptions([](TOptionenDialog&) {}, true));
    Trigger(QStringLiteral("Optionen"));
    const QString path = UserFile(QStringLiteral("paper.tsn"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(FixturePath(LayoutsTsn)), path));
    TScorePageView* view = OpenInScoreView(path);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->HasPaperTexture());

    RestartProgram();
    view = OpenInScoreView(path);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->HasPaperTexture());
}

// The drum map page from Extras: the key of an entry moved with the
// keyboard on its slider is kept by OK, in "MidiMap.ini" for the next start.
TEST_F(TGuiTest, ADrumKeyChosenWithTheKeyboardIsKept)
{
    int chosen = -1;
    AnswerNextDialog(EditOptions(
        [&](TOptionenDialog& dlg) {
            auto* drums = dynamic_cast<TOption_DrumMap_Frame*>(dlg.Page(opDrumMaps));
            ASSERT_NE(drums, nullptr);
            ASSERT_TRUE(drums->isVisible());
            ASSERT_GT(drums->KeyListBox->count(), 0) << "no drum map ships";
            drums->KeyScroller->setFocus();
            QTest::keyClick(drums->KeyScroller, drums->KeyScroller->value() < 127 ? Qt::Key_Up : Qt::Key_Down);
            chosen = drums->KeyScroller->value();
            EXPECT_EQ(drums->KeyNumber->text().toInt(), chosen);
        },
        true));
    Trigger(QStringLiteral("NotenMap"));
    ASSERT_GE(chosen, 0);
    const auto firstKey = [] { return ProgramGlobals().NoteMapList->Items(0)->Entries->Items(0)->Key; };
    EXPECT_EQ(firstKey(), chosen);
    RestartProgram();
    EXPECT_EQ(firstKey(), chosen);
}

// Every opener's dialog holds the general page: a language chosen there,
// with the dialog opened for the free texts, relabels the main window on
// OK, and the next start speaks it too.
TEST_F(TGuiTest, ALanguageChosenWhereverTheOptionsOpenedRelabelsTheWindow)
{
    const QString before = Window().MenuItem(QStringLiteral("Optionen"))->text();
    AnswerNextDialog(EditOptions(
        [](TOptionenDialog& dlg) {
            EXPECT_EQ(dlg.CurrentPageId(), opScoreFonts);
            ChooseEnglish(dlg);
        },
        true));
    Trigger(QStringLiteral("FreierText"));
    const QString after = Window().MenuItem(QStringLiteral("Optionen"))->text();
    EXPECT_NE(after, before) << "the main window kept the old language";

    RestartProgram();
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::LanguageLetter), "e");
    EXPECT_EQ(Window().MenuItem(QStringLiteral("Optionen"))->text(), after);
}

// The help-line layouts a German start put into the user's library carry
// the shipped German names; once the program speaks English the View menu
// shows the shipped English names, after a restart too.
TEST_F(TGuiTest, ShippedHelpLineLayoutsFollowTheLanguage)
{
    auto shippedNames = [](const std::string& file) {
        THelpLineLibrary lib;
        lib.LoadFromFile(ProgramDataFolder + "ini/" + file);
        QStringList names;
        for (int i = 0; i < lib.Count(); ++i)
            names << QString::fromStdString(lib[i]->Name);
        return names;
    };
    auto menuNames = [&] {
        QStringList names;
        for (int i = 0; QAction* a = Window().findChild<QAction*>(QStringLiteral("HelpLineLayout%1").arg(i)); ++i)
            names << a->text();
        return names;
    };
    const QStringList german = shippedNames("d/helplines.ini");
    const QStringList english = shippedNames("helplines.ini");
    ASSERT_NE(german, english);
    ASSERT_EQ(GetSetting(*ProgramSettings, Setting::LanguageLetter), "d");
    EXPECT_EQ(menuNames(), german);
    AnswerNextDialog(EditOptions(ChooseEnglish, true));
    Trigger(QStringLiteral("Optionen"));
    EXPECT_EQ(menuNames(), english);
    RestartProgram();
    EXPECT_EQ(menuNames(), english);
}

// With a song open and a note placed, the Edit menu's Undo and Redo speak
// the language chosen in the options, the step's name too.
TEST_F(TGuiTest, UndoAndRedoSpeakTheLanguageChosenWithASongOpen)
{
    TScorePageView* view = OpenInScoreView(QString::fromStdString(FixturePath(LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    auto* form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    constexpr int QuarterButton = 8;
    ClickButton(*form->Grid(pgNotes), QuarterButton);
    const std::optional<QPoint> at = EmptyPlaceInBar(*view, *SongWindow()->Song(), 2);
    ASSERT_TRUE(at.has_value());
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *at);
    QAction* undo = Window().MenuItem(QStringLiteral("UndoMenu"));
    QAction* redo = Window().MenuItem(QStringLiteral("RedoMenu"));
    ASSERT_TRUE(undo->isEnabled()) << "no note placed";
    const QString german = undo->text();

    AnswerNextDialog(EditOptions(ChooseEnglish, true));
    Trigger(QStringLiteral("Optionen"));
    constexpr int UndoText = 1101, RedoText = 1102, InsertNotesText = 13312;
    const QString step = QString::fromStdString(" - " + GetLangText(InsertNotesText, ""));
    EXPECT_NE(undo->text(), german);
    EXPECT_EQ(undo->text(), QString::fromStdString(GetLangText(UndoText, "")) + step);
    EXPECT_EQ(Window().Button(tbUndo)->toolTip(), undo->text());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(redo->text(), QString::fromStdString(GetLangText(RedoText, "")) + step);
    EXPECT_EQ(undo->text(), QString::fromStdString(GetLangText(UndoText, "")));
}

// The score pages of the options tree hold the score option frames, and the
// notes page's detail button leads to the spacing page of the same dialog.
TEST_F(TGuiTest, OptionsShowTheScorePagesAndTheNotesPageLeadsToSpacing)
{
    AnswerNextDialog(EditOptions(
        [](TOptionenDialog& dlg) {
            for (const int id :
                 {opScoreFonts, opChordNames, opPageLayout, opNoteDisplay, opExtNotation, opTitles, opNoteSpacing}) {
                dlg.SelectPage(id);
                auto* page = dynamic_cast<THostedPage*>(dlg.Page(id));
                ASSERT_NE(page, nullptr) << id;
                EXPECT_NE(page->Frame(), nullptr) << "page " << id << " is empty";
            }
            dlg.SelectPage(opNoteDisplay);
            auto* notes =
                qobject_cast<TScoreOption_Noten_Frame*>(dynamic_cast<THostedPage*>(dlg.Page(opNoteDisplay))->Frame());
            ASSERT_NE(notes, nullptr);
            ClickButton(notes->DetailDichteBttn);
            EXPECT_EQ(dlg.CurrentPageId(), opNoteSpacing);
            EXPECT_NE(
                qobject_cast<TScoreOption_Abstand_Frame*>(dynamic_cast<THostedPage*>(dlg.Page(opNoteSpacing))->Frame()),
                nullptr);
        },
        false));
    Trigger(QStringLiteral("Optionen"));
}

TEST_F(TGuiTest, ANewHelpLineLayoutShowsInTheViewMenu)
{
    AnswerNextDialog(EditOptions(
        [](TOptionenDialog& dlg) {
            auto* page = dynamic_cast<TOption_Helpline_Frame*>(dlg.Page(opHelpLines));
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->isVisible());
            ClickButton(page->InsertHelplineLayoutBttn);
            page->HelpLineLayoutNameEdit->setText(QStringLiteral("Mine"));
            page->HelpLineLayoutNameEditKeyUp();
        },
        true));
    Trigger(QStringLiteral("HelpLineSubEditHelpLine"));
    QStringList names;
    for (QAction* a : Window().Menu(QStringLiteral("ViewMainMenuShowHelpLine"))->actions())
        names << a->text();
    EXPECT_TRUE(names.contains(QStringLiteral("Mine"))) << names.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(ProgramHelpLineLibrary()->FileName)));
}

TEST_F(TGuiTest, AStartWithoutSettingsAsksFirstAndSongsOpenInTheChosenView)
{
    EndProgram();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(GetConfigHomePath()) + QStringLiteral("/Melvado/ZE6.cfd")));
    AnswerFirstStartWindow = false;
    bool asked = false;
    AnswerNextDialog([&](QWidget* dialog) {
        auto* page = dialog->findChild<TFr_FirstStart*>();
        ASSERT_NE(page, nullptr) << "no first-start window";
        asked = true;
        page->CheckBox1->setChecked(false);
        page->RadioButton2->click();
        ClickButton(page->NextBtn);
    });
    StartProgram();
    EXPECT_TRUE(asked);
    const QString mid = UserFile(QStringLiteral("four.mid"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(FixturePath(FourTracksMid)), mid));
    OpenWithFileMenu(mid, {StartMidiImport()});
    ASSERT_TRUE(WaitFor([&] { return SongWindow() && SongWindow()->TapeView(); }));
    EXPECT_FALSE(SongWindow()->HasScoreView());

    // The next start has its settings: no first-start window.
    RestartProgram();
}

// On a machine with one MIDI output its row is highlighted from the start:
// a click on it chooses it, the test keyboard plays on it, and its device
// is the default output of the library the start makes.
TEST_F(TGuiTest, AClickOnTheOnlyPortChoosesItForTheKeyboardAndTheLibrary)
{
    EndProgram();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(GetConfigHomePath()) + QStringLiteral("/Melvado/ZE6.cfd")));
    ASSERT_TRUE(QFile::remove(UserFile(QStringLiteral("FirstLibrary.lbr"))));
    AnswerFirstStartWindow = false;
    int noteOns = -1;
    AnswerNextDialog([&](QWidget* dialog) {
        auto* page = dialog->findChild<TFr_FirstStart*>();
        ASSERT_NE(page, nullptr) << "no first-start window";
        ASSERT_EQ(page->PortBox->count(), 1);
        ASSERT_EQ(page->PortBox->currentRow(), 0);
        page->CheckBox1->setChecked(false);
        const QRect row = page->PortBox->visualItemRect(page->PortBox->item(0));
        QTest::mouseClick(page->PortBox->viewport(), Qt::LeftButton, {}, row.center());
        const QPoint key(page->TestPiano1->width() / 2, page->TestPiano1->height() - 8);
        QTest::mousePress(page->TestPiano1, Qt::LeftButton, {}, key);
        QTest::mouseRelease(page->TestPiano1, Qt::LeftButton, {}, key);
        noteOns = 0;
        for (const TLoopbackSent& sent : Ports().Sent())
            if (sent.Port == 0 && sent.Bytes.size() == 3 && sent.Bytes[0] == 0x90 && sent.Bytes[2] > 0)
                ++noteOns;
        ClickButton(page->NextBtn);
    });
    StartProgram();
    EXPECT_EQ(noteOns, 1) << "the test keyboard did not play on the clicked port";
    TOutDevice* device = DeviceLibrary()->GetDefaultOutDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->DevPort, 0);
}

// The grid page shows the part area's controller by its name, and its
// switches steer what the arrangement's parts show: names off takes them
// out of the picture, on again brings the same picture back.
TEST_F(TGuiTest, TheGridPageSteersWhatTheArrangementsPartsShow)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(FourTracksMid)), {StartMidiImport()});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    TSequenzerForm* arrangement = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (arrangement = Arrangement(song)) != nullptr; }));
    TPartRoll* area = arrangement->PartArea();
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > 6 * TPartRoll::RowPixels; }));
    const QImage before = area->grab().toImage();

    const auto setNames = [&](bool on) {
        AnswerNextDialog(EditOptions(
            [on](TOptionenDialog& dlg) {
                dlg.SelectPage(opGrid);
                auto* grid = dynamic_cast<TOption_Grid_Frame*>(dlg.Page(opGrid));
                ASSERT_NE(grid, nullptr);
                ASSERT_TRUE(grid->isVisible());
                EXPECT_TRUE(grid->CtrlNameLabel->text().startsWith(QStringLiteral("Ctrl: 7 = ")))
                    << grid->CtrlNameLabel->text().toStdString();
                EXPECT_TRUE(grid->ControllerCheck->isChecked());
                EXPECT_EQ(grid->PartNameCheck->isChecked(), !on);
                grid->PartNameCheck->setChecked(on);
                QDir().mkpath(QStringLiteral(MV_BINARY_DIR "/gui_screenshots"));
                dlg.grab().save(QStringLiteral(MV_BINARY_DIR "/gui_screenshots/OptionsGridPage.png"));
            },
            true));
        Trigger(QStringLiteral("Optionen"));
    };
    setNames(false);
    EXPECT_FALSE(GetSetting(*ProgramSettings, Setting::PartAreaShowNames));
    const QImage without = area->grab().toImage();
    EXPECT_NE(without, before) << "the part names are gone";
    setNames(true);
    EXPECT_EQ(area->grab().toImage(), before);

    // The drum map page's notehead strip shows the heads as pictures.
    AnswerNextDialog(EditOptions(
        [](TOptionenDialog& dlg) {
            dlg.SelectPage(opDrumMaps);
            auto* drums = dynamic_cast<TOption_DrumMap_Frame*>(dlg.Page(opDrumMaps));
            ASSERT_NE(drums, nullptr);
            if (drums->MapListBox->count() > 0)
                drums->MapListBox->setCurrentRow(0);
            if (drums->KeyListBox->count() > 0)
                drums->KeyListBox->setCurrentRow(0);
            dlg.grab().save(QStringLiteral(MV_BINARY_DIR "/gui_screenshots/OptionsDrumMapPage.png"));
            for (QAbstractButton* b : drums->KopfToolBttn->buttons()) {
                EXPECT_TRUE(b->text().isEmpty());
                EXPECT_FALSE(b->icon().isNull());
            }
        },
        false));
    Trigger(QStringLiteral("Optionen"));
}

} // namespace options_gui_test
