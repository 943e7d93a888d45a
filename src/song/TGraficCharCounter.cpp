/*
 * Builds, reads, writes and measures one score symbol. CreateFromReader takes four binary record
 * layouts and maps the codes of two older ones to the numbering used here; ReadText fills an
 * existing object from text lines. The stream's format decides whether integer fields take 2 or 4
 * bytes. For bar options, Data, LengthT and Val2 serve as packed bits behind setters and getters.
 * Bounds and anchor shifts come from constants multiplied by the scale, and stretching symbols
 * also need LayoutWork1.
 */
#include "song/TGraficCharCounter.h"

#include "base/AnsiText.h"
#include "base/CheckedMath.h"
#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "song/SymbolStretch.h"
#include "song/TStrCounter.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

bool NarrowFields(const TFileFormat &format)
{
    return format.Widths.IntWidth == 2;
}

// The narrow value is signed before it widens, so negative positions survive: 0xFFFE becomes -2,
// where ReadData would give 65534.
int32_t ReadInt(TReader &r)
{
    return NarrowFields(r.Format()) ? int32_t(r.ReadInt16()) : r.ReadInt32();
}

// Data is zero-extended from a 2-byte field.
uint32_t ReadData(TReader &r)
{
    return NarrowFields(r.Format()) ? uint32_t(r.ReadWord()) : r.ReadUInt32();
}

void WriteData(TWriter &w, uint32_t v)
{
    if (NarrowFields(w.Format())) {
        // Throws instead of letting the cast below drop high bits, which would store 65536 as 0.
        if (v > 0xFFFF)
            throw ERangeError("symbol value " + std::to_string(v) + " does not fit a 2-byte field");
        w.WriteWord(uint16_t(v));
    } else {
        w.WriteUInt32(v);
    }
}

// A code without an entry passes through unchanged. The table must be applied once only, because
// some CodesV1 results are also inputs: 88 gives 128, and a second pass would turn that into 230.
template <std::size_t N>
uint8_t Convert(const std::array<std::pair<uint8_t, uint8_t>, N> &table, uint8_t code)
{
    for (auto [from, to] : table)
        if (from == code)
            return to;
    return code;
}

constexpr std::array<std::pair<uint8_t, uint8_t>, 29> CodesV2 = {{
    {33, 210}, {34, 211}, {35, 212}, {36, 213}, {37, 214}, {48, 225}, {49, 226}, {50, 227}, {51, 228},
    {52, 229}, {53, 230}, {54, 231}, {55, 232}, {56, 233}, {57, 234}, {86, 139}, {87, 140}, {88, 141},
    {89, 142}, {90, 143}, {91, 144}, {92, 145}, {93, 146}, {94, 147}, {121, 215}, {122, 216},
    {123, 217}, {124, 218}, {125, 219},
}};

constexpr std::array<std::pair<uint8_t, uint8_t>, 66> CodesV1 = {{
    {33, 160}, {37, 100}, {38, 101}, {39, 102}, {40, 103}, {41, 104}, {42, 105}, {43, 106}, {44, 107},
    {45, 108}, {88, 128}, {89, 129}, {90, 130}, {91, 126}, {92, 131}, {93, 127}, {94, 132}, {95, 133},
    {96, 134}, {97, 135}, {98, 136}, {108, 139}, {109, 140}, {110, 141}, {111, 142}, {112, 143},
    {113, 144}, {114, 145}, {115, 146}, {116, 147}, {117, 161}, {118, 162}, {119, 137}, {123, 225},
    {124, 226}, {125, 227}, {126, 228}, {127, 229}, {128, 230}, {129, 231}, {130, 232}, {131, 233},
    {132, 234}, {133, 63}, {134, 64}, {135, 65}, {136, 66}, {137, 67}, {138, 68}, {139, 69}, {140, 70},
    {141, 71}, {142, 72}, {143, 73}, {144, 110}, {145, 111}, {146, 112}, {147, 113}, {148, 114},
    {149, 75}, {192, 119}, {193, 120}, {199, 38}, {200, 39}, {201, 40}, {202, 41},
}};

int32_t Scaled(double k, double s)
{
    return RoundHalfEven(k * s);
}

TSymbolRect StretchedBounds(const TGraficCharCounter &g, double s)
{
    // Reaches of the drawings above and below the anchor line (the wedges'
    // opening, the octave and trill glyphs, the bends' arrow and amount),
    // with room for the pen and a pixel of rounding at small zooms.
    constexpr double Below = 22, GlyphAbove = 44, BendAbove = 94, WedgeAbove = 22;
    const uint8_t code = g.Char;
    const bool bend = code >= 200;
    const double above = bend ? BendAbove : (code == 161 || code == 162) ? WedgeAbove : GlyphAbove;
    double top = -above, bottom = Below;
    // Slides, vibrato lines and bends end at the height Val2.
    if (code >= 195) {
        // Val2 is taken as signed, negative being above the anchor. A bend with Val2 -30 gets top
        // min(-94, -124) = -124 and bottom max(22, -8) = 22 before scaling.
        const double end = double(int32_t(g.Val2));
        top = std::min(top, end - above);
        bottom = std::max(bottom, end + Below);
    }
    // The width may be negative, so it can move either Left or Right; Right never falls below the
    // scaled Below.
    const int32_t width = Scaled(g.LayoutWork1, s);
    return TSymbolRect{std::min(0, width), Scaled(top, s), std::max(width, Scaled(Below, s)), Scaled(bottom, s)};
}

} // namespace

