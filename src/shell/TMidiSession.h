#pragma once
// The main window's MIDI side without widgets: the device library, the
// program-wide MIDI objects, the engine start and end and the libraries
// read at start.  The window owns one; tests drive one on the loopback
// engine.

#include "engine/EngineTypes.h"

#include <memory>
#include <string>
#include <vector>

class TConfigFile;
class TMidiEngine;
class TInstrLib;
class TMidiCmdInterpreter;
class TTrackOutput;

// What the start had to tell the user: language text ids of caption and
// text, or a plain message.
struct TStartNotice {
    int CaptionId = 0;
    int TextId = 0;
    std::string Text;
};

class TMidiSession {
public:
    explicit TMidiSession(std::unique_ptr<TMidiEngine> engine);
    ~TMidiSession();

    TMidiEngine& Engine() { return *FEngine; }
    TMidiCmdInterpreter* CommandInterpreter() { return FInterpreter.get(); }

    // The library of setting 7000 ("...." and a missing file: the first
    // library of a new installation in documentsFolder).  A refused or
    // damaged file gives the default library and a notice.
    // preferredOutPort: the port the first start chose; a library made now
    // takes that port's device as its default output device.
    void LoadDeviceLibrary(TConfigFile& settings, const std::string& documentsFolder, int preferredOutPort = -1);
    // Thru instrument, metronome, sync settings and the remote-control
    // patterns when missing, then the engine's start sequence.
    void StartEngine(TConfigFile& settings, int ticksPerQuarter, TEngineNotifier* notifier,
                     TEngineInputReceiver* receiver);
    // Re-enters the remote-control patterns from settings 7080-7084.
    void LoadRemoteKeys(TConfigFile& settings);
    // The libraries whose readers exist: valve maps, the free-text styles,
    // the MIDI map, the harmonica layouts, guitar picks, "Metas.ini", the
    // symbol macros and the help lines.  A damaged file leaves that library
    // empty and adds a notice, or for the last three a log line.
    void LoadLibraries(TConfigFile& settings, const std::string& documentsFolder);

    // The end: the engine's end sequence, setting 7000, then the objects
    // are freed; then the modified free-text styles are written back and the
    // macro library's file stored.  The notifier and receiver are
    // unregistered first.
    void End(TConfigFile& settings, bool playing);

    std::vector<TStartNotice> Notices;
    // What the user need not be asked about; the window writes it out.
    std::vector<std::string> Log;

private:
    void UninstallTrackOutput();

    std::unique_ptr<TMidiEngine> FEngine;
    std::unique_ptr<TMidiCmdInterpreter> FInterpreter;
    // What the tracks send through: installed with the engine's start, so
    // that every track operation (silencing included) reaches the engine.
    std::unique_ptr<TTrackOutput> FTrackOutput;
    bool FStarted = false;
    std::string FDocumentsFolder; // where LoadLibraries read from
};
