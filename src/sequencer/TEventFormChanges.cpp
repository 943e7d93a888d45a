// The event list's change operations (shared by the dialog and the detail
// pane), editing a row in the event values dialog, and the insert and copy
// requests.
#include "sequencer/TEventForm.h"

#include "actions/ControllerActions.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "devices/TInstrLib.h"
#include "sequencer/TCopyInc.h"
#include "sequencer/TEventDlg.h"
#include "sequencer/TEventRowView.h"
#include "song/QOR_Midi.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TMidiCounterColl.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTonartListe.h"

#include <QCursor>
#include <QPushButton>

#include <algorithm>

namespace {

// Added to a signed bend amount before storing, so that no bend (0) is kept as 8192, the middle of
// the 14-bit range 0 to 16383.
constexpr int BendCentre = 8192;
constexpr int BendMax = 16383;
// Controllers 0 and 32 are the MIDI bank select pair: the upper and the lower seven bits of the
// bank number.
constexpr uint8_t BankMsbController = 0;
constexpr uint8_t BankLsbController = 32;
// Ticks by which new bank controllers are placed ahead of their program change. A program at tick
// 960 gets its MSB at 956 and its LSB at 958, because a synthesizer applies the bank last received
// when the program change arrives.
constexpr int MsbLead = 4;
constexpr int LsbLead = 2;
// The range code for which a bank change also writes an LSB controller that is not there yet, and
// for which a move writes the LSB again.
constexpr int BankRangeMsbLsb = 3;
constexpr int NewNoteKey = 60;
constexpr int NewValue = 64;
constexpr int DefaultTempo = 120;

// The velocity a note made here starts with, as the grid editors use it.
int NewNoteVelocity()
{
    const int velocity =
        ProgramSettings ? GetSetting(*ProgramSettings, Setting::NewNoteVelocity) : Setting::NewNoteVelocity.Default;
    // The lower limit is 1, not 0, because MIDI takes a note-on with velocity 0 as a note-off.
    return std::clamp(velocity, 1, 127);
}

// The shortest length a note made or changed here may have. With 1920 ticks to the whole note it
// is 15; the floor of 1 keeps it above zero when the resolution is too coarse for the division.
int32_t Length128th() { return std::max<int32_t>(1, TickerResolution().Whole / 128); }

// Bends are stored as amount + 8192 in two 7-bit bytes.
void SplitBend(int value, uint8_t& low, uint8_t& high)
{
    // A value of 100 becomes 8292, which splits into low 100 and high 64. Clamping comes before
    // the split, so an amount of 8192 ends as 16383 (127 and 127) and does not wrap round to the
    // lowest bend.
    const int stored = std::clamp(value + BendCentre, 0, BendMax);
    low = uint8_t(stored & 0x7F);
    high = uint8_t(stored >> 7);
}

// The record takes the old bytes before the new ones, and Data2 before Data1 in both pairs. These
// three helpers take data1 first, as MIDI orders the bytes, and keep that reversal in one place.
TCtrlMsg Change(uint8_t status, int32_t tick, const TMidiMsg& old, int data1, int data2)
{
    return TCtrlMsg(status, ccChanged, tick, old.Data2, old.Data1, uint8_t(data2), uint8_t(data1));
}

TCtrlMsg Insert(uint8_t status, int32_t tick, int data1, int data2)
{
    // An insertion has no old bytes. MIDI data bytes end at 127, so 255 cannot be mistaken for an
    // earlier value.
    return TCtrlMsg(status, ccInserted, tick, 255, 255, uint8_t(data2), uint8_t(data1));
}

TCtrlMsg Delete(const TMidiMsg& m, int32_t tick)
{
    // Old and new bytes are the same here; the ccDeleted mark alone says that the event goes.
    return TCtrlMsg(m.Status, ccDeleted, tick, m.Data2, m.Data1, m.Data2, m.Data1);
}

// Near the start of a part there may be no room for the lead. Tick 10 with lead 4 gives 6, but
// tick 3 stays 3, so the result does not fall below zero.
int32_t Lead(int32_t tick, int lead) { return tick >= lead ? tick - lead : tick; }

} // namespace

// ---- change operations

