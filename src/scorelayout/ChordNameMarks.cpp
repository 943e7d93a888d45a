/*
 * Names B natural by the chosen convention, relying on ParseChordName to leave texts that are no
 * chord alone, and recognises no-chord marks by their spelling.
 */
#include "scorelayout/ChordNameMarks.h"

#include "scorelayout/ChordNames.h"

#include <cctype>

std::string NameBNatural(const std::string &text, bool german)
{
    ChordRecord record;
    // ParseChordName overwrites its text argument, so it works on a copy.
    std::string work = text;
    if (!ParseChordName(record, work, german) || record.NoChord)
        return text;
    std::string named = text;
    const char letter = german ? 'H' : 'B';
    // A letter B or H without a flat after it names B natural.
    auto rename = [&](std::size_t at) {
        const char c = at < named.size() ? char(std::toupper(static_cast<unsigned char>(named[at]))) : '\0';
        if ((c == 'B' || c == 'H') && (at + 1 >= named.size() || named[at + 1] != 'b'))
            named[at] = letter;
    };
    rename(0);
    if (const std::size_t slash = named.find('/'); slash != std::string::npos)
        rename(slash + 1);
    return named;
}

bool IsNoChordMark(const std::string &text)
{
    // Only a lower-case x counts; a capital X falls through and is no mark.
    if (text == "x")
        return true;
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '.')
            s += char(std::toupper(static_cast<unsigned char>(c)));
    return s == "NC";
}
