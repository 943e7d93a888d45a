/*
 * Converts between nanoseconds and SMPTE time, and builds and reads the MIDI time code messages
 * that carry it. Mode 0 is 24 frames per second, 1 is 25, 2 is 30, and 3 is drop frame, numbered
 * by 30 but running at 30000/1001; the conversions and builders treat any other mode as 3. The
 * decoder needs eight quarter frames in order before it yields a time, while one full frame
 * message is enough.
 */
#include "engine/TMidiTimeCode.h"

#include <cmath>

namespace {
int NominalFps(int mode) { return mode == 0 ? 24 : mode == 1 ? 25 : 30; }
int ClampMode(int mode) { return (mode < 0 || mode > 3) ? 3 : mode; }
}

double MtcFrameRate(int mode)
{
    mode = ClampMode(mode);
    return mode == 3 ? 30000.0 / 1001.0 : double(NominalFps(mode));
}

int64_t MtcFrameNs(int mode) { return int64_t(std::llround(1e9 / MtcFrameRate(mode))); }

TSmpteTime NsToSmpte(int64_t ns, int mode)
{
    mode = ClampMode(mode);
    if (ns < 0) ns = 0;
    int64_t frame = int64_t(std::floor(double(ns) * MtcFrameRate(mode) / 1e9 + 1e-9));
    if (mode == 3) {
        // Drop frame: frame numbers 0 and 1 are skipped at each minute
        // except every tenth.
        const int64_t perTenMin = 17982, perMin = 1798;
        int64_t d = frame / perTenMin, m = frame % perTenMin;
        // Ten minutes hold 17982 real frames and skip 18 numbers. Frame 1800 gets 2 added and
        // reads 00:01:00:02, while frame 1799 stays 00:00:59:29.
        frame += 18 * d + (m > 1 ? 2 * ((m - 2) / perMin) : 0);
    }
    int fps = NominalFps(mode);
    TSmpteTime t;
    t.Frames = int(frame % fps);
    int64_t secs = frame / fps;
    t.Seconds = int(secs % 60);
    t.Minutes = int((secs / 60) % 60);
    t.Hours = int((secs / 3600) % 24);
    return t;
}

int64_t SmpteToNs(const TSmpteTime& t, int mode)
{
    mode = ClampMode(mode);
    int fps = NominalFps(mode);
    int64_t frame = ((int64_t(t.Hours) * 60 + t.Minutes) * 60 + t.Seconds) * fps + t.Frames;
    if (mode == 3) {
        int64_t minutes = int64_t(t.Hours) * 60 + t.Minutes;
        // Takes the skipped numbers out again: 00:01:00:02 is number 1802, less 2 gives real frame
        // 1800.
        frame -= 2 * (minutes - minutes / 10);
    }
    return int64_t(std::llround(double(frame) * 1e9 / MtcFrameRate(mode)));
}

uint8_t MtcQuarterFrameData(const TSmpteTime& t, int piece, int mode)
{
    mode = ClampMode(mode);
    int v = 0;
    switch (piece & 7) {
    case 0: v = t.Frames & 0x0F; break;
    case 1: v = (t.Frames >> 4) & 0x01; break;
    case 2: v = t.Seconds & 0x0F; break;
    case 3: v = (t.Seconds >> 4) & 0x03; break;
    case 4: v = t.Minutes & 0x0F; break;
    case 5: v = (t.Minutes >> 4) & 0x03; break;
    case 6: v = t.Hours & 0x0F; break;
    // The last piece holds the top hour bit with the mode above it: 17 hours in mode 3 gives 0x77.
    case 7: v = ((t.Hours >> 4) & 0x01) | (mode << 1); break;
    }
    return uint8_t(((piece & 7) << 4) | v);
}

std::vector<uint8_t> MtcFullFrame(const TSmpteTime& t, int mode)
{
    mode = ClampMode(mode);
    return {0xF0, 0x7F, 0x7F, 0x01, 0x01, uint8_t((mode << 5) | (t.Hours & 0x1F)),
            uint8_t(t.Minutes & 0x3F), uint8_t(t.Seconds & 0x3F), uint8_t(t.Frames & 0x1F), 0xF7};
}

bool TMtcDecoder::FeedQuarterFrame(uint8_t data, TSmpteTime* time, int* mode)
{
    int piece = (data >> 4) & 7;
    // Piece 0 starts a new set whatever came before, so decoding recovers at the next one after a
    // gap.
    if (piece == 0) FMask = 0;
    else if (piece != FNext) {
        FMask = 0;    // a piece was lost or time runs backwards
        FNext = 0;
        return false;
    }
    FPieces[piece] = data & 0x0F;
    FMask |= 1u << piece;
    FNext = (piece + 1) & 7;
    if (piece != 7 || FMask != 0xFF) return false;
    FMask = 0;
    int m = (FPieces[7] >> 1) & 3;
    TSmpteTime t;
    t.Frames = FPieces[0] | ((FPieces[1] & 1) << 4);
    t.Seconds = FPieces[2] | ((FPieces[3] & 3) << 4);
    t.Minutes = FPieces[4] | ((FPieces[5] & 3) << 4);
    t.Hours = FPieces[6] | ((FPieces[7] & 1) << 4);
    if (t.Frames >= 30 || t.Seconds >= 60 || t.Minutes >= 60 || t.Hours >= 24) return false;
    // Eight pieces span two frames, so the time is moved on by two. The extra half frame keeps the
    // rounding down in NsToSmpte clear of a frame boundary: at 25 fps, 01:00:00:23 becomes
    // 01:00:01:00.
    if (time) *time = NsToSmpte(SmpteToNs(t, m) + 2 * MtcFrameNs(m) + MtcFrameNs(m) / 2, m);
    if (mode) *mode = m;
    return true;
}

bool TMtcDecoder::ParseFullFrame(const uint8_t* d, size_t n, TSmpteTime* time, int* mode)
{
    // The device byte d[2] is accepted whatever its value.
    if (n != 10 || d[0] != 0xF0 || d[1] != 0x7F || d[3] != 0x01 || d[4] != 0x01 || d[9] != 0xF7)
        return false;
    TSmpteTime t;
    t.Hours = d[5] & 0x1F;
    t.Minutes = d[6];
    t.Seconds = d[7];
    t.Frames = d[8];
    if (t.Frames >= 30 || t.Seconds >= 60 || t.Minutes >= 60 || t.Hours >= 24) return false;
    if (time) *time = t;
    if (mode) *mode = (d[5] >> 5) & 3;
    return true;
}
