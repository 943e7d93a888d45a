/*
 * Turns typed chord names into ChordRecord values and back into text, moves them between keys,
 * converts them to and from XF chord bytes, and estimates key and scale kind along a chord
 * sequence. ParseChordName fills the record and cuts the text down to the root name;
 * FormatChordName appends the suffix to that root. Transposing sits between the two and rewrites
 * root and bass in the record. AnalyseChordScale compares a chord with the one before it, so its
 * key arguments and the previous record carry state from call to call.
 */
#include "scorelayout/ChordNames.h"

#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "scorelayout/ChordNameMarks.h"

#include <algorithm>
#include <cctype>

// F# at 6 and Gb at 7 both stand for semitone 6, so a pitch class above 6 sits one place further
// on: A is class 9 and stands at index 10.
const char *const NoteNames13[13] = {"C ", "Db", "D ", "Eb", "E ", "F ", "F#", "Gb", "G ", "Ab", "A ", "Bb", "H "};
const char *const NoteNameBInternational = "B";

// KeySpelling refers to these entries by position, so their order must not change. B natural
// stands as H at 16, the index that table uses, and as B at 17, which it does not use.
const TSpelledName SpelledNames[18] = {
    {"C", 0},  {"C#", 1}, {"Db", 1}, {"D", 2},  {"D#", 3}, {"Eb", 3},  {"E", 4},   {"F", 5},  {"F#", 6},
    {"Gb", 6}, {"G", 7},  {"G#", 8}, {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"H", 11}, {"B", 11},
};

// The first index is the target key, with separate rows for F# and Gb, the second the semitones
// above its tonic, and the value a position in SpelledNames. Key Eb with 3 semitones gives 9, Gb;
// key E with 2 gives 8, F#.
const uint8_t KeySpelling[13][12] = {
    {0, 1, 3, 4, 6, 7, 8, 10, 11, 13, 14, 16}, // C
    {2, 3, 5, 6, 7, 9, 10, 12, 13, 15, 16, 0}, // Db
    {3, 4, 6, 7, 8, 10, 11, 13, 14, 16, 0, 1}, // D
    {5, 6, 7, 9, 10, 12, 13, 15, 16, 0, 2, 3}, // Eb
    {6, 7, 8, 10, 11, 13, 14, 16, 0, 1, 3, 4}, // E
    {7, 9, 10, 12, 13, 15, 16, 0, 2, 3, 5, 6}, // F
    {8, 10, 11, 13, 14, 16, 0, 1, 3, 4, 6, 7}, // F#
    {9, 10, 12, 13, 15, 16, 0, 2, 3, 5, 6, 7}, // Gb
    {10, 11, 13, 14, 16, 0, 1, 3, 4, 6, 7, 8}, // G
    {12, 13, 15, 16, 0, 2, 3, 5, 6, 7, 9, 10}, // Ab
    {13, 14, 16, 0, 1, 3, 4, 6, 7, 8, 10, 11}, // A
    {15, 16, 0, 2, 3, 5, 6, 7, 9, 10, 12, 13}, // Bb
    {16, 0, 1, 3, 4, 6, 7, 8, 10, 11, 13, 14}, // H
};

namespace {

bool IsNaturalClass(int pc) { return pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11; }

bool IsSharpBassKey(int key)
{
    return key == 0 || key == 2 || key == 4 || key == 6 || key == 8 || key == 9 || key == 11;
}

// The % operator keeps the sign of a negative number, so 12 is added back: -7 becomes 5.
// Differences of roots rely on a result from 0 to 11.
int Mod12(int v)
{
    v %= 12;
    return v < 0 ? v + 12 : v;
}

void DeleteFirst(std::string &s, std::string_view piece)
{
    const auto p = s.find(piece);
    if (p != std::string::npos)
        s.erase(p, piece.size());
}

void ReplaceFirst(std::string &s, std::string_view piece, std::string_view by)
{
    const auto p = s.find(piece);
    if (p != std::string::npos)
        s.replace(p, piece.size(), by);
}

// Root letter: semitone and name; false for any other character.
bool RootLetter(char c, int &semitone, std::string &name)
{
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'A':
        semitone = 9;
        name = "A";
        return true;
    // B natural has one internal name, H, whichever letter was typed; ParseChordName turns it into
    // B when German names are off.
    case 'B':
    case 'H':
        semitone = 11;
        name = "H";
        return true;
    case 'C':
        semitone = 0;
        name = "C";
        return true;
    case 'D':
        semitone = 2;
        name = "D";
        return true;
    case 'E':
        semitone = 4;
        name = "E";
        return true;
    case 'F':
        semitone = 5;
        name = "F";
        return true;
    case 'G':
        semitone = 7;
        name = "G";
        return true;
    default: return false;
    }
}

// FormatChordName writes $ and % for alterations in its font-coded form, so both spellings are
// read here.
bool IsSharp(char c) { return c == '#' || c == '$'; }
bool IsFlat(char c) { return c == 'b' || c == '%'; }

// Written is the suffix that ChordTextToXFChord builds and looks up, ReadBack the one
// XFChordSuffix returns. They differ for types 20 and 32, which go out as sus4 and come back as
// sus.
struct TXFType {
    int Type;
    const char *Written;
    const char *ReadBack;
};

