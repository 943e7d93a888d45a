/*
 * Turns the stored bytes of a style section table into the texts of one list row, and supplies the
 * choice lists for editing the same fields. Row texts and choices draw on the same name tables, so
 * a name in the list matches the one offered for choice. Values outside a table appear as plain
 * numbers, which leaves damaged data visible.
 */
#include "styles/CtabListText.h"

#include "styles/CtabConversion.h"
#include "styles/CtabMuteBits.h"

#include <iterator>

// The order here is the order of the texts in CtabRowTexts; a column added or moved in one must be
// changed in the other as well.
const TCtabColumn CtabColumns[CtabColumnCount] = {
    {"Section", 5, false},  {"Chn", 72, true},       {"Out", 100, true},      {"Name", 112, false},
    {"ChR", 172, false},    {"ChType", 196, false},  {"NTR", 232, false},     {"NTT", 268, false},
    {"RTR", 318, false},    {"HiKey", 386, false},   {"LowLmt", 414, false},  {"HighLmt", 460, false},
    {"Ctb2-2", 512, false}, {"Ctb2-3", 562, false},  {"Ctb2-Ext", 604, false}, {"NMute", 690, false},
    {"ChMute", 730, false}, {"Cntt", 770, false},    {"Auto", 793, false},    {"Edit", 821, false}};

const char *const CtabKindErrorText = "Ctab Error: different Ctab types in this style";

namespace {

constexpr int NotesPerOctave = 12;
constexpr int OctaveOfNoteZero = -2;
constexpr std::size_t ShownNttLength = 8;
constexpr int ExtensionBytes = 6;
const char *const NtrNames[3] = {"Trans", "Fixed", "Guitar"};
constexpr int NtrClassicChoices = 2;

// The name at the index of a table, or the value itself when it lies
// outside the table (a damaged file); the list shows what is stored.
template <std::size_t N>
std::string NameOf(const char *const (&names)[N], int index)
{
    if (index >= 0 && index < int(N))
        return names[index];
    return std::to_string(index);
}

template <std::size_t N>
std::vector<std::string> Choices(const char *const (&names)[N])
{
    return std::vector<std::string>(std::begin(names), std::end(names));
}

std::string Ctb2NttText(const TCtabRange &r)
{
    // The bass bit is taken off before the lookup: 129 shows the name at index 1 behind "B-".
    if (NttBass(r))
        return "B-" + NameOf(NttNamesCtb2, r.NTT - NttBassBit);
    // The bound keeps the direct index inside the guitar names; unlike NameOf, this access has no
    // check of its own.
    if (r.NTR == NtrGuitar && r.NTT <= 2)
        return NttNamesGuitar[r.NTT];
    return NameOf(NttNamesCtb2, r.NTT);
}

std::string ExtensionText(const TCtab_Data &e)
{
    // Shows the first six of the seven bytes. A table just converted to Ctb2 reads
    // "0-0-0-0-128-0".
    std::string out;
    for (int i = 0; i < ExtensionBytes; ++i)
        out += (i ? "-" : "") + std::to_string(e.Further[std::size_t(i)]);
    return out;
}

std::string NtrText(uint8_t ntr, bool ctb2)
{
    // Guitar is no classic choice, so a classic entry with NTR 2 shows "2" instead of the name.
    return ctb2 || ntr < NtrClassicChoices ? NameOf(NtrNames, ntr) : std::to_string(ntr);
}

std::string YesNo(bool yes) { return yes ? "Yes" : "No"; }

} // namespace

std::string CtabNoteText(int note)
{
    // The note must not be negative, as the remainder is used as an index. Note 127 gives
    // remainder 7 and octave 127 / 12 - 2 = 8.
    const std::string name = RootNames[note % NotesPerOctave];
    const int octave = note / NotesPerOctave + OctaveOfNoteZero;
    const std::string octaveText = octave < 0 ? "-" + name + std::to_string(-octave) : name + std::to_string(octave);
    return octaveText + "=" + std::to_string(note);
}

std::vector<std::string> CtabRowTexts(const TCtab_Data &e)
{
    const bool ctb2 = e.IsCtb2 != 0;
    // A Ctb2 row shows the rules and limits of its first range only; the "Ctb2-2" and "Ctb2-3"
    // columns tell whether a split note differs from its default.
    const TCtabRange &r = ctb2 ? e.Ranges[0] : e.Classic;
    std::string ntt = ctb2 ? Ctb2NttText(r) : NameOf(NttNamesClassic, r.NTT);
    // The cut to eight characters counts the "B-" of a bass range too.
    if (ntt.size() > ShownNttLength)
        ntt.resize(ShownNttLength);
    // The name is a fixed-size field. It ends at the first zero character, or fills the whole
    // field when there is none, since substr then gets npos.
    const std::string name(e.Name.begin(), e.Name.end());
    // An unknown section index is led to the entry at StyleSectionCount, so the name table must
    // have one entry more than there are sections.
    return {StyleSectionNames[e.SectionIndex < StyleSectionCount ? e.SectionIndex : StyleSectionCount],
            std::to_string(e.SourceChannel + 1),
            std::to_string(e.DestChannel + 1),
            name.substr(0, name.find('\0')),
            NameOf(RootNames, e.SourceRoot),
            NameOf(ChordTypeNames, e.SourceChordType),
            NtrText(r.NTR, ctb2),
            ntt,
            NameOf(RtrNames, r.RTR),
            NameOf(RootNames, r.HighestKey),
            CtabNoteText(r.LowLimit),
            CtabNoteText(r.HighLimit),
            ctb2 && e.LowMidNote != LowMidNoteDefault ? "is set" : "-",
            ctb2 && e.HighMidNote != HighMidNoteDefault ? "is set" : "-",
            ctb2 ? ExtensionText(e) : "-",
            YesNo(!AllNotesPlay(e)),
            YesNo(!AllChordsPlay(e)),
            std::to_string(e.Reserved),
            CtabAutostart(e) ? "Yes" : "",
            YesNo(e.Editable == 0)};
}

std::string CtabTotalText(int count) { return "Total " + std::to_string(count) + " Ctabs"; }

std::vector<std::string> NtrChoices(bool ctb2)
{
    std::vector<std::string> out = Choices(NtrNames);
    // Guitar can be cut off this way because it is last; the position of each remaining name is
    // still its NTR value.
    if (!ctb2)
        out.resize(NtrClassicChoices);
    return out;
}

std::vector<std::string> NttChoices(bool ctb2, bool guitar)
{
    // The guitar flag has no effect on a classic table.
    if (!ctb2)
        return Choices(NttNamesClassic);
    return guitar ? Choices(NttNamesGuitar) : Choices(NttNamesCtb2);
}

std::vector<std::string> RtrChoices() { return Choices(RtrNames); }

std::vector<std::string> RootChoices() { return Choices(RootNames); }

std::vector<std::string> ChordTypeChoices() { return Choices(ChordTypeNames); }

std::vector<std::string> ChannelChoices()
{
    std::vector<std::string> out;
    // Position 0 holds "1", so the position in the list equals the stored channel.
    for (int c = 1; c <= 16; ++c)
        out.push_back(std::to_string(c));
    return out;
}
