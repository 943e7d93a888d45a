/*
 * Keeps the parts of a track: stretches of song time, each owning separate lists for notes,
 * controllers, graphics, system-exclusive messages, texts, meta events and lyrics. Ticks inside
 * those lists count from the start of the part, while PartStart and PartEnd are song ticks and
 * PartEnd is the last tick that still belongs to the part. Parts come from binary records of
 * several layouts or from the text form, and the tick searches need their lists sorted by tick.
 * TPartList asks its parts in order and turns what it finds back into song ticks. TPartClip
 * carries a copied range, which TPart::CopyRangeToClip fills and ScaleToResolution converts to
 * another tick resolution.
 */
#include "song/TPart.h"

#include "base/CheckedMath.h"
#include "base/FileFields.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "song/TNoteKeyIndex.h"
#include "song/TTickerResolution.h"
#include "base/SettingIds.h"

#include <algorithm>
#include <climits>

// The index of a name is the condition value that part records store as one byte, so the order
// belongs to the file format: inserting a name would change the meaning of existing files.
const std::array<const char *, 7> PartConditionNames = {
    "NormalPart", "HidePart", "EmptyPart", "NoPart", "SMFPart", "MainPart", "ChildPart"};
// Indexed by the stored beat style byte. Some names are the beginning of others, such as BS_4tel,
// BS_4tel3 and BS_4tel3S, which decides the search order in ParseBeatStyleText.
const std::array<const char *, 13> BeatStyleNames = {
    "BS_4tel",   "BS_8tel",   "BS_16tel",  "BS_32tel",   "BS_64tel",   "BS_2tel3", "BS_4tel3",
    "BS_8tel3",  "BS_16tel3", "BS_32tel3", "BS_4tel3S",  "BS_8tel3S",  "BS_None"};
// Here the index is a bit number and not a value: ParseTrackCondition sets bit i for the name at
// place i, so that several conditions can hold together.
const std::array<const char *, 6> TrackConditionNames = {
    "NTC_None", "NTC_Hide", "NTC_SoloHide", "NTC_BandHide", "NTC_DeleteTrack", "NTC_BoostTrack"};

