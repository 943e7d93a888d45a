// The syllables of a lyric, karaoke or chord text placed in the score one
// click after the other: the text tool hands the whole text in, the view
// takes the current syllable and steps on after each placement.
//
// The syllable under the pointer lives provisionally in the list it goes to,
// so that the score shows it while the button is held; the release takes it
// out again and puts it in through the edit action, whose record undoes and
// redoes it.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/ActionCodes.h"
#include "actions/PartTextActions.h"
#include "actions/SongTextActions.h"
#include "base/CheckedMath.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TMidiCounterColl.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"

#include <cstdlib>

void TScoreEditorBase::SetLyricText(const std::string &text, int32_t position)
{
    EraseGhost();
    FLyricText = text;
    FSyllables.Split(text);
    FSyllables.FindAt(position);
    FSyllable = FSyllables.CurrentText();
}

bool TScoreEditorBase::NextSyllable()
{
    FSyllables.Next();
    FSyllable = FSyllables.CurrentText();
    return !FSyllable.empty();
}

std::string TScoreEditorBase::PreviousSyllable()
{
    FSyllables.Prev();
    FSyllable = FSyllables.CurrentText();
    return FSyllable;
}

// ---- placing the syllables -------------------------------------------------------

namespace {

constexpr int KaraokeTool = 1, FirstLyricTool = 2, LastLyricTool = 6, FreeTextTool = 7, ChordTool = 8;
constexpr uint8_t TextLayer = 1;
// A tick without a grid: the bar's own resolution.
constexpr int32_t NoGrid = 999;
constexpr int32_t FirstChordRowOffset = 35;
constexpr uint8_t ScoreEditorTextNoteOnStatus = 0x90, StatusKindMask = 0xF0;
constexpr int InsertOperation = 1;

bool IsNoteOn(const TMidiMsg &m) { return (m.Status & StatusKindMask) == ScoreEditorTextNoteOnStatus && m.Data2 > 0; }

bool HasNoteOn(const TMidiCounter &entry)
{
    for (const TMidiMsg &m : entry.Messages)
        if (IsNoteOn(m))
            return true;
    return false;
}

bool IsLyricMode(TSubTextMode mode) { return mode >= stm_Lyric_1_Mode && mode <= stm_Lyric_5_Mode; }

int VerseOf(TSubTextMode mode) { return int(mode) - int(stm_Lyric_1_Mode) + 1; }

} // namespace

void TScoreEditorBase::SelectTextTool(int kind, int value)
{
    SetEditLayer(TextLayer);
    SetWorkMode(swm_TextMode);
    FLyricText.clear();
    FTextToolValue = value;
    const TSubTextMode before = FTextMode;
    if (kind == KaraokeTool)
        FTextMode = stm_KaraokeMode;
    else if (kind >= FirstLyricTool && kind <= LastLyricTool)
        FTextMode = TSubTextMode(int(stm_Lyric_1_Mode) + kind - FirstLyricTool);
    else if (kind == ChordTool)
        FTextMode = stm_ChordsMode;
    else if (kind == FreeTextTool)
        SelectFreeTextTool();
    // Another text tool starts without the syllables taken for the last
    // one: a chord line is never placed from a verse's text.  The same tool
    // chosen again (a font change) keeps them.
    if (FTextMode != before) {
        FSyllables.Split(std::string());
        FSyllable.clear();
    }
    // The palettes show the text kind, not only the mode.
    emit WorkModeChanged();
}

bool TScoreEditorBase::IsSingleTabStaff() const
{
    if (!FLayout || !FLayout->PrintSection || !FLayout->PrintSection->PrintTrackList ||
        FLayout->PrintSection->PrintTrackList->Count() != 1)
        return false;
    const TPrintTrackObject &staff = *FLayout->PrintSection->PrintTrackList->First();
    return (staff.KeyType == KeyTypeAccordion && staff.HarmonicaLayout) || staff.WithHarmFont;
}

int32_t TScoreEditorBase::SnapToNote(const TPart *part, int32_t tick) const
{
    if (!part)
        return -1;
    if (!part->Notes)
        return tick;
    const TNoteCounterColl &notes = *part->Notes;
    const int32_t relative = tick - part->PartStart;
    int32_t after = -1, before = -1;
    for (int i = notes.FirstAtOrAfter(relative - 1); i < notes.Count() && after < 0; ++i)
        if (HasNoteOn(*notes.Items(i)))
            after = notes.Items(i)->Tick;
    for (int i = notes.FirstAtOrAfter(relative + 1) - 1; i >= 0 && before < 0; --i)
        if (HasNoteOn(*notes.Items(i)))
            before = notes.Items(i)->Tick;
    // The later note wins a tie: the earlier only when strictly closer.
    int32_t candidate = after;
    if (before >= 0 && (after < 0 || std::abs(relative - before) < std::abs(after - relative)))
        candidate = before;
    if (candidate < 0)
        return tick;
    candidate += part->PartStart;
    return std::abs(tick - candidate) < FSnapTicks ? candidate : tick;
}

int32_t TScoreEditorBase::TextTickAt(int32_t x, int32_t grid, bool snapToNote) const
{
    int32_t tick = FCurBar->XToTick(TruncToInt((x - FCurLine->Left) / FZoom), grid);
    // A note begun in another bar and tied over the bar line is drawn
    // again at the downbeat, where the user points: the snap stays in the
    // bar clicked.
    if (const int32_t snapped = snapToNote ? SnapToNote(FCurPart, tick) : tick;
        snapped >= FCurBar->StartTick && snapped < FCurBar->StartTick + FCurBar->Length)
        tick = snapped;
    if (tick >= FCurBar->StartTick + FCurBar->Length)
        tick -= FSnapTicks;
    return tick;
}

