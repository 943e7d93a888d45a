/*
 * Cuts a lyric text into syllables and keeps one of them current while they are placed. Split
 * replaces the list and leaves nothing current, so FindAt has to pick a syllable before Next,
 * Prev, CurrentText or CurrentPos give anything.
 */
#include "scoreeditor/TMemoList.h"

#include <algorithm>

void TMemoList::Split(std::string_view text)
{
    FreeItems();
    FIndex = -1;
    const std::size_t length = text.size();
    std::size_t consumed = 0;
    while (consumed < length) {
        std::size_t start = consumed;
        while (start < length && text[start] == ' ')
            ++start;
        const std::string_view rest = text.substr(start);
        const std::size_t blank = rest.find(' ');
        const std::size_t separator = std::min(rest.find('-'), rest.find('_'));
        // The syllable ends after its separator, or before the blank that
        // comes first; without either it is the rest of the text.
        std::size_t cut = rest.size();
        // In "ja sing-" the blank at 2 comes before the hyphen at 7, so the cut is 3 and the
        // syllable is "ja ".
        if (separator != std::string_view::npos)
            cut = (blank != std::string_view::npos && blank < separator ? blank : separator) + 1;
        else if (blank != std::string_view::npos)
            cut = blank + 1;
        Add(std::make_unique<TTextItem>(std::string(rest.substr(0, cut)), int32_t(start)));
        consumed = start + cut;
    }
}

void TMemoList::FindAt(int32_t position)
{
    FIndex = Empty() ? -1 : 0;
    for (int i = 0; i < Count(); ++i) {
        const TTextItem &t = *Items(i);
        // Neighbours share a border: with "Hal-" at 0 and "le-" at 4, position 4 still picks
        // "Hal-".
        if (t.Position <= position && position <= t.Position + int32_t(t.Text.size())) {
            FIndex = i;
            return;
        }
    }
}

TTextItem *TMemoList::Next()
{
    if (!Current())
        return nullptr;
    ++FIndex;
    if (FIndex >= Count())
        FIndex = -1;
    return Current();
}

TTextItem *TMemoList::Prev()
{
    if (!Current())
        return nullptr;
    // Stepping back from the first syllable leaves -1, so nothing is current and a following Next
    // gives null too.
    --FIndex;
    return Current();
}

std::string TMemoList::CurrentText() const
{
    const TTextItem *t = Current();
    return t ? t->Text : std::string();
}

void TMemoList::CurrentPos(int32_t &start, int32_t &length) const
{
    const TTextItem *t = Current();
    start = t ? t->Position : -1;
    length = t ? int32_t(t->Text.size()) : 0;
}
