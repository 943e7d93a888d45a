/*
 * Turns one MIDI message into and out of two stored forms, a binary record and text lines, and
 * answers questions about its status byte and note attributes. For binary input, RecordTail first
 * picks the layout from the file's class slots and ReadRecord then follows it; writing asks
 * RecordTail again, so that a list goes only where a reader will look for one. The attribute list
 * is optional: getters treat a missing one as zeros, while setters go through EnsureAttributes,
 * which makes it on first use.
 */
#include "song/TMidiMsg.h"

#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "song/QOR_Midi.h"
#include "base/TextHelpers.h"

TMidiMsg::TMidiMsg(uint8_t status, uint8_t data1, uint8_t data2, uint16_t flags,
                   const TAttributeList *attributes)
    : Status(status), Data1(data1), Data2(data2), Flags(flags)
{
    if (attributes)
        Attributes = TAttributeList::CreateCopy(attributes);
}

TMidiMsg TMidiMsg::CreateCopy(const TMidiMsg &src)
{
    return TMidiMsg(src.Status, src.Data1, src.Data2, src.Flags, src.Attributes.get());
}

namespace {

constexpr std::size_t MsgRecordTailWordBytes = 2;

} // namespace

// The first slot is tested before the second, so attributes win over a plain word: slots 3 and 2
// give Attributes, 2 and 3 give Word, 2 and 2 give None. A 4 in either gives Unknown, which
// ReadRecord refuses before it takes a byte.
TMsgRecordTail TMidiMsg::RecordTail(const TFileFormat &format)
{
    const uint8_t slot7 = format.Slot(csMidiMsg2);
    const uint8_t slot1 = format.Slot(csMidiMsg);
    if (slot7 > 3 || slot1 > 3)
        return TMsgRecordTail::Unknown;
    if (slot7 > 2)
        return TMsgRecordTail::Attributes;
    return slot1 > 2 ? TMsgRecordTail::Word : TMsgRecordTail::None;
}

TMidiMsg TMidiMsg::CreateFromReader(TReader &reader)
{
    TMidiMsg m;
    m.ReadRecord(reader, RecordTail(reader.Format()));
    return m;
}

// Expects a fresh message: when the record brings no list, Attributes is left as it was.
void TMidiMsg::ReadRecord(TReader &reader, TMsgRecordTail tail)
{
    if (tail == TMsgRecordTail::Unknown)
        throw EReadError("MIDI message records of layout " + std::to_string(reader.Format().Slot(csMidiMsg2)) + "/" +
                         std::to_string(reader.Format().Slot(csMidiMsg)) + " are not known to this program");
    const bool hasTailWord = tail != TMsgRecordTail::None;
    // Head and tail word are taken in one go, 7 or 9 bytes, so the reader then stands at the
    // attribute list or at the next record.
    const uint8_t *p = reader.Take(RecordHeadBytes + (hasTailWord ? MsgRecordTailWordBytes : 0));
    Status = p[2];
    Data1 = p[3];
    Data2 = p[4];
    Flags = WordAt(p + 5);
    if (tail == TMsgRecordTail::Attributes && WordAt(p + RecordHeadBytes) == 1)
        Attributes = TAttributeList::CreateFromReader(reader);
}

void TMidiMsg::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(202);
    writer.WriteByte(Status);
    writer.WriteByte(Data1);
    writer.WriteByte(Data2);
    writer.WriteWord(Flags);
    // A file whose class versions announce records without attribute lists
    // (format 2) is read with the marker word ignored: a list written there
    // would be taken for the records after it.  The marker stays, as 0.
    const bool withAttributes = Attributes && RecordTail(writer.Format()) == TMsgRecordTail::Attributes;
    writer.WriteWord(withAttributes ? 1 : 0);
    if (withAttributes)
        Attributes->WriteToStream(writer);
}

// A note-on of velocity 0 counts as a note-off: 0x90 with Data2 0 gives 0x80. Controllers are
// classed by their number, so callers must not expect 0xB0 back for each of them.
uint8_t TMidiMsg::EventKind() const
{
    const uint8_t type = StatusType(Status);
    if (type == 0x90 && Data2 == 0)
        return 0x80;
    if (type == 0xB0)
        return ControllerClass(Data1);
    return type;
}

