#pragma once
// The notation engine that every score view owns: it lays bars out into
// lines, measures them and (later) paints them.  It is a plain object, not a
// widget, so tests, benchmarks and headless export use it without a window.
// Everything a pass would otherwise write into program-wide records (the
// glyph context with its fonts, the main section's line widths, the spacings
// of the last painted staff) lives in the engine, so two engines can work on
// one laid-out score at the same time.

#include "drawing/QorTypes.h"
#include "engraving/GlyphContext.h"
#include "engraving/GroupPainter.h"
#include "engraving/Slurs.h"
#include "engraving/TLineVoices.h"
#include "engraving/TRepeatSymbolIndex.h"
#include "engraving/TSoundingCursor.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintSectionData.h"
#include "song/TTABList.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class TConfigFile;
class TGraficCollection;
class TLayoutReport;
class TLineInfoObject;
class TMidiCounterColl;
class TMidiMsg;
class THarmonicaLayout;
class TNoteItem;
class TPart;
class TQOR_Canvas;
class TScoreData;
class TStrCounter;
class TStrCounterColl;
class TSVG_Canvas;
class TTaktArtListe;
class TTapeSong;
class TTonartListe;
class TAttributeList;
class TGraficCharCounter;
class TPrintTrackObject;

// What the owning view offers the engine; headless engines have none.
class TScoreBaseView {
public:
    virtual ~TScoreBaseView() = default;
    virtual std::string GetViewName() const { return "NotionsWindow"; }
    // A drawn slur or tie of a note: four control points in surface units.
    virtual void RegisterHitPolygon(TNoteItem *item, int32_t x, bool flag1, bool flag2,
                                    const std::array<TPoint, 4> &points, int32_t weight, int64_t tick) = 0;
    // A hidden-bar marker drawn on the editing page: the layout bar it
    // marks, its shape (0 before the first bar, 1 and 3 at a cut, 2 after
    // the last bar) and the box its outline covers, in surface units.
    virtual void RegisterRangeMarker(int32_t layoutBar, int shape, const TRect &box) {}
};

// The chord sheet as the band sheet's chord row reads it: the beats (bit
// b - 1 for beat b, 1..4) of a sheet bar (1-based) that hold a chord, -1
// when the sheet has no such bar.  The band editor sets it.
using TBandChordBeats = std::function<int(int32_t bar)>;
constexpr int32_t NoBandBar = 0xFFFF;

// View kinds.
enum : uint8_t { vkBandSheet = 0, vkPage = 3, vkFixedStrip = 4, vkEndlessLine = 5 };

// Key tables: one per staff, 10 octaves x 7 steps.
constexpr int MaxEngineStaves = 57;
constexpr int StaffOctaves = 10;
constexpr int StepsPerOctave = 7;
using TStaffAccidentals = std::array<uint8_t, StaffOctaves * StepsPerOctave>;
enum : uint8_t { accNone = 0, accSharp = 1, accFlat = 2, accNatural = 3 };

// Per staff of a line: notes whose ties or accidentals carry across bars.
// Staff kinds (KeyType) of the three tablature staves.
constexpr uint8_t TabGuitar = 9, TabBass = 10, TabOnly = 11;
inline bool IsTabClef(int keyType) { return keyType == TabGuitar || keyType == TabBass || keyType == TabOnly; }

constexpr int LineCacheSlots = 40;
constexpr uint8_t LineCacheFree = 255;
struct TLineCache {
    uint8_t Count = 0;
    std::array<int32_t, LineCacheSlots> Values{};
    std::array<uint8_t, LineCacheSlots> Keys{};
    std::array<uint8_t, LineCacheSlots> Extra{};
};
constexpr int LineCacheStaves = 65;

// The spacings of the staff painted last: new print tracks take them as
// their defaults (the view copies them on the main thread).
struct TLastStaffSpacing {
    int32_t yFirst = 0;
    int32_t yNext = 0;
    bool Valid = false;
};

// ---- Page painting ---------------------------------------------------------

// What the painter hands the bar pass for one bar of one staff.
struct TBarPassInput {
    int32_t X = 0; // the bar's x on the surface
    const TBarInfoObject *PreviousBar = nullptr;
    const TBarInfoObject *NextBar = nullptr; // the line's next bar, nullptr at its end
    bool HasFollowingBar = false;            // the layout goes on after this bar
    uint16_t FollowingMeter = 0;             // meter and song key of the following bar
    uint8_t FollowingKey = 0;
    uint16_t MeterWord = 0;
    uint8_t Key = 0; // the song's key at the bar
    int32_t LayoutBar = 0;
    int32_t NotesX = 0;                        // where the notes of the bar start
    int32_t ClosingTop = 0, ClosingBottom = 0; // the closing bar line's ends
    bool ChordFont = true;                     // setting 1726
    bool GermanNames = false;                  // setting 1727
    bool Bracket = false;
    int32_t StaffTop = 0;   // top of the staff's area
    int32_t Y1 = 0, Y2 = 0; // first staff line, staff bottom
    bool Metafile = false, Print = false;
    int32_t PartStart = 0;
    int32_t BarStart = 0;
    TStaffCorrection Correction;
    TPrintTrackObject *Track = nullptr;
    int32_t DrawnWidth = 0, Gap = 0;
    std::string Label;
    int32_t Number = 0;
    bool NumberShown = false;
    int StaffIndex = 0;
    int32_t XOffset = 0;
};

