/*
 * Fills a score section's texts, fonts, spacing and notation switches, either with fixed values
 * (SetDefaults) or from the settings store (SeedFromSettings), and works out how much room the
 * first page's header takes. InsertTempoValue is meant for header texts that are already filled
 * in, as it searches them. Line widths exist twice: in each section and in one program-wide
 * record, which LoadLineWidths fills from the settings and ApplyLineWidths from a section.
 */
#include "scorelayout/TPrintSectionData.h"

#include "base/CheckedMath.h"
#include "base/FontSettings.h"
#include "base/ProgramFolders.h"
#include "base/ScoreTextDefaults.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"

#include <string>
#include <utility>

namespace {

// The section's own fallback font; the user's default text font (the
// program-wide name) is left alone.
constexpr const char *SectionDefaultFont = "Arial";

TSectionFont SeedFont(TConfigFile &store, int32_t blockId)
{
    const TFontBlock b = ConfigGetFontBlock(store, blockId);
    return {b.Family, b.Style, b.Size};
}

// Keeps 0, 2 and 3; anything else, such as 7 or -1, becomes 1.
uint8_t SeedNotSpace(int32_t v) { return v == 0 || v == 2 || v == 3 ? uint8_t(v) : uint8_t(1); }

// Keeps 0 to 2; a negative or larger number becomes 3.
uint8_t SeedNumTyp(int32_t v) { return v >= 0 && v <= 2 ? uint8_t(v) : uint8_t(3); }

// The stored choice and the field count differently: 1 becomes 2, and every other number becomes
// 3.
uint8_t SeedNoteMin(int32_t v) { return v == 1 ? 2 : 3; }

// Shifts 2, 3 and 4 down by one to 1, 2 and 3; the rest, 1 included, end as 0.
uint8_t SeedNoteBest(int32_t v)
{
    switch (v) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return 0;
    }
}

} // namespace

TPrintSectionData::TPrintSectionData(std::string name) { Name = std::move(name); }

std::unique_ptr<TPrintSectionData> TPrintSectionData::CreateCopy(const TPrintSectionData &src)
{
    auto c = std::make_unique<TPrintSectionData>(src.Name);
    // The cast selects the base's assignment, which copies all of TPrintSectionFields at once, so
    // a field added there needs no line here. The track list is left out of it and cloned below,
    // giving each section its own tracks.
    static_cast<TPrintSectionFields &>(*c) = src;
    if (src.PrintTrackList)
        c->PrintTrackList = TPrintTrackList::CreateCopy(*src.PrintTrackList);
    return c;
}

// Leaves PrintTrackList alone, unlike SeedFromSettings, which replaces it.
void TPrintSectionData::SetDefaults()
{
    const std::string font = SectionDefaultFont;
    Name = "Main";
    PartNr = 0;
    Ti1.clear();
    Ti2.clear();
    Ti3.clear();
    TiNext.clear();
    TeL1.clear();
    TeL2 = "Tempo:";
    TeR1 = "Words and Music by";
    TeR2.clear();
    TitelAllign = 1;
    xFirstS = xNextPageS = 0;
    FirstHH = 591;
    NextHH = 236;
    FoodHigh = 236;
    Fooder = "Printed by Melvado";
    PageString = "Seite";
    SpaceTop = 212;
    SpaceBottom = 188;
    NotSize = 2.0;
    NotSpace = 1;
    yToNextSys = 100;
    FreeLDiv = false;
    BarsPLine = 4;
    NumTyp = 1;
    NumFrame = false;
    MFonts = font;
    MFontStyle = 0;
    TitleFont = {font, 0, 168};
    ChordFont = {"DA5d Odizav", 0, 42};
    KaraokeFont = {font, 0, 30};
    CommentFont = {font, 0, 72};
    BarNumberFont = {font, 0, 28};
    PartFont = {font, 0, 36};
    TrackNameFont = {font, 0, 36};
    SLFactor = 50;
    LyricsFont = {font, 0, 30};
    // Each entry pairs a font (name, style, size) with a factor, here 50 like SLFactor above;
    // SeedFromSettings gives these entries 100 instead.
    for (auto &f : ExtraLyricsFonts)
        f = {{font, 0, 30}, 50};
    FreeTrackTextFont = {font, 0, 30};
    FreeTextFont = {font, 0, 30};
    FingerFont = {"Times New Roman", 0, 24};
    HarmFont = {"ZI6 Rudirirur", 0, 30};
    AccordionFont = {"ZE6 Ordel", 0, 30};
    TabFont = {font, 0, 24};
    TeL1QORF = TeL2QORF = PageNumOn = SwingOn = false;
    SwingTyp = 0;
    NoteMin = 2;
    NoteBest = 1;
    Auft = false;
    Aufte = 2;
    Auftn = 0;
    Schluss = false;
    Schlusse = 2;
    Schlussn = 0;
    Schlussl = TFirstPage = TNextPage = TAllways = FirstEmpty = false;
    EndRound = EndAllays = StartOpen = GroupAllways = false;
    NEasy = NEasy_Half = NEasy_P4B = NEasy_P4O = NEasy_4M = NEasy_8M = false;
    NGroup = NGroup_2B = NBInBeam = NBInMid = NBInStart = NSplit3 = NDouble = false;
    AllaBreve = false;
    AllaBreveKind = 8;
    LineW = 1.5;
    NeckLW = 2.0;
    BarLW = 3.0;
    BeamH = 10.0;
    PressH = 7.0;
    HarmCBDistance = 0;
}

