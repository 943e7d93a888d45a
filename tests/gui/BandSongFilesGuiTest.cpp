// A band song as a new user makes one: File > New, the wizard's "Band
// song..." with 4/4, four chords typed into the band window, Save As a
// ".bsn", one more chord, Close (the edited sheet is asked about and saved),
// and the file reopened from the recent files with its chords.
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "controls/C2_PushButtons.h"
#include "drawing/RecordingCanvas.h"
#include "scoreeditor/ui/TQORPrinterDlg.h"
#include "shell/ScorePrinting.h"
#include "shell/TLoadDlg.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/TSongWizardDlg.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"
#include "songfiles/TTapeSongList.h"
#include "styles/ChordSheetFile.h"
#include "styles/TBandSong.h"
#include "styles/ui/TBandEditor.h"
#include "styles/ui/TBandForm.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>

#include <csignal>

namespace band_song_files_gui_test {

namespace {

constexpr int FourFourEntry = 1; // "4/4 BandSong"

void TypeChord(TBandEditor &editor, const char *text)
{
    QLineEdit *edit = editor.ChordEdit();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The wizard's "Band song..." button and an entry of its menu.
TDialogAnswer ChooseBandSong(int entry)
{
    return [entry](QWidget *dialog) {
        auto *wizard = qobject_cast<TSongWizardDlg *>(dialog);
        ASSERT_NE(wizard, nullptr);
        ASSERT_TRUE(wizard->BandSongBtn->isEnabled());
        ClickButton(wizard->BandSongBtn);
        auto *menu = wizard->findChild<QMenu *>(QStringLiteral("BandSongMenu"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
        menu->actions().at(entry)->trigger();
    };
}

TBandForm *ShownBandForm(TSongForm *song)
{
    TBandForm *band = nullptr;
    const bool shown = WaitFor([&] {
        band = Tape(song) ? dynamic_cast<TBandForm *>(Tape(song)->BandForm()) : nullptr;
        return band && band->isVisible() && band->Editor()->width() > 100;
    });
    return shown ? band : nullptr;
}

// Opens the chord edit above the bar's first beat.
bool StartChordEdit(TBandEditor &editor, int32_t tick)
{
    QPoint chord;
    if (!editor.ChordPixel(tick, chord))
        return false;
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, chord + QPoint(0, -4));
    return WaitFor([&] { return editor.IsChordEditing(); });
}

// A printer that keeps what was drawn on its pages.
struct TSheetPrinter : TPrintJob {
    int *Pages;
    std::vector<std::string> *Drawn;
    TRecordingCanvas Surface;
    TSheetPrinter(int *pages, std::vector<std::string> *drawn) : Pages(pages), Drawn(drawn) {}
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
    bool End() override
    {
        *Drawn = Surface.Log();
        return true;
    }
    QString Error() const override { return {}; }
};

std::vector<std::string> FirstChords(const TBandSong &sheet, int bars)
{
    std::vector<std::string> chords;
    for (int bar = 1; bar <= bars; ++bar)
        chords.push_back(sheet.GetBar(bar) ? sheet.GetBar(bar)->Slots[0].ChordName : std::string("-"));
    return chords;
}

} // namespace

TEST_F(TGuiTest, ABandSongFromTheWizardIsSavedAsBsnAskedAboutAtCloseAndReopened)
{
    AnswerNextDialog(ChooseBandSong(FourFourEntry));
    Trigger(QStringLiteral("neuerSong"));
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    TBandForm *band = ShownBandForm(song);
    ASSERT_NE(band, nullptr) << "a band song opens with the band window";

    TBandEditor &editor = *band->Editor();
    const int32_t bar = 4 * song->Song()->ppQTickerRes;
    ASSERT_TRUE(StartChordEdit(editor, 0));
    for (const char *name : {"C", "Am", "F", "G"}) {
        TypeChord(editor, name);
        TypeChord(editor, "");
    }
    ASSERT_EQ(Tape(song)->ActiveEditor(), edBandForm);
    const TBandSong *sheet = song->Song()->ChordSheet.Get<TBandSong>();
    ASSERT_NE(sheet, nullptr);
    const std::vector<std::string> typed = {"C", "Am", "F", "G"};
    ASSERT_EQ(FirstChords(*sheet, 4), typed);
    EXPECT_TRUE(song->Song()->ChordSheetModified);

    // Bar 2 copied with Edit > Copy: the band clipboard turns Paste on.
    QAction *paste = Window().MenuItem(QStringLiteral("InsertMenu"));
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isEnabled()) << "nothing to paste yet";
    QPoint barPixel;
    ASSERT_TRUE(editor.BarPixel(1, barPixel));
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, barPixel);
    AnswerNextDialog(PressButton(QStringLiteral("OK"))); // the bar count as asked
    Trigger(QStringLiteral("CopyMenu"));
    EXPECT_TRUE(WaitFor([&] { return paste->isEnabled(); })) << "chord-sheet bars to paste";