// The bar the bar pass stands in: what its symbol and text routines read.
struct TBarPassState {
    int32_t BarStart = 0, BarLength = 0;
    int32_t PartStart = 0;
    int32_t StaffTop = 0;
    int32_t StaffY = 0; // the staff's first line
    int32_t StaffBottom = 0;
    int32_t LineX = 0; // x offset of the line on the surface
    int32_t BarX = 0;
    int32_t DrawnWidth = 0;
    int32_t SymbolLift = 0;
    int32_t BandBar = 0;
    uint8_t ShowNoteSymb = 0;
    double GlyphScale = 1.0; // FScale, or 0.7 of it on a small staff
    TPrintTrackObject *Track = nullptr;
    TStaffCorrection Correction;
    // Editing marks (range markers, line and page break boxes) are left out
    // on printed pages and in exports.
    bool EditingMarks = true;
    bool Printing = false;
    bool ChordFont = true;
    bool GermanNames = false;
    bool RepeatBar = false; // the bar repeats an earlier bar
    bool SharpKey = true;   // the bar's key as the staff writes it has sharps
    int TabLines = 0;       // tablature lines of the staff
};

// What the painter hands the staff header.
struct TStaffHeaderInput {
    int32_t X = 0;
    int32_t Y = 0; // staff top before the track's own offset
    bool DrawClef = false;
    bool DrawMeter = false;
    bool DrawName = false;
    int ClefOption = 0;
    bool DrawKey = false;
    uint16_t MeterWord = 0;
    const TPrintTrackObject *Track = nullptr;
    TStaffCorrection Correction;
    int32_t BarNumber = 0;
    int32_t HeaderWidth = 0;     // the bar record's header width, layout units
    int32_t PreviousKeyBar = -1; // the bar whose key a change to C cancels
    uint8_t BarPosition = 0;     // FBarInLine
    int32_t BarLineTop = 0, BarLineBottom = 0;
    int BracketOption = 0;
    int32_t NameIndent = 0;
    std::string Name;
    int32_t Tick = 0;
    bool ForceBarLine = false;
    bool NoGap = false;
    int32_t KeyAdjust = 0;     // the bar record's key adjustment
    bool NoNoteStaves = false; // the line has only drum and accordion staves
};

class TScoreBase {
public:
    explicit TScoreBase(TScoreBaseView *view = nullptr);
    ~TScoreBase();
    TScoreBase(const TScoreBase &) = delete;
    TScoreBase &operator=(const TScoreBase &) = delete;

    std::string GetViewName() const;
    void RegisterHitPolygon(TNoteItem *item, int32_t x, bool flag1, bool flag2, const std::array<TPoint, 4> &points,
                            int32_t weight, int64_t tick);

    // Binding: song lists, layout, view kind and the main section's options.
    void BindSong(TTapeSong *song);
    void BindLayout(TScoreData *layout, int32_t layoutIndex, uint8_t viewMode, bool proportional);
    void SetReferenceCanvas(TQOR_Canvas *canvas) { FReferenceCanvas = canvas; }
    void SetSettings(TConfigFile *store) { FSettings = store; }
    // Settings 1726 and 1727 of the store given, else of the program's
    // settings: a view made without a store still follows the options.
    bool ChordSymbolFontOn() const;
    bool GermanChordNamesOn() const;
    TScoreData *GetScoreData() const { return FScoreData; }
    // While set, painting writes what it draws of each staff and bar into
    // the report (owned by the caller).
    void SetLayoutReport(TLayoutReport *report) { FReport = report; }
    void SetBandChordBeats(TBandChordBeats lookup) { FBandChordBeats = std::move(lookup); }
    // Between these the lines are laid out in song order and the song is not
    // edited: what sounds across each line's start is carried along from the
    // line before instead of searched from its part's start (TSongWalk).
    void BeginSongWalk();
    void EndSongWalk();
    // Voices of bars a full line gave back that the next line took over
    // instead of analysing them again (within walks; for the tests).
    int ReturnedVoicesTaken() const { return FReturnedVoicesTaken; }

    // The key-signature table of one staff for a key (0..15), copied into
    // the staff's working table.  ERangeError for a staff outside 0..56.
    void SetKeyAccidentals(TStaffAccidentals &table, int staff, uint8_t key);
    // The chord symbol as printed after transposition.
    std::string TransposeChordText(const std::string &text, const TAttributeList *attributes, int transposition,
                                   bool sharps, bool german, bool fontCoded) const;