std::unique_ptr<TGraficCharCounter> TGraficCharCounter::Create(int32_t tick, int32_t yPos, uint32_t data,
                                                               uint8_t code, int32_t lengthT, int32_t xDelta,
                                                               uint32_t val2)
{
    auto g = std::make_unique<TGraficCharCounter>();
    g->Tick = tick;
    g->yPos = yPos;
    g->Data = data;
    g->Char = code;
    g->LengthT = lengthT;
    g->xDelta = xDelta;
    g->Val2 = val2;
    return g;
}

// Attributes are cloned, so the two symbols share no list. LayoutWork2 is carried over, but
// LayoutWork1 restarts at 0 and must be set before StretchedBounds can use it.
std::unique_ptr<TGraficCharCounter> TGraficCharCounter::CreateCopy(const TGraficCharCounter &s)
{
    auto g = Create(s.Tick, s.yPos, s.Data, s.Char, s.LengthT, s.xDelta, s.Val2);
    if (s.Attributes)
        g->Attributes = TAttributeList::CreateCopy(s.Attributes.get());
    g->LayoutWork2 = s.LayoutWork2;
    return g;
}

// The record grows with the slot: 0 ends after Data, 1 adds LengthT, xDelta and Val2, and 2 and 3
// add a word that announces attributes when it is 1. Slot 0 returns before any conversion, so its
// code stays as stored.
std::unique_ptr<TGraficCharCounter> TGraficCharCounter::CreateFromReader(TReader &reader)
{
    const uint8_t slot = reader.Format().Slot(csScoreSymbol);
    if (slot > 3)
        throw EReadError("score symbol records of layout " + std::to_string(slot)
                         + " are not known to this program");
    auto g = std::make_unique<TGraficCharCounter>();
    reader.ReadWord(); // tag
    g->Tick = reader.ReadInt32();
    g->yPos = ReadInt(reader);
    g->Char = reader.ReadByte();
    g->Data = ReadData(reader);
    if (slot == 0)
        return g;
    g->LengthT = reader.ReadInt32();
    g->xDelta = ReadInt(reader);
    g->Val2 = uint32_t(ReadInt(reader));
    if (slot < 2)
        g->Char = ConvertCodesV1(g->Char);
    else if (slot == 2)
        g->Char = ConvertCodesV2(g->Char);
    // The test sees the converted code: in slot 1 a stored 119 has become 137 and loses its Data,
    // while a stored 137 has become 67 and keeps it.
    if (slot < 3 && g->Char == 137)
        g->Data = 0;
    if (slot > 1 && reader.ReadWord() == 1)
        g->Attributes = TAttributeList::CreateFromReader(reader);
    return g;
}

void TGraficCharCounter::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(257);
    writer.WriteInt32(Tick);
    WriteIntField(writer, yPos);
    writer.WriteByte(Char);
    WriteData(writer, Data);
    writer.WriteInt32(LengthT);
    WriteIntField(writer, xDelta);
    if (NarrowFields(writer.Format()))
        WriteIntField(writer, int32_t(Val2));
    else
        writer.WriteUInt32(Val2);
    writer.WriteWord(Attributes ? 1 : 0);
    if (Attributes)
        Attributes->WriteToStream(writer);
}

// For bar options LengthT is the mask of explicitly set flags, so explicit clef and key give 5 in
// the new record. Other symbols are written unchanged.
void TGraficCharCounter::WriteConverted(TWriter &writer) const
{
    if (Char != BarOptionsCode) {
        WriteToStream(writer);
        return;
    }
    TGraficCharCounter c;
    c.Tick = CheckedAdd(Tick, int32_t(1));
    c.Char = 101;
    c.LengthT = LengthT;
    c.WriteToStream(writer);
}

