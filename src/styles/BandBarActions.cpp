/*
 * Changes the chord sheet and records each change as a step that can be undone and redone. An
 * action builds a step with one band record, adds items holding what is needed to go back and
 * forth, and changes the sheet at once. Undo and redo later pass the same items through
 * BandUndoApply. Chord and mark items swap their contents with the sheet, so one routine serves
 * both directions, while bar items depend on the undo flag. Items count bars from 0, whereas the
 * firstBar and bar arguments count from 1.
 */
#include "styles/BandBarActions.h"

#include "scorelayout/ChordNames.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"
#include "songfiles/ChordTextTranspose.h"
#include "styles/BandGenerationUndo.h"
#include "styles/ChordNoteMapping.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandClip.h"
#include "styles/TBandSong.h"

#include <array>
#include <utility>
#include <vector>

namespace {

// Indexed by the StartMarkIndex constants, so the order must follow theirs: index 2,
// StartMarkIndexPartStart, picks StartMarkPartStart.
constexpr std::array<uint8_t, 5> StartMarkBits{StartMarkIntro, StartMarkRepeatBegin, StartMarkPartStart,
                                               StartMarkFirstEnding, StartMarkCoda};
// Likewise in the order of the EndMarkIndex constants.
constexpr std::array<uint8_t, 3> EndMarkBits{EndMarkFine, EndMarkRepeatEnd, EndMarkAlCoda};

// The texts of every slot of a sheet, bar by bar, as a transposition found
// them.
struct TBandSheetTexts {
    // ChordName first, ChordExtra second. No bar is noted, so a text finds its slot again only by
    // its place in the walk.
    std::vector<std::pair<std::string, std::string>> Slots;
};

// At most max characters, never cutting a UTF-8 sequence.
std::string CutText(const std::string &text, std::size_t max)
{
    std::size_t chars = 0, i = 0;
    for (; i < text.size(); ++i) {
        // Continuation bytes are passed over before the limit is looked at, so the last kept
        // character keeps all its bytes. With max 2, "aéb" counts a and é, skips the second byte
        // of é, stops at b with i = 3 and gives "aé".
        if ((uint8_t(text[i]) & 0xC0) == 0x80)
            continue;
        if (chars == max)
            break;
        ++chars;
    }
    return text.substr(0, i);
}

// Null when the song has no sheet or the 0-based position lies outside it. The sheet still owns
// the bar, so the pointer is dead once the bar is deleted.
TBandBar *BarAt(TTapeSong &song, int32_t position)
{
    TBandSong *sheet = ChordSheetOf(song);
    return sheet && position >= 0 && position < sheet->Bars.Count() ? sheet->Bars.Items(position) : nullptr;
}

// The outer step and its band record, which the items go into.
std::unique_ptr<TUndoBasisObject> BandStep(int32_t textId, TUndoBasisObject *&record)
{
    auto step = TUndoBasisObject::CreateStep(textId);
    // record points into the step and is valid only while the step lives.
    record = step->AddRecord(std::make_unique<TUndoBasisObject>(textId, 0, ukBand));
    return step;
}

TUndoBandObject *AddItem(TUndoBasisObject &record, std::unique_ptr<TUndoBandObject> item)
{
    return record.AddRecord(std::move(item));
}

// Puts the item's text and mask into its slot and keeps the slot's.
void ExchangeChord(TTapeSong &song, TUndoBandObject &item)
{
    // Value1 is the slot number counted from 1. An item that fits no slot leaves both the sheet
    // and itself unchanged.
    TBandBar *bar = BarAt(song, item.Position);
    if (!bar || item.Value1 < 1 || item.Value1 > ChordSlotsPerBar)
        return;
    TChordData &slot = bar->Slots[std::size_t(item.Value1 - 1)];
    // The new text has to leave the item before the slot's old text goes in, or it would be lost.
    std::string text = CutText(item.ChordText, ChordNameMaxLength);
    const uint16_t mask = uint16_t(item.Value2);
    item.ChordText = slot.ChordName;
    item.Value2 = slot.InstrumentMask;
    slot.ChordName = std::move(text);
    slot.InstrumentMask = mask;
    song.ChordSheetModified = true;
}

// Mark items keep the bar's two mark bytes as they were before the change
// (Value1 start, Value2 end).
void ExchangeMarks(TTapeSong &song, TUndoBandObject &item)
{
    TBandBar *bar = BarAt(song, item.Position);
    if (!bar)
        return;
    // Both bytes are swapped even for a single mark, because setting Intro, for one, also takes
    // the part start away.
    const uint8_t start = uint8_t(item.Value1), end = uint8_t(item.Value2);
    item.Value1 = bar->StartMarks;
    item.Value2 = bar->EndMarks;
    bar->StartMarks = start;
    bar->EndMarks = end;
    song.ChordSheetModified = true;
}

// Reads the mark bytes as they are now, so it must run before the mark is set or cleared;
// otherwise undo would put the changed bytes back. A missing bar gives zeros.
std::unique_ptr<TUndoBandObject> MarkItem(TTapeSong &song, uint8_t action, int32_t barIndex, int markIndex)
{
    auto item = TUndoBandObject::CreateAction34(0, action, barIndex, markIndex);
    const TBandBar *bar = BarAt(song, barIndex);
    item->Value1 = bar ? bar->StartMarks : 0;
    item->Value2 = bar ? bar->EndMarks : 0;
    return item;
}

// Walks bars, then slots, in the same order as ExchangeSheetTexts, which is what pairs each text
// with its slot.
TBandSheetTexts SheetTexts(const TBandSong &sheet)
{
    TBandSheetTexts texts;
    for (const auto &bar : sheet.Bars)
        for (const TChordData &slot : bar->Slots)
            texts.Slots.emplace_back(slot.ChordName, slot.ChordExtra);
    return texts;
}

// Puts the saved slot texts back and keeps the sheet's instead.
void ExchangeSheetTexts(TBandSong &sheet, TBandSheetTexts &saved)
{
    std::size_t n = 0;
    for (const auto &bar : sheet.Bars)
        for (TChordData &slot : bar->Slots) {
            // If the sheet has more slots than were saved, the surplus ones keep their texts.
            if (n >= saved.Slots.size())
                return;
            std::swap(slot.ChordName, saved.Slots[n].first);
            std::swap(slot.ChordExtra, saved.Slots[n].second);
            ++n;
        }
}

// What the item changed for the song window to refresh; 0 when the item
// is not one of the band's.
uint32_t ApplyItem(TTapeSong &song, TUndoBandObject &item, bool undo)
{
    // Chord and mark items ignore undo, since each pass swaps the two sides. Inserting and
    // deleting are opposites of each other, so bar items need it.
    switch (item.Action) {
    case 0:
    case 1:
    case biChordChanged: ExchangeChord(song, item); return rfBandWindow;
    case biStartMarkSet:
    case biStartMarkCleared:
    case biEndMarkSet:
    case biEndMarkCleared: ExchangeMarks(song, item); return rfBandWindow;
    // Redo inserts a copy of the saved bar for a paste, or a new empty bar when the item saved
    // none.
    case biBarInserted:
        if (undo)
            DeleteBandBarItem(song, item.Position);
        else
            InsertBandBarItem(song, item.Position, item.Saved.Get<TBandBar>());
        return rfBandWindow;
    case biBarDeleted:
        // A deletion past the sheet's end saved no bar and took none.
        if (!undo)
            DeleteBandBarItem(song, item.Position);
        else if (const TBandBar *saved = item.Saved.Get<TBandBar>())
            InsertBandBarItem(song, item.Position, saved);
        return rfBandWindow;
    case biChordsTransposed:
        if (TBandSong *sheet = ChordSheetOf(song)) {
            // Saved texts are swapped in exactly. Without them the chords are transposed again by
            // Position: 3 becomes -3 on undo and stays 3 on redo.
            if (TBandSheetTexts *saved = item.Saved.Get<TBandSheetTexts>())
                ExchangeSheetTexts(*sheet, *saved);
            else
                TransposeBandChords(*sheet, undo ? -item.Position : item.Position, ProgramUsesGermanChordNames());
        }
        return rfBandWindow;
    case biGeneration:
        if (TBandGenerationState *state = item.Saved.Get<TBandGenerationState>())
            state->Exchange(song);
        // Generation is the one item kind here whose refresh reaches beyond the band window.
        return rfBandWindow | rfTrackList | rfParts | rfGlobalPane;
    default: return 0;
    }
}

} // namespace

