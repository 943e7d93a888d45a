#pragma once
// A MIDI meta event of a song (marker, text, track name, ...): its type byte
// and raw data at a tick.

#include "base/QorStream.h"
#include "song/TCounter.h"
#include "song/TextForm.h"

#include <memory>
#include <string>
#include <vector>

class TMetaStrCounter : public TCounter {
public:
    TMetaStrCounter() = default;
    static std::unique_ptr<TMetaStrCounter> Create(int32_t tick, const uint8_t *data, int32_t length,
                                                   uint8_t metaType);
    static std::unique_ptr<TMetaStrCounter> CreateCopy(const TMetaStrCounter &src);
    // EReadError on a damaged record.
    static std::unique_ptr<TMetaStrCounter> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;

    uint8_t GetKind() const { return 32; }
    void SetData(const uint8_t *data, int32_t length);
    bool SameData(const TMetaStrCounter &other) const { return Data == other.Data; }
    int32_t DataLength() const { return int32_t(Data.size()); }
    // The data bytes as a text (ANSI on disk, UTF-8 here).  Events read
    // from another program's MIDI file may hold UTF-8 already.
    std::string GetText() const;
    // A text of up to 255 characters is stored whole and a longer one cut to
    // 253, except the private settings texts ("$TR:", "$TS:", "$VS:"), which
    // are kept whole: the record counts its data in 32 bits.
    void SetText(std::string_view text);
    std::string GetTextAfterAt() const;
    // A "<MetaMsg>" block; the cursor ends after "</MetaMsg>".
    void ReadText(const TTextLines &lines, std::size_t &cursor);

    std::vector<uint8_t> Data;
    uint8_t MetaType = 0;
};

// True for the private texts: type 1 at tick 0 starting with "$TR:", "$TS:"
// or "$VS:".
bool IsPrivateMetaText(const TMetaStrCounter &event);
