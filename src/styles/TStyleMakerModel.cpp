/*
 * Keeps the style maker's own copy of a style and a small working song in which one pattern at a
 * time is edited and previewed. Track n stands for instrument n - 1, and the only part of each
 * track that is used is part 0. ChoosePattern copies a pattern into the edited track's part, the
 * edits happen there, and StorePartInPattern copies them back before another pattern or instrument
 * takes over. FEditedPattern points into the style and FPartHoldsPattern says whether the part's
 * content belongs to it, so both must be cleared before that pattern is freed.
 */
#include "styles/TStyleMakerModel.h"

#include "devices/TInstrLib.h"
#include "scorelayout/ChordNames.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "styles/ChordNoteMapping.h"

#include <algorithm>

namespace {

const char *const SongName = "Sylte";
constexpr uint8_t DrumTrackType = 1;
constexpr uint8_t NoteTrackType = 2;
constexpr uint8_t DrumKeyType = 8;
constexpr uint8_t BassKeyType = 2;
constexpr uint8_t FullVolume = 100;
// Channels and programs of the empty tracks before the style's own.
constexpr std::array<uint8_t, StyleMakerTracks> DefaultChannels{9, 1, 2, 3, 4};
constexpr uint8_t BassProgram = 31;
constexpr int EighthTicks = StyleMakerTicksPerQuarter / 2;
constexpr int32_t PartBars = 1;
constexpr int32_t FirstBarIndex = 0;

// Each name starts with the one-letter root C, which TransposePreviewChord relies on when it cuts
// off a single character.
const char *const PreviewChordNames[PreviewChordTypes] = {"C",   "Cm",   "Cj7", "C7",    "Cm7",  "Csus", "C9",
                                                          "Cm9", "Cj79", "C79", "Cm7b5", "C7b9", "C7#9"};
// Indexed by semitones above C, with the German H at 11. Entry 0 is a filler, since degree 0
// returns the name unchanged before the table is used.
const char *const DegreeRoots[12] = {"", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "H"};
constexpr int BNaturalDegree = 11;

// The new-style menu: 5/4, 4/4, 3/4, 2/4, 6/8, 3/8.
constexpr std::array<uint8_t, TStyleMakerModel::NewStyleMeters> NewStyleMeterCodes{5, 4, 3, 2, 24, 21};

// These five rows open the list for drums and tonal instruments alike, so they keep positions 0 to
// 4 whatever the range.
const std::vector<std::string> CommonApplicationRows{"1,2,3,4..", "1,3,5,7..", "2,4,6,8..", "4,8,12..", "5,9,13.."};

} // namespace

TStyleMakerModel::TStyleMakerModel()
{
    FSong = std::make_unique<TTapeSong>(SongName);
    FSong->ppQTickerRes = StyleMakerTicksPerQuarter;
    // The preview's tempo is the working song's.
    FSong->TempoEditEnabled = true;
    FSong->SetTempoAt(0, StyleMakerDefaultTempo);
    // Tracks count from 1, the channel table from 0. The part added here is the one later fetched
    // as part 0 without a test, so each track must have it.
    for (int n = 1; n <= StyleMakerTracks; ++n) {
        TTrackHeader &t = *FSong->Track(n);
        t.Setup("Instr " + std::to_string(n), NoteTrackType, DefaultChannels[std::size_t(n - 1)], NTC_None, FullVolume,
                0, nullptr, false);
        // One bar from tick 0: the first bar, 0 counted from the song's start.
        t.PartList->Add(
            TPart::Create("Instr " + std::to_string(n), 0, StyleMakerTicksPerQuarter, 0, 1, PartBars, FirstBarIndex));
    }
    FStyle = std::make_unique<TStyleObject>("Noname.stl", DefaultMeterCode, 1);
}

TStyleMakerModel::~TStyleMakerModel() = default;

void TStyleMakerModel::LoadStyle(const TStyleObject &style)
{
    FStyle = TStyleObject::CreateCopy(style);
    // A copy starts without a tempo; the maker's copy is what Save writes,
    // so it keeps the style's own.
    FStyle->Tempo = style.Tempo;
    // Replacing FStyle has freed the style FEditedPattern may point into. Nothing may store the
    // part until this call has cleared that pointer.
    ReloadOwnStyle();
}

