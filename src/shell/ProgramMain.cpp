#include "shell/ProgramMain.h"

#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "base/ui/HelpPages.h"
#include "base/ui/TFileDialogTexts.h"
#include "controls/C2_CaptionFit.h"
#include "controls/TQORMessageDlg.h"
#include "controls/TScreenKeeper.h"
#include "engine/TAlsaBackend.h"
#include "engine/TMidiBackend.h"
#include "engine/TMidiEngine.h"
#include "shell/DisplayCheck.h"
#include "shell/ProgramStart.h"
#include "shell/ShellPictures.h"
#include "shell/SingleInstance.h"
#include "shell/StartWarmUp.h"
#include "shell/TMV.h"
#include "shell/TGuardedApplication.h"
#include "shell/TShellPictureWarmUp.h"
#include "shell/TShellStyle.h"
#include "shell/TMidiSession.h"
#include "shell/TerminationSignals.h"
#include "shell/WindowFactories.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const QString ProductName = QStringLiteral("Melvado");
constexpr int InfoCaption = 12150;
constexpr int NoWebBrowserText = 14490;
constexpr int NoSoundDeviceText = 14495;

void Tell(const std::vector<std::string>& notices)
{
    for (const std::string& text : notices)
        ShowMessageBox(nullptr, ProductName, QString::fromStdString(text), 0);
}

// The exit code of a start that found a factory missing (EX_SOFTWARE).
constexpr int MissingFactoryExitCode = 70;
// ... and of one that found no screen for its windows (EX_UNAVAILABLE).
constexpr int NoDisplayExitCode = 69;

// A program built without one of its editors' factories stops before it
// reads or shows anything, naming what is missing.
bool ReportMissingFactories()
{
    const std::vector<std::string> missing = MissingWindowFactories();
    if (missing.empty())
        return false;
    std::string names;
    for (const std::string& name : missing)
        names += (names.empty() ? "" : ", ") + name;
    std::fprintf(stderr,
                 "Melvado: no window factory installed for %s: the program installs every editor's factory "
                 "before the shell starts\n",
                 names.c_str());
    return true;
}

constexpr int FolderErrorTextId = 14580;

// The start stops before the program objects exist; the language chosen in
// the settings file that is there (German without one) still words the
// message and its button.
QString FolderErrorText(const EFolderError& e)
{
    if (ConfigFolder.empty()) {
        const std::string configHome = GetConfigHomePath();
        if (!configHome.empty())
            ConfigFolder = configHome + "/Melvado/";
    }
    OpenProgramSettings();
    LoadLanguageTexts();
    const std::string line = GetLangText(FolderErrorTextId, "Verzeichnis xxx kann nicht erstellt werden");
    QString text = QString::fromStdString(line);
    text.replace(QStringLiteral("xxx"), QString::fromStdString(e.Folder));
    return text + QLatin1Char('#') + QString::fromStdString(e.Reason);
}

} // namespace

void SetUpApplication()
{
    TShellStyle::Install(); // before the first widget takes the style
    QApplication::setApplicationName(ProductName);
    QApplication::setWindowIcon(ApplicationIcon());
    InstallCaptionFitting();
    TScreenKeeper::Install();
    TFileDialogTexts::Install();
    // A number field that refuses a typed character says so.
    SetBeepHandler([] { QApplication::beep(); });
    SetHelpFailureHandler([](const QString& page) {
        QString text = MessageText(NoWebBrowserText, QStringLiteral(".E."));
        text.replace(QStringLiteral("xxx"), page);
        ShowMessageBox(QApplication::activeWindow(), MessageText(InfoCaption, QStringLiteral("Info")), text, 0);
    });
}

std::unique_ptr<TMidiEngine> TProgramRun::SystemEngine()
{
    if (!TAlsaBackend::SequencerPresent())
        std::fprintf(stderr, "Melvado: no ALSA sequencer (/dev/snd/seq); MIDI runs on internal loopback ports\n");
    std::string& problem = SystemEngineProblem();
    problem.clear();
    return std::make_unique<TMidiEngine>(CreateSystemBackend(&problem));
}

std::string& SystemEngineProblem()
{
    static std::string problem;
    return problem;
}

// The system's reason is in the system's words (English whatever the
// interface speaks): it goes to the error output, the box says the notice
// in the interface's language alone.
void TellNoSoundDevice(QWidget* window, const std::string& detail)
{
    if (!detail.empty())
        std::fprintf(stderr, "Melvado: no MIDI device to play on: %s\n", detail.c_str());
    ShowMessageBox(window, MessageText(InfoCaption, QStringLiteral("Info")),
                   MessageText(NoSoundDeviceText, QStringLiteral("No MIDI device to play on was found.")), 0);
}