void TEventForm::ReplaceNote(const TEditObj& row, int32_t offTick, int offVelocity, int velocity, int key,
                             int32_t length, int32_t position)
{
    // Replaces a note by removing the old one and inserting a new one in a single host call. The
    // position arrives as an absolute song tick, while offTick is relative to the part like
    // row.ListTick(); the records handed to the host use part-relative ticks throughout.
    const TMidiMsg* on = row.Msg.Get();
    if (!on || !row.Part || !FHost)
        return;
    const TPart& part = *row.Part;
    const int32_t partLength = part.PartEnd - part.PartStart;
    // A position ahead of the part is pulled to the part's start, while the end below is still
    // reckoned from the requested position. With a part at 1000, position 900 and length 300 give
    // start 0 and end 200.
    const int32_t start = std::max<int32_t>(0, position - part.PartStart);
    int32_t end = position - part.PartStart + length;
    // A note that would run past the part is shortened to end a 128th before the part's end. In a
    // part of 1920 ticks with a 128th of 15, an end of 2000 becomes 1905; a start at 1905 or later
    // leaves no room, and the whole edit is dropped without touching the old note.
    if (end > partLength) {
        if (start < partLength - Length128th())
            end = partLength - Length128th();
        else
            return;
    }
    auto remove = std::make_unique<TNoteRecords>();
    // This record describes the note as it stands in the list: old key, old start, old velocity,
    // and a length taken from the distance between its on and off ticks.
    remove->push_back(std::make_unique<TNoteMsg>(on->Data1, -1, on->Attributes.get(), on->Flags,
                                                 offTick - row.ListTick(), row.ListTick(), uint8_t(0), on->Data2));
    auto insert = std::make_unique<TNoteRecords>();
    // Attributes and flags are carried over from the old note, so an edit changes its key, timing
    // and velocities and nothing else.
    insert->push_back(std::make_unique<TNoteMsg>(uint8_t(key), -1, on->Attributes.get(), on->Flags, end - start, start,
                                                 uint8_t(offVelocity), uint8_t(velocity)));
    // Both lists change owner with this call, so neither may be used after it.
    FHost->ReplaceTrackEvents(std::move(insert), std::move(remove), row.Part, row.Track);
    // The row is looked for by its absolute tick and its new key, since other notes can start at
    // the same tick. 255 fills the status kind, which notes do not have.
    ReselectAfterChange(part.PartStart + start, rkNote, 255, uint8_t(key));
}

// Changes the text or the position of a chord or lyric. Ticks are absolute song ticks here,
// because these events do not belong to a part. The same tick leads to loChange, or to nothing if
// the text is equal as well; another tick leads to loMove and a new search for the row.
void TEventForm::ApplyTextEventChange(int32_t tick, const std::string& text, bool chord, const TStrCounter& old)
{
    if (!FHost || !FSong)
        return;
    auto event = TStrCounter::Create(tick, old.PressChg, 0, 0, text);
    // The host gets a copy of the old event and not the list's own object, so the description of
    // the old state stays as it was while the list is being changed.
    auto oldCopy = TStrCounter::CreateCopy(old);
    if (tick == old.Tick) {
        if (text == old.Text)
            return;
        chord ? FHost->DoChordEdit(loChange, *oldCopy, *event) : FHost->DoTextEventEdit(loChange, *oldCopy, *event);
        return;
    }
    chord ? FHost->DoChordEdit(loMove, *oldCopy, *event) : FHost->DoTextEventEdit(loMove, *oldCopy, *event);
    ReselectAfterChange(tick, chord ? rkChord : rkLyric, 255);
}

// The caller passes newEvent with an absolute song tick, even for a row that belongs to a part.
// The method rewrites that tick to the part's own count, so newEvent is altered on return.
// oldEvent keeps the tick under which it is stored.
void TEventForm::ApplyMetaChange(const TEditObj& row, const TMetaStrCounter& oldEvent, TMetaStrCounter& newEvent)
{
    if (!FHost || !FSong)
        return;
    // The index is needed for events in the song's own list. For events of a part it stays -1 and
    // the host is given the part and track instead.
    int index = -1;
    if (!row.Part) {
        TMetaStrCounter* found = nullptr;
        // A result other than 1 means the old event was not identified in the song's list, so the
        // edit ends here with nothing changed.
        if (!FSong->MetaEvents || FindEqualMetaEvent(*FSong->MetaEvents, oldEvent, &found, index) != 1)
            return;
    }
    auto old = TMetaStrCounter::CreateCopy(oldEvent);
    const int32_t absolute = newEvent.Tick;
    // Clamp first, then subtract: in a part starting at 1920 an absolute tick of 2000 becomes 80.
    // The comparison below relies on this, because old->Tick is counted from the part's start too.
    if (row.Part)
        newEvent.Tick = ClampToPart(*row.Part, absolute) - row.Part->PartStart;
    if (newEvent.Tick == old->Tick) {
        if (newEvent.SameData(*old) && newEvent.MetaType == old->MetaType)
            return;
        FHost->DoMetaTextEdit(loChange, index, row.Part, row.Track, *old, newEvent);
        return;
    }
    FHost->DoMetaTextEdit(loMove, index, row.Part, row.Track, *old, newEvent);
    // Rows are searched by absolute tick, so the part's start that was taken off above is added
    // again.
    ReselectAfterChange(row.Part ? row.Part->PartStart + newEvent.Tick : newEvent.Tick, rkMeta, 255);
}