// System messages get numbers above the 16 channels: 0x93 gives 3, 0xF8 gives 24. Check the range
// before using the result as a channel index.
int TMidiMsg::GetChannel() const
{
    if (Status < 0x80)
        return -1;
    if (Status >= 0xF0)
        return Status - 0xE0;
    return Status & 0x0F;
}

TAttributeList &TMidiMsg::EnsureAttributes()
{
    if (!Attributes)
        Attributes = std::make_unique<TAttributeList>();
    return *Attributes;
}

int32_t TMidiMsg::ParseMsgLine(std::string_view line)
{
    // Each cut takes its field off the front of rest, so the calls must stay in the order of the
    // fields.
    std::string rest(KeyRest(line, "<Msg="));
    const int32_t tick = FilteredInt(CutTokenAtChar(rest, ','));
    Status = uint8_t(ByteOrDefault(CutTokenAtChar(rest, ','), 144));
    Data1 = uint8_t(ByteOrDefault(CutTokenAtChar(rest, ','), 144));
    Data2 = uint8_t(ByteOrDefault(CutTokenAtChar(rest, ','), 144));
    // The whole 16-bit flag word (tempos above 255, slur bits).
    const std::string flags = CutTokenAtChar(rest, '/');
    int32_t f = 0;
    try {
        f = FilteredTextToInt(FilterIntegerText(flags));
    } catch (const EConvertError &) {
        f = 0;
    }
    // A value outside 16 bits becomes 0 instead of being truncated: 65535 is kept, 65536 and -1
    // give 0.
    Flags = f >= 0 && f <= 0xFFFF ? uint16_t(f) : 0;
    return tick;
}

// The cursor must be on an existing line at entry. In a block the last "<Msg=" line sets the tick,
// 0 if there is none, and a missing "</Msg>" ends the block with the text.
int32_t TMidiMsg::ReadText(const TTextLines &lines, std::size_t &cursor)
{
    const std::string &first = lines[cursor];
    if (!LineHas(first, "<Msg>")) {
        ++cursor;
        return ParseMsgLine(first);
    }
    int32_t tick = 0;
    for (++cursor; cursor < lines.size();) {
        const std::string &l = lines[cursor];
        if (LineHas(l, "</Msg>")) {
            ++cursor;
            break;
        }
        if (LineHas(l, "<Msg=")) {
            tick = ParseMsgLine(l);
        } else if (LineHas(l, " <Attr>")) {
            // The attribute reader moves the cursor itself, hence the continue: the step below
            // would skip a line.
            EnsureAttributes().ReadText(lines, cursor, " </Attr>");
            continue;
        }
        ++cursor;
    }
    return tick;
}

int32_t TMidiMsg::GetVoice(int32_t part) const
{
    return Attributes ? Attributes->GetNoteVoice(part) : 0;
}

void TMidiMsg::SetVoice(int32_t part, int32_t voice, bool keepOffset)
{
    EnsureAttributes().SetNoteVoice(part, voice, keepOffset);
}

uint8_t TMidiMsg::GetNoteChgPress(int32_t part) const
{
    if (!Attributes)
        return 0;
    const TNotenAttribut *n = Attributes->FindNoteAttribute(part);
    return n ? n->ChgPress : 0;
}

void TMidiMsg::SetNoteChgPress(int32_t part, uint8_t value)
{
    // A missing list already reads as 0, so storing 0 need not create one.
    if (!Attributes && value == 0)
        return;
    EnsureAttributes().SetNoteChgPress(part, value);
}

void TMidiMsg::SetArticulation(int32_t part, uint8_t code)
{
    EnsureAttributes().SetArticulation(part, code);
}

void TMidiMsg::SetNoteTabField(int32_t part, int32_t value, bool absolute)
{
    EnsureAttributes().SetNoteTabField(part, value, absolute);
}

void ApplyNoteAttributeCommand(int32_t command, const std::vector<TMidiMsg *> &notes, int32_t part,
                               int32_t value)
{
    // Stays true until a note has really been handled: for null, A, B the command sees true with A
    // and false with B.
    bool first = true;
    for (TMidiMsg *m : notes) {
        if (!m)
            continue;
        ApplyAttributeCommand(m->EnsureAttributes(), command, part, value, first);
        first = false;
    }
}
