/*
 * Holds the text events of a song and moves them between memory, the binary song file and the
 * line-based text form. A text can carry a coded tail behind an "@": a single character is a
 * verse, "@F" opens a font code and "@[m" a macro. Both readers fill the fields and build the
 * macro from the text; the binary reader also moves the verse character out of Text into Verse,
 * and the writer puts it back. Text is UTF-8, while the codes are single ANSI bytes, so the
 * helpers convert before they count or index.
 */
#include "song/TStrCounter.h"

#include "base/AnsiText.h"
#include "base/FileFields.h"
#include "base/QorErrors.h"
#include "base/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The bytes of a UTF-8 character starting at p.
std::size_t Utf8CharLength(std::string_view text, std::size_t p)
{
    const auto c = static_cast<unsigned char>(text[p]);
    // A stray continuation byte (0x80 to 0xBF) counts as one byte, so a damaged text still moves
    // forward. The result is cut to the bytes left; p must lie inside the text.
    std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, text.size() - p);
}

std::string AnsiChar(int code)
{
    return AnsiToUtf8(std::string(1, char(uint8_t(code))));
}

void CheckTextSlot(const TFileFormat &format)
{
    // The reader calls this before it takes any byte of the record, since the field list of a
    // later layout is not known here.
    if (format.Slot(csTextEvent) > 2)
        throw EReadError("text event records of layout " + std::to_string(format.Slot(csTextEvent))
                         + " are not known to this program");
}

} // namespace

// Only the first "@" is looked at, and exactly one character must follow it. "la@1" gives 49, the
// code of the character and not the number 1, and leaves "la" when remove is set. A font or macro
// code has more behind its "@", so it gives 0 and the text stays whole.
int32_t TakeVerseSuffix(std::string &text, bool remove)
{
    const auto at = text.find('@');
    if (at == std::string::npos || at + 1 >= text.size())
        return 0;
    // The length is measured in UTF-8 because one ANSI character, such as an umlaut, takes two
    // bytes here.
    if (at + 1 + Utf8CharLength(text, at + 1) != text.size())
        return 0;
    const std::string code = Utf8ToAnsi(std::string_view(text).substr(at + 1));
    const int32_t verse = code.empty() ? 0 : int32_t(uint8_t(code[0]));
    if (remove)
        text.erase(at);
    return verse;
}

std::string TextBeforeAt(std::string_view text)
{
    return std::string(text.substr(0, text.find('@')));
}

bool TextHasAtCode(std::string_view text)
{
    return text.find('@') != std::string_view::npos;
}

std::string ChordTextToSharpFlat(std::string_view text)
{
    std::string s(text);
    // Both marks and their replacements are ASCII, so a byte-wise change cannot hit the inside of
    // a UTF-8 character: "E%" becomes "Eb", "F$" becomes "F#".
    for (char &c : s) {
        if (c == '%')
            c = 'b';
        else if (c == '$')
            c = '#';
    }
    return s;
}

// Turns "#72#105" into "Hi": each run between two "#" is one decimal ANSI code. A run without
// digits adds nothing, and a text that does not start with "#" after the prefix gives an empty
// result.
std::string DecodeCharCodesText(std::string_view text, std::string_view prefix)
{
    if (!prefix.empty() && text.substr(0, prefix.size()) == prefix)
        text.remove_prefix(prefix.size());
    if (text.empty() || text.front() != '#')
        return {};
    std::string ansi;
    std::size_t p = 1;
    while (p <= text.size()) {
        const auto next = std::min(text.find('#', p), text.size());
        const std::string_view number = text.substr(p, next - p);
        int64_t v = 0;
        bool any = false;
        // Digits stop counting once v reaches 1000, so a long run cannot overflow; such a value is
        // above 255 and is dropped below.
        for (char c : number)
            if (c >= '0' && c <= '9' && v < 1000) {
                v = v * 10 + (c - '0');
                any = true;
            }
        if (any && v <= 255)
            ansi.push_back(char(uint8_t(v)));
        p = next + 1;
    }
    return AnsiToUtf8(ansi);
}

