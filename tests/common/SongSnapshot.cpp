/*
 * Turns a song into a list of named byte sections and compares two such lists, so that a test can
 * run an edit and see whether undo and redo bring back the same bytes. SnapshotSong sends the
 * tracks and the song-wide lists through one TSnapshotWriter, which appends them in a fixed order.
 * SnapshotDifference pairs sections by position and so relies on that order. The cycle check takes
 * one snapshot on each side of the edit, then compares the live song with one of them after each
 * run.
 */
#include "SongSnapshot.h"

#include "actions/UndoCycle.h"
#include "base/QorStream.h"
#include "songfiles/SongFile.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"
#include "song/TTapeSong.h"

namespace {

class TSnapshotWriter {
public:
    explicit TSnapshotWriter(TSongSnapshot &snapshot) : FSnapshot(snapshot) {}

    // Writes one section with a fresh writer of the song file's format, so
    // that a difference is named by the section it lies in.
    template <class F>
    void Section(std::string name, F &&write)
    {
        TWriter writer(SongFileFormatVersion);
        write(writer);
        FSnapshot.Sections.push_back({std::move(name), writer.TakeData()});
    }

private:
    // Held by reference: the snapshot must outlive the writer.
    TSongSnapshot &FSnapshot;
};

// A copy without the tick entries that hold no event: an undone delete may
// leave its tick entry behind, which no reader or player can tell apart.
std::unique_ptr<TPart> PartWithoutEmptyTicks(const TPart &part)
{
    // The pruning works on a copy, so the song under test keeps its empty ticks.
    auto copy = TPart::CreateCopy(part);
    copy->Notes->RemoveEmptyTicks();
    copy->Ctrls->RemoveEmptyTicks();
    return copy;
}

void WriteTrack(TSnapshotWriter &out, const TTrackHeader &track, int trackNr)
{
    // Tracks count from 1 but parts from 0: track 3 with two parts gives "track 3", "track 3 part
    // 0" and "track 3 part 1".
    const std::string name = "track " + std::to_string(trackNr);
    // The header alone: the parts follow as sections of their own.
    auto header = TTrackHeader::CreateCopy(track);
    header->PartList->FreeItems();
    out.Section(name, [&](TWriter &w) { header->WriteToStream(w, true); });
    for (int i = 0; i < track.PartList->Count(); ++i) {
        auto part = PartWithoutEmptyTicks(*track.PartList->Items(i));
        out.Section(name + " part " + std::to_string(i), [&](TWriter &w) { part->WriteToStream(w); });
    }
}

} // namespace

TSongSnapshot SnapshotSong(TTapeSong &song)
{
    TSongSnapshot snapshot;
    TSnapshotWriter out(snapshot);
    // Each slot is dereferenced unchecked, so the song must have a track in all of them.
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        WriteTrack(out, *song.Track(nr), nr);
    out.Section("meters", [&](TWriter &w) { song.TaktArtList->WriteToStream(w); });
    out.Section("tempo", [&](TWriter &w) {
        TGlobalCtrlColl tempo;
        tempo.CopyFrom(*song.GlobalCtrlColl);
        tempo.RemoveEmptyTicks();
        tempo.WriteToStream(w);
    });
    out.Section("keys", [&](TWriter &w) { song.TuneList->WriteToStream(w); });
    out.Section("karaoke", [&](TWriter &w) { song.KaraokeList->WriteToStream(w); });
    out.Section("chords", [&](TWriter &w) { song.ChordList->WriteToStream(w); });
    out.Section("meta", [&](TWriter &w) { song.MetaEvents->WriteToStream(w); });
    out.Section("sysex", [&](TWriter &w) { song.SysExColl->WriteToStream(w); });
    out.Section("master delta", [&](TWriter &w) { w.WriteInt32(song.MasterDelta); });
    // The registers come last, so a changed number of them shifts no other section; without a list
    // there are none.
    if (const TRegisterCollection *registers = ArrangeListOf(song))
        for (int i = 0; i < registers->Count(); ++i)
            out.Section("register " + std::to_string(i), [&](TWriter &w) { registers->Items(i)->WriteToStream(w); });
    return snapshot;
}

std::string SnapshotDifference(const TSongSnapshot &expected, const TSongSnapshot &actual)
{
    std::string out;
    const std::size_t n = std::max(expected.Sections.size(), actual.Sections.size());
    // An added part shifts all that follows: where "track 3" was expected and "track 2 part 1"
    // stands, the line reads "differs: track 3 / track 2 part 1", and the list ends with an extra
    // section.
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= expected.Sections.size()) {
            out += "extra section " + actual.Sections[i].Name + "\n";
        } else if (i >= actual.Sections.size()) {
            out += "missing section " + expected.Sections[i].Name + "\n";
        } else if (!(expected.Sections[i] == actual.Sections[i])) {
            out += "differs: " + expected.Sections[i].Name;
            if (expected.Sections[i].Name != actual.Sections[i].Name)
                out += " / " + actual.Sections[i].Name;
            out += "\n";
        }
    }
    return out;
}

std::string CheckUndoRedoCycle(TTapeSong &song, const TSongEdit &edit, const TUndoAppliers &appliers)
{
    return CheckUndoRedoCycles(song, edit, appliers, 1);
}

std::string CheckUndoRedoCycles(TTapeSong &song, const TSongEdit &edit, const TUndoAppliers &appliers, int cycles)
{
    const TSongSnapshot before = SnapshotSong(song);
    std::unique_ptr<TUndoBasisObject> step = edit(song);
    if (!step)
        return "the edit gave no step\n";
    // Must be taken before the first undo, as each redo is measured against it.
    const TSongSnapshot after = SnapshotSong(song);
    song.Undo->Push(std::move(step));
    std::string report;
    // A failure is added to the report and the cycle goes on, so one bad undo can also show up in
    // later entries.
    auto check = [&](bool undo, const TSongSnapshot &wanted, const std::string &what) {
        TUndoRunResult r = RunUndoRedo(song, *song.Undo, undo, appliers, false);
        if (!r.Ran) {
            report += what + ": no step ran\n";
            return;
        }
        const std::string diff = SnapshotDifference(wanted, SnapshotSong(song));
        if (!diff.empty())
            report += what + ":\n" + diff;
    };
    // Three cycles are named "undo", "redo", "undo 2", "redo 2", "undo 3", "redo 3", then "last
    // undo".
    for (int i = 0; i < cycles; ++i) {
        const std::string round = i == 0 ? "" : " " + std::to_string(i + 1);
        check(true, before, "undo" + round);
        check(false, after, "redo" + round);
    }
    check(true, before, cycles == 1 ? "second undo" : "last undo");
    return report;
}