namespace {

// The first entry with tick >= t of any tick-sorted list: its index, or -1.
template <typename L>
int FirstIndexFrom(const L &list, int32_t t)
{
    // Binary search: everything before lo lies below t, everything from hi on lies at or above it.
    // With ticks 0, 96, 192 and t = 100, mid 1 moves lo to 2, mid 2 moves hi to 2, and the result
    // is 2. When all ticks are below t, lo ends at Count and -1 is returned.
    int lo = 0;
    int hi = list.Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (list.Items(mid)->Tick < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < list.Count() ? lo : -1;
}

// Takes the last entry as the latest one, which holds only for a sorted list. An empty list gives
// 0, the same answer as a last entry at tick 0.
template <typename L>
int32_t LastTickOf(const L &list)
{
    return list.Count() == 0 ? 0 : list.Items(list.Count() - 1)->Tick;
}

// Falls back to the default kept in the setting itself while no ProgramSettings object exists, so
// copying also works without a settings store.
bool SettingFlag(const TBoolSetting &s)
{
    return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default;
}

// Without a ProgramSettings object, or as the default handed to it, the table has no entry marked.
TBoolArray256 SettingTable(int32_t id)
{
    TBoolArray256 none{};
    return ProgramSettings ? ProgramSettings->GetBoolArray(id, none) : none;
}

int32_t ScaleTick(int32_t tick, double factor)
{
    return RoundHalfEven(double(tick) * factor);
}

} // namespace

// ---------------------------------------------------------------- TPart

TPart::TPart(std::string name, int32_t partStart, int32_t partEnd, uint8_t condition, uint8_t beatStyle,
             int32_t taktNum, int32_t startTaktNr)
    : PartName(std::move(name))
    , PartStart(partStart)
    , PartEnd(partEnd)
    , TaktNum(taktNum)
    , StartTaktNr(startTaktNr)
    , BeatStyle(beatStyle)
    , Condition(condition)
    , Notes(std::make_unique<TNoteCounterColl>())
    , Ctrls(std::make_unique<TCtrlCounterColl>())
    , Grafics(std::make_unique<TGraficCollection>())
    , Sysex(std::make_unique<TSysexCounterColl>())
    , Strings(std::make_unique<TStrCounterColl>())
    , Meta(std::make_unique<TMetaStrCounterColl>())
    , Lyrics(std::make_unique<TStrCounterColl>())
{
}

TPart::~TPart() = default;

// The constructor makes all seven event lists, so their pointers are valid even in a part whose
// record carries only some of them. OldStrings is not among them; only the reader for old layouts
// fills it.
std::unique_ptr<TPart> TPart::Create(std::string name, int32_t partStart, int32_t partEnd, uint8_t condition,
                                     uint8_t beatStyle, int32_t taktNum, int32_t startTaktNr)
{
    return std::make_unique<TPart>(std::move(name), partStart, partEnd, condition, beatStyle, taktNum,
                                   startTaktNr);
}

// Makes a deep copy: the lists made by Create are replaced by copies of the source's lists, so
// that editing one part leaves the events of the other alone.
std::unique_ptr<TPart> TPart::CreateCopy(const TPart &src)
{
    auto p = Create(src.PartName, src.PartStart, src.PartEnd, src.Condition, src.BeatStyle, src.TaktNum,
                    src.StartTaktNr);
    p->MainTrackNr = src.MainTrackNr;
    p->nChilds = src.nChilds;
    p->MainPartNr = src.MainPartNr;
    p->Color = src.Color;
    p->DragOrigin = src.DragOrigin;
    // Copied as the raw field, because GetLoopEndBar may rewrite the value and so cannot be called
    // on a const source.
    p->FLoopEndBar = src.FLoopEndBar;
    p->Notes = TNoteCounterColl::CreateCopy(*src.Notes);
    p->Ctrls = TCtrlCounterColl::CreateCopy(*src.Ctrls);
    p->Grafics = TGraficCollection::CreateCopy(*src.Grafics);
    p->Sysex = TSysexCounterColl::CreateCopy(*src.Sysex);
    p->Strings = TStrCounterColl::CreateCopy(*src.Strings);
    p->Meta = TMetaStrCounterColl::CreateCopy(*src.Meta);
    p->Lyrics = TStrCounterColl::CreateCopy(*src.Lyrics);
    return p;
}

namespace {

// The fields every layout starts with, after the tag.
std::unique_ptr<TPart> ReadPartHead(TReader &reader, int slot5)
{
    reader.ReadWord(); // tag, chosen by the caller
    std::string name = ReadStringFieldFixed(reader, 31);
    const int version = reader.Format().Version;
    // Only layout 1 has two more bytes before the beat style and one more integer field after it.
    // Both are read past, otherwise every later field would be taken from the wrong position.
    if (slot5 == 1)
        reader.Skip(2);
    const uint8_t beatStyle = reader.ReadByte();
    if (slot5 == 1)
        ReadIntField(reader, version);
    const int32_t partStart = reader.ReadInt32();
    const int32_t partEnd = reader.ReadInt32();
    const int32_t loopEnd = reader.ReadInt32();
    const int32_t taktNum = ReadIntField(reader, version);
    const uint8_t doLoop = reader.ReadByte();
    const int32_t startTaktNr = ReadIntField(reader, version);
    const uint8_t condition = reader.ReadByte();
    // The checks come before the part is built, so a damaged record ends in EReadError and no part
    // with impossible values reaches the list. Beat style and condition also serve as indexes into
    // the name tables above.
    if (beatStyle > MaxBeatStyle)
        throw EReadError("part record: beat style " + std::to_string(beatStyle));
    if (condition > MaxPartCondition)
        throw EReadError("part record: condition " + std::to_string(condition));
    if (taktNum < 0 || startTaktNr < 0)
        throw EReadError("part record: negative bar numbers");
    auto p = TPart::Create(std::move(name), partStart, partEnd, condition, beatStyle, taktNum, startTaktNr);
    p->LoopEnd = loopEnd;
    p->DoLoop = doLoop;
    return p;
}

} // namespace

// These four fields close a current record and stand behind the event lists, so they can be read
// only after all of the lists. Their order has to match the end of WriteToStream.
void TPart::ReadLinkFields(TReader &reader)
{
    const int version = reader.Format().Version;
    MainTrackNr = ReadIntField(reader, version);
    nChilds = ReadIntField(reader, version);
    MainPartNr = ReadIntField(reader, version);
    Color = reader.ReadInt32();
}

std::unique_ptr<TPart> TPart::CreateFromReader(TReader &reader)
{
    // The 5 only tells the head reader that this is not layout 1, the one layout whose head
    // differs.
    auto p = ReadPartHead(reader, 5);
    p->Notes = TNoteCounterColl::CreateFromReader(reader);
    p->Ctrls = TCtrlCounterColl::CreateFromReader(reader);
    p->Grafics = TGraficCollection::CreateFromReader(reader);
    p->Sysex = TSysexCounterColl::CreateFromReader(reader);
    p->Meta = TMetaStrCounterColl::CreateFromReader(reader);
    p->Lyrics = TStrCounterColl::CreateFromReader(reader);
    p->ReadLinkFields(reader);
    return p;
}

// Reads layouts 1 to 4, which grew by adding lists at the end: 1 has notes only, 2 adds
// controllers, graphics and system-exclusive messages, 3 adds one text list, and 4 adds meta
// events and lyrics. Lists that a layout lacks stay empty as the constructor made them. Another
// number throws, since the length of such a record is unknown.
std::unique_ptr<TPart> TPart::CreateFromReaderOld(TReader &reader)
{
    const int slot5 = reader.Format().Slot(csPart);
    if (slot5 < 1 || slot5 > 4)
        throw EReadError("part record of unknown layout " + std::to_string(slot5));
    auto p = ReadPartHead(reader, slot5);
    p->Notes = TNoteCounterColl::CreateFromReader(reader);
    if (slot5 >= 2) {
        p->Ctrls = TCtrlCounterColl::CreateFromReader(reader);
        p->Grafics = TGraficCollection::CreateFromReader(reader);
        p->Sysex = TSysexCounterColl::CreateFromReader(reader);
    }
    // The single text list of layouts 3 and 4 goes into OldStrings and not into Strings, which
    // keeps it apart until it is converted.
    if (slot5 >= 3)
        p->OldStrings = TStrCounterColl::CreateFromReader(reader);
    if (slot5 == 4) {
        p->Meta = TMetaStrCounterColl::CreateFromReader(reader);
        p->Lyrics = TStrCounterColl::CreateFromReader(reader);
    }
    p->NormaliseOldNotes(slot5, reader.Format().Slot(csMidiMsg2));
    return p;
}

// Brings old note data into the present form in three steps whose order matters: clean status and
// flags, turn flags into attributes, then drop ticks left without messages.
void TPart::NormaliseOldNotes(int slot5, int slot7)
{
    // The flag byte counts only when both the part layout and the message layout are at least 2.
    // Otherwise it is cleared before the conversion below, so that stray bits do not turn into
    // attributes.
    const bool clearFlags = slot5 < 2 || slot7 < 2;
    for (TMidiCounter &c : *Notes)
        for (TMidiMsg &m : c.Messages) {
            // Only the two bare status bytes remain, with the channel bits zero. A message of any
            // kind other than note-on becomes a note-off.
            m.Status = m.EventKind() == 0x90 ? 0x90 : 0x80;
            if (clearFlags)
                m.Flags = 0;
        }
    if (slot7 < 3)
        Notes->ConvertFlagsToAttributes();
    Notes->RemoveEmptyTicks();
}

// The fields must go out in the order in which ReadPartHead, the lists and ReadLinkFields take
// them back, because the record has no field names or lengths to recover by.
void TPart::WriteToStream(TWriter &writer) const
{
    const int slot5 = writer.Format().Slot(csPart);
    writer.WriteWord(PartRecordTag);
    WriteStringFieldFixed(writer, PartName, 31);
    writer.WriteByte(BeatStyle);
    writer.WriteInt32(PartStart);
    writer.WriteInt32(PartEnd);
    writer.WriteInt32(LoopEnd);
    WriteIntField(writer, TaktNum);
    writer.WriteByte(DoLoop);
    WriteIntField(writer, StartTaktNr);
    writer.WriteByte(Condition);
    Notes->WriteToStream(writer);
    Ctrls->WriteToStream(writer);
    Grafics->WriteToStreamConverted(writer);
    Sysex->WriteToStream(writer);
    if (slot5 >= 5) {
        Meta->WriteToStream(writer);
        Lyrics->WriteToStream(writer);
        WriteIntField(writer, MainTrackNr);
        WriteIntField(writer, nChilds);
        WriteIntField(writer, MainPartNr);
        writer.WriteInt32(Color);
    } else {
        // The older layout of format-2 files: one text list, which the
        // song reader converts; the lyrics travel in the track record.
        TStrCounterColl none;
        none.WriteToStream(writer);
    }
}

// Called with the cursor on the opening line, which is stepped over unread, and returns with it
// behind the closing line. Fields missing in the text keep the values the part was created with.
// If the closing line never comes, reading stops at the end of the lines without an error.
void TPart::ReadText(const TTextLines &lines, std::size_t &cursor)
{
    ++cursor;
    while (cursor < lines.size()) {
        const std::string &line = lines[cursor];
        if (LineHas(line, "</PartData>")) {
            ++cursor;
            return;
        }
        if (LineHas(line, " PartName="))
            PartName = KeyText(line, " PartName=");
        else if (LineHas(line, " PartStart="))
            PartStart = KeyInt(line, " PartStart=");
        else if (LineHas(line, " PartEnd="))
            PartEnd = KeyInt(line, " PartEnd=");
        else if (LineHas(line, " TaktNum="))
            TaktNum = KeyInt(line, " TaktNum=");
        else if (LineHas(line, " LoopEnd="))
            LoopEnd = KeyInt(line, " LoopEnd=");
        else if (LineHas(line, " StartTaktNr="))
            StartTaktNr = KeyInt(line, " StartTaktNr=");
        else if (LineHas(line, " MainTrackNr="))
            MainTrackNr = KeyInt(line, " MainTrackNr=");
        else if (LineHas(line, " nChilds="))
            nChilds = KeyInt(line, " nChilds=");
        else if (LineHas(line, " MainPartNr="))
            MainPartNr = KeyInt(line, " MainPartNr=");
        else if (LineHas(line, " DoLoop="))
            DoLoop = KeyBool(line, " DoLoop=") ? 1 : 0;
        else if (LineHas(line, " BeatStyle="))
            BeatStyle = ParseBeatStyleText(line, "=");
        else if (LineHas(line, " Condition="))
            Condition = ParsePartCondition(line);
        else if (LineHas(line, " <NoteList>")) {
            // A nested list gets the cursor by reference and moves it itself. The continue passes
            // by the step at the end of the loop, which would otherwise swallow the line after the
            // list.
            Notes->ReadText(lines, cursor, "</NoteList>");
            continue;
        }
        else if (LineHas(line, " <CtrlList>")) {
            Ctrls->ReadText(lines, cursor, "</CtrlList>");
            continue;
        }
        else if (LineHas(line, " <GraficList>")) {
            Grafics->ReadText(lines, cursor, false, "</GraficList>");
            continue;
        }
        else if (LineHas(line, " <SysexList>")) {
            Sysex->ReadText(lines, cursor, "</SysexList>");
            continue;
        }
        else if (LineHas(line, " <MetaList>")) {
            Meta->ReadText(lines, cursor, "</MetaList>");
            continue;
        }
        else if (LineHas(line, " <LyricsList>")) {
            Lyrics->ReadText(lines, cursor, "</LyricsList>");
            continue;
        }
        // Reached after a single-line field and also after a line that no branch knows, so unknown
        // keys are skipped.
        ++cursor;
    }
}

// Corrects the stored bar while reading it, which is why the method is not const. With StartTaktNr
// 4 and TaktNum 8 the limit is 13: a stored 13 is kept, while 20 or the unset value -1 becomes 5,
// and that new value is also stored.
int32_t TPart::GetLoopEndBar()
{
    const int64_t limit = int64_t(StartTaktNr) + TaktNum + 1;
    if (FLoopEndBar == -1 || FLoopEndBar > limit)
        FLoopEndBar = CheckedAdd(StartTaktNr, 1);
    return FLoopEndBar;
}

// Sets the cursor to the first event at or after a song tick and gives each of four lists its own
// index and song tick. Call it before NextEvent, which relies on these fields. When the part ends
// before the tick, it returns false and leaves the cursor untouched.
bool TPart::FirstEventFrom(int32_t tick, TPartCursor &cursor) const
{
    if (PartEnd < tick)
        return false;
    // A tick before the part is clamped to 0, so the search begins with the first entry instead of
    // a negative position.
    const int32_t t = tick < PartStart ? 0 : tick - PartStart;
    auto fill = [&](int k, int index, int32_t listTick) {
        // A list with nothing left gets NoTick, which must be larger than any real tick: the
        // minimum below then ignores that list, and NextTick equals NoTick only when all four are
        // used up.
        cursor.Index[k] = index < 0 ? 0 : index;
        cursor.Tick[k] = index < 0 ? NoTick : CheckedAdd(PartStart, listTick);
    };
    int i = FirstIndexFrom(*Notes, t);
    fill(0, i, i < 0 ? 0 : Notes->Items(i)->Tick);
    i = FirstIndexFrom(*Ctrls, t);
    fill(1, i, i < 0 ? 0 : Ctrls->Items(i)->Tick);
    i = FirstIndexFrom(*Sysex, t);
    fill(2, i, i < 0 ? 0 : Sysex->Items(i)->Tick);
    i = FirstIndexFrom(*Meta, t);
    fill(3, i, i < 0 ? 0 : Meta->Items(i)->Tick);
    cursor.NextTick = *std::min_element(cursor.Tick.begin(), cursor.Tick.end());
    return cursor.NextTick < NoTick;
}

// Moves past one event at NextTick and finds the new minimum. Lists with events at the same tick
// take turns in the order notes, controllers, system-exclusive, meta.
bool TPart::NextEvent(TPartCursor &cursor) const
{
    auto listTick = [&](int k, int index, int32_t &tick) {
        switch (k) {
        case 0:
            if (index >= Notes->Count())
                return false;
            tick = Notes->Items(index)->Tick;
            return true;
        case 1:
            if (index >= Ctrls->Count())
                return false;
            tick = Ctrls->Items(index)->Tick;
            return true;
        case 2:
            if (index >= Sysex->Count())
                return false;
            tick = Sysex->Items(index)->Tick;
            return true;
        default:
            if (index >= Meta->Count())
                return false;
            tick = Meta->Items(index)->Tick;
            return true;
        }
    };
    for (int k = 0; k < 4; ++k) {
        // The second test matters once all lists are finished: NextTick is then NoTick too, and
        // without it a finished list would be stepped again.
        if (cursor.Tick[k] != cursor.NextTick || cursor.Tick[k] == NoTick)
            continue;
        const int index = ++cursor.Index[k];
        int32_t t = 0;
        // Entries beyond the last tick of the part are not delivered; the first one found ends its
        // list. The comparison is made in 64 bits so that the difference cannot overflow.
        if (listTick(k, index, t) && int64_t(t) <= int64_t(PartEnd) - PartStart)
            cursor.Tick[k] = CheckedAdd(PartStart, t);
        else
            cursor.Tick[k] = NoTick;
        // One list per call. If notes and controllers both stand at 480, the first call advances
        // the notes and NextTick stays 480, and the second advances the controllers. Without the
        // break the caller would miss the second event.
        break;
    }
    cursor.NextTick = *std::min_element(cursor.Tick.begin(), cursor.Tick.end());
    return cursor.NextTick < NoTick;
}

// Turns the largest list tick into a song tick. A part without events yields PartStart, just like
// one whose last event is at relative tick 0.
int32_t TPart::LastEventTick() const
{
    const int32_t last = std::max({LastTickOf(*Notes), LastTickOf(*Ctrls), LastTickOf(*Grafics),
                                   LastTickOf(*Sysex), LastTickOf(*Strings)});
    return CheckedAdd(PartStart, last);
}

// Finds the notes that sound across a cut position, at most one for each key. The tick counts from
// the start of the part, unlike in MarkUsedControllers or IsRangeEmpty, which take song ticks.
int TPart::CollectNotesHeldAcross(int32_t tick, std::vector<std::unique_ptr<TNoteMsg>> &notes)
{
    notes.clear();
    // Three searches for each of the 128 keys: over the list, a key missing
    // after the tick would walk to its end each time.
    TNoteKeyIndex keys(*Notes);
    for (int key = 0; key < 128; ++key) {
        int32_t offTick = 0;
        TMidiMsg *off = nullptr;
        // The first note-off of the key at or after tick - 1.
        if (keys.FindMsgFrom(0x80, key, tick - 1, offTick, &off) != 1)
            continue;
        int32_t onTick = 0;
        TMidiMsg *on = nullptr;
        // In MIDI a note-on with velocity 0 means a note-off, so it does not count as the
        // beginning of a note.
        if (keys.FindMsgBackFrom(0x90, key, offTick, onTick, &on) != 1 || on->Data2 == 0)
            continue;
        // Overlapping notes of the key, whose note-on meets another
        // note-off first, stay uncut: a note is taken out by that pairing,
        // and cutting this one would drop the other's note-off.
        int32_t firstOffTick = 0;
        TMidiMsg *firstOff = nullptr;
        if (keys.FindMsgFrom(0x80, key, onTick + 1, firstOffTick, &firstOff) != 1 || firstOffTick != offTick)
            continue;
        // The note must begin before the cut and end at it or later. With tick 100, a note from 40
        // to 160 is collected with length 120, while one that begins at 100 is not cut and stays
        // out.
        if (onTick < tick && offTick >= tick)
            notes.push_back(std::make_unique<TNoteMsg>(uint8_t(key), -1, on->Attributes.get(), on->Flags,
                                                       offTick - onTick, onTick, off->Data2, on->Data2));
    }
    return int(notes.size());
}

// Collects notes lying wholly inside the range, in list ticks and with both ends included. A start
// needs no upper check: a note that begins after the range also ends after it and fails the test
// on its note-off.
int TPart::CollectNotesWithin(int32_t from, int32_t to, std::vector<std::unique_ptr<TNoteMsg>> &notes)
{
    notes.clear();
    for (int i = 0; i < Notes->Count(); ++i) {
        TMidiCounter *c = Notes->Items(i);
        if (c->Tick < from)
            continue;
        for (TMidiMsg &m : c->Messages) {
            if (m.EventKind() != 0x90)
                continue;
            int32_t offTick = 0;
            TMidiMsg *off = nullptr;
            // The search begins one tick after the note-on, so a note-off at the same tick belongs
            // to an earlier note. Notes without a note-off are left out. For a range of 0 to 96, a
            // note from 0 to 96 is taken and one from 48 to 97 is not.
            if (Notes->FindMsgFrom(0x80, m.Data1, c->Tick + 1, offTick, &off) != 1 || offTick > to)
                continue;
            notes.push_back(std::make_unique<TNoteMsg>(m.Data1, -1, m.Attributes.get(), m.Flags,
                                                       offTick - c->Tick, c->Tick, off->Data2, m.Data2));
        }
    }
    return int(notes.size());
}

// Works in list ticks and includes the end tick, unlike the methods built on CollectRefs, which
// stop before it.
int TPart::CollectControllersWithin(int32_t from, int32_t to, std::vector<TCtrlMsg> &ctrls) const
{
    ctrls.clear();
    for (const TMidiCounter &c : *Ctrls)
        if (c.Tick >= from && c.Tick <= to)
            for (const TMidiMsg &m : c.Messages)
                ctrls.emplace_back(m.Status, uint8_t(0), c.Tick, m.Data2, m.Data1, m.Data2, m.Data1);
    return int(ctrls.size());
}

namespace {
// Collects entries with from <= Tick < to, so neighbouring ranges share no entry. The pointers
// still belong to the list and must not be used after their entries are removed or freed.
template <typename L, typename E>
int CollectRefs(const L &list, int32_t from, int32_t to, std::vector<E *> &out)
{
    out.clear();
    for (const auto &e : list)
        if (e->Tick >= from && e->Tick < to)
            out.push_back(e.get());
    return int(out.size());
}
} // namespace

int TPart::CollectSysexInRange(int32_t from, int32_t to, std::vector<TSysexCounter *> &events) const
{
    return CollectRefs(*Sysex, from, to, events);
}

int TPart::CollectGraficsInRange(int32_t from, int32_t to, std::vector<TGraficCharCounter *> &events) const
{
    return CollectRefs(*Grafics, from, to, events);
}

int TPart::CollectStringsInRange(int32_t from, int32_t to, std::vector<TStrCounter *> &events) const
{
    return CollectRefs(*Strings, from, to, events);
}

// Like the other range collectors, with a filter on the verse; verse 0 stands for all verses.
int TPart::CollectLyricsInRange(int32_t from, int32_t to, int32_t verse, std::vector<TStrCounter *> &events) const
{
    events.clear();
    for (const auto &e : *Lyrics)
        if (e->Tick >= from && e->Tick < to && (verse == 0 || e->Verse == verse))
            events.push_back(e.get());
    return int(events.size());
}

// Takes song ticks and subtracts PartStart in 64 bits, so that extreme range limits cannot
// overflow. The table is indexed by the status of the message and is cleared first, so results of
// several parts do not add up in it.
void TPart::MarkUsedControllers(std::array<bool, 256> &table, int32_t from, int32_t to) const
{
    table.fill(false);
    const int64_t f = int64_t(from) - PartStart;
    const int64_t t = int64_t(to) - PartStart;
    for (const TMidiCounter &c : *Ctrls)
        if (c.Tick >= f && c.Tick < t)
            for (const TMidiMsg &m : c.Messages)
                table[m.Status] = true;
}

// Mode 1 counts different keys and marks them in the table; mode 2 finds the largest number of
// note-ons at one tick and leaves the table cleared. With keys 60, 64, 67 at one tick and 60, 65
// at the next, mode 1 gives 4 and mode 2 gives 3. Other modes give 0.
int TPart::NoteRangeStatistics(int mode, std::array<bool, 128> &table, int32_t from, int32_t to) const
{
    table.fill(false);
    if (Notes->Empty() || (mode != 1 && mode != 2))
        return 0;
    const int64_t f = int64_t(from) - PartStart;
    const int64_t t = int64_t(to) - PartStart;
    int result = 0;
    for (const TMidiCounter &c : *Notes) {
        if (c.Tick < f || c.Tick >= t)
            continue;
        int ons = 0;
        for (const TMidiMsg &m : c.Messages) {
            // Note-offs count as well, so a key whose note began before the range is still marked.
            // The mask keeps the index inside the 128 entries.
            if (mode == 1 && !table[m.Data1 & 0x7F]) {
                table[m.Data1 & 0x7F] = true;
                ++result;
            }
            if (m.EventKind() == 0x90)
                ++ons;
        }
        if (mode == 2)
            result = std::max(result, ons);
    }
    return result;
}

// For a part without notes it returns false with 127 and 0, a range whose lower end lies above its
// upper end. Note-ons and note-offs both widen the range.
bool TPart::GetKeyRange(int &lowest, int &highest) const
{
    lowest = 127;
    highest = 0;
    if (Notes->Empty())
        return false;
    for (const TMidiCounter &c : *Notes)
        for (const TMidiMsg &m : c.Messages) {
            lowest = std::min<int>(lowest, m.Data1);
            highest = std::max<int>(highest, m.Data1);
        }
    return true;
}

// Looks at each tick by itself, in list ticks: the answer is false as soon as one tick holds a
// note-off together with any other message. A range without messages gives true.
bool TPart::RangeHasNoMixedNoteOffs(int32_t from, int32_t to) const
{
    for (const TMidiCounter &c : *Notes) {
        if (c.Tick < from || c.Tick >= to)
            continue;
        bool offs = false;
        bool others = false;
        for (const TMidiMsg &m : c.Messages)
            (m.EventKind() == 0x80 ? offs : others) = true;
        if (offs && others)
            return false;
    }
    return true;
}

// Ticks that remain in a list without messages count as empty. Apart from notes and, on request,
// controllers, no other list is looked at.
bool TPart::IsRangeEmpty(int32_t from, int32_t to, bool withControllers) const
{
    const int64_t f = int64_t(from) - PartStart;
    const int64_t t = int64_t(to) - PartStart;
    for (const TMidiCounter &c : *Notes)
        if (c.Tick >= f && c.Tick < t && !c.Messages.Empty())
            return false;
    if (withControllers)
        for (const TMidiCounter &c : *Ctrls)
            if (c.Tick >= f && c.Tick < t && !c.Messages.Empty())
                return false;
    return true;
}

// Tests whether count copies of a clip fit at an offset from the start of the part, and unless
// told otherwise also whether events already behind that place could move back by the same span.
bool TPart::ClipFitsAtOffset(int32_t offset, int32_t length, int32_t count, bool noEventCheck) const
{
    // For a part from 0 to 1919 with offset 960, length 480 and count 2, the span is 960 and the
    // last tick used is 1919, so it fits. The -1 is needed because PartEnd is itself inside the
    // part.
    const int64_t span = int64_t(count) * length;
    if (int64_t(PartEnd) < int64_t(PartStart) + offset + span - 1)
        return false;
    if (noEventCheck)
        return true;
    const int32_t lasts[] = {LastTickOf(*Notes), LastTickOf(*Ctrls),  LastTickOf(*Grafics), LastTickOf(*Sysex),
                             LastTickOf(*Strings), LastTickOf(*Meta), LastTickOf(*Lyrics)};
    // Only a list whose last event lies behind the offset would be pushed. In the example above an
    // event at 1000 would land at 1960, beyond 1919, so the clip is refused.
    for (int32_t last : lasts)
        if (last > offset && int64_t(PartEnd) < int64_t(PartStart) + last + span)
            return false;
    return true;
}

// Takes the range in song ticks and converts it to list ticks once for all the lists. The user's
// copy settings decide on notes, controller statuses, system-exclusive messages and lyrics, while
// graphics and meta events are copied regardless.
void TPart::CopyRangeToClip(int32_t from, int32_t length, bool keyFilter, TPartClip &clip) const
{
    clip.Clear();
    const int32_t to = CheckedAdd(from, length);
    const int32_t f = CheckedSub(from, PartStart);
    const int32_t t = CheckedSub(to, PartStart);
    if (SettingFlag(Setting::PartCopyNotes)) {
        if (keyFilter) {
            const TBoolArray256 marked = SettingTable(Setting::PartCopyKeyTable);
            std::array<uint8_t, 256> keys{};
            for (std::size_t i = 0; i < keys.size(); ++i)
                keys[i] = marked[i] ? 1 : 0;
            Notes->CopyNotesByKeyTo(f, t, keys, *clip.Notes);
        } else {
            Notes->CopyNotesRangeTo(f, t, *clip.Notes);
        }
    }
    // Controllers are chosen by status byte through a table and not by a single switch. If nothing
    // is marked there, no controller is selected.
    const TBoolArray256 statuses = SettingTable(Setting::PartCopyStatusTable);
    std::array<uint8_t, 256> table{};
    for (std::size_t i = 0; i < 256; ++i)
        table[i] = statuses[i] ? 1 : 0;
    Ctrls->CopyRangeByStatusTo(f, t, table, *clip.Ctrls);
    if (SettingFlag(Setting::PartCopySysex)) {
        CopySysexRangeTo(*Sysex, f, t, *clip.Sysex);
    }
    if (SettingFlag(Setting::PartCopyLyrics)) {
        CopyTextRangeTo(*Lyrics, f, t, 0, *clip.Lyrics);
    }
    CopyGraficRange(*Grafics, f, t, *clip.Grafics);
    CopyMetaRangeTo(*Meta, f, t, *clip.Meta);
    // Set last, because it depends on what arrived: a range that yielded no events gives length 0,
    // which marks the clip as having nothing to paste.
    clip.Length = clip.CountEvents() > 0 ? length : 0;
}

void TPart::CopyRangeFromPart(int32_t start, int32_t step, const TPart &source)
{
    Notes->PasteRepeated(start, step, *source.Notes, 1);
    Ctrls->PasteRepeated(start, step, *source.Ctrls, 1);
    Grafics->PasteRepeated(start, step, *source.Grafics, 1);
    Sysex->PasteRepeated(start, step, *source.Sysex, 1);
    Strings->PasteRepeated(start, step, *source.Strings, 1);
    Meta->PasteRepeated(start, step, *source.Meta, 1);
    Lyrics->PasteRepeated(start, step, *source.Lyrics, 1);
    // Pasting can leave note-ons and note-offs that no longer match, so the pairs are repaired
    // afterwards, with a limit one shortest note before the end of the part. The limit is computed
    // in 64 bits and clamped before the cast.
    const int64_t end = int64_t(PartEnd) - PartStart - TickerResolution().MinNoteTicks;
    Notes->RepairNotePairs(0, 0, int32_t(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX)));
}

