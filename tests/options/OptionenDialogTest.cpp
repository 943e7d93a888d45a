/*
 * Drives the options dialog and checks which program-wide objects an edit reaches: settings, hot
 * keys, drum maps, help lines and language texts. Edits go in through a page's own controls.
 * Choosing another tree node stores the page into the dialog's working settings, OK carries the
 * changes into the program-wide objects, and Cancel leaves those as they were. Each test makes a
 * TOptionsRig before the dialog, because the dialog and the checks both use those globals. Score
 * pages come from a global registration, so a test that adds one clears it again before its own
 * variables go.
 */
#include "OptionsRig.h"

#include "base/LanguageTexts.h"
#include "base/PaperTextureFile.h"
#include "base/SettingIds.h"
#include "options/OptionWidgets.h"
#include "options/TOptionPage.h"
#include "options/TOptionenDialog.h"
#include "options/TOption_DrumMap_Frame.h"
#include "options/TOption_General_Frame.h"
#include "options/TOption_GlobalGrafik_Frame.h"
#include "options/TOption_Grid_Frame.h"
#include "options/TOption_Helpline_Frame.h"
#include "options/TOption_Karaoke_Frame.h"
#include "options/TOption_KeySettings_Frame.h"
#include "options/TOption_NotenSystem_Frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace optionen_dialog_test {

namespace {

// Counts nodes in the order the iterator walks the tree, each parent before its children, so 0 is
// the first top node and 1 its first child if it has one. An index past the last node gives an
// empty string.
QString TreeText(TOptionenDialog& dlg, int i)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(dlg.TreeView); *it; ++it, ++n)
        if (n == i)
            return (*it)->text(0);
    return {};
}

// The settings store's items as bytes, to see that nothing changed.
std::string StoreBytes(const TConfigFile& store)
{
    auto copy = store.CreateCopy();
    // The copy gets a file name of its own, so saving it leaves the file of the store under test
    // alone. The store's address in the name keeps two live stores apart.
    copy->FileName = (QDir::tempPath() + QStringLiteral("/store_%1.cfd").arg(qintptr(&store))).toStdString();
    copy->Save();
    QFile f(QString::fromStdString(copy->FileName));
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.remove();
    return bytes.toStdString();
}

// P has to be the type of the page behind the id: another type gives null, and the callers use the
// result directly.
template <class P>
P* PageOf(TOptionenDialog& dlg, int id)
{
    return dynamic_cast<P*>(dlg.Page(id));
}

// An edit on every page of the program's own, each through its control.
void EditEveryPage(TOptionenDialog& dlg)
{
    // Each page is selected before its edit, and selecting the next one stores it. The hot key
    // page comes last and is still showing on return, so its edit is not yet stored by a page
    // change.
    dlg.SelectPage(opGeneral);
    auto* general = PageOf<TOption_General_Frame>(dlg, opGeneral);
    general->BeschriftungCheckBox->setChecked(false);
    general->UndoSpin->setValue(3);
    dlg.SelectPage(opKaraoke);
    auto* karaoke = PageOf<TOption_Karaoke_Frame>(dlg, opKaraoke);
    // Answers in place of a colour window, which would wait for a user. True counts as a colour
    // chosen, and the colour goes back through the reference.
    karaoke->RunColourPicker = [](QWidget*, int32_t& colour) {
        colour = 0x0000FF;
        return true;
    };
    // Only the chord colour is changed here; the OK test relies on the karaoke text colour staying
    // 0.
    karaoke->Chord.ColourBttn->click();
    dlg.SelectPage(opGrid);
    PageOf<TOption_Grid_Frame>(dlg, opGrid)->BlueBttn->setChecked(true);
    dlg.SelectPage(opStaffSystem);
    PageOf<TOption_NotenSystem_Frame>(dlg, opStaffSystem)->Distances[0]->setText(QStringLiteral("222"));
    dlg.SelectPage(opGlobalGraphics);
    auto* graphics = PageOf<TOption_GlobalGrafik_Frame>(dlg, opGlobalGraphics);
    graphics->RunColourPicker = karaoke->RunColourPicker;
    graphics->ersteFarbeBttn->click();
    graphics->JumpTrackSpin->setValue(42);
    dlg.SelectPage(opHelpLines);
    PageOf<TOption_Helpline_Frame>(dlg, opHelpLines)->InsertHelplineLayoutBttn->click();
    dlg.SelectPage(opDrumMaps);
    auto* drums = PageOf<TOption_DrumMap_Frame>(dlg, opDrumMaps);
    // Answers No to whatever the page asks, so no message box holds up the test.
    drums->Ask = [](const QString&, int) { return int(mrMsgNo); };
    drums->NeuMapBttn->click();
    dlg.SelectPage(opKeys);
    auto* keys = PageOf<TOption_KeySettings_Frame>(dlg, opKeys);
    // The button acts on the selected row, so the row is set first. Row 0 is the function of
    // HotKeyTable[0], whose key becomes 0.
    keys->KeyListBox->setCurrentRow(0);
    keys->NoFuncBttn->click();
}

} // namespace

