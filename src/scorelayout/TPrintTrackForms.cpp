// The file forms of print tracks: the current binary form, the old one of
// format 1-3 layouts, and the text form.

#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "scorelayout/LayoutTextKeys.h"
#include "scorelayout/PrintFileFormat.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TMainAttribut.h"
#include "song/TTrackHeader.h"

#include <array>
#include <string>
#include <utility>

using namespace printformat;

namespace {

// Turns print tracks, the staves of a layout, into binary records and back, and reads them from
// the older binary records and from text. A list reads its header first and then as many tracks as
// that announces, while the text form adds tracks until an end tag. Binary fields have no names,
// so the current reader and writer must keep the same order. Values the records lack, such as the
// staff height, are derived or set after reading, and the tables are checked by SanitizeTables on
// each reading path.
constexpr std::size_t OldMapBlockSize = 256;
// Passed over in version 0 records, at the place where later versions hold the title and the tab
// table.
constexpr std::size_t OldVersion0Skip = 48;
constexpr int OldTitleSize = 31;
// How far above yNext the text row is put when an old record places it beyond yNext.
constexpr int32_t OldYTextGap = 40;

// These three kinds share one map record. Reader and writer both ask here, so a kind added to the
// test changes the file form on both sides at once.
bool HasNoteMapForm(uint8_t mapTyp)
{
    return mapTyp == mtNoteMap || mapTyp == mtNoteMap3 || mapTyp == mtNoteMap4;
}

// The table is stored as raw bytes without a length, so its size is fixed by TTabArray; changing
// that type changes the file form.
TTabArray ReadTabArray(TReader &reader)
{
    TTabArray t{};
    reader.ReadRaw(t.data(), t.size());
    return t;
}

} // namespace

std::unique_ptr<TPrintTrackObject> TPrintTrackObject::CreateFromReader(TReader &reader)
{
    // Checked before anything is built: a wrong tag means the stream does not stand at the start
    // of a track, and the fields read from there would be meaningless.
    const uint16_t tag = reader.ReadWord();
    if (tag != PrintTrackTag)
        throw EReadError("print track record expected, tag " + std::to_string(tag) + " found");
    auto t = std::make_unique<TPrintTrackObject>();
    t->TrackNr = reader.ReadByte();
    t->SecTrackNr = reader.ReadByte();
    t->KeyType = reader.ReadByte();
    t->SplitKey = reader.ReadByte();
    t->Transpose = ReadRawInt(reader);
    t->Lyrics = ReadFlag(reader);
    t->GlobSymb = ReadFlag(reader);
    t->Chords = ReadFlag(reader);
    t->Strophen = ReadFlag(reader);
    t->GitCH = ReadFlag(reader);
    t->yFirst = ReadRawInt(reader);
    t->yNext = ReadRawInt(reader);
    t->ySec = ReadRawInt(reader);
    t->yText = ReadRawInt(reader);
    // The file holds the distance from yFirst, not the position: with yFirst 100 and a stored 30,
    // yChord becomes 70. The subtraction runs in 64 bits so that extreme values cannot overflow
    // it.
    t->yChord = int32_t(int64_t(t->yFirst) - ReadRawInt(reader));
    t->Voices = reader.ReadByte();
    t->AllArr = ReadFlag(reader);
    t->TrackGraficList = TGraficCollection::CreateFromReader(reader);
    t->FromLast = ReadFlag(reader);
    t->ToNext = ReadFlag(reader);
    t->TrackTitle = reader.ReadString();
    t->ShortTitle = reader.ReadString();
    t->TabArray = ReadTabArray(reader);
    t->MapTyp = reader.ReadByte();
    // The record has no line count or sign switch of its own. Five lines without the switch hold
    // for a plain staff, and a note map replaces both just below.
    t->nMapLine = 5;
    t->NoSign = false;
    if (HasNoteMapForm(t->MapTyp)) {
        t->NoteMap = TNotenMap::CreateFromReader(reader);
        t->nMapLine = t->NoteMap->nLines;
        t->NoSign = t->NoteMap->Sign;
    } else if (t->MapTyp == mtHarmonica) {
        t->HarmonicaLayout = THarmonicaLayout::CreateFromReader(reader);
    }
    t->WithHarmFont = ReadFlag(reader);
    t->Volten = ReadFlag(reader);
    t->ShowNoteSymb = reader.ReadByte();
    t->Kuvelo = ReadFlag(reader);
    t->SmallNote = ReadFlag(reader);
    t->SingleNote = ReadFlag(reader);
    t->RFromLast = ReadFlag(reader);
    t->RToNext = ReadFlag(reader);
    t->Enharm = ReadFlag(reader);
    t->FromMeta = ReadFlag(reader);
    t->FreeTrackTextList = TStrCounterColl::CreateFromReader(reader, true);
    // Runs once the tables have been read, so later users get the corrected ones.
    t->SanitizeTables();
    t->CopyLineViewSpacings();
    // The height is not stored: yFirst 100, yNext 80 and ySec 60 give 240 on a grand staff, and
    // 180 on other staves, where ySec does not count.
    t->TrackH = int32_t(int64_t(t->yFirst) + t->yNext + (t->KeyType == KeyTypeGrand ? t->ySec : 0));
    t->ShowTrack = true;
    t->AbsTrans = 0;
    t->OldMapIndex = 0;
    return t;
}

