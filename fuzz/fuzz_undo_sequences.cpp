// Sequences of edit actions on a small song.  The input chooses up to 64
// actions and their arguments; each step goes onto an undo container deep
// enough to keep them all.  Undoing every step must give back the song as
// it was, redoing them the song after the last action, and undoing again
// the start once more.  A difference aborts.  With MV_FUZZ_TRACE set, one
// input is replayed step by step: every action and the song after it are
// printed, and the first undo or redo that misses is named.
#include "SongBuilder.h"
#include "SongDump.h"
#include "SongSnapshot.h"

#include "actions/BarActions.h"
#include "actions/ControllerActions.h"
#include "actions/FreeDrawActions.h"
#include "actions/GlobalActions.h"
#include "actions/MarkedNoteMoves.h"
#include "actions/NoteActions.h"
#include "actions/NotePitchActions.h"
#include "actions/PartPasteActions.h"
#include "actions/PartRangeActions.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreLayoutActions.h"
#include "actions/ScoreSymbolActions.h"
#include "actions/SongTextActions.h"
#include "actions/SysexActions.h"
#include "actions/TrackActions.h"
#include "actions/TrackTextActions.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "devices/TInstrLib.h"
#include "scorelayout/LayoutMeasures.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TMarkedObjBase.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TNotenMap.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"
#include "song/TTapeClip.h"
#include "songfiles/RangeClips.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"
#include "styles/BandBarActions.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandClip.h"
#include "styles/TBandSong.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The same number bounds the loop that runs the actions and, plus one, sets the depth of the undo
// container. The two must stay tied: a container that dropped its oldest step could no longer be
// taken back to the starting song.
constexpr int MaxActions = 64;
// BuildSong fills these tracks and the PickPart that reads the input chooses among them. Other
// actions take a track number from 1 to 4 or 1 to 6 instead, so they also reach tracks that
// BuildSong gives no parts.
constexpr int Tracks[] = {2, 3, 4};
// The layout parts of the two layouts: notes carry slurs and voices per part.
constexpr int32_t LayoutParts[] = {0, 2};
// Byte 13 gives 13 % 8 = 5, the empty text. Adding or reordering words changes what a stored input
// does when it is replayed.
const char *const Words[] = {"C", "Am", "G7", "la", "lo", "", "Intro", "x@1"};

// A cursor over the input that every action draws its choices from. It borrows the buffer, which
// must outlive it. More() is asked between actions, so an action that runs out of bytes halfway
// still finishes, with zeros for the rest of its choices.
class TInput {
public:
    TInput(const uint8_t *data, size_t size) : FData(data), FSize(size) {}
    bool More() const { return FPos < FSize; }
    // Past the end this gives 0 and leaves the position alone, so callers need no length check of
    // their own.
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    // Ticks run from 0 to 255 * 8 = 2040 in steps of 8. With 384 ticks to a 4/4 bar the highest
    // lies in the sixth bar.
    int32_t Tick() { return int32_t(Byte()) * 8; }
    const char *Word() { return Words[Byte() % std::size(Words)]; }

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
};

// The id is the one byte that varies, so two messages added at the same tick with different ids
// can be told apart by content alone.
void AddSysex(TSysexCounterColl &list, int32_t tick, uint8_t id)
{
    const uint8_t bytes[] = {0xF0, id, 0x10, 0xF7};
    list.InsertAt(tick, TSysexMsg(bytes, sizeof bytes), false);
}

// The length is passed beside the pointer, so an empty text becomes an event of length 0.
std::unique_ptr<TMetaStrCounter> Meta(int32_t tick, uint8_t type, const std::string &text)
{
    return TMetaStrCounter::Create(tick, reinterpret_cast<const uint8_t *>(text.data()), int32_t(text.size()), type);
}

// Two pages with a free drawing of every kind, three lines (the last one
// locked) with staff corrections, print-track symbols and line texts, and
// margin symbols among the global ones.
void AddLayoutItems(TScoreData &layout)
{
    for (int page = 0; page < 2; ++page) {
        // Four bars of 384 ticks make 1536, so the first page runs over bars 1 to 4 and ticks 0 to
        // 1535, the second over bars 5 to 8 and ticks 1536 to 3071. The pages meet without a gap
        // or an overlap.
        TPageObject *p = layout.AddPage(1 + 4 * page, 4 + 4 * page, page * 1536, page * 1536 + 1535);
        for (uint8_t kind = 0; kind < FreeDrawKindCount; ++kind) {
            auto object = TFreeDrawMainObject::CreateOfKind(kind);
            object->Name = kind == fdkGuitar ? "Am\\x2" : "one two three";
            // The page number is added so that the same kind stands at another place on each page:
            // kind 3 at 120 on the first and 121 on the second. A step applied to the wrong page
            // then shows in the snapshot.
            object->x = 40 * kind + page;
            object->y = 30 * kind;
            object->w = 100 + kind;
            object->h = 50;
            // The list takes the object over here; the local pointer is empty afterwards, so all
            // fields must be set before this line.
            p->FreeDrawList->AddObject(std::move(object));
        }
    }
    for (int i = 0; i < 3; ++i) {
        auto line = std::make_unique<TLineInfoObject>();
        line->xLeft = 10 * i;
        line->xRight = -5 * i;
        line->BarDif = i;
        line->Locked = i == 2 ? 4 : 0;
        // Two corrections are made per line, for tracks 2 and 3. Track 4 has none, so line actions
        // also meet a staff without an entry.
        for (int staff = 0; staff < 2; ++staff) {
            auto single = std::make_unique<TSingleLineInfoObject>(Tracks[staff]);
            single->yFirst = 3 + staff;
            single->yText = 7;
            line->Singles->Add(std::move(single));
        }
        layout.LineList->Add(std::move(line));
    }
    // The staves must already be in the print section when this runs. BuildSong gets them from the
    // builder's layout before it calls this function.
    TPrintTrackList &staves = *layout.PrintSection->PrintTrackList;
    for (int i = 0; i < staves.Count(); ++i) {
        TPrintTrackObject &pt = *staves.Items(i);
        pt.TrackGraficList->InsertSorted(8, 20, 0, 50, 0, 0, 0);
        // This symbol and the next are equal but for their ticks, 384 and 768, and a different one
        // follows at 800. SymbolAction can delete one of them together with the run that follows
        // it.
        pt.TrackGraficList->InsertSorted(384, 0, 0, 111, 0, 0, 0);
        pt.TrackGraficList->InsertSorted(768, 0, 0, 111, 0, 0, 0);
        pt.TrackGraficList->InsertSorted(800, 0, 0, 110, 0, 0, 0);
        pt.FreeTrackTextList->AddText(0, 0, false, "dolce")->Pos = 30;
        pt.FreeTrackTextList->AddText(384, 0, false, "rit.");
    }
    layout.GlobalGraficList->InsertSorted(384, 0, 5, 137, 0, 12, 0);
    layout.GlobalGraficList->InsertSorted(1152, 0, 0, 137, 0, 20, 3);
}

