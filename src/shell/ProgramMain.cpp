#include "shell/ProgramMain.h"

#include "base/ProgramFolders.h"
#include "base/QorErrors.h"
#include "controls/C2_CaptionFit.h"
#include "controls/TQORMessageDlg.h"
#include "engine/TAlsaBackend.h"
#include "engine/TMidiBackend.h"
#include "engine/TMidiEngine.h"
#include "shell/ProgramStart.h"
#include "shell/ShellPictures.h"
#include "shell/SingleInstance.h"
#include "shell/TMV.h"
#include "shell/TGuardedApplication.h"
#include "shell/TMidiSession.h"
#include "shell/TerminationSignals.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

const QString ProductName = QStringLiteral("Melvado");

void Tell(const std::vector<std::string>& notices)
{
    for (const std::string& text : notices)
        ShowMessageBox(nullptr, ProductName, QString::fromStdString(text), 0);
}

} // namespace

void SetUpApplication()
{
    QApplication::setApplicationName(ProductName);
    QApplication::setWindowIcon(ApplicationIcon());
    InstallCaptionFitting();
}

std::unique_ptr<TMidiEngine> TProgramRun::SystemEngine()
{
    if (!TAlsaBackend::SequencerPresent())
        std::fprintf(stderr, "Melvado: no ALSA sequencer (/dev/snd/seq); MIDI runs on internal loopback ports\n");
    return std::make_unique<TMidiEngine>(CreateSystemBackend());
}

TProgramRun::TProgramRun(TEngineFactory createEngine) : FCreateEngine(std::move(createEngine)) {}

TProgramRun::~TProgramRun() { End(); }

bool TProgramRun::Start(const QString& argument)
{
    // A second start hands its file over and ends before it reads or
    // writes anything of its own.
    FInstance = std::make_unique<TSingleInstance>(DefaultInstanceName());
    if (FInstance->SendToRunning(argument, QDir::currentPath())) {
        FExitCode = 0;
        return false;
    }
    try {
        InitGlobalFolders();
    } catch (const EQorError& e) {
        ShowMessageBox(nullptr, ProductName, QString::fromUtf8(e.what()), 0);
        FExitCode = 1;
        return false;
    }
    Tell(StartProgramBase());
    FBaseStarted = true;

    FWindow = std::make_unique<TMV>(std::make_unique<TMidiSession>(FCreateEngine()));
    TMV& window = *FWindow;
    FInstance->Listen();
    QObject::connect(FInstance.get(), &TSingleInstance::FileRequested, &window, &TMV::OpenFromOtherInstance);
    FSignals = std::make_unique<TTerminationSignals>(
        [&window](int) { EndAfterDialogs(&window, [&window] { window.EndWithoutQuestions(); }); });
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
}

int RunMelvado(int argc, char* argv[])
{
    TGuardedApplication app(argc, argv);
    SetUpApplication();
    const QStringList args = QApplication::arguments();
    TProgramRun run;
    if (!run.Start(args.size() > 1 ? args.at(1) : QString()))
        return run.ExitCode();
    const int result = app.exec();
    run.End();
    return result;
}
