// A song of more staves than a score line holds, opened as a user opens it:
// the score view shows the staves the notation engine holds and says why
// the others are missing, the tape view lists every track, and print and
// PDF export lay out the same staves.  An error that reaches the event
// loop anyway is told, the changed songs kept, and the program goes on.
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "FixtureNames.h"
#include "base/QorErrors.h"
#include "drawing/RecordingCanvas.h"
#include "engraving/TScoreBase.h"
#include "scoreeditor/ui/TQORPrinterDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TScoreData.h"
#include "sequencer/TTrackRoll.h"
#include "shell/ScorePrinting.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"
#include "songfiles/SongLayouts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace wide_score_gui_test {

namespace {

constexpr int SongStaves = 64;

int PdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// A printer that counts its pages: the job starts on the first.
struct TCountingPrinter : TPrintJob {
    int *Pages;
    TRecordingCanvas Surface;
    explicit TCountingPrinter(int *pages) : Pages(pages) {}
    bool Begin(const QString &, bool) override
    {
        *Pages = 1;
        return true;
    }
    TQOR_Canvas &Canvas() override { return Surface; }
    bool NewPage() override
    {
        ++*Pages;
        return true;
    }
    bool End() override { return true; }
    QString Error() const override { return {}; }
};

// An event handler that fails as a reader of a damaged file would.
class TFailingHandler : public QObject {
public:
    static constexpr QEvent::Type FailType = QEvent::User;
    bool event(QEvent *e) override
    {
        if (e->type() == FailType)
            throw EReadError("the part list ends inside a part");
        return QObject::event(e);
    }
};

} // namespace

TEST_F(TGuiTest, SongOfSixtyFourStavesShowsWhatALineHoldsInEveryOutput)
{
    // The 57 staves kept are still taller than the paper: the view says
    // once that it draws them smaller.
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::Tracks64Tsn)), {PressOk()});
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(WaitFor([&] { return song->Song() != nullptr; }));
    if (!song->HasScoreView())
        Trigger(QStringLiteral("ShowScoreButton"));
    auto *view = WaitForWidget<TScorePageView>(QStringLiteral("ScorePageView"));
    ASSERT_NE(view, nullptr);
    ASSERT_GE(view->PrintPageCount(), 1);

    // Every line of the first page holds the staves of the first print
    // tracks, as many as the engine holds.
    const TPageObject *page = GetScoreData(*song->Song(), 0)->GetPage(0);
    ASSERT_TRUE(page && page->HasLines());
    for (const auto &line : *page->Lines) {
        ASSERT_EQ(line->Staves.Count(), MaxEngineStaves);
        EXPECT_EQ(line->Staves.Last()->PrintIndex, MaxEngineStaves - 1);
    }

    // The notice above the page names both counts; the page starts below it.
    const QLabel *notice = view->StavesNotShownNotice();
    ASSERT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(QString::number(SongStaves))) << notice->text().toStdString();
    EXPECT_TRUE(notice->text().contains(QString::number(MaxEngineStaves))) << notice->text().toStdString();
    EXPECT_FALSE(view->PageImage().isNull());
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 2), notice->palette().color(QPalette::Window));
    EXPECT_NE(shown.pixelColor(view->width() / 2, notice->height() + 2), QColor(Qt::white))
        << "the page lies under the notice";

    // Printed and exported: the same pages.
    int printed = 0;
    Window().HasPrinter = [] { return true; };
    Window().PrintJobSource = [&]() -> std::unique_ptr<TPrintJob> {
        return std::make_unique<TCountingPrinter>(&printed);
    };
    AnswerNextDialog([](QWidget *d) {
        auto *dlg = qobject_cast<TQORPrinterDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->PrintBtn->click();
    });
    Trigger(QStringLiteral("ShowPrintBttn"));
    EXPECT_EQ(printed, view->PrintPageCount());
    const QString pdf = UserFile(QStringLiteral("tracks64.pdf"));
    AnswerNextDialog(ChooseFile(pdf));
    Trigger(QStringLiteral("ExportPDF"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfPages(pdf), view->PrintPageCount());

    // The tape view lists every track.
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return TrackRowCount(song) == SongStaves; }));
    Trigger(QStringLiteral("Songschliessen"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));
}

TEST_F(TGuiTest, ErrorReachingTheEventLoopIsToldAndTheChangedSongKept)
{
    TSongBuilder built(96, 4);
    built.Track(2, "Piano").Note(0, 96, 60);
    const QString tsn = UserFile(QStringLiteral("work.tsn"));
    built.Song().SongName = tsn.toStdString();
    SaveSongFile(tsn.toStdString(), built.Song());
    OpenWithFileMenu(tsn);
    ASSERT_TRUE(WaitFor([&] { return SongWindow() != nullptr; }));
    TTapeSong &open = *SongWindow()->Song();
    open.Modified = true;
    open.MasterTempo = 77;
    const QString autoSave = QString::fromStdString(open.TempFileName);

    TFailingHandler handler;
    QString told;
    AnswerNextDialog(ReadDialog(&told, PressOk()));
    QCoreApplication::postEvent(&handler, new QEvent(TFailingHandler::FailType));
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));
    EXPECT_TRUE(told.contains(QStringLiteral("the part list ends inside a part"))) << told.toStdString();

    // The program runs on with its song, and the song is in its auto-save file.
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(SongWindow()->Song(), &open);
    ASSERT_TRUE(QFileInfo::exists(autoSave));
    std::unique_ptr<TTapeSong> back;
    ASSERT_TRUE(LoadSongFile(autoSave.toStdString(), back, true));
    EXPECT_EQ(back->MasterTempo, 77);

    // The same failure again goes to the error output only: no second
    // message stands in the user's way.
    QCoreApplication::postEvent(&handler, new QEvent(TFailingHandler::FailType));
    QCoreApplication::sendPostedEvents(&handler);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace wide_score_gui_test
