// The score options dialog: its pages in order, the store-on-switch rules,
// OK, Cancel, Escape and the close box, and the layout-set menu.
#include "FixtureNames.h"
#include "ScoreOptionsRig.h"

#include "controls/C2_Containers.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scoreeditor/ui/TScoreOption_Arrange_Frame.h"
#include "scoreeditor/ui/TScoreOption_Noten_Frame.h"
#include "scoreeditor/ui/TScoreOption_Page_Frame.h"
#include "scoreeditor/ui/TScoreOption_Schriften_Frame.h"
#include "scoreeditor/ui/TScoreOption_Spur_Frame.h"
#include "scoreeditor/ui/TScoreOption_Titel_Frame.h"
#include "scoreeditor/ui/TScoreOption_Transp_Frame.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scorelayout/LayoutIni.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace score_options_dialog_test {

namespace {

// The members are built in this order and destroyed in reverse, so the dialog goes first, while
// the song, the layout and the settings it was loaded with still exist. The dialog is shown
// without exec: visibility checks on its pages need a visible parent.
struct TDialogRig {
    TDialogRig() : Dialog()
    {
        // Opens on the arrangement page for the score view; the false would be true for the line
        // view. The index 0 and the layout pointer name the same layout.
        Dialog.LoadArrangement(&R.Song(), "Arrange", false, &R.Rig.Store, TScoreOptionsDlg::pgArrange, 0, R.Layout);
        Dialog.show();
    }
    TScopedProgramSettings Settings;
    TScoreOptionsRig R;
    TScoreOptionsDlg Dialog;
};

// Runs the dialog modally and lets the gesture end it.
int RunWith(TScoreOptionsDlg &dialog, const std::function<void()> &gesture)
{
    // A timer of 0 ms fires as soon as the event loop of exec runs, so the gesture meets a dialog
    // that is already modal. The gesture has to close the dialog, or exec does not return.
    QTimer::singleShot(0, &dialog, gesture);
    return dialog.exec();
}

} // namespace

TEST(ScoreOptionsDialog, SixPagesInOrderAndEachStoresWhenLeft)
{
    EnsureAppAndFonts();
    TDialogRig d;
    ASSERT_EQ(d.Dialog.PageListBox->count(), TScoreOptionsDlg::PageCount);
    EXPECT_EQ(d.Dialog.PageListBox->item(TScoreOptionsDlg::pgPage)->text(), ScoreOptions::Text(1467));
    EXPECT_TRUE(d.Dialog.ArrangeFrame->isVisible());
    // Changing the row is what switches pages: the page being left stores into the working copies,
    // then the new one is shown.
    d.Dialog.PageListBox->setCurrentRow(TScoreOptionsDlg::pgTitles);
    EXPECT_TRUE(d.Dialog.TitelFrame->isVisible());
    EXPECT_TRUE(d.Dialog.SchriftenFrame->isVisible()) << "the fonts sit below the titles";
    EXPECT_FALSE(d.Dialog.SchriftenFrame->FreeTextBox->isVisible());
    // Only the widget changes here. The text must reach the working copies through the page switch
    // that follows, without a click on OK.
    d.Dialog.TitelFrame->Titel_2_Edit->setText(QStringLiteral("Sub"));
    d.Dialog.PageListBox->setCurrentRow(TScoreOptionsDlg::pgPage);
    EXPECT_EQ(d.Dialog.Work().Section->Ti2, "Sub");
    EXPECT_FALSE(d.Dialog.TitelFrame->isVisible());
    EXPECT_TRUE(d.Dialog.PageFrame->isVisible());
    // 20.0 mm become 472 print units, about 23.6 to the millimetre. Leaving for the track page is
    // again what stores it.
    d.Dialog.PageFrame->Edit(TScoreOption_Page_Frame::eTop)->setText(QStringLiteral("20.0"));
    d.Dialog.PageListBox->setCurrentRow(TScoreOptionsDlg::pgTrack);
    EXPECT_EQ(d.Dialog.Work().Page.TM, 472);
    // The track page comes up with the first staff selected, so its fields have a staff to show.
    EXPECT_EQ(d.Dialog.SpurFrame->TrackListBox->currentRow(), 0);
    // The pictures are for looking at. The result of save is not checked, so a picture that cannot
    // be written does not fail the test.
    const QString dir = QStringLiteral(MV_BINARY_DIR "/scoreoptions_gallery");
    QDir().mkpath(dir);
    for (int page = 0; page < TScoreOptionsDlg::PageCount; ++page) {
        d.Dialog.PageListBox->setCurrentRow(page);
        d.Dialog.resize(1100, 760);
        ScoreOptions::Render(d.Dialog).save(dir + QStringLiteral("/dialog_page%1.png").arg(page));
    }
}

