/*
 * Creates, copies, stores and parses a single timed system-exclusive message. The binary record is
 * a tag word, the tick and then the message, and reading takes them in the order in which writing
 * puts them. The text block gives tick and data by key, with the data going through ParseDataText.
 */
#include "song/TSysexCounter.h"

#include "song/QOR_Midi.h"

#include <cmath>

std::unique_ptr<TSysexCounter> TSysexCounter::Create(int32_t tick, TSysexMsg msg)
{
    auto e = std::make_unique<TSysexCounter>();
    e->Tick = tick;
    e->Msg = std::move(msg);
    return e;
}

std::unique_ptr<TSysexCounter> TSysexCounter::CreateCopy(const TSysexCounter &src)
{
    return std::make_unique<TSysexCounter>(src);
}

std::unique_ptr<TSysexCounter> TSysexCounter::CreateFromReader(TReader &reader)
{
    auto e = std::make_unique<TSysexCounter>();
    reader.ReadWord(); // tag
    e->Tick = reader.ReadInt32();
    e->Msg = TSysexMsg::CreateFromReader(reader);
    return e;
}

void TSysexCounter::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(208);
    writer.WriteInt32(Tick);
    Msg.WriteToStream(writer);
}

void ParseDataText(TSysexMsg &msg, std::string_view text)
{
    // round((length + 1) / 3), halves to even: (length + 1) / 3 never ends
    // in exactly one half, so the nearest integer is unambiguous.
    const std::size_t count = (text.size() + 1 + 1) / 3;
    // "F0 7E F7" has 8 characters and gives 10 / 3 = 3 bytes; only the empty text gives 0.
    if (count == 0)
        return;
    // Length has 16 bits, so further bytes are dropped.
    const std::size_t n = std::min<std::size_t>(count, 0xFFFF);
    std::vector<uint8_t> bytes(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t p = 3 * i;
        if (p >= text.size())
            break;
        uint8_t b = 0;
        // A text may end in a lone digit: "F0 7" gives 2 bytes, the second read from one
        // character.
        HexTextToByte(text.substr(p, std::min<std::size_t>(2, text.size() - p)), 0, b);
        bytes[i] = b;
    }
    msg.Bytes = std::move(bytes);
    // Length covers all the bytes, without the search for F7 that SetText makes.
    msg.Length = uint16_t(n);
}

void TSysexCounter::ReadText(const TTextLines &lines, std::size_t &cursor)
{
    for (++cursor; cursor < lines.size(); ++cursor) {
        const std::string &l = lines[cursor];
        if (LineHas(l, "</SysexMsg>")) {
            ++cursor;
            break;
        }
        // A line gives either the tick or the data; when it holds both keys, only the tick is
        // taken.
        if (LineHas(l, " Tck="))
            Tick = KeyInt(l, " Tck=");
        else if (LineHas(l, " data="))
            ParseDataText(Msg, KeyText(l, " data="));
    }
}
