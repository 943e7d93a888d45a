#pragma once
// One score layout of a song: which song bars it shows, how the page is set
// up, how notes are laid out (the main print section) and the result of the
// last page layout.  Lengths are layout units (1/600 inch).

#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintSectionData.h"
#include "song/TGraficCollection.h"
#include "song/TStrCounterColl.h"
#include "song/TTrackHeader.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TConfigFile;
class TMetaStrCounterColl;
class TMidiMsg;
class TNoteItem;
struct TPrintInfos;

// The song's track slots, track number n at index n - 1.
using TSongTrackSlots = std::array<std::unique_ptr<TTrackHeader>, TrackSlotCount>;

enum TScoreType : uint8_t { stFixedStrip = 1, stSongLayout = 5 };

enum TPageHitCode : int {
    phNothing = 0,
    phTopMargin = 1,
    phHeader = 2,
    phBelowLines = 3,
    phLineHeader = 4,
    phFreeDrawing = 5,
};

class TScoreData {
public:
    TScoreData() = default;
    // A new layout from the program settings and the print-info record.
    static std::unique_ptr<TScoreData> CreateDefault(uint8_t scoreType, const TPrintInfos &printInfos,
                                                     TConfigFile &store);
    static std::unique_ptr<TScoreData> CreateCopy(const TScoreData &source);

    // The binary form the reader's file format holds: the current form for
    // formats 4 and 5, the old one for any other.  The old form derives what
    // it lacks from the settings store: the one given, else the program's
    // settings when open, else the settings' defaults.
    static std::unique_ptr<TScoreData> CreateFromReader(TReader &reader, TConfigFile *store = nullptr);
    // The old binary form of formats 1 to 3 (lengths in 1/300 inch).
    static std::unique_ptr<TScoreData> CreateFromReaderOld(TReader &reader, TConfigFile &store);
    void WriteToStream(TWriter &writer) const;
    // Geometry defaults before a text read.
    void ResetForTextRead();
    // From the current line up to the one holding the closing text.
    void ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag);

    TPageObject *GetPage(int index) const;
    TPageObject *AddPage(int32_t firstBar, int32_t lastBar, int32_t startTick, int32_t endTick);
    int32_t PageSystemsTop() const;
    // The usable height of the page made current.
    int32_t SetCurrentPage(int index, int32_t pageSize);
    // Creates the line infos up to the line on demand; nullptr when the
    // page is not one of this layout.
    TLineInfoObject *GetLineInfo(const TPageObject *page, int lineIndex);
    void TrimLineInfos();

    int PrintTrackNrAt(int index) const;
    int PrintTrackIndex(int trackNr) const;
    std::string PrintTrackName(int index) const;
    void SetNoteSizeByTrackCount();

    // Lines of the page layout (TScoreDataLines.cpp).
    void ApplyLineInfosToPage(double zoom);
    // The last bar of the line laid out before line; nullptr when none.
    TBarInfoObject *PreviousLineLastBar(const TPageLineObject *line) const;
    // Hands the slurs still open at the end of the previous line to line.
    void CarryOpenSlurs(const TPageObject *page, TPageLineObject *line);
    // The running staff state of the same staff on the previous line.
    void CopyStaffStateFromPreviousLine(const TPageLineObject *line, TPageLineTrackObject &staff) const;
    // barInfo is left as it is when no page holds the tick.
    void FindBarInfoAtTick(int32_t tick, TBarInfoObject *&barInfo) const;
    // drawn gives the bars the view drew a staff with (the staff's own
    // voices without it).
    TNoteItem *FindDrawnObjectAtTick(int trackNr, int staffIndex, const TMidiMsg &event, int32_t tick,
                                     int32_t noteTick, const TDrawnVoicesOf &drawn = {}) const;
    TNoteItem *FindDrawnObjectAndTrackAtTick(int trackNr, int staffIndex, const TMidiMsg &event, int32_t tick,
                                             int32_t noteTick, TPrintTrackObject *&printTrack,
                                             const TDrawnVoicesOf &drawn = {}) const;

    int FindPageOfTick(int32_t tick) const;
    int HitTestPage(int32_t x, int32_t y, int &staffIndex) const;

    // "$TS:" and the track numbers of the print tracks, each with ",".
    std::string LayoutTrackListText() const;
    // "$VS:" and the 17 note options, each one character and ",".
    std::string LayoutOptionsText() const;
    // Applies a "$VS:" text longer than 31 characters after its prefix;
    // false when it is too short to apply.
    bool ApplyLayoutOptionsText(std::string_view text);

    // Keeping the layout in step with its song.  With syncTracks the print
    // tracks follow the tracks shown in the score and lose unused ones; the
    // bar fields always end where the song's shown tracks end.  True when
    // anything changed.
    bool SyncWithSong(TSongTrackSlots &tracks, bool syncTracks);
    // Every staff takes its track's staff type and split key: the track is
    // where they are chosen (track dialog, instrument, their undo).
    void TakeStaffTypesFromTracks(TSongTrackSlots &tracks);
    // After a change of the song's resolution.
    void ScaleTicks(double factor);
    // The "$TS:" and "$VS:" texts at the front of the song's meta texts.
    void WriteLayoutMetaTexts(TMetaStrCounterColl &metaTexts) const;
    // Applies a "$VS:" text found at tick 0; true when no "$TS:" text was
    // found, else trackList is the text after "$TS:".
    bool ReadLayoutMetaTexts(const TMetaStrCounterColl &metaTexts, std::string &trackList);

    uint8_t ScoreType = stSongLayout;
    std::unique_ptr<TPrintSectionData> PrintSection;
    std::unique_ptr<TPageList> PageList = std::make_unique<TPageList>();
    std::unique_ptr<TFieldCollection> FieldList = std::make_unique<TFieldCollection>();
    std::unique_ptr<TGraficCollection> GlobalGraficList;
    std::unique_ptr<TLineInfoList> LineList = std::make_unique<TLineInfoList>();
    TPageObject *CurrentPage = nullptr;
    int32_t CurrentPageIndex = -1;
    int32_t LinesPerPage = 1;
    int32_t LineHeight = 0;
    std::unique_ptr<TStrCounterColl> ScoreTexts;
    int32_t Zoom = 2;
    int32_t ViewPos1 = 0, ViewPos2 = 0;
    // The user was told that a system is higher than the page: once per
    // layout while the song is open, however often its view is built again.
    // Not stored.
    bool ShrinkTold = false;
    int32_t PT = 2;
    uint8_t Layout = 1;
    int32_t PWith = 4960, PHeight = 7016;
    int32_t Spare1 = 0;
    bool Portrait = true;
    int32_t TM = 0, BM = 0, LM = 0, RM = 0;
    int32_t Spare2 = 0;

private:
    static std::unique_ptr<TScoreData> ReadCurrentForm(TReader &reader);
    int32_t HeaderHeightOfPage(int pageIndex) const;
    int32_t LinesBefore(int pageIndex) const;
};
