/*
 * Drives the dialog that asks whether to rebuild files after the program did not end properly. The
 * test fills its list from "date%path" lines, checks texts and row height, renders it to an image
 * to probe the pixels of the chosen row, then closes it by each of three ways. One dialog object
 * serves all steps, so its rows and selection carry over.
 */
#include "controls/C2_PushButtons.h"
#include "controls/QOR_WinCtrl.h"
#include "options/D_CtrlTab.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace ctrl_tab_dlg_test {

TEST(CtrlTabDlgTest, RowsAndAnswers)
{
    TCtrlTabDlg dlg;
    dlg.SetSongLines({"2026-12-01 10:00:00%/home/u/Documents/Song.tsn", "no date"});
    ASSERT_EQ(dlg.SongListBox->count(), 2);
    EXPECT_EQ(dlg.SongListBox->item(1)->text(), QStringLiteral("no date"));
    EXPECT_EQ(dlg.InfoLabel->text(), QStringLiteral("Programm wurde nicht korrekt beendet, Dateien rekonstruieren?"));
    EXPECT_TRUE(dlg.windowTitle().isEmpty());
    EXPECT_EQ(dlg.SongListBox->visualItemRect(dlg.SongListBox->item(0)).height(), TCtrlTabDlg::RowHeight);

    // The chosen row: grey background, white text; date at 4, name at 120.
    dlg.SongListBox->setCurrentRow(0);
    dlg.show();
    QImage img(dlg.size(), QImage::Format_ARGB32);
    dlg.render(&img);
    img.save(QDir::tempPath() + QStringLiteral("/ctrltab_%1.png").arg(QCoreApplication::applicationPid()));
    const QRect row = dlg.SongListBox->visualItemRect(dlg.SongListBox->item(0));
    const QPoint origin = dlg.SongListBox->viewport()->mapTo(&dlg, row.topLeft());
    EXPECT_EQ(img.pixelColor(origin + QPoint(100, 1)), QColor(160, 157, 148));
    // One pure white pixel is enough: smoothed glyph edges mix with the grey, so most text pixels
    // match neither colour exactly.
    bool whiteNearName = false;
    for (int x = 120; x < 200 && !whiteNearName; ++x)
        for (int y = 2; y < TCtrlTabDlg::RowHeight - 2; ++y)
            whiteNearName = whiteNearName || img.pixelColor(origin + QPoint(x, y)) == QColor(Qt::white);
    EXPECT_TRUE(whiteNearName);

    struct Case {
        const char* What;
        std::function<void()> Act;
        int Result;
    };
    const Case cases[] = {
        {"OK", [&] { dlg.OKBtn->click(); }, QDialog::Accepted},
        {"Cancel", [&] { dlg.CancelBtn->click(); }, TCtrlTabDlg::CancelResult},
        {"Escape", [&] { dlg.reject(); }, TCtrlTabDlg::CancelResult},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Queued before exec() blocks, the action runs inside the dialog's own event loop; without
        // it exec() would wait for a user.
        QTimer::singleShot(0, c.Act);
        EXPECT_EQ(dlg.exec(), c.Result);
    }
}

} // namespace ctrl_tab_dlg_test
