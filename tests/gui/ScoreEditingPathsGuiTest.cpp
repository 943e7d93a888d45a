// Editing paths a new user takes in the score on real songs: a note placed
// where a melody has already ended (its track has no part there) in the
// page view and in the line view, each taken back by one undo; bars hidden
// from the bar menu and shown again at the marker the page draws for them,
// with a click and with the bar menu of a right click; the left tool
// window's select button and the tool a click uses; a section label set in
// the bar properties beside the staff's name; a layout of several staves
// split into one layout per staff from the score-layout menu.

#include "ScoreMenuClicks.h"
#include "GuiDriver.h"
#include "ScorePagePixels.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "controls/C2_ToolBttns.h"
#include "drawing/RecordingCanvas.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TBarOptionsDlg.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "shell/TScorePanel.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/TRegisterCollection.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace score_editing_paths_gui_test {

namespace {

using TBytes = std::vector<uint8_t>;

void Append(TBytes &to, const TBytes &bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

TBytes Chunk(const char *type, const TBytes &body)
{
    TBytes c(type, type + 4);
    const uint32_t n = uint32_t(body.size());
    Append(c, {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    Append(c, body);
    return c;
}

TBytes TrackName(const std::string &name)
{
    TBytes t = {0x00, 0xFF, 0x03, uint8_t(name.size())};
    Append(t, TBytes(name.begin(), name.end()));
    return t;
}

// count notes of the key, each `length` ticks long (a variable-length
// quantity given as its bytes), one after the other from tick 0.
TBytes Notes(uint8_t channel, uint8_t key, int count, const TBytes &length)
{
    TBytes t;
    for (int i = 0; i < count; ++i) {
        Append(t, {0x00, uint8_t(0x90 | channel), key, 100});
        Append(t, length);
        Append(t, {uint8_t(0x80 | channel), key, 64});
    }
    return t;
}

const TBytes EndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

// An accompaniment as a generator writes it, 96 ticks a quarter: the
// melody ("Lead") plays two bars of quarters, the bass eight bars of
// whole notes.
TBytes MelodyEndsEarly()
{
    TBytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 96};
    TBytes tempo = {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    Append(tempo, EndOfTrack);
    TBytes lead = TrackName("Lead");
    Append(lead, {0x00, 0xC0, 0});
    Append(lead, Notes(0, 72, 8, {0x60}));
    Append(lead, EndOfTrack);
    TBytes bass = TrackName("Bass");
    Append(bass, {0x00, 0xC1, 33});
    Append(bass, Notes(1, 36, 8, {0x83, 0x00}));
    Append(bass, EndOfTrack);
    Append(file, Chunk("MTrk", tempo));
    Append(file, Chunk("MTrk", lead));
    Append(file, Chunk("MTrk", bass));
    return file;
}

int TrackOfName(TTapeSong &song, const std::string &name)
{
    for (int t = 1; t <= TrackSlotCount; ++t)
        if (TTrackHeader *track = song.Track(t); track && track->TrackName == name)
            return t;
    return -1;
}

int NotesOf(TTapeSong &song, int track)
{
    int n = 0;
    for (const auto &part : *song.Track(track)->PartList)
        for (const TMidiCounter &c : *part->Notes)
            for (const TMidiMsg &m : c.Messages)
                n += (m.Status & 0xF0) == 0x90 && m.Data2 > 0 ? 1 : 0;
    return n;
}

// The middle of a song bar on the staff of the track, on the shown page
// (its middle line), scrolled into the view; none when the page does not
// show it.
std::optional<QPoint> PageBarOnStaff(TScorePageView &view, int track, int32_t songBar)
{
    const TPageObject *page = view.Core()->ScoreData()->CurrentPage;
    const TFieldCollection &fields = *view.Core()->ScoreData()->FieldList;
    const double zoom = view.NoteSizeZoom();
    for (const auto &line : *page->Lines)
        for (const auto &staff : line->Staves)
            for (const auto &bar : *line->BarInfos)
                if (staff->Track == track && fields.LayoutBarToSongBar(bar->BarNumber) == songBar) {
                    const int32_t x = line->Left + (bar->BarRect.Left + bar->BarRect.Right) / 2;
                    const int32_t y = staff->FirstLine + RoundHalfEven(40 * zoom);
                    const QRect shown = view.Viewport();
                    view.SetScroll(x - int32_t(shown.width() / 2 / view.Zoom()),
                                   y - int32_t(shown.height() / 2 / view.Zoom()));
                    const QPoint px = PixelOf(view, {x, y});
                    if (!shown.contains(px))
                        return std::nullopt;
                    return px;
                }
    return std::nullopt;
}

// The centre of the red marker drawn nearest to the pixel column.
std::optional<QPoint> RedMarkerNear(const QImage &image, int column)
{
    constexpr int MarkerMinWidth = 4;
    QRect best;
    int bestDistance = 1 << 30;
    // Red pixels gathered in columns of the marker's width.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c(image.pixel(x, y));
            if (c.red() < 200 || c.green() > 60 || c.blue() > 60)
                continue;
            QRect blob(x, y, 1, 1);
            // Grow over the red pixels that touch it.
            bool grown = true;
            while (grown) {
                grown = false;
                const QRect around = blob.adjusted(-1, -1, 1, 1) & image.rect();
                for (int yy = around.top(); yy <= around.bottom(); ++yy)
                    for (int xx = around.left(); xx <= around.right(); ++xx) {
                        const QColor d(image.pixel(xx, yy));
                        if (!blob.contains(xx, yy) && d.red() >= 200 && d.green() <= 60 && d.blue() <= 60) {
                            blob |= QRect(xx, yy, 1, 1);
                            grown = true;
                        }
                    }
            }
            // The song position's thin red line is no marker.
            const int distance = std::abs(blob.center().x() - column);
            if (blob.width() >= MarkerMinWidth && distance < bestDistance) {
                bestDistance = distance;
                best = blob;
            }
            y = blob.bottom();
        }
    if (best.isEmpty())
        return std::nullopt;
    return best.center();
}

} // namespace

// The melody's track has no part after bar 2: the note tool's click in bar
// 6 on its staff places the note and makes the part, and one undo takes
// both away; the same in the line view of the tape view.
TEST_F(TGuiTest, ANoteWhereTheMelodyEndedMakesItsPartInTheSameUndoStep)
{
    const QString mid = UserFile(QStringLiteral("Accompaniment.mid"));
    WriteTestFile(mid, MelodyEndsEarly());
    OpenWithFileMenu(mid, {StartMidiImport()});
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    TTapeSong &s = *song->Song();
    const int lead = TrackOfName(s, "Lead");
    ASSERT_GE(lead, 1);
    ASSERT_EQ(s.Track(lead)->PartAtBar(6), nullptr) << "the melody ends after bar 2";
    if (song->HasScoreView())
        Trigger(QStringLiteral("ShowTapeBttn"));
    Trigger(QStringLiteral("ShowScoreButton"));
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    TScorePageView *view = form->PageView();
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    constexpr int QuarterButton = 8;
    ClickButton(*form->Grid(pgNotes), QuarterButton);
    ASSERT_EQ(view->ScreenWorkMode(), swm_InsertMode);
    const std::optional<QPoint> at = PageBarOnStaff(*view, lead, 6);
    ASSERT_TRUE(at.has_value());
    const int notes = NotesOf(s, lead);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *at);
    EXPECT_NE(s.Track(lead)->PartAtBar(6), nullptr) << "the click made the part";
    EXPECT_EQ(NotesOf(s, lead), notes + 1) << "and placed the note in it";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("NoteWhereTheMelodyEnded")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return NotesOf(s, lead) == notes && !s.Track(lead)->PartAtBar(6); }))
        << "one undo takes note and part away";

    // The line view below the arrangement.
    Trigger(QStringLiteral("SequenzerMenu"));
    TTapeForm *tape = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (tape = song->TapeView()) && Arrangement(song); }));
    ClickButton(Arrangement(song)->ShowScoreBttn);
    TScoreEditorForm *window = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        auto *panel = dynamic_cast<TScorePanel *>(tape->ScorePanel());
        window = panel ? dynamic_cast<TScoreEditorForm *>(panel->Editor()) : nullptr;
        return window && window->LineView() && window->LineView()->Bound() && window->LineView()->Line();
    }));
    TLineEditor &line = *window->LineView();
    QScrollBar *bars = window->LineViewHorizontalBar();
    for (int i = 0; i < 8 && line.FirstShownBar() < 5; ++i)
        QTest::mouseClick(bars, Qt::LeftButton, Qt::NoModifier, QPoint(bars->width() - 5, bars->height() / 2));
    ASSERT_GE(line.FirstShownBar(), 5);
    ClickButton(*window->Grid(pgNotes), QuarterButton);
    QPoint spot(-1, -1);
    const TPageLineObject &shown = *line.Line();
    for (const auto &staff : shown.Staves)
        for (const auto &bar : *shown.BarInfos)
            if (staff->Track == lead && bar->BarNumber == 6) {
                const int sy = int(line.ScrollUnits().y() * line.Scale());
                spot = {int((bar->XStart + bar->TotalWidth / 2) * line.Scale()) + 1,
                        int((staff->FirstLine + 20) * line.Scale()) - sy + 1};
            }
    ASSERT_GE(spot.x(), 0);
    QTest::mouseClick(&line, Qt::LeftButton, Qt::NoModifier, spot);
    EXPECT_NE(s.Track(lead)->PartAtBar(6), nullptr) << "the line view's click made the part";
    EXPECT_EQ(NotesOf(s, lead), notes + 1);
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return NotesOf(s, lead) == notes && !s.Track(lead)->PartAtBar(6); }));
}

