#pragma once
// What the style maker edits, apart from its window: its own copy of a
// band style, the working song whose tracks 1 to 5 hold one bar each of
// the style's five instruments, the instrument and pattern being edited,
// the pattern codes, the preview's tracks and chords.  One pattern at a
// time lives in its track's part; StorePartInPattern copies it back.

#include "styles/TStyleObject.h"
#include "styles/TStylePreview.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TPart;
class TTapeSong;
class TTrackHeader;

constexpr int StyleMakerTicksPerQuarter = 96;
constexpr int StyleMakerTracks = 5;
constexpr int StyleMakerDefaultTempo = 120;
constexpr int PreviewMinTempo = 30;
constexpr int PreviewMaxTempo = 240;
// The three generation ranges and where their range codes begin.
enum TGenerationRange : int { grIntro = 0, grFirstLast = 1, grRepeat = 2 };
constexpr int RangeCodeStep = 20;
constexpr int ChordRhythmRows = 6;
constexpr int PreviewChordTypes = 13;
constexpr int PreviewDegrees = 11;

// The rows of the pattern code lists a pattern stands on.
struct TPatternRows {
    int Range = 0;
    int Application = 0;
    int ChordRhythm = 0;
    int Priority = 0;
};

class TStyleMakerModel {
public:
    TStyleMakerModel();
    ~TStyleMakerModel();

    // Puts a copy of the style in; the working song's tracks take its
    // instruments and a bar of its meter.  Nothing is chosen afterwards.
    void LoadStyle(const TStyleObject &style);
    // The instrument dialog changed Style itself: the song follows it.
    void ReloadOwnStyle();

    TStyleObject &Style() { return *FStyle; }
    const TStyleObject &Style() const { return *FStyle; }
    TTapeSong &Song() { return *FSong; }
    int32_t PatternLength() const { return FPatternLength; }
    int EditedTrack() const { return FEditedTrack; }
    TStyleInstr *EditedInstrument() const;
    TPattern *EditedPattern() const { return FEditedPattern; }
    bool PartHoldsPattern() const { return FPartHoldsPattern; }
    TPart *EditedPart() const;
    bool IsDrum() const;

    // The instrument of list row; its first pattern is put into the part.
    void ChooseInstrument(int row);
    // The pattern of list row into the edited part, the part's events
    // copied back into the pattern shown before.
    void ChoosePattern(int row);
    int PatternRow() const;
    void StorePartInPattern();

    // Pattern codes.
    TPatternRows RowsOfPattern() const;
    void UpdatePatternKind(const TPatternRows &rows);
    static std::vector<std::string> ApplicationRows(bool drum, int range);

    // Pattern list commands; each returns the row to choose next (the
    // chooser copies the part back first, so no edit is lost).
    int InsertNewPattern();
    int InsertCopyPattern();
    int DeletePattern();

    // Preview.
    static std::string PreviewChordName(int index);
    // B natural is "H" where chord names are German, else "B".
    static std::string TransposePreviewChord(const std::string &name, int degree, bool germanNames);
    // Tracks of the four pattern boxes in order.
    std::array<int, 4> PreviewBoxTracks() const;
    // Prepares the tracks for a preview with the boxes' choices (0 none,
    // k the k-th pattern).
    void SetupPreviewTracks(const std::array<int, 4> &choice);
    TPreviewSetup PreviewSetup(int actChord, int nextChord, int degree, bool harmonise, bool toNextChord) const;
    static int DraggedTempo(int startTempo, int dx);
    // The tempo a style's preview starts at: the style's own, inside the
    // preview's range; 120 for a style without one.
    static int PreviewTempoOf(const TStyleObject &style);
    uint8_t PreviewPort() const { return FPreviewPort; }

    // A new style of one of the six meters of the new-style menu.
    static std::unique_ptr<TStyleObject> NewStyle(int meterIndex);
    static constexpr int NewStyleMeters = 6;

private:
    void SetupTracks();
    void SetupTrack(int trackNr, const TStyleInstr *instrument);
    // The device hears the track as the style instrument before it plays.
    void SendPreviewInstrument(TTrackHeader &track, const TStyleInstr &instrument);
    void RecomputePatternLength();
    void FillPart(TPart &part, const TPattern *pattern) const;

    std::unique_ptr<TStyleObject> FStyle;
    std::unique_ptr<TTapeSong> FSong;
    int FEditedTrack = 1;
    TPattern *FEditedPattern = nullptr;
    bool FPartHoldsPattern = false;
    int32_t FPatternLength = StyleMakerTicksPerQuarter;
    uint8_t FPreviewPort = 0;
};
