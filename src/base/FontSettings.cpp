/*
 * Copies font records to and from a binary stream, works out font sizes, and keeps font blocks and
 * colour pairs in the settings store under consecutive ids. One table of defaults serves both the
 * reading of a single block, which looks its row up by base id, and the reset, which writes every
 * row. Reading a colour pair also writes it back, so it is not a pure query.
 */
#include "base/FontSettings.h"

#include "base/CheckedMath.h"
#include "base/ProgramFolders.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"

#include <array>

void WriteFontSetting(TWriter &writer, const TFontSetting &font)
{
    // The fields carry no names in the stream, so order and widths must mirror ReadFontSetting
    // exactly; a change on one side alone shifts every later field.
    writer.WriteString(font.Name);
    writer.WriteUInt32(font.Colour1);
    writer.WriteUInt32(font.Colour);
    writer.WriteInt32(font.Angle);
    writer.WriteInt32(font.Size);
    writer.WriteByte(font.Style);
    writer.WriteInt32(font.Size2);
    writer.WriteByte(font.Flag1);
    writer.WriteByte(font.Flag2);
}

void ReadFontSetting(TReader &reader, TFontSetting &font)
{
    font.Name = reader.ReadString();
    font.Colour1 = reader.ReadUInt32();
    font.Colour = reader.ReadUInt32();
    font.Angle = reader.ReadInt32();
    font.Size = reader.ReadInt32();
    font.Style = reader.ReadByte();
    font.Size2 = reader.ReadInt32();
    font.Flag1 = reader.ReadByte();
    font.Flag2 = reader.ReadByte();
}

// Size 10 at Scale 1.25 gives 12.5, which rounds to the even 12.
int32_t CanvasFontSize(const TFontSetting &font) { return RoundHalfEven(double(font.Size) * font.Scale); }

int32_t FontSizeFor96Dpi(int32_t size, int32_t fontPixelsPerInch)
{
    // Rejects zero before it becomes a divisor. For valid input, size 12 at 120 pixels per inch
    // gives 9.6, hence 10.
    if (fontPixelsPerInch <= 0)
        throw ERangeError("font resolution must be positive");
    return RoundHalfEven(double(size) * 96.0 / double(fontPixelsPerInch));
}

TFontBlock ConfigGetFontSetting(TConfigFile &store, int32_t baseId, std::string_view defFamily, int32_t defSize)
{
    TFontBlock b;
    b.Family = store.GetString(baseId, defFamily);
    b.Size = store.GetInteger(CheckedAdd(baseId, 1), defSize);
    // Setting baseId+2+i becomes bit i of Style, so bold and frame together give 1 + 8 = 9.
    for (int i = 0; i < 4; ++i)
        if (store.GetBoolean(baseId + 2 + i, false))
            b.Style |= uint8_t(1u << i);
    return b;
}

void ConfigSetFontBlock(TConfigFile &store, int32_t baseId, std::string_view family, int32_t size, bool frame)
{
    store.SetString(baseId, family);
    store.SetInteger(CheckedAdd(baseId, 1), size);
    // Written even though they are off, so that flags left from an earlier block do not survive.
    store.SetBoolean(baseId + 2, false);
    store.SetBoolean(baseId + 3, false);
    store.SetBoolean(baseId + 4, false);
    store.SetBoolean(baseId + 5, frame);
}

namespace {

struct TFontBlockDefault {
    int32_t Id;
    const char *Family; // nullptr: the default text font
    int32_t Size;
};

// Each row claims the six ids from its base id to base id + 5, so a new row must not start inside
// another's range.
constexpr std::array<TFontBlockDefault, 14> FontBlockDefaults = {{
    {3010, nullptr, 168},
    {3020, nullptr, 72},
    {3030, nullptr, 36},
    {3040, "DA5d Odizav", 42},
    {3050, nullptr, 30},
    {3060, nullptr, 28},
    {3070, nullptr, 30},
    {Setting::TextToolFontName.Id, Setting::TextToolFontName.Default.data(), Setting::TextToolFontSize.Default},
    {3110, nullptr, 30},
    {3120, nullptr, 36},
    {3130, "Times New Roman", 24},
    {3140, "ZE6 Ordel", 30},
    {3150, "Arial", 24},
    {3160, "ZI6 Rudirirur", 30},
}};

const TFontBlockDefault &FindFontBlockDefault(int32_t baseId)
{
    for (const auto &d : FontBlockDefaults)
        if (d.Id == baseId)
            return d;
    throw ERangeError("no font block " + std::to_string(baseId));
}

} // namespace

TFontBlock DefaultFontBlock(int32_t baseId)
{
    const TFontBlockDefault &d = FindFontBlockDefault(baseId);
    return {d.Family ? std::string(d.Family) : DefaultTextFontName, d.Size, 0};
}

TFontBlock ConfigGetFontBlock(TConfigFile &store, int32_t baseId)
{
    const TFontBlock d = DefaultFontBlock(baseId);
    return ConfigGetFontSetting(store, baseId, d.Family, d.Size);
}

void ResetFontSettings(TConfigFile &store)
{
    // Block 3120 is the only one reset with its frame flag on.
    for (const auto &d : FontBlockDefaults)
        ConfigSetFontBlock(store, d.Id, d.Family ? d.Family : DefaultTextFontName, d.Size, d.Id == 3120);
}

TColourPair ConfigGetColourPair(TConfigFile &store, int32_t id)
{
    constexpr TFontColour black = 0, white = 0xFFFFFF;
    TColourPair p{TFontColour(store.GetInteger(id, int32_t(black))),
                  TFontColour(store.GetInteger(CheckedAdd(id, 1), int32_t(white)))};
    // Equal colours would make text invisible. This also catches a default meeting a stored value:
    // a stored background of 0 with no foreground setting gives black on black, and becomes 0 and
    // 0xFFFFFF.
    if (p.Foreground == p.Background)
        p = {black, white};
    store.SetInteger(id, int32_t(p.Foreground));
    store.SetInteger(id + 1, int32_t(p.Background));
    return p;
}