// Bars 5 to 8 hidden from the bar menu; their marker is found where the
// page shows it in red.  A click on it offers the hidden-bars menu, which
// shows them all again; hidden once more, the bar menu of a right click on
// the marker shows them with "show bars".
TEST_F(TGuiTest, TheMarkerOfHiddenBarsIsFoundWhereThePageDrawsIt)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    view->SetScroll(0, 0);
    TTapeSong &song = *SongWindow()->Song();
    TFieldCollection &fields = *view->Core()->ScoreData()->FieldList;
    const int32_t shown = fields.TotalBarCount();
    ASSERT_GE(shown, 9);

    auto hide = [&] {
        const std::optional<QPoint> five = EmptyPlaceInBar(*view, song, 5);
        ASSERT_TRUE(five);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *five);
        // The click moved the song position, which the page may follow:
        // the next bar is found where the page shows it now.
        QApplication::processEvents();
        const std::optional<QPoint> eight = EmptyPlaceInBar(*view, song, 8);
        ASSERT_TRUE(eight);
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, *eight);
        const std::optional<QPoint> menuAt = EmptyPlaceInBar(*view, song, 5);
        ASSERT_TRUE(menuAt);
        RightClick(view, *menuAt);
        ChooseFrom(*form->BarMenu(), "Takteausblenden");
        ASSERT_EQ(fields.TotalBarCount(), shown - 4);
    };
    auto marker = [&] {
        // Where bar 9 now follows bar 4: the line holding it scrolled into
        // the view.
        int32_t top = 0;
        for (const auto &line : *view->Core()->ScoreData()->CurrentPage->Lines)
            for (const auto &bar : *line->BarInfos)
                if (bar->BarNumber == 5)
                    top = line->Top;
        view->SetScroll(0, std::max(0, top - 40));
        QApplication::processEvents();
        const QImage page = view->grab().toImage();
        page.save(QStringLiteral(MV_BINARY_DIR "/gui_hidden_bars_marker.png"));
        std::optional<QPoint> column = EmptyPlaceInBar(*view, song, 5);
        return column ? RedMarkerNear(page, column->x()) : std::nullopt;
    };

    hide();
    std::optional<QPoint> red = marker();
    ASSERT_TRUE(red.has_value()) << "the page shows the marker";
    const int selected = view->SelectedBars().GetCount();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *red);
    EXPECT_EQ(view->SelectedBars().GetCount(), selected) << "the click on the marker selects no bar";
    ChooseFrom(*form->HiddenBarsMenu(), "HidePickShowAllBars");
    EXPECT_EQ(fields.TotalBarCount(), shown);

    hide();
    red = marker();
    ASSERT_TRUE(red.has_value());
    RightClick(view, *red);
    QMenu &menu = *form->BarMenu();
    ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }));
    EXPECT_FALSE(menu.findChild<QAction *>(QStringLiteral("Takteausblenden"))->isEnabled());
    ChooseFrom(menu, "Takteeinblenden");
    EXPECT_EQ(fields.TotalBarCount(), shown);
}

