// A band song as a new user makes one: File > New, the wizard's "Band
// song..." with 4/4, four chords typed into the band window, Save As a
// ".bsn", one more chord, Close (the edited sheet is asked about and saved),
// and the file reopened from the recent files with its chords.
#include "BandSheetSteps.h"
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
#include "base/LanguageTexts.h"
#include "styles/ChordSheetFile.h"
#include "styles/TStyleObject.h"
#include "styles/ui/TBandToolDlg.h"
#include "styles/TBandSong.h"
#include "styles/ui/TBandEditor.h"
#include "styles/ui/TBandForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QMenu>
#include <QTest>

#include <csignal>
#include <map>
#include <set>

namespace band_song_files_gui_test {

namespace {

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

// Program changes at the file's start: channel -> the programs given it.
namespace {

std::map<int, std::set<int>> StartProgramsOfMidiFile(const QString &path)
{
    QFile f(path);
    std::map<int, std::set<int>> programs;
    if (!f.open(QIODevice::ReadOnly))
        return programs;
    const QByteArray d = f.readAll();
    auto byte = [&](qsizetype i) { return i < d.size() ? uint8_t(d[i]) : uint8_t(0); };
    auto be32 = [&](qsizetype i) { return (byte(i) << 24) | (byte(i + 1) << 16) | (byte(i + 2) << 8) | byte(i + 3); };
    qsizetype chunk = 8 + be32(4);
    while (chunk + 8 <= d.size()) {
        const qsizetype end = chunk + 8 + be32(chunk + 4);
        if (d.mid(chunk, 4) == "MTrk") {
            qsizetype i = chunk + 8;
            uint32_t tick = 0;
            uint8_t status = 0;
            while (i < end) {
                uint32_t delta = 0;
                do
                    delta = (delta << 7) | (byte(i) & 0x7F);
                while (byte(i++) & 0x80);
                tick += delta;
                if (byte(i) & 0x80)
                    status = byte(i++);
                if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                    if (status == 0xFF)
                        ++i;
                    uint32_t length = 0;
                    do
                        length = (length << 7) | (byte(i) & 0x7F);
                    while (byte(i++) & 0x80);
                    i += length;
                    continue;
                }
                const int kind = status & 0xF0;
                if (kind == 0xC0 && tick == 0)
                    programs[status & 0x0F].insert(byte(i));
                i += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            }
        }
        chunk = end;
    }
    return programs;
}

} // namespace

// A new user's band song from the wizard, chords typed, Intro and Fine set
// but no section start: the generator names what is wrong and where.  With
// a section start it plays, and the exported file gives each instrument a
// channel of its own, none shared with the song's own track.
TEST_F(TGuiTest, TheGeneratorNamesTheBarOfAFormErrorAndTheExportGivesEachInstrumentItsChannel)
{
    AnswerNextDialog(ChooseBandSong(FourFourEntry));
    Trigger(QStringLiteral("neuerSong"));
    TSongForm *song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    TBandForm *band = ShownBandForm(song);
    ASSERT_NE(band, nullptr);
    TBandEditor &editor = *band->Editor();
    ASSERT_TRUE(StartChordEdit(editor, 0));
    for (const char *name : {"C", "", "G7", "", "C", "", "G7"})
        TypeChord(editor, name);
    // The first style of the song's meter.
    for (int row = 0; row < band->StyleList->count(); ++row) {
        band->SelectStyle(row);
        const TStyleObject *style = band->CurrentStyle();
        if (style && style->Numerator == 4 && style->Denominator == 4)
            break;
    }
    ASSERT_NE(band->CurrentStyle(), nullptr);
    MarkBar(*band, 0, TBandToolDlg::IntroButton);
    MarkBar(*band, 3, PaletteFineButton);

    QString said;
    AnswerNextDialog(ReadDialog(&said, PressOk()));
    ClickButton(band->GenerierenButton);
    EXPECT_TRUE(said.contains(QString::fromStdString(GetLangTextOrMarker(12440)))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Takt 4"))) << said.toStdString();

    MarkBar(*band, 1, TBandToolDlg::PartStartButton);
    ASSERT_TRUE(song->Song()->ChordSheet.Get<TBandSong>()->GetBar(2)->StartMarks & StartMarkPartStart);
    ClickButton(band->GenerierenButton);
    TTapeSong &s = *song->Song();
    ASSERT_FALSE(s.Track(3)->PartList->Empty()) << "the bass plays";

    const QString exported = UserFile(QStringLiteral("Form.mid"));
    AnswerNextDialog(ChooseFile(exported));
    AnswerNextDialog(SaveMidiExport());
    Trigger(QStringLiteral("ExportMIDIMenu"));
    const std::map<int, std::set<int>> programs = StartProgramsOfMidiFile(exported);
    ASSERT_FALSE(programs.empty());
    for (const auto &[channel, given] : programs)
        EXPECT_EQ(given.size(), 1u) << "channel " << channel + 1 << " gets " << given.size()
                                    << " programs at the start";
}

} // namespace band_song_files_gui_test
