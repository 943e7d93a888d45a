/*
 * Keeps one timed event as a tick, a type byte and raw bytes, and moves it between binary records,
 * text blocks and callers. Bytes reach Data through SetData or straight from the binary reader.
 * SetText and GetText sit on top and convert between UTF-8 and the stored form, so the length
 * limit applies to text and not to raw data.
 */
#include "song/TMetaStrCounter.h"

#include "base/AnsiText.h"
#include "base/QorErrors.h"
#include "song/TStrCounter.h"

namespace {

bool StartsPrivate(std::string_view ansi)
{
    const std::string_view p = ansi.substr(0, 4);
    return p == "$TR:" || p == "$TS:" || p == "$VS:";
}

} // namespace

std::unique_ptr<TMetaStrCounter> TMetaStrCounter::Create(int32_t tick, const uint8_t *data, int32_t length,
                                                         uint8_t metaType)
{
    auto e = std::make_unique<TMetaStrCounter>();
    e->Tick = tick;
    e->MetaType = metaType;
    e->SetData(data, length);
    return e;
}

std::unique_ptr<TMetaStrCounter> TMetaStrCounter::CreateCopy(const TMetaStrCounter &src)
{
    return std::make_unique<TMetaStrCounter>(src);
}

std::unique_ptr<TMetaStrCounter> TMetaStrCounter::CreateFromReader(TReader &reader)
{
    auto e = std::make_unique<TMetaStrCounter>();
    reader.ReadWord(); // tag
    e->Tick = reader.ReadInt32();
    e->MetaType = reader.ReadByte();
    const int32_t length = reader.ReadInt32();
    if (length < 0)
        throw EReadError("meta event with a negative data length");
    // Checked before ReadBytes, so that a damaged length such as 0x7FFFFFFF ends in EReadError and
    // not in a huge request.
    if (std::size_t(length) > reader.Remaining())
        throw EReadError("meta event data runs past the end of the file");
    e->Data = reader.ReadBytes(std::size_t(length));
    return e;
}

void TMetaStrCounter::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(209);
    writer.WriteInt32(Tick);
    writer.WriteByte(MetaType);
    writer.WriteInt32(DataLength());
    writer.WriteRaw(Data.data(), Data.size());
}

void TMetaStrCounter::SetData(const uint8_t *data, int32_t length)
{
    // Cleared first, so null data or a length of 0 or less leaves the event empty. The source must
    // not point into Data itself.
    Data.clear();
    if (data && length > 0)
        Data.assign(data, data + length);
}

std::string TMetaStrCounter::GetText() const
{
    return ForeignTextToUtf8(std::string_view(reinterpret_cast<const char *>(Data.data()), Data.size()));
}

void TMetaStrCounter::SetText(std::string_view text)
{
    std::string ansi = Utf8ToAnsi(text);
    // The limit counts converted bytes: 255 stay whole, 256 become 253.
    if (ansi.size() > 255 && !StartsPrivate(ansi))
        ansi.resize(253);
    SetData(reinterpret_cast<const uint8_t *>(ansi.data()), int32_t(ansi.size()));
}

std::string TMetaStrCounter::GetTextAfterAt() const
{
    const std::string t = GetText();
    // Splits at the first '@': "1@A@B" gives "A@B", and a text without one comes back whole.
    const auto at = t.find('@');
    return at == std::string::npos ? t : t.substr(at + 1);
}

void TMetaStrCounter::ReadText(const TTextLines &lines, std::size_t &cursor)
{
    std::string data;
    for (++cursor; cursor < lines.size(); ++cursor) {
        const std::string &l = lines[cursor];
        if (LineHas(l, "</MetaMsg>")) {
            ++cursor;
            break;
        }
        // One key is taken per line, the tick before the type before the data.
        if (LineHas(l, " Tck="))
            Tick = KeyInt(l, " Tck=");
        else if (LineHas(l, " type="))
            MetaType = uint8_t(KeyInt(l, " type="));
        else if (LineHas(l, " data="))
            data = KeyText(l, " data=");
    }
    // Decoded after the loop, because the type line may come after the data line.
    if (MetaType == 127)
        data = DecodeCharCodesText(data);
    SetText(data);
}

bool IsPrivateMetaText(const TMetaStrCounter &e)
{
    // The size test has to precede the view below, which spans four bytes whatever Data holds.
    if (e.MetaType != 1 || e.Tick != 0 || e.Data.size() < 4)
        return false;
    return StartsPrivate(std::string_view(reinterpret_cast<const char *>(e.Data.data()), 4));
}
