// A new user (no layout sets yet) makes a second score layout of a song:
// Notation > New score layout... opens the score options dialog; Cancel
// changes nothing, two staves and a title with OK show the new layout.
#include "GuiDriver.h"
#include "ListRowDrag.h"
#include "ScorePagePixels.h"

#include "../common/SongBuilder.h"
#include "base/TConfigFile.h"
#include "controls/QOR_WinCtrl.h"
#include "scoreeditor/ui/TScoreOption_Arrange_Frame.h"
#include "scoreeditor/ui/TScoreOption_Page_Frame.h"
#include "scoreeditor/ui/TScoreOption_Titel_Frame.h"
#include "scoreeditor/ui/TScoreOptionsDlg.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"

#include "controls/qor_scl.h"

#include "base/CheckedMath.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QDir>
#include <QTest>
#include <QLineEdit>
#include <QLocale>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace score_options_gui_test {

namespace {

// Two tracks; the song's layout shows only the first.
void WriteSong(const QString &path, int32_t bars = 16)
{
    TSongBuilder b(96, bars);
    for (int t = 2; t <= 3; ++t) {
        b.Track(t, t == 2 ? "Flute" : "Bass");
        for (int32_t bar = 1; bar <= bars; ++bar)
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

// The page setup's left margin five millimetres wider, typed over the
// shown number; the margin's growth in print units.
int32_t WidenLeftMargin(TScoreOptionsDlg &dlg)
{
    dlg.PageListBox->setCurrentRow(TScoreOptionsDlg::pgPage);
    TScoreOption_Page_Frame &margins = *dlg.PageFrame;
    QLineEdit &left = *margins.Edit(TScoreOption_Page_Frame::eLeft);
    const int32_t before = margins.Units(TScoreOption_Page_Frame::eLeft);
    const double mm = QLocale(QLocale::German).toDouble(left.text());
    left.selectAll();
    QTest::keyClicks(&left, QLocale(QLocale::German).toString(mm + 5));
    return margins.Units(TScoreOption_Page_Frame::eLeft) - before;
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
    TScorePageView *view = OpenInScoreView(path);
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

// Notation > Score settings opens the dialog on the shown layout: a pan set
// with the mouse reaches the track, a track that no layout shows and that
// is marked for deletion goes, and Edit > Undo brings it back.
TEST_F(TGuiTest, ScoreSettingsFromTheNotationMenuReachTheTracks)
{
    const QString path = UserFile(QStringLiteral("Duo.tsn"));
    WriteSong(path);
    TScorePageView *view = OpenInScoreView(path);
    ASSERT_NE(view, nullptr);
    TTapeSong *song = SongWindow()->Song();
    ASSERT_NE(song, nullptr);
    constexpr int PanController = 10;

    int pan = -1;
    AnswerNextDialog([&](QWidget *d) {
        auto *dlg = qobject_cast<TScoreOptionsDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->PageIndex(), TScoreOptionsDlg::pgArrange);
        TScoreOption_Arrange_Frame &page = *dlg->ArrangeFrame;
        // The flute: a pan from the slider.
        page.AlleSpurenListe->setCurrentRow(0);
        page.AlleSpurenListeClick();
        TScrollComponent *slider = page.Sliders[1];
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, slider->height() / 2));
        pan = slider->GetValue();
        // The bass, shown by no layout, marked for deletion.
        page.AlleSpurenListe->setCurrentRow(1);
        page.AlleSpurenListeClick();
        ASSERT_TRUE(page.DelInstrBtn->isEnabled());
        page.DelInstrBtn->click();
        QDir().mkpath(QStringLiteral(MV_BINARY_DIR "/gui_screenshots"));
        dlg->grab().save(QStringLiteral(MV_BINARY_DIR "/gui_screenshots/ScoreSettingsMarkedTrack.png"));
        // And a new title, so that the layout takes the edited copies.
        dlg->PageListBox->setCurrentRow(TScoreOptionsDlg::pgTitles);
        dlg->TitelFrame->Titel_1_Edit->setText(QStringLiteral("Evening Song"));
        dlg->OkBtn->click();
    });
    QAction *item = Window().MenuItem(QStringLiteral("Einstellungen"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_GE(pan, 0);
    EXPECT_EQ(song->Track(2)->GetControllerInfoAtTick(PanController, -1).Value, pan);
    EXPECT_TRUE(song->Track(3)->IsUnusedSlot()) << "the marked track is deleted";
    EXPECT_EQ(song->Track(2)->TrackName, "Flute");
    const TPrintSectionData &section = *ArrangeListOf(*song)->LayoutAt(0)->PrintSection;
    EXPECT_EQ(section.Ti1, "Evening Song");
    // The song's layout had no title and a low header: the title gets room.
    EXPECT_GE(section.FirstHH, section.FirstHeaderRoom());
    ASSERT_TRUE(WaitFor([&] { return view->PrintPageCount() >= 1; }));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreSettingsApplied")).isEmpty());

    // The dialog's changes are one step: one undo takes the title back with
    // the tracks.
    const int steps = song->Undo->UndoList.Count();
    Window().MenuItem(QStringLiteral("UndoMenu"))->trigger();
    EXPECT_EQ(song->Undo->UndoList.Count(), steps - 1);
    EXPECT_FALSE(song->Track(3)->IsUnusedSlot()) << "undo brings the track back";
    EXPECT_EQ(song->Track(3)->TrackName, "Bass");
    EXPECT_EQ(song->Track(2)->GetControllerInfoAtTick(PanController, -1).Value, 255);
    EXPECT_NE(ArrangeListOf(*song)->LayoutAt(0)->PrintSection->Ti1, "Evening Song") << "and the title";
    ASSERT_TRUE(WaitFor([&] { return view->PrintPageCount() >= 1; }));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreSettingsUndone")).isEmpty());
    Window().MenuItem(QStringLiteral("RedoMenu"))->trigger();
    EXPECT_EQ(ArrangeListOf(*song)->LayoutAt(0)->PrintSection->Ti1, "Evening Song") << "redo gives it again";
    EXPECT_TRUE(song->Track(3)->IsUnusedSlot());
}

namespace {} // namespace

// OK in the score settings on the second page of a long song: the marks
// made before are gone (they pointed into the layout the dialog replaced),
// the second page stays shown where it was scrolled to, and its lines
// stand where the wider left margin set in the dialog puts them.
TEST_F(TGuiTest, ScoreSettingsKeepTheShownPageAndDropTheMarks)
{
    constexpr int32_t Bars = 800; // a staff of 13 bars a line: two pages and more
    const QString path = UserFile(QStringLiteral("Long.tsn"));
    WriteSong(path, Bars);
    TScorePageView *view = OpenInScoreView(path);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 2; }));
    view->ShowPageIndex(1);
    ASSERT_EQ(view->PageIndex(), 1);
    const TPageObject &page = *view->Core()->ScoreData()->CurrentPage;
    ASSERT_TRUE(page.Lines && !page.Lines->Empty());
    MarkTheFirstLine(*view);
    ASSERT_TRUE(view->MarkedObjects().HasMarks());
    const int32_t lineLeft = page.Lines->First()->Left;
    view->MouseWheel(-120, {});
    const int32_t scrolled = view->ScrollUnits().y();
    ASSERT_GT(scrolled, 0);

