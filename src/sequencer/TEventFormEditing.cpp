// The event list's changes: deleting one row or several, the change
// operations shared by the dialog and the detail pane, inserting and
// copying rows, and the copy increment.
#include "sequencer/TEventForm.h"

#include "actions/ControllerActions.h"
#include "actions/GlobalActions.h"
#include "actions/NoteMessageActions.h"
#include "actions/PartTextActions.h"
#include "actions/RecordParts.h"
#include "actions/SongTextActions.h"
#include "actions/SysexActions.h"
#include "controls/TQORMessageDlg.h"
#include "sequencer/TCopyInc.h"
#include "sequencer/TEventRowView.h"
#include "song/QOR_Midi.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TMidiCounterColl.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTonartListe.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace {

constexpr int32_t MultiDeleteCaption = 13216;
constexpr uint8_t AnyByte = 255;
constexpr int EventFormEditingBendCentre = 8192;

// Integer division gives 0 for a whole note shorter than 128 ticks, so the result is held at 1 or
// more. ClampToPart subtracts it from the part's end and relies on it not being zero.
int32_t EventFormEditingLength128th() { return std::max<int32_t>(1, TickerResolution().Whole / 128); }
int32_t LengthEighth() { return std::max<int32_t>(1, TickerResolution().Whole / 8); }

// Moves the records of a sub-step into the combined step.
void Absorb(TUndoBasisObject& step, std::unique_ptr<TUndoBasisObject> sub)
{
    // A null sub-step adds nothing, so callers can pass an edit function's result straight in.
    if (!sub)
        return;
    // Only the items move, in their order, and the sub-step's own caption is dropped with it. The
    // combined step therefore shows one caption and holds all the records.
    for (TUndoItem& item : sub->Items)
        step.Items.push_back(std::move(item));
}

// Builds a list holding a single note, the form in which the note edits take their input. Without
// a note-on to copy from, the note gets no attributes and zero flags. Both velocities are narrowed
// to a byte.
std::unique_ptr<TNoteRecords> OneNote(uint8_t key, int velocity, int offVelocity, int32_t start, int32_t length,
                                      const TMidiMsg* on)
{
    auto notes = std::make_unique<TNoteRecords>();
    notes->push_back(std::make_unique<TNoteMsg>(key, -1, on ? on->Attributes.get() : nullptr, on ? on->Flags : 0u,
                                                length, start, uint8_t(offVelocity), uint8_t(velocity)));
    return notes;
}

// The note record of a note row: its length up to its note-off, or an
// eighth note without one.
std::unique_ptr<TNoteRecords> NoteOfRow(const TEditObj& row)
{
    const TMidiMsg* on = row.Msg.Get();
    if (!on)
        return nullptr;
    int32_t offTick = 0;
    TMidiMsg* off = nullptr;
    // off is read only when a note-off was found. A row at tick 480 with its note-off at 720 gives
    // a note of length 240 whose release velocity is the note-off's second data byte.
    if (FindNoteOff(row, offTick, &off))
        return OneNote(on->Data1, on->Data2, off->Data2, row.ListTick(), offTick - row.ListTick(), on);
    // With no note-off to measure to, the release velocity is 0 and the length is nominal: 240
    // ticks for a whole note of 1920.
    return OneNote(on->Data1, on->Data2, 0, row.ListTick(), LengthEighth(), on);
}

// The data bytes are passed twice because a deletion has no differing old and new value.
TCtrlMsg DeleteRecord(const TMidiMsg& m, int32_t tick)
{
    return TCtrlMsg(m.Status, ccDeleted, tick, m.Data2, m.Data1, m.Data2, m.Data1);
}

// Finds the event by address, not by content, so two events with equal text stay distinct. Pass
// the row's own object: a copy of it would never match. The result is -1 when the song has no meta
// list or the event is not in it.
int MetaIndexInSong(TTapeSong& song, const TMetaStrCounter& meta)
{
    if (!song.MetaEvents)
        return -1;
    for (int i = 0; i < song.MetaEvents->Count(); ++i)
        if (song.MetaEvents->Items(i) == &meta)
            return i;
    return -1;
}

} // namespace

int32_t TEventForm::ClampToPart(const TPart& part, int32_t tick) const
{
    if (tick < part.PartStart)
        return part.PartStart;
    // The part's end is exclusive. With a whole note of 1920 and a part from 0 to 1920, tick 1920
    // becomes 1905, while 1910 already lies inside and stays as it is.
    if (tick >= part.PartEnd)
        return part.PartEnd - EventFormEditingLength128th();
    return tick;
}

// The host need not refresh the list after a change the list asked for
// (the song window leaves out the song-level ones): the rows are brought up
// to date before the changed event's row is looked for.
void TEventForm::ReselectAfterChange(int32_t tick, uint8_t kind, uint8_t status)
{
    BuildRows();
    UpdateCountAndToolButtons();
    ReselectRow(FindRowIndex(FRowCache.Rows(), tick, 0, status, kind));
}