// The cursor comes in on the opening line. A key that is absent leaves its field as it was, and
// without endTag the loop runs to the end of the lines.
bool TGraficCharCounter::ReadText(const TTextLines &lines, std::size_t &cursor, bool dropEmpty,
                                  std::string_view endTag)
{
    for (++cursor; cursor < lines.size(); ++cursor) {
        const std::string &l = lines[cursor];
        if (LineHas(l, endTag)) {
            ++cursor;
            break;
        }
        if (LineHas(l, " Tck="))
            Tick = KeyInt(l, " Tck=");
        else if (LineHas(l, " yPos="))
            yPos = KeyInt(l, " yPos=");
        else if (LineHas(l, " Data="))
            Data = uint32_t(KeyInt(l, " Data="));
        else if (LineHas(l, " LengthT="))
            LengthT = KeyInt(l, " LengthT=");
        else if (LineHas(l, " xDelta="))
            xDelta = KeyInt(l, " xDelta=");
        else if (LineHas(l, " Val2="))
            Val2 = uint32_t(KeyInt(l, " Val2="));
        else if (LineHas(l, " Char=")) {
            const std::string code = Utf8ToAnsi(DecodeCharCodesText(KeyText(l, " Char=")));
            if (!code.empty())
                Char = uint8_t(code[0]);
        } else if (LineHas(l, " <Attr>")) {
            if (!Attributes)
                Attributes = std::make_unique<TAttributeList>();
            Attributes->ReadText(lines, cursor, " </Attr>");
            // The loop's own increment follows, so the step back keeps the line where the
            // attribute reader left the cursor from being skipped.
            --cursor;
        }
    }
    if (dropEmpty && Char == BarOptionsCode && yPos == 0 && Data == 0 && LengthT == 0 && xDelta == 0
        && Val2 == 0 && HasNoAttributes())
        return false;
    return true;
}

uint8_t TGraficCharCounter::ConvertCodesV1(uint8_t code)
{
    return Convert(CodesV1, code);
}

uint8_t TGraficCharCounter::ConvertCodesV2(uint8_t code)
{
    return Convert(CodesV2, code);
}

// Data holds the value, and the same bit of LengthT tells whether it counts. SetShowKey(false,
// true) clears bit 2 of Data and sets bit 2 of LengthT, so ShowKeyOr(true) returns false; with
// explicitly false it returns the default.
void TGraficCharCounter::SetFlag(int bit, bool value, bool explicitly)
{
    SetDataBit(bit, value);
    uint32_t l = uint32_t(LengthT);
    l = explicitly ? (l | (1u << bit)) : (l & ~(1u << bit));
    LengthT = int32_t(l);
}

void TGraficCharCounter::SetDataBit(int bit, bool value)
{
    Data = value ? (Data | (1u << bit)) : (Data & ~(1u << bit));
}

// The low half of Val2 holds the number plus 10000: 1 is stored as 10001, -1 as 9999. Only -10000
// to 55535 survive the mask, and a Val2 of 0 reads as -10000.
void TGraficCharCounter::SetStartBarNumber(int32_t n)
{
    Val2 = (Val2 & 0xFFFF0000u) | (uint32_t(n + 10000) & 0xFFFFu);
}

int32_t TGraficCharCounter::GetStartBarNumber() const
{
    return int32_t(Val2 & 0xFFFFu) - 10000;
}

// The high half holds a signed 16-bit value: -5 becomes 0xFFFB, and the int16_t cast in
// GetBarSpace restores it. The start bar number in the low half is kept.
void TGraficCharCounter::SetBarSpace(int32_t n)
{
    Val2 = (Val2 & 0xFFFFu) | (uint32_t(uint16_t(int16_t(n))) << 16);
}

int32_t TGraficCharCounter::GetBarSpace() const
{
    return int16_t(uint16_t(Val2 >> 16));
}

// Each edge is rounded by itself, halves to the even number: code 225 at scale 0.5 turns -25, 17
// and 24 into -12, 8 and 12.
TSymbolRect TGraficCharCounter::GetSymbolBounds(double s) const
{
    auto r = [&](double l, double t, double rr, double b) {
        return TSymbolRect{Scaled(l, s), Scaled(t, s), Scaled(rr, s), Scaled(b, s)};
    };
    if (Char == 32)
        return r(-1, -62, 58, 58);
    if (Char == 40 || Char == 41)
        return r(0, -36, 30, 24);
    if (Char >= 225 && Char <= 234)
        return r(0, -25, 17, 24);
    if (SymbolStretchesInTicks(Char))
        return StretchedBounds(*this, s);
    return TSymbolRect{0, 0, 10, 10};
}

// Shifts x and y in place, so a second call would shift them again. Code 100 at scale 0.5 adds 28
// (27.5 rounded to even) to x and 1 to y.
void TGraficCharCounter::AdjustSymbolPosition(int32_t &x, int32_t &y, double s) const
{
    auto move = [&](double dx, double dy) {
        x = CheckedAdd(x, Scaled(dx, s));
        y = CheckedAdd(y, Scaled(dy, s));
    };
    switch (Char) {
    case 32: move(2, 4); break;
    case 38: case 39: move(-2, 3); break;
    case 40: case 41: move(1, 13); break;
    case 68: move(0, 8); break;
    case 74: move(26, 0); break;
    case 100: move(55, 2); break;
    case 101: move(50, 1); break;
    case 119: move(2, 1); break;
    default: break;
    }
}
