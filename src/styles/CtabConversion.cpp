/*
 * Brings table values back into their choice lists and converts tables between the classic kind,
 * with one rule range, and Ctb2, with three. Correction looks only at the range fields of the
 * entry's own kind. Conversion to Ctb2 copies the classic range three times; the way back keeps
 * the first range and maps its NTT to the nearest classic group.
 */
#include "styles/CtabConversion.h"

namespace {

constexpr uint8_t NtrClassicMax = 1;
constexpr uint8_t NtrCtb2Max = NtrGuitar;
constexpr uint8_t NttClassicMax = 5;
constexpr uint8_t NttCtb2Max = 10;
constexpr uint8_t NttGuitarMax = 2;
constexpr uint8_t NttBassMax = NttBassBit + NttCtb2Max;
constexpr uint8_t RtrMax = 5;
constexpr uint8_t ChannelMax = 15;
constexpr uint8_t NoteNameMax = 11;
constexpr uint8_t ChordTypeMax = 33;
constexpr uint8_t NttClassicMelody = 1;
constexpr uint8_t NttClassicMelMin = 4;
constexpr uint8_t NttClassicHarmMin = 5;
constexpr uint8_t NttCtb2FirstMinor = 3;
// Bytes 40..46 of a fresh Ctb2 table.
constexpr std::array<uint8_t, 7> Ctb2FurtherDefault = {0, 0, 0, 0, 128, 0, 0};

// An excess value falls to 0, the first choice, and not to the maximum: channel 16 becomes 0, not
// 15.
void Limit(uint8_t &value, uint8_t max)
{
    if (value > max)
        value = 0;
}

void CorrectClassic(TCtabRange &r)
{
    Limit(r.NTR, NtrClassicMax);
    Limit(r.NTT, NttClassicMax);
    Limit(r.RTR, RtrMax);
    Limit(r.HighestKey, NoteNameMax);
}

} // namespace

bool NttBass(const TCtabRange &range) { return range.NTR != NtrGuitar && (range.NTT & NttBassBit) != 0; }

uint8_t NttChoice(const TCtabRange &range)
{
    return range.NTR == NtrGuitar ? range.NTT : uint8_t(range.NTT & ~NttBassBit);
}

uint8_t NttValue(uint8_t choice, bool bass) { return bass ? uint8_t(choice | NttBassBit) : choice; }

void CorrectCtb2Range(TCtabRange &r)
{
    // NTR comes first because it decides how NTT is read: an NTR of 3 becomes 0, and NTT is then
    // checked as a non-guitar value.
    Limit(r.NTR, NtrCtb2Max);
    if (r.NTR == NtrGuitar)
        Limit(r.NTT, NttGuitarMax);
    else if (r.NTT & NttBassBit) {
        // Keeps the bass bit and resets only the choice: 139 is above 128 + 10 and becomes 128.
        if (r.NTT > NttBassMax)
            r.NTT = NttBassBit;
    } else {
        Limit(r.NTT, NttCtb2Max);
    }
    Limit(r.RTR, RtrMax);
    Limit(r.HighestKey, NoteNameMax);
}

void CorrectCtabValues(TCtab_Data &entry)
{
    Limit(entry.SourceChannel, ChannelMax);
    Limit(entry.DestChannel, ChannelMax);
    Limit(entry.SourceRoot, NoteNameMax);
    Limit(entry.SourceChordType, ChordTypeMax);
    if (entry.IsCtb2)
        for (TCtabRange &r : entry.Ranges)
            CorrectCtb2Range(r);
    else
        CorrectClassic(entry.Classic);
}

void ConvertToCtb2(TCtab_Data &entry)
{
    if (entry.IsCtb2)
        return;
    TCtabRange low = entry.Classic;
    // Classic has a bass value of its own, 3, which becomes melody with the bass bit, 129. The
    // other values carry over unchanged.
    if (low.NTT == NttClassicBass)
        low.NTT = NttValue(NttClassicMelody, true);
    entry.IsCtb2 = 1;
    entry.LowMidNote = LowMidNoteDefault;
    entry.HighMidNote = HighMidNoteDefault;
    // With three equal ranges the split notes make no difference to the rules in force.
    entry.Ranges = {low, low, low};
    entry.Further = Ctb2FurtherDefault;
}

void ConvertToClassic(TCtab_Data &entry)
{
    if (!entry.IsCtb2)
        return;
    TCtabRange r = entry.Ranges[0];
    // Classic has no guitar rule, so NTR 0 with the melody table takes its place.
    if (r.NTR == NtrGuitar) {
        r.NTR = 0;
        r.NTT = NttClassicMelody;
    } else if (r.NTT & NttBassBit) {
        // Tested before the comparisons below, as 129 would also pass for a value of 5 or more.
        // The choice under the bit is lost.
        r.NTT = NttClassicBass;
    } else if (r.NTT >= NttClassicHarmMin) {
        r.NTT = NttClassicHarmMin;
    } else if (r.NTT >= NttCtb2FirstMinor) {
        // 3 and 4 both become 4, while 0 to 2 stay as they are.
        r.NTT = NttClassicMelMin;
    }
    entry.IsCtb2 = 0;
    entry.Classic = r;
}

bool ConversionMakesCtb2(const TCASM_CtabList &list) { return list.Kind != CtabKindCtb2; }

void ConvertCtabList(TCASM_CtabList &list)
{
    // Decided once for the whole list, so a mixed list ends up all Ctb2; its Ctb2 entries pass
    // through untouched.
    const bool toCtb2 = ConversionMakesCtb2(list);
    for (auto &entry : list)
        toCtb2 ? ConvertToCtb2(*entry) : ConvertToClassic(*entry);
    // An empty list keeps its kind, as nothing was converted.
    if (!list.Empty())
        list.Kind = toCtb2 ? CtabKindCtb2 : CtabKindClassic;
}
