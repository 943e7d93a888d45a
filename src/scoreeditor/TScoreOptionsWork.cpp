/*
 * Holds the working copies behind the score options and hands them over when the user accepts.
 * Load copies the layout's print section, line list and page record and the song's track settings;
 * the staff and track methods then change those copies. Apply compares them with the originals,
 * moves section and lines into the layout when something differs, and marks the changed track
 * entries. ApplyTrackCopies writes the marked entries to the song in one undo step, so it has to
 * run after Apply. AssignLowerStaffBySplit changes the song's notes directly.
 */
#include "scoreeditor/TScoreOptionsWork.h"

#include "base/QorStream.h"
#include "base/SettingIds.h"
#include "devices/TInstrLib.h"
#include "engine/TrackConditions.h"
#include "scorelayout/TScoreData.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"
#include "song/TUndoContainer.h"
#include "songfiles/TRegisterCollection.h"

#include <algorithm>

namespace {

constexpr int FirstListedTrack = 2;
constexpr int FirstNewTrack = 7;
constexpr int LowerStaffVoice = 4;
constexpr uint8_t DefaultSplitKey = 54;
constexpr uint8_t NewTrackType = 2;
constexpr int NewTrackVolume = 100;
constexpr const char *NewTrackName = "New";
// Controllers the dialog shows, looked up by name on the track's device.
constexpr const char *PanName = "PanPot";
constexpr const char *ReverbName = "Reverb Depth";
constexpr const char *ChorusName = "Chorus Depth";
// Controller numbers, not slider values: they are used as they are when no library is given, and
// otherwise go along as the fallback of the lookup by name.
constexpr uint8_t PanDefault = 10, ReverbDefault = 91, ChorusDefault = 93;
// The track's value before the song starts: its first event of a controller.
constexpr int32_t TickBeforeSong = -1;
constexpr int32_t TrackSettingsStepText = 13271;

TBytes SectionBytes(const TPrintSectionData &section)
{
    TWriter writer;
    section.WriteToStream(writer);
    return writer.TakeData();
}

template <class T>
TBytes ObjectBytes(const T *object)
{
    TWriter writer;
    if (object)
        object->WriteToStream(writer);
    return writer.TakeData();
}

int ControllerAtStart(const TTrackHeader &track, const TInstrLib *library, const char *name, uint8_t def)
{
    const int number = library ? track.ControllerNumberByName(*library, name, def) : def;
    return track.GetControllerInfoAtTick(number, 0).Value;
}

} // namespace

// Track number, Changed and ReloadVolume are left out, as they identify or steer the entry and are
// no settings to compare. A setting added to the copy needs a place here, or TrackDiffers misses
// its edits.
bool TTrackSettingsCopy::SameSound(const TTrackSettingsCopy &o) const
{
    return Name == o.Name && Condition == o.Condition && Channel == o.Channel && Volume == o.Volume &&
           PanValue == o.PanValue && ReverbValue == o.ReverbValue && ChorusValue == o.ChorusValue &&
           DeviceName == o.DeviceName && BankName == o.BankName && InstrumentName == o.InstrumentName &&
           StaffKind == o.StaffKind && TrackType == o.TrackType;
}

TScoreOptionsWork::TScoreOptionsWork() = default;
TScoreOptionsWork::~TScoreOptionsWork() = default;

// Load and TrackDiffers both go through here, so the same masking and lookups apply to both sides
// of the comparison. The channel is cut to 0..15.
TTrackSettingsCopy TScoreOptionsWork::CopyOfTrack(const TTrackHeader &track) const
{
    TTrackSettingsCopy c;
    c.Name = track.TrackName;
    c.TrackNr = track.TrackNr;
    c.Channel = track.MidiChannel & 0x0F;
    c.Volume = track.HdrVolume;
    if (track.Instrument) {
        c.DeviceName = track.Instrument->DeviceName;
        c.BankName = track.Instrument->FamilyName;
        c.InstrumentName = track.Instrument->InstrName;
    }
    c.Condition = track.Condition;
    c.StaffKind = track.KeyTyp;
    c.TrackType = track.TrackType;
    c.PanValue = ControllerAtStart(track, FLibrary, PanName, PanDefault);
    c.ReverbValue = ControllerAtStart(track, FLibrary, ReverbName, ReverbDefault);
    c.ChorusValue = ControllerAtStart(track, FLibrary, ChorusName, ChorusDefault);
    return c;
}