    // Print with the band window shown: the lead sheet's pages.
    int pages = 0;
    std::vector<std::string> drawn;
    Window().HasPrinter = [] { return true; };
    Window().PrintJobSource = [&]() -> std::unique_ptr<TPrintJob> {
        return std::make_unique<TSheetPrinter>(&pages, &drawn);
    };
    AnswerNextDialog([](QWidget *d) {
        auto *dlg = qobject_cast<TQORPrinterDlg *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->PrintBtn->click();
    });
    Trigger(QStringLiteral("ShowPrintBttn"));
    EXPECT_EQ(pages, editor.PageCount());
    EXPECT_GT(drawn.size(), 10u) << "the page is drawn";

    // Save As: with the band window active the question offers the sheet.
    const QString path = UserFile(QStringLiteral("Four chords.bsn"));
    QString question;
    AnswerNextDialog(ReadDialog(&question, PressOk()));
    AnswerNextDialog(ChooseFile(path));
    Trigger(QStringLiteral("SaveAsMenu"));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(path).isFile(); }));
    EXPECT_FALSE(question.isEmpty());
    EXPECT_FALSE(song->Song()->ChordSheetModified);
    EXPECT_EQ(QString::fromStdString(song->GetFileName()), path);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("BandSongSaved")).isEmpty());

    // One more chord in bar 5, then Close: asked, Yes writes the sheet to
    // its file (the song itself is written through its own dialog when it
    // changed too).
    ASSERT_TRUE(StartChordEdit(editor, 4 * bar));
    TypeChord(editor, "Dm");
    ASSERT_TRUE(song->Song()->ChordSheetModified);
    const bool songChanged = song->Song()->Modified;
    QString closeQuestion;
    AnswerNextDialog(ReadDialog(&closeQuestion, PressOk()));
    if (songChanged)
        AnswerNextDialog(ChooseFile(UserFile(QStringLiteral("Four chords.tsn"))));
    Trigger(QStringLiteral("Songschliessen"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));
    EXPECT_FALSE(closeQuestion.isEmpty()) << "an edited chord sheet is never closed without a question";

    // The recent files give it back, chords and all, in the band window.
    ASSERT_NE(Window().RecentFileItem(0), nullptr);
    EXPECT_EQ(Window().RecentFileItem(0)->text(), path);
    OpenRecentFile(1);
    song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    ASSERT_NE(ShownBandForm(song), nullptr);
    sheet = song->Song()->ChordSheet.Get<TBandSong>();
    ASSERT_NE(sheet, nullptr);
    const std::vector<std::string> reopened = {"C", "Am", "F", "G", "Dm"};
    EXPECT_EQ(FirstChords(*sheet, 5), reopened);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("BandSongReopened")).isEmpty());
}

