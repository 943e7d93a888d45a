/*
 * Stores, loads and copies the notation attributes of events, in a binary record form and in a
 * line-based text form. In the binary form WriteToStream puts the tag and base fields first and
 * the kind's own fields after them; ReadBase and then ReadFields take them back in the same order,
 * once the tag has been consumed. In the text form ReadTextLine is offered one line at a time and
 * reports whether it held a key of that kind. The slur kind also has a run-time variant that the
 * score drawing fills and moves along.
 */
#include "song/TMainAttribut.h"

#include "base/FileFields.h"

namespace {

// One format slot decides the record length for both notes and slurs. Below 1 their records end
// early, and reading further would eat into whatever follows.
bool ExtendedRecords(const TReader &r)
{
    return r.Format().Slot(csNoteAttr) >= 1;
}

uint8_t Flag(std::string_view line, std::string_view key)
{
    return KeyBool(line, key) ? 1 : 0;
}

uint8_t ByteValue(std::string_view line, std::string_view key)
{
    // The bounds match the byte that the result is cast to.
    return uint8_t(KeyRanged(line, key, 0, 255));
}

} // namespace

// The names are tested independently, so they add up: "fsBold" with "fsUnderline" gives 1 + 4 = 5,
// and a text with none of them gives 0.
uint8_t ParseFontStyleText(std::string_view text)
{
    uint8_t style = 0;
    if (LineHas(text, "fsBold"))
        style |= 1;
    if (LineHas(text, "fsItalic"))
        style |= 2;
    if (LineHas(text, "fsUnderline"))
        style |= 4;
    if (LineHas(text, "fsStrikeOut"))
        style |= 8;
    return style;
}

void ReadFontBlockText(const TTextLines &lines, std::size_t &cursor, std::string_view endText,
                       TFontSetting &font)
{
    // The font is reset first, so keys absent from the block get the defaults and not values left
    // from an earlier use.
    font = TFontSetting{};
    font.Colour1 = 0xFFFFFF;
    font.Colour = 0;
    font.Name = "Arial";
    font.Size = 8;
    font.Size2 = 5;
    font.Scale = 1.0;
    // Reading begins with the line at the cursor itself. If endText does not occur, the cursor
    // ends at lines.size(), so a caller must check it before using it as an index.
    while (cursor < lines.size() && !LineHas(lines[cursor], endText)) {
        const std::string &l = lines[cursor];
        // One key is taken per line, the first that matches in this order. The leading space is
        // part of each key.
        if (LineHas(l, " Name="))
            font.Name = KeyText(l, " Name=");
        else if (LineHas(l, " ColBack="))
            font.Colour1 = uint32_t(KeyInt(l, " ColBack="));
        else if (LineHas(l, " Color="))
            font.Colour = uint32_t(KeyInt(l, " Color="));
        else if (LineHas(l, " Frame="))
            font.Flag1 = ByteValue(l, " Frame=");
        else if (LineHas(l, " Grad="))
            font.Angle = KeyInt(l, " Grad=");
        else if (LineHas(l, " SizeTab="))
            font.Size2 = KeyInt(l, " SizeTab=");
        else if (LineHas(l, " Size="))
            font.Size = KeyInt(l, " Size=");
        else if (LineHas(l, " Style="))
            font.Style = ParseFontStyleText(KeyRest(l, " Style="));
        else if (LineHas(l, " Adjust="))
            font.Flag2 = ByteValue(l, " Adjust=");
        // Lines with no known key are passed over without a message.
        ++cursor;
    }
}

// ---- TMainAttribut

void TMainAttribut::CopyBase(const TMainAttribut &src, int32_t part)
{
    Type = src.Type;
    PartNr = part;
    DeltaX = src.DeltaX;
    DeltaY = src.DeltaY;
}

std::unique_ptr<TMainAttribut> TMainAttribut::CreateCopy(int32_t part) const
{
    // Makes a plain TMainAttribut, so only base fields survive. A kind with fields of its own has
    // to override this or lose them in the copy.
    auto a = std::make_unique<TMainAttribut>();
    a->CopyBase(*this, part);
    return a;
}

void TMainAttribut::ReadBase(TReader &reader)
{
    // The tag that WriteBase puts in front is not read here; it must already be consumed. The
    // stored type replaces the one set by the constructor. The order has to match WriteBase.
    Type = reader.ReadByte();
    PartNr = reader.ReadInt32();
    DeltaX = reader.ReadInt32();
    DeltaY = reader.ReadInt32();
}

