// The score view as a user reaches it: a song with two score layouts
// opened, the score view shown from the toolbar, paged with Page Down, its
// layouts copied, sorted and deleted through the popup of a right click,
// printed through a test printer and exported as a PDF file.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "base/TConfigFile.h"
#include "controls/C2_PushButtons.h"
#include "drawing/RecordingCanvas.h"
#include "scoreeditor/ui/TQORPrinterDlg.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scoreeditor/ui/TSortScoreLayoutDlg.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "shell/ScorePrinting.h"
#include "shell/TMV.h"
#include "shell/TRenameDlg.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QComboBox>
#include <QTest>

namespace score_view_gui_test {

namespace {

// Two staves over 400 bars: several pages; "Arrange" and "Strings" (the
// second staff alone).
void WriteTwoLayoutSong(const QString &path)
{
    TSongBuilder b(96, 400);
    for (int t = 2; t <= 3; ++t) {
        b.Track(t, t == 2 ? "Violin" : "Cello");
        for (int32_t bar = 1; bar <= 400; ++bar)
            for (int q = 0; q < 4; ++q)
                b.Note(b.BarTick(bar) + q * b.Quarter(), b.Quarter(), uint8_t(55 + t * 5 + q));
    }
    TConfigFile store("unused", 1);
    auto layout = b.Layout(store);
    auto strings = TScoreData::CreateCopy(*layout);
    strings->PrintSection->PrintTrackList->DeleteAndFree(0);
    strings->PrintSection->PartNr = 1;
    TRegisterCollection &registers = EnsureArrangeList(b.Song());
    registers.Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    registers.Add(std::make_unique<TRegisterObject>("Strings", std::move(strings), rtScoreLayout));
    b.Song().ViewState.OpenView = 2;
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
}

QStringList LayoutItems(TMV &w)
{
    QStringList out;
    for (QAction *a : w.LayoutItems())
        out << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    return out;
}

// The score-layout popup of a right click on the page, and its item.
void ClickPopupItem(TMV &w, TScorePageView *view, const QString &name)
{
    // The layout chooser above the page opens the menu.
    auto *form = w.findChild<TScoreEditorForm *>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isAncestorOf(view));
    form->ArrangeChooser()->showPopup();
    ASSERT_TRUE(WaitFor([&] { return w.ScoreMenu()->isVisible(); }));
    QAction *item = nullptr;
    for (QAction *a : w.ScoreMenu()->actions())
        if (a->objectName() == name || a->text() == name)
            item = a;
    ASSERT_NE(item, nullptr) << name.toStdString();
    ASSERT_TRUE(item->isEnabled()) << name.toStdString();
    w.ScoreMenu()->hide();
    item->trigger();
}

int PdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// A printer that only counts what it is asked.
struct TTestPrinter : TPrintJob {
    QStringList *Log;
    TRecordingCanvas Surface;
    explicit TTestPrinter(QStringList *log) : Log(log) {}
    bool Begin(const QString &title, bool) override
    {
        *Log << QStringLiteral("begin ") + title;
        return true;
    }
    TQOR_Canvas &Canvas() override { return Surface; }
    bool NewPage() override
    {
        *Log << QStringLiteral("page");
        return true;
    }
    bool End() override
    {
        *Log << QStringLiteral("end");
        return true;
    }
    QString Error() const override { return {}; }
};

} // namespace

