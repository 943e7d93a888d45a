// The General MIDI names of the string table.  The numbers are the public
// General MIDI assignments; the table and its wording are ours.

#include "symbols/SymbolLib.h"

#include <array>

namespace {

// Entry i names the programs i * 8 to i * 8 + 7, so the order must match the blocks of
// GMInstruments: Guitar, entry 3, covers programs 24 to 31.
constexpr std::array<const char *, 16> GMFamilies = {
    "Piano",          "Chromatic Percussion", "Organ",      "Guitar",
    "Bass",           "Strings",              "Ensemble",   "Brass",
    "Reed",           "Pipe",                 "Synth Lead", "Synth Pad",
    "Synth Effects",  "Ethnic",               "Percussive", "Sound Effects",
};

// Program order; eight members per family.
constexpr std::array<const char *, 128> GMInstruments = {
    // Piano
    "acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano",
    "Electric Piano 1", "Electric Piano 2", "Harpsichord", "Clavinet",
    // Chromatic Percussion
    "Celesta", "Glockenspiel", "Music Box", "Vibraphone", "Marimba", "Xylophone", "Tubular Bells",
    "Dulcimer",
    // Organ
    "Drawbar Organ", "Percussive Organ", "Rock Organ", "Church Organ", "Reed Organ", "Accordion",
    "Harmonica", "Tango Accordion",
    // Guitar
    "Nylon String Guitar", "Steel String Guitar", "Jazz Guitar", "Clean Electric Guitar",
    "Muted Electric Guitar", "Overdriven Guitar", "Distortion Guitar", "Guitar Harmonics",
    // Bass
    "Acoustic Bass", "Finger Bass", "Picked Bass", "Fretless Bass", "Slap Bass 1", "Slap Bass 2",
    "Synth Bass 1", "Synth Bass 2",
    // Strings
    "Violin", "Viola", "Cello", "Contrabass", "Tremolo Strings", "Pizzicato Strings",
    "Orchestral Harp", "Timpani",
    // Ensemble
    "String Ensemble 1", "String Ensemble 2", "Synth Strings 1", "Synth Strings 2", "Choir Aahs",
    "Voice Oohs", "Synth Voice", "Orchestra Hit",
    // Brass
    "Trumpet", "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section",
    "Synth Brass 1", "Synth Brass 2",
    // Reed
    "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon",
    "Clarinet",
    // Pipe
    "Piccolo", "Flute", "Recorder", "Pan Flute", "Blown Bottle", "Shakuhachi", "Whistle",
    "Ocarina",
    // Synth Lead
    "Lead 1 (Square)", "Lead 2 (Sawtooth)", "Lead 3 (Calliope)", "Lead 4 (Chiff)",
    "Lead 5 (Charang)", "Lead 6 (Voice)", "Lead 7 (Fifths)", "Lead 8 (Bass and Lead)",
    // Synth Pad
    "Pad 1 (New Age)", "Pad 2 (Warm)", "Pad 3 (Polysynth)", "Pad 4 (Choir)", "Pad 5 (Bowed)",
    "Pad 6 (Metallic)", "Pad 7 (Halo)", "Pad 8 (Sweep)",
    // Synth Effects
    "FX 1 (Rain)", "FX 2 (Soundtrack)", "FX 3 (Crystal)", "FX 4 (Atmosphere)",
    "FX 5 (Brightness)", "FX 6 (Goblins)", "FX 7 (Echoes)", "FX 8 (Sci-Fi)",
    // Ethnic
    "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe", "Fiddle", "Shanai",
    // Percussive
    "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko Drum", "Melodic Tom",
    "Synth Drum", "Reverse Cymbal",
    // Sound Effects
    "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet", "Telephone Ring",
    "Helicopter", "Applause", "Gunshot",
};

// Keys 35 to 82.
constexpr std::array<const char *, 48> GMDrums = {
    "Acoustic Bass Drum", "Bass Drum 1", "Side Stick", "Acoustic Snare", "Hand Clap",
    "Electric Snare", "Low Floor Tom", "Closed Hi-Hat", "High Floor Tom", "Pedal Hi-Hat",
    "Low Tom", "Open Hi-Hat", "Low-Mid Tom", "Hi-Mid Tom", "Crash Cymbal 1", "High Tom",
    "Ride Cymbal 1", "Chinese Cymbal", "Ride Bell", "Tambourine", "Splash Cymbal", "Cowbell",
    "Crash Cymbal 2", "Vibraslap", "Ride Cymbal 2", "Hi Bongo", "Low Bongo", "Mute Hi Conga",
    "Open Hi Conga", "Low Conga", "High Timbale", "Low Timbale", "High Agogo", "Low Agogo",
    "Cabasa", "Maracas", "Short Whistle", "Long Whistle", "Short Guiro", "Long Guiro",
    "Claves", "Hi Wood Block", "Low Wood Block", "Mute Cuica", "Open Cuica", "Mute Triangle",
    "Open Triangle", "Shaker",
};
// The key of the first drum; the others follow without gaps, so the last of the 48 has key 35 + 47
// = 82.
constexpr int FirstDrumKey = 35;

// Controller numbers have gaps, so unlike programs and drum keys they cannot be derived from the
// position and are stored with the name.
struct TControllerRow {
    const char *Name;
    int Number;
};

// The position sets the string id, not the controller number: Volume is at index 6 and so has id
// 10306, with the text "Volume=7". Inserting a row would shift the ids after it.
constexpr std::array<TControllerRow, 16> GMControllers = {{
    {"Bank Select", 0},     {"Modulation", 1},     {"Breath Controller", 2},
    {"Foot Controller", 4}, {"Portamento Time", 5}, {"Data Entry", 6},
    {"Volume", 7},          {"Balance", 8},        {"PanPot", 10},
    {"Expression", 11},     {"Sustain Pedal", 64}, {"Portamento", 65},
    {"Sostenuto", 66},      {"Soft Pedal", 67},    {"Reverb Depth", 91},
    {"Chorus Depth", 93},
}};

} // namespace