void TScoreOptionsWork::Load(TTapeSong *song, TScoreData *layout, const std::string &name, bool lineScore,
                             TConfigFile *defaults, int layoutIndex, const TInstrLib *library)
{
    Song = song;
    Layout = layout;
    LayoutIndex = layoutIndex;
    LineScoreMode = lineScore;
    FLibrary = library;
    if (!song || !layout || !layout->PrintSection)
        return;
    Name = name;
    SongKey = song->TuneList ? song->TuneList->GetSongKey() : 0;
    Page = PageRecordOf(*layout);
    // Reset first, so that a load without a settings file does not keep the values of an earlier
    // one.
    StaffDefaults = {};
    if (defaults) {
        using namespace Setting;
        StaffDefaults.Lyrics = GetSetting(*defaults, FirstStaffLyrics);
        StaffDefaults.Chords = GetSetting(*defaults, FirstStaffChords);
        StaffDefaults.Strophen = GetSetting(*defaults, FirstStaffVerses);
        StaffDefaults.GlobSymb = GetSetting(*defaults, FirstStaffParts);
        StaffDefaults.Volten = GetSetting(*defaults, FirstStaffRepeatEndings);
        StaffDefaults.GitCH = GetSetting(*defaults, FirstStaffGuitarChords);
        StaffDefaults.yFirst = GetSetting(*defaults, TrackYFirst);
        StaffDefaults.yNext = GetSetting(*defaults, TrackYNext);
        StaffDefaults.ySec = GetSetting(*defaults, TrackYSec);
        StaffDefaults.yChord = GetSetting(*defaults, TrackYChord);
        StaffDefaults.yText = GetSetting(*defaults, TrackYText);
    }
    Section = TPrintSectionData::CreateCopy(*layout->PrintSection);
    // The copy leaves the extra lyrics fonts out; they are not edited here
    // but must survive the hand-over.
    Section->ExtraLyricsFonts = layout->PrintSection->ExtraLyricsFonts;
    Lines = TLineInfoList::CreateCopy(*layout->LineList);
    Tracks.clear();
    // Slot 1 is not listed and slots with NTC_None are skipped. A position in Tracks is therefore
    // not a track number; FindTrackRecord translates.
    for (int nr = FirstListedTrack; nr <= TrackSlotCount; ++nr) {
        const TTrackHeader *track = song->Track(nr);
        if (track && !(track->Condition & NTC_None))
            Tracks.push_back(CopyOfTrack(*track));
    }
}

int TScoreOptionsWork::FindTrackRecord(int trackNr) const
{
    for (std::size_t i = 0; i < Tracks.size(); ++i)
        if (Tracks[i].TrackNr == trackNr)
            return int(i);
    return -1;
}

int TScoreOptionsWork::StaffCount() const { return Section ? Section->PrintTrackList->Count() : 0; }

TPrintTrackObject *TScoreOptionsWork::Staff(int index) const
{
    return index >= 0 && index < StaffCount() ? Section->PrintTrackList->TrackAt(index) : nullptr;
}

// A staff marked NoSign has key 0 whatever the song's key is. Otherwise the edited SongKey is
// transposed, not the one still in the song.
int TScoreOptionsWork::StaffKey(const TPrintTrackObject &staff) const
{
    if (staff.NoSign)
        return 0;
    return TransposeKeyIndex(uint8_t(SongKey), staff.Transpose, staff.Enharm);
}

