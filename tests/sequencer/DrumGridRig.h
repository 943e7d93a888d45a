/*
 * Sets up a song, a device library and a track output for one test and puts the former library and
 * output back afterwards. TDrumSong owns all of it: its constructor swaps the library and the
 * output in, its destructor swaps them out. Edits handed to its host are recorded first and then
 * carried out on the part's notes, so a test can compare what was asked for with what NotesOfKey
 * finds. Messages sent by the tracks end up as strings in the output log.
 */
#pragma once
// A drum track for the drum grid and drum list tests: a song with two drum
// tracks on a five-sound kit, a device library holding the kit, a host that
// applies each edit to the part as the song window does and records what it
// was handed, and a log of what the tracks send.

#include "SequencerSongs.h"

#include "devices/TInstrLib.h"
#include "sequencer/NoteMerging.h"
#include "sequencer/TGridHost.h"
#include "song/TNoteCounterColl.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

constexpr int TrackNr = 3;
constexpr int OtherTrackNr = 4;
using TSpans = std::vector<std::pair<int32_t, int32_t>>;

// Rows of the test kit, top to bottom.
constexpr int Kick = 36, Snare = 38, ClosedHat = 42, OpenHat = 46, Crash = 49;
// The order matters: KitLibrary pairs each key with the name at the same index.
constexpr int KitKeys[] = {Kick, Snare, ClosedHat, OpenHat, Crash};

class TRecordingHost : public TGridHost {
public:
    struct TEdit {
        std::string What; // "replace", "insert", "delete"
        int Kind;
        TSpans Added, Removed;
        std::vector<int> AddedKeys;
    };
    std::vector<TEdit> Edits;
    int SelectionChanges = 0;

    // Gives start and end of each note rather than start and length, the same form as NotesOfKey,
    // so the two can be compared directly.
    static TSpans Spans(const TNoteMsgList &l)
    {
        TSpans s;
        for (const auto &n : l)
            s.emplace_back(n->Start, n->Start + n->Length);
        return s;
    }
    static std::vector<int> Keys(const TNoteMsgList &l)
    {
        std::vector<int> k;
        for (const auto &n : l)
            k.push_back(n->Key);
        return k;
    }
    void GridReplaceEvents(int kind, int32_t, TNoteMsgList added, TNoteMsgList removed, TPart *part) override
    {
        Edits.push_back({"replace", kind, Spans(added), Spans(removed), Keys(added)});
        // Removal comes first. A note that is changed in place has the same start and key in both
        // lists, and the other order would take the new one out again.
        for (const auto &n : removed)
            TakeNoteOut(*part->Notes, n->Start, n->Key);
        for (const auto &n : added)
            PutNoteIn(*part->Notes, *n);
    }
    void GridEditEvents(int op, int kind, TOutDevice *, TNoteMsgList notes, TPart *part, int32_t) override
    {
        if (op == GridEditInsert) {
            Edits.push_back({"insert", kind, Spans(notes), {}, Keys(notes)});
            for (const auto &n : notes)
                PutNoteIn(*part->Notes, *n);
        } else {
            // Any operation other than an insert is treated as a delete.
            Edits.push_back({"delete", kind, {}, Spans(notes), {}});
            for (const auto &n : notes)
                TakeNoteOut(*part->Notes, n->Start, n->Key);
        }
    }
    void GridSelectionChanged(TMarkedList &) override { ++SelectionChanges; }
    void GridSelectionCleared() override {}
    void GridScrollToBar(int32_t) override {}
    void GridScrollToRow(int32_t) override {}
    void GridRightClick(int32_t, int32_t) override {}
    void StepKeyReleased(int) override {}
    void QORFarbverlaufClick() override {}
};

