/*
 * Keeps the one set of program-wide objects in a single slot and runs the start and end sequences
 * around it. Start prepares the base library's globals and then fills the slot; the end empties
 * the slot before it releases those globals. Access through ProgramGlobals creates a set whenever
 * the slot is empty, so it also works without the start sequence.
 */
#include "song/ProgramGlobals.h"

#include "base/LanguageTexts.h"
#include "base/NotationFontRecords.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/RecentFiles.h"

namespace {

std::unique_ptr<TProgramGlobals> &GlobalsSlot()
{
    static std::unique_ptr<TProgramGlobals> slot;
    return slot;
}

} // namespace

std::function<TOwnedObject()> BandClipboardFactory;

TProgramGlobals &ProgramGlobals()
{
    auto &slot = GlobalsSlot();
    if (!slot)
        slot = CreateStartVariables();
    return *slot;
}

// Ownership of the previous set passes to the caller, and ignoring the result destroys it.
// References obtained earlier from ProgramGlobals still point to that previous set.
std::unique_ptr<TProgramGlobals> SetProgramGlobals(std::unique_ptr<TProgramGlobals> globals)
{
    return std::exchange(GlobalsSlot(), std::move(globals));
}

void InitGlobalObjects()
{
    ProgramSettings.reset();
    LanguageTexts.reset();
    RecentFiles = std::make_unique<TFileList>();
    ResetNotationFontRecords();
}

std::unique_ptr<TProgramGlobals> CreateStartVariables()
{
    auto g = std::make_unique<TProgramGlobals>();
    g->PartClipboard = std::make_unique<TPartClip>(2);
    g->SongBarsClipboard = std::make_unique<TTapeClip>(TrackSlotCount);
    g->InsertBarsClipboard = std::make_unique<TTapeClip>(TrackSlotCount);
    // Without an installed factory the band clipboard stays empty; installing one later does not
    // fill a set already made.
    if (BandClipboardFactory)
        g->BandClipboard = BandClipboardFactory();
    g->NewsPending = true;
    g->PrintRange = TPrintRange{};
    return g;
}

void InitStartVariables()
{
    SetProgramGlobals(CreateStartVariables());
}

void FreeStartVariables()
{
    // The slot is emptied before anything is freed, so a second call finds nothing and returns. A
    // call to ProgramGlobals after this point would build a new set.
    auto g = SetProgramGlobals(nullptr);
    if (!g)
        return;
    g->BandClipboard.Reset();
    g->FreeTrackTexts.Reset();
    g->HelpLineLibrary.Reset();
    g->GraficLibrary.Reset();
    g->CurrentBandStyle.Reset();
    g->NoteMapList.reset();
    g->ValveMaps.reset();
    g->GuitarStyles.reset();
    g->InPartClipboard.reset();
    g->TrackClipboard.reset();
    g->InsertBarsClipboard.reset();
    g->SongBarsClipboard.reset();
    g->PartClipboard.reset();
}

std::string FreeGlobals()
{
    ProgramSettings.reset();
    LanguageTexts.reset();
    std::string message;
    if (RecentFiles) {
        try {
            // Only an EQorError is turned into the returned message, and the remaining cleanup
            // still runs. The message stays empty when the save succeeds or there is no list.
            RecentFiles->SaveHistory();
        } catch (const EQorError &e) {
            message = e.what();
        }
        RecentFiles.reset();
    }
    OpenDialogTitle.clear();
    SaveDialogTitle.clear();
    FileMissingText.clear();
    FileNotCheckedText.clear();
    return message;
}

void StartupProgramObjects()
{
    InitGlobalObjects();
    InitStartVariables();
}

std::string ShutdownProgramObjects()
{
    FreeStartVariables();
    return FreeGlobals();
}