void TEventForm::ApplyPitchBendChange(const TEditObj& row, int value, int32_t position)
{
    const TMidiMsg* m = row.Msg.Get();
    if (!m || !row.Part)
        return;
    uint8_t low = 0, high = 0;
    // The low seven bits travel as data1 and the high seven as data2, the order in which a MIDI
    // pitch bend message holds them.
    SplitBend(value, low, high);
    ApplyChannelChange(row, position, low, high, false);
}

// Common path for messages that can be changed alone: pressure, controllers, pitch bend, and a
// program number whose bank stays as it is. Equal bytes at an equal tick cause no edit, so callers
// may pass values without comparing them first.
void TEventForm::ApplyChannelChange(const TEditObj& row, int32_t position, int data1, int data2, bool controllers)
{
    const TMidiMsg* m = row.Msg.Get();
    if (!m || !row.Part || !FHost)
        return;
    const int32_t tick = ClampToPart(*row.Part, position) - row.Part->PartStart;
    // The flag given to the host is true when the caller asked for it and the event really is a
    // control change. A caller that handles several message types can therefore pass true for them
    // all.
    const bool controller = StatusType(m->Status) == ControlChangeStatus;
    const uint8_t status = m->Status;
    const uint8_t type = row.StatusKind();
    if (tick == row.ListTick()) {
        if (data1 == m->Data1 && data2 == m->Data2)
            return;
        FHost->DoNoteListEdit(loChange, {Change(status, tick, *m, data1, data2)}, controllers && controller, row.Part,
                              row.Track);
    } else {
        // A move is a deletion at the old tick plus an insertion at the new one, handed over
        // together. The Delete record needs the old tick and bytes, the Insert record the new
        // ones.
        FHost->DoNoteListEdit(loMove, {Delete(*m, row.ListTick()), Insert(status, tick, data1, data2)},
                              controllers && controller, row.Part, row.Track);
    }
    ReselectAfterChange(row.Part->PartStart + tick, rkChannel, type, uint8_t(data1));
}

// Changes a program together with the bank controllers that belong to it. At the same tick the
// controllers are changed in place or added; at another tick the old group is deleted and written
// again at the new place. The records are collected first and reach the host in one call.
void TEventForm::ApplyProgramChange(const TEditObj& row, int32_t position, int program, int32_t bankNumber,
                                    int rangeCode)
{
    const TMidiMsg* m = row.Msg.Get();
    if (!m || !row.Part || !FHost)
        return;
    const int32_t tick = ClampToPart(*row.Part, position) - row.Part->PartStart;
    // The bank number holds 14 bits. Bank 300 gives MSB 2 and LSB 44, since 2 * 128 + 44 = 300.
    const uint8_t msb = uint8_t((bankNumber >> 7) & 0x7F);
    const uint8_t lsb = uint8_t(bankNumber & 0x7F);
    const TBankAndProgram found = FindBankAndProgramAt(*row.Part->Ctrls, row.ListTick());
    // A controller that was not found does not count as different. That case is covered by the
    // test for a non-zero bank number below, which is what lets a bank be added to a program that
    // had none.
    const bool msbDiffers = found.Msb && found.Msb->Data2 != msb;
    const bool lsbDiffers = found.Lsb && found.Lsb->Data2 != lsb;
    const bool bankMatters = msbDiffers || lsbDiffers || bankNumber != 0;
    // With bank 0, the same program, the same tick and no controller holding another value there
    // is nothing to do. A non-zero bank goes on even when the program number is unchanged.
    if (tick == row.ListTick() && program == m->Data1 && !bankMatters)
        return;
    const uint8_t channel = m->Status & 0x0F;
    const uint8_t controlStatus = uint8_t(ControlChangeStatus | channel);
    std::vector<TCtrlMsg> changes;
    if (tick == row.ListTick()) {
        changes.push_back(Change(m->Status, tick, *m, program, 0));
        if (bankMatters) {
            // An existing controller keeps its own tick and number and gets a new value. A missing
            // one is added ahead of the program, the MSB also when it is 0 but the LSB is not, so
            // that both halves of the bank are sent.
            if (found.Msb)
                changes.push_back(Change(found.Msb->Status, found.MsbTick, *found.Msb, found.Msb->Data1, msb));
            else if (msb != 0 || lsb != 0)
                changes.push_back(Insert(controlStatus, Lead(tick, MsbLead), BankMsbController, msb));
            if (found.Lsb)
                changes.push_back(Change(found.Lsb->Status, found.LsbTick, *found.Lsb, found.Lsb->Data1, lsb));
            else if (rangeCode == BankRangeMsbLsb)
                changes.push_back(Insert(controlStatus, Lead(tick, LsbLead), BankLsbController, lsb));
        }
        FHost->DoNoteListEdit(loChange, changes, true, row.Part, row.Track);
        return;
    }
    // The found bank controllers go along with the program. Left behind at the old tick, they
    // would go on selecting a bank there for whatever follows.
    changes.push_back(Delete(*m, row.ListTick()));
    if (found.Msb)
        changes.push_back(Delete(*found.Msb, found.MsbTick));
    if (found.Lsb)
        changes.push_back(Delete(*found.Lsb, found.LsbTick));
    changes.push_back(Insert(m->Status, tick, program, 0));
    // What is written again depends on what was found: a move does not add a controller the
    // program did not have. Reading through found is still possible at this point, because the
    // list stays untouched until the host call below.
    if (found.Msb && (msb != 0 || lsb != 0))
        changes.push_back(Insert(found.Msb->Status, Lead(tick, MsbLead), found.Msb->Data1, msb));
    if (found.Lsb && rangeCode == BankRangeMsbLsb)
        changes.push_back(Insert(found.Lsb->Status, Lead(tick, LsbLead), found.Lsb->Data1, lsb));
    FHost->DoNoteListEdit(loMove, changes, false, row.Part, row.Track);
    ReselectAfterChange(row.Part->PartStart + tick, rkChannel, 0xC0);
}