std::unique_ptr<TUndoBasisObject> DoChangeBandChord(TTapeSong &song, int command, int32_t barIndex, uint16_t newMask,
                                                    uint16_t formerMask, const std::string &newText,
                                                    const std::string &formerText, int slot)
{
    TUndoBasisObject *record = nullptr;
    auto step = BandStep(BandChordChangeText, record);
    if (command != BandChordCommand)
        return step;
    TUndoBandObject *item =
        AddItem(*record, TUndoBandObject::Create(acChordChange, biChordChanged, barIndex, slot, newText, newMask));
    // Applying the item writes the new values and keeps the former ones.
    ExchangeChord(song, *item);
    // The caller's former values replace those the exchange took from the slot, so undo brings
    // back what the caller passed, cut to slot length.
    item->ChordText = CutText(formerText, ChordNameMaxLength);
    item->Value2 = formerMask;
    return step;
}

// The item is made before the mark changes, as it stores the bytes for undo. A command other than
// set or clear gives a step whose record is empty.
std::unique_ptr<TUndoBasisObject> DoBandStartMark(TTapeSong &song, int command, int32_t barIndex, int markIndex)
{
    TUndoBasisObject *record = nullptr;
    if (command == BandMarkSet) {
        auto step = BandStep(BandSetMarkText, record);
        AddItem(*record, MarkItem(song, biStartMarkSet, barIndex, markIndex));
        SetBandStartMark(song, barIndex, markIndex);
        return step;
    }
    if (command == BandMarkClear) {
        auto step = BandStep(BandClearMarkText, record);
        AddItem(*record, MarkItem(song, biStartMarkCleared, barIndex, markIndex));
        ClearBandStartMark(song, barIndex, markIndex);
        return step;
    }
    return BandStep(BandSetMarkText, record);
}