// Only line-score mode refuses a second staff of a track. The caller must have checked the index
// and that a section exists.
bool TScoreOptionsWork::Refused(int copyIndex) const
{
    return LineScoreMode && Section->PrintTrackList->ContainsTrack(Tracks[size_t(copyIndex)].TrackNr);
}

// Appends a staff for a listed track. It goes into the section's list and into the lines as well,
// since the remove and move methods address both by the same index.
TAddStaffResult TScoreOptionsWork::AddStaff(int copyIndex)
{
    if (!Song || !Section || copyIndex < 0 || copyIndex >= int(Tracks.size()))
        return TAddStaffResult::Nothing;
    if (Refused(copyIndex))
        return TAddStaffResult::Refused;
    TTrackSettingsCopy &copy = Tracks[size_t(copyIndex)];
    // A track that gets a staff must not be deleted on acceptance, so an earlier mark is taken
    // back.
    copy.Condition &= uint8_t(~NTC_DeleteTrack);
    const TTrackHeader *track = Song->Track(copy.TrackNr);
    const TStaffDefaults &d = StaffDefaults;
    auto staff =
        TPrintTrackObject::CreateFromTrack(track, copy.StaffKind, d.yFirst, d.yNext, d.ySec, d.yText, d.yChord);
    staff->TrackNr = uint8_t(copy.TrackNr);
    TPrintTrackList &list = *Section->PrintTrackList;
    // Read before the staff is added: only the staff that starts an empty list can get the extras
    // of the settings below.
    const bool first = list.Empty();
    staff->Lyrics = first && d.Lyrics;
    staff->Chords = first && d.Chords;
    staff->Strophen = first && d.Strophen;
    staff->GlobSymb = first && d.GlobSymb;
    staff->Volten = first && d.Volten;
    // A join is kept on both sides, ToNext above and FromLast below. The new staff continues a
    // join that reaches the last staff from above, or starts one under TAllways.
    if (!first) {
        TPrintTrackObject *last = list.TrackAt(list.Count() - 1);
        if (last->FromLast || Section->TAllways) {
            last->ToNext = true;
            staff->FromLast = true;
        }
    }
    if (staff->FromLast)
        staff->GlobSymb = staff->Volten = false;
    staff->SecTrackNr = 0;
    staff->SplitKey = DefaultSplitKey;
    staff->Transpose = 0;
    staff->AbsTrans = 0;
    // Done before the move, because staff gives up its pointer when the list takes it.
    MarkPending(staff.get());
    list.Add(std::move(staff));
    Lines->AddStaffToAllLines(copy.TrackNr);
    PreselectedEntry = list.Count() - 1;
    return TAddStaffResult::Added;
}

bool TScoreOptionsWork::RemoveStaff(int index)
{
    TPrintTrackList *list = Section ? Section->PrintTrackList.get() : nullptr;
    if (!list || list->Count() <= 1 || index < 0 || index >= list->Count())
        return false;
    // Must come before the delete: the set is keyed by pointer, and a stale entry would make
    // StavesDiffer report a change and might match a later staff at the same address.
    FPending.erase(list->TrackAt(index));
    list->DeleteAndFree(index);
    Lines->RemoveStaffFromAllLines(index);
    // After the delete the staff that followed has moved up to index. Removing B from A, B, C with
    // A joined to B leaves p = A and q = C, and A's ToNext joins the two. A new first staff loses
    // FromLast, a new last one ToNext.
    TPrintTrackObject *p = index > 0 ? list->TrackAt(index - 1) : nullptr;
    TPrintTrackObject *q = index < list->Count() ? list->TrackAt(index) : nullptr;
    if (q && !p)
        q->FromLast = false;
    else if (q && p && (p->ToNext || q->FromLast))
        p->ToNext = q->FromLast = true;
    else if (!q && p)
        p->ToNext = false;
    return true;
}

