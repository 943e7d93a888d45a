#pragma once
// Notation attributes: what the score needs of an event beyond playback.
// Every attribute belongs to a layout part (PartNr); part 0 is the default
// for all parts.  The kinds are told apart by their type byte.

#include "base/FontSettings.h"
#include "base/QorStream.h"
#include "song/TextForm.h"

#include <cstdint>
#include <memory>
#include <string>

// Attribute type bytes.
enum : uint8_t {
    atOffset = 0,
    atBeam = 1,
    atSlurStart = 2,
    atMark = 3,
    atNote = 4,
    atArticulation = 5,
    atChord = 6,
    atText = 7,
    atSymbolSpace = 8,
    atRuntimeSlur = 9,
    atBeamText = 10,
    atSlurEnd = 13,
};

// Record tags of the attribute kinds.
enum : uint16_t {
    tagMainAttr = 420,
    tagNoteAttr = 421,
    tagTextAttr = 422,
    tagBeamAttr = 423,
    tagArticulationAttr = 424,
    tagSlurAttr = 425,
    tagSymbolSpaceAttr = 426,
    tagChordAttr = 427,
};

// "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" into bits 0 to 3.
uint8_t ParseFontStyleText(std::string_view text);
// The font of a text attribute: the text form names the record's fields
// ColBack (Colour1), Color (Colour), Grad (Angle), SizeTab (Size2), Frame
// (Flag1) and Adjust (Flag2).  Fills the font from the lines after the
// cursor up to the line holding endText, from the defaults Arial 8 black on
// white; the cursor is left on that line.
void ReadFontBlockText(const TTextLines &lines, std::size_t &cursor, std::string_view endText,
                       TFontSetting &font);

class TMainAttribut {
public:
    TMainAttribut() = default;
    TMainAttribut(uint8_t type, int32_t part) : Type(type), PartNr(part) {}
    virtual ~TMainAttribut() = default;

    // A copy of every stored field under another part number.
    virtual std::unique_ptr<TMainAttribut> CreateCopy(int32_t part) const;
    // Reads and writes the four base fields (type, part, offsets).
    void ReadBase(TReader &reader);
    void WriteBase(TWriter &writer, uint16_t tag) const;
    // The record with its tag; kinds add their own fields.
    virtual void WriteToStream(TWriter &writer) const;
    // The plain record (tag 420) of types 0 and 3.
    void WritePlain(TWriter &writer) const { WriteBase(writer, tagMainAttr); }
    virtual void ReadFields(TReader &) {}
    virtual uint16_t RecordTag() const { return tagMainAttr; }
    // One kind key line of the text form; false when the line held none.
    virtual bool ReadTextLine(std::string_view) { return false; }

    uint8_t Type = 0;
    int32_t PartNr = 0;
    int32_t DeltaX = 0;
    int32_t DeltaY = 0;

protected:
    void CopyBase(const TMainAttribut &src, int32_t part);
};

class TNotenAttribut : public TMainAttribut {
public:
    explicit TNotenAttribut(int32_t part = 0) : TMainAttribut(atNote, part) {}
    std::unique_ptr<TMainAttribut> CreateCopy(int32_t part) const override;
    void WriteToStream(TWriter &writer) const override;
    void ReadFields(TReader &reader) override;
    uint16_t RecordTag() const override { return tagNoteAttr; }
    bool ReadTextLine(std::string_view line) override;

    uint8_t GetTabField() const { return Tab & 0x07; }
    uint8_t GetTabHighField() const { return uint8_t((Tab >> 4) & 0x1F); }
    void SetTabField(uint8_t value) { Tab = uint8_t((Tab & ~0x07) | (value & 0x07)); }

    uint8_t Header = 0;
    uint8_t Sign = 0;
    uint8_t ShowSign = 0;
    uint8_t Vor = 0;
    uint8_t ChgDir = 0;
    uint8_t ChgBogen = 0;
    uint8_t Tab = 0;
    int32_t xDelta = 0;
    int32_t Voice = 0;
    uint8_t ChgPress = 0;
    uint8_t ChgTriDir = 0;
    uint8_t ChgArtDir = 0;
    uint8_t Single = 0;
    int32_t Color = 0;
    int32_t HalsLength = 0;
    int32_t PosDelta = 0;
    int32_t ShowLength = 0;
    uint8_t InClamp = 0;
    int32_t WorkValue = 0; // run-time only
};

class TNotenArtikulationAttribut : public TMainAttribut {
public:
    explicit TNotenArtikulationAttribut(int32_t part = 0) : TMainAttribut(atArticulation, part) {}
    std::unique_ptr<TMainAttribut> CreateCopy(int32_t part) const override;
    void WriteToStream(TWriter &writer) const override;
    void ReadFields(TReader &reader) override;
    uint16_t RecordTag() const override { return tagArticulationAttr; }
    bool ReadTextLine(std::string_view line) override;

