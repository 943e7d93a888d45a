/*
 * Writes button labels as verse texts under a track, removes verse texts over a bar range, and
 * applies the undo record of the staff change. A write has two stages: the staff and section
 * settings are exchanged with a record first, then a text is inserted for the note-on groups that
 * have labels and a target part. Both stages put their records into the step passed in. The
 * applier makes the same exchange as the write, so it needs no undo or redo direction.
 */
#include "actions/TrackTextActions.h"

#include "actions/ActionCodes.h"
#include "actions/PartTextActions.h"
#include "actions/RecordParts.h"
#include "actions/ScoreLists.h"
#include "base/CheckedMath.h"
#include "scorelayout/TScoreData.h"
#include "song/ProgramGlobals.h"
#include "song/TNotenMap.h"
#include "song/TTapeSong.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace {

constexpr int MaxLabelKeys = 6;
constexpr int32_t LabelVerse = 1;
// Closes a verse-1 label: "@" and the character 1.
constexpr std::string_view LabelEnd = "@\x01";
constexpr std::string_view LabelFontName = "Arial Black";
// The bits 0x40, 0x08, 0x04 and 0x02 add up to 0x4E: rfParts, rfSelectionList, rfScorePane and
// rfBarRulers.
constexpr uint32_t StaffRefresh = 0x4E;
constexpr uint32_t NothingToRefresh = 1;

// The first bar's start and the start of the bar after the last.
void BarRangeTicks(const TTapeSong &song, int32_t lastBar, int32_t firstBar, int32_t &from, int32_t &to)
{
    // The callers count bars from 0 and BarToTick is asked from 1. Bars 0 to 3 therefore ask for
    // bars 1 and 5, and the second tick is the first one outside the range.
    from = song.TaktArtList->BarToTick(CheckedAdd(firstBar, int32_t(1)));
    to = song.TaktArtList->BarToTick(CheckedAdd(lastBar, int32_t(2)));
}

// The labels of the first six note-ons of the group, by ascending key, each
// followed by a blank; empty when the group has no note-on.
std::string ButtonLabels(const TMidiCounter &group, const TNotenMap &map)
{
    std::vector<int> keys;
    // The limit counts messages in their stored order, before the sort. A group of seven note-ons
    // drops the seventh, whatever its key, and a key struck twice gives two labels.
    for (const TMidiMsg &m : group.Messages)
        if (m.EventKind() == 0x90 && keys.size() < std::size_t(MaxLabelKeys))
            keys.push_back(m.Data1);
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (int key : keys) {
        const TMapValue *v = map.ValueForKey(key);
        // A key without a value in the map shows its number, so the keys 64 and 60, both unmapped,
        // give "60 64 " with a closing blank.
        text += v ? v->Name : std::to_string(key);
        text += ' ';
    }
    return text;
}

// The staff and the record exchange the note-map values, and the section
// and the record the verse font.
void ExchangeStaff(TPrintSectionData &section, TPrintTrackObject *staff, TUndoNoteMapStaffObject &r)
{
    // Without a staff for the track only the font is exchanged. Calling this twice with the same
    // objects restores both sides, which is what undo and redo rely on. The note map changes owner
    // in the swap and is not copied.
    if (staff) {
        std::swap(staff->Strophen, r.Strophen);
        std::swap(staff->Kuvelo, r.Kuvelo);
        std::swap(staff->MapTyp, r.MapTyp);
        std::swap(staff->NoteMap, r.NoteMap);
        std::swap(staff->nMapLine, r.nMapLine);
        std::swap(staff->NoSign, r.NoSign);
    }
    std::swap(section.LyricsFont, r.VerseFont);
}

} // namespace

// NoteMapStaffAction is the action by which the print-section entry of the undo table picks
// ApplyNoteMapStaffRecord.
TUndoNoteMapStaffObject::TUndoNoteMapStaffObject() : TUndoPrintSectionObject(acNoteMapTexts, NoteMapStaffAction) {}

