#pragma once
// The syllables of a lyric text being placed in the score, one after the
// other: the text split after each hyphen, underscore or blank, each
// syllable with the character index where it starts in the whole text, so
// that the text tool can show which one comes next.

#include "base/TQorList.h"

#include <cstdint>
#include <string>
#include <string_view>

struct TTextItem {
    TTextItem(std::string text, int32_t position) : Text(std::move(text)), Position(position) {}
    std::string Text;     // with its separator
    int32_t Position = 0; // 0-based start in the whole text
};

class TMemoList : public TQorList<TTextItem> {
public:
    // Hal-le-lu-ja sing gives Hal-, le-, lu-, "ja " and sing.  Blanks
    // before a syllable are skipped; two blanks at the end of the text give
    // a last empty syllable, which ends the placing.
    void Split(std::string_view text);
    // The first syllable holding the position (its end included) becomes
    // current; none holds it: the first.
    void FindAt(int32_t position);
    // The next syllable, made current; none after the last (nothing
    // current then) or when nothing is current.
    TTextItem *Next();
    TTextItem *Prev();
    std::string CurrentText() const;
    // Start and length of the current syllable; start -1 when none.
    void CurrentPos(int32_t &start, int32_t &length) const;
    int CurrentIndex() const { return FIndex; }

private:
    TTextItem *Current() const { return FIndex >= 0 && FIndex < Count() ? Items(FIndex) : nullptr; }
    int FIndex = -1;
};