// Three tracks with parts full of events, song-wide texts and two layouts.
void BuildSong(TSongBuilder &b, TConfigFile &store)
{
    for (int t : Tracks) {
        // The first notes get key 58 + t, so 60, 61 and 62 on the three tracks, and the second
        // note is key 64 at tick 96. The slur code at the end of BuildSong looks the notes up by
        // exactly these keys and ticks, so both places must change together.
        b.Track(t).Part(1, 2).Note(0, 96, uint8_t(58 + t)).Note(96, 48, 64).Verse(0, 1, "a").Verse(0, 2, "b");
        b.Part(4, 1).Note(b.BarTick(4), 96, 60);
        // Both parts of the track get the same events, at ticks counted from the start of the
        // part.
        for (int i = 0; i < 2; ++i) {
            TPart &p = *b.Song().Track(t)->PartList->Items(i);
            // Three events share tick 0, so their order within one tick is part of what undo has
            // to bring back. The program number is the track number, which keeps the tracks
            // distinct.
            p.Ctrls->InsertEvent(0, 0xB0, 0, 1);
            p.Ctrls->InsertEvent(0, 0xC0, uint8_t(t), 0);
            p.Ctrls->InsertEvent(0, 0xB0, 7, 100);
            p.Ctrls->InsertEvent(40, 0xE0, 0, 64);
            // Two messages at one tick that differ in a single byte: an edit or its undo that goes
            // by the tick alone would take the wrong one.
            AddSysex(*p.Sysex, 8, 0x41);
            AddSysex(*p.Sysex, 8, 0x42);
            p.Strings->AddText(16, 1, false, "str");
        }
    }
    // Two lyrics stand on tick 0 on purpose of the same kind of test: an edit of one must leave
    // the other, and their order, as it was.
    b.Lyric(0, "Hel").Lyric(0, "Good").Lyric(96, "lo").ChordSymbol(0, "C").ChordSymbol(384, "G7");
    b.GlobalSymbol(384, 110).GlobalSymbol(768, 111);
    TTapeSong &song = b.Song();
    auto sheet = std::make_unique<TBandSong>(SheetKind44);
    // Bars are counted from 1 in GetBar, slots from 0 in the bar. BandAction has to convert
    // between the two ways of counting.
    sheet->GetBar(1)->Slots[0].ChordName = "C";
    sheet->GetBar(2)->Slots[0].ChordName = "Am7";
    sheet->GetBar(2)->Slots[2].ChordName = "D/F#";
    sheet->GetBar(3)->StartMarks = StartMarkRepeatBegin;
    sheet->GetBar(3)->SectionNumber = 2;
    sheet->GetBar(4)->EndMarks = EndMarkRepeatEnd;
    song.ChordSheet = TOwnedObject::Own(std::move(sheet));
    int index = -1;
    song.MetaEvents->InsertSorted(Meta(0, 6, "Intro"), index);
    // The index goes back to -1 because the first insertion may have stored a position in it.
    index = -1;
    song.MetaEvents->InsertSorted(Meta(384, 1, "Verse"), index);
    AddSysex(*song.SysExColl, 0, 0x7E);
    auto layout = b.Layout(store);
    // The drawings, lines and symbols must be in place before the copy is made on the next line,
    // or the second layout would lack them. After that the two layouts differ in the part number
    // they show.
    AddLayoutItems(*layout);
    auto second = TScoreData::CreateCopy(*layout);
    second->PrintSection->PartNr = LayoutParts[1];
    song.Track(2)->PartList->Items(0)->Notes->Items(0)->Messages.Items(0)->SetVoice(2, 2, true);
    song.Track(3)->PartList->Items(0)->Notes->Items(0)->Messages.Items(0)->SetVoice(3, 1, true);
    // The order of these two lines fixes the positions the actions use: "Arrange" is layout 0 and
    // "Second" is layout 1. Each call takes its layout over, so neither local pointer may be used
    // afterwards.
    EnsureArrangeList(song).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    EnsureArrangeList(song).Add(std::make_unique<TRegisterObject>("Second", std::move(second), rtScoreLayout));
    // The first two notes of each part are slurred in both layouts.
    for (int t : Tracks) {
        TPart &p = *song.Track(t)->PartList->Items(0);
        int32_t on = 0, off = 0;
        TMidiMsg *from = nullptr, *to = nullptr, *o = nullptr;
        p.Notes->FindNoteStartingAt(0, 58 + t, on, &from, off, &o);
        // The two searches fill from and to. A note that is not found leaves its pointer null, and
        // the loop below then writes no slur at all rather than half of one.
        p.Notes->FindNoteStartingAt(96, 64, on, &to, off, &o);
        for (int32_t l : LayoutParts) {
            if (!from || !to)
                break;
            // Each end of the slur names the key of the other: the first note holds 64, the second
            // 58 + t. The flag is true at the start and false at the end. Both ends are written
            // for each layout part, so the pair must be kept in step.
            from->EnsureAttributes().SetSlurAttribute(l, 96, 96, 64, 0, true, 0);
            to->EnsureAttributes().SetSlurAttribute(l, 0, 96, 58 + t, 0, false, 0);
        }
    }
}

// An empty list gives null, which also avoids a remainder by zero. Callers then fall back on their
// newly made entry.
TStrCounter *Pick(TStrCounterColl &list, uint8_t n) { return list.Empty() ? nullptr : list.Items(n % list.Count()); }

// Some actions return a single record instead of a whole step; this puts such a record into a step
// with the given code. A null record stands for an action that did nothing and stays null, so the
// main loop pushes no step for it.
std::unique_ptr<TUndoBasisObject> Wrap(std::unique_ptr<TUndoBasisObject> record, int32_t code)
{
    if (!record)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(code);
    step->AddRecord(std::move(record));
    return step;
}

// Edits a chord symbol or a lyric. The new entry is always built, and an existing one is picked
// beside it, because the edit functions want both the entry they act on and the new content.
std::unique_ptr<TUndoBasisObject> TextAction(TTapeSong &song, TInput &in, bool chords)
{
    TStrCounterColl &list = chords ? *song.ChordList : *song.KaraokeList;
    const int kind = 1 + in.Byte() % 4;
    auto fresh = TStrCounter::Create(in.Tick(), in.Byte() & 1, 0, in.Byte() % 3, in.Word());
    fresh->Verse = 1 + in.Byte() % 2;
    TStrCounter *existing = Pick(list, in.Byte());
    // Kind 1 acts on the new entry itself. Kinds 2 to 4 act on an entry of the live list, or on
    // the new one when the list is empty, so they are also tried with a target the list does not
    // hold.
    const TStrCounter &target = kind == 1 || !existing ? *fresh : *existing;
    if (chords)
        return DoChordSymbolEdit(song, kind, target, *fresh);
    return DoLyricEdit(song, kind, target, nullptr, *fresh);
}

std::unique_ptr<TUndoBasisObject> MetaAction(TTapeSong &song, TInput &in)
{
    const int kind = 1 + in.Byte() % 4;
    // The index runs from -1 to 2 and is drawn apart from the target below, so the two may
    // disagree. The edit has to cope with that and still undo.
    const int32_t index = int32_t(in.Byte() % 4) - 1;
    auto fresh = Meta(in.Tick(), uint8_t(1 + in.Byte() % 6), in.Word());
    TMetaStrCounterColl &list = *song.MetaEvents;
    // A byte is drawn here when the list holds something and not otherwise, so what the later
    // bytes of an input mean depends on the state of the song.
    const TMetaStrCounter *existing = list.Empty() ? nullptr : list.Items(in.Byte() % list.Count());
    const TMetaStrCounter &target = kind == 1 || !existing ? *fresh : *existing;
    return DoMetaTextEdit(song, kind, target, index, *fresh);
}

// Draws a track and a part index and returns the part, or null if there is none. Both numbers are
// set in either case, as some actions take them along with a null part. Index 2 names no part in
// the starting song but may do so after an action has added or split parts.
TPart *PickPart(TTapeSong &song, TInput &in, int &trackNr, int &partIndex)
{
    trackNr = Tracks[in.Byte() % std::size(Tracks)];
    partIndex = in.Byte() % 3; // 2 is no part
    return song.GetPart(trackNr, partIndex);
}

