/*
 * Reads, writes, copies and resizes the drawings placed on a score page. The base class handles
 * kind, name and rectangle and hands the rest to hooks that the kinds replace: ReadFields and
 * WriteFields for the stream, ReadTextLine for text, StoredName and SetNameFromText for names that
 * need converting. A stream entry is the kind byte, the name, x, y, w, h and then the kind's own
 * fields, so each pair of hooks must keep the same order.
 */
#include "scorelayout/TFreeDrawMainObject.h"

#include "base/AnsiText.h"
#include "base/CheckedMath.h"
#include "base/TextHelpers.h"
#include "scorelayout/LayoutMeasures.h"
#include "scorelayout/LayoutTextKeys.h"
#include "song/TMainAttribut.h"
#include "song/TStrCounter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t PicturePageUnitsPerPixel = 5;
constexpr double GuitarScaleUnit = 7.5;
constexpr int32_t GuitarWidthUnit = 100;
constexpr int32_t GuitarHeightUnit = 150;
constexpr std::string_view LineBreakMark = "\\#";
constexpr char ChordCodeSeparator = '\\';

int32_t KeyValue(std::string_view line, std::string_view key) { return KeyInt(KeyField(line, key), key); }

// Sets the integer when the line holds the key.
void TakeInt(std::string_view line, std::string_view key, int32_t &field)
{
    if (line.find(key) != std::string_view::npos)
        field = KeyValue(line, key);
}
void TakeColour(std::string_view line, std::string_view key, TLayoutColour &field)
{
    if (line.find(key) != std::string_view::npos)
        field = TLayoutColour(KeyValue(line, key));
}

struct TWordCut {
    std::string Word;
    bool EndsLine = false;
};

// The next word of rest: up to and including its first blank, or up to a
// line-break mark before that blank (the mark is dropped and ends the line).
TWordCut CutWord(std::string &rest)
{
    // Each cut takes at least one character from a non-empty rest, which lets BreakLines finish.
    // From la li\#lo come first la with its blank, then li, which ends the line and leaves lo.
    const std::size_t blank = rest.find(' ');
    const std::size_t mark = rest.find(LineBreakMark);
    TWordCut cut;
    if (mark != std::string::npos && (blank == std::string::npos || mark < blank)) {
        cut.Word = rest.substr(0, mark);
        rest.erase(0, mark + LineBreakMark.size());
        cut.EndsLine = true;
    } else if (blank != std::string::npos) {
        cut.Word = rest.substr(0, blank + 1);
        rest.erase(0, blank + 1);
    } else {
        cut.Word = std::exchange(rest, {});
    }
    return cut;
}

} // namespace

std::unique_ptr<TFreeDrawMainObject> TFreeDrawMainObject::CreateOfKind(uint8_t kind)
{
    switch (kind) {
    case fdkPlain: return std::make_unique<TFreeDrawMainObject>();
    case fdkText: return std::make_unique<TFreeDrawTextObject>();
    case fdkPaintBox: return std::make_unique<TFreeDrawPaintBoxObject>();
    case fdkPicture:
    case fdkPicture2: return std::make_unique<TFreeDrawPictureObject>(kind);
    case fdkGuitar: return std::make_unique<TFreeDrawGuitarObject>();
    case fdkLine: return std::make_unique<TFreeDrawLineObject>();
    default: return nullptr;
    }
}

std::unique_ptr<TFreeDrawMainObject> TFreeDrawMainObject::CreateCopy() const
{
    // Makes a plain base object, so each derived class needs its own version; without one a copy
    // would lose the extra fields.
    return std::make_unique<TFreeDrawMainObject>(*this);
}

void TFreeDrawMainObject::ReadFrom(TReader &reader)
{
    Name = reader.ReadString();
    x = reader.ReadInteger();
    y = reader.ReadInteger();
    w = reader.ReadInteger();
    h = reader.ReadInteger();
    // Comes last, since the guitar version converts part of the Name read above.
    ReadFields(reader);
}

void TFreeDrawMainObject::WriteTo(TWriter &writer) const
{
    writer.WriteByte(Kind);
    writer.WriteString(StoredName());
    for (int32_t v : {x, y, w, h})
        writer.WriteInteger(v);
    WriteFields(writer);
}