bool TScoreOptionsWork::MoveStaff(int from, int to)
{
    const int count = StaffCount();
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return false;
    Section->PrintTrackList->Move(from, to);
    Lines->MoveStaffInAllLines(from, to);
    return true;
}

// The staff keeps its other settings and only points to another track. In line-score mode its
// present track is refused as well, since it already has a staff.
TAddStaffResult TScoreOptionsWork::ExchangeStaff(int staffIndex, int copyIndex)
{
    TPrintTrackObject *staff = Staff(staffIndex);
    if (!staff || copyIndex < 0 || copyIndex >= int(Tracks.size()))
        return TAddStaffResult::Nothing;
    if (Refused(copyIndex))
        return TAddStaffResult::Refused;
    staff->TrackNr = uint8_t(Tracks[size_t(copyIndex)].TrackNr);
    return TAddStaffResult::Added;
}

// Only an entry is made here; the slot stays unused in the song until ApplyTrackCopies sets it up.
// Returns the entry's index, or -1 without a song or a free slot.
int TScoreOptionsWork::AddNewTrack(const TInstrLib *library)
{
    if (!Song)
        return -1;
    int nr = Song->NextUnusedTrack(FirstNewTrack);
    // A slot taken by an earlier new entry still counts as unused in the song. With 7 in Tracks
    // already, the search goes on from 8.
    while (nr > 0 && FindTrackRecord(nr) >= 0)
        nr = Song->NextUnusedTrack(nr + 1);
    if (nr <= 0)
        return -1;
    const TTrackHeader *slot = Song->Track(nr);
    TTrackSettingsCopy c;
    c.Name = NewTrackName;
    c.TrackNr = nr;
    c.Volume = NewTrackVolume;
    c.Channel = Song->FirstFreeChannel();
    if (slot->Instrument) {
        if (library)
            c.Channel = library->FitChannelToInstrDef(*slot->Instrument, c.Channel);
        c.DeviceName = slot->Instrument->DeviceName;
        c.BankName = slot->Instrument->FamilyName;
        c.InstrumentName = slot->Instrument->InstrName;
    }
    // No mixer values until the user sets them: a written 0 would pan the
    // new track hard left.  The sliders show none as 0 all the same.
    c.PanValue = c.ReverbValue = c.ChorusValue = TTrackSettingsCopy::NoControllerValue;
    c.Condition = 0;
    // Makes TrackDiffers true at once, so a new entry is applied even if the user changes nothing
    // more.
    c.ReloadVolume = true;
    c.StaffKind = 0;
    c.TrackType = NewTrackType;
    Tracks.push_back(c);
    return int(Tracks.size()) - 1;
}

// Deletion is offered only from layout 0, and only for tracks that neither the registers' scores
// nor the staves being edited show.
bool TScoreOptionsWork::CanMarkForDeletion(int copyIndex) const
{
    if (!Song || LayoutIndex != 0 || copyIndex < 0 || copyIndex >= int(Tracks.size()))
        return false;
    const int nr = Tracks[size_t(copyIndex)].TrackNr;
    const TRegisterCollection *registers = ArrangeListOf(*Song);
    return !(registers && registers->ScoreShowsTrack(nr)) && !Section->PrintTrackList->ContainsTrack(nr);
}

bool TScoreOptionsWork::ToggleDeleteMark(int copyIndex)
{
    if (!Song || copyIndex < 0 || copyIndex >= int(Tracks.size()))
        return false;
    const TRegisterCollection *registers = ArrangeListOf(*Song);
    if (registers && registers->ScoreShowsTrack(Tracks[size_t(copyIndex)].TrackNr))
        return false;
    Tracks[size_t(copyIndex)].Condition ^= NTC_DeleteTrack;
    return true;
}

bool TScoreOptionsWork::SectionDiffers(const TPrintSectionData &old) const
{
    return SectionBytes(*Section) != SectionBytes(old);
}