// ---- the event values dialog

int32_t TEventForm::MaxPosition() const { return FSong ? FSong->BarCount * TickerResolution().Whole : 0; }

// Puts the dialog to the left of the form. After a double click its top lies 40 pixels above the
// pointer; otherwise its lower edge meets the pointer. Negative results become 0: a form at x 300
// and a dialog 400 wide would give -100.
void TEventForm::PlaceDialog(QWidget& dlg)
{
    if (!FPlaceDialog)
        return;
    const QPoint pointer = QCursor::pos();
    const int left = mapToGlobal(QPoint(0, 0)).x() - dlg.width();
    const int top = FDoubleClick ? pointer.y() - 40 : pointer.y() - dlg.height();
    dlg.move(std::max(0, left), std::max(0, top));
}

// The rows are built again after the dialog however it ended, since OpenDialogFor returns early on
// Cancel and on unchanged values without telling which. The current row is asked for again
// afterwards, because its index may have shifted.
void TEventForm::EditEventBtnClick()
{
    Activate();
    if (!HasCurrentRow() || !FSong)
        return;
    const int index = std::max(0, ItemIndex());
    OpenDialogFor(index);
    BuildRows();
    UpdateCountAndToolButtons();
    // The row of the edited event (or of the event the edit made) stays
    // current; when it is gone no other row is chosen in its place.
    const int current = ItemIndex();
    if (current >= 0) {
        FListBox->clearSelection();
        SetItemIndex(current);
        ShowRowDetails(current);
    }
    // Cleared once the dialog is done, so that a later click on the button is not placed as if it
    // were a double click.
    FDoubleClick = false;
}

