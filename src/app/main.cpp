#include "base/HotKeys.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/RecentFiles.h"
#include "controls/TQORMessageDlg.h"
#include "engraving/NotationFonts.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/TPrintInfos.h"
#include "song/ProgramGlobals.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// Problems that still let the program go on (a damaged settings or
// language file, a settings file that cannot be written) are shown once.
void ReportStartProblem(const std::string &message)
{
    if (!message.empty())
        ShowMessageBox(nullptr, QStringLiteral("Melvado"), QString::fromStdString(message), 0);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Melvado"));

    try {
        InitGlobalFolders();
    } catch (const EQorError &e) {
        ShowMessageBox(nullptr, QStringLiteral("Melvado"), QString::fromUtf8(e.what()), 0);
        return 1;
    }
    StartupProgramObjects();
    ReportStartProblem(OpenProgramSettings());
    // What the score options set; the options dialog loads both again
    // after the user confirms it.
    LoadPrintInfoDefaults();
    LoadChordNameStyle();
    ReportStartProblem(LoadLanguageTexts());
    if (RecentFiles)
        RecentFiles->LoadHistory();
    EnsureHotKeys();
    LoadMusicFonts(MusicFontFolder());

    // Until the main window exists, an empty window stands in for it.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Melvado"));
    window.resize(1250, 760);
    window.show();
    const int result = app.exec();

    try {
        SaveProgramSettings();
    } catch (const EQorError &e) {
        ReportStartProblem(e.what());
    }
    ReportStartProblem(ShutdownProgramObjects());
    return result;
}