void TPrintTrackObject::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(PrintTrackTag);
    writer.WriteByte(TrackNr);
    writer.WriteByte(SecTrackNr);
    writer.WriteByte(KeyType);
    writer.WriteByte(SplitKey);
    WriteRawInt(writer, Transpose);
    WriteFlag(writer, Lyrics);
    WriteFlag(writer, GlobSymb);
    WriteFlag(writer, Chords);
    WriteFlag(writer, Strophen);
    WriteFlag(writer, GitCH);
    WriteRawInt(writer, yFirst);
    WriteRawInt(writer, yNext);
    WriteRawInt(writer, ySec);
    WriteRawInt(writer, yText);
    // Stored as a distance from yFirst, which CreateFromReader subtracts again to get the position
    // back.
    WriteRawInt(writer, CheckedSub(yFirst, yChord));
    writer.WriteByte(Voices);
    WriteFlag(writer, AllArr);
    // The graphics list and the free track texts are used without a null test, so a track must own
    // both, even if empty, before it is written.
    TrackGraficList->WriteToStreamConverted(writer);
    WriteFlag(writer, FromLast);
    WriteFlag(writer, ToNext);
    writer.WriteString(TrackTitle);
    writer.WriteString(ShortTitle);
    writer.WriteRaw(TabArray.data(), TabArray.size());
    // A map kind without its map is written as none, so the file stays readable.
    uint8_t mapTyp = MapTyp;
    // Works on a local copy, so the track keeps its own MapTyp. The reader expects a block after a
    // map kind, and it would take the next fields for the missing map.
    if ((HasNoteMapForm(mapTyp) && !NoteMap) || (mapTyp == mtHarmonica && !HarmonicaLayout))
        mapTyp = mtNone;
    writer.WriteByte(mapTyp);
    // The pointer is known to be set here, because the step above has turned a kind without its
    // map into mtNone.
    if (HasNoteMapForm(mapTyp))
        NoteMap->WriteToStream(writer);
    else if (mapTyp == mtHarmonica)
        HarmonicaLayout->WriteToStream(writer);
    WriteFlag(writer, WithHarmFont);
    WriteFlag(writer, Volten);
    writer.WriteByte(ShowNoteSymb);
    WriteFlag(writer, Kuvelo);
    WriteFlag(writer, SmallNote);
    WriteFlag(writer, SingleNote);
    WriteFlag(writer, RFromLast);
    WriteFlag(writer, RToNext);
    WriteFlag(writer, Enharm);
    WriteFlag(writer, FromMeta);
    FreeTrackTextList->WriteToStream(writer, true);
}

