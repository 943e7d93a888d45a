// MIDI step entry: keys played on a MIDI keyboard become notes of the staff
// clicked in step mode, at the song position.  Held keys show as notes at
// once; the step keys move the song position and stretch them; a key let go
// is written, as one undo step, only when it was stretched beyond a
// thirty-second.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "base/CheckedMath.h"
#include "base/ProgramSettings.h"
#include "controls/TQORMessageDlg.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/THarmonicaLayout.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TAttributeList.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TMidiCmdInterpreter.h"
#include "song/TTrackHeader.h"
#include "shell/ScoreEditorWindow.h"

#include <QGuiApplication>

#include <algorithm>

namespace {

constexpr int StepCaptionInfo = 12150;
constexpr int StepModeHint = 12208;
constexpr int StepMessageOk = 0;
constexpr int NoNoteButton = -1;

// The packed message carries the key in bits 8 to 14 and the velocity in bits 16 to 22; the masks
// drop the top bit of each byte. 0x643C90 gives key 0x3C = 60 and velocity 0x64 = 100.
uint8_t KeyOf(uint32_t packed) { return uint8_t((packed >> 8) & 0x7F); }
uint8_t VelocityOf(uint32_t packed) { return uint8_t((packed >> 16) & 0x7F); }

constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t NoteOffStatus = 0x80;
// A held note is shown at this velocity when the track has no volume.
constexpr uint8_t ShownVelocity = 100;

int32_t ThirtySecond() { return TickerResolution().ThirtySecond; }

// Removes the message from the entry at the tick, and the entry when it is
// left empty; false when it is no longer there.
bool RemoveMsgAt(TNoteCounterColl &notes, int32_t tick, const TMidiMsgRef &ref)
{
    TMidiCounter *entry = nullptr;
    int index = 0;
    const TMidiMsg *msg = ref.Get();
    // FindTick also fills index, which the deletion of an emptied entry below relies on, so
    // nothing may be added to or taken from the collection in between.
    if (!msg || notes.FindTick(tick, &entry, index) != 1)
        return false;
    const int at = entry->Messages.IndexOfMsg(msg);
    if (at < 0)
        return false;
    entry->Messages.Delete(at);
    if (entry->Messages.Empty())
        notes.Delete(index);
    return true;
}

} // namespace

void TScoreEditorBase::SetStepMode(bool on)
{
    if (!on) {
        // Held keys are dropped here, not written, whatever length they had been stretched to.
        ForgetStepNotes();
        FEditorHost.SetStepInput(false);
        SetWorkMode(swm_InsertMode);
        return;
    }
    SetWorkMode(swm_StepMode);
    FEditorHost.SetStepInput(true);
    update();
    ShowMessageBoxIds(this, StepCaptionInfo, StepModeHint, StepMessageOk);
}

void TScoreEditorBase::StepInputMidi(uint32_t packed, bool stepInput)
{
    if (!stepInput || !FSong)
        return;
    switch (TMidiCmdInterpreter::MatchProgramCommand(packed, ProgramSettings.get())) {
    case TMidiCmdInterpreter::cmdStepBack:
        // Back is forward with a negated length. Shift reverses either one in StepAdvance, so
        // Shift with step back moves forward.
        StepAdvance(-GetStepLength(), NoNoteButton, QGuiApplication::keyboardModifiers());
        break;
    case TMidiCmdInterpreter::cmdStepForward:
        StepAdvance(GetStepLength(), NoNoteButton, QGuiApplication::keyboardModifiers());
        break;
    case TMidiCmdInterpreter::cmdStepNote:
        StepNoteEvent(true, FEditorHost.EnginePosition(), VelocityOf(packed), KeyOf(packed));
        break;
    case TMidiCmdInterpreter::cmdStepNoteOff:
        StepNoteEvent(false, FEditorHost.EnginePosition(), VelocityOf(packed), KeyOf(packed));
        break;
    default: break;
    }
}

