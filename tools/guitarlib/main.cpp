// Writes the guitar chord library "GitLib.glb" from the shape table beside
// this tool: every movable shape is moved to the twelve roots, open shapes
// take the place of movable ones for their root, and each fingering is
// written as the chord code the diagrams draw.
//
//   mv_guitarlib <GuitarShapes.txt> <GitLib.glb>

#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/TGitiLibrary.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int StringCount = 6;
constexpr int Muted = -99;
// Pitch classes of the open strings, low E first.
constexpr std::array<int, StringCount> OpenPitch = {4, 9, 2, 7, 11, 4};
constexpr const char *PitchNames[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "H"};
// Fret rows a grid shows below its top line.
constexpr int GridRows = 5;
constexpr int HighestPosition = 13;

struct TShape {
    int Family = 0;
    int Variant = 0;
    std::string Chord;
    int RootString = 0;  // 0-based from the low E; -1 for an open shape
    int OpenRoot = -1;   // the root an open shape is for
    std::array<int, StringCount> Frets{};
    int Line = 0;
};

[[noreturn]] void Fail(const std::string &what, int line)
{
    throw std::runtime_error("GuitarShapes line " + std::to_string(line) + ": " + what);
}

int PitchOfName(const std::string &name, int line)
{
    for (int i = 0; i < 12; ++i)
        if (name == PitchNames[i])
            return i;
    Fail("unknown root " + name, line);
}

std::array<int, StringCount> ReadFrets(std::istringstream &in, int line)
{
    std::array<int, StringCount> frets{};
    for (int &f : frets) {
        std::string t;
        if (!(in >> t))
            Fail("six frets expected", line);
        f = t == "x" ? Muted : std::stoi(t);
    }
    return frets;
}

std::vector<TShape> ReadShapes(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<TShape> shapes;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream words(text);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        TShape s;
        s.Line = line;
        std::string root;
        if (kind == "open")
            words >> root;
        else if (kind != "shape")
            Fail("unknown line kind " + kind, line);
        words >> s.Family >> s.Variant >> s.Chord;
        if (s.Chord == "-")
            s.Chord.clear();
        if (kind == "open") {
            s.OpenRoot = PitchOfName(root, line);
            s.RootString = -1;
        } else {
            std::string form;
            words >> form;
            s.RootString = form == "E" ? 0 : form == "A" ? 1 : form == "D" ? 2 : -2;
            if (s.RootString < 0)
                Fail("form E, A or D expected", line);
        }
        s.Frets = ReadFrets(words, line);
        if (s.Family < 0 || s.Family >= GuitarFamilyCount || s.Variant < 0)
            Fail("family or variant out of range", line);
        shapes.push_back(s);
    }
    return shapes;
}

// The chord text of a shape for a root: slash basses spelled as notes.
std::string ChordText(const TShape &s, int root)
{
    std::string chord = s.Chord;
    const auto slash = chord.find('/');
    if (slash != std::string::npos)
        chord = chord.substr(0, slash + 1) + PitchNames[(root + std::stoi(chord.substr(slash + 1))) % 12];
    return PitchNames[root] + chord;
}

bool ParsesTo(const std::string &name, int root, int family, int variant)
{
    ChordRecord record;
    std::string text = name;
    if (!ParseChordName(record, text, true) || (record.Root + 12) % 12 != root)
        return false;
    const TGuitarFamily f = GuitarFamilyOfRecord(record);
    return f.Family == family && f.Variant == variant;
}

// The name in the program's chord spelling; where that spelling reads back
// as another chord ("Bb5" is B with a flat fifth), the table's own text.
// Names reached only by name (no variant of the lookup) need only parse.
std::string ChordName(const TShape &s, int root)
{
    const std::string written = ChordText(s, root);
    std::string text = written;
    ChordRecord record;
    if (!ParseChordName(record, text, true))
        Fail("chord " + written + " does not parse", s.Line);
    FormatChordName(record, text, false, TChordNameStyle{});
    const TGuitarFamily f = GuitarFamilyOfRecord(record);
    const bool byNameOnly = f.Family != s.Family || f.Variant != s.Variant;
    if (byNameOnly && !ParsesTo(written, root, f.Family, f.Variant))
        Fail("chord " + written + " does not read back", s.Line);
    if (!ParsesTo(text, root, f.Family, f.Variant))
        text = written;
    if (!ParsesTo(text, root, f.Family, f.Variant))
        Fail("chord " + written + " does not read back", s.Line);
    if (text.size() > std::size_t(GuitarNameMax))
        Fail("name " + text + " is longer than 11 characters", s.Line);
    return text;
}