void TStyleMakerModel::ReloadOwnStyle()
{
    // Edits still in the part are dropped here, not stored, because their pattern may already be
    // gone. A caller who wants to keep them must store them first.
    FPartHoldsPattern = false;
    FEditedPattern = nullptr;
    if (FSong->Undo)
        FSong->Undo->Clear();
    // A style without a metre becomes 4/4. This has to come before the length and the bar list are
    // worked out, as both use these two fields.
    if (FStyle->Denominator == 0) {
        FStyle->Numerator = 4;
        FStyle->Denominator = 4;
    }
    RecomputePatternLength();
    FSong->BeatStyle = FStyle->BeatStyle;
    FSong->TaktArtList->RemoveFieldsFrom(0, FStyle->Numerator, FStyle->Denominator);
    SetupTracks();
}

// The pattern is one bar long. Denominator 4 counts quarters and every other value counts eighths:
// 6/8 gives 6 eighths, the length of 3 quarters.
void TStyleMakerModel::RecomputePatternLength()
{
    FPatternLength = FStyle->Numerator * (FStyle->Denominator == 4 ? StyleMakerTicksPerQuarter : EighthTicks);
}

void TStyleMakerModel::SetupTracks()
{
    // Every preview record goes to the port of track 1's device as it was
    // before the style's instruments came in.
    FPreviewPort = 0;
    if (const TInstrLib *lib = DeviceLibrary(); lib && FSong->Track(1)->Instrument) {
        ResolvedInstrument r;
        // Codes below rrNoDevice are taken as having found a device. A negative port becomes 0
        // before the cast, which would turn -1 into 255.
        if (lib->ResolveInstrDef(*FSong->Track(1)->Instrument, r) < rrNoDevice && r.Device)
            FPreviewPort = uint8_t(std::max(0, r.Device->DevPort));
    }
    for (int n = 1; n <= StyleMakerTracks; ++n) {
        TTrackHeader &t = *FSong->Track(n);
        // Each track is first put back to an empty one and then overlaid by SetupTrack, so a track
        // without an instrument stays at NTC_None with its default channel and full volume.
        t.CurrentVolume = t.HdrVolume = FullVolume;
        t.Condition = NTC_None;
        t.MidiChannel = DefaultChannels[std::size_t(n - 1)];
        t.ProgramByte = n == 2 ? BassProgram : 0;
        TPart &part = *t.PartList->Items(0);
        part.PartEnd = FPatternLength;
        part.Notes->FreeItems();
        part.Ctrls->FreeItems();
        part.Selected = 0;
        const int index = n - 1;
        SetupTrack(n, index < FStyle->Instruments.Count() ? FStyle->Instruments.Items(index) : nullptr);
    }
}

void TStyleMakerModel::SetupTrack(int trackNr, const TStyleInstr *instrument)
{
    if (!instrument)
        return;
    TTrackHeader &t = *FSong->Track(trackNr);
    t.Instrument = instrument->InstrDef.CreateCopy();
    t.MidiChannel = instrument->Channel;
    t.CurrentVolume = t.HdrVolume = instrument->Volume;
    t.Condition = 0;
    const bool drum = instrument->GeneratorType == gtDrum;
    t.TrackType = drum ? DrumTrackType : NoteTrackType;
    t.KeyTyp = drum ? DrumKeyType : instrument->GeneratorType == gtBass ? BassKeyType : 0;
}

// Gives null when the edited track has no instrument in the style, which can happen because a
// style may hold fewer instruments than there are tracks.
TStyleInstr *TStyleMakerModel::EditedInstrument() const
{
    const int index = FEditedTrack - 1;
    return index >= 0 && index < FStyle->Instruments.Count() ? FStyle->Instruments.Items(index) : nullptr;
}

TPart *TStyleMakerModel::EditedPart() const { return FSong->GetPart(FEditedTrack, 0); }

bool TStyleMakerModel::IsDrum() const
{
    const TStyleInstr *i = EditedInstrument();
    return i && i->GeneratorType == gtDrum;
}

void TStyleMakerModel::StorePartInPattern()
{
    TPart *part = EditedPart();
    // Without the flag, a part that was never filled from the pattern would overwrite the
    // pattern's notes. The part keeps its content, so storing twice in a row does no harm.
    if (!FEditedPattern || !FPartHoldsPattern || !part)
        return;
    FEditedPattern->Notes->FreeItems();
    FEditedPattern->Controllers->FreeItems();
    FEditedPattern->Notes->AppendCopiesFrom(*part->Notes);
    FEditedPattern->Controllers->AppendCopiesFrom(*part->Ctrls);
}

