// The score preparation of songs made by the chord-sheet product: a
// landscape page with large notes, and the accordion buttons of every
// chord written under the melody staff.

#include "scorelayout/TScoreData.h"
#include "song/TNotenMap.h"
#include "song/TTapeSong.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"

#include <algorithm>
#include <vector>

namespace {

constexpr double KuveloNoteSize = 3.2;
constexpr int32_t KuveloFontSize = 24;
constexpr int32_t KuveloSystemDistance = 180;
constexpr int32_t KuveloLyricsLineFactor = 30;
// The product's web address; none is configured here.
constexpr std::string_view KuveloWebAddress = "";
constexpr std::string_view KuveloChordFont = "Arial Black";

constexpr int MaxLabelKeys = 6;
constexpr int LabelChannel = 1;
constexpr int32_t LabelVerse = 1;
// Closes a button label: "@" and the character 1.
constexpr std::string_view LabelEnd = "@\x01";

// The mask drops the channel, so 0x90 to 0x9F all match. A note-on with velocity 0 is a note-off
// in MIDI and does not count.
bool IsNoteOn(const TMidiMsg &m) { return (m.Status & 0xF0) == 0x90 && m.Data2 > 0; }

// The map names of up to six note-on keys of one tick group, in ascending
// order, joined with blanks; empty when the group has no note-on.
std::string ButtonLabel(const TMidiCounter &group, const TNotenMap &map)
{
    std::vector<int> keys;
    for (const TMidiMsg &m : group.Messages)
        if (IsNoteOn(m))
            keys.push_back(m.Data1);
    // Sorting comes before the cut, so the lowest keys survive: of eight keys the two highest are
    // dropped. A key struck twice in the group counts twice.
    std::sort(keys.begin(), keys.end());
    if (keys.size() > std::size_t(MaxLabelKeys))
        keys.resize(MaxLabelKeys);
    std::string label;
    for (int key : keys) {
        const TMapValue *v = map.ValueForKey(key);
        if (!label.empty())
            label += ' ';
        label += v ? v->Name : std::to_string(key);
    }
    return label;
}

// Turns the tick groups of one chord part into lyrics of the target track, each in the part
// PartAtBar finds for its bar; the source part is only read.
void LabelPart(const TTapeSong &song, const TPart &source, TTrackHeader &target, const TNotenMap &map)
{
    const int32_t songEnd = song.GetSongEnd();
    const int32_t firstTick = song.TaktArtList->BarToTick(1);
    for (const TMidiCounter &group : *source.Notes) {
        const int32_t tick = CheckedAdd(source.PartStart, group.Tick);
        if (tick < firstTick || tick > songEnd)
            continue;
        TPart *part = target.PartAtBar(song.TaktArtList->TickToBar(tick));
        const std::string label = ButtonLabel(group, map);
        if (!part || label.empty())
            continue;
        // Lyric ticks count from the start of their own part, which may differ from the source
        // part's. With a source part at 1920, a group at 480 and a target part at 960, tick is
        // 2400 and the lyric goes to 1440.
        part->Lyrics->AddText(tick - part->PartStart, LabelVerse, false, label + std::string(LabelEnd));
    }
}

} // namespace

// To be called once per layout: a second call would swap width and height back while Portrait
// stays false. AddKuveloLayoutStaves does so at its first staff.
void ApplyKuveloLayoutDefaults(TScoreData &layout)
{
    layout.Portrait = false;
    std::swap(layout.PWith, layout.PHeight);
    TPrintSectionData &s = *layout.PrintSection;
    s.NotSize = KuveloNoteSize;
    s.Schlussl = true;
    s.PageNumOn = false;
    s.NumFrame = false;
    s.TFirstPage = false;
    s.LyricsFont.Size = KuveloFontSize;
    s.HarmFont.Size = KuveloFontSize;
    s.yToNextSys = KuveloSystemDistance;
    s.SLFactor = KuveloLyricsLineFactor;
    s.Ti2.clear();
    s.Ti3.clear();
    s.TiNext.clear();
    s.TeR1 = s.TeR2 = std::string(KuveloWebAddress);
    s.TeL1.clear();
    s.TeL2.clear();
}

void LabelKuveloHarmonicaIn(TTapeSong &song, TScoreData &layout, int trackNr, const TLayoutDefaults &defaults)
{
    const TNotenMap *map = defaults.NoteMaps ? defaults.NoteMaps->FindKuveloMap() : nullptr;
    TPrintTrackObject *staff =
        layout.PrintSection->PrintTrackList ? layout.PrintSection->PrintTrackList->FindTrack(trackNr) : nullptr;
    const int sourceNr = song.TrackWithPartsOnChannel(LabelChannel);
    TTrackHeader *target = song.Track(trackNr);
    // Tested together before the first change, so a missing map, staff, chord track or target
    // leaves the layout and the lyrics untouched.
    if (!map || !staff || sourceNr < 0 || !target)
        return;
    staff->Strophen = true;
    staff->Kuvelo = true;
    staff->MapTyp = map->Kind;
    staff->NoteMap = TNotenMap::CreateCopy(*map);
    staff->nMapLine = map->nLines;
    staff->NoSign = !map->Sign;
    TPrintSectionData &s = *layout.PrintSection;
    s.ChordFont.Name = KuveloChordFont;
    s.ChordFont.Size = s.LyricsFont.Size;
    const int32_t songEnd = song.GetSongEnd();
    // Only part starts are compared here; a part may run past the song's end, so LabelPart tests
    // the tick of each group as well.
    for (const auto &p : *song.Track(sourceNr)->PartList)
        if (p->PartStart < songEnd)
            LabelPart(song, *p, *target, *map);
}

// Labels a staff in the song's first layout; with no register list or no layout at index 0 it does
// nothing.
void LabelKuveloHarmonica(TTapeSong &song, int trackNr, const TLayoutDefaults &defaults)
{
    const TRegisterCollection *list = ArrangeListOf(song);
    if (TScoreData *layout = list ? list->LayoutAt(0) : nullptr)
        LabelKuveloHarmonicaIn(song, *layout, trackNr, defaults);
}
