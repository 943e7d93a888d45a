#pragma once
// One short MIDI event: status, two data bytes, a 16-bit flag word and, when
// the score needs more, notation attributes.  In a tick's list each message
// is a pooled node (TEventPool.h) that keeps its address while it is in the
// list; a TMidiMsgRef held across edits tells when the message has gone.

#include "base/QorStream.h"
#include "song/TAttributeList.h"

#include <cstdint>
#include <memory>
#include <vector>

// What follows the flag word of a message record, by the class slots of the
// file: nothing, an ignored word, or a word that announces attributes.
// Unknown for slots this program does not know.
enum class TMsgRecordTail : uint8_t { None, Word, Attributes, Unknown };

class TMidiMsg {
public:
    TMidiMsg() = default;
    // The attribute list, when given, is deep-copied.
    TMidiMsg(uint8_t status, uint8_t data1, uint8_t data2, uint16_t flags = 0,
             const TAttributeList *attributes = nullptr);
    TMidiMsg(TMidiMsg &&) noexcept = default;
    TMidiMsg &operator=(TMidiMsg &&) noexcept = default;
    static TMidiMsg CreateCopy(const TMidiMsg &src);
    // EReadError on a damaged record or a layout the class slots name that
    // this program does not know.
    static TMidiMsg CreateFromReader(TReader &reader);
    // The fixed start of every record: tag, status, the two data bytes and
    // the flag word.
    static constexpr std::size_t RecordHeadBytes = 7;
    // The record layout of the file, found once for all its messages.
    static TMsgRecordTail RecordTail(const TFileFormat &format);
    // Reads one record of that layout into this message; EReadError as
    // for CreateFromReader.
    void ReadRecord(TReader &reader, TMsgRecordTail tail);
    // The attributes go only into a file whose layout has them; elsewhere
    // the marker is written as 0.
    void WriteToStream(TWriter &writer) const;

    bool SameBytes(const TMidiMsg &o) const
    {
        return Status == o.Status && Data1 == o.Data1 && Data2 == o.Data2;
    }
    bool IsValidChannelMsg() const { return (Status & 0x80) && Data1 < 128 && Data2 < 128; }
    uint8_t EventKind() const;
    bool HasFlag(int bit, bool state) const { return bool((Flags >> bit) & 1) == state; }
    int GetChannel() const;
    TAttributeList &EnsureAttributes();
    uint16_t GetFlags() const { return Flags; }
    void SetFlags(uint16_t flags) { Flags = flags; }

    // Text form: a "<Msg=" line (tick, status, data1, data2, flags), or a
    // "<Msg>" block up to "</Msg>" with such a line and attribute blocks.
    // Returns the tick.  The cursor ends after the line or block.
    int32_t ParseMsgLine(std::string_view line);
    int32_t ReadText(const TTextLines &lines, std::size_t &cursor);

    int32_t GetVoice(int32_t part) const;
    void SetVoice(int32_t part, int32_t voice, bool keepOffset);
    uint8_t GetNoteChgPress(int32_t part) const;
    void SetNoteChgPress(int32_t part, uint8_t value);
    void SetArticulation(int32_t part, uint8_t code);
    void SetNoteTabField(int32_t part, int32_t value, bool absolute);

    uint8_t Status = 0;
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;
    uint16_t Flags = 0;
    std::unique_ptr<TAttributeList> Attributes;
};

// The note commands of the score editor on every note of a selection; each
// note's attribute list is made when missing.
void ApplyNoteAttributeCommand(int32_t command, const std::vector<TMidiMsg *> &notes, int32_t part,
                               int32_t value);
