#pragma once
// Free drawings the user places anywhere on a score page: text boxes, filled
// boxes, pictures, guitar chord diagrams and lines.  Coordinates are page
// units; painting lives in the ui layer.

#include "base/FontSettings.h"
#include "base/QorStream.h"
#include "scorelayout/LayoutColours.h"
#include "song/TextForm.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TTextMetrics;
class TPictureSizes;

enum TFreeDrawKind : uint8_t {
    fdkPlain = 0,
    fdkText = 1,
    fdkPaintBox = 2,
    fdkPicture = 3,
    fdkGuitar = 4,
    fdkLine = 5,
    fdkPicture2 = 6, // a second picture kind, handled like pictures
};
constexpr uint8_t FreeDrawKindCount = 7;
// The distance of a text box's lines, in font sizes.
constexpr double FreeTextLineFactor = 1.7;
// The reach of a free drawing's coordinates in page units.
constexpr int32_t MaxFreeDrawCoordinate = 1 << 24;

// An edge under a stretch: with a factor f other than 0 it becomes
// anchor + f (edge - anchor), rounded and kept within +-limit; factor 0
// keeps it.
int32_t StretchEdge(int32_t edge, double factor, int32_t anchor, int32_t limit);

class TFreeDrawMainObject {
public:
    TFreeDrawMainObject() = default;
    TFreeDrawMainObject(int32_t x, int32_t y, int32_t w, int32_t h, std::string name)
        : Name(std::move(name)), x(x), y(y), w(w), h(h)
    {}
    virtual ~TFreeDrawMainObject() = default;

    // The object of a kind with its defaults; nullptr for a kind outside 0-6.
    static std::unique_ptr<TFreeDrawMainObject> CreateOfKind(uint8_t kind);
    virtual std::unique_ptr<TFreeDrawMainObject> CreateCopy() const;
    // Reads Name, x, y, w, h, then the kind's fields (the kind byte is read
    // by the list).
    void ReadFrom(TReader &reader);
    void WriteTo(TWriter &writer) const;
    // The lines after the index up to "</FreeDObj>".
    void ReadText(const TTextLines &lines, std::size_t &index);

    void NormalizeRect();
    // The rectangle stretched by the factors about the fixed point, then
    // normalised.
    void Stretch(double factorX, double factorY, int32_t fixedX, int32_t fixedY);
    bool Contains(int32_t px, int32_t py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }

    uint8_t Kind = fdkPlain;
    std::string Name;
    int32_t x = 0, y = 0, w = 0, h = 0;

protected:
    virtual void ReadFields(TReader &) {}
    virtual void WriteFields(TWriter &) const {}
    virtual void ReadTextLine(const TTextLines &lines, std::size_t &index) {}
    // The name as stored (UTF-8) and as given by the text form.
    virtual std::string StoredName() const { return Name; }
    virtual void SetNameFromText(std::string text) { Name = std::move(text); }
};

class TFreeDrawTextObject : public TFreeDrawMainObject {
public:
    TFreeDrawTextObject();
    std::unique_ptr<TFreeDrawMainObject> CreateCopy() const override;
    void SetFont(const std::string &name, int32_t size, uint8_t style, TLayoutColour colour);
    // Breaks Name into lines no wider than w at the zoom; sets w and h.
    void BreakLines(const TTextMetrics &metrics, double zoom);
    // 0 left, 1 centred, 2 right.
    uint8_t Alignment() const { return Font.Flag1; }

    TFontSetting Font;
    std::vector<std::string> Lines;

protected:
    void ReadFields(TReader &reader) override;
    void WriteFields(TWriter &writer) const override;
    void ReadTextLine(const TTextLines &lines, std::size_t &index) override;
};

class TFreeDrawPaintBoxObject : public TFreeDrawMainObject {
public:
    TFreeDrawPaintBoxObject() { Kind = fdkPaintBox; }
    std::unique_ptr<TFreeDrawMainObject> CreateCopy() const override;
    void SetStyle(TLayoutColour fillC, TLayoutColour fillC2, int32_t frameLine, TLayoutColour frameC, bool fillBox);

    TLayoutColour FillC = 0;
    TLayoutColour FillC2 = 0;
    bool FillBox = true;
    TLayoutColour FrameC = 0;
    int32_t FrameLine = 20; // tenths

protected:
    void ReadFields(TReader &reader) override;
    void WriteFields(TWriter &writer) const override;
    void ReadTextLine(const TTextLines &lines, std::size_t &index) override;
};

class TFreeDrawPictureObject : public TFreeDrawMainObject {
public:
    explicit TFreeDrawPictureObject(uint8_t kind = fdkPicture) { Kind = kind; }
    // A picture fitted into the given box keeping its aspect; without a
    // readable picture the box is kept.
    TFreeDrawPictureObject(int32_t x, int32_t y, int32_t w, int32_t h, const std::string &file,
                           const TPictureSizes &sizes);
    std::unique_ptr<TFreeDrawMainObject> CreateCopy() const override;
    void SetScale(int32_t percent, const TPictureSizes &sizes);

    int32_t PicPercent = 100;

protected:
    void ReadFields(TReader &reader) override;
    void WriteFields(TWriter &writer) const override;
    void ReadTextLine(const TTextLines &lines, std::size_t &index) override;
};

class TFreeDrawGuitarObject : public TFreeDrawMainObject {
public:
    TFreeDrawGuitarObject() { Kind = fdkGuitar; }
    std::unique_ptr<TFreeDrawMainObject> CreateCopy() const override;
    void UpdateSize();
    // Name is the chord text, "\" and the chord code.
    std::string GetChordText() const;
    std::string GetChordCode() const;

    int32_t s = 15;

protected:
    void ReadFields(TReader &reader) override;
    void WriteFields(TWriter &writer) const override;
    void ReadTextLine(const TTextLines &lines, std::size_t &index) override;
    std::string StoredName() const override;
    // The chord code comes as "#"-prefixed decimal character codes.
    void SetNameFromText(std::string text) override;
};

class TFreeDrawLineObject : public TFreeDrawMainObject {
public:
    TFreeDrawLineObject() { Kind = fdkLine; }
    std::unique_ptr<TFreeDrawMainObject> CreateCopy() const override;

    TLayoutColour FillC = 0;
    int32_t FrameLine = 20;

protected:
    void ReadFields(TReader &reader) override;
    void WriteFields(TWriter &writer) const override;
    void ReadTextLine(const TTextLines &lines, std::size_t &index) override;
};