TEST(OptionenDialogTest, TopNodesShowTheirFirstChildsPage)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    dlg.SelectPage(opGeneralTop);
    EXPECT_EQ(dlg.CurrentPageId(), opGeneral);
    // The tree stays on the top node although the page belongs to its child, so the current node
    // and CurrentPageId differ here.
    EXPECT_EQ(dlg.TreeView->currentItem()->data(0, Qt::UserRole).toInt(), opGeneralTop);
    EXPECT_EQ(dlg.OptionTitel->text(), QString::fromStdString(GetLangText(1451, "")));
    // The dialog is never shown in this test, so isVisible would be false for every page;
    // isVisibleTo asks whether the page would show along with the dialog.
    EXPECT_TRUE(dlg.Page(opGeneral)->isVisibleTo(&dlg));
    dlg.SelectPage(opScoreTop);
    EXPECT_EQ(dlg.CurrentPageId(), opScoreFonts);
    EXPECT_FALSE(dlg.Page(opGeneral)->isVisibleTo(&dlg));
    // At least its design size, more where this font needs it.
    EXPECT_GE(dlg.width(), TOptionenDialog::ClientWidth);
    EXPECT_GE(dlg.height(), TOptionenDialog::ClientHeight);
}

TEST(OptionenDialogTest, AParentNodeStoresThePageAndFillsItAgain)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    dlg.show();
    dlg.SelectPage(opGeneral);
    auto* general = PageOf<TOption_General_Frame>(dlg, opGeneral);
    const bool captions = general->BeschriftungCheckBox->isChecked();
    general->BeschriftungCheckBox->setChecked(!captions);
    // The parent shows the same page again, so the page is stored and then filled from the working
    // settings. The box keeps its new state only if both steps use the same store.
    dlg.SelectPage(opGeneralTop);
    EXPECT_EQ(dlg.CurrentPageId(), opGeneral);
    EXPECT_EQ(general->BeschriftungCheckBox->isChecked(), !captions);
    EXPECT_EQ(GetSetting(dlg.WorkingSettings(), Setting::LargeToolbar), !captions);
    // The program's own settings keep the old value until OK.
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::LargeToolbar), captions);

    // The grid page shown again shows what was chosen the first time.
    dlg.SelectPage(opGrid);
    auto* grid = PageOf<TOption_Grid_Frame>(dlg, opGrid);
    grid->GreenBttn->setChecked(true);
    // Going to another page and back makes the grid page store its choice and fill itself anew.
    dlg.SelectPage(opKaraokeTop);
    dlg.SelectPage(opGrid);
    EXPECT_TRUE(grid->GreenBttn->isChecked());
}

