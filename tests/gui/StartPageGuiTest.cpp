// The start page as a new user meets it: shown at a start without a file,
// a three-track song made with the wizard from its big New button, the page
// again once the last song closes, and a song opened through a favourite.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "base/ProgramFolders.h"
#include "base/StyleLinkFiles.h"
#include "controls/C2_BitmapBttn.h"
#include "controls/C2_PushButtons.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "shell/TAuswahlForm.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/TSongWizardDlg.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "songfiles/SongFile.h"
#include "songfiles/TLayout.h"
#include "songfiles/TTapeSongList.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace start_page_gui_test {

namespace {

int TemplateTracks(TSongForm* song)
{
    int used = 0;
    for (int n = TemplateFirstSongTrack; n <= 64; ++n)
        used += !song->Song()->Track(n)->IsUnusedSlot();
    return used;
}

void ClickBigButton(TC2_BitmapBttn* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// A new user's first song: New, the wizard's pages as they come, Finish.
// The song opens in the score view at the top of its first page, its title
// and first line in sight (following the song position before the view had
// a size of its own scrolled them out of the window).
TEST_F(TGuiTest, ANewSongOfTheWizardsDefaultsOpensAtItsFirstLine)
{
    auto* page = WaitForWidget<TAuswahlForm>();
    ASSERT_NE(page, nullptr);
    AnswerNextDialog([](QWidget* dialog) {
        auto* wizard = qobject_cast<TSongWizardDlg*>(dialog);
        ASSERT_NE(wizard, nullptr);
        for (int i = 0; i < 3; ++i)
            ClickButton(wizard->NextBtn);
    });
    ClickBigButton(page->NeuBttn);
    ASSERT_NE(WaitForWidget<TSongForm>(), nullptr);
    auto* view = WaitForWidget<TScorePageView>(QStringLiteral("ScorePageView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible(); }));
    EXPECT_EQ(view->ScrollUnits(), QPoint(0, 0));
}

TEST_F(TGuiTest, StartPageWizardAndFavourites)
{
    auto* page = WaitForWidget<TAuswahlForm>();
    ASSERT_NE(page, nullptr) << "a start without a file shows the start page";
    SaveScreenshot(QStringLiteral("StartPage.AtStart"));

    // New: the wizard with three instruments, through its pages to Finish.
    AnswerNextDialog([](QWidget* dialog) {
        auto* wizard = qobject_cast<TSongWizardDlg*>(dialog);
        ASSERT_NE(wizard, nullptr);
        ClickButton(wizard->AddInstrumentBtn);
        ClickButton(wizard->AddInstrumentBtn);
        ClickButton(wizard->NextBtn);
        ClickButton(wizard->NextBtn);
        ClickButton(wizard->NextBtn);
    });
    ClickBigButton(page->NeuBttn);
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(TemplateTracks(song), 3);
    EXPECT_EQ(Window().StartPage(), nullptr);

    // Closing the last song shows the start page again.
    if (song->Song()->Modified)
        AnswerNextDialog(PressNo());
    Trigger(QStringLiteral("Songschliessen"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));
    EXPECT_NE(WaitForWidget<TAuswahlForm>(), nullptr);

    // A favourite opens its song; the next start reads the favourites.
    const QString path = UserFile(QStringLiteral("Hymn.tsn"));
    {
        TSongBuilder b(96, 4);
        b.Track(2, "Choir");
        for (int q = 0; q < 16; ++q)
            b.Note(q * b.Quarter(), b.Quarter(), uint8_t(60 + q % 5));
        b.Song().SongName = path.toStdString();
        SaveSongFile(path.toStdString(), b.Song());
    }
    TStyleLinkList favourites;
    favourites.Add(TStyleDir::Link("Other", UserFile(QStringLiteral("missing.tsn")).toStdString()));
    favourites.AddNew<TStyleDir>("Church")->AddNew<TStyleFile>("Hymn", path.toStdString());
    SaveFavourites(DocumentsFolder, favourites);
    RestartProgram();
    QMenu* menu = Window().Menu(QStringLiteral("FavoritenMenu"));
    QAction* hymn = nullptr;
    for (QAction* a : menu->actions())
        if (QMenu* group = a->menu())
            for (QAction* item : group->actions())
                if (item->text() == QLatin1String("Hymn"))
                    hymn = item;
    ASSERT_NE(hymn, nullptr);
    hymn->trigger();
    song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(QString::fromStdString(song->Song()->SongName), path);
    EXPECT_TRUE(Window().windowTitle().contains(QStringLiteral("Hymn")));
}

} // namespace

} // namespace start_page_gui_test
