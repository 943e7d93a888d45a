// The score popup's "Write PDF (patch)..." on the layouts fixture: both
// layouts checked with "set all", a file chosen, and one PDF written whose
// pages are those of both layouts.
#include "GuiDriver.h"
#include "PdfTitle.h"

#include "FixtureNames.h"
#include "base/PrintPageMetrics.h"
#include "drawing/RecordingCanvas.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "songfiles/TRegisterCollection.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

namespace pdf_patch_gui_test {

namespace {

// Lays out every arrangement that has a layout with a score core of its own and adds up the page
// counts, so the expected number does not come from the written PDF. Without an arrangement list
// it gives 0.
int PagesOfLayouts(TTapeSong &song)
{
    int pages = 0;
    const TRegisterCollection *registers = ArrangeListOf(song);
    for (int i = 0; registers && i < registers->Count(); ++i) {
        // An entry without a layout is skipped but keeps its index, as i also selects the
        // arrangement below.
        if (!registers->LayoutAt(i))
            continue;
        TMeasuringCanvas canvas;
        TScoreEditor core(canvas, PrintPageSetup);
        core.SetSongAndArrangement(&song, i);
        pages += core.PageCount();
    }
    return pages;
}

} // namespace

TEST_F(TGuiTest, WritePdfPatchPutsBothLayoutsIntoOneFile)
{
    TScorePageView *view = OpenInScoreView(QString::fromStdString(fixtures::FixturePath(fixtures::LayoutsTsn)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; }));
    QAction *item = Window().MenuItem(QStringLiteral("writePDF_PatchMenu"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible() && item->isEnabled());

    const QString pdf = UserFile(QStringLiteral("patch.pdf"));
    int listed = 0;
    // Set up before the menu is triggered, so that the answer is waiting when the dialog opens;
    // the file chooser's answer is likewise queued before OK is clicked.
    AnswerNextDialog([&](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("ArrangenListBox"));
        // A missing list counts as 0 and fails the check for 2 below instead of crashing here.
        listed = list ? list->count() : 0;
        ClickButton(dialog->findChild<QPushButton *>(QStringLiteral("Score_SetAllBttn")));
        SaveScreenshot(QStringLiteral("PdfPatchDialog"));
        AnswerNextDialog(ChooseFile(pdf));
        ClickButton(dialog->findChild<QPushButton *>(QStringLiteral("OKBtn")));
    });
    Trigger(QStringLiteral("writePDF_PatchMenu"));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }));
    EXPECT_EQ(listed, 2);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so binary streams in the PDF cannot upset the
    // search.
    const QString text = QString::fromLatin1(file.readAll());
    // The [^s] leaves out page tree nodes: "/Type /Page" before a line end counts, "/Type /Pages"
    // does not.
    const int pages = int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    EXPECT_EQ(pages, PagesOfLayouts(*SongWindow()->Song()));
    // Equal counts alone would also pass with 0 on both sides.
    EXPECT_GE(pages, 2);
    // The document names no title, the song's file path least of all.
    EXPECT_EQ(PdfTitle(pdf).toStdString(), "");
}

} // namespace pdf_patch_gui_test