    // Accordion staves: the button of a note's key in the staff's layout,
    // starting from the row and bellows direction of the note's attribute;
    // a changed row or direction is stored back in the note's attribute.
    // headKind gets the head kind (bellows value) of the button.
    int MapNoteToButton(TMidiMsg &note, int key, const THarmonicaLayout *layout, int &headKind);

    // Line layout.
    void UpdateLineWidth();
    void LayoutLine(TQOR_Canvas &canvas, int32_t firstBar, int32_t lastBar, TPageLineObject &line,
                    const TLineInfoObject *lineInfo, int stripTrack, bool automatic, bool ignoreWidth);
    void RemeasureLine(TQOR_Canvas &canvas, TPageLineObject &line);
    void ResetAccidentals();
    void ClearLineVoices(TPageLineObject &line);
    // The lines measured so far are all gone (a new pagination frees them):
    // what was kept of them goes too, instead of piling up with each one.
    void ForgetAllLineVoices() { FLines.clear(); }
    void MeasureBars(TQOR_Canvas &canvas, int32_t firstBar, TPageLineObject &line, int32_t lastBar);

    // Page painting: one laid-out line onto a surface.  xOffset moves every
    // x, yOffset is the negative vertical scroll, painting ends after the
    // first bar beyond rightLimit.  print and metafile leave the editing
    // marks out.
    void PaintPage(TQOR_Canvas &canvas, int32_t xOffset, int32_t yOffset, int32_t rightLimit, bool firstLineOfPage,
                   bool print, bool metafile, TPageLineObject &line, const TLineInfoObject *lineInfo);
    void PaintBarPass(TQOR_Canvas &canvas, const TBarPassInput &in);
    // 127, 130 or 131 of the first such symbol in the bar, else 0.
    int FindClosingBarSymbol(const TGraficCollection *list) const;
    void DrawStaffHeader(TQOR_Canvas &canvas, const TStaffHeaderInput &in);
    void DrawTimeSignature(TQOR_Canvas &canvas, int32_t x, bool fromHeader, uint16_t meterWord, int32_t barNumber,
                           uint8_t barPosition, const TPrintTrackObject &track, int32_t secondCorrection, int32_t y);
    // The clefs in force on a staff at a tick: Staff is the staff's clef
    // kind (a grand staff's stays KeyTypeGrand, a drum staff's is its clef),
    // Upper and Lower those of a grand staff's two staves.
    struct TStaffClefs {
        int Staff = 0;
        int Upper = 0;
        int Lower = 2;
    };
    static TStaffClefs StaffClefsAt(const TPrintTrackObject &track, int32_t tick);
    // Drum, tablature-only and accordion staves carry no key signature.
    static bool StaffCarriesKey(const TPrintTrackObject &track, int clef);
    // The key (0..15) a staff of that clef writes in the song bar: the
    // song's key transposed for the track, 0 on staves without a key.
    uint8_t StaffKeyAt(const TPrintTrackObject &track, int clef, int32_t songBar) const;
    // The report's record of one staff of a painted bar (both staves of a
    // grand staff), made current for its voices.
    void ReportStaffBar(const TPrintTrackObject &track, int sectionIndex, const TBarInfoObject &bar,
                        const TLineBarFacts &facts);
    // The report's staff number of a print track's (upper) staff.
    int ReportStaffIndex(int sectionIndex) const;
    // A value drawn in the voice being painted.
    void ReportValue(int valueIndex, bool rest, int32_t tick, int32_t endTick);
    // A note head drawn: its written name, octave as it sounds (a clef's
    // octave shift moves the head, not the note's step).
    // headType: the head drawn (a drum's is listed with its place).
    void ReportNote(const TNoteItem &item, const TPrintTrackObject &track, int staffKind, int headType);
    // A tuplet group drawn with its bracket or number.
    void ReportTuplet();

