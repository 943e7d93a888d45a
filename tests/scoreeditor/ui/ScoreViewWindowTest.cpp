// The score view's page display, its printing and PDF output, the print
// dialog and the layout order dialog.
#include "FakeScoreHost.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/ui/PrinterMetrics.h"
#include "scoreeditor/ui/TQORPrinterDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scoreeditor/ui/TSortScoreLayoutDlg.h"
#include "shell/ScorePrinting.h"
#include "song/ProgramGlobals.h"
#include "song/TAttributeList.h"
#include "songfiles/TRegisterCollection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace score_view_window_test {

namespace {

// Counts the page objects by searching the raw file. The last part of the pattern leaves out
// "/Type /Pages", the nodes of the page tree. It works only while the page objects are written
// uncompressed. An unreadable file gives -1, which matches no expected count.
int PdfPageCount(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    // Latin-1 turns each byte into one character, so the binary parts of the file cannot upset the
    // search.
    return int(QString::fromLatin1(data).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// Share of pixels that are not near white.
double InkShare(const QImage &image)
{
    // An image file that could not be loaded is null too. It gives 0, so the caller's ink check
    // fails, and the division below never meets a zero size.
    if (image.isNull())
        return 0;
    // Ink is a gray value below 160 on the scale from 0 to 255, so light shades are left out.
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++ink;
    // The width is cast first so that the product is formed as a double. 50 dark pixels in an
    // image of 100 by 100 give 0.005, the limit the tests use.
    return double(ink) / (double(image.width()) * image.height());
}

QString GalleryDir()
{
    const QString dir = QStringLiteral(MV_BINARY_DIR "/scoreview_gallery");
    // Creates missing parent folders as well and does no harm when the folder exists. It is kept
    // after the run, so the pictures can be looked at.
    QDir().mkpath(dir);
    return dir;
}

} // namespace

TEST(ScorePageViewTest, ShowsPagesTurnsZoomsAndOpensThePopup)
{
    TLayoutSong s(400);
    TFakeHost host;
    TScorePageView view(nullptr, host);
    view.resize(600, 800);
    view.SetSongAndRestoreTools(&s.Song(), 0, true);
    const int pages = view.PrintPageCount();
    ASSERT_GE(pages, 3);
    // A copy of its own, so that it still holds the first page after the view has drawn the next
    // one.
    const QImage first = view.PageImage().copy();
    first.save(GalleryDir() + QStringLiteral("/page1.png"));
    // Cut to the visible part of the page, as the window's background around it could otherwise
    // count as ink.
    EXPECT_GT(InkShare(first.copy(view.PageRect().intersected(view.Viewport()))), 0.005);
    EXPECT_TRUE(view.KeyDown(Qt::Key_PageDown, {}));
    EXPECT_EQ(view.PageIndex(), 1);
    EXPECT_NE(view.PageImage(), first);
    view.KeyDown(Qt::Key_End, {});
    EXPECT_EQ(view.PageIndex(), pages - 1);
    // Already on the last page, so the key must leave the index alone. PageUp after Home checks
    // the same at the other end.
    view.KeyDown(Qt::Key_PageDown, {});
    EXPECT_EQ(view.PageIndex(), pages - 1);
    view.KeyDown(Qt::Key_Home, {});
    view.KeyDown(Qt::Key_PageUp, {});
    EXPECT_EQ(view.PageIndex(), 0);
    // Zoom: a larger page, never past the last step or below the first;
    // each step is kept in the layout.
    const int startWidth = view.PageRect().width();
    view.ZoomIn();
    EXPECT_GT(view.PageRect().width(), startWidth);
    // The loop must have at least as many turns as there are zoom steps, so that it runs past the
    // last one from any start.
    for (int i = 0; i < 12; ++i)
        view.ZoomIn();
    EXPECT_EQ(view.ZoomStep(), view.MaxZoomIndex());
    EXPECT_DOUBLE_EQ(view.Zoom(), 1.0);
    // The layout keeps the index of the step, not the scale, which is 1.0 at this step.
    EXPECT_EQ(view.Core()->ScoreData()->Zoom, view.MaxZoomIndex());
    for (int i = 0; i < 12; ++i)
        view.ZoomOut();
    EXPECT_EQ(view.ZoomStep(), 0);
    // Narrower than at the start, while the first ZoomIn made the page wider: the view therefore
    // opens at a step between the two ends.
    EXPECT_LT(view.PageRect().width(), startWidth);
    EXPECT_LE(view.PageRect().bottom(), view.Viewport().bottom());
    // The wheel turns pages while the page fits.
    view.MouseWheel(-120, {});
    // One wheel notch of -120 goes one page on. This relies on the state left above: the smallest
    // zoom step, where the page fits, and page index 0.
    EXPECT_EQ(view.PageIndex(), 1);
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
    // sendEvent returns after the event has been handled, so the host's counter can be read at
    // once and no event loop is needed.
    QCoreApplication::sendEvent(&view, &right);
    EXPECT_EQ(host.ArrangeMenus, 1);
    // Another layout: one staff, fewer pages, shown from its first page.
    view.ShowLayout(1);
    // The view was on page index 1, so 0 shows that changing the layout resets the page.
    EXPECT_EQ(view.PageIndex(), 0);
    EXPECT_LT(view.PrintPageCount(), pages);
    // A layout index beyond the registers shows the first layout.
    view.SetSongAndRestoreTools(&s.Song(), 7, true);
    EXPECT_EQ(view.PrintPageCount(), pages);
}

TEST(ScorePageViewTest, TellsTheHostWhetherTheShownLayoutCanBeDeleted)
{
    TLayoutSong s(8);
    TFakeHost host;
    TScorePageView view(nullptr, host);
    view.SetSongAndRestoreTools(&s.Song(), 0, true);
    EXPECT_EQ(host.Deletable, 0);
    view.ShowLayout(1);
    EXPECT_EQ(host.Deletable, 1);
    // Going back to layout 0 shows that the host is told again at each change, not just when a
    // layout first appears.
    view.ShowLayout(0);
    EXPECT_EQ(host.Deletable, 0);
}

TEST(ScorePageViewTest, PrintsThreePagesToAPdfPrinterAndExportsPdf)
{
    TLayoutSong s(400);
    TFakeHost host;
    TScorePageView view(nullptr, host);
    view.resize(600, 800);
    view.SetSongAndRestoreTools(&s.Song(), 0, true);
    ASSERT_GE(view.PrintPageCount(), 3);
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    // With no printer name and a file path, the job writes a PDF file and needs no installed
    // printer.
    auto job = CreatePrinterJob(QString(), printed);
    // A PDF printer's printable area starts at the paper's corner.
    TPrintPageSetup setup;
    setup.OffsetX = setup.OffsetY = 0;
    // The view must be in its printing state around the PrintPage calls; the setup given here
    // applies until EndPrinting.
    view.BeginPrinting(setup);
    EXPECT_TRUE(view.IsPrinting());
    // The indexes 0 to 2 are both included, so one copy gives three calls of PrintPage and three
    // pages in the file.
    ASSERT_TRUE(PrintPages(*job, QStringLiteral("Melvado 6"), true, PrintPageSequence(0, 2, 1, true),
                           [&](TQOR_Canvas &canvas, int page) { view.PrintPage(canvas, page); }));
    view.EndPrinting();
    EXPECT_FALSE(view.IsPrinting());
    // The job object still exists at this point, so PrintPages must have completed the file by the
    // time it returns.
    EXPECT_EQ(PdfPageCount(printed), 3);
    // The display is unchanged by the print output.
    EXPECT_EQ(view.PageIndex(), 0);
    EXPECT_GT(InkShare(view.PageImage().copy(view.PageRect().intersected(view.Viewport()))), 0.005);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // The tool is optional. Without it only the look at the printed ink is left out, and the other
    // checks still run.
    if (!pdftoppm.isEmpty()) {
        const QString prefix = GalleryDir() + QStringLiteral("/printed");
        QProcess::execute(pdftoppm,
                          {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), printed, prefix});
        // pdftoppm adds the page number to the prefix, with one digit for a file of three pages.
        // From ten pages on it would pad the number, and this name would no longer match.
        QImage second(prefix + QStringLiteral("-2.png"));
        EXPECT_GT(InkShare(second), 0.005);
    }
    const QString exported = dir.filePath(QStringLiteral("export.pdf"));
    // The export needs no BeginPrinting from the caller, and its result is the number of pages
    // written.
    EXPECT_EQ(view.ExportPdf(exported), view.PrintPageCount());
    EXPECT_EQ(PdfPageCount(exported), view.PrintPageCount());
}

TEST(PrinterDialogTest, PicksThePrinterAndReadsThePageRange)
{
    EnsureAppAndFonts();
    TConfigFile store("unused", 1);
    // The blocks below share this empty store, and their order matters: the first leaves "Gone" in
    // it, the second stores "Beta", and the third opens with that choice.
    auto keep = std::exchange(ProgramSettings, std::make_unique<TConfigFile>("unused", 1));
    TQORPrinterDlg::PrinterSource = [] {
        // The third text is the location shown in StandortLabel. The number is the status: 0 is
        // shown as Ready and 2 as Offline.
        return std::vector<TPrinterEntry>{{"Alpha", "Laser 1", "Office", 0}, {"Beta", "Ink 2", "Hall", 2}};
    };
    // Fixes the queue lengths in the status line, so the test does not depend on real print
    // queues.
    auto keepJobs = std::exchange(TQORPrinterDlg::JobCounter,
                                  [](const QString &printer) { return printer == QStringLiteral("Beta") ? 3 : 0; });
    SetProgramPrinterName(QString());
    {
        // A stored printer no longer present: the first when there is no default.
        ProgramSettings->SetString(Setting::PrinterName.Id, "Gone");
        TQORPrinterDlg dlg;
        dlg.Prepare(true);
        EXPECT_EQ(dlg.ComboBox->count(), 2);
        EXPECT_EQ(dlg.ChosenPrinter(), QStringLiteral("Alpha"));
        // Beside its "Status:" title the line does not name itself again.
        EXPECT_EQ(dlg.StatusLabel->text(), QStringLiteral("Ready / 0 Jobs in Queue"));
        // Another printer and Cancel: the program keeps its printer.
        dlg.ComboBox->setCurrentIndex(1);
        EXPECT_EQ(dlg.StatusLabel->text(), QStringLiteral("Offline / 3 Jobs in Queue"));
        EXPECT_EQ(dlg.StandortLabel->text(), QStringLiteral("Hall"));
        // The dialog is never run; reject and accept are called directly. Choosing an entry
        // changes only the labels, so after reject both the program's printer and the stored name
        // are as before.
        dlg.reject();
        EXPECT_EQ(ProgramPrinterName(), QString());
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::PrinterName), "Gone");
    }
    {
        TQORPrinterDlg dlg;
        dlg.Prepare(true);
        dlg.ComboBox->setCurrentIndex(1);
        // Only accept writes the choice, and it does so in two places: the program's current
        // printer and the settings.
        dlg.accept();
        EXPECT_EQ(ProgramPrinterName(), QStringLiteral("Beta"));
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::PrinterName), "Beta");
    }
    {
        TQORPrinterDlg dlg;
        dlg.Prepare(true);
        EXPECT_EQ(dlg.ChosenPrinter(), QStringLiteral("Beta"));
        struct TCase {
            const char *From, *To;
            int First, Last;
        };
        // With ten pages, 5 to 3 becomes 3 to 3, as the start is pulled down to the end. 0 to 20
        // is limited to 1 to 10, and text without a number or an empty field reads as 1.
        for (const TCase &c :
             {TCase{"5", "3", 3, 3}, TCase{"0", "20", 1, 10}, TCase{"abc", "", 1, 1}, TCase{"2", "3", 2, 3}}) {
            // Switches off "all pages" before each case; otherwise the fields would not be read
            // and both results would be -1.
            dlg.SetPrintRange({false, 1, 1, 1, true});
            dlg.FromPageEdit->setText(QLatin1String(c.From));
            dlg.ToPageEdit->setText(QLatin1String(c.To));
            TPrintRange r;
            dlg.GetPrintRange(r, 10);
            EXPECT_EQ(r.FirstPage, c.First) << c.From << "-" << c.To;
            EXPECT_EQ(r.LastPage, c.Last) << c.From << "-" << c.To;
        }
        // All pages leaves -1 in both fields.
        dlg.SetPrintRange({true, 1, 10, 1, true});
        TPrintRange all;
        dlg.GetPrintRange(all, 10);
        EXPECT_TRUE(all.AllPages);
        EXPECT_EQ(all.FirstPage, -1);
        // Copies: up from 1 gives 2 and allows collation; down never below 1.
        dlg.SetPrintRange({true, 1, 10, 1, true});
        // With a single copy there is nothing to collate, so the box is enabled only from two
        // copies on.
        EXPECT_FALSE(dlg.SortCheckBox->isEnabled());
        dlg.nPageUpBttn->click();
        EXPECT_EQ(dlg.PrintNumberEdit->text(), QStringLiteral("2"));
        EXPECT_TRUE(dlg.SortCheckBox->isEnabled());
        dlg.nPageDownBttn->click();
        // The first click goes from 2 to 1, and this one must stay at 1.
        dlg.nPageDownBttn->click();
        EXPECT_EQ(dlg.PrintNumberEdit->text(), QStringLiteral("1"));
        dlg.SortCheckBox->setChecked(false);
        // The dialog is never shown, so isVisible would be false for every child. isVisibleTo
        // tells whether the child would appear along with the dialog.
        EXPECT_TRUE(dlg.UnSortedImage->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.SortedImage->isVisibleTo(&dlg));
    }
    {
        // Printer setup: only the printer panel and the buttons, 208 high.
        TQORPrinterDlg dlg;
        dlg.Prepare(false);
        EXPECT_EQ(dlg.height(), TQORPrinterDlg::SetupModeHeight);
        EXPECT_FALSE(dlg.PrintPanel->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.NumPanel->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.PrintBtn->y(), TQORPrinterDlg::SetupModeButtonTop);
    }
    // The number does not fit in 32 bits. It has to stop at the largest value, not wrap round to a
    // small or negative page number.
    EXPECT_EQ(FieldNumber(QStringLiteral("99999999999")), std::numeric_limits<int32_t>::max());
    TQORPrinterDlg::JobCounter = std::move(keepJobs);
    ProgramSettings = std::move(keep);
    // The accept above changed a program-wide name, which would otherwise carry over into later
    // tests in the same process.
    SetProgramPrinterName(QString());
}

