/*
 * Builds, copies, resets and queries the staves of a score layout, and lays a list of them out
 * vertically. A staff is made from a track header or copied from another staff, and either way
 * owns its own note map, symbols and texts. StackTracks then turns the spacings into yPos and
 * TrackH, so those two are only meaningful after it has run over the current list. The clef and
 * drum-map queries read the staff's symbol list and note map and fall back to defaults when
 * nothing fits. The list methods that move or scale ticks work on the symbols and the free texts
 * together, which keeps both aligned with the music.
 */
#include "scorelayout/TPrintTrackObject.h"

#include "base/CheckedMath.h"
#include "song/ProgramGlobals.h"

#include <algorithm>

namespace {

constexpr uint8_t CodeClefFirst = 157;
constexpr uint8_t CodeClefExact = 159;
constexpr uint8_t CodeOctaveDown = 186;
constexpr uint8_t CodeOctaveUp = 187;
constexpr int32_t OctaveSteps = 7;
constexpr uint8_t MaxTabStrings = 8;
constexpr int MaxMidiKey = 127;

// Types 9 and 10 get a second staff only when the caller asks for split types; KeyTypeGrand has
// one in either case.
bool HasSecondStaff(uint8_t keyType, bool withSplitTypes)
{
    return keyType == KeyTypeGrand || (withSplitTypes && (keyType == 9 || keyType == 10));
}

} // namespace

// Must run after the five spacings are set, since it takes a snapshot of them; later changes to
// yFirst and the others do not reach the LEy values.
void TPrintTrackObject::CopyLineViewSpacings()
{
    LEyFirst = yFirst;
    LEyNext = yNext;
    LEySec = ySec;
    LEyText = yText;
    LeyChord = yChord;
}

void TPrintTrackObject::SanitizeTables()
{
    if (KeyType > MaxKeyType)
        KeyType = 0;
    if (TabArray[0] > MaxTabStrings)
        TabArray[0] = MaxTabStrings;
}

// With yFirst 90, yNext 140 and ySec 145 a plain staff is 230 high and a grand staff 375. A type 9
// staff gives 375 or 230 depending on withSplitTypes.
int32_t TPrintTrackObject::StaffHeight(bool withSplitTypes) const
{
    int32_t h = CheckedAdd(yFirst, yNext);
    if (HasSecondStaff(KeyType, withSplitTypes))
        h = CheckedAdd(h, ySec);
    return h;
}

// A null header is allowed and gives track 1 with the default tuning and no voices. The spacings
// come from the caller and are also stored as the line view's spacings.
std::unique_ptr<TPrintTrackObject> TPrintTrackObject::CreateFromTrack(const TTrackHeader *header, uint8_t keyType,
                                                                      int32_t yFirst, int32_t yNext, int32_t ySec,
                                                                      int32_t yText, int32_t yChord)
{
    auto t = std::make_unique<TPrintTrackObject>();
    if (header) {
        t->TrackNr = header->TrackNr;
        t->Lyrics = header->LyricsOn;
        t->Chords = header->ChordsOn;
        t->GitCH = header->GitiChordsOn;
        t->Voices = header->Voices;
        t->TabArray = header->TabArray;
        t->TrackTitle = t->ShortTitle = header->TrackName;
    } else {
        t->TrackNr = 1;
        t->TabArray = DefaultTabArray;
        t->Voices = 0;
    }
    t->KeyType = keyType;
    t->Kuvelo = false;
    t->Strophen = t->GlobSymb = t->Volten = t->AllArr = true;
    t->FromMeta = false;
    t->ShowNoteSymb = 0;
    t->yFirst = yFirst;
    t->yNext = yNext;
    t->ySec = ySec;
    t->yText = yText;
    t->yChord = yChord;
    t->CopyLineViewSpacings();
    t->OldMapIndex = 0;
    t->nMapLine = 5;
    t->NoSign = t->WithHarmFont = false;
    t->MapTyp = mtNone;
    if (keyType == KeyTypeNoteMap) {
        // Without a map of the program's (no map file read) a drum staff
        // takes the map the program writes as its default, so that its
        // notes are drawn.
        const TNotenMapList *maps = ProgramGlobals().NoteMapList.get();
        const TNotenMap *programMap = maps ? maps->MapAt(0) : nullptr;
        const TNotenMap &m = programMap ? *programMap : GeneralMidiDrumMap();
        // The staff gets a map of its own, so editing it leaves the program's map alone. MapTyp
        // and nMapLine are taken from the same map, replacing the mtNone and 5 set above.
        t->NoteMap = TNotenMap::CreateCopy(m);
        t->MapTyp = m.Kind;
        t->nMapLine = m.nLines;
    }
    t->TrackH = yFirst + yNext;
    // Here types 9 and 10 add the second staff only when the track has no voices. StackTracks
    // later overwrites this height with StaffHeight(true), which does not look at Voices.
    if (keyType == KeyTypeGrand || (t->Voices == 0 && (keyType == 9 || keyType == 10)))
        t->TrackH += ySec;
    // The header's voices value shrinks to a yes/no here: a grand staff gives 1 even without
    // voices, and a header value of 3 also becomes 1.
    t->Voices = keyType == KeyTypeGrand || t->Voices != 0 ? 1 : 0;
    t->SecTrackNr = 0;
    t->SplitKey = 54;
    t->Transpose = t->AbsTrans = 0;
    t->FromLast = t->ToNext = false;
    t->ShowTrack = true;
    // Comes last because keyType and the header's TabArray were taken over unchecked; a keyType of
    // 13 ends up as 0 and a string count of 10 as 8.
    t->SanitizeTables();
    return t;
}