void TScoreEditorBase::StepAdvance(int32_t ticks, int noteButton, Qt::KeyboardModifiers modifiers)
{
    if (!FSong)
        return;
    const int32_t position = FEditorHost.EnginePosition();
    // From position 960 a step of 240 leads to 1200, or with Shift to 720. A step back of 240 from
    // 100 would give -140, which the seek below raises to 0.
    const int32_t moved = (modifiers & Qt::ShiftModifier) ? CheckedSub(position, ticks) : CheckedAdd(position, ticks);
    FEditorHost.SeekTo(std::max(moved, int32_t(0)));
    if (noteButton != NoNoteButton)
        SetNoteValue(noteButton, true);
    // The position is read again after the seek, so held notes are stretched to where the engine
    // reports it is, not to the computed target.
    StepAdvanceNotes(FEditorHost.EnginePosition());
}

void TScoreEditorBase::ChooseStepStaff(TPageLineTrackObject *staff)
{
    // Letting the held keys go lays their bars out again, which may free
    // the staff's line; its print track belongs to the layout and stays.
    TPrintTrackObject *print = staff ? staff->PrintTrack : nullptr;
    // This also clears the step track and staff. A null staff therefore leaves no target, and
    // StepNoteEvent ignores keys until another staff is chosen.
    ForgetStepNotes();
    if (!FSong || !print)
        return;
    FStepTrack = FSong->Track(print->TrackNr);
    FStepStaff = FStepTrack ? print : nullptr;
}

void TScoreEditorBase::ForgetStepNotes()
{
    // Must come before the pointers are cleared: HideStepNote looks for the part in FStepTrack's
    // list, and without the track the shown messages would stay in the part.
    LetHeldKeysGo();
    FStepTrack = nullptr;
    FStepStaff = nullptr;
    FStepPart = nullptr;
}

void TScoreEditorBase::LetHeldKeysGo()
{
    TTickSpan hidden;
    for (TStepNote &held : FStepNotes)
        hidden.Add(HideStepNote(held));
    // Noted before the list is cleared, since afterwards nothing tells whether there was anything
    // to repaint.
    const bool shown = !FStepNotes.empty();
    FStepNotes.clear();
    RedrawTickSpan(hidden);
    if (shown && FStepTrack)
        RepaintPage();
}

// Takes both the preview note and the held keys out of their parts. Unlike ForgetStepNotes it
// keeps the chosen track and staff, so step entry can go on with the next key.
void TScoreEditorBase::TakeShownNotesOut()
{
    RedrawTickSpan(HidePreviewNote());
    LetHeldKeysGo();
}

void TScoreEditorBase::StepNoteEvent(bool noteOn, int32_t position, uint8_t velocity, uint8_t key)
{
    if (!FStepTrack)
        return;
    int index = 0;
    // The part is looked up anew for each key event because the position may have moved into
    // another one. Notes already shown remember their own part in ShownIn.
    FStepPart = nullptr;
    FStepTrack->PartAtTick(position, &FStepPart, index);
    if (!FStepPart || !FStepPart->Notes)
        return;
    bool changed = false;
    TTickSpan redraw;
    redraw.Add(position, position);
    if (!noteOn) {
        // Runs backwards so that erasing is simple: erase returns the element after the gap, and
        // the next decrement lands on the one before it.
        for (auto it = FStepNotes.end(); it != FStepNotes.begin();) {
            --it;
            if (it->Note.Key != key)
                continue;
            // The shown messages leave the part before InsertNote writes the real note; otherwise
            // the part would hold both.
            redraw.Add(HideStepNote(*it));
            TStepNote released = *it;
            it = FStepNotes.erase(it);
            // StepAdvanceNotes stores 0 for a note not longer than a thirty-second, so such a key
            // disappears without a trace in the song.
            if (released.WriteLength != 0)
                InsertNote(released.Note, released.WriteLength, *FStepPart, FStepTrack->TrackNr);
            changed = true;
        }
    } else if (std::none_of(FStepNotes.begin(), FStepNotes.end(), [&](const TStepNote &n) { return n.Note.Key == key; })) {
        // Reached only when the key is not held yet; a repeated note-on for a held key changes
        // nothing.
        TStepNote held;
        held.Note.Key = key;
        held.Note.Tick = position;
        held.Note.Track = FStepTrack->TrackNr;
        held.Note.Velocity = velocity;
        held.Note.Voice = FVoiceValue;
        held.Note.PushPull = true;
        held.Note.Tab = 0;
        // Accordion tablature: the velocity code of the key tells bellows
        // direction and row.
        if (FStepStaff && FStepStaff->KeyType == KeyTypeAccordion && FStepStaff->HarmonicaLayout) {
            bool push = true;
            int row0 = 0;
            FStepStaff->HarmonicaLayout->DecodeVelocity(velocity, push, row0);
            held.Note.PushPull = push;
            // A negative row is raised to 0 before the cast, as -1 would turn into 255.
            held.Note.Tab = uint8_t(std::max(row0, 0));
        }
        // Showing comes before the push because it fills in the part, ticks and message
        // references. The copy in the list needs them to take the note out again.
        ShowStepNote(held, FNoteLength);
        FStepNotes.push_back(held);
        changed = true;
    }
    if (!changed)
        return;
    RedrawTickSpan(redraw);
    if (FStepNotes.empty())
        FollowPlayPosition(position, false);
    RepaintPage();
}