std::unique_ptr<TUndoBasisObject> ControllerAction(TTapeSong &song, TInput &in)
{
    int trackNr = 0, partIndex = 0;
    TPart *part = PickPart(song, in, trackNr, partIndex);
    static constexpr uint8_t Statuses[] = {0xB0, 0xC0, 0xE0, 0xD0};
    const uint8_t status = Statuses[in.Byte() % 4];
    const uint8_t kind = uint8_t(1 + in.Byte() % 3);
    // Ticks 0 to 40 in steps of 8. BuildSong placed controllers at 0 and 40, so edits often meet
    // events that are already there.
    const int32_t tick = int32_t(in.Byte() % 6) * 8;
    const uint8_t d1 = in.Byte() % 8, d2 = in.Byte() & 0x7F;
    const uint8_t o1 = in.Byte() % 9, o2 = in.Byte();
    // The former values are drawn freely and need not match the part. An o1 of 8 or an o2 above
    // 127 becomes 255, which no MIDI data byte can be: 200 becomes 255, while 100 stays 100.
    std::vector<TCtrlMsg> changes{TCtrlMsg(status, kind, tick, o2 > 127 ? 255 : o2, o1 == 8 ? 255 : o1, d2, d1)};
    // A second change 16 ticks later makes the edit a list of two, whose undo has to take back
    // both.
    if (in.Byte() & 1)
        changes.push_back(TCtrlMsg(status, kind, tick + 16, 255, 255, d2, d1));
    switch (in.Byte() % 4) {
    // The two ticks are drawn independently, so the range can be empty or run backwards.
    case 0: return Wrap(DoPartControllersDeleteRange(song, trackNr, part, in.Tick(), in.Tick()), acControllersDelete);
    case 1: {
        // This action adds its records to a step it is given, so the step is made first and needs
        // no Wrap.
        auto step = TUndoBasisObject::CreateStep(acControllersInsert);
        DoControllerInsertAndSend(*step, song, trackNr, d2, -1, in.Byte() % 2 ? -1 : d1, status, tick, partIndex, part);
        return step;
    }
    // Two of the four choices end here, so list edits come up twice as often as either of the
    // other actions.
    default:
        return DoControllerListEdit(song, in.Byte() % 2 ? RangeDeleteViewKind : 0, 1 + in.Byte() % 4, changes,
                                    in.Byte() & 1, part, trackNr);
    }
}

std::unique_ptr<TUndoBasisObject> SysexAction(TTapeSong &song, TInput &in)
{
    int trackNr = 0, partIndex = 0;
    TPart *part = PickPart(song, in, trackNr, partIndex);
    // One time in four the song's own list is used in place of a part's. The track number and the
    // null part go together and must be set as a pair.
    if (in.Byte() % 4 == 0) {
        trackNr = SongSysexTrack;
        part = nullptr;
    }
    if (in.Byte() % 3 == 0)
        return Wrap(DoPartSysexDeleteRange(song, trackNr, part, in.Tick(), in.Tick()), acSysexDelete);
    // The mask keeps the middle byte below 0x80, as a data byte inside a system-exclusive message
    // must be. At three bytes the message never equals one of the four-byte messages from
    // AddSysex.
    const uint8_t bytes[] = {0xF0, uint8_t(in.Byte() & 0x7F), 0xF7};
    auto event = TSysexCounter::Create(in.Byte() % 3 * 8, TSysexMsg(bytes, sizeof bytes));
    const int operation = 1 + in.Byte() % 4;
    const int32_t index = int32_t(in.Byte() % 5) - 1;
    return DoPartSysexEdit(song, operation, index, *event, part, trackNr);
}

// Builds a list of marked notes as a selection in the score would give it, then moves them by a
// random amount. Each draw marks at most one note, and the list may stay empty when the draws meet
// no note-on or one already marked.
std::unique_ptr<TUndoBasisObject> MarkedMove(TTapeSong &song, TInput &in, int trackNr, int partIndex, TPart &part)
{
    TMarkedList marks;
    const int count = 1 + in.Byte() % 3;
    for (int i = 0; i < count && part.Notes->Count() > 0; ++i) {
        const TMidiCounter &entry = *part.Notes->Items(in.Byte() % part.Notes->Count());
        for (const TMidiMsg &m : entry.Messages) {
            // The same entry can be drawn twice, so a note already marked is passed over and the
            // next message of the entry is tried. Without the check one note would be moved twice.
            if (m.EventKind() != 0x90 ||
                marks.FindNoteMarkByKey(part.PartStart + entry.Tick, m.Data1, part.Notes.get()))
                continue;
            TSymbolMsgInfos info;
            // Entries count ticks from the start of their part, marks from the start of the song.
            // In a part that starts at 1152, an entry at tick 48 is marked at 1200. The search for
            // an existing mark above uses the same sum.
            info.Tick = part.PartStart + entry.Tick;
            info.Track = trackNr;
            info.PartIndex = partIndex;
            info.Length = 48;
            info.EventList = part.Notes.get();
            auto mark = std::make_unique<TMarkedNotenObj>(info);
            mark->Key = m.Data1;
            // The two keys start out equal, which marks the note as not yet moved in pitch.
            mark->KeyBefore = m.Data1;
            marks.Add(std::move(mark));
            break;
        }
    }
    TMarkedMoveRequest r;
    // This is the part number a layout shows, 0 or 2, and not its position in the list of layouts.
    r.Layout = LayoutParts[in.Byte() % std::size(LayoutParts)];
    r.Mode = 1 + in.Byte() % 2;
    r.KeyChange = int32_t(in.Byte() % 9) - 4;
    // Keys move by -4 to 4 and ticks by -96 to 96 in steps of 24; byte 6 gives (6 - 4) * 24 = 48.
    // Every change can come out as 0, so a move that goes nowhere is covered as well.
    r.TickChange = (int32_t(in.Byte() % 9) - 4) * 24;
    r.StaffChange = int32_t(in.Byte() % 3) - 1;
    r.VoiceChange = int32_t(in.Byte() % 3) - 1;
    r.RemoveFirst = in.Byte() & 1;
    auto step = TUndoBasisObject::CreateStep(acNotesInsert);
    // A layout deletion earlier in the sequence may have taken the first one.
    TScoreData *layout = ArrangeListOf(song)->LayoutAt(0);
    if (!layout)
        return nullptr;
    DoMarkedNotesMove(song, *step, r, marks, *layout);
    return step;
}

