#pragma once
// The MIDI file reader's and writer's messages: numbered language texts
// whose "xxx" marks take the numbers and names.  Without a language file
// they read in English.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

enum class TSMFText : int32_t {
    NoHeader = 14440,
    TooShort = 14441,
    IncompleteTail = 14442,
    NoChunkTail = 14443,
    ForeignChunkCut = 14444,
    ForeignChunkSkipped = 14445,
    SecondHeader = 14446,
    HeaderDamaged = 14447,
    FormatUnsupported = 14448,
    ZeroDivision = 14449,
    UnknownTimeCode = 14450,
    TimeCodeConverted = 14451,
    BeyondSongRange = 14452,
    MessagePastChunk = 14453,
    QuantityTooLong = 14454,
    DeltaTime = 14455,
    MetaEventLength = 14456,
    SysexLength = 14457,
    DataBeforeStatus = 14458,
    StatusInSystemMessage = 14459,
    StatusInChannelMessage = 14460,
    SystemMessageSkipped = 14461,
    SystemMessagesSkipped = 14462,
    EscapedMessageSkipped = 14463,
    EscapedMessagesSkipped = 14464,
    LengthPastEndOfTrack = 14465,
    ChunkCutOff = 14466,
    NoFreeTrack = 14467,
    TrackChunk = 14468,
    MetaEventTooLong = 14469,
    SysexTooLong = 14470,
    SysexPacketsTooLong = 14471,
    CasmPastEnd = 14472,
    CasmDamaged = 14473,
    SongTooLong = 14474,
    TrackEndBeyondLastBar = 14475,
    ValueTooLarge = 14476,
    TrackCutIntoParts = 14551,
    SongListCut = 14552,
    ZeroTempoLeftOut = 14553,
    TempoReplaced = 14554,
    MeterReplaced = 14555,
    MeterLeftOut = 14556,
    TrackCountDiffers = 14557,
    CsegPastCasm = 14558,
    LyricsKind = 14559,
    ChordTextsKind = 14560,
    MetaEventsKind = 14561,
};

// The text of the current language with the values in its "xxx" marks.
std::string SMFText(TSMFText id, std::initializer_list<std::string_view> values = {});