void TFreeDrawMainObject::ReadText(const TTextLines &lines, std::size_t &index)
{
    while (index < lines.size() && ++index < lines.size()) {
        const std::string &line = lines[index];
        if (LineHas(line, "</FreeDObj>"))
            return;
        // A name may hold blanks and key-like text: its line carries no
        // other key.
        if (LineHas(line, " Name=")) {
            std::string_view rest = KeyRest(line, " Name=");
            SetNameFromText(rest.size() < 2 ? std::string() : std::string(rest.substr(1, rest.size() - 2)));
            continue;
        }
        TakeInt(line, " x=", x);
        TakeInt(line, " y=", y);
        TakeInt(line, " w=", w);
        TakeInt(line, " h=", h);
        ReadTextLine(lines, index);
        if (index >= lines.size())
            return;
    }
}

// Scales the distance from the anchor, which stays put: edge 300 with factor 2 and anchor 100
// gives 100 + 2 * 200 = 500. Factor 0 leaves the edge alone instead of collapsing it onto the
// anchor. The difference is taken in 64 bits so that values far apart don't overflow.
int32_t StretchEdge(int32_t edge, double factor, int32_t anchor, int32_t limit)
{
    if (factor == 0)
        return edge;
    const double v = double(anchor) + factor * double(int64_t(edge) - anchor);
    // Clamping would let NaN through and send infinity to the limit, so both leave the edge as it
    // was.
    if (!std::isfinite(v))
        return edge;
    return RoundHalfEven(std::clamp(v, double(-limit), double(limit)));
}

// Scales the two edges of each axis and takes the size from them, so objects that share an edge
// still share it after rounding. With factor -1 and fixed point 0, x 10 and w 20 give the edges
// -10 and -30, hence w -20, which NormalizeRect turns into x -30 and w 20.
void TFreeDrawMainObject::Stretch(double factorX, double factorY, int32_t fixedX, int32_t fixedY)
{
    auto toInt = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int32_t left = StretchEdge(x, factorX, fixedX, MaxFreeDrawCoordinate);
    const int32_t right = StretchEdge(toInt(int64_t(x) + w), factorX, fixedX, MaxFreeDrawCoordinate);
    const int32_t top = StretchEdge(y, factorY, fixedY, MaxFreeDrawCoordinate);
    const int32_t bottom = StretchEdge(toInt(int64_t(y) + h), factorY, fixedY, MaxFreeDrawCoordinate);
    x = left;
    y = top;
    w = toInt(int64_t(right) - left);
    h = toInt(int64_t(bottom) - top);
    NormalizeRect();
}

void TFreeDrawMainObject::NormalizeRect()
{
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
}

// ---- text boxes

TFreeDrawTextObject::TFreeDrawTextObject()
{
    Kind = fdkText;
    Font.Name = "Arial";
    Font.Colour = 0;
    Font.Size = 0;
    Font.Size2 = 30;
}

std::unique_ptr<TFreeDrawMainObject> TFreeDrawTextObject::CreateCopy() const
{
    return std::make_unique<TFreeDrawTextObject>(*this);
}

void TFreeDrawTextObject::SetFont(const std::string &name, int32_t size, uint8_t style, TLayoutColour colour)
{
    // Lines, w and h stay as they were until BreakLines runs again with the new font.
    Font.Colour1 = 0xFFFFFF;
    Font.Colour = colour;
    Font.Name = name;
    Font.Size = size;
    Font.Style = style;
}

// Splits Name into Lines by filling each line word by word up to the limit. w goes in as the
// wrapping width and comes out as the widest line measured, so it is both input and result. An
// empty name gives no lines and a zero size.
void TFreeDrawTextObject::BreakLines(const TTextMetrics &metrics, double zoom)
{
    const int32_t limit = RoundHalfEven(w * zoom);
    // Size 12 at zoom 2 and 72 pixels per inch gives 12 * 2 * 96 / 72 = 32; the max keeps a zero
    // resolution from dividing.
    const int32_t pixelSize = RoundHalfEven(Font.Size * zoom * 96.0 / std::max(1, metrics.FontPixelsPerInch()));
    auto width = [&](std::string_view text) { return metrics.TextWidth(Font, pixelSize, text); };
    Lines.clear();
    std::string rest = Name;
    int32_t widest = 0;
    bool wrapped = false;
    while (!rest.empty()) {
        // Leading blanks go only where the line before broke for lack of room; after a line-break
        // mark, or at the very start, they stay.
        if (wrapped)
            rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
        if (rest.empty())
            break;
        std::string line;
        wrapped = true;
        if (width(rest) <= limit && rest.find(LineBreakMark) == std::string::npos &&
            rest.find(' ') == std::string::npos) {
            line = std::exchange(rest, {});
        } else {
            // The first word is taken even when it is wider than the limit, otherwise the loop
            // would never get past it.
            TWordCut cut = CutWord(rest);
            line = cut.Word;
            bool ends = cut.EndsLine;
            while (!ends && width(line) < limit && !rest.empty()) {
                // Kept so that a word that doesn't fit goes back whole, with its blank or
                // line-break mark, to open the next line.
                const std::string before = rest;
                cut = CutWord(rest);
                if (width(line + cut.Word) <= limit) {
                    line += cut.Word;
                    ends = cut.EndsLine;
                } else {
                    rest = before;
                    break;
                }
            }
            wrapped = !ends;
        }
        widest = std::max(widest, width(line));
        Lines.push_back(std::move(line));
    }
    h = RoundHalfEven(double(Lines.size()) * Font.Size * FreeTextLineFactor);
    w = widest;
}

