/*
 * Builds the program-wide MIDI objects around one engine and takes them down again.
 * LoadDeviceLibrary must run before StartEngine, which dereferences the installed library;
 * LoadLibraries remembers the documents folder that End needs for saving. Most objects live behind
 * global getters and setters, while the session itself owns the engine, the command interpreter
 * and the track output. Problems at loading are collected in Notices and Log instead of stopping
 * the start. End needs the engine, and the destructor only withdraws what could still point into
 * the session.
 */
#include "shell/TMidiSession.h"

#include "actions/GlobalActions.h"
#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "devices/TMetaLibrary.h"
#include "devices/TThruInstr.h"
#include "engine/EngineBinding.h"
#include "engine/TMidiEngine.h"
#include "scorelayout/TGitiLibrary.h"
#include "scorelayout/THarmonicaLibrary.h"
#include "shell/StartLibraries.h"
#include "shell/StartTrace.h"
#include "song/ProgramGlobals.h"
#include "song/TGitiStyle.h"
#include "song/TMidiCmdInterpreter.h"
#include "song/TEngineTrackOutput.h"
#include "song/TNotenMap.h"
#include "song/TVentilMap.h"

#include <cmath>

namespace {

constexpr std::string_view NoLibraryPath = "....";
constexpr int16_t NewLibraryVersion = 5; // the tagged text form
// Caption and text of a library that cannot be loaded.
constexpr int LibraryErrorCaption = 1200;
constexpr int LibraryErrorText = 1202;

} // namespace

TMidiSession::TMidiSession(std::unique_ptr<TMidiEngine> engine) : FEngine(std::move(engine)) {}

TMidiSession::~TMidiSession()
{
    // Members are destroyed after this body, so the global track output and the tempo listener,
    // which both refer to the engine, have to go first.
    UninstallTrackOutput();
    SetTempoListener(nullptr);
    if (FEngine) {
        FEngine->EngineRegisterNotifyWindow(nullptr);
        FEngine->EngineRegisterInputWindow(nullptr);
    }
}

void TMidiSession::UninstallTrackOutput()
{
    // The global pointer is cleared only while it is still ours; an output installed later by
    // someone else stays. The object is freed after that, so the global never points to a deleted
    // one.
    if (FTrackOutput && TrackOutput() == FTrackOutput.get())
        SetTrackOutput(nullptr);
    FTrackOutput.reset();
}

void TMidiSession::LoadDeviceLibrary(TConfigFile& settings, const std::string& documentsFolder, int preferredOutPort)
{
    TraceStep("library");
    const std::string path = GetSetting(settings, Setting::LibraryPath);
    const TSystemPorts ports = SystemPorts(*FEngine);
    std::unique_ptr<TInstrLib> library;
    // With the placeholder path or a missing file, library stays null without a notice and the
    // default is made below. Only a file that exists but is refused or throws is reported.
    if (path != NoLibraryPath && FileExists(path)) {
        try {
            TLibraryLoad load = LoadInstrumentLibrary(documentsFolder, path, ports, FEngine.get());
            if (load.Refused)
                Notices.push_back({LibraryErrorCaption, LibraryErrorText, {}});
            else
                library = std::move(load.Library);
            // The text form names itself inside; the file it came from is
            // the one to save to and to remember.
            if (library)
                library->LibName = path;
        } catch (const EQorError& e) {
            Notices.push_back({LibraryErrorCaption, LibraryErrorText, e.what()});
        }
    }
    // Reached for a first start as well as for a failed load, so preferredOutPort applies in both
    // cases. The default of -1 leaves the library's own choice of output device.
    if (!library) {
        library = CreateDefaultLibrary(documentsFolder, FirstLibraryFileName, ports, FEngine.get());
        if (preferredOutPort >= 0)
            if (auto* device = dynamic_cast<TOutDevice*>(library->FindDeviceByPort(preferredOutPort)))
                library->SetCurrentOutDevice(device);
        // Written once so the next start finds it; a file already there
        // (even one this version refused) is never replaced.
        if (!FileExists(library->LibName)) {
            try {
                SaveInstrumentLibrary(library->LibName, NewLibraryVersion, *library);
            } catch (const EQorError&) {
                // The library still works from memory for this run.
            }
        }
    }
    SetDeviceLibrary(std::move(library));
}

void TMidiSession::LoadRemoteKeys(TConfigFile& settings)
{
    // Created once and then kept, so reloading the keys leaves a pointer obtained from
    // CommandInterpreter() valid.
    if (!FInterpreter)
        FInterpreter = std::make_unique<TMidiCmdInterpreter>(TMidiCmdInterpreter::ProgramPatternCount);
    FInterpreter->LoadProgramKeys(settings);
}

