/*
 * Checks how a program start loads the free text styles, the macros and the help lines from the
 * documents folder, and what the program end writes back. One table of loaders and counters lets
 * the same checks run over all three kinds. The loaders put their libraries into the program
 * globals, which the fixture replaces for each test, and report trouble as lines in a start log.
 * The last two tests start the whole main window and collect the message boxes it shows.
 */
#include "ShellTestEnv.h"
#include "WindowRig.h"

#include "base/FileIO.h"
#include "base/LanguageTexts.h"
#include "base/SettingIds.h"
#include "base/ShippedFiles.h"
#include "base/TConfigFile.h"
#include "scorelayout/THelpLineLibrary.h"
#include "shell/StartLibraries.h"
#include "song/ProgramGlobals.h"
#include "song/TFreeTextStyles.h"
#include "song/TGraficLibrary.h"

#include <QLabel>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace start_libraries_test {

namespace {

// Binary mode keeps the bytes exactly as given, so they can be compared later. The temporary
// stream closes at the end of the statement, so the file is complete before a loader opens it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadText(const std::string& path)
{
    const TBytes bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

int StyleCount() { return ProgramFreeTextStyles() ? ProgramFreeTextStyles()->Count() : -1; }
int MacroGroupCount() { return ProgramMacroLibrary() ? int(ProgramMacroLibrary()->Groups.size()) : -1; }
int HelpLayoutCount() { return ProgramHelpLineLibrary() ? ProgramHelpLineLibrary()->Count() : -1; }

// One library as the start sees it: its file in the documents folder, how
// to load it and how many entries it holds (-1 when there is none).
struct TLibraryCase {
    const char* FileName;
    // A plain function pointer: the lambdas capture nothing and read DocumentsFolder when they are
    // called, so each test loads from the folder that is set at that moment.
    void (*Load)(TConfigFile&, TStartLog&);
    int (*Count)();
    const char* Empty; // a file of the kind with nothing in it
};

// The tests below pick entries by index: 0 text styles, 1 macros, 2 help lines. Only the macro
// loader uses the settings, because the user can choose another macro file there.
const TLibraryCase Libraries[] = {
    {FreeTextStylesFileName, [](TConfigFile&, TStartLog& log) { LoadStartFreeTextStyles(DocumentsFolder, log); },
     StyleCount, ""},
    {"Macros.ini", [](TConfigFile& s, TStartLog& log) { LoadStartMacroLibrary(s, DocumentsFolder, log); },
     MacroGroupCount, "<!macro version=\"1.0\">\n"},
    {HelpLinesFileName, [](TConfigFile&, TStartLog& log) { LoadStartHelpLines(DocumentsFolder, log); }, HelpLayoutCount,
     "<!helpline version=1!>\n"},
};

// SetProgramGlobals hands back the set it replaces. The fixture keeps that set and puts it back at
// the end, so libraries loaded by one test do not reach the next.
struct TLibraryStart : TStartedProgram, ::testing::Test {
    TLibraryStart() { FSaved = SetProgramGlobals(std::make_unique<TProgramGlobals>()); }
    ~TLibraryStart() override { SetProgramGlobals(std::move(FSaved)); }
    std::unique_ptr<TProgramGlobals> FSaved;
};

} // namespace

TEST_F(TLibraryStart, ANewUserGetsTheShippedFilesAndLaterStartsKeepTheirOwn)
{
    for (const TLibraryCase& c : Libraries) {
        SCOPED_TRACE(c.FileName);
        const std::string mine = DocumentsFolder + c.FileName;
        ASSERT_FALSE(FileExists(mine));
        TStartLog log;
        c.Load(*ProgramSettings, log);
        // The streamed text is evaluated only when the check fails, and then the log has a first
        // line.
        EXPECT_TRUE(log.empty()) << log.front();
        ASSERT_TRUE(FileExists(mine));
        // The first load copies the shipped file unchanged into the user's folder.
        EXPECT_EQ(ReadText(mine), ReadText(ShippedLibraryFile(c.FileName)));
        EXPECT_GT(c.Count(), 0);

        // The user's copy is the user's: an empty library that is still one
        // of its kind is read as it is, not replaced by the shipped file.
        WriteText(mine, c.Empty);
        c.Load(*ProgramSettings, log);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(c.Count(), 0);
        EXPECT_EQ(ReadText(mine), c.Empty);
    }
    // The libraries remember the path they were loaded from; the macro library's path is stored
    // again at the program end.
    EXPECT_EQ(ProgramMacroLibrary()->FileName(), DocumentsFolder + "Macros.ini");
    EXPECT_EQ(ProgramHelpLineLibrary()->FileName, DocumentsFolder + HelpLinesFileName);
}

// The names a user reads in the shipped libraries speak the interface
// language: a German user's help-line layouts and macro groups are German.
TEST_F(TLibraryStart, ShippedNamesSpeakTheLanguageOfTheUser)
{
    // The layout name is UTF-8, with C3 A4 for the a umlaut. The escape ends at the following n,
    // which is not a hex digit.
    const struct {
        const char* Letter;
        const char* Layout;
        const char* Group;
    } cases[] = {{"d", "R\xC3\xA4nder A4", "Wiederholungen"}, {"e", "Margins A4", "Repeats"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Letter);
        ProgramSettings->SetString(Setting::LanguageLetter.Id, c.Letter);
        // A file already in the folder is kept, so without this the English round would read the
        // copies left by the German one.
        for (const TLibraryCase& library : {Libraries[1], Libraries[2]})
            std::filesystem::remove(DocumentsFolder + library.FileName);
        TStartLog log;
        Libraries[1].Load(*ProgramSettings, log);
        Libraries[2].Load(*ProgramSettings, log);
        EXPECT_TRUE(log.empty());
        ASSERT_GT(HelpLayoutCount(), 0);
        EXPECT_EQ(ProgramHelpLineLibrary()->Items(0)->Name, c.Layout);
        ASSERT_GT(MacroGroupCount(), 0);
        EXPECT_EQ(ProgramMacroLibrary()->Groups.front()->Name, c.Group);
    }
}

TEST_F(TLibraryStart, ADamagedFileGivesAnEmptyLibraryAndOneLogLine)
{
    // Text styles with a colour beyond 32 bits; a macro and a help-line file
    // without their first line; a folder where the file should be.
    const struct {
        // A reference, not a copy: the count check below recognises the text styles by the address
        // of their table entry.
        const TLibraryCase& Library;
        std::string Content; // empty: a folder in the file's place
    } cases[] = {
        {Libraries[0], "[Loud]\nFontColor=99999999999999\n"},
        {Libraries[1], "{macrogroup=Repeats}\n[Coda]\n[]\n{}\n"},
        {Libraries[2], "{helpline-layout=Margins}\n{}\n"},
        {Libraries[0], ""},
        {Libraries[1], ""},
        {Libraries[2], ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Library.FileName) + (c.Content.empty() ? " (a folder)" : ""));
        const std::string mine = DocumentsFolder + c.Library.FileName;
        // Libraries come up twice, first with a file and then with a folder of the same name, so
        // whatever the earlier row left has to go first.
        std::filesystem::remove_all(mine);
        if (c.Content.empty())
            std::filesystem::create_directories(mine);
        else
            WriteText(mine, c.Content);
        TStartLog log;
        c.Library.Load(*ProgramSettings, log);
        // Ends the test here if the log is empty, before front() is called on it.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log.front().find(mine), std::string::npos) << log.front();
        // The folder case of the text styles has no file to read, so it
        // falls back to the one new style, as a missing file does.
        EXPECT_EQ(c.Library.Count(), c.Content.empty() && &c.Library == &Libraries[0] ? 1 : 0);
        if (!c.Content.empty()) {
            EXPECT_EQ(ReadText(mine), c.Content) << "a damaged file is left for the user to mend";
        }
    }
}

