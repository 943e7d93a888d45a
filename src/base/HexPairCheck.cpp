/*
 * Walks the text in steps of three characters and stops at the first malformed pair; empty text is
 * valid.
 */
#include "base/HexPairCheck.h"

#include "base/TextHelpers.h"

namespace {

constexpr std::size_t PairWidth = 3;

} // namespace

THexPairCheck CheckHexPairs(std::string_view text)
{
    THexPairCheck check;
    check.Text = std::string(text);
    if (!check.Text.empty() && check.Text.back() != ' ')
        check.Text += ' ';
    for (std::size_t at = 0; at < check.Text.size(); at += PairWidth) {
        const std::size_t blank = check.Text.find(' ', at);
        // In "12 3 AB" the pair at 3 finds its blank at 4 instead of 5, giving BadStart 3 and
        // BadLength 2.
        const bool wellFormed =
            blank == at + 2 && HexDigitValue(check.Text[at]) >= 0 && HexDigitValue(check.Text[at + 1]) >= 0;
        if (!wellFormed) {
            check.Valid = false;
            check.BadStart = at;
            check.BadLength = (blank == std::string::npos ? check.Text.size() : blank + 1) - at;
            return check;
        }
    }
    return check;
}