const TXFType XFTypes[] = {
    {0, "", ""},           {1, "6", "6"},        {2, "j7", "j7"},    {3, "j7#11", "j7#11"}, {4, "9", "9"},
    {5, "j79", "j79"},     {6, "69", "69"},      {7, "#5", "#5"},    {8, "m", "m"},         {9, "m6", "m6"},
    {10, "m7", "m7"},      {11, "m7b5", "m7b5"}, {12, "m9", "m9"},   {13, "m79", "m79"},    {14, "m711", "m711"},
    {15, "mj7", "mj7"},    {16, "mj79", "mj79"}, {17, "0", "0"},     {18, "07", "07"},      {19, "7", "7"},
    {20, "7sus4", "7sus"}, {21, "7b5", "7b5"},   {22, "79", "79"},   {23, "7#11", "7#11"},  {24, "713", "713"},
    {25, "7b9", "7b9"},    {26, "7b13", "7b13"}, {27, "7#9", "7#9"}, {28, "j7#5", "j7#5"},  {29, "7#5", "7#5"},
    {32, "sus4", "sus"},
};

// Root byte of an upper-cased root name: note in the low nibble, accidental
// in the high one.
uint8_t XFRootByte(std::string_view upper)
{
    // An empty name or an unknown letter falls back to 1, the note C.
    int note = 1;
    if (!upper.empty()) {
        switch (upper[0]) {
        case 'A': note = 6; break;
        case 'B':
        case 'H': note = 7; break;
        case 'D': note = 2; break;
        case 'E': note = 3; break;
        case 'F': note = 4; break;
        case 'G': note = 5; break;
        default: note = 1; break;
        }
    }
    // Code 3 is natural, 2 flat and 4 sharp. The name was upper-cased, so a flat sign arrives as
    // B: Bb comes in as BB and gives 7 + 32 = 0x27, F# gives 4 + 64 = 0x44.
    int acc = 3;
    if (upper.size() > 1) {
        if (upper[1] == '#')
            acc = 4;
        else if (upper[1] == 'B')
            acc = 2;
    }
    return uint8_t(note + 16 * acc);
}

std::string XFRootName(uint8_t b)
{
    static const char *const notes[8] = {"C", "C", "D", "E", "F", "G", "A", "B"};
    static const char *const accs[7] = {"bbb", "bb", "b", "", "#", "##", "###"};
    // A low nibble of 8 or more has no note and reads as C. The test against 0x70 keeps the index
    // within the seven accidentals.
    std::string name = (b & 0x08) ? "C" : notes[b & 0x07];
    if (b < 0x70)
        name += accs[b >> 4];
    return name;
}

// Marks a missing bass or bass type; XFChordToChordText tests for the same value. It lies above
// the type numbers in XFTypes.
constexpr uint8_t XFNone = 0x7F;

// The XF chord type of the suffix a bass name carries ("E7" in "C/E7"), as
// written or as read back; none for a plain bass note or a suffix the table
// lacks.
uint8_t XFBassTypeByte(std::string_view bass)
{
    std::size_t skip = 1;
    if (bass.size() > 1 && (bass[1] == '#' || bass[1] == 'b' || bass[1] == 'B'))
        skip = 2;
    // The minimum keeps substr in range for an empty bass, where a start of 1 would throw. E7
    // leaves 7, type 19; Eb leaves nothing.
    const std::string_view suffix = bass.substr(std::min(skip, bass.size()));
    if (suffix.empty())
        return XFNone;
    for (const TXFType &t : XFTypes)
        if (suffix == t.Written || suffix == t.ReadBack)
            return uint8_t(t.Type);
    return XFNone;
}

std::string ToUpper(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

} // namespace

TChordNameStyle &CurrentChordNameStyle()
{
    // One object, created on the first call and handed out by reference, so a change made through
    // it reaches later callers.
    static TChordNameStyle style;
    return style;
}

TChordNameStyle ChordNameStyleFromSettings(TConfigFile &store)
{
    // The style numbers are taken as stored; FormatChordName sends a value it does not list to its
    // default spelling.
    TChordNameStyle style;
    style.Maj7Style = GetSetting(store, Setting::ChordMaj7Style);
    style.MinorStyle = GetSetting(store, Setting::ChordMinorStyle);
    style.SusStyle = GetSetting(store, Setting::ChordSusStyle);
    style.DimStyle = GetSetting(store, Setting::ChordDimStyle);
    style.AugStyle = GetSetting(store, Setting::ChordAugStyle);
    style.AddWord = GetSetting(store, Setting::ChordNinthStyle) != 0;
    style.GermanNames = GetSetting(store, Setting::ChordGermanNames);
    return style;
}

bool ProgramUsesGermanChordNames()
{
    // Reads the setting itself, not the style held by CurrentChordNameStyle, so a changed setting
    // shows here before LoadChordNameStyle runs.
    return ProgramSettings ? GetSetting(*ProgramSettings, Setting::ChordGermanNames)
                           : Setting::ChordGermanNames.Default;
}

void LoadChordNameStyle()
{
    // Without ProgramSettings the current style stays as it was.
    if (ProgramSettings)
        CurrentChordNameStyle() = ChordNameStyleFromSettings(*ProgramSettings);
}

