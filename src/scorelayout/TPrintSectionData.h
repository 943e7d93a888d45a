#pragma once
// What a score layout says about how its pages look and how notes become
// notation: titles and header texts, fonts, the note-layout rules the bar
// analysis obeys, line widths, and the staves (print tracks).

#include "base/QorStream.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TextForm.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TConfigFile;

// Where the first page's header texts stand, in print units below the top
// margin: the title's baseline at SpaceTop, the subtitles a drop below it
// in rows of the comment font's height times the factors, the side texts
// (left and right) above the header's bottom edge.
namespace FirstPageHeader {
constexpr int32_t SubtitleDrop = 20;
constexpr double SecondRowFactor = 1.4;
constexpr double ThirdRowFactor = 2.8;
constexpr int32_t SideTextsDrop = 60;
} // namespace FirstPageHeader

struct TSectionFont {
    std::string Name;
    uint8_t Style = 0; // bold 1, italic 2, underline 4, strike-out 8
    int32_t Size = 0;
    bool operator==(const TSectionFont &) const = default;
};

// The fonts the notation draws a staff's texts in, which marks, clicks and
// the rubber band measure with too: the verses of a part in the verse font;
// the song's karaoke row in the karaoke font at the size the text row is
// drawn with (the verse size).
inline TSectionFont DrawnVerseFont(const TSectionFont &verses) { return verses; }
inline TSectionFont DrawnKaraokeFont(const TSectionFont &karaoke, const TSectionFont &verses)
{
    return {karaoke.Name, karaoke.Style, verses.Size};
}

struct TExtraLyricsFont {
    TSectionFont Font;
    int32_t Factor = 0;
};

// The alla-breve byte of the binary form.
constexpr uint8_t AllaBreveOffByte = 8;

// The stored and copied values of a section, kept apart so a copy takes
// them in one assignment.
struct TPrintSectionFields {
    std::string Name;
    int32_t PartNr = 0;
    std::string Ti1, Ti2, Ti3, TiNext;
    std::string TeL1, TeL2, TeR1, TeR2;
    uint8_t TitelAllign = 0;
    int32_t xFirstS = 0, xNextPageS = 0;
    int32_t FirstHH = 0, NextHH = 0, FoodHigh = 0;
    std::string Fooder, PageString;
    int32_t SpaceTop = 0, SpaceBottom = 0;
    double NotSize = 0;
    uint8_t NotSpace = 0;
    int32_t yToNextSys = 0;
    bool FreeLDiv = false;
    int32_t BarsPLine = 0;
    uint8_t NumTyp = 0;
    bool NumFrame = false;
    std::string MFonts;
    uint8_t MFontStyle = 0;
    TSectionFont TitleFont, ChordFont, KaraokeFont, CommentFont, BarNumberFont, PartFont, TrackNameFont;
    int32_t SLFactor = 0;
    TSectionFont LyricsFont;
    TSectionFont FreeTrackTextFont, FreeTextFont, FingerFont, HarmFont, AccordionFont, TabFont;
    bool TeL1QORF = false, TeL2QORF = false, PageNumOn = false, SwingOn = false;
    int32_t SwingTyp = 0;
    uint8_t NoteMin = 0, NoteBest = 0;
    bool Auft = false;
    int32_t Aufte = 0, Auftn = 0;
    bool Schluss = false;
    int32_t Schlusse = 0, Schlussn = 0;
    bool Schlussl = false, TFirstPage = false, TNextPage = false, TAllways = false, FirstEmpty = false;
    bool EndRound = false, EndAllays = false, StartOpen = false, GroupAllways = false;
    bool NEasy = false, NEasy_Half = false, NEasy_P4B = false, NEasy_P4O = false, NEasy_4M = false, NEasy_8M = false;
    bool NGroup = false, NGroup_2B = false;
    bool NBInBeam = false, NBInMid = false, NBInStart = false;
    bool NSplit3 = false, NDouble = false;
    bool AllaBreve = false;
    uint8_t AllaBreveKind = 0;
    double LineW = 0, NeckLW = 0, BarLW = 0, BeamH = 0, PressH = 0;
    int32_t HarmCBDistance = 0;
};

class TPrintSectionData : public TPrintSectionFields {
public:
    explicit TPrintSectionData(std::string name = "Main");
    // Every field but ExtraLyricsFonts, and a deep copy of the staves.
    static std::unique_ptr<TPrintSectionData> CreateCopy(const TPrintSectionData &src);
    // Every field to its default; the print-track list stays as it is.
    void SetDefaults();
    // The values a new score layout takes from the program settings; the
    // first header height and the note scale come from the print-info
    // record the layout is given.
    void SeedFromSettings(TConfigFile &store, int32_t firstHeaderHeight, double noteScale);
    // "120" in the first left header text holding it becomes the tempo;
    // without one, a left text that is the bare default label "Tempo:" gets
    // the tempo after it.
    void InsertTempoValue(int32_t tempo);
    // The first-page header height that holds the titles (their lowest
    // row's descent included) with the side texts below them: the staves
    // start under it.
    int32_t FirstHeaderRoom() const;

    static std::unique_ptr<TPrintSectionData> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    // Reads the lines after the index up to the one holding the end tag;
    // the index is left on that line (or at the end of the list).
    void ReadText(const TTextLines &lines, std::size_t &index, std::string_view endTag);

    std::array<TExtraLyricsFont, 5> ExtraLyricsFonts;
    std::unique_ptr<TPrintTrackList> PrintTrackList;
};

// The program-wide line widths of the engraving.
struct TLineWidths {
    double LineW = 1.5, NeckLW = 2.0, BarLW = 3.0, BeamH = 10.0, PressH = 7.0;
};
TLineWidths &LineWidths();
// From the settings 4008-4012 (a beam height below 3 becomes 3).
void LoadLineWidths(TConfigFile &store);
// From the section, when a settings store exists.
void ApplyLineWidths(const TPrintSectionData &section, const TConfigFile *store);
