/*
 * Brings songs from older part layouts into the form the score layouts expect, and links slurs
 * after a load. Symbols and texts that parts carried are copied into the staves showing their
 * track, and the parts are emptied only when all staves are done. Both layout fix-ups reach the
 * staves through one helper, so the registers and their layouts must be in the song before they
 * run. Slur linking needs no layout and works on the notes of the parts alone.
 */
#include "songfiles/SongFile.h"

#include "base/CheckedMath.h"
#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"
#include "songfiles/TRegisterCollection.h"

#include <optional>
#include <string_view>
#include <vector>

namespace {

// Orientation codes of the texts that replace old score symbols.
constexpr int TextAtNote = 0;
constexpr int TextRightAligned = 2;
constexpr double ConvertedTextSize = 12;
constexpr std::string_view ConvertedTextFont = "Times New Roman";
constexpr uint8_t NoteOnStatus = 0x90;

// One row of the conversion tables: the old symbol code, the words that replace it and how they
// are aligned.
struct TOldSymbolText {
    uint8_t Code;
    std::string_view Text;
    int Alignment;
};

// Symbols of the staff that older versions drew from the symbol font.
constexpr TOldSymbolText StaffSymbols[] = {
    {'f', "D.C. al Fine", TextRightAligned}, {'g', "D.S. al Fine", TextRightAligned},
    {'h', "D.C. al Coda", TextRightAligned}, {'i', "D.S. al Coda", TextRightAligned},
    {'j', "al Coda", TextRightAligned},      {'k', "Fine", TextRightAligned},
};
// Symbols that parts carried; the staff symbols above count among them.
constexpr TOldSymbolText PartSymbols[] = {
    {'=', "tr.", TextAtNote},  {'?', "rit.", TextAtNote},    {'@', "rall.", TextAtNote},
    {'A', "acc.", TextAtNote}, {'B', "a tempo", TextAtNote}, {'G', "Solo", TextAtNote},
};

// Returns a copy of the row; its Text still points at the table's literal, so it stays valid.
template <std::size_t N>
std::optional<TOldSymbolText> FindIn(const TOldSymbolText (&table)[N], uint8_t code)
{
    for (const auto &entry : table)
        if (entry.Code == code)
            return entry;
    return std::nullopt;
}

std::optional<TOldSymbolText> StaffSymbolText(uint8_t code)
{
    return FindIn(StaffSymbols, code);
}

// Tries the part table first, then the staff table: '=' gives "tr.", 'f' falls through to "D.C. al
// Fine". A code in neither gives nullopt, and the caller keeps it as a symbol.
std::optional<TOldSymbolText> PartSymbolText(uint8_t code)
{
    if (auto found = FindIn(PartSymbols, code))
        return found;
    return StaffSymbolText(code);
}

// The tick is passed apart from the symbol because a part's symbol must first be moved to song
// ticks, while a staff's symbol already has them. The offsets xDelta and yPos carry over
// unchanged.
void AddSymbolText(TStrCounterColl &texts, const TGraficCharCounter &symbol, int32_t tick,
                   const TOldSymbolText &entry)
{
    const std::string text = EncodeFontText(entry.Text, entry.Alignment, false, false, false, false,
                                            ConvertedTextSize, ConvertedTextFont);
    texts.InsertSorted(TStrCounter::Create(tick, false, symbol.xDelta, symbol.yPos, text));
}

// Searches from the end and stops at the first tick that is not later, so symbols of equal tick
// keep their order of arrival. With ticks 0, 96, 96, 192 a new 96 goes to index 3.
void InsertSymbolSorted(TGraficCollection &list, std::unique_ptr<TGraficCharCounter> symbol)
{
    int at = list.Count();
    while (at > 0 && list.Items(at - 1)->Tick > symbol->Tick)
        --at;
    list.Insert(at, std::move(symbol));
}

void ConvertStaffSymbols(TPrintTrackObject &staff)
{
    TGraficCollection &symbols = *staff.TrackGraficList;
    // Runs backwards so that a deletion does not shift the items still to be visited. The text is
    // added before the deletion because symbol refers to the item being freed.
    for (int i = symbols.Count() - 1; i >= 0; --i) {
        const TGraficCharCounter &symbol = *symbols.Items(i);
        if (const auto entry = StaffSymbolText(symbol.Char)) {
            AddSymbolText(*staff.FreeTrackTextList, symbol, symbol.Tick, *entry);
            symbols.DeleteAndFree(i);
        }
    }
}

void MovePartSymbols(const TPart &part, TPrintTrackObject &staff)
{
    if (part.Grafics)
        for (const auto &symbol : *part.Grafics) {
            // Ticks in a part count from its start, those of a staff from the start of the song:
            // part start 384 and symbol tick 96 give 480.
            const int32_t tick = CheckedAdd(part.PartStart, symbol->Tick);
            if (const auto entry = PartSymbolText(symbol->Char)) {
                AddSymbolText(*staff.FreeTrackTextList, *symbol, tick, *entry);
                continue;
            }
            // A copy, since the same part may feed staves in several layouts; the original must
            // last until the walk has ended.
            auto copy = TGraficCharCounter::CreateCopy(*symbol);
            copy->Tick = tick;
            InsertSymbolSorted(*staff.TrackGraficList, std::move(copy));
        }
    if (part.OldStrings)
        for (const auto &text : *part.OldStrings) {
            auto copy = TStrCounter::CreateCopy(*text);
            copy->Tick = CheckedAdd(part.PartStart, text->Tick);
            staff.FreeTrackTextList->InsertSorted(std::move(copy));
        }
}

// Calls apply with the register's index in the whole list, counting registers without a layout
// too. That index also selects the voice entry of a note, so it must not become a count of
// layouts.
template <class F>
void ForEachLayoutStaff(const TTapeSong &song, F &&apply)
{
    const TRegisterCollection *registers = ArrangeListOf(song);
    if (!registers)
        return;
    for (int i = 0; i < registers->Count(); ++i) {
        TScoreData *layout = registers->LayoutAt(i);
        if (!layout || !layout->PrintSection || !layout->PrintSection->PrintTrackList)
            continue;
        for (const auto &staff : *layout->PrintSection->PrintTrackList)
            apply(i, *staff);
    }
}

} // namespace