// Reads the cleaned text from left to right, one mark per round, and refuses a mark that conflicts
// with an earlier one. On success text becomes the bare root name, so a caller that needs the full
// name must keep a copy. An empty text or x also returns true, with NoChord set and text
// untouched. On failure text is emptied, and record keeps what was read so far beside NoChord.
// Cm7b5 gives root 0, Minor, Seventh, Fifth -1 and the text C.
bool ParseChordName(ChordRecord &record, std::string &text, bool german)
{
    record = ChordRecord{};
    record.Reserved3 = 3;
    record.Reserved4 = 0;
    record.Text = text.substr(0, 20);
    if (text.empty() || text == "x") {
        record.NoChord = true;
        return true;
    }

    std::string s = text;
    std::erase_if(s, [](char c) { return c == ' ' || c == '.' || c == '_'; });
    // The longer word goes first: taking ad out of C7add9 would leave C7d9, and the loop refuses
    // the d.
    DeleteFirst(s, "add");
    DeleteFirst(s, "ad");
    ReplaceFirst(s, "min", "m");
    ReplaceFirst(s, "moll", "m");
    // Left as it is, maj would be read as a minor sign followed by a letter the loop refuses.
    ReplaceFirst(s, "maj", "j");
    // Caug7 becomes C7+, which passes because only one mark stands before the plus.
    if (s.find("aug") != std::string::npos) {
        DeleteFirst(s, "aug");
        s += '+';
    }
    if (s.find("dim7") != std::string::npos) {
        // Appending the sign would put it behind the 7, where a diminished
        // sign is refused; "dim7" is the diminished seventh "07".
        ReplaceFirst(s, "dim7", "07");
    } else if (s.find("dim") != std::string::npos) {
        DeleteFirst(s, "dim");
        s += '0';
    }
    ReplaceFirst(s, "sus4", "sus");

    auto fail = [&]() {
        record.NoChord = true;
        text.clear();
        return false;
    };

    std::string rootName;
    int root = 0;
    if (s.empty() || !RootLetter(s[0], root, rootName))
        return fail();
    record.Root = root;

    std::size_t i = 1;
    const std::size_t n = s.size();
    auto at = [&](std::size_t k) -> char { return k < n ? s[k] : '\0'; };

    // The accidental of the root, unless it is the flat or sharp of a fifth.
    if (i < n && (IsSharp(s[i]) || IsFlat(s[i]))) {
        // Cb5 is C with a flat fifth, while Cb7 is C flat with a seventh. Root may leave the range
        // 0 to 11 here, as C flat takes 1 from 0; later key arithmetic reduces it modulo 12.
        const bool sharp = IsSharp(s[i]);
        if (at(i + 1) == '5') {
            record.Fifth = sharp ? 1 : -1;
            i += 2;
        } else {
            if (sharp) {
                rootName += '#';
                record.Root += 1;
            } else {
                // B flat is written Bb in either naming, so only a bare H is left for the renaming
                // after this block.
                if (rootName == "H")
                    rootName = "B";
                rootName += 'b';
                record.Root -= 1;
            }
            i += 1;
        }
    }
    if (!german && rootName == "H")
        rootName = "B";

    // Position of the next mark, counted from 2. A minor or diminished sign must come first, at 2;
    // a 6, a 7 or a plus sign at 3 at the latest. An accidental or fifth read above does not
    // advance it.
    int pos = 2;
    int extensions = 0;
    bool hasSlash = false;
    while (i < n) {
        const char c = s[i];
        if (IsSharp(c) || IsFlat(c)) {
            if (i + 1 >= n)
                break; // an accidental at the very end means nothing
            const int alt = IsSharp(c) ? 1 : -1;
            const char d = s[i + 1];
            if (d == '5') {
                // An altered fifth excludes a thirteenth and a raised eleventh; the branches for
                // those refuse the same pairs in the other order.
                if (record.Fifth != 0 || record.Thirteenth || (record.Eleventh && record.EleventhAlt == 1))
                    return fail();
                record.Fifth = alt;
                i += 2;
            } else if (d == '9') {
                // A flat ninth is refused on a minor chord, a raised one is not.
                if (record.Ninth || (alt < 0 && record.Minor))
                    return fail();
                record.Ninth = true;
                record.NinthAlt = alt;
                ++extensions;
                i += 2;
            } else if (d == '1' && at(i + 2) == '1') {
                if (alt < 0 || record.Eleventh || record.Sus4 || record.Fifth != 0 || record.Thirteenth)
                    return fail();
                record.Eleventh = true;
                record.EleventhAlt = 1;
                ++extensions;
                i += 3;
            } else if (d == '1' && at(i + 2) == '3') {
                if (alt > 0 || record.Thirteenth || record.Minor || record.Fifth != 0 || record.Eleventh)
                    return fail();
                record.Thirteenth = true;
                record.ThirteenthAlt = -1;
                ++extensions;
                i += 3;
            } else {
                return fail();
            }
        } else if (c == '+') {
            if (record.Fifth != 0 || pos > 3 || record.Dim)
                return fail();
            record.Fifth = 1;
            i += 1;
        } else if (c == '-' || c == 'm') {
            if (pos != 2 || record.Minor || record.Sus4 || record.Dim)
                return fail();
            record.Minor = true;
            i += 1;
        } else if (c == '/') {
            if (hasSlash || i + 1 >= n)
                return fail();
            int bass = 0;
            std::string bassName;
            if (!RootLetter(s[i + 1], bass, bassName))
                return fail();
            if (!german && bassName == "H")
                bassName = "B";
            // BassName holds the letter alone and BassAccidental its sign, while Bass is the
            // sounding semitone: C/F# gives F, 1 and 6. FormatChordName joins letter and sign
            // again.
            record.Bass = bass;
            record.BassName = bassName;
            const char acc = at(i + 2);
            if (IsSharp(acc)) {
                record.BassAccidental = 1;
                record.Bass += 1;
            } else if (IsFlat(acc)) {
                record.BassAccidental = -1;
                record.Bass -= 1;
            }
            hasSlash = true;
            // The slash, the letter, the character after it and one more.
            i += 4;
            // After a bass, marks tied to an early position are refused. In C/E7 the jump has
            // already passed the 7, so only the bass E is recorded.
            pos = 9;
            continue;
        } else if (c == '0') {
            if (pos != 2)
                return fail();
            // The sign brings its minor third, flat fifth and sixth with it. A 7 behind it is
            // swallowed without setting Seventh, so 0 and 07 give the same chord fields.
            record.Dim = true;
            record.Minor = true;
            record.Fifth = -1;
            record.Sixth = true;
            i += 1;
            if (at(i) == '7')
                i += 1;
        } else if (c == '1' && at(i + 1) == '3') {
            if (record.Fifth != 0 || record.Eleventh || record.Thirteenth)
                return fail();
            record.Thirteenth = true;
            ++extensions;
            i += 2;
        } else if (c == '1' && at(i + 1) == '1') {
            // A plain eleventh needs a minor chord; the raised one is handled above and does not.
            if (!record.Minor || record.Sus4 || record.Eleventh)
                return fail();
            record.Eleventh = true;
            ++extensions;
            i += 2;
        } else if (c == '4') {
            if (record.Minor || record.Sus4 || record.Eleventh || record.Dim)
                return fail();
            record.Sus4 = true;
            i += 3;
        } else if (c == '5' || c == 'p') {
            record.Power = true;
            i += 1;
        } else if (c == '6') {
            if (record.Seventh || record.Maj7 || record.Sixth || record.Dim || pos > 3)
                return fail();
            record.Sixth = true;
            ++extensions;
            i += 1;
        } else if (c == '7') {
            if (record.Maj7 || record.Sixth || record.Seventh || pos > 3)
                return fail();
            record.Seventh = true;
            ++extensions;
            i += 1;
        } else if (c == '9') {
            if (record.Ninth || record.Dim)
                return fail();
            record.Ninth = true;
            ++extensions;
            i += 1;
        } else if (c == 'j') {
            // The major seventh follows the root or a minor sign directly, as in Cmj7. A 7 right
            // behind the j belongs to it and does not set Seventh.
            const bool ok = pos == 2 || (pos == 3 && record.Minor && !record.Maj7 && !record.Dim);
            if (!ok)
                return fail();
            record.Maj7 = true;
            ++extensions;
            i += 1;
            if (at(i) == '7')
                i += 1;
        } else if ((c == 's' || c == 'S') && (at(i + 1) == 'u' || at(i + 1) == 'U') &&
                   (at(i + 2) == 's' || at(i + 2) == 'S')) {
            if (record.Minor || record.Sus4 || record.Eleventh || record.Dim)
                return fail();
            record.Sus4 = true;
            i += 3;
            if (at(i) == '4')
                i += 1;
        } else if (c == 'x') {
            // An x inside a name has no effect of its own but still uses up a position.
            i += 1;
        } else {
            return fail();
        }
        ++pos;
    }

    // Sixths, sevenths, ninths, elevenths and thirteenths count, up to 4; fifths, sus marks and
    // the sixth implied by a diminished sign do not.
    record.ExtensionCount = uint8_t(std::min(extensions, 4));
    text = rootName;
    return true;
}