    int32_t widerBy = 0;
    AnswerNextDialog([&widerBy](QWidget *d) {
        auto *dlg = qobject_cast<TScoreOptionsDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->PageListBox->setCurrentRow(TScoreOptionsDlg::pgTitles);
        dlg->TitelFrame->Titel_1_Edit->setText(QStringLiteral("Long Song"));
        widerBy = WidenLeftMargin(*dlg);
        dlg->OkBtn->click();
    });
    Window().MenuItem(QStringLiteral("Einstellungen"))->trigger();
    TTapeSong *song = SongWindow()->Song();
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(ArrangeListOf(*song)->LayoutAt(0)->PrintSection->Ti1, "Long Song");
    EXPECT_FALSE(view->MarkedObjects().HasMarks());
    EXPECT_EQ(view->PageIndex(), 1);
    EXPECT_EQ(view->ScrollUnits().y(), scrolled);
    const TPageObject *shown = view->Core()->ScoreData()->CurrentPage;
    ASSERT_TRUE(shown && shown->Lines && !shown->Lines->Empty());
    EXPECT_GT(widerBy, 0);
    EXPECT_EQ(shown->Lines->First()->Left, lineLeft + widerBy);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreSettingsKeptPage")).isEmpty());
}

namespace {

// Four tracks, each a staff of the song's layout in track order.
void WriteQuartet(const QString &path)
{
    TSongBuilder b(96, 8);
    const char *names[] = {"Violin", "Viola", "Cello", "Bass"};
    for (int t = 2; t <= 5; ++t) {
        b.Track(t, names[t - 2]);
        for (int32_t bar = 1; bar <= 8; ++bar)
            b.Note(b.BarTick(bar), 4 * b.Quarter(), uint8_t(84 - 10 * t));
    }
    TConfigFile store("unused", 1);
    EnsureArrangeList(b.Song()).Add(std::make_unique<TRegisterObject>("Arrange", b.Layout(store), rtScoreLayout));
    b.Song().ViewState.OpenView = 2;
    SaveSongFile(path.toStdString(), b.Song());
}

std::vector<int> StaffTracks(const TScoreData &layout)
{
    std::vector<int> tracks;
    for (const auto &staff : *layout.PrintSection->PrintTrackList)
        tracks.push_back(staff->TrackNr);
    return tracks;
}

} // namespace