    // ---- The notes of a voice -------------------------------------------
    struct TChordExtremes {
        int Highest = 0, Lowest = 0;
        bool HighestHasAttributes = false, LowestHasAttributes = false;
        bool Any = false;
    };
    // One voice of one bar of one staff: every item of FVoice from
    // startTick to endTick goes to its renderer.  role: 9 (13) a single
    // voice, 0..3 (4..7 on the lower staff of a grand staff) voices 1 to 4.
    void PaintVoice(TQOR_Canvas &canvas, int32_t notesX, int staff, int role, int32_t tabGap, int32_t tabHalf,
                    int stemClass, int32_t startTick, int32_t endTick, TPullBarState &pull);
    void DrawRestItem(TQOR_Canvas &canvas, TVoiceItemArgs &args, int32_t verticalOffset);
    // Opens, continues or closes the accordion pull bar at x.
    void DrawPullBar(TQOR_Canvas &canvas, int32_t y, TPullBarState &pull, int32_t x, bool pullOn, int32_t tick,
                     int32_t endTick, int32_t noteTick, int32_t xEnd);
    // The pull marks of an item over [fromTick, toTick); a bar that a mark
    // on the item's own tick opens starts at the item's x.
    void DrawPullBarsInRest(TQOR_Canvas &canvas, int32_t y, TPullBarState &pull, int32_t fromTick, int32_t toTick);
    void DrawChordItem(TQOR_Canvas &canvas, TVoiceItemArgs &args);
    // Heads, fret numbers, slurs and ties of the chord under the iterator;
    // the iterator stands on the chord's first note again afterwards.
    void DrawChordNotes(TQOR_Canvas &canvas, TVoiceItemArgs &args, const TChordFrame &chord);
    // The chord's articulation, when one of its notes has one.
    void DrawChordArticulation(TQOR_Canvas &canvas, const TVoiceItemArgs &args, const NoteGroupRecord &record,
                               int position);
    // Stem code 1 up, 2 down, 3 and 4 after a forced change.
    static int StemDirection(int highest, int lowest, int staffPartKind, int firstVoiceCode, int voiceCode,
                             uint8_t directionChange);
    static void SetStemEnds(NoteGroupRecord &record, int position, int32_t y, int stemLength, double g, int base);
    static void TrackChordExtremes(TChordExtremes &extremes, int step, bool hasAttributes);
    // Stem length of a staff: 60 with the note map's short stems, else 70.
    static int StemLengthOf(const TPrintTrackObject &track);
    // Staff height in units for the stem and bracket routines.
    static int StaffHeightOf(const TPrintTrackObject &track, int staffPartKind);
    TSlurNote PrepareTie(int32_t x, int stemCode, int step) const;
    // signReach: how far left of the head the chord's signs reach, 0 for
    // none.
    void DrawTieIn(TQOR_Canvas &canvas, const TVoiceItemArgs &args, int32_t x, int stemCode, int step, int string,
                   int signReach = 0);
    void DrawTieOut(TQOR_Canvas &canvas, const TVoiceItemArgs &args, int32_t x, int32_t target, int stemCode, int step,
                    bool alone, int string);
    void DrawSlurEnds(TQOR_Canvas &canvas, const TVoiceItemArgs &args, int32_t x, int stemCode, TNoteItem &item,
                      int step);
    // The slurs still open at a line's end, drawn up to lineEndX.
    void DrawOpenSlurs(TQOR_Canvas &canvas, TPageLineTrackObject &staff, int keyType, int32_t staffY, int32_t lineEndX,
                       int32_t endTick);
    // String (1-based) and fret of a note; fret -1 when no string fits.
    struct TTabPlace {
        int String = 0;
        int Fret = -1;
    };
    static TTabPlace FindTabString(const TPrintTrackObject &track, int key, int stringOffset);
    // The next string below `after` that can play the key, 0 when none.
    static int NextTabString(const TPrintTrackObject &track, int key, int after);
    // The fret number of a note on its string; the number's x range goes
    // into FTabRanges so the string line leaves a gap there.
    void DrawTabNote(TQOR_Canvas &canvas, const TVoiceItemArgs &args, int32_t x, const TNoteItem &item,
                     const TTabPlace &place, int elementKind);

    // The voice being painted: its staff on the line, the bar's index in
    // the line, its slot and the same slot's next bar.
    struct TVoicePass {
        const TLineStaff *Staff = nullptr;
        int BarIndex = 0;
        int Slot = 0;
        TBarNoteObject *NextBar = nullptr;
        int32_t BarStartTick = 0, BarEndTick = 0;
    } FVoicePass;
    int32_t FStaffY = 0; // first line of the staff part being painted
    // The accordion pull bar of each staff, carried from bar to bar.
    std::array<TPullBarState, MaxEngineStaves> FPullBars{};

    // Beam groups and unbeamed tuplet groups of the voice note pass: each
    // draws the group that starts at the voice's current item and moves
    // args.Tick past it.
    void DrawBeamGroup(TQOR_Canvas &canvas, TVoiceItemArgs &args);
    void DrawTupletGroup(TQOR_Canvas &canvas, TVoiceItemArgs &args);