// Works in three steps: fill the dialog by the kind of row, run it modally, then read it back by
// the same kind and pass the values to the matching change operation. A new kind of row needs a
// case in both switches.
void TEventForm::OpenDialogFor(int index)
{
    // Taken by value. A reference into the row cache would dangle if the rows were rebuilt while
    // the dialog is open or during the edit.
    const TEditObj row = FRowCache.Rows()[std::size_t(index)];
    TTaktArtListe* meters = FSong->TaktArtList.get();
    const int32_t maxTick = MaxPosition();
    const int32_t partStart = row.Part ? row.Part->PartStart : 0;
    const int32_t partEnd = row.Part ? row.Part->PartEnd : maxTick;
    TEventDlg dlg(this);
    const TEventDlgScope scope(dlg);
    const TMidiMsg* m = row.Msg.Get();
    int32_t offTick = 0;
    TMidiMsg* off = nullptr;
    switch (row.Kind) {
    case rkNote:
        // Length and release velocity are held by the matching note-off, so a note without one
        // cannot be shown in the dialog.
        if (!m || !FindNoteOff(row, offTick, &off))
            return;
        dlg.SetupNote(meters, partStart, partEnd, row.Tick, offTick - row.ListTick(), m->Data1, m->Data2, off->Data2);
        break;
    case rkChord:
    case rkLyric: {
        const TStrCounter* s = row.Text.Get();
        if (!s)
            return;
        if (row.Kind == rkChord)
            dlg.SetupChord(meters, 0, maxTick, row.Tick, s->Text);
        else
            dlg.SetupLyric(meters, 0, maxTick, row.Tick, s->Text);
        break;
    }
    case rkChannel:
        if (!m)
            return;
        switch (row.StatusKind()) {
        // A tempo entry keeps its tempo in Flags and not in the data bytes, and its range is the
        // whole song instead of a part.
        case TempoEntryStatus: dlg.SetupTempo(meters, 0, maxTick, row.Tick, m->Flags); break;
        case 0xA0:
        case 0xD0: dlg.SetupPressure(meters, partStart, partEnd, row.Tick, m->Status, m->Data1, m->Data2); break;
        case 0xB0:
            dlg.SetupController(meters, partStart, partEnd, row.Tick, FSong, row.Track, false, m->Data1, m->Data2);
            break;
        case 0xC0: {
            const TBankAndProgram bank = FindBankAndProgramAt(*row.Part->Ctrls, row.ListTick());
            const TTrackHeader* track = FSong->Track(row.Track);
            dlg.SetupProgramChange(meters, partStart, partEnd, row.Tick, FSong, row.Track,
                                   track && track->Instrument ? track->Instrument->DeviceName : std::string(), m->Data1,
                                   bank.Msb, bank.Lsb);
            break;
        }
        case 0xE0:
            // The reverse of SplitBend: low 100 and high 64 give 8292, less 8192 is 100.
            dlg.SetupPitchBend(meters, partStart, partEnd, row.Tick,
                               (m->Data1 & 0x7F) + ((m->Data2 & 0x7F) << 7) - BendCentre);
            break;
        default: return;
        }
        break;
    case rkPartSysex:
    case rkSongSysex:
        if (!row.Sysex)
            return;
        dlg.SetupSysex(meters, partStart, row.Part ? partEnd : maxTick, row.Tick, FSong,
                       row.Kind == rkSongSysex ? -1 : row.Track, &row.Sysex->Msg);
        break;
    case rkKey:
        if (!row.KeyEntry)
            return;
        dlg.SetupKey(meters, 0, maxTick, row.Tick, row.KeyEntry->Tonart);
        break;
    case rkMeta:
        if (!row.Meta)
            return;
        dlg.SetupMeta(meters, partStart, row.Part ? partEnd : maxTick, FSong, *row.Meta);
        dlg.SelectMetaType(*row.Meta);
        break;
    default: break;
    }
    PlaceDialog(dlg);
    if (dlg.exec() != QDialog::Accepted)
        return;
    switch (row.Kind) {
    case rkNote: {
        int32_t position = 0, length = 0;
        int key = 0, velocity = 0, offVelocity = 0;
        dlg.GetNote(position, length, key, velocity, offVelocity);
        // The messages are looked up again, because exec() runs an event loop and the pointers
        // fetched before it may no longer hold.
        const TMidiMsg* on = row.Msg.Get();
        if (!on || !FindNoteOff(row, offTick, &off))
            return;
        if (position != row.Tick || length != offTick - row.ListTick() || key != on->Data1 || velocity != on->Data2 ||
            offVelocity != off->Data2)
            ReplaceNote(row, offTick, offVelocity, velocity, key, std::max(length, Length128th()), position);
        break;
    }
    case rkChord:
    case rkLyric: {
        int32_t position = 0;
        std::string text;
        if (row.Kind == rkChord)
            dlg.GetChord(position, text);
        else
            dlg.GetText(position, text);
        if (const TStrCounter* s = row.Text.Get())
            ApplyTextEventChange(position, text, row.Kind == rkChord, *s);
        break;
    }
    case rkChannel: {
        const TMidiMsg* now = row.Msg.Get();
        if (!now)
            return;
        switch (row.StatusKind()) {
        case TempoEntryStatus: {
            int32_t position = 0;
            int tempo = 0;
            dlg.GetTempo(position, tempo);
            // The host takes the new tempo and tick first, then the old tempo and tick. An
            // unchanged position needs a change record only if the tempo differs; another position
            // moves the entry and carries the new tempo along.
            if (position == row.Tick && tempo != now->Flags)
                FHost->DoGlobalCtrlEdit(loChange, tempo, row.Tick, now->Flags, row.Tick);
            else if (position != row.Tick) {
                FHost->DoGlobalCtrlEdit(loMove, tempo, position, now->Flags, row.Tick);
                ReselectAfterChange(position, rkChannel, TempoEntryStatus);
            }
            break;
        }
        case 0xA0:
        case 0xD0: {
            int32_t position = 0;
            int d1 = 0, d2 = 0;
            dlg.GetPressure(position, d1, d2);
            ApplyChannelChange(row, position, d1, d2, false);
            break;
        }
        case 0xB0: {
            int32_t position = 0;
            int number = 0, v1 = 0, v2 = 0, v3 = 0;
            dlg.GetController(position, number, v1, v2, v3);
            ApplyChannelChange(row, position, now->Data1, v1, true);
            break;
        }
        case 0xC0: {
            int32_t position = 0, bank = 0;
            int program = 0, range = 0;
            dlg.GetProgramChange(position, program, bank, range);
            ApplyProgramChange(row, position, program, bank, range);
            break;
        }
        case 0xE0: {
            int32_t position = 0;
            int value = 0;
            dlg.GetPitchBend(position, value);
            ApplyPitchBendChange(row, value, position);
            break;
        }
        default: break;
        }
        break;
    }
    case rkPartSysex:
    case rkSongSysex: {
        if (!row.Sysex)
            return;
        // The dialog delivers an absolute tick. For an event of a part it is turned into a
        // part-relative one here, so that it can be compared with the stored tick below.
        auto event = dlg.GetSysex();
        if (row.Part)
            event->Tick = ClampToPart(*row.Part, event->Tick) - row.Part->PartStart;
        const int32_t oldTick = row.Sysex->Tick;
        if (event->Tick == oldTick) {
            if (event->Msg.GetText() == row.Sysex->Msg.GetText())
                return;
            // The host wants the index of the event, which is found by comparing pointers and not
            // contents, so that two equal messages in one list are not confused.
            TSysexCounterColl& list = row.Part ? *row.Part->Sysex : *FSong->SysExColl;
            int at = -1;
            for (int i = 0; i < list.Count(); ++i)
                if (list.Items(i) == row.Sysex)
                    at = i;
            FHost->DoSysexEdit(loChange, at, *event, row.Part, row.Track);
        } else {
            // A moved sysex is deleted and inserted in two calls. The old event is copied
            // beforehand, as the deletion may end the life of the object the row points to.
            auto old = TSysexCounter::CreateCopy(*row.Sysex);
            FHost->DoSysexEdit(loDelete, -1, *old, row.Part, row.Track);
            FHost->DoSysexEdit(loInsert, -1, *event, row.Part, row.Track);
            ReselectAfterChange((row.Part ? row.Part->PartStart : 0) + event->Tick, row.Kind, 255);
        }
        break;
    }
    case rkKey: {
        if (!row.KeyEntry)
            return;
        // Copied because the host receives the old entry while it is altering the list that entry
        // comes from.
        const TTonartObj entry = *row.KeyEntry;
        const int key = dlg.GetKey();
        const int32_t position = dlg.GetPosition();
        if (position != row.Tick) {
            int32_t bar = 1;
            // The entry is placed at the rounded tick, not at the one read from the dialog, and so
            // the row is searched by the rounded tick too. The bar number that comes out of the
            // rounding is held at 1 or more.
            const int32_t rounded = meters->RoundTickToGrid(position, false, bar);
            FHost->DoKeySignatureEdit(loMove, uint8_t(key), rounded, std::max<int32_t>(1, bar), entry);
            ReselectAfterChange(rounded, rkKey, 255);
        } else if (key != entry.Tonart) {
            FHost->ChangeKeySignature(uint8_t(key), entry);
        }
        break;
    }
    case rkMeta: {
        if (!row.Meta)
            return;
        auto event = dlg.GetMeta();
        // If the dialog reports no type above 0, the event keeps the type it had.
        event->MetaType = uint8_t(dlg.GetMetaType() > 0 ? dlg.GetMetaType() : row.Meta->MetaType);
        // For a part's event the dialog's tick counts from the part's start. ApplyMetaChange
        // expects an absolute tick and takes the part's start off again after clamping.
        event->Tick += row.Part ? row.Part->PartStart : 0;
        ApplyMetaChange(row, *row.Meta, *event);
        break;
    }
    default: break;
    }
}

