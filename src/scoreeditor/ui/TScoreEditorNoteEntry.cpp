// Placing a note with the mouse in insert mode: the pointer's place on a
// staff becomes a tick (the bar's x mapping on the snap grid, drawn to a
// neighbouring note's start or end) and a key (through the clef, the
// octave shift, the staff's transposition and the key signature, or the
// staff's drum map).  The note sounds while the button is held and enters
// its part on release as one undo step.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/ActionCodes.h"
#include "actions/NoteActions.h"
#include "actions/ScoreLayoutActions.h"
#include "base/CheckedMath.h"
#include "scoreeditor/ui/NotePositions.h"
#include "drawing/StaffPosition.h"
#include "scorelayout/LineObjectBoxes.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/THarmonicaLayout.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTonartListe.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"

#include <QCursor>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t NoPlacedKey = TPlayMIDIMsgInfos::NoKey;
constexpr int PlacingVelocity = 100;
constexpr int MaxKey = 127;
constexpr int OctaveSteps = 7;
constexpr int OctaveSemitones = 12;
constexpr int32_t EndRounding = 6;
constexpr uint8_t NoNoteStaff = 11;
constexpr uint8_t NoteMapMissing = 254;
constexpr int ClefGrand = 1, ClefBass = 2;
// The upper staff of a piano system reaches this far below its top line.
constexpr int32_t UpperStaffUnits = 80;
// A semitone of transposition moves the position by 35/6 units.
constexpr double TransposeUnitsPerSemitone = 35.0 / 6.0;
constexpr int32_t LowerStaffBase = 335;
constexpr int LowerVoiceOffset = 4;
// The tab tool's second row group starts at the third row.
constexpr int SecondRowGroup = 2;

} // namespace

int32_t TScoreEditorBase::StaffPosition(int32_t y, int32_t tick, const TPrintTrackObject &track)
{
    bool lower = false;
    int32_t shift = 0;
    const int clef = track.GetClefAtTick(true, false, track.KeyType, tick, false, lower, shift);
    const int semitones = shift == -OctaveSteps ? -OctaveSemitones : shift == OctaveSteps ? OctaveSemitones : 0;
    // Steps measured at the size the staff's heads are drawn, small or not.
    const double zoom = StaffStepScale(&track, FZoom > 0 ? FZoom : 1.0);
    const bool grand = clef == ClefGrand || track.KeyType == KeyTypeGrand;
    bool upper = true;
    if (grand) {
        if (y <= RoundHalfEven(UpperStaffUnits * zoom))
            upper = true;
        else if (y >= RoundHalfEven(track.ySec * zoom))
            upper = false;
        else
            upper = FPlayInfo.Voice == FVoiceValue;
    } else {
        FPlayInfo.Voice = FVoiceValue;
    }
    const int transpose = track.Transpose + semitones;
    if (transpose != 0 && track.KeyType != KeyTypeNoteMap)
        y = CheckedAdd(y, TruncToInt(transpose * TransposeUnitsPerSemitone * zoom));
    if (!grand)
        return notepos::ClefBase(clef) - RoundHalfEven(y / zoom);
    if (upper) {
        if (FPlayInfo.Voice > FVoiceValue)
            FPlayInfo.Voice = std::max(0, FVoiceValue - LowerVoiceOffset);
        bool l2 = false;
        int32_t s2 = 0;
        const int upperClef = track.GetClefAtTick(false, false, ClefGrand, tick, false, l2, s2);
        return notepos::ClefBase(upperClef == ClefBass ? ClefBass : 0) - RoundHalfEven(y / zoom);
    }
    FPlayInfo.Voice = std::max<int32_t>(FPlayInfo.Voice, FVoiceValue + LowerVoiceOffset);
    return LowerStaffBase - RoundHalfEven(y / zoom - track.ySec);
}

int TScoreEditorBase::PositionToKey(int32_t position, const TPrintTrackObject &track) const
{
    uint8_t keyIndex = NoPlacedKey;
    if (FSong && FSong->TuneList && FCurBar) {
        keyIndex = FSong->TuneList->KeyAtBar(FCurBar->BarNumber);
        keyIndex = TransposeKeyIndex(keyIndex, track.AbsTrans - track.Transpose, false);
    }
    return notepos::PositionToKey(position, keyIndex);
}

