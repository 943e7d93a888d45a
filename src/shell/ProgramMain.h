#pragma once
// The program from start to end: single instance, folders, the program
// objects, the main window, the message loop and the end in order.
// RunMelvado holds the application object and the message loop; the steps
// around the loop live in TProgramRun, so that the GUI tests start and end
// the program through the same steps.

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QWidget;
class TMidiEngine;
class TMV;
class TSingleInstance;
class TTerminationSignals;

int RunMelvado(int argc, char* argv[]);

// The application's style, name and icon: the first thing after QApplication.
void SetUpApplication();

// The notice that MIDI plays to no device, in the program's message dialog
// over the window (the detail, the system's reason, goes to the error output).
void TellNoSoundDevice(QWidget* window, const std::string& detail);
// Why the system's engine plays to no device, as SystemEngine found it (an
// engine factory of a test may set it too); empty when it found one. The
// start tells it once and empties it.
std::string& SystemEngineProblem();

class TProgramRun {
public:
    using TEngineFactory = std::function<std::unique_ptr<TMidiEngine>()>;
    // The system's MIDI engine (ALSA, else the loopback ports).
    static std::unique_ptr<TMidiEngine> SystemEngine();

    explicit TProgramRun(TEngineFactory createEngine = SystemEngine);
    ~TProgramRun(); // End() when it was not called
    TProgramRun(const TProgramRun&) = delete;
    TProgramRun& operator=(const TProgramRun&) = delete;

    // Everything up to the message loop: the hand-over to a running program,
    // the folders, the program objects, the shown main window and the file
    // of the command line (argument, relative to the current folder).
    // False when the start ends here; ExitCode() says how (70 when a
    // hosted window's factory is missing, named on the standard error).
    bool Start(const QString& argument);
    int ExitCode() const { return FExitCode; }
    TMV* Window() const { return FWindow.get(); }
    // Runs before the start's first font (its first message included).
    std::function<void()> BeforeFirstFont;
    // After the message loop: the window's end (a no-op when its close ran
    // it), then the program objects'.
    void End();

private:
    TEngineFactory FCreateEngine;
    std::unique_ptr<TSingleInstance> FInstance;
    std::unique_ptr<TMV> FWindow;
    std::unique_ptr<TTerminationSignals> FSignals;
    bool FBaseStarted = false;
    int FExitCode = 0;
};
