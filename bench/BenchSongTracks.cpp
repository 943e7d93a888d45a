/*
 * Fills one track of a bench song with a repeatable pattern of notes, controllers and lyrics,
 * computed from the track number and the counts asked for. The track is set up first, then one
 * part is made to fit the notes.
 */
#include "BenchSongTracks.h"

#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <string>

namespace {

constexpr int32_t Step = 24; // a sixteenth at 96 ticks per quarter
constexpr int32_t Length = 20;
constexpr int32_t BarTicks = 384;
constexpr int32_t CtrlEvery = 4 * Step;
constexpr int32_t LyricEvery = BarTicks;
constexpr int LowestKey = 36;
constexpr int KeyRange = 48;
constexpr int KeyStride = 7;
constexpr uint8_t Velocity = 100;
constexpr uint8_t VolumeController = 7;
constexpr int Channels = 16;

} // namespace

void FillBenchTrack(TTapeSong &song, int nr, const TBenchTrackFill &fill)
{
    TTrackHeader &track = *song.Track(nr);
    track.Setup("Spur " + std::to_string(nr), 0, uint8_t((nr - 1) % Channels), 0, Velocity, 0, nullptr, true);
    // The part ends on the last tick of the last step: 17 notes give 407, so two bars.
    const int32_t end = fill.Notes * Step - 1;
    TPart &part = *track.CreatePartSorted("A", 0, 0, end / BarTicks + 1, 2, end);
    for (int i = 0; i < fill.Notes; ++i) {
        // The stride 7 shares no factor with 48, so 48 notes in a row use 48 different keys.
        const uint8_t key = uint8_t(LowestKey + (i * KeyStride + nr) % KeyRange);
        part.Notes->InsertEvent(i * Step, 0x90, key, Velocity);
        part.Notes->InsertEvent(i * Step + Length, 0x80, key, 0);
    }
    for (int i = 0; i < fill.Ctrls; ++i)
        part.Ctrls->InsertEvent(i * CtrlEvery, 0xB0, VolumeController, uint8_t(i % 128));
    for (int i = 0; i < fill.Lyrics; ++i)
        part.Lyrics->AddText(i * LyricEvery, 1, false, "la");
}
