/*
 * Turns logged MIDI messages, one text line each, into notes and lays them out on sixteen tracks
 * behind the song's end, one per channel. The notes are paired first, and a log without any
 * returns nullptr with the song untouched. Otherwise each track is set up, gets a part at the same
 * bar and then its channel's notes, all recorded in a single undo step.
 */
#include "actions/StyleRecordTracks.h"

#include "actions/ActionCodes.h"
#include "actions/NoteActions.h"
#include "actions/PartActions.h"
#include "actions/TrackActions.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"

#include <array>
#include <charconv>
#include <map>

namespace {

constexpr int ChannelCount = 16;
constexpr uint8_t RecordVolume = 100;
constexpr uint8_t NormalTrackType = 2;
const char *const RecordPartName = "new";

struct TLogged {
    int32_t Tick;
    int Status, Data1, Data2;
};

// "tick-status-data1-data2" with plain decimal numbers.
bool ParseLine(const std::string &line, TLogged &out)
{
    // Wider than the tick's type, so a number past INT32_MAX is still read and then turned down
    // below. The line "480-144-60-100" gives tick 480, status 0x90, key 60 and velocity 100.
    std::array<long long, 4> v{};
    const char *p = line.data();
    const char *end = line.data() + line.size();
    for (size_t i = 0; i < v.size(); ++i) {
        auto [next, ec] = std::from_chars(p, end, v[i]);
        if (ec != std::errc() || v[i] < 0)
            return false;
        p = next;
        if (i + 1 < v.size()) {
            if (p == end || *p != '-')
                return false;
            ++p;
        }
    }
    // Leftover characters, even a space, turn the line down; out is written only on success.
    if (p != end || v[0] > INT32_MAX || v[1] < 0x80 || v[1] > 0xFF || v[2] > 127 || v[3] > 127)
        return false;
    out = {int32_t(v[0]), int(v[1]), int(v[2]), int(v[3])};
    return true;
}

// The notes of each channel: note-ons paired with their note-offs; a note
// still open at the end (or struck again) ends there.
std::array<TNoteRecords, ChannelCount> PairNotes(const std::vector<std::string> &lines)
{
    std::array<TNoteRecords, ChannelCount> notes;
    std::map<int, std::pair<int32_t, uint8_t>> open; // channel * 128 + key -> start, velocity
    int32_t last = 0;
    auto close = [&](int id, int32_t at, uint8_t offVelocity) {
        auto it = open.find(id);
        if (it == open.end())
            return;
        const auto [start, velocity] = it->second;
        // A note ended at its own start gets length 1. Notes are added as they end, so a channel's
        // list need not be in start order.
        notes[size_t(id / 128)].push_back(std::make_unique<TNoteMsg>(
            uint8_t(id % 128), -1, nullptr, 0, std::max<int32_t>(1, at - start), start, offVelocity, velocity));
        open.erase(it);
    };
    for (const std::string &line : lines) {
        TLogged e;
        if (!ParseLine(line, e))
            continue;
        const int kind = e.Status & 0xF0;
        if (kind != 0x80 && kind != 0x90)
            continue;
        // Channel 1 with key 60 gives 188; close gets both back by dividing by 128.
        const int id = (e.Status & 0x0F) * 128 + e.Data1;
        last = std::max(last, e.Tick);
        // Runs for note-ons too, so a key struck again ends its earlier note. A note-on with
        // velocity 0 does no more than that, as MIDI treats it as a note-off.
        close(id, e.Tick, uint8_t(kind == 0x80 ? e.Data2 : 0));
        if (kind == 0x90 && e.Data2 > 0)
            open[id] = {e.Tick, uint8_t(e.Data2)};
    }
    // A note still open at the largest tick ends there: one tick later
    // would not fit the tick's type.
    const int32_t openEnd = last < INT32_MAX ? last + 1 : last;
    while (!open.empty())
        close(open.begin()->first, openEnd, 0);
    return notes;
}

} // namespace

std::unique_ptr<TUndoBasisObject> DoStyleRecordTracks(TTapeSong &song, const std::vector<std::string> &lines)
{
    std::array<TNoteRecords, ChannelCount> notes = PairNotes(lines);
    bool any = false;
    for (const TNoteRecords &n : notes)
        any |= !n.empty();
    if (!any)
        return nullptr;
    const TTaktArtListe &meters = *song.TaktArtList;
    const int32_t end = song.GetSongEnd();
    // An end tick in bar 5 gives 4; a song without an end gives 0.
    const int32_t endBar = end == NoSongEnd ? 0 : meters.TickToBar(std::max<int32_t>(0, end)) - 1; // 0-based
    const int32_t firstBar = endBar + StyleRecordGapBars;
    const int32_t startTick = meters.BarToTick(firstBar + 1);
    const int32_t endTick = PartEndForBars(song, firstBar, StyleRecordBars);
    auto step = TUndoBasisObject::CreateStep(acStyleRecord);
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const int trackNr = StyleRecordFirstTrack + channel;
        // The header has to be recorded before SongSetupTrack changes it.
        AddFullTrackHeaderUndo(*step, acTrackSnapshot, song, trackNr);
        SongSetupTrack(song, trackNr, "Instr " + std::to_string(channel + 1), true, nullptr, uint8_t(channel),
                       RecordVolume, 0, NormalTrackType);
        TPart *part =
            DoNewPartInTrack(*step, song, startTick, RecordPartName, StyleRecordBars, firstBar, trackNr, endTick);
        // A channel without notes still keeps its track and part.
        if (!part || notes[size_t(channel)].empty())
            continue;
        // Past the part's end nothing is taken.
        TNoteRecords within;
        // Starts count from the part's start, so the bound is the part's length in ticks.
        for (auto &n : notes[size_t(channel)])
            if (n->Start <= endTick - startTick)
                within.push_back(std::move(n));
        const int partIndex = song.Track(trackNr)->PartList->IndexOf(part);
        DoPartNotesInsert(*step, within, song, *part, partIndex, trackNr);
    }
    return step;
}