// With the note tool chosen, the select button pressed and then the
// bellows key: the left tool window no longer shows select mode, and a
// click on a staff does what the window shows.
TEST_F(TGuiTest, TheToolWindowShowsTheToolAClickUses)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    constexpr int EighthButton = 11;
    ClickButton(*form->Grid(pgNotes), EighthButton);
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    TC2_MultiToolBttn &modes = *form->LeftTool()->ScoreEditorTool;
    ASSERT_EQ(modes.GetCheckedBttn(), 1);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z);
    EXPECT_EQ(modes.GetCheckedBttn() == 1, view->ScreenWorkMode() == swm_SelectMode)
        << "mode " << int(view->ScreenWorkMode()) << ", select button " << modes.GetCheckedBttn();
    // Select shown again: a click on an empty place of a staff places nothing.
    ClickButton(modes, 1);
    ASSERT_EQ(view->ScreenWorkMode(), swm_SelectMode);
    TTapeSong &song = *SongWindow()->Song();
    const std::optional<QPoint> empty = EmptyPlaceInBar(*view, song, 2);
    ASSERT_TRUE(empty.has_value());
    const std::string undo = song.Undo->UndoCaptionTail();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *empty);
    EXPECT_EQ(song.Undo->UndoCaptionTail(), undo) << "nothing placed";
    EXPECT_EQ(view->ScreenSubSelectMode(), ssm_Bars) << "the click selected the bar";

    // Ctrl+Z and Ctrl+Y undo and redo a placed note as the Edit menu does,
    // and the select tool shown stays the tool a click uses.
    constexpr int QuarterButton = 8;
    ClickButton(*form->Grid(pgNotes), QuarterButton);
    const int before = song.Undo->UndoList.Count();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *empty);
    const int steps = song.Undo->UndoList.Count();
    ASSERT_EQ(steps, before + 1) << "the click placed a note";
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    auto shownIsUsed = [&](const char *what) {
        EXPECT_EQ(view->ScreenWorkMode(), swm_SelectMode) << what;
        EXPECT_EQ(modes.GetCheckedBttn(), 1) << what;
        EXPECT_NE(form->Grid(pgNoteMode)->GetCheckedBttn(), 1) << what;
    };
    // The menu's shortcuts go to the active window.
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return song.Undo->UndoList.Count() == steps - 1; })) << "Ctrl+Z undoes";
    shownIsUsed("after Ctrl+Z");
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return song.Undo->UndoList.Count() == steps; })) << "Ctrl+Y redoes";
    shownIsUsed("after Ctrl+Y");
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *empty);
    EXPECT_EQ(song.Undo->UndoList.Count(), steps) << "a click in select mode places nothing";
}