// The paper picture of the score views: none in the store yet (a new user)
// or empty shows the one that ships, and OK keeps the views on it; a
// picture of the user's own is kept as it is.
TEST(OptionenDialogTest, OkKeepsThePaperTextureOfTheScoreViews)
{
    TOptionsRig rig;
    struct TCase {
        const char* Stored; // null: not in the store
        std::string Shown;
    };
    const TCase cases[] = {{nullptr, DefaultPaperTextureFile()},
                           {"", DefaultPaperTextureFile()},
                           {"/home/someone/paper.png", "/home/someone/paper.png"}};
    for (const TCase& c : cases) {
        // The case without a stored value has to come first: the rig is made once for the whole
        // loop, so a value set or accepted in one round is still there in the next.
        if (c.Stored)
            ProgramSettings->SetString(Setting::PaperBackgroundPicture.Id, c.Stored);
        TOptionenDialog dlg;
        dlg.SelectPage(opGeneral);
        auto* general = PageOf<TOption_General_Frame>(dlg, opGeneral);
        EXPECT_EQ(general->BackGroundBmpPanel->Path().toStdString(), c.Shown) << (c.Stored ? c.Stored : "none");
        dlg.accept();
        EXPECT_EQ(GetPaperTextureFile(*ProgramSettings), c.Shown) << (c.Stored ? c.Stored : "none");
    }
}

TEST(OptionenDialogTest, CancelAfterEditsOnEveryPageChangesNothingProgramWide)
{
    TOptionsRig rig;
    // Both the addresses and the contents are noted, since Cancel must neither swap these objects
    // for others nor change what they hold.
    TConfigFile* settings = ProgramSettings.get();
    const std::string before = StoreBytes(*settings);
    THotKeys* keys = HotKeys.get();
    const auto keysBefore = keys->Keys;
    TNotenMapList* maps = ProgramGlobals().NoteMapList.get();
    THelpLineLibrary* lines = ProgramHelpLineLibrary();
    const QString caption = QString::fromStdString(GetLangText(1451, ""));
    {
        TOptionenDialog dlg;
        dlg.show();
        EditEveryPage(dlg);
        // Escape is Cancel too, with result 3.
        dlg.SelectPage(opGeneral);
        // Selecting the general page first has moved the dialog off the hot key page, so that last
        // edit is stored in the dialog as well before Escape drops everything.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &escape);
        EXPECT_EQ(dlg.result(), OptionsAbortResult);
    }
    EXPECT_EQ(ProgramSettings.get(), settings);
    EXPECT_EQ(StoreBytes(*ProgramSettings), before);
    EXPECT_EQ(HotKeys.get(), keys);
    EXPECT_EQ(HotKeys->Keys, keysBefore);
    EXPECT_EQ(ProgramGlobals().NoteMapList.get(), maps);
    // One map is there from the start; the one added on the drum map page would make it two.
    EXPECT_EQ(maps->Count(), 1);
    EXPECT_EQ(ProgramHelpLineLibrary(), lines);
    EXPECT_EQ(lines->Count(), 1);
    // The help line file does not exist before the test, so finding it here would mean that Cancel
    // had written it.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(lines->FileName)));
    EXPECT_EQ(QString::fromStdString(GetLangText(1451, "")), caption);
}

TEST(OptionenDialogTest, OkMakesTheEditsProgramWideAndWritesTheirFiles)
{
    TOptionsRig rig;
    const std::string layoutIni = DocumentsFolder + "Layout.ini";
    // Songs and windows hold these: OK changes what they hold, not where.
    const TConfigFile* settings = ProgramSettings.get();
    const THotKeys* keys = HotKeys.get();
    const TNotenMapList* maps = ProgramGlobals().NoteMapList.get();
    {
        TOptionenDialog dlg;
        dlg.show();
        EditEveryPage(dlg);
        // The hot key page is still showing at this point, so OK has to store the current page
        // itself before it carries the changes over.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &enter);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(ProgramSettings.get(), settings);
    EXPECT_EQ(HotKeys.get(), keys);
    EXPECT_EQ(ProgramGlobals().NoteMapList.get(), maps);
    TConfigFile& s = *ProgramSettings;
    EXPECT_FALSE(GetSetting(s, Setting::LargeToolbar));
    EXPECT_EQ(GetSetting(s, Setting::UndoDepth), 3);
    EXPECT_EQ(GetSetting(s, Setting::ChordViewTextColour), 0x0000FF);
    // The picker ran for the chord colour alone, so the neighbouring colour must still be 0.
    EXPECT_EQ(GetSetting(s, Setting::KaraokeViewTextColour), 0);
    // The blue button is stored as 4.
    EXPECT_EQ(GetSetting(s, Setting::GridBlackKeyColour), 4);
    EXPECT_EQ(GetSetting(s, Setting::TrackYFirst), 222);
    EXPECT_EQ(GetSetting(s, Setting::AreaFirstColour), 0x0000FF);
    EXPECT_EQ(GetSetting(s, Setting::TrackSymbolStep), 42);
    // Hot keys: the table and their settings, so the next start reads them.
    EXPECT_EQ(HotKeys->GetKey(0), 0);
    // The default of -1 tells a stored 0, meaning no key, from a setting that was never written.
    EXPECT_EQ(s.GetInteger(HotKeyTable[0].SettingId, -1), 0);
    // Stops the test on a wrong count, as the next lines read the second map. The same holds for
    // the help lines below.
    ASSERT_EQ(ProgramGlobals().NoteMapList->Count(), 2);
    EXPECT_EQ(ProgramGlobals().NoteMapList->Items(1)->MapName, "Noname");
    EXPECT_TRUE(ProgramGlobals().NoteMapList->Items(1)->DrumSound);
    ASSERT_EQ(ProgramHelpLineLibrary()->Count(), 2);
    EXPECT_EQ(ProgramHelpLineLibrary()->Items(1)->Name, "GridCopy");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(ProgramHelpLineLibrary()->FileName)));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(layoutIni)));
}