    uint8_t Artik = 0;
    uint8_t Sign = 0;
};

class TNotenBalkenAttribut : public TMainAttribut {
public:
    explicit TNotenBalkenAttribut(uint8_t type = atBeam, int32_t part = 0) : TMainAttribut(type, part) {}
    std::unique_ptr<TMainAttribut> CreateCopy(int32_t part) const override;
    void WriteToStream(TWriter &writer) const override;
    void ReadFields(TReader &reader) override;
    uint16_t RecordTag() const override { return tagBeamAttr; }
    bool ReadTextLine(std::string_view line) override;

    uint8_t Single = 0;
    uint8_t End = 0;
    uint8_t ToNext = 0;
};

class TBogenAttribut : public TMainAttribut {
public:
    explicit TBogenAttribut(uint8_t type = atSlurStart, int32_t part = 0) : TMainAttribut(type, part) {}
    std::unique_ptr<TMainAttribut> CreateCopy(int32_t part) const override;
    void WriteToStream(TWriter &writer) const override;
    void ReadFields(TReader &reader) override;
    uint16_t RecordTag() const override { return tagSlurAttr; }
    bool ReadTextLine(std::string_view line) override;
    void CopySlurFields(const TBogenAttribut &src);

    int32_t BowP1X = 0, BowP1Y = 0, BowP2X = 0, BowP2Y = 0;
    int32_t AnkerP1X = 0, AnkerP1Y = 0, AnkerP2X = 0, AnkerP2Y = 0;
    uint8_t BowChg = 0;
    int32_t TickDelta = 0;
    int32_t EndRelKey = 0;
    int32_t EndAbsKey = 0;
    int32_t TickEnd = 0;
    uint8_t BowTyp = 0;
    int32_t SplitBowP1X = 0, SplitBowP1Y = 0, SplitBowP2X = 0, SplitBowP2Y = 0;
    // Values of the score drawing; neither stored nor copied.
    int32_t RunValue1 = 0;
    int32_t RunValue2 = 0;
};

// A slur while the score drawing walks a line; never stored.
class TRuntimeBogen : public TBogenAttribut {
public:
    TRuntimeBogen() : TBogenAttribut(atRuntimeSlur, 0) {}
    static std::unique_ptr<TRuntimeBogen> CreateFromSlur(const TBogenAttribut &slur);
    static std::unique_ptr<TRuntimeBogen> CreateCopy(const TRuntimeBogen &src);
    std::unique_ptr<TMainAttribut> CreateCopy(int32_t) const override { return nullptr; }
    void SetGeometry(int32_t startY, int32_t startKey, int32_t startX, int32_t startRef,
                     int32_t startTick, int32_t endTick, uint8_t startSide);
    void RestartAt(int32_t x);

    int32_t StartX = 0, StartRef = 0, EndRef = 0, EndY = 0;
    int32_t StartTick = 0, PieceTick = 0;
    int32_t StartKey = 0, StartY = 0;
    uint8_t StartSide = 0;
    uint8_t Continues = 0;
    const void *StartItem = nullptr; // not owned
    uint8_t Pending = 0;
};

class TGraficSymbolAttribut : public TMainAttribut {
public:
    explicit TGraficSymbolAttribut(int32_t part = 0) : TMainAttribut(atSymbolSpace, part) {}
    std::unique_ptr<TMainAttribut> CreateCopy(int32_t) const override { return nullptr; }
    void WriteToStream(TWriter &writer) const override;
    void ReadFields(TReader &reader) override;
    uint16_t RecordTag() const override { return tagSymbolSpaceAttr; }
    bool ReadTextLine(std::string_view line) override;

    int32_t PreSpace = 0;
    int32_t PostSpace = 0;
};

class TChordAttribut : public TMainAttribut {
public:
    explicit TChordAttribut(int32_t part = 0) : TMainAttribut(atChord, part) {}
    std::unique_ptr<TMainAttribut> CreateCopy(int32_t part) const override;
    void WriteToStream(TWriter &writer) const override;
    void ReadFields(TReader &reader) override;
    uint16_t RecordTag() const override { return tagChordAttr; }
    bool ReadTextLine(std::string_view line) override;

    uint8_t Enharm = 0;
    std::string Text;
};

class TTextAttribut : public TMainAttribut {
public:
    explicit TTextAttribut(int32_t part = 0) : TMainAttribut(atText, part) {}
    std::unique_ptr<TMainAttribut> CreateCopy(int32_t) const override { return nullptr; }
    void WriteToStream(TWriter &writer) const override;
    void ReadFields(TReader &reader) override;
    uint16_t RecordTag() const override { return tagTextAttr; }
    bool ReadTextLine(std::string_view line) override;

    TFontSetting Font;
    std::string Text;
};