TFontText DecodeFontText(std::string_view text)
{
    TFontText r;
    const std::string ansi = Utf8ToAnsi(text);
    const auto at = ansi.find("@F");
    // Four code bytes must follow "@F", hence at + 6; a shorter tail leaves the whole text as
    // Plain and the other fields untouched.
    if (ansi.size() <= 5 || at == std::string::npos || at + 6 > ansi.size()) {
        r.Plain = std::string(text);
        return r;
    }
    // Codes are stored one higher than their value, so that 0 never appears as a zero byte;
    // EncodeFontText adds the one that is taken off here.
    auto code = [&](int i) { return int(uint8_t(ansi[at + 2 + std::size_t(i)])) - 1; };
    r.Plain = AnsiToUtf8(std::string_view(ansi).substr(0, at));
    r.Alignment = code(0);
    r.Second = code(1);
    const int flags = code(2);
    r.Flag1 = flags & 2;
    r.Flag2 = flags & 4;
    r.Flag3 = flags & 8;
    r.Flag4 = flags & 16;
    r.Size = code(3);
    // A text saved with a verse keeps the file's "@" and verse character
    // behind the font name when read back (its first "@" is the font
    // code's); no font name holds an "@", so the name ends there.
    const std::string_view font = std::string_view(ansi).substr(at + 6);
    r.FontName = AnsiToUtf8(font.substr(0, font.find('@')));
    return r;
}

std::string EncodeFontText(std::string_view text, int alignment, bool flag1, bool flag2, bool flag3,
                           bool flag4, double size, std::string_view fontName)
{
    const int flags = (flag1 ? 2 : 0) | (flag2 ? 4 : 0) | (flag3 ? 8 : 0) | (flag4 ? 16 : 0);
    // The inner clamp bounds the value before it is rounded to an integer; the outer one leaves
    // room for the added one in a byte. 12.5 rounds to 12 and is stored as 13, 300 ends as 254 and
    // is stored as 255.
    const int s = std::clamp(RoundHalfEven(std::clamp(size, -1.0, 300.0)), 0, 254);
    std::string r(text);
    r += "@F";
    r += AnsiChar(std::clamp(alignment, 0, 254) + 1);
    r += AnsiChar(1);
    r += AnsiChar(flags + 1);
    r += AnsiChar(s + 1);
    r += fontName;
    return r;
}

// ---- TStrCounter

std::unique_ptr<TStrCounter> TStrCounter::CreateAt(int32_t tick)
{
    auto e = std::make_unique<TStrCounter>();
    e->Tick = tick;
    return e;
}

// Text is taken as it stands: a verse suffix stays in it, and no macro is built.
std::unique_ptr<TStrCounter> TStrCounter::Create(int32_t tick, bool pressChg, int32_t xDelta, int32_t pos,
                                                 std::string_view text)
{
    auto e = CreateAt(tick);
    e->PressChg = pressChg ? 1 : 0;
    e->xDelta = xDelta;
    e->Pos = pos;
    e->Text = text;
    return e;
}

// The attribute list and the macro are copied as objects of their own. Fields are copied one by
// one, so a new field of the class has to be added here too.
std::unique_ptr<TStrCounter> TStrCounter::CreateCopy(const TStrCounter &s)
{
    auto e = std::make_unique<TStrCounter>();
    e->Tick = s.Tick;
    e->Text = s.Text;
    e->Pos = s.Pos;
    e->Work1 = s.Work1;
    e->Work2 = s.Work2;
    e->xDelta = s.xDelta;
    e->PressChg = s.PressChg;
    if (s.Attributes)
        e->Attributes = TAttributeList::CreateCopy(s.Attributes.get());
    e->Work3 = s.Work3;
    e->Work4 = s.Work4;
    e->Verse = s.Verse;
    if (s.Macro)
        e->Macro = TMacroObject::CreateCopy(*s.Macro);
    return e;
}

std::unique_ptr<TStrCounter> TStrCounter::CreateFromReader(TReader &reader)
{
    const TFileFormat &format = reader.Format();
    CheckTextSlot(format);
    const uint8_t slot = format.Slot(csTextEvent);
    const bool narrow = format.Widths.IntWidth == 2;
    auto e = std::make_unique<TStrCounter>();
    reader.ReadWord(); // tag
    e->Tick = reader.ReadInt32();
    e->Text = ReadStringField(reader);
    if (slot != 0)
        e->Pos = ReadIntField(reader, narrow ? 2 : 3);
    if (slot >= 2) {
        e->xDelta = narrow ? reader.ReadInt16() : reader.ReadInt32();
        e->PressChg = reader.ReadByte();
        if (reader.ReadWord() == 1)
            e->Attributes = TAttributeList::CreateFromReader(reader);
    }
    // The macro is built from the text as stored, before the verse is cut off.
    e->UpdateMacro();
    e->Verse = TakeVerseSuffix(e->Text, true);
    return e;
}

