/*
 * Binds the engine to a song and a laid-out score, and keeps the tables that measuring and
 * painting work from: key accidentals per staff, line caches and a voice record for each line.
 * BindSong comes before BindLayout, because the band sheet replaces the song's chord list with its
 * own. SetKeyAccidentals fills a staff's table, and ResetAccidentals later restores the working
 * tables from the stored key tables. Voice records are made on demand and found by the address of
 * their line.
 */
#include "engraving/TScoreBase.h"

#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/THarmonicaLayout.h"
#include "scorelayout/TScoreData.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"
#include "song/TMidiMsg.h"
#include "song/TTapeSong.h"

#include <cmath>
#include <string>

namespace {

// Key index -> signed count of sharps (positive) or flats (negative).
constexpr std::array<int8_t, 16> KeySignatureCounts{0, 7, -5, 2, -3, 4, -1, 6, -6, 1, -4, 3, -2, 5, 5, -7};
// Steps (C=0 .. B=6) in the order sharps and flats are written.
constexpr std::array<uint8_t, 7> SharpOrder{3, 0, 4, 1, 5, 2, 6};
// The sharp order read backwards: two flats are steps 6 and 2, B and E.
constexpr std::array<uint8_t, 7> FlatOrder{6, 2, 5, 1, 4, 0, 3};

// Guards the per-staff arrays: a number outside 0..56 throws before anything is written.
void CheckStaff(int staff)
{
    if (staff < 0 || staff >= MaxEngineStaves)
        throw ERangeError("staff " + std::to_string(staff) + " outside the engine's 57 staves");
}

} // namespace

TScoreBase::TScoreBase(TScoreBaseView *view) : FGlyphContext(GlyphContextFromProgram()), FView(view) {}

TScoreBase::~TScoreBase() = default;

bool TScoreBase::ChordSymbolFontOn() const
{
    // The engine's own store goes first, then the program's settings, and without either the
    // setting's default.
    TConfigFile *store = FSettings ? FSettings : ProgramSettings.get();
    return store ? GetSetting(*store, Setting::ChordSymbolFont) : Setting::ChordSymbolFont.Default;
}

bool TScoreBase::GermanChordNamesOn() const
{
    return FSettings ? GetSetting(*FSettings, Setting::ChordGermanNames) : ProgramUsesGermanChordNames();
}

std::string TScoreBase::GetViewName() const { return FView ? FView->GetViewName() : std::string("NotionsWindow"); }

void TScoreBase::RegisterHitPolygon(TNoteItem *item, int32_t x, bool flag1, bool flag2,
                                    const std::array<TPoint, 4> &points, int32_t weight, int64_t tick)
{
    if (FView)
        FView->RegisterHitPolygon(item, x, flag1, flag2, points, weight, tick);
}

void TScoreBase::BindSong(TTapeSong *song)
{
    // A null song unbinds: each list taken from the song becomes null with it.
    FSong = song;
    FMeters = song ? song->TaktArtList.get() : nullptr;
    FKeys = song ? song->TuneList.get() : nullptr;
    FChordTexts = song ? song->ChordList.get() : nullptr;
    FLyrics = song ? song->KaraokeList.get() : nullptr;
}