TEST(ScoreOptionsDialog, CancelEscapeAndTheCloseBoxChangeNothing)
{
    EnsureAppAndFonts();
    for (int way = 0; way < 3; ++way) {
        // A new rig for each way out, so that no edit from the round before can hide or cause a
        // change.
        TDialogRig d;
        // The address is kept as well as the title checked: a layout whose section was replaced by
        // an equal copy would count as changed.
        const TPrintSectionData *before = d.R.Layout->PrintSection.get();
        const int result = RunWith(d.Dialog, [&] {
            d.Dialog.PageListBox->setCurrentRow(TScoreOptionsDlg::pgTitles);
            d.Dialog.TitelFrame->Titel_1_Edit->setText(QStringLiteral("Changed"));
            if (way == 0)
                d.Dialog.CancelBtn->click();
            else if (way == 1) {
                // Sent straight to the dialog, so the result does not depend on which widget has
                // the focus. sendEvent returns after the event is handled and does not take
                // ownership, so the event may live on the stack.
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&d.Dialog, &escape);
            } else
                d.Dialog.close();
        });
        EXPECT_NE(result, QDialog::Accepted) << way;
        // Escape has a result code of its own; for the button and the close box it is enough that
        // the result is not Accepted.
        if (way == 1) {
            EXPECT_EQ(result, TScoreOptionsDlg::AbortResult);
        }
        EXPECT_EQ(d.R.Layout->PrintSection.get(), before);
        EXPECT_NE(d.R.Layout->PrintSection->Ti1, "Changed");
    }
}

