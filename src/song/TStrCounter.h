#pragma once
// Text events: lyrics, chord names, score texts and the free texts of parts.
// A text may carry inline codes after an "@": a verse number (lyrics), a
// font code ("@F", formatted score texts) or a symbol macro ("@[m").

#include "base/QorStream.h"
#include "song/TAttributeList.h"
#include "song/TCounter.h"
#include "song/TEventPool.h"
#include "song/TMacroObject.h"
#include "song/TextForm.h"

#include <memory>
#include <string>

class TStrCounter : public TCounter, public TPooledNew<TStrCounter> {
public:
    TStrCounter() = default;
    // Empty text, all numbers 0, Verse 1.
    static std::unique_ptr<TStrCounter> CreateAt(int32_t tick);
    static std::unique_ptr<TStrCounter> Create(int32_t tick, bool pressChg, int32_t xDelta, int32_t pos,
                                               std::string_view text);
    static std::unique_ptr<TStrCounter> CreateCopy(const TStrCounter &src);
    // EReadError on a damaged record or a layout this program does not know.
    static std::unique_ptr<TStrCounter> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;

    // 108 font-coded, 241 macro text, else 48.
    uint8_t GetKind() const;
    void SetText(std::string_view text) { Text = text; }
    int TextLength() const { return int(Text.size()); }
    std::string GetPlainText() const;
    bool HasAtCode() const;
    int32_t GetVerse() const { return Verse; }
    // Verse from the text's verse suffix (0 when none).
    int32_t ParseVerseSuffix();
    // The offset attribute of the part (or part 0): true when not zero.
    bool GetDeltaXY(int32_t part, int32_t &dx, int32_t &dy) const;
    // Builds the macro when the text holds a macro code.
    void UpdateMacro();

    // Text form: "<StrMsg=" line, and a block up to "</StrMsg>".
    void ParseStrMsgLine(std::string_view line);
    void ReadText(const TTextLines &lines, std::size_t &cursor);

    std::string Text;
    int32_t Pos = 0;
    int32_t Work1 = 0;
    int32_t Work2 = 0;
    int32_t xDelta = 0;
    uint8_t PressChg = 0;
    std::unique_ptr<TAttributeList> Attributes;
    int32_t Work3 = 0;
    int32_t Work4 = 0;
    int32_t Verse = 1;
    std::unique_ptr<TMacroObject> Macro;
    // 1 while the text is in the selection of a score view; never stored or copied.
    uint8_t Marked = 0;
};

// A text has a verse suffix when its first "@" is its second-to-last
// character; the last character's code is the verse.
int32_t TakeVerseSuffix(std::string &text, bool remove);
std::string TextBeforeAt(std::string_view text);
bool TextHasAtCode(std::string_view text);
// "%" becomes "b", "$" becomes "#".
std::string ChordTextToSharpFlat(std::string_view text);
// "#"-separated decimal character codes (after the prefix) into their
// characters; any other text gives the empty text.
std::string DecodeCharCodesText(std::string_view text, std::string_view prefix = {});

struct TFontText {
    std::string Plain;
    int Alignment = 0; // 0 left, 1 centred, 2 right
    int Second = 0;
    bool Flag1 = false, Flag2 = false, Flag3 = false, Flag4 = false;
    int Size = 0;
    std::string FontName;
};
// The parts of a font-coded text (plain text, "@F", four code characters
// each holding its value + 1, the font name); texts of 5 characters or
// fewer, or without "@F", give the whole text as plain text.
TFontText DecodeFontText(std::string_view text);
std::string EncodeFontText(std::string_view text, int alignment, bool flag1, bool flag2, bool flag3,
                           bool flag4, double size, std::string_view fontName);
