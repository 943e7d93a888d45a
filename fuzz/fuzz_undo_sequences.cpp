// Sequences of edit actions on a small song.  The input chooses up to 64
// actions and their arguments; each step goes onto an undo container deep
// enough to keep them all.  Undoing every step must give back the song as
// it was, redoing them the song after the last action, and undoing again
// the start once more.  A difference aborts.
#include "SongBuilder.h"
#include "SongSnapshot.h"

#include "actions/ControllerActions.h"
#include "actions/MarkedNoteMoves.h"
#include "actions/NoteActions.h"
#include "actions/PartTextActions.h"
#include "actions/SongTextActions.h"
#include "actions/SysexActions.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int MaxActions = 64;
constexpr int Tracks[] = {2, 3, 4};
constexpr int Layouts = 2;
const char *const Words[] = {"C", "Am", "G7", "la", "lo", "", "Intro", "x@1"};

class TInput {
public:
    TInput(const uint8_t *data, size_t size) : FData(data), FSize(size) {}
    bool More() const { return FPos < FSize; }
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    int32_t Tick() { return int32_t(Byte()) * 8; }
    const char *Word() { return Words[Byte() % std::size(Words)]; }

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
};

void AddSysex(TSysexCounterColl &list, int32_t tick, uint8_t id)
{
    const uint8_t bytes[] = {0xF0, id, 0x10, 0xF7};
    list.InsertAt(tick, TSysexMsg(bytes, sizeof bytes), false);
}

std::unique_ptr<TMetaStrCounter> Meta(int32_t tick, uint8_t type, const std::string &text)
{
    return TMetaStrCounter::Create(tick, reinterpret_cast<const uint8_t *>(text.data()), int32_t(text.size()), type);
}

// Three tracks with parts full of events, song-wide texts and a layout.
void BuildSong(TSongBuilder &b, TConfigFile &store)
{
    for (int t : Tracks) {
        b.Track(t).Part(1, 2).Note(0, 96, uint8_t(58 + t)).Note(96, 48, 64).Verse(0, 1, "a").Verse(0, 2, "b");
        b.Part(4, 1).Note(b.BarTick(4), 96, 60);
        for (int i = 0; i < 2; ++i) {
            TPart &p = *b.Song().Track(t)->PartList->Items(i);
            p.Ctrls->InsertEvent(0, 0xB0, 0, 1);
            p.Ctrls->InsertEvent(0, 0xC0, uint8_t(t), 0);
            p.Ctrls->InsertEvent(0, 0xB0, 7, 100);
            p.Ctrls->InsertEvent(40, 0xE0, 0, 64);
            AddSysex(*p.Sysex, 8, 0x41);
            AddSysex(*p.Sysex, 8, 0x42);
            p.Strings->AddText(16, 1, false, "str");
        }
    }
    b.Lyric(0, "Hel").Lyric(0, "Good").Lyric(96, "lo").ChordSymbol(0, "C").ChordSymbol(384, "G7");
    b.GlobalSymbol(384, 110).GlobalSymbol(768, 111);
    TTapeSong &song = b.Song();
    int index = -1;
    song.MetaEvents->InsertSorted(Meta(0, 6, "Intro"), index);
    index = -1;
    song.MetaEvents->InsertSorted(Meta(384, 1, "Verse"), index);
    AddSysex(*song.SysExColl, 0, 0x7E);
    for (int l = 0; l < Layouts; ++l) {
        auto layout = b.Layout(store);
        // Every staff has a symbol and a line text of its own.
        for (int i = 0; i < layout->PrintSection->PrintTrackList->Count(); ++i) {
            TPrintTrackObject &staff = *layout->PrintSection->PrintTrackList->Items(i);
            staff.TrackGraficList->InsertSorted(48, 37, 0, 60, 0, 0, 0);
            staff.FreeTrackTextList->AddText(24, 1, false, "line");
        }
        EnsureArrangeList(song).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    }
    // The first two notes of each part are slurred in both layouts.
    for (int t : Tracks) {
        TPart &p = *song.Track(t)->PartList->Items(0);
        int32_t on = 0, off = 0;
        TMidiMsg *first = nullptr, *second = nullptr, *o = nullptr;
        p.Notes->FindNoteStartingAt(0, 58 + t, on, &first, off, &o);
        p.Notes->FindNoteStartingAt(96, 64, on, &second, off, &o);
        for (int l = 0; l < Layouts && first && second; ++l) {
            first->EnsureAttributes().SetSlurAttribute(l, 96, 96, 64, 0, true, 0);
            second->EnsureAttributes().SetSlurAttribute(l, 0, 96, 58 + t, 0, false, 0);
        }
    }
}