// Fields are copied one by one, so a new member must be added here or copies silently get its
// default. Owned objects are duplicated, not shared. The layout results are not carried over: the
// copy is visible and has no position or height until it is stacked.
std::unique_ptr<TPrintTrackObject> TPrintTrackObject::CreateCopy(const TPrintTrackObject &src)
{
    auto t = std::make_unique<TPrintTrackObject>();
    TPrintTrackObject &d = *t;
    d.TrackNr = src.TrackNr;
    d.SecTrackNr = src.SecTrackNr;
    d.KeyType = src.KeyType;
    d.Voices = src.Voices;
    d.SplitKey = src.SplitKey;
    d.Transpose = src.Transpose;
    d.AbsTrans = 0;
    d.Lyrics = src.Lyrics;
    d.Chords = src.Chords;
    d.Strophen = src.Strophen;
    d.GlobSymb = src.GlobSymb;
    d.FromMeta = src.FromMeta;
    d.Volten = src.Volten;
    d.GitCH = src.GitCH;
    d.AllArr = src.AllArr;
    d.ShowNoteSymb = src.ShowNoteSymb;
    d.yFirst = src.yFirst;
    d.yNext = src.yNext;
    d.ySec = src.ySec;
    d.yText = src.yText;
    d.yChord = src.yChord;
    d.FromLast = src.FromLast;
    d.ToNext = src.ToNext;
    d.TrackTitle = src.TrackTitle;
    d.ShortTitle = src.ShortTitle;
    d.TabArray = src.TabArray;
    d.OldMapIndex = src.OldMapIndex;
    d.nMapLine = src.nMapLine;
    d.WithHarmFont = src.WithHarmFont;
    d.NoSign = src.NoSign;
    d.MapTyp = src.MapTyp;
    if (src.NoteMap)
        d.NoteMap = TNotenMap::CreateCopy(*src.NoteMap);
    d.Kuvelo = src.Kuvelo;
    d.SmallNote = src.SmallNote;
    d.SingleNote = src.SingleNote;
    d.RFromLast = src.RFromLast;
    d.RToNext = src.RToNext;
    d.Enharm = src.Enharm;
    // When the source has no list, the copy keeps the empty collection its member initializer
    // made, so a copy has both lists in any case.
    if (src.TrackGraficList)
        d.TrackGraficList = TGraficCollection::CreateCopy(*src.TrackGraficList);
    if (src.FreeTrackTextList)
        d.FreeTrackTextList = TStrCounterColl::CreateCopy(*src.FreeTrackTextList);
    d.LEyFirst = src.LEyFirst;
    d.LEyNext = src.LEyNext;
    d.LEySec = src.LEySec;
    d.LEyText = src.LEyText;
    d.LeyChord = src.LeyChord;
    d.yPos = 0;
    d.TrackH = 0;
    d.ShowTrack = true;
    if (src.HarmonicaLayout)
        d.HarmonicaLayout = THarmonicaLayout::CreateCopy(*src.HarmonicaLayout);
    d.SpareByte = src.SpareByte;
    d.SpareInt = src.SpareInt;
    return t;
}

