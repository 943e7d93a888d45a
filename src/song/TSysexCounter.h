#pragma once
// One system-exclusive message at a tick.

#include "base/QorStream.h"
#include "song/TCounter.h"
#include "song/TSysexMsg.h"
#include "song/TextForm.h"

#include <memory>

class TSysexCounter : public TCounter {
public:
    TSysexCounter() = default;
    static std::unique_ptr<TSysexCounter> CreateEmpty() { return std::make_unique<TSysexCounter>(); }
    static std::unique_ptr<TSysexCounter> Create(int32_t tick, TSysexMsg msg);
    static std::unique_ptr<TSysexCounter> CreateCopy(const TSysexCounter &src);
    // EReadError on a damaged record.
    static std::unique_ptr<TSysexCounter> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer) const;
    uint8_t GetKind() const { return 32; }
    // A "<SysexMsg>" block; the cursor ends after "</SysexMsg>".
    void ReadText(const TTextLines &lines, std::size_t &cursor);

    TSysexMsg Msg;
};

// The quoted text form of the bytes: two hex digits each followed by one
// separator; round((length + 1) / 3) bytes.  Nothing changes for 0 bytes.
void ParseDataText(TSysexMsg &msg, std::string_view text);