    // Symbols and text rows of the bar pass.
    void PaintSymbolList(TQOR_Canvas &canvas, const TGraficCollection *list, int displayMode, bool repeat,
                         bool repeatStart);
    void PaintBeatSlashes(TQOR_Canvas &canvas, const TGraficCollection *globals);
    void PaintVerses(TQOR_Canvas &canvas, const TStrCounterColl *verses, int32_t y);
    // x is the line's left edge, as tick positions count from it; origin is
    // what the list's ticks count from (a part's start, or 0 for the song).
    void PaintFreeTexts(TQOR_Canvas &canvas, const TStrCounterColl *list, bool small, int32_t y, int32_t x,
                        int32_t origin, int32_t fromTick, int32_t toTick);
    void DrawPartSymbols(TQOR_Canvas &canvas, const TGraficCollection *symbols, uint8_t showNoteSymb);
    // After a staff's notes in one bar: the part's symbols and texts, the
    // text rows, the staff's own symbols and texts, the global symbols.
    void PaintBarSymbols(TQOR_Canvas &canvas, const TBarPassInput &in, bool textRowsHidden);
    void DrawLineSymbol(TQOR_Canvas &canvas, int32_t staffY, int32_t x, double glyphScale, int32_t lift,
                        TGraficCharCounter &symbol, int32_t partStart, int32_t lineX);
    // The box the marker's outline covers.
    TRect DrawRangeMarker(TQOR_Canvas &canvas, int32_t x, int shape, bool filled, int32_t y);
    void DrawBeatSlashes(TQOR_Canvas &canvas);
    bool BarHidesTextRows(const TGraficCollection *globals) const;
    // mode 0 lyrics, 1 chords.
    void DrawTextRow(TQOR_Canvas &canvas, const TStrCounterColl *texts, int32_t fontSize, int32_t yOffset, int mode);
    int32_t ClampToLine(int32_t tick) const;
    void DrawLineArrowHead(TQOR_Canvas &canvas, int32_t x, int32_t y, bool baseRight, TColor colour);
    // The right end of the last dash.
    int32_t DrawDashedLine(TQOR_Canvas &canvas, int32_t x1, int32_t y, int32_t x2, bool indented, bool hookUp,
                           bool endHook, TColor colour);
    static void SlideTextOffset(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d, int32_t &dx, int32_t &dy);
    void DrawVibratoLine(TQOR_Canvas &canvas, int32_t x, int32_t y, int32_t length, int32_t angle, TColor colour);
    void UseSectionTextFont(TQOR_Canvas &canvas);
    // foot: the staff y of the symbol with the bar's lift.
    void DrawBend(TQOR_Canvas &canvas, uint8_t code, int32_t startX, int32_t foot, int32_t endX, TColor colour);
    void DrawBendCurve(TQOR_Canvas &canvas, int32_t x0, int32_t y0, int32_t x3, int32_t y3, bool controlLeft);
    // Index of the first event of the list in [barStart, lastTick), -1 when none.
    int FirstEventInBar(const TStrCounterColl &list, int32_t barStart, int32_t lastTick) const;
    bool HasPlainNeighbour(const TStrCounterColl &list, int index) const;
    // How PaintSymbolList reads a list's ticks: from the song's start (the
    // staff's own and the global symbols), or from the part's start.
    enum : int { SymbolListGlobal = 0, SymbolListTrack = 1 };

    // Line and page break boxes (160, 242) are editing marks: the symbol
    // lists leave them out on printed pages and in exports.
    bool HidesEditingMark(uint8_t code) const;

    // The bar the bar pass stands in.
    TBarPassState FBarPass;

    // The engine's own record of a laid-out line: staves, voice slots and
    // per-bar facts; nullptr before the line is laid out.
    const TLineVoices *LineVoices(const TPageLineObject &line) const;
    // The number of layout bars of the bound layout.
    int32_t CountLayoutBars() const;

    TLayoutReport *FReport = nullptr;

    // References bound by the view (owned elsewhere).
    TTapeSong *FSong = nullptr;
    int32_t FStaffIndex = 0;
    TStrCounterColl *FChordTexts = nullptr;
    TStrCounterColl *FLyrics = nullptr;
    TTaktArtListe *FMeters = nullptr;
    TTonartListe *FKeys = nullptr;
    TMidiCounterColl *FNotes = nullptr;
    TGraficCollection *FPartSymbols = nullptr;
    TStrCounterColl *FPartTexts = nullptr;
    TGraficCollection *FGlobalGraphics = nullptr;
    void *FPartLayer = nullptr;
    TStrCounterColl *FPartVerses = nullptr; // the verses of that part
    int32_t FPartNumber = 0;
    TPageLineObject *FCurrentLine = nullptr;
    int32_t FTrackIndex = 0;
    TBarStructObject *FBarFlags = nullptr;
    TBarInfoObject *FBarInfo = nullptr;
    TPageLineTrackObject *FLineTrack = nullptr;
    TBarNoteObject *FVoice = nullptr;
    TBarNoteObject *FVoiceExtra = nullptr;
    double FScale = 1.0;
    bool FSmallStaff = false;
    double FZoom = 1.0;
    int32_t FLastLayoutBar = 0;
    int32_t FLastBar = 0;
    std::array<TStaffAccidentals, MaxEngineStaves> FKeyAccidentals{};
    std::array<TStaffAccidentals, MaxEngineStaves> FAccidentals{};
    // What the staves of the bar being measured strike, and how they wrote
    // each black key: one spelling per pitch and moment on the system.
    std::shared_ptr<TSpellingAgreement> FAgreement;
    int32_t FPageHeight = 0, FPageWidth = 0;
    int32_t FFirstBar = 1;
    int32_t FFirstPartBar = 0;
    int32_t FPartFirstBar = 0;
    bool FProportional = false;
    int32_t FLineWidth = 0;
    uint8_t FViewMode = vkPage;
    uint32_t FColorSymbols = 0, FColorNotes = 0, FColorLines = 0, FColorText = 0, FColorLyrics = 0;
    uint8_t FSwing = 0;
    uint8_t FNoteMin = 2;
    uint8_t FNoteBest = 1;
    bool FUpbeat = false;
    bool FFinalBar = false;
    int32_t FHeaderWidth = 0;
    double FHeaderScale = 2.0;
    TQOR_Canvas *FReferenceCanvas = nullptr;
    std::unique_ptr<TTABList> FTabRanges = std::make_unique<TTABList>();
    uint8_t FBarInLine = 0;
    int32_t FXOffset = 0;
    // State of the bar being measured: the first bar of the measuring call,
    // and whether the bar shows a key signature.
    bool FFirstMeasuredBar = false;
    bool FBarShowsKey = false;
    std::array<TLineCache, LineCacheStaves> FLineCaches{};
    int32_t FLayoutIndex = 0;
    TScoreData *FScoreData = nullptr;

