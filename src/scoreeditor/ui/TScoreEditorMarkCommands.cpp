// Deleting the marked objects of a score view: notes with the slurs that
// reach them, chords, lyric and karaoke syllables, symbols, staff texts and
// macros in one undo step, or the marked page drawings.  After a deleted
// note the next note of its track takes the mark, so that the Delete key
// walks on through the music.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/ActionCodes.h"
#include "actions/FreeDrawActions.h"
#include "actions/NoteActions.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreLists.h"
#include "actions/ScoreSymbolActions.h"
#include "actions/SongTextActions.h"
#include "base/CheckedMath.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"

namespace {

constexpr int32_t DeleteStepText = 13304;
constexpr int DeleteOperation = 2;

// Part symbols that shape the bars: their removal lays the bars out anew.
bool SymbolShapesBars(uint8_t code) { return code == 180 || code == 181 || code == 183; }

// Global symbols that fill bars; the run of fill symbols after them goes too.
bool IsBarFill(uint8_t code) { return code == 110 || code == 111; }

// Records of an action that found nothing hold nothing; a global record
// keeps its events in its entries.
bool HoldsAnything(const TUndoBasisObject &record)
{
    const auto *global = dynamic_cast<const TUndoGlobalObject *>(&record);
    return record.Count() > 0 || (global && !global->Entries.empty());
}

// The records of a step of its own become records of the step.
void TakeRecords(TUndoBasisObject &step, std::unique_ptr<TUndoBasisObject> from)
{
    if (!from)
        return;
    for (TUndoItem &item : from->Items)
        if (item.Record() && HoldsAnything(*item.Record()))
            step.Items.push_back(std::move(item));
}

template <class R>
void AddIfAny(TUndoBasisObject &step, std::unique_ptr<R> record)
{
    if (record && HoldsAnything(*record))
        step.AddRecord(std::move(record));
}

} // namespace

std::unique_ptr<TUndoBasisObject> TScoreEditorBase::DeleteMarkedObjects(int32_t layoutIndex, bool &layoutChanged)
{
    layoutChanged = false;
    if (!FSong || !FLayout)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(DeleteStepText);
    ResetEditRecord();
    // From the last mark to the first: a mark removed leaves the earlier
    // ones where they are.
    for (int i = FMarked.Count() - 1; i >= 0; --i) {
        const int before = step->Count();
        bool changed = false;
        DeleteMark(*FMarked.Items(i), layoutIndex, *step, changed);
        if (step->Count() == before) {
            // Nothing was deleted: the mark stays, without its drawn note.
            if (auto *note = dynamic_cast<TMarkedNotenObj *>(FMarked.Items(i)))
                note->Info.Note.Reset();
            continue;
        }
        layoutChanged = layoutChanged || changed;
        FMarked.UnmarkAt(i);
    }
    if (step->Count() == 0)
        return nullptr;
    return step;
}

void TScoreEditorBase::DeleteMark(TMarkedObjBase &mark, int32_t layoutIndex, TUndoBasisObject &step,
                                  bool &layoutChanged)
{
    switch (mark.Kind) {
    case mkNote: layoutChanged = DeleteMarkedNote(static_cast<TMarkedNotenObj &>(mark), step); break;
    case mkChord:
    case mkKaraoke:
    case mkLyric:
        layoutChanged = DeleteMarkedText(static_cast<TMarkedStringObj &>(mark), step);
        break;
    case mkSymbol:
    case mkTrackSymbol:
    case mkGlobalSymbol:
        layoutChanged = DeleteMarkedSymbol(static_cast<TMarkedSymbolObj &>(mark), layoutIndex, step);
        break;
    case mkTrackText:
    case mkMacro: {
        const auto &text = static_cast<TMarkedStringObj &>(mark);
        if (const TStrCounter *event = text.Info.Obj.Text.Get())
            AddIfAny(step, DoScoreLineTextEdit(*FSong, erLineTextDeleted, layoutIndex, *event,
                                               FLayout->PrintTrackIndex(text.Info.Track)));
        break;
    }
    default: break;
    }
}

bool TScoreEditorBase::DeleteMarkedNote(const TMarkedNotenObj &mark, TUndoBasisObject &step)
{
    const TSymbolMsgInfos &info = mark.Info;
    TPart *part = FSong->GetPart(info.Track, info.PartIndex);
    const int32_t start = part ? CheckedSub(info.Tick, part->PartStart) : 0;
    int32_t onTick = 0, offTick = 0;
    if (!part || !part->Notes ||
        part->Notes->FindNoteStartingAt(start, mark.Key, onTick, nullptr, offTick, nullptr) != 1)
        return false;
    // The slurs of every layout that start or end on the note go with it,
    // the last layout's too: none may point at a note that is gone.
    for (int32_t layout = 0; layout < RegisterCountOf(*FSong); ++layout)
        DoNoteSlursRemove(step, *FSong, layout, mark.Key, start, info.PartIndex, info.Track);
    AddIfAny(step, DoNoteDeleteAtTick(*FSong, info.Track, mark.Key, info.Tick, info.PartIndex));
    return true;
}

