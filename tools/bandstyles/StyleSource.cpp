/*
 * Parses the text of a style source into a TStyleSource, or throws an EStyleSourceError naming the
 * line at fault. TSourceParser takes the text line by line: settings fill the source, a pattern
 * header opens a pattern, and the rows below it add notes to that pattern until a setting, another
 * header or the end of the text closes it. The order matters: meter before grid, grid before
 * accents and rows. Checks on the source as a whole, the derived even-bar patterns and the accents
 * wait until the last line is read.
 */
#include "StyleSource.h"

#include "styles/BandPartFill.h"
#include "styles/TPattern.h"
#include "styles/TStyleObject.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Ticks in a sixteenth, so a quarter is 96. Note positions and accent ranges are counted in these
// ticks from the start of the bar.
constexpr int32_t PatternSixteenth = 24;
constexpr int FirstDrumKey = 35;
constexpr int LastDrumKey = 81;
constexpr int MaxBeatStyle = 5;
constexpr int Octave = 12;
constexpr const char *DrumSound = "GM Drumset/Standard";
constexpr const char *NoSound = "-";
constexpr const char *EvenBarsWord = "even";

// Indexed by the si constants, so the order here must follow theirs. InstrumentOf returns an index
// of this array as the instrument number.
const std::array<const char *, SourceInstrumentCount> InstrumentNames = {"drums", "bass", "chords", "lead", "pad"};
const std::set<int> MeterCodes = {2, 3, 4, 5, 21, 23, 24, 25, 27};

bool PlaysChords(int instrument) { return instrument == siChords || instrument == siLead || instrument == siPad; }

std::string Trim(const std::string &s)
{
    const auto a = s.find_first_not_of(" \t\r");
    const auto b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string &text)
{
    std::vector<std::string> words;
    std::stringstream ss(text);
    for (std::string w; ss >> w;)
        words.push_back(w);
    return words;
}

// Whole decimal numbers only: "12", "-4"; nothing else.
bool ReadNumber(const std::string &text, int &value)
{
    // Six characters at most keep std::stoi well inside the range of int. Trailing characters are
    // caught by the length test at the end: "12a" uses 2 of 3 characters and is refused.
    if (text.empty() || text.size() > 6)
        return false;
    std::size_t used = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception &) {
        return false;
    }
    return used == text.size();
}

bool IsRole(const std::string &word)
{
    const auto &roles = SourceRoles();
    return std::find(roles.begin(), roles.end(), word) != roles.end();
}

int InstrumentOf(const std::string &name)
{
    for (int i = 0; i < SourceInstrumentCount; ++i)
        if (name == InstrumentNames[std::size_t(i)])
            return i;
    return -1;
}

// Good for one text: Parse moves the collected source out when it returns.
class TSourceParser {
public:
    explicit TSourceParser(const std::string &path) { FSource.Path = path; }

    TStyleSource Parse(const std::string &text)
    {
        std::stringstream in(text);
        std::string raw;
        for (int n = 1; std::getline(in, raw); ++n) {
            // A '#' starts a comment wherever it stands, so neither a name nor a sound can contain
            // one. Lines that are empty after the cut still count, which keeps the numbers in
            // messages right.
            const auto hash = raw.find('#');
            const std::string line = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
            if (!line.empty())
                Line(n, line);
        }
        // The last pattern has no following header or setting to close it, so it is closed here,
        // before the checks that rely on sorted notes.
        FinishPattern();
        CheckWhole();
        return std::move(FSource);
    }

private:
    TStyleSource FSource;
    // Settings seen so far, such as "meter", "sound bass" or "accent bass even". It catches
    // repeats and also answers whether the meter has been given yet.
    std::set<std::string> FGiven;
    // Cells to a bar, 0 until a grid line is read. It stays in force across patterns until the
    // next grid line.
    int FGrid = 0;
    // Points into FSource.Patterns, which may reallocate when a pattern is added. FinishPattern
    // therefore clears it before a header adds the next one, and it is null outside a pattern.
    TSourcePattern *FCurrent = nullptr;
    std::vector<int> FNoteLines; // the row of each note of the current pattern

    [[noreturn]] void Fail(int line, const std::string &why) const { throw EStyleSourceError(FSource.Path, line, why); }

    int32_t BarTicks() const { return PatternSixteenth * StyleBarSixteenths(FSource.MeterCode); }