TEST(ScoreOptionsDialog, OkStoresTheShownPageAndAppliesOnce)
{
    EnsureAppAndFonts();
    TDialogRig d;
    const int result = RunWith(d.Dialog, [&] {
        // The titles page is still the shown one when Return arrives. Its text can therefore get
        // into the copies only through OK and not through a page switch.
        d.Dialog.PageListBox->setCurrentRow(TScoreOptionsDlg::pgTitles);
        d.Dialog.TitelFrame->Titel_1_Edit->setText(QStringLiteral("Night"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&d.Dialog, &enter);
    });
    // Accepted alone is not the end of the path: the caller then hands the working copies to the
    // layout with ApplyToArrangement. A result other than 0 says that something changed, and the
    // name comes back as it was given to LoadArrangement.
    ASSERT_EQ(result, QDialog::Accepted);
    std::string name;
    bool tracks = false;
    EXPECT_NE(d.Dialog.ApplyToArrangement(name, tracks), 0);
    EXPECT_EQ(d.R.Layout->PrintSection->Ti1, "Night");
    EXPECT_EQ(name, "Arrange");
}

// Every page of the dialog shown and left, then OK, on each layout of the
// shared test songs, for the score view and for the line view: nothing
// changes, so there is nothing to apply (no undo step follows).
TEST(ScoreOptionsDialog, EveryPageShownAndConfirmedChangesNoLayoutOfTheTestSongs)
{
    EnsureAppAndFonts();
    TScopedProgramSettings settings;
    for (const char *file : {fixtures::LayoutsTsn, fixtures::Pages100Tsn}) {
        // Declared outside the loops over layouts and views, so the song outlives the dialogs that
        // work on it.
        std::unique_ptr<TTapeSong> song;
        ASSERT_TRUE(LoadSongFile(fixtures::FixturePath(file), song, false)) << file;
        const TRegisterCollection &layouts = *ArrangeListOf(*song);
        // Without a layout the loop below would check nothing and the test would pass empty.
        ASSERT_GE(layouts.Count(), 1);
        for (int index = 0; index < layouts.Count(); ++index)
            for (bool lineScore : {false, true}) {
                // Adds song, layout and view to any failure in this round, since the checks below
                // do not name them.
                SCOPED_TRACE(std::string(file) + " layout " + std::to_string(index) + (lineScore ? " line" : ""));
                TScoreOptionsDlg dialog;
                dialog.LoadArrangement(song.get(), "Arrange", lineScore, &settings.Store(),
                                       TScoreOptionsDlg::pgArrange, index, layouts.LayoutAt(index));
                dialog.show();
                // Showing a page fills its fields and leaving it stores them. A page that does not
                // give back exactly what it loaded would turn up as a change below.
                for (int page = 0; page < TScoreOptionsDlg::PageCount; ++page)
                    dialog.PageListBox->setCurrentRow(page);
                // The last page of the loop has only been shown so far; going back to the first
                // one makes it store as well.
                dialog.PageListBox->setCurrentRow(TScoreOptionsDlg::pgArrange);
                std::string name;
                bool tracksChanged = false;
                // 0 means that no difference was found between the working copies and the layout.
                EXPECT_EQ(dialog.ApplyToArrangement(name, tracksChanged), 0);
                EXPECT_FALSE(tracksChanged);
                // The key in the working copies must also still be the song's own after the round
                // through the pages.
                EXPECT_EQ(dialog.Work().SongKey, song->TuneList->GetSongKey());
            }
    }
}

TEST(ScoreOptionsDialog, OkWithoutStavesIsRefused)
{
    EnsureAppAndFonts();
    TDialogRig d;
    // Takes the first staff away until none is left. The loop ends because StaffCount falls with
    // each entry removed from the list.
    while (d.Dialog.Work().StaffCount() > 0)
        d.Dialog.Work().Section->PrintTrackList->DeleteAndFree(0);
    int asked = 0;
    // Stands in for the message box, which would otherwise wait for a user. It checks caption and
    // text, counts the call and answers 1.
    d.Dialog.Ask = [&](int caption, const QString &text, int) {
        EXPECT_EQ(caption, 12150);
        EXPECT_EQ(text, ScoreOptions::Text(12227));
        return ++asked, 1;
    };
    d.Dialog.OkBtn->click();
    // One click, one message: the refusal must not be repeated by a second path through OK.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(d.Dialog.isVisible()) << "the dialog stays open";
}

TEST(ScoreOptionsDialog, TheSaveMenuWritesRenamesAndDeletesLayoutSets)
{
    EnsureAppAndFonts();
    // The folder is deleted with this object. It is declared before the rig, so the dialog is gone
    // by then.
    QTemporaryDir folder;
    TDialogRig d;
    // Set before the first menu is built, so that listing and writing sets work on the temporary
    // folder.
    d.Dialog.LayoutSetFile = (folder.path() + QStringLiteral("/Layout.ini")).toStdString();
    WriteStandardLayoutSet(d.Dialog.LayoutSetFile, d.R.Rig.Store);
    // AskName answers with the last entry, so pushing another name changes what the next question
    // for a name returns.
    std::vector<QString> names{QStringLiteral("Big print")};
    d.Dialog.AskName = [&](int, QString &name) {
        name = names.back();
        return true;
    };
    // Collects the caption of each question asked during the whole test, to be compared at the
    // end.
    std::vector<int> answers;
    d.Dialog.Ask = [&](int caption, const QString &, int) {
        answers.push_back(caption);
        return 1;
    };
    // Looked up by object name, so the wording and language of the menu do not matter.
    auto find = [](QMenu *menu, const QString &name) {
        return menu->findChild<QAction *>(name) ? menu->findChild<QAction *>(name) : nullptr;
    };
    QMenu *menu = d.Dialog.BuildSaveMenu();
    find(menu, QStringLiteral("NewSave_LayoutMenu"))->trigger();
    // Reads the set names from disk on each call. The checks therefore see what was written and
    // not what the dialog remembers.
    auto setNames = [&] {
        std::vector<std::string> names;
        ListLayoutSetNames(d.Dialog.LayoutSetFile, names);
        return names;
    };
    std::vector<std::string> sets = setNames();
    // The new set stands after the standard one. The size is asserted because index 1 is read
    // next.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1], "Big print");

    // Built anew, since the first menu dates from before the new set. Rename and delete each have
    // one entry per set, in the order of the names.
    menu = d.Dialog.BuildSaveMenu();
    QMenu *rename = menu->findChild<QMenu *>(QStringLiteral("Rename_LayoutMenu"));
    QMenu *remove = menu->findChild<QMenu *>(QStringLiteral("Delete_LayoutMenu"));
    ASSERT_EQ(rename->actions().size(), 2);
    EXPECT_FALSE(rename->actions()[0]->isEnabled()) << "the standard set keeps its name";
    EXPECT_FALSE(remove->actions()[0]->isEnabled());
    // From here on the rename is answered with this name.
    names.push_back(QStringLiteral("Large"));
    rename->actions()[1]->trigger();
    sets = setNames();
    EXPECT_EQ(sets[1], "Large");
    // This entry was built before the rename and is triggered without a new menu. It must still
    // remove the set that now has the other name.
    remove->actions()[1]->trigger();
    EXPECT_EQ(setNames().size(), 1u);
    // Creating, renaming and deleting together asked exactly one question through Ask.
    EXPECT_EQ(answers, (std::vector<int>{12152}));
}

TEST(ScoreOptionsDialog, LineScoreModeHidesThePageLayoutControls)
{
    EnsureAppAndFonts();
    TScopedProgramSettings settings;
    TScoreOptionsRig r;
    TScoreOptionsDlg dialog;
    // Line view, no settings store, and opened on the notes page, which is why that page can be
    // checked at once without choosing a row.
    dialog.LoadArrangement(&r.Song(), "Arrange", true, nullptr, TScoreOptionsDlg::pgNotes, 0, r.Layout);
    dialog.show();
    EXPECT_TRUE(dialog.NotenFrame->isVisible());
    // Bars per line is hidden here, while the map button on the transposition page stays in place
    // and is only disabled.
    EXPECT_FALSE(dialog.NotenFrame->BarPerLinie->isVisible());
    dialog.PageListBox->setCurrentRow(TScoreOptionsDlg::pgTransp);
    EXPECT_FALSE(dialog.TranspFrame->NotenMapBtn->isEnabled());
    dialog.resize(1100, 760);
    const QString dir = QStringLiteral(MV_BINARY_DIR "/scoreoptions_gallery");
    QDir().mkpath(dir);
    // Walking through the pages also shows that each can be opened in line view without a settings
    // store.
    for (int page = 0; page < TScoreOptionsDlg::PageCount; ++page) {
        dialog.PageListBox->setCurrentRow(page);
        ScoreOptions::Render(dialog).save(dir + QStringLiteral("/linescore_page%1.png").arg(page));
    }
}

} // namespace score_options_dialog_test