// Reads a track of the older layouts, with v choosing the tail: version 0 has no title or tab
// table, version 1 has both and the free texts, and from version 2 on a short title and a map
// block follow instead of the texts.
std::unique_ptr<TPrintTrackObject> TPrintTrackObject::CreateFromReaderOld(TReader &reader, int v)
{
    auto t = std::make_unique<TPrintTrackObject>();
    // The leading word is consumed but not compared, unlike in the current form.
    reader.ReadWord();
    t->TrackNr = reader.ReadByte();
    t->SecTrackNr = reader.ReadByte();
    t->KeyType = reader.ReadByte();
    t->SplitKey = reader.ReadByte();
    t->Transpose = ReadIntField(reader, Version(reader));
    t->Lyrics = ReadFlag(reader);
    t->GlobSymb = ReadFlag(reader);
    // This record has no such field, so the switch is set here and nothing is read for it.
    t->FromMeta = false;
    t->Chords = ReadFlag(reader);
    t->Strophen = ReadFlag(reader);
    t->GitCH = ReadFlag(reader);
    t->yFirst = ReadRawInt(reader);
    t->yNext = ReadRawInt(reader);
    t->ySec = ReadRawInt(reader);
    t->yText = ReadRawInt(reader);
    t->yChord = int32_t(int64_t(t->yFirst) - ReadRawInt(reader));
    t->Voices = reader.ReadByte();
    t->AllArr = ReadFlag(reader);
    t->TrackGraficList = TGraficCollection::CreateFromReader(reader);
    t->FromLast = ReadFlag(reader);
    t->ToNext = ReadFlag(reader);
    // Remembers that a version 1 record brought its own texts, so the empty list made near the end
    // does not replace them.
    bool textsRead = false;
    if (v > 0) {
        t->TrackTitle = ReadStringFieldFixed(reader, StringFlag(reader), OldTitleSize);
        t->TabArray = ReadTabArray(reader);
        if (v < 2) {
            t->FreeTrackTextList = TStrCounterColl::CreateFromReader(reader, true);
            textsRead = true;
        }
    } else {
        // The bytes still have to be passed over, although their content is not used; a blank
        // title and the default tab table stand in.
        reader.Skip(OldVersion0Skip);
        t->TrackTitle = " ";
        t->TabArray = DefaultTabArray;
    }
    t->SanitizeTables();
    t->TrackH = int32_t(int64_t(t->yFirst) + t->yNext + (t->KeyType == KeyTypeGrand ? t->ySec : 0));
    t->ShowTrack = true;
    // A text row beyond yNext is pulled back: with yNext 80 and yText 100 it moves to 40. TrackH
    // does not depend on yText, so it stays right.
    if (t->yNext < t->yText)
        t->yText = int32_t(int64_t(t->yNext) - OldYTextGap); // wraps as TrackH does on damaged input
    t->nMapLine = 0;
    t->OldMapIndex = 0;
    if (v > 1) {
        t->ShortTitle = reader.ReadString();
        // The block is present whatever the staff kind, so it is read before KeyType decides its
        // meaning: harmonica code for an accordion staff, a table for a note-map staff, unused
        // otherwise.
        const TBytes block = reader.ReadBytes(OldMapBlockSize);
        t->OldMapIndex = reader.ReadInt32();
        t->nMapLine = reader.ReadInt32();
        t->NoSign = ReadFlag(reader);
        t->WithHarmFont = ReadFlag(reader);
        t->Volten = ReadFlag(reader);
        t->ShowNoteSymb = reader.ReadByte();
        if (t->KeyType == KeyTypeAccordion) {
            t->HarmonicaLayout = THarmonicaLayout::CreateFromCode(block);
            // An index of -1 means that a note-map staff has no map; its block is then left unused
            // and no NoteMap is created.
            t->MapTyp = mtHarmonica;
        } else if (t->KeyType == KeyTypeNoteMap && t->OldMapIndex != -1) {
            std::array<uint8_t, OldMapBlockSize> table{};
            // The table has exactly 256 places, so the block must not be longer than
            // OldMapBlockSize.
            std::copy(block.begin(), block.end(), table.begin());
            t->NoteMap = TNotenMap::CreateDrumMap(table, t->nMapLine);
            t->NoteMap->Sign = t->NoSign;
            t->MapTyp = mtNoteMap;
        }
        // Below version 3 the sign switch counts just for note-map and accordion staves; on other
        // staves the stored value is dropped.
        if (v < 3 && t->KeyType != KeyTypeNoteMap && t->KeyType != KeyTypeAccordion)
            t->NoSign = false;
    }
    // Has to come before the map name is tested, since it would otherwise clear the Kuvelo switch
    // set there.
    t->Kuvelo = t->SmallNote = t->SingleNote = t->RFromLast = t->RToNext = t->Enharm = false;
    // Versions other than 1 carry no texts, but WriteToStream and ReadText use the list without a
    // null test, so an empty one is made.
    if (!textsRead)
        t->FreeTrackTextList = std::make_unique<TStrCounterColl>();
    if (t->NoteMap && t->NoteMap->MapName.find("Kuvelo") != std::string::npos) {
        t->Kuvelo = true;
        t->NoSign = t->NoteMap->Sign;
    }
    t->CopyLineViewSpacings();
    return t;
}