std::unique_ptr<TUndoBasisObject> NoteAction(TTapeSong &song, TInput &in)
{
    int trackNr = 0, partIndex = 0;
    TPart *part = PickPart(song, in, trackNr, partIndex);
    // Keys 58 to 67 take in every key BuildSong uses, and ticks 0 to 360 in steps of 24 take in
    // its notes at 0 and 96. Many draws therefore meet a real note while others miss.
    const uint8_t key = uint8_t(58 + in.Byte() % 10);
    const int32_t tick = int32_t(in.Byte() % 16) * 24;
    switch (in.Byte() % 5) {
    case 0: {
        auto notes = std::make_unique<TNoteRecords>();
        notes->push_back(
            std::make_unique<TNoteMsg>(key, -1, nullptr, 0, 1 + in.Byte() % 200, tick, 0, in.Byte() & 0x7F));
        // The part goes on even when it is null, unlike in the other cases, which leave first.
        return DoPartNotesEdit(song, 1 + in.Byte() % 3, std::move(notes), part, trackNr);
    }
    case 1:
        if (!part)
            return nullptr;
        // The delete looks the note up in song time, so the start of the part is added to the
        // tick.
        return Wrap(DoNoteDeleteAtTick(song, trackNr, key, part->PartStart + tick, partIndex), acNotesDelete);
    case 2: {
        if (!part)
            return nullptr;
        auto step = TUndoBasisObject::CreateStep(acNotesSplit);
        DoNotesSplitAt(*step, song, trackNr, tick, *part);
        return step;
    }
    case 3:
        return part ? Wrap(DoNotesDeleteRange(song, trackNr, part, in.Tick(), part->PartStart + tick), acNotesDelete)
                    : nullptr;
    default: return part ? MarkedMove(song, in, trackNr, partIndex, *part) : nullptr;
    }
}

std::unique_ptr<TUndoBasisObject> PartTextAction(TTapeSong &song, TInput &in)
{
    int trackNr = 0, partIndex = 0;
    TPart *part = PickPart(song, in, trackNr, partIndex);
    const int32_t tick = int32_t(in.Byte() % 16) * 8;
    auto fresh = TStrCounter::Create(tick, false, 0, 0, in.Word());
    fresh->Verse = 1 + in.Byte() % 2;
    switch (in.Byte() % 5) {
    case 0: {
        const int operation = 1 + in.Byte() % 3;
        // The list is read only if there is a part. Without one the edit still runs, with the new
        // text as its target.
        TStrCounter *existing = part ? Pick(*part->Lyrics, in.Byte()) : nullptr;
        const TStrCounter &target = operation == 1 || !existing ? *fresh : *existing;
        return Wrap(DoPartTextEdit(song, operation, trackNr, fresh.get(), target, partIndex), acLyricChange);
    }
    case 1: {
        if (!part)
            return nullptr;
        auto step = TUndoBasisObject::CreateStep(acPartSymbolsDrag);
        DoPartSymbolsDeleteRange(*step, song, trackNr, in.Tick(), part->PartStart + tick, part);
        return step;
    }
    case 2: {
        if (!part)
            return nullptr;
        auto step = TUndoBasisObject::CreateStep(acPartSymbolTextsDelete);
        DoPartStringsDeleteRange(*step, song, trackNr, in.Tick(), part->PartStart + tick, part);
        return step;
    }
    default: {
        if (!part)
            return nullptr;
        TStrCounterColl clip;
        // The clip takes the new text over, so fresh is empty from here on. The first case lends
        // it with get() instead and keeps it.
        clip.Add(std::move(fresh));
        auto step = TUndoBasisObject::CreateStep(acLyricInsert);
        PasteClipLyrics(*step, song, trackNr, int32_t(in.Byte() % 4) - 1, part->PartStart + tick, clip, *part);
        return step;
    }
    }
}

// Ten pixels a character at any font.
class TFixedMetrics : public TTextMetrics {
public:
    // The width depends on the length of the text and on nothing else, so a resize gives the same
    // numbers on every machine, whatever fonts it has. "one two three" has 13 characters and
    // measures 130.
    int32_t TextWidth(const TFontSetting &, int32_t, std::string_view text) const override
    {
        return int32_t(text.size()) * 10;
    }
};

// Changes margins, bars per line, visible bars and marks of a layout, or deletes a layout. After a
// deletion a layout number that was valid may name nothing, which is why other actions test the
// layout they look up.
std::unique_ptr<TUndoBasisObject> LayoutAction(TTapeSong &song, TInput &in)
{
    const int32_t layout = in.Byte() % 3; // 2 is no layout after a deletion
    switch (in.Byte() % 6) {
    case 0: return DoScoreMarginSet(song, in.Byte() % 15, layout, int32_t(in.Byte()) * 4, in.Byte() % 4);
    case 1: {
        const int type = 8 + in.Byte() % 11;
        // The cast makes the byte signed, from -128 to 127, so byte 200 becomes -56 and margins
        // move both ways.
        const int32_t delta = int8_t(in.Byte());
        // A margin symbol is named by its tick, other types by a staff number. The tick comes out
        // as the byte times 16, so byte 24 gives 384 and byte 72 gives 1152, the two ticks where
        // AddLayoutItems put margin symbols.
        const int32_t staffOrTick = type == smtMarginSymbol ? in.Tick() * 16 / 8 : in.Byte() % 3;
        return DoScoreLineMarginAdjust(song, type, layout, delta, staffOrTick, int32_t(in.Byte() % 5) - 1);
    }
    // Adding 0 to 2 relies on the three types having consecutive values.
    case 2: return DoScoreLineBarsAdjust(song, smtLineMoreBars + in.Byte() % 3, layout, in.Byte() % 3, in.Byte() % 4);
    case 3: {
        const int32_t first = in.Byte() % 10;
        // The last bar is the first plus 0 to 3, so this range never runs backwards.
        return DoBarsVisibilitySet(song, layout, first, in.Byte() & 1, first + in.Byte() % 4);
    }
    case 4:
        return Wrap(DoPrintTrackGlobalMark(song, 1 + in.Byte() % 2, layout, "", in.Byte() % 3, 0, in.Byte() % 4),
                    acPrintTrackGlobalMark);
    default: return DoScoreRegisterDelete(song, in.Byte() % 3);
    }
}

std::unique_ptr<TUndoBasisObject> DrawingAction(TTapeSong &song, TInput &in)
{
    static const TFixedMetrics metrics;
    const int32_t layoutIndex = in.Byte() % 2;
    const int32_t page = in.Byte() % 3; // 2 is no page
    const TScoreData *layout = ArrangeListOf(song)->LayoutAt(layoutIndex);
    const TPageObject *p = layout ? layout->GetPage(page) : nullptr;
    // The pointers are borrowed from the page and own nothing. The list stays empty when the
    // layout or page does not exist, and it can hold the same drawing twice, so the actions below
    // are tried with both.
    std::vector<TFreeDrawMainObject *> picks;
    for (int n = 1 + in.Byte() % 3; p && n > 0 && !p->FreeDrawList->Empty(); --n)
        picks.push_back(p->FreeDrawList->Items(in.Byte() % p->FreeDrawList->Count()));
    const int32_t dy = int8_t(in.Byte());
    const int32_t dx = int8_t(in.Byte());
    switch (in.Byte() % 7) {
    case 0: return DoPageFreeObjectAdd(song, layoutIndex, page, TFreeDrawMainObject::CreateOfKind(in.Byte() % 7));
    case 1: return DoPageFreeObjectsDelete(song, layoutIndex, page, picks);
    case 2: return DoPageFreeObjectsMove(song, layoutIndex, page, dy, dx, in.Byte() & 1, picks);
    case 3: return DoPageFreeObjectsDuplicate(song, layoutIndex, page, dy, dx, picks);
    case 4: {
        if (picks.empty())
            return nullptr;
        // The copy must be taken before the drawing is touched: the action is called after the
        // change and gets the old state from this copy. The height may turn negative, since dy is
        // a signed byte.
        auto before = picks[0]->CreateCopy();
        picks[0]->Name += "!";
        picks[0]->h = dy;
        return DoPageFreeObjectChange(song, layoutIndex, page, picks[0], std::move(before));
    }
    case 5: {
        // The factors run from -1.0 to 1.0 in steps of 0.5; byte 3 gives 0.5. Zero and negative
        // factors are among them.
        const double fx = double(in.Byte() % 5) * 0.5 - 1.0;
        const double fy = double(in.Byte() % 5) * 0.5 - 1.0;
        return DoPageFreeObjectsResize(song, metrics, layoutIndex, fx, fy, dx * 4, dy * 4, picks, page);
    }
    default: return DoPageFreeObjectsReorder(song, layoutIndex, page, int(in.Byte() % 3) - 1, picks);
    }
}