namespace {

// Takes Fine off the other bars, with one item each in the caller's record, so a single undo
// brings them all back. barIndex is passed over because the caller records and sets that bar
// itself.
void ClearFineElsewhere(TTapeSong &song, TUndoBasisObject &record, int32_t barIndex)
{
    const TBandSong *sheet = ChordSheetOf(song);
    for (int32_t i = 0; sheet && i < sheet->Bars.Count(); ++i)
        if (i != barIndex && (sheet->Bars[i]->EndMarks & EndMarkFine)) {
            AddItem(record, MarkItem(song, biEndMarkCleared, i, EndMarkIndexFine));
            ClearBandEndMark(song, i, EndMarkIndexFine);
        }
}

} // namespace

std::unique_ptr<TUndoBasisObject> DoBandEndMark(TTapeSong &song, int command, int32_t barIndex, int markIndex)
{
    TUndoBasisObject *record = nullptr;
    if (command == BandMarkSet) {
        auto step = BandStep(BandSetMarkText, record);
        // The band stops at the first Fine it meets: a Fine set moves the
        // sheet's end there, or the bars after an earlier one (the one a
        // sheet made from the song's chords ends with) would stay silent.
        if (markIndex == EndMarkIndexFine)
            ClearFineElsewhere(song, *record, barIndex);
        AddItem(*record, MarkItem(song, biEndMarkSet, barIndex, markIndex));
        SetBandEndMark(song, barIndex, markIndex);
        return step;
    }
    if (command == BandMarkClear) {
        auto step = BandStep(BandClearMarkText, record);
        AddItem(*record, MarkItem(song, biEndMarkCleared, barIndex, markIndex));
        ClearBandEndMark(song, barIndex, markIndex);
        return step;
    }
    return BandStep(BandSetMarkText, record);
}