void TFreeDrawTextObject::ReadFields(TReader &reader) { ReadFontSetting(reader, Font); }
void TFreeDrawTextObject::WriteFields(TWriter &writer) const { WriteFontSetting(writer, Font); }

void TFreeDrawTextObject::ReadTextLine(const TTextLines &lines, std::size_t &index)
{
    if (LineHas(lines[index], "<Font>"))
        ReadFontBlockText(lines, index, "</Font>", Font);
}

// ---- filled boxes

std::unique_ptr<TFreeDrawMainObject> TFreeDrawPaintBoxObject::CreateCopy() const
{
    return std::make_unique<TFreeDrawPaintBoxObject>(*this);
}

void TFreeDrawPaintBoxObject::SetStyle(TLayoutColour fillC, TLayoutColour fillC2, int32_t frameLine,
                                       TLayoutColour frameC, bool fillBox)
{
    FillC = fillC;
    FillC2 = fillC2;
    FrameLine = frameLine;
    FrameC = frameC;
    FillBox = fillBox;
}

void TFreeDrawPaintBoxObject::ReadFields(TReader &reader)
{
    FillC = reader.ReadUInt32();
    FillC2 = reader.ReadUInt32();
    FillBox = reader.ReadByte() != 0;
    FrameC = reader.ReadUInt32();
    FrameLine = reader.ReadInt32();
}

void TFreeDrawPaintBoxObject::WriteFields(TWriter &writer) const
{
    writer.WriteUInt32(FillC);
    writer.WriteUInt32(FillC2);
    writer.WriteByte(FillBox ? 1 : 0);
    writer.WriteUInt32(FrameC);
    writer.WriteInt32(FrameLine);
}

void TFreeDrawPaintBoxObject::ReadTextLine(const TTextLines &lines, std::size_t &index)
{
    const std::string &line = lines[index];
    TakeColour(line, " FillC=", FillC);
    TakeColour(line, " FillC2=", FillC2);
    TakeColour(line, " FrameC=", FrameC);
    TakeInt(line, " FrameLine=", FrameLine);
    if (LineHas(line, " FillBox="))
        FillBox = KeyBool(KeyField(line, " FillBox="), " FillBox=");
}

// ---- pictures

TFreeDrawPictureObject::TFreeDrawPictureObject(int32_t px, int32_t py, int32_t pw, int32_t ph, const std::string &file,
                                               const TPictureSizes &sizes)
    : TFreeDrawPictureObject(fdkPicture)
{
    Name = file;
    x = px;
    y = py;
    w = pw;
    h = ph;
    int32_t picW = 0, picH = 0;
    if (!sizes.PictureSize(file, picW, picH))
        return;
    const double fullW = double(picW) * PicturePageUnitsPerPixel;
    const double fullH = double(picH) * PicturePageUnitsPerPixel;
    const double fw = (pw > 0 && pw < fullW) ? fullW / pw : 1.0;
    const double fh = (ph > 0 && ph < fullH) ? fullH / ph : 1.0;
    // The larger factor keeps the proportions and fits both sides: a 200 by 100 picture is 1000 by
    // 500 units, and in a 500 by 400 frame the factors are 2 and 1.25, so it becomes 500 by 250.
    // No factor is below 1, so a picture isn't enlarged, and a side of 0 sets no limit.
    const double f = std::max(fw, fh);
    w = RoundHalfEven(fullW / f);
    h = RoundHalfEven(fullH / f);
}

std::unique_ptr<TFreeDrawMainObject> TFreeDrawPictureObject::CreateCopy() const
{
    return std::make_unique<TFreeDrawPictureObject>(*this);
}

