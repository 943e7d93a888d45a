#pragma once
// One staff of a score layout: which track it shows, its staff type and
// spacings, what text lines it draws, its titles, guitar tuning, note map or
// accordion layout, and the symbols and free texts bound to it.

#include "base/QorStream.h"
#include "base/TQorList.h"
#include "scorelayout/THarmonicaLayout.h"
#include "song/TGraficCollection.h"
#include "song/TNotenMap.h"
#include "song/TStrCounterColl.h"
#include "song/TTrackHeader.h"
#include "song/TextForm.h"

#include <cstdint>
#include <memory>
#include <string>

// Staff types by KeyType.
constexpr uint8_t KeyTypeGrand = 1;       // a second staff
constexpr uint8_t KeyTypeNoteMap = 8;     // a note-map (drum) staff
constexpr uint8_t KeyTypeAccordion = 12;  // accordion/harmonica tablature
constexpr uint8_t MaxKeyType = 12;

// MapTyp values.
enum : uint8_t { mtNone = 0, mtNoteMap = 1, mtHarmonica = 2, mtNoteMap3 = 3, mtNoteMap4 = 4 };

constexpr uint16_t PrintTrackTag = 258;

class TPrintTrackObject {
public:
    TPrintTrackObject() = default;
    static std::unique_ptr<TPrintTrackObject> CreateFromTrack(const TTrackHeader *header, uint8_t keyType,
                                                              int32_t yFirst, int32_t yNext, int32_t ySec,
                                                              int32_t yText, int32_t yChord);
    static std::unique_ptr<TPrintTrackObject> CreateCopy(const TPrintTrackObject &src);
    void ResetForText();

    // The current binary form (tag 258) and the old one of format 1-3
    // layouts (class version of slot 14).
    static std::unique_ptr<TPrintTrackObject> CreateFromReader(TReader &reader);
    static std::unique_ptr<TPrintTrackObject> CreateFromReaderOld(TReader &reader, int classVersion);
    void WriteToStream(TWriter &writer) const;
    // The lines after the index up to the one holding "</PrintTrackObject>".
    void ReadText(const TTextLines &lines, std::size_t &index);

    // The clef in force at the tick (see the staff's clef symbols).
    int32_t GetClefAtTick(bool withShift, bool secondStaff, int32_t defaultClef, int32_t tick, bool exactOnly,
                          bool &lowerStaff, int32_t &shiftOrTick) const;
    // The note map a drum staff draws by: its own, else the default drum
    // map.  A key the map leaves out stands at the default map's place for
    // keys without a drum; keys outside 0..127 have no place.
    const TNotenMap &DrawnNoteMap() const;
    int NoteMapKeyAt(int position) const;
    uint8_t NoteMapLine(int key) const;
    uint8_t NoteMapHead(int key) const;
    bool HarmonicaLayoutOption() const;
    bool IsKuveloMap() const;
    bool IsNoteStaff() const;
    // yFirst + yNext, plus ySec for the two-staff types.
    int32_t StaffHeight(bool withSplitTypes) const;

    uint8_t TrackNr = 1;
    uint8_t SecTrackNr = 0;
    uint8_t KeyType = 0;
    uint8_t Voices = 0;
    uint8_t SplitKey = 54;
    int32_t Transpose = 0;
    int32_t AbsTrans = 0;
    bool Lyrics = false, Chords = false, Strophen = false, GlobSymb = false, FromMeta = false, Volten = false,
         GitCH = false, AllArr = true;
    uint8_t ShowNoteSymb = 0;
    int32_t yFirst = 0, yNext = 0, ySec = 0, yText = 0, yChord = 0;
    bool FromLast = false, ToNext = false;
    std::string TrackTitle, ShortTitle;
    TTabArray TabArray = DefaultTabArray;
    int32_t OldMapIndex = 0;
    int32_t nMapLine = 5;
    bool WithHarmFont = false, NoSign = false;
    uint8_t MapTyp = mtNone;
    std::unique_ptr<TNotenMap> NoteMap;
    bool Kuvelo = false, SmallNote = false, SingleNote = false, RFromLast = false, RToNext = false,
         Enharm = false;
    std::unique_ptr<TGraficCollection> TrackGraficList = std::make_unique<TGraficCollection>();
    std::unique_ptr<TStrCounterColl> FreeTrackTextList = std::make_unique<TStrCounterColl>();
    int32_t LEyFirst = 0, LEyNext = 0, LEySec = 0, LEyText = 0, LeyChord = 0;
    int32_t yPos = 0;
    int32_t TrackH = 0;
    bool ShowTrack = true;
    std::unique_ptr<THarmonicaLayout> HarmonicaLayout;
    uint8_t SpareByte = 0;
    int32_t SpareInt = 0;

private:
    void CopyLineViewSpacings();
    // A KeyType outside 0-12 reads as 0 and a string count above 8 as 8, so
    // no table is ever indexed outside.
    void SanitizeTables();
};

class TPrintTrackList : public TQorList<TPrintTrackObject> {
public:
    static std::unique_ptr<TPrintTrackList> CreateCopy(const TPrintTrackList &src);
    static std::unique_ptr<TPrintTrackList> CreateFromReader(TReader &reader);
    static std::unique_ptr<TPrintTrackList> CreateFromReaderOld(TReader &reader, int classVersion);
    void WriteToStream(TWriter &writer) const;
    // Print-track blocks up to the line holding "</PrintTrackList>".
    void ReadText(const TTextLines &lines, std::size_t &index);

    TPrintTrackObject *FindTrack(int trackNr) const;
    bool ContainsTrack(int trackNr) const { return FindTrack(trackNr) != nullptr; }
    bool HasTrackNr(int trackNr) const { return ContainsTrack(trackNr); }
    TPrintTrackObject *TrackAt(int index) const;
    bool HasNoteStaff() const;
    bool HasNonTablatureStaff() const;
    bool HasKuveloStaff() const;
    void StackTracks(int32_t yStart);
    void ShiftTrackLists(int32_t tick, int32_t amount);
    void ScaleTicks(double factor);
    void MoveGlobalSymbols(TGraficCollection &global);
};

class TPrintTrackClip {
public:
    std::unique_ptr<TGraficCollection> Symbols = std::make_unique<TGraficCollection>();
    std::unique_ptr<TStrCounterColl> Texts = std::make_unique<TStrCounterColl>();
};
