// The painter's entries in a layout report: per staff and bar the key, clef
// and meter in force, and the values each voice draws.

#include "engraving/TScoreBase.h"

#include "base/MusicTables.h"
#include "base/NotationCodes.h"
#include "engraving/ChordSpelling.h"
#include "engraving/TLayoutReport.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TTaktArtListe.h"

namespace {

const char *ClefName(int clef)
{
    switch (clef) {
    case ck_Treble: return "treble";
    case ck_Bass:
    case ck_BassOverTab: return "bass";
    case ck_TrebleOctaveDown:
    case ck_TrebleOverTab: return "treble8vb";
    case ck_BassOctaveDown: return "bass8vb";
    case ck_Alto: return "alto";
    case ck_Tenor: return "tenor";
    case ck_Drums: return "percussion";
    case ck_Tab: return "tab";
    default: return "other";
    }
}

int FifthsOf(uint8_t key)
{
    const int count = KeyAccidentalCount(key);
    return IsFlatKey(key) ? -count : count;
}

} // namespace

int TScoreBase::ReportStaffIndex(int sectionIndex) const
{
    const TPrintSectionData *section = MainSection();
    if (!section || !section->PrintTrackList)
        return sectionIndex;
    const TPrintTrackList &tracks = *section->PrintTrackList;
    int staff = 0;
    for (int i = 0; i < sectionIndex && i < tracks.Count(); ++i)
        staff += tracks.Items(i)->KeyType == KeyTypeGrand ? 2 : 1;
    return staff;
}

void TScoreBase::ReportStaffBar(const TPrintTrackObject &track, int sectionIndex, const TBarInfoObject &bar,
                                const TLineBarFacts &facts)
{
    if (!FReport)
        return;
    const TStaffClefs clefs = StaffClefsAt(track, bar.StartTick);
    const uint16_t meter = facts.MeterWord ? facts.MeterWord : DefaultMeter;
    TLayoutReportBar r;
    r.Staff = ReportStaffIndex(sectionIndex);
    r.Bar = bar.BarNumber;
    r.Fifths = FifthsOf(StaffKeyAt(track, clefs.Staff, facts.SongBar));
    r.Numerator = MeterNumerator(meter);
    r.Denominator = MeterDenominator(meter);
    r.Length = bar.Length;
    r.Drum = track.KeyType == KeyTypeNoteMap;
    if (clefs.Staff == KeyTypeGrand) {
        r.Clef = ClefName(clefs.Lower);
        ++r.Staff;
        FReport->BeginStaffBar(r);
        --r.Staff;
        r.Clef = ClefName(clefs.Upper);
    } else {
        r.Clef = ClefName(clefs.Staff);
    }
    FReport->BeginStaffBar(r);
}

void TScoreBase::ReportValue(int valueIndex, bool rest, int32_t tick, int32_t endTick)
{
    if (!FReport || !FBarInfo)
        return;
    // A rest over the whole bar, and a bar filled by a repeat or slash
    // sign, stand for the bar whatever its meter.
    const int32_t barEnd = FBarInfo->StartTick + FBarInfo->Length;
    const bool wholeBar = tick == FBarInfo->StartTick && endTick + 1 >= barEnd;
    if ((rest && wholeBar) || valueIndex == nvMultiRest) {
        FReport->AddValue(FBarInfo->Length);
        return;
    }
    // Only standard values have a drawn duration; anything else is drawn
    // as no value the bar could add up with.
    if (valueIndex >= nvDottedWhole && valueIndex <= nvHundredTwentyEighth)
        FReport->AddValue(NoteDuration(valueIndex));
}

void TScoreBase::ReportNote(const TNoteItem &item, const TPrintTrackObject &track, int staffKind, int headType)
{
    if (!FReport || !FBarInfo)
        return;
    if (staffKind == KeyTypeNoteMap) {
        FReport->AddDrumHead(item.Tick - FBarInfo->StartTick, item.Key, item.HeadShift / HeadColumnStep, headType);
        return;
    }
    constexpr int Octave = 12, StepsPerOctave = 7;
    const int written = WrittenKeyOfItem(uint8_t(staffKind), &track, item);
    // An octave clef writes its notes an octave off their sounding; the
    // track's own transposition stays written.
    const int clefOctaves = (track.AbsTrans - track.Transpose) / Octave;
    FReport->AddNote(item.Tick - FBarInfo->StartTick, item.Key - StepsPerOctave * clefOctaves,
                     AlterationOfStep(written, item.Key));
}

void TScoreBase::ReportTuplet()
{
    if (FReport)
        FReport->AddTuplet();
}