void TMainAttribut::WriteBase(TWriter &writer, uint16_t tag) const
{
    writer.WriteWord(tag);
    writer.WriteByte(Type);
    writer.WriteInt32(PartNr);
    writer.WriteInt32(DeltaX);
    writer.WriteInt32(DeltaY);
}

void TMainAttribut::WriteToStream(TWriter &writer) const
{
    // RecordTag is virtual, so a kind that adds no fields still gets its own tag.
    WriteBase(writer, RecordTag());
}

// ---- TNotenAttribut

std::unique_ptr<TMainAttribut> TNotenAttribut::CreateCopy(int32_t part) const
{
    // The copy constructor takes every field, WorkValue included; only the part number is then
    // replaced.
    auto a = std::make_unique<TNotenAttribut>(*this);
    a->PartNr = part;
    return a;
}

void TNotenAttribut::WriteToStream(TWriter &w) const
{
    WriteBase(w, RecordTag());
    // The order in these lists is the record layout. It must stay in step with ReadFields, and a
    // new field belongs at the end of both.
    for (uint8_t b : {Header, Sign, ShowSign, Vor, ChgDir, ChgBogen, Tab})
        w.WriteByte(b);
    w.WriteInt32(xDelta);
    w.WriteInt32(Voice);
    for (uint8_t b : {ChgPress, ChgTriDir, ChgArtDir, Single})
        w.WriteByte(b);
    w.WriteInt32(Color);
    w.WriteInt32(HalsLength);
    w.WriteInt32(PosDelta);
    w.WriteInt32(ShowLength);
    w.WriteByte(InClamp);
}

void TNotenAttribut::ReadFields(TReader &r)
{
    Header = r.ReadByte();
    Sign = r.ReadByte();
    ShowSign = r.ReadByte();
    Vor = r.ReadByte();
    ChgDir = r.ReadByte();
    ChgBogen = r.ReadByte();
    Tab = r.ReadByte();
    xDelta = r.ReadInt32();
    Voice = r.ReadInt32();
    ChgPress = r.ReadByte();
    // The short record stops after ChgPress. The remaining fields keep what the object held, which
    // is 0 in a new one.
    if (!ExtendedRecords(r))
        return;
    ChgTriDir = r.ReadByte();
    ChgArtDir = r.ReadByte();
    Single = r.ReadByte();
    Color = r.ReadInt32();
    HalsLength = r.ReadInt32();
    PosDelta = r.ReadInt32();
    ShowLength = r.ReadInt32();
    InClamp = r.ReadByte();
}

// The leading space in the keys matters: " Sign=" does not occur inside " ShowSign=", so the two
// cannot be confused although Sign is tested first. Bounded keys are limited to ranges that fit
// their byte fields.
bool TNotenAttribut::ReadTextLine(std::string_view l)
{
    // Only the first key found counts, in this order.
    if (LineHas(l, " Header=")) Header = uint8_t(KeyRanged(l, " Header=", 0, 14));
    else if (LineHas(l, " Sign=")) Sign = uint8_t(KeyRanged(l, " Sign=", 0, 1));
    else if (LineHas(l, " ShowSign=")) ShowSign = uint8_t(KeyRanged(l, " ShowSign=", 0, 1));
    else if (LineHas(l, " Vor=")) Vor = uint8_t(KeyRanged(l, " Vor=", 0, 23));
    else if (LineHas(l, " Color=")) Color = KeyInt(l, " Color=");
    else if (LineHas(l, " HalsLength=")) HalsLength = KeyInt(l, " HalsLength=");
    else if (LineHas(l, " Tab=")) Tab = ByteValue(l, " Tab=");
    else if (LineHas(l, " xDelta=")) xDelta = KeyInt(l, " xDelta=");
    else if (LineHas(l, " Voice=")) Voice = KeyInt(l, " Voice=");
    else if (LineHas(l, " PosDelta=")) PosDelta = KeyInt(l, " PosDelta=");
    else if (LineHas(l, " ShowLength=")) ShowLength = KeyInt(l, " ShowLength=");
    else if (LineHas(l, " ChgDir=")) ChgDir = Flag(l, " ChgDir=");
    else if (LineHas(l, " ChgBogen=")) ChgBogen = Flag(l, " ChgBogen=");
    else if (LineHas(l, " ChgPress=")) ChgPress = Flag(l, " ChgPress=");
    else if (LineHas(l, " ChgTriDir=")) ChgTriDir = Flag(l, " ChgTriDir=");
    else if (LineHas(l, " ChgArtDir=")) ChgArtDir = Flag(l, " ChgArtDir=");
    else if (LineHas(l, " Single=")) Single = Flag(l, " Single=");
    else if (LineHas(l, " InClamp=")) InClamp = Flag(l, " InClamp=");
    else return false;
    return true;
}