    // Engine-owned records a paint pass fills instead of program-wide ones.
    TGlyphContext FGlyphContext;
    TLineWidths FLineWidths;
    TLastStaffSpacing FLastStaffSpacing;

    // The voice class of the single voice of an upper staff.
    static constexpr int SingleUpperVoice = 9;

private:
    struct TSongBarFacts {
        int32_t SongBar = 0;
        int32_t StartTick = 0;
        int32_t Length = 0;
        int32_t Grouping = 0;
        uint16_t MeterWord = 0;
        uint8_t Key = 0;
    };
    TLineVoices &VoicesOf(TPageLineObject &line);
    TPrintSectionData *MainSection() const;
    int32_t LayoutWidthInUnits() const;
    TSongBarFacts SongBarFacts(int32_t songBar) const;
    int32_t SongBarOfLayoutBar(int32_t layoutBar) const;
    void BuildLineStaves(TLineVoices &voices, const TPageLineObject &line, int stripTrack);
    void AddVoiceObjects(TLineVoices &voices, const TSongBarFacts &bar, int stripTrack);
    TBarInfoObject *AddBarRecord(TPageLineObject &line, TLineVoices &voices, int32_t layoutBar, int32_t lineFirstBar,
                                 int stripTrack);
    void JustifyByViewKind(TPageLineObject &line, bool automatic);
    void FinishLineRange(TPageLineObject &line);

    void ApplySymbols(const TGraficCollection &symbols, int32_t offset, TBarInfoObject &bar);
    int32_t MeasureText(TQOR_Canvas &canvas, const std::string &text) const;
    void SetTextFont(TQOR_Canvas &canvas, const std::string &name, int32_t size, uint8_t style, uint32_t colour) const;
    void MeasureStaffVoices(TLineStaff &staff, int barIndex, int32_t layoutBar, TBarInfoObject &bar,
                            const TLineBarFacts &facts, uint8_t barKey);
    // The voices of each staff part against each other: shared heads, and
    // room after the first voice's linked heads.
    void ArrangeStaffVoices(TLineStaff &staff, int barIndex, TBarInfoObject &bar);
    TPart *PartOfBar(const TPrintTrackObject &track, int32_t tick) const;
    // What the staves strike in the bar, for the spelling of each staff.
    void GatherBarSonority(const TLineVoices &voices, const TBarInfoObject &bar);
    // Fills one voice's bar-note object and rhythm flags from the staff's
    // notes; barKey is the bar's key as the staff writes it.
    void AnalyseVoice(TLineStaff &staff, TVoiceSlot &slot, int barIndex, int32_t layoutBar, const TLineBarFacts &facts,
                      int voiceClass, bool voiceFilter, bool lowerStaff, uint8_t barKey);
    // The returned bar's analysis of the slot, moved into the line's first
    // bar when it was made from what the fresh analysis would read.
    bool TakeReturnedVoice(TLineStaff &staff, TVoiceSlot &slot, const TVoiceInput &in);
    // Takes the analysed voices of the line's last bar, about to be given
    // back, for the next line.
    void KeepReturnedBar(TLineVoices &voices, const TBarInfoObject &bar);
    void ForgetSongWalk();