TStrCounter *Pick(TStrCounterColl &list, uint8_t n) { return list.Empty() ? nullptr : list.Items(n % list.Count()); }

std::unique_ptr<TUndoBasisObject> Wrap(std::unique_ptr<TUndoBasisObject> record, int32_t code)
{
    if (!record)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(code);
    step->AddRecord(std::move(record));
    return step;
}

std::unique_ptr<TUndoBasisObject> TextAction(TTapeSong &song, TInput &in, bool chords)
{
    TStrCounterColl &list = chords ? *song.ChordList : *song.KaraokeList;
    const int kind = 1 + in.Byte() % 4;
    auto fresh = TStrCounter::Create(in.Tick(), in.Byte() & 1, 0, in.Byte() % 3, in.Word());
    fresh->Verse = 1 + in.Byte() % 2;
    TStrCounter *existing = Pick(list, in.Byte());
    const TStrCounter &target = kind == 1 || !existing ? *fresh : *existing;
    if (chords)
        return DoChordSymbolEdit(song, kind, target, *fresh);
    return DoLyricEdit(song, kind, target, nullptr, *fresh);
}

std::unique_ptr<TUndoBasisObject> MetaAction(TTapeSong &song, TInput &in)
{
    const int kind = 1 + in.Byte() % 4;
    const int32_t index = int32_t(in.Byte() % 4) - 1;
    auto fresh = Meta(in.Tick(), uint8_t(1 + in.Byte() % 6), in.Word());
    TMetaStrCounterColl &list = *song.MetaEvents;
    const TMetaStrCounter *existing = list.Empty() ? nullptr : list.Items(in.Byte() % list.Count());
    const TMetaStrCounter &target = kind == 1 || !existing ? *fresh : *existing;
    return DoMetaTextEdit(song, kind, target, index, *fresh);
}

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
    const int32_t tick = int32_t(in.Byte() % 6) * 8;
    const uint8_t d1 = in.Byte() % 8, d2 = in.Byte() & 0x7F;
    const uint8_t o1 = in.Byte() % 9, o2 = in.Byte();
    std::vector<TCtrlMsg> changes{TCtrlMsg(status, kind, tick, o2 > 127 ? 255 : o2, o1 == 8 ? 255 : o1, d2, d1)};
    if (in.Byte() & 1)
        changes.push_back(TCtrlMsg(status, kind, tick + 16, 255, 255, d2, d1));
    switch (in.Byte() % 4) {
    case 0: return Wrap(DoPartControllersDeleteRange(song, trackNr, part, in.Tick(), in.Tick()), acControllersDelete);
    case 1: {
        auto step = TUndoBasisObject::CreateStep(acControllersInsert);
        DoControllerInsertAndSend(*step, song, trackNr, d2, -1, in.Byte() % 2 ? -1 : d1, status, tick, partIndex, part);
        return step;
    }
    default:
        return DoControllerListEdit(song, in.Byte() % 2 ? RangeDeleteViewKind : 0, 1 + in.Byte() % 4, changes,
                                    in.Byte() & 1, part, trackNr);
    }
}

std::unique_ptr<TUndoBasisObject> SysexAction(TTapeSong &song, TInput &in)
{
    int trackNr = 0, partIndex = 0;
    TPart *part = PickPart(song, in, trackNr, partIndex);
    if (in.Byte() % 4 == 0) {
        trackNr = SongSysexTrack;
        part = nullptr;
    }
    if (in.Byte() % 3 == 0)
        return Wrap(DoPartSysexDeleteRange(song, trackNr, part, in.Tick(), in.Tick()), acSysexDelete);
    const uint8_t bytes[] = {0xF0, uint8_t(in.Byte() & 0x7F), 0xF7};
    auto event = TSysexCounter::Create(in.Byte() % 3 * 8, TSysexMsg(bytes, sizeof bytes));
    const int operation = 1 + in.Byte() % 4;
    const int32_t index = int32_t(in.Byte() % 5) - 1;
    return DoPartSysexEdit(song, operation, index, *event, part, trackNr);
}

TScoreData *FirstLayout(TTapeSong &song) { return ArrangeListOf(song)->LayoutAt(0); }