void TPrintSectionData::SeedFromSettings(TConfigFile &store, int32_t firstHeaderHeight, double noteScale)
{
    using namespace Setting;
    Name = "Main";
    PartNr = 0;
    Ti1 = "Noname";
    Ti2.clear();
    Ti3.clear();
    TiNext.clear();
    TeL1 = GetSetting(store, HeaderLeft1);
    TeL2 = GetSetting(store, HeaderLeft2);
    TeR1 = HeaderRightText(store);
    TeR2 = GetSetting(store, HeaderRight2);
    TitelAllign = uint8_t(GetSetting(store, TitleAlign));
    xFirstS = xNextPageS = 0;
    // The header height and the note scale come from the caller, not from the store; the header
    // height of later pages is a setting.
    FirstHH = firstHeaderHeight;
    NextHH = GetSetting(store, PageNextHeader);
    FoodHigh = GetSetting(store, PageFooter);
    Fooder = FooterLineText(store);
    PageString = PageWordText(store);
    SpaceTop = GetSetting(store, HeaderSpaceTop);
    SpaceBottom = GetSetting(store, HeaderSpaceBottom);
    NotSize = noteScale;
    // The Seed helpers map any stored number to one the field may hold, so an out-of-range setting
    // ends as a fallback value.
    NotSpace = SeedNotSpace(GetSetting(store, NoteSpacingMode));
    yToNextSys = GetSetting(store, PageSystemDist);
    FreeLDiv = GetSetting(store, FreeLineDivision);
    BarsPLine = GetSetting(store, BarsPerLine);
    NumTyp = SeedNumTyp(GetSetting(store, BarNumberKind));
    NumFrame = GetSetting(store, BarNumberFrame);
    MFonts = DefaultTextFontName;
    MFontStyle = 0;
    TitleFont = SeedFont(store, 3010);
    ChordFont = SeedFont(store, 3040);
    KaraokeFont = SeedFont(store, 3050);
    CommentFont = SeedFont(store, 3020);
    BarNumberFont = SeedFont(store, 3060);
    PartFont = SeedFont(store, 3120);
    TrackNameFont = SeedFont(store, 3030);
    SLFactor = GetSetting(store, LyricsLineFactor);
    LyricsFont = SeedFont(store, 3110);
    // The extra lyrics fonts have no font block of their own here; they take the program-wide text
    // font with fixed style and size.
    for (auto &f : ExtraLyricsFonts)
        f = {{DefaultTextFontName, 0, 30}, 100};
    FreeTrackTextFont = SeedFont(store, 3070);
    FreeTextFont = SeedFont(store, 3080);
    FingerFont = SeedFont(store, 3130);
    HarmFont = SeedFont(store, 3160);
    AccordionFont = SeedFont(store, 3140);
    TabFont = SeedFont(store, 3150);
    TeL1QORF = GetSetting(store, HeaderLeft1MusicFont);
    TeL2QORF = GetSetting(store, HeaderLeft2MusicFont);
    PageNumOn = GetSetting(store, PageNumber);
    SwingOn = GetSetting(store, SwingNotation);
    SwingTyp = 0;
    NoteMin = SeedNoteMin(GetSetting(store, NoteMinValue));
    NoteBest = SeedNoteBest(GetSetting(store, NoteBestValue));
    Auft = false;
    Aufte = 2;
    Auftn = 0;
    Schluss = false;
    Schlusse = 2;
    Schlussn = 0;
    Schlussl = GetSetting(store, FillLastLine);
    TFirstPage = GetSetting(store, StaffNamesFirstPage);
    TNextPage = GetSetting(store, StaffNamesNextPages);
    TAllways = GetSetting(store, StaffNamesEveryLine);
    FirstEmpty = false;
    EndRound = GetSetting(store, SystemEndRound);
    EndAllays = GetSetting(store, SystemEndAlways);
    StartOpen = GetSetting(store, SystemStartOpen);
    GroupAllways = GetSetting(store, SystemGroupAlways);
    NEasy = GetSetting(store, EasyNotation);
    NEasy_Half = GetSetting(store, EasyHalf);
    NEasy_P4B = GetSetting(store, EasyDottedOnBeat);
    NEasy_P4O = GetSetting(store, EasyDottedOffBeat);
    NEasy_4M = GetSetting(store, EasyQuarterMid);
    NEasy_8M = GetSetting(store, EasyEighthMid);
    NGroup = GetSetting(store, BeamGrouping);
    NGroup_2B = GetSetting(store, BeamGroupingTwoBeats);
    NBInBeam = GetSetting(store, RestsInBeams);
    NBInMid = GetSetting(store, RestsInBeamMiddle);
    NBInStart = GetSetting(store, RestsInBeamStart);
    NSplit3 = GetSetting(store, SplitTripletRests);
    NDouble = GetSetting(store, DoubleDots);
    AllaBreve = false;
    AllaBreveKind = 8;
    LineW = GetSetting(store, StaffLineWidth);
    NeckLW = GetSetting(store, StemLineWidth);
    BarLW = GetSetting(store, BarLineWidth);
    BeamH = GetSetting(store, BeamHeight);
    PressH = GetSetting(store, PressBarHeight);
    HarmCBDistance = 0;
    // Any earlier list is destroyed here with its tracks, so pointers into it must not be used
    // after seeding.
    PrintTrackList = std::make_unique<TPrintTrackList>();
}