// Besides comparing, this sends the low notes of a staff that was turned into a grand staff to the
// lower voice. The loop therefore runs to the end instead of returning at the first difference,
// and Apply calls it even when the level is already 1.
bool TScoreOptionsWork::StavesDiffer(const TPrintSectionData &old)
{
    bool differs = !FPending.empty();
    const TPrintTrackList &now = *Section->PrintTrackList;
    const TPrintTrackList &before = *old.PrintTrackList;
    for (int i = 0; i < now.Count(); ++i) {
        const TPrintTrackObject &staff = *now.TrackAt(i);
        const TPrintTrackObject *was = i < before.Count() ? before.TrackAt(i) : nullptr;
        if (!was) {
            differs = true;
            continue;
        }
        if (ObjectBytes(&staff) != ObjectBytes(was))
            differs = true;
        if (staff.KeyType != was->KeyType && staff.KeyType == KeyTypeGrand)
            AssignLowerStaff(staff);
    }
    return differs;
}

void TScoreOptionsWork::AssignLowerStaff(const TPrintTrackObject &staff) const
{
    AssignLowerStaffBySplit(*Song, staff.TrackNr, LayoutIndex, staff.SplitKey);
}

bool TScoreOptionsWork::TrackDiffers(const TTrackSettingsCopy &copy) const
{
    if (copy.ReloadVolume)
        return true;
    const TTrackHeader *track = Song->Track(copy.TrackNr);
    if (!track)
        return true;
    return !copy.SameSound(CopyOfTrack(*track));
}

// Returns 1 when the layout changed, else 0; track changes show only in tracksChanged. After a 1
// the section and lines have moved out, so a further call returns 0 until Load runs again.
int TScoreOptionsWork::Apply(const std::string &newName, std::string &name, bool &tracksChanged)
{
    tracksChanged = false;
    name = newName;
    if (!Song || !Layout || !Section)
        return 0;
    int level = 0;
    // Done before the comparison, so switching this on without a number is no change where it was
    // off before.
    if (Section->Auft && Section->Auftn == 0)
        Section->Auft = false;
    if (Section->Schluss && Section->Schlussn == 0)
        Section->Schluss = false;
    const TPrintSectionData &old = *Layout->PrintSection;
    // New titles get the header room they need (a layout made for a song
    // may have little), unless the header height was set in this dialog too.
    const bool newTitles = Section->Ti1 != old.Ti1 || Section->Ti2 != old.Ti2 || Section->Ti3 != old.Ti3;
    if (newTitles && Section->FirstHH == old.FirstHH)
        Section->FirstHH = std::max(Section->FirstHH, Section->FirstHeaderRoom());
    const int oldKey = Song->TuneList ? Song->TuneList->GetSongKey() : 0;
    if (SectionDiffers(old) || SongKey != oldKey || ExtendedChanged)
        level = 1;
    if (StavesDiffer(old))
        level = 1;
    const TLayoutPageRecord before = PageRecordOf(*Layout);
    const TLayoutPageRecord &p = Page;
    if (p.PT != before.PT || p.PWith != before.PWith || p.PHeight != before.PHeight || p.Layout != before.Layout ||
        p.Portrait != before.Portrait || p.TM != before.TM || p.BM != before.BM || p.LM != before.LM ||
        p.RM != before.RM) {
        SetPageRecord(*Layout, p);
        level = 1;
    }
    // ApplyTrackCopies skips entries without this mark, so each entry is judged afresh, whatever
    // the level is.
    for (TTrackSettingsCopy &copy : Tracks) {
        copy.Changed = TrackDiffers(copy);
        tracksChanged = tracksChanged || copy.Changed;
    }
    if (level != 0) {
        // The reference old points to the section replaced here and must not be used below.
        Layout->PrintSection = std::move(Section);
        Layout->LineList = std::move(Lines);
    }
    FPending.clear();
    return level;
}

