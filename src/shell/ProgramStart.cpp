/*
 * Brings the program-wide objects up before there is a main window and takes them down after it is
 * gone. StartProgramBase runs its steps in a fixed order, since later ones use what earlier ones
 * loaded, and traces each stage before entering it. Problems that come back as text do not stop
 * the sequence: they gather in a list of notices for the caller to show. EndProgramBase saves the
 * settings first and frees the objects last, returning its notices the same way.
 */
#include "shell/ProgramStart.h"

#include "actions/UndoAppliers.h"
#include "base/HotKeys.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/RecentFiles.h"
#include "base/SettingIds.h"
#include "base/TextMarks.h"
#include "base/ui/InterfaceLocale.h"
#include "base/ui/PrinterMetrics.h"
#include "base/ui/ProgramCursors.h"
#include "drawing/NotationFonts.h"
#include "engraving/BarHeaderPainter.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/TPrintInfos.h"
#include "shell/StartTrace.h"
#include "song/ProgramGlobals.h"

#include <QGuiApplication>

std::string UndoCaptionText;
std::string RedoCaptionText;

namespace {

constexpr int UndoCaptionId = 1101;
constexpr int RedoCaptionId = 1102;

// An empty text means that a step had nothing to report, so callers can pass every result through
// here unchecked.
void Keep(std::vector<std::string>& notices, std::string text)
{
    if (!text.empty()) notices.push_back(std::move(text));
}

constexpr int MusicFontsMissingText = 16917;

std::string MissingMusicFontsNotice()
{
    const QStringList missing = MissingMusicFonts();
    if (missing.isEmpty())
        return {};
    // The two markers are filled in order: first the missing fonts, joined by commas, then the
    // folder.
    return FillXxxMarkers(GetLangText(MusicFontsMissingText, "The music fonts xxx are missing from the folder xxx: "
                                                            "scores cannot be shown. Please install the program "
                                                            "again."),
                          {missing.join(QStringLiteral(", ")).toStdString(), MusicFontFolder().toStdString()});
}

} // namespace

void ReadUndoCaptions()
{
    UndoCaptionText = GetLangText(UndoCaptionId, MissingTextMarker);
    RedoCaptionText = GetLangText(RedoCaptionId, MissingTextMarker);
}

std::vector<std::string> StartProgramBase(const std::function<void()>& beforeFirstFont)
{
    std::vector<std::string> notices;
    TraceStep("program objects");
    StartupProgramObjects();
    TraceStep("settings");
    // The failure is held as an exception pointer, because its notice is built only after the
    // language texts are loaded.
    const std::exception_ptr settingsFailure = OpenProgramSettings();
    DefaultTextFontName = GetSetting(*ProgramSettings, Setting::DefaultTextFont);
    TraceStep("language texts");
    Keep(notices, LoadLanguageTexts());
    Keep(notices, SettingsFailureNotice(settingsFailure));
    // Needs the loaded texts; run earlier, both captions would miss the user's language.
    ReadUndoCaptions();
    ApplyInterfaceLocale();
    TraceStep("recent files");
    if (RecentFiles) RecentFiles->LoadHistory();
    TraceStep("hot keys");
    EnsureHotKeys();
    TraceStep("music fonts");
    // The hook has to come before LoadMusicFonts, the first font request of this sequence.
    if (beforeFirstFont) beforeFirstFont();
    LoadMusicFonts(MusicFontFolder());
    Keep(notices, MissingMusicFontsNotice());
    InstallBarHeaderPainter();
    TraceStep("cursors");
    // Without a GUI application object there is no pixel ratio to ask for, so cursors load at
    // scale 1.
    LoadProgramCursors(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    TraceStep("printer metrics");
    InstallPrinterMetricsProvider();
    TraceStep("chord names");
    LoadChordNameStyle();
    TraceStep("print defaults");
    LoadPrintInfoDefaults();
    TraceStep("undo appliers");
    RegisterUndoAppliers(ProgramUndoAppliers());
    return notices;
}

std::vector<std::string> EndProgramBase()
{
    std::vector<std::string> notices;
    TraceStep("save settings");
    // A failed save becomes a notice, so that the program objects are still freed below.
    try {
        SaveProgramSettings();
    } catch (const EQorError& e) {
        Keep(notices, e.what());
    }
    TraceStep("free program objects");
    Keep(notices, ShutdownProgramObjects());
    return notices;
}