void TScoreBase::BindLayout(TScoreData *layout, int32_t layoutIndex, uint8_t viewMode, bool proportional)
{
    FScoreData = layout;
    FLayoutIndex = layoutIndex;
    FViewMode = viewMode;
    FProportional = proportional;
    FGlobalGraphics = layout ? layout->GlobalGraficList.get() : nullptr;
    // The records are keyed by line address, so those of the layout bound before must not be found
    // for a line of the new one.
    FLines.clear();
    if (!layout)
        return;
    // The band sheet shows the chords of its own score, not the song's.
    if (viewMode == vkBandSheet && layout->ScoreTexts)
        FChordTexts = layout->ScoreTexts.get();
    FPageWidth = layout->PWith;
    FPageHeight = layout->PHeight;
    if (const TPrintSectionData *s = layout->PrintSection.get()) {
        FSwing = s->SwingOn;
        FNoteMin = s->NoteMin;
        FNoteBest = s->NoteBest;
        FUpbeat = s->Auft;
        FFinalBar = s->Schluss;
        FLineWidths = {s->LineW, s->NeckLW, s->BarLW, s->BeamH, s->PressH};
        // The glyph context holds its own copy of these widths, so both have to be set from the
        // section.
        FGlyphContext.LineW = s->LineW;
        FGlyphContext.NeckLW = s->NeckLW;
        FGlyphContext.BarLW = s->BarLW;
        FGlyphContext.BeamH = s->BeamH;
    }
    // Counted from FScoreData, which therefore has to be set by now.
    FLastLayoutBar = CountLayoutBars();
}

TPrintSectionData *TScoreBase::MainSection() const { return FScoreData ? FScoreData->PrintSection.get() : nullptr; }

int32_t TScoreBase::CountLayoutBars() const { return FScoreData ? FScoreData->FieldList->TotalBarCount() : 0; }

void TScoreBase::SetKeyAccidentals(TStaffAccidentals &table, int staff, uint8_t key)
{
    CheckStaff(staff);
    // Start from no signs, since the loop below writes only the altered steps. A staff without a
    // key signature, or a key of 16 and above such as NoKey, keeps this empty table.
    table.fill(accNone);
    const TPrintSectionData *section = MainSection();
    const TPrintTrackObject *track =
        section && section->PrintTrackList ? section->PrintTrackList->TrackAt(staff) : nullptr;
    const bool noKeyStaff = track && (track->KeyType == KeyTypeNoteMap || track->KeyType == TabOnly ||
                                      track->KeyType == KeyTypeAccordion || track->NoSign);
    if (!noKeyStaff && key < KeySignatureCounts.size()) {
        // Key 3 has count 2, so steps 3 and 0 (F and C) get a sharp in each of the ten octaves:
        // entries 3, 10, 17 and so on, and 0, 7, 14 and so on. Count 0 runs no loop.
        const int n = KeySignatureCounts[key];
        const auto &order = n > 0 ? SharpOrder : FlatOrder;
        const uint8_t mark = n > 0 ? accSharp : accFlat;
        for (int i = 0; i < std::abs(n); ++i)
            for (int octave = 0; octave < StaffOctaves; ++octave)
                table[std::size_t(octave * StepsPerOctave + order[std::size_t(i)])] = mark;
    }
    // The working table starts equal to the key table; ResetAccidentals makes the same copy for
    // the staves of the section.
    FAccidentals[std::size_t(staff)] = table;
}

std::string TScoreBase::TransposeChordText(const std::string &text, const TAttributeList *attributes, int transposition,
                                           bool sharps, bool german, bool fontCoded) const
{
    // The interval into the 13-key table of the transposer: 0..11, with the
    // keys above the tritone one entry further on.
    constexpr int Octave = 12;
    constexpr int Tritone = 6;
    // Taking the fraction of a turn folds any transposition into one octave, also a negative one,
    // and rounding removes the floating-point error. Down 3 gives 21 / 12 = 1.75, so 9, which
    // becomes 10 above the tritone; up 7 becomes 8, while 6 stays 6.
    const double turns = (transposition + 2.0 * Octave) / Octave;
    int s = int(std::nearbyint((turns - std::floor(turns)) * Octave));
    if (s > Tritone)
        ++s;
    // Only a chord attribute of this layout with Enharm 1 asks for the other spelling, so the same
    // chord may be spelled differently in another layout.
    bool otherSpelling = false;
    if (attributes)
        if (const TChordAttribut *a = attributes->FindChordAttribute(FLayoutIndex); a && a->Enharm == 1)
            otherSpelling = true;
    return RespellChordText(text, s, sharps, otherSpelling, german, fontCoded);
}