std::unique_ptr<TUndoBasisObject> DoInsertDeleteBandBars(TTapeSong &song, int command, int32_t firstBar, int32_t count)
{
    TUndoBasisObject *record = nullptr;
    auto step = BandStep(command == BandBarsDelete ? BandDeleteBarsText : BandInsertBarsText, record);
    if (count < 1)
        return step;
    if (command == BandBarsInsert) {
        for (int32_t i = 0; i < count; ++i) {
            // With firstBar 3 and count 2 the bars go in at positions 2 and 3. Saved stays empty,
            // so redo creates empty bars again.
            AddItem(*record, TUndoBandObject::CreateWithObject(0, biBarInserted, firstBar - 1 + i, {}));
            InsertBandBarItem(song, firstBar - 1 + i, nullptr);
        }
    } else if (command == BandBarsDelete) {
        // Runs from the last bar down so that the positions still to come do not shift: firstBar 3
        // and count 2 delete position 3, then 2. Undo takes the items from the end and reinserts
        // 2, then 3.
        for (int32_t position = firstBar - 1 + count - 1; position >= firstBar - 1; --position) {
            // The whole bar, generator section included, so that undo gives
            // it back as it was.
            const TBandBar *bar = BarAt(song, position);
            // Copied before the deletion, which frees the bar.
            TOwnedObject saved = bar ? TOwnedObject::Own(std::make_unique<TBandBar>(*bar)) : TOwnedObject();
            AddItem(*record, TUndoBandObject::CreateWithObject(0, biBarDeleted, position, std::move(saved)));
            DeleteBandBarItem(song, position);
        }
    }
    return step;
}

std::unique_ptr<TUndoBasisObject> DoPasteBandBars(TTapeSong &song, int32_t bar, int32_t repetitions,
                                                  const TBandClip &clip)
{
    TUndoBasisObject *record = nullptr;
    auto step = BandStep(BandPasteBarsText, record);
    repetitions = std::min(repetitions, MaxBandPasteRepetitions);
    const int32_t count = clip.Bars.Count();
    for (int32_t r = 1; r <= repetitions; ++r)
        for (int32_t k = 0; k < count; ++k) {
            // Each repetition starts behind the one before. With bar 5 and a clip of 2 bars, the
            // second bar of the second pass goes to 4 + 1 + 2 = 7.
            const int32_t position = (bar - 1) + k + (r - 1) * count;
            // The item owns a copy of the clip's bar and the sheet gets another made from it, so
            // redo does not depend on what the clipboard holds by then.
            TUndoBandObject *item = AddItem(
                *record, TUndoBandObject::CreateWithObject(0, biBarInserted, position,
                                                           TOwnedObject::Own(TBandBar::CreateCopy(*clip.Bars[k]))));
            InsertBandBarItem(song, position, item->Saved.Get<TBandBar>());
        }
    BuildBandScoreSymbols(song);
    return step;
}

std::unique_ptr<TUndoBasisObject> DoTransposeBandChords(TTapeSong &song, int semitones)
{
    TUndoBasisObject *record = nullptr;
    auto step = BandStep(BandTransposeText, record);
    TBandSong *sheet = ChordSheetOf(song);
    // The texts as they were: a transposition back respells roots and drops
    // what the chord text held beyond the chord.
    TOwnedObject saved =
        sheet ? TOwnedObject::Own(std::make_unique<TBandSheetTexts>(SheetTexts(*sheet))) : TOwnedObject();
    // For this action Position holds the semitones, not a bar.
    AddItem(*record, TUndoBandObject::CreateWithObject(0, biChordsTransposed, semitones, std::move(saved)));
    if (sheet)
        TransposeBandChords(*sheet, semitones, ProgramUsesGermanChordNames());
    return step;
}

// Intro and part start exclude each other within a bar, so setting one takes the other off. The
// remaining start marks combine freely. An index outside the table changes nothing.
void SetBandStartMark(TTapeSong &song, int32_t position, int markIndex)
{
    TBandBar *bar = BarAt(song, position);
    if (!bar || markIndex < 0 || markIndex >= int(StartMarkBits.size()))
        return;
    bar->StartMarks |= StartMarkBits[std::size_t(markIndex)];
    if (markIndex == StartMarkIndexIntro)
        bar->StartMarks &= uint8_t(~StartMarkPartStart);
    else if (markIndex == StartMarkIndexPartStart)
        bar->StartMarks &= uint8_t(~StartMarkIntro);
    song.ChordSheetModified = true;
}

// A cleared Intro turns into a part start. A cleared part start turns into Intro in bar 1 and is
// simply dropped elsewhere, so clearing either of the two leaves bar 1 with the other.
void ClearBandStartMark(TTapeSong &song, int32_t position, int markIndex)
{
    TBandBar *bar = BarAt(song, position);
    if (!bar || markIndex < 0 || markIndex >= int(StartMarkBits.size()))
        return;
    bar->StartMarks &= uint8_t(~StartMarkBits[std::size_t(markIndex)]);
    if (markIndex == StartMarkIndexIntro)
        bar->StartMarks |= StartMarkPartStart;
    else if (markIndex == StartMarkIndexPartStart && bar->Number == 1)
        bar->StartMarks |= StartMarkIntro;
    song.ChordSheetModified = true;
}