// ---- TNotenArtikulationAttribut

std::unique_ptr<TMainAttribut> TNotenArtikulationAttribut::CreateCopy(int32_t part) const
{
    auto a = std::make_unique<TNotenArtikulationAttribut>(*this);
    a->PartNr = part;
    return a;
}

void TNotenArtikulationAttribut::WriteToStream(TWriter &w) const
{
    WriteBase(w, RecordTag());
    w.WriteByte(Artik);
    w.WriteByte(Sign);
}

void TNotenArtikulationAttribut::ReadFields(TReader &r)
{
    Artik = r.ReadByte();
    Sign = r.ReadByte();
}

bool TNotenArtikulationAttribut::ReadTextLine(std::string_view l)
{
    // The tests are not chained as they are for notes, so a line holding both keys sets both
    // fields.
    bool any = false;
    if (LineHas(l, " Artik=")) { Artik = uint8_t(KeyRanged(l, " Artik=", 0, 22)); any = true; }
    if (LineHas(l, " Sign=")) { Sign = uint8_t(KeyRanged(l, " Sign=", 0, 1)); any = true; }
    return any;
}

// ---- TNotenBalkenAttribut

std::unique_ptr<TMainAttribut> TNotenBalkenAttribut::CreateCopy(int32_t) const
{
    // Beams are not carried over to another part. Callers of the virtual CreateCopy must expect
    // nullptr from this kind, as from the symbol space, text and run-time slur kinds.
    return nullptr;
}

void TNotenBalkenAttribut::WriteToStream(TWriter &w) const
{
    // Three flag bytes follow the base fields; this record has no short form, so ReadFields needs
    // no format test.
    WriteBase(w, RecordTag());
    w.WriteByte(Single);
    w.WriteByte(End);
    w.WriteByte(ToNext);
}

void TNotenBalkenAttribut::ReadFields(TReader &r)
{
    Single = r.ReadByte();
    End = r.ReadByte();
    ToNext = r.ReadByte();
}

bool TNotenBalkenAttribut::ReadTextLine(std::string_view l)
{
    // Collects hits from all three tests, so the result is true if at least one flag was present,
    // even when its value was false.
    bool any = false;
    if (LineHas(l, " Single=")) { Single = Flag(l, " Single="); any = true; }
    if (LineHas(l, " End=")) { End = Flag(l, " End="); any = true; }
    if (LineHas(l, " ToNext=")) { ToNext = Flag(l, " ToNext="); any = true; }
    return any;
}

// ---- TBogenAttribut

void TBogenAttribut::CopySlurFields(const TBogenAttribut &s)
{
    // Covers the stored slur fields but neither the base fields nor the two run-time values. A new
    // stored field must be added here as well as in the writing and reading, or copies will lose
    // it.
    BowP1X = s.BowP1X; BowP1Y = s.BowP1Y; BowP2X = s.BowP2X; BowP2Y = s.BowP2Y;
    AnkerP1X = s.AnkerP1X; AnkerP1Y = s.AnkerP1Y; AnkerP2X = s.AnkerP2X; AnkerP2Y = s.AnkerP2Y;
    BowChg = s.BowChg;
    TickDelta = s.TickDelta;
    EndRelKey = s.EndRelKey;
    EndAbsKey = s.EndAbsKey;
    TickEnd = s.TickEnd;
    BowTyp = s.BowTyp;
    SplitBowP1X = s.SplitBowP1X; SplitBowP1Y = s.SplitBowP1Y;
    SplitBowP2X = s.SplitBowP2X; SplitBowP2Y = s.SplitBowP2Y;
}

std::unique_ptr<TMainAttribut> TBogenAttribut::CreateCopy(int32_t part) const
{
    // Built field by field and not with the copy constructor, so RunValue1 and RunValue2 start at
    // 0 in the copy.
    auto a = std::make_unique<TBogenAttribut>(Type, part);
    a->CopyBase(*this, part);
    a->CopySlurFields(*this);
    return a;
}

