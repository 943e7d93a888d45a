#pragma once
// Header and footer texts of a score layout may carry "&" codes that place
// the following text (top or bottom; left, centre, right or alternating with
// odd and even pages), change its font and count the page numbers.  The
// parser turns such a text into a list of code objects; the page drawing
// walks them in order.  Plain C++: the fuzzer and the tests use it alone.

#include "base/TQorList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum TStringCtrlCode : uint8_t {
    scLeftTop = 1,
    scCentreTop = 2,
    scRightTop = 3,
    scOddLeftTop = 4,  // left on odd page numbers, right on even ones
    scOddRightTop = 5, // right on odd page numbers, left on even ones
    scLeftBottom = 6,
    scCentreBottom = 7,
    scRightBottom = 8,
    scOddLeftBottom = 9,
    scOddRightBottom = 10,
    scFontSize = 11,
    scBold = 12,
    scItalic = 13,
    scOffsetX = 14,
    scOffsetY = 15,
    scPageStart = 16,
    scText = 17,
};

inline bool IsPlacementCode(uint8_t code) { return code >= scLeftTop && code <= scOddRightBottom; }
inline bool IsTopPlacement(uint8_t code) { return code >= scLeftTop && code <= scOddRightTop; }

class TStringCTRLObject {
public:
    explicit TStringCTRLObject(uint8_t code) : Code(code) {}

    uint8_t Code = 0;
    // The codes and texts that follow a placement code.
    TQorList<TStringCTRLObject> SubCodes;
    std::string Text;
    int32_t Value = 0;
};

class TStringCtrlList : public TQorList<TStringCTRLObject> {
public:
    // Walks every item and, after each, its sub-codes; false (object null)
    // after the last one, and the next call starts again at the first.
    bool Next(TStringCTRLObject *&object);

    // The placement that receives the following codes while parsing; the
    // walk's item afterwards.
    TStringCTRLObject *CurrentGroup = nullptr;
    int32_t CurrentIndex = -1;

private:
    int32_t FSubIndex = -1;
};

// Returns false and leaves list empty when the text holds no "&" or no
// code results.  Never fails: tokens that match no code are dropped.
bool ParseControlText(std::string_view text, std::unique_ptr<TStringCtrlList> &list);

// The starting font and placement of a coded text.
enum : int32_t { scAlignLeft = 0, scAlignRight = 2, scAlignCentre = 6 };
struct TStringCtrlRec {
    std::string FontName;
    int32_t FontSize = 0;
    uint8_t FontStyle = 0; // 1 bold, 2 italic
    int32_t Alignment = scAlignLeft;
    bool Top = true;
    int32_t OffsetA = 0;
    int32_t OffsetY = 0;
    std::string Text;
};

TStringCtrlRec MakeStringCtrlRec(std::string fontName, int32_t size, uint8_t style, int32_t alignment, bool top,
                                 int32_t offsetA, int32_t offsetY);