TEST(SortLayoutDialogTest, MovesRenamesAndKeepsNoteAssignments)
{
    TLayoutSong s(8);
    TRegisterCollection &r = *ArrangeListOf(s.Song());
    r.Add(std::make_unique<TRegisterObject>("Third", TScoreData::CreateCopy(*r.LayoutAt(0)), rtScoreLayout));
    // The first note belongs to layout 2 in voice 3, to layout 1 in voice 2.
    TMidiMsg &note = *s.Song().Track(2)->PartList->Items(0)->Notes->Items(0)->Messages.begin();
    // A note may have no attribute list, so one is made before the voices are stored.
    if (!note.Attributes)
        note.Attributes = std::make_unique<TAttributeList>();
    // The first argument is the layout's index and the second the voice.
    note.Attributes->SetNoteVoice(2, 3, false);
    note.Attributes->SetNoteVoice(1, 2, false);
    // Remembered to show later that the layout object itself moves with its entry and is not
    // replaced by a copy.
    TScoreData *third = r.LayoutAt(2);
    {
        // Cancel: nothing applied.
        TSortScoreLayoutDlg dlg;
        dlg.SetSong(s.Song());
        // Moves the entry only in the dialog's list. The song is changed by ApplyToSong alone,
        // which is never called here.
        dlg.ArrangeListBoxItemMoved(2, 0);
    }
    EXPECT_EQ(r.Items(0)->Name, "Arrange");
    TSortScoreLayoutDlg dlg;
    dlg.SetSong(s.Song());
    ASSERT_EQ(dlg.ArrangeListBox->count(), 3);
    // The order is now Third, Arrange, Part, so row 1 chosen next is "Arrange", the entry to be
    // renamed.
    dlg.ArrangeListBoxItemMoved(2, 0);
    dlg.ArrangeListBox->setCurrentRow(1);
    dlg.NameEdit->setText(QStringLiteral("Full"));
    // Qt sends textEdited only for typing by the user, not for setText, so the signal is sent by
    // hand.
    emit dlg.NameEdit->textEdited(QStringLiteral("Full"));
    EXPECT_EQ(dlg.ArrangeListBox->item(1)->text(), QStringLiteral("Full"));
    dlg.ApplyToSong(s.Song());
    EXPECT_EQ(r.Items(0)->Name, "Third");
    EXPECT_EQ(r.Items(1)->Name, "Full");
    EXPECT_EQ(r.Items(2)->Name, "Part");
    EXPECT_EQ(r.LayoutAt(0), third);
    // The old indexes 0, 1, 2 become 1, 2, 0. Voice 3, stored for layout 2, is now found under 0,
    // and voice 2, stored for layout 1, under 2. The assignments must move together, or one would
    // overwrite another.
    EXPECT_EQ(note.Attributes->GetNoteVoice(0), 3);
    EXPECT_EQ(note.Attributes->GetNoteVoice(2), 2);
    EXPECT_TRUE(s.Song().Modified);
}

