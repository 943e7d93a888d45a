/*
 * Fills the shell's style hooks with functions that each build a dialog on the stack, run it
 * modally and pass on its result only when it was accepted. A false or null return tells the shell
 * that there is nothing to take over.
 */
#include "styles/ui/StyleWindows.h"

#include "devices/TInstrLib.h"
#include "engine/TMidiEngine.h"
#include "shell/StyleHooks.h"
#include "song/CasmData.h"
#include "styles/TEngineStyleOutput.h"
#include "styles/ui/TCASMForm.h"
#include "styles/ui/TSTYPlayerDialog.h"
#include "styles/ui/TStyleVerwaltungDlg.h"

namespace {

// The port of the default output device, where the player sends.
int DefaultOutputPort()
{
    // Without a library or a default device the port is 0.
    if (const TInstrLib *library = DeviceLibrary())
        if (const TOutDevice *device = library->GetDefaultOutDevice())
            return device->DevPort;
    return 0;
}

bool RunStylePlayer(QWidget *owner, TMidiEngine &engine, TTapeSong &song, std::vector<std::string> &lines)
{
    TEngineStyleOutput out(engine, DefaultOutputPort());
    TSTYPlayerDialog dlg(owner, out);
    dlg.SetSong(song);
    // Accepting is not enough: the record button must be down too, otherwise lines stays as the
    // caller passed it.
    if (dlg.exec() != QDialog::Accepted || !dlg.RecordDown())
        return false;
    lines = dlg.ListLines();
    return true;
}

std::unique_ptr<TStyleLinkList> RunStyleManager(QWidget *owner, int mode, const TStyleLinkList &list,
                                                const std::string &songPath)
{
    TStyleVerwaltungDlg dlg(owner, mode);
    dlg.LoadListCopy(list);
    if (mode == smAddSong)
        dlg.SetSongPath(songPath);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    return dlg.StoreListCopy();
}

std::unique_ptr<TCASM_CtabList> RunCasmEditor(QWidget *owner, const TCASM_CtabList &list)
{
    TCASMForm form(owner);
    // The form works on a copy, so leaving it without accepting keeps the caller's list as it was.
    form.SetCtabList(TCASM_CtabList::CreateCopy(&list));
    if (form.exec() != QDialog::Accepted)
        return nullptr;
    return form.TakeList();
}

} // namespace

void InstallStyleWindows()
{
    StyleHooks().StylePlayer = RunStylePlayer;
    StyleHooks().StyleManager = RunStyleManager;
    StyleHooks().CasmEditor = RunCasmEditor;
}