// Composes the entry on request from the tables above. The id ranges do not overlap, and an id in
// a gap between them, such as 10129, gives an empty text. The range checks also guard the array
// accesses, which do not check their index.
std::string LoadSymbolString(int id)
{
    // Ids start at 10001 but programs at 0: 10001 gives "acoustic Grand Piano=0" and 10128 gives
    // "Gunshot=127".
    if (id >= SymStrFirstInstrument && id < SymStrFirstInstrument + 128) {
        const int program = id - SymStrFirstInstrument;
        return std::string(GMInstruments[std::size_t(program)]) + "=" + std::to_string(program);
    }
    // Id 10204 is index 3 and gives "Acoustic Snare=38".
    if (id >= SymStrFirstDrum && id < SymStrFirstDrum + SymStrDrumCount) {
        const int i = id - SymStrFirstDrum;
        return std::string(GMDrums[std::size_t(i)]) + "=" + std::to_string(FirstDrumKey + i);
    }
    if (id >= SymStrFirstController && id < SymStrFirstController + SymStrControllerCount) {
        const auto &row = GMControllers[std::size_t(id - SymStrFirstController)];
        return std::string(row.Name) + "=" + std::to_string(row.Number);
    }
    // The data is hexadecimal text, so a reader must take Rest from SplitSymbolString; its Number
    // would be just the decimal digits strung together, 7709017.
    if (id == SymStrDefaultSysex)
        return "GM Reset=F0 7E 7F 09 01 F7";
    // Id 10503 gives "Guitar=8,24": eight members, the first being program 24.
    if (id >= SymStrFirstFamily && id < SymStrFirstFamily + SymStrFamilyCount) {
        const int i = id - SymStrFirstFamily;
        return std::string(GMFamilies[std::size_t(i)]) + "=8," + std::to_string(i * 8);
    }
    return {};
}

// Number joins all decimal digits of Rest, so it suits entries with a single number. "Guitar=8,24"
// gives 824, and a caller who wants the count and the first program must split Rest itself. A
// minus sign is dropped too.
TSymbolEntry SplitSymbolString(std::string_view entry)
{
    TSymbolEntry e;
    const auto eq = entry.find('=');
    // Without "=" the whole entry is the name, Rest stays empty and Number stays 0.
    if (eq == std::string_view::npos) {
        e.Name = std::string(entry);
        return e;
    }
    e.Name = std::string(entry.substr(0, eq));
    e.Rest = std::string(entry.substr(eq + 1));
    long long n = 0;
    for (char c : e.Rest)
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            // Capping after each digit keeps n small enough that the next multiplication by ten
            // cannot overflow, however long the text is, and that the final conversion to int
            // keeps the value.
            if (n > 0x7FFFFFFF)
                n = 0x7FFFFFFF;
        }
    e.Number = int(n);
    return e;
}