void TStyleMakerModel::ChooseInstrument(int row)
{
    // Must run while FEditedTrack still names the old track, because the part to store is found
    // through it.
    StorePartInPattern();
    // With the pointer cleared, the store inside ChoosePattern does nothing. Otherwise it would
    // write the new track's part into the old instrument's pattern.
    FEditedPattern = nullptr;
    FPartHoldsPattern = false;
    if (row < 0 || row >= FStyle->Instruments.Count() || row >= StyleMakerTracks)
        return;
    FEditedTrack = row + 1;
    for (int n = 1; n <= StyleMakerTracks; ++n)
        FSong->GetPart(n, 0)->Selected = 0;
    // The row was tested above and FEditedTrack set from it, so the instrument cannot be null
    // here.
    if (EditedInstrument()->Patterns.Count() > 0)
        ChoosePattern(0);
}

void TStyleMakerModel::ChoosePattern(int row)
{
    TPart *part = EditedPart();
    StorePartInPattern();
    // Undo steps recorded for the former pattern must not be applied to the notes of the next one.
    if (FSong->Undo)
        FSong->Undo->Clear();
    FPartHoldsPattern = true;
    part->Notes->FreeItems();
    part->Ctrls->FreeItems();
    TStyleInstr *instrument = EditedInstrument();
    if (instrument && row >= 0 && row < instrument->Patterns.Count()) {
        FEditedPattern = instrument->Patterns.Items(row);
        RecomputePatternLength();
    }
    // A row outside the list leaves FEditedPattern as it was, so the part is filled again from the
    // pattern just stored. With no pattern at all the part stays empty.
    if (!instrument || !FEditedPattern)
        return;
    FillPart(*part, FEditedPattern);
    part->Selected = 1;
    FSong->Track(FEditedTrack)->Condition = 0;
}

void TStyleMakerModel::FillPart(TPart &part, const TPattern *pattern) const
{
    part.Notes->FreeItems();
    part.Ctrls->FreeItems();
    if (!pattern)
        return;
    part.Notes->AppendCopiesFrom(*pattern->Notes);
    if (pattern->Controllers)
        part.Ctrls->AppendCopiesFrom(*pattern->Controllers);
}

int TStyleMakerModel::PatternRow() const
{
    const TStyleInstr *instrument = EditedInstrument();
    if (!instrument || !FEditedPattern)
        return -1;
    // Compares addresses, not content, so a pattern and its fresh copy are told apart.
    for (int i = 0; i < instrument->Patterns.Count(); ++i)
        if (instrument->Patterns.Items(i) == FEditedPattern)
            return i;
    return -1;
}

// ---- pattern codes

TPatternRows TStyleMakerModel::RowsOfPattern() const
{
    TPatternRows rows;
    const TPattern *p = FEditedPattern;
    if (!p)
        return rows;
    rows.Priority = p->Priority;
    // Drum patterns keep range and application in two separate codes. Tonal ones need the use code
    // for the chord rhythm and pack both into the range code.
    if (p->Family == PatternFamilyDrum) {
        rows.Range = p->RangeCode;
        rows.Application = p->UseCode;
        return rows;
    }
    rows.ChordRhythm = p->UseCode;
    // The cap puts any excess into the application: a code of (grRepeat + 1) * RangeCodeStep gives
    // range grRepeat and application RangeCodeStep. UpdatePatternKind adds the two up to the same
    // code again.
    rows.Range = std::min(p->RangeCode / RangeCodeStep, int(grRepeat));
    rows.Application = p->RangeCode - rows.Range * RangeCodeStep;
    return rows;
}

void TStyleMakerModel::UpdatePatternKind(const TPatternRows &rows)
{
    TPattern *p = FEditedPattern;
    if (!p)
        return;
    // The instrument's generator decides the family here, not the family the pattern had.
    // Reserved1 has no row, so it is passed through unchanged.
    if (IsDrum())
        p->SetKind(PatternFamilyDrum, uint8_t(rows.Range), uint8_t(rows.Application), p->Reserved1,
                   uint8_t(rows.Priority));
    else
        p->SetKind(PatternFamilyTonal, uint8_t(rows.Application + rows.Range * RangeCodeStep),
                   uint8_t(rows.ChordRhythm), p->Reserved1, uint8_t(rows.Priority));
}

