/*
 * Supplies the wording of messages about reading and writing MIDI files. SMFText takes a message
 * id, asks the language texts for it with the English wording from the table as the fallback, and
 * puts the caller's values in place of the "xxx" markers. The id does double duty: its number
 * selects the language text and its name finds the default, so changing the enum's numbering
 * changes which translation is fetched. Some entries are only fragments, such as "a delta time" or
 * "lyrics", meant to be put into other messages as values.
 */
#include "songfiles/SMFTexts.h"

#include "base/LanguageTexts.h"
#include "base/TextMarks.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using enum TSMFText;

// English wording where no language file is open (tools, tests).
constexpr std::array<std::pair<TSMFText, std::string_view>, 48> Defaults{{
    {NoHeader, "no \"MThd\" header chunk: this is not a Standard MIDI File"},
    {TooShort, "the file is too short for a Standard MIDI File"},
    {IncompleteTail, "xxx bytes at the end of the file are no complete chunk and were ignored"},
    {NoChunkTail, "xxx bytes at the end of the file are no chunk and were ignored"},
    {ForeignChunkCut, "the chunk \"xxx\" is cut off by the end of the file; it was skipped"},
    {ForeignChunkSkipped, "the chunk \"xxx\" (xxx bytes) was skipped: this program does not read it"},
    {SecondHeader, "a second \"MThd\" header chunk"},
    {HeaderDamaged, "the \"MThd\" header chunk is damaged (length xxx)"},
    {FormatUnsupported, "MIDI file format xxx is not supported (only formats 0 and 1)"},
    {ZeroDivision, "the header gives 0 ticks per quarter note"},
    {UnknownTimeCode, "the header gives an unknown time code division (xxx frames, xxx ticks per frame)"},
    {TimeCodeConverted, "time code timing (xxx frames per second) was converted at xxx beats per minute"},
    {BeyondSongRange, "an event lies beyond the end of the song range in xxx"},
    {MessagePastChunk, "a message runs past the end of xxx"},
    {QuantityTooLong, "xxx longer than four bytes (a value of 2^28 or more) in xxx"},
    {DeltaTime, "a delta time"},
    {MetaEventLength, "a meta event length"},
    {SysexLength, "a system-exclusive length"},
    {DataBeforeStatus, "a data byte before any status byte in xxx"},
    {StatusInSystemMessage, "a status byte inside a system message in xxx"},
    {StatusInChannelMessage, "a status byte inside a channel message in xxx"},
    {SystemMessageSkipped, "xxx: xxx system message skipped (xxx)"},
    {SystemMessagesSkipped, "xxx: xxx system messages skipped (xxx)"},
    {EscapedMessageSkipped, "xxx: xxx escaped message (F7) skipped"},
    {EscapedMessagesSkipped, "xxx: xxx escaped messages (F7) skipped"},
    {LengthPastEndOfTrack, "the length of xxx runs past its end of track; the next chunk was read after it"},
    {ChunkCutOff, "xxx is cut off by the end of the file; the events read up to there were kept"},
    {NoFreeTrack, "xxx found no free song track: xxx of its events were left out"},
    {TrackChunk, "track chunk xxx"},
    {MetaEventTooLong, "a meta event of xxx bytes (at most 65535) in xxx"},
    {SysexTooLong, "a system-exclusive message of xxx bytes (at most 65534) in xxx"},
    {SysexPacketsTooLong, "a system-exclusive message sent in packets grows past 65534 bytes in xxx"},
    {CasmPastEnd, "the \"CASM\" chunk runs past the end of the file"},
    {CasmDamaged, "the \"CASM\" chunk is damaged: a sub-chunk runs past its end"},
    {SongTooLong, "the song would be longer than xxx bars"},
    {TrackEndBeyondLastBar, "the end of track xxx lies beyond bar xxx; the track ends after its last event"},
    {ValueTooLarge, "The value xxx is too large for a MIDI file (a time or length must stay below 268435456)"},
    {TrackCutIntoParts, "track xxx holds more events of one kind than a part of a song file can (65535): it was cut into xxx parts on bar lines"},
    {SongListCut, "the file has xxx xxx, more than a song file holds (65535): the xxx after bar xxx were left out"},
    {ZeroTempoLeftOut, "a tempo of 0 microseconds per quarter note was left out; the tempo before it holds on"},
    {TempoReplaced, "a tempo of xxx microseconds per quarter note was replaced by xxx beats per minute"},
    {MeterReplaced, "the time signature xxx was replaced by xxx"},
    {MeterLeftOut, "the time signature xxx cannot be stored and was left out"},
    {TrackCountDiffers, "the header announces xxx track chunks; the file holds xxx"},
    {CsegPastCasm, "a \"CSEG\" sub-chunk of xxx bytes runs past the end of its \"CASM\" chunk; it was read up to that end"},
    {LyricsKind, "lyrics"},
    {ChordTextsKind, "chord texts"},
    {MetaEventsKind, "meta events"},
}};

std::string_view DefaultOf(TSMFText id)
{
    // Searched by id and not by position, so the order of the table is free. The array's size is
    // fixed, however: a new entry needs a higher count, and a count set too high adds blank
    // entries at the end that carry the id with value 0.
    const auto it = std::find_if(Defaults.begin(), Defaults.end(), [id](const auto &d) { return d.first == id; });
    // An id without an entry gives the marker text, so the gap shows up in the message.
    return it == Defaults.end() ? MissingTextMarker : it->second;
}

} // namespace

// Values have no names, so only their order ties them to the markers, and a repeated word must be
// passed again: SongListCut takes the number, the kind, the kind once more and the bar. Messages
// can be nested: QuantityTooLong with the text of DeltaTime and that of TrackChunk for 3 reads "a
// delta time longer than four bytes (a value of 2^28 or more) in track chunk 3".
std::string SMFText(TSMFText id, std::initializer_list<std::string_view> values)
{
    // The default is looked up on each call, even when a language text exists, because it is
    // passed as an argument.
    return FillXxxMarkers(GetLangText(static_cast<int32_t>(id), DefaultOf(id)), values);
}
