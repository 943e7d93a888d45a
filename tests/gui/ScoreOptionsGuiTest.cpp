// A new user (no layout sets yet) makes a second score layout of a song:
// Notation > New score layout... opens the score options dialog; Cancel
// changes nothing, two staves and a title with OK show the new layout.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "base/TConfigFile.h"
#include "controls/QOR_WinCtrl.h"
#include "scoreeditor/ui/TScoreOption_Arrange_Frame.h"
#include "scoreeditor/ui/TScoreOption_Titel_Frame.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

// Two tracks; the song's layout shows only the first.
void WriteSong(const QString &path)
{
    TSongBuilder b(96, 16);
    for (int t = 2; t <= 3; ++t) {
        b.Track(t, t == 2 ? "Flute" : "Bass");
        for (int32_t bar = 1; bar <= 16; ++bar)
            for (int q = 0; q < 4; ++q)
                b.Note(b.BarTick(bar) + q * b.Quarter(), b.Quarter(), uint8_t(t == 2 ? 72 + q : 40 + q));
    }
    TConfigFile store("unused", 1);
    auto layout = b.Layout(store);
    layout->PrintSection->PrintTrackList->DeleteAndFree(1);
    EnsureArrangeList(b.Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    b.Song().ViewState.OpenView = 2;
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
}

QStringList LayoutNames(TMV &w)
{
    QStringList out;
    for (QAction *a : w.LayoutItems())
        out << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    return out;
}

} // namespace

TEST_F(TGuiTest, NewScoreLayoutFromTheNotationMenu)
{
    const QString path = UserFile(QStringLiteral("Duo.tsn"));
    WriteSong(path);
    OpenWithFileMenu(path);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    if (SongWindow()->HasScoreView())
        Trigger(QStringLiteral("ShowTapeBttn"));
    Trigger(QStringLiteral("ShowScoreButton"));
    auto *view = WaitForWidget<TScorePageView>(QStringLiteral("ScorePageView"));
    ASSERT_NE(view, nullptr);
    TTapeSong *song = SongWindow()->Song();
    ASSERT_NE(song, nullptr);
    ASSERT_EQ(ArrangeListOf(*song)->Count(), 1);
    // Without layout sets the item itself opens the dialog; with them its
    // sub-menu offers a set to start from.
    auto newLayout = [this] {
        QAction *item = Window().MenuItem(QStringLiteral("NeuePartiturMenu"));
        ASSERT_TRUE(item->isEnabled());
        if (item->menu() && !item->menu()->actions().isEmpty())
            item->menu()->actions().first()->trigger();
        else
            item->trigger();
    };

    // Cancel: nothing changes.
    AnswerNextDialog([](QWidget *d) {
        auto *dlg = qobject_cast<TScoreOptionsDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->ArrangeFrame->AlleSpurenListe->setCurrentRow(0);
        dlg->ArrangeFrame->AlleSpurenListeClick();
        dlg->ArrangeFrame->InsertTrackBttn->click();
        dlg->CancelBtn->click();
    });
    newLayout();
    EXPECT_EQ(ArrangeListOf(*song)->Count(), 1);
    EXPECT_EQ(LayoutNames(Window()), (QStringList{"Arrange*"}));

    // Two staves and a title.
    AnswerNextDialog([](QWidget *d) {
        auto *dlg = qobject_cast<TScoreOptionsDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        TScoreOption_Arrange_Frame &staves = *dlg->ArrangeFrame;
        staves.AlleSpurenListe->setCurrentRow(0);
        staves.AlleSpurenListeClick();
        staves.InsertTrackBttn->click();
        staves.InsertTrackBttn->click(); // the selection moved to the next track
        EXPECT_EQ(staves.ArrangeSpurListe->count(), 2);
        staves.PartiturNameEdit->setText(QStringLiteral("Duo"));
        dlg->PageListBox->setCurrentRow(TScoreOptionsDlg::pgTitles);
        dlg->TitelFrame->Titel_1_Edit->setText(QStringLiteral("Morning Song"));
        dlg->OkBtn->click();
    });
    newLayout();
    ASSERT_EQ(ArrangeListOf(*song)->Count(), 2);
    const TScoreData *made = ArrangeListOf(*song)->LayoutAt(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->PrintSection->PrintTrackList->Count(), 2);
    EXPECT_EQ(made->PrintSection->Ti1, "Morning Song");
    EXPECT_EQ(LayoutNames(Window()), (QStringList{"Arrange", "Duo*"}));
    EXPECT_EQ(SongWindow()->GetLayoutIndex(), 1);
    ASSERT_TRUE(WaitFor([&] { return view->PrintPageCount() >= 1; }));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("NewScoreLayout")).isEmpty());

    // The score popup's item opens the same dialog.
    AnswerNextDialog([](QWidget *d) {
        auto *dlg = qobject_cast<TScoreOptionsDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->CancelBtn->click();
    });
    Window().RebuildLayoutMenu();
    QAction *item = Window().MenuItem(QStringLiteral("neuerAuszugMenu"));
    ASSERT_TRUE(item->isEnabled());
    if (item->menu() && !item->menu()->actions().isEmpty())
        item->menu()->actions().first()->trigger();
    else
        item->trigger();
    EXPECT_EQ(ArrangeListOf(*song)->Count(), 2);
}