template <class M, class L>
std::unique_ptr<M> MarkOf(L *object, uint8_t kind, int trackNr)
{
    TSymbolMsgInfos info;
    info.Tick = object->Tick;
    info.Track = trackNr;
    if constexpr (std::is_same_v<L, TGraficCharCounter>)
        info.Obj.Symbol = TEventRef<TGraficCharCounter>(object);
    else
        info.Obj.Text = TEventRef<TStrCounter>(object);
    return std::make_unique<M>(kind, info);
}

std::unique_ptr<TUndoBasisObject> SymbolAction(TTapeSong &song, TInput &in)
{
    const int32_t layoutIndex = in.Byte() % 2;
    const int32_t printTrack = in.Byte() % 3;
    const TScoreData *layout = ArrangeListOf(song)->LayoutAt(layoutIndex);
    // The layout is tested before its list is counted, as an earlier action may have deleted it.
    // No print track means no step.
    TPrintTrackObject *pt = layout && printTrack < layout->PrintSection->PrintTrackList->Count()
                                ? layout->PrintSection->PrintTrackList->Items(printTrack)
                                : nullptr;
    if (!pt)
        return nullptr;
    TGraficCollection &symbols = *pt->TrackGraficList;
    TStrCounterColl &texts = *pt->FreeTrackTextList;
    const int32_t tick = in.Tick();
    // The fourth argument runs from 108 to 113, which takes in the 110 and 111 that BuildSong
    // placed.
    auto symbol = TGraficCharCounter::Create(tick, int8_t(in.Byte()), 0, uint8_t(108 + in.Byte() % 6), 0, 0, 0);
    auto text = TStrCounter::Create(tick, 0, 0, in.Byte() % 3, in.Word());
    const uint8_t pick = in.Byte();
    switch (in.Byte() % 5) {
    case 0: {
        if (in.Byte() & 1 || symbols.Empty())
            return Wrap(DoScoreTrackSymbolEdit(song, erSymbolInserted, layoutIndex, *symbol, printTrack),
                        acScoreSymbolChange);
        const int index = pick % symbols.Count();
        // The action takes the entry out of the list, so a copy is kept for the calls that still
        // need to know what it was.
        auto deleted = TGraficCharCounter::CreateCopy(*symbols.Items(index));
        auto step =
            Wrap(DoScoreTrackSymbolEdit(song, erSymbolDeleted, layoutIndex, *deleted, printTrack), acScoreSymbolChange);
        // After the deletion, index names the entry that followed the deleted one, where the run
        // begins. Its records join the same step, so one undo brings back the symbol and the run.
        if (step && in.Byte() & 1)
            AddFollowingSymbolRunDelete(song, *step, symbols, *deleted, index);
        return step;
    }
    case 1: {
        // Adding 0 to 2 relies on consecutive values again. With no text to work on, a change or
        // deletion turns into an insertion.
        const int sub = erLineTextInserted + in.Byte() % 3;
        if (sub == erLineTextInserted || texts.Empty())
            return Wrap(DoScoreLineTextEdit(song, erLineTextInserted, layoutIndex, *text, printTrack),
                        acScoreSymbolChange);
        TStrCounter &existing = *texts.Items(pick % texts.Count());
        // The old state is copied before the live entry may be changed below. The edit gets this
        // copy and finds the new state in the list.
        auto before = TStrCounter::CreateCopy(existing);
        if (sub == erLineTextChanged) {
            // A change is found again by its tick alone.
            for (int i = 0; i < texts.Count(); ++i)
                if (texts.Items(i) != &existing && texts.Items(i)->Tick == existing.Tick)
                    return nullptr;
            existing.Text = text->Text;
        }
        return Wrap(DoScoreLineTextEdit(song, sub, layoutIndex, *before, printTrack), acScoreSymbolChange);
    }
    case 2: {
        // The first vector owns the marks and the second holds plain pointers for the call.
        // Growing the first moves its smart pointers but not the marks, so the pointers stay valid
        // as long as the first vector lives.
        std::vector<std::unique_ptr<TMarkedStringObj>> marks;
        std::vector<TMarkedObjBase *> list;
        for (int n = 1 + in.Byte() % 2; n > 0 && !texts.Empty(); --n) {
            marks.push_back(MarkOf<TMarkedStringObj>(texts.Items(in.Byte() % texts.Count()),
                                                     in.Byte() & 1 ? mkTrackText : mkMacro, pt->TrackNr));
            list.push_back(marks.back().get());
        }
        auto step = TUndoBasisObject::CreateStep(acLineTextsMove);
        DoScoreTextsMove(*step, song, layoutIndex, in.Byte() % 30, int8_t(in.Byte()), int32_t(int8_t(in.Byte())) * 8,
                         in.Byte() & 1, in.Byte() & 1, list);
        return step;
    }
    default: {
        std::vector<std::unique_ptr<TMarkedSymbolObj>> marks;
        std::vector<TMarkedObjBase *> list;
        for (int n = 1 + in.Byte() % 2; n > 0 && !symbols.Empty(); --n) {
            marks.push_back(
                MarkOf<TMarkedSymbolObj>(symbols.Items(in.Byte() % symbols.Count()), mkTrackSymbol, pt->TrackNr));
            list.push_back(marks.back().get());
        }
        auto step = TUndoBasisObject::CreateStep(acScoreSymbolsMoveStep);
        DoScoreSymbolsMove(*step, song, layoutIndex, in.Byte() % 30, int8_t(in.Byte()), int32_t(int8_t(in.Byte())) * 8,
                           in.Byte() & 1, in.Byte() & 1, list);
        return step;
    }
    }
}

// A part of the track picked by the byte, none when the track has none.
TPart *PickPart(TTapeSong &song, int trackNr, uint8_t pick)
{
    // Unlike the PickPart above, this one goes by the number of parts the track really has, so any
    // byte finds a part if there is one: byte 5 on a track of two parts gives index 1.
    const TTrackHeader *track = song.Track(trackNr);
    if (!track || track->PartList->Empty())
        return nullptr;
    return track->PartList->Items(pick % track->PartList->Count());
}