// The field order and the slot tests must match CreateFromReader, which reads the tag word and
// passes over it.
void TStrCounter::WriteToStream(TWriter &writer) const
{
    writer.WriteWord(206);
    writer.WriteInt32(Tick);
    std::string stored = Text;
    if (Verse != 0 && (Verse & 0xFF) != 0) {
        stored += '@';
        stored += AnsiChar(Verse & 0xFF);
    }
    WriteStringField(writer, stored);
    // Only the fields the file's class version announces: format 2 says
    // layout 1 (no offset, pressure flag or attributes), and a record
    // written longer would shift every record after it on reading.
    const uint8_t slot = writer.Format().Slot(csTextEvent);
    if (slot != 0)
        WriteIntField(writer, Pos);
    if (slot >= 2) {
        WriteIntField(writer, xDelta);
        writer.WriteByte(PressChg);
        writer.WriteWord(Attributes ? 1 : 0);
        if (Attributes)
            Attributes->WriteToStream(writer);
    }
}

// The font code is tested first, so a text with both codes is 108 and UpdateMacro builds no macro
// for it.
uint8_t TStrCounter::GetKind() const
{
    if (Text.find("@F") != std::string::npos)
        return 108;
    if (Text.find("@[m") != std::string::npos)
        return 241;
    return 48;
}

std::string TStrCounter::GetPlainText() const
{
    return TextBeforeAt(Text);
}

bool TStrCounter::HasAtCode() const
{
    return TextHasAtCode(Text);
}

int32_t TStrCounter::ParseVerseSuffix()
{
    std::string t = Text;
    Verse = TakeVerseSuffix(t, false);
    return Verse;
}

// The offsets are zero whenever the result is false; an entry whose offsets are both zero counts
// as none.
bool TStrCounter::GetDeltaXY(int32_t part, int32_t &dx, int32_t &dy) const
{
    dx = dy = 0;
    if (!Attributes)
        return false;
    const TMainAttribut *a = Attributes->FindForPart(part, atOffset);
    if (!a)
        return false;
    dx = a->DeltaX;
    dy = a->DeltaY;
    return dx != 0 || dy != 0;
}

void TStrCounter::UpdateMacro()
{
    if (GetKind() == 241)
        Macro = TMacroObject::CreateFromText(Text);
}

void TStrCounter::ParseStrMsgLine(std::string_view line)
{
    std::string rest(KeyRest(line, "<StrMsg="));
    Tick = FilteredInt(CutTokenAtChar(rest, ','));
    // With the tick cut off, a comma right before a quote means that a verse number still stands
    // ahead of the text.
    if (rest.find(",'") != std::string::npos)
        Verse = FilteredInt(CutTokenAtChar(rest, ','));
    if (rest.size() > 3)
        rest.resize(rest.size() - 2);
    Text = StripFirstAndLastChar(rest);
    UpdateMacro();
}

// Enters with the cursor on the line before the record's first line and leaves it after
// "</StrMsg>", or at the end of the lines when that is missing.
void TStrCounter::ReadText(const TTextLines &lines, std::size_t &cursor)
{
    Verse = 0;
    std::string data;
    for (++cursor; cursor < lines.size(); ++cursor) {
        const std::string &l = lines[cursor];
        if (LineHas(l, "</StrMsg>")) {
            ++cursor;
            break;
        }
        if (LineHas(l, "<StrMsg="))
            ParseStrMsgLine(l);
        else if (LineHas(l, " Pos="))
            Pos = KeyInt(l, " Pos=");
        else if (LineHas(l, " xDelta="))
            xDelta = KeyInt(l, " xDelta=");
        else if (LineHas(l, " PressChg="))
            PressChg = KeyBool(l, " PressChg=") ? 1 : 0;
        else if (LineHas(l, " data="))
            data = DecodeCharCodesText(KeyText(l, " data="));
        else if (LineHas(l, " <Attr>")) {
            if (!Attributes)
                Attributes = std::make_unique<TAttributeList>();
            Attributes->ReadText(lines, cursor, " </Attr>");
            --cursor; // the loop steps past the block's last line
        }
    }
    // The decoded codes wait until the block is read, because the "<StrMsg=" line assigns Text
    // anew. Their "@" is added here: codes 91 and 109 give "[m", so the text ends in "@[m".
    if (!data.empty())
        Text += "@" + data;
    // ParseStrMsgLine has already looked for a macro, but before the data was added; only now can
    // a code from the data be found.
    UpdateMacro();
}