TEST(OptionenDialogTest, OkWithoutHelpLineEditsLeavesTheLibraryAndItsFile)
{
    TOptionsRig rig;
    THelpLineLibrary* lines = ProgramHelpLineLibrary();
    TOptionenDialog dlg;
    dlg.SelectPage(opHelpLines); // shown, not edited
    dlg.accept();
    EXPECT_EQ(ProgramHelpLineLibrary(), lines);
    // The file is written for edits only; showing the page does not count as one.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(lines->FileName)));
}

TEST(OptionenDialogTest, ALanguageSwitchRelabelsEveryNodeAndCancelTakesItBack)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    dlg.show();
    dlg.SelectPage(opGeneral);
    auto* general = PageOf<TOption_General_Frame>(dlg, opGeneral);
    const QList<QListWidgetItem*> english =
        general->SprachenListBox->findItems(QString::fromStdString(LanguageLetterToName('e')), Qt::MatchExactly);
    // The next step takes the first match, so an empty result has to end the test here.
    ASSERT_EQ(english.size(), 1) << "the English language file is missing";
    const QString germanFirst = TreeText(dlg, 0);
    general->SprachenListBox->setCurrentItem(english[0]);
    general->SetActiveSpracheButton->click();
    EXPECT_TRUE(dlg.LanguageChanged());
    // Text numbers in the order TreeText counts the nodes, which is not ascending: node 9 has 1468
    // and node 10 has 1465. A node added or moved in the tree needs the same change here.
    const int ids[TOptionenDialog::NodeCount] = {1451, 1452, 1454, 1455, 1456, 1457, 1458, 1459, 1467,
                                                 1468, 1465, 1466, 1479, 1469, 1460, 1461, 1480, 1470};
    for (int i = 0; i < TOptionenDialog::NodeCount; ++i)
        EXPECT_EQ(TreeText(dlg, i), QString::fromStdString(GetLangText(ids[i], ""))) << i;
    // Without this the loop above would also pass if the switch had changed nothing, because
    // labels and texts would then both still be German.
    EXPECT_NE(TreeText(dlg, 0), germanFirst);
    EXPECT_EQ(GetSetting(dlg.WorkingSettings(), Setting::LanguageLetter), "e");
    // The texts switch at once for the whole program, while the stored letter changes only in the
    // working settings. Cancel therefore has to load the old texts again.
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::LanguageLetter), "d");
    dlg.reject();
    EXPECT_EQ(QString::fromStdString(GetLangText(1451, "")), germanFirst);
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::LanguageLetter), "d");
}

