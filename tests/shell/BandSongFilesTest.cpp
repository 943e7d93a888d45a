// Band-song files on a fake styles library: opening by kind into a new or
// the current song, the messages of a file that does not load, which file
// Save means for a band song, and a chord sheet never lost at close.
#include "WindowRig.h"

#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/RecentFiles.h"
#include "base/SettingIds.h"
#include "shell/BandSheetHooks.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"
#include "songfiles/TTapeSongList.h"

#include "controls/C2_PushButtons.h"

#include <QFile>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <map>

namespace band_song_files_test {

namespace {

// The song side keeps paths as std::string and the window side as QString. The conversion reads
// the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A file's first word says how the fake loader treats it: "sheet" loads,
// "meter", "version" and "name" fail by status, "damaged" raises the read
// error.  The writer records where each sheet went.
struct TFakeBandLibrary {
    // Counts writes by exact path, so a test sees both which file was chosen and how often it was
    // written.
    std::map<std::string, int> Written;
    // Makes the writer return false before it touches the file, the count or the modified flag.
    bool WriteFails = false;

    // Installs both hooks for the lifetime of this object. The writer captures this, so the hook
    // must not be called after the object is gone.
    TFakeBandLibrary()
    {
        LoadBandSongFile = [](const std::string& path, TTapeSong* into, std::unique_ptr<TTapeSong>& made) {
            std::ifstream in(path);
            // An empty or missing file leaves the word empty and ends up as bslNotBandSong.
            std::string word;
            in >> word;
            // The failures come before the song is touched, so a song passed in keeps its sheet.
            if (word == "damaged")
                throw EReadError("the sheet ends early");
            if (word == "meter")
                return bslMeterDoesNotFit;
            if (word == "version")
                return bslUnknownVersion;
            if (word != "sheet")
                return bslNotBandSong;
            // With a song passed in, the sheet goes into it and made stays empty. Without one, a
            // new song is created and handed to the caller through made.
            TTapeSong* song = into;
            if (!song) {
                made = std::make_unique<TTapeSong>(path);
                song = made.get();
            }
            song->ChordSheetName = path;
            // A sheet just read equals its file and so has nothing to save.
            song->ChordSheetModified = false;
            return bslLoaded;
        };
        SaveBandSongFile = [this](const std::string& path, TTapeSong& song) {
            if (WriteFails)
                return false;
            // Writes the word the loader accepts, so a saved sheet can be opened again.
            std::ofstream(path) << "sheet";
            ++Written[path];
            song.ChordSheetModified = false;
            return true;
        };
    }
    // The hooks are global, so they are cleared here before the next test sets up its own library.
    ~TFakeBandLibrary()
    {
        LoadBandSongFile = nullptr;
        SaveBandSongFile = nullptr;
    }
};

// Adds the fake library and a scripted save dialog to the window rig. A test sets NextSaveName,
// arms the answers to the message boxes and then calls the window. The Last... fields and
// SaveDialogs tell afterwards whether and how the dialog was asked.
struct TBandSongRig : TWindowRig {
    TFakeBandLibrary Library;
    std::string Folder;
    QString NextSaveName;
    int SaveDialogs = 0;
    // Stays -1 until a save dialog has been asked for.
    int LastSaveKind = -1;
    QString LastSaveFolder;

    TBandSongRig()
    {
        // Ends in a slash, so file names are simply appended.
        Folder = DocumentsFolder + "bands/";
        QDir().mkpath(Q(Folder));
        // Answers in place of the file dialog and leaves kind as the caller set it. An empty
        // NextSaveName acts as a cancelled dialog.
        Window->ChooseSaveFile = [this](const QString& folder, const QString&, int& kind) {
            ++SaveDialogs;
            LastSaveKind = kind;
            LastSaveFolder = folder;
            return NextSaveName;
        };
    }
    TMV& W() { return *Window; }
    TSongForm* Shown() { return W().SongWindow(); }
    // Writes the file anew each time, so a case may reuse a name with other content. The content's
    // first word decides how the fake loader treats it.
    std::string File(const char* name, const char* content)
    {
        const std::string path = Folder + name;
        std::ofstream(path) << content;
        return path;
    }
};

} // namespace

TEST(BandSongFilesTest, ABandSongOpensAsANewSongInTheBandWindowWithAnAutoSaveFile)
{
    TBandSongRig rig;
    // A value set beforehand shows whether opening the band song, which picks the tape view by
    // itself, leaves the user's choice alone.
    ProgramSettings->SetInteger(Setting::SongOpenView.Id, 3);
    const std::string path = rig.File("blues.bsn", "sheet");
    // No song is open yet, so no question about the current song comes and no answer is armed.
    rig.W().OpenFile(Q(path), 0, 0);
    ASSERT_EQ(rig.W().SongList().Count(), 1);
    ASSERT_NE(rig.Shown(), nullptr);
    TTapeSong* song = rig.Shown()->Song();
    EXPECT_EQ(song->ChordSheetName, path);
    EXPECT_FALSE(song->TempFileName.empty()) << "a crash keeps a band song as it keeps every song";
    EXPECT_NE(rig.Shown()->TapeView(), nullptr) << "band songs open in the tape view";
    EXPECT_TRUE(rig.Shown()->IsBandSongView());
    EXPECT_EQ(rig.Shown()->GetFileName(), path);
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::SongOpenView), 3) << "the view setting comes back";
    EXPECT_EQ(RecentFiles->GetNewestFileName(), path);
}