// Bars of the whole song, time signatures, tempo, keys and transposition.
std::unique_ptr<TUndoBasisObject> BarAction(TTapeSong &song, TInput &in)
{
    const int32_t bar = 1 + in.Byte() % 6;
    const int32_t count = 1 + in.Byte() % 2;
    static const uint16_t Meters[] = {MakeMeter(4, 4), MakeMeter(3, 4), MakeMeter(2, 4), MakeMeter(6, 8)};
    const uint16_t meter = Meters[in.Byte() % std::size(Meters)];
    // The beat unit is in the high byte of the meter and the number of beats in the low one. 3/4
    // gives 384 / 4 * 3 = 288 and 6/8 gives 384 / 8 * 6 = 288. Dividing first loses nothing, as 4
    // and 8 both divide 384.
    const int32_t barTicks = 4 * 96 / (meter >> 8) * (meter & 0xFF);
    switch (in.Byte() % 8) {
    case 0: {
        // The length is measured in the song as it stands, since earlier steps may have changed
        // its meters. Bar 1 starts at 0 without a lookup. In a song all in 4/4, two bars from bar
        // 2 on give 1152 - 384 = 768.
        const int32_t length =
            song.TaktArtList->BarToTick(bar + count) - (bar <= 1 ? 0 : song.TaktArtList->BarToTick(bar));
        return DoSongBarsDelete(song, bar, count, true, length);
    }
    case 1: return DoBarsInsertWithMeter(song, bar, count, meter, count * barTicks);
    case 2:
        return in.Byte() & 1 ? DoTimeSignatureSetWholeSong(song, meter)
                             : DoTimeSignatureSetRange(song, meter, count * barTicks, song.TaktArtList->BarToTick(bar));
    case 3: return DoTempoEdit(song, 1 + in.Byte() % 4, in.Tick(), 60 + in.Byte() % 100, in.Tick(), 90);
    case 4: {
        // Keys set at a bar (also next to or on an equal key), deleted or
        // moved to another bar.
        TTonartListe &keys = *song.TuneList;
        const uint8_t key = in.Byte() % 13;
        const int kind = 1 + in.Byte() % 3;
        if (kind == 1)
            return DoKeySignatureEdit(song, 1, TTonartObj(bar, song.TaktArtList->BarToTick(bar), key), 0, 0, 0);
        // The first key of the song is left out of the draw, which needs at least two entries;
        // with fewer the remainder would be taken by zero or less. Three entries give index 1 or
        // 2.
        if (keys.Count() < 2)
            return nullptr;
        // A copy and not a reference, so the entry keeps its values while the action changes the
        // list.
        const TTonartObj entry = *keys.Items(1 + in.Byte() % (keys.Count() - 1));
        return DoKeySignatureEdit(song, kind == 2 ? 2 : 4, entry, key, song.TaktArtList->BarToTick(bar), bar);
    }
    case 5: {
        // The whole song, or now and then the marked parts or one marked
        // track, as the sequencer's tools transpose them.
        const int semitones = int(in.Byte() % 25) - 12;
        const uint8_t b = in.Byte();
        // Three bytes in four transpose the whole song. Else bits 3 and 4 give the track and bit 7
        // chooses the whole track over single parts: 0x9E has bits 1 and 2 set, gives track 4 and
        // takes all of that track.
        if ((b & 6) != 6)
            return DoSongTranspose(song, semitones, b & 1);
        const int trackNr = 1 + (b >> 3) % 4;
        if (b & 0x80)
            return DoPartsTranspose(song, PartsOfTracks(song, {trackNr}), semitones);
        std::vector<TTrackPart> marked;
        if (TPart *part = PickPart(song, trackNr, b))
            marked.push_back({trackNr, part});
        // The second part comes from the next track, with 4 going round to 1, so it cannot be the
        // part already marked.
        if (TPart *other = PickPart(song, 1 + trackNr % 4, uint8_t(b >> 1)))
            marked.push_back({1 + trackNr % 4, other});
        return DoPartsTranspose(song, marked, semitones);
    }
    case 6: {
        auto step = TUndoBasisObject::CreateStep(acGlobalTimeInsert);
        step->AddRecord(DoGlobalListsTimeShift(song, in.Tick(), int32_t(in.Byte() % 8) * 24));
        return step;
    }
    default: {
        static TTapeClip clip(TrackSlotCount);
        CopyRangeToClip(song, bar, count, 4, false, clip);
        return DoSongClipboardPaste(song, in.Byte() % 2 - 1, clip, 1 + in.Byte() % 3, 1 + in.Byte() % 8, in.Byte() % 3);
    }
    }
}

// Button labels for the note-map texts: a map named for them, keys 40-90.
const TNotenMapList &LabelMaps()
{
    // Built at the first call and kept, so the address handed to the action stays valid after it
    // returns.
    static TNotenMapList maps;
    if (maps.Empty()) {
        auto map = std::make_unique<TNotenMap>();
        map->MapName = "Kuvelo";
        for (int key = 40; key <= 90; ++key) {
            auto v = std::make_unique<TMapValue>();
            v->Key = key;
            v->Name = std::to_string(key);
            map->Entries->Add(std::move(v));
        }
        maps.Add(std::move(map));
    }
    return maps;
}

// A device whose bank select is a controller pair, with an instrument on a
// bank and a drum set.
TOutDevice &BankDevice()
{
    static TOutDevice device("Synth", false, dtGeneralMidi, 0);
    // The device is kept between calls, and this test keeps the families from being added again
    // each time.
    if (!device.FindFamily("Strings", fkInstruments)) {
        device.AddFamily("Strings", 0, fkInstruments)
            ->Members.Add(std::make_unique<TInstrument>("Violin", 40, 0, uint16_t(3 * 128 + 9), 0));
        device.AddFamily("Kits", 0, fkDrumSet)->Members.Add(std::make_unique<TInstrument>("Room", 8, 36, 0, 0));
        auto *bank = dynamic_cast<TController *>(device.FindItemByName(fkControllers, "Bank Select"));
        bank->CtrlType = ctPair;
        bank->CtrlRPN = 0x0020;
    }
    return device;
}

// Notes of one key over each other in the clip, as a clip made elsewhere
// may hold them: a note from the middle of each note on, the last note of
// each key held past the clip's end (into the next copy), and the first
// note twice.
void AddMeetingNotes(TPartClip &clip)
{
    // Holds plain values taken from the clip before anything is inserted. The status and velocity
    // of the note-off are kept too, so that exactly that message can be found and removed later.
    struct TNote {
        int32_t On, Off;
        uint8_t Key, OffStatus, OffVelocity;
    };
    std::vector<TNote> notes;
    const std::vector<TMidiCounterColl::TNoteOffLink> offs = clip.Notes->NoteOffsOfNoteOns();
    // The links come in the order of the note-ons, so n must move on for each note-on, also for
    // one without a note-off that is then not recorded. Otherwise every later note would get the
    // wrong end.
    std::size_t n = 0;
    for (const TMidiCounter &entry : *clip.Notes)
        for (const TMidiMsg &m : entry.Messages)
            if (m.EventKind() == 0x90)
                if (const TMidiCounterColl::TNoteOffLink &off = offs[n++]; off.Msg)
                    notes.push_back({entry.Tick, off.Tick, m.Data1, off.Msg->Status, off.Msg->Data2});
    if (notes.empty())
        return;
    // Indexed by key, with 256 places so that any byte fits. The pointers go into notes, which
    // must not grow from here on.
    std::array<const TNote *, 256> last{};
    for (const TNote &note : notes) {
        // A note from 0 to 96 gets a second note-on of its key at 48, while the first still
        // sounds.
        clip.Notes->InsertEvent((note.On + note.Off) / 2, 0x90, note.Key, 90);
        last[note.Key] = &note;
    }
    for (const TNote *note : last)
        if (note) {
            // The old note-off must go first, or the note would still end inside the clip. The new
            // one lies past the end by the length of the note: from 96 to 144 in a clip of 384, it
            // moves to 384 + 48 = 432.
            clip.Notes->DeleteMsgsAtTick(note->Off, note->OffStatus, note->Key, note->OffVelocity);
            clip.Notes->InsertEvent(clip.Length + note->Off - note->On, note->OffStatus, note->Key, note->OffVelocity);
        }
    TMidiList *at = nullptr;
    if (clip.Notes->MsgsAtTick(notes.front().On, &at) == 1 && at)
        at->Add(TMidiMsg(0x90, notes.front().Key, 80));
}