std::string NameBNatural(const std::string &text, bool german)
{
    ChordRecord record;
    std::string work = text;
    // An empty text or x parses but sets NoChord, so both tests must pass before a letter is
    // changed.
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
    if (text == "x")
        return true;
    // Dropping spaces and dots and folding case brings "n. c." down to NC.
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '.')
            s += char(std::toupper(static_cast<unsigned char>(c)));
    return s == "NC";
}

TChordRefusal ChordNameRefusal(const std::string &text, bool german)
{
    ChordRecord record;
    std::string work = text;
    // No-chord marks are tested first, since the parser refuses N.C. for its first letter.
    if (IsNoChordMark(text) || ParseChordName(record, work, german))
        return TChordRefusal::None;
    // The parser has emptied work, so the cause is sought in text, cleaned the same way. Root is
    // checked before bass, and the rest is put down to the quality: H/X gives SlashBass, Cm7b9
    // gives Quality.
    std::string s = text;
    std::erase_if(s, [](char c) { return c == ' ' || c == '.' || c == '_'; });
    int semitone = 0;
    std::string name;
    if (s.empty() || !RootLetter(s[0], semitone, name))
        return TChordRefusal::Root;
    const std::size_t slash = s.find('/');
    if (slash != std::string::npos && (slash + 1 >= s.size() || !RootLetter(s[slash + 1], semitone, name)))
        return TChordRefusal::SlashBass;
    return TChordRefusal::Quality;
}

// Appends to text, which must already hold the root name as ParseChordName or TransposeChordRecord
// leaves it.
void FormatChordName(const ChordRecord &r, std::string &text, bool fontCoded, const TChordNameStyle &style)
{
    const std::string add = style.AddWord ? "add" : "";
    const std::string flat = fontCoded ? "%" : "b";
    const std::string sharp = fontCoded ? "$" : "#";
    auto altered = [&](int alt, const char *num) { return (alt < 0 ? flat : alt > 0 ? sharp : std::string()) + num; };
    const std::string ninth = altered(r.NinthAlt, "9");
    const std::string eleventh = altered(r.EleventhAlt, "11");
    const std::string thirteenth = altered(r.ThirteenthAlt, "13");

    // A parsed diminished chord also has Minor, Sixth and a flat fifth set. Its own sign says all
    // that, so these are left out when Dim is set.
    if (r.Minor && !r.Dim) {
        switch (style.MinorStyle) {
        case 1: text += "moll"; break;
        case 2: text += "min"; break;
        case 3: text += "-"; break;
        default: text += "m"; break;
        }
    }
    if (r.Seventh && !r.Dim)
        text += "7";
    if (r.Sixth && !r.Dim)
        text += "6";
    if (r.Maj7) {
        switch (style.Maj7Style) {
        case 1: text += "maj7"; break;
        case 2: text += fontCoded ? ",7" : "?7"; break;
        default: text += "j7"; break;
        }
    }
    if (r.Dim) {
        switch (style.DimStyle) {
        case 1: text += "dim"; break;
        case 2: text += fontCoded ? "o7" : "07"; break;
        default: text += fontCoded ? "o" : "0"; break;
        }
    }
    // Without a base such as 6 or 7, the lowest extension is written here, before sus and fifth.
    // The blocks further down ask for a base or a lower extension, so none is written twice: Cadd9
    // gets its 9 here, C79 gets it below.
    const bool hasBase = r.Seventh || r.Dim || r.Sixth || r.Maj7;
    if (!hasBase) {
        if (r.Ninth)
            text += add + ninth;
        else if (r.Eleventh)
            text += eleventh;
        else if (r.Thirteenth)
            text += thirteenth;
    }
    if (r.Sus4)
        text += style.SusStyle == 1 ? "sus4" : "sus";
    if (r.Fifth > 0) {
        switch (style.AugStyle) {
        case 1: text += "+"; break;
        case 2: text += "aug"; break;
        default: text += sharp + "5"; break;
        }
    } else if (r.Fifth < 0) {
        if (!r.Dim)
            text += flat + "5";
    } else if (r.Power) {
        text += "5";
    }
    const bool seventhLike = r.Seventh || r.Maj7 || r.Sixth;
    if (r.Ninth && seventhLike)
        text += add + ninth;
    if (r.Eleventh && (seventhLike || r.Ninth))
        text += eleventh;
    if (r.Thirteenth && (seventhLike || r.Ninth || r.Eleventh))
        text += thirteenth;
    if (!r.BassName.empty()) {
        text += "/" + r.BassName;
        if (r.BassAccidental > 0)
            text += "#";
        else if (r.BassAccidental < 0)
            text += "b";
    }
}