TProgramRun::TProgramRun(TEngineFactory createEngine) : FCreateEngine(std::move(createEngine)) {}

TProgramRun::~TProgramRun() { End(); }

bool TProgramRun::Start(const QString& argument)
{
    if (ReportMissingFactories()) {
        FExitCode = MissingFactoryExitCode;
        return false;
    }
    // A second start hands its file over and ends before it reads or
    // writes anything of its own.
    FInstance = std::make_unique<TSingleInstance>(DefaultInstanceName());
    if (FInstance->SendToRunning(argument, QDir::currentPath())) {
        FExitCode = 0;
        return false;
    }
    try {
        InitGlobalFolders();
    } catch (const EFolderError& e) {
        if (BeforeFirstFont)
            BeforeFirstFont();
        ShowMessageBox(nullptr, ProductName, FolderErrorText(e), 0);
        FExitCode = 1;
        return false;
    }
    Tell(StartProgramBase(BeforeFirstFont));
    FBaseStarted = true;

    FWindow = std::make_unique<TMV>(std::make_unique<TMidiSession>(FCreateEngine()));
    TMV& window = *FWindow;
    FInstance->Listen();
    QObject::connect(FInstance.get(), &TSingleInstance::FileRequested, &window, &TMV::OpenFromOtherInstance);
    FSignals = std::make_unique<TTerminationSignals>([&window](int) {
        // From here on nothing may wait for a person, the end's own
        // notices included.
        SetMessagesUnattended(true);
        EndAfterDialogs(&window, [&window] { window.EndWithoutQuestions(); });
    });
    SetUncaughtErrorHandler([&window](const std::string& message) { window.ReportUncaughtError(message); });
    window.StartWithFile = !argument.isEmpty();
    window.show();
    if (!argument.isEmpty()) {
        window.FirstActivation = false;
        // The file of the command line opens before the event loop runs:
        // its errors get the loop's answer here.
        try {
            window.OpenFile(QDir(QDir::currentPath()).absoluteFilePath(argument), 0, 0);
        } catch (...) {
            ReportUncaughtException();
        }
    }
    // The user hears nothing without a device: the window says so once it
    // stands and the file asked for is open, never over its import (the
    // terminal may be nobody's).
    if (const std::string problem = std::exchange(SystemEngineProblem(), {}); !problem.empty())
        QTimer::singleShot(0, &window, [&window, problem] { TellNoSoundDevice(&window, problem); });
    return true;
}

void TProgramRun::End()
{
    if (FWindow) {
        SetUncaughtErrorHandler(nullptr);
        FWindow->FormClose(); // no-op when the close already ran it
        FSignals.reset();
        FWindow.reset();
    }
    if (FBaseStarted) {
        FBaseStarted = false;
        Tell(EndProgramBase());
    }
    FInstance.reset();
    SetMessagesUnattended(false);
}

int RunMelvado(int argc, char* argv[])
{
    // Qt would abort with a text about platform plugins; no language file
    // is read yet, so the terminal hears it in both languages the program
    // ships.
    if (const std::string missing = MissingDisplayReason(); !missing.empty()) {
        std::fprintf(stderr,
                     "Melvado kann kein Fenster zeigen: keine grafische Anzeige erreichbar (%s).\n"
                     "Bitte in einer grafischen Sitzung (X11 oder Wayland) starten.\n"
                     "Melvado cannot show a window: no graphical display can be reached (%s).\n"
                     "Please start it in a graphical session (X11 or Wayland).\n",
                     missing.c_str(), missing.c_str());
        return NoDisplayExitCode;
    }
    StartNoSessionBus();
    TStartWarmUp fonts = WarmUpFontConfiguration();
    TGuardedApplication app(argc, argv);
    const TStartWarmUp sessionBus = WarmUpSessionBus();
    std::optional<TShellPictureWarmUp> pictures(std::in_place, TMV::FirstPictureNames());
    SetUpApplication();
    const QStringList args = QApplication::arguments();
    TProgramRun run;
    // The settings and the language texts are read while the fonts'
    // configuration is still being read on its thread.
    run.BeforeFirstFont = [&fonts] { fonts.Finish(); };
    if (!run.Start(args.size() > 1 ? args.at(1) : QString()))
        return run.ExitCode();
    pictures.reset(); // the shown window has taken its pictures
    const int result = app.exec();
    run.End();
    return result;
}
