/*
 * Reads a style file's bytes through one forward position. Reads at the end yield zeros or
 * shortened text, so callers must check the end themselves.
 */
#include "styles/TStyleStream.h"

namespace {

constexpr int MaxVarLenBytes = 4;

} // namespace

uint8_t TStyleStream::ReadByte()
{
    if (AtEnd())
        return 0;
    return FData[FPos++];
}

std::string TStyleStream::ReadText(std::size_t count)
{
    const std::size_t n = count < Remaining() ? count : Remaining();
    std::string text(reinterpret_cast<const char *>(FData.data() + FPos), n);
    FPos += n;
    return text;
}

// The count is compared before it is added, so an oversized length lands at the end.
void TStyleStream::Skip(uint64_t count) { FPos = count < Remaining() ? FPos + std::size_t(count) : FData.size(); }

// Each byte gives seven bits, high bits first: 0x83 0x60 is 3 * 128 + 96 = 480. Reading stops
// after four bytes even if the last has its top bit set.
uint32_t TStyleStream::ReadVarLen(int &bytes)
{
    uint32_t value = 0;
    bytes = 0;
    while (bytes < MaxVarLenBytes && !AtEnd()) {
        const uint8_t b = ReadByte();
        ++bytes;
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80))
            break;
    }
    return value;
}

TStyleChunkId TStyleStream::ReadChunkId(std::string *text)
{
    const std::string id = ReadText(4);
    if (text)
        *text = id;
    struct TKnown {
        const char *Id;
        TStyleChunkId Kind;
    };
    static constexpr TKnown Known[] = {{"CASM", scCasm}, {"CSEG", scCseg}, {"Sdec", scSdec}, {"Ctab", scCtab},
                                       {"Cntt", scCntt}, {"OTSc", scOtsc}, {"MDBc", scMdbc}};
    for (const TKnown &k : Known)
        if (id == k.Id)
            return k.Kind;
    return scOther;
}

// Bytes missing at the end count as zero.
uint32_t TStyleStream::ReadBigEndian(int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | ReadByte();
    return value;
}