// A code other than 0 moves the chord from C to that key: D minor with code 8, the row of G, gets
// the root A. Code 0 keeps the pitch and can only swap the spelling. A text that is no chord comes
// back whole, while a chord loses its @ suffix.
std::string RespellChordText(const std::string &text, int code, bool sharps, bool otherSpelling, bool german,
                             bool fontCoded)
{
    std::string name = StripChordVariantSuffix(text);
    ChordRecord record;
    if (!ParseChordName(record, name, german) || record.NoChord)
        return text;
    if (code == 0) {
        // The parser has cut name down to the root, so its second character is the accidental.
        const bool typedSharp = name.size() > 1 && name[1] == '#';
        const bool typedFlat = name.size() > 1 && name[1] == 'b';
        if (!otherSpelling || !(typedSharp || typedFlat)) {
            FormatChordName(record, name, fontCoded);
            return name;
        }
        // Asks for the opposite of what was typed: Eb gives D#, and D# gives Eb. The call below
        // then goes from C to C, which leaves the pitch alone.
        sharps = typedFlat;
    } else if (otherSpelling) {
        sharps = !sharps;
    }
    std::string result = TransposeChordRecord(record, 0, sharps, german, code);
    FormatChordName(record, result, fontCoded);
    return result;
}

// Rewrites root and bass in r and returns the bare root name for FormatChordName to extend.
// targetKey is a row of KeySpelling, not a semitone, so G is 8. The sharps flag affects the
// spelling of the root, not of the bass.
std::string TransposeChordRecord(ChordRecord &r, int sourceTonic, bool sharps, bool german, int targetKey)
{
    // A negative key wraps once, so -1 becomes 11, Bb. Anything still outside 0 to 12 throws
    // before r is changed.
    if (targetKey < 0)
        targetKey += 12;
    if (targetKey < 0 || targetKey > 12)
        throw ERangeError("target key index " + std::to_string(targetKey) + " out of range");

    // Taken before Root changes, so that the bass keeps its distance. For C/E moved to G, d is -4,
    // the new root is 7 and the bass becomes 11, B natural.
    const int d = r.Root - r.Bass;
    const int e = Mod12(r.Root - sourceTonic);
    const TSpelledName &spelled = SpelledNames[KeySpelling[targetKey][e]];

    std::string name = spelled.Name;
    // The two lists match by position, so they must keep the same order; sharps overrules the
    // spelling the table chose.
    static const char *const flats[5] = {"Db", "Eb", "Gb", "Ab", "Bb"};
    static const char *const sharpNames[5] = {"C#", "D#", "F#", "G#", "A#"};
    for (int k = 0; k < 5; ++k) {
        if (sharps && name == flats[k]) {
            name = sharpNames[k];
            break;
        }
        if (!sharps && name == sharpNames[k]) {
            name = flats[k];
            break;
        }
    }
    if (!german && name == "H")
        name = "B";
    r.Text = name;
    r.Root = spelled.Semitone;

    if (!r.BassName.empty()) {
        const int b = Mod12(r.Root - d);
        const char *hName = german ? "H" : "B";
        if (IsNaturalClass(b)) {
            r.BassAccidental = 0;
            const char *entry = NoteNames13[b > 6 ? b + 1 : b];
            r.BassName = entry[0] == 'H' ? std::string(hName) : std::string(1, entry[0]);
        } else {
            // A bass that already had an accidental keeps its direction. D/F# moved from C to E
            // lands on class 10 and stays sharp, so the letter is A and FormatChordName adds the
            // #.
            if (r.BassAccidental == 0)
                r.BassAccidental = IsSharpBassKey(targetKey) ? 1 : -1;
            static const char *const upLetters[12] = {"", "C", "", "D", "", "", "F", "", "G", "", "A", ""};
            static const char *const downLetters[12] = {"", "D", "", "E", "", "", "G", "", "A", "", "H", ""};
            if (r.BassAccidental > 0)
                r.BassName = upLetters[b];
            else
                r.BassName = b == 10 ? std::string(hName) : std::string(downLetters[b]);
        }
        r.Bass = b;
    }
    return name;
}