// Covers both ways a load can fail, by status and by exception, first with no song open and then
// into an open one.
TEST(BandSongFilesTest, AFileThatDoesNotLoadSaysWhyAndChangesNothing)
{
    struct TCase {
        const char* Content;
        int TextId; // 0: the read error's own text
    };
    const TCase cases[] = {{"damaged", 0}, {"meter", 12239}, {"version", 12220}, {"other", 12240}};
    TBandSongRig rig;
    for (const TCase& c : cases) {
        const std::string path = rig.File("bad.bsn", c.Content);
        QString caption, file, cause;
        // The answer is armed before the call because the box appears inside OpenFile. The texts
        // are copied out while the dialog still exists.
        AnswerNextBox([&](TQORMessageDlg* d) {
            caption = d->windowTitle();
            file = d->Text1->text();
            cause = d->Text2->text();
            d->OKBtn->click();
        });
        rig.W().OpenFile(Q(path), 0, 0);
        // The file's name, then why, under the error caption.
        const QString expected = c.TextId ? MessageText(c.TextId, QString()).split(QLatin1Char('#')).first()
                                          : QString::fromStdString(FileFailureCause(ffDamaged));
        EXPECT_EQ(caption, QString::fromStdString(GetLangText(1200, "Error"))) << c.Content;
        EXPECT_TRUE(file.contains(Q(path))) << c.Content << ": " << file.toStdString();
        EXPECT_EQ(cause, expected) << c.Content;
        EXPECT_EQ(rig.W().SongList().Count(), 0) << c.Content;
        EXPECT_EQ(rig.Shown(), nullptr) << c.Content;
        EXPECT_NE(RecentFiles->GetNewestFileName(), path) << "a file that did not open is no recent file";
    }
    // Into the current song: a damaged file leaves its sheet as it was.
    rig.W().NewSong(false);
    TTapeSong* song = rig.Shown()->Song();
    const std::string before = song->ChordSheetName;
    const std::string damaged = rig.File("bad.bsn", "damaged");
    // One OpenFile call brings two boxes here, the question where to load and then the error, so
    // the second answer is armed from within the first.
    AnswerNextBox([](TQORMessageDlg* d) {
        d->OKBtn->click(); // into the current song
        AnswerNextBox([](TQORMessageDlg* m) { m->OKBtn->click(); });
    });
    rig.W().OpenFile(Q(damaged), 0, 0);
    EXPECT_EQ(rig.W().SongList().Count(), 1);
    // Comparing the pointer shows that the song itself stayed and was not replaced by a new one.
    EXPECT_EQ(rig.Shown()->Song(), song);
    EXPECT_EQ(song->ChordSheetName, before);
}

TEST(BandSongFilesTest, YesLoadsTheSheetIntoTheCurrentSongAfterSavingAnEditedOne)
{
    TBandSongRig rig;
    rig.W().NewSong(false);
    TTapeSong* song = rig.Shown()->Song();
    // Without this flag there would be nothing to save first, and loading would replace the sheet
    // straight away.
    song->ChordSheetModified = true;
    const std::string path = rig.File("verse.bsn", "sheet");
    const std::string kept = rig.Folder + "old sheet.bsn";
    // The edited sheet has no file yet, so saving it goes through the save dialog, which returns
    // this name.
    rig.NextSaveName = Q(kept);
    AnswerNextBox([](TQORMessageDlg* d) {
        d->OKBtn->click();                                                 // 12238: into the current song
        AnswerNextBox([](TQORMessageDlg* save) { save->OKBtn->click(); }); // save the edited sheet first
    });
    rig.W().OpenFile(Q(path), 0, 0);
    EXPECT_EQ(rig.W().SongList().Count(), 1) << "no song added";
    // The loader replaces the sheet's name and clears its modified flag, so the write has to
    // happen before the load.
    EXPECT_EQ(rig.Library.Written[kept], 1) << "the edited sheet went to its file first";
    EXPECT_EQ(rig.Shown()->Song(), song);
    EXPECT_EQ(song->ChordSheetName, path);
    EXPECT_TRUE(rig.Shown()->IsBandSongView());
}

