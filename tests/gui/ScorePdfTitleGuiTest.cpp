// The title a score PDF carries, read back by an independent reader: File >
// Export as > PDF of the score view names the document after the song as
// the first page's header draws it, never after the file's path.
#include "GuiDriver.h"
#include "PdfTitle.h"

#include "../common/SongBuilder.h"
#include "base/TConfigFile.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "shell/TSongForm.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TScoreData.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"
#include "song/TTapeSong.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace score_pdf_title_gui_test {

namespace {

// A violin's four bars; with a header title the song holds its own layout,
// without one the score view makes the layout when it opens.
void WriteSong(const QString& path, const char* headerTitle)
{
    TSongBuilder b(96, 4);
    b.Track(2, "Violin").Part(1, 4);
    for (int32_t bar = 1; bar <= 4; ++bar)
        b.Note(b.BarTick(bar), b.Quarter(), 67);
    if (headerTitle) {
        TConfigFile store("unused", 1);
        auto layout = b.Layout(store);
        layout->PrintSection->Ti1 = headerTitle;
        EnsureArrangeList(b.Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    }
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
}

} // namespace

TEST_F(TGuiTest, AnExportedScorePdfIsTitledAsItsHeaderNamesTheSong)
{
    struct TCase {
        const char* File;
        const char* HeaderTitle; // nullptr: the layout is made from the file's name
        const char* Title;
    };
    const TCase cases[] = {
        {"Evening Song.tsn", nullptr, "Evening Song"},
        {"lied-7.tsn", "Abendlied für zwei Stimmen", "Abendlied für zwei Stimmen"},
    };
    const QString folder = UserFile(QStringLiteral("Chor Proben 2026"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const TCase& c : cases) {
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(c.File);
        WriteSong(path, c.HeaderTitle);
        // The songs opened before stay open.
        OpenWithFileMenu(path, SongWindow() ? std::vector<TDialogAnswer>{PressNo()} : std::vector<TDialogAnswer>{});
        TSongForm* song = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (song = SongWindow()) && song->Song()->SongName == path.toStdString(); }));
        if (song->HasScoreView())
            Trigger(QStringLiteral("ShowTapeBttn"));
        Trigger(QStringLiteral("ShowScoreButton"));
        TScorePageView* view = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (view = song->findChild<TScorePageView*>()) && view->isVisible(); }))
            << c.File;
        const QString pdf = folder + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".pdf");
        AnswerNextDialog(ChooseFile(pdf));
        Trigger(QStringLiteral("ExportPDF"));
        ASSERT_TRUE(QFile::exists(pdf)) << c.File;
        EXPECT_EQ(PdfTitle(pdf).toStdString(), c.Title) << c.File;
    }
}

} // namespace score_pdf_title_gui_test