// Compares addresses only and never reads through the pointer, so it may be asked about a part
// that has already been freed.
bool TScoreEditorBase::StepPartThere(const TPart *part) const
{
    // An undo while keys are held may have taken the part away: only a part
    // the track still has is touched.
    return part && FStepTrack && FStepTrack->PartList &&
           std::any_of(FStepTrack->PartList->begin(), FStepTrack->PartList->end(),
                       [&](const auto &p) { return &*p == part; });
}

void TScoreEditorBase::StepAdvanceNotes(int32_t position)
{
    if (!StepPartThere(FStepPart))
        FStepPart = nullptr;
    if (FStepNotes.empty() || !FStepTrack || !FStepPart)
        return;
    TTickSpan redraw;
    redraw.Add(position, position);
    for (TStepNote &held : FStepNotes) {
        redraw.Add(HideStepNote(held));
        // With a thirty-second of 60 ticks and a key struck at 960, position 1200 gives 240 to
        // show and write. Position 1000 gives 40, so 60 is shown and 0 stored. Stepping back
        // before the start gives a negative length and ends the same way, even for a note
        // stretched earlier.
        int32_t length = CheckedSub(position, held.Note.Tick);
        held.WriteLength = length;
        if (length <= ThirtySecond()) {
            length = ThirtySecond();
            held.WriteLength = 0;
        }
        ShowStepNote(held, length);
        // The hidden span covers the old extent; the start tick together with the current position
        // covers the new one, so a note that shrinks is redrawn as well.
        redraw.Add(held.Note.Tick, held.Note.Tick);
    }
    RedrawTickSpan(redraw);
    RepaintPage();
}

void TScoreEditorBase::ShowStepNote(TStepNote &held, int32_t length)
{
    if (FStepPart)
        ShowNoteInPart(held, *FStepPart, length,
                       FStepTrack && FStepTrack->HdrVolume > 0 ? FStepTrack->HdrVolume : ShownVelocity);
}

// Puts a real note-on and note-off pair into the part and records in held what HideNoteInPart
// needs to remove it. When it returns early, held is left as it was.
void TScoreEditorBase::ShowNoteInPart(TStepNote &held, TPart &part, int32_t length, uint8_t velocity,
                                      const TAttributeList *attributes)
{
    if (!part.Notes)
        return;
    TNoteCounterColl &notes = *part.Notes;
    // Messages in a part count from its start: song tick 2000 in a part starting at 1920 becomes
    // 80.
    const int32_t on = held.Note.Tick - part.PartStart;
    // The note-off comes a sixty-fourth early but at least one tick after the note-on. With a
    // sixty-fourth of 30 ticks, length 240 ends at on + 210 and length 20 at on + 1.
    const int32_t off = CheckedAdd(on, std::max(length - int32_t(TickerResolution().SixtyFourth), int32_t(1)));
    // Inside a note of the same key the held key is not shown: the part
    // keeps its notes as they are.
    int32_t nextTick = 0;
    TMidiMsg *next = nullptr;
    // A note-off as the next message of this key means a note is still sounding here. The search
    // starts one tick later, so a note ending exactly at the new start does not block it.
    if (notes.FindMsgForward(-1, held.Note.Key, -1, CheckedAdd(on, int32_t(1)), nextTick, &next) == 1 &&
        next->EventKind() == NoteOffStatus)
        return;
    TMidiMsg *onMsg = notes.Items(notes.EntryIndexAt(on))->Messages.Add(TMidiMsg(NoteOnStatus, held.Note.Key, velocity));
    onMsg->Attributes =
        attributes ? TAttributeList::CreateCopy(attributes) : MakeNoteAttributes(LayoutIndex(), held.Note);
    held.ShownOff =
        TMidiMsgRef(notes.Items(notes.EntryIndexAt(off))->Messages.Add(TMidiMsg(NoteOffStatus, held.Note.Key, 0)));
    held.ShownOn = TMidiMsgRef(onMsg);
    held.ShownIn = &part;
    held.ShownOnTick = on;
    held.ShownOffTick = off;
}