    // Page painting.
    struct TPaintStaff;
    struct TPaintPass {
        int32_t XOffset = 0;
        int32_t RightLimit = 0;
        bool FirstLineOfPage = false;
        bool Print = false, Metafile = false;
        bool ChordFont = true, GermanNames = false;
        int StaffNumber = 0;
    };
    std::vector<TPaintStaff> PaintStaves(const TPageLineObject &line, const TLineInfoObject *lineInfo,
                                         int32_t yOffset) const;
    void ComputeStaffRect(TPaintStaff &p) const;
    void PaintStaff(TQOR_Canvas &canvas, TPageLineObject &line, const std::vector<TPaintStaff> &staves,
                    const TPaintPass &pass, TColor entryColour);
    void PaintBracket(TQOR_Canvas &canvas, const TPageLineObject &line, const TPaintStaff &p, const TPaintPass &pass);
    void PaintOpeningLine(TQOR_Canvas &canvas, const TPageLineObject &line, const std::vector<TPaintStaff> &staves,
                          const TPaintPass &pass);
    void PaintStaffBars(TQOR_Canvas &canvas, TPageLineObject &line, const std::vector<TPaintStaff> &staves,
                        const TPaintPass &pass);
    void PaintHeaderOfBar(TQOR_Canvas &canvas, const TPageLineObject &line, const TPaintStaff &p,
                          const TPaintPass &pass, const TBarInfoObject &bar, const TLineBarFacts &facts,
                          bool lineFirst);
    static bool NumberRuleShows(uint8_t numTyp, int barIndexInLine);
    // The string count of a tablature staff, 1..8.
    static int TabLines(const TPrintTrackObject &track);
    static bool IsKeylessPaintKind(uint8_t kind);
    bool LineHasNoteStaff(const TPageLineObject &line) const;
    uint16_t NextBarMeter(const TLineBarFacts &facts) const;
    uint8_t NextBarKey(const TLineBarFacts &facts) const;
    void SelectPartOfBar(const TPrintTrackObject &pt, int32_t barStart, TBarPassInput &in);
    bool BarRepeatsEarlierBar(int32_t barStart, int32_t barEnd);
    // Within a song walk the list's repeat symbols by tick; null outside.
    const TRepeatSymbolIndex *RepeatIndex(const TGraficCollection *list);
    void PaintMidiMarks(TSVG_Canvas &canvas, TBarInfoObject &bar, const TPrintTrackObject &pt, int32_t barStart,
                        int32_t barEnd);
    void PaintTabLines(TQOR_Canvas &canvas, const TPaintStaff &p, int32_t fromX, int32_t toX);
    // The voices of one bar of one staff (both parts of a grand staff),
    // placed from the line's x on the surface.
    void PaintBarVoices(TQOR_Canvas &canvas, const TPaintStaff &p, int barIndex, int32_t lineX,
                        const TBarInfoObject &bar);
    // At a line's first bar: the slurs carried in from the previous line
    // restart at the line's start, an open pull bar restarts there too.
    void StartStaffLine(const TPaintStaff &p, int32_t lineX, TBarInfoObject &bar);
    // After a line's last bar: the slurs still open run to its end.
    void FinishStaffLine(TQOR_Canvas &canvas, const TPaintStaff &p, int32_t lineX, const TBarInfoObject &bar);
    static bool VoiceHasOnlyRests(const TBarNoteObject *voice);

    // Beam and tuplet groups.
    struct TGroupEntry;
    std::vector<TGroupEntry> GatherGroup(int32_t endTick, int valueLimit) const;
    int32_t BeamGroupEnd(const TVoiceItemArgs &a) const;
    void CollectGroupEntry(const TVoiceItemArgs &a, TGroupEntry &e, NoteGroupRecord &record, int p);
    void DrawGroupLedgerLines(TQOR_Canvas &canvas, const TVoiceItemArgs &a, const TGroupEntry &e, double g);
    // The bracket over the entries first to last of the record, counted
    // as drawn in the layout report when it was.
    void DrawGroupBracket(TQOR_Canvas &canvas, const TVoiceItemArgs &a, const NoteGroupRecord &record, int first,
                          int last, bool flip, double g, bool bracket);
    void DrawGroupEntries(TQOR_Canvas &canvas, TVoiceItemArgs &a, std::vector<TGroupEntry> &entries,
                          const NoteGroupRecord &record, double g, bool withStems, bool inBeam);
    // Whether the rest of the current voice is drawn, and its offset: a
    // rest that the other voice of the part repeats is drawn once, centred.
    bool CompareVoiceRests(int role, int32_t voiceOffset, int32_t &verticalOffset) const;