TEST(OptionenDialogTest, ScorePagesComeFromTheRegistrationAndAreEmptyWithout)
{
    TOptionsRig rig;
    {
        TOptionenDialog dlg;
        dlg.SelectPage(opNoteDisplay);
        auto* page = dynamic_cast<THostedPage*>(dlg.Page(opNoteDisplay));
        ASSERT_NE(page, nullptr);
        // With nothing registered the page is still there but has no frame, and leaving it or
        // pressing OK has to work all the same.
        EXPECT_EQ(page->Frame(), nullptr);
        dlg.SelectPage(opTitles);
        dlg.accept();
    }
    int stored = 0, filled = 0, captions = 0;
    // The registration outlives this statement and its functions refer to the test's counters, so
    // it must be cleared before those go. The four parts returned are the frame, then the
    // functions that relabel, fill and store it.
    RegisterOptionPage(opNoteDisplay, [&](QWidget* parent) {
        auto* frame = new QLabel(QStringLiteral("note display"), parent);
        return THostedOptionPage{frame, [&] { ++captions; }, [&](TConfigFile&) { ++filled; },
                                 [&](TConfigFile& s) {
                                     ++stored;
                                     // Writes to the store it is handed, so the value reaches the
                                     // program's settings only through OK.
                                     s.SetInteger(Setting::BarNumberKind.Id, 1);
                                 }};
    });
    {
        TOptionenDialog dlg;
        dlg.show();
        dlg.SelectPage(opNoteDisplay);
        EXPECT_EQ(filled, 1);
        EXPECT_GE(captions, 1);
        dlg.SelectPage(opTitles);
        // Leaving the page stores it once; OK then stores it a second time because it is showing
        // again, which makes 2 below.
        EXPECT_EQ(stored, 1);
        dlg.SelectPage(opNoteDisplay);
        dlg.accept();
        EXPECT_EQ(stored, 2);
    }
    ClearOptionPages();
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::BarNumberKind), 1);
}

// A hosted page laid out by Qt, relabelled by a switch of the language
// while it was hidden with captions wider than the page area was, shows
// them whole once it is shown again: the dialog grows to it.
TEST(OptionenDialogTest, AHostedPageRelabelledWhileHiddenShowsItsNewCaptionsWhole)
{
    TOptionsRig rig;
    QCheckBox* check = nullptr;
    QLabel* label = nullptr;
    int relabelled = 0;
    RegisterOptionPage(opNoteDisplay, [&](QWidget* parent) {
        auto* frame = new QWidget(parent);
        auto* grid = new QGridLayout(frame);
        auto* box = new QGroupBox(frame);
        auto* inBox = new QVBoxLayout(box);
        check = new QCheckBox(box);
        inBox->addWidget(check);
        label = new QLabel(frame);
        grid->addWidget(box, 0, 0);
        grid->addWidget(label, 1, 0);
        // Kept by the dialog after this function has returned, so it may refer only to the test's
        // own variables and not to the locals made here.
        const auto relabel = [&] {
            // The first call sees 0 and sets the short captions; every later one sees 1 or more
            // and sets the long ones.
            const bool longer = relabelled++ > 0;
            check->setText(longer ? QStringLiteral("A caption far longer than the first one was ").repeated(4)
                                  : QStringLiteral("Short"));
            label->setText(longer ? QStringLiteral("Another caption that grew a great deal: ").repeated(4)
                                  : QStringLiteral("Small:"));
        };
        return THostedOptionPage{frame, relabel, [](TConfigFile&) {}, [](TConfigFile&) {}};
    });
    {
        TOptionenDialog dlg;
        dlg.show();
        dlg.SelectPage(opNoteDisplay);
        // Lets the pending layout work finish, so that the width taken next is the settled one.
        QApplication::processEvents();
        const int areaBefore = dlg.MainPanel->width();
        dlg.SelectPage(opGeneral);
        auto* general = PageOf<TOption_General_Frame>(dlg, opGeneral);
        const QList<QListWidgetItem*> english =
            general->SprachenListBox->findItems(QString::fromStdString(LanguageLetterToName('e')), Qt::MatchExactly);
        ASSERT_EQ(english.size(), 1) << "the English language file is missing";
        general->SprachenListBox->setCurrentItem(english[0]);
        general->SetActiveSpracheButton->click();
        // Two checks that the case really arises: the hidden page was relabelled, and its new
        // label is wider than the page area was. Otherwise the checks further down would prove
        // nothing.
        ASSERT_GE(relabelled, 2);
        ASSERT_GT(label->sizeHint().width(), areaBefore);
        dlg.SelectPage(opNoteDisplay);
        QApplication::processEvents();
        EXPECT_GE(check->width(), check->sizeHint().width());
        EXPECT_GE(label->width(), label->sizeHint().width());
        // A control can have its full width and still reach past the panel, so its corner is also
        // checked in the panel's coordinates.
        EXPECT_TRUE(dlg.MainPanel->rect().contains(check->mapTo(dlg.MainPanel, check->rect().bottomRight())));
        // Cancel also takes back the language, which the tests that follow would otherwise find
        // switched.
        dlg.reject();
    }
    ClearOptionPages();
}

