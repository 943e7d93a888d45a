/*
 * Builds a band style from a parsed source, one instrument slot at a time. BuildBandStyle checks
 * the slot's sound against the device, copies its settings and empties its pattern list, then
 * AddPatterns refills the list. PlacesOf translates a pattern's role into generator codes, and
 * FillNotes writes the notes once for every code the pattern is stored under.
 */
#include "BandStyleBuilder.h"

#include "devices/TInstrLib.h"
#include "styles/TStyleObject.h"

namespace {

constexpr uint8_t DrumSectionIntro = DrumRangeIntro;
constexpr uint8_t DrumSectionFirst = DrumRangeFirst;
constexpr uint8_t DrumSectionRepeat = DrumRangeRepeat;
// Drum ranges (the pattern's UseCode) and tonal application indices (added
// to the group) by where in a part a pattern plays.
constexpr uint8_t EveryBar = 0;
constexpr uint8_t EvenBars = 2;
constexpr uint8_t FourthBars = 3;
constexpr uint8_t DrumToPart = 6;
// Drum and tonal codes agree on 6 for the way into a new part but differ at the ending, 10 and 11
// against 8 and 9, so the two sets can't be exchanged.
constexpr uint8_t DrumBeforeFine = 10;
constexpr uint8_t DrumToFine = 11;
constexpr uint8_t TonalToPart = 6;
constexpr uint8_t TonalBeforeFine = 8;
constexpr uint8_t TonalToFine = 9;
// Rhythm classes: a whole bar, half a bar, a beat.
constexpr uint8_t WholeBarRhythm = 0;
constexpr uint8_t HalfBarRhythm = 1;
constexpr uint8_t BeatRhythm = 2;

// One place in both codings. Drum patterns use the first two fields, tonal ones the last, where
// group and index are already added up. The sums must stay constants that fit a byte, or the
// braces in PlacesOf won't compile.
struct TPlace {
    uint8_t DrumSection;
    uint8_t DrumRange;
    uint8_t TonalSection;
};

// Where a role plays.  A fill also closes the repeat variation's parts
// unless the source gives that its own.
std::vector<TPlace> PlacesOf(const TStyleSource &source, const TSourcePattern &p)
{
    const std::string &r = p.Role;
    if (r == "intro")
        return {{DrumSectionIntro, EveryBar, TonalGroupIntro + EveryBar}};
    if (r == "lead-in")
        return {{DrumSectionIntro, DrumToPart, TonalGroupIntro + TonalToPart}};
    if (r == "main")
        return {{DrumSectionFirst, EveryBar, TonalGroupFirst + EveryBar}};
    if (r == "even")
        return {{DrumSectionFirst, EvenBars, TonalGroupFirst + EvenBars}};
    if (r == "phrase")
        return {{DrumSectionFirst, FourthBars, TonalGroupFirst + FourthBars}};
    if (r == "repeat")
        return {{DrumSectionRepeat, EveryBar, TonalGroupRepeat + EveryBar}};
    if (r == "repeat-fill")
        return {{DrumSectionRepeat, DrumToPart, TonalGroupRepeat + TonalToPart}};
    if (r == "fill") {
        std::vector<TPlace> places{{DrumSectionFirst, DrumToPart, TonalGroupFirst + TonalToPart}};
        // The search is per instrument: a repeat-fill for the drums does not keep the bass fill
        // out of the repeat group.
        if (source.Find(p.Instrument, "repeat-fill").empty())
            places.push_back({DrumSectionRepeat, DrumToPart, TonalGroupRepeat + TonalToPart});
        return places;
    }
    if (r == "before-ending")
        return {{DrumSectionFirst, DrumBeforeFine, TonalGroupFirst + TonalBeforeFine}};
    // Whatever role was not matched above ends up here as the ending, so a new role needs its own
    // branch before this line.
    return {{DrumSectionFirst, DrumToFine, TonalGroupFirst + TonalToFine}};
}

void FillNotes(TPattern &pattern, const TSourcePattern &source)
{
    // The source flags go with the note-on; the note-off carries just the key.
    for (const TSourceNote &n : source.Notes) {
        pattern.Notes->InsertEvent(n.Tick, 0x90, n.Key, n.Velocity, n.Flags);
        pattern.Notes->InsertEvent(n.End, 0x80, n.Key, 0);
    }
}

void AddPatterns(TStyleInstr &instrument, const TStyleSource &source, int index)
{
    // Scans the whole source for one instrument, so its patterns are added in source order.
    for (const TSourcePattern &p : source.Patterns) {
        if (p.Instrument != index)
            continue;
        for (const TPlace &place : PlacesOf(source, p)) {
            if (index == siDrums) {
                // The list takes over the new pattern, which is then filled through what Add
                // returns. Drums get one pattern per place, whatever Half says.
                FillNotes(*instrument.Patterns.Add(std::make_unique<TPattern>(PatternFamilyDrum, place.DrumSection,
                                                                              place.DrumRange, 0, p.Priority)),
                          p);
                continue;
            }
            // Whole-bar patterns also serve single beats; half a bar falls
            // back to them when it has no pattern of its own.
            const std::vector<uint8_t> rhythms =
                p.Half ? std::vector<uint8_t>{HalfBarRhythm} : std::vector<uint8_t>{WholeBarRhythm, BeatRhythm};
            // Every code gets its own copy of the notes. A whole-bar bass fill without a
            // repeat-fill makes 2 places * 2 rhythms = 4 patterns; a half-bar one makes 2.
            for (uint8_t rhythm : rhythms)
                FillNotes(*instrument.Patterns.Add(std::make_unique<TPattern>(PatternFamilyTonal, place.TonalSection,
                                                                              rhythm, 0, p.Priority)),
                          p);
        }
    }
}

void CheckSound(const TStyleSource &source, int index, const TOutDevice &device)
{
    const TSourceSound &sound = source.Sounds[std::size_t(index)];
    const TInstrFamily *family = device.FindFamily(sound.Family, index == siDrums ? fkDrumSet : fkInstruments);
    // The family test comes first because the name is looked up through that pointer. For drums a
    // matching drum-set family is enough; other instruments also need the name within it.
    if (!family || (index != siDrums && !family->FindByName(sound.Name)))
        throw EStyleSourceError(source.Path, sound.Line,
                                "\"" + sound.Family + "/" + sound.Name + "\" is no General MIDI sound");
}

} // namespace