// The binary search requires EarlyNoteOffs to be sorted by tick and then by key; code that fills
// it must keep that order.
bool TPart::HasEarlyNoteOff(int32_t tick, uint8_t key) const
{
    return std::binary_search(EarlyNoteOffs.begin(), EarlyNoteOffs.end(), std::make_pair(tick, key));
}

// Returns the count that the note list reports through lost. TPartList::ScaleTicks adds these up
// over its parts.
int TPart::ScaleTicks(double factor)
{
    int lost = 0;
    const int32_t start = ScaleTick(PartStart, factor);
    // The tick after the part is scaled and 1 taken off again, so that parts touching each other
    // still touch. With factor 4 a part from 0 to 383 ends at 1535, right before a neighbour moved
    // from 384 to 1536; scaling 383 directly would give 1532 and leave a gap.
    const int32_t end = CheckedSub(ScaleTick(CheckedAdd(PartEnd, 1), factor), 1);
    PartStart = start;
    PartEnd = end;
    LoopEnd = ScaleTick(LoopEnd, factor);
    Notes->ScaleTicks(factor, lost);
    Ctrls->ScaleAllTicks(factor);
    Grafics->ScaleTicks(factor);
    Sysex->ScaleTicks(factor);
    Strings->ScaleTicks(factor);
    Meta->ScaleTicks(factor);
    Lyrics->ScaleTicks(factor);
    return lost;
}

