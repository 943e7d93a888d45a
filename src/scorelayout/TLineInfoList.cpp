/*
 * Stores the position data of each score line and of the staves in it, as a tagged binary stream
 * and as tagged text. A line list holds line objects, and each of these owns a list with one entry
 * per staff. The binary form carries no field names, so reading and writing must keep the same
 * order. The text readers share one index that each level moves forward. Staff changes are applied
 * at the same index in all lines.
 */
#include "scorelayout/TLineInfoList.h"

#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "scorelayout/PrintFileFormat.h"

#include <string>

using namespace printformat;

namespace {

// Consumes the tag word even when it does not match; the text passed in serves only for the error
// message.
void CheckTag(TReader &reader, uint16_t want, const char *what)
{
    const uint16_t tag = reader.ReadWord();
    if (tag != want)
        throw EReadError(std::string(what) + " expected, tag " + std::to_string(tag) + " found");
}

} // namespace

std::unique_ptr<TSingleLineInfoObject> TSingleLineInfoObject::CreateFromReader(TReader &reader)
{
    CheckTag(reader, SingleLineInfoTag, "staff line info");
    auto s = std::make_unique<TSingleLineInfoObject>();
    // The fields follow in exactly the order WriteToStream puts them out; a change to one side
    // needs the same change on the other.
    s->Visible = ReadFlag(reader);
    s->Tck = reader.ReadInt32();
    s->yFirst = reader.ReadInt32();
    s->ySec = reader.ReadInt32();
    s->yNext = reader.ReadInt32();
    s->yChord = reader.ReadInt32();
    s->yText = reader.ReadInt32();
    return s;
}

void TSingleLineInfoObject::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(SingleLineInfoTag);
    WriteFlag(writer, Visible);
    for (int32_t v : {Tck, yFirst, ySec, yNext, yChord, yText})
        writer.WriteInt32(v);
}

void TSingleLineInfoObject::ReadText(const TTextLines &lines, std::size_t &index, bool oneLineForm,
                                     std::string_view endTag)
{
    // The short form holds only the track: a rest of "3/>" is cut at the slash to "3". Without
    // digits Tck becomes 0. The index stays on this line, as there is no closing tag to look for.
    if (oneLineForm) {
        std::string rest(KeyRest(lines[index], "<Single="));
        rest = rest.substr(0, rest.find('/'));
        const std::string digits = KeepDigitsOnly(rest);
        Tck = digits.empty() ? 0 : FilteredInt(digits);
        return;
    }
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, endTag))
            return;
        if (LineHas(line, " Visible="))
            Visible = KeyBool(line, " Visible=");
        // The table binds each key to a reference, so the loop below writes straight into this
        // object. Fields whose key does not appear keep their value.
        struct {
            std::string_view key;
            int32_t &field;
        } keys[] = {{" Tck=", Tck},     {" yFirst=", yFirst}, {" ySec=", ySec},
                    {" yNext=", yNext}, {" yChord=", yChord}, {" yText=", yText}};
        for (auto &k : keys)
            if (LineHas(line, k.key))
                k.field = KeyInt(line, k.key);
    }
}

std::unique_ptr<TSingleLineInfoList> TSingleLineInfoList::CreateFromReader(TReader &reader)
{
    auto list = std::make_unique<TSingleLineInfoList>();
    // The base class reads the list header first, as the loop needs StreamCount from it.
    list->TQorList::CreateFromReader(reader);
    for (int32_t i = 0; i < list->StreamCount; ++i)
        list->Add(TSingleLineInfoObject::CreateFromReader(reader));
    return list;
}

void TSingleLineInfoList::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &s : *this)
        s->WriteToStream(writer);
}

// Unlike the other readers, this one starts on the line the index already points to, because the
// caller has just recognised that line as the first staff entry.
void TSingleLineInfoList::ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag)
{
    for (; index < lines.size(); ++index) {
        const std::string &line = lines[index];
        if (LineHas(line, endTag)) {
            // Steps back so that the caller sees the end tag itself: with the tag at 9 the index
            // returns as 8, and the caller's increment makes it 9 again.
            --index;
            return;
        }
        const bool oneLine = LineHas(line, " <Single=");
        if (oneLine || LineHas(line, " <Single>"))
            AddNew<TSingleLineInfoObject>()->ReadText(lines, index, oneLine, " </Single>");
    }
}