TEST_F(TGuiTest, ADamagedBandSongFromTheBrowserIsReportedAndOpensNothing)
{
    const QString folder = UserFile(QStringLiteral("Bands/"));
    const QString name = QStringLiteral("Damaged.bsn");
    WriteTestFile(folder + name, std::string("not a band song at all"));
    QString message;
    AnswerNextDialog([&](QWidget *dialog) {
        auto *browser = qobject_cast<TLoadDlg *>(dialog);
        ASSERT_NE(browser, nullptr);
        browser->OpenFolder(folder);
        int row = -1;
        for (std::size_t i = 0; i < browser->Entries().size(); ++i)
            if (QString::fromStdString(browser->Entries()[i].Name) == name)
                row = int(i);
        ASSERT_GE(row, 0) << "the browser lists band songs";
        browser->FileList->setCurrentIndex(browser->FileList->model()->index(row, 0));
        ClickButton(browser->OkBtn);
    });
    AnswerNextDialog(ReadDialog(&message, PressOk()));
    Trigger(QStringLiteral("LoadBttn"));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(SongWindow(), nullptr);
    EXPECT_EQ(Window().SongList().Count(), 0);
}

// A band song opened from its file and edited, then the session ends
// (SIGTERM): the next start offers it back, form and chords in the band
// window, the sheet's edits still to be saved to its file.
TEST_F(TGuiTest, ABandSongsEditsOutliveASigtermAndAreOfferedAtTheNextStart)
{
    TBandSong made(SheetKind44);
    made.GetBar(1)->StartMarks = StartMarkIntro;
    made.GetBar(2)->StartMarks = StartMarkPartStart | StartMarkRepeatBegin;
    made.GetBar(5)->EndMarks = EndMarkRepeatEnd;
    made.GetBar(8)->EndMarks = EndMarkFine;
    made.GetBar(1)->Slots[0].ChordName = "C";
    const QString path = UserFile(QStringLiteral("Blues.bsn"));
    const TBytes bytes = WriteChordSheetFileBytes(made);
    WriteTestFile(path, std::string(bytes.begin(), bytes.end()));
    RestartProgram(path); // the file named on the command line
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    TBandForm *band = ShownBandForm(song);
    ASSERT_NE(band, nullptr);
    const int32_t bar = 4 * song->Song()->ppQTickerRes;
    ASSERT_TRUE(StartChordEdit(*band->Editor(), 2 * bar));
    TypeChord(*band->Editor(), "F7");
    ASSERT_TRUE(song->Song()->ChordSheetModified);

    raise(SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return !Window().isVisible(); }));
    EXPECT_GE(QDir(QString::fromStdString(Window().AutoSaveFolder))
                  .entryList({QStringLiteral("Temp*.bsn")}, QDir::Files)
                  .size(),
              1)
        << "the sheet's copy beside the song's";

    bool offered = false;
    AnswerNextDialog([&](QWidget *dialog) {
        offered = true;
        PressButton(QStringLiteral("OK"))(dialog);
    });
    RestartProgram();
    // The offer comes at the window's first activation.
    Window().activateWindow();
    ASSERT_TRUE(WaitFor([&] { return offered; }));
    song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    ASSERT_NE(ShownBandForm(song), nullptr) << "a recovered band song shows in the band window";
    const TBandSong *sheet = song->Song()->ChordSheet.Get<TBandSong>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(FirstChords(*sheet, 3), (std::vector<std::string>{"C", "", "F7"}));
    EXPECT_EQ(sheet->GetBar(1)->StartMarks, StartMarkIntro);
    EXPECT_EQ(sheet->GetBar(2)->StartMarks, StartMarkPartStart | StartMarkRepeatBegin);
    EXPECT_EQ(sheet->GetBar(5)->EndMarks, EndMarkRepeatEnd);
    EXPECT_EQ(sheet->GetBar(8)->EndMarks, EndMarkFine);
    EXPECT_TRUE(song->Song()->ChordSheetModified) << "the edit is not in its file yet";
    EXPECT_EQ(QString::fromStdString(song->Song()->ChordSheetName), path);
    EXPECT_TRUE(QDir(QString::fromStdString(Window().AutoSaveFolder))
                    .entryList({QStringLiteral("Temp*.bsn")}, QDir::Files)
                    .isEmpty())
        << "the copy went into the song";
}

} // namespace band_song_files_gui_test