    // Tells the kind of line by its first word. Settings are tried first, and both settings and
    // headers close the open pattern, so a grid line must be followed by a new header before more
    // rows.
    void Line(int n, const std::string &line)
    {
        const std::vector<std::string> words = Words(line);
        const std::string &first = words[0];
        if (first == "name" || first == "meter" || first == "beat" || first == "tempo" || first == "grid" ||
            first == "sound" || first == "volume" || first == "transpose" || first == "accent") {
            FinishPattern();
            Setting(n, words, Trim(line.substr(first.size())));
        } else if (words.size() >= 2 && InstrumentOf(first) >= 0) {
            FinishPattern();
            PatternHeader(n, words);
        } else if (words.size() == 2 && !first.empty() && std::isdigit(static_cast<unsigned char>(first[0]))) {
            // A row is exactly two words, so its cells may be parted by '|' but not by spaces.
            Row(n, first, words[1]);
        } else if (words.size() >= 2 && IsRole(words[1])) {
            // Reached when the second word is a role but the first is no instrument; it exists to
            // give a clearer message than the general one below.
            Fail(n, "unknown instrument \"" + first + "\"");
        } else {
            Fail(n, "neither a setting, a pattern nor a row of one");
        }
    }

    // Reads the word at index as a number within low..high, both included. A missing word fails
    // with the same message as one that is no number.
    int Number(int n, const std::string &what, const std::vector<std::string> &words, std::size_t index, int low,
               int high) const
    {
        int value = 0;
        if (words.size() <= index || !ReadNumber(words[index], value))
            Fail(n, what + " wants a number");
        if (value < low || value > high)
            Fail(n, what + " " + std::to_string(value) + " lies outside " + std::to_string(low) + ".." +
                        std::to_string(high));
        return value;
    }

    int InstrumentWord(int n, const std::vector<std::string> &words) const
    {
        const int instrument = words.size() > 1 ? InstrumentOf(words[1]) : -1;
        if (instrument < 0)
            Fail(n, "unknown instrument \"" + (words.size() > 1 ? words[1] : std::string()) + "\"");
        return instrument;
    }

    void Setting(int n, const std::vector<std::string> &words, const std::string &rest)
    {
        const std::string &key = words[0];
        // Settings that belong to an instrument are recorded with its name, so "volume bass" and
        // "volume lead" can both be given. An accent for the even bars gets an id of its own
        // beside the ordinary accent.
        std::string id = key;
        if (key == "sound" || key == "volume" || key == "transpose" || key == "accent")
            id += " " + std::string(InstrumentNames[std::size_t(InstrumentWord(n, words))]);
        if (key == "accent" && IsEvenAccent(words))
            id += " " + std::string(EvenBarsWord);
        // The grid alone may be given again, and it alone may stand between patterns. Notes
        // already read are kept in ticks, so a new grid does not move them.
        if (key != "grid" && !FGiven.insert(id).second)
            Fail(n, id + " is given twice");
        if (!FSource.Patterns.empty() && key != "grid")
            Fail(n, key + " comes before the patterns");
        if (key == "name") {
            if (rest.empty() || rest.size() >= std::size_t(StyleNameFieldSize))
                Fail(n, "a name of 1 to 30 characters");
            FSource.Name = rest;
        } else if (key == "meter") {
            const int code = Number(n, key, words, 1, 0, 255);
            if (!MeterCodes.count(code))
                Fail(n, "unknown meter code " + std::to_string(code));
            FSource.MeterCode = uint8_t(code);
        } else if (key == "beat") {
            FSource.BeatStyle = uint8_t(Number(n, key, words, 1, 0, MaxBeatStyle));
        } else if (key == "tempo") {
            FSource.Tempo = Number(n, key, words, 1, MinStyleTempo, MaxStyleTempo);
        } else if (key == "grid") {
            // BarTicks depends on the meter code, so the limit and the division test below need
            // the real meter.
            if (!FGiven.count("meter"))
                Fail(n, "the meter comes before the grid");
            FGrid = Number(n, key, words, 1, 1, BarTicks());
            // A cell must be a whole number of ticks. In a bar of 384 ticks a grid of 16 gives
            // cells of 24 and a grid of 12 cells of 32, while 10 leaves a remainder of 4 and is
            // refused.
            if (BarTicks() % FGrid != 0)
                Fail(n, "a grid of " + std::to_string(FGrid) + " cells does not divide the bar");
        } else if (key == "accent") {
            Accent(n, words, InstrumentWord(n, words));
        } else {
            // The rest of the line begins with the instrument word, so cutting its length leaves
            // the value. Taking it from the line and not from the words keeps spaces inside a
            // sound's name.
            Sound(n, words, InstrumentWord(n, words), Trim(rest.substr(words[1].size())));
        }
    }