// Puts the settings back to fixed starting values and drops the note map and accordion layout. The
// symbol list, the free texts, yPos and ShowNoteSymb are not touched.
void TPrintTrackObject::ResetForText()
{
    TrackNr = 1;
    SecTrackNr = 0;
    Lyrics = Chords = Strophen = GlobSymb = FromMeta = Volten = GitCH = false;
    NoSign = WithHarmFont = Kuvelo = SmallNote = SingleNote = RFromLast = RToNext = Enharm = false;
    FromLast = ToNext = false;
    AllArr = ShowTrack = true;
    KeyType = 0;
    yFirst = 90;
    yNext = 140;
    ySec = 145;
    yText = 132;
    yChord = 79;
    CopyLineViewSpacings();
    // Equals yFirst + yNext, 90 + 140, the height StaffHeight gives for KeyType 0; keep the three
    // in step.
    TrackH = 230;
    TrackTitle.clear();
    ShortTitle.clear();
    TabArray = DefaultTabArray;
    Voices = 0;
    nMapLine = 5;
    MapTyp = mtNone;
    NoteMap.reset();
    HarmonicaLayout.reset();
    SplitKey = 54;
    Transpose = AbsTrans = 0;
}

// Walks the symbol list once and keeps the last match, so a later clef overrides an earlier one.
// shiftOrTick has two meanings: the octave shift in steps when withShift is set, otherwise the
// tick of the clef found. When no clef matches, defaultClef is returned with lowerStaff false and
// shiftOrTick 0.
int32_t TPrintTrackObject::GetClefAtTick(bool withShift, bool secondStaff, int32_t defaultClef, int32_t tick,
                                         bool exactOnly, bool &lowerStaff, int32_t &shiftOrTick) const
{
    lowerStaff = false;
    shiftOrTick = 0;
    const TGraficCharCounter *clef = nullptr;
    int32_t shift = 0;
    for (const auto &sym : *TrackGraficList) {
        // Exact mode accepts just code 159 at this very tick, on either staff; lowerStaff tells
        // the caller which one. It ignores secondStaff and octave signs and scans the whole list.
        if (exactOnly) {
            if (sym->Tick == tick && sym->Char == CodeClefExact)
                clef = sym.get();
            continue;
        }
        // Stopping here relies on the list being sorted by tick; an unsorted list could hide a
        // clef that is in force.
        if (sym->Tick > tick)
            break;
        // A clef symbol's staff (0 upper, 1 lower) is kept in Val2.
        if (sym->Char >= CodeClefFirst && sym->Char <= CodeClefExact && sym->Val2 == (secondStaff ? 1u : 0u))
            clef = sym.get();
        // An octave sign counts through its end tick: one at tick 100 with length 50 still shifts
        // at 150 but not at 151. The sum is made in 64 bits so that a long sign late in the song
        // cannot overflow. The sign's staff is not compared.
        if (withShift && (sym->Char == CodeOctaveDown || sym->Char == CodeOctaveUp) &&
            int64_t(sym->Tick) + sym->LengthT >= tick)
            shift = sym->Char == CodeOctaveDown ? -OctaveSteps : OctaveSteps;
    }
    if (!clef)
        return defaultClef;
    shiftOrTick = withShift ? shift : clef->Tick;
    lowerStaff = clef->Val2 == 1;
    return int32_t(clef->Data);
}

// The reference may point into this staff's own map, so don't keep it beyond a change of NoteMap.
const TNotenMap &TPrintTrackObject::DrawnNoteMap() const { return NoteMap ? *NoteMap : GeneralMidiDrumMap(); }

int TPrintTrackObject::NoteMapKeyAt(int position) const { return DrawnNoteMap().KeyForStaffPosition(position); }

uint8_t TPrintTrackObject::NoteMapLine(int key) const
{
    // Tested before the lookup, so NoStaffPosition as a result means a key outside 0..127 and not
    // one the map leaves out.
    if (key < 0 || key > MaxMidiKey)
        return NoStaffPosition;
    // A key the map leaves out is still played: it stands where the
    // default map puts every key that names no drum.
    const uint8_t position = DrawnNoteMap().StaffPositionOfKey(key);
    return position == NoStaffPosition ? UnmappedDrumPosition : position;
}

// The position decides first: a key the map leaves out gets head 0, whatever head the map may hold
// for it.
uint8_t TPrintTrackObject::NoteMapHead(int key) const
{
    const TNotenMap &map = DrawnNoteMap();
    return map.StaffPositionOfKey(key) == NoStaffPosition ? 0 : map.NoteheadOfKey(key);
}