// Works from the picture's own size, not the present w and h, so repeated calls don't build up:
// 400 by 300 at 50 percent is 200 by 150. If the size can't be had, PicPercent stays unchanged
// too.
void TFreeDrawPictureObject::SetScale(int32_t percent, const TPictureSizes &sizes)
{
    int32_t picW = 0, picH = 0;
    if (!sizes.PictureSize(Name, picW, picH))
        return;
    w = RoundHalfEven(double(picW) * percent / 100.0);
    h = RoundHalfEven(double(picH) * percent / 100.0);
    PicPercent = percent;
}

void TFreeDrawPictureObject::ReadFields(TReader &reader) { PicPercent = reader.ReadInt32(); }
void TFreeDrawPictureObject::WriteFields(TWriter &writer) const { writer.WriteInt32(PicPercent); }

void TFreeDrawPictureObject::ReadTextLine(const TTextLines &lines, std::size_t &index)
{
    TakeInt(lines[index], " Pic%=", PicPercent);
}

// ---- guitar chord diagrams

std::unique_ptr<TFreeDrawMainObject> TFreeDrawGuitarObject::CreateCopy() const
{
    return std::make_unique<TFreeDrawGuitarObject>(*this);
}

void TFreeDrawGuitarObject::UpdateSize()
{
    // k is a whole number, so the size moves in steps: s 20 gives 2.67, rounded to 3, and thus 300
    // by 450, while s from 0 to 3 gives a size of 0.
    const int32_t k = RoundHalfEven(s / GuitarScaleUnit);
    w = GuitarWidthUnit * k;
    h = GuitarHeightUnit * k;
}

// Name holds the text, a separator and the chord code, split at the first separator. Without one,
// this and GetChordCode both return an empty string, even if Name has text.
std::string TFreeDrawGuitarObject::GetChordText() const
{
    const std::size_t at = Name.find(ChordCodeSeparator);
    return at == std::string::npos ? std::string() : Name.substr(0, at);
}

std::string TFreeDrawGuitarObject::GetChordCode() const
{
    const std::size_t at = Name.find(ChordCodeSeparator);
    return at == std::string::npos ? std::string() : Name.substr(at + 1);
}

// The chord code keeps its single-byte code points in memory; the stored
// text is UTF-8.
void TFreeDrawGuitarObject::ReadFields(TReader &reader)
{
    s = reader.ReadInt32();
    // ReadFrom has loaded Name by now; only the part after the separator is converted, and the
    // text before it stays as read.
    const std::size_t at = Name.find(ChordCodeSeparator);
    if (at != std::string::npos)
        Name = Name.substr(0, at + 1) + Utf8ToAnsi(Name.substr(at + 1));
}

void TFreeDrawGuitarObject::WriteFields(TWriter &writer) const { writer.WriteInt32(s); }

// Undoes the conversion of ReadFields on a copy, so writing leaves the Name in memory unchanged.
std::string TFreeDrawGuitarObject::StoredName() const
{
    const std::size_t at = Name.find(ChordCodeSeparator);
    return at == std::string::npos ? Name : Name.substr(0, at + 1) + AnsiToUtf8(Name.substr(at + 1));
}

void TFreeDrawGuitarObject::SetNameFromText(std::string text)
{
    // The character codes are decoded first, since Utf8ToAnsi needs the UTF-8 bytes they stand
    // for.
    const std::size_t at = text.find(ChordCodeSeparator);
    Name = at == std::string::npos ? std::move(text)
                                   : text.substr(0, at + 1) + Utf8ToAnsi(DecodeCharCodesText(text.substr(at + 1)));
}

void TFreeDrawGuitarObject::ReadTextLine(const TTextLines &lines, std::size_t &index)
{
    TakeInt(lines[index], " s=", s);
}

// ---- lines

std::unique_ptr<TFreeDrawMainObject> TFreeDrawLineObject::CreateCopy() const
{
    return std::make_unique<TFreeDrawLineObject>(*this);
}

void TFreeDrawLineObject::ReadFields(TReader &reader)
{
    // Must match WriteFields; unlike a filled box, a line stores no second colour, fill flag or
    // frame colour.
    FillC = reader.ReadUInt32();
    FrameLine = reader.ReadInt32();
}

void TFreeDrawLineObject::WriteFields(TWriter &writer) const
{
    writer.WriteUInt32(FillC);
    writer.WriteInt32(FrameLine);
}

void TFreeDrawLineObject::ReadTextLine(const TTextLines &lines, std::size_t &index)
{
    TakeColour(lines[index], " FillC=", FillC);
    TakeInt(lines[index], " FrameLine=", FrameLine);
}