std::vector<std::string> TStyleMakerModel::ApplicationRows(bool drum, int range)
{
    std::vector<std::string> rows = CommonApplicationRows;
    rows.push_back(drum ? "pre Part" : "Akkord/Bass");
    rows.push_back("to Part");
    // The rows depend on range and kind, so the same text can move: "last in Chorus" is at
    // position 9 for drums but at 7 for tonal instruments. With grFirstLast the lists have 12 and
    // 10 rows.
    if (range == grFirstLast || range == grRepeat) {
        if (drum)
            rows.insert(rows.end(), {"first in Part", "first in Chorus"});
        rows.push_back("last in Chorus");
    }
    if (range == grFirstLast)
        rows.insert(rows.end(), {"to pre Fine", "to Fine"});
    return rows;
}

// ---- pattern list

int TStyleMakerModel::InsertNewPattern()
{
    TStyleInstr *instrument = EditedInstrument();
    if (!instrument || !FEditedPattern)
        return PatternRow();
    StorePartInPattern();
    const int row = PatternRow();
    const TPattern &p = *FEditedPattern;
    // The new pattern takes over the codes and the priority but no notes. FEditedPattern stays on
    // the old one, and the caller gets the new row to pass to ChoosePattern.
    instrument->Patterns.Insert(row + 1,
                                std::make_unique<TPattern>(p.Family, p.RangeCode, p.UseCode, p.Reserved1, p.Priority));
    return row + 1;
}

int TStyleMakerModel::InsertCopyPattern()
{
    TStyleInstr *instrument = EditedInstrument();
    if (!instrument || !FEditedPattern)
        return PatternRow();
    // The copy takes the edits made so far.
    StorePartInPattern();
    const int row = PatternRow();
    instrument->Patterns.Insert(row + 1, TPattern::CreateCopy(*FEditedPattern));
    return row + 1;
}

int TStyleMakerModel::DeletePattern()
{
    TStyleInstr *instrument = EditedInstrument();
    const int row = PatternRow();
    // The last pattern is never deleted, so an instrument that has patterns keeps at least one.
    if (!instrument || row < 0 || instrument->Patterns.Count() < 2)
        return row;
    // Both are cleared before the pattern is freed, or the next ChoosePattern would store the part
    // into freed memory.
    FEditedPattern = nullptr;
    FPartHoldsPattern = false;
    instrument->Patterns.DeleteAndFree(row);
    // The row to choose next: deleting row 2 of 3 gives 1, the new last row, while deleting row 0
    // gives 0, where the following pattern has moved up.
    return std::min(row, instrument->Patterns.Count() - 1);
}

// ---- preview

std::string TStyleMakerModel::PreviewChordName(int index)
{
    return index >= 0 && index < PreviewChordTypes ? PreviewChordNames[index] : "C";
}

// Swaps the root and keeps the rest: "Cm7" with degree 3 becomes "D#m7", and with degree 11 and
// German names "Hm7".
std::string TStyleMakerModel::TransposePreviewChord(const std::string &name, int degree, bool germanNames)
{
    if (degree == 0)
        return name;
    // An empty name is caught here because substr(1) would throw on it.
    const std::string rest = name.empty() ? name : name.substr(1);
    if (degree == BNaturalDegree && !germanNames)
        return NoteNameBInternational + rest;
    return (degree > 0 && degree < 12 ? DegreeRoots[degree] : "") + rest;
}

// The other tracks in ascending order: with track 3 edited, the boxes stand for tracks 1, 2, 4 and
// 5.
std::array<int, 4> TStyleMakerModel::PreviewBoxTracks() const
{
    std::array<int, 4> tracks{};
    int n = 0;
    for (int t = 1; t <= StyleMakerTracks && n < 4; ++t)
        if (t != FEditedTrack)
            tracks[std::size_t(n++)] = t;
    return tracks;
}

