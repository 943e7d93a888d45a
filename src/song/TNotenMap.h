#pragma once
// Note maps: how the score draws the notes of a track whose MIDI keys are not
// pitches in the usual sense, above all drum tracks.  For each key a staff
// position and a notehead, with a name, colours and a voice.  The program's
// maps live in "MidiMap.ini" in the documents folder; score data in songs
// carries copies in its records (tags 480 and 481) and its text form.

#include "base/QorStream.h"
#include "base/TQorList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr uint16_t NoteMapTag = 480;
constexpr uint16_t NoteMapValueTag = 481;
// Staff position of a key without an entry.
constexpr uint8_t NoStaffPosition = 254;
// Where the default drum map draws a key that names no drum: above the
// staff, so that an unexpected key is still seen.
constexpr uint8_t UnmappedDrumPosition = 80;

// Kinds of note maps.
enum : uint8_t { nmUntyped = 0, nmDrumOld = 1, nmColorNote = 3, nmDrum = 4 };

class TMapValue {
public:
    int32_t Key = 60;
    int32_t MapKey = 60;
    int32_t Value = 0;
    int32_t Color = 0;
    int32_t NColor = 0;
    std::string Name;
    uint8_t Voice = 0;

    TMapValue() = default;
    // The three texts are converted to integers (digits and a leading "-");
    // EConvertError for a number beyond 32 bits.
    TMapValue(const std::string &keyText, const std::string &mapKeyText, const std::string &valueText, std::string name,
              int32_t color, int32_t nColor, uint8_t voice);
    static std::unique_ptr<TMapValue> CreateCopy(const TMapValue &v) { return std::make_unique<TMapValue>(v); }
    void Reset() { *this = TMapValue(); }

    static std::unique_ptr<TMapValue> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    void ReadText(const std::vector<std::string> &lines, int &lineIndex);
};

class TMapList : public TQorList<TMapValue> {
public:
    static std::unique_ptr<TMapList> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    void ReadText(const std::vector<std::string> &lines, int &lineIndex);
};

class TNotenMap {
public:
    std::string MapName;
    uint8_t Kind = nmUntyped;
    std::unique_ptr<TMapList> Entries = std::make_unique<TMapList>();
    // For key k: staff position at 2k, notehead at 2k + 1.
    std::array<uint8_t, 256> KeyTable{};
    int32_t nLines = 5;
    bool Sign = false;
    bool Steam = false;
    bool Text = false;
    bool Poly = false;
    bool DrumSound = false; // stored inverted in the ini file
    bool ShortNeck = false;

    TNotenMap() = default;
    // The integers are the ini values: a flag is set when its value is 1,
    // DrumSound when its value is not 1.
    TNotenMap(std::string name, const std::string &kindText, int32_t lines, int sign, int steam, int text, int poly,
              int drumSound, int shortNeck);
    static std::unique_ptr<TNotenMap> CreateCopy(const TNotenMap &map);
    // The default drum map: one entry per key whose staff position is not 254.
    static std::unique_ptr<TNotenMap> CreateDrumMap(const std::array<uint8_t, 256> &table, int32_t lines);

    // Entries whose key lies outside 0..127 or whose position or head lies
    // outside 0..255 name no place in the table and are left out of it.
    void RebuildKeyTable();
    int KeyForStaffPosition(int position) const;
    uint8_t StaffPositionOfKey(int key) const;
    uint8_t NoteheadOfKey(int key) const;
    TMapValue *ValueForKey(int key) const;

    void Reset();
    void ReadText(const std::vector<std::string> &lines, int &lineIndex, const std::string &endMarker);
    static std::unique_ptr<TNotenMap> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
};

// The kind of a "type=" name: DRUM and COLORDRUM 4, COLORNOTE 3, else 0.
uint8_t NoteMapKindFromText(const std::string &kindText);

class TNotenMapList : public TQorList<TNotenMap> {
public:
    static std::unique_ptr<TNotenMapList> CreateCopy(const TNotenMapList &list);
    void RebuildKeyTables();
    uint8_t KindAt(int index) const;
    TNotenMap *MapAt(int index) const;
    TNotenMap *GetNthByDrumSound(int n, bool wanted) const;
    TNotenMap *FindKuveloMap() const;
};

constexpr const char *NoteMapFileName = "MidiMap.ini";

// The part before the first comma, removed with the comma; "0" and the text
// unchanged when there is none.
std::string TakeCommaField(std::string &text);

std::unique_ptr<TNotenMapList> ReadNoteMaps(const std::vector<std::string> &lines);
std::vector<std::string> NoteMapLines(const TNotenMapList &list);
// The default file: the General MIDI drum map.
std::vector<std::string> DefaultDrumMapLines();
// The same map, built once: what a drum staff without a map of its own
// draws by.
const TNotenMap &GeneralMidiDrumMap();
void WriteDefaultDrumMapFile(const std::string &fileName);
// Replaces the list by the maps of the file, writing the default file first
// when it is missing.
void LoadNoteMapFile(const std::string &fileName, std::unique_ptr<TNotenMapList> &list);
// Rewrites the file, only when the list exists and the file already exists.
void SaveNoteMapFile(const std::string &fileName, const TNotenMapList *list);