// End marks do not affect each other within a bar. Keeping a single Fine in the sheet is the work
// of DoBandEndMark, not of this function.
void SetBandEndMark(TTapeSong &song, int32_t position, int markIndex)
{
    TBandBar *bar = BarAt(song, position);
    if (!bar || markIndex < 0 || markIndex >= int(EndMarkBits.size()))
        return;
    bar->EndMarks |= EndMarkBits[std::size_t(markIndex)];
    song.ChordSheetModified = true;
}

// Unlike with start marks, nothing takes the place of the cleared mark.
void ClearBandEndMark(TTapeSong &song, int32_t position, int markIndex)
{
    TBandBar *bar = BarAt(song, position);
    if (!bar || markIndex < 0 || markIndex >= int(EndMarkBits.size()))
        return;
    bar->EndMarks &= uint8_t(~EndMarkBits[std::size_t(markIndex)]);
    song.ChordSheetModified = true;
}

// A position equal to the bar count appends. Because the sheet gets a copy, the saved bar stays
// with its item for later undo and redo.
void InsertBandBarItem(TTapeSong &song, int32_t position, const TBandBar *saved)
{
    TBandSong *sheet = ChordSheetOf(song);
    if (!sheet || position < 0 || position > sheet->Bars.Count())
        return;
    sheet->Bars.Insert(position, saved ? std::make_unique<TBandBar>(*saved)
                                       : std::make_unique<TBandBar>(uint16_t(position + 1), sheet->SheetKind));
    // Keeps Number in step with the position; ClearBandStartMark relies on it to recognise bar 1.
    sheet->RenumberBars();
}

// The bar is destroyed, so a caller that wants it back must copy it first, as
// DoInsertDeleteBandBars does.
void DeleteBandBarItem(TTapeSong &song, int32_t position)
{
    TBandSong *sheet = ChordSheetOf(song);
    if (!sheet || position < 0 || position >= sheet->Bars.Count())
        return;
    sheet->Bars.DeleteAndFree(position);
    sheet->RenumberBars();
}

void TransposeBandChords(TBandSong &sheet, int semitones, bool german)
{
    const int row = ChordKeyRowCode(semitones);
    const bool sharps = KeyUsesSharps(0);
    for (const auto &bar : sheet.Bars)
        for (TChordData &slot : bar->Slots) {
            if (slot.ChordName.empty())
                continue;
            // The parser may change the text it is given, so it gets a copy and the slot keeps its
            // own when the text is no chord.
            std::string name = slot.ChordName;
            ChordRecord chord;
            if (!ParseChordName(chord, name, german) || chord.NoChord)
                continue;
            // Kept apart from text, which FormatChordName goes on to change, because ChordExtra
            // takes the root alone.
            const std::string root = TransposeChordRecord(chord, 0, sharps, german, row);
            std::string text = root;
            FormatChordName(chord, text, false);
            slot.ChordName = CutText(text, ChordNameMaxLength);
            slot.ChordExtra = CutText(root, ChordExtraMaxLength);
        }
}

uint32_t BandUndoApply(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    uint32_t flags = 0;
    // The last change is taken back first. A paste that inserted at 4, then 5 is undone by
    // deleting 5, then 4. The items then stand as 5, 4, and redo, again from the end, inserts 4,
    // then 5.
    for (int i = record.Count() - 1; i >= 0; --i)
        if (auto *item = dynamic_cast<TUndoBandObject *>(record.RecordAt(i)))
            flags |= ApplyItem(song, *item, undo);
    // Needed after undo and redo alike; without it the next application would run the bar items in
    // the wrong order.
    record.ReverseItems();
    return flags ? flags : rfNothing;
}

// BandStep gives its record the kind ukBand, which is how band records reach BandUndoApply.
void RegisterBandUndoApplier(TUndoAppliers &appliers)
{
    appliers.Set(ukBand, [](TTapeSong &song, TUndoBasisObject &record, bool undo, int32_t &) {
        return BandUndoApply(song, record, undo);
    });
}