bool TScoreEditorBase::DeleteMarkedText(const TMarkedStringObj &mark, TUndoBasisObject &step)
{
    const TStrCounter *text = mark.Info.Obj.Text.Get();
    if (!text)
        return false;
    switch (mark.Kind) {
    case mkChord: TakeRecords(step, DoChordSymbolEdit(*FSong, DeleteOperation, *text, *text)); break;
    case mkKaraoke: TakeRecords(step, DoLyricEdit(*FSong, DeleteOperation, *text, nullptr, *text)); break;
    default:
        AddIfAny(step, DoPartTextEdit(*FSong, DeleteOperation, mark.Info.Track, nullptr, *text, mark.Info.PartIndex));
        break;
    }
    return true;
}

bool TScoreEditorBase::DeleteMarkedSymbol(const TMarkedSymbolObj &mark, int32_t layoutIndex, TUndoBasisObject &step)
{
    TGraficCharCounter *symbol = mark.Info.Obj.Symbol.Get();
    if (!symbol)
        return false;
    const uint8_t code = symbol->Char;
    if (mark.Kind == mkTrackSymbol) {
        AddIfAny(step, DoScoreTrackSymbolEdit(*FSong, erSymbolDeleted, layoutIndex, *symbol,
                                              FLayout->PrintTrackIndex(mark.Info.Track)));
        return true;
    }
    if (mark.Kind == mkSymbol) {
        TPart *part = FSong->GetPart(mark.Info.Track, mark.Info.PartIndex);
        if (!part || !part->Grafics || part->Grafics->IndexOf(symbol) < 0)
            return false;
        // The part symbols' records travel in a score record, as a drag's do.
        auto container = std::make_unique<TUndoNotenObject>(acScoreSymbolsDrag, 0, ukScore);
        auto record = std::make_unique<TUndoNotenObject>(acPartSymbolsDrag, erMoved, ukPartSymbols);
        record->TrackNr = mark.Info.Track;
        record->PartIndex = mark.Info.PartIndex;
        record->Value = erSymbolDeleted;
        const auto copy = TGraficCharCounter::CreateCopy(*symbol);
        record->AddGraficCounter(*copy);
        record->SetPlace(0, SongDeleteScoreSymbol(*FSong, *part->Grafics, *copy));
        container->AddRecord(std::move(record));
        step.AddRecord(std::move(container));
        return SymbolShapesBars(code);
    }
    TGraficCollection *list = FLayout->GlobalGraficList.get();
    if (!list || list->IndexOf(symbol) < 0)
        return false;
    const auto copy = TGraficCharCounter::CreateCopy(*symbol);
    auto own = TUndoBasisObject::CreateStep(DeleteStepText);
    TUndoNotenObject *outer = own->AddRecord(MakeScoreSymbolUndo(erSymbolDeleted, layoutIndex, *copy, -1, -1));
    const int32_t place = SongDeleteScoreSymbol(*FSong, *list, *copy);
    static_cast<TUndoNotenObject *>(outer->RecordAt(0))->SetPlace(0, place);
    if (IsBarFill(code))
        AddFollowingSymbolRunDelete(*FSong, *own, *list, *copy, place);
    TakeRecords(step, std::move(own));
    return true;
}

bool TScoreEditorBase::MarkNextNote(int32_t tick, int track, int)
{
    TTrackHeader *header = FSong && TTapeSong::ValidTrack(track) ? FSong->Track(track) : nullptr;
    if (!header || !header->PartList)
        return false;
    int32_t at = tick;
    TMidiMsg *on = nullptr;
    TPart *part = nullptr;
    if (!header->PartList->NextNoteOnFrom(at, &on, &part)) {
        at = tick;
        if (!header->PartList->PrevNoteOnBefore(at, &on, &part))
            return false;
    }
    if (!on || !part)
        return false;
    const int32_t relative = at - part->PartStart;
    int32_t onTick = 0, offTick = 0;
    if (part->Notes->FindNoteStartingAt(relative, on->Data1, onTick, nullptr, offTick, nullptr) != 1)
        return false;
    return MarkNoteAt(track, *part, on->Data1, offTick - onTick, relative);
}

void TScoreEditorBase::DeleteMarked()
{
    if (!FSong || !FLayout || !FMarked.HasMarks())
        return;
    LetHeldKeysGo();
    if (FMarked.Items(0)->Kind == mkPageObject) {
        const auto objects = FMarked.CollectMarkedPageObjects();
        FMarked.UnmarkKind(mkPageObject);
        FMarked.UpdateBounds();
        CommitUndo(DoPageFreeObjectsDelete(*FSong, LayoutIndex(), FLayout->CurrentPageIndex, objects), true);
        return;
    }
    // The last marked note: the mark goes on to the note after it.
    int32_t noteTick = -1;
    int noteTrack = -1;
    if (const auto notes = FMarked.CollectObjectsOfKind(mkNote); !notes.empty()) {
        const auto &last = static_cast<const TMarkedNotenObj &>(*notes.front());
        noteTick = last.Info.Tick;
        noteTrack = last.Info.Track;
    }
    bool layoutChanged = false;
    auto step = DeleteMarkedObjects(EditLayoutIndex(), layoutChanged);
    if (!step) {
        RepaintPage();
        return;
    }
    // CommitUndo re-lays out the bars the step reaches; a step that only
    // touched a symbol needs no new layout, only a new paint.
    CommitUndo(std::move(step), true);
    if (noteTrack >= 0) {
        FMarked.ClearNoteEventFlags();
        MarkNextNote(noteTick, noteTrack, -1);
    }
    // The frame and handles around the marks go with what was deleted.
    FMarked.UpdateBounds();
    RepaintPage();
}