void TBogenAttribut::WriteToStream(TWriter &w) const
{
    WriteBase(w, RecordTag());
    for (int32_t v : {BowP1X, BowP1Y, BowP2X, BowP2Y, AnkerP1X, AnkerP1Y, AnkerP2X, AnkerP2Y})
        w.WriteInt32(v);
    w.WriteByte(BowChg);
    // TickEnd comes second here, unlike in the class declaration. The record order is the one that
    // counts, and ReadFields repeats it.
    for (int32_t v : {TickDelta, TickEnd, EndRelKey, EndAbsKey})
        w.WriteInt32(v);
    w.WriteByte(BowTyp);
    for (int32_t v : {SplitBowP1X, SplitBowP1Y, SplitBowP2X, SplitBowP2Y})
        w.WriteInt32(v);
}

void TBogenAttribut::ReadFields(TReader &r)
{
    // Pointers to the members let the loop assign to them; a list of plain values, as used for
    // writing, would only fill copies.
    for (int32_t *v : {&BowP1X, &BowP1Y, &BowP2X, &BowP2Y, &AnkerP1X, &AnkerP1Y, &AnkerP2X, &AnkerP2Y})
        *v = r.ReadInt32();
    BowChg = r.ReadByte();
    for (int32_t *v : {&TickDelta, &TickEnd, &EndRelKey, &EndAbsKey})
        *v = r.ReadInt32();
    // A short slur record ends after EndAbsKey, leaving BowTyp and the split points at 0 in a new
    // object.
    if (!ExtendedRecords(r))
        return;
    BowTyp = r.ReadByte();
    for (int32_t *v : {&SplitBowP1X, &SplitBowP1Y, &SplitBowP2X, &SplitBowP2Y})
        *v = r.ReadInt32();
}

bool TBogenAttribut::ReadTextLine(std::string_view l)
{
    struct Key { const char *key; int32_t *field; };
    // Pairs each key with the member it fills. The table points into this object, so it is built
    // anew on each call. The first key found is stored and ends the search, so one line sets one
    // field.
    const Key ints[] = {
        {" BowP1X=", &BowP1X}, {" BowP1Y=", &BowP1Y}, {" BowP2X=", &BowP2X}, {" BowP2Y=", &BowP2Y},
        {" AnkerP1X=", &AnkerP1X}, {" AnkerP1Y=", &AnkerP1Y}, {" AnkerP2X=", &AnkerP2X},
        {" AnkerP2Y=", &AnkerP2Y},
    };
    for (const auto &k : ints)
        if (LineHas(l, k.key)) { *k.field = KeyInt(l, k.key); return true; }
    if (LineHas(l, " BowChg=")) { BowChg = uint8_t(KeyRanged(l, " BowChg=", 0, 3)); return true; }
    if (LineHas(l, " BowTyp=")) { BowTyp = uint8_t(KeyRanged(l, " BowTyp=", 0, 2)); return true; }
    const Key rest[] = {
        {" TickDelta=", &TickDelta}, {" TickEnd=", &TickEnd}, {" EndRelKey=", &EndRelKey},
        {" EndAbsKey=", &EndAbsKey}, {" SplitBowP1X=", &SplitBowP1X}, {" SplitBowP1Y=", &SplitBowP1Y},
        {" SplitBowP2X=", &SplitBowP2X}, {" SplitBowP2Y=", &SplitBowP2Y},
    };
    for (const auto &k : rest)
        if (LineHas(l, k.key)) { *k.field = KeyInt(l, k.key); return true; }
    return false;
}

// ---- TRuntimeBogen

std::unique_ptr<TRuntimeBogen> TRuntimeBogen::CreateFromSlur(const TBogenAttribut &slur)
{
    auto r = std::make_unique<TRuntimeBogen>();
    // The base fields are copied by hand because CopyBase would also bring over Type, and the
    // result must stay atRuntimeSlur.
    r->PartNr = slur.PartNr;
    r->DeltaX = slur.DeltaX;
    r->DeltaY = slur.DeltaY;
    r->CopySlurFields(slur);
    return r;
}