// ---- insert and copy

void TEventForm::InsertRequest(int button)
{
    // The order carries meaning: the test for needsPart below takes the buttons up to bKeyPress as
    // one block. A new entry placed before bKeyPress would also require a selected part, and it
    // would shift the numbers callers pass in.
    enum : int { bNote = 1, bCtrl, bPrgChg, bPitch, bChannelPress, bKeyPress, bSysex, bLyric, bChord, bMeta, bTempo };
    if (!FSong || !FHost)
        return;
    if (button != bChannelPress && button != bKeyPress)
        Activate();
    TPart* part = nullptr;
    int track = -1;
    const int parts = FSong->CountSelectedParts();
    // A part is used when exactly one is selected. With none or several, part stays null, and the
    // buttons that need one do nothing.
    if (parts == 1) {
        int index = -1;
        track = 0;
        FSong->NextSelectedPart(track, index, part);
    }
    const bool needsPart = button <= bKeyPress || button == bSysex;
    if (needsPart && !part)
        return;
    if ((button == bTempo && !FSong->GlobalCtrlColl) || (button == bLyric && !FSong->KaraokeList) ||
        (button == bChord && !FSong->ChordList) || (button == bMeta && !FSong->MetaEvents))
        return;
    // The new event is proposed at the tick of the current row, or at the song position if there
    // is none, and is then kept within the selected part.
    int32_t at = HasCurrentRow() ? FRowCache.Rows()[std::size_t(std::max(0, ItemIndex()))].Tick : FHost->SongPosition();
    if (part)
        at = ClampToPart(*part, at);
    TTaktArtListe* meters = FSong->TaktArtList.get();
    const int32_t maxTick = MaxPosition();
    const int32_t from = part ? part->PartStart : 0;
    const int32_t to = part ? part->PartEnd : maxTick;
    const uint8_t channel = 0;
    TEventDlg dlg(this);
    const TEventDlgScope scope(dlg);
    switch (button) {
    case bNote:
        // Proposes a quarter note: 480 ticks when the whole note has 1920.
        dlg.SetupNote(meters, from, to, at, TickerResolution().Whole / 4, NewNoteKey, NewNoteVelocity(), 0);
        break;
    case bCtrl: dlg.SetupController(meters, from, to, at, FSong, track, false, 7, NewValue); break;
    case bPrgChg: dlg.SetupProgramChange(meters, from, to, at, FSong, track, {}, 0, nullptr, nullptr); break;
    case bPitch: dlg.SetupPitchBend(meters, from, to, at, 0); break;
    // Channel pressure has its value in the first data byte. Key pressure has the key there and
    // the value in the second, which is why the next case passes both.
    case bChannelPress: dlg.SetupPressure(meters, from, to, at, 0xD0, NewValue, 0); break;
    case bKeyPress: dlg.SetupPressure(meters, from, to, at, 0xA0, NewNoteKey, NewValue); break;
    case bSysex: dlg.SetupSysex(meters, from, to, at, FSong, track, nullptr); break;
    case bLyric: dlg.SetupLyric(meters, 0, maxTick, at, {}); break;
    case bChord: dlg.SetupChord(meters, 0, maxTick, at, {}); break;
    case bMeta: {
        auto empty = TMetaStrCounter::Create(at, nullptr, 0, 1);
        dlg.SetupMeta(meters, 0, maxTick, FSong, *empty);
        break;
    }
    case bTempo:
        dlg.SetupTempo(meters, 0, maxTick, at,
                       FSong->GlobalCtrlColl ? FSong->GlobalCtrlColl->TempoAtTick(at) : DefaultTempo);
        break;
    default: return;
    }
    PlaceDialog(dlg);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The position is read once here for the cases below and clamped again, because the user may
    // have typed a tick outside the part. position stays absolute for finding the row, while local
    // is what the part's lists store.
    int32_t position = dlg.GetPosition();
    if (part)
        position = ClampToPart(*part, position);
    const int32_t local = part ? position - part->PartStart : position;
    switch (button) {
    case bNote: {
        int32_t p = 0, length = 0;
        int key = 0, velocity = 0, offVelocity = 0;
        dlg.GetNote(p, length, key, velocity, offVelocity);
        auto notes = std::make_unique<TNoteRecords>();
        notes->push_back(std::make_unique<TNoteMsg>(uint8_t(key), -1, nullptr, 0u, std::max(length, Length128th()),
                                                    local, uint8_t(offVelocity), uint8_t(velocity)));
        FHost->EditTrackEvents(loInsert, std::move(notes), part, track);
        ReselectAfterChange(position, rkNote, 255, uint8_t(key));
        break;
    }
    case bCtrl: {
        int32_t p = 0;
        int number = 0, v1 = 0, v2 = 0, v3 = 0;
        dlg.GetController(p, number, v1, v2, v3);
        FHost->DoNoteListEdit(loInsert, {Insert(uint8_t(0xB0 | channel), local, number, v1)}, true, part, track);
        ReselectAfterChange(position, rkChannel, 255);
        break;
    }
    case bPrgChg: {
        int32_t p = 0, bank = 0;
        int program = 0, range = 0;
        dlg.GetProgramChange(p, program, bank, range);
        FHost->DoNoteListEdit(loInsert, {Insert(uint8_t(0xC0 | channel), local, program, 0)}, false, part, track);
        ReselectAfterChange(position, rkChannel, 0xC0);
        break;
    }
    case bPitch: {
        int32_t p = 0;
        int value = 0;
        dlg.GetPitchBend(p, value);
        uint8_t low = 0, high = 0;
        SplitBend(value, low, high);
        FHost->DoNoteListEdit(loInsert, {Insert(uint8_t(0xE0 | channel), local, low, high)}, false, part, track);
        ReselectAfterChange(position, rkChannel, 0xE0);
        break;
    }
    case bChannelPress:
    case bKeyPress: {
        int32_t p = 0;
        int d1 = 0, d2 = 0;
        dlg.GetPressure(p, d1, d2);
        const uint8_t status = uint8_t((button == bKeyPress ? 0xA0 : 0xD0) | channel);
        FHost->DoNoteListEdit(loInsert, {Insert(status, local, d1, d2)}, false, part, track);
        ReselectAfterChange(position, rkChannel, StatusType(status));
        break;
    }
    case bSysex: {
        auto event = dlg.GetSysex();
        event->Tick = local;
        FHost->DoSysexEdit(loInsert, -1, *event, part, track);
        ReselectAfterChange(position, rkPartSysex, 255);
        break;
    }
    case bLyric:
    case bChord: {
        std::string text;
        int32_t p = 0;
        button == bChord ? dlg.GetChord(p, text) : dlg.GetText(p, text);
        auto event = TStrCounter::Create(position, false, 0, 0, text);
        // An insertion has no earlier state, so the same event is given as both the old and the
        // new one.
        button == bChord ? FHost->DoChordEdit(loInsert, *event, *event)
                         : FHost->DoTextEventEdit(loInsert, *event, *event);
        ReselectAfterChange(position, button == bChord ? rkChord : rkLyric, 255);
        break;
    }
    case bMeta: {
        auto event = dlg.GetMeta();
        if (dlg.GetMetaType() > 0)
            event->MetaType = uint8_t(dlg.GetMetaType());
        // Without a part and with index -1 the event goes to the song's own list, even if a part
        // is selected.
        FHost->DoMetaTextEdit(loInsert, -1, nullptr, 0, *event, *event);
        ReselectAfterChange(position, rkMeta, 255);
        break;
    }
    case bTempo: {
        int32_t p = 0;
        int tempo = 0;
        dlg.GetTempo(p, tempo);
        FHost->DoGlobalCtrlEdit(loInsert, tempo, position, tempo, position);
        ReselectAfterChange(position, rkChannel, TempoEntryStatus);
        break;
    }
    default: break;
    }
}