// Gives note-ons below the split key voice 4 in the given layout: with split 54, key 53 moves and
// key 54 keeps its voice. Notes at or above the split are not set back.
void AssignLowerStaffBySplit(TTapeSong &song, int trackNr, int layoutPart, int splitKey)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track || !track->PartList)
        return;
    for (const auto &part : *track->PartList)
        for (TMidiCounter &c : *part->Notes)
            for (TMidiMsg &m : c.Messages)
                if (m.EventKind() == 0x90 && m.Data1 < splitKey)
                    m.SetVoice(layoutPart, LowerStaffVoice, true);
}

namespace {

// The entry's pan, reverb and chorus go out through the song window's
// controller edit, each only where it differs from the value the track
// starts with; a value the dialog never set (none) writes nothing.
void ApplyMixValues(TUndoBasisObject &step, const TTrackHeader &track, const TTrackSettingsCopy &c,
                    const TTrackEditHost &host)
{
    if (!host.SetControllerValue)
        return;
    // The numbers follow the entry's device, which may differ from the one the track had before.
    // Element 0 is not used here.
    const std::array<uint8_t, 4> numbers = GetDeviceMixControllerNumbers(c.DeviceName);
    const std::array<std::pair<int, uint8_t>, 3> mix{
        {{c.PanValue, numbers[1]}, {c.ReverbValue, numbers[2]}, {c.ChorusValue, numbers[3]}}};
    for (const auto &[value, controller] : mix)
        if (value != TTrackSettingsCopy::NoControllerValue &&
            value != track.GetControllerInfoAtTick(controller, TickBeforeSong).Value)
            host.SetControllerValue(step, track.TrackNr, value, controller);
}

void ApplyHeader(TTrackHeader &track, const TTrackSettingsCopy &c)
{
    const TInstrDef instrument(c.DeviceName, c.BankName, c.InstrumentName);
    const uint8_t condition = uint8_t(c.Condition & ~NTC_DeleteTrack);
    // Setup fills an unused slot in one go, while a used track is changed field by field. The
    // delete mark was masked out above and does not reach the header.
    if (track.IsUnusedSlot()) {
        track.Setup(c.Name, c.TrackType, uint8_t(c.Channel), condition, uint8_t(c.Volume), 0, &instrument, false);
    } else {
        track.TrackName = c.Name;
        track.MidiChannel = uint8_t(c.Channel);
        track.HdrVolume = uint8_t(c.Volume);
        track.Condition = condition;
        // The track needs its own instrument, as the local one ends with this function.
        track.Instrument = instrument.CreateCopy();
        track.TrackType = c.TrackType;
    }
    track.KeyTyp = c.StaffKind;
}

} // namespace

// One step serves all changed entries and is created with the first of them, so without a change
// there is no undo entry and Modified stays as it was.
void ApplyTrackCopies(TTapeSong &song, const std::vector<TTrackSettingsCopy> &copies, const TTrackEditHost &host)
{
    std::unique_ptr<TUndoBasisObject> step;
    for (const TTrackSettingsCopy &c : copies) {
        TTrackHeader *track = c.Changed ? song.Track(c.TrackNr) : nullptr;
        if (!track)
            continue;
        if (!step)
            step = TUndoBasisObject::CreateStep(TrackSettingsStepText);
        // Recorded before the header or the controllers are touched, so the host still sees the
        // old track.
        if (host.RecordTrack)
            host.RecordTrack(*step, c.TrackNr);
        // A new track marked again for deletion never came into being.
        if (c.Condition & NTC_DeleteTrack) {
            if (!track->IsUnusedSlot() && host.DeleteTrack)
                host.DeleteTrack(*step, c.TrackNr);
            continue;
        }
        ApplyHeader(*track, c);
        ApplyMixValues(*step, *track, c, host);
    }
    if (!step)
        return;
    song.Modified = true;
    if (host.AddUndo)
        host.AddUndo(std::move(step));
}