// Notation > Score settings: the first staff dragged in the staff list to
// the third row lands there in one move, the rows between move up one
// each; the name typed then names the staff dragged; OK shows the staves
// in the new order.
TEST_F(TGuiTest, StavesAreReorderedByDraggingThemInTheScoreSettings)
{
    const QString path = UserFile(QStringLiteral("Quartet.tsn"));
    WriteQuartet(path);
    TScorePageView *view = OpenInScoreView(path);
    ASSERT_NE(view, nullptr);
    TTapeSong *song = SongWindow()->Song();
    ASSERT_NE(song, nullptr);
    const TScoreData &layout = *ArrangeListOf(*song)->LayoutAt(0);
    ASSERT_EQ(StaffTracks(layout), (std::vector<int>{2, 3, 4, 5}));

    std::vector<int> shownWhileOpen;
    QString nameShown;
    AnswerNextDialog([&](QWidget *d) {
        auto *dlg = qobject_cast<TScoreOptionsDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        TScoreOption_Arrange_Frame &page = *dlg->ArrangeFrame;
        QListWidget &list = *page.ArrangeSpurListe;
        // Press on the violin, hold it, and drag it down over the viola to
        // the cello's row.
        HoldAndDrag(list, RowCentre(list, 0), RowCentre(list, 2));
        EXPECT_EQ(list.currentRow(), 2);
        nameShown = page.NameEdit->text();
        // A new name goes to the staff the fields show.
        page.NameEdit->selectAll();
        QTest::keyClicks(page.NameEdit, QStringLiteral("First violin"));
        dlg->OkBtn->click();
    });
    QAction *item = Window().MenuItem(QStringLiteral("Einstellungen"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(StaffTracks(layout), (std::vector<int>{3, 4, 2, 5})) << "one drag is one move";
    EXPECT_EQ(nameShown, QStringLiteral("Violin")) << "the fields show the staff dragged";
    EXPECT_EQ(layout.PrintSection->PrintTrackList->Items(2)->TrackTitle, "First violin");
    EXPECT_EQ(layout.PrintSection->PrintTrackList->Items(0)->TrackTitle, "Viola");
    ASSERT_TRUE(WaitFor([&] { return view->PrintPageCount() >= 1; }));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("StavesReordered")).isEmpty());
}

