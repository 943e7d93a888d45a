#pragma once
// One staff of one score line: where it lies on the canvas, its spacings
// after the line's corrections, the clef it starts with, and what the
// notation engine keeps while it lays out and paints the line (the bars of
// each voice, the slurs drawn, carried in and still open).

#include "base/FontSettings.h"
#include "base/TQorList.h"
#include "scorelayout/TBarNoteObject.h"
#include "scorelayout/TBarStructObject.h"
#include "scorelayout/TSymbolMsgInfos.h"
#include "song/TAttributeList.h"
#include "song/TNoteCounterColl.h"

#include <array>
#include <cstdint>
#include <memory>

class TPageLineObject;
class TPart;
class TPrintTrackObject;
class TStrCounterColl;
class TTextMetrics;

// What the text hit tests measure with: the fonts of chords, lyrics and
// free texts and their heights in layout units.
struct TLineTextFonts {
    const TTextMetrics *Metrics = nullptr;
    TFontSetting Chord;
    int32_t ChordHigh = 0;
    TFontSetting Lyric; // the verses of a part
    int32_t LyricHigh = 0;
    int32_t VerseRowHigh = 0; // one verse row, baseline to baseline
    TFontSetting Karaoke; // the song's karaoke row
    int32_t KaraokeHigh = 0;
    TFontSetting FreeText;
    int32_t FreeTextHigh = 0;
};

constexpr int StaffVoiceCount = 8;

// The drawn bars of each voice of a staff (entry v - 1 for voice v; none
// for a voice without bars), wherever they are kept: the staff's own voices
// or the notation engine's record of the line.
using TStaffVoiceBars = std::array<const TQorList<TBarNoteObject> *, StaffVoiceCount>;

// What one voice of a staff keeps per bar of the line.
struct TStaffVoice {
    TQorList<TBarStructObject> BarStructs;
    TQorList<TBarNoteObject> BarNotes;
    std::unique_ptr<TNoteCounterColl> Notes = std::make_unique<TNoteCounterColl>();
};

// Heads that one voice's bar and the bar of the voice below share at one
// start and step: the one drawn by the other gets the shared head code, and
// a longer and a shorter note are linked.
void MarkSharedHeadsInBar(TBarNoteObject &voice, TBarNoteObject &below);

// The vertical shift of barList's current rest (at tick) against the notes
// of another voice's bar of the same staff part, as RestShiftAgainstVoice
// gives it; lowerVoice: barList's voice is the later of the two.  False
// when the rest is not to be drawn at all.  For owners of voice bars that
// are not a staff's (the notation engine's own slots).
bool RestShiftAgainstBar(const TBarNoteObject &barList, const TBarNoteObject &other, bool lowerVoice, int32_t tick,
                         int32_t &shift, int clef, double zoom);

// The pieces of the note's tie among a voice's bars of one line (bars
// count from the line's first), appended to the record's TiedNotes.
void CollectTiedPieces(const TQorList<TBarNoteObject> &bars, int barIndex, const TNoteItem &note,
                       TSymbolMsgInfos &info);

class TPageLineTrackObject {
public:
    // A detached staff without a print track (lines built by hand).
    TPageLineTrackObject() = default;
    TPageLineTrackObject(bool visible, TPrintTrackObject *printTrack, int32_t staffTop, int32_t firstLine,
                         int32_t secondStaff, int32_t staffBottom, int32_t clefTick);

    // Voices count from 1; ERangeError outside 1-8.
    TStaffVoice &Voice(int voice);
    const TStaffVoice &Voice(int voice) const;

    // The staff's height from its own spacings and the print track's type.
    int32_t ComputeHeight() const;
    uint8_t StaffType() const;
    bool HasSecondStaff() const;
    bool IsSingleLineKind() const;
    // The chord line and text line, measured from the staff area's top.
    int32_t ChordLineY() const { return yFirst - ChordField; }
    int32_t TextLineY() const;

    void SetStaffType(uint8_t type, uint8_t voices);

    bool IsVoiceBarEmpty(int voice, const TBarNoteObject *barList) const;
    bool IsVoiceBarEmptyAt(int voice, int barIndex) const;
    // The vertical shift of barList's current rest against otherVoice's notes
    // in the same bar; false when the rest is not to be drawn at all.
    bool RestShiftAgainstVoice(int voice, int otherVoice, const TBarNoteObject *barList, int32_t tick, int32_t &shift,
                               int clef, double zoom) const;
    // Heads that voice and the voice below share at one start and step.
    void MarkSharedHeads(int voice, int barIndex);

    // Hit tests at a canvas point in one bar of the line; each fills info
    // on a hit and returns what it found.
    TSubSelectMode HitTestNotes(const TPageLineObject &line, int staffIndex, TBarInfoObject &bar, int32_t x, int32_t y,
                                double zoom, TSymbolMsgInfos &info) const;
    // The same over voice bars kept elsewhere.
    TSubSelectMode HitTestNotes(const TPageLineObject &line, int staffIndex, TBarInfoObject &bar, int32_t x, int32_t y,
                                double zoom, const TStaffVoiceBars &voices, TSymbolMsgInfos &info) const;
    TStaffVoiceBars OwnVoiceBars() const;
    // The part's symbols, free texts and lyrics, then the print track's
    // texts and symbols; part may be nullptr.  The verses stand under the
    // song's karaoke row where the staff shows one.
    TSubSelectMode HitTestItems(const TPageLineObject &line, int staffIndex, TBarInfoObject &bar, int32_t x, int32_t y,
                                const TPart *part, int partIndex, const TLineTextFonts &fonts, double zoom,
                                TSymbolMsgInfos &info, const TStrCounterColl *karaoke = nullptr) const;
    // The song's chords, or else its karaoke texts, where the staff shows them.
    TSubSelectMode HitTestTexts(const TPageLineObject &line, int staffIndex, TBarInfoObject &bar, int32_t x, int32_t y,
                                const TStrCounterColl *chords, const TStrCounterColl *lyrics,
                                const TLineTextFonts &fonts, double zoom, TSymbolMsgInfos &info) const;

    // Frees what the line layout made for this line; the staff stays.
    void ClearContents();
    void RemoveBar(int index);

    bool Visible = true;
    int32_t StaffTop = 0;    // canvas y where the staff's area begins
    int32_t FirstLine = 0;   // canvas y of the top staff line
    int32_t SecondStaff = 0; // canvas y of the second staff's top line
    int32_t StaffBottom = 0; // canvas y where the staff's area ends
    int32_t Offset = 0;      // y of the staff area within the line, layout units
    int32_t yFirst = 0, ySec = 0, yNext = 0, yText = 0;
    // The chord line lies this far above the top staff line.
    int32_t ChordField = 0;
    int32_t Height = 0;
    int32_t Track = 0;
    // The print track's index in its section: the line-info entry this
    // staff takes its corrections from (-1: its position on the line).
    int PrintIndex = -1;
    uint8_t Clef = 0;
    TPrintTrackObject *PrintTrack = nullptr; // not owned
    std::array<TStaffVoice, StaffVoiceCount> Voices;
    TBindeBogenListe SlursDrawn;
    TBindeBogenListe SlursCarriedIn;
    TBindeBogenListe SlursOpen;
    // Kept for the notation engine (accordion tablature running state).
    uint8_t State = 0;
    int32_t Marker1 = -1;
    int32_t Marker2 = -1;

private:
    static void CollectTiedNotes(const TQorList<TBarNoteObject> &bars, int barIndex, const TNoteItem &note,
                                 TSymbolMsgInfos &info);
};
