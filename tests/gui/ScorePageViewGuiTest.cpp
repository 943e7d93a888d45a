// The score's page view as a user meets it on the layouts fixture: page 1
// on paper with its margins and text box, the margins switched off from
// the View menu, paging, zoom kept across the tape view, the play cursor
// followed by the view, a note marked and unmarked, and the PDF export
// still holding the text box.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace score_page_view_gui_test {

namespace {

const QRgb Silver = qRgb(192, 192, 192);

// Pixels darker than the paper in a rectangle of print units on the view.
int InkIn(TScorePageView &view, QRect units)
{
    const QImage &image = view.PageImage();
    const double z = view.Zoom();
    const QPoint scroll = view.ScrollUnits();
    const QRect r(QPoint(int((units.left() - scroll.x()) * z), int((units.top() - scroll.y()) * z)),
                  QPoint(int((units.right() - scroll.x()) * z), int((units.bottom() - scroll.y()) * z)));
    int ink = 0;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), image.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), image.width() - 1); ++x)
            ink += qGray(image.pixel(x, y)) < 140 ? 1 : 0;
    return ink;
}

int SilverOnMarginLine(TScorePageView &view)
{
    const QImage &image = view.PageImage();
    const TScoreData &d = *view.Core()->ScoreData();
    const int x = int((view.Core()->LeftMargin() - view.ScrollUnits().x()) * view.Zoom());
    int silver = 0;
    for (int y = 0; x >= 0 && x < image.width() && y < image.height(); ++y)
        silver += image.pixel(x, y) == Silver ? 1 : 0;
    (void)d;
    return silver;
}

int BluePixels(TScorePageView &view)
{
    const QImage image = view.grab().toImage();
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            blue += c.blue() > c.red() + 80 && c.blue() > c.green() + 80 ? 1 : 0;
        }
    return blue;
}

// A page point on a drawn note of the page shown, with its line, staff and
// bar, as the editing base's staff test finds it.
bool FindNote(TScorePageView &view, QPoint &at)
{
    const TPageObject *page = view.Core()->ScoreData()->CurrentPage;
    for (const auto &line : *page->Lines)
        for (const auto &staff : line->Staves)
            for (const auto &bar : *line->BarInfos) {
                const int32_t left = line->Left + bar->BarRect.Left, right = line->Left + bar->BarRect.Right;
                for (int32_t y = staff->StaffTop; y < staff->StaffBottom; y += 3)
                    for (int32_t x = left; x < right; x += 3)
                        if (view.HitTestStaffAt(*line, 0, *bar, *staff, nullptr, x, y) == ssm_Noten) {
                            view.SetCurrent(line.get(), staff.get(), bar.get());
                            at = {x, y};
                            return true;
                        }
            }
    return false;
}

} // namespace

TEST_F(TGuiTest, PageViewShowsPaperMarginsZoomAndFollowsPlay)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    // Page 1 whole, on paper, with the text box near its top left.
    for (int i = 0; i < 11 && view->ZoomStep() > 0; ++i)
        Trigger(QStringLiteral("ZoomOutBttn"));
    ASSERT_EQ(view->ZoomStep(), 0);
    view->SetScroll(0, 0);
    EXPECT_EQ(view->PageIndex(), 0);
    EXPECT_GT(SilverOnMarginLine(*view), 20);
    EXPECT_GT(InkIn(*view, QRect(400, 300, 1600, 200)), 10);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PageViewFirstPage")).isEmpty());

    // View > Show margins off: the silver frame goes, the text box stays.
    QAction *margins = Window().MenuItem(QStringLiteral("ViewMainMenuShowMargin"));
    ASSERT_NE(margins, nullptr);
    ASSERT_TRUE(margins->isChecked());
    margins->trigger();
    EXPECT_FALSE(GetSetting(*ProgramSettings, Setting::ShowPageMargin));
    EXPECT_FALSE(view->ShowsMargins());
    EXPECT_EQ(SilverOnMarginLine(*view), 0);
    EXPECT_GT(InkIn(*view, QRect(400, 300, 1600, 200)), 10);
    margins->trigger();
    EXPECT_TRUE(view->ShowsMargins());

    // Page Down and back.
    if (view->PrintPageCount() > 1) {
        // Page Down scrolls down the page first, then turns it.
        view->setFocus();
        for (int i = 0; i < 20 && view->PageIndex() == 0; ++i)
            QTest::keyClick(view, Qt::Key_PageDown);
        ASSERT_TRUE(WaitFor([&] { return view->PageIndex() == 1; }));
        QTest::keyClick(view, Qt::Key_PageUp);
        ASSERT_TRUE(WaitFor([&] { return view->PageIndex() == 0; }));
    }

    // Two zoom steps from the toolbar, kept across the tape view and back.
    Trigger(QStringLiteral("ZoomInBttn"));
    Trigger(QStringLiteral("ZoomInBttn"));
    ASSERT_TRUE(WaitFor([&] { return view->ZoomStep() == 2; }));
    Trigger(QStringLiteral("ShowTapeBttn"));
    Trigger(QStringLiteral("ShowScoreButton"));
    view = WaitForWidget<TScorePageView>(QStringLiteral("ScorePageView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible(); }));
    EXPECT_EQ(view->ZoomStep(), 2);

    // A click on a note marks it: the note turns blue; Ctrl on it again
    // takes the mark away and the page is as before.
    QPoint note;
    ASSERT_TRUE(FindNote(*view, note));
    const int blueBefore = BluePixels(*view);
    EXPECT_EQ(view->SelectAt(note.x(), note.y(), Qt::NoModifier, ssm_None), ssm_Noten);
    EXPECT_EQ(view->MarkedObjects().Count(), 1);
    EXPECT_GT(BluePixels(*view), blueBefore + 5);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PageViewMarkedNote")).isEmpty());
    view->SelectAt(note.x(), note.y(), Qt::ControlModifier, ssm_None);
    EXPECT_EQ(view->MarkedObjects().Count(), 0);
    EXPECT_EQ(BluePixels(*view), blueBefore);

    // Play: the cursor appears and moves; its line stays in view.
    Trigger(QStringLiteral("PlayBttn"));
    ASSERT_TRUE(WaitFor([&] { return view->PlayCursor().left() >= 0; }));
    const QRect first = view->PlayCursor();
    EXPECT_TRUE(WaitFor([&] { return view->PlayCursor() != first; }));
    Trigger(QStringLiteral("StopBttn"));
    const QRect cursor = view->PlayCursor();
    const int rows = int(view->Viewport().height() / view->Zoom());
    EXPECT_GE(cursor.top() + cursor.height(), view->ScrollUnits().y());
    EXPECT_LE(cursor.top(), view->ScrollUnits().y() + rows);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("PageViewPlayCursor")).isEmpty());

    // File > Export as > Print as PDF file...: the text box is in the file.
    const QString pdf = UserFile(QStringLiteral("layouts.pdf"));
    AnswerNextDialog(ChooseFile(pdf));
    Trigger(QStringLiteral("ExportPDF"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                            QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Arranged for the test set")));
    }
    // The view shows its page again after the export.
    EXPECT_GT(InkIn(*view, QRect(0, 0, 4000, 4000)), 10);
}

} // namespace score_page_view_gui_test