// ---- Lists

std::unique_ptr<TPrintTrackList> TPrintTrackList::CreateFromReader(TReader &reader)
{
    auto l = std::make_unique<TPrintTrackList>();
    // The name of the base is needed because the static function of this class hides the base's
    // reader. That call reads the header and sets StreamCount for the loop.
    l->TQorList::CreateFromReader(reader);
    for (int i = 0; i < l->StreamCount; ++i)
        l->Add(TPrintTrackObject::CreateFromReader(reader));
    return l;
}

std::unique_ptr<TPrintTrackList> TPrintTrackList::CreateFromReaderOld(TReader &reader, int classVersion)
{
    auto l = std::make_unique<TPrintTrackList>();
    l->TQorList::CreateFromReader(reader);
    for (int i = 0; i < l->StreamCount; ++i)
        l->Add(TPrintTrackObject::CreateFromReaderOld(reader, classVersion));
    return l;
}

void TPrintTrackList::WriteToStream(TWriter &writer) const
{
    // WriteHeader cannot be called on a const list, so the const is cast away for this call.
    const_cast<TPrintTrackList *>(this)->WriteHeader(writer);
    for (const auto &t : *this)
        t->WriteToStream(writer);
}

// ---- Text form

void TPrintTrackObject::ReadText(const TTextLines &lines, std::size_t &index)
{
    struct TIntKey {
        std::string_view Key;
        int32_t *Field;
    };
    struct TByteKey {
        std::string_view Key;
        uint8_t *Field;
    };
    struct TBoolKey {
        std::string_view Key;
        bool *Field;
    };
    // The leading space is part of each key: without it "TrackNr=" would also be found inside
    // "SecTrackNr=", and "yFirst=" inside "LEyFirst=".
    const TByteKey byteKeys[] = {
        {" TrackNr=", &TrackNr}, {" ShowNoteSymb=", &ShowNoteSymb}, {" Voices=", &Voices},
        {" MapTyp=", &MapTyp},   {" SecTrackNr=", &SecTrackNr},     {" SplitKey=", &SplitKey},
    };
    // In text, yChord is the position itself, not the distance of the binary form, and TrackH is
    // taken as given, not added up.
    const TIntKey intKeys[] = {
        {" yFirst=", &yFirst},     {" yNext=", &yNext},       {" ySec=", &ySec},         {" yText=", &yText},
        {" yChord=", &yChord},     {" TrackH=", &TrackH},     {" LEyFirst=", &LEyFirst}, {" LEyNext=", &LEyNext},
        {" LEySec=", &LEySec},     {" LEyText=", &LEyText},   {" LeyChord=", &LeyChord}, {" nMapLine=", &nMapLine},
        {" Transpose=", &Transpose}, {" AbsTrans=", &AbsTrans},
    };
    const TBoolKey boolKeys[] = {
        {" Lyrics=", &Lyrics},       {" Chords=", &Chords},         {" Kuvelo=", &Kuvelo},
        {" Strophen=", &Strophen},   {" GlobSymb=", &GlobSymb},     {" FromMeta=", &FromMeta},
        {" Volten=", &Volten},       {" GitCH=", &GitCH},           {" AllArr=", &AllArr},
        {" NoSign=", &NoSign},       {" WithHarmFont=", &WithHarmFont}, {" SmallNote=", &SmallNote},
        {" SingleNote=", &SingleNote}, {" RFromLast=", &RFromLast}, {" RToNext=", &RToNext},
        {" Enharm=", &Enharm},       {" FromLast=", &FromLast},     {" ToNext=", &ToNext},
        {" ShowTrack=", &ShowTrack},
    };
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, "</PrintTrackObject>"))
            break;
        if (LineHas(line, "<NoteMap>")) {
            if (!NoteMap)
                NoteMap = std::make_unique<TNotenMap>();
            // The map reader counts lines with an int, so the cursor goes out and comes back
            // through a copy.
            int i = int(index);
            NoteMap->ReadText(lines, i, "</NoteMap>");
            index = std::size_t(i);
            continue;
        }
        if (LineHas(line, "<HarmonicaLayout>")) {
            if (!HarmonicaLayout)
                HarmonicaLayout = std::make_unique<THarmonicaLayout>("");
            HarmonicaLayout->ReadTextBlock(lines, index, "</HarmonicaLayout>");
            // Moves on to the closing line if the block reader stopped short of it, so leftover
            // lines are not searched for track keys. A missing end tag ends the search at the end
            // of the list.
            while (index < lines.size() && !LineHas(lines[index], "</HarmonicaLayout>"))
                ++index;
            continue;
        }
        if (LineHas(line, "<TrackGraficList>")) {
            TrackGraficList->ReadText(lines, index, false, "</TrackGraficList>");
            --index; // the list read leaves the cursor after its end line
            continue;
        }
        if (LineHas(line, "<FreeTrackTextList>")) {
            FreeTrackTextList->ReadText(lines, index, "</FreeTrackTextList>");
            // Stepped back as for the graphics list, because the loop head moves forward again
            // before it reads.
            --index;
            continue;
        }
        // No search stops at a hit, so one line may carry many keys and each is applied.
        for (const auto &k : byteKeys)
            if (LineHas(line, k.Key))
                *k.Field = uint8_t(GetKeyInt(KeyField(line, k.Key), k.Key));
        for (const auto &k : intKeys)
            if (LineHas(line, k.Key))
                *k.Field = GetKeyInt(KeyField(line, k.Key), k.Key);
        for (const auto &k : boolKeys)
            if (LineHas(line, k.Key))
                *k.Field = GetKeyBool(KeyField(line, k.Key), k.Key);
        // Unlike the other byte keys, which are just cut to 8 bits, the staff kind goes through a
        // range test from 0 to MaxKeyType.
        if (LineHas(line, " KeyType="))
            KeyType = uint8_t(GetKeyIntInRange(KeyField(line, " KeyType="), " KeyType=", 0, MaxKeyType, 0));
        if (LineHas(line, " TrackTitle="))
            TrackTitle = GetKeyQuotedText(line, " TrackTitle=");
        if (LineHas(line, " ShortTitle="))
            ShortTitle = GetKeyQuotedText(line, " ShortTitle=");
        if (LineHas(line, " TabArray="))
            ParseTabArrayText(line, " TabArray=", TabArray);
    }
    // Waits for the end of the loop because the tab table may stand on any line; it also runs when
    // the end tag is missing.
    SanitizeTables();
}

void TPrintTrackList::ReadText(const TTextLines &lines, std::size_t &index)
{
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, "</PrintTrackList>"))
            return;
        if (LineHas(line, "<PrintTrackObject>")) {
            // ReadText changes just the fields whose keys it finds, so the track starts from reset
            // values. It must already own its graphics and free text lists, which ReadText does
            // not create.
            auto t = TPrintTrackObject::CreateFromTrack(nullptr, 0, 100, 100, 100, 100, 100);
            t->ResetForText();
            // Returns on the track's end line, so the loop goes on with the line after it.
            t->ReadText(lines, index);
            Add(std::move(t));
        }
    }
}