// Also matches the first data byte, which tells apart events of the same kind and status at one
// tick, such as two notes struck together.
void TEventForm::ReselectAfterChange(int32_t tick, uint8_t kind, uint8_t status, uint8_t data1)
{
    BuildRows();
    UpdateCountAndToolButtons();
    ReselectRow(FindRowIndexWithData(FRowCache.Rows(), tick, status, kind, data1));
}

void TEventForm::ReselectRow(int row)
{
    // A search that found no row ends here, leaving the selection and the details untouched.
    if (!RowOk(row))
        return;
    FListBox->clearSelection();
    SetItemIndex(row);
    SelectRow(row);
    ShowRowDetails(row);
}

// ---- deleting

void TEventForm::DelEventBtnClick()
{
    Activate();
    FShowDetails = false;
    if (FRowCache.Rows().empty() || !FSong || !FHost)
        return;
    const std::vector<int> selected = SelectedRows();
    // Anything but one selected row with a current row takes the other branch, an empty selection
    // included; BuildMultiUndoObject then returns without a change.
    if (selected.size() == 1 && HasCurrentRow()) {
        // The row shown chosen, whatever row holds the keyboard's place.
        const int index = selected.front();
        DeleteRow(index);
        // A tempo, key or meta row goes even when the host leaves the
        // list's own song-level changes unrefreshed.
        RefreshKeepingSelection();
        if (!FRowCache.Rows().empty()) {
            // The following row has moved up into the deleted index, so the same index is chosen
            // again. After deleting index 9 of 10 rows, min(9, 8) falls back to the new last row,
            // 8.
            const int current = std::min(index, RowCount() - 1);
            FListBox->clearSelection();
            SetItemIndex(current);
            SelectRow(current);
            FListBox->setFocus();
        }
    } else {
        BuildMultiUndoObject();
    }
    FShowDetails = true;
    // The row a deletion moved on to is chosen as fully as a click would
    // choose it, with its details and the buttons that act on it: what is
    // drawn chosen is what the next Delete or Edit takes.
    const int current = ItemIndex();
    // Details are shown only when the current row is the whole selection. If a multiple deletion
    // was refused, its rows are still selected and the details are cleared instead.
    if (RowOk(current) && SelectedRows() == std::vector<int>{current})
        ReselectRow(current);
    else
        ClearDetails();
}

// Deletes one row by a request that depends on its kind. The caller must have checked the index,
// FSong and FHost, as none of them is tested here.
void TEventForm::DeleteRow(int index)
{
    // Taken as a copy, because the host's refresh may rebuild the row cache while this row is
    // still being used.
    const TEditObj row = FRowCache.Rows()[std::size_t(index)];
    TTapeSong& song = *FSong;
    switch (row.Kind) {
    case rkNote:
        if (auto notes = NoteOfRow(row))
            FHost->EditTrackEvents(neDelete, std::move(notes), row.Part, row.Track);
        break;
    case rkChord:
    case rkLyric:
        if (const TStrCounter* s = row.Text.Get()) {
            // The request gets a copy as both old and new event, so its arguments do not depend on
            // the song's object surviving the removal.
            auto copy = TStrCounter::CreateCopy(*s);
            if (row.Kind == rkChord)
                FHost->DoChordEdit(loDelete, *copy, *copy);
            else
                FHost->DoTextEventEdit(loDelete, *copy, *copy);
        }
        break;
    case rkChannel:
        if (const TMidiMsg* m = row.Msg.Get()) {
            // A channel row without a part is a tempo event, whose value is held in Flags. Old and
            // new value and tick are the same for a deletion.
            if (!row.Part) {
                FHost->DoGlobalCtrlEdit(loDelete, m->Flags, row.Tick, m->Flags, row.Tick);
            } else {
                const bool controller = StatusType(m->Status) == ControlChangeStatus;
                FHost->DoNoteListEdit(loDelete, {DeleteRecord(*m, row.ListTick())}, controller, row.Part, row.Track);
            }
        }
        break;
    case rkPartSysex:
    case rkSongSysex:
        if (row.Sysex) {
            auto copy = TSysexCounter::CreateCopy(*row.Sysex);
            FHost->DoSysexEdit(loDelete, -1, *copy, row.Part, row.Track);
        }
        break;
    case rkKey:
        if (row.KeyEntry) {
            const TTonartObj entry = *row.KeyEntry;
            FHost->DoKeySignatureEdit(loDelete, entry.Tonart, entry.Tick, entry.BarNr, entry);
        }
        break;
    case rkMeta:
        if (row.Meta) {
            auto copy = TMetaStrCounter::CreateCopy(*row.Meta);
            // Only a song-level event is looked up by index. The lookup uses the row's own object,
            // since the copy has another address.
            FHost->DoMetaTextEdit(loDelete, row.Part ? -1 : MetaIndexInSong(song, *row.Meta), row.Part, row.Track,
                                  *copy, *copy);
        }
        break;
    case rkNoteOff:
    // Unlike the other kinds, the list makes this edit itself and hands the host a finished step.
    // Such a row must have a part, which is dereferenced here.
    case rkOpenNote:
        // Exactly this message, with an undo step of its own.
        if (auto record = DoNoteMessageDelete(song, row.Track, *row.Part, row.ListTick(), row.Msg.Get())) {
            auto step = TUndoBasisObject::CreateStep(acNotesDelete);
            step->AddRecord(std::move(record));
            FHost->AddUndo(std::move(step));
            FHost->RefreshAfterPartChange();
            RefreshKeepingSelection();
        }
        break;
    default: break;
    }
}