int TScoreBase::MapNoteToButton(TMidiMsg &note, int key, const THarmonicaLayout *layout, int &headKind)
{
    // Attributes are looked up by layout index; a note without one starts from row 0 and no push.
    const TNotenAttribut *a = note.Attributes ? note.Attributes->FindNoteAttribute(FLayoutIndex) : nullptr;
    const int row = a ? a->GetTabField() : 0;
    const bool push = a ? a->ChgPress != 0 : false;
    int newRow = row;
    bool newPush = push;
    headKind = 0;
    const int button = HarmonicaKeyToButton(layout, key, newRow, headKind, newPush);
    // Written only on a change, so that a note already in place is not given an attribute list
    // just by being looked up.
    if (newRow != row || newPush != push) {
        TAttributeList &list = note.EnsureAttributes();
        list.SetNoteTabField(FLayoutIndex, newRow, true);
        list.SetNoteChgPress(FLayoutIndex, newPush ? 1 : 0);
    }
    return button;
}

// Brings back the key signature's signs on the staves the section has, at most 57, and empties the
// line caches of all 65 slots. The key tables must have been filled before, since they are the
// source.
void TScoreBase::ResetAccidentals()
{
    const TPrintSectionData *section = MainSection();
    const int tracks = section && section->PrintTrackList ? section->PrintTrackList->Count() : 0;
    for (int i = 0; i < tracks && i < MaxEngineStaves; ++i)
        FAccidentals[std::size_t(i)] = FKeyAccidentals[std::size_t(i)];
    for (TLineCache &c : FLineCaches) {
        c.Count = 0;
        // A key of 0 could be a real entry, so free places are marked with 255.
        c.Keys.fill(LineCacheFree);
        c.Extra.fill(0);
    }
}

void TScoreBase::ClearLineVoices(TPageLineObject &line)
{
    // The line's bar records and the engine's facts about the same bars go together, so neither is
    // left describing bars the other has dropped. The map entry and its staves stay.
    line.BarInfos.reset();
    if (auto it = FLines.find(&line); it != FLines.end())
        it->second->ClearBars();
}

TLineVoices &TScoreBase::VoicesOf(TPageLineObject &line)
{
    // Indexing adds an empty entry for a new line, which is then filled. The record lives on the
    // heap, so a reference to it stays valid when the map grows.
    auto &slot = FLines[&line];
    if (!slot)
        slot = std::make_unique<TLineVoices>();
    return *slot;
}

const TLineVoices *TScoreBase::LineVoices(const TPageLineObject &line) const
{
    // A plain lookup: asking about a line that has no record returns null and does not create one.
    auto it = FLines.find(&line);
    return it == FLines.end() ? nullptr : it->second.get();
}

void TScoreBase::UpdateLineWidth()
{
    if (!FScoreData)
        return;
    // The fixed strip keeps the width it has; other views take the page width less both margins.
    if (FViewMode != vkFixedStrip)
        FLineWidth = FScoreData->PWith - FScoreData->LM - FScoreData->RM;
    if (TPrintSectionData *s = MainSection(); s && s->PrintTrackList) {
        int32_t top = 0;
        if (FViewMode == vkFixedStrip) {
            constexpr int32_t StripStaffTop = 80;
            const TPrintTrackObject *t = s->PrintTrackList->FindTrack(FTrackIndex);
            // A grand staff starts at the top of the strip; a single staff, or a track that is not
            // found, starts at 80.
            top = t && t->KeyType == KeyTypeGrand ? 0 : StripStaffTop;
        }
        s->PrintTrackList->StackTracks(top);
    }
    FScoreData->FieldList->RenumberRelativeStarts();
    // Refreshes the count taken in BindLayout, as the layout's bars may have changed since.
    FLastLayoutBar = CountLayoutBars();
}
