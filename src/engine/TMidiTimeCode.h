#pragma once
// MIDI time code: song time to SMPTE frames and back, the quarter-frame
// pieces and full-frame messages that carry them, and a decoder for the
// pieces that arrive.

#include <cstddef>
#include <cstdint>
#include <vector>

// Frame formats: 0 24 frames, 1 25 frames, 2 30 frames non-drop, 3 30 drop.
struct TSmpteTime {
    int Hours = 0;
    int Minutes = 0;
    int Seconds = 0;
    int Frames = 0;
    bool operator==(const TSmpteTime&) const = default;
};

double MtcFrameRate(int mode);
int64_t MtcFrameNs(int mode);   // length of one frame, rounded
TSmpteTime NsToSmpte(int64_t ns, int mode);
int64_t SmpteToNs(const TSmpteTime& t, int mode);
// The data byte of quarter-frame piece 0..7 (after status F1).
uint8_t MtcQuarterFrameData(const TSmpteTime& t, int piece, int mode);
// F0 7F 7F 01 01 hr mn sc fr F7.
std::vector<uint8_t> MtcFullFrame(const TSmpteTime& t, int mode);

class TMtcDecoder {
public:
    // A quarter-frame data byte; true when piece 7 completed a time that
    // began with piece 0.  The time is that of piece 0's frame plus the two
    // frames the eight pieces took.
    bool FeedQuarterFrame(uint8_t data, TSmpteTime* time, int* mode);
    // A full-frame sysex; true when it is one.
    static bool ParseFullFrame(const uint8_t* data, size_t size, TSmpteTime* time, int* mode);
    void Reset() { FMask = 0; }

private:
    uint8_t FPieces[8]{};
    unsigned FMask = 0;
    int FNext = 0;
};