int TScoreEditorBase::PositionToDrumKey(int32_t position, const TPrintTrackObject &track) const
{
    int octave = 0, step = 0;
    notepos::PositionToStep(position, octave, step);
    const int natural = std::clamp(notepos::NaturalKey(octave - 1, step), 0, MaxKey);
    const int key = track.NoteMapKeyAt(natural);
    return key >= NoteMapMissing || key < 0 ? -1 : std::clamp(key, 0, MaxKey);
}

int TScoreEditorBase::PositionToTabKey(int32_t position, const TPrintTrackObject &track)
{
    int octave = 0, step = 0;
    notepos::PositionToStep(position, octave, step);
    const int written = std::clamp(notepos::NaturalKey(octave - 1, step), 0, MaxKey);
    FDragWritten = written;
    // Neighbouring rows of a row group write their buttons a staff step
    // apart: the step's parity chooses the row, the tab tool the group; the
    // bellows tool chooses which of the button's two keys sounds.
    const int rowInGroup = KeyToStaffStep(uint8_t(written)).first % 2 == 0 ? 1 : 0;
    int row0 = rowInGroup + (FTabMark ? SecondRowGroup : 0);
    int velocity = FPlayInfo.Velocity;
    const THarmonicaLayout *buttons = track.HarmonicaLayout.get();
    const int key = HarmonicaButtonToKey(buttons, written, row0, false, FPushPull, velocity);
    if (key == HarmonicaNoButton || (buttons && key == 0))
        return -1;
    FPlayInfo.PushPull = FPushPull;
    FPlayInfo.Tab = uint8_t(std::max(row0, 0));
    return std::clamp(key, 0, MaxKey);
}

int32_t TScoreEditorBase::SnapToNoteNear(int32_t tick) const
{
    if (!FCurPart || !FCurPart->Notes)
        return tick;
    TNoteNear near;
    const int32_t relative = tick - FCurPart->PartStart;
    if (FCurPart->Notes->FindNoteNear(relative, 0, FVoiceValue, LayoutIndex(), near) != 1 || !near.NoteOn ||
        near.Position == relative)
        return tick;
    // On a note's start the new note joins it as a chord; at its end it
    // follows on the grid of the note tool.
    if (near.Position == near.Start)
        return FCurPart->PartStart + near.Start;
    const int32_t g = std::max<int32_t>(1, notepos::NoteEndGrid(FNoteLength));
    return FCurPart->PartStart + RoundHalfEven(double(int64_t(near.Position) + EndRounding) / g) * g;
}

bool TScoreEditorBase::PointToNote(int32_t x, int32_t y, bool snapToNotes)
{
    FDragWritten = -1;
    if (!FCurPart || !FCurBar || !FCurLine || !FCurStaff || !FCurStaff->PrintTrack || FZoom <= 0)
        return true;
    const TPrintTrackObject &track = *FCurStaff->PrintTrack;
    if (track.KeyType == NoNoteStaff)
        return true;
    int32_t tick = FCurBar->XToTick(TruncToInt((x - FCurLine->Left) / FZoom), FSnapTicks);
    if (snapToNotes)
        tick = SnapToNoteNear(tick);
    FPlayInfo.Tick = tick;
    const int32_t inStaff = y - FCurStaff->FirstLine;
    const int32_t position = StaffPosition(inStaff, tick, track);
    FPlayInfo.Velocity = PlacingVelocity;
    int key = -1;
    if (track.KeyType == KeyTypeNoteMap)
        key = PositionToDrumKey(position, track);
    else if (track.KeyType == KeyTypeAccordion)
        key = PositionToTabKey(position, track);
    else
        key = PositionToKey(position, track);
    if (key < 0)
        return true;
    FDragKey = key;
    if (tick >= FCurBar->StartTick + FCurBar->Length)
        tick -= FSnapTicks;
    FPlayInfo.Tick = tick;
    FPointerTick = tick;
    return false;
}

bool TScoreEditorBase::DragInsertNote(int32_t x, int32_t y, bool shift)
{
    const int32_t tickBefore = FPlayInfo.Tick;
    const uint8_t tabBefore = FPlayInfo.Tab;
    const bool failed = !FCurStaff || !FCurBar || !FCurPart || !FCurStaff->PrintTrack || PointToNote(x, y, !shift);
    if (failed || FDragKey > MaxKey) {
        FGhostPos.setX(-1);
        StopPreview();
        return false;
    }
    const bool accordion = FCurStaff->PrintTrack->KeyType == KeyTypeAccordion;
    const bool keyChanged = FPlayInfo.Key != FDragKey;
    const bool moved = keyChanged || FPlayInfo.Tick != tickBefore || (accordion && FPlayInfo.Tab != tabBefore);
    if (!moved && FPreviewNote.ShownIn)
        return true;
    TPart &part = *FCurPart;
    const TTickSpan hidden = HidePreviewNote();
    FPlayInfo.Key = uint8_t(FDragKey);
    FPlayInfo.Track = FCurStaff->Track;
    FPlayInfo.PushPull = accordion && FPushPull;
    if (!accordion)
        FPlayInfo.Tab = 0;
    FPlayInfo.Length = FNoteLength;
    ShowPreviewNoteAgain(part, hidden);
    if (keyChanged)
        PreviewChordAt(FPlayInfo.Tick, FPlayInfo.Track, FPlayInfo.Key, &part);
    return true;
}