std::unique_ptr<TLineInfoObject> TLineInfoObject::CreateCopy(const TLineInfoObject &source)
{
    auto c = std::make_unique<TLineInfoObject>();
    c->xLeft = source.xLeft;
    c->xRight = source.xRight;
    c->Locked = source.Locked;
    c->BarDif = source.BarDif;
    // Staff entries are copied one by one, so the new line shares none of them with the source.
    for (const auto &s : *source.Singles)
        c->Singles->Add(std::make_unique<TSingleLineInfoObject>(*s));
    return c;
}

std::unique_ptr<TLineInfoObject> TLineInfoObject::CreateFromReader(TReader &reader)
{
    CheckTag(reader, LineInfoTag, "line info");
    auto l = std::make_unique<TLineInfoObject>();
    l->xLeft = reader.ReadInt32();
    l->xRight = reader.ReadInt32();
    l->Singles = TSingleLineInfoList::CreateFromReader(reader);
    // Streams with version 0 for this class lack these two values, and the defaults stay.
    // WriteToStream puts both out unconditionally, so its output must be read with a version other
    // than 0.
    if (ClassVersion(reader, csLineInfo) != 0) {
        l->Locked = reader.ReadInt32();
        l->BarDif = reader.ReadInt32();
    }
    return l;
}

void TLineInfoObject::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(LineInfoTag);
    writer.WriteInt32(xLeft);
    writer.WriteInt32(xRight);
    Singles->WriteToStream(writer);
    writer.WriteInt32(Locked);
    writer.WriteInt32(BarDif);
}

void TLineInfoObject::ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag)
{
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, endTag))
            return;
        if (LineHas(line, " <Single=") || LineHas(line, " <Single>")) {
            // The staff list reads on to the end tag of this line object and skips whatever is not
            // a staff entry, so the line's own fields have to come before the first staff.
            Singles->ReadText(lines, index, endTag);
            continue;
        }
        struct {
            std::string_view key;
            int32_t &field;
        } keys[] = {{" xLeft=", xLeft}, {" xRight=", xRight}, {" Locked=", Locked}, {" BarDif=", BarDif}};
        for (auto &k : keys)
            if (LineHas(line, k.key))
                k.field = KeyInt(line, k.key);
    }
}

TStaffCorrection TLineInfoObject::GetStaffCorrection(int index) const
{
    // A staff without an entry in this line gets a default correction instead of an error.
    if (index < 0 || index >= Singles->Count())
        return {};
    const TSingleLineInfoObject &s = *Singles->Items(index);
    // Filled by position, with yText before yChord, the reverse of their order in the stream.
    return {s.yFirst, s.ySec, s.yNext, s.yText, s.yChord};
}

int32_t TLineInfoObject::ExtraHeight() const
{
    int32_t sum = 0;
    // Chord and text offsets do not count, and hidden staves are included. Staves with 10, 0, 5
    // and 0, 20, 0 give 35.
    for (const auto &s : *Singles)
        sum += s->yFirst + s->ySec + s->yNext;
    return sum;
}

std::unique_ptr<TLineInfoList> TLineInfoList::CreateCopy(const TLineInfoList &source)
{
    auto c = std::make_unique<TLineInfoList>();
    for (const auto &l : source)
        c->Add(TLineInfoObject::CreateCopy(*l));
    return c;
}

std::unique_ptr<TLineInfoList> TLineInfoList::CreateFromReader(TReader &reader)
{
    auto list = std::make_unique<TLineInfoList>();
    list->TQorList::CreateFromReader(reader);
    for (int32_t i = 0; i < list->StreamCount; ++i)
        list->Add(TLineInfoObject::CreateFromReader(reader));
    return list;
}

void TLineInfoList::WriteToStream(TWriter &writer)
{
    WriteHeader(writer);
    for (const auto &l : *this)
        l->WriteToStream(writer);
}

void TLineInfoList::ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag)
{
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, endTag))
            return;
        // The nested reader stops on its own closing tag, so the outer end tag is still found by
        // this loop.
        if (LineHas(line, "<LineObj="))
            AddNew<TLineInfoObject>()->ReadText(lines, index, "</LineObj>");
    }
}

void TLineInfoList::AddStaffToAllLines(int32_t trackNr)
{
    // The new staff goes to the end of each line, whatever number of staves the line has.
    for (const auto &l : *this)
        l->Singles->AddNew<TSingleLineInfoObject>(trackNr);
}

void TLineInfoList::RemoveStaffFromAllLines(int index)
{
    for (const auto &l : *this)
        if (index >= 0 && index < l->Singles->Count())
            l->Singles->DeleteAndFree(index);
}

void TLineInfoList::MoveStaffInAllLines(int from, int to)
{
    for (const auto &l : *this)
        if (from >= 0 && to >= 0 && from < l->Singles->Count() && to < l->Singles->Count())
            l->Singles->Move(from, to);
}
