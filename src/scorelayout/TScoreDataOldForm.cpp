// The old binary form of a score layout, read from song files of formats 1
// to 3 and never written.  Those files measured in 1/300 inch, kept most of
// the print section's fields inside the layout record and grew field by
// field with the layout version; what a file lacks is filled in or derived
// from the program settings so the layout reads as a complete current one.

#include "base/CheckedMath.h"
#include "base/PrintPageMetrics.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "scorelayout/PrintFileFormat.h"
#include "scorelayout/TScoreData.h"

#include <cstdint>
#include <utility>

using namespace printformat;

namespace {

// The file formats whose layouts have the current form.
constexpr int16_t FirstCurrentFormat = 4;
constexpr int16_t LastCurrentFormat = 5;

// Layout versions from which a field group is present.
constexpr uint8_t OptionsVersion = 1;   // note options, more titles, header flags
constexpr uint8_t MainFontVersion = 2;  // main font and title size
constexpr uint8_t CurrentUnitVersion = 3; // 1/600 inch sizes, pages, paper, line infos
// The string flag from which the page word is stored.
constexpr int PageWordStringFlag = 2;

constexpr int OldTextSize = 51;
constexpr int OldFontNameSize = 101;
constexpr int PageWordSize = 30;
constexpr std::size_t PageWordSpare = 70;
constexpr std::size_t PageBlockSize = PageWordSize + PageWordSpare;

// Old units were 1/300 inch; text heights before version 3 were in points
// of a smaller scale.
constexpr int32_t OldUnitFactor = 2;
constexpr double OldTextHeightFactor = 1.5;

constexpr const char *OldMainFont = "Arial";
constexpr int32_t OldTitleHeight = 120;
constexpr int32_t OldBarNumberHeight = 30;
constexpr int32_t OldSpaceTop = 212;
constexpr int32_t OldSpaceBottom = 188;
constexpr int32_t ReadLyricsFactor = 50;
constexpr int32_t DefaultZoom = 2;
constexpr int32_t DefaultPaperType = 2;
constexpr int32_t DefaultEndBeats = 2;
constexpr uint8_t DefaultTitleAlign = 1;
constexpr uint8_t DefaultNoteMin = 2;
constexpr uint8_t DefaultNoteBest = 1;
// Chord style counts bold, italic and underline only.
constexpr uint8_t ChordStyleMask = 7;

// A length in 1/300 inch, doubled to layout units; one that does not fit
// 32 bits doubled marks a damaged record.
int32_t ReadOldLength(TReader &reader)
{
    const int64_t v = int64_t(ReadRawInt(reader)) * OldUnitFactor;
    if (v < INT32_MIN || v > INT32_MAX)
        throw EReadError("score layout length out of range");
    return int32_t(v);
}

int32_t OldTextHeightUp(int32_t v) { return RoundHalfEven(double(v) * OldTextHeightFactor); }
int32_t OldTextHeightDown(int32_t v) { return RoundHalfEven(double(v) / OldTextHeightFactor); }

// The text heights an old file stores next to the ones the section keeps.
struct TOldHeights {
    int32_t CHigh = 0, LHigh = 0, MTHigh = OldTitleHeight, KHigh = 0, TNrHigh = OldBarNumberHeight, TkNHigh = 0;
};

void ReadTitlesAndOptions(TReader &r, uint8_t version, TPrintSectionData &s)
{
    if (version < OptionsVersion) {
        s.PageNumOn = true;
        s.SwingOn = false;
        s.NoteMin = DefaultNoteMin;
        s.NoteBest = DefaultNoteBest;
        s.TitelAllign = DefaultTitleAlign;
        s.TFirstPage = true;
        return;
    }
    s.PageNumOn = ReadFlag(r);
    s.SwingOn = ReadFlag(r);
    r.ReadByte(); // unused
    s.NoteMin = r.ReadByte();
    s.NoteBest = r.ReadByte();
    for (std::string *t : {&s.Ti2, &s.Ti3, &s.TiNext})
        *t = ReadStringFieldFixed(r, OldTextSize);
    s.TitelAllign = r.ReadByte();
    for (bool *b : {&s.Auft, &s.Schlussl, &s.TFirstPage, &s.TNextPage})
        *b = ReadFlag(r);
    if (version >= CurrentUnitVersion) {
        s.TAllways = ReadFlag(r);
        s.FirstEmpty = ReadFlag(r);
    }
    s.xNextPageS = ReadRawInt(r);
}

// The page word, when the file's texts are stream texts; the block is
// skipped otherwise.  True when the page word was read.
bool ReadPageWord(TReader &r, TPrintSectionData &s)
{
    if (StringFlag(r) < PageWordStringFlag) {
        r.Skip(PageBlockSize);
        return false;
    }
    s.PageString = ReadFixedString(r, PageWordSize);
    r.Skip(PageWordSpare);
    return true;
}

void ReadPageSetup(TReader &r, uint8_t version, TScoreData &d, TOldHeights &h)
{
    TPrintSectionData &s = *d.PrintSection;
    if (version < CurrentUnitVersion) {
        h.CHigh = OldTextHeightDown(h.CHigh);
        h.LHigh = OldTextHeightDown(h.LHigh);
        h.KHigh = CheckedMul(h.LHigh, 2);
        h.TNrHigh = OldBarNumberHeight;
        h.TkNHigh = h.LHigh;
        d.PT = DefaultPaperType;
        d.Zoom = DefaultZoom;
        const TPaperSize &a4 = PaperSizes[1];
        d.PWith = d.Portrait ? a4.Width : a4.Height;
        d.PHeight = d.Portrait ? a4.Height : a4.Width;
        s.Schlusse = DefaultEndBeats;
        return;
    }
    h.KHigh = ReadRawInt(r);
    h.TNrHigh = ReadRawInt(r);
    h.TkNHigh = ReadRawInt(r);
    s.TeL1QORF = ReadFlag(r);
    s.TeL2QORF = ReadFlag(r);
    s.MFontStyle = r.ReadByte();
    for (int32_t *v : {&d.PT, &d.Zoom, &d.PWith, &d.PHeight})
        *v = r.ReadInt32();
    d.LineList = TLineInfoList::CreateFromReader(r);
    s.Schluss = ReadFlag(r);
    s.Schlusse = r.ReadInt32();
    s.Schlussn = r.ReadInt32();
}

// The fonts an old file does not hold: the text fonts take the main font,
// the others and the options that came later follow the settings as for a
// new layout.
void DeriveFontsAndOptions(TPrintSectionData &s, const TOldHeights &h, TConfigFile &store, bool pageWordRead)
{
    TPrintSectionData seeded;
    seeded.SeedFromSettings(store, 0, 0);
    const TSectionFont main{s.MFonts, s.MFontStyle, 0};
    auto mainWith = [&main](int32_t size) { return TSectionFont{main.Name, main.Style, size}; };
    s.TitleFont = mainWith(h.MTHigh);
    s.KaraokeFont = mainWith(h.LHigh);
    s.CommentFont = mainWith(h.KHigh);
    s.BarNumberFont = mainWith(h.TNrHigh);
    s.TrackNameFont = mainWith(h.TkNHigh);
    s.FreeTrackTextFont = mainWith(h.LHigh);
    s.FreeTextFont = mainWith(h.LHigh);
    s.LyricsFont = s.KaraokeFont;
    s.SLFactor = ReadLyricsFactor;
    s.ChordFont = {seeded.ChordFont.Name, uint8_t(seeded.ChordFont.Style & ChordStyleMask), h.CHigh};
    s.PartFont = seeded.PartFont;
    s.FingerFont = seeded.FingerFont;
    s.HarmFont = seeded.HarmFont;
    s.AccordionFont = seeded.AccordionFont;
    s.TabFont = seeded.TabFont;
    if (!pageWordRead)
        s.PageString = seeded.PageString;
    s.EndRound = seeded.EndRound;
    s.EndAllays = seeded.EndAllays;
    s.StartOpen = seeded.StartOpen;
    s.LineW = seeded.LineW;
    s.NeckLW = seeded.NeckLW;
    s.BarLW = seeded.BarLW;
    s.BeamH = seeded.BeamH;
    s.PressH = seeded.PressH;
    for (auto [to, from] : {std::pair{&s.NEasy, seeded.NEasy}, {&s.NEasy_Half, seeded.NEasy_Half},
                            {&s.NEasy_P4B, seeded.NEasy_P4B}, {&s.NEasy_P4O, seeded.NEasy_P4O},
                            {&s.NEasy_4M, seeded.NEasy_4M}, {&s.NEasy_8M, seeded.NEasy_8M},
                            {&s.NGroup, seeded.NGroup}, {&s.NGroup_2B, seeded.NGroup_2B},
                            {&s.NBInBeam, seeded.NBInBeam}, {&s.NBInMid, seeded.NBInMid},
                            {&s.NBInStart, seeded.NBInStart}, {&s.NSplit3, seeded.NSplit3},
                            {&s.NDouble, seeded.NDouble}})
        *to = from;
    s.HarmCBDistance = 0;
    s.SpaceTop = OldSpaceTop;
    s.SpaceBottom = OldSpaceBottom;
    s.NumFrame = false;
    s.Auft = false;
    s.Aufte = 0;
    s.Auftn = 0;
}

} // namespace

