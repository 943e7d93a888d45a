#pragma once
// A style file held in memory and read forward, with the repositionings the
// player needs.  Every read stops at the end of the data: a damaged file
// yields zero bytes past its end, never a read outside it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Chunk ids of a style file as the player classifies them.
enum TStyleChunkId : int {
    scOther = 0,
    scCasm = 1,
    scCseg = 2,
    scSdec = 3,
    scCtab = 4,
    scCntt = 6,
    scOtsc = 7,
    scMdbc = 8
};

class TStyleStream {
public:
    TStyleStream() = default;
    explicit TStyleStream(std::vector<uint8_t> data) : FData(std::move(data)) {}

    std::size_t Size() const { return FData.size(); }
    std::size_t Position() const { return FPos; }
    std::size_t Remaining() const { return FData.size() - FPos; }
    bool AtEnd() const { return FPos >= FData.size(); }
    void Seek(std::size_t pos) { FPos = pos < FData.size() ? pos : FData.size(); }
    const uint8_t *Data() const { return FData.data(); }

    // 0 at the end.
    uint8_t ReadByte();
    // At most count bytes, fewer at the end.
    std::string ReadText(std::size_t count);
    void Skip(uint64_t count);
    // A variable-length number of at most 4 bytes; bytes tells how many were
    // read.
    uint32_t ReadVarLen(int &bytes);
    uint32_t ReadVarLen()
    {
        int bytes = 0;
        return ReadVarLen(bytes);
    }
    // Four letters; the text read (shorter at the end) and its class.
    TStyleChunkId ReadChunkId(std::string *text = nullptr);
    // Big-endian; missing bytes count as 0.
    uint32_t ReadBigEndian(int bytes);

private:
    std::vector<uint8_t> FData;
    std::size_t FPos = 0;
};