// Yes means the editor in use and No the other one: with the band form active Yes picks the chord
// sheet, otherwise the song. Escape picks nothing in both.
TEST(BandSongFilesTest, SaveOfABandSongAsksWhichFileAndEachAnswerPicksOne)
{
    struct TCase {
        bool BandFormActive;
        int Answer; // 1 Yes, 7 No, 2 Escape
        TMV::TSaveChoice Expected;
    };
    const TCase cases[] = {
        {true, mrMsgOk, TMV::TSaveChoice::ChordSheet},     {true, mrMsgNo, TMV::TSaveChoice::Song},
        {true, mrMsgCancelKey, TMV::TSaveChoice::Nothing}, {false, mrMsgOk, TMV::TSaveChoice::Song},
        {false, mrMsgNo, TMV::TSaveChoice::ChordSheet},    {false, mrMsgCancelKey, TMV::TSaveChoice::Nothing},
    };
    TBandSongRig rig;
    rig.W().NewSong(true);
    TTapeForm* tape = rig.Shown()->TapeView();
    ASSERT_NE(tape, nullptr);
    ASSERT_TRUE(rig.Shown()->IsBandSongView());
    for (const TCase& c : cases) {
        tape->SetActiveEditor(c.BandFormActive ? edBandForm : edArrangement);
        QString caption;
        AnswerNextBox([&](TQORMessageDlg* d) {
            caption = d->windowTitle();
            // Ends the dialog with the raw result code, which lets Escape run through the same
            // table as the two buttons.
            d->done(c.Answer);
        });
        EXPECT_EQ(rig.W().AskWhatToSave(), c.Expected) << c.BandFormActive << " " << c.Answer;
        // The question is worded for the active editor, so its caption changes along with the
        // meaning of Yes.
        EXPECT_EQ(caption, MessageText(c.BandFormActive ? 12164 : 12165, QString()));
    }
    // A song without the band window saves the song without a question.
    AnswerNextBox([](TQORMessageDlg* d) { d->NoBtn->click(); }); // keep the band song open
    rig.W().NewSong(false);
    // No answer is armed for this call; the song is chosen directly.
    EXPECT_EQ(rig.W().AskWhatToSave(), TMV::TSaveChoice::Song);
}

TEST(BandSongFilesTest, SaveAsWritesTheSheetAsABandSongAndSaveThenUsesThatFile)
{
    TBandSongRig rig;
    rig.W().NewSong(true);
    TTapeSong* song = rig.Shown()->Song();
    rig.Shown()->TapeView()->SetActiveEditor(edBandForm);
    song->ChordSheetModified = true;
    // The name has no extension. The window adds ".bsn", and the full name is what the sheet, the
    // title and the recent files must show.
    rig.NextSaveName = Q(rig.Folder + "ballad");
    AnswerNextBox([](TQORMessageDlg* d) { d->OKBtn->click(); }); // the chord sheet
    rig.W().SaveAsMenuClick();
    const std::string written = rig.Folder + "ballad.bsn";
    EXPECT_EQ(rig.LastSaveKind, 7);
    EXPECT_EQ(rig.LastSaveFolder.toStdString(), DocumentsFolder + "Songs_Band/") << "a new sheet starts there";
    EXPECT_EQ(rig.Library.Written[written], 1);
    EXPECT_FALSE(song->ChordSheetModified);
    EXPECT_EQ(song->ChordSheetName, written);
    EXPECT_EQ(rig.Shown()->GetFileName(), written);
    // GetFileName already gives the whole path for a band song, so the separate path stays empty.
    EXPECT_TRUE(rig.Shown()->FilePath.empty());
    EXPECT_EQ(rig.Shown()->windowTitle().toStdString(), written);
    EXPECT_EQ(RecentFiles->GetNewestFileName(), written);
    // Save now writes that file again without a dialog.
    const int dialogs = rig.SaveDialogs;
    // Save still asks whether the sheet or the song is meant. What falls away is the file dialog,
    // as the sheet now has a name.
    AnswerNextBox([](TQORMessageDlg* d) { d->OKBtn->click(); });
    rig.W().SaveMenuClick();
    EXPECT_EQ(rig.SaveDialogs, dialogs);
    EXPECT_EQ(rig.Library.Written[written], 2);
    // A sheet that cannot be written says so and stays modified.
    song->ChordSheetModified = true;
    rig.Library.WriteFails = true;
    QString told, why;
    AnswerNextBox([&](TQORMessageDlg* d) {
        told = d->Text1->text();
        why = d->Text2->text();
        d->OKBtn->click();
    });
    // Called directly, this skips the question which file to save, so the one armed answer meets
    // the error box.
    EXPECT_FALSE(rig.W().SaveBandSong(song));
    EXPECT_TRUE(told.contains(QStringLiteral("ballad.bsn"))) << told.toStdString();
    EXPECT_EQ(why, MessageText(15500, QString())) << why.toStdString();
    EXPECT_TRUE(song->ChordSheetModified);
}