std::unique_ptr<TScoreData> TScoreData::CreateFromReader(TReader &reader, TConfigFile *store)
{
    const int16_t format = Version(reader);
    if (format >= FirstCurrentFormat && format <= LastCurrentFormat)
        return ReadCurrentForm(reader);
    if (store)
        return CreateFromReaderOld(reader, *store);
    if (ProgramSettings)
        return CreateFromReaderOld(reader, *ProgramSettings);
    TConfigFile defaults("", ProgramSettingsVersion);
    return CreateFromReaderOld(reader, defaults);
}

std::unique_ptr<TScoreData> TScoreData::CreateFromReaderOld(TReader &r, TConfigFile &store)
{
    const uint8_t version = ClassVersion(r, csScoreData);
    r.ReadWord(); // the tag
    auto d = std::make_unique<TScoreData>();
    d->PrintSection = std::make_unique<TPrintSectionData>("Main");
    TPrintSectionData &s = *d->PrintSection;
    TOldHeights h;
    d->ScoreType = r.ReadByte();
    d->Portrait = ReadFlag(r);
    for (int32_t *v : {&d->TM, &d->BM, &d->LM, &d->RM, &s.xFirstS, &s.FirstHH, &s.NextHH, &s.FoodHigh})
        *v = ReadOldLength(r);
    s.NotSize = ReadReal(r);
    if (version < CurrentUnitVersion)
        s.NotSize *= OldUnitFactor;
    s.NotSpace = r.ReadByte();
    s.yToNextSys = ReadRawInt(r);
    s.FreeLDiv = ReadFlag(r);
    s.BarsPLine = ReadRawInt(r);
    s.NumTyp = r.ReadByte();
    for (std::string *t : {&s.Ti1, &s.TeL1, &s.TeL2, &s.TeR1, &s.TeR2, &s.Fooder})
        *t = ReadStringFieldFixed(r, OldTextSize);
    h.CHigh = ReadRawInt(r);
    h.LHigh = ReadRawInt(r);
    s.PrintTrackList = TPrintTrackList::CreateFromReaderOld(r, ClassVersion(r, csPrintTrack));
    d->FieldList = TFieldCollection::CreateFromReader(r);
    d->GlobalGraficList = TGraficCollection::CreateFromReader(r);
    if (version >= CurrentUnitVersion)
        d->PageList = TPageList::CreateFromReader(r);
    else
        s.PrintTrackList->MoveGlobalSymbols(*d->GlobalGraficList);
    ReadTitlesAndOptions(r, version, s);
    s.MFonts = OldMainFont;
    if (version >= MainFontVersion) {
        s.MFonts = ReadStringFieldFixed(r, OldFontNameSize);
        h.MTHigh = ReadRawInt(r);
        if (version < CurrentUnitVersion)
            h.MTHigh = OldTextHeightUp(h.MTHigh);
    }
    const bool pageWordRead = ReadPageWord(r, s);
    ReadPageSetup(r, version, *d, h);
    DeriveFontsAndOptions(s, h, store, pageWordRead);
    d->Layout = 1;
    return d;
}
