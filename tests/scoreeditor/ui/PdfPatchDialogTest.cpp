// Several layouts into one PDF: the list of the song's layouts, "set all",
// the warnings, the preview of a clicked layout, and the file written
// layout after layout with each layout's page size.

#include "FakeScoreHost.h"

#include "base/PrintPageMetrics.h"
#include "base/QorErrors.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scoreeditor/ui/PageZoomTable.h"
#include "scoreeditor/ui/TPDFPatchDLG.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreThumbNailView.h"
#include "songfiles/TRegisterCollection.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pdf_patch_dialog_test {

namespace {

// Three staves over these bars take three landscape pages, two staves two.
constexpr int32_t ScoreBars = 200;
// Layout sizes here are in 1/600 inch: 8.5 * 600 = 5100 and 11 * 600 = 6600. In points that is 612
// by 792, the numbers the Letter test looks for with width and height exchanged.
constexpr int32_t LetterWidth = 5100, LetterHeight = 6600; // 8.5 x 11 inch

// Changes the stored size and the orientation flag together so that the two agree. A second call
// on the same layout would swap the size back while the flag stays false, so each layout is turned
// just once.
void Landscape(TScoreData &layout)
{
    std::swap(layout.PWith, layout.PHeight);
    layout.Portrait = false;
}

// Page count of a layout of the song as a page core lays it out.
int PagesOf(TTapeSong &song, int index)
{
    // The pages are counted by a separate editor core and not by the dialog, which gives the tests
    // a number to hold the written file against.
    TMeasuringCanvas canvas;
    TScoreEditor core(canvas, PrintPageSetup);
    core.SetSongAndArrangement(&song, index);
    return core.PageCount();
}

// What a test can read from a written PDF without a PDF library. A file that can't be opened
// leaves the defaults, so Pages is 0 and there are no boxes.
struct TPdfFile {
    QString Text;
    int Pages = 0;
    std::vector<QString> MediaBoxes;
};

// Searches the raw bytes with regular expressions instead of parsing the PDF. This works as long
// as the page dictionaries stand uncompressed in the file; page dictionaries packed into
// compressed object streams would not be counted.
TPdfFile ReadPdf(const QString &name)
{
    QFile file(name);
    TPdfFile pdf;
    if (!file.open(QIODevice::ReadOnly))
        return pdf;
    // Latin-1 turns each byte into exactly one character, so compressed binary streams between the
    // dictionaries can't upset the decoding.
    pdf.Text = QString::fromLatin1(file.readAll());
    // The class [^s] keeps the page tree node out: "/Type /Page" followed by a line break counts,
    // "/Type /Pages" does not. It needs one character after "/Page", which a dictionary has in any
    // case.
    pdf.Pages = int(pdf.Text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    // Captures what stands between the brackets. simplified() then folds line breaks and repeated
    // blanks into single blanks, the form that BoxSize splits on.
    QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]"));
    for (auto it = box.globalMatch(pdf.Text); it.hasNext();)
        pdf.MediaBoxes.push_back(it.next().captured(1).simplified());
    return pdf;
}

// Width and height in points of a media box "0 0 w h".
QSizeF BoxSize(const QString &box)
{
    // "0 0 842 595" gives four parts and the size 842 x 595. The last two numbers are the size
    // only because the box starts at 0 0. Any other number of parts gives the invalid default size
    // of -1 x -1, which fails the comparisons made with it.
    const QStringList parts = box.split(QLatin1Char(' '));
    return parts.size() == 4 ? QSizeF(parts[2].toDouble(), parts[3].toDouble()) : QSizeF();
}

// Text of a single page, counted from 1. First and last page are the same number, and the closing
// "-" sends the text to standard output. Without pdftotext the result is empty, so callers look
// for the tool first and leave the text checks out when it is missing.
QString PageText(const QString &pdf, int page)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                   QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Three landscape layouts: the full score, one part, and a layout without
// bars between them; score and part titled apart.
struct TPatchRig {
    // The members are destroyed in reverse order, so the dialog, which is given the song's address
    // and a path in the temporary folder, goes before both of them.
    TPatchRig() : Song(ScoreBars, 3)
    {
        TRegisterCollection &r = *ArrangeListOf(Song.Song());
        // A copy is emptied, not the layout itself, because the original stays in the song as the
        // part that is printed.
        auto empty = TScoreData::CreateCopy(*r.LayoutAt(1));
        // No bars: nothing to lay out.
        while (empty->FieldList->Count() > 0)
            empty->FieldList->DeleteAndFree(0);
        // Inserting at 1 moves the part's layout from 1 to 2. From here on the rows are 0 for the
        // score, 1 for "Empty" and 2 for the part, which the row numbers in the tests rely on.
        r.Insert(1, std::make_unique<TRegisterObject>("Empty", std::move(empty), rtScoreLayout));
        for (int i = 0; i < 3; ++i)
            Landscape(*r.LayoutAt(i));
        r.LayoutAt(0)->PrintSection->Ti1 = "Alpha score";
        r.LayoutAt(2)->PrintSection->Ti1 = "Beta part";
        // The name is proposed without an extension; the test of two layouts expects the written
        // file to be called "patch.pdf".
        Dialog.SetSong(&Song.Song(), Dir.filePath(QStringLiteral("patch")));
        // Stands in for the file dialog, so no test waits for a user. "=" accepts the proposed
        // name, an empty Answer acts as a cancelled dialog, and anything else is the name the user
        // would have typed. Asked counts the calls, which shows whether the dialog got as far as
        // asking.
        Dialog.ChooseFile = [this](QWidget *, const QString &proposal) {
            ++Asked;
            return Answer.isEmpty() ? QString() : (Answer == QStringLiteral("=") ? proposal : Answer);
        };
    }
    // Sets the check box only and leaves the current row alone, so checking a layout does not
    // count as choosing it for the preview.
    void Check(int row, bool on) { Dialog.ArrangenListBox->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
    TLayoutSong Song;
    QTemporaryDir Dir;
    TPDFPatchDLG Dialog;
    QString Answer = QStringLiteral("=");
    int Asked = 0;
};

} // namespace

TEST(PdfPatchDialog, ListsTheLayoutsWithPaperAndOrientationAndSetAllToggles)
{
    EnsureAppAndFonts();
    TPatchRig rig;
    TScoreData &letter = *ArrangeListOf(rig.Song.Song())->LayoutAt(1);
    letter.PT = 1;
    // The paper type was changed after the rig had handed over the song, so the song is set again
    // to have the list made from the new value.
    rig.Dialog.SetSong(&rig.Song.Song(), QString());
    QListWidget &list = *rig.Dialog.ArrangenListBox;
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Arrange  (A4 - %1)").arg(ScoreOptions::Text(9326)));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Empty  (Type: 1 - %1)").arg(ScoreOptions::Text(9326)));
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.item(i)->checkState(), Qt::Unchecked);
    // One checked row out of three makes a mixed list. The first "set all" click must check the
    // remaining rows and not flip each one; only the second click, with all of them checked,
    // clears the list.
    rig.Check(1, true);
    rig.Dialog.Score_SetAllBttn->click();
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.item(i)->checkState(), Qt::Checked) << i;
    rig.Dialog.Score_SetAllBttn->click();
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.item(i)->checkState(), Qt::Unchecked) << i;

    // A song of one layout lists nothing.
    TLayoutSong one(8);
    ArrangeListOf(one.Song())->DeleteAndFree(1);
    rig.Dialog.SetSong(&one.Song(), QString());
    // With a single layout there is nothing to join, so even that one is not offered.
    EXPECT_EQ(list.count(), 0);
}