    // The result says whether the character is known, because a change of 0 is a valid accent
    // ('.') and cannot double as the error value.
    static bool AccentOf(char c, int &change)
    {
        switch (c) {
        case '>': change = StrongAccent; return true;
        case '+': change = StrongAccent / 2; return true;
        case '.': change = 0; return true;
        case '-': change = -StrongAccent / 2; return true;
        case '_': change = -StrongAccent; return true;
        default: return false;
        }
    }

    static bool IsEvenAccent(const std::vector<std::string> &words)
    {
        return words.size() > 2 && words[2] == EvenBarsWord;
    }

    void Accent(int n, const std::vector<std::string> &words, int instrument)
    {
        if (FGrid == 0)
            Fail(n, "the grid comes before an accent");
        const bool even = IsEvenAccent(words);
        std::string cells;
        // Cells may be spread over several words and split by '|'; they are joined before
        // counting, so the spacing has no meaning.
        for (std::size_t w = even ? 3 : 2; w < words.size(); ++w)
            for (char c : words[w])
                if (c != '|')
                    cells += c;
        if (int(cells.size()) != FGrid)
            Fail(n, "an accent of " + std::to_string(cells.size()) + " cells for a grid of " + std::to_string(FGrid));
        // Ranges are stored in ticks, so they fit patterns written later on another grid. With
        // cells of 24 ticks, cell 4 runs from 96 up to but not including 120. Neutral cells are
        // stored too, so an accent line of dots still leaves a list that is not empty.
        const int32_t step = BarTicks() / FGrid;
        TSourceSound &sound = FSource.Sounds[std::size_t(instrument)];
        std::vector<TSourceAccent> &accents = even ? sound.EvenAccents : sound.Accents;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            int change = 0;
            if (!AccentOf(cells[i], change))
                Fail(n, std::string("unknown accent '") + cells[i] + "'");
            accents.push_back({int32_t(i) * step, int32_t(i + 1) * step, change});
        }
    }

    void Sound(int n, const std::vector<std::string> &words, int instrument, const std::string &value)
    {
        TSourceSound &sound = FSource.Sounds[std::size_t(instrument)];
        if (words[0] == "volume") {
            sound.Volume = Number(n, words[0], words, 2, 0, 127);
        } else if (words[0] == "transpose") {
            sound.Transpose = Number(n, words[0], words, 2, -Octave * 2, Octave * 2);
        } else {
            // The line is noted before the value is looked at. A "-" thus leaves Family empty but
            // Line set, which CheckWhole needs to tell drums switched off from drums not
            // mentioned, as the latter get the default kit.
            sound.Line = n;
            if (value == NoSound)
                return;
            // The first slash divides family from instrument; later ones stay in the instrument's
            // name.
            const auto slash = value.find('/');
            if (slash == std::string::npos || slash == 0 || slash + 1 == value.size())
                Fail(n, "a sound is \"family/instrument\" or \"-\"");
            sound.Family = value.substr(0, slash);
            sound.Name = value.substr(slash + 1);
        }
    }

    void PatternHeader(int n, const std::vector<std::string> &words)
    {
        if (!FGiven.count("meter"))
            Fail(n, "the meter comes before the patterns");
        TSourcePattern pattern;
        pattern.Instrument = InstrumentOf(words[0]);
        pattern.Role = words[1];
        pattern.Line = n;
        if (!IsRole(pattern.Role))
            Fail(n, "unknown role \"" + pattern.Role + "\"");
        // The optional words are taken in a fixed order, with next moving past each one found. In
        // "bass main half 3" it goes from 2 to 3 to 4, the word count; anything beyond that is
        // refused. Without a number the pattern keeps its default priority.
        std::size_t next = 2;
        if (words.size() > next && words[next] == "half") {
            if (pattern.Instrument == siDrums)
                Fail(n, "drums play whole bars, no half-bar patterns");
            pattern.Half = true;
            ++next;
        }
        if (words.size() > next)
            pattern.Priority = uint8_t(Number(n, "priority", words, next++, 1, 255));
        if (words.size() > next)
            Fail(n, "a pattern is named by instrument, role, \"half\" and priority");
        FSource.Patterns.push_back(pattern);
        // Taken after the push, since adding the pattern may have moved the others. FNoteLines
        // restarts with it, because it runs parallel to this pattern's notes.
        FCurrent = &FSource.Patterns.back();
        FNoteLines.clear();
    }

    void Row(int n, const std::string &keyText, const std::string &written)
    {
        // Bar lines between the beats only help the eye.
        std::string cells;
        for (char c : written)
            if (c != '|')
                cells += c;
        if (!FCurrent)
            Fail(n, "a row before any pattern");
        if (FGrid == 0)
            Fail(n, "the grid comes before the rows");
        // The leading digits are the key and the letters after them its flags: "48vn" is key 48
        // with v and n. The flag constants are bit numbers, not masks, hence the shift below.
        std::size_t used = 0;
        while (used < keyText.size() && std::isdigit(static_cast<unsigned char>(keyText[used])))
            ++used;
        int key = 0;
        if (!ReadNumber(keyText.substr(0, used), key) || key > 127)
            Fail(n, "a key is 0..127");
        uint16_t flags = 0;
        for (char f : keyText.substr(used)) {
            const int bit = f == 'v'   ? NoteFlagVoicing
                            : f == 'n' ? NoteFlagNextChord
                            : f == 'u' ? NoteFlagFixedKey
                                       : -1;
            if (bit < 0)
                Fail(n, std::string("unknown key flag '") + f + "'");
            flags = uint16_t(flags | (1u << bit));
        }
        const bool drums = FCurrent->Instrument == siDrums;
        if (drums && (flags != 0 || key < FirstDrumKey || key > LastDrumKey))
            Fail(n, "drum keys are the General MIDI drums " + std::to_string(FirstDrumKey) + ".." +
                        std::to_string(LastDrumKey) + ", without flags");
        if ((flags >> NoteFlagVoicing) & 1) {
            if (!PlaysChords(FCurrent->Instrument))
                Fail(n, std::string(InstrumentNames[std::size_t(FCurrent->Instrument)]) + " cannot voice a chord");
            if (key % Octave != 0)
                Fail(n, "a voicing is written on C");
        }
        // A half-bar pattern is written for half a bar and plays in both.
        const bool half = FCurrent->Half;
        if (half && FGrid % 2 != 0)
            Fail(n, "a grid of " + std::to_string(FGrid) + " cells has no half bar");
        const int want = half ? FGrid / 2 : FGrid;
        const std::string span = half ? "half bar" : "bar";
        if (int(cells.size()) != want)
            Fail(n, "a row of " + std::to_string(cells.size()) + " cells is " +
                        (int(cells.size()) > want ? "longer than" : "shorter than") + " its " + span + " of " +
                        std::to_string(want));
        // A half-bar row is doubled here, so Cells sees a whole bar in both cases. On a grid of 16
        // a half row has 8 cells, and its first hit returns in cell 8.
        Cells(n, uint8_t(key), flags, half ? cells + cells : cells, drums);
    }

    static uint8_t VelocityOf(char c)
    {
        switch (c) {
        case 'X': return AccentVelocity;
        case 'x':
        case '~': return HitVelocity;
        case 'o': return SoftVelocity;
        case 'g': return GhostVelocity;
        default: return 0;
        }
    }

    // Turns a whole bar of cells into notes of the current pattern, adding the row's line number
    // to FNoteLines for each one. Notes arrive row by row and are put in time order later by
    // FinishPattern.
    void Cells(int n, uint8_t key, uint16_t flags, const std::string &cells, bool drums)
    {
        const int32_t step = BarTicks() / FGrid;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const char c = cells[i];
            if (c == '.')
                continue;
            if (c == '-') {
                // Checking the cell just before is enough: if that one is '-' too, it has already
                // passed this test, so the chain leads back to a hit.
                if (i == 0 || cells[i - 1] == '.')
                    Fail(n, "a held cell without a hit before it (a tie is '~')");
                continue;
            }
            // 0 stands for a character that is no hit; rests and held cells were dealt with above
            // and do not get here.
            const uint8_t velocity = VelocityOf(c);
            if (velocity == 0)
                Fail(n, std::string("unknown cell '") + c + "'");
            if (drums && c == '~')
                Fail(n, "drum hits are not tied");
            std::size_t held = i + 1;
            while (held < cells.size() && cells[held] == '-')
                ++held;
            if (drums && held > i + 1)
                Fail(n, "drum hits are not held");
            // A note runs to just before the next hit of its row, or to the
            // end of the bar or a tie; else it leaves a breath.
            const bool joined = held == cells.size() || cells[held] == '~';
            const int32_t on = int32_t(i) * step;
            // With cells of 24 ticks, "x--." from the start of the bar has held at 3 and ends at
            // 72 - 3 = 69; if a '~' followed it would end at 71. The lower bound matters for tiny
            // cells: a cell of one tick would otherwise end at 0, where it begins.
            const int32_t end = std::max(on + 1, int32_t(held) * step - (joined ? 1 : step / 8));
            const uint16_t noteFlags = c == '~' ? uint16_t(flags | (1u << NoteFlagTie)) : flags;
            FCurrent->Notes.push_back({on, end, key, velocity, noteFlags});
            FNoteLines.push_back(n);
        }
    }

    // Checks the open pattern, sorts its notes by start and closes it. Does nothing when no
    // pattern is open, so callers need not test first.
    void FinishPattern()
    {
        if (!FCurrent)
            return;
        TSourcePattern &p = *FCurrent;
        FCurrent = nullptr;
        if (p.Notes.empty())
            Fail(p.Line, "an empty pattern");
        // Indexes are sorted, not the notes, so that FNoteLines, still in reading order, can name
        // the row of a note. The stable sort leaves notes of one tick in the order of their rows.
        std::vector<std::size_t> order(p.Notes.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return p.Notes[a].Tick < p.Notes[b].Tick; });
        for (std::size_t k = 1; k < order.size(); ++k) {
            const TSourceNote &before = p.Notes[order[k - 1]];
            const TSourceNote &note = p.Notes[order[k]];
            const int line = FNoteLines[order[k]];
            // Comparing neighbours is enough: when each note ends by the start of the next, no two
            // further apart can overlap. Two notes on one tick fail as well, since a note lasts at
            // least one tick.
            if (p.Instrument == siBass && note.Tick < before.End)
                Fail(line, "a bass plays one note at a time (a double stop at tick " + std::to_string(note.Tick) + ")");
            const uint16_t voicing = 1u << NoteFlagVoicing;
            if ((note.Flags & voicing) && (before.Flags & voicing) && note.Tick == before.Tick)
                Fail(line, "one voicing note stands for the whole chord; two sound at once");
        }
        std::vector<TSourceNote> sorted;
        for (std::size_t i : order)
            sorted.push_back(p.Notes[i]);
        p.Notes = std::move(sorted);
    }

    void Require(int instrument, const std::string &role) const
    {
        if (FSource.Find(instrument, role).empty()) {
            const TSourceSound &sound = FSource.Sounds[std::size_t(instrument)];
            Fail(sound.Line > 0 ? sound.Line : 1,
                 "no " + role + " pattern for the " + InstrumentNames[std::size_t(instrument)]);
        }
    }

    // Compares notes position by position, which relies on both patterns having been sorted. Role,
    // priority and line do not count.
    static bool SameNotes(const TSourcePattern &a, const TSourcePattern &b)
    {
        if (a.Notes.size() != b.Notes.size())
            return false;
        for (std::size_t i = 0; i < a.Notes.size(); ++i) {
            const TSourceNote &x = a.Notes[i], &y = b.Notes[i];
            if (x.Tick != y.Tick || x.End != y.End || x.Key != y.Key || x.Velocity != y.Velocity || x.Flags != y.Flags)
                return false;
        }
        return true;
    }

    void CheckWhole()
    {
        for (const char *setting : {"name", "meter", "tempo"})
            if (!FGiven.count(setting))
                Fail(1, std::string("the style has no ") + setting);
        TSourceSound &drums = FSource.Sounds[siDrums];
        // Drums may go unmentioned and then get the default kit. A "sound drums -" line has set
        // Line, so those drums stay off.
        if (drums.Line == 0) {
            const std::string sound = DrumSound;
            drums.Family = sound.substr(0, sound.find('/'));
            drums.Name = sound.substr(sound.find('/') + 1);
        }
        for (int i : {int(siBass), int(siChords)})
            if (FSource.Sounds[std::size_t(i)].Family.empty())
                Fail(std::max(1, FSource.Sounds[std::size_t(i)].Line),
                     std::string("a band style needs a sound for the ") + InstrumentNames[std::size_t(i)]);
        for (const TSourcePattern &p : FSource.Patterns)
            if (FSource.Sounds[std::size_t(p.Instrument)].Family.empty())
                Fail(p.Line, std::string("a pattern of the ") + InstrumentNames[std::size_t(p.Instrument)] +
                                 ", which has no sound");
        // An instrument without a sound needs no patterns; the loop before this one has made sure
        // that it has none. The others need main and ending, and drums intro and fill besides.
        for (int i = 0; i < SourceInstrumentCount; ++i) {
            if (FSource.Sounds[std::size_t(i)].Family.empty())
                continue;
            Require(i, "main");
            Require(i, "ending");
            if (i == siDrums) {
                Require(i, "intro");
                Require(i, "fill");
            }
            for (const TSourcePattern *intro : FSource.Find(i, "intro"))
                for (const TSourcePattern *main : FSource.Find(i, "main"))
                    if (SameNotes(*intro, *main))
                        Fail(intro->Line, "an intro that plays the main pattern again");
        }
        // The even-bar copies must be made before the accents are applied. Otherwise they would
        // carry the ordinary accent from main and receive the even one on top.
        PlayMainInEvenBars();
        ApplyAccents();
    }

    // An instrument with an accent of its own for the even bars and no
    // pattern for them plays its main patterns there with that accent.
    void PlayMainInEvenBars()
    {
        // Copies are gathered apart, because Find returns pointers into Patterns and adding to it
        // inside the loop could leave them dangling.
        std::vector<TSourcePattern> even;
        for (int i = 0; i < SourceInstrumentCount; ++i) {
            if (FSource.Sounds[std::size_t(i)].EvenAccents.empty() || !FSource.Find(i, EvenBarsWord).empty())
                continue;
            for (const TSourcePattern *main : FSource.Find(i, "main")) {
                even.push_back(*main);
                even.back().Role = EvenBarsWord;
            }
        }
        FSource.Patterns.insert(FSource.Patterns.end(), even.begin(), even.end());
    }

    // Each note takes the accent of the cell it starts in.
    void ApplyAccents()
    {
        for (TSourcePattern &p : FSource.Patterns) {
            const TSourceSound &sound = FSource.Sounds[std::size_t(p.Instrument)];
            // An even pattern falls back on the instrument's ordinary accent when no even one was
            // given. The other roles use the ordinary accent in any case.
            const bool evenBar = p.Role == EvenBarsWord && !sound.EvenAccents.empty();
            // The ranges of one accent line do not overlap, so a note is changed at most once. The
            // result is held to 1..127: 120 raised by 20 becomes 127, and a soft note cannot sink
            // to 0, which MIDI reads as a note off.
            for (TSourceNote &note : p.Notes)
                for (const TSourceAccent &a : evenBar ? sound.EvenAccents : sound.Accents)
                    if (note.Tick >= a.From && note.Tick < a.To)
                        note.Velocity = uint8_t(std::clamp(note.Velocity + a.Change, 1, 127));
        }
    }
};

} // namespace

EStyleSourceError::EStyleSourceError(const std::string &path, int line, const std::string &why)
    : std::runtime_error(path + ":" + std::to_string(line) + ": " + why)
{}

// Returns the matches in the order of Patterns, or an empty list. The pointers lead into Patterns
// and hold until it is changed.
std::vector<const TSourcePattern *> TStyleSource::Find(int instrument, const std::string &role) const
{
    std::vector<const TSourcePattern *> found;
    for (const TSourcePattern &p : Patterns)
        if (p.Instrument == instrument && p.Role == role)
            found.push_back(&p);
    return found;
}

const std::vector<std::string> &SourceRoles()
{
    // The entry "even" must stay the same text as EvenBarsWord, which the parser uses to look up
    // and create patterns for the even bars.
    static const std::vector<std::string> roles = {"intro",  "lead-in",     "main", "even",          "phrase",
                                                   "repeat", "repeat-fill", "fill", "before-ending", "ending"};
    return roles;
}

// The path is used for messages; nothing is opened here.
TStyleSource ParseStyleSource(const std::string &text, const std::string &path)
{
    return TSourceParser(path).Parse(text);
}

TStyleSource ReadStyleSource(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EStyleSourceError(path, 0, "cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return ParseStyleSource(text.str(), path);
}
