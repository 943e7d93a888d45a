// The page view's exports: every page into one SVG document, the shown
// page as an EMF file and as a metafile on the clipboard, and the export
// menu's items with their dialogs and their failures.

#include "HitRig.h"

#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "controls/TQORMessageDlg.h"
#include "drawing/RecordingCanvas.h"
#include "drawing/SvgCanvas.h"
#include "scoreeditor/ui/ScoreExportMenu.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TFreeDrawMainObject.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

namespace page_view_export_test {

using namespace hitrig;

namespace {

// Each test has the page view or its menu write real output, then reads that output back instead
// of asking the view what it did: SVG goes through an XML parser, EMF is searched as raw bytes,
// and the clipboard is read through its mime data. The header and footer test draws on canvases in
// memory and compares the texts that arrive there. File tests write into a temporary folder of
// their own and compare its whole listing, so a stray file counts as much as a missing one.
// Settings, message boxes, the file chooser and the clipboard are shared by the whole process, so
// tests that touch them replace, clear or restore them.
constexpr const char *FreeText = "Allegro con brio";
// The page-object layer's grey, as the SVG writes colours.
const QByteArray Grey = "808080";

// A settings store of the test's own, and boxes that answer at once.
struct TQuietStore {
    // The exchange installs the fresh store and parks the previous one in Keep in a single step,
    // so ProgramSettings is never null in between.
    TQuietStore() : Keep(std::exchange(ProgramSettings, std::make_unique<TConfigFile>("unused", 1)))
    {
        SetMessagesUnattended(true);
    }
    ~TQuietStore()
    {
        SetMessagesUnattended(false);
        // The chooser a test installs captures that test's locals by reference, so it must not
        // stay installed for the tests that follow.
        SetScoreExportFileChooser({});
        ProgramSettings = std::move(Keep);
    }
    std::unique_ptr<TConfigFile> Keep;
};

// What an SVG document holds, read with an XML parser.
struct TSvgContents {
    // Empty when the document parsed to its end. An empty byte array is not well-formed XML, so a
    // file that is missing also ends up as an error here.
    QString Error;
    QString RootName;
    QString ViewBox;
    int Pages = 0;
    std::vector<QString> Texts;
};

// Walks the document once and looks only at start elements. A parse error ends the loop as well,
// so what was read up to that point is still returned, together with Error.
TSvgContents ReadSvg(const QByteArray &document)
{
    TSvgContents out;
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // RootName is still empty only at the first start element, which is the root; a viewBox on
        // a nested element is therefore never taken.
        if (out.RootName.isEmpty()) {
            out.RootName = xml.name().toString();
            out.ViewBox = a.value(QLatin1String("viewBox")).toString();
        }
        if (xml.name() == QLatin1String("g") && a.value(QLatin1String("id")).startsWith(QLatin1String("Page")))
            ++out.Pages;
        // Reads on to the closing tag and joins the text of child elements, so a text split into
        // several spans counts as one string.
        if (xml.name() == QLatin1String("text"))
            out.Texts.push_back(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    if (xml.hasError())
        out.Error = xml.errorString();
    return out;
}

// A file that cannot be opened gives an empty array, so callers fail on their content checks
// without a separate test for existence.
QByteArray ReadAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares whole strings: "1" is not found in "Page 1". The header cases rely on this when they
// list a bare number as not shown.
bool Contains(const std::vector<QString> &texts, const QString &text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void AddFreeText(THitRig &rig)
{
    auto text = std::make_unique<TFreeDrawTextObject>();
    // The position is taken from the first line of the shown page, 300 units less than its top, so
    // the box follows the layout. The page's list owns the object after the move below.
    text->x = 2400, text->y = rig.Line(0).Top - 300, text->w = 2000;
    text->Name = FreeText;
    text->SetFont("DejaVu Sans", 160, 0, 0);
    rig.Page().FreeDrawList->AddObject(std::move(text));
}

// Hidden files are included so that a temporary file with a leading dot shows up too. Subfolders
// are not listed, and the names come sorted, which the comparisons with several files need.
QStringList FilesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(PageViewExport, SvgHoldsEveryPageInBlackAndParses)
{
    THitRig rig({}, 160);
    TScorePageView &v = rig.View;
    const int pages = v.PrintPageCount();
    ASSERT_GE(pages, 2);
    // Shows a page other than the first, so that the check after the export can tell a restored
    // page from a view that went back to index 0.
    v.ShowPageIndex(1);
    // The page-object layer greys the screen; the file stays black.
    v.SelectFreeObjectTool();
    // Secures the premise: if the layer were not grey on screen, finding no grey in the file would
    // prove nothing.
    ASSERT_EQ(v.LayerColours(), 2);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("score.svg"));
    v.ExportSVG(name);

    const QByteArray document = ReadAll(name);
    const TSvgContents svg = ReadSvg(document);
    EXPECT_TRUE(svg.Error.isEmpty()) << svg.Error.toStdString();
    EXPECT_EQ(svg.RootName, QStringLiteral("svg"));
    const TScoreData &d = *v.Core()->ScoreData();
    // The pages in print units, one below the other.
    EXPECT_EQ(svg.ViewBox, QStringLiteral("0 0 %1 %2").arg(d.PWith).arg(pages * d.PHeight));
    EXPECT_EQ(svg.Pages, pages);
    EXPECT_FALSE(document.contains(Grey)) << "the notation is black on paper";
    EXPECT_EQ(FilesIn(dir), QStringList{QStringLiteral("score.svg")});
    // The view shows the page it showed, laid out, still greyed.
    EXPECT_EQ(v.PageIndex(), 1);
    EXPECT_GT(rig.Page().Lines->Count(), 0);
    EXPECT_EQ(v.LayerColours(), 2);

    // The converter is optional. The skip leaves the test at once, so checks that do not need the
    // converter have to stay above this point.
    const QString converter = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (converter.isEmpty())
        GTEST_SKIP() << "rsvg-convert is not installed";
    const QString png = QStringLiteral(MV_BINARY_DIR "/page_view_export.png");
    // An image left by an earlier run would otherwise be loaded below and hide a conversion that
    // wrote nothing.
    QFile::remove(png);
    QProcess convert;
    convert.start(converter, {QStringLiteral("-o"), png, name});
    ASSERT_TRUE(convert.waitForFinished(60000));
    EXPECT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // A viewer shows the pages at their size, here at 96 pixels an inch.
    constexpr double PixelsPerPrintUnit = 96.0 / 600.0;
    // 600 print units make 96 pixels, a factor of 0.16. The width may be off by one pixel; the
    // height may be off by one pixel per page, so three stacked pages allow three.
    EXPECT_NEAR(image.width(), d.PWith * PixelsPerPrintUnit, 1.0);
    EXPECT_NEAR(image.height(), pages * d.PHeight * PixelsPerPrintUnit, pages);
}

TEST(PageViewExport, HeadersAndFootersOnSvgAndBitmapSurfaces)
{
    struct TCase {
        const char *Name;
        // Runs after the common settings below, so a case states only what differs from them; an
        // empty function leaves them as they are.
        std::function<void(TPrintSectionData &)> Change;
        // Counts from zero while the printed numbers count from one: index 2 shows "3". With an
        // empty title page the numbering starts a page later, so index 1 shows "1".
        int PageIndex;
        std::vector<std::string> Shown;
        std::vector<std::string> NotShown;
    };
    // The codes starting with & must take effect and not be printed: "&pn5&rb&tFoot" has to arrive
    // as exactly "Foot", and the page number as "Page 5".
    const std::vector<TCase> cases = {
        {"title page empty: nothing on page 1", [](TPrintSectionData &s) { s.FirstEmpty = true; }, 0, {},
         {"Song", "Foot", "1"}},
        {"title page empty: page 2 has the titles and number 1", [](TPrintSectionData &s) { s.FirstEmpty = true; },
         1, {"Song", "Foot", "1"}, {"2"}},
        {"odd page: footer and number", {}, 2, {"Foot", "3"}, {"Song"}},
        {"even page: the number only", {}, 1, {"2"}, {"Foot", "Song"}},
        {"count start 5", [](TPrintSectionData &s) { s.Fooder = "&pn5&rb&tFoot"; s.PageString = "&cb&tPage"; }, 0,
         {"Song", "Foot", "Page 5"}, {"Page 1"}},
        {"coded running header", [](TPrintSectionData &s) { s.TiNext = "&ct&fb&tSong, continued"; }, 1,
         {"Song, continued", "2"}, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPageViewRig rig(300, 3);
        TScoreEditor &view = rig.Bind([&](TScoreData &d) {
            TPrintSectionData &s = *d.PrintSection;
            s.Ti1 = "Song";
            s.Ti2 = s.Ti3 = s.TeL1 = s.TeL2 = s.TeR1 = s.TeR2 = s.TiNext = "";
            s.Fooder = "Foot";
            s.PageString = "";
            s.PageNumOn = true;
            s.FirstEmpty = false;
            // Calling an empty std::function throws, and several cases leave Change empty.
            if (c.Change)
                c.Change(s);
        });
        ASSERT_GT(view.PageCount(), c.PageIndex);
        TRecordingCanvas bitmap(skBitmap);
        view.DrawPage(bitmap, c.PageIndex);
        std::vector<QString> onBitmap;
        for (const TDrawnText &t : DrawnTexts(bitmap.Log()))
            onBitmap.push_back(QString::fromStdString(t.Text));
        // Texts are all that is read from this document, so the size of 1000 by 1000 passed below
        // has no bearing on the checks.
        TSVG_Canvas svg(nullptr);
        view.DrawPage(svg, c.PageIndex);
        const TSvgContents onSvg = ReadSvg(svg.WriteDocument(1000, 1000));
        ASSERT_TRUE(onSvg.Error.isEmpty()) << onSvg.Error.toStdString();
        for (const auto &[surface, texts] : {std::pair{"bitmap", onBitmap}, std::pair{"SVG", onSvg.Texts}}) {
            SCOPED_TRACE(surface);
            for (const std::string &t : c.Shown)
                EXPECT_TRUE(Contains(texts, QString::fromStdString(t))) << t;
            for (const std::string &t : c.NotShown)
                EXPECT_FALSE(Contains(texts, QString::fromStdString(t))) << t;
        }
    }
}

TEST(PageViewExport, TheShownPageGoesToEmfAndClipboardWithItsFreeDrawings)
{
    THitRig rig({}, 30);
    TScorePageView &v = rig.View;
    AddFreeText(rig);
    QTemporaryDir dir;
    // The clipboard outlives a single test; clearing it makes sure that the image found later
    // comes from this export.
    QGuiApplication::clipboard()->clear();

    // The named file takes the extension .emf; the clipboard gets the page too.
    v.ExportPageMetafile(dir.filePath(QStringLiteral("page.svg")));
    const QByteArray emf = ReadAll(dir.filePath(QStringLiteral("page.emf")));
    ASSERT_GT(emf.size(), 100);
    // An EMF header has its signature at byte 40, after the record type and size (4 bytes each)
    // and two rectangles of 16 bytes each.
    EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
    // The metafile is searched for the text as UTF-16: 16 characters give 32 bytes. The array
    // copies them before the temporary string goes away.
    const QByteArray utf16 = QByteArray(reinterpret_cast<const char *>(QString::fromLatin1(FreeText).utf16()),
                                        qsizetype(std::strlen(FreeText) * 2));
    EXPECT_TRUE(emf.contains(utf16)) << "the text box is part of the page";
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->hasImage());
    const TSvgContents svg = ReadSvg(clip->data(QStringLiteral("image/svg+xml")));
    EXPECT_TRUE(svg.Error.isEmpty()) << svg.Error.toStdString();
    EXPECT_TRUE(Contains(svg.Texts, QString::fromLatin1(FreeText)));
    qvariant_cast<QImage>(clip->imageData()).save(QStringLiteral(MV_BINARY_DIR "/page_view_clipboard.png"));

    // Without a name only the clipboard is filled.
    QGuiApplication::clipboard()->clear();
    v.ExportPageMetafile(QString());
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
    // Shows two things: no file named page.svg was written for the name given above, and the call
    // without a name added none. It has to come before own.emf is written.
    EXPECT_EQ(FilesIn(dir), QStringList{QStringLiteral("page.emf")});

    // The program's own EMF writer keeps the free drawings as well.
    const QString own = dir.filePath(QStringLiteral("own.emf"));
    v.ExportPageEMF(own);
    EXPECT_TRUE(ReadAll(own).contains(utf16)) << "the text box is part of the page";
}

TEST(PageViewExport, NothingHappensWithoutAPage)
{
    // Widgets and the clipboard need a running application, and this test has no rig, so the
    // application is set up before anything else.
    EnsureAppAndFonts();
    TQuietStore quiet;
    TFakeHost host;
    TScorePageView v(nullptr, host);
    QTemporaryDir dir;
    // A known text serves as a marker: an export that touched the clipboard without a page to show
    // would replace it.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    v.ExportPageMetafile(dir.filePath(QStringLiteral("page.emf")));
    v.ExportPageEMF(dir.filePath(QStringLiteral("own.emf")));
    v.ExportSVG(dir.filePath(QStringLiteral("score.svg")));
    EXPECT_TRUE(FilesIn(dir).isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST(PageViewExport, AFileThatCannotBeWrittenFailsAndLeavesNoFile)
{
    THitRig rig({}, 20);
    TScorePageView &v = rig.View;
    QTemporaryDir dir;
    // The folder "missing" is never created, so every name built from this path fails when the
    // file is opened.
    const QString missing = dir.filePath(QStringLiteral("missing/score"));
    EXPECT_THROW(v.ExportSVG(missing + QStringLiteral(".svg")), EFileError);
    EXPECT_THROW(v.ExportPageEMF(missing + QStringLiteral(".emf")), EFileError);
    EXPECT_THROW(v.ExportPageMetafile(missing + QStringLiteral(".emf")), EFileError);
    // A file in the way of a folder: nothing half written beside it either.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(v.ExportSVG(dir.filePath(QStringLiteral("blocker/score.svg"))), EFileError);
    EXPECT_EQ(FilesIn(dir), QStringList{QStringLiteral("blocker")});
    EXPECT_GT(rig.Page().Lines->Count(), 0) << "the view keeps its page";
}

TEST(PageViewExport, TheMenuItemsAskForAFileRememberTheFolderAndReportFailures)
{
    // Declared before the rig, so it is destroyed after it: the view lives entirely with the
    // test's own settings, and boxes answer by themselves throughout.
    TQuietStore quiet;
    THitRig rig({}, 20);
    QMenu menu;
    AddScoreExportItems(menu, rig.View);
    QStringList names;
    for (QAction *item : menu.actions())
        names << item->objectName();
    // The order matters as well as the names, since the items are triggered by index below: 0
    // writes the EMF file and 2 the SVG.
    ASSERT_EQ(names, (QStringList{QStringLiteral("ExportToFile"), QStringLiteral("ExportToClipbard"),
                                  QStringLiteral("ExportToSVG")}));
    for (QAction *item : menu.actions())
        EXPECT_TRUE(item->isEnabled());

    QTemporaryDir dir;
    QString asked;
    QString answer = dir.filePath(QStringLiteral("menu.svg"));
    // Captures by reference: changing answer between two triggers decides what the next dialog
    // returns, and asked keeps the arguments of the latest call. The folder goes last so that
    // endsWith can test it.
    SetScoreExportFileChooser([&](const QString &filter, const QString &ext, const QString &folder) {
        asked = filter + QLatin1Char(' ') + ext + QLatin1Char(' ') + folder;
        return answer;
    });
    menu.actions()[2]->trigger();
    EXPECT_TRUE(asked.contains(QStringLiteral("*.svg")));
    EXPECT_TRUE(ReadSvg(ReadAll(answer)).Error.isEmpty());
    // The folder is stored with its trailing slash, and the next dialog is expected to receive it
    // in that form.
    EXPECT_EQ(QString::fromStdString(ProgramSettings->GetString(Setting::ScoreExportFolder, "")),
              dir.path() + QLatin1Char('/'));

    // The next dialog starts there; the file item writes an EMF file.
    answer = dir.filePath(QStringLiteral("menu.emf"));
    menu.actions()[0]->trigger();
    EXPECT_TRUE(asked.endsWith(dir.path() + QLatin1Char('/')));
    EXPECT_TRUE(asked.contains(QStringLiteral("*.emf")));
    EXPECT_TRUE(QFile::exists(answer));

    // A failure goes to the message box, not out of the menu; no file.
    answer = dir.filePath(QStringLiteral("missing/menu.svg"));
    EXPECT_NO_THROW(menu.actions()[2]->trigger());
    // The failed export must not create the folder it did not find.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());
    // A cancelled dialog does nothing.
    answer.clear();
    EXPECT_NO_THROW(menu.actions()[0]->trigger());
    // Only the two successful exports left files; the failed and the cancelled one added nothing.
    EXPECT_EQ(FilesIn(dir), (QStringList{QStringLiteral("menu.emf"), QStringLiteral("menu.svg")}));
}

} // namespace page_view_export_test