void TScoreEditorBase::FinishInsertPress()
{
    FPointerJumpPending = false;
    if (!FCurLine || !FCurStaff || !FCurBar)
        return;
    // MIDI thru plays the staff's instrument as it is at the note placed
    // (at the bar for other tools), and the pointer sits on the note.
    if (FPlayInfo.Key != NoPlacedKey) {
        SelectThruInstrument(FPlayInfo.Tick);
        JumpPointerToPlacedNote();
    } else {
        SelectThruInstrument(FCurBar->StartTick);
    }
    ShowBarCursor();
}

void TScoreEditorBase::JumpPointerToPlacedNote()
{
    if (FPlayInfo.Key == NoPlacedKey || !FCurLine || !FCurBar)
        return;
    const double z = ZoomFactor();
    const int x = TruncToInt(FCurLine->Left * z + FCurBar->TickToX(FPlayInfo.Tick, false) * NotationScale()) -
                  TruncToInt(ScrollUnits().x() * z);
    // Horizontally only, and never off the view (a note scrolled out of
    // sight) nor off the screen (a window partly past the screen's edge).
    int left = 0, right = std::max(width() - 1, 0);
    if (const QScreen *shown = screen()) {
        const QRect area = shown->geometry();
        const int origin = mapToGlobal(QPoint(0, 0)).x();
        left = std::max(left, area.left() - origin);
        right = std::min(right, area.right() - origin);
    }
    FPointerJumpX = left <= right ? std::clamp(x, left, right) : std::clamp(x, 0, std::max(width() - 1, 0));
    FPointerJumpPending = true;
    const QPoint global = mapToGlobal(QPoint(FPointerJumpX, 0));
    QCursor::setPos(global.x(), QCursor::pos().y());
}

bool TScoreEditorBase::IsPointerJumpMove(int pixelX)
{
    const bool own = FPointerJumpPending && pixelX == FPointerJumpX;
    FPointerJumpPending = false;
    return own;
}

void TScoreEditorBase::ShowPreviewNote(TPart &part)
{
    if (!FSong || FPlayInfo.Key > MaxKey)
        return;
    const TTrackHeader *track = FSong->Track(FPlayInfo.Track);
    const uint8_t volume = track && track->HdrVolume > 0 ? track->HdrVolume : uint8_t(PlacingVelocity);
    FPreviewNote = TStepNote{};
    FPreviewNote.Note = FPlayInfo;
    ShowNoteInPart(FPreviewNote, part, FNoteLength, volume);
}

void TScoreEditorBase::ShowPreviewNoteAgain(TPart &part, TTickSpan hidden)
{
    ShowPreviewNote(part);
    // The view measures the current line again; a note taken out of the
    // bars of another line leaves that line's notation pointing at it.
    if (CurLineHolds(hidden))
        return;
    hidden.Add(FPreviewNote.ShownSpan());
    RedrawTickSpan(hidden);
}

TTickSpan TScoreEditorBase::HidePreviewNote()
{
    if (!FPreviewNote.ShownIn)
        return {};
    // An undo while the button was held may have taken the part away.
    const TTrackHeader *track = FSong ? FSong->Track(FPreviewNote.Note.Track) : nullptr;
    const bool there = track && track->PartList &&
                       std::any_of(track->PartList->begin(), track->PartList->end(),
                                   [&](const auto &p) { return &*p == FPreviewNote.ShownIn; });
    return HideNoteInPart(FPreviewNote, there);
}

void TScoreEditorBase::StopPreview()
{
    const TTickSpan shown = HidePreviewNote();
    FPlayInfo.Key = NoPlacedKey;
    RedrawTickSpan(shown);
}

