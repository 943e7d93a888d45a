/*
 * Checks the start page from its layout and text rules up to a page in a running window, and the
 * request that fetches its news. The rule tests feed tables of cases to free functions. The page
 * tests share a fixture that gives each test a window with the start page shown. They fill the
 * recent files first and then show the page again, so that its lists take them up, and they send
 * commands as events that the window handles at once. The news request runs against a small local
 * HTTP server and is judged by what is left in the cache file.
 */
#include "WindowRig.h"

#include "base/FileIO.h"
#include "base/ProgramFolders.h"
#include "base/RecentFiles.h"
#include "base/SettingIds.h"
#include "controls/C2_BitmapBttn.h"
#include "controls/C2_PushButtons.h"
#include "shell/StartPageRules.h"
#include "shell/TAuswahlForm.h"
#include "shell/TNewsRequest.h"
#include "shell/TSongForm.h"
#include "songfiles/TLayout.h"
#include "songfiles/TTapeSongList.h"
#include "song/TTapeSong.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <fstream>

namespace start_page_test {

namespace {

TEST(StartPageRulesTest, LayoutByPageWidth)
{
    // The columns depend on each other. At width 800 the content is 800 - 2 * 1 = 798, the right
    // column starts 15 pixels after LastWidth (403 + 15 = 418), and it ends 8 pixels before the
    // content does (418 + 372 = 790). At 1600 the side panels take (1600 - 1248) / 2 = 176 each,
    // and from there on only Side grows.
    struct Case {
        int Width, Side, Content, LastWidth, OpenLeft, OpenWidth;
    } cases[] = {
        // Narrow pages use all but two pixels.
        {800, 1, 798, 403, 418, 372},
        {1024, 1, 1022, 519, 534, 480},
        // Wide pages centre a 1248-pixel middle panel.
        {1600, 176, 1248, 637, 652, 588},
        {2000, 376, 1248, 637, 652, 588},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        const TStartPageGeometry g = StartPageGeometry(c.Width, 700);
        EXPECT_EQ(g.SidePanel, c.Side);
        EXPECT_EQ(g.ContentWidth, c.Content);
        EXPECT_EQ(g.LastFileGroup.width(), c.LastWidth);
        EXPECT_EQ(g.LastFileList.width(), c.LastWidth - 16);
        EXPECT_EQ(g.OpenSongGroup.left(), c.OpenLeft);
        EXPECT_EQ(g.OpenSongGroup.width(), c.OpenWidth);
        EXPECT_EQ(g.InfoGroup.left(), c.OpenLeft);
        EXPECT_EQ(g.InfoList.width(), c.OpenWidth - 16);
        // The heights depend on the page height alone, so one value serves all widths: 700 gives a
        // group of 473, a list of 435 and an info group of 345.
        EXPECT_EQ(g.LastFileGroup.height(), 700 - 227);
        EXPECT_EQ(g.InfoGroup.height(), 700 - 355);
        EXPECT_EQ(g.LastFileList.height(), g.LastFileGroup.height() - 38);
        EXPECT_EQ(g.CheckAllFiles.top(), 700 - 33);
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the true
        // edge, 411 at width 800.
        EXPECT_EQ(g.DeleteFiles.right() + 1, c.LastWidth + 8);
    }
}

TEST(StartPageRulesTest, SearchMarksPrefixesThenContainedText)
{
    // One or two letters match only at the start of the name, so "SU" misses Blue Suede, while
    // three letters match anywhere, so "SUE" finds it. The search text comes in upper case, and
    // the case of the name does not matter.
    struct Case {
        const char* Name;
        const char* Search;
        bool Marked;
    } cases[] = {
        {"Summertime.tsn", "S", true},   {"Summertime.tsn", "SU", true},  {"Blue Suede.tsn", "SU", false},
        {"Blue Suede.tsn", "SUE", true}, {"Summertime.tsn", "ERT", true}, {"Summertime.tsn", "", false},
        {"summertime.tsn", "SUM", true}, {"Autumn.tsn", "XYZ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchMarks(QLatin1String(c.Name), QLatin1String(c.Search)), c.Marked) << c.Name << " " << c.Search;
}

TEST(StartPageRulesTest, LongPathsKeepTheirStartEndAndName)
{
    // The 60 passed below is not a hard cap on the result. The first path has 73 characters and
    // comes out with 66, because "user/music" gives way to three dots while the first folder and
    // the file name stay whole.
    struct Case {
        const char* Path;
        const char* Shown;
    } cases[] = {
        {"/home/user/music/songs/archive/2019/concerts/spring/summer_night_live.tsn",
         "/home/.../songs/archive/2019/concerts/spring/summer_night_live.tsn"},
        // Short enough, or cut by three characters or less: as it is.
        {"/home/a.tsn", "/home/a.tsn"},
        {"/home/user/music/songs/archive/2019/concerts/summer_night_live.tsn",
         "/home/user/music/songs/archive/2019/concerts/summer_night_live.tsn"},
        // A folder too short to cut.
        {"/ab/a_very_long_name_of_a_song_that_goes_on_and_on_and_on_and_on.tsn",
         "/ab/a_very_long_name_of_a_song_that_goes_on_and_on_and_on_and_on.tsn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenedPath(QLatin1String(c.Path), 60), QLatin1String(c.Shown));
}

// TWindowRig comes first among the bases, so the window exists before the constructor body uses
// it.
struct TStartPageRig : TWindowRig, ::testing::Test {
    TStartPageRig()
    {
        // The flag belongs to the class and outlives a page, so a value left by an earlier test
        // would carry over. It is reset before the page is shown.
        TAuswahlForm::NewsPending() = false;
        W().resize(1100, 760);
        W().ShowStartPage();
    }
    TMV& W() { return *Window; }
    // Valid only while the start page is up: showing a song frees the page and StartPage() is then
    // null. Don't keep the reference across a command that opens a song.
    TAuswahlForm& Page() { return *W().StartPage(); }
    // Posts the page's command and lets the window take it.
    void Run(int command, int index = 0)
    {
        // The event queue takes ownership of the event. sendPostedEvents then delivers just this
        // type to just this window, so the command is done when Run returns and other queued
        // events stay where they are.
        QCoreApplication::postEvent(&W(), new TStartPageEvent(command, index));
        QCoreApplication::sendPostedEvents(&W(), StartPageEventType);
    }
    // Writes a template with exactly the given number of tracks, numbered from 1. The file goes
    // straight into DocumentsFolder, whose text must end with a separator because the name is
    // appended to it directly.
    std::string SaveTemplate(const std::string& name, int tracks)
    {
        auto t = TLayout::Create(DocumentsFolder, "none-such");
        // Tracks that Create brings along would add to the count the tests expect.
        t->Tracks.clear();
        for (int i = 1; i <= tracks; ++i)
            t->Tracks.push_back(std::make_unique<TLayoutTrackObject>(i));
        const std::string path = DocumentsFolder + name + ".lot";
        t->SaveToFile(path);
        return path;
    }
    // Needs an open song window. Each slot from the first song track up to 64 adds 1 if it is in
    // use and 0 if not.
    int UsedSongTracks()
    {
        int used = 0;
        for (int n = TemplateFirstSongTrack; n <= 64; ++n)
            used += !W().SongWindow()->Song()->Track(n)->IsUnusedSlot();
        return used;
    }
};

TEST_F(TStartPageRig, CommandsMakeAndOpenSongs)
{
    // 3: a template file chosen in the template folder.
    const std::string path = SaveTemplate("Trio", 3);
    QString askedFolder;
    // The hook replaces the file dialog. It refers to locals of this test, so it must not be
    // called after the test body ends.
    W().ChooseTemplateFile = [&](const QString& folder) {
        askedFolder = folder;
        return QString::fromStdString(path);
    };
    Run(spTemplate);
    ASSERT_NE(W().SongWindow(), nullptr);
    EXPECT_EQ(W().StartPage(), nullptr) << "showing a song frees the start page";
    EXPECT_EQ(askedFolder.toStdString(), DocumentsFolder + "Layout/");
    // The dialog was offered the Layout subfolder, but the folder remembered is the one the chosen
    // file came from.
    EXPECT_EQ(GetTemplateFolder(*ProgramSettings), DocumentsFolder);
    EXPECT_EQ(UsedSongTracks(), 3);

    // 0: the wizard's template; Cancel makes nothing.
    W().ShowStartPage();
    W().RunSongWizard = [](TLayout&, bool&) { return false; };
    Run(spNewSong);
    EXPECT_NE(W().StartPage(), nullptr);
    EXPECT_EQ(W().SongList().Count(), 1);
    // The wizard edits the layout in place. If resize grows the list the new entry is null, so
    // entry 1 is filled by hand, while entry 0 stays as the window passed it.
    W().RunSongWizard = [](TLayout& t, bool&) {
        t.Tracks.resize(2);
        t.Tracks[1] = std::make_unique<TLayoutTrackObject>(2);
        return true;
    };
    // Keep the open song.
    AnswerNextBox([](TQORMessageDlg* box) { box->NoBtn->click(); });
    // The question comes up inside this call, so its answer is set up beforehand. No keeps the
    // first song, and the list grows from one song to two.
    Run(spNewSong);
    ASSERT_EQ(W().SongList().Count(), 2);
    EXPECT_EQ(UsedSongTracks(), 2);

    // 5: the open song of an index; an index beyond them does nothing.
    W().ShowStartPage();
    ASSERT_EQ(Page().OpenSongListBox->count(), 2);
    // With two songs open the valid indexes are 0 and 1, so 7 leaves the page standing.
    Run(spOpenSong, 7);
    EXPECT_NE(W().StartPage(), nullptr);
    Run(spOpenSong, 0);
    EXPECT_EQ(W().SongWindow()->Song(), W().SongList().Items(0));
}

TEST_F(TStartPageRig, TheLastFileIsTheSelectedRecentFile)
{
    EXPECT_FALSE(Page().LastBttn->isEnabled()) << "no recent files";
    // The newest file comes first, so the rows become three, two, one, and row 2 further down is
    // the file added first.
    for (const char* name : {"/gone/one.tsn", "/gone/two.tsn", "/gone/three.tsn"})
        RecentFiles->AddRecentFile(name);
    W().ShowStartPage();
    EXPECT_TRUE(Page().LastBttn->isEnabled());
    EXPECT_EQ(Page().LastFile(), QStringLiteral("/gone/three.tsn"));
    Page().LastFileListBox->setCurrentRow(2);
    EXPECT_EQ(Page().LastFile(), QStringLiteral("/gone/one.tsn"));
    // Qt keeps the current row when the selection is cleared, so this shows that the button and
    // LastFile follow the selection and not the current row.
    Page().LastFileListBox->clearSelection();
    EXPECT_FALSE(Page().LastBttn->isEnabled());
    EXPECT_TRUE(Page().LastFile().isEmpty());
}

TEST_F(TStartPageRig, MissingRecentFilesAreMarkedAndRemovedOnYes)
{
    const std::string kept = DocumentsFolder + "kept.tsn";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // check looks for it.
    std::ofstream(kept) << "x";
    // The existing file stands between the two missing ones, so the removal has to pass over an
    // entry that stays.
    for (const std::string& name : {DocumentsFolder + "gone1.tsn", kept, DocumentsFolder + "gone2.tsn"})
        RecentFiles->AddRecentFile(name);
    W().ShowStartPage();
    Page().CheckAllFilesClick();
    EXPECT_EQ(Page().MissingCount(), 2);
    // isHidden reports the button's own state. isVisible would also depend on the window, which
    // this test doesn't show.
    EXPECT_FALSE(Page().DeleteFilesBttn->isHidden());
    AnswerNextBox([](TQORMessageDlg* box) { box->NoBtn->click(); });
    Page().DeleteFilesBttnClick();
    EXPECT_EQ(RecentFiles->Count(), 3);
    // One prepared answer serves one box, so the second click needs its own.
    AnswerNextBox([](TQORMessageDlg* box) { box->OKBtn->click(); });
    Page().DeleteFilesBttnClick();
    ASSERT_EQ(RecentFiles->Count(), 1);
    EXPECT_EQ(RecentFiles->GetFileName(0), kept);
    EXPECT_EQ(Page().LastFileListBox->count(), 1);
    EXPECT_TRUE(Page().DeleteFilesBttn->isHidden());
}

TEST_F(TStartPageRig, TypedKeysGoToTheSearchAndMarkTheRecentFiles)
{
    for (const char* name : {"/m/Autumn Leaves.tsn", "/m/Summertime.tsn"})
        RecentFiles->AddRecentFile(name);
    W().ShowStartPage();
    W().show();
    Page().LastFileListBox->setFocus();
    // The keys are sent to the list, yet the text has to turn up in the search field. SearchText
    // gives it in upper case, the form the matching rule takes.
    QTest::keyClicks(Page().LastFileListBox, QStringLiteral("su"));
    EXPECT_EQ(Page().SearchEdit->text(), QStringLiteral("su"));
    EXPECT_EQ(Page().SearchText(), QStringLiteral("SU"));
    // Row 0 is Summertime (the newest), row 1 Autumn Leaves.
    QListWidget* list = Page().LastFileListBox;
    const QImage look = Render(list);
    SaveLook(look, QStringLiteral("StartPageSearch"));
    // The colours are compared exactly, so the sample has to hit the row's background and not a
    // letter. Item rectangles are relative to the viewport and the image to the whole list, hence
    // the added viewport position.
    const int x = list->viewport()->x() + 310;
    auto rowY = [&](int row) { return list->viewport()->y() + list->visualItemRect(list->item(row)).center().y(); };
    EXPECT_EQ(look.pixelColor(x, rowY(0)), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_NE(look.pixelColor(x, rowY(1)), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(TStartPageRig, TheSearchClearButtonComesUnseenWithThePagesFirstPainting)
{
    QLineEdit* search = Page().SearchEdit;
    EXPECT_FALSE(search->isClearButtonEnabled()) << "not before the page is painted";
    const QImage before = Render(search);
    // Painting the page sets off the change, and the queued events must run before the button can
    // be expected.
    Render(&Page());
    QCoreApplication::processEvents();
    ASSERT_TRUE(search->isClearButtonEnabled());
    EXPECT_EQ(Render(search), before) << "the empty field looks the same with it";
    search->setText(QStringLiteral("su"));
    QToolButton* clear = nullptr;
    // The button is recognised by the name Qt gives its clear action. Buttons without a default
    // action are passed over, since reading their name would go through a null pointer.
    for (QToolButton* b : search->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->objectName() == QLatin1String("_q_qlineeditclearaction"))
            clear = b;
    ASSERT_NE(clear, nullptr);
    clear->click();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(Page().SearchText().isEmpty());
}

TEST_F(TStartPageRig, LooksAtFourWidths)
{
    for (const char* name : {"/m/Autumn Leaves.tsn", "/m/Summertime.tsn", "/gone/Blue Moon.tsn"})
        RecentFiles->AddRecentFile(name);
    // Brings the files' states up to date before the page is built, as the red rows checked at the
    // end depend on them.
    RecentFiles->RefreshStates();
    std::ofstream(ConfigFolder + TAuswahlForm::NewsPageName().toStdString())
        << "<h3>Melvado news</h3><p>Score view and tape view together.</p>";
    // A page without a parent can take any width, free of the fixture's window.
    TAuswahlForm page(nullptr, {QStringLiteral("Autumn Leaves.tsn"), QStringLiteral("Noname 2.tsn")});
    page.SetLastFile(true, QStringLiteral("/m/Summertime.tsn"));
    page.show();
    for (int width : {800, 1024, 1600, 2000}) {
        page.resize(width, 640);
        QCoreApplication::processEvents();
        const QImage look = Render(&page);
        SaveLook(look, QStringLiteral("StartPage%1").arg(width));
        // The middle panel's groups stay inside the page, the search field
        // clear of the logo.
        EXPECT_LE(page.PanelMid->x() + page.OpenSongGroupBox->geometry().right(), width);
        EXPECT_LT(page.SearchEdit->geometry().right(), page.LogoLabel1->x());
    }
    EXPECT_TRUE(page.InfoListBox->toPlainText().contains(QStringLiteral("Melvado news")));
    // Missing files are written in dark red.
    const QImage rows = Render(page.LastFileListBox);
    int red = 0;
    // Only the top 20 pixel lines are searched, where the newest entry, Blue Moon, stands. Each
    // pixel with strong red and little green adds 1.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < rows.width(); ++x)
            red += rows.pixelColor(x, y).red() > 140 && rows.pixelColor(x, y).green() < 60;
    EXPECT_GT(red, 20);
}

// ---- news

// A one-shot HTTP server on the loopback interface.
class TNewsServer : public QTcpServer {
public:
    // The raw answer, status line and headers included. It is read when the answer is sent, as
    // DelayMs is when a request comes in, so both are set before the request starts.
    QByteArray Reply;
    int DelayMs = 0;
    TNewsServer()
    {
        // Without a port number the system picks a free one, which is why Url asks for serverPort.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                s->readAll();
                // The socket is the timer's context and a child of the server. When the slow case
                // gives up after 500 ms and the server goes away, the pending answer is dropped
                // with them instead of running on a dead socket.
                QTimer::singleShot(DelayMs, s, [this, s] {
                    s->write(Reply);
                    s->disconnectFromHost();
                });
            });
        });
    }
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/news_d.htm").arg(serverPort())); }
};

// The length is taken from the body, so "<p>new</p>" is announced with 10 bytes.
QByteArray HttpReply(int status, const QByteArray& body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(NewsRequestTest, OnlyAGoodReplyReplacesTheCache)
{
    QTemporaryDir dir;
    const QString cache = dir.filePath(QStringLiteral("news_d.htm"));
    struct Case {
        const char* What;
        QByteArray Reply;
        int DelayMs;
        bool Replaced;
    } cases[] = {
        {"a page", HttpReply(200, "<p>new</p>"), 0, true},
        {"a server error", HttpReply(500, "<p>broken</p>"), 0, false},
        {"a huge page", HttpReply(200, QByteArray(TNewsRequest::SizeLimit + 10, 'x')), 0, false},
        {"a slow reply", HttpReply(200, "<p>late</p>"), 3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Written anew for each case, since the first one replaces it.
        WriteFileAtomically(cache.toStdString(), {'o', 'l', 'd'});
        TNewsServer server;
        server.Reply = c.Reply;
        server.DelayMs = c.DelayMs;
        TNewsRequest request(server.Url(), cache);
        // The spy must exist before Start, or an early signal would be missed.
        QSignalSpy done(&request, &TNewsRequest::Finished);
        request.Start(500);
        ASSERT_TRUE(done.wait(5000));
        EXPECT_EQ(done.takeFirst().at(0).toBool(), c.Replaced);
        const TBytes kept = ReadWholeFile(cache.toStdString());
        // Works in both directions: the file must still hold "old" after a refused reply and must
        // not after an accepted one.
        EXPECT_EQ(std::string(kept.begin(), kept.end()) == "old", !c.Replaced);
    }
}

TEST(NewsRequestTest, TheAddressIsHttpsFromTheSetting)
{
    // A bare host gets the https scheme, and a trailing slash is not doubled. A site that names
    // another scheme yields an empty address instead of being rewritten.
    const struct {
        const char* Site;
        const char* Url;
    } cases[] = {
        {"", ""},
        {"melvado.example", "https://melvado.example/news_d.htm"},
        {"https://melvado.example/", "https://melvado.example/news_d.htm"},
        {"http://melvado.example", ""},
        {"ftp://melvado.example", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNewsRequest::NewsUrl(QLatin1String(c.Site), QStringLiteral("news_d.htm")).toString(),
                  QLatin1String(c.Url))
            << c.Site;
}

TEST_F(TStartPageRig, NewsShowsTheCacheElseTheLocalPageElseNothing)
{
    // Both pages lie in the same folder, and the local one only has a prefix to its name. The
    // first check counts on neither file existing yet.
    const std::string cache = ConfigFolder + TAuswahlForm::NewsPageName().toStdString();
    const std::string local = ConfigFolder + "local" + TAuswahlForm::NewsPageName().toStdString();
    Page().ShowNews();
    EXPECT_TRUE(Page().InfoListBox->toPlainText().isEmpty());
    std::ofstream(local) << "<p>local news</p>";
    Page().ShowNews();
    EXPECT_EQ(Page().InfoListBox->toPlainText(), QStringLiteral("local news"));
    std::ofstream(cache) << "<p>fetched news</p>";
    // The local page is still there, so this shows that the cache wins and that ShowNews reads the
    // files again on each call.
    Page().ShowNews();
    EXPECT_EQ(Page().InfoListBox->toPlainText(), QStringLiteral("fetched news"));
}

} // namespace

} // namespace start_page_test