int32_t TPrintSectionData::FirstHeaderRoom() const
{
    using namespace FirstPageHeader;
    // A font's descent, as a part of its height.
    constexpr int32_t DescentDivisor = 4;
    const int32_t k = CommentFont.Size;
    int32_t bottom = 0;
    // Subtitles decide the height when there are any, and the title counts only without them. A
    // third line alone still takes the third row's factor, as its place does not depend on the
    // second. With SpaceTop 212 and a title font of size 168, a lone title reaches 212 + 42 = 254.
    if (!Ti2.empty() || !Ti3.empty()) {
        const double row = Ti3.empty() ? SecondRowFactor : ThirdRowFactor;
        bottom = SpaceTop + SubtitleDrop + RoundHalfEven(k * row) + k / DescentDivisor;
    } else if (!Ti1.empty()) {
        bottom = SpaceTop + TitleFont.Size / DescentDivisor;
    }
    const bool sideTexts = !TeL1.empty() || !TeL2.empty() || !TeR1.empty() || !TeR2.empty();
    // Side texts add one comment-font height and the space below. With the fixed defaults that is
    // 72 + 188 = 260, less SideTextsDrop. Without any texts the result is 0.
    if (sideTexts)
        bottom += k + SpaceBottom - SideTextsDrop;
    return bottom;
}

void TPrintSectionData::InsertTempoValue(int32_t tempo)
{
    constexpr std::string_view Placeholder = "120";
    // The left texts are searched in order and only the first 120 found is replaced: with tempo
    // 96, "= 120" becomes "= 96". That text then no longer matches, so a later call with another
    // tempo does not update it.
    for (std::string *text : {&TeL1, &TeL2}) {
        const std::size_t at = text->find(Placeholder);
        if (at != std::string::npos) {
            text->replace(at, Placeholder.size(), std::to_string(tempo));
            return;
        }
    }
    // The untouched default label would print without a value: it takes the
    // tempo after it.
    const std::string_view label = Setting::HeaderLeft2.Default;
    // Reached only when neither text holds the placeholder. The comparison is exact, so a label
    // the user has edited is left as it is.
    for (std::string *text : {&TeL1, &TeL2})
        if (*text == label) {
            *text += " " + std::to_string(tempo);
            return;
        }
}

TLineWidths &LineWidths()
{
    // One record for the whole program, built on the first call; the reference lets callers change
    // it in place.
    static TLineWidths widths;
    return widths;
}

void LoadLineWidths(TConfigFile &store)
{
    constexpr double MinBeamHeight = 3.0;
    TLineWidths &w = LineWidths();
    w.LineW = GetSetting(store, Setting::StaffLineWidth);
    w.NeckLW = GetSetting(store, Setting::StemLineWidth);
    w.BarLW = GetSetting(store, Setting::BarLineWidth);
    w.BeamH = GetSetting(store, Setting::BeamHeight);
    // Lower settings are raised to the minimum: 2.0 becomes 3.0, while 10.0 stays.
    if (w.BeamH < MinBeamHeight)
        w.BeamH = MinBeamHeight;
    w.PressH = GetSetting(store, Setting::PressBarHeight);
}

void ApplyLineWidths(const TPrintSectionData &section, const TConfigFile *store)
{
    // The store is never read here; a null pointer just means the program-wide widths stay as they
    // are.
    if (!store)
        return;
    // The values are matched by position, so their order must follow that of TLineWidths.
    LineWidths() = {section.LineW, section.NeckLW, section.BarLW, section.BeamH, section.PressH};
}