std::unique_ptr<TStyleObject> BuildBandStyle(const TStyleSource &source, const TOutDevice &device)
{
    auto style = std::make_unique<TStyleObject>(source.Name, source.MeterCode, source.BeatStyle);
    style->Tempo = source.Tempo;
    for (int i = 0; i < SourceInstrumentCount; ++i) {
        TStyleInstr &instrument = *style->Instruments[i];
        const TSourceSound &sound = source.Sounds[std::size_t(i)];
        // An instrument that does not play keeps its one empty pattern.
        instrument.Active = sound.Family.empty() ? 0 : 1;
        if (!instrument.Active)
            continue;
        // Throws before anything of this sound is copied; the unfinished style is then freed by
        // its unique_ptr.
        CheckSound(source, i, device);
        instrument.InstrDef.FamilyName = sound.Family;
        instrument.InstrDef.InstrName = sound.Name;
        instrument.Volume = uint8_t(sound.Volume);
        // Without a value in the source, the transposition set by the style's constructor stays.
        instrument.Transpose = sound.Transpose.value_or(instrument.Transpose);
        // Drops the initial pattern, which would otherwise remain in the list beside the source's
        // own.
        instrument.Patterns.FreeItems();
        AddPatterns(instrument, source, i);
    }
    // Cleared last, so the finished style starts out as unmodified whatever the steps above did.
    style->Modified = 0;
    return style;
}