TEST(PdfPatchDialog, NothingCheckedOrMixedOrientationWarnsAndAsksForNoFile)
{
    EnsureAppAndFonts();
    TPatchRig rig;
    // No row has been checked yet, so the click has to stop at the warning.
    rig.Dialog.OKBtn->click();
    EXPECT_EQ(rig.Dialog.InfoLabel->text(), ScoreOptions::Text(TPDFPatchDLG::NothingCheckedText));
    EXPECT_EQ(rig.Dialog.InfoLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    // A portrait layout beside a landscape one.
    ArrangeListOf(rig.Song.Song())->LayoutAt(2)->Portrait = true;
    // Row 0 is landscape from the rig while row 2 has just been flagged as portrait. Only the flag
    // was changed, the stored size of row 2 is still the landscape one.
    rig.Check(0, true);
    rig.Check(2, true);
    rig.Dialog.OKBtn->click();
    EXPECT_EQ(rig.Dialog.InfoLabel->text(), ScoreOptions::Text(TPDFPatchDLG::MixedPaperText));
    // The count covers both clicks on OK: neither warning may come after a file name has been
    // asked for.
    EXPECT_EQ(rig.Asked, 0);
    EXPECT_TRUE(QDir(rig.Dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(PdfPatchDialog, TwoLandscapeLayoutsGiveTheirPagesInOrderInOneFile)
{
    EnsureAppAndFonts();
    TPatchRig rig;
    TTapeSong &song = rig.Song.Song();
    const int first = PagesOf(song, 0), second = PagesOf(song, 2);
    // Pins the page counts that the rest of the test is built on: 3 + 2 gives the five pages of
    // the file, and the part starts on page 3 + 1 = 4.
    ASSERT_EQ(first, 3);
    ASSERT_EQ(second, 2);
    // Score and part checked, the layout between them not; OK without ever
    // clicking an entry.
    rig.Check(0, true);
    rig.Check(2, true);
    // A copy of the setup, taken before writing, because the dialog has to cope with a page size
    // for each layout while this global is shared by the whole program.
    const TPrintPageSetup before = PrintPageSetup;
    rig.Dialog.OKBtn->click();
    // Two layouts were checked but the name is asked for once, since they share one file.
    EXPECT_EQ(rig.Asked, 1);
    EXPECT_EQ(rig.Dialog.result(), int(QDialog::Accepted));
    const QString name = rig.Dir.filePath(QStringLiteral("patch.pdf"));
    EXPECT_EQ(rig.Dialog.FileName(), name);
    const TPdfFile pdf = ReadPdf(name);
    EXPECT_TRUE(pdf.Text.startsWith(QStringLiteral("%PDF")));
    EXPECT_EQ(pdf.Pages, 5);
    // Each page must carry its own media box; only then does the loop below really check every
    // page. A box inherited from the page tree would make the two counts differ.
    ASSERT_EQ(int(pdf.MediaBoxes.size()), pdf.Pages);
    for (const QString &box : pdf.MediaBoxes) {
        const QSizeF size = BoxSize(box);
        EXPECT_GT(size.width(), size.height()) << box.toStdString();
        // The long side of A4 in points: 297 mm / 25.4 * 72 = 841.9.
        EXPECT_NEAR(size.width(), 842, 1);
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        EXPECT_TRUE(PageText(name, 1).contains(QStringLiteral("Alpha score")));
        EXPECT_TRUE(PageText(name, first + 1).contains(QStringLiteral("Beta part")));
    }
    // The program-wide page setup is as it was.
    EXPECT_EQ(PrintPageSetup.PageWidth, before.PageWidth);
    EXPECT_EQ(PrintPageSetup.Dpi, before.Dpi);
    EXPECT_EQ(PrintPageSetup.OffsetX, before.OffsetX);
    EXPECT_EQ(PrintPageSetup.Scale, before.Scale);
    EXPECT_FALSE(QFile::exists(rig.Dir.filePath(QStringLiteral(".patch.pdf.part"))));
    // QFile::copy does not overwrite, so the copy of an earlier run has to be removed first. The
    // copy outlives the temporary folder and can be opened after the run.
    QFile::remove(QStringLiteral(MV_BINARY_DIR "/pdf_patch.pdf"));
    QFile::copy(name, QStringLiteral(MV_BINARY_DIR "/pdf_patch.pdf"));
}

TEST(PdfPatchDialog, ALetterLayoutGivesLetterPagesAndAnotherExtensionBecomesPdf)
{
    EnsureAppAndFonts();
    TPatchRig rig;
    TScoreData &part = *ArrangeListOf(rig.Song.Song())->LayoutAt(2);
    // The long side goes into the width because the rig has already made this layout landscape. On
    // paper that is 6600 / 600 * 72 = 792 points wide and 5100 / 600 * 72 = 612 points high.
    part.PWith = LetterHeight;
    part.PHeight = LetterWidth;
    part.PT = 1;
    rig.Check(2, true);
    // The chosen name ends in ".txt", and the result is looked for under "letter.pdf": the
    // extension is replaced, not added to.
    rig.Answer = rig.Dir.filePath(QStringLiteral("letter.txt"));
    rig.Dialog.OKBtn->click();
    const TPdfFile pdf = ReadPdf(rig.Dir.filePath(QStringLiteral("letter.pdf")));
    // Stops here when nothing was written, since the loop below would pass without checking
    // anything on an empty list of boxes.
    ASSERT_GT(pdf.Pages, 0);
    for (const QString &box : pdf.MediaBoxes) {
        EXPECT_NEAR(BoxSize(box).width(), 792, 1);
        EXPECT_NEAR(BoxSize(box).height(), 612, 1);
    }
}

TEST(PdfPatchDialog, ACancelledSaveOrAFileThatCannotBeWrittenKeepsTheDialogOpen)
{
    EnsureAppAndFonts();
    TPatchRig rig;
    rig.Check(0, true);
    // An empty Answer makes ChooseFile return an empty name, as a cancelled file dialog does.
    rig.Answer.clear();
    // The dialog has to be shown first, otherwise isVisible() would be false whether or not OK had
    // closed it.
    rig.Dialog.show();
    rig.Dialog.OKBtn->click();
    EXPECT_TRUE(rig.Dialog.isVisible());
    // A folder that does not exist: the error is shown, nothing is written.
    rig.Dialog.SetSong(&rig.Song.Song(), rig.Dir.filePath(QStringLiteral("missing/patch.pdf")));
    rig.Check(0, true);
    // Answer is still empty from the cancelled save, so the rig's function would cancel again.
    // This one accepts the proposed path in the missing folder and lets the writing begin.
    rig.Dialog.ChooseFile = [](QWidget *, const QString &proposal) { return proposal; };
    // Called directly and not through the button, so the exception arrives in the test itself.
    EXPECT_THROW(rig.Dialog.WritePDF(), EFileError);
    // Hidden files are included because a partly written file with a leading dot would not show up
    // in a plain listing.
    EXPECT_TRUE(QDir(rig.Dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PdfPatchDialog, AClickedLayoutIsPreviewedOnItsOwnPaper)
{
    EnsureAppAndFonts();
    TPatchRig rig;
    rig.Dialog.show();
    // There is no preview until a row becomes current, so callers have to expect a null pointer
    // here.
    EXPECT_EQ(rig.Dialog.Preview(), nullptr);
    rig.Dialog.ArrangenListBox->setCurrentRow(2);
    TScoreThumbNailView *preview = rig.Dialog.Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->objectName(), QStringLiteral("K_ScoreEditor"));
    EXPECT_EQ(preview->PageIndex(), 0);
    const TScoreData &part = *ArrangeListOf(rig.Song.Song())->LayoutAt(2);
    const QRect view = preview->Viewport();
    // The expected zoom is worked out from the viewport the preview really has, because its size
    // depends on the window's layout and is not a fixed number.
    EXPECT_DOUBLE_EQ(preview->Zoom(), TPDFPatchDLG::FitZoom(part.PWith, part.PHeight, view.width(), view.height()));
    // The preview's zoom steps are its fit's.
    const TPageZoomTable fit = FitPageZoomTable(part.PWith, part.PHeight, view.width(), view.height(), 4);
    EXPECT_EQ(preview->ZoomTable().Factors, fit.Factors);
    // The whole page fits.
    EXPECT_LE((part.PWith + 4) * preview->Zoom(), view.width() + 0.001);
    // The 4 units are the same allowance that FitPageZoomTable is given above, and the 0.001 takes
    // up rounding in the multiplication.
    EXPECT_LE((part.PHeight + 4) * preview->Zoom(), view.height() + 0.001);
    const QImage &image = preview->PageImage();
    image.save(QStringLiteral(MV_BINARY_DIR "/pdf_patch_preview.png"));
    // Paper of its own colour inside the page, grey desk at the top left.
    const int m = int(15 * preview->Zoom() + 0.5);
    // Setting the top byte makes the pixel opaque, so only its colour is compared. The sample lies
    // two pixels beyond the rounded offset m: a zoom of 0.1 gives m = int(1.5 + 0.5) = 2 and the
    // point 4, 4. In an image too low for that, row 0 is used.
    EXPECT_EQ(image.pixel(m + 2, image.height() / 2 > m + 2 ? m + 2 : 0) | 0xFF000000, TScoreThumbNailView::PaperRgb);
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::gray));
    // A mouse press changes nothing.
    EXPECT_EQ(preview->ScreenWorkMode(), swm_SelectMode);
    ScoreOptions::Render(rig.Dialog).save(QStringLiteral(MV_BINARY_DIR "/pdf_patch_dialog.png"));
}

TEST(PdfPatchDialog, FitZoomFitsTheWidthOfTallViewsAndTheHeightOfWideOnes)
{
    // The eleven steps: the fit, the other direction's fit over 1.3, then
    // that fit times 1, 1.5, 2, 3, 5, 8, 12, 16 and 20.
    const struct {
        // Fit is the smaller of the two ratios and Other the larger. A view of 100 x 1000 gives
        // 100 / 4964 = 0.020 for the width and 1000 / 7020 = 0.142 for the height, so the width
        // decides; 1000 x 100 turns it round.
        int W, H;
        double Fit, Other;
    } cases[] = {{100, 1000, 100.0 / 4964, 1000.0 / 7020}, {1000, 100, 100.0 / 7020, 1000.0 / 4964}};
    for (const auto &c : cases) {
        const TPageZoomTable t = FitPageZoomTable(4960, 7016, c.W, c.H, 4);
        EXPECT_DOUBLE_EQ(t.Factors[0], c.Fit);
        // For the tall view this is 0.142 / 1.3 = 0.110, which lies between the whole page's fit
        // and the other direction's fit.
        EXPECT_DOUBLE_EQ(t.Factors[1], c.Other / 1.3);
        const double multiples[] = {1, 1.5, 2, 3, 5, 8, 12, 16, 20};
        // The nine multiples fill places 2 to 10 after the two fits, eleven steps altogether.
        for (int i = 0; i < 9; ++i)
            EXPECT_DOUBLE_EQ(t.Factors[std::size_t(i + 2)], multiples[i] * c.Other) << i + 2;
    }
    EXPECT_DOUBLE_EQ(TPDFPatchDLG::FitZoom(4960, 7016, 100, 1000), 100.0 / 4964);
    EXPECT_DOUBLE_EQ(TPDFPatchDLG::FitZoom(4960, 7016, 1000, 100), 100.0 / 7020);
    // A view without any width gives a zoom of 0, not a negative one or an error.
    EXPECT_EQ(TPDFPatchDLG::FitZoom(4960, 7016, 0, 100), 0);
}

} // namespace pdf_patch_dialog_test