std::unique_ptr<TUndoBasisObject> MarkedMove(TTapeSong &song, TInput &in, int trackNr, int partIndex, TPart &part)
{
    TMarkedList marks;
    const int count = 1 + in.Byte() % 3;
    for (int i = 0; i < count && part.Notes->Count() > 0; ++i) {
        const TMidiCounter &entry = *part.Notes->Items(in.Byte() % part.Notes->Count());
        for (const TMidiMsg &m : entry.Messages) {
            if (m.EventKind() != 0x90 ||
                marks.FindNoteMarkByKey(part.PartStart + entry.Tick, m.Data1, part.Notes.get()))
                continue;
            TSymbolMsgInfos info;
            info.Tick = part.PartStart + entry.Tick;
            info.Track = trackNr;
            info.PartIndex = partIndex;
            info.Length = 48;
            info.EventList = part.Notes.get();
            auto mark = std::make_unique<TMarkedNotenObj>(info);
            mark->Key = m.Data1;
            mark->KeyBefore = m.Data1;
            marks.Add(std::move(mark));
            break;
        }
    }
    TMarkedMoveRequest r;
    r.Layout = in.Byte() % Layouts;
    r.Mode = 1 + in.Byte() % 2;
    r.KeyChange = int32_t(in.Byte() % 9) - 4;
    r.TickChange = (int32_t(in.Byte() % 9) - 4) * 24;
    r.StaffChange = int32_t(in.Byte() % 3) - 1;
    r.VoiceChange = int32_t(in.Byte() % 3) - 1;
    r.RemoveFirst = in.Byte() & 1;
    auto step = TUndoBasisObject::CreateStep(acNotesInsert);
    DoMarkedNotesMove(song, *step, r, marks, *FirstLayout(song));
    return step;
}

std::unique_ptr<TUndoBasisObject> NoteAction(TTapeSong &song, TInput &in)
{
    int trackNr = 0, partIndex = 0;
    TPart *part = PickPart(song, in, trackNr, partIndex);
    const uint8_t key = uint8_t(58 + in.Byte() % 10);
    const int32_t tick = int32_t(in.Byte() % 16) * 24;
    switch (in.Byte() % 5) {
    case 0: {
        auto notes = std::make_unique<TNoteRecords>();
        notes->push_back(
            std::make_unique<TNoteMsg>(key, -1, nullptr, 0, 1 + in.Byte() % 200, tick, 0, in.Byte() & 0x7F));
        return DoPartNotesEdit(song, 1 + in.Byte() % 3, std::move(notes), part, trackNr);
    }
    case 1:
        if (!part)
            return nullptr;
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
        clip.Add(std::move(fresh));
        auto step = TUndoBasisObject::CreateStep(acLyricInsert);
        PasteClipLyrics(*step, song, trackNr, int32_t(in.Byte() % 4) - 1, part->PartStart + tick, clip, *part);
        return step;
    }
    }
}

std::unique_ptr<TUndoBasisObject> RunAction(TTapeSong &song, TInput &in)
{
    switch (in.Byte() % 8) {
    case 6: return NoteAction(song, in);
    case 7: return PartTextAction(song, in);
    case 0: return TextAction(song, in, true);
    case 1: return TextAction(song, in, false);
    case 2: {
        const int32_t a = in.Tick();
        return Wrap(DoLyricsDeleteRange(song, a, a + in.Tick()), acLyricDelete);
    }
    case 3: return MetaAction(song, in);
    case 4: return ControllerAction(song, in);
    default: return SysexAction(song, in);
    }
}

void Expect(const TSongSnapshot &wanted, TTapeSong &song, const char *when)
{
    const std::string diff = SnapshotDifference(wanted, SnapshotSong(song));
    if (diff.empty())
        return;
    std::fprintf(stderr, "%s:\n%s", when, diff.c_str());
    std::abort();
}

void RunAll(TTapeSong &song, const TUndoAppliers &appliers, int steps, bool undo)
{
    for (int i = 0; i < steps; ++i)
        RunUndoRedo(song, *song.Undo, undo, appliers, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TUndoAppliers appliers = [] {
        TUndoAppliers a;
        RegisterUndoAppliers(a);
        return a;
    }();
    TSongBuilder builder(96, 8);
    TConfigFile store("", ProgramSettingsVersion);
    BuildSong(builder, store);
    TTapeSong &song = builder.Song();
    song.Undo->MaxDepth = MaxActions + 1;
    const TSongSnapshot start = SnapshotSong(song);
    TInput in(data, size);
    int steps = 0;
    try {
        for (int n = 0; n < MaxActions && in.More(); ++n)
            if (auto step = RunAction(song, in)) {
                song.Undo->Push(std::move(step));
                ++steps;
            }
    } catch (const EQorError &) {
        // Refused input: what was done before stays comparable.
        return 0;
    }
    const TSongSnapshot after = SnapshotSong(song);
    RunAll(song, appliers, steps, true);
    Expect(start, song, "undo all");
    RunAll(song, appliers, steps, false);
    Expect(after, song, "redo all");
    RunAll(song, appliers, steps, true);
    Expect(start, song, "undo all again");
    return 0;
}
