/*
 * Splits a coded text at its "&" signs and builds a two-level list: placement codes stand at the
 * top, and the codes and texts after one become its sub-codes. ParseControlText walks the text and
 * hands the codes to TParser, which cuts out the token, looks it up in the two tables and files
 * the new object. CurrentGroup serves both phases: while parsing it is the placement being filled,
 * in Next it is the walk's item, so it is cleared in between. The walk's position lives in the
 * list itself, so a list carries one walk at a time.
 */
#include "scoreeditor/TStringCtrlList.h"

#include "base/QorErrors.h"
#include "base/TextHelpers.h"

#include <array>
#include <utility>

namespace {

struct TCodeToken {
    std::string_view Token;
    uint8_t Code;
};

// Compared with the whole token.
constexpr std::array<TCodeToken, 12> WholeTokens{{
    {"&lt", scLeftTop},
    {"&ct", scCentreTop},
    {"&rt", scRightTop},
    {"&lrt", scOddLeftTop},
    {"&rlt", scOddRightTop},
    {"&lb", scLeftBottom},
    {"&cb", scCentreBottom},
    {"&rb", scRightBottom},
    {"&lrb", scOddLeftBottom},
    {"&rlb", scOddRightBottom},
    {"&fb", scBold},
    {"&fi", scItalic},
}};

// Searched inside the token; a later find wins over an earlier one.
constexpr std::array<TCodeToken, 5> ContainedTokens{{
    {"&fs", scFontSize},
    {"&mx", scOffsetX},
    {"&my", scOffsetY},
    {"&t", scText},
    {"&pn", scPageStart},
}};

constexpr std::size_t NumberCodeLength = 3;
constexpr std::size_t TextCodeLength = 2;

// The exact match is tried first; the second loop then runs to the end of its table so that the
// last find stays. 0 can mean "no match" because the codes start at 1. "&lt" gives scLeftTop, but
// "&ltTitle" equals no whole token and contains none of the other codes, so it gives 0.
uint8_t MatchCode(std::string_view token)
{
    for (const TCodeToken &t : WholeTokens)
        if (token == t.Token)
            return t.Code;
    uint8_t code = 0;
    for (const TCodeToken &t : ContainedTokens)
        if (token.find(t.Token) != std::string_view::npos)
            code = t.Code;
    return code;
}

// A number that is no whole 32-bit number (too long, a fraction) gives its
// whole part or 0, so that a mistyped code never stops a page from drawing.
int32_t NumberAfterCode(std::string_view token)
{
    if (token.size() <= NumberCodeLength)
        return 0;
    try {
        return FilteredTextToInt(FilterDecimalText(token.substr(NumberCodeLength)));
    } catch (const EConvertError &) {
        return 0;
    }
}

// Index (0-based) of the "&" that ends the token starting at start, or the
// text's length.  An "&" followed by a blank, or among the last two
// characters of the text, stays inside the token.
std::size_t TokenEnd(std::string_view text, std::size_t start)
{
    // Adding 2 to j instead of subtracting it from the unsigned size keeps a one-character text
    // from wrapping around. The search begins behind the opening "&", so the result lies past
    // start and the walk advances. In "&lt&tTitle" the token at 0 ends at 3.
    for (std::size_t j = start + 1; j + 2 < text.size(); ++j)
        if (text[j] == '&' && text[j + 1] != ' ')
            return j;
    return text.size();
}

class TParser {
public:
    explicit TParser(TStringCtrlList &list) : FList(list) {}

    void AddPlainText(std::string text)
    {
        auto object = std::make_unique<TStringCTRLObject>(scText);
        object->Text = std::move(text);
        Place(std::move(object));
    }

    // Reads the token at start; returns the index the walk goes on at.
    std::size_t ParseControlCode(std::string_view text, std::size_t start)
    {
        const std::size_t end = TokenEnd(text, start);
        const std::string_view token = text.substr(start, end - start);
        const uint8_t code = MatchCode(token);
        // An unknown token is skipped together with the text inside it.
        if (code == 0)
            return end;
        auto object = std::make_unique<TStringCTRLObject>(code);
        if (code == scText) {
            object->Text = std::string(token.substr(TextCodeLength));
        } else if (code == scFontSize || code == scOffsetX || code == scOffsetY || code == scPageStart) {
            object->Value = NumberAfterCode(token);
        }
        Place(std::move(object));
        return end;
    }

private:
    // Files the object under the latest placement, or directly in the list while there is none.
    // "&lt&fs12&tTitle" gives one item with two sub-codes, the font size and the text.
    void Place(std::unique_ptr<TStringCTRLObject> object)
    {
        if (IsPlacementCode(object->Code)) {
            FList.CurrentGroup = FList.Add(std::move(object));
        } else if (FList.CurrentGroup) {
            FList.CurrentGroup->SubCodes.Add(std::move(object));
        } else {
            FList.Add(std::move(object));
        }
    }

    TStringCtrlList &FList;
};

} // namespace

// CurrentIndex picks the item and FSubIndex its sub-code, where -1 means that the item itself was
// given last. A walk broken off early goes on from there at the next call.
bool TStringCtrlList::Next(TStringCTRLObject *&object)
{
    object = nullptr;
    if (CurrentIndex >= 0 && CurrentIndex < Count()) {
        TStringCTRLObject *item = Items(CurrentIndex);
        if (++FSubIndex < item->SubCodes.Count()) {
            object = item->SubCodes.Items(FSubIndex);
            return true;
        }
    }
    ++CurrentIndex;
    FSubIndex = -1;
    if (CurrentIndex >= Count()) {
        CurrentIndex = -1;
        CurrentGroup = nullptr;
        return false;
    }
    CurrentGroup = Items(CurrentIndex);
    object = CurrentGroup;
    return true;
}

bool ParseControlText(std::string_view text, std::unique_ptr<TStringCtrlList> &list)
{
    list.reset();
    if (text.find('&') == std::string_view::npos)
        return false;
    auto parsed = std::make_unique<TStringCtrlList>();
    TParser parser(*parsed);
    std::string pending;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            pending += text[i++];
        } else if (i + 1 == text.size()) {
            ++i;
        } else if (text[i + 1] == ' ') {
            // The "&" itself turns into a blank; the blank behind it is added by the next round as
            // plain text.
            pending += ' ';
            ++i;
        } else {
            // Plain text gathers only before the first code, since a token reaches to the next
            // code or the end of the text. It therefore becomes an item of its own, outside any
            // placement.
            if (!pending.empty())
                parser.AddPlainText(std::exchange(pending, {}));
            i = parser.ParseControlCode(text, i);
        }
    }
    parsed->CurrentGroup = nullptr;
    if (parsed->Empty())
        return false;
    list = std::move(parsed);
    return true;
}

// Leaves Text empty; the other fields come straight from the arguments.
TStringCtrlRec MakeStringCtrlRec(std::string fontName, int32_t size, uint8_t style, int32_t alignment, bool top,
                                 int32_t offsetA, int32_t offsetY)
{
    TStringCtrlRec rec;
    rec.FontName = std::move(fontName);
    rec.FontSize = size;
    rec.FontStyle = style;
    rec.Alignment = alignment;
    rec.Top = top;
    rec.OffsetA = offsetA;
    rec.OffsetY = offsetY;
    return rec;
}