TEST_F(TGuiTest, ScoreViewPagesCopiesSortsDeletesPrintsAndExports)
{
    const QString path = UserFile(QStringLiteral("Layouts.tsn"));
    WriteTwoLayoutSong(path);
    TScorePageView *view = OpenInScoreView(path);
    ASSERT_NE(view, nullptr);
    ASSERT_GE(view->PrintPageCount(), 2);
    EXPECT_EQ(LayoutItems(Window()), (QStringList{"Arrange*", "Strings"}));

    // Page Down scrolls down the page, then turns it.
    view->setFocus();
    for (int i = 0; i < 20 && view->PageIndex() == 0; ++i)
        QTest::keyClick(view, Qt::Key_PageDown);
    ASSERT_TRUE(WaitFor([&] { return view->PageIndex() == 1; }));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreViewSecondPage")).isEmpty());

    // Copy the shown layout: its name with "1" is offered.
    QString offered;
    AnswerNextDialog([&](QWidget *d) {
        auto *dlg = qobject_cast<TRenameDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        offered = dlg->Edit->text();
        dlg->OKBtn->click();
    });
    ClickPopupItem(Window(), view, QStringLiteral("ArrangekopierenMenu"));
    EXPECT_EQ(offered, QStringLiteral("Arrange1"));
    EXPECT_EQ(LayoutItems(Window()), (QStringList{"Arrange", "Strings", "Arrange1*"}));

    // Sort: the copy dragged to the top.
    AnswerNextDialog([](QWidget *d) {
        auto *dlg = qobject_cast<TSortScoreLayoutDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->ArrangeListBoxItemMoved(2, 0);
        dlg->OKBtn->click();
    });
    ClickPopupItem(Window(), view, QStringLiteral("SortScoreLayout"));
    EXPECT_EQ(LayoutItems(Window()), (QStringList{"Arrange1*", "Arrange", "Strings"}));

    // Delete "Strings": asked, then "Arrange" before it is shown.
    ClickPopupItem(Window(), view, QStringLiteral("Strings"));
    ASSERT_EQ(LayoutItems(Window()), (QStringList{"Arrange1", "Arrange", "Strings*"}));
    QString question;
    AnswerNextDialog(ReadDialog(&question, PressOk()));
    ClickPopupItem(Window(), view, QStringLiteral("ArrangelschenMenu"));
    EXPECT_TRUE(question.contains(QStringLiteral("Strings"))) << question.toStdString();
    EXPECT_EQ(LayoutItems(Window()), (QStringList{"Arrange1", "Arrange*"}));

    // Print pages 1 and 2 on a test printer through the print dialog.
    QStringList printed;
    Window().HasPrinter = [] { return true; };
    Window().PrintJobSource = [&]() -> std::unique_ptr<TPrintJob> { return std::make_unique<TTestPrinter>(&printed); };
    AnswerNextDialog([](QWidget *d) {
        auto *dlg = qobject_cast<TQORPrinterDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->PrintPageCheck->click();
        dlg->FromPageEdit->setText(QStringLiteral("1"));
        dlg->ToPageEdit->setText(QStringLiteral("2"));
        dlg->PrintBtn->click();
    });
    Trigger(QStringLiteral("ShowPrintBttn"));
    EXPECT_EQ(printed, (QStringList{"begin Melvado 6", "page", "end"}));

    // Export as PDF: as many pages as the view shows.
    const QString pdf = UserFile(QStringLiteral("Layouts.pdf"));
    AnswerNextDialog(ChooseFile(pdf));
    Trigger(QStringLiteral("ExportPDF"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfPages(pdf), view->PrintPageCount());
}

TEST_F(TGuiTest, AZoomedScorePageScrollsToItsBottom)
{
    const QString path = UserFile(QStringLiteral("Zoom.tsn"));
    WriteTwoLayoutSong(path);
    TScorePageView *view = OpenInScoreView(path);
    ASSERT_NE(view, nullptr);
    // Zoomed out to the first step the whole page fits: nothing to scroll.
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && !view->PageRect().isEmpty(); }));
    for (int i = 0; i < 11 && view->ZoomStep() > 0; ++i)
        Trigger(QStringLiteral("ZoomOutBttn"));
    ASSERT_EQ(view->ZoomStep(), 0);
    QScrollBar *bar = view->VerticalBar();
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_LE(view->PageRect().bottom(), view->Viewport().bottom());

    // Zoomed in from the toolbar, the page is taller than the window: its
    // lower part is reached with the scroll bar.
    Trigger(QStringLiteral("ZoomInBttn"));
    Trigger(QStringLiteral("ZoomInBttn"));
    ASSERT_TRUE(WaitFor([&] { return view->ZoomStep() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return bar->maximum() > 0; }));
    EXPECT_GT(view->PageRect().bottom(), view->Viewport().bottom());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCoreApplication::processEvents();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_LE(view->PageRect().bottom(), view->Viewport().bottom());
    EXPECT_GT(view->PageRect().bottom(), view->Viewport().bottom() - view->height() / 4);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ScoreViewZoomedBottom")).isEmpty());
    // The wheel scrolls back up before it turns a page.
    view->MouseWheel(120, {});
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_EQ(view->PageIndex(), 0);
}

} // namespace score_view_gui_test