// ---------------------------------------------------------------- TPartList

std::unique_ptr<TPartList> TPartList::CreateCopy(const TPartList &src)
{
    auto l = std::make_unique<TPartList>();
    for (const auto &p : src)
        l->Add(TPart::CreateCopy(*p));
    return l;
}

std::unique_ptr<TPartList> TPartList::CreateFromReader(TReader &reader)
{
    auto l = std::make_unique<TPartList>();
    // The base class reads only the list header here and leaves the number of parts in
    // StreamCount; the records themselves follow in the loop below.
    l->TQorList<TPart>::CreateFromReader(reader);
    const int count = l->StreamCount;
    // A part record takes far more than one byte; a count beyond the rest
    // of the stream is a damaged header.
    if (count < 0 || std::size_t(count) > reader.Remaining())
        throw EReadError("part list: count beyond the end of the stream");
    // The format of the stream decides the layout for the whole list at once, not record by
    // record.
    const bool current = reader.Format().Slot(csPart) > 4;
    for (int i = 0; i < count; ++i)
        l->Add(current ? TPart::CreateFromReader(reader) : TPart::CreateFromReaderOld(reader));
    return l;
}

void TPartList::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &p : *this)
        p->WriteToStream(writer);
}

void TPartList::ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endText)
{
    ++cursor;
    while (cursor < lines.size()) {
        if (LineHas(lines[cursor], endText)) {
            ++cursor;
            return;
        }
        if (LineHas(lines[cursor], "<PartData>")) {
            // Starting values for fields the text may omit: one bar from tick 0, beat style 2
            // (BS_16tel) and a last tick one below a whole note, because PartEnd is included in
            // the part. ReadText then leaves the cursor behind the closing line, hence the
            // continue.
            auto p = TPart::Create("", 0, TickerResolution().Whole - 1, 0, 2, 1, 0);
            p->ReadText(lines, cursor);
            Add(std::move(p));
            continue;
        }
        ++cursor;
    }
}