// Bar 3 of the top staff gets the section label "A" through the bar menu's
// properties: the staff's name at bar 1 stays, and "A" stands above the
// bar's number; undo and redo take the label away and back.
TEST_F(TGuiTest, ASectionLabelKeepsTheStaffsNameAndItsRoom)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    ASSERT_TRUE(ChooseScoreSelectTool(view));
    view->SetScroll(0, 0);
    TTapeSong &song = *SongWindow()->Song();
    auto texts = [&] {
        TRecordingCanvas canvas(skPrinter);
        view->Core()->DrawPage(canvas, 0);
        std::vector<std::string> out;
        for (const std::string &line : canvas.Log())
            if (line.rfind("TextOut ", 0) == 0) {
                const std::size_t q = line.find('"');
                out.push_back(line.substr(q + 1, line.size() - q - 2));
            }
        return out;
    };
    const std::vector<std::string> before = texts();
    const std::optional<QPoint> three = EmptyPlaceInBar(*view, song, 3);
    ASSERT_TRUE(three.has_value());
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *three);
    AnswerNextDialog([](QWidget *dialog) {
        auto *d = qobject_cast<TBarOptionsDlg *>(dialog);
        ASSERT_NE(d, nullptr);
        d->ShowBarNr->setChecked(true);
        d->GlobalPartCheckBox->setChecked(true);
        d->PartNameEdit->setText(QStringLiteral("A"));
        ClickButton(d->OKBtn);
    });
    RightClick(view, *three);
    ChooseFrom(*form->BarMenu(), "TaktEigenschaften");
    const std::vector<std::string> after = texts();
    EXPECT_EQ(std::count(after.begin(), after.end(), "A"), 1) << "the label is drawn";
    // Every text drawn before is drawn still: the staff's name among them.
    for (const std::string &t : before)
        EXPECT_GE(std::count(after.begin(), after.end(), t), std::count(before.begin(), before.end(), t)) << t;
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("SectionLabel")).isEmpty());
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return texts() == before; }));
    Trigger(QStringLiteral("RedoMenu"));
    EXPECT_TRUE(WaitFor([&] { return texts() == after; }));
}

// The score-layout menu splits the shown layout of four staves into four
// layouts of one staff each and shows the first.
TEST_F(TGuiTest, TheScoreLayoutMenuSplitsALayoutIntoOnePerStaff)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    TTapeSong &song = *SongWindow()->Song();
    const TRegisterCollection &registers = *ArrangeListOf(song);
    const int before = registers.Count();
    const int staves = view->StaffCount();
    ASSERT_GE(staves, 2);
    Trigger(QStringLiteral("ArrangesplittenMenu"));
    ASSERT_EQ(registers.Count(), before + staves);
    for (int i = before; i < registers.Count(); ++i)
        EXPECT_EQ(registers.LayoutAt(i)->PrintSection->PrintTrackList->Count(), 1) << registers.Items(i)->Name;
    EXPECT_TRUE(WaitFor([&] { return view->StaffCount() == 1; })) << "the first part is shown";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("SplitLayout")).isEmpty());
}

} // namespace score_editing_paths_gui_test