// Parts filled from outside, note pitches and track texts.
std::unique_ptr<TUndoBasisObject> PartFillAction(TTapeSong &song, TInput &in)
{
    constexpr int32_t Bar = 384;
    const int trackNr = 1 + in.Byte() % 4;
    auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
    // The clip is shared by the calls, so its content is good only after the copy below has filled
    // it.
    static TPartClip clip(2);
    const uint8_t kind = in.Byte() % 8;
    switch (kind) {
    case 0:
    case 1: {
        // A part pasted into itself doubles its events each time; past a
        // few thousand one input would run for minutes.
        constexpr int MaxClipEvents = 2000;
        const TPart *from = PickPart(song, 1 + in.Byte() % 4, in.Byte());
        if (!from || from->Notes->Count() + from->Ctrls->Count() + from->Sysex->Count() > MaxClipEvents)
            return nullptr;
        from->CopyRangeToClip(from->PartStart, Bar, false, clip);
        // The length is set to a full bar whatever the copy holds. AddMeetingNotes places its late
        // note-offs by this length, so it has to be set first.
        clip.Length = Bar;
        if (kind == 1)
            AddMeetingNotes(clip);
        if (in.Byte() & 1) {
            TPart *into = PickPart(song, trackNr, in.Byte());
            if (!into)
                return nullptr;
            DoPasteBarsIntoTrack(*step, song, trackNr, in.Byte() % 3, in.Byte() & 1, clip, 1 + in.Byte() % 3,
                                 1 + in.Byte() % 8, *into);
        } else {
            // Tracks 1 to 6 are possible targets, so parts also appear on tracks that BuildSong
            // left empty.
            DoClipPartFromCopy(*step, song, 1 + in.Byte() % 6, (in.Byte() & 1) ? PasteClipLyricsFlag : 0, clip,
                               1 + in.Byte() % 3, Bar, 1 + in.Byte() % 8);
        }
        break;
    }
    case 2: {
        TPartTemplate model;
        model.TrackName = "T";
        // The model part may be null when the drawn track has no parts, and the action is called
        // all the same.
        model.Part = PickPart(song, 1 + in.Byte() % 4, in.Byte());
        DoNewPartFromTemplate(*step, song, 1 + in.Byte() % 6, model, 1 + in.Byte() % 8);
        break;
    }
    case 3: {
        TPart *part = PickPart(song, trackNr, in.Byte());
        if (!part)
            return nullptr;
        TNoteCounterColl notes;
        const int32_t at = in.Tick();
        const uint8_t key = uint8_t(40 + in.Byte() % 40);
        notes.InsertEvent(at, 0x90, key, 100);
        // The added 8 keeps the note-off behind the note-on even when the drawn tick is 0.
        notes.InsertEvent(at + 8 + in.Tick(), 0x80, key, 0);
        TCtrlCounterColl ctrls;
        ctrls.InsertEvent(in.Tick(), 0xB0, 64, 127);
        DoReplacePartContent(*step, song, trackNr, nullptr, &ctrls, &notes, *part);
        break;
    }
    case 4: {
        TPart *part = PickPart(song, trackNr, in.Byte());
        if (!part || part->Notes->Empty())
            return nullptr;
        const TMidiCounter &group = *part->Notes->Items(in.Byte() % part->Notes->Count());
        for (const TMidiMsg &m : group.Messages)
            if (m.EventKind() == 0x90) {
                DoNotePitchChange(*step, song, trackNr, *part, group.Tick, m.Data1, int(in.Byte() % 9) - 4);
                // The loop must end here, as the pitch change may alter the very messages it walks
                // over.
                break;
            }
        break;
    }
    case 5: DoPartTextsDeleteRange(*step, song, trackNr, in.Byte() % 6, in.Byte() % 4, 1 + in.Byte() % 3); break;
    case 6:
        DoNoteMapTextsWrite(*step, song, in.Byte() % 3, in.Byte() % 6, in.Byte() % 3, trackNr, 1 + in.Byte() % 4,
                            &LabelMaps());
        break;
    default: {
        TOutDevice &device = BankDevice();
        TInstrFamily *family =
            (in.Byte() & 1) ? device.FindFamily("Kits", fkDrumSet) : device.FindFamily("Strings", fkInstruments);
        const ResolvedInstrument instrument{&device, family, family->GetItem(0), nullptr};
        DoSetTrackInstrumentEvents(*step, song, trackNr, instrument);
        break;
    }
    }
    // The step can be without records, for example when the drawn group holds no note-on. It is
    // pushed and counted like any other, so undo has to cope with an empty step.
    return step;
}

// Parts and tracks.
std::unique_ptr<TUndoBasisObject> PartTrackAction(TTapeSong &song, TInput &in)
{
    constexpr int32_t Bar = 384;
    const int trackNr = 1 + in.Byte() % 4;
    // One code serves every case that fills this step, whatever it does; the track copy returns a
    // step of its own.
    auto step = TUndoBasisObject::CreateStep(acPartsSplit);
    switch (in.Byte() % 6) {
    case 0: DoAllTracksPartsSplitAt(*step, song, int32_t(in.Byte() % 8) * Bar); break;
    case 1:
        DoTrackPartsDeleteRange(*step, song, trackNr, int32_t(in.Byte() % 9) * Bar, int32_t(in.Byte() % 8) * Bar);
        break;
    case 2: DoAllTracksPartsShift(*step, song, int32_t(in.Byte() % 8) * Bar, Bar, 1); break;
    case 3: DoTrackDelete(*step, song, trackNr); break;
    case 4: {
        // Copied onto a track without parts, as the track dialog offers.
        const int target = 1 + in.Byte() % 6;
        if (!song.Track(target)->PartList->Empty())
            return nullptr;
        return DoTrackCopyFrom(song, target, trackNr);
    }
    default: {
        // A bar cut from one track as its bar delete does it: the parts
        // after it move back only once the bar is empty.
        const int32_t bar = 1 + in.Byte() % 8;
        // The bar's start and length are looked up in the song's current meters, with bar 1
        // starting at 0.
        const int32_t start = bar <= 1 ? 0 : song.TaktArtList->BarToTick(bar);
        DoTrackRangeDelete(*step, song, trackNr, true, true, song.TaktArtList->BarToTick(bar + 1) - start, start, 1);
        break;
    }
    }
    return step;
}

// Chord-sheet bars: chords, marks, bars inserted, deleted and pasted, all
// chords transposed.
std::unique_ptr<TUndoBasisObject> BandAction(TTapeSong &song, TInput &in)
{
    // Bars count from 0 here and from 1 in GetBar, hence the bar + 1 below.
    const int32_t bar = in.Byte() % 12;
    switch (in.Byte() % 7) {
    case 0: {
        const uint16_t mask = in.Byte() & 31;
        const TBandBar *b = ChordSheetOf(song)->GetBar(bar + 1);
        const int slot = 1 + in.Byte() % 4;
        // A bar beyond the end of the sheet gives null. The edit is then told of an empty former
        // chord with mask 31, all five bits set.
        const TChordData *former = b ? &b->Slots[std::size_t(slot - 1)] : nullptr;
        return DoChangeBandChord(song, 2 + in.Byte() % 2, bar, mask, former ? former->InstrumentMask : 31, in.Word(),
                                 former ? former->ChordName : "", slot);
    }
    case 1: return DoBandStartMark(song, in.Byte() % 3, bar, in.Byte() % 6);
    case 2: return DoBandEndMark(song, in.Byte() % 3, bar, in.Byte() % 4);
    case 3: return DoInsertDeleteBandBars(song, 1 + in.Byte() % 2, int32_t(in.Byte() % 14) - 1, int32_t(in.Byte() % 4));
    case 4: {
        static TBandClip clip;
        ChordSheetOf(song)->CopyBarsToClip(1 + in.Byte() % 10, in.Byte() % 4, clip);
        return DoPasteBandBars(song, 1 + in.Byte() % 14, in.Byte() % 4, clip);
    }
    default: return DoTransposeBandChords(song, int(in.Byte() % 49) - 24);
    }
}