// Absolute frets of the shape at that root; empty when it does not fit.
std::optional<std::array<int, StringCount>> PlaceShape(const TShape &s, int root)
{
    if (s.RootString < 0)
        return s.OpenRoot == root ? std::optional(s.Frets) : std::nullopt;
    int rootFret = ((root - OpenPitch[s.RootString]) % 12 + 12) % 12;
    int lowest = 99;
    for (int f : s.Frets)
        if (f != Muted)
            lowest = std::min(lowest, f);
    if (rootFret + lowest < 0)
        rootFret += 12;
    std::array<int, StringCount> frets{};
    for (int i = 0; i < StringCount; ++i)
        frets[i] = s.Frets[i] == Muted ? Muted : rootFret + s.Frets[i];
    return frets;
}

void AddMark(std::string &code, int string, int row, int mark)
{
    code += char(string + 1);
    code += char(row);
    code += char(uint8_t(mark));
}

// The fingering of absolute frets; false when the shape does not fit a grid.
bool MakeFingering(const std::array<int, StringCount> &frets, int root, TGitiObject &g)
{
    int highest = 0, lowest = 99;
    for (int f : frets)
        if (f > 0) {
            highest = std::max(highest, f);
            lowest = std::min(lowest, f);
        }
    int base = 1;
    if (highest > GridRows) {
        base = lowest;
        for (int f : frets)
            if (f == 0)
                return false; // open strings only show at the nut
        if (highest - base >= GridRows || base > HighestPosition)
            return false;
        g.Grid = GuitarGridHigher;
        g.Position = uint8_t(base);
    } else {
        g.Grid = GuitarGridAtNut;
        g.Position = 1;
    }
    // The root mark goes on the lowest string sounding the root.
    int rootString = -1;
    for (int i = 0; i < StringCount && rootString < 0; ++i)
        if (frets[i] != Muted && (OpenPitch[i] + frets[i]) % 12 == root)
            rootString = i;
    // A barre: three or more strings on the lowest fretted row, with only
    // fretted strings between them.
    int first = -1, last = -1, onRow = 0;
    bool contiguous = true;
    for (int i = 0; i < StringCount; ++i)
        if (frets[i] == lowest) {
            if (first < 0)
                first = i;
            last = i;
            ++onRow;
        }
    for (int i = first; i >= 0 && i <= last; ++i)
        contiguous = contiguous && frets[i] >= lowest;
    const bool barre = onRow >= 3 && contiguous;
    std::string code;
    if (barre)
        AddMark(code, first, lowest - base + 1, GuitarMarkBarreBase + (last - first));
    for (int i = 0; i < StringCount; ++i) {
        if (frets[i] == Muted)
            AddMark(code, i, 0, GuitarMarkMuted);
        else if (frets[i] == 0)
            AddMark(code, i, 0, GuitarMarkOpen);
        else if (i == rootString)
            AddMark(code, i, frets[i] - base + 1, GuitarMarkRoot);
        else if (!(barre && frets[i] == lowest && i >= first && i <= last))
            AddMark(code, i, frets[i] - base + 1, GuitarMarkFretted);
    }
    if (code.size() >= std::size_t(GuitarFingeringMax))
        return false;
    g.Fingering = code;
    return true;
}

int HighestFret(const std::array<int, StringCount> &frets)
{
    return *std::max_element(frets.begin(), frets.end());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: mv_guitarlib GuitarShapes.txt GitLib.glb\n";
        return 2;
    }
    try {
        const auto shapes = ReadShapes(argv[1]);
        std::map<int, int> variantsOfFamily;
        for (const auto &s : shapes)
            variantsOfFamily[s.Family] = std::max(variantsOfFamily[s.Family], s.Variant + 1);
        TGitiLibrary lib;
        for (int root = 0; root < GuitarRootCount; ++root) {
            std::set<std::string> names;
            for (const auto &[family, variants] : variantsOfFamily) {
                for (int variant = 0; variant < variants; ++variant) {
                    std::unique_ptr<TGitiObject> best;
                    int bestHigh = 99;
                    bool bestOpen = false;
                    for (const auto &s : shapes) {
                        if (s.Family != family || s.Variant != variant)
                            continue;
                        const auto frets = PlaceShape(s, root);
                        if (!frets)
                            continue;
                        auto g = std::make_unique<TGitiObject>(GuitarGridAtNut, uint8_t(family), uint8_t(root));
                        g->Name = ChordName(s, root);
                        const bool open = s.RootString < 0;
                        if (!MakeFingering(*frets, root, *g))
                            continue;
                        if (bestOpen || (!open && HighestFret(*frets) >= bestHigh))
                            continue;
                        best = std::move(g);
                        bestHigh = HighestFret(*frets);
                        bestOpen = open;
                    }
                    if (!best)
                        throw std::runtime_error("no shape fits family " + std::to_string(family) + " variant "
                                                 + std::to_string(variant) + " at root " + PitchNames[root]);
                    if (!names.insert(best->Name).second)
                        throw std::runtime_error("name " + best->Name + " is given twice");
                    lib.Add(std::move(best));
                }
            }
        }
        WriteFileAtomically(argv[2], lib.SaveToBytes());
    } catch (const std::exception &e) {
        std::cerr << "mv_guitarlib: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