bool TPrintTrackObject::HarmonicaLayoutOption() const
{
    return KeyType == KeyTypeAccordion && HarmonicaLayout && HarmonicaLayout->AlternateScore;
}

// Goes by the name of the staff's own map and needs a MapTyp other than mtNone; the Kuvelo flag,
// which HasKuveloStaff tests, plays no part.
bool TPrintTrackObject::IsKuveloMap() const
{
    return MapTyp != mtNone && NoteMap && NoteMap->MapName.find("Kuvelo") != std::string::npos;
}

bool TPrintTrackObject::IsNoteStaff() const
{
    return KeyType != KeyTypeNoteMap && KeyType != 11 && KeyType != KeyTypeAccordion;
}

// ---- List

std::unique_ptr<TPrintTrackList> TPrintTrackList::CreateCopy(const TPrintTrackList &src)
{
    auto l = std::make_unique<TPrintTrackList>();
    for (const auto &t : src)
        l->Add(TPrintTrackObject::CreateCopy(*t));
    return l;
}

// Returns the first staff when several show the same track. The list keeps ownership.
TPrintTrackObject *TPrintTrackList::FindTrack(int trackNr) const
{
    for (const auto &t : *this)
        if (t->TrackNr == trackNr)
            return t.get();
    return nullptr;
}

TPrintTrackObject *TPrintTrackList::TrackAt(int index) const
{
    return index >= 0 && index < Count() ? Items(index) : nullptr;
}

bool TPrintTrackList::HasNoteStaff() const
{
    return std::any_of(begin(), end(), [](const auto &t) { return t->IsNoteStaff(); });
}

// Only KeyTypeAccordion counts as tablature here, so a type 11 staff makes this true although
// IsNoteStaff refuses it. An empty list gives false.
bool TPrintTrackList::HasNonTablatureStaff() const
{
    return std::any_of(begin(), end(), [](const auto &t) { return t->KeyType != KeyTypeAccordion; });
}

bool TPrintTrackList::HasKuveloStaff() const
{
    return std::any_of(begin(), end(), [](const auto &t) { return t->Kuvelo; });
}

// Each staff starts where the one before ends. A hidden staff takes no height and shares its yPos
// with the next: from yStart 100, heights 230, hidden and 375 give yPos 100, 330 and 330.
void TPrintTrackList::StackTracks(int32_t yStart)
{
    // Written only when they change: engines laying out pages of one score
    // on several threads stack the same tracks again.
    int32_t y = yStart;
    for (const auto &t : *this) {
        const int32_t height = t->ShowTrack ? t->StaffHeight(true) : 0;
        if (t->yPos != y)
            t->yPos = y;
        if (t->TrackH != height)
            t->TrackH = height;
        y = CheckedAdd(y, height);
    }
}

// The sign of amount picks the operation: positive pushes entries later from tick on, negative
// pulls them back by its absolute value, and 0 changes nothing.
void TPrintTrackList::ShiftTrackLists(int32_t tick, int32_t amount)
{
    for (const auto &t : *this) {
        if (amount > 0) {
            ShiftCounterTicksFrom(*t->TrackGraficList, tick, amount);
            ShiftCounterTicksFrom(*t->FreeTrackTextList, tick, amount);
        } else if (amount < 0) {
            PullEventTicksAfter(*t->TrackGraficList, tick, -amount);
            PullEventTicksAfter(*t->FreeTrackTextList, tick, -amount);
        }
    }
}

void TPrintTrackList::ScaleTicks(double factor)
{
    for (const auto &t : *this) {
        t->TrackGraficList->ScaleTicks(factor);
        t->FreeTrackTextList->ScaleTicks(factor);
    }
}

// Takes the global codes out of every staff, but only those of the first staff reach the global
// collection; the same codes on other staves are deleted. The order of the staves therefore
// decides what survives.
void TPrintTrackList::MoveGlobalSymbols(TGraficCollection &global)
{
    auto isGlobal = [](uint8_t code) { return code == 110 || code == 111 || code == 240; };
    for (int i = 0; i < Count(); ++i) {
        TGraficCollection &list = *Items(i)->TrackGraficList;
        // Runs backwards because entries are removed during the walk; going forwards would skip
        // the one after each removal.
        for (int k = list.Count() - 1; k >= 0; --k) {
            if (!isGlobal(list.Items(k)->Char))
                continue;
            if (i == 0)
                InsertGraficSortedByTick(global, list.Extract(k));
            else
                list.DeleteAndFree(k);
        }
    }
}