    void DrawHeaderClefs(TQOR_Canvas &canvas, const TStaffHeaderInput &in, int c, int c1, int c2, int32_t y0,
                         int32_t lead, int32_t t, double g);
    void DrawTrackName(TQOR_Canvas &canvas, const TStaffHeaderInput &in, int c, int32_t y0, int32_t t);
    void FillBarPassState(const TBarPassInput &in);
    void PaintRangeMarkers(TQOR_Canvas &canvas, const TBarPassInput &in);
    // The right end of the number drawn (frame included); none when the
    // bar shows no number.
    std::optional<int32_t> PaintBarNumber(TQOR_Canvas &canvas, const TBarPassInput &in);
    // How far a bar's number stands above its staff's top line, units.
    int32_t BarNumberLift(const TBarPassInput &in) const;
    void PaintStaffLines(TQOR_Canvas &canvas, const TBarPassInput &in);
    // numberEnd: the right end of the bar's number, drawn centred over the
    // bar's x, where the label would begin.
    void PaintPartLabel(TQOR_Canvas &canvas, const TBarPassInput &in, const std::string &label,
                        std::optional<int32_t> numberEnd);
    void ClosingLine(TQOR_Canvas &canvas, const TBarPassInput &in, int32_t x);
    void PaintPlainClosing(TQOR_Canvas &canvas, const TBarPassInput &in);
    void PaintPieceEnd(TQOR_Canvas &canvas, const TBarPassInput &in);
    void PaintLineEnd(TQOR_Canvas &canvas, const TBarPassInput &in);
    std::string BarMarkerText(int32_t from, int32_t to) const;

    // Symbol and text routines of the bar pass.
    struct TTextRow;
    bool InPassBar(int64_t tick) const;
    int32_t PassTickX(int32_t tick);
    uint16_t PassMeter() const;
    TColor SymbolColourOf(const TGraficCharCounter &symbol) const;
    void PaintCarriedRepeatHalves(TQOR_Canvas &canvas, const TGraficCollection &list, int32_t offset);
    void PaintListSymbol(TQOR_Canvas &canvas, TGraficCharCounter &symbol, int32_t tick);
    void PaintBarLineSymbol(TQOR_Canvas &canvas, const TGraficCharCounter &symbol, TColor colour);
    void DrawSlashRow(TQOR_Canvas &canvas, const TGraficCharCounter &slash, int32_t y, int32_t dx);
    void PaintVerseText(TQOR_Canvas &canvas, const TStrCounterColl &verses, int index, std::string text, int32_t x,
                        int32_t y, TColor colour, bool rawMarks);
    void DrawTrillLine(TQOR_Canvas &canvas, int32_t s, int32_t y, int32_t endX, double glyphScale, TColor colour);
    void DrawSlide(TQOR_Canvas &canvas, int code, int32_t s, int32_t y1, int32_t endX, int32_t y2, double glyphScale);
    void DrawVibratoAlong(TQOR_Canvas &canvas, int32_t s, int32_t y1, int32_t endX, int32_t y2, TColor colour);
    void DrawRowEvent(TTextRow &row, int index);
    void DrawChordRowText(TTextRow &row, int index, const QString &text, int32_t x, int32_t dx, int32_t y,
                          bool chordName);
    int32_t LineRightX() const;
    int32_t NextRowTextX(const TTextRow &row, int index) const;
    // Whether a text of the chord row is a chord name as the row draws it;
    // the others (a title, a program's note) reserve no room in their bar.
    static bool ChordRowNamesAChord(const TStrCounter &text, bool german);
    void UseChordFont(TTextRow &row, bool bracketed, TColor colour);
    // Texts of the chord row that are no chord names.
    void UsePlainRowFont(TTextRow &row, bool bracketed, TColor colour);
    void DrawChordDiagram(TTextRow &row, const TStrCounter &e, const std::string &name, uint8_t kind, int32_t x,
                          int32_t y, TColor colour);
    void DrawBandCheck(TQOR_Canvas &canvas, int32_t tick, int32_t x, int32_t y);
    int32_t UseLyricFont(TTextRow &row, bool bracketed, TColor colour, int32_t x, bool &hyphens);
    void DrawSyllable(TTextRow &row, int index, const std::string &text, bool raised, int32_t x, int32_t dx, int32_t y,
                      TColor colour, bool hyphens);
    void DrawJoiningHyphen(TTextRow &row, int index, TQOR_Canvas &measure, int32_t left, int32_t yH, int hyphen,
                           int stroke, TColor colour);
    TQOR_Canvas &MeasuringCanvas(TTextRow &row);

    TScoreBaseView *FView = nullptr;
    // The chord row's last text in a staff's line: its right end.
    struct TChordRowEnd {
        const TPageLineObject *Line = nullptr;
        const TPrintTrackObject *Track = nullptr;
        int BarIndex = -1;
        int32_t Right = 0;
    } FChordRow;
    TConfigFile *FSettings = nullptr;
    TBandChordBeats FBandChordBeats;
    std::unordered_map<const TPageLineObject *, std::unique_ptr<TLineVoices>> FLines;
    int FSongWalks = 0;
    std::unordered_map<const TMidiCounterColl *, TSoundingCursor> FSoundingCursors;
    std::unordered_map<const TGraficCollection *, TRepeatSymbolIndex> FRepeatIndexes;
    // Within a walk: the bar the last laid-out line gave back, and while a
    // line is laid out the one the line before gave back.
    TReturnedBar FReturnedBar;
    TReturnedBar FReusableBar;
    int FReturnedVoicesTaken = 0;
};