std::string StripChordVariantSuffix(std::string_view text)
{
    const auto p = text.find('@');
    return std::string(p == std::string_view::npos ? text : text.substr(0, p));
}

bool GetChordVariantSuffix(std::string_view text, std::string &suffix)
{
    // An @ with nothing after it returns true with an empty suffix, unlike a text without one.
    const auto p = text.find('@');
    if (p == std::string_view::npos) {
        suffix.clear();
        return false;
    }
    suffix = std::string(text.substr(p + 1));
    return true;
}

int XFChordTypeOfSuffix(std::string_view suffix)
{
    // Only the Written form counts, so sus4 gives 32. A suffix without a row gives 0, the same as
    // an empty one.
    for (const TXFType &t : XFTypes)
        if (suffix == t.Written)
            return t.Type;
    return 0;
}

std::string XFChordSuffix(int type)
{
    // A number without a row, such as 30, gives an empty suffix.
    for (const TXFType &t : XFTypes)
        if (t.Type == type)
            return t.ReadBack;
    return {};
}

// Returns three fixed bytes followed by root, type, bass and bass type, or nothing for a text that
// names no chord. C/E7 ends in 0x31, 0, 0x33 and 19.
TBytes ChordTextToXFChord(std::string_view text, bool german)
{
    std::string chord = StripChordVariantSuffix(text);
    if (chord.empty())
        return {};
    ChordRecord r;
    std::string root = chord;
    if (!ParseChordName(r, root, german) || r.NoChord || root.empty())
        return {};
    uint8_t bass = XFNone;
    uint8_t bassType = XFNone;
    // The bass is read from the text again, because the record has lost a suffix such as the 7 in
    // C/E7.
    if (const auto slash = chord.find('/'); !r.BassName.empty() && slash != std::string::npos) {
        const std::string_view bassText = std::string_view(chord).substr(slash + 1);
        bass = XFRootByte(ToUpper(bassText));
        bassType = XFBassTypeByte(bassText);
    }

    // The pieces must follow the order of the Written column or the lookup misses: minor, seventh
    // and flat fifth give m7b5, type 11.
    std::string suffix;
    if (r.Minor)
        suffix += "m";
    if (r.Maj7)
        suffix += "j7";
    if (r.Seventh)
        suffix += "7";
    if (r.Sixth)
        suffix += "6";
    if (r.Sus4)
        suffix += "sus4";
    if (r.Fifth != 0)
        suffix += r.Fifth < 0 ? "b5" : "#5";
    // Replaces what was gathered so far, since the fields a diminished chord sets would have
    // spelled m6b5.
    if (r.Dim)
        suffix = "0";
    auto alt = [](int a, const char *num) { return std::string(a < 0 ? "b" : a > 0 ? "#" : "") + num; };
    // Only the lowest extension is kept, as no row has more than one beyond its 6 or 7.
    if (r.Ninth)
        suffix += alt(r.NinthAlt, "9");
    else if (r.Eleventh)
        suffix += alt(r.EleventhAlt, "11");
    else if (r.Thirteenth)
        suffix += alt(r.ThirteenthAlt, "13");

    return TBytes{0x43, 0x7B, 0x01, XFRootByte(ToUpper(root)), uint8_t(XFChordTypeOfSuffix(suffix)), bass, bassType};
}

// Expects root, type, bass and bass type without the three leading bytes that ChordTextToXFChord
// writes. A body shorter than four bytes is taken as plain text.
std::string XFChordToChordText(const TBytes &body)
{
    if (body.size() < 4)
        return std::string(body.begin(), body.end());
    std::string chord = XFRootName(body[0]) + XFChordSuffix(body[1]);
    std::string bass;
    if (body[2] != 0x7F)
        bass = XFRootName(body[2]);
    if (body[3] != 0x7F)
        bass += XFChordSuffix(body[3]);
    // A bass equal to the chord is dropped, so root and bass both C with type 19 give C7 and not
    // C7/C7.
    if (!bass.empty() && bass != chord)
        return chord + "/" + bass;
    return chord;
}

// With join, "la-" stays as it is and a lone hyphen gets a space behind it. Without join the
// hyphen is cut, so a lone one leaves an empty text.
std::string FormatLyricSyllable(std::string_view syllable, bool join)
{
    if (syllable.empty())
        return " ";
    if (syllable.back() == ' ')
        return std::string(syllable);
    if (syllable.back() == '-') {
        if (!join)
            return std::string(syllable.substr(0, syllable.size() - 1));
        if (syllable.size() == 1)
            return "- ";
    }
    return std::string(syllable);
}

// ---- chord-sheet analysis ----

namespace {

// Distance upward from key to root: from G, 7, to C, 0, it is 5. Keys in this part are pitch
// classes, not rows of KeySpelling.
int Interval(int key, int root) { return Mod12(root - key); }
bool HalfDiminished(const ChordRecord &r) { return r.Fifth == -1; }

} // namespace

// A first estimate, which AnalyseChordScale may replace once a chord precedes: plain C in key C
// gets 6 here and 1 from DiatonicKind. The interval means nothing without a key, so it is used
// only after known has been tested.
int ChordScaleKind(const ChordRecord &r, int key)
{
    const bool known = key != UnknownChordKey;
    const int i = Interval(key, r.Root);
    if (r.Minor) {
        if (r.Fifth != 0)
            return r.Dim ? 15 : 8;
        if (r.Ninth && r.NinthAlt != 0)
            return 4;
        if (!known)
            return 7;
        switch (i) {
        case 2: return 3;
        case 4: return (r.Ninth && r.NinthAlt == 0) ? 3 : 0;
        case 9: return 7;
        default: return 3;
        }
    }
    if (r.Seventh) {
        // An altered ninth decides before an eleventh: 7b9 gives 10 and 7#9 gives 13.
        if (r.Ninth && r.NinthAlt < 0)
            return 10;
        if (r.Ninth && r.NinthAlt > 0)
            return 13;
        if (r.Eleventh)
            return 11;
        return 6;
    }
    if (r.Maj7) {
        // Ionian on the key's tonic, Lydian elsewhere or with a raised eleventh.
        if (r.Eleventh && r.EleventhAlt > 0)
            return 5;
        return (!known || i == 0) ? 1 : 5;
    }
    if (!known)
        return r.Sus4 ? 6 : 1;
    return ((i == 5 || r.Sixth) && !r.Sus4) ? 5 : 6;
}