// Runs one action chosen by the next byte and returns its step, or null when there was nothing to
// do. The fifteen cases match the remainder, with 13 taken by the default. A new case changes the
// remainder and with it the meaning of every stored input.
std::unique_ptr<TUndoBasisObject> RunAction(TTapeSong &song, TInput &in)
{
    switch (in.Byte() % 15) {
    case 14: return BandAction(song, in);
    case 0: return TextAction(song, in, true);
    case 1: return TextAction(song, in, false);
    case 2: {
        const int32_t a = in.Tick();
        // The second tick is used as a length, so this range never runs backwards.
        return Wrap(DoLyricsDeleteRange(song, a, a + in.Tick()), acLyricDelete);
    }
    case 3: return MetaAction(song, in);
    case 4: return ControllerAction(song, in);
    case 5: return SysexAction(song, in);
    case 6: return LayoutAction(song, in);
    case 7: return DrawingAction(song, in);
    case 8: return SymbolAction(song, in);
    case 9: return NoteAction(song, in);
    case 10: return PartTextAction(song, in);
    case 11: return BarAction(song, in);
    case 12: return PartTrackAction(song, in);
    default: return PartFillAction(song, in);
    }
}

// The song and its chord sheet, which the song file does not hold.
TSongSnapshot Snapshot(TTapeSong &song)
{
    TSongSnapshot snapshot = SnapshotSong(song);
    TWriter writer;
    if (TBandSong *sheet = ChordSheetOf(song))
        sheet->WriteToStream(writer);
    // The section is added even when there is no sheet, with empty data, so a sheet that is lost
    // or appears shows up as a difference.
    snapshot.Sections.push_back({"chord sheet", writer.TakeData()});
    return snapshot;
}

void Expect(const TSongSnapshot &wanted, TTapeSong &song, const char *when)
{
    const std::string diff = SnapshotDifference(wanted, Snapshot(song));
    if (diff.empty())
        return;
    std::fprintf(stderr, "%s:\n%s", when, diff.c_str());
    std::abort();
}

// The caller passes the number of steps pushed, which can be lower than the number of actions
// tried.
void RunAll(TTapeSong &song, const TUndoAppliers &appliers, int steps, bool undo)
{
    for (int i = 0; i < steps; ++i)
        RunUndoRedo(song, *song.Undo, undo, appliers, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The appliers are registered once and used for all inputs. Chord-sheet steps have a
    // registration of their own beside the general one.
    static TUndoAppliers appliers = [] {
        TUndoAppliers a;
        RegisterUndoAppliers(a);
        RegisterBandUndoApplier(a);
        return a;
    }();
    // Song, settings and undo container are built anew for each input, so no edit carries over to
    // the next.
    TSongBuilder builder(96, 8);
    TConfigFile store("", ProgramSettingsVersion);
    BuildSong(builder, store);
    TTapeSong &song = builder.Song();
    song.Undo->MaxDepth = MaxActions + 1;
    // Taken once the song is complete and before the first action. Every undo all the way back is
    // measured against it.
    const TSongSnapshot start = Snapshot(song);
    TInput in(data, size);
    int steps = 0;
    static const bool trace = std::getenv("MV_FUZZ_TRACE") != nullptr;
    // Entry i is the song after i steps and entry 0 the start, so there is always one more entry
    // than steps. The dumps follow the same numbering.
    std::vector<TSongSnapshot> states;
    std::vector<std::string> dumps;
    if (trace) {
        states.push_back(start);
        dumps.push_back(DumpSong(song));
        std::fprintf(stderr, "start\n%s", dumps.back().c_str());
    }
    try {
        // An action that returns null counts towards the limit of the loop but not as a step. Only
        // pushed steps may be counted, as that many are undone later.
        for (int n = 0; n < MaxActions && in.More(); ++n)
            if (auto step = RunAction(song, in)) {
                if (trace)
                    std::fprintf(stderr, "== action %d code %d records %d\n", steps, step->DescriptionId,
                                 step->Count());
                // The container takes the step over, so the trace has to print its code and record
                // count before this line.
                song.Undo->Push(std::move(step));
                ++steps;
                if (trace) {
                    states.push_back(Snapshot(song));
                    dumps.push_back(DumpSong(song));
                    std::fprintf(stderr, "%s", dumps.back().c_str());
                }
            }
    } catch (const EQorError &) {
        // Refused input: what was done before stays comparable.
        if (trace)
            std::fprintf(stderr, "refused\n");
        // The input ends here without any undo or comparison. The refused action may have changed
        // the song already, and no step for it was pushed.
        return 0;
    }
    if (trace) {
        // Undoing step i must give the song after step i - 1: with three steps, states 2, 1 and 0
        // are compared in turn. The first difference therefore names the step at fault, which
        // comparing just the two ends could not do.
        for (int i = steps; i > 0; --i) {
            RunUndoRedo(song, *song.Undo, true, appliers, false);
            const std::string diff = SnapshotDifference(states[std::size_t(i - 1)], Snapshot(song));
            if (!diff.empty()) {
                std::fprintf(stderr, "undo of action %d differs:\n%s\nwanted\n%s\ngot\n%s", i - 1, diff.c_str(),
                             dumps[std::size_t(i - 1)].c_str(), DumpSong(song).c_str());
                std::abort();
            }
        }
        // Redoing step i must give state i. The message counts from 0, as the printed actions do,
        // so it names i - 1.
        for (int i = 1; i <= steps; ++i) {
            RunUndoRedo(song, *song.Undo, false, appliers, false);
            const std::string diff = SnapshotDifference(states[std::size_t(i)], Snapshot(song));
            if (!diff.empty()) {
                std::fprintf(stderr, "redo of action %d differs:\n%s\nwanted\n%s\ngot\n%s", i - 1, diff.c_str(),
                             dumps[std::size_t(i)].c_str(), DumpSong(song).c_str());
                std::abort();
            }
        }
        // Undone a second time, because a redo may have changed what the records hold; a step that
        // undoes well once can still fail after its redo.
        for (int i = steps; i > 0; --i) {
            RunUndoRedo(song, *song.Undo, true, appliers, false);
            const std::string diff = SnapshotDifference(states[std::size_t(i - 1)], Snapshot(song));
            if (!diff.empty()) {
                std::fprintf(stderr, "second undo of action %d differs:\n%s\nwanted\n%s\ngot\n%s", i - 1, diff.c_str(),
                             dumps[std::size_t(i - 1)].c_str(), DumpSong(song).c_str());
                std::abort();
            }
        }
        std::fprintf(stderr, "all fine\n");
        return 0;
    }
    // Must be taken before the first undo, as it is the state the redo is measured against.
    const TSongSnapshot after = Snapshot(song);
    RunAll(song, appliers, steps, true);
    Expect(start, song, "undo all");
    RunAll(song, appliers, steps, false);
    Expect(after, song, "redo all");
    RunAll(song, appliers, steps, true);
    Expect(start, song, "undo all again");
    return 0;
}