void TScoreEditorBase::ShiftPreviewKey(int qtKey)
{
    if (FPlayInfo.Key == NoPlacedKey || !FCurPart || (qtKey != Qt::Key_Shift && qtKey != Qt::Key_Control))
        return;
    // Shift raises the note being placed a semitone, Ctrl lowers it.
    const int key = std::clamp(int(FPlayInfo.Key) + (qtKey == Qt::Key_Shift ? 1 : -1), 0, MaxKey);
    TPart &part = *FCurPart;
    const TTickSpan hidden = HidePreviewNote();
    FPlayInfo.Key = uint8_t(key);
    ShowPreviewNoteAgain(part, hidden);
    PreviewNote(key, PlacingVelocity, FPlayInfo.Track);
    DrawCurrentLine();
    RepaintPage();
}

bool TScoreEditorBase::InsertNoteAtPointer()
{
    if (FPlayInfo.Key == NoPlacedKey || !FCurPart || FPlayInfo.Track < 1) {
        StopPreview();
        return false;
    }
    // Laying bars out below may forget the current part: it is taken first.
    TPart &part = *FCurPart;
    // The placed note merges with the notes of its key it overlaps: never
    // with one shown for a held step key.
    LetHeldKeysGo();
    // The shown note only stood in for the one the undo step brings; its
    // bars are laid out without it before anything reads them.
    RedrawTickSpan(HidePreviewNote());
    const int track = FPlayInfo.Track;
    const uint8_t key = FPlayInfo.Key;
    InsertNote(FPlayInfo, FNoteLength, part, track);
    // InsertNote left the placed note's tick in its part and its length,
    // which a merge with its neighbours may have widened.
    const int32_t tick = FPlayInfo.Tick, length = FPlayInfo.Length;
    StopPreview();
    // The note just placed is marked, so that the next command applies to it.
    UnmarkAll(false);
    MarkNoteAt(track, part, key, length, tick);
    return true;
}

TScoreEditorBase::TNotePlacement TScoreEditorBase::PlaceMergedNote(TPlayMIDIMsgInfos &play, int32_t length,
                                                                   TPart &part, int track, int32_t layoutIndex)
{
    if (!FSong || !part.Notes)
        return npNone;
    int32_t start = play.Tick - part.PartStart;
    int32_t end = start + length - TickerResolution().SixtyFourth;
    if (end <= start)
        return npNone;
    std::unique_ptr<TNoteRecords> replaced, fresh;
    part.Notes->MergeNotesInRange(start, end, MakeNoteAttributes(layoutIndex, play).get(), replaced, fresh,
                                  play.Velocity, play.OffVelocity, play.Key);
    // A split too near the old note's start leaves it no length: no piece.
    if (fresh)
        std::erase_if(*fresh, [](const std::unique_ptr<TNoteMsg> &note) { return note->Length <= 0; });
    if (!fresh || fresh->empty())
        return npNone;
    play.Tick = start;
    play.Length = end - start;
    const bool merged = replaced && !replaced->empty();
    // The displaced notes go first, so that the merged one lies alone.
    auto step = DoPartNotesEdit(*FSong, merged ? neDelete : neInsert, merged ? std::move(replaced) : std::move(fresh),
                                &part, track);
    if (merged)
        DoPartNotesEditInto(*FSong, step.get(), neInsert, std::move(fresh), &part, track);
    if (!step)
        return npNone;
    // A placed note is an insertion, whatever it displaced: the Edit menu
    // names its step so.
    step->DescriptionId = acNotesInsert;
    step->Description = UndoDescriptionText(acNotesInsert);
    const bool voicesOn = ShowStaffVoices(*step);
    CommitUndo(std::move(step), true);
    // Every line of the staff shows its voices now.
    if (voicesOn)
        RelayoutLine(true);
    return merged ? npMerged : npInserted;
}

bool TScoreEditorBase::ShowStaffVoices(TUndoBasisObject &step)
{
    // A note placed in a voice of its own on a staff that shows one voice
    // would not be seen in it: the staff shows its voices from now on, and
    // an undo of the placement shows one voice again.
    if (FVoiceValue == 0 || !FSong || !FCurStaff || !FCurStaff->PrintTrack || FCurStaff->PrintTrack->Voices != 0)
        return false;
    constexpr uint8_t VoicesShown = 1;
    auto record = DoPrintTrackVoicesSet(*FSong, step.DescriptionId, EditLayoutIndex(), CurrentPrintTrackIndex(),
                                        VoicesShown);
    if (!record)
        return false;
    step.AddRecord(std::move(record));
    return true;
}
