#pragma once
// Chord symbols: parsing texts such as "Am7", "F#m7b5/E", "Hb" or
// "Dsus4@2" into a chord record, spelling a record back in the user's chord
// notation, transposing records, and the XF chord event body of Standard
// MIDI Files.  Chord texts never raise errors: a text that does not parse is
// "no chord".

#include "base/FileIO.h"

class TConfigFile;

#include <cstdint>
#include <string>
#include <string_view>

struct ChordRecord {
    std::string Text;     // the parsed text (at most 20 characters); a transposition puts the new root name here
    std::string BassName; // letter of the slash bass ("A".."G", "H"); empty without slash bass
    bool NoChord = false;
    bool Reserved1 = false;
    int32_t Root = 0; // C 0 ... H 11, plus or minus one for the accidental (-1 and 12 occur)
    int32_t Bass = 0;
    int32_t BassAccidental = 0; // -1, 0, +1
    int32_t Fifth = 0;          // -1 flat fifth, +1 sharp fifth
    int32_t NinthAlt = 0;
    int32_t EleventhAlt = 0;
    int32_t ThirteenthAlt = 0;
    int32_t Reserved2 = 0;
    bool Sus4 = false;
    bool Maj7 = false;
    bool Dim = false;
    bool Minor = false;
    bool Sixth = false;
    bool Seventh = false;
    bool Ninth = false;
    bool Power = false;
    bool Eleventh = false;
    bool Thirteenth = false;
    int32_t Reserved3 = 0;
    int32_t Reserved4 = 0;
    uint8_t ExtensionCount = 0; // at most 4
    uint8_t ScaleKind = 0;      // set by the chord-sheet analysis
};

// The 13 key names by key index ("C ", "Db", ..., "H "), and the name that
// replaces "H " when German naming is off.
extern const char *const NoteNames13[13];
extern const char *const NoteNameBInternational;

// The 18 spelled root names and their semitones.
struct TSpelledName {
    const char *Name;
    int Semitone;
};
extern const TSpelledName SpelledNames[18];
// KeySpelling[key index][semitone above the key's tonic] -> index into SpelledNames.
extern const uint8_t KeySpelling[13][12];

// Parses a chord text.  On return text holds the normalised root name ("C",
// "F#", "Bb", "H" or "B"; "" or "x" for no chord, "" after a failure).
// Returns false when the text is not a chord; the record then has NoChord.
bool ParseChordName(ChordRecord &record, std::string &text, bool german);

// Why ParseChordName refuses a text: its first character names no root,
// its slash bass is missing or names no note, or the rest is no quality or
// extension the names know.  None for a text that parses.
enum class TChordRefusal { None, Root, SlashBass, Quality };
TChordRefusal ChordNameRefusal(const std::string &text, bool german);

// The chord-notation choices the formatter follows, and the B/H naming
// that the parser, the transposer and the XF chord encoder are given.
struct TChordNameStyle {
    int Maj7Style = 0;       // 1: "maj7", 2: the major-seventh sign, else "j7"
    int MinorStyle = 0;      // 1: "moll", 2: "min", 3: "-", else "m"
    int SusStyle = 0;        // 1: "sus4", else "sus"
    int DimStyle = 0;        // 1: "dim", 2: "o7", else "o"
    int AugStyle = 0;        // 1: "+", 2: "aug", else "#5"
    bool AddWord = false;    // "add" before a lone ninth
    bool GermanNames = true; // B natural is named H
    bool operator==(const TChordNameStyle &) const = default;
};
// The style the program uses.
TChordNameStyle &CurrentChordNameStyle();
// The style the settings hold; a missing setting is added with its default.
TChordNameStyle ChordNameStyleFromSettings(TConfigFile &store);
// Whether chord names call B natural "H": the one B/H setting (1727) that
// every place reads where a chord name is drawn, typed, played or written;
// its default without settings.
bool ProgramUsesGermanChordNames();
// Copies the program settings into CurrentChordNameStyle(); the program
// calls it at start and whenever the options change.  Without open
// settings the style is left as it is.
void LoadChordNameStyle();

// Appends quality, extensions and slash bass to text (which holds the root
// name).  fontCoded writes the chord font's codes: "%" flat and "$" sharp in
// extensions, "," major seventh and "o" diminished.
void FormatChordName(const ChordRecord &record, std::string &text, bool fontCoded, const TChordNameStyle &style);
inline void FormatChordName(const ChordRecord &record, std::string &text, bool fontCoded)
{
    FormatChordName(record, text, fontCoded, CurrentChordNameStyle());
}

// Moves a record into another key.  sourceTonic is the pitch class of the
// source key's tonic; targetKey a key index 0-12 (-12..-1 count from 12).
// Returns the new root name, which also goes into record.Text.
// ERangeError for a target key outside -12..12.
std::string TransposeChordRecord(ChordRecord &record, int sourceTonic, bool sharps, bool german, int targetKey);

// The text a chord symbol is shown as, moved by an interval code of
// TransposeChordRecord (0 none) and written in the sharps or flats of its
// key.  Not moved, a chord keeps the root and bass it was typed or read
// with (an XF chord names its own); otherSpelling then asks for the other
// name of a black root (A sharp for B flat).  Moved, otherSpelling turns
// the key's choice round.  A text that names no chord comes back as it is;
// a variant suffix ("@...") is left off.
std::string RespellChordText(const std::string &text, int code, bool sharps, bool otherSpelling, bool german,
                             bool fontCoded);

// Guitar fingering variants follow the first "@" of a chord text.
std::string StripChordVariantSuffix(std::string_view text);
bool GetChordVariantSuffix(std::string_view text, std::string &suffix);

// The XF chord event body (0x43 0x7B 0x01 root type bass bass-type) of a
// chord text; empty when the text is no chord.  Bass and bass type are 0x7F
// without a bass note, the bass type also for a bass note without a chord
// type of its own.
TBytes ChordTextToXFChord(std::string_view text, bool german);
// The chord text of an XF chord body (the bytes after 0x43 0x7B 0x01).
// A body shorter than 4 bytes comes back as its own characters.
std::string XFChordToChordText(const TBytes &body);
// The XF chord-type number of a suffix ("m7" 10, "sus4" 32 ...); 0 when the
// table has none.  XFChordSuffix gives the suffix read back for a type.
int XFChordTypeOfSuffix(std::string_view suffix);
std::string XFChordSuffix(int type);

// A lyric syllable as the score writes it.
std::string FormatLyricSyllable(std::string_view syllable, bool join);

// Chord-sheet analysis for the accompaniment generator: parses the chord
// text into record and gives it a scale kind (0-15) from the key (pitch
// class, 99 unknown), the local key and the previous chord, whose scale kind
// may change too.  False when the text does not parse.
constexpr int UnknownChordKey = 99;
bool AnalyseChordScale(std::string_view text, int &key, int &localKey, bool german, ChordRecord &previous,
                       ChordRecord &record);
// The steps of the analysis, for the accompaniment generator's own use.
int ChordScaleKind(const ChordRecord &record, int key);
int ScaleTonic(int key, const ChordRecord &record);
bool DiatonicKind(ChordRecord &record, int key);
void ApplyAlterationOverrides(ChordRecord &record);
int ProgressionKind(ChordRecord &previous, ChordRecord &current);