// Inserts a copy of the current row one copy increment further on and looks for that copy
// afterwards. Kinds other than chords, lyrics, channel messages and meta events leave through the
// default case before the search.
void TEventForm::CopySpeedClick()
{
    Activate();
    if (!HasCurrentRow() || !FSong || !FHost)
        return;
    const TEditObj row = FRowCache.Rows()[std::size_t(std::max(0, ItemIndex()))];
    int32_t at = row.Tick + FCopyIncrement;
    if (row.Part)
        at = ClampToPart(*row.Part, at);
    // If clamping to the part brings the copy back to its source, nothing is inserted; otherwise
    // the same event would lie twice on one tick.
    if (at == row.Tick)
        return;
    const int32_t local = row.Part ? at - row.Part->PartStart : at;
    const TMidiMsg* m = row.Msg.Get();
    switch (row.Kind) {
    case rkChord:
    case rkLyric:
        if (const TStrCounter* s = row.Text.Get()) {
            auto event = TStrCounter::Create(at, s->PressChg, 0, 0, s->Text);
            row.Kind == rkChord ? FHost->DoChordEdit(loInsert, *event, *event)
                                : FHost->DoTextEventEdit(loInsert, *event, *event);
        }
        break;
    case rkChannel:
        if (!m)
            return;
        // A channel row without a part is a tempo entry, whose value is in Flags. The others are
        // written to their part with the part-relative tick.
        if (!row.Part)
            FHost->DoGlobalCtrlEdit(loInsert, m->Flags, at, m->Flags, at);
        else
            FHost->DoNoteListEdit(loInsert, {Insert(m->Status, local, m->Data1, m->Data2)},
                                  StatusType(m->Status) == ControlChangeStatus, row.Part, row.Track);
        break;
    case rkMeta:
        if (row.Meta) {
            auto copy = TMetaStrCounter::CreateCopy(*row.Meta);
            copy->Tick = local;
            FHost->DoMetaTextEdit(loInsert, -1, row.Part, row.Track, *copy, *copy);
        }
        break;
    default: return;
    }
    ReselectAfterChange(at, row.Kind, row.Kind == rkChannel ? row.StatusKind() : 255);
}

void TEventForm::CopyIncBttnClick()
{
    TCopyInc dlg(this);
    dlg.SetValue(ReadCopyIncrement());
    const QPoint origin = mapToGlobal(QPoint(CopyIncBttn->x() + 4, 0));
    // The dialog's lower edge is lined up with the form's, starting 4 pixels right of the button's
    // left edge.
    dlg.move(origin.x(), mapToGlobal(QPoint(0, height() - dlg.height())).y());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The increment is kept in the form for the next copy and also stored. Cancelling leaves both
    // as they were.
    FCopyIncrement = dlg.GetValue();
    WriteCopyIncrement(FCopyIncrement);
}