// The song file does not contain the sheet, so saving an edited one as part of the song brings a
// message, and the sheet's flag stays as it was.
TEST(BandSongFilesTest, SavingTheSongOfAnEditedSheetSaysTheSheetIsNotInTheSongFile)
{
    TBandSongRig rig;
    rig.W().NewSong(true);
    TTapeSong* song = rig.Shown()->Song();
    song->ChordSheetModified = true;
    const std::string path = rig.Folder + "tune";
    const struct {
        bool SheetEdited;
        bool Told;
    } cases[] = {{true, true}, {false, false}};
    // The order of the cases keeps the boxes apart. The first save finds no "tune.tsn" and brings
    // the sheet message; the second has to replace that file but has no edited sheet to report.
    for (const auto& c : cases) {
        song->ChordSheetModified = c.SheetEdited;
        rig.NextSaveName = Q(path);
        QString told;
        // The song; then, once it is there, replace "tune.tsn".
        const bool replace = QFile::exists(Q(path + ".tsn"));
        AnswerNextBox([replace](TQORMessageDlg* d) {
            if (replace)
                AnswerNextBox([](TQORMessageDlg* d) { d->OKBtn->click(); });
            d->OKBtn->click();
        });
        if (c.Told)
            AnswerNextBox([&](TQORMessageDlg* d) {
                // Both lines are gathered, so an empty string means that the message never
                // appeared.
                told = d->Text1->text() + d->Text2->text();
                d->OKBtn->click();
            });
        rig.W().SaveAsMenuClick();
        EXPECT_TRUE(QFile::exists(Q(path + ".tsn")));
        EXPECT_EQ(!told.isEmpty(), c.Told) << told.toStdString();
        EXPECT_EQ(song->ChordSheetModified, c.SheetEdited) << "the sheet is not saved by the song";
    }
}

TEST(BandSongFilesTest, ClosingWithAnEditedSheetAsksAndSavesTheSheet)
{
    TBandSongRig rig;
    rig.W().NewSong(true);
    TTapeSong* song = rig.Shown()->Song();
    // With the song itself unmodified, the question at closing can come from the sheet alone.
    song->Modified = false;
    song->ChordSheetModified = true;
    // Yes, then the sheet dialog cancelled: the song stays open and edited.
    rig.NextSaveName.clear();
    AnswerNextBox([](TQORMessageDlg* d) { d->OKBtn->click(); });
    rig.W().CloseBttnClick();
    EXPECT_EQ(rig.W().SongList().Count(), 1);
    EXPECT_EQ(rig.LastSaveKind, 7) << "a sheet without a file is named first";
    EXPECT_TRUE(song->ChordSheetModified);
    // Yes and a name: the sheet is written and the song closes.
    const std::string path = rig.Folder + "closing.bsn";
    rig.NextSaveName = Q(path);
    AnswerNextBox([](TQORMessageDlg* d) { d->OKBtn->click(); });
    // The second attempt starts from the same edited state, which the cancelled one left
    // untouched.
    rig.W().CloseBttnClick();
    EXPECT_EQ(rig.Library.Written[path], 1);
    EXPECT_EQ(rig.W().SongList().Count(), 0);
}

// The song is handed to AskSaveSong directly, so saving its sheet must work from the song alone
// and not from the window that showed it.
TEST(BandSongFilesTest, AnEditedSheetOfASongNotShownIsStillSavedAtTheEnd)
{
    TBandSongRig rig;
    rig.W().NewSong(true);
    TTapeSong* song = rig.Shown()->Song();
    song->Modified = false;
    song->ChordSheetModified = true;
    rig.W().ShowStartPage(); // the program's end asks with no song window
    ASSERT_EQ(rig.Shown(), nullptr);
    const std::string path = rig.Folder + "at the end.bsn";
    rig.NextSaveName = Q(path);
    AnswerNextBox([](TQORMessageDlg* d) { d->OKBtn->click(); });
    // True lets the program go on closing. The song is unmodified, so the one armed answer belongs
    // to the sheet.
    EXPECT_TRUE(rig.W().AskSaveSong(song));
    EXPECT_EQ(rig.LastSaveKind, 7);
    EXPECT_EQ(rig.Library.Written[path], 1);
    EXPECT_FALSE(song->ChordSheetModified);
}

} // namespace band_song_files_test