// Converts the part-relative ticks back to song ticks. The span stays empty for a note that is not
// shown.
TTickSpan TStepNote::ShownSpan() const
{
    TTickSpan span;
    if (ShownIn)
        span.Add(CheckedAdd(ShownIn->PartStart, ShownOnTick), CheckedAdd(ShownIn->PartStart, ShownOffTick));
    return span;
}

TTickSpan TScoreEditorBase::HideStepNote(TStepNote &held) { return HideNoteInPart(held, StepPartThere(held.ShownIn)); }

// partThere must be false if the part may be gone, as ShownIn is then not read through. The
// references are reset in either case, so hiding twice does no harm and returns an empty span.
TTickSpan TScoreEditorBase::HideNoteInPart(TStepNote &held, bool partThere)
{
    TTickSpan hidden;
    if (partThere && held.ShownIn && held.ShownIn->Notes) {
        // Both removals run before their results are combined; joined directly with ||, a
        // successful first one would skip the second and leave a lone note-on.
        const bool off = RemoveMsgAt(*held.ShownIn->Notes, held.ShownOffTick, held.ShownOff);
        const bool on = RemoveMsgAt(*held.ShownIn->Notes, held.ShownOnTick, held.ShownOn);
        if (on || off)
            hidden = held.ShownSpan();
    }
    held.ShownIn = nullptr;
    held.ShownOn.Reset();
    held.ShownOff.Reset();
    return hidden;
}

void TScoreEditorBase::RedrawStepBar(int32_t position)
{
    TTickSpan span;
    span.Add(position, position);
    RedrawTickSpan(span);
}

void TScoreEditorBase::RedrawTickSpan(const TTickSpan &span)
{
    if (span.Empty())
        return;
    // Ticks become layout bars here, and the two are put in order before the redraw in case the
    // mapping returns them reversed.
    const int32_t first = PlayPositionBar(span.First), last = PlayPositionBar(span.Last);
    RedrawBars(std::min(first, last), std::max(first, last));
}

bool TScoreEditorBase::CurLineHolds(const TTickSpan &span) const
{
    // Both ends count as inside: a line from 0 to 3840 holds a span ending at 3840 but not one
    // ending at 3841. An empty span fits even without a current line.
    return span.Empty() || (FCurLine && span.First >= FCurLine->StartTick && span.Last <= FCurLine->EndTick);
}

int32_t TScoreEditorBase::PlayPositionBar(int32_t position) const
{
    if (!FSong || !FLayout || !FSong->TaktArtList)
        return 1;
    int32_t bar = 1, barStart = 0;
    FSong->TaktArtList->TickToBarStart(std::max(position, int32_t(0)), bar, barStart);
    int32_t last = bar;
    // Converts bar in place from song to layout counting; last is only the other end of the
    // one-bar range and is dropped.
    SongBarsToLayoutBars(bar, last);
    return std::max(bar, int32_t(1));
}

// Switches on at most one print track per call. With -1 it is the first one that has chords and is
// not on yet, so repeated calls work through the list; with a track number, Chords is set as well.
void TScoreEditorBase::EnableChordDisplay(int track)
{
    if (!FLayout || !FLayout->PrintSection || !FLayout->PrintSection->PrintTrackList)
        return;
    for (const auto &print : *FLayout->PrintSection->PrintTrackList) {
        if (print->GitCH)
            continue;
        if (track == -1 && print->Chords) {
            print->GitCH = true;
            break;
        }
        if (track != -1 && print->TrackNr == track) {
            print->Chords = print->GitCH = true;
            break;
        }
    }
    RepaintPage();
}