TEST_F(TLibraryStart, WithoutAnyFileTheStylesHoldFineAndTheOthersAreEmpty)
{
    const std::string shipped = ProgramDataFolder;
    // Points the program at a folder that does not exist, so there is nothing to copy from. The
    // checks in the loop do not end the test when they fail, so the folder is put back below
    // either way.
    ProgramDataFolder = DocumentsFolder + "nothing-shipped/";
    for (const TLibraryCase& c : Libraries) {
        SCOPED_TRACE(c.FileName);
        TStartLog log;
        c.Load(*ProgramSettings, log);
        EXPECT_EQ(log.size(), 1u);
    }
    ProgramDataFolder = shipped;
    ASSERT_EQ(StyleCount(), 1);
    EXPECT_EQ(ProgramFreeTextStyles()->Items(0)->Name, "Fine");
    // The styles write their file even without a shipped one; the macros leave none behind.
    EXPECT_TRUE(FileExists(DocumentsFolder + FreeTextStylesFileName));
    EXPECT_EQ(MacroGroupCount(), 0);
    EXPECT_EQ(HelpLayoutCount(), 0);
    EXPECT_FALSE(FileExists(DocumentsFolder + "Macros.ini"));
}

TEST_F(TLibraryStart, AMacroFileTheUserChoseIsNeverReplacedByTheShippedOne)
{
    const std::string chosen = DocumentsFolder + "MyMacros.ini";
    ProgramSettings->SetString(Setting::MacroLibraryFile.Id, chosen);
    TStartLog log;
    // The chosen file does not exist. That gives one log line and an empty library, and no file
    // appears at the chosen path or the usual one.
    LoadStartMacroLibrary(*ProgramSettings, DocumentsFolder, log);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(FileExists(chosen));
    EXPECT_FALSE(FileExists(DocumentsFolder + "Macros.ini"));
    EXPECT_EQ(MacroGroupCount(), 0);
    // The end keeps the choice.
    ProgramSettings->SetString(Setting::MacroLibraryFile.Id, "");
    // The setting was emptied just before, so the path can come only from the loaded library,
    // which keeps it even though no file was found.
    StoreEndMacroLibraryPath(*ProgramSettings);
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::MacroLibraryFile), chosen);
}

