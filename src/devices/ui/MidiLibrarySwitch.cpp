/*
 * Replaces the program's instrument library while it is running, and lets the user re-map the
 * output devices. OpenMidiLibrary passes two gates first, the offer to save and a trial load; only
 * then does it swap the library, hand it to the engine and reopen the ports. It ends in
 * RemapOutputDevices, which can also be run alone. The main window's parts are reached through one
 * shared set of hooks, each tested before it is called.
 */
#include "devices/ui/MidiLibrarySwitch.h"

#include "base/FileIO.h"
#include "base/FileFailure.h"
#include "base/ProgramSettings.h"
#include "controls/FileFailureBox.h"
#include "controls/TQORMessageDlg.h"
#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "devices/ui/D_MidiOutChange.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/LibrarySave.h"
#include "engine/EngineBinding.h"

#include <QFileInfo>

namespace {

constexpr int TextError = 1200;
constexpr int TextNewerLibrary = 1202;
constexpr int TextSaveChanged = 12175;
constexpr int TextQuestion = 12152;
constexpr uint16_t BinaryMagic = 400;
constexpr const char* TextLibraryHeader = "<QOR Library>";

void ReportUnreadable(QWidget* owner, const QString& fileName, const std::string& cause)
{
    ShowFileFailure(owner, ffOpenFile, fileName.toStdString(), cause);
}

// Reads the file once to see that it is a library this program can load;
// the loader itself falls back to a default library, which is right at
// start only.
bool IsLoadableLibrary(QWidget* owner, const QString& fileName)
{
    try {
        const TBytes data = ReadWholeFile(fileName.toStdString());
        // The first two bytes are read low byte first: 0x90 0x01 gives 144 + 256 = 400, the binary
        // mark. The size test keeps a file of zero or one byte from being read past its end.
        if (data.size() >= 2 && uint16_t(data[0] | (data[1] << 8)) == BinaryMagic) {
            // The loaded object is dropped; what counts is that no exception came. OpenMidiLibrary
            // loads the file again for use.
            TInstrLib::LoadFromBytes(data);
            return true;
        }
        // The whole header must lie within the first 64 bytes. A shorter file is searched as far
        // as it goes, and an empty one ends up reported as damaged.
        const std::string head(data.begin(), data.begin() + std::min<std::size_t>(data.size(), 64));
        if (head.find(TextLibraryHeader) != std::string::npos) {
            TInstrLib::CreateFromTextFile(fileName.toStdString());
            return true;
        }
        ReportUnreadable(owner, fileName, FileFailureCause(ffDamaged));
    } catch (const ELibraryVersionError&) {
        // A version the loader refuses gets its own message instead of the general file failure.
        ShowMessageBoxIds(owner, TextError, TextNewerLibrary, 0);
    } catch (const EQorError& e) {
        ReportUnreadable(owner, fileName, FileFailureCause(e));
    }
    return false;
}

// False when the user cancelled; a failed save cancels too, so nothing
// unsaved is dropped behind the user's back.
bool OfferToSave(QWidget* owner, TInstrLib& library)
{
    if (!library.Modified)
        return true;
    switch (ShowMessageBoxIds(owner, TextQuestion, TextSaveChanged, 3)) {
    case mrMsgOk:
        return SaveLibraryFile(owner, library);
    case mrMsgNo:
        return true;
    default:
        // Any answer other than OK or No counts as cancel.
        return false;
    }
}

} // namespace

TLibrarySwitchHooks& LibrarySwitchHooks()
{
    // One static object, so hooks installed through the returned reference are seen by every later
    // call.
    static TLibrarySwitchHooks hooks;
    return hooks;
}

bool RemapOutputDevices(QWidget* owner, TMidiEngine* engine)
{
    TInstrLib* library = DeviceLibrary();
    if (!library)
        return false;
    TMIDIOutChangeDlg dlg(engine, owner);
    dlg.Setup(library, true);
    if (dlg.exec() != DevDlg::mrOk)
        return false;
    if (engine)
        ReopenMidiPorts(*engine, *library, ThruInstrument(), true, -1);
    // On OK the songs are rebound here. OpenMidiLibrary calls the hook itself only when this
    // function returns false, so a library switch does not rebind them twice.
    if (LibrarySwitchHooks().RebindSongs)
        LibrarySwitchHooks().RebindSongs();
    return true;
}

bool OpenMidiLibrary(QWidget* owner, TMidiEngine* engine, const QString& fileName)
{
    const TLibrarySwitchHooks& hooks = LibrarySwitchHooks();
    if (hooks.StopTransport)
        hooks.StopTransport();
    if (DeviceLibrary() && !OfferToSave(owner, *DeviceLibrary()))
        return false;
    if (!IsLoadableLibrary(owner, fileName))
        return false;
    // Read once before the swap; the same port list serves the loader and the sync settings.
    const TSystemPorts ports = engine ? SystemPorts(*engine) : TSystemPorts{};
    TLibraryLoad load = LoadInstrumentLibrary(QFileInfo(fileName).absolutePath().toStdString() + "/",
                                              fileName.toStdString(), ports, engine);
    SetDeviceLibrary(std::move(load.Library));
    if (hooks.AddRecentFile)
        hooks.AddRecentFile(fileName);
    // Fetched anew, because the library that DeviceLibrary gave before the swap has been replaced.
    TInstrLib& library = *DeviceLibrary();
    if (engine) {
        EngineSetLibrary(*engine, library, ThruInstrument());
        if (MidiSync() && ProgramSettings)
            MidiSync()->ApplySettings(*ProgramSettings, ports.Names());
        ReopenMidiPorts(*engine, library, ThruInstrument(), true, -1);
    }
    if (hooks.ShowThruOn && ThruInstrument())
        hooks.ShowThruOn(ThruInstrument()->ThruOn);
    // The songs follow the new library even when the user cancels the
    // re-mapping: their devices may be gone from it.
    if (!RemapOutputDevices(owner, engine) && hooks.RebindSongs)
        hooks.RebindSongs();
    return true;
}