int ScaleTonic(int key, const ChordRecord &r)
{
    if (key != UnknownChordKey)
        return 0;
    // Semitones from the tonic up to the chord root for each kind. G7 has kind 6, so 7 - 7 gives
    // 0, C. Dm7 without a key has kind 7, so 2 - 9 wraps to 5, F. A kind without a case takes the
    // root as tonic.
    int degree = 0;
    switch (r.ScaleKind) {
    case 3: degree = 2; break;
    case 4:
    case 10: degree = 4; break;
    case 5: degree = 5; break;
    case 6:
    case 11:
    case 13: degree = 7; break;
    case 7: degree = 9; break;
    case 8:
    case 9: degree = 11; break;
    default: degree = 0; break;
    }
    return Mod12(r.Root - degree);
}

// Later tests overrule earlier ones, so their order is a ranking: a flat ninth with a raised fifth
// ends as 12, with a raised eleventh as 11.
void ApplyAlterationOverrides(ChordRecord &r)
{
    if (r.Ninth && r.NinthAlt == -1)
        r.ScaleKind = 10;
    if (r.Ninth && r.NinthAlt == 1)
        r.ScaleKind = 13;
    if (r.Thirteenth && r.ThirteenthAlt == -1)
        r.ScaleKind = 10;
    if (r.Fifth == 1)
        r.ScaleKind = 12;
    if (r.Fifth == -1)
        r.ScaleKind = 14;
    if (r.Eleventh && r.EleventhAlt == 1)
        r.ScaleKind = 11;
}

// True means the chord fits key and its kind is set. False does not mean r is unchanged: G7b9 in C
// gets 10 from its alteration and still returns false, so that the caller looks at the
// progression.
bool DiatonicKind(ChordRecord &r, int key)
{
    const int i = Interval(key, r.Root);
    const bool alteredNinth = r.Ninth && r.NinthAlt != 0;
    if (r.Minor && !r.Dim) {
        if (i == 2 && !r.Maj7 && !alteredNinth) {
            r.ScaleKind = 3;
            return true;
        }
        if (i == 4 && !r.Maj7 && !r.Ninth) {
            r.ScaleKind = 4;
            return true;
        }
        if (i == 9 && !r.Maj7 && !alteredNinth) {
            r.ScaleKind = 7;
            return true;
        }
        if (i == 11 && r.Fifth == -1 && !r.Maj7) {
            r.ScaleKind = 8;
            return true;
        }
        return false;
    }
    // A minor seventh keeps a chord from counting as tonic: Cj7 fits C, C7 does not. The fourth
    // degree below treats F7 the same way.
    if (i == 0 && !(!r.Maj7 && (r.Seventh || r.Eleventh))) {
        r.ScaleKind = 1;
        return true;
    }
    if (i == 5 && !(!r.Maj7 && r.Seventh)) {
        r.ScaleKind = 5;
        return true;
    }
    if (i == 7 && !r.Maj7 && !r.Sixth)
        ApplyAlterationOverrides(r);
    return false;
}