TEST_F(TLibraryStart, TheEndWritesModifiedStylesBackOnly)
{
    TStartLog log;
    LoadStartFreeTextStyles(DocumentsFolder, log);
    const std::string path = DocumentsFolder + FreeTextStylesFileName;
    const std::string before = ReadText(path);
    ProgramFreeTextStyles()->AddNew<TFreeTextObject>("Tutti");
    // Adding a style does not raise the modified flag by itself, so this save writes nothing
    // although the list has grown.
    SaveEndFreeTextStyles(DocumentsFolder, log);
    EXPECT_EQ(ReadText(path), before) << "unmodified: left alone";
    ProgramGlobals().FreeTrackTextsModified = true;
    SaveEndFreeTextStyles(DocumentsFolder, log);
    EXPECT_TRUE(log.empty());
    EXPECT_NE(ReadText(path).find("[Tutti]"), std::string::npos);
    LoadStartFreeTextStyles(DocumentsFolder, log);
    EXPECT_EQ(ProgramFreeTextStyles()->Items(ProgramFreeTextStyles()->Count() - 1)->Name, "Tutti");
    // The flag is down again after saving and reloading, so another program end would leave the
    // file alone.
    EXPECT_FALSE(ProgramGlobals().FreeTrackTextsModified);
}

namespace {

// The message boxes a start shows, each answered at once: caption and text.
std::vector<QString> BoxesOfAStart(TWindowRig& rig)
{
    std::vector<QString> boxes;
    QTimer closer;
    // A message box holds up Create() until it is answered, so the answer has to come from a timer
    // that runs in the box's own event loop.
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // A rejected box is no longer visible, so a later tick does not record it twice.
        if (CurrentMessageDlg && CurrentMessageDlg->isVisible()) {
            boxes.push_back(CurrentMessageDlg->windowTitle() + "|" + CurrentMessageDlg->Text1->text() +
                            CurrentMessageDlg->Text2->text());
            CurrentMessageDlg->reject();
        }
    });
    closer.start();
    rig.Create();
    closer.stop();
    return boxes;
}

} // namespace

TEST(MainWindowLibraries, AFirstStartLoadsTheShippedLibrariesAndFindsItsHelpPage)
{
    // With false the rig does not create the window yet; BoxesOfAStart does that once its timer is
    // running.
    TWindowRig rig(false);
    EXPECT_TRUE(BoxesOfAStart(rig).empty());
    ASSERT_NE(ProgramMacroLibrary(), nullptr);
    EXPECT_FALSE(ProgramMacroLibrary()->Groups.empty());
    ASSERT_NE(ProgramHelpLineLibrary(), nullptr);
    EXPECT_GT(ProgramHelpLineLibrary()->Count(), 0);
    ASSERT_NE(ProgramFreeTextStyles(), nullptr);
    EXPECT_GT(ProgramFreeTextStyles()->Count(), 0);
    EXPECT_TRUE(FileExists(HelpFile)) << HelpFile;
    // The end keeps the macro library's file.
    rig.Window->close();
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::MacroLibraryFile), DocumentsFolder + "Macros.ini");
}

TEST(MainWindowLibraries, WithoutAHelpPageTheStartSaysSoAndRunsOn)
{
    TWindowRig rig(false);
    const std::string shipped = ProgramDataFolder;
    ProgramDataFolder = DocumentsFolder + "no-data/";
    const std::vector<QString> boxes = BoxesOfAStart(rig);
    // Put back before the first ASSERT, which would leave the function at once and keep the wrong
    // folder for later tests.
    ProgramDataFolder = shipped;
    // The libraries are missing as well, but they add no box of their own: the single box is about
    // the help page.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.front().contains(QString::fromStdString(GetLangText(12174, ".e."))));
    EXPECT_NE(rig.Window->menuBar(), nullptr) << "the window stands";
    ASSERT_NE(ProgramMacroLibrary(), nullptr);
    EXPECT_TRUE(ProgramMacroLibrary()->Groups.empty()) << "nothing shipped: empty, never a failed start";
}

} // namespace start_libraries_test