void TStyleMakerModel::SendPreviewInstrument(TTrackHeader &track, const TStyleInstr &instrument)
{
    const TInstrLib *library = DeviceLibrary();
    if (!library)
        return;
    track.Instrument = instrument.InstrDef.CreateCopy();
    ResolvedInstrument resolved;
    const int code = library->ResolveInstrDef(*track.Instrument, resolved);
    // When the style's sound cannot be resolved to an instrument or drum set, the track's program
    // byte is used on the default output device, if there is one.
    if (code == rrInstrument || code == rrDrumSet)
        track.SendInstrument(*library, false);
    else if (const TOutDevice *device = library->GetDefaultOutDevice())
        track.InstrumentFromBankSelect(track.ProgramByte, *device, *library);
    track.SendVolume(*library, uint8_t(track.CurrentVolume));
}

void TStyleMakerModel::SetupPreviewTracks(const std::array<int, 4> &choice)
{
    // The edited track's part is not refilled, so the preview plays the edits as they stand, even
    // before they are stored.
    TTrackHeader &edited = *FSong->Track(FEditedTrack);
    edited.Condition = 0;
    const int editedIndex = FEditedTrack - 1;
    if (editedIndex < FStyle->Instruments.Count())
        SendPreviewInstrument(edited, *FStyle->Instruments.Items(editedIndex));
    const std::array<int, 4> tracks = PreviewBoxTracks();
    for (std::size_t b = 0; b < tracks.size(); ++b) {
        TTrackHeader &t = *FSong->Track(tracks[b]);
        const int index = tracks[b] - 1;
        const TStyleInstr *instrument =
            index < FStyle->Instruments.Count() ? FStyle->Instruments.Items(index) : nullptr;
        const int c = choice[b];
        // Choices count from 1 and 0 means nothing chosen, so choice 2 takes pattern item 1. A
        // number beyond the list is treated like 0.
        if (c <= 0 || !instrument || c > instrument->Patterns.Count()) {
            t.Condition = NTC_None;
            continue;
        }
        SendPreviewInstrument(t, *instrument);
        t.Condition = 0;
        TPart &part = *t.PartList->Items(0);
        // The part of a box track is only a scratch copy. StorePartInPattern writes back the
        // edited track's part alone, so what is loaded here does not reach a pattern.
        part.Notes->FreeItems();
        part.Ctrls->FreeItems();
        // Notes only: a box's controllers would fight the edited pattern's.
        part.Notes->AppendCopiesFrom(*instrument->Patterns.Items(c - 1)->Notes);
    }
}

TPreviewSetup TStyleMakerModel::PreviewSetup(int actChord, int nextChord, int degree, bool harmonise,
                                             bool toNextChord) const
{
    TPreviewSetup s;
    // The song stays owned by the model, so the setup must not be used after the model is gone.
    s.Song = FSong.get();
    s.BarTicks = FPatternLength;
    s.Tempo = FSong->TempoAtTick(0);
    s.TicksPerQuarter = StyleMakerTicksPerQuarter;
    s.Port = FPreviewPort;
    s.Harmonise = harmonise;
    s.NoteToNextChord = toNextChord;
    s.CurrentChord = PreviewChordName(actChord);
    // Only the next chord is moved by the degree. The current one keeps its root C.
    s.NextChord = TransposePreviewChord(PreviewChordName(nextChord), degree, ProgramUsesGermanChordNames());
    for (int i = 0; i < StyleMakerTracks && i < FStyle->Instruments.Count(); ++i)
        s.Kinds[std::size_t(i)] = FStyle->Instruments.Items(i)->GeneratorType;
    return s;
}

int TStyleMakerModel::DraggedTempo(int startTempo, int dx)
{
    // Two units of drag make one step, and the division rounds toward zero: dx 31 adds 15, dx -1
    // changes nothing. Counting from the start tempo keeps rounding from adding up during a drag.
    return std::clamp(startTempo + dx / 2, PreviewMinTempo, PreviewMaxTempo);
}

int TStyleMakerModel::PreviewTempoOf(const TStyleObject &style)
{
    // Zero or less counts as no tempo and gives the default instead of the lower limit.
    if (style.Tempo <= 0)
        return DefaultStyleTempo;
    return std::clamp(int(style.Tempo), PreviewMinTempo, PreviewMaxTempo);
}

std::unique_ptr<TStyleObject> TStyleMakerModel::NewStyle(int meterIndex)
{
    // An index outside the menu takes the nearest entry: -1 gives 5/4 and 9 gives 3/8. The model's
    // own style is not touched.
    const int i = std::clamp(meterIndex, 0, NewStyleMeters - 1);
    return std::make_unique<TStyleObject>("Noname.stl", NewStyleMeterCodes[std::size_t(i)], 1);
}