// Reads the step from P to C by the distance between their roots and returns the tonic it
// suggests, or UnknownChordKey. P is written as well, so a chord already analysed can get a new
// kind when the next one arrives.
int ProgressionKind(ChordRecord &P, ChordRecord &C)
{
    if (P.Dim || C.Dim)
        return UnknownChordKey;
    const int c = Interval(P.Root, C.Root);
    const bool hdP = HalfDiminished(P);
    const bool hdC = HalfDiminished(C);
    // Passes over a half-diminished chord, which gets 9 at the end of its branch once a step has
    // matched.
    auto setUnlessHD = [](ChordRecord &r, int kind) {
        if (!HalfDiminished(r))
            r.ScaleKind = uint8_t(kind);
    };
    auto set = [](ChordRecord &r, int kind) { r.ScaleKind = uint8_t(kind); };
    auto below = [](int root, int n) { return Mod12(root - n); };
    int key = UnknownChordKey;
    bool matched = false;

    if (P.Minor && !C.Minor) {
        if (C.Seventh) {
            // For Dm7 to G7, c is 5, P gets 3 and the key is 2 - 2 = 0, C. For Hm7b5 to E7 the key
            // is 11 - 2 = 9, A.
            if (c == 5) {
                setUnlessHD(P, 3);
                key = below(P.Root, 2);
            }
            ApplyAlterationOverrides(C);
            // Set for any distance, so a half-diminished P before a seventh chord gets 9 even when
            // no key is found.
            matched = true;
        } else if (C.Eleventh) {
            if (c == 4 || c == 9 || c == 11) {
                setUnlessHD(P, c == 4 ? 7 : c == 9 ? 3 : 4);
                key = below(C.Root, 5);
                matched = true;
            }
        } else if (c == 5 && !C.Maj7) {
            setUnlessHD(P, 3);
            key = below(P.Root, 2);
            matched = true;
        } else if (c == 2 || c == 4 || c == 9) {
            setUnlessHD(P, c == 2 ? 7 : c == 4 ? 3 : 4);
            key = Mod12(C.Root);
            matched = true;
        }
        if (matched && hdP)
            set(P, 9);
    } else if (P.Minor && C.Minor) {
        if (hdP || hdC) {
            if (c == 2 && hdC) {
                setUnlessHD(P, 7);
                key = below(P.Root, 9);
                matched = true;
            } else if (c == 3 && hdP) {
                setUnlessHD(C, 3);
                key = below(C.Root, 2);
                matched = true;
            } else if (c == 5 && hdP) {
                // Hm7b5 to Em: C gets 4 and the key is 4 - 4 = 0, C.
                setUnlessHD(C, 4);
                key = below(C.Root, 4);
                matched = true;
            } else if (c == 7 && hdC) {
                setUnlessHD(P, 4);
                key = below(P.Root, 4);
                matched = true;
            } else if (c == 10 && hdP) {
                setUnlessHD(C, 7);
                key = below(C.Root, 9);
                matched = true;
            }
            if (matched) {
                if (hdP)
                    set(P, 9);
                if (hdC)
                    set(C, 9);
            }
        } else if (c == 2) {
            set(C, 3);
            key = below(C.Root, 4);
        } else if (c == 5) {
            set(C, 3);
            set(P, 7);
            // Am to Dm: D less 2 gives C, with A as kind 7 and D as kind 3.
            key = below(C.Root, 2);
        } else if (c == 7) {
            set(C, 4);
            set(P, 7);
            key = below(C.Root, 4);
        } else if (c == 10) {
            set(C, 3);
            set(P, 4);
            key = below(C.Root, 2);
        }
    } else if (!P.Minor && C.Minor) {
        if (P.Seventh) {
            // G7 to Am, Dm or Em has the distances 2, 7 and 9; taking 9, 2 or 4 from the new root
            // gives C each time.
            if (c == 2 || c == 7 || c == 9) {
                set(C, c == 2 ? 7 : c == 7 ? 3 : 4);
                key = below(C.Root, c == 2 ? 9 : c == 7 ? 2 : 4);
                matched = true;
            }
        } else if (P.Eleventh) {
            if (c == 4 || c == 9 || c == 11) {
                set(C, c == 4 ? 7 : c == 9 ? 3 : 4);
                key = below(P.Root, 5);
                matched = true;
            }
        } else if (c == 2 || c == 4 || c == 9) {
            set(P, 1);
            set(C, c == 2 ? 3 : c == 4 ? 4 : 7);
            key = Mod12(P.Root);
            matched = true;
        }
        if (matched && hdC)
            set(C, 9);
    } else {
        if (P.Seventh) {
            if (!C.Seventh) {
                // G7 to C takes the new root as tonic; G7 to F takes the note 5 below F, again C.
                if (c == 5) {
                    set(C, 1);
                    key = Mod12(C.Root);
                } else if (c == 10) {
                    set(C, 5);
                    key = below(C.Root, 5);
                }
            } else if (c == 5 || c == 10) {
                ApplyAlterationOverrides(C);
            }
        } else if (C.Seventh) {
            if (c == 2) {
                set(P, 5);
                key = below(P.Root, 5);
            } else if (c == 5 && P.ScaleKind != 5) {
                set(P, 1);
                key = Mod12(P.Root);
            }
            ApplyAlterationOverrides(C);
        } else if (c == 5) {
            set(C, 5);
            key = Mod12(P.Root);
        } else if (c == 2) {
            set(P, 5);
            set(C, 6);
            // Two major chords a whole tone apart, such as F and G, are read as kinds 5 and 6, so
            // the tonic is 5 below F, C.
            key = below(P.Root, 5);
        } else if (c == 7 && P.Eleventh) {
            set(P, 5);
            set(C, 1);
            key = Mod12(C.Root);
        } else if (c == 7) {
            set(C, 6);
            key = Mod12(P.Root);
        }
    }
    return key;
}

// key is the settled tonic and localKey the one in force at this chord. Both are updated, so the
// caller must keep them between calls and pass the chords in order. From an unknown key, Dm7 sets
// localKey to 5, G7 then sets key to 0 through the progression, and C fits key 0 and brings
// localKey there too. A text that fails to parse leaves both keys and previous alone.
bool AnalyseChordScale(std::string_view text, int &key, int &localKey, bool german, ChordRecord &previous,
                       ChordRecord &record)
{
    std::string t(text);
    if (!ParseChordName(record, t, german))
        return false;
    record.NoChord = false;
    // Must come before ScaleTonic, which derives the tonic from this kind.
    record.ScaleKind = uint8_t(ChordScaleKind(record, key));
    if (previous.NoChord) {
        localKey = ScaleTonic(key, record);
        return true;
    }
    if (key == UnknownChordKey) {
        if (DiatonicKind(record, localKey)) {
            // Called for the scale kinds it sets; localKey already decides the key, so the result
            // is dropped.
            ProgressionKind(previous, record);
            key = localKey;
        } else {
            key = ProgressionKind(previous, record);
        }
    } else if (key == localKey) {
        // A chord foreign to the key moves localKey alone; key waits until a later chord fits the
        // new one.
        if (!DiatonicKind(record, key))
            localKey = ProgressionKind(previous, record);
    } else if (DiatonicKind(record, key)) {
        // The chord is back in the settled key, so the excursion ends.
        localKey = key;
    } else if (localKey == UnknownChordKey) {
        if (!DiatonicKind(record, key))
            localKey = ProgressionKind(previous, record);
    } else if (DiatonicKind(record, localKey)) {
        // Fitting localKey but not key confirms the change, and key follows.
        key = localKey;
    } else {
        localKey = ProgressionKind(previous, record);
    }
    return true;
}
