// Every shipped band style, as the build writes it: each its own groove,
// with an intro, a fill and an ending, accents and ghost notes, a bass of
// one note at a time, the meter and feel of its name; generated in every
// form over the demo sheet (Intro, sections A and B, a repeat with a first
// ending, a Coda and Fine), and written to listen to with its sounds.

#include "DemoChordSheet.h"
#include "ListenFile.h"
#include "SongBuilder.h"
#include "base/DefaultStylesIni.h"
#include "base/TConfigFile.h"
#include "devices/TInstrLib.h"
#include "scorelayout/TPrintInfos.h"
#include "song/TNotenMap.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/TSMFReader.h"
#include "song/TStrCounter.h"
#include "song/TStrCounterColl.h"
#include "styles/BandGenerator.h"
#include "styles/BandStyleFile.h"
#include "styles/TBandSong.h"
#include "styles/TStyleObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace shipped_band_styles_test {

namespace {

constexpr int FirstDrumKey = 35;
constexpr int LastDrumKey = 81;
constexpr int DrumsIndex = 0;
// Where the generator looks for a pattern: the drums' section and range,
// the tonal instruments' section (rhythm class 0).
constexpr uint8_t DrumIntro = 0;
constexpr uint8_t DrumFirst = 1;
constexpr uint8_t DrumEveryBar = 0;
constexpr uint8_t DrumToPart = 6;
constexpr uint8_t DrumToFine = 11;
constexpr uint8_t TonalIntro = 0;
constexpr uint8_t TonalLeadIn = 6;
constexpr uint8_t TonalMain = 20;
constexpr uint8_t TonalToPart = 26;
constexpr uint8_t TonalToFine = 29;
constexpr int PatternQuarter = 96;
constexpr int Snare = 38;
constexpr int SideStick = 37;
constexpr int GhostBelow = 64;

struct TLoadedStyle {
    std::string Path; // relative, as in the shipped list
    std::unique_ptr<TStyleObject> Style;
};

const std::vector<TLoadedStyle> &Shipped()
{
    static const std::vector<TLoadedStyle> styles = [] {
        std::vector<TLoadedStyle> loaded;
        for (const TShippedStyle &shipped : ShippedStyles()) {
            TLoadedStyle entry{shipped.RelativePath, nullptr};
            std::string error;
            if (!LoadBandStyle(std::string(MV_BAND_STYLES_DIR) + "/" + shipped.RelativePath, entry.Style, &error))
                ADD_FAILURE() << shipped.RelativePath << ": " << error;
            loaded.push_back(std::move(entry));
        }
        return loaded;
    }();
    return styles;
}

const TStyleObject &StyleAt(const std::string &path)
{
    for (const TLoadedStyle &shipped : Shipped())
        if (shipped.Path == path)
            return *shipped.Style;
    throw std::out_of_range(path);
}

bool IsDrums(const TStyleInstr &instrument) { return instrument.GeneratorType == gtDrum; }

// The patterns of an instrument at a place: for drums a section and range,
// for the others a section at rhythm class 0.
std::vector<const TPattern *> PatternsAt(const TStyleInstr &instrument, uint8_t section, uint8_t range = 0)
{
    std::vector<const TPattern *> found;
    for (const auto &p : instrument.Patterns)
        if (p->RangeCode == section && p->UseCode == range)
            found.push_back(p.get());
    return found;
}

std::vector<const TPattern *> MainPatterns(const TStyleInstr &instrument)
{
    return IsDrums(instrument) ? PatternsAt(instrument, DrumFirst, DrumEveryBar) : PatternsAt(instrument, TonalMain);
}

struct TPatternNote {
    int32_t Tick;
    int32_t Length;
    int Key;
    int Velocity;
};

std::vector<TPatternNote> NotesOf(const TPattern &pattern)
{
    std::vector<TPatternNote> notes;
    const auto offs = pattern.Notes->NoteOffsOfNoteOns();
    std::size_t n = 0;
    for (const TMidiCounter &entry : *pattern.Notes)
        for (const TMidiMsg &m : entry.Messages)
            if (m.EventKind() == 0x90 && m.Data2 > 0) {
                notes.push_back({entry.Tick, offs[n].Tick - entry.Tick, m.Data1, m.Data2});
                ++n;
            }
    return notes;
}

std::string Text(const TPattern &pattern)
{
    std::ostringstream out;
    for (const TPatternNote &n : NotesOf(pattern))
        out << n.Tick << ":" << n.Key << ":" << n.Velocity << ":" << n.Length << " ";
    return out.str();
}

bool SameAsAMain(const TStyleInstr &instrument, const TPattern &pattern)
{
    for (const TPattern *main : MainPatterns(instrument))
        if (Text(*main) == Text(pattern))
            return true;
    return false;
}

// The intro's, fill's and ending's patterns of an instrument.
std::vector<const TPattern *> IntroPatterns(const TStyleInstr &instrument)
{
    if (IsDrums(instrument)) {
        std::vector<const TPattern *> all;
        for (const auto &p : instrument.Patterns)
            if (p->RangeCode == DrumIntro)
                all.push_back(p.get());
        return all;
    }
    std::vector<const TPattern *> all = PatternsAt(instrument, TonalIntro);
    for (const TPattern *p : PatternsAt(instrument, TonalLeadIn))
        all.push_back(p);
    return all;
}

std::vector<const TPattern *> FillPatterns(const TStyleInstr &instrument)
{
    return IsDrums(instrument) ? PatternsAt(instrument, DrumFirst, DrumToPart) : PatternsAt(instrument, TonalToPart);
}

std::vector<const TPattern *> EndingPatterns(const TStyleInstr &instrument)
{
    return IsDrums(instrument) ? PatternsAt(instrument, DrumFirst, DrumToFine) : PatternsAt(instrument, TonalToFine);
}

TEST(ShippedBandStylesTest, EveryStyleGeneratesInEveryForm)
{
    ASSERT_EQ(Shipped().size(), 70u);
    for (const TLoadedStyle &shipped : Shipped()) {
        SCOPED_TRACE(shipped.Path);
        ASSERT_TRUE(shipped.Style);
        const TStyleObject &style = *shipped.Style;
        EXPECT_GE(style.Tempo, MinStyleTempo);
        EXPECT_LE(style.Tempo, MaxStyleTempo);
        for (int form : {bfA, bfB, bfAB, bfABA}) {
            SCOPED_TRACE(form);
            // The band window gives the song the style's meter first.
            TSongBuilder builder(96, DemoSheetBars);
            builder.Meter(1, style.Numerator, style.Denominator);
            TTapeSong &song = builder.Song();
            FillDemoChordSheet(song);
            const TBandGenerateResult r = BandGenerateArrangement(song, style, form, [](uint32_t b) { return b / 2; });
            ASSERT_EQ(r.Error, 0);
            EXPECT_EQ(song.TempoAtTick(0), style.Tempo);
            const int32_t barTicks = StyleBarTicks(style, 1);
            // Bars where some instrument sounds, and per instrument.
            std::set<int32_t> anySounding;
            int32_t introBars = 0;
            for (int i = 0; i < style.Instruments.Count(); ++i) {
                const TStyleInstr &instr = *style.Instruments[i];
                const TTrackHeader &track = *song.Track(i + 2);
                if (!instr.Active) {
                    EXPECT_TRUE(track.PartList->Empty());
                    continue;
                }
                std::set<int32_t> barsSounding;
                int32_t bars = 0;
                int32_t bassFreeFrom = -1;
                for (const auto &part : *track.PartList) {
                    const bool intro = part->PartName == "Intro";
                    bars += intro ? 0 : part->TaktNum;
                    introBars = intro ? part->TaktNum : introBars;
                    const auto offs = part->Notes->NoteOffsOfNoteOns();
                    std::size_t n = 0;
                    for (const TMidiCounter &entry : *part->Notes)
                        for (const TMidiMsg &m : entry.Messages) {
                            if (m.EventKind() != 0x90 || m.Data2 == 0)
                                continue;
                            // A tied note sounds in the bars it holds.
                            const int32_t tick = part->PartStart + entry.Tick;
                            const int32_t end = part->PartStart + offs[n].Tick;
                            for (int32_t bar = tick / barTicks; bar <= end / barTicks; ++bar) {
                                anySounding.insert(bar);
                                if (!intro)
                                    barsSounding.insert(bar);
                            }
                            if (instr.GeneratorType == gtDrum) {
                                EXPECT_GE(m.Data1, FirstDrumKey);
                                EXPECT_LE(m.Data1, LastDrumKey);
                            } else if (instr.GeneratorType == gtBass) {
                                EXPECT_GE(m.Data1, 24);
                                EXPECT_LE(m.Data1, 67);
                                EXPECT_GE(tick, bassFreeFrom) << "two bass notes at once at " << tick;
                                bassFreeFrom = end;
                            } else {
                                EXPECT_GE(m.Data1, 36);
                                EXPECT_LE(m.Data1, 96);
                            }
                            ++n;
                        }
                }
                // An instrument may rest in the intro; after it, it plays
                // every bar.
                EXPECT_GT(bars, 0);
                EXPECT_EQ(int32_t(barsSounding.size()), bars) << instr.Name;
            }
            for (int32_t bar = 0; bar < introBars; ++bar)
                EXPECT_TRUE(anySounding.count(bar)) << "a silent intro bar " << bar;
        }
    }
}

// No two styles play the same main patterns: each style has its own groove.
TEST(ShippedBandStylesTest, EachStyleHasAGrooveOfItsOwn)
{
    std::map<std::string, std::string> grooves; // main patterns -> style
    for (const TLoadedStyle &shipped : Shipped()) {
        std::string groove;
        for (const auto &instrument : shipped.Style->Instruments)
            if (instrument->Active)
                for (const TPattern *main : MainPatterns(*instrument))
                    groove += instrument->InstrDef.InstrName + " " + Text(*main) + "\n";
        const auto [at, added] = grooves.emplace(groove, shipped.Path);
        EXPECT_TRUE(added) << shipped.Path << " plays the main patterns of " << at->second;
    }
}

// An intro that sets up the groove (not its main pattern), a fill into the
// next part and an ending of more than one hit; every instrument ends.
TEST(ShippedBandStylesTest, EveryStyleHasAnIntroAFillAndAnEnding)
{
    for (const TLoadedStyle &shipped : Shipped()) {
        SCOPED_TRACE(shipped.Path);
        int intros = 0, fills = 0;
        std::set<int32_t> endingHits;
        for (const auto &instrument : shipped.Style->Instruments) {
            if (!instrument->Active)
                continue;
            SCOPED_TRACE(instrument->Name);
            for (const TPattern *intro : IntroPatterns(*instrument)) {
                EXPECT_FALSE(SameAsAMain(*instrument, *intro)) << "an intro plays the main pattern";
                ++intros;
            }
            for (const TPattern *fill : FillPatterns(*instrument)) {
                EXPECT_FALSE(SameAsAMain(*instrument, *fill)) << "a fill plays the main pattern";
                ++fills;
            }
            const std::vector<const TPattern *> endings = EndingPatterns(*instrument);
            EXPECT_FALSE(endings.empty()) << "no ending";
            for (const TPattern *ending : endings)
                for (const TPatternNote &n : NotesOf(*ending))
                    endingHits.insert(n.Tick);
        }
        EXPECT_GT(intros, 0);
        EXPECT_GT(fills, 0);
        EXPECT_GT(endingHits.size(), 1u) << "an ending of one held hit";
    }
}

// Accents and ghost notes: no style's groove is at one velocity; and
// some styles give the generator two patterns to choose from in a place,
// so that a long song varies.
TEST(ShippedBandStylesTest, StylesPlayWithAccentsAndVariations)
{
    int varied = 0;
    for (const TLoadedStyle &shipped : Shipped()) {
        SCOPED_TRACE(shipped.Path);
        std::set<int> velocities;
        bool twoCandidates = false;
        for (const auto &instrument : shipped.Style->Instruments) {
            if (!instrument->Active)
                continue;
            for (const TPattern *main : MainPatterns(*instrument))
                for (const TPatternNote &n : NotesOf(*main))
                    velocities.insert(n.Velocity);
            std::map<std::pair<int, int>, int> places;
            for (const auto &p : instrument->Patterns)
                twoCandidates = twoCandidates || ++places[{p->RangeCode, p->UseCode}] > 1;
        }
        EXPECT_GT(velocities.size(), 1u);
        varied += twoCandidates;
    }
    EXPECT_GE(varied, 10);
}

enum TFeel { fStraight, fTriplets, fSwungSixteenths };

// The onsets of the main patterns of every instrument, in pattern ticks.
std::vector<TPatternNote> MainNotes(const TStyleObject &style)
{
    std::vector<TPatternNote> notes;
    for (const auto &instrument : style.Instruments)
        if (instrument->Active)
            for (const TPattern *main : MainPatterns(*instrument))
                for (const TPatternNote &n : NotesOf(*main))
                    notes.push_back(n);
    return notes;
}

// A style named after a meter or a feel plays it: its meter, and its notes
// on the grid of that feel (straight sixteenths, eighth triplets with the
// swung "and", swung sixteenths).
TEST(ShippedBandStylesTest, StylesPlayTheMeterAndFeelOfTheirNames)
{
    const std::map<std::string, std::pair<int, TFeel>> named = {
        {"Styles/Pack1/34Funk.sty", {3, fStraight}},      {"Styles/Pack1/6_8.sty", {24, fStraight}},
        {"Styles/Pack1/Polka.sty", {2, fStraight}},       {"Styles/Pack2/e1_march.sty", {2, fStraight}},
        {"Styles/Standard/Walzer.sty", {3, fStraight}},   {"Styles/Pack2/e1_clssc.sty", {3, fStraight}},
        {"Styles/Standard/Jazzwalz.sty", {3, fTriplets}}, {"Styles/Pack3/JazzWalz.sty", {3, fTriplets}},
        {"Styles/Pack1/HalfShuffle.sty", {4, fTriplets}}, {"Styles/Pack3/FunkShf.sty", {4, fSwungSixteenths}},
        {"Styles/Standard/Bluesslw.sty", {4, fTriplets}}, {"Styles/Standard/Blues.sty", {4, fTriplets}},
        {"Styles/Standard/Shuffle.sty", {4, fTriplets}},  {"Styles/Pack2/e1_shuff.sty", {4, fTriplets}},
        {"Styles/Pack2/e1_fblue.sty", {4, fTriplets}},    {"Styles/Pack2/e1_boogi.sty", {4, fTriplets}},
        {"Styles/Pack3/Dixie.sty", {4, fTriplets}},
        {"Styles/Standard/Swing.sty", {4, fTriplets}},    {"Styles/Pack3/OldSwing.sty", {4, fTriplets}},
        {"Styles/Pack3/SwDing.sty", {4, fTriplets}},      {"Styles/Pack3/TradJazz.sty", {4, fTriplets}},
        {"Styles/Standard/NewYork.sty", {4, fTriplets}},  {"Styles/Pack2/e1_rock.sty", {4, fStraight}},
        {"Styles/Standard/Bossa.sty", {4, fStraight}},    {"Styles/Pack2/e1_tech1.sty", {4, fStraight}},
    };
    for (const TLoadedStyle &shipped : Shipped()) {
        const auto found = named.find(shipped.Path);
        if (found == named.end())
            continue;
        SCOPED_TRACE(shipped.Path);
        const auto [meter, feel] = found->second;
        EXPECT_EQ(shipped.Style->MeterCode, meter);
        const int third = PatternQuarter / 3;
        int offGrid = 0, swung = 0;
        for (const TPatternNote &n : MainNotes(*shipped.Style)) {
            const int inBeat = n.Tick % PatternQuarter;
            switch (feel) {
            case fStraight: offGrid += n.Tick % (PatternQuarter / 4) != 0; break;
            case fTriplets:
                offGrid += inBeat % third != 0;
                swung += inBeat == 2 * third;
                break;
            case fSwungSixteenths:
                offGrid += (inBeat % (PatternQuarter / 2)) % third != 0;
                swung += inBeat % (PatternQuarter / 2) == third;
                break;
            }
        }
        EXPECT_EQ(offGrid, 0);
        if (feel != fStraight) {
            EXPECT_GT(swung, 0) << "no swung note";
        }
    }
    // Half time: the snare's backbeat falls on three alone, with ghost
    // strokes around it.
    const TStyleObject &halfTime = StyleAt("Styles/Pack1/HalfShuffle.sty");
    std::set<int32_t> backbeats;
    for (const TPattern *main : MainPatterns(*halfTime.Instruments[DrumsIndex]))
        for (const TPatternNote &n : NotesOf(*main))
            if (n.Key == Snare && n.Velocity >= GhostBelow)
                backbeats.insert(n.Tick);
    EXPECT_EQ(backbeats, std::set<int32_t>{2 * PatternQuarter});
}

// A note of a generated track, in song ticks.
struct TSongNote {
    int32_t Start;
    int32_t End;
    int Key;
    int Velocity;
};

std::vector<TSongNote> TrackNotes(const TTrackHeader &track)
{
    std::vector<TSongNote> notes;
    for (const auto &part : *track.PartList) {
        const auto offs = part->Notes->NoteOffsOfNoteOns();
        std::size_t n = 0;
        for (const TMidiCounter &entry : *part->Notes)
            for (const TMidiMsg &m : entry.Messages)
                if (m.EventKind() == 0x90 && m.Data2 > 0) {
                    notes.push_back({part->PartStart + entry.Tick, part->PartStart + offs[n].Tick, m.Data1, m.Data2});
                    ++n;
                }
    }
    return notes;
}

// The pitch classes of the demo sheet's chords.
const std::map<std::string, std::set<int>> &DemoChordTones()
{
    static const std::map<std::string, std::set<int>> tones = {
        {"C", {0, 4, 7}},      {"Am7", {9, 0, 4, 7}}, {"Dm", {2, 5, 9}},   {"G7", {7, 11, 2, 5}}, {"C/E", {0, 4, 7}},
        {"F", {5, 9, 0}},      {"G/B", {7, 11, 2}},   {"Cmaj7", {0, 4, 7, 11}},
    };
    return tones;
}

// The bass note each demo chord stands on.
int DemoChordBass(const std::string &name)
{
    static const std::map<std::string, int> bass = {{"C", 0}, {"Am7", 9}, {"Dm", 2},  {"G7", 7},   {"C/E", 4},
                                                    {"F", 5}, {"G/B", 11}, {"Cmaj7", 0}};
    return bass.at(name);
}

// Every chord change of every listen file is heard: no tone of the chord
// before it still sounds unstruck where it is not in the new chord, the
// bass holds no note over a chord it does not belong to, and where a bar
// has two chords every chord instrument that strikes anything over the
// second strikes it at its beat or at most an eighth after.  The second chord of a bar stands at the middle of
// the bar the style's meter has (the fourth eighth of six-eight).
TEST(ShippedBandStylesTest, EveryChordChangeOfEveryListenFileIsHeard)
{
    const uint16_t savedResolution = TickerResolution().Resolution;
    std::unique_ptr<TInstrLib> saved = SetDeviceLibrary(GeneralMidiLibrary());
    int changes = 0;
    for (const TLoadedStyle &shipped : Shipped()) {
        SCOPED_TRACE(shipped.Path);
        const TStyleObject &style = *shipped.Style;
        const std::unique_ptr<TTapeSong> song = GenerateStyleListenSong(style);
        const int32_t quarter = song->ppQTickerRes;
        const int32_t barTicks = song->TaktArtList->GetBarLengthTicks(1);
        const int32_t halfBar = style.MeterCode == 24 ? 3 * quarter / 2 : style.MeterCode == 2 ? quarter : 2 * quarter;
        int stale = 0, clashingBass = 0, offHalf = 0;
        for (const auto &chord : *song->ChordList) {
            const int32_t change = chord->Tick;
            const std::string &name = chord->Text;
            ASSERT_TRUE(DemoChordTones().count(name)) << name;
            const int32_t inBar = change % barTicks;
            offHalf += inBar != 0 && inBar != halfBar;
            if (change == 0)
                continue;
            ++changes;
            const std::set<int> &tones = DemoChordTones().at(name);
            // The span of the new chord: up to the next change.
            const TStrCounter *next = nullptr;
            for (const auto &c : *song->ChordList)
                if (c->Tick > change) {
                    next = c.get();
                    break;
                }
            const int32_t spanEnd = next ? next->Tick : change + barTicks;
            for (int i = 0; i < style.Instruments.Count(); ++i) {
                const TStyleInstr &instr = *style.Instruments[i];
                if (!instr.Active || IsDrums(instr))
                    continue;
                bool plays = false, struck = false;
                for (const TSongNote &n : TrackNotes(*song->Track(i + 2))) {
                    const bool held = n.Start < change && n.End > change;
                    if (held && instr.GeneratorType == gtBass && n.Key % 12 != DemoChordBass(name))
                        ++clashingBass;
                    else if (held && !tones.count(n.Key % 12))
                        ++stale;
                    plays = plays || (n.Start >= change && n.Start < spanEnd);
                    struck = struck || (n.Start >= change && n.Start <= change + quarter / 2);
                }
                if (instr.GeneratorType == gtChord && inBar != 0 && plays && !struck)
                    ADD_FAILURE() << instr.Name << " does not strike " << name << " at " << change;
            }
        }
        EXPECT_EQ(stale, 0) << "tones of the chord before sound on";
        EXPECT_EQ(clashingBass, 0) << "a bass note held over a chord it does not belong to";
        EXPECT_EQ(offHalf, 0) << "chords off the bar's start and middle";
    }
    EXPECT_GT(changes, 70 * 100);
    SetDeviceLibrary(std::move(saved));
    TickerResolution().SetResolution(savedResolution);
}

// A new chord on another bass note starts on its root, or on its slash
// bass: an alternating line alternates within the chord, whatever bar the
// chord falls in.  A note a little before the beat that already plays the
// new bass (an anticipation, as in a tumbao) is the style's own.  At most
// one change in eight may start elsewhere (a walk or an approach).
TEST(ShippedBandStylesTest, EveryNewChordStartsOnItsBassNote)
{
    constexpr int MaxElsewherePercent = 12;
    const uint16_t savedResolution = TickerResolution().Resolution;
    std::unique_ptr<TInstrLib> saved = SetDeviceLibrary(GeneralMidiLibrary());
    for (const TLoadedStyle &shipped : Shipped()) {
        SCOPED_TRACE(shipped.Path);
        const TStyleObject &style = *shipped.Style;
        const std::unique_ptr<TTapeSong> song = GenerateStyleListenSong(style);
        const int32_t quarter = song->ppQTickerRes;
        for (int i = 0; i < style.Instruments.Count(); ++i) {
            if (!style.Instruments[i]->Active || style.Instruments[i]->GeneratorType != gtBass)
                continue;
            const std::vector<TSongNote> notes = TrackNotes(*song->Track(i + 2));
            int changes = 0, elsewhere = 0, before = -1;
            std::string missed;
            for (const auto &chord : *song->ChordList) {
                const int bass = DemoChordBass(chord->Text);
                const int32_t change = chord->Tick;
                if (std::exchange(before, bass) == bass)
                    continue;
                // The note that sounds the change: struck on it or just after
                // it, or struck a little before it and sounding on.
                const TSongNote *sounding = nullptr;
                for (const TSongNote &n : notes) {
                    const bool anticipated = n.Start < change && n.Start >= change - quarter / 2 && n.End > change;
                    const bool struck = n.Start >= change && n.Start < change + quarter / 2;
                    if ((anticipated || struck) && (!sounding || sounding->Start < change)) {
                        sounding = &n;
                        if (struck)
                            break;
                    }
                }
                if (!sounding)
                    continue; // a rest is the style's
                ++changes;
                if (sounding->Key % 12 != bass) {
                    ++elsewhere;
                    missed += " " + chord->Text + "@" + std::to_string(change) + ":" + std::to_string(sounding->Key);
                }
            }
            EXPECT_LE(elsewhere * 100, MaxElsewherePercent * changes)
                << style.Instruments[i]->Name << ": " << elsewhere << " of " << changes << missed;
        }
    }
    SetDeviceLibrary(std::move(saved));
    TickerResolution().SetResolution(savedResolution);
}

// The name of the chord sounding at a song tick.
std::string ChordAt(const TTapeSong &song, int32_t tick)
{
    std::string name;
    for (const auto &chord : *song.ChordList) {
        if (chord->Tick > tick)
            break;
        name = chord->Text;
    }
    return name;
}

// The bass notes of a listen song, with the chord each sounds over.
struct TBassNote {
    TSongNote Note;
    std::string Chord;
};

std::vector<TBassNote> ListenBassNotes(const TStyleObject &style, const TTapeSong &song)
{
    std::vector<TBassNote> notes;
    for (int i = 0; i < style.Instruments.Count(); ++i)
        if (style.Instruments[i]->Active && style.Instruments[i]->GeneratorType == gtBass)
            for (const TSongNote &n : TrackNotes(*song.Track(i + 2)))
                notes.push_back({n, ChordAt(song, n.Start)});
    return notes;
}

// Blues, shuffles, boogies, funk, rock'n'roll and roots reggae walk through
// the minor seventh: over a major triad their bass plays it, never the
// major seventh a tonic would take in a jazz line.
TEST(ShippedBandStylesTest, BluesAndFunkBassesPlayTheMinorSeventhOverMajorTriads)
{
    const std::set<std::string> flatSeventhStyles = {
        "Styles/Pack1/34Funk.sty",     "Styles/Pack1/EasyFunky.sty",   "Styles/Pack1/HalfShuffle.sty",
        "Styles/Pack1/Raggae1.sty",    "Styles/Pack2/e1_boogi.sty",    "Styles/Pack2/e1_fblue.sty",
        "Styles/Pack2/e1_shuff.sty",   "Styles/Pack3/FunkShf.sty",     "Styles/Pack3/JazzFunk.sty",
        "Styles/Standard/Blues.sty",   "Styles/Standard/Bluesslw.sty", "Styles/Standard/Chicago.sty",
        "Styles/Standard/Funky.sty",   "Styles/Standard/RockRoll.sty", "Styles/Standard/Rocky.sty",
        "Styles/Standard/Shuffle.sty",
    };
    // The major triads of the demo sheet by their roots.
    const std::map<std::string, int> majorTriads = {{"C", 0}, {"F", 5}, {"C/E", 0}, {"G/B", 7}};
    constexpr int MinorSeventh = 10;
    constexpr int MajorSeventh = 11;
    const uint16_t savedResolution = TickerResolution().Resolution;
    std::unique_ptr<TInstrLib> saved = SetDeviceLibrary(GeneralMidiLibrary());
    int styles = 0;
    for (const TLoadedStyle &shipped : Shipped()) {
        if (!flatSeventhStyles.count(shipped.Path))
            continue;
        SCOPED_TRACE(shipped.Path);
        ++styles;
        const std::unique_ptr<TTapeSong> song = GenerateStyleListenSong(*shipped.Style);
        int minor = 0, major = 0;
        for (const TBassNote &b : ListenBassNotes(*shipped.Style, *song)) {
            const auto triad = majorTriads.find(b.Chord);
            if (triad == majorTriads.end())
                continue;
            const int aboveRoot = (b.Note.Key - triad->second) % 12;
            minor += aboveRoot == MinorSeventh;
            major += aboveRoot == MajorSeventh;
        }
        EXPECT_GT(minor, 0) << "no seventh over a major triad";
        EXPECT_EQ(major, 0);
    }
    EXPECT_EQ(styles, int(flatSeventhStyles.size()));
    SetDeviceLibrary(std::move(saved));
    TickerResolution().SetResolution(savedResolution);
}

// A step a half tone off the chord leads somewhere new: no bass line
// leaves the bass note its chord stands on for a half tone outside the
// chord only to come back to it (C C# C over "Cmaj7 | C").
TEST(ShippedBandStylesTest, NoBassLineApproachesTheNoteItStandsOn)
{
    const uint16_t savedResolution = TickerResolution().Resolution;
    std::unique_ptr<TInstrLib> saved = SetDeviceLibrary(GeneralMidiLibrary());
    for (const TLoadedStyle &shipped : Shipped()) {
        SCOPED_TRACE(shipped.Path);
        const std::unique_ptr<TTapeSong> song = GenerateStyleListenSong(*shipped.Style);
        const std::vector<TBassNote> notes = ListenBassNotes(*shipped.Style, *song);
        int idle = 0;
        std::string where;
        for (std::size_t k = 0; k + 1 < notes.size(); ++k) {
            const TBassNote &step = notes[k];
            const TSongNote &next = notes[k + 1].Note;
            const bool offChord = !DemoChordTones().at(step.Chord).count(step.Note.Key % 12);
            const bool backHome = next.Key % 12 == DemoChordBass(step.Chord);
            if (offChord && backHome && std::abs(next.Key - step.Note.Key) == 1) {
                ++idle;
                where += " " + step.Chord + "@" + std::to_string(step.Note.Start);
            }
        }
        EXPECT_EQ(idle, 0) << where;
    }
    SetDeviceLibrary(std::move(saved));
    TickerResolution().SetResolution(savedResolution);
}

// A played feel: every style with drums plays them at five velocities or
// more (accents on the beats, ghost notes between them) and its bass at two
// or more, as its listen file has them.
TEST(ShippedBandStylesTest, EveryDrummedStyleHasAPlayedFeel)
{
    const uint16_t savedResolution = TickerResolution().Resolution;
    std::unique_ptr<TInstrLib> saved = SetDeviceLibrary(GeneralMidiLibrary());
    int drummed = 0;
    for (const TLoadedStyle &shipped : Shipped()) {
        SCOPED_TRACE(shipped.Path);
        const TStyleObject &style = *shipped.Style;
        if (!style.Instruments[DrumsIndex]->Active)
            continue;
        ++drummed;
        const std::unique_ptr<TTapeSong> song = GenerateStyleListenSong(style);
        std::map<int, std::set<int>> velocities; // generator kind -> velocities
        for (int i = 0; i < style.Instruments.Count(); ++i)
            if (style.Instruments[i]->Active)
                for (const TSongNote &n : TrackNotes(*song->Track(i + 2)))
                    velocities[style.Instruments[i]->GeneratorType].insert(n.Velocity);
        EXPECT_GE(velocities[gtDrum].size(), 5u);
        EXPECT_GE(velocities[gtBass].size(), 2u);
    }
    EXPECT_GE(drummed, 69);
    SetDeviceLibrary(std::move(saved));
    TickerResolution().SetResolution(savedResolution);
}

// Comping with a touch: in the sections of every listen song (the first
// and the repeat pass, without intro and ending) each chord instrument
// plays at three velocities or more, beats leaning and off-beats lighter,
// and some place in the bar is struck harder in one bar than in another.
TEST(ShippedBandStylesTest, EveryStylesCompingHasATouch)
{
    constexpr std::size_t MinLevels = 3;
    const uint16_t savedResolution = TickerResolution().Resolution;
    std::unique_ptr<TInstrLib> saved = SetDeviceLibrary(GeneralMidiLibrary());
    for (const TLoadedStyle &shipped : Shipped()) {
        SCOPED_TRACE(shipped.Path);
        const TStyleObject &style = *shipped.Style;
        const std::unique_ptr<TTapeSong> song = GenerateStyleListenSong(style);
        const int32_t barTicks = song->TaktArtList->GetBarLengthTicks(1);
        int comping = 0;
        for (int i = 0; i < style.Instruments.Count(); ++i) {
            const TStyleInstr &instr = *style.Instruments[i];
            if (!instr.Active || instr.GeneratorType != gtChord)
                continue;
            SCOPED_TRACE(instr.Name);
            ++comping;
            std::set<int> levels;
            std::map<int32_t, std::set<int>> byPlace; // tick in the bar -> velocities
            for (const auto &part : *song->Track(i + 2)->PartList) {
                const std::string &name = part->PartName;
                const bool section =
                    name.find(" First") != std::string::npos || name.find(" Repeat") != std::string::npos;
                if (!section)
                    continue;
                for (const TMidiCounter &entry : *part->Notes)
                    for (const TMidiMsg &m : entry.Messages)
                        if (m.EventKind() == 0x90 && m.Data2 > 0) {
                            levels.insert(m.Data2);
                            byPlace[(part->PartStart + entry.Tick) % barTicks].insert(m.Data2);
                        }
            }
            EXPECT_GE(levels.size(), MinLevels);
            EXPECT_TRUE(std::any_of(byPlace.begin(), byPlace.end(), [](const auto &p) { return p.second.size() > 1; }))
                << "every place in the bar at one velocity in every bar";
        }
        EXPECT_GT(comping, 0);
    }
    SetDeviceLibrary(std::move(saved));
    TickerResolution().SetResolution(savedResolution);
}

// Each style is listed under a name of its own that says its groove: the
// name the style file carries, once in the list however it is written; a
// reggae drops its backbeat on three alone.
TEST(ShippedBandStylesTest, EachStyleHasANameOfItsOwnThatSaysItsGroove)
{
    std::map<std::string, std::string> names; // lower-case name -> path
    for (const TShippedStyle &listed : ShippedStyles()) {
        SCOPED_TRACE(listed.RelativePath);
        std::string shown = listed.Name;
        shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
        EXPECT_EQ(StyleAt(listed.RelativePath).Name, shown);
        std::string key = shown;
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const auto [at, added] = names.emplace(key, listed.RelativePath);
        EXPECT_TRUE(added) << "the name of " << at->second;
    }
    int reggaes = 0;
    for (const TLoadedStyle &shipped : Shipped()) {
        if (shipped.Style->Name.find("Reggae") == std::string::npos)
            continue;
        SCOPED_TRACE(shipped.Path);
        ++reggaes;
        std::set<int32_t> backbeats;
        for (const TPattern *main : MainPatterns(*shipped.Style->Instruments[DrumsIndex]))
            for (const TPatternNote &n : NotesOf(*main))
                if ((n.Key == Snare || n.Key == SideStick) && n.Velocity >= GhostBelow)
                    backbeats.insert(n.Tick);
        EXPECT_EQ(backbeats, std::set<int32_t>{2 * PatternQuarter});
    }
    EXPECT_EQ(reggaes, 3);
}

// The listen file plays what the band window would generate: read back
// through the General MIDI device, each instrument's track has the style's
// sound for it, at the style's meter and tempo.
TEST(ShippedBandStylesTest, ListenFilesSoundLikeTheirStyles)
{
    const uint16_t savedResolution = TickerResolution().Resolution;
    std::unique_ptr<TInstrLib> saved = SetDeviceLibrary(GeneralMidiLibrary());
    for (const TLoadedStyle &shipped : Shipped()) {
        SCOPED_TRACE(shipped.Path);
        const TStyleObject &style = *shipped.Style;
        const std::string path = ::testing::TempDir() + "listen.mid";
        WriteStyleListenFile(style, path);

        TConfigFile store{"unused", 1};
        TPrintInfos infos = DefaultPrintInfosStart();
        TNotenMapList maps;
        TTapeSong song("listen");
        TSMFReader reader(song, TSMFReadOptions{}, {}, DeviceLibrary(), {&infos, &store, &maps});
        ASSERT_TRUE(reader.LoadFile(path));
        EXPECT_EQ(reader.Format(), 1);
        uint16_t meter = 0;
        int32_t firstTick = 0;
        song.TaktArtList->GetBarMeterAndTick(1, meter, firstTick);
        EXPECT_EQ(meter, MakeMeter(style.Numerator, style.Denominator));
        EXPECT_EQ(song.TempoAtTick(0), style.Tempo);

        std::map<int, const TTrackHeader *> byChannel;
        for (int n = 1; n <= TrackSlotCount; ++n)
            if (!song.Track(n)->PartList->Empty())
                byChannel[song.Track(n)->MidiChannel] = song.Track(n);
        for (const auto &instrument : style.Instruments) {
            if (!instrument->Active)
                continue;
            SCOPED_TRACE(instrument->Name);
            ASSERT_TRUE(byChannel.count(instrument->Channel));
            const TTrackHeader &track = *byChannel[instrument->Channel];
            ASSERT_TRUE(track.Instrument);
            EXPECT_EQ(track.Instrument->FamilyName, instrument->InstrDef.FamilyName);
            if (!IsDrums(*instrument)) {
                EXPECT_EQ(track.Instrument->InstrName, instrument->InstrDef.InstrName);
            }
        }
    }
    SetDeviceLibrary(std::move(saved));
    TickerResolution().SetResolution(savedResolution);
}

namespace {

using TSheetBars = std::vector<std::array<const char *, 4>>;

// The style's band over a sheet of the style's meter, a bar a row; section
// A from bar 1, Fine on the last.
std::unique_ptr<TTapeSong> BandOverSheet(const TStyleObject &style, const TSheetBars &bars)
{
    auto song = std::make_unique<TTapeSong>(style.Name);
    song->ppQTickerRes = TickerResolution().Resolution;
    song->TaktArtList->SetMeterAt(0, MakeMeter(style.Numerator, style.Denominator));
    auto sheet = std::make_unique<TBandSong>(0);
    while (sheet->Bars.Count() > int(bars.size()))
        sheet->Bars.DeleteAndFree(sheet->Bars.Count() - 1);
    for (std::size_t n = 0; n < bars.size(); ++n) {
        TBandBar &bar = *sheet->Bars[int(n)];
        bar.EndMarks = n + 1 == bars.size() ? EndMarkFine : 0;
        for (std::size_t j = 0; j < 4; ++j)
            bar.Slots[j].ChordName = bars[n][j];
    }
    song->ChordSheet = TOwnedObject::Own(std::move(sheet));
    EXPECT_EQ(BandGenerateArrangement(*song, style, bfA, [](uint32_t) { return 0u; }).Error, 0);
    return song;
}

bool Tonal(const TStyleInstr &instrument) { return instrument.Active && !IsDrums(instrument); }

} // namespace

// "x" and the lead sheet's "N.C." stop the band up to the next chord, and
// that chord starts anew: on its root, in mid-bar too, also when the chord
// before the rest had the same root.
TEST(ShippedBandStylesTest, AfterARestTheBandStartsTheNextChordOnItsRoot)
{
    const uint16_t savedResolution = TickerResolution().Resolution;
    std::unique_ptr<TInstrLib> saved = SetDeviceLibrary(GeneralMidiLibrary());
    for (const char *rest : {"x", "N.C.", "NC"}) {
        for (const TLoadedStyle &shipped : Shipped()) {
            SCOPED_TRACE(std::string(rest) + " in " + shipped.Path);
            const TStyleObject &style = *shipped.Style;
            const auto song = BandOverSheet(style, {{"C", "", "", ""},
                                                    {"G7", "", rest, ""},
                                                    {"", "", "C", ""},
                                                    {"F", "", "", ""},
                                                    {"C", "", "", ""}});
            int32_t restTick = -1, chordTick = -1;
            for (const auto &chord : *song->ChordList) {
                if (chord->Text == rest)
                    restTick = chord->Tick;
                else if (restTick >= 0 && chordTick < 0)
                    chordTick = chord->Tick;
            }
            ASSERT_GE(restTick, 0);
            ASSERT_GT(chordTick, restTick);
            const int32_t quarter = song->ppQTickerRes;
            for (int i = 0; i < style.Instruments.Count(); ++i) {
                const TStyleInstr &instrument = *style.Instruments[i];
                if (!Tonal(instrument))
                    continue;
                const TSongNote *first = nullptr;
                for (const TSongNote &n : TrackNotes(*song->Track(i + 2))) {
                    EXPECT_FALSE(n.Start >= restTick && n.Start < chordTick - quarter / 2)
                        << instrument.Name << " plays " << n.Key << " at " << n.Start << " in the rest";
                    if (!first && n.Start >= chordTick && n.Start < chordTick + quarter / 2)
                        first = &n;
                }
                if (first && instrument.GeneratorType == gtBass) {
                    EXPECT_EQ(first->Key % 12, 0) << instrument.Name << " starts C on " << first->Key;
                }
            }
        }
    }
    SetDeviceLibrary(std::move(saved));
    TickerResolution().SetResolution(savedResolution);
}

// A ninth or thirteenth written without its seventh stands over the minor
// seventh, as the piano voices it: no instrument of any style plays the
// major seventh over C9, C13 or Bb13.
TEST(ShippedBandStylesTest, EveryInstrumentPlaysTheSeventhThePianoPlays)
{
    const uint16_t savedResolution = TickerResolution().Resolution;
    std::unique_ptr<TInstrLib> saved = SetDeviceLibrary(GeneralMidiLibrary());
    const std::map<std::string, int> roots = {{"C9", 0}, {"C13", 0}, {"Bb13", 10}};
    constexpr int MajorSeventh = 11;
    for (const TLoadedStyle &shipped : Shipped()) {
        SCOPED_TRACE(shipped.Path);
        const TStyleObject &style = *shipped.Style;
        // F between them: a step into the next chord is no seventh of these.
        const auto song = BandOverSheet(style, {{"C9", "", "", ""},
                                                {"F", "", "", ""},
                                                {"C13", "", "", ""},
                                                {"F", "", "", ""},
                                                {"Bb13", "", "", ""},
                                                {"F", "", "", ""},
                                                {"C9", "", "F", ""},
                                                {"C13", "", "", ""}});
        // Each of these chords from its start to a little before the next
        // one, where a part may anticipate that.
        struct TSpan {
            int32_t From, To;
            std::string Chord;
        };
        std::vector<TSpan> spans;
        const TStrCounterColl &list = *song->ChordList;
        for (int c = 0; c < list.Count(); ++c)
            if (roots.count(list.Items(c)->Text))
                spans.push_back({list.Items(c)->Tick,
                                 c + 1 < list.Count() ? list.Items(c + 1)->Tick - song->ppQTickerRes / 2 : INT32_MAX,
                                 list.Items(c)->Text});
        ASSERT_EQ(spans.size(), 5u);
        for (int i = 0; i < style.Instruments.Count(); ++i) {
            if (!Tonal(*style.Instruments[i]))
                continue;
            std::string wrong;
            for (const TSongNote &n : TrackNotes(*song->Track(i + 2)))
                for (const TSpan &span : spans)
                    if (n.Start >= span.From && n.Start < span.To &&
                        (n.Key - roots.at(span.Chord) + 12) % 12 == MajorSeventh)
                        wrong += " " + std::to_string(n.Key) + " over " + span.Chord + "@" + std::to_string(n.Start);
            EXPECT_TRUE(wrong.empty()) << style.Instruments[i]->Name << ":" << wrong;
        }
    }
    SetDeviceLibrary(std::move(saved));
    TickerResolution().SetResolution(savedResolution);
}

} // namespace

} // namespace shipped_band_styles_test
