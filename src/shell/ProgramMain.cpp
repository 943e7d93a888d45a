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

std::unique_ptr<TMidiEngine> CreateEngine()
{
    if (!TAlsaBackend::SequencerPresent())
        std::fprintf(stderr, "Melvado: no ALSA sequencer (/dev/snd/seq); MIDI runs on internal loopback ports\n");
    return std::make_unique<TMidiEngine>(CreateSystemBackend());
}

} // namespace

int RunMelvado(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProductName);
    QApplication::setWindowIcon(ApplicationIcon());
    InstallCaptionFitting();
    const QStringList args = QApplication::arguments();
    const QString argument = args.size() > 1 ? args.at(1) : QString();

    // A second start hands its file over and ends before it reads or
    // writes anything of its own.
    TSingleInstance instance(DefaultInstanceName());
    if (instance.SendToRunning(argument, QDir::currentPath()))
        return 0;

    try {
        InitGlobalFolders();
    } catch (const EQorError& e) {
        ShowMessageBox(nullptr, ProductName, QString::fromUtf8(e.what()), 0);
        return 1;
    }
    Tell(StartProgramBase());

    int result = 0;
    {
        TMV window(std::make_unique<TMidiSession>(CreateEngine()));
        instance.Listen();
        QObject::connect(&instance, &TSingleInstance::FileRequested, &window, &TMV::OpenFromOtherInstance);
        TTerminationSignals terminationSignals(
            [&window](int) { EndAfterDialogs(&window, [&window] { window.EndWithoutQuestions(); }); });
        window.StartWithFile = !argument.isEmpty();
        window.show();
        if (!argument.isEmpty()) {
            window.FirstActivation = false;
            window.OpenFile(QDir(QDir::currentPath()).absoluteFilePath(argument), 0, 0);
        }
        result = app.exec();
        window.FormClose(); // no-op when the close already ran it
    }
    Tell(EndProgramBase());
    return result;
}