int TPartList::ScaleTicks(double factor)
{
    int lost = 0;
    for (const auto &p : *this)
        lost += p->ScaleTicks(factor);
    return lost;
}

void TPartList::RemoveNoteAttributesOfPart(int32_t layoutPart)
{
    for (const auto &p : *this)
        RemoveMsgAttributesOfPart(*p->Notes, layoutPart);
}

void TPartList::RenumberNoteAttributesPart(int32_t from, int32_t to)
{
    for (const auto &p : *this)
        RenumberMsgAttributesPart(*p->Notes, from, to);
}

void TPartList::ShiftNoteAttributesPart(int32_t offset)
{
    for (const auto &p : *this)
        ShiftMsgAttributesPart(*p->Notes, offset);
}

void TPartList::CopyNoteAttributesToPart(int32_t from, int32_t to)
{
    for (const auto &p : *this)
        ApplyToMsgAttributes(*p->Notes, [&](TAttributeList &a) { a.CopyPartAttributes(from, to); });
}

void TPartList::ResolveAllSlurTargets()
{
    for (const auto &p : *this)
        p->Notes->ResolveSlurTargets();
}

// The tick is both input and result, in song time, and changes only on success. The first part
// with a match wins, so the parts must be in order of time. On failure msg and part are null.
bool TPartList::NextNoteOnFrom(int32_t &tick, TMidiMsg **msg, TPart **part) const
{
    for (const auto &p : *this) {
        if (p->PartEnd <= tick)
            continue;
        int32_t t = 0;
        if (p->Notes->FindMsgForward(0x90, -1, -1, CheckedSub(CheckedSub(tick, 1), p->PartStart), t, msg) == 1) {
            tick = CheckedAdd(t, p->PartStart);
            *part = p.get();
            return true;
        }
    }
    *msg = nullptr;
    *part = nullptr;
    return false;
}