void TScoreEditorBase::TextMouseDown(int32_t x, bool snapToGrid, bool snapToNote)
{
    ResetEditRecord();
    RemovePlacedText();
    if (FSyllable.empty()) {
        SetWorkMode(swm_SelectMode);
        return;
    }
    if (!FCurStaff || !FCurBar || !FCurPart || !FCurLine || FZoom <= 0)
        return;
    CreateTextEvent(TextTickAt(x, snapToGrid ? FSnapTicks : NoGrid, snapToNote));
}

void TScoreEditorBase::TextMouseMove(int32_t x, bool snapToNote)
{
    if (FSyllable.empty() || !FPlacedText || !FCurStaff || !FCurBar || !FCurPart || !FCurLine || FZoom <= 0)
        return;
    const int32_t tick = TextTickAt(x, NoGrid, snapToNote);
    if (tick == FEditRecord.Tick)
        return;
    RemovePlacedText();
    CreateTextEvent(tick);
}

void TScoreEditorBase::CreateTextEvent(int32_t tick)
{
    if (!FSong || !FCurStaff || !FCurPart)
        return;
    FEditRecord.Tick = tick;
    FEditRecord.Text = FSyllable;
    FEditRecord.Track = FCurStaff->Track;
    FEditRecord.PageLine = -1;
    FEditRecord.OffsetX = -1;
    FEditRecord.OffsetY = FCurStaff->StaffTop;
    FPlacedTrack = FCurStaff->Track;
    FPlacedPartIndex = -1;
    int32_t at = tick;
    int verse = 1;
    if (FTextMode == stm_ChordsMode) {
        FPlacedList = FSong->ChordList.get();
    } else if (FTextMode == stm_KaraokeMode) {
        FPlacedList = FSong->KaraokeList.get();
    } else if (IsLyricMode(FTextMode)) {
        TTrackHeader *track = FSong->Track(FCurStaff->Track);
        FPlacedPartIndex = track && track->PartList ? track->PartList->IndexOf(FCurPart) : -1;
        FPlacedList = FCurPart->Lyrics.get();
        at = tick - FCurPart->PartStart;
        FEditRecord.Tick = at;
        FEditRecord.PartIndex = FPlacedPartIndex;
        verse = VerseOf(FTextMode);
        FEditRecord.Verse = verse;
    } else {
        FPlacedList = nullptr;
    }
    if (!FPlacedList)
        return;
    FPlacedText = FPlacedList->AddText(at, verse, false, FSyllable);
    SwitchOnTextRow();
    RepaintPage();
}

void TScoreEditorBase::SwitchOnTextRow()
{
    TPrintTrackObject *print = FCurStaff ? FCurStaff->PrintTrack : nullptr;
    if (!print)
        return;
    if (FTextMode == stm_ChordsMode) {
        if (!print->Chords)
            print->yChord = FirstChordRowOffset;
        print->Chords = true;
    } else if (FTextMode == stm_KaraokeMode) {
        print->Lyrics = true;
        if (!print->WithHarmFont)
            print->WithHarmFont = FTextToolValue == 1;
    } else {
        print->Strophen = true;
    }
}

void TScoreEditorBase::RemovePlacedText()
{
    if (FPlacedText && FPlacedList) {
        const int index = FPlacedList->IndexOf(FPlacedText);
        if (index >= 0)
            FPlacedList->DeleteAndFree(index);
    }
    FPlacedText = nullptr;
    FPlacedList = nullptr;
}

bool TScoreEditorBase::TextMouseUp()
{
    if (!FPlacedText || !FSong)
        return false;
    const std::unique_ptr<TStrCounter> placed = TStrCounter::CreateCopy(*FPlacedText);
    const TSubTextMode mode = FTextMode;
    RemovePlacedText();
    std::unique_ptr<TUndoBasisObject> step;
    if (mode == stm_ChordsMode) {
        step = TUndoBasisObject::CreateStep(acChordInsert);
        step->AddRecord(DoChordSymbolInsert(*FSong, *placed));
    } else if (mode == stm_KaraokeMode) {
        step = TUndoBasisObject::CreateStep(acLyricInsert);
        step->AddRecord(DoLyricInsert(*FSong, *placed));
    } else {
        step = TUndoBasisObject::CreateStep(acLyricInsert);
        if (auto record = DoPartTextEdit(*FSong, InsertOperation, FPlacedTrack, nullptr, *placed, FPlacedPartIndex))
            step->AddRecord(std::move(record));
    }
    ResetEditRecord();
    FSong->Modified = true;
    CommitUndo(std::move(step), true);
    return true;
}

// ---- a marked text edited in place ----------------------------------------------

bool TScoreEditorBase::EditMarkedTextInPlace()
{
    constexpr uint8_t FirstEditableText = mkChord, LastEditableText = mkKaraoke;
    TMarkedList &marks = MarkedObjects();
    if (marks.Count() != 1 || marks.Items(0)->Kind < FirstEditableText || marks.Items(0)->Kind > LastEditableText)
        return false;
    const auto &mark = static_cast<const TMarkedStringObj &>(*marks.Items(0));
    // Grabbing the mark for a move is over: the click edits it.
    EndDrag();
    // Where the views paint the mark's box: both shift by the truncated
    // scroll pixels.
    const double z = ZoomFactor();
    const QPoint scroll = ScrollUnits();
    const int left = TruncToInt(mark.Box.X * z) - TruncToInt(scroll.x() * z) - 1;
    const int top = TruncToInt(mark.Box.Y * z) - TruncToInt(scroll.y() * z) - 1;
    return OpenInPlaceEdit(mark, left, top);
}
