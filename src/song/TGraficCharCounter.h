#pragma once
// A symbol the user places in the score (dynamics, repeat signs, pedal
// marks, bar options ...): its code, position and values at a tick.  Bar
// options are the symbol of code 138 at the tick of a bar.

#include "base/QorStream.h"
#include "song/TAttributeList.h"
#include "song/TCounter.h"
#include "song/TEventPool.h"
#include "song/TextForm.h"

#include <memory>

struct TSymbolRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TGraficCharCounter : public TCounter, public TPooledNew<TGraficCharCounter> {
public:
    static constexpr uint8_t BarOptionsCode = 138;

    TGraficCharCounter() = default;
    static std::unique_ptr<TGraficCharCounter> Create(int32_t tick, int32_t yPos, uint32_t data, uint8_t code,
                                                      int32_t lengthT, int32_t xDelta, uint32_t val2);
    static std::unique_ptr<TGraficCharCounter> CreateCopy(const TGraficCharCounter &src);
    // EReadError on a damaged record or a layout this program does not know.
    static std::unique_ptr<TGraficCharCounter> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    // Bar options go as a code-101 record at tick + 1 carrying only LengthT.
    void WriteConverted(TWriter &writer) const;
    // A "<GraficMsg>" block; the cursor ends after the line holding endTag.
    // False when dropEmpty is set and the symbol is empty bar options.
    bool ReadText(const TTextLines &lines, std::size_t &cursor, bool dropEmpty, std::string_view endTag);

    uint8_t GetKind() const { return Char; }
    int32_t GetYPos() const { return yPos; }
    int32_t GetXDelta() const { return xDelta; }
    bool HasNoAttributes() const { return !Attributes || Attributes->Empty(); }

    static uint8_t ConvertCodesV1(uint8_t code);
    static uint8_t ConvertCodesV2(uint8_t code);

    // Bar options.
    void SetShowClef(bool value, bool explicitly) { SetFlag(0, value, explicitly); }
    void SetShowMeter(bool value, bool explicitly) { SetFlag(1, value, explicitly); }
    void SetShowKey(bool value, bool explicitly) { SetFlag(2, value, explicitly); }
    void SetShowBarNumber(bool value, bool explicitly) { SetFlag(3, value, explicitly); }
    void SetRestartBarNumber(bool value, bool explicitly) { SetFlag(4, value, explicitly); }
    void SetSpaceAfterBar(bool value) { SetDataBit(5, value); }
    void SetShowSignatureChange(bool value) { SetDataBit(6, value); }
    void SetOpenLineEnd(bool value) { SetDataBit(7, value); }
    bool GetShowClef() const { return DataBit(0); }
    bool GetShowMeter() const { return DataBit(1); }
    bool GetShowKey() const { return DataBit(2); }
    bool GetShowBarNumber() const { return DataBit(3); }
    bool GetRestartBarNumber() const { return DataBit(4); }
    bool GetSpaceAfterBar() const { return DataBit(5); }
    bool GetShowSignatureChange() const { return DataBit(6); }
    bool GetOpenLineEnd() const { return DataBit(7); }
    bool HasShowClef() const { return LengthBit(0); }
    bool HasShowMeter() const { return LengthBit(1); }
    bool HasShowKey() const { return LengthBit(2); }
    bool ShowClefOr(bool def) const { return HasShowClef() ? GetShowClef() : def; }
    bool ShowMeterOr(bool def) const { return HasShowMeter() ? GetShowMeter() : def; }
    bool ShowKeyOr(bool def) const { return HasShowKey() ? GetShowKey() : def; }
    void SetStartBarNumber(int32_t n);
    int32_t GetStartBarNumber() const;
    void SetBarSpace(int32_t n);
    int32_t GetBarSpace() const;

    // The symbol's rectangle around its anchor at a scale, and the anchor
    // correction of the drawing: the codes measured so far; others give the
    // unscaled 10 x 10 box and no correction.
    TSymbolRect GetSymbolBounds(double scale) const;
    void AdjustSymbolPosition(int32_t &x, int32_t &y, double scale) const;

    int32_t yPos = 0;
    uint32_t Data = 0;
    uint8_t Char = 32;
    int32_t LengthT = 0;
    int32_t xDelta = 0;
    uint32_t Val2 = 0;
    std::unique_ptr<TAttributeList> Attributes;
    int32_t LayoutWork1 = 0;
    int32_t LayoutWork2 = 10;
    // 1 while the symbol is in the selection of a score view; never stored or copied.
    uint8_t Marked = 0;

private:
    void SetFlag(int bit, bool value, bool explicitly);
    void SetDataBit(int bit, bool value);
    bool DataBit(int bit) const { return (Data >> bit) & 1; }
    bool LengthBit(int bit) const { return (uint32_t(LengthT) >> bit) & 1; }
};