namespace {
// Shared search for the methods below; listOf picks the list to be searched in each part. The
// index found counts within the list of one part, and the part itself is not reported.
template <typename L>
bool NextEntryFrom(const TPartList &parts, int32_t &tick, int &index, L *(*listOf)(const TPart &))
{
    for (const auto &p : parts) {
        if (p->PartEnd <= tick)
            continue;
        const int32_t t = tick < p->PartStart ? 0 : tick - p->PartStart;
        const L &list = *listOf(*p);
        const int i = FirstIndexFrom(list, t);
        if (i >= 0) {
            tick = CheckedAdd(p->PartStart, list.Items(i)->Tick);
            index = i;
            return true;
        }
    }
    // Unlike NextNoteOnFrom, a failed search overwrites the tick, so a caller that still needs the
    // old value has to keep it.
    tick = NoTick;
    index = NoTick;
    return false;
}
} // namespace

bool TPartList::NextNoteFrom(int32_t &tick, int &index) const
{
    // The list type is named explicitly because the compiler cannot deduce it from a lambda; once
    // it is known, the lambda converts to the function pointer.
    return NextEntryFrom<TNoteCounterColl>(*this, tick, index, [](const TPart &p) { return p.Notes.get(); });
}

bool TPartList::NextControllerFrom(int32_t &tick, int &index) const
{
    return NextEntryFrom<TCtrlCounterColl>(*this, tick, index, [](const TPart &p) { return p.Ctrls.get(); });
}