void FixOldScoreSymbols(TTapeSong &song)
{
    ForEachLayoutStaff(song, [&song](int, TPrintTrackObject &staff) {
        ConvertStaffSymbols(staff);
        // A staff whose track is not found still gets its own symbols converted.
        if (const TTrackHeader *track = song.Track(staff.TrackNr))
            for (const auto &part : *track->PartList)
                MovePartSymbols(*part, staff);
    });
    // Emptying waits until every layout has taken its copies; done inside the walk, the second
    // layout showing a track would find nothing. It covers all tracks, whether or not a staff
    // shows them.
    for (const auto &track : song.TrackList)
        for (const auto &part : *track->PartList) {
            if (part->Grafics)
                part->Grafics->FreeItems();
            if (part->OldStrings)
                part->OldStrings->FreeItems();
        }
}

void FixOldScoreLayouts(TTapeSong &song)
{
    ForEachLayoutStaff(song, [&song](int layoutIndex, TPrintTrackObject &staff) {
        if (staff.KeyType != KeyTypeGrand)
            return;
        staff.Voices = 1;
        const TTrackHeader *track = song.Track(staff.TrackNr);
        if (!track)
            return;
        for (const auto &part : *track->PartList)
            for (TMidiCounter &counter : *part->Notes)
                for (TMidiMsg &msg : counter.Messages) {
                    // A note-on with velocity 0 is a note-off in MIDI and is passed over. The mask
                    // drops the channel, so 0x93 counts as a note-on as well.
                    if ((msg.Status & 0xF0) != NoteOnStatus || msg.Data2 == 0)
                        continue;
                    const int32_t voice = msg.GetVoice(layoutIndex);
                    // Voice 1 becomes 4 and voice 2 becomes 5; other voices stay as they are.
                    if (voice == 1 || voice == 2)
                        msg.SetVoice(layoutIndex, voice + 3, false);
                }
    });
}

// Works part by part, so a slur finds its end among the notes of its own part.
void ResolveAllSlurs(TTapeSong &song)
{
    for (const auto &track : song.TrackList)
        for (const auto &part : *track->PartList)
            part->Notes->ResolveSlurTargets();
}