void TMidiSession::StartEngine(TConfigFile& settings, int ticksPerQuarter, TEngineNotifier* notifier,
                               TEngineInputReceiver* receiver)
{
    TraceStep("engine objects");
    TInstrLib* library = DeviceLibrary();
    const TSystemPorts ports = SystemPorts(*FEngine);
    InstallEngineHooks(*FEngine);
    FTrackOutput = std::make_unique<TEngineTrackOutput>(*FEngine);
    // Replaces the global output with one bound to this engine; UninstallTrackOutput is the
    // counterpart.
    SetTrackOutput(FTrackOutput.get());
    // Thru instrument, metronome and sync are made only when none is installed, so a second start
    // keeps the existing ones. They are built from the device library or the port names, hence
    // after both are known.
    if (!ThruInstrument())
        SetThruInstrument(TThruInstr::Create(settings, library));
    if (!Metronome())
        SetMetronome(TMetronome::Create(settings, library));
    if (!MidiSync())
        SetMidiSync(TMIDISync::Create(settings, ports.Names()));
    // Applied outside the test above, so a sync object that already existed also takes up the
    // current settings and ports.
    MidiSync()->ApplySettings(settings, ports.Names());
    LoadRemoteKeys(settings);
    // A tempo set by the user or by undo plays at once, also while stopped.
    SetTempoListener([engine = FEngine.get()](int32_t tempo) {
        // Read before the new tempo is set, because the caller gets back the tempo that was
        // playing, rounded to a whole number: 119.6 is returned as 120.
        const auto played = int32_t(std::lround(engine->EngineGetTempo()));
        engine->EngineSetTempo(tempo);
        return played;
    });
    TraceStep("engine start");
    StartMidiEngineSequence(*FEngine, ticksPerQuarter, *library, ThruInstrument(), notifier, receiver);
    FStarted = true;
}

void TMidiSession::LoadLibraries(TConfigFile& settings, const std::string& documentsFolder)
{
    TraceStep("libraries");
    FDocumentsFolder = documentsFolder;
    // Runs one loader and turns an EQorError into a plain-text notice that begins with the file
    // name, so one damaged file does not keep the others from loading. Other exception types pass
    // through.
    auto attempt = [this](const char* name, auto&& load) {
        try {
            load();
        } catch (const EQorError& e) {
            Notices.push_back({0, 0, std::string(name) + ": " + e.what()});
        }
    };
    TProgramGlobals& globals = ProgramGlobals();
    attempt(ValveMapsFileName, [&] { LoadValveMapsFile(documentsFolder, globals.ValveMaps); });
    LoadStartFreeTextStyles(documentsFolder, Log);
    attempt(NoteMapFileName, [&] { LoadNoteMapFile(documentsFolder + NoteMapFileName, globals.NoteMapList); });
    attempt(HarmonicaLibraryFileName, [&] {
        // Emptied first, so a reader that throws leaves no library instead of the previous one.
        HarmonicaLibrary().reset();
        HarmonicaLibrary() = THarmonicaLibrary::CreateFromFile(documentsFolder + HarmonicaLibraryFileName);
    });
    attempt(GuitarStylesFileName, [&] { LoadGuitarStylesFile(documentsFolder, globals.GuitarStyles); });
    attempt(MetaLibraryFileName, [&] {
        // Bound to its file even when reading fails, so a save writes it.
        SetMetaLibrary(nullptr);
        auto metas = std::make_unique<TMetaLibrary>(documentsFolder + MetaLibraryFileName);
        SetMetaLibrary(std::move(metas));
    });
    // Null here means the constructor above threw. The empty library made instead gets the real
    // file name afterwards, so that it is not read again.
    if (!MetaLibrary()) {
        SetMetaLibrary(std::make_unique<TMetaLibrary>(std::string()));
        MetaLibrary()->FileName = documentsFolder + MetaLibraryFileName;
    }
    // Fills in the default only when the setting is empty; a path the user chose stays.
    if (GetSetting(settings, Setting::GuitarChordLibrary).empty())
        settings.SetString(Setting::GuitarChordLibrary.Id, documentsFolder + GuitarLibraryFileName);
    LoadStartMacroLibrary(settings, documentsFolder, Log);
    LoadStartHelpLines(documentsFolder, Log);
    LoadStartStyleLinks(documentsFolder, Log);
    LoadStartFavourites(documentsFolder, ConfigFolder, Log);
}

void TMidiSession::End(TConfigFile& settings, bool playing)
{
    TraceStep("engine end");
    // Both receivers are taken off before the end sequence, so it cannot call into a window that
    // is closing.
    FEngine->EngineRegisterNotifyWindow(nullptr);
    FEngine->EngineRegisterInputWindow(nullptr);
    if (TInstrLib* library = DeviceLibrary()) {
        // The end sequence belongs to a completed StartEngine, so a session that only loaded its
        // library skips it. The library's name is stored in either case, and this must happen
        // before the library is freed below.
        if (FStarted)
            ExitMidiEngineSequence(*FEngine, *library, playing);
        settings.SetString(Setting::LibraryPath.Id, library->LibName);
    } else {
        FEngine->EngineCloseAllPorts();
    }
    UninstallEngineHooks();
    UninstallTrackOutput();
    TraceStep("free midi objects");
    SetDeviceLibrary(nullptr);
    SetThruInstrument(nullptr);
    SetMidiSync(nullptr);
    SetMetronome(nullptr);
    SetMetaLibrary(nullptr);
    FInterpreter.reset();
    HarmonicaLibrary().reset();
    FStarted = false;
    // Empty unless LoadLibraries ran; without it there were no styles read that could be written
    // back.
    if (!FDocumentsFolder.empty())
        SaveEndFreeTextStyles(FDocumentsFolder, Log);
    StoreEndMacroLibraryPath(settings);
}