bool TPartList::NextSysexFrom(int32_t &tick, int &index) const
{
    return NextEntryFrom<TSysexCounterColl>(*this, tick, index, [](const TPart &p) { return p.Sysex.get(); });
}

// Mirror image of NextNoteOnFrom: parts are tried from the last to the first, and those that begin
// at or after the tick are passed over.
bool TPartList::PrevNoteOnBefore(int32_t &tick, TMidiMsg **msg, TPart **part) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        TPart *p = Items(i);
        if (p->PartStart >= tick)
            continue;
        int32_t t = 0;
        if (p->Notes->FindMsgBackward(0x90, -1, -1, CheckedSub(CheckedSub(tick, 1), p->PartStart), t, msg) == 1) {
            tick = CheckedAdd(t, p->PartStart);
            *part = p;
            return true;
        }
    }
    *msg = nullptr;
    *part = nullptr;
    return false;
}

// Both bounds belong to the part. The loop does not stop at a match, so where parts overlap the
// last one in the list is returned.
bool TPartList::PartContainingTick(int32_t tick, TPart **part) const
{
    *part = nullptr;
    for (const auto &p : *this)
        if (p->PartStart <= tick && tick <= p->PartEnd)
            *part = p.get();
    return *part != nullptr;
}

int TPartList::IndexOfPartStart(int32_t tick) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->PartStart == tick)
            return i;
    return -1;
}

// Checks that parts inside the range begin and end on bar lines counted from the start of the
// range, not from the start of the song. A bar length of 0 or less gives false before it could be
// used as a divisor.
bool TPartList::PartBoundsOnBarGrid(int32_t from, int32_t length, int32_t barTicks) const
{
    if (barTicks <= 0)
        return false;
    const int64_t to = int64_t(from) + length;
    for (const auto &p : *this) {
        // Bounds that lie outside the range are not tested. With from 0, length 1920 and bars of
        // 480, a part from 480 to 959 passes, since 959 + 1 is 960; one ending at 1000 fails,
        // since 1001 is no multiple of 480.
        if (!(p->PartStart <= to && from < p->PartEnd))
            continue;
        if (p->PartStart > from && (int64_t(p->PartStart) - from) % barTicks != 0)
            return false;
        // PartEnd is the part's last tick: the bar line it ends on is the
        // tick after it.
        const int64_t after = int64_t(p->PartEnd) + 1;
        if (after < to && (after - from) % barTicks != 0)
            return false;
    }
    return true;
}