// Drags that move nothing: the only staff of a layout dragged down past
// the end of the list and out of it, a staff dragged about its own row,
// and one dragged out of the list sideways. The order stays, the name edit
// still names the staff the row shows, and OK after them (with a name typed
// and typed back) makes no undo step and leaves the song unmodified.
TEST_F(TGuiTest, StaffDragsThatMoveNothingLeaveTheSongUnmodified)
{
    struct Case {
        const char *what;
        bool quartet;
        int row;
        QPoint offset; // from the row's centre to where the button is let go
    };
    const Case cases[] = {
        {"the only staff, past the end of the list and out of it", false, 0, {0, 400}},
        {"a staff about its own row", true, 1, {30, 3}},
        {"a staff out of the list sideways", true, 1, {-600, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = UserFile(QStringLiteral("Unmoved.tsn"));
        c.quartet ? WriteQuartet(path) : WriteSong(path);
        TScorePageView *view = OpenInScoreView(path);
        ASSERT_NE(view, nullptr);
        TTapeSong *song = SongWindow()->Song();
        ASSERT_NE(song, nullptr);
        const TScoreData &layout = *ArrangeListOf(*song)->LayoutAt(0);
        const std::vector<int> order = StaffTracks(layout);
        const std::string title = layout.PrintSection->PrintTrackList->Items(c.row)->TrackTitle;
        const int steps = song->Undo->UndoList.Count();
        ASSERT_FALSE(song->Modified);

        std::vector<int> shownRows;
        int rowAfter = -1;
        QString nameShown;
        std::string typedReached;
        AnswerNextDialog([&](QWidget *d) {
            auto *dlg = qobject_cast<TScoreOptionsDlg *>(d);
            ASSERT_NE(dlg, nullptr);
            TScoreOption_Arrange_Frame &page = *dlg->ArrangeFrame;
            QListWidget &list = *page.ArrangeSpurListe;
            const QPoint from = RowCentre(list, c.row);
            HoldAndDrag(list, from, from + c.offset);
            for (int i = 0; i < list.count(); ++i)
                shownRows.push_back(dlg->Work().Staff(i) ? dlg->Work().Staff(i)->TrackNr : -1);
            rowAfter = list.currentRow();
            nameShown = page.NameEdit->text();
            auto type = [&](const QString &text) {
                page.NameEdit->setFocus();
                page.NameEdit->selectAll();
                QTest::keyClicks(page.NameEdit, text);
            };
            type(QStringLiteral("Soloist"));
            if (const TPrintTrackObject *staff = dlg->Work().Staff(rowAfter))
                typedReached = staff->TrackTitle;
            type(QString::fromStdString(title));
            dlg->OkBtn->click();
        });
        Window().MenuItem(QStringLiteral("Einstellungen"))->trigger();
        EXPECT_EQ(shownRows, order) << "the dialog's order";
        EXPECT_EQ(StaffTracks(*ArrangeListOf(*song)->LayoutAt(0)), order);
        EXPECT_EQ(rowAfter, c.row);
        EXPECT_EQ(nameShown.toStdString(), title) << "the name edit shows the staff of the row";
        EXPECT_EQ(typedReached, "Soloist") << "and a name typed goes to that staff";
        EXPECT_EQ(ArrangeListOf(*song)->LayoutAt(0)->PrintSection->PrintTrackList->Items(c.row)->TrackTitle, title);
        EXPECT_EQ(song->Undo->UndoList.Count(), steps) << "no undo step";
        EXPECT_FALSE(song->Modified);
        song->Modified = false; // closed without the save question either way
        Trigger(QStringLiteral("Songschliessen"));
        ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));
    }
}

// OK in the score settings with a wider margin on the second page of a long
// song, then the first line's notes marked with a rubber band and moved
// twice with the right arrow key: each step is drawn at once, as a fresh
// drawing of the page shows it.
TEST_F(TGuiTest, NudgesAfterTheScoreSettingsOkAreDrawnAtOnce)
{
    const QString path = UserFile(QStringLiteral("Long.tsn"));
    WriteSong(path, 800);
    TScorePageView *view = OpenInScoreView(path);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 2; }));
    view->ShowPageIndex(1);
    AnswerNextDialog([](QWidget *d) {
        auto *dlg = qobject_cast<TScoreOptionsDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        WidenLeftMargin(*dlg);
        dlg->OkBtn->click();
    });
    Window().MenuItem(QStringLiteral("Einstellungen"))->trigger();
    MarkTheFirstLine(*view);
    ASSERT_TRUE(view->MarkedObjects().HasMarks());
    view->setFocus();
    for (int step = 1; step <= 2; ++step) {
        const QImage before = view->grab().toImage();
        QTest::keyClick(view, Qt::Key_Right);
        const QImage shown = view->grab().toImage();
        view->RefreshView();
        EXPECT_NE(shown, before) << "step " << step << " is drawn";
        EXPECT_EQ(shown, view->grab().toImage()) << "step " << step << " is drawn as the page now stands";
    }
}

} // namespace score_options_gui_test