void DoNoteMapTextsWrite(TUndoBasisObject &step, TTapeSong &song, int32_t registerIndex, int32_t lastBar,
                         int32_t firstBar, int sourceTrackNr, int targetTrackNr, const TNotenMapList *maps)
{
    const TNotenMap *map = maps ? maps->FindKuveloMap() : nullptr;
    TScoreData *layout = LayoutOfRegister(song, registerIndex);
    const TTrackHeader *source = song.Track(sourceTrackNr);
    TTrackHeader *target = song.Track(targetTrackNr);
    // Everything is checked before the first change, so leaving here keeps the song and the step
    // as they were. A missing staff is no reason to stop: the texts and the font are still
    // written.
    if (!map || !layout || !layout->PrintSection || !source || !target)
        return;
    TPrintSectionData &section = *layout->PrintSection;
    TPrintTrackList *staves = section.PrintTrackList.get();
    TPrintTrackObject *staff = staves ? staves->FindTrack(targetTrackNr) : nullptr;

    // The record holds the values the staff and the section take, then
    // exchanges them: afterwards it holds what they had.
    auto record = std::make_unique<TUndoNoteMapStaffObject>();
    record->LayoutIndex = registerIndex;
    record->TrackIndex = staff ? staves->IndexOf(staff) : -1;
    record->Strophen = true;
    record->Kuvelo = true;
    record->MapTyp = map->Kind;
    // The staff takes over this map in the exchange, so it has to be a copy; the original stays
    // with its list.
    record->NoteMap = TNotenMap::CreateCopy(*map);
    record->nMapLine = map->nLines;
    // The map's flag is its no-accidental setting.
    record->NoSign = map->Sign;
    record->VerseFont = {std::string(LabelFontName), 0, section.KaraokeFont.Size};
    // The record must be complete before this call and moved into the step only after it. It then
    // holds the old settings and the staff the new ones.
    ExchangeStaff(section, staff, *record);
    // The staff record comes before the text records. A step is applied from its last record to
    // its first, so undo takes the texts out before it restores the staff.
    step.AddRecord(std::move(record));
    song.Modified = true;

    int32_t from = 0;
    int32_t to = 0;
    BarRangeTicks(song, lastBar, firstBar, from, to);
    // Keyed by target part, so groups from different source parts that land in one target part
    // share a record. The step owns the records; these pointers only find them again.
    std::map<const TPart *, TUndoNotenObject *> records;
    for (const auto &p : *source->PartList) {
        // Only parts that start at or after the end are skipped here. One that starts before the
        // range may still have groups inside it, so the groups are tested one by one.
        if (p->PartStart >= to)
            continue;
        for (const TMidiCounter &group : *p->Notes) {
            // Group ticks count from the start of their part and are made absolute before they are
            // compared with the range.
            const int32_t tick = CheckedAdd(p->PartStart, group.Tick);
            if (tick < from || tick >= to)
                continue;
            // The target part is looked up by the bar of the group, not by the source part. A
            // group with no target part in its bar leaves no text.
            TPart *part = target->PartAtBar(song.TaktArtList->TickToBar(tick));
            const std::string labels = ButtonLabels(group, *map);
            if (!part || labels.empty())
                continue;
            // A reference into the map: the first use of a part creates a null entry, and the
            // assignment below fills it for later groups.
            TUndoNotenObject *&r = records[part];
            if (!r) {
                auto made = std::make_unique<TUndoNotenObject>(acNoteMapTexts, erInserted, ukPartLyrics);
                made->TrackNr = targetTrackNr;
                made->PartIndex = PartIndexInTrack(song, targetTrackNr, part);
                r = step.AddRecord(std::move(made));
            }
            // The text stands where the notes sound, in the target part's
            // own ticks.
            auto text = TStrCounter::CreateAt(CheckedSub(tick, part->PartStart));
            text->Text = labels + std::string(LabelEnd);
            text->Verse = LabelVerse;
            r->AddStrCounter(*text);
            // The record's entry has to exist first, because the place returned by the insertion
            // is stored on the entry just added, the last one.
            r->SetPlace(r->Count() - 1, SongInsertPartLyric(song, *part, *text));
        }
    }
}

void DoNoteMapTextsWrite(TUndoBasisObject &step, TTapeSong &song, int32_t registerIndex, int32_t lastBar,
                         int32_t firstBar, int sourceTrackNr, int targetTrackNr)
{
    // A null list is allowed here: the other overload then finds no map and changes nothing.
    DoNoteMapTextsWrite(step, song, registerIndex, lastBar, firstBar, sourceTrackNr, targetTrackNr,
                        ProgramGlobals().NoteMapList.get());
}

void DoPartTextsDeleteRange(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t lastBar, int32_t firstBar,
                            int32_t lowestVerse)
{
    const TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    int32_t from = 0;
    int32_t to = 0;
    BarRangeTicks(song, lastBar, firstBar, from, to);
    for (const auto &p : *track->PartList)
        if (auto record = DoPartVersesDeleteRange(song, trackNr, p.get(), lowestVerse, CheckedSub(to, from), from))
            step.AddRecord(std::move(record));
}

uint32_t ApplyNoteMapStaffRecord(TTapeSong &song, TUndoBasisObject &record, int32_t &registerIndex)
{
    auto *r = dynamic_cast<TUndoNoteMapStaffObject *>(&record);
    TScoreData *layout = r ? LayoutOfRegister(song, r->LayoutIndex) : nullptr;
    // A record of another type ends here too, since the failed cast leaves the layout null. The
    // register index then keeps the caller's value.
    if (!layout || !layout->PrintSection)
        return NothingToRefresh;
    ExchangeStaff(*layout->PrintSection, PrintTrackAt(layout, r->TrackIndex), *r);
    registerIndex = r->LayoutIndex;
    song.Modified = true;
    return StaffRefresh;
}