int32_t TPartList::LastPartEndBar() const
{
    return Empty() ? 0 : CheckedAdd(Last()->StartTaktNr, Last()->TaktNum);
}

// The result tells whether the part is in the list, not whether another follows: for the last part
// it is true with next null.
bool TPartList::NextPart(const TPart *part, TPart **next) const
{
    *next = nullptr;
    const int i = IndexOf(part);
    if (i < 0)
        return false;
    if (i + 1 < Count())
        *next = Items(i + 1);
    return true;
}

bool TPartList::FindProgramBefore(int32_t tick, TProgramInForce &found) const
{
    found = {};
    // Each part's controller list counts from its own start: the search in
    // it gets the tick relative to that start, and parts that begin after
    // the tick are passed over.
    for (int i = Count() - 1; i >= 0; --i) {
        const TPart *p = Items(i);
        if (p->PartStart > tick)
            continue;
        const TBankAndProgram r = FindBankAndProgramAt(*p->Ctrls, CheckedSub(tick, p->PartStart));
        // Bank and program are taken from the same part. A later part that has bank messages but
        // no program is passed over, and its bank is not joined to a program from an earlier one.
        if (!r.Program)
            continue;
        found.Program = r.Program;
        found.ProgramTick = r.ProgramTick + p->PartStart;
        found.Msb = r.Msb;
        // A bank tick is moved into song time only when the message exists; otherwise it is -1,
        // since adding PartStart would make it look like a real position.
        found.MsbTick = r.Msb ? r.MsbTick + p->PartStart : -1;
        found.Lsb = r.Lsb;
        found.LsbTick = r.Lsb ? r.LsbTick + p->PartStart : -1;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- TPartClip

TPartClip::TPartClip(int)
    : Notes(std::make_unique<TNoteCounterColl>())
    , Ctrls(std::make_unique<TCtrlCounterColl>())
    , Sysex(std::make_unique<TSysexCounterColl>())
    , Grafics(std::make_unique<TGraficCollection>())
    , Lyrics(std::make_unique<TStrCounterColl>())
    , Meta(std::make_unique<TMetaStrCounterColl>())
    , Instrument(std::make_unique<TInstrDef>(OutputDeviceName, "Piano", "acoustic Grand Piano"))
    , Resolution(TickerResolution().Quarter)
{
}

TPartClip::~TPartClip() = default;

// Empties the lists and resets the length, track type and condition. Instrument and Resolution
// keep their values.
void TPartClip::Clear()
{
    Notes->FreeItems();
    Ctrls->FreeItems();
    Sysex->FreeItems();
    Grafics->FreeItems();
    Lyrics->FreeItems();
    Meta->FreeItems();
    Length = 0;
    TrackType = 0;
    Condition = NTC_None;
}

void TPartClip::ScaleToResolution(int32_t resolution)
{
    // Checked before any list is touched, so a refused call leaves the clip unchanged and the
    // division below never meets zero.
    if (Resolution <= 0 || resolution <= 0)
        throw ERangeError("clip resolution must be above 0");
    const double factor = double(resolution) / Resolution;
    Notes->ScaleAllTicks(factor);
    Ctrls->ScaleAllTicks(factor);
    Sysex->ScaleTicks(factor);
    Grafics->ScaleTicks(factor);
    Lyrics->ScaleTicks(factor);
    Meta->ScaleTicks(factor);
    Length = RoundHalfEven(double(Length) * factor);
    // Set last, because the factor is computed from the old value. From 96 to 480 the factor is 5
    // and a length of 384 becomes 1920; a second call with 480 then has factor 1.
    Resolution = resolution;
}

// Returns the size of the first list that is not empty, not a total. It serves as a test against
// 0, which is how CopyRangeToClip uses it.
int TPartClip::CountEvents() const
{
    // A clip of system-exclusive messages alone is a clip too: counting
    // them keeps its length, so that it can be pasted.
    for (int n : {Notes->Count(), Ctrls->Count(), Grafics->Count(), Lyrics->Count(), Meta->Count(),
                  Sysex->Count()})
        if (n > 0)
            return n;
    return 0;
}

// The end bar is start plus number of bars: a part with StartTaktNr 4 and TaktNum 8 gives 4 and
// 12. When the part is not selected, both outputs keep their old values.
bool TSelectedPartList::GetPartBarRange(const TPart *part, int32_t &firstBar, int32_t &endBar) const
{
    for (const auto &e : *this)
        if (e->Part == part) {
            firstBar = part->StartTaktNr;
            endBar = CheckedAdd(part->StartTaktNr, part->TaktNum);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- names

uint8_t ParsePartCondition(std::string_view text)
{
    // Condition 0 is not searched for: it is the answer for its own name as well as for text that
    // holds no known name.
    for (int c = MaxPartCondition; c >= 1; --c)
        if (text.find(PartConditionNames[std::size_t(c)]) != std::string_view::npos)
            return uint8_t(c);
    return 0;
}

// Collects every name found in the text, so order and separators do not matter. NTC_Hide and
// NTC_BandHide together set bits 1 and 3, which gives 10.
uint8_t ParseTrackCondition(std::string_view text)
{
    uint8_t set = 0;
    for (std::size_t i = 0; i < TrackConditionNames.size(); ++i)
        if (text.find(TrackConditionNames[i]) != std::string_view::npos)
            set |= uint8_t(1u << i);
    return set;
}

uint8_t ParseBeatStyleText(std::string_view text, std::string_view key)
{
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos)
        return 1;
    const std::string_view rest = text.substr(at + key.size());
    // Searched from the highest style down, so that longer names are met before the names they
    // begin with. BS_4tel3S is found as 10; an upward search would stop at BS_4tel and return 0.
    for (int s = MaxBeatStyle; s >= 0; --s)
        if (rest.find(BeatStyleNames[std::size_t(s)]) != std::string_view::npos)
            return uint8_t(s);
    // Style 1, BS_8tel, is the answer for an unknown name as well as for a missing key.
    return 1;
}

uint8_t ParseBeatStyleValue(std::string_view line, std::string_view key)
{
    return uint8_t(KeyRanged(line, key, 0, MaxBeatStyle));
}
