/*
 * Runs the MIDI set-up dialogs and carries their results into the library, the engine and the
 * program settings. The commands that edit a shared object fetch it first and return false when it
 * is absent. The input, time code and remote key dialogs are also published through a static
 * QPointer, set just around exec, so that other code can reach them while they are open.
 */
#include "devices/ui/MidiSetupCommands.h"

#include "base/ProgramSettings.h"
#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "devices/ui/D_MTCSetup.h"
#include "devices/ui/D_Metronom.h"
#include "devices/ui/D_MidiIn.h"
#include "devices/ui/D_MidiThru.h"
#include "devices/ui/D_StepDlg.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/LibrarySave.h"
#include "engine/EngineBinding.h"

QPointer<TMidiInDlg>& OpenMidiInDlg()
{
    static QPointer<TMidiInDlg> dlg;
    return dlg;
}

QPointer<TMidiTimeCodeDlg>& OpenTimeCodeDlg()
{
    static QPointer<TMidiTimeCodeDlg> dlg;
    return dlg;
}

QPointer<TStepDlg>& OpenStepDlg()
{
    static QPointer<TStepDlg> dlg;
    return dlg;
}

void SwitchMidiThru(TMidiEngine& engine, bool on)
{
    TThruInstr* thru = ThruInstrument();
    if (!thru)
        return;
    // The flag must be set before SaveSettings, which is called on this same object.
    thru->ThruOn = on;
    engine.EngineSetThru(on);
    if (ProgramSettings)
        thru->SaveSettings(*ProgramSettings);
}

bool RunMidiInCommand(QWidget* owner, TMidiEngine& engine)
{
    TInstrLib* lib = DeviceLibrary();
    int index = -1;
    TInDevice* current = lib ? lib->FindInDevice(InputDeviceName, &index) : nullptr;
    if (!current)
        return false;
    // The dialog works on this copy, so Cancel can drop it without touching the library's device.
    // It is declared before the dialog and so is destroyed after it; on OK its ownership moves to
    // the library.
    std::unique_ptr<TInDevice> copy = current->CreateCopy();
    TMidiInDlg dlg(&engine, owner);
    dlg.SetDevice(copy.get());
    OpenMidiInDlg() = &dlg;
    const bool ok = dlg.exec() == DevDlg::mrOk;
    OpenMidiInDlg() = nullptr;
    if (!ok) {
        // The ports differ only when the dialog changed the copy's. The library still holds the
        // old device, so reopening from it returns to the old port.
        if (copy->DevPort != current->DevPort)
            ReopenMidiPorts(engine, *lib, ThruInstrument(), true, -1);
        return false;
    }
    // The copy goes in at the index FindInDevice gave, so the other devices keep their order. It
    // must be in the library before the ports and filters below are set from it.
    lib->Devices.Extract(index);
    lib->Devices.Insert(index, std::move(copy));
    ReopenMidiPorts(engine, *lib, ThruInstrument(), true, -1);
    ApplyInputFilters(engine, *lib);
    SaveLibraryFile(owner, *lib);
    return true;
}

bool RunMidiThruCommand(QWidget* owner, TMidiEngine& engine, const TThruSwitch& thruSwitch)
{
    TInstrLib* lib = DeviceLibrary();
    TThruInstr* thru = ThruInstrument();
    if (!lib || !thru)
        return false;
    TMidiThruDlg dlg(lib, &engine, owner);
    dlg.ShowThruInstr(*thru);
    if (dlg.exec() != DevDlg::mrOk)
        return false;
    // The dialog's values must be in the thru instrument before it is handed to the engine and
    // before its ThruOn is read below.
    dlg.StoreThruInstr(*thru);
    EngineSetLibrary(engine, *lib, thru);
    if (thruSwitch)
        thruSwitch(thru->ThruOn);
    else
        SwitchMidiThru(engine, thru->ThruOn);
    return true;
}

bool RunMetronomeCommand(QWidget* owner, TMidiEngine* engine)
{
    TInstrLib* lib = DeviceLibrary();
    if (!lib)
        return false;
    TMetronomDlg dlg(lib, engine, owner);
    if (dlg.exec() != DevDlg::mrOk)
        return false;
    if (ProgramSettings && Metronome())
        Metronome()->SaveSettings(*ProgramSettings);
    return true;
}

bool RunTimeCodeCommand(QWidget* owner, TMidiEngine& engine)
{
    TMIDISync* sync = MidiSync();
    if (!sync)
        return false;
    TMidiTimeCodeDlg dlg(&engine, owner);
    dlg.ShowSync(sync);
    OpenTimeCodeDlg() = &dlg;
    const bool ok = dlg.exec() == DevDlg::mrOk;
    OpenTimeCodeDlg() = nullptr;
    if (ok && ProgramSettings)
        sync->ApplySettings(*ProgramSettings, SystemPorts(engine).Names());
    return ok;
}

int RunRemoteKeyCommand(QWidget* owner, TMidiEngine& engine, const std::function<void()>& reloadKeys)
{
    engine.EngineForwardInput(true);
    int result;
    {
        // The inner block destroys the dialog before the keys are reloaded; result is declared
        // outside it to survive.
        TStepDlg dlg(owner);
        OpenStepDlg() = &dlg;
        result = dlg.exec();
        OpenStepDlg() = nullptr;
    }
    if (reloadKeys)
        reloadKeys();
    // Reached whatever the dialog returned, so forwarding does not stay on after a cancel.
    engine.EngineForwardInput(false);
    return result;
}
