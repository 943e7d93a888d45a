#pragma once
// What the style preview writes ahead and its play thread sends at the
// due time: typed records instead of packed bytes, so a reader can never
// misread a length.

#include <cstdint>

enum TPreviewRecordType : uint8_t {
    prShortMessage = 1,
    prPosition = 2,
    prSkip = 3,
    prSkipLong = 4,
    prFillEnd = 5,
    prEnd = 6,
};

struct TPreviewRecord {
    // Due time in milliseconds on the player's clock.
    int64_t TimeMs = 0;
    int32_t Tick = 0;
    uint8_t Port = 0;
    uint8_t Type = prShortMessage;
    uint8_t Status = 0;
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;
    uint8_t Track = 0;
};

// The messages the preview posts to its window (the window's message
// numbers), the codes of the first and the values of code 5.
constexpr int PreviewMessageId = 1025;
constexpr int PreviewActivityMessageId = 1026;
enum TPreviewCode : int {
    pvStopped = 1,
    pvRefill = 2,
    pvNoTimer = 4,
    pvError = 5,
    pvPosition = 6,
    pvRestart = 7,
};
constexpr int PreviewBadRecord = 10;
constexpr int PreviewOverrun = 11;

// The play thread's clock wakes this long before a record is due and spins
// the rest (TPreviewClock), so a busy machine delays the wake, not the send.
constexpr int64_t PreviewSpinNs = 500'000;

// Where the preview's posts go; called on the play thread, so it must only
// queue them for the window.
class TPreviewNotifier {
public:
    virtual ~TPreviewNotifier() = default;
    virtual void PreviewPost(int message, int32_t wParam, int32_t lParam) = 0;
};

// Where the preview's short messages go: one packed message (status in the
// low byte) to a port.
class TPreviewSink {
public:
    virtual ~TPreviewSink() = default;
    virtual void SendPacked(int port, uint32_t packed) = 0;
};