std::unique_ptr<TRuntimeBogen> TRuntimeBogen::CreateCopy(const TRuntimeBogen &s)
{
    auto r = CreateFromSlur(s);
    r->StartX = s.StartX;
    r->StartRef = s.StartRef;
    r->StartTick = s.StartTick;
    // Taken from StartTick, not from the source's PieceTick: with StartTick 480 and PieceTick 960
    // the copy holds 480 in both. EndRef, EndY, Pending and the two run values are not copied and
    // begin at 0.
    r->PieceTick = s.StartTick;
    r->StartKey = s.StartKey;
    r->StartY = s.StartY;
    r->StartSide = s.StartSide;
    r->Continues = s.Continues;
    r->StartItem = s.StartItem;
    return r;
}

void TRuntimeBogen::SetGeometry(int32_t startY, int32_t startKey, int32_t startX, int32_t startRef,
                                int32_t startTick, int32_t endTick, uint8_t startSide)
{
    StartY = startY;
    StartKey = startKey;
    StartX = startX;
    StartRef = startRef;
    StartTick = startTick;
    PieceTick = startTick;
    // Overwrites the TickEnd taken over from the slur. EndRef, EndY and RunValue1 are left alone
    // here, though RestartAt depends on them.
    TickEnd = endTick;
    StartSide = startSide;
    Pending = 0;
}

void TRuntimeBogen::RestartAt(int32_t x)
{
    // Makes the end of the piece just handled the start of the next one, at the new x. EndRef,
    // EndY and RunValue1 must be set before this call. StartTick, PieceTick and StartKey stay, so
    // the slur's original start is still known.
    StartX = x;
    StartRef = EndRef;
    StartY = EndY;
    // The first run-time value holds the end side.
    StartSide = uint8_t(RunValue1);
}

// ---- TGraficSymbolAttribut

void TGraficSymbolAttribut::WriteToStream(TWriter &w) const
{
    WriteBase(w, RecordTag());
    w.WriteInt32(PreSpace);
    w.WriteInt32(PostSpace);
}

void TGraficSymbolAttribut::ReadFields(TReader &r)
{
    // Both values are signed 32-bit numbers and are taken without a range check, here and in the
    // text form.
    PreSpace = r.ReadInt32();
    PostSpace = r.ReadInt32();
}

bool TGraficSymbolAttribut::ReadTextLine(std::string_view l)
{
    bool any = false;
    if (LineHas(l, " PreSpace=")) { PreSpace = KeyInt(l, " PreSpace="); any = true; }
    if (LineHas(l, " PostSpace=")) { PostSpace = KeyInt(l, " PostSpace="); any = true; }
    return any;
}

// ---- TChordAttribut

std::unique_ptr<TMainAttribut> TChordAttribut::CreateCopy(int32_t part) const
{
    // Text is a std::string, so the copy owns its own characters.
    auto a = std::make_unique<TChordAttribut>(*this);
    a->PartNr = part;
    return a;
}

void TChordAttribut::WriteToStream(TWriter &w) const
{
    WriteBase(w, RecordTag());
    w.WriteByte(Enharm);
    // The string comes last in the record; ReadFields must take the byte before it.
    w.WriteString(Text);
}

void TChordAttribut::ReadFields(TReader &r)
{
    Enharm = r.ReadByte();
    Text = r.ReadString();
}

bool TChordAttribut::ReadTextLine(std::string_view l)
{
    bool any = false;
    // Enharm is limited to 0 or 1 in the text form, while ReadFields accepts whatever byte the
    // record holds.
    if (LineHas(l, " Enharm=")) { Enharm = uint8_t(KeyRanged(l, " Enharm=", 0, 1)); any = true; }
    if (LineHas(l, " Text=")) { Text = KeyText(l, " Text="); any = true; }
    return any;
}

// ---- TTextAttribut

void TTextAttribut::WriteToStream(TWriter &w) const
{
    WriteBase(w, RecordTag());
    // Only the font goes into this record; Text is not written with it.
    WriteFontSetting(w, Font);
}

void TTextAttribut::ReadFields(TReader &r)
{
    ReadFontSetting(r, Font);
    // The record brings no text, so any earlier one is dropped and cannot appear beside the newly
    // read font.
    Text.clear();
}

bool TTextAttribut::ReadTextLine(std::string_view l)
{
    // Font keys are not handled here and give false; ReadFontBlockText reads those from their own
    // block of lines.
    if (LineHas(l, " Text=")) {
        Text = KeyText(l, " Text=");
        return true;
    }
    return false;
}