TEST(OptionenDialogTest, EveryPageRendersForALook)
{
    TOptionsRig rig;
    TOptionenDialog dlg;
    dlg.show();
    const int ids[] = {opGeneral,        opKaraoke,   opGrid, opStaffSystem, opDrumMaps,
                       opGlobalGraphics, opHelpLines, opKeys, opNoteDisplay};
    for (int id : ids) {
        dlg.SelectPage(id);
        const QImage img = RenderToPng(dlg, QStringLiteral("page_%1").arg(id));
        // The page's own controls are drawn: more than the background.
        const QPoint inside = dlg.MainPanel->geometry().topLeft() + QPoint(30, 30);
        EXPECT_FALSE(img.isNull());
        // The note display page has no registered frame here and so nothing of its own to draw.
        if (id != opNoteDisplay) {
            int differing = 0;
            // Samples every seventh pixel both ways and counts those unlike the one 30 pixels
            // inside the panel. A panel of 700 by 490 would give 100 times 70, or 7000 samples, of
            // which more than 100 must differ.
            for (int x = 0; x < dlg.MainPanel->width(); x += 7)
                for (int y = 0; y < dlg.MainPanel->height(); y += 7)
                    differing +=
                        img.pixelColor(dlg.MainPanel->geometry().topLeft() + QPoint(x, y)) != img.pixelColor(inside);
            EXPECT_GT(differing, 100) << id;
        }
    }
}

} // namespace optionen_dialog_test

namespace options_dialog_damaged_test {

// A store written by hand or damaged: every page shows the nearest value it
// offers, and OK makes that the stored one.
TEST(OptionenDialogTest, DamagedValuesShowAsTheNearestValidOnesAndOkStoresThem)
{
    TOptionsRig rig;
    const struct {
        // Stored is the damaged value put in and Kept the one expected after OK. An undo depth of
        // 999 comes down to 36, and one of -4 goes up to 1.
        int32_t Id;
        int32_t Stored;
        int32_t Kept;
    } cases[] = {
        {Setting::UndoDepth.Id, 999, 36},
        {Setting::UndoDepth.Id, -4, 1},
        {Setting::AutoSaveMinutesIndex.Id, 99, 15},
        {Setting::RecentPathLimit.Id, 5, 40},
        {Setting::TrackYFirst.Id, 9999, 500},
        {Setting::TrackYFirst.Id, -20, 0},
        {Setting::PartAreaController.Id, 300, 255},
        {Setting::GuitarSymbolSize.Id, 0, 4},
        {Setting::KaraokeViewFontSize.Id, 6000, 360},
        {Setting::KaraokeViewFontSize.Id, -12, 6},
    };
    for (const auto& c : cases) {
        // Set before the dialog is made, so that the dialog starts out with the damaged value.
        ProgramSettings->SetInteger(c.Id, c.Stored);
        TOptionenDialog dlg;
        // Visits every node, so whichever page owns the setting is filled from the damaged value
        // and then stored with what its control made of it.
        for (QTreeWidgetItemIterator it(dlg.TreeView); *it; ++it)
            dlg.SelectPage((*it)->data(0, Qt::UserRole).toInt());
        dlg.CommitChanges();
        // None of the expected values is -1, so a setting missing from the store fails too.
        EXPECT_EQ(ProgramSettings->GetInteger(c.Id, -1), c.Kept) << c.Id << " stored as " << c.Stored;
    }
}

} // namespace options_dialog_damaged_test