// What the track sends: timed notes (24) and plain messages (20).
struct TPreviewLog : TTrackOutput {
    std::vector<std::string> Calls;
    void SendShort(int, uint8_t s, uint8_t d1, uint8_t d2) override
    {
        Calls.push_back("20:" + std::to_string(s) + "," + std::to_string(d1) + "," + std::to_string(d2));
    }
    void PlayNote(int, uint8_t, uint8_t key, uint8_t v, uint8_t, int ms) override
    {
        Calls.push_back("24:" + std::to_string(key) + "," + std::to_string(v) + "," + std::to_string(ms));
    }
    // This call and the three below leave no trace in Calls, so a test sees only notes and short
    // messages.
    void SetThruInstrument(const TThruInstr &) override {}
    void SelectInstrument(const TOutDevice &, const TInstrFamily &, const TFamilyMember &, uint8_t) override {}
    void SendController(int, uint8_t, uint8_t, uint8_t) override {}
    void SilenceDevice(const TOutDevice &, uint8_t) override {}
};

// A library with one device holding the test kit and a melodic family.
inline std::unique_ptr<TInstrLib> KitLibrary()
{
    auto library = std::make_unique<TInstrLib>("Test", 1);
    std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>("Drum Box", false, dtFreeMidi, 0);
    auto *device = static_cast<TOutDevice *>(d.get());
    TInstrFamily *kit = device->AddFamily("Kit", 1, fkDrumSet);
    const char *names[] = {"Kick", "Snare", "Closed Hat", "Open Hat", "Crash"};
    for (int i = 0; i < 5; ++i)
        kit->Members.Add(std::make_unique<TInstrument>(names[i], 0, uint8_t(KitKeys[i]), 0, 0));
    // Also a drum set, but without any sounds in it.
    device->AddFamily("Empty Kit", 2, fkDrumSet);
    library->AddDevice(d);
    return library;
}

// The song, the kit library and the output log, installed for one test.
struct TDrumSong {
    explicit TDrumSong(uint16_t ppq) : B(ppq, 8)
    {
        MatchResolution(B, ppq);
        B.Track(TrackNr).Part(2, 4);
        B.Track(OtherTrackNr).Part(2, 4);
        for (int t : {TrackNr, OtherTrackNr}) {
            TTrackHeader &track = *B.Song().Track(t);
            track.TrackType = 1;
            // The track refers to its instrument by name, so these strings must match those in
            // KitLibrary.
            track.Instrument = std::make_unique<TInstrDef>("Drum Box", "Kit", "Kick");
        }
        FOldLibrary = SetDeviceLibrary(KitLibrary());
        FOldOutput = SetTrackOutput(&Output);
    }
    // The output is a member of this object, so it has to be taken out of use before it is
    // destroyed. Objects of this type must be destroyed in the reverse order of their creation, or
    // an outdated library and output would be put back.
    ~TDrumSong()
    {
        SetTrackOutput(FOldOutput);
        SetDeviceLibrary(std::move(FOldLibrary));
    }
    // A copy would put the old library and output back a second time.
    TDrumSong(const TDrumSong &) = delete;
    TDrumSong &operator=(const TDrumSong &) = delete;

    TPart &Part(int track = TrackNr) { return *B.Song().Track(track)->PartList->Items(0); }
    // The tick counts from the start of the part. A length of 0 stands for a sixty-fourth at the
    // present resolution, and the end is written as a note-off event of its own.
    void Note(int32_t tick, int key, int32_t length = 0, int track = TrackNr)
    {
        TNoteCounterColl &notes = *Part(track).Notes;
        notes.InsertEvent(tick, 0x90, uint8_t(key), 100);
        notes.InsertEvent(tick + (length ? length : TickerResolution().SixtyFourth), 0x80, uint8_t(key), 0);
    }
    TSpans NotesOfKey(int key)
    {
        TSpans out;
        TNoteCounterColl &n = *Part().Notes;
        // Each search looks for a note after t, so it starts at -1 to find one on tick 0 and goes
        // on from the start of the last note found.
        for (int32_t t = -1;;) {
            int32_t on = 0, off = 0;
            TMidiMsg *m = nullptr;
            if (n.FindNextNote(t, key, on, &m, off, &m) != 1)
                break;
            out.emplace_back(on, off);
            t = on;
        }
        return out;
    }
    static int32_t S64() { return TickerResolution().SixtyFourth; }

    TSongBuilder B;
    TRecordingHost Host;
    TPreviewLog Output;

private:
    std::unique_ptr<TInstrLib> FOldLibrary;
    TTrackOutput *FOldOutput = nullptr;
};