// Applies the edits to the song directly instead of sending host requests, and gathers their
// records in one step, so a single undo restores all the rows.
void TEventForm::BuildMultiUndoObject()
{
    // The style maker leaves AddUndo empty, so a step handed to it would be lost.
    if (!FHost || !FSong || !FHost->IsSongWindow() || FHost->IsPlaying())
        return;
    TTapeSong& song = *FSong;
    const std::vector<int> selected = SelectedRows();
    if (selected.empty())
        return;
    auto step = TUndoBasisObject::CreateStep(MultiDeleteCaption);
    // The indexes stay valid through the loop because the rows are rebuilt only after it.
    for (int index : selected) {
        const TEditObj row = FRowCache.Rows()[std::size_t(index)];
        switch (row.Kind) {
        case rkChord:
        case rkLyric:
            if (const TStrCounter* s = row.Text.Get()) {
                auto copy = TStrCounter::CreateCopy(*s);
                Absorb(*step, row.Kind == rkChord ? DoChordSymbolEdit(song, loDelete, *copy, *copy)
                                                  : DoLyricEdit(song, loDelete, *copy, nullptr, *copy));
            }
            break;
        case rkChannel:
            if (const TMidiMsg* m = row.Msg.Get()) {
                if (row.Part) {
                    auto record =
                        DoControllersDelete(song, {DeleteRecord(*m, row.ListTick())}, true, row.Part, row.Track);
                    // An empty record is left out so that the emptiness test after the loop still
                    // means nothing was changed.
                    if (record && !record->Items.empty())
                        step->AddRecord(std::move(record));
                } else
                    Absorb(*step, DoTempoEdit(song, loDelete, row.Tick, m->Flags, row.Tick, m->Flags));
            }
            break;
        case rkPartSysex:
        case rkSongSysex:
            if (row.Sysex) {
                auto copy = TSysexCounter::CreateCopy(*row.Sysex);
                Absorb(*step,
                       DoPartSysexEdit(song, loDelete, -1, *copy, row.Part, row.Part ? row.Track : SongSysexTrack));
            }
            break;
        case rkKey:
            if (row.KeyEntry) {
                const TTonartObj entry = *row.KeyEntry;
                Absorb(*step, DoKeySignatureEdit(song, loDelete, entry, entry.Tonart, entry.Tick, entry.BarNr));
            }
            break;
        case rkMeta:
            if (row.Meta) {
                auto copy = TMetaStrCounter::CreateCopy(*row.Meta);
                if (row.Part)
                    Absorb(*step, DoPartMetaTextEdit(song, loDelete, row.Track, nullptr, *copy, row.Part));
                else
                    Absorb(*step, DoMetaTextEdit(song, loDelete, *copy, MetaIndexInSong(song, *row.Meta), *copy));
            }
            break;
        case rkNote:
            // The note edit writes its records into the shared step itself, so there is no
            // sub-step to absorb.
            if (auto notes = NoteOfRow(row))
                DoPartNotesEditInto(song, step.get(), neDelete, std::move(notes), row.Part, row.Track);
            break;
        case rkNoteOff:
        case rkOpenNote:
            if (auto record = DoNoteMessageDelete(song, row.Track, *row.Part, row.ListTick(), row.Msg.Get()))
                step->AddRecord(std::move(record));
            break;
        default: break;
        }
    }
    // With no record made there is no undo step to hand over, and the selection stays as it was.
    if (step->Items.empty())
        return;
    BuildRows();
    FListBox->clearSelection();
    // Deleting rows 8 and 9 of 10 leaves 8 rows, so min(8, 7) chooses the last. With no rows left
    // the result is -1 and nothing is chosen.
    const int current = std::min(selected.front(), RowCount() - 1);
    if (current >= 0) {
        SetItemIndex(current);
        SelectRow(current);
    }
    FShowDetails = false;
    // Ownership of the step passes to the host here, so it must not be used afterwards.
    FHost->AddUndo(std::move(step));
    FHost->RefreshAfterPartChange();
}