// Run by cups_print_test.sh with a private print system: three pages to
// the queue it names, chosen in the print dialog as a user would.
TEST(CupsPrintTest, ThreePagesThroughTheSystemQueue)
{
    const QByteArray queue = qgetenv("MV_CUPS_QUEUE");
    // An ordinary test run has no such queue, so the test is skipped, not failed.
    if (queue.isEmpty())
        GTEST_SKIP() << "runs inside cups_print_test.sh";
    TLayoutSong s(400);
    TFakeHost host;
    TScorePageView view(nullptr, host);
    view.resize(600, 800);
    view.SetSongAndRestoreTools(&s.Song(), 0, true);
    ASSERT_GE(view.PrintPageCount(), 3);
    auto keep = std::exchange(ProgramSettings, std::make_unique<TConfigFile>("unused", 1));
    InstallPrinterMetricsProvider();
    {
        TQORPrinterDlg dlg;
        dlg.Prepare(true);
        // findText gives -1 for a name that is not in the list, and the assertion stops the test
        // before anything is printed.
        const int index = dlg.ComboBox->findText(QString::fromLatin1(queue));
        ASSERT_GE(index, 0) << "the queue is not listed";
        dlg.ComboBox->setCurrentIndex(index);
        dlg.accept();
    }
    // Checks that accept has set the printer for the program, because the page metrics and the job
    // below both go by it.
    ASSERT_EQ(ProgramPrinterInfo().printerName(), QString::fromLatin1(queue));
    TPrintPageSetup setup;
    // Unlike the PDF test, the offsets come from the chosen printer, so this has to follow the
    // dialog.
    ReadPrinterPageMetrics(setup);
    auto job = CreatePrinterJob(ProgramPrinterInfo().printerName(), QString());
    view.BeginPrinting(setup);
    // The result is kept and checked only after EndPrinting, so the view leaves its printing state
    // even when the job fails.
    const bool printed = PrintPages(*job, QStringLiteral("Melvado 6"), true, PrintPageSequence(0, 2, 1, true),
                                    [&](TQOR_Canvas &canvas, int page) { view.PrintPage(canvas, page); });
    view.EndPrinting();
    EXPECT_TRUE(printed) << job->Error().toStdString();
    ProgramSettings = std::move(keep);
    SetProgramPrinterName(QString());
    // An empty provider undoes the installation above, so later tests do not ask a real printer.
    SetPrinterMetricsProvider({});
}

} // namespace score_view_window_test
