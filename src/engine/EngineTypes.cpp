/*
 * Turns recorded events into 8-byte little-endian records and back, byte by byte so the layout
 * does not depend on the machine, and unpacks mixer controller messages.
 */
#include "engine/EngineTypes.h"

void AppendRecordBytes(std::vector<uint8_t>& out, const TRecordedRecord& r)
{
    uint32_t t = uint32_t(r.Tick);
    const uint8_t b[8] = {r.Status, r.Data1, r.Data2, r.Spare,
                          uint8_t(t), uint8_t(t >> 8), uint8_t(t >> 16), uint8_t(t >> 24)};
    out.insert(out.end(), b, b + 8);
}

TRecordedRecord RecordAt(const std::vector<uint8_t>& buffer, size_t index)
{
    // The division drops an incomplete record at the end: 20 bytes hold records 0 and 1, so index
    // 2 throws.
    if (index >= buffer.size() / RecordedRecordSize)
        throw ERangeError("recorded record index out of range");
    const uint8_t* p = buffer.data() + index * RecordedRecordSize;
    TRecordedRecord r;
    r.Status = p[0];
    r.Data1 = p[1];
    r.Data2 = p[2];
    r.Spare = p[3];
    r.Tick = int32_t(uint32_t(p[4]) | (uint32_t(p[5]) << 8) | (uint32_t(p[6]) << 16) |
                     (uint32_t(p[7]) << 24));
    return r;
}

bool ReadMixerControllerNote(int32_t wParam, int32_t lParam, TMixerControllerNote& note)
{
    if (EngineNotifyCode(wParam) != EN_SongWindow) return false;
    // For example, wParam 0x00050083 is code 131 for track 5, and lParam 0x00070064 is controller
    // 7 with value 100.
    const int track = int(uint32_t(wParam) >> 16);
    const uint32_t l = uint32_t(lParam);
    const uint32_t controller = (l >> 16) & 0xFF;
    const uint32_t value = l & 0xFF;
    if (track < 1 || track > EngineTrackCount || controller > 127 || value > 127) return false;
    note.Track = track;
    note.Controller = uint8_t(controller);
    note.Value = uint8_t(value);
    return true;
}
